#include "FilterExpr.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// Semantics, in short:
// - Three-valued logic as in SQL: a comparison with NULL is unknown, NOT of
//   unknown stays unknown, and only a row whose whole expression is true
//   matches.
// - A date literal ('dd/mm/yyyy', 'dd.mm.yyyy', 'yyyy-mm-dd', optionally
//   followed by hh:mm[:ss]) stands for midnight of that day when no time is
//   given, as when the server casts it to a timestamp: a QDateTime value at
//   10:00 of that day is >= the literal and not equal to it. Date and
//   time parts are compared separately, so time zones never come into play.
// - Texts holding TRUE/FALSE (any case, trailing blanks ignored) compare as
//   flags against TRUE / FALSE and against 'TRUE' / 'FALSE'.
// - Text against text is case-sensitive; trailing blanks are not significant
//   (as for CHAR columns on the server). LIKE is case-sensitive and exact.
// - A value that cannot be converted to the literal's kind (a date column
//   against 'ABC', a number against a non-numeric text) is unknown, where the
//   server would raise a conversion error.
// - LIKE on a non-text column matches its text form: dates as dd/MM/yyyy
//   (so DATA LIKE '%2026%' selects a year), numbers as plain decimals.

namespace plat {

namespace {

enum Tri : quint8 { kFalse = 0, kTrue = 1, kUnknown = 2 };
constexpr int kIncomparable = 2;  // result of compare() besides -1/0/1

Tri triNot(Tri t) { return t == kUnknown ? kUnknown : (t == kTrue ? kFalse : kTrue); }

QStringView chopTrailingBlanks(QStringView s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.first(n);
}

bool flagOf(QStringView s, bool* b) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from].isSpace()) ++from;
  while (to > from && s[to - 1].isSpace()) --to;
  const qsizetype n = to - from;
  if (n != 4 && n != 5) return false;
  const char* word = n == 4 ? "TRUE" : "FALSE";
  for (qsizetype k = 0; k < n; ++k) {
    char16_t c = s[from + k].unicode();
    if (c >= u'a' && c <= u'z') c -= 32;
    if (c != char16_t(word[k])) return false;
  }
  *b = n == 4;
  return true;
}

template <typename T>
int cmp3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int cmpDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return kIncomparable;
  return cmp3(a, b);
}

// Reads 1-2 (or exactly n when fixed) digits at s[*i].
bool readDigits(QStringView s, qsizetype* i, int minLen, int maxLen, int* out) {
  int v = 0, len = 0;
  while (*i < s.size() && len < maxLen && s[*i].isDigit() && s[*i].unicode() < 128) {
    v = v * 10 + (s[*i].unicode() - '0');
    ++*i;
    ++len;
  }
  if (len < minLen) return false;
  *out = v;
  return true;
}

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

bool parseTimeText(QStringView s, QTime* t) {
  s = s.trimmed();
  qsizetype i = 0;
  return parseTimeAt(s, &i, t) && i == s.size();
}

// 'dd/mm/yyyy', 'dd.mm.yyyy', 'dd-mm-yyyy' or 'yyyy-mm-dd', with an optional
// time after a blank (or 'T' for the ISO form).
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

