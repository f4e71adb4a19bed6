#include "CFPText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QSysInfo>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// A number rounded half away from zero, as decimal digits.
struct Fixed {
  // Set from the rounded digits, so a value that rounds to zero carries no minus sign.
  bool neg = false;
  QString intPart;  // no leading zeros, at least "0"
  QString frac;     // exactly dec digits
};

// Rounds on the value's first 15 significant digits, which a double always
// holds exactly as typed: so 1.005, 2.675 or 0.125 are halves, as a person
// reads them, and not the binary approximations just below.
Fixed toFixed(double v, int dec, bool halfEven = false) {
  if (dec < 0) dec = 0;
  // NaN and infinity have no decimal digits to work on, so they are written as zero.
  if (!std::isfinite(v)) v = 0;
  Fixed r;
  r.intPart = QStringLiteral("0");
  r.frac = QString(dec, QLatin1Char('0'));
  if (v == 0) return r;

  // to_chars ignores the C locale, which Qt sets from the environment.
  char buf[64];
  // Precision 14 means one digit before the point and 14 after it: 1.005 becomes
  // "1.00500000000000e+00".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  const std::string s(buf, res.ptr);  // d.ddddddddddddddde+XX
  const size_t e = s.find('e');
  const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  // 1234.5 has exponent 3, so 4 digits stand before the point; 0.05 has exponent -2, giving -1,
  // and one zero is put in front of its digits in the fraction.
  const int before = std::stoi(s.substr(e + 1)) + 1;  // digits before the point

  std::string ip, fp;
  if (before >= int(digits.size())) {
    ip = digits + std::string(before - digits.size(), '0');
  } else if (before > 0) {
    ip = digits.substr(0, before);
    fp = digits.substr(before);
  } else {
    ip = "0";
    fp = std::string(-before, '0') + digits;
  }
  // The first dropped digit decides alone, because the digits are already decimal. For 2.675 at 2
  // decimals the fraction starts "675", so the 5 rounds it up to 2.68.
  bool up = int(fp.size()) > dec && fp[dec] >= '5';
  // Only a 5 followed by nothing but zeros is a tie. At 2 decimals 2.665 keeps its even 6 and
  // gives 2.66, while 2.675 has an odd 7 and goes to 2.68.
  if (up && halfEven && fp[dec] == '5' && fp.find_first_not_of('0', dec + 1) == std::string::npos) {
    // An exact half goes to the even neighbour.
    const char last = dec > 0 ? fp[dec - 1] : (ip.empty() ? '0' : ip.back());
    up = (last - '0') % 2 == 1;
  }
  fp.resize(dec, '0');
  // Both parts are joined so that a carry can cross the decimal point: 9.995 at 2 decimals becomes
  // "999", then "000", then "1000", which is split again as 10 and 00.
  std::string all = ip + fp;
  if (up) {
    int i = int(all.size()) - 1;
    while (i >= 0 && all[i] == '9') all[i--] = '0';
    if (i < 0)
      all.insert(all.begin(), '1');
    else
      ++all[i];
  }
  // The cut is counted from the right, since a carry may have added a digit on the left.
  ip = all.substr(0, all.size() - dec);
  fp = all.substr(all.size() - dec);
  const size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "0" : ip.substr(nz);

  // -0.004 at 2 decimals leaves only zeros, so it is written 0.00 and not -0.00.
  r.neg = v < 0 && all.find_first_not_of('0') != std::string::npos;
  r.intPart = QString::fromLatin1(ip.data(), qsizetype(ip.size()));
  r.frac = QString::fromLatin1(fp.data(), qsizetype(fp.size()));
  return r;
}

double toDouble(const Fixed& f) {
  QString t = f.intPart;
  if (!f.frac.isEmpty()) t += QLatin1Char('.') + f.frac;
  const double d = t.toDouble();
  return f.neg ? -d : d;
}

// Null, or a value that is not a number, leaves ok false.
double variantNumber(const QVariant& value, bool& ok) {
  ok = false;
  if (!value.isValid() || value.isNull()) return 0;
  const double d = value.toDouble(&ok);
  // Text such as "inf" can convert successfully, so finiteness is tested separately.
  if (ok && !std::isfinite(d)) ok = false;
  return ok ? d : 0;
}

// Expects bare digits without a sign. A point goes in wherever the digits still to come are a
// multiple of three: "1234567" gets one before the 2 and one before the 5.
QString italianGroups(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
    out += digits[i];
  }
  return out;
}

