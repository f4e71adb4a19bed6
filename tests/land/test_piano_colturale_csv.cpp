// Reading the vineyard-register CSV: encodings, kinds of line, Italian
// numbers and dates, and the unit and group keys.
#include <gtest/gtest.h>

#include "PianoColturaleCsv.h"

using namespace pc;

namespace {

// Bytes that form valid UTF-8 are read as such, and a leading byte order mark is dropped. In the
// third case E0 is followed by a blank, which UTF-8 does not allow, so the text has to come out as
// Windows-1252, where 80 is the euro sign and 93 and 94 are the curly quotes.
TEST(PianoColturaleCsv, EncodingsOfTheFile) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {"utf-8", "Comune di Cant\xC3\xA0", QString::fromUtf8("Comune di Cantà")},
      {"utf-8 with mark", "\xEF\xBB\xBFVariet\xC3\xA0", QString::fromUtf8("Varietà")},
      {"windows-1252", "Cant\xE0 \x80 \x93x\x94", QString::fromUtf8("Cantà € “x”")},
      {"plain ascii", "CUAA: X", "CUAA: X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeRegister(c.bytes), c.text);
  }
  // CRLF and bare LF may be mixed in one file. The final line end closes the line "c" and does not
  // open an empty fourth one.
  EXPECT_EQ(RegisterLines("a\r\nb\nc\r\n"), (QStringList{"a", "b", "c"}));
  EXPECT_TRUE(RegisterLines("").isEmpty());
}

TEST(PianoColturaleCsv, KindsOfLine) {
  struct Case {
    QString line;
    LineKind kind;
  };
  // The company marker CUAA may stand after other words. The header rows contain semicolons and
  // even a slash, as data rows do, so neither of these is enough to make a line Data.
  const Case cases[] = {
      {"Ditta  CUAA: RSSMRA80A01H501U;;;;;;AZIENDA ROSSI", LineKind::Company},
      {"Comune 001272  TORINO (TO) cod:L219", LineKind::Municipality},
      {"1;0;;12;345;;1000;1;200x90;800;;2010;01/03/2010;1;0;1;1;900;123;;;;", LineKind::Data},
      {"Prog. U.V.;Cod;Sez;Foglio;x/y", LineKind::Other},
      {"Imp.;x;/", LineKind::Other},
      {"totale 12", LineKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyLine(c.line), c.kind) << c.line.toStdString();
}

TEST(PianoColturaleCsv, MunicipalityAndCompanyLines) {
  // The stray blank inside the code is dropped, giving 001272. The text form keeps its leading
  // zeros while codIstat is the number 1272, so the two cannot stand in for each other. The name
  // ends before the province in brackets.
  const MunicipalityLine m = ParseMunicipalityLine("Comune 0 01272 TORINO  (TO) cod:L219 ");
  EXPECT_EQ(m.istat, "001272");
  EXPECT_EQ(m.codIstat, 1272);
  EXPECT_EQ(m.name, "TORINO");
  EXPECT_EQ(m.nazionale, "L219");
  const struct {
    const char *line, *code;
  } companies[] = {{"CUAA:  RSSMRA80A01H501U;x", "RSSMRA80A01H501U"},
                   {"CUAA:  01234567897;;;;;;AZIENDA SRL", "01234567897"},
                   {"CUAA:  01234567897 ;;;;;;AZIENDA SRL", "01234567897"}};
  // Both the 16-character code and the 11-digit one end at the semicolon, and a blank before it is
  // not part of the code.
  for (const auto& c : companies) EXPECT_EQ(CompanyFiscalCode(c.line), c.code) << c.line;
}

TEST(PianoColturaleCsv, ItalianNumbersAndDates) {
  struct Case {
    const char* text;
    bool ok;
    QVariant value;
  };
  // The dot groups thousands and the comma starts the decimals, so 12.5 is refused rather than
  // read as 125 or as twelve and a half. An empty text is accepted and gives a null QVariant,
  // which differs from the missing result of a refusal.
  const Case numbers[] = {{"1.234,56", true, 1234.56}, {"12,5", true, 12.5}, {"7", true, 7.0},
                          {"", true, QVariant()},      {"12.5", false, {}},  {"1,2,3", false, {}},
                          {"abc", false, {}},          {"-3", true, -3.0}};
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.text);
    const auto v = ItalianNumber(c.text);
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_EQ(v.has_value(), c.ok);
    if (c.ok) { EXPECT_EQ(*v, c.value); }
  }
  EXPECT_EQ(*ItalianDate("01/03/2010"), QVariant(QDate(2010, 3, 1)));
  EXPECT_EQ(*ItalianDate("01.03.2010"), QVariant(QDate(2010, 3, 1)));
  EXPECT_FALSE(ItalianDate("2010-03-01").has_value());
  // The form is right but February has no 31st: the day is checked against the calendar, not just
  // against a range.
  EXPECT_FALSE(ItalianDate("31/02/2010").has_value());
  EXPECT_TRUE(ItalianDate("")->isNull());
  // The usual form read without a format parser keeps the rules of the others.
  const struct {
    const char* text;
    // Validity doubles as the expected outcome: an empty initialiser gives an invalid QDate, so
    // the row must be refused. 2012 is a leap year and 2011 is not, hence the different results
    // for 29 February.
    QDate date;  // invalid: refused
  } dates[] = {{" 29/02/2012 ", {2012, 2, 29}}, {"1/3/2010", {2010, 3, 1}}, {"29/02/2011", {}},
               {"00/03/2010", {}},               {"01/13/2010", {}},        {"01/03/20a0", {}}};
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    const auto v = ItalianDate(c.text);
    ASSERT_EQ(v.has_value(), c.date.isValid());
    if (v) { EXPECT_EQ(*v, QVariant(c.date)); }
  }
}

