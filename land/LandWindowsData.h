#pragma once
// What the land windows read and write in the main database of the current
// account (and the common crop list of the municipalities database), each
// statement with its account filter. Database errors reach the caller as
// plat::DbError.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <utility>

// The ID and AZIENDA of the rows of table (PODERE or APPEZZAMENTO) on a place,
// by ID.
QList<std::pair<int, int>> RowsOnPlace(const QString& table, int luogo);

// The name of the place a plot lies on; empty when it has none.
QString PlotPlaceName(int plot);
// What a plot's map window compares and reloads after drawing.
struct PlotDrawn {
  double superficieDisegnata = 0;
  QString azienda, luogo;
};
std::optional<PlotDrawn> ReadPlotDrawn(int plot);
// A plot's heading for its map window: its name, estate and map point.
struct PlotMapHead {
  QString id, nome, podere, podereNome;
  double lat = 0, lng = 0;
};
std::optional<PlotMapHead> ReadPlotMapHead(int plot);


// The short names of the companies of one kind other than id that hold value in
// field (CODICE_FISCALE or PARTITA_IVA), by ID.
QStringList CompaniesHolding(const QString& field, const QString& value, const QString& tipoAzienda, int id);

// The account's other varieties (not exceptId) of a crop type with the name
// and clone given, either case, blanks around ignored; no clone matches those
// without one.
int SameVarieties(int tipoColtura, const QString& nome, const QString& clone, int exceptId);
// The account's other crop types (not exceptId) with the name given, either
// case, blanks around ignored.
int SameCropTypeNames(const QString& nome, int exceptId);

namespace terreni {
// Records that name a company or place (estates, plots, rows, operators,
// equipment) or an estate (plots, rows): such a record cannot be deleted.
bool HasDependants(const QString& table, int id);
}  // namespace terreni

// The reference crop of one of the account's crop types; 0 when it has none.
int CommonCropOf(int tipoColtura);
// The national code of a variety of a reference crop, as the common list
// writes it; empty when the list has no code for it.
QString NationalCodeOf(int commonCrop, const QString& varietyName);

// The conditions of the variety lists: the varieties of a crop type of the
// common list (:TC_COMUNE), of one of the account's crop types (:TC).
QString CommonCropVarietiesWhere();
QString CropVarietiesWhere();

// The account's crop types with their planting spacings, by name.
QString CropTypesSQL();
// The municipalities named in the account's cultivation plan, by name.
QString PlanMunicipalitiesSQL();
// The account's suppliers, as ID and DENOMINAZIONE.
QString SuppliersSQL();
// The account's plots with their spacings and crop type, by name.
QString PlotSpacingsSQL();
// The plots of a place (:LUOGO) with their company and crop names, those
// without either included.
QString PlacePlotsSQL();
// The plots of an estate (:PODERE) with their company and crop names.
QString EstatePlotsSQL();
// The documents of the estates of a place (:LUOGO), with the supplier's name.
QString PlaceDocumentsSQL();