bool isIntegerType(int id) {
  switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

constexpr int kNullType = -1;

// The value's type id, or kNullType for NULL (an invalid date counts as NULL).
int typeOf(const QVariant& v) {
  if (v.isNull()) return kNullType;
  const int id = v.typeId();
  switch (id) {
    case QMetaType::QDate:
      return static_cast<const QDate*>(v.constData())->isValid() ? id : kNullType;
    case QMetaType::QDateTime:
      return static_cast<const QDateTime*>(v.constData())->isValid() ? id : kNullType;
    case QMetaType::QTime:
      return static_cast<const QTime*>(v.constData())->isValid() ? id : kNullType;
    default:
      return id;
  }
}

bool isNullValue(const QVariant& v) { return typeOf(v) == kNullType; }

// Integer value of an integer-typed variant, reading the common types directly.
qint64 integerOf(const QVariant& v, int id) {
  if (id == QMetaType::Int) return *static_cast<const int*>(v.constData());
  if (id == QMetaType::LongLong) return *static_cast<const qlonglong*>(v.constData());
  return v.toLongLong();
}

// A constant of the expression with every conversion done once.
struct Literal {
  enum Kind { Text, Number, Bool, Null };
  Kind kind = Null;
  QString text;  // the text as written (numbers too, for LIKE)
  bool hasNum = false;
  bool numIsInt = false;
  qint64 i = 0;
  double d = 0;
  bool hasBool = false;
  bool b = false;
  bool hasDate = false;  // date, or date and time when hasTime
  bool hasTime = false;
  QDate date;
  QTime time;          // of the date literal; midnight when not given
  int timeMs = 0;      // the same, as milliseconds since midnight
  bool hasTimeOnly = false;
  QTime timeOnly;
  QVariant native;  // the literal as a value, when it stands on its own

  static Literal null() { return Literal(); }

  static Literal boolean(bool v) {
    Literal l;
    l.kind = Bool;
    l.text = v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    l.hasBool = true;
    l.b = v;
    l.native = v;
    return l;
  }

  static Literal number(const QString& src, bool negative) {
    Literal l;
    l.kind = Number;
    l.text = negative ? QLatin1Char('-') + src : src;
    bool ok = false;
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

  static Literal textOf(const QString& s) {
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

  // A column's value on the right-hand side of a comparison.
  static Literal fromValue(const QVariant& v) {
    if (isNullValue(v)) return null();
    const int id = v.typeId();
    if (id == QMetaType::Bool) return boolean(v.toBool());
    if (isIntegerType(id) || id == QMetaType::ULongLong || id == QMetaType::Double ||
        id == QMetaType::Float) {
      Literal l;
      l.kind = Number;
      l.hasNum = true;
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
      if (id == QMetaType::QDate) {
        l.date = v.toDate();
        l.time = QTime(0, 0);
        l.text = l.date.toString(QStringLiteral("dd/MM/yyyy"));
      } else {
        const QDateTime dt = v.toDateTime();
        l.date = dt.date();
        l.time = dt.time();
        l.timeMs = l.time.msecsSinceStartOfDay();
        l.hasTime = true;
        l.text = dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
      }
      return l;
    }
    if (id == QMetaType::QTime) {
      Literal l;
      l.kind = Text;
      l.native = v;
      l.hasTimeOnly = true;
      l.timeOnly = v.toTime();
      l.text = l.timeOnly.toString(QStringLiteral("hh:mm:ss"));
      return l;
    }
    if (id == QMetaType::QByteArray) return textOf(QString::fromUtf8(v.toByteArray()));
    return textOf(v.toString());
  }
};

int compareNumber(double a, bool aIsInt, qint64 ai, const Literal& l) {
  if (aIsInt && l.numIsInt) return cmp3(ai, l.i);
  return cmpDouble(a, l.d);
}

int compareText(QStringView s, const Literal& l) {
  bool flag = false;
  switch (l.kind) {
    case Literal::Bool:
      return flagOf(s, &flag) ? cmp3(flag, l.b) : kIncomparable;
    case Literal::Number: {
      const QStringView t = s.trimmed();
      bool ok = false;
      const qint64 iv = t.toLongLong(&ok);
      if (ok) return compareNumber(double(iv), true, iv, l);
      const double dv = t.toDouble(&ok);
      return ok ? cmpDouble(dv, l.d) : kIncomparable;
    }
    case Literal::Text: {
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

// -1/0/1, or kIncomparable for NULL and for values of unrelated kinds.
int compareValue(const QVariant& v, const Literal& l) {
  const int id = typeOf(v);
  if (l.kind == Literal::Null || id == kNullType) return kIncomparable;
  switch (id) {
    case QMetaType::QString:
      return compareText(*static_cast<const QString*>(v.constData()), l);
    case QMetaType::Bool: {
      const bool b = *static_cast<const bool*>(v.constData());
      if (l.hasBool) return cmp3(b, l.b);
      if (l.hasNum) return cmpDouble(b ? 1.0 : 0.0, l.d);
      return kIncomparable;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = id == QMetaType::Double ? *static_cast<const double*>(v.constData())
                                               : v.toDouble();
      if (l.hasNum) return cmpDouble(d, l.d);
      if (l.kind == Literal::Bool) return cmpDouble(d, l.b ? 1.0 : 0.0);
      return kIncomparable;
    }
    case QMetaType::ULongLong: {
      const qulonglong u = v.toULongLong();
      if (u <= qulonglong(std::numeric_limits<qint64>::max()))
        return compareValue(QVariant(qint64(u)), l);
      if (l.hasNum) return cmpDouble(double(u), l.d);
      return kIncomparable;
    }
    case QMetaType::QDate:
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

// Text form of a value for LIKE, UPPER and LOWER. Returns false for NULL.
// `holder` keeps a converted text alive; texts are viewed without a copy.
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
      *holder = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
      break;
    case QMetaType::QDateTime:
      *holder = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
      break;
    case QMetaType::QTime:
      *holder = v.toTime().toString(QStringLiteral("hh:mm:ss"));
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

// LIKE pattern, compiled to the cheapest test its shape allows.
struct LikeMatcher {
  enum Mode { Exact, Prefix, Suffix, Contains, General };
  Mode mode = Exact;
  QString part;     // the fixed text for the simple modes
  QString pattern;  // whole pattern for General
  QString wild;     // with an escape: '%', '_' or ' ' (literal) per pattern character

  // With an escape character the pattern is first reduced to literal text
  // and wildcard marks; an escaped % or _ is plain text.
  void compile(const QString& raw, QChar escape = QChar()) {
    QString p;
    wild.clear();
    bool escaped = false;
    for (qsizetype k = 0; k < raw.size(); ++k) {
      const QChar c = raw[k];
      if (!escape.isNull() && c == escape && k + 1 < raw.size()) {
        p += raw[++k];
        wild += u' ';
        escaped = true;
      } else {
        p += c;
        wild += (c == u'%' || c == u'_') ? c : u' ';
      }
    }
    if (!escaped) wild.clear();
    compileMarked(p);
  }

  bool isWild(qsizetype k, QChar w) const {
    return wild.isEmpty() ? pattern[k] == w : wild[k] == w;
  }

  void compileMarked(const QString& p) {
    pattern = p;
    auto count = [&](QChar w) {
      int n = 0;
      for (qsizetype k = 0; k < p.size(); ++k) n += isWild(k, w);
      return n;
    };
    if (count(u'_') == 0) {
      const int percents = count(u'%');
      if (percents == 0) {
        mode = Exact;
        part = p;
        return;
      }
      const bool lead = !p.isEmpty() && isWild(0, u'%');
      const bool trail = !p.isEmpty() && isWild(p.size() - 1, u'%');
      if (percents == 1 && trail) {
        mode = Prefix;
        part = p.chopped(1);
        return;
      }
      if (percents == 1 && lead) {
        mode = Suffix;
        part = p.mid(1);
        return;
      }
      if (percents == 2 && lead && trail && p.size() >= 2) {
        mode = Contains;
        part = p.mid(1, p.size() - 2);
        return;
      }
    }
    mode = General;
  }

  bool matches(QStringView s) const {
    // a null view neither starts with nor contains even the empty text
    if (part.isEmpty() && mode != General) return mode != Exact || s.isEmpty();
    switch (mode) {
      case Exact:
        return s == QStringView(part);
      case Prefix:
        return s.startsWith(part);
      case Suffix:
        return s.endsWith(part);
      case Contains:
        return s.contains(part);
      case General:
        break;
    }
    // Wildcard match with one backtrack point: the last '%' seen.
    const QChar* pat = pattern.constData();
    const qsizetype m = pattern.size(), n = s.size();
    qsizetype i = 0, p = 0, star = -1, mark = 0;
    while (i < n) {
      if (p < m && !isWild(p, u'%') && (isWild(p, u'_') || pat[p] == s[i])) {
        ++i;
        ++p;
      } else if (p < m && isWild(p, u'%')) {
        star = p++;
        mark = i;
      } else if (star >= 0) {
        p = star + 1;
        i = ++mark;
      } else {
        return false;
      }
    }
    while (p < m && isWild(p, u'%')) ++p;
    return p == m;
  }
};

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

CmpOp flipped(CmpOp op) {
  switch (op) {
    case CmpOp::Lt: return CmpOp::Gt;
    case CmpOp::Le: return CmpOp::Ge;
    case CmpOp::Gt: return CmpOp::Lt;
    case CmpOp::Ge: return CmpOp::Le;
    default: return op;
  }
}

Tri applyCmp(int c, CmpOp op) {
  if (c == kIncomparable) return kUnknown;
  bool r = false;
  switch (op) {
    case CmpOp::Eq: r = c == 0; break;
    case CmpOp::Ne: r = c != 0; break;
    case CmpOp::Lt: r = c < 0; break;
    case CmpOp::Le: r = c <= 0; break;
    case CmpOp::Gt: r = c > 0; break;
    case CmpOp::Ge: r = c >= 0; break;
  }
  return r ? kTrue : kFalse;
}

using Scratch = std::optional<QVariant>;

struct Operand {
  enum Kind { Column, Constant, Upper, Lower };
  Kind kind = Constant;
  QString name;  // column name as written
  int index = -1;
  Literal lit;
  std::unique_ptr<Operand> inner;

  // The value on this row; `scratch` holds computed values, and is only
  // constructed for them.
  const QVariant& value(const QVariantList& row, Scratch& scratch) const {
    static const QVariant kNullVariant;
    switch (kind) {
      case Column:
        return index >= 0 && index < row.size() ? row.at(index) : kNullVariant;
      case Constant:
        return lit.native;
      case Upper:
      case Lower: {
        Scratch innerScratch;
        const QVariant& v = inner->value(row, innerScratch);
        QString holder;
        QStringView text;
        if (!textOfValue(v, &holder, &text)) return kNullVariant;
        return scratch.emplace(kind == Upper ? text.toString().toUpper() : text.toString().toLower());
      }
    }
    return lit.native;
  }

  void collectColumns(std::vector<Operand*>* out) {
    if (kind == Column) out->push_back(this);
    if (inner) inner->collectColumns(out);
  }
};

}  // namespace

struct FilterNode {
  enum Kind { And, Or, Not, Compare, IsNull, Like, In, Truth };
  Kind kind = Truth;
  std::vector<std::unique_ptr<FilterNode>> kids;
  Operand left, right;
  CmpOp op = CmpOp::Eq;
  bool negate = false;  // IS NOT NULL, NOT LIKE, NOT IN
  LikeMatcher like;
  bool likeNull = false;  // LIKE NULL
  std::vector<Literal> list;

  Tri eval(const QVariantList& row) const {
    switch (kind) {
      case And: {
        Tri r = kTrue;
        for (const auto& k : kids) {
          const Tri t = k->eval(row);
          if (t == kFalse) return kFalse;
          if (t == kUnknown) r = kUnknown;
        }
        return r;
      }
      case Or: {
        Tri r = kFalse;
        for (const auto& k : kids) {
          const Tri t = k->eval(row);
          if (t == kTrue) return kTrue;
          if (t == kUnknown) r = kUnknown;
        }
        return r;
      }
      case Not:
        return triNot(kids.front()->eval(row));
      case Compare: {
        Scratch s1;
        const QVariant& a = left.value(row, s1);
        if (right.kind == Operand::Constant) return applyCmp(compareValue(a, right.lit), op);
        Scratch s2;
        const QVariant& b = right.value(row, s2);
        return applyCmp(compareValue(a, Literal::fromValue(b)), op);
      }
      case IsNull: {
        Scratch s;
        const bool isNull = isNullValue(left.value(row, s));
        return (isNull != negate) ? kTrue : kFalse;
      }
      case Like: {
        if (likeNull) return kUnknown;
        Scratch s;
        QString holder;
        QStringView text;
        if (!textOfValue(left.value(row, s), &holder, &text)) return kUnknown;
        return (like.matches(text) != negate) ? kTrue : kFalse;
      }
      case In: {
        Scratch s;
        const QVariant& v = left.value(row, s);
        if (isNullValue(v)) return kUnknown;
        Tri r = kFalse;
        for (const Literal& l : list) {
          const int c = compareValue(v, l);
          if (c == 0) return negate ? kFalse : kTrue;
          if (c == kIncomparable) r = kUnknown;
        }
        return negate ? triNot(r) : r;
      }
      case Truth: {
        Scratch s;
        const QVariant& v = left.value(row, s);
        const int id = typeOf(v);
        if (id == kNullType) return kUnknown;
        if (id == QMetaType::Bool) return *static_cast<const bool*>(v.constData()) ? kTrue : kFalse;
        if (id == QMetaType::QString) {
          bool b = false;
          return flagOf(*static_cast<const QString*>(v.constData()), &b) ? (b ? kTrue : kFalse)
                                                                          : kUnknown;
        }
        if (isIntegerType(id) || id == QMetaType::ULongLong || id == QMetaType::Double ||
            id == QMetaType::Float)
          return v.toDouble() != 0 ? kTrue : kFalse;
        return kUnknown;
      }
    }
    return kUnknown;
  }

  void collectColumns(std::vector<Operand*>* out) {
    left.collectColumns(out);
    right.collectColumns(out);
    for (auto& k : kids) k->collectColumns(out);
  }
};

namespace {

struct Token {
  enum Type { End, Ident, QuotedIdent, String, Number, Op, LParen, RParen, Comma };
  Type type = End;
  QString text;  // identifier / string content / number / operator
  qsizetype pos = 0;
  qsizetype len = 0;
};

class Parser {
 public:
  explicit Parser(const QString& src) : src_(src) {}

  std::unique_ptr<FilterNode> run(QString* error) {
    if (!tokenize()) {
      *error = error_;
      return nullptr;
    }
    std::unique_ptr<FilterNode> root = parseOr();
    if (root && peek().type != Token::End) root = fail(peek());
    if (!root) *error = error_;
    return root;
  }

 private:
  static constexpr int kMaxDepth = 200;

  const QString& src_;
  std::vector<Token> toks_;
  size_t at_ = 0;
  int depth_ = 0;
  QString error_;

  const Token& peek(size_t ahead = 0) const {
    return toks_[std::min(at_ + ahead, toks_.size() - 1)];
  }
  const Token& next() {
    const Token& t = peek();
    if (at_ < toks_.size() - 1) ++at_;
    return t;
  }
  bool isKeyword(const Token& t, const char16_t* kw) const {
    return t.type == Token::Ident && t.text.compare(QStringView(kw), Qt::CaseInsensitive) == 0;
  }
  bool acceptKeyword(const char16_t* kw) {
    if (!isKeyword(peek(), kw)) return false;
    next();
    return true;
  }
  static bool isReserved(const QString& w) {
    static const char16_t* const kWords[] = {u"AND", u"OR",   u"NOT",   u"IS",
                                             u"NULL", u"LIKE", u"IN",  u"TRUE", u"FALSE"};
    for (const char16_t* k : kWords)
      if (w.compare(QStringView(k), Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  std::unique_ptr<FilterNode> fail(const Token& t) {
    if (error_.isEmpty()) {
      if (t.type == Token::End) {
        error_ = QStringLiteral("Filtro non valido: il testo finisce in modo inatteso (posizione %1)")
                     .arg(t.pos + 1);
      } else {
        QString near = src_.mid(t.pos, t.len);
        if (near.size() > 40) near = near.left(40) + QStringLiteral("...");
        error_ = QStringLiteral("Filtro non valido vicino a '%1' (posizione %2)").arg(near).arg(t.pos + 1);
      }
    }
    return nullptr;
  }

  bool tokenize() {
    const qsizetype n = src_.size();
    qsizetype i = 0;
    while (true) {
      while (i < n && src_[i].isSpace()) ++i;
      Token t;
      t.pos = i;
      if (i >= n) {
        t.type = Token::End;
        toks_.push_back(t);
        return true;
      }
      const QChar c = src_[i];
      if (c.isLetter() || c == u'_') {
        qsizetype j = i + 1;
        while (j < n && (src_[j].isLetterOrNumber() || src_[j] == u'_' || src_[j] == u'$')) ++j;
        t.type = Token::Ident;
        t.text = src_.mid(i, j - i);
        i = j;
      } else if (c == u'\'' || c == u'"') {
        // '' (or "") inside stands for one quote
        QString s;
        qsizetype j = i + 1;
        bool closed = false;
        while (j < n) {
          if (src_[j] == c) {
            if (j + 1 < n && src_[j + 1] == c) {
              s += c;
              j += 2;
              continue;
            }
            closed = true;
            ++j;
            break;
          }
          s += src_[j++];
        }
        if (!closed) {
          error_ = QStringLiteral("Filtro non valido: apice non chiuso (posizione %1)").arg(i + 1);
          return false;
        }
        t.type = c == u'\'' ? Token::String : Token::QuotedIdent;
        t.text = s;
        i = j;
      } else if (c.isDigit() || (c == u'.' && i + 1 < n && src_[i + 1].isDigit())) {
        qsizetype j = i;
        while (j < n && src_[j].isDigit()) ++j;
        if (j < n && src_[j] == u'.') {
          ++j;
          while (j < n && src_[j].isDigit()) ++j;
        }
        t.type = Token::Number;
        t.text = src_.mid(i, j - i);
        i = j;
      } else if (c == u'(' || c == u')' || c == u',') {
        t.type = c == u'(' ? Token::LParen : (c == u')' ? Token::RParen : Token::Comma);
        t.text = c;
        ++i;
      } else if (c == u'=' || c == u'-' || c == u'+') {
        t.type = Token::Op;
        t.text = c;
        ++i;
      } else if (c == u'<' || c == u'>' || c == u'!') {
        qsizetype j = i + 1;
        if (j < n && (src_[j] == u'=' || (c == u'<' && src_[j] == u'>'))) ++j;
        t.type = Token::Op;
        t.text = src_.mid(i, j - i);
        if (t.text == QLatin1String("!")) {
          t.len = 1;
          fail(t);
          return false;
        }
        i = j;
      } else {
        t.len = 1;
        t.type = Token::Op;
        fail(t);
        return false;
      }
      t.len = i - t.pos;
      toks_.push_back(t);
    }
  }

  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& x) : d(x) { ++d; }
    ~DepthGuard() { --d; }
  };

  std::unique_ptr<FilterNode> parseOr() {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) return fail(peek());
    auto first = parseAnd();
    if (!first || !isKeyword(peek(), u"OR")) return first;
    auto node = std::make_unique<FilterNode>();
    node->kind = FilterNode::Or;
    node->kids.push_back(std::move(first));
    while (acceptKeyword(u"OR")) {
      auto k = parseAnd();
      if (!k) return nullptr;
      node->kids.push_back(std::move(k));
    }
    return node;
  }

  std::unique_ptr<FilterNode> parseAnd() {
    auto first = parseNot();
    if (!first || !isKeyword(peek(), u"AND")) return first;
    auto node = std::make_unique<FilterNode>();
    node->kind = FilterNode::And;
    node->kids.push_back(std::move(first));
    while (acceptKeyword(u"AND")) {
      auto k = parseNot();
      if (!k) return nullptr;
      node->kids.push_back(std::move(k));
    }
    // the windows start their texts with an always-true "TRUE": drop it
    std::erase_if(node->kids, [](const std::unique_ptr<FilterNode>& k) {
      return k->kind == FilterNode::Truth && k->left.kind == Operand::Constant &&
             k->left.lit.kind == Literal::Bool && k->left.lit.b;
    });
    if (node->kids.empty()) return trueNode();
    if (node->kids.size() == 1) return std::move(node->kids.front());
    return node;
  }

  static std::unique_ptr<FilterNode> trueNode() {
    auto node = std::make_unique<FilterNode>();
    node->kind = FilterNode::Truth;
    node->left.kind = Operand::Constant;
    node->left.lit = Literal::boolean(true);
    return node;
  }

  std::unique_ptr<FilterNode> parseNot() {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) return fail(peek());
    if (acceptKeyword(u"NOT")) {
      auto inner = parseNot();
      if (!inner) return nullptr;
      auto node = std::make_unique<FilterNode>();
      node->kind = FilterNode::Not;
      node->kids.push_back(std::move(inner));
      return node;
    }
    return parsePredicate();
  }

  static bool startsPredicateTail(const Token& t) {
    if (t.type == Token::Op && t.text != QLatin1String("-") && t.text != QLatin1String("+"))
      return true;
    if (t.type != Token::Ident) return false;
    for (const char16_t* k : {u"IS", u"LIKE", u"IN", u"NOT", u"CONTAINING"})
      if (t.text.compare(QStringView(k), Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  std::unique_ptr<FilterNode> parsePredicate() {
    Operand left;
    const Token& start = peek();
    if (start.type == Token::LParen) {
      // Either a parenthesised value followed by a comparison, or a group of
      // conditions: try the value first and fall back to the group.
      const size_t mark = at_;
      if (parseOperand(&left) && startsPredicateTail(peek())) return parseTail(std::move(left), start);
      at_ = mark;
      error_.clear();
      left = Operand();
      next();
      auto group = parseOr();
      if (!group) return nullptr;
      if (peek().type != Token::RParen) return fail(peek());
      next();
      return group;
    }
    if (!parseOperand(&left)) return nullptr;
    return parseTail(std::move(left), start);
  }

  std::unique_ptr<FilterNode> parseTail(Operand left, const Token& start) {
    auto node = std::make_unique<FilterNode>();
    const Token& t = peek();
    if (t.type == Token::Op && t.text != QLatin1String("-") && t.text != QLatin1String("+")) {
      CmpOp op;
      if (t.text == QLatin1String("=")) op = CmpOp::Eq;
      else if (t.text == QLatin1String("<>") || t.text == QLatin1String("!=")) op = CmpOp::Ne;
      else if (t.text == QLatin1String("<")) op = CmpOp::Lt;
      else if (t.text == QLatin1String("<=")) op = CmpOp::Le;
      else if (t.text == QLatin1String(">")) op = CmpOp::Gt;
      else if (t.text == QLatin1String(">=")) op = CmpOp::Ge;
      else return fail(t);
      next();
      Operand right;
      if (!parseOperand(&right)) return nullptr;
      node->kind = FilterNode::Compare;
      // keep the constant on the right, where its conversions are ready
      if (left.kind == Operand::Constant && right.kind != Operand::Constant) {
        std::swap(left, right);
        op = flipped(op);
      }
      node->op = op;
      node->left = std::move(left);
      node->right = std::move(right);
      return node;
    }
    if (acceptKeyword(u"IS")) {
      node->kind = FilterNode::IsNull;
      node->negate = acceptKeyword(u"NOT");
      if (!acceptKeyword(u"NULL")) return fail(peek());
      node->left = std::move(left);
      return node;
    }
    const bool negate = isKeyword(peek(), u"NOT") &&
                        (isKeyword(peek(1), u"LIKE") || isKeyword(peek(1), u"IN"));
    if (negate) next();
    if (acceptKeyword(u"LIKE")) {
      Operand pat;
      const Token& pt = peek();
      if (!parseOperand(&pat)) return nullptr;
      if (pat.kind != Operand::Constant || pat.lit.kind == Literal::Bool) return fail(pt);
      QChar escape;
      if (acceptKeyword(u"ESCAPE")) {
        Operand esc;
        const Token& et = peek();
        if (!parseOperand(&esc)) return nullptr;
        if (esc.kind != Operand::Constant || esc.lit.kind != Literal::Text || esc.lit.text.size() != 1)
          return fail(et);
        escape = esc.lit.text[0];
      }
      node->kind = FilterNode::Like;
      node->negate = negate;
      node->likeNull = pat.lit.kind == Literal::Null;
      node->like.compile(pat.lit.text, escape);
      node->left = std::move(left);
      return node;
    }
    if (!negate && acceptKeyword(u"CONTAINING")) {
      // The text itself, wildcards included, anywhere in the value.
      Operand pat;
      const Token& pt = peek();
      if (!parseOperand(&pat)) return nullptr;
      if (pat.kind != Operand::Constant || pat.lit.kind != Literal::Text) return fail(pt);
      node->kind = FilterNode::Like;
      node->like.pattern = pat.lit.text;
      node->like.mode = LikeMatcher::Contains;
      node->like.part = pat.lit.text;
      node->left = std::move(left);
      return node;
    }
    if (acceptKeyword(u"IN")) {
      if (peek().type != Token::LParen) return fail(peek());
      next();
      node->kind = FilterNode::In;
      node->negate = negate;
      while (true) {
        Operand item;
        const Token& it = peek();
        if (!parseOperand(&item)) return nullptr;
        if (item.kind != Operand::Constant) return fail(it);
        node->list.push_back(std::move(item.lit));
        if (peek().type == Token::Comma) {
          next();
          continue;
        }
        if (peek().type != Token::RParen) return fail(peek());
        next();
        break;
      }
      node->left = std::move(left);
      return node;
    }
    // A value standing alone: a flag column or TRUE / FALSE.
    const bool flagLike = left.kind != Operand::Constant || left.lit.kind == Literal::Bool ||
                          left.lit.kind == Literal::Null;
    if (!flagLike) return fail(start);
    node->kind = FilterNode::Truth;
    node->left = std::move(left);
    return node;
  }

  bool parseOperand(Operand* out) {
    DepthGuard g(depth_);
    if (depth_ > kMaxDepth) {
      fail(peek());
      return false;
    }
    const Token& t = peek();
    switch (t.type) {
      case Token::Number:
        next();
        out->kind = Operand::Constant;
        out->lit = Literal::number(t.text, false);
        return true;
      case Token::Op:
        if ((t.text == QLatin1String("-") || t.text == QLatin1String("+")) &&
            peek(1).type == Token::Number) {
          const bool neg = t.text == QLatin1String("-");
          next();
          out->kind = Operand::Constant;
          out->lit = Literal::number(next().text, neg);
          return true;
        }
        fail(t);
        return false;
      case Token::String:
        next();
        out->kind = Operand::Constant;
        out->lit = Literal::textOf(t.text);
        return true;
      case Token::QuotedIdent:
        if (t.text.trimmed().isEmpty()) break;
        next();
        out->kind = Operand::Column;
        out->name = t.text;
        return true;
      case Token::LParen: {
        next();
        if (!parseOperand(out)) return false;
        if (peek().type != Token::RParen) {
          fail(peek());
          return false;
        }
        next();
        return true;
      }
      case Token::Ident: {
        if (isKeyword(t, u"TRUE") || isKeyword(t, u"FALSE")) {
          out->kind = Operand::Constant;
          out->lit = Literal::boolean(isKeyword(t, u"TRUE"));
          next();
          return true;
        }
        if (isKeyword(t, u"NULL")) {
          next();
          out->kind = Operand::Constant;
          out->lit = Literal::null();
          return true;
        }
        if ((isKeyword(t, u"UPPER") || isKeyword(t, u"LOWER")) && peek(1).type == Token::LParen) {
          out->kind = isKeyword(t, u"UPPER") ? Operand::Upper : Operand::Lower;
          next();
          next();
          out->inner = std::make_unique<Operand>();
          if (!parseOperand(out->inner.get())) return false;
          if (peek().type != Token::RParen) {
            fail(peek());
            return false;
          }
          next();
          return true;
        }
        if (isReserved(t.text)) break;
        next();
        out->kind = Operand::Column;
        out->name = t.text;
        return true;
      }
      default:
        break;
    }
    fail(t);
    return false;
  }
};

}  // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

// A text that does not parse leaves the expression as it was, so a data set
// can keep its last good filter while it shows the error.
bool FilterExpression::parse(const QString& text, QString* error) {
  if (text.trimmed().isEmpty()) {
    root_.reset();
    return true;
  }
  QString err;
  Parser parser(text);
  std::unique_ptr<FilterNode> root = parser.run(&err);
  if (!root) {
    if (error) *error = err;
    return false;
  }
  root_ = std::move(root);
  return true;
}

bool FilterExpression::bind(const QStringList& fieldNames, QString* error) {
  if (!root_) return true;
  std::vector<Operand*> columns;
  root_->collectColumns(&columns);
  std::vector<int> indexes;
  indexes.reserve(columns.size());
  for (const Operand* c : columns) {
    const QString wanted = c->name.trimmed();
    int found = -1;
    for (int i = 0; i < fieldNames.size(); ++i) {
      if (fieldNames[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      if (error) *error = QStringLiteral("Campo sconosciuto nel filtro: %1").arg(wanted);
      return false;
    }
    indexes.push_back(found);
  }
  for (size_t i = 0; i < columns.size(); ++i) columns[i]->index = indexes[i];
  return true;
}

int FilterExpression::widestColumn() const {
  if (!root_) return -1;
  std::vector<Operand*> columns;
  root_->collectColumns(&columns);
  int widest = -1;
  for (const Operand* c : columns) widest = std::max(widest, c->index);
  return widest;
}

bool FilterExpression::matches(const QVariantList& row) const {
  return !root_ || root_->eval(row) == kTrue;
}

}  // namespace plat
