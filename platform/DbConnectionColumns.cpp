// What the columns of a table hold, and the check of every value written into
// them: the driver turns a number into a double and then into the column's
// integer, wrapping one past the range without a word, and the engine answers
// an over-long text in English. Values are refused here first, in Italian.
#include "DbConnection.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cfloat>
#include <cmath>
#include <limits>

namespace plat {

namespace {

using Units = __int128;

// Digits grouped by thousands with points, as an Italian reader expects.
QString grouped(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

QString digitsOf(Units u) {
  unsigned __int128 m = u < 0 ? static_cast<unsigned __int128>(-(u + 1)) + 1 : static_cast<unsigned __int128>(u);
  // Written from the last digit back, into room for the 39 of the largest.
  char16_t d[40];
  int at = 40;
  do {
    d[--at] = char16_t(u'0' + int(m % 10));
    m /= 10;
  } while (m);
  return QString(reinterpret_cast<const QChar*>(d + at), 40 - at);
}

// Units of the last decimal place as a decimal text: "-1.234,5600" for the
// user (grouped, comma), "-1234.5600" for the engine.
QString unitsText(Units u, int scale, bool forUser) {
  QString digits = digitsOf(u);
  if (digits.size() <= scale) digits = QString(scale - digits.size() + 1, '0') + digits;
  const QString whole = digits.left(digits.size() - scale);
  QString t = forUser ? grouped(whole) : whole;
  if (scale > 0) t += (forUser ? QChar(',') : QChar('.')) + digits.right(scale);
  return u < 0 ? '-' + t : t;
}

// A number as written: its sign, its digits without leading or trailing
// zeros, and the power of ten of its last digit.
struct Figure {
  bool ok = false;
  bool negative = false;
  QString digits;  // empty for zero
  int exp10 = 0;
};

// A sign, digits, a point or comma with decimals, an exponent of up to four
// digits: read by hand, as every value written passes here.
Figure figureOfText(const QString& text) {
  Figure f;
  const QStringView t = QStringView(text).trimmed();
  if (t.isEmpty()) {  // the driver has always stored an empty text as 0
    f.ok = true;
    return f;
  }
  const qsizetype n = t.size();
  auto isDigit = [&](qsizetype k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
  qsizetype i = 0;
  const bool minus = t[0] == u'-';
  if (minus || t[0] == u'+') ++i;
  const qsizetype intStart = i;
  while (isDigit(i)) ++i;
  const qsizetype intEnd = i;
  qsizetype fracStart = i, fracEnd = i;
  if (i < n && (t[i] == u'.' || t[i] == u',')) {
    fracStart = ++i;
    while (isDigit(i)) ++i;
    fracEnd = i;
  }
  int power = 0;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    const bool down = i < n && t[i] == u'-';
    if (i < n && (t[i] == u'-' || t[i] == u'+')) ++i;
    const qsizetype expStart = i;
    while (isDigit(i)) power = power * 10 + (t[i++].unicode() - u'0');
    if (i - expStart < 1 || i - expStart > 4) return f;
    if (down) power = -power;
  }
  if (i != n || (intEnd == intStart && fracEnd == fracStart)) return f;
  f.ok = true;
  QString digits = t.mid(intStart, intEnd - intStart).toString();
  digits += t.mid(fracStart, fracEnd - fracStart);
  int exp = -int(fracEnd - fracStart) + power;
  qsizetype lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.remove(0, lead);
  qsizetype trail = digits.size();
  while (trail > 0 && digits[trail - 1] == '0') --trail;
  exp += int(digits.size() - trail);
  digits.truncate(trail);
  f.digits = digits;
  f.exp10 = digits.isEmpty() ? 0 : exp;
  f.negative = !digits.isEmpty() && minus;
  return f;
}

Figure figureOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::SChar: case QMetaType::Char:
      return figureOfText(QString::number(v.toLongLong()));
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
      return figureOfText(QString::number(v.toULongLong()));
    case QMetaType::Bool:
      return figureOfText(v.toBool() ? "1" : "0");
    case QMetaType::Double: case QMetaType::Float: {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return {};
      // The figure the double stands for, not its binary expansion.
      return figureOfText(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QString:
      return figureOfText(v.toString());
    case QMetaType::QByteArray:
      return figureOfText(QString::fromUtf8(v.toByteArray()));
    default:
      return {};
  }
}

// The figure in units of 10^-scale, rounded half away from zero; false past
// 38 digits.
bool toUnits(const Figure& f, int scale, Units* out) {
  *out = 0;
  if (f.digits.isEmpty()) return true;
  const int shift = f.exp10 + scale;
  QString kept = f.digits;
  bool up = false;
  if (shift >= 0) {
    if (kept.size() + shift > 38) return false;
    kept += QString(shift, '0');
  } else if (-shift > kept.size()) {
    kept.clear();  // below half a unit
  } else {
    up = kept[kept.size() + shift] >= '5';
    kept.chop(-shift);
  }
  if (kept.size() > 38) return false;
  Units u = 0;
  for (const QChar c : kept) u = u * 10 + (c.unicode() - '0');
  if (up) ++u;
  *out = f.negative ? -u : u;
  return true;
}

// The figure for the message: as written, grouped; huge ones in powers of ten.
QString figureForUser(const Figure& f) {
  if (f.digits.isEmpty()) return "0";
  const int intDigits = int(f.digits.size()) + f.exp10;
  QString t;
  if (intDigits > 30 || f.exp10 < -30) {
    t = QString(f.digits[0]) + (f.digits.size() > 1 ? "," + f.digits.mid(1) : QString()) + "·10^" +
        QString::number(intDigits - 1);
  } else if (f.exp10 >= 0) {
    t = grouped(f.digits + QString(f.exp10, '0'));
  } else {
    QString d = f.digits;
    const int dec = -f.exp10;
    if (d.size() <= dec) d = QString(dec - d.size() + 1, '0') + d;
    t = grouped(d.left(d.size() - dec)) + ',' + d.right(dec);
  }
  return f.negative ? '-' + t : t;
}

qsizetype codePoints(const QString& s) {
  qsizetype n = s.size();
  for (qsizetype i = 1; i < s.size(); ++i)
    if (s.at(i).isLowSurrogate() && s.at(i - 1).isHighSurrogate()) --n;
  return n;
}

constexpr double kTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                           1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The value in units of 10^-scale, read without text where the result is
// certain to be the written figure's: a whole number, or a double whose
// scaled value stands clear of a half unit (the shortest text of a double
// lies within half its last bit of it, and the product adds as little), well
// within a double's whole digits. False: the figure is read as written.
bool unitsWithoutText(const QVariant& v, int scale, Units* out) {
  if (scale < 0 || scale > 18) return false;
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::SChar: case QMetaType::Char: case QMetaType::Bool: {
      Units u = v.toLongLong();
      for (int i = 0; i < scale; ++i) u *= 10;
      *out = u;
      return true;
    }
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar: {
      Units u = Units(v.toULongLong());
      for (int i = 0; i < scale; ++i) u *= 10;
      *out = u;
      return true;
    }
    case QMetaType::Double: case QMetaType::Float: {
      const double x = v.toDouble() * kTen[scale];
      if (!(std::fabs(x) < 0x1p49)) return false;  // NaN and infinities too
      const double whole = std::floor(x);
      const double fromHalf = std::fabs((x - whole) - 0.5);
      if (!(fromHalf > std::fabs(x) * 0x1p-50)) return false;
      *out = Units(qint64(whole)) + (x - whole > 0.5 ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

[[noreturn]] void refuse(const QString& what, const QString& column, const QString& label) {
  throw RefusedValue(what, column, label);
}

}  // namespace

ValueRangeError RefusedValue(const QString& reason, const QString& column, const QString& field) {
  const QString name = field.isEmpty() ? column.toUpper() : field;
  return ValueRangeError("Il campo " + name + " " + reason + ": nulla è stato salvato", column.toUpper(), name, reason);
}

QString ColumnSpec::limitText() const {
  switch (kind) {
    case Text: return "al massimo " + QString::number(chars) + " caratteri";
    case Integer: return "numeri interi da " + unitsText(minUnits, 0, true) + " a " + unitsText(maxUnits, 0, true);
    case Decimal:
      return "numeri da " + unitsText(minUnits, scale, true) + " a " + unitsText(maxUnits, scale, true) +
             (scale > 0 ? ", con al massimo " + QString::number(scale) + (scale == 1 ? " decimale" : " decimali")
                        : QString());
    case Float: return "numeri";
    default: return {};
  }
}

QVariant ColumnValue(const ColumnSpec& spec, const QVariant& value, const QString& column, const QString& label) {
  if (value.isNull() || spec.kind == ColumnSpec::Other) return value;
  if (spec.kind == ColumnSpec::Text) {
    if (spec.chars < 0) return value;
    const QString s = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    const qsizetype n = codePoints(s);
    if (n > spec.chars)
      refuse("accetta al massimo " + QString::number(spec.chars) + " caratteri (ne sono stati scritti " +
                 QString::number(n) + ")",
             column, label);
    return value;
  }
  const int scale = spec.kind == ColumnSpec::Decimal ? spec.scale : 0;
  if (spec.isWholeOrDecimal()) {
    Units u = 0;
    if (unitsWithoutText(value, scale, &u) && u <= spec.maxUnits && u >= spec.minUnits)
      return scale == 0 ? QVariant(qlonglong(u)) : QVariant(unitsText(u, scale, false));
  }
  const Figure f = figureOf(value);
  if (!f.ok) {
    const QString shown = value.canConvert<QString>() ? value.toString().left(40) : QString();
    refuse("richiede un numero (è stato scritto «" + shown + "»)", column, label);
  }
  if (spec.kind == ColumnSpec::Float) {
    if (spec.single && std::fabs(value.toDouble()) > FLT_MAX)
      refuse("non può contenere " + figureForUser(f), column, label);
    return value;
  }
  Units u = 0;
  if (!toUnits(f, scale, &u) || u > spec.maxUnits || u < spec.minUnits)
    refuse("accetta " + spec.limitText() + " (è stato scritto " + figureForUser(f) + ")", column, label);
  if (scale == 0) return QVariant(qlonglong(u));
  return unitsText(u, scale, false);
}

QVariant ColumnNumber(const ColumnSpec& spec, const QVariant& value, const QString& column, const QString& label) {
  if (value.isNull() || spec.kind != ColumnSpec::Decimal || spec.scale <= 0 || spec.scale > 18)
    return ColumnValue(spec, value, column, label);
  // The driver stores floor(d * 10^scale + 0.5): for d the nearest double to
  // units / 10^scale, both roundings together stay under a quarter unit while
  // the units are below 2^49.
  constexpr Units kExact = Units(1) << 49;
  Units u = 0;
  if (!unitsWithoutText(value, spec.scale, &u) || u > spec.maxUnits || u < spec.minUnits) {
    const QVariant text = ColumnValue(spec, value, column, label);
    u = text.toString().remove(QChar('.')).toLongLong();
    if (u >= kExact || u <= -kExact) return text;
  }
  if (u >= kExact || u <= -kExact) return unitsText(u, spec.scale, false);
  return double(qint64(u)) / kTen[spec.scale];
}

const QHash<QString, ColumnSpec>& DbConnection::columnSpecs(const QString& table) {
  const QString key = table.toUpper();
  auto it = specs_.find(key);
  if (it != specs_.end()) return *it;
  QHash<QString, ColumnSpec> specs;
  QSqlQuery q(db());
  q.setForwardOnly(true);
  // The schema's catalogue: no account to filter on.
  q.prepare(
      "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0),"
      " COALESCE(f.RDB$FIELD_PRECISION, 0), COALESCE(f.RDB$FIELD_SCALE, 0), f.RDB$CHARACTER_LENGTH,"
      " IIF(f.RDB$COMPUTED_BLR IS NULL, 0, 1)"
      " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
      " WHERE rf.RDB$RELATION_NAME = ?");
  q.addBindValue(key);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  while (q.next()) {
    ColumnSpec s;
    const int type = q.value(1).toInt(), subType = q.value(2).toInt();
    const int precision = q.value(3).toInt(), scale = -q.value(4).toInt();
    if (q.value(6).toInt() != 0) {
      // Computed: never written.
    } else if ((type == 14 || type == 37) && !q.value(5).isNull()) {
      s.kind = ColumnSpec::Text;
      s.chars = q.value(5).toInt();
    } else if (type == 7 || type == 8 || type == 16) {
      const qint64 top = type == 7 ? 32767 : type == 8 ? 2147483647 : std::numeric_limits<qint64>::max();
      if (scale > 0 || ((subType == 1 || subType == 2) && precision > 0)) {
        s.kind = ColumnSpec::Decimal;
        s.scale = scale;
        s.precision = precision;
        qint64 declared = 1;
        for (int i = 0; i < precision && i < 18; ++i) declared *= 10;
        // The declared digits, within what the stored integer holds.
        s.maxUnits = precision > 0 ? std::min(declared - 1, top) : top;
        s.minUnits = -s.maxUnits;
      } else {
        s.kind = ColumnSpec::Integer;
        s.maxUnits = top;
        s.minUnits = -top - 1;
      }
    } else if (type == 10 || type == 27) {
      s.kind = ColumnSpec::Float;
      s.single = type == 10;
    }
    specs.insert(q.value(0).toString().trimmed().toUpper(), s);
  }
  return *specs_.insert(key, specs);
}

QList<bool> CheckColumnValues(DbConnection& conn, const QString& table, const QStringList& columns,
                              QVariantList& values, const QHash<QString, QString>& captions) {
  const QHash<QString, ColumnSpec>& specs = conn.columnSpecs(table);
  QList<bool> exact;
  exact.reserve(columns.size());
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const QString col = columns[i].toUpper();
    const ColumnSpec spec = specs.value(col);
    if (i < values.size()) values[i] = ColumnValue(spec, values[i], col, captions.value(col));
    exact << (spec.kind == ColumnSpec::Decimal && spec.scale > 0);
  }
  return exact;
}

void CheckTextLengths(DbConnection& conn, const QString& table, const QStringList& columns,
                      const QVariantList& values) {
  QVariantList copy = values;
  CheckColumnValues(conn, table, columns, copy);
}

// ---------------------------------------------------------------- write statements

namespace {

struct Token {
  enum Kind { Word, Quoted, Param, Symbol, Literal } kind;
  QString text;  // words and parameters upper case
  qsizetype at, length;
};

// The statement's tokens; parameters found as the data set finds them.
QList<Token> tokenize(const QString& s) {
  QList<Token> out;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      const qsizetype e = s.indexOf('\n', i);
      i = e < 0 ? n : e + 1;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const qsizetype e = s.indexOf("*/", i + 2);
      i = e < 0 ? n : e + 2;
    } else if (c == '\'' || c == '"') {
      qsizetype j = i + 1;
      QString text;
      while (j < n) {
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {
            text += c;
            j += 2;
            continue;
          }
          break;
        }
        text += s[j++];
      }
      out.append({c == '"' ? Token::Quoted : Token::Literal, text, i, j + 1 - i});
      i = j + 1;
    } else if (c == ':' && i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == '_') && (i == 0 || s[i - 1] != ':')) {
      qsizetype j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '$')) ++j;
      out.append({Token::Param, s.mid(i + 1, j - i - 1).toUpper(), i, j - i});
      i = j;
    } else if (c.isLetter() || c == '_') {
      qsizetype j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '$')) ++j;
      out.append({Token::Word, s.mid(i, j - i).toUpper(), i, j - i});
      i = j;
    } else if (c.isDigit()) {
      qsizetype j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == '.')) ++j;
      out.append({Token::Literal, s.mid(i, j - i), i, j - i});
      i = j;
    } else {
      out.append({Token::Symbol, QString(c), i, 1});
      ++i;
    }
  }
  return out;
}

}  // namespace

