/*
 * Turns driver errors into readable text and compares the values a data set holds, once for
 * ordering and once for searching. Both comparisons settle nulls first, then numbers, then dates,
 * and fall back to text.
 */
#include "DbQueryValues.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>

#include "EngineErrors.h"

namespace plat::dbquery {

QString driverText(const QSqlError& e, const QString& database) {
  return EngineErrorText(e.databaseText().isEmpty() ? e.text() : e.databaseText(), database);
}

// Returns a negative number, 0 or a positive one; two nulls are equal, so they stay together in an
// order.
int compareValues(const QVariant& a, const QVariant& b) {
  const bool an = a.isNull(), bn = b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (isNumeric(a) && isNumeric(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Dates, times and booleans are compared as such only when both sides have the same type; a
  // mixed pair is ordered by its text.
  const int ta = a.typeId();
  if (ta == b.typeId()) {
    if (ta == QMetaType::QDate) return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (ta == QMetaType::QDateTime)
      return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    if (ta == QMetaType::QTime) return a.toTime() < b.toTime() ? -1 : (a.toTime() > b.toTime() ? 1 : 0);
    if (ta == QMetaType::Bool) return int(a.toBool()) - int(b.toBool());
  }
  return QString::compare(textOf(a), textOf(b), Qt::CaseInsensitive);
}

bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive, bool partial) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (isNumeric(a) && isNumeric(b)) return a.toDouble() == b.toDouble();
  // A number against a text is compared by value if the text parses: 12.5 matches "12.50".
  if (isNumeric(a) || isNumeric(b)) {
    bool ok1 = false, ok2 = false;
    const double x = textOf(a).toDouble(&ok1), y = textOf(b).toDouble(&ok2);
    if (ok1 && ok2) return x == y;
  }
  // Only the day counts here: a date matches a date and time of that day, whatever the hour.
  if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) return a.toDate() == b.toDate();
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString x = textOf(a), y = textOf(b);
  return partial ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
}

}  // namespace plat::dbquery
