/*
 * Turns the raw bytes of a vineyard register into typed values, keys and refusal messages. The
 * bytes become text, then lines, and each line gets a kind that tells which parser suits it; a
 * data line becomes a PlanUnit, from which the keys and the name are built. Checking has two
 * stages: ParseDataLine refuses what does not convert, while ImplausibleValue tests widths and
 * ranges of a unit already converted. The functions keep no state between calls and show nothing
 * themselves: a refusal comes back as text or an empty optional.
 */
#include "PianoColturaleCsv.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <QStringDecoder>

#include "CFPText.h"

namespace pc {

namespace {

// Windows-1252 where it differs from Latin-1 (0x80..0x9F); 0 for unassigned.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives one character per byte and cannot fail. Bytes outside 0x80..0x9F keep their value as code
// point, so 0xE0 becomes U+00E0, while 0x80 becomes U+20AC through the table. An unassigned byte
// such as 0x81 finds 0 there and also keeps its own value.
QString cp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const char16_t hi = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : 0;
    out += QChar(hi ? hi : char16_t(b));
  }
  return out;
}

// The fields of a line split once, each read as CsvCol reads it: a register
// has tens of thousands of lines, and CsvCol walks the line again per field.
class Fields {
 public:
  // The parts are views into the caller's string, not copies, so the line must outlive this
  // object.
  explicit Fields(const QString& line) : parts_(QStringView(line).split(u';')) {}
  // Columns count from 1. One past the end of a short line reads as empty text, which the number
  // and date parsers turn into null rather than an error.
  QString operator()(int n) const {
    if (n < 1 || n > parts_.size()) return {};
    QStringView f = parts_[n - 1];
    // A field that is a lone quote both starts and ends with one; qMax then makes the length 0
    // instead of -1, which mid would take as "to the end".
    if (f.startsWith(u'"') && f.endsWith(u'"')) f = f.mid(1, qMax<qsizetype>(0, f.size() - 2));
    return f.trimmed().toString();
  }

 private:
  QList<QStringView> parts_;
};

// Reads two characters without a bounds check, so the caller must test the length first, as
// ItalianDate does.
bool twoDigits(QStringView t, int at) { return t[at].isDigit() && t[at + 1].isDigit(); }

}  // namespace

QString DecodeRegister(const QByteArray& bytes) {
  QByteArray b = bytes;
  if (b.startsWith("\xEF\xBB\xBF")) b = b.mid(3);
  // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
  // waiting for more input.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Decoding runs only when the result is converted to QString. With auto here, hasError below
  // would be asked before any byte was read.
  const QString text = utf8.decode(b);
  if (!utf8.hasError()) return text;
  // The choice covers the whole file: one invalid sequence has every byte read again as
  // Windows-1252.
  return cp1252(b);
}

QStringList RegisterLines(const QByteArray& bytes) {
  QString text = DecodeRegister(bytes);
  // The pair goes first; otherwise each "\r\n" would become two line breaks. Blank lines inside
  // the file are kept, so index + 1 remains the line number in the file.
  text.replace("\r\n", "\n").replace('\r', '\n');
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The order decides when several marks occur: "CUAA:" wins over "Comune", and both win over data.
// The searches are case-sensitive and look anywhere in the line.
LineKind ClassifyLine(const QString& line) {
  if (line.contains("CUAA:")) return LineKind::Company;
  if (line.contains("Comune")) return LineKind::Municipality;
  if (line.contains('/') && line.contains(';') && line.contains('x') && !line.contains("CUAA") &&
      !line.contains("U.V.") && !line.contains("Imp."))
    return LineKind::Data;
  return LineKind::Other;
}

// Up to 16 characters: a company's 11-digit code ends at the field's ";".
QString CompanyFiscalCode(const QString& line) { return line.mid(7, 16).section(';', 0, 0).trimmed(); }

MunicipalityLine ParseMunicipalityLine(const QString& line) {
  MunicipalityLine m;
  // Blanks go but leading zeros stay: "005 012" gives istat "005012" and codIstat 5012. Text that
  // is not a number leaves codIstat at 0.
  m.istat = line.mid(7, 7).remove(' ');
  m.codIstat = m.istat.toInt();
  const int paren = line.indexOf('(');
  m.name = (paren > 15 ? line.mid(15, paren - 15) : line.mid(15)).trimmed();
  const int colon = line.indexOf(':');
  m.nazionale = colon >= 0 ? line.mid(colon + 1, 5).trimmed() : QString();
  return m;
}

// Two different empties come back: a null QVariant for a blank field, which is accepted, and
// nullopt for text that is not a number.
std::optional<QVariant> ItalianNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QVariant();
  // Plain digits, most values of a register, without the pattern.
  if (t.size() <= 15 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return QVariant(double(t.toLongLong()));
  // Dots are accepted only before groups of exactly three digits, so "1.5" is refused instead of
  // being read as 15.
  static const QRegularExpression re(R"(^[-+]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$)");
  if (!re.match(t).hasMatch()) return std::nullopt;
  QString c = t;
  // Dots must go before the comma becomes one: "1.234,56" turns into "1234,56", then "1234.56".
  c.remove('.').replace(',', '.');
  bool ok = false;
  const double v = c.toDouble(&ok);
  if (!ok) return std::nullopt;
  return QVariant(v);
}

std::optional<QVariant> ItalianDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QVariant();
  // "dd/mm/yyyy", nearly every date of a register, without a format parser.
  if (t.size() == 10 && t[2] == u'/' && t[5] == u'/' && twoDigits(t, 0) && twoDigits(t, 3) && twoDigits(t, 6) &&
      twoDigits(t, 8)) {
    // An impossible day such as 31/02/2020 is invalid here, fails the formats below too, and ends
    // as nullopt.
    const QDate d(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt());
    if (d.isValid()) return QVariant(d);
  }
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy"}) {
    const QDate d = QDate::fromString(t, f);
    if (d.isValid()) return QVariant(d);
  }
  return std::nullopt;
}