QString displayText(double v, int dec) {
  const Fixed f = toFixed(v, dec);
  QString t = f.neg ? QStringLiteral("-") : QString();
  t += italianGroups(f.intPart);
  if (dec > 0) t += QLatin1Char(',') + f.frac;
  return t;
}

// Has no thousands separator and always two decimals, so ftosSQL_nDecimal also ends with two,
// whatever precision it rounded to.
QString sqlText(double v) {
  const Fixed f = toFixed(v, 2);
  return (f.neg ? QStringLiteral("-") : QString()) + f.intPart + QLatin1Char('.') + f.frac;
}

// Plain ASCII ranges are used because QChar's own digit and letter tests also accept other
// scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool isUpperLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

}  // namespace

QString CsvCol(const QString& riga, const QString& deli, int col) {
  QString rest = riga;
  QString field;
  int counter = 1;
  for (;;) {
    // An empty delimiter never matches, which makes the whole text field 1.
    const qsizetype pos = deli.isEmpty() ? -1 : rest.indexOf(deli);
    field = pos < 0 ? rest : rest.left(pos);
    if (counter == col) break;
    // The text ran out before field col was reached. A col below 1 also ends here, because the
    // counter starts at 1 and only grows.
    if (pos < 0) {
      field.clear();
      break;
    }
    // Only the delimiter's first character is skipped: a longer delimiter
    // leaves the rest of itself at the start of the next field.
    rest = rest.mid(pos + 1);
    ++counter;
  }
  if (field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
    field = field.mid(1, qMax<qsizetype>(0, field.size() - 2));
  return field;
}

// An invalid date gives an empty string.
QString dtos(const QDate& value) { return value.toString(QStringLiteral("dd.MM.yyyy")); }

QString dtos(const QDateTime& value) { return dtos(value.date()); }

double stof(const QString& value) {
  QString t = value;
  // Points must go before the comma is turned into one: "1.234,50€" becomes "1234,50" and then
  // "1234.50". A point is therefore always read as a thousands separator, so "12.5" gives 125.
  t.remove(QLatin1Char('.'));
  t.remove(QChar(0x20AC));
  t = t.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok && std::isfinite(d) ? d : 0;
}

QVariant stofExact(const QString& value) {
  QString t = value;
  t.remove(QLatin1Char('.'));
  t.remove(QChar(0x20AC));
  t = t.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  static const QRegularExpression figure(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
  // Text that is not a plain signed figure, for instance one with an exponent, is left to stof,
  // which gives 0 if it cannot read it.
  if (!figure.match(t).hasMatch()) return stof(value);
  QString digits = t;
  // Only significant digits count towards the limit of 15, so the sign, the point and the outer
  // zeros are dropped first: "0,10" counts as one digit. The text returned beyond the limit is t,
  // with its zeros intact.
  digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  return digits.size() > 15 ? QVariant(t) : QVariant(stof(value));
}

QString ftos(const QVariant& value) { return ftosNdec(value, 2); }

QString ftosNdec(const QVariant& value, int QuantiDec) {
  bool ok;
  const double d = variantNumber(value, ok);
  if (!ok) return QStringLiteral("0");
  return displayText(d, qMax(0, QuantiDec));
}

QString ftosSQL(const QVariant& value) {
  bool ok;
  const double d = variantNumber(value, ok);
  if (!ok) return QStringLiteral("0");
  return sqlText(d);
}

QString ftosSQL_nDecimal(const QVariant& value, int nDecimal) {
  bool ok;
  const double d = variantNumber(value, ok);
  if (!ok) return QStringLiteral("0");
  // Two roundings in sequence: with nDecimal 1, 12.345 becomes 12.3 and is written "12.30".
  return sqlText(toDouble(toFixed(d, qMax(0, nDecimal))));
}

// percIva is a percentage: 100 at 22 gives "22,00;122,00". The total is built from the unrounded
// tax, and each figure is then rounded by itself.
QString getImpostaImponieImposta(double imponibile, double percIva) {
  const double iva = imponibile * percIva / 100.0;
  return ftos(iva) + QLatin1Char(';') + ftos(imponibile + iva);
}

// "8:20" gives 8 + 20/60, about 8.333, and "7" gives 7 because the missing minutes fail to
// convert. Minutes are not limited to 59: "1:90" gives 2.5.
float TimeToSingle(const QString& OreMinString) {
  bool ok;
  int ore = CsvCol(OreMinString, QStringLiteral(":"), 1).trimmed().toInt(&ok);
  if (!ok) ore = 0;
  int min = CsvCol(OreMinString, QStringLiteral(":"), 2).trimmed().toInt(&ok);
  if (!ok) min = 0;
  return float(ore + min / 60.0);
}

QString SingleToTimeString(float S) {
  // Nearest minute: a single holding 8h20' is a hair below it.
  const long long total = std::llround(double(S) * 60.0);
  // The sign is taken off before dividing, so that hours and minutes both come out positive: -0.25
  // is -15 minutes and gives "-00:15". Hours do not wrap at 24, so 25.5 gives "25:30".
  const long long a = total < 0 ? -total : total;
  return (total < 0 ? QStringLiteral("-") : QString()) +
         QStringLiteral("%1:%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString getMeseNome(int meseNumero) {
  static const char* const nomi[12] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",
                                       "MAGGIO",  "GIUGNO",   "LUGLIO",    "AGOSTO",
                                       "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
  if (meseNumero < 1 || meseNumero > 12) return QString();
  return QString::fromLatin1(nomi[meseNumero - 1]);
}

// The split at the comma has to come before points become commas, or the decimals would be taken
// for separators. Each half is then cut to 10 characters: "45.4384958, 10.9916215" gives
// "45,4384958;10,9916215".
QString getLAT_LNG_FromString(const QString& value) {
  if (!value.contains(QLatin1Char('.'))) return QStringLiteral("45;11");
  auto part = [&](int n) {
    QString t = CsvCol(value, QStringLiteral(","), n);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    return t.left(10);
  };
  return part(1) + QLatin1Char(';') + part(2);
}

int getcolor() {
  auto channel = [] {
    // Ranges from 155 to 255, so a channel stays light and fits the byte it is shifted into.
    return 155 + int(std::lround(QRandomGenerator::global()->generateDouble() * 100.0));
  };
  const int r = channel();
  const int g = channel();
  const int b = channel();
  return r | (g << 8) | (b << 16);
}

QString FormatDx(const QString& text, int nChar) {
  // This test also keeps the fill count below from going negative.
  if (text.size() >= nChar) return text;
  return text + QString(nChar - text.size(), QLatin1Char('.'));
}

QString FormatSx(const QString& text, int nChar) {
  if (text.size() >= nChar) return text;
  return QString(nChar - text.size(), QLatin1Char('.')) + text;
}

QChar VerificaCaratteri(QChar Key) {
  static const QString refused = QStringLiteral("\"',.:<>");
  return refused.contains(Key) ? QChar(0) : Key;
}

// A typed point is turned into the decimal comma. Codes 8 and 9, backspace and tab, must pass or
// the edit could not be corrected or left from the keyboard; a minus sign is refused.
QChar CheckFloatFormat(QChar Key) {
  if (Key == QLatin1Char('.')) Key = QLatin1Char(',');
  if (isAsciiDigit(Key) || Key == QLatin1Char(',') || Key == QChar(8) || Key == QChar(9)) return Key;
  return QChar(0);
}

bool CheckCF(const QString& cf) {
  if (cf.isEmpty()) return false;
  QString compact = cf;
  compact.remove(QLatin1Char(' '));
  bool personal = false;
  for (qsizetype i = 0; i < qMin<qsizetype>(3, compact.size()); ++i)
    if (isAsciiLetter(compact[i])) personal = true;
  // A letter among the first three non-blank characters selects the 16-character personal code,
  // otherwise the 11-digit number is expected. Blanks are ignored for this choice only: the check
  // receives the text as given and refuses blanks.
  return personal ? VerifyCodiceFiscale(cf) : CheckPIVA(cf);
}

namespace {
// The agency's letters standing for 0-9 in codes given to namesakes.
constexpr char kOmocodia[] = "LMNPQRSTUV";
// Positions (from 0) holding digits, or their substitution letters.
constexpr int kDigitPositions[] = {6, 7, 9, 10, 12, 13, 14};
}  // namespace

QString CodiceFiscaleDigits(const QString& cf) {
  QString out = cf;
  for (int i : kDigitPositions) {
    // The positions are in ascending order, so the first one past the end finishes a short text.
    if (i >= out.size()) break;
    const char* at = std::strchr(kOmocodia, out[i].toLatin1());
    // strchr also finds the terminating zero, which *at rules out, and the test below 128 excludes
    // non-ASCII characters. An N stands at index 2 of the letters and becomes '2'.
    if (out[i].unicode() < 128 && at && *at) out[i] = QChar('0' + int(at - kOmocodia));
  }
  return out;
}

bool VerifyCodiceFiscale(const QString& cf) {
  if (cf.size() != 16) return false;
  // Digits may be replaced by the substitution letters, and only by them.
  const QString plain = CodiceFiscaleDigits(cf);
  // Must mark the same positions as kDigitPositions, since those are the ones turned back into
  // digits in plain.
  static const bool digitAt[16] = {false, false, false, false, false, false, true,  true,
                                   false, true,  true,  false, true,  true,  true,  false};
  for (int i = 0; i < 16; ++i) {
    if (digitAt[i] ? !isAsciiDigit(plain[i]) : !isAsciiLetter(cf[i])) return false;
  }
  // The check character is computed on the code as issued, letters included.
  return cf[15] == CalcChecksum(cf);
}

QChar CalcChecksum(const QString& cf) {
  // Indexed by a digit's value or by a letter's place in the alphabet, so 0 and A share the first
  // entry.
  static const int odd[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                              20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  int sum = 0;
  // The 16th character is left out, so a code can be passed with or without its check character.
  for (qsizetype i = 0; i < qMin<qsizetype>(15, cf.size()); ++i) {
    const QChar c = cf[i];
    int v;
    if (isAsciiDigit(c))
      v = c.unicode() - '0';
    else if (isUpperLetter(c))
      v = c.unicode() - 'A';
    else
      continue;  // lower case and anything else add nothing
    // Position 1 (odd in the rule's counting) is index 0.
    sum += (i % 2 == 0) ? odd[v] : v;
  }
  // The remainder picks a capital letter: "AB" adds 1 for the A and 1 for the B, which gives 'C'.
  return QChar('A' + sum % 26);
}

bool CheckPIVA(const QString& PartitaIVA) {
  if (PartitaIVA.size() != 11) return false;
  int sum = 0;
  for (int i = 0; i < 11; ++i) {
    const QChar c = PartitaIVA[i];
    if (!isAsciiDigit(c)) return false;
    int d = c.unicode() - '0';
    // Every second digit is doubled, and a two-digit result is reduced to the sum of its digits: 7
    // becomes 14 and counts as 5. The last digit is the check digit, chosen so that the total is a
    // multiple of 10.
    if (i % 2 == 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  if (sum % 10 != 0) return false;
  // The holder's number (first seven digits) is never zero, and digits 8-10
  // name a provincial office or one of the special codes.
  if (PartitaIVA.left(7) == QLatin1String("0000000")) return false;
  const int office = PartitaIVA.mid(7, 3).toInt();
  return (office >= 1 && office <= 100) || office == 120 || office == 121 || office == 888 || office == 999;
}

QString FileVersion(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.isFile()) return QStringLiteral("n/a");

  // Our own executable carries no version resource: its version is the
  // application's.
  if (QCoreApplication::instance() && !QCoreApplication::applicationVersion().isEmpty() &&
      fi.canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    QStringList out;
    for (int i = 0; i < 4; ++i) out << QString::number(i < parts.size() ? parts[i].toInt() : 0);
    return out.join(QLatin1Char('.'));
  }

  // A Windows file: the fixed block that follows the "VS_VERSION_INFO" key.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("n/a");
  // Mapped rather than read: executables can be large.
  uchar* mapped = f.size() > 0 ? f.map(0, f.size()) : nullptr;
  // fromRawData does not copy: data points into the mapping, which lasts only while f exists. When
  // mapping is not possible the content is read into memory instead.
  const QByteArray data = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), f.size())
                                 : f.readAll();
  // The key is stored in the file as UTF-16 little endian, so each ASCII letter is followed by a
  // zero byte.
  static const QByteArray key = [] {
    QByteArray k;
    for (char c : QByteArrayLiteral("VS_VERSION_INFO")) {
      if (c == 0) break;
      k.append(c).append('\0');
    }
    return k;
  }();
  static const QByteArray signature("\xBD\x04\xEF\xFE", 4);
  // Assembles the little-endian value byte by byte, so neither alignment nor the host's byte order
  // matters. The caller must make sure that four bytes are available.
  auto u32 = [&](qsizetype at) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
  };
  // The same text may occur elsewhere in the file, so the search goes on until a key is closely
  // followed by the signature.
  for (qsizetype k = data.indexOf(key); k >= 0; k = data.indexOf(key, k + 1)) {
    const qsizetype s = data.indexOf(signature, k + key.size());
    // The key's terminator and padding lie between key and signature.
    if (s < 0 || s - (k + key.size()) > 8 || s + 16 > data.size()) continue;
    // Each 32-bit word holds two version numbers, the first in its upper half: 0x00020005 is read
    // as 2.5. The size test above covers both reads.
    const quint32 ms = u32(s + 8);
    const quint32 ls = u32(s + 12);
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
  }
  return QStringLiteral("n/a");
}

// HostName and IPaddr are written only on success and WSAErr only on failure. The name lookup
// blocks the calling thread until it ends.
bool GetIPFromHost(QString& HostName, QString& IPaddr, QString& WSAErr) {
  const QString name = QHostInfo::localHostName();
  if (name.isEmpty()) {
    WSAErr = QStringLiteral("WSAENetDown");
    return false;
  }
  // A name often resolves to loopback only (127.0.1.1 on Debian): then the
  // interfaces' first address is this computer's address on the network.
  QString loopback;
  const QHostInfo info = QHostInfo::fromName(name);
  for (const QHostAddress& a : info.addresses()) {
    if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
    if (!a.isLoopback()) {
      HostName = name;
      IPaddr = a.toString();
      return true;
    }
    if (loopback.isEmpty()) loopback = a.toString();
  }
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
      HostName = name;
      IPaddr = a.toString();
      return true;
    }
  }
  // Loopback is the last resort, used when neither the name nor the interfaces gave another IPv4
  // address.
  if (!loopback.isEmpty()) {
    HostName = name;
    IPaddr = loopback;
    return true;
  }
  WSAErr = QStringLiteral("WSAENetDown");
  return false;
}

