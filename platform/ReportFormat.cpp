// Display formats of report values, with Italian separators.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "Report.h"

namespace plat {

namespace {

struct NumberPattern {
  QString prefix, suffix;
  int intMin = 0;  // '0' placeholders before the point
  int decMin = 0;  // '0' after the point
  int decMax = 0;  // '0' and '#' after the point
  bool grouping = false;
  bool hasDigits = false;
};

// Cuts a format at each ';' outside quotes. The quotes stay in the text because parsePattern()
// needs them to tell literals from placeholders. The last section is added even when empty, so the
// list has at least one entry and FormatNumber() can take sections[0].
QStringList splitSections(const QString& fmt) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : fmt) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      cur += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      cur += c;
    } else if (c == ';') {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

// Reads one section: "#,##0.0#" gives intMin 1, decMin 1, decMax 2 and grouping. In a pattern '.'
// is the decimal point and ',' asks for grouping; FormatNumber() swaps them on output. Quotes are
// dropped here and their content is literal, placeholders included.
NumberPattern parsePattern(const QString& sec) {
  NumberPattern p;
  bool afterPoint = false;
  QChar quote;
  for (QChar c : sec) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else (p.hasDigits ? p.suffix : p.prefix) += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#') {
      p.hasDigits = true;
      if (afterPoint) {
        ++p.decMax;
        // A '0' also fixes the '#' places before it: "0.#0" gives decMin 2.
        if (c == '0') p.decMin = p.decMax;
      } else if (c == '0') {
        ++p.intMin;
      }
    } else if (c == ',' && !afterPoint) {
      p.grouping = true;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      p.hasDigits = true;
    } else {
      // Literal text goes before or after the number, by where it stands.
      (p.hasDigits ? p.suffix : p.prefix) += c;
    }
  }
  return p;
}

// Rounds |value| half away from zero to dec decimals on its 15 significant
// digits (as the printed value reads), so 1.005 gives 1.01 and not 1.00.
void roundDigits(double value, int dec, QString* intPart, QString* fracPart) {
  const QString e = QString::number(std::fabs(value), 'e', 14);
  const int epos = e.indexOf('e');
  const QString mant = e.left(epos).remove('.');
  // How many mantissa digits stand before the decimal point: 1234.5 has exponent 3, so 4. Small
  // values give zero or less: 0.05 has exponent -2, so -1, and one zero goes ahead of the
  // mantissa.
  const int point = e.mid(epos + 1).toInt() + 1;
  QString digits, ip, fp;
  if (point <= 0) {
    ip = "0";
    fp = QString(-point, '0') + mant;
  } else if (point >= mant.size()) {
    ip = mant + QString(point - mant.size(), '0');
  } else {
    ip = mant.left(point);
    fp = mant.mid(point);
  }
  bool up = false;
  if (fp.size() > dec) {
    up = fp[dec] >= '5';
    fp.truncate(dec);
  }
  // With exactly dec decimals, both parts can take the carry as one string and be cut apart again
  // by length.
  fp = fp.leftJustified(dec, '0');
  digits = ip + fp;
  if (up) {
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        digits[i] = QChar(digits[i].unicode() + 1);
        break;
      }
    }
    // The carry ran past the first digit: 9.995 at two decimals turns "999" into "000", then
    // "1000", cut into 10 and 00.
    if (i < 0) digits.prepend('1');
  }
  *intPart = digits.left(digits.size() - dec);
  *fracPart = digits.right(dec);
  while (intPart->size() > 1 && intPart->startsWith('0')) intPart->remove(0, 1);
}

QString plainNumber(double v) {
  QString s = QString::number(v, 'f', 10);
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  // A tiny negative such as -0.00000000001 rounds to zero but keeps its sign in the text.
  if (s == "-0") s = "0";
  return s.replace('.', ',');
}

}  // namespace

// The sections stand for positive, negative and zero values. A negative section brings its own
// sign, so "0.00;(0.00)" prints -5 as "(5,00)"; without one a '-' goes in front. roundDigits()
// works on the absolute value, so the sign survives only in minus.
QString FormatNumber(double value, const QString& format) {
  if (format.isEmpty()) return plainNumber(value);
  const QStringList sections = splitSections(format);
  QString sec = sections[0];
  bool minus = false;
  if (value < 0) {
    if (sections.size() >= 2 && !sections[1].isEmpty()) sec = sections[1];
    else minus = true;
  }
  NumberPattern p = parsePattern(sec);
  QString ip, fp;
  roundDigits(value, p.decMax, &ip, &fp);
  // Zero is judged after rounding: -0.004 with "0.00" prints "0,00" without a sign, or takes the
  // third section when there is one.
  const bool zero = QString(ip + fp).count('0') == ip.size() + fp.size();
  if (zero && sections.size() >= 3 && !sections[2].isEmpty()) {
    sec = sections[2];
    p = parsePattern(sec);
    roundDigits(0, p.decMax, &ip, &fp);
    minus = false;
  }
  if (zero) minus = false;
  if (!p.hasDigits) return p.prefix + p.suffix;
  while (fp.size() > p.decMin && fp.endsWith('0')) fp.chop(1);
  // With no '0' before the point the lone zero goes: "#.00" prints 0.5 as ",50".
  if (ip == "0" && p.intMin == 0) ip.clear();
  // Padding comes before grouping, so the added zeros are grouped too: "0,000" prints 12 as
  // "0.012".
  if (ip.size() < p.intMin) ip = ip.rightJustified(p.intMin, '0');
  if (p.grouping)
    for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, '.');
  QString out = ip;
  if (!fp.isEmpty()) out += ',' + fp;
  return (minus ? "-" : "") + p.prefix + out + p.suffix;
}

QString FormatReportValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return {};
  static const QLocale it(QLocale::Italian, QLocale::Italy);
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return FormatNumber(value.toDouble(), format);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      // Without a format the number stays an integer, since a double would lose digits of large
      // values.
      if (format.isEmpty()) return QString::number(value.toLongLong());
      return FormatNumber(value.toDouble(), format);
    // For dates and times the format is a Qt date pattern, and month and day names come out in
    // Italian.
    case QMetaType::QDate:
      return it.toString(value.toDate(), format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format);
    case QMetaType::QDateTime:
      return it.toString(value.toDateTime(), format.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm") : format);
    case QMetaType::QTime:
      return it.toString(value.toTime(), format.isEmpty() ? QStringLiteral("hh:mm") : format);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    default:
      return value.toString();
  }
}

// A relative path is tried against the current directory first, then beside the executable. When
// neither exists it comes back with only its slashes changed, so the caller still has to handle a
// missing file.
QString ResolveReportPath(const QString& path) {
  QString p = path;
  p.replace('\\', '/');
  if (QFileInfo(p).isAbsolute() || QFileInfo::exists(p)) return p;
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(p);
  return QFileInfo::exists(beside) ? beside : p;
}

}  // namespace plat
