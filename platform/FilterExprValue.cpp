/*
 * Decides how a row's value compares with a constant of a filter. The builders of Literal convert
 * a constant up front and store each reading it allows (number, flag, date, time) with a has...
 * member to tell it is there. compareValue() then picks the reading that suits the value's type
 * and answers kIncomparable when there is none. textOfValue() gives the text form of a value, with
 * the same date formats that fromValue() uses. The digit and time readers work on a view and an
 * index that moves forward.
 */
#include "FilterExprValue.h"

#include <QByteArray>
#include <cmath>
#include <limits>

namespace plat::filterexpr {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

QStringView chopTrailingBlanks(QStringView s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.first(n);
}

template <typename T>
int cmp3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int cmpDouble(double a, double b) {
  // A NaN is neither below nor above, so cmp3() would call it equal to anything.
  if (std::isnan(a) || std::isnan(b)) return kIncomparable;
  return cmp3(a, b);
}

// Reads 1-2 (or exactly n when fixed) digits at s[*i].
bool readDigits(QStringView s, qsizetype* i, int minLen, int maxLen, int* out) {
  int v = 0, len = 0;
  // isDigit() also accepts digits of other scripts, for which subtracting '0' gives nonsense;
  // hence the ASCII check. At most nine digits are asked for, which fit an int.
  while (*i < s.size() && len < maxLen && s[*i].isDigit() && s[*i].unicode() < 128) {
    v = v * 10 + (s[*i].unicode() - '0');
    ++*i;
    ++len;
  }
  if (len < minLen) return false;
  *out = v;
  return true;
}

// Stops after the time and leaves *i there; the callers check that nothing follows.
bool parseTimeAt(QStringView s, qsizetype* i, QTime* t) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (!readDigits(s, i, 1, 2, &h)) return false;
  if (*i >= s.size() || s[*i] != u':') return false;
  ++*i;
  if (!readDigits(s, i, 2, 2, &m)) return false;
  if (*i < s.size() && s[*i] == u':') {
    ++*i;
    if (!readDigits(s, i, 2, 2, &sec)) return false;
    if (*i < s.size() && (s[*i] == u'.' || s[*i] == u',')) {
      ++*i;
      qsizetype start = *i;
      int frac = 0;
      if (!readDigits(s, i, 1, 9, &frac)) return false;
      // The fraction is scaled to three digits by its length: '.5' becomes 500, '.123456' becomes
      // 123.
      qsizetype len = *i - start;
      // keep milliseconds only
      while (len > 3) { frac /= 10; --len; }
      while (len < 3) { frac *= 10; ++len; }
      ms = frac;
    }
  }
  QTime r(h, m, sec, ms);
  if (!r.isValid()) return false;
  *t = r;
  return true;
}

// Integer value of an integer-typed variant, reading the common types directly.
qint64 integerOf(const QVariant& v, int id) {
  if (id == QMetaType::Int) return *static_cast<const int*>(v.constData());
  if (id == QMetaType::LongLong) return *static_cast<const qlonglong*>(v.constData());
  return v.toLongLong();
}

}  // namespace

bool flagOf(QStringView s, bool* b) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from].isSpace()) ++from;
  while (to > from && s[to - 1].isSpace()) --to;
  const qsizetype n = to - from;
  if (n != 4 && n != 5) return false;
  // The length picks the single word to test, so *b is written on a full match and otherwise left
  // alone.
  const char* word = n == 4 ? "TRUE" : "FALSE";
  for (qsizetype k = 0; k < n; ++k) {
    char16_t c = s[from + k].unicode();
    if (c >= u'a' && c <= u'z') c -= 32;
    if (c != char16_t(word[k])) return false;
  }
  *b = n == 4;
  return true;
}

bool parseTimeText(QStringView s, QTime* t) {
  s = s.trimmed();
  qsizetype i = 0;
  return parseTimeAt(s, &i, t) && i == s.size();
}

// The length of the first number sets the order: four digits mean year first, one or two mean day
// first, so '3/4/2024' is 3 April 2024. *d is written on success alone and *t just when a time was
// read, but *hasTime may be cleared before a bad time is found.
bool parseDateText(QStringView s, QDate* d, QTime* t, bool* hasTime) {
  s = s.trimmed();
  qsizetype i = 0;
  int a = 0, b = 0, c = 0;
  if (!readDigits(s, &i, 1, 4, &a)) return false;
  const qsizetype firstLen = i;
  if (i >= s.size()) return false;
  const QChar sep = s[i];
  if (sep != u'/' && sep != u'.' && sep != u'-') return false;
  ++i;
  if (!readDigits(s, &i, 1, 2, &b)) return false;
  // Both separators must be the same: '01/02.2024' is refused.
  if (i >= s.size() || s[i] != sep) return false;
  ++i;
  QDate date;
  bool iso = false;
  if (firstLen == 4) {
    if (sep != u'-') return false;
    if (!readDigits(s, &i, 1, 2, &c)) return false;
    date = QDate(a, b, c);
    iso = true;
  } else {
    if (firstLen > 2) return false;
    qsizetype start = i;
    if (!readDigits(s, &i, 4, 4, &c) || i - start != 4) return false;
    date = QDate(c, b, a);
  }
  if (!date.isValid()) return false;
  *hasTime = false;
  if (i < s.size()) {
    // A fifth year digit also ends here, since it is neither a blank nor T.
    if (s[i] != u' ' && !(iso && s[i] == u'T')) return false;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'T')) ++i;
    QTime time;
    if (!parseTimeAt(s, &i, &time) || i != s.size()) return false;
    *t = time;
    *hasTime = true;
  }
  *d = date;
  return true;
}