// Parsing goes on after a failure, but only the first one is kept, in the order of the checks:
// numbers, then the date, then the layout. error may be null and is left untouched on success.
std::optional<PlanUnit> ParseDataLine(const QString& line, QString* error) {
  PlanUnit u;
  QString bad;
  const Fields col(line);
  auto number = [&](int n, const char* name, QVariant& to, bool whole) {
    const QString t = col(n);
    const auto v = ItalianNumber(t);
    // For a whole column "12,5" fails while "12,0" passes and is stored as the integer 12. A blank
    // field stays null and passes.
    if (!v || (whole && !v->isNull() && v->toDouble() != std::floor(v->toDouble()))) {
      if (bad.isEmpty()) bad = QString(name) + " \"" + t + "\"";
      return;
    }
    // A whole number too big for any count stays as read, to be refused as such.
    to = whole && !v->isNull() && std::abs(v->toDouble()) < 1e15 ? QVariant(qlonglong(v->toDouble())) : *v;
  };
  u.c1 = col(1);
  u.c3 = col(3);
  u.c4 = col(4);
  u.c5 = col(5);
  u.c6 = col(6);
  u.c9 = col(9);
  u.c12 = col(12);
  u.c15 = col(15);
  u.c19 = col(19);
  u.c22 = col(22);
  u.c23 = col(23);
  u.sezione = u.c3;
  u.particella = u.c5;
  u.sub = u.c6;
  u.sesto = u.c9;
  number(1, "PROGRESSIVO_UNITA_VITATE", u.progressivo, true);
  number(2, "CODICE_VARIAZIONE_UV", u.variazione, true);
  number(4, "FOGLIO", u.foglio, true);
  number(7, "SUPERFICIE_CATASTALE", u.superficieCat, false);
  number(8, "CONDUZIONE", u.conduzione, true);
  number(10, "CEPPI", u.ceppi, true);
  number(12, "ANNO_IMPIANTO", u.anno, true);
  number(14, "FORMA_ALLEVAMENTO", u.forma, true);
  number(15, "IRRIGAZIONE", u.irrigazione, true);
  number(16, "SPECIALIZZAZIONE", u.specializzazione, true);
  number(17, "DESTINAZIONE_PRODUTTIVA", u.destinazione, true);
  number(18, "SUPERFICIE_VITATA", u.superficieVitata, false);
  number(19, "VARIETA_NAZIONALE_COLTURA", u.varietaNazionale, true);
  if (const auto d = ItalianDate(col(13)))
    u.dataImpianto = *d;
  else if (bad.isEmpty())
    bad = "DATA_IMPIANTO \"" + col(13) + "\"";
  // "250x80" gives distanzaViti 250 and distanzaFilari 80. Unlike the other columns, a blank
  // layout is refused, since splitting it yields one part.
  const QStringList ab = u.sesto.split('x');
  if (ab.size() == 2) {
    const auto a = ItalianNumber(ab[0]), b = ItalianNumber(ab[1]);
    if (a && b) {
      u.distanzaViti = *a;
      u.distanzaFilari = *b;
    } else if (bad.isEmpty()) {
      bad = "SESTO_IMPIANTO \"" + u.sesto + "\"";
    }
  } else if (bad.isEmpty()) {
    bad = "SESTO_IMPIANTO \"" + u.sesto + "\"";
  }
  if (!bad.isEmpty()) {
    if (error) *error = bad;
    return std::nullopt;
  }
  return u;
}

// Built from the text of the columns, not the converted numbers, so "007" and "7" give different
// codes. An empty c3 still leaves its place: "3.005012.12..4.118".
QString UnitCode(int azienda, const QString& istat, const PlanUnit& u) {
  QString code = QString::number(azienda) + "." + istat + "." + u.c1 + "." + u.c3 + "." + u.c4 + "." + u.c5;
  if (!u.c6.trimmed().isEmpty()) code += "." + u.c6;
  return code;
}

// Neither unit number nor parcel enters the key, so units on different parcels can share it. The
// comparison is textual: "250x80" and "250x080" make two groups.
QString GroupKey(int azienda, const QString& istat, const PlanUnit& u) {
  return QString::number(azienda) + "." + istat + "." + "1169" + "." + u.c19 + "." + u.c9 + "." + u.c12 + "." + u.c15;
}