QString GetComputerNetName() { return QSysInfo::machineHostName(); }

QString SearchFile(const QString& folder, const QString& fileName) {
  // The two parts are joined as they are, so folder must end with a separator.
  const QFileInfo pattern(folder + fileName);
  const QString name = pattern.fileName();
  if (name.isEmpty()) return QString();
  const QFileInfo entry(pattern.dir(), name);
  // exists() follows links and is false for a broken one, so a link counts by itself. Directories
  // count too.
  return entry.exists() || entry.isSymLink() ? name : QString();
}

void WriteFile(const QString& Filename, const QString& Riga, bool fgcrea) {
  QFile f(Filename);
  const bool append = !fgcrea && f.exists();
  if (!f.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate))) {
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(Filename, f.errorString()).toStdString());
  }
  QStringEncoder enc(QStringEncoder::System);
  // The file is not opened in text mode, so CR LF is written unchanged on every platform.
  const QByteArray bytes = enc.encode(Riga + QStringLiteral("\r\n"));
  // Flushing here brings out errors, such as a full disk, that buffering would otherwise hide
  // until the file is closed.
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(Filename, f.errorString()).toStdString());
  }
}

qint64 GetLocalFileSize(const QString& path) {
  const QFileInfo fi(path);
  const QString name = fi.fileName();
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
    // Wildcards apply to the name part only. When several files match, the size is that of the
    // first by name, not the sum.
    const QFileInfoList found =
        fi.dir().entryInfoList({name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return found.isEmpty() ? 0 : found.first().size();
  }
  return fi.isFile() ? fi.size() : 0;
}

double RoundHalfAwayFromZero(double value, int decimals) { return toDouble(toFixed(value, decimals)); }

double RoundHalfEven(double value, int decimals) { return toDouble(toFixed(value, decimals, true)); }

namespace {
// 400, 0,5: the shortest decimal text, comma as decimal point.
QString numeroBreve(double v) { return QString::number(v, 'g', 15).replace('.', ','); }
}  // namespace

QString FuoriElenco(const QString& label, const QString& value, const QStringList& ammessi) {
  // The comparison is exact, including upper and lower case.
  if (value.isEmpty() || ammessi.contains(value)) return {};
  return "- " + label + ": \"" + value + "\" non è tra i valori ammessi\r\n";
}

QString FuoriIntervallo(const QString& label, const QVariant& value, double min, double max) {
  // Text made only of blanks counts as empty.
  if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())) return {};
  bool ok = false;
  const double v = value.toDouble(&ok);
  // Both limits are allowed values. Text that is not a number falls through and is reported as it
  // stands; 0.5 against 1 to 12 is reported as "0,5 non è tra 1 e 12".
  if (ok && v >= min && v <= max) return {};
  return "- " + label + ": " + (ok ? numeroBreve(v) : value.toString()) + " non è tra " + numeroBreve(min) + " e " +
         numeroBreve(max) + "\r\n";
}