Literal Literal::boolean(bool v) {
  Literal l;
  l.kind = Bool;
  l.text = v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  l.hasBool = true;
  l.b = v;
  l.native = v;
  return l;
}

Literal Literal::number(const QString& src, bool negative) {
  Literal l;
  l.kind = Number;
  l.text = negative ? QLatin1Char('-') + src : src;
  bool ok = false;
  // The sign is joined before converting, so the lowest 64-bit integer still fits. Integers are
  // kept exact in i; 9007199254740993, for one, has no exact double. Decimals and integers too
  // large for 64 bits go through double.
  const qint64 iv = l.text.toLongLong(&ok);
  if (ok) {
    l.numIsInt = true;
    l.i = iv;
    l.d = double(iv);
    l.native = iv;
  } else {
    l.d = l.text.toDouble(&ok);
    l.native = l.d;
  }
  l.hasNum = true;
  return l;
}

Literal Literal::textOf(const QString& s) {
  Literal l;
  l.kind = Text;
  l.text = s;
  l.native = s;
  bool ok = false;
  const QString t = s.trimmed();
  if (!t.isEmpty()) {
    const qint64 iv = t.toLongLong(&ok);
    if (ok) {
      l.hasNum = l.numIsInt = true;
      l.i = iv;
      l.d = double(iv);
    } else {
      const double dv = t.toDouble(&ok);
      // Qt also reads 'inf' and 'nan' as doubles; such texts get no number.
      if (ok && std::isfinite(dv)) {
        l.hasNum = true;
        l.d = dv;
      }
    }
  }
  l.hasBool = flagOf(s, &l.b);
  QTime tm;
  bool withTime = false;
  if (parseDateText(s, &l.date, &tm, &withTime)) {
    l.hasDate = true;
    l.hasTime = withTime;
    l.time = withTime ? tm : QTime(0, 0);
    l.timeMs = l.time.msecsSinceStartOfDay();
  }
  l.hasTimeOnly = parseTimeText(s, &l.timeOnly);
  return l;
}

Literal Literal::fromValue(const QVariant& v) {
  if (isNullValue(v)) return null();
  const int id = v.typeId();
  if (id == QMetaType::Bool) return boolean(v.toBool());
  if (isNumberType(id)) {
    Literal l;
    l.kind = Number;
    l.hasNum = true;
    // A qulonglong is not among the integer types, as it may exceed qint64; it takes the double
    // way.
    if (isIntegerType(id)) {
      l.numIsInt = true;
      l.i = v.toLongLong();
      l.d = double(l.i);
    } else {
      l.d = v.toDouble();
    }
    l.native = v;
    l.text = v.toString();
    return l;
  }
  if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
    Literal l;
    l.kind = Text;
    l.native = v;
    l.hasDate = true;
    // timeMs keeps its 0, which is midnight, for a plain date. A date and time has hasTime set
    // even at midnight.
    if (id == QMetaType::QDate) {
      l.date = v.toDate();
      l.time = QTime(0, 0);
      l.text = l.date.toString(kDateFormat);
    } else {
      const QDateTime dt = v.toDateTime();
      l.date = dt.date();
      l.time = dt.time();
      l.timeMs = l.time.msecsSinceStartOfDay();
      l.hasTime = true;
      l.text = dt.toString(kDateTimeFormat);
    }
    return l;
  }
  if (id == QMetaType::QTime) {
    Literal l;
    l.kind = Text;
    l.native = v;
    l.hasTimeOnly = true;
    l.timeOnly = v.toTime();
    l.text = l.timeOnly.toString(kTimeFormat);
    return l;
  }
  if (id == QMetaType::QByteArray) return textOf(QString::fromUtf8(v.toByteArray()));
  return textOf(v.toString());
}

