#pragma once
// Values as a filter sees them: three-valued truth, the constants of an
// expression with their conversions done once, and how a row's value compares
// with one. Used by the filter's parser and evaluator only.
//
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
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

namespace plat::filterexpr {

enum Tri : quint8 { kFalse = 0, kTrue = 1, kUnknown = 2 };
constexpr int kIncomparable = 2;  // result of compareValue() besides -1/0/1

inline Tri triNot(Tri t) { return t == kUnknown ? kUnknown : (t == kTrue ? kFalse : kTrue); }

// Whether s holds TRUE or FALSE (any case, blanks around ignored); *b the flag.
bool flagOf(QStringView s, bool* b);

// 'dd/mm/yyyy', 'dd.mm.yyyy', 'dd-mm-yyyy' or 'yyyy-mm-dd', with an optional
// time after a blank (or 'T' for the ISO form).
bool parseDateText(QStringView s, QDate* d, QTime* t, bool* hasTime);
// 'h:mm', 'hh:mm:ss' or 'hh:mm:ss.fff'.
bool parseTimeText(QStringView s, QTime* t);

inline bool isIntegerType(int id) {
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
// An integer or a floating-point number.
inline bool isNumberType(int id) {
  return isIntegerType(id) || id == QMetaType::ULongLong || id == QMetaType::Double || id == QMetaType::Float;
}

constexpr int kNullType = -1;

// The value's type id, or kNullType for NULL (an invalid date counts as NULL).
inline int typeOf(const QVariant& v) {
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

inline bool isNullValue(const QVariant& v) { return typeOf(v) == kNullType; }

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
  static Literal boolean(bool v);
  // A number as written, without its sign.
  static Literal number(const QString& src, bool negative);
  static Literal textOf(const QString& s);
  // A column's value on the right-hand side of a comparison.
  static Literal fromValue(const QVariant& v);
};

// -1/0/1, or kIncomparable for NULL and for values of unrelated kinds.
int compareValue(const QVariant& v, const Literal& l);

// Text form of a value for LIKE, UPPER and LOWER. Returns false for NULL.
// `holder` keeps a converted text alive; texts are viewed without a copy.
bool textOfValue(const QVariant& v, QString* holder, QStringView* out);

}  // namespace plat::filterexpr
