/*
 * Turns typed text into a column's value, and a value into the text an edit shows. ReadTypedText()
 * picks a reader by the column's kind and the record's type, and gives back a value or a refusal
 * in Italian; an empty text gives neither. Numbers pass through readFigure() into a normalised
 * Figure, are checked against the column, and only then converted by figureValue().
 * TypedColumnValue() throws the refusal, while FieldValueFromText() reduces it to a flag.
 */
#include "TypedValue.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <limits>

#include "DbQuery.h"

namespace plat {

namespace {

bool isWholeType(int t) {
  switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isNumberType(int t) { return isWholeType(t) || t == QMetaType::Double || t == QMetaType::Float; }

// Without group separators a shown number never carries points that the reader could take for
// decimals.
const QLocale& editLocale() {
  static const QLocale l = [] {
    QLocale it(QLocale::Italian, QLocale::Italy);
    it.setNumberOptions(QLocale::OmitGroupSeparator);
    return it;
  }();
  return l;
}

// Narrower than QChar::isDigit(), which also accepts the digits of other scripts.
bool asciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A number as typed: its sign, its whole digits without leading zeros and its
// decimals without trailing zeros (both empty for zero).
struct Figure {
  bool ok = false;
  bool negative = false;
  QString whole, decimals;
  // "-1234.5", as the data layer reads a figure.
  QString text() const {
    return (negative ? "-" : "") + (whole.isEmpty() ? QString("0") : whole) +
           (decimals.isEmpty() ? QString() : "." + decimals);
  }
};

// Succeeds only when the whole text is consumed; the early returns leave ok false. "-007,50" gives
// negative, whole "7" and decimals "5".
Figure readFigure(const QString& t, bool dotsGroup) {
  Figure f;
  const qsizetype n = t.size();
  qsizetype i = 0;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) f.negative = t[i++] == u'-';
  QString whole, decimals;
  // Points group thousands only as they are written: three digits after
  // each, at most three before the first ("1.5" is no fifteen).
  int group = 0;
  bool grouped = false;
  while (i < n) {
    if (asciiDigit(t[i])) {
      whole += t[i];
      ++group;
    } else if (dotsGroup && t[i] == u'.' && group > 0 && (grouped ? group == 3 : group <= 3)) {
      // The first group may have one to three digits, the later ones exactly three: "1.234.567"
      // passes, while "1234.567" stops at its point and is refused below.
      grouped = true;
      group = 0;
    } else {
      break;
    }
    ++i;
  }
  // The last group has no point after it to check its length, so "1.23" is refused here.
  if (grouped && group != 3) return f;
  bool point = false;
  if (i < n && (t[i] == u',' || (!dotsGroup && t[i] == u'.'))) {
    point = true;
    for (++i; i < n && asciiDigit(t[i]); ++i) decimals += t[i];
  }
  // "12," and ",5" are accepted, a lone comma or sign is not.
  if (i != n || (whole.isEmpty() && decimals.isEmpty()) || (point && whole.isEmpty() && decimals.isEmpty())) return f;
  qsizetype lead = 0;
  while (lead < whole.size() && whole[lead] == u'0') ++lead;
  // "000" leaves whole empty, which text() writes as "0".
  whole.remove(0, lead);
  while (!decimals.isEmpty() && decimals.endsWith(u'0')) decimals.chop(1);
  f.ok = true;
  f.whole = whole;
  f.decimals = decimals;
  // "-0,00" becomes a plain zero, without its sign.
  if (whole.isEmpty() && decimals.isEmpty()) f.negative = false;
  return f;
}

// Quotes at most 40 characters, so a long paste cannot swell the message.
QString shown(const QString& t) { return "«" + t.left(40) + "»"; }

// A figure the data layer would store as a number of the record's type: a
// double while it holds every digit, the exact text past that.
QVariant figureValue(const Figure& f, int typeId) {
  // Neither conversion here reports an overflow, so the range has to be checked before the call,
  // as readNumber() does.
  if (isWholeType(typeId) && f.decimals.isEmpty()) {
    const qlonglong n = f.text().toLongLong();
    if (typeId == QMetaType::LongLong || typeId == QMetaType::ULongLong) return n;
    return int(n);
  }
  // A double gives back any decimal figure of up to 15 significant digits; "12345678901234567.5"
  // has 18 and stays text.
  if (f.whole.size() + f.decimals.size() > 15) return f.text();
  return f.text().toDouble();
}

// Returns the refusal, empty on success, and writes *value only on success. Form is checked first,
// then decimals, then range, so the message tells the first thing wrong.
QString readNumber(const QString& t, int typeId, const ColumnSpec& spec, bool dotsGroup, QVariant* value) {
  const Figure f = readFigure(t, dotsGroup);
  // A column of kind Other has no limits to go by, so the record's type decides whether the number
  // must be whole.
  const bool whole = spec.kind == ColumnSpec::Integer || (spec.kind == ColumnSpec::Other && isWholeType(typeId));
  if (!f.ok) return (whole ? "richiede un numero intero (è stato scritto " : "richiede un numero (è stato scritto ") + shown(t) + ")";
  if (spec.isWholeOrDecimal()) {
    const int scale = spec.kind == ColumnSpec::Decimal ? spec.scale : 0;
    // Trailing zeros are already gone: with a scale of 2, "1,500" counts one decimal and passes,
    // "1,505" counts three and is refused.
    if (f.decimals.size() > scale) return "accetta " + spec.limitText() + " (è stato scritto " + t + ")";
  }
  if (spec.kind != ColumnSpec::Other) {
    try {
      // Built only for its check and then dropped: a ValueRangeError from it is the refusal.
      ColumnValue(spec, f.text(), {});
    } catch (const ValueRangeError& e) {
      // Said with the figure as it was typed.
      return spec.isWholeOrDecimal() ? "accetta " + spec.limitText() + " (è stato scritto " + t + ")" : e.reason();
    }
  } else if (isWholeType(typeId)) {
    bool ok = false;
    const qlonglong n = f.text().toLongLong(&ok);
    // Only the two 64-bit types may pass the bounds of int, since figureValue() narrows the others
    // to int.
    const bool wide = typeId == QMetaType::LongLong || typeId == QMetaType::ULongLong;
    if (!f.decimals.isEmpty() || !ok ||
        (!wide && (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())))
      return "richiede un numero intero " +
             QString(wide ? "" : "da -2.147.483.648 a 2.147.483.647 ") + "(è stato scritto " + t + ")";
  }
  *value = figureValue(f, typeId);
  return {};
}

// The first format that fits gives the time; when none does, the null QTime makes ReadTypedText()
// refuse the text.
QTime readTime(const QString& t) {
  for (const char* f : {"hh:mm:ss", "hh:mm", "h:mm", "hh.mm", "h.mm"}) {
    const QTime tm = QTime::fromString(t, QString::fromLatin1(f));
    if (tm.isValid()) return tm;
  }
  return {};
}

QDateTime readDateTime(const QString& t) {
  for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm"}) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
    if (dt.isValid()) return dt;
  }
  // A date typed alone stands for the start of that day, normally midnight.
  const QDate d = ParseDateText(t);
  return d.isValid() ? d.startOfDay() : QDateTime();
}

}  // namespace