namespace {

int compareNumber(double a, bool aIsInt, qint64 ai, const Literal& l) {
  // Two integers are compared as integers, since large neighbours would fall on the same double.
  if (aIsInt && l.numIsInt) return cmp3(ai, l.i);
  return cmpDouble(a, l.d);
}

int compareText(QStringView s, const Literal& l) {
  bool flag = false;
  switch (l.kind) {
    case Literal::Bool:
      return flagOf(s, &flag) ? cmp3(flag, l.b) : kIncomparable;
    case Literal::Number: {
      // A text column can be compared with a number if its text is one: ' 12 ' equals 12, while
      // 'abc' is incomparable.
      const QStringView t = s.trimmed();
      bool ok = false;
      const qint64 iv = t.toLongLong(&ok);
      if (ok) return compareNumber(double(iv), true, iv, l);
      const double dv = t.toDouble(&ok);
      return ok ? cmpDouble(dv, l.d) : kIncomparable;
    }
    case Literal::Text: {
      // Flags need both sides to be one: 'true' then equals 'TRUE', though other texts are
      // compared with case.
      if (l.hasBool && flagOf(s, &flag)) return cmp3(flag, l.b);
      const int c = chopTrailingBlanks(s).compare(chopTrailingBlanks(l.text), Qt::CaseSensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Literal::Null:
      break;
  }
  return kIncomparable;
}

int compareDateTime(const QDate& d, int timeMs, const Literal& l) {
  if (!l.hasDate) return kIncomparable;
  const int c = cmp3(d, l.date);
  return c != 0 ? c : cmp3(timeMs, l.timeMs);
}

}  // namespace

int compareValue(const QVariant& v, const Literal& l) {
  const int id = typeOf(v);
  if (l.kind == Literal::Null || id == kNullType) return kIncomparable;
  switch (id) {
    case QMetaType::QString:
      return compareText(*static_cast<const QString*>(v.constData()), l);
    case QMetaType::Bool: {
      const bool b = *static_cast<const bool*>(v.constData());
      // A text such as 'TRUE' has hasBool as well, so it works like the constant TRUE; otherwise
      // the flag counts as 1 or 0 against a number.
      if (l.hasBool) return cmp3(b, l.b);
      if (l.hasNum) return cmpDouble(b ? 1.0 : 0.0, l.d);
      return kIncomparable;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = id == QMetaType::Double ? *static_cast<const double*>(v.constData())
                                               : v.toDouble();
      if (l.hasNum) return cmpDouble(d, l.d);
      // The kind is tested rather than hasBool, so TRUE counts as 1 while the text 'TRUE' stays
      // incomparable with a number.
      if (l.kind == Literal::Bool) return cmpDouble(d, l.b ? 1.0 : 0.0);
      return kIncomparable;
    }
    case QMetaType::ULongLong: {
      const qulonglong u = v.toULongLong();
      // A value that fits is passed on as qint64 and can be compared exactly in the integer
      // branch; the larger ones are compared as doubles.
      if (u <= qulonglong(std::numeric_limits<qint64>::max()))
        return compareValue(QVariant(qint64(u)), l);
      if (l.hasNum) return cmpDouble(double(u), l.d);
      return kIncomparable;
    }
    case QMetaType::QDate:
      // A date counts as midnight: 01/02/2024 equals '01/02/2024' and is below '01/02/2024 10:00'.
      return compareDateTime(*static_cast<const QDate*>(v.constData()), 0, l);
    case QMetaType::QDateTime: {
      const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
      return compareDateTime(dt.date(), dt.time().msecsSinceStartOfDay(), l);
    }
    case QMetaType::QTime:
      return l.hasTimeOnly ? cmp3(*static_cast<const QTime*>(v.constData()), l.timeOnly)
                           : kIncomparable;
    case QMetaType::QByteArray:
      return compareText(QString::fromUtf8(*static_cast<const QByteArray*>(v.constData())), l);
    default:
      break;
  }
  if (isIntegerType(id)) {
    const qint64 i = integerOf(v, id);
    if (l.hasNum) return compareNumber(double(i), true, i, l);
    if (l.kind == Literal::Bool) return cmp3(i, qint64(l.b ? 1 : 0));
    return kIncomparable;
  }
  return compareText(v.toString(), l);
}

// A QString is viewed inside v, so v must outlive *out; other types are converted into *holder,
// which must then outlive it. On NULL neither is written.
bool textOfValue(const QVariant& v, QString* holder, QStringView* out) {
  const int id = typeOf(v);
  if (id == kNullType) return false;
  switch (id) {
    case QMetaType::QString:
      *out = *static_cast<const QString*>(v.constData());
      return true;
    case QMetaType::QByteArray:
      *holder = QString::fromUtf8(*static_cast<const QByteArray*>(v.constData()));
      break;
    case QMetaType::QDate:
      *holder = v.toDate().toString(kDateFormat);
      break;
    case QMetaType::QDateTime:
      *holder = v.toDateTime().toString(kDateTimeFormat);
      break;
    case QMetaType::QTime:
      *holder = v.toTime().toString(kTimeFormat);
      break;
    case QMetaType::Bool:
      *holder = v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      break;
    default:
      *holder = v.toString();
      break;
  }
  *out = *holder;
  return true;
}

}  // namespace plat::filterexpr
