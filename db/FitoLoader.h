#pragma once
// Loaders of the municipalities database's common product list: the
// ministry's register of plant-protection products (CSV as published) into
// FITOFARMACI, and the per-crop rules (CSV with FITO_COLTURA's column names)
// into FITO_COLTURA. A bad file loads nothing: the error names file and line.
#include <QString>
#include <QStringList>
#include <optional>

namespace plat { class DbConnection; }

namespace db {

struct LoadResult {
  int inserted = 0;
  int updated = 0;
};

// Upserts one row per registration number.
LoadResult LoadFitofarmaciFile(plat::DbConnection& comuni, const QString& path);
// Upserts one row per registration number and common crop type.
LoadResult LoadFitoColturaFile(plat::DbConnection& comuni, const QString& path);

// The ministry's header, in its order.
const QStringList& MinistryHeader();

// Active substances as the account keeps them: upper case, "|" between them.
QStringList SplitSostanze(const QString& field);
// The H and EUH codes of a hazard text, ";" between them.
QString CodiciPericoloH(const QString& field);
// Grams of copper per 100 g: the contents of the copper substances, when the
// contents line up with the substances.
std::optional<double> GrammiRame(const QStringList& sostanze, const QString& contenuti);

}  // namespace db
