#pragma once
// What a person typed into an edit, read as the value of a column: the text
// as an edit shows a value, and the text read back, checked against what the
// column holds. A text the column cannot take as typed is never turned into
// something near it (no rounding, no cut, no empty date): the reading says
// why, in the words of the data layer's refusals.
#include <QDate>
#include <QString>
#include <QVariant>

#include "DbConnection.h"

namespace plat {

// "dd/MM/yyyy", "d/M/yy", "dd.MM.yyyy", "yyyy-MM-dd" to a date; a null date
// when the text is none of them or no day of the calendar (31/02/2026).
QDate ParseDateText(const QString& text);
// A value as an edit shows it: dates dd/MM/yyyy, numbers with a decimal comma
// and no thousands separator, flags TRUE / FALSE.
QString FieldEditText(const QVariant& value, int scale = -1);  // scale: a DECIMAL column's decimals
// "0,3" with 2 decimals gives "0,30"; more decimals than asked are kept.
QString PadDecimals(const QString& number, int decimals, const QString& point);

struct TypedText {
  QVariant value;   // as a record keeps it; null for an empty text
  QString refusal;  // why the column cannot take the text as typed; empty when it can
};

// A text typed for a column whose record value has the type typeId (a
// QMetaType id; Unknown: a text) and that holds spec. Numbers: a sign,
// digits, a comma or (dotsGroup false) a point before the decimals; with
// dotsGroup points group thousands. A number is refused when it is not one,
// has a non-zero decimal past the column's scale (or any in a whole-number
// column) or lies past the column's range; a date or a time that is not one
// of the calendar or the clock (31/02/2026, 25:00, 23:60); a text longer
// than its column. A large figure a double cannot hold exactly comes back as
// its decimal text ("12345678901234567.5"), as the data layer stores it.
TypedText ReadTypedText(const QString& text, int typeId, const ColumnSpec& spec, bool dotsGroup = false);

// The same, refused with the data layer's message naming caption (else the
// column): throws ValueRangeError.
QVariant TypedColumnValue(const QString& text, int typeId, const ColumnSpec& spec, const QString& column,
                          const QString& caption, bool dotsGroup = false);

// An edit's text as a value of the given type, whatever the column holds:
// ok is false when the text is not a value of that type. An empty text is null.
QVariant FieldValueFromText(const QString& text, int typeId, bool* ok);

}  // namespace plat