QDate ParseDateText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  // Four-digit years are tried first, so the change of century below is reached only by texts none
  // of these formats reads.
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd-MM-yyyy"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  for (const char* f : {"dd/MM/yy", "d/M/yy", "dd.MM.yy"}) {
    // Qt puts a two-digit year in the 1900s. With today in 2026 the limit is 1976: "75" becomes
    // 2075, "76" stays 1976.
    QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (!d.isValid()) continue;
    // Two-digit years fall within fifty years of today.
    if (d.year() < QDate::currentDate().year() - 50) d = d.addYears(100);
    return d;
  }
  return {};
}

QString PadDecimals(const QString& number, int decimals, const QString& point) {
  const qsizetype at = number.indexOf(point);
  const qsizetype have = at < 0 ? 0 : number.size() - at - point.size();
  // Also keeps the count of zeros below from being negative. With nothing to add, no point is
  // added either.
  if (have >= decimals) return number;
  return (at < 0 ? number + point : number) + QString(decimals - have, QLatin1Char('0'));
}

QString FieldEditText(const QVariant& v, int scale) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      // Midnight shows as the bare date, which readDateTime() reads back as the start of the day.
      return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy hh:mm:ss");
    }
    case QMetaType::QTime: return v.toTime().toString("hh:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float:
      if (scale >= 0) return DecimalText(v.toDouble(), scale).replace('.', editLocale().decimalPoint());
      // The fewest digits that still give back the same double: 0.1 shows as "0,1".
      return editLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Bool: return v.toBool() ? "TRUE" : "FALSE";
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::QString:
      // A figure past a double's digits is held as its exact text, with a point.
      if (scale >= 0) return v.toString().replace('.', editLocale().decimalPoint());
      return v.toString();
    default: return v.toString();
  }
}