// Fields are read as the file's column reader reads them: quotes around a
// whole field dropped, blanks trimmed, fields past the end of a short line empty.
TEST(PianoColturaleCsv, DataLineFieldsAsTheColumnReaderReadsThem) {
  // In the second line the quotes around 34 have blanks outside them, so they do not enclose the
  // whole field and stay in the value, while "B" loses its own. In the third a lone quote reads as
  // empty, and the line ends at field 19, so c22 and c23 are empty too.
  const struct {
    const char* line;
    const char* c3;
    const char* c5;
    const char* c6;
    const char* c22;
    const char* c23;
  } cases[] = {
      {"1;0;A;12;345; ;1.000,50;1;2x1;800;;2010;01/03/2010;1;0;1;1;900,25;123;;;R;S", "A", "345", "", "R", "S"},
      {"1;0;\"B\";12; \"34\" ;\"\";100;1;2x1;800;;2010;01/03/2010;1;0;1;1;90;123;;;\"R\"", "B", "\"34\"", "", "R", ""},
      {"1;0; C ;12;7;\";100;1;2x1;800;;2010;01/03/2010;1;0;1;1;90;123", "C", "7", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QString error;
    const auto u = ParseDataLine(c.line, &error);
    ASSERT_TRUE(u) << error.toStdString();
    EXPECT_EQ(u->c3, c.c3);
    EXPECT_EQ(u->c5, c.c5);
    EXPECT_EQ(u->c6, c.c6);
    EXPECT_EQ(u->c22, c.c22);
    EXPECT_EQ(u->c23, c.c23);
    EXPECT_EQ(u->c19, "123");
  }
}

TEST(PianoColturaleCsv, DataLineAndKeys) {
  QString error;
  const QString line = "1;0;A;12;345; ;1.000,50;1;200x90;800;;2010;01/03/2010;1;0;1;1;900,25;123;;;R;S";
  const auto u = ParseDataLine(line, &error);
  ASSERT_TRUE(u) << error.toStdString();
  EXPECT_EQ(u->superficieCat, QVariant(1000.5));
  EXPECT_EQ(u->superficieVitata, QVariant(900.25));
  EXPECT_EQ(u->distanzaViti, QVariant(200.0));
  EXPECT_EQ(u->distanzaFilari, QVariant(90.0));
  EXPECT_EQ(u->dataImpianto, QVariant(QDate(2010, 3, 1)));
  EXPECT_EQ(u->c22, "R");
  // The code joins company id, municipality, unit number, section, sheet and parcel with dots. An
  // empty sub adds no trailing part; the copy below, with sub b, gets one more.
  EXPECT_EQ(UnitCode(7, "01272", *u), "7.01272.1.A.12.345");
  PlanUnit withSub = *u;
  withSub.c6 = "b";
  EXPECT_EQ(UnitCode(7, "01272", withSub), "7.01272.1.A.12.345.b");
  // Variety, layout and planting year are in the group key but unit number, sheet and parcel are
  // not, so units of one planting can share it.
  EXPECT_EQ(GroupKey(7, "01272", *u), "7.01272.1169.123.200x90.2010.0");
  // The municipality is cut to ten characters: CASTIGLIONE becomes CASTIGLION.
  EXPECT_EQ(UnitName("ROSSI", "CASTIGLIONE FALLETTO", *u), "ROSSI CASTIGLION 123 2010");
}

TEST(PianoColturaleCsv, ValuesThatDoNotConvertAreNamed) {
  struct Case {
    const char* line;
    const char* field;
  };
  // Each line has a single wrong field, so the name at the start of the error can come from that
  // one alone: digits after a second separator, month 13, two x in the layout, a fraction for a
  // count of plants.
  const Case cases[] = {
      {"1;0;;12;345;;1.000,5.0;1;200x90;800;;2010;01/03/2010;1;0;1;1;900;123", "SUPERFICIE_CATASTALE"},
      {"1;0;;12;345;;1000;1;200x90;800;;2010;31/13/2010;1;0;1;1;900;123", "DATA_IMPIANTO"},
      {"1;0;;12;345;;1000;1;200x9x0;800;;2010;01/03/2010;1;0;1;1;900;123", "SESTO_IMPIANTO"},
      {"1;0;;12;345;;1000;1;200x90;80,5;;2010;01/03/2010;1;0;1;1;900;123", "CEPPI"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(ParseDataLine(c.line, &error)) << c.line;
    EXPECT_TRUE(error.startsWith(c.field)) << error.toStdString();
  }
}

// Values the plan cannot hold or that cannot be true, named with their reason.
TEST(PianoColturaleCsv, ImplausibleValuesAreNamedWithTheirReason) {
  const QStringList good =
      QString("1;0;A;12;345; ;1.000,50;1;2x1;800;;2010;01/03/2010;1;0;1;1;900,25;123;;;R;S").split(';');
  struct Case {
    int field;  // 1-based, as in the file
    QString value;
    const char* reason;  // empty: accepted
  };
  // These rows fix the limits from both sides. With 13 December 2026 as today, year 2027 passes
  // and 2028 does not; 1 January 1900 is refused and the day after accepted; 999.999,99 passes as
  // a surface and 1.000.000 does not. Field 0 leaves the line unchanged, to show that it is
  // accepted by itself.
  const Case cases[] = {
      {0, "", ""},
      {3, QString(10000, 'A'), "SEZIONE \"AAAAAAAAAAAAAAAAAAAAAAAA...\": 10000 caratteri, al massimo 2"},
      {5, "123456789", "PARTICELLA \"123456789\": 9 caratteri, al massimo 8"},
      {23, "RISERVE LUNGHE", "RISERVE \"RISERVE LUNGHE\": 14 caratteri, al massimo 8"},
      {13, "01/01/1900", "DATA_IMPIANTO \"01/01/1900\": data non plausibile"},
      {13, "31/12/9999", "DATA_IMPIANTO \"31/12/9999\": data non plausibile"},
      {13, "02/01/1900", ""},
      {12, "1900", "ANNO_IMPIANTO \"1900\": anno non plausibile"},
      {12, "2028", "ANNO_IMPIANTO \"2028\": anno non plausibile"},
      {12, "2027", ""},
      {4, "3000000000", "FOGLIO \"3.000.000.000\": numero fuori scala"},
      {10, QString(31, '9'), "CEPPI \"1e+31\": numero fuori scala"},
      {10, "-5", "CEPPI \"-5\": numero negativo"},
      {18, "1.000.000", "SUPERFICIE_VITATA \"1.000.000\": superficie fuori scala"},
      {18, "999.999,99", ""},
  };
  for (const Case& c : cases) {
    QStringList f = good;
    if (c.field > 0) f[c.field - 1] = c.value;
    QString error;
    const auto u = ParseDataLine(f.join(';'), &error);
    // The values must first convert, since plausibility is judged on the parsed unit and not on
    // the text.
    ASSERT_TRUE(u) << c.field << " " << error.toStdString();
    EXPECT_EQ(ImplausibleValue(*u, QDate(2026, 12, 13)), QString(c.reason)) << c.field;
  }
  EXPECT_EQ(BadLineMessage(5, "piano.csv", "SUB \"x\": ragione"),
            "Riga 5 del Piano Colturale non valida: SUB \"x\": ragione\r\nFile: piano.csv\r\nImportazione annullata.");
  // A megabyte is counted as 1024 * 1024 bytes and shown with one decimal after an Italian comma.
  EXPECT_EQ(RegisterTooLarge("piano.csv", 50 * 1024 * 1024),
            QString::fromUtf8("Il file piano.csv è troppo grande (50,0 MB): un Piano Colturale non supera 5 MB.\r\n"
                              "Importazione annullata."));
}

}  // namespace
