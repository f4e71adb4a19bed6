#pragma once
// The one writer of SENSORI, the account's alert rules of the weather
// sensors (ids 900-907, made with the database). The rules tab hands over the
// values a person edits; the series name a rule reads is the upgrade's.
// Keeps its own statement: a rule's save writes only the rule's columns.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace sensorrows {

using Int = std::optional<int>;
using Num = std::optional<double>;

// A null text is stored as NULL.
struct SensorRow {
  int id = 0;
  QString nome, um;
  Num minValueAlert, maxValueAlert;
  Int durataOreAlert, tipoColtura;
  QString attualeOAvg;
  Int nAvvisiGgAlert;
  QString daGgMese, aGgMese;  // "dd/mm"
  QString sendCall, attivo;
  QString nomeInDataSeries;
};

std::vector<rowtable::Described> Tables();

// The account's rules by id, every column: the rules tab's list.
QString RulesSQL();

// The columns of a rule a person edits.
const QStringList& RuleColumns();
// Values by column name onto the row (the key too); an unknown name is an error.
void Assign(SensorRow& row, const QVariantMap& byColumn);

// The rule columns of the row written on the account's rule of its id,
// checked first; the rows changed (0: no such rule). read: the rule as the
// editor read it; a rule stored otherwise since, or gone, is not written
// (plat::RowChanged).
int WriteRule(const SensorRow& r, const QVariantMap* read = nullptr);

}  // namespace sensorrows