TypedText ReadTypedText(const QString& text, int typeId, const ColumnSpec& spec, bool dotsGroup) {
  TypedText r;
  const QString t = text.trimmed();
  // A numeric column wins over typeId, so a figure kept as text for its length is still read as a
  // number.
  const bool number = isNumberType(typeId) || spec.isWholeOrDecimal() || spec.kind == ColumnSpec::Float;
  const bool isText = !number && (typeId == QMetaType::QString || typeId == QMetaType::QByteArray ||
                                  typeId == QMetaType::UnknownType);
  // Spaces alone are a value for a text but count as empty for the other types. The empty result
  // has a null value and no refusal.
  if (isText ? text.isEmpty() : t.isEmpty()) return r;
  if (number) {
    r.refusal = readNumber(t, typeId, spec, dotsGroup, &r.value);
    return r;
  }
  switch (typeId) {
    case QMetaType::QDate: {
      const QDate d = ParseDateText(t);
      if (!d.isValid()) r.refusal = "richiede una data del calendario, come 31/12/2026 (è stato scritto " + shown(t) + ")";
      else r.value = d;
      return r;
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = readDateTime(t);
      if (!dt.isValid())
        r.refusal = "richiede una data del calendario e un'ora da 00:00 a 23:59, come 31/12/2026 08:30 (è stato scritto " +
                    shown(t) + ")";
      else r.value = dt;
      return r;
    }
    case QMetaType::QTime: {
      const QTime tm = readTime(t);
      if (!tm.isValid()) r.refusal = "richiede un'ora da 00:00 a 23:59 (è stato scritto " + shown(t) + ")";
      else r.value = tm;
      return r;
    }
    case QMetaType::Bool: {
      const QString u = t.toUpper();
      if (u != "TRUE" && u != "1" && u != "FALSE" && u != "0")
        r.refusal = "richiede TRUE o FALSE (è stato scritto " + shown(t) + ")";
      else r.value = u == "TRUE" || u == "1";
      return r;
    }
    default:
      try {
        // The text is checked and kept untrimmed, so spaces typed around it stay part of the
        // value.
        ColumnValue(spec, text, {});
      } catch (const ValueRangeError& e) {
        r.refusal = e.reason();
        return r;
      }
      r.value = text;
      return r;
  }
}

QVariant TypedColumnValue(const QString& text, int typeId, const ColumnSpec& spec, const QString& column,
                          const QString& caption, bool dotsGroup) {
  TypedText r = ReadTypedText(text, typeId, spec, dotsGroup);
  if (!r.refusal.isEmpty()) throw RefusedValue(r.refusal, column, caption);
  return r.value;
}

QVariant FieldValueFromText(const QString& text, int typeId, bool* ok) {
  const TypedText r = ReadTypedText(text, typeId, {});
  // The value is null both for an empty text and for a refused one; only ok tells them apart.
  if (ok) *ok = r.refusal.isEmpty();
  return r.value;
}

}  // namespace plat