WriteTargets ParseWriteTargets(const QString& sql) {
  // Most statements read: they are not taken apart.
  static const QRegularExpression writes(R"(^(\s|--[^\n]*\n|/\*.*?\*/)*(INSERT|UPDATE)\b)",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  if (!writes.match(sql).hasMatch()) return {};
  const QList<Token> t = tokenize(sql);
  const qsizetype n = t.size();
  qsizetype i = 0;
  auto word = [&](const char* w) { return i < n && t[i].kind == Token::Word && t[i].text == QLatin1String(w); };
  auto symbol = [&](char c) { return i < n && t[i].kind == Token::Symbol && t[i].text == QChar(c); };
  auto ident = [&] { return i < n && (t[i].kind == Token::Word || t[i].kind == Token::Quoted); };
  auto name = [&] { return t[i].kind == Token::Quoted ? t[i].text : t[i].text.toUpper(); };
  bool insert = false;
  if (word("INSERT")) {
    ++i;
    if (!word("INTO")) return {};
    ++i;
    insert = true;
  } else if (word("UPDATE")) {
    ++i;
    if (word("OR")) {
      ++i;
      if (!word("INSERT")) return {};
      ++i;
      if (!word("INTO")) return {};
      ++i;
      insert = true;
    }
  } else {
    return {};
  }
  if (!ident()) return {};
  WriteTargets w;
  const QString table = name();
  ++i;
  // One value expression: its tokens up to a comma or closing bracket at its
  // own depth, or (in SET) a clause word; a parameter alone is a target.
  auto expression = [&](bool inSet) -> const Token* {
    const qsizetype start = i;
    int depth = 0;
    while (i < n) {
      const Token& k = t[i];
      if (k.kind == Token::Symbol) {
        if (k.text == "(") ++depth;
        else if (k.text == ")" && depth-- == 0) break;
        else if ((k.text == "," || k.text == ";") && depth == 0) break;
      } else if (inSet && depth == 0 && k.kind == Token::Word &&
                 (k.text == "WHERE" || k.text == "RETURNING" || k.text == "ROWS" || k.text == "ORDER" ||
                  k.text == "PLAN")) {
        break;
      }
      ++i;
    }
    return i - start == 1 && t[start].kind == Token::Param ? &t[start] : nullptr;
  };
  if (insert) {
    if (!symbol('(')) return {};
    ++i;
    QStringList columns;
    while (ident()) {
      columns << name();
      ++i;
      if (symbol(',')) ++i;
      else break;
    }
    if (!symbol(')')) return {};
    ++i;
    if (!word("VALUES")) return {};
    ++i;
    if (!symbol('(')) return {};
    ++i;
    for (qsizetype k = 0;; ++k) {
      const Token* p = expression(false);
      if (p && k < columns.size()) w.params.append({p->text, columns[k], p->at, p->length});
      if (symbol(',')) {
        ++i;
        continue;
      }
      if (!symbol(')') || k + 1 != columns.size()) return {};
      break;
    }
  } else {
    if (ident() && !word("SET")) {  // an alias
      ++i;
      if (word("AS")) ++i;
      if (ident() && !word("SET")) ++i;
    }
    if (!word("SET")) return {};
    ++i;
    for (;;) {
      if (!ident()) return {};
      QString column = name();
      ++i;
      if (symbol('.')) {  // alias.column
        ++i;
        if (!ident()) return {};
        column = name();
        ++i;
      }
      if (!symbol('=')) return {};
      ++i;
      const Token* p = expression(true);
      if (p) w.params.append({p->text, column, p->at, p->length});
      if (symbol(',')) {
        ++i;
        continue;
      }
      break;
    }
  }
  w.table = table;
  return w;
}

QString CastExactDecimals(const QString& sql, const WriteTargets& targets, const QHash<QString, ColumnSpec>& specs) {
  QString out = sql;
  for (qsizetype k = targets.params.size() - 1; k >= 0; --k) {
    const ParamTarget& p = targets.params[k];
    const ColumnSpec s = specs.value(p.column);
    if (s.kind != ColumnSpec::Decimal || s.scale <= 0) continue;
    out.replace(p.at, p.length, "CAST(" + sql.mid(p.at, p.length) + " AS VARCHAR(24))");
  }
  return out;
}

}  // namespace plat