// The cuts and the missing unit number let several units bear the same name, so it cannot serve as
// a key.
QString UnitName(const QString& nomeBreve, const QString& comune, const PlanUnit& u) {
  return nomeBreve + " " + comune.left(10) + " " + u.c19.left(15) + " " + u.c12;
}

namespace {

// The start of a long value, enough to find it in the file.
QString Shown(const QString& v) { return v.size() > 24 ? v.left(24) + "..." : v; }

}  // namespace

QString RegisterTooLarge(const QString& file, qint64 bytes) {
  return QString::fromUtf8("Il file %1 è troppo grande (%2 MB): un Piano Colturale non supera %3 MB.\r\n"
                           "Importazione annullata.")
      .arg(file.isEmpty() ? QString("selezionato") : file)
      .arg(QLocale(QLocale::Italian).toString(bytes / (1024.0 * 1024.0), 'f', 1))
      .arg(kMaxRegisterBytes / (1024 * 1024));
}

// A value of exactly width characters fits. The message gives the full length even when the value
// shown is shortened.
QString TooLong(const QString& field, const QString& value, int width) {
  if (value.size() <= width) return {};
  return QString::fromUtf8("%1 \"%2\": %3 caratteri, al massimo %4").arg(field, Shown(value)).arg(value.size()).arg(width);
}

QString ImplausibleValue(const PlanUnit& u, const QDate& today) {
  const struct {
    const char* field;
    const QString& value;
    int width;
  } texts[] = {{"SEZIONE", u.sezione, 2},         {"PARTICELLA", u.particella, 8}, {"SUB", u.sub, 8},
               {"SESTO_IMPIANTO", u.sesto, 16},   {"RISTRUTTURAZIONE", u.c22, 8},  {"RISERVE", u.c23, 8}};
  for (const auto& t : texts)
    if (const QString e = TooLong(t.field, t.value, t.width); !e.isEmpty()) return e;
  auto shown = [](const QVariant& v) {
    const double d = v.toDouble();
    // From 1e15 up the exponent form is used, so a huge number does not fill the message; below
    // that 12345 shows as "12.345".
    return std::abs(d) < 1e15 ? QLocale(QLocale::Italian).toString(d, 'f', 0) : QString::number(d, 'g', 3);
  };
  const struct {
    const char* field;
    const QVariant& value;
  } counts[] = {{"PROGRESSIVO_UNITA_VITATE", u.progressivo},
                {"CODICE_VARIAZIONE_UV", u.variazione},
                {"FOGLIO", u.foglio},
                {"CONDUZIONE", u.conduzione},
                {"CEPPI", u.ceppi},
                {"FORMA_ALLEVAMENTO", u.forma},
                {"IRRIGAZIONE", u.irrigazione},
                {"SPECIALIZZAZIONE", u.specializzazione},
                {"DESTINAZIONE_PRODUTTIVA", u.destinazione},
                {"VARIETA_NAZIONALE_COLTURA", u.varietaNazionale}};
  for (const auto& c : counts) {
    if (c.value.isNull()) continue;
    const double v = c.value.toDouble();
    if (v < 0) return QString("%1 \"%2\": numero negativo").arg(c.field, shown(c.value));
    // The limit is the largest signed 32-bit integer. The comparison is made in double because
    // ParseDataLine leaves very large counts unconverted.
    if (v > 2147483647.0) return QString("%1 \"%2\": numero fuori scala").arg(c.field, Shown(shown(c.value)));
  }
  // Surfaces in square metres, kept with two decimals below a million.
  for (const auto& [field, value] : {std::pair<const char*, QVariant>{"SUPERFICIE_CATASTALE", u.superficieCat},
                                     {"SUPERFICIE_VITATA", u.superficieVitata}}) {
    if (value.isNull()) continue;
    const double v = value.toDouble();
    if (v < 0) return QString("%1 \"%2\": superficie negativa").arg(field, shown(value));
    if (v >= 1e6) return QString("%1 \"%2\": superficie fuori scala").arg(field, Shown(shown(value)));
  }
  // With today in 2024, the years 1901 to 2025 pass.
  if (!u.anno.isNull() && (u.anno.toLongLong() <= 1900 || u.anno.toLongLong() > today.year() + 1))
    return QString("ANNO_IMPIANTO \"%1\": anno non plausibile").arg(Shown(u.anno.toString()));
  if (!u.dataImpianto.isNull()) {
    const QDate d = u.dataImpianto.toDate();
    if (d <= QDate(1900, 1, 1) || d > today.addYears(1))
      return QString("DATA_IMPIANTO \"%1\": data non plausibile").arg(d.toString("dd/MM/yyyy"));
  }
  return {};
}

// The number is printed as given, so the caller passes it counted from 1. Joining with + instead
// of arg keeps a "%1" inside a refused value as plain text.
QString BadLineMessage(int line, const QString& file, const QString& reason) {
  QString t = "Riga " + QString::number(line) + " del Piano Colturale non valida: " + reason;
  if (!file.isEmpty()) t += "\r\nFile: " + file;
  return t + "\r\nImportazione annullata.";
}

}  // namespace pc
