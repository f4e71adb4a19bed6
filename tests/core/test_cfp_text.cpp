/*
 * Checks the helpers declared in CFPText.h against small tables of input and expected result:
 * number and time texts, field splitting, key filters, fiscal codes, VAT numbers, small files and
 * the host name. Number and date tests run in a fixture that swaps the process's default locale
 * and puts it back, while the others use the plain TEST form. Some results are fed into a second
 * helper, as when a tax text is split by CsvCol and read by stof, so the formats must keep fitting
 * each other. File tests work in a temporary folder that goes away with the test.
 */
#include <gtest/gtest.h>

#include "CFPText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Display texts must stay Italian and SQL texts plain whatever locale the
// machine runs with: every number test runs under an English default.
class CFPTextLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // A default-constructed QLocale is the current default. It is kept because setDefault acts on
    // the whole process, and later tests would otherwise inherit the English one.
    saved_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override { QLocale::setDefault(saved_); }
  QLocale saved_;
};

// The value is a QVariant so that one table can hold doubles, integers, texts, an invalid variant
// and a typed null.
struct NumCase {
  QVariant value;
  const char* expected;
};

}  // namespace

// Columns count from 1. Column 0, a negative one or one past the last gives an empty text, not an
// error, so an empty field and a missing one look alike: "a;b;" gives "" for both 3 and 4. Quotes
// around a field are dropped.
TEST(CFPText, CsvColFields) {
  struct Case {
    const char* riga;
    const char* deli;
    int col;
    const char* expected;
  } cases[] = {
      {"0012-Vigneto Alto", "-", 1, "0012"},
      {"0012-Vigneto Alto", "-", 2, "Vigneto Alto"},
      {"a;b;c", ";", 2, "b"},
      {"a;b;c", ";", 3, "c"},
      {"a;b;c", ";", 4, ""},
      {"a;b;", ";", 3, ""},
      {"a;b;", ";", 4, ""},
      {"\"x\";y", ";", 1, "x"},
      {"x;\"y\"", ";", 2, "y"},
      {"a;b", ";", 0, ""},
      {"a;b", ";", -1, ""},
      {"abc", ";", 1, "abc"},
      {"", ";", 1, ""},
      {"a;;c", ";", 2, ""},
      // A two-character delimiter leaves its second character on later fields.
      {"a||b||c", "||", 1, "a"},
      {"a||b||c", "||", 2, "|b"},
      {"a||b||c", "||", 3, "|c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvCol(QString::fromUtf8(c.riga), QString::fromUtf8(c.deli), c.col), QString::fromUtf8(c.expected))
        << c.riga << " / " << c.deli << " / " << c.col;
  }
}

// A number always shows two decimals, but null or text that is no number gives a bare "0", not
// "0,00". Rounding comes before grouping, so 999.995 becomes 1.000,00, and a value that rounds to
// zero loses its minus sign.
TEST_F(CFPTextLocale, FtosIsItalian) {
  const NumCase cases[] = {
      {1234567.891, "1.234.567,89"},
      {1234.567, "1.234,57"},
      {0.5, "0,50"},
      {0.0, "0,00"},
      {999.995, "1.000,00"},
      {-1234.5, "-1.234,50"},
      {-0.001, "0,00"},
      {123.0, "123,00"},
      {1000000.0, "1.000.000,00"},
      {QVariant(42), "42,00"},
      {QVariant(), "0"},
      {QVariant(QMetaType::fromType<double>()), "0"},
      {QVariant(QStringLiteral("abc")), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ftos(c.value), QString::fromUtf8(c.expected)) << c.value.toString().toStdString();
}

// The second argument is the number of decimals shown. With 0 the comma goes too, so 2.5 gives
// "3", while null stays "0" whatever the count.
TEST_F(CFPTextLocale, FtosNdec) {
  struct Case {
    QVariant value;
    int dec;
    const char* expected;
  } cases[] = {
      {1.25, 1, "1,3"},
      {-1.25, 1, "-1,3"},
      {1234.56785, 4, "1.234,5679"},
      {0.00005, 4, "0,0001"},
      {1234567.891, 2, "1.234.567,89"},
      {2.5, 0, "3"},
      {QVariant(), 4, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ftosNdec(c.value, c.dec), QString::fromUtf8(c.expected)) << c.dec;
}

// Halves that a double holds a hair below (or above) the written value must
// still round away from zero, as a person rounds them.
TEST_F(CFPTextLocale, HalvesRoundAwayFromZero) {
  // The last rows fence the correction from the other side: 1.0049 and 2.6749 are truly below the
  // half and must stay down, so the tolerance for binary error cannot be widened freely.
  const NumCase cases[] = {
      {1.005, "1.01"},   {2.675, "2.68"},   {0.125, "0.13"},   {1.115, "1.12"},
      {0.285, "0.29"},   {8.345, "8.35"},   {1.255, "1.26"},   {10.075, "10.08"},
      {-2.675, "-2.68"}, {-0.125, "-0.13"}, {-1.005, "-1.01"}, {0.005, "0.01"},
      {1.0049, "1.00"},  {2.6749, "2.67"},  {0.1 + 0.2, "0.30"},
      // 1.1 * 1.15 is 1.2649999999999999 in binary, 1.265 on paper.
      {1.1 * 1.15, "1.27"},
  };
  for (const auto& c : cases) EXPECT_EQ(ftosSQL(c.value), QString::fromUtf8(c.expected)) << c.expected;
  // The display functions must round as the SQL one does, or the screen and the database would
  // show different cents for the same amount.
  EXPECT_EQ(ftos(2.675), "2,68");
  EXPECT_EQ(ftos(-0.125), "-0,13");
  EXPECT_EQ(ftosNdec(0.00125, 4), "0,0013");
}

// Fixed notation for any size: an exponent or a value cut to eight
// significant digits would put a wrong amount into the database.
TEST_F(CFPTextLocale, FtosSQLFixedNotation) {
  // 99999999.995 carries through all its digits into a ninth one, and the text "12.345" is read
  // with a point as decimal sign even though it arrives as a string.
  const NumCase cases[] = {
      {1234.567, "1234.57"},
      {1234567.891, "1234567.89"},
      {123456789.126, "123456789.13"},
      {99999999.995, "100000000.00"},
      {1e12, "1000000000000.00"},
      {-98765432.104, "-98765432.10"},
      {0.0, "0.00"},
      {-0.004, "0.00"},
      {QVariant(7), "7.00"},
      {QVariant(QStringLiteral("12.345")), "12.35"},
      {QVariant(), "0"},
      {QVariant(QMetaType::fromType<double>()), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ftosSQL(c.value), QString::fromUtf8(c.expected)) << c.expected;
}

TEST_F(CFPTextLocale, FtosSQLnDecimal) {
  // The second argument is the precision of a first rounding, not the decimals printed, which stay
  // two. With 1, 2.345678 becomes 2.3 and prints as 2.30; with 0 it becomes 2 and prints as 2.00.
  EXPECT_EQ(ftosSQL_nDecimal(2.345678, 7), "2.35");
  EXPECT_EQ(ftosSQL_nDecimal(2.345678, 1), "2.30");
  EXPECT_EQ(ftosSQL_nDecimal(2.345678, 0), "2.00");
  // The first rounding decides the half: 2.3449 -> 2.345 -> 2.35.
  EXPECT_EQ(ftosSQL_nDecimal(2.3449, 3), "2.35");
  EXPECT_EQ(ftosSQL_nDecimal(123456789.1234567, 7), "123456789.12");
  EXPECT_EQ(ftosSQL_nDecimal(-1.005, 7), "-1.01");
  EXPECT_EQ(ftosSQL_nDecimal(QVariant(), 7), "0");
}

// Points are thousands separators here, so "1.000" is one thousand. The euro sign and outer spaces
// are ignored, and a text that is no single number, "nan" included, gives 0 and not an error.
TEST_F(CFPTextLocale, StofReadsItalianTexts) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1.234,50€", 1234.5}, {"12,5", 12.5},  {"1.000", 1000}, {"-3,25", -3.25}, {" 7 ", 7},
      {"€ 1.000.000,01", 1000000.01}, {"abc", 0}, {"", 0}, {"1,2,3", 0}, {"nan", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(stof(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(CFPTextLocale, DtosUsesPoints) {
  EXPECT_EQ(dtos(QDate(2021, 3, 5)), "05.03.2021");
  // A date with a time goes through the same name and loses its time.
  EXPECT_EQ(dtos(QDateTime(QDate(2021, 12, 31), QTime(23, 59))), "31.12.2021");
}

TEST_F(CFPTextLocale, ImpostaAndTotalReadBack) {
  EXPECT_EQ(getImpostaImponieImposta(100, 22), "22,00;122,00");
  // The result is tax, semicolon, total, each rounded to cents: 10% of 1234.56 is 123.456, shown
  // as 123,46, and the total 1358.016 is shown as 1.358,02.
  EXPECT_EQ(getImpostaImponieImposta(1234.56, 10), "123,46;1.358,02");
  const QString t = getImpostaImponieImposta(10000, 22);
  EXPECT_EQ(t, "2.200,00;12.200,00");
  // Italian numbers contain points and commas but no semicolon, so the split cannot cut through an
  // amount.
  EXPECT_DOUBLE_EQ(stof(CsvCol(t, ";", 1)), 2200.0);
  EXPECT_DOUBLE_EQ(stof(CsvCol(t, ";", 2)), 12200.0);
}

// Hours plus minutes over 60. A part that is no number counts as 0 while the other still counts,
// so "xx:15" gives 0.25. Hours may pass 24, since sums of hours use the same form.
TEST(CFPText, TimeToSingle) {
  const struct {
    const char* text;
    float expected;
  } cases[] = {
      {"08:30", 8.5f}, {"8:30", 8.5f}, {"00:00", 0.f}, {"12:45", 12.75f}, {"8", 8.f},
      {"", 0.f},       {"xx:15", 0.25f}, {"10:ab", 10.f}, {"125:30", 125.5f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(TimeToSingle(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(CFPText, SingleToTimeString) {
  EXPECT_EQ(SingleToTimeString(8.5f), "08:30");
  EXPECT_EQ(SingleToTimeString(8.f), "08:00");
  EXPECT_EQ(SingleToTimeString(0.f), "00:00");
  EXPECT_EQ(SingleToTimeString(125.5f), "125:30");
  // 7.999 hours are 479.94 minutes, rounded to 480. The rounding must be done on the total minutes
  // so that it carries into the hour and never gives 07:60.
  EXPECT_EQ(SingleToTimeString(7.999f), "08:00");
  // Every minute of the day comes back as typed (8:20 is a hair short as a single).
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      const QString t = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
      // ASSERT stops at the first minute that fails, where EXPECT could print up to 1440 failures
      // with the same cause.
      ASSERT_EQ(SingleToTimeString(TimeToSingle(t)), t);
    }
  }
}

TEST(CFPText, MeseNome) {
  EXPECT_EQ(getMeseNome(1), "GENNAIO");
  EXPECT_EQ(getMeseNome(3), "MARZO");
  EXPECT_EQ(getMeseNome(9), "SETTEMBRE");
  EXPECT_EQ(getMeseNome(12), "DICEMBRE");
  EXPECT_EQ(getMeseNome(0), "");
  EXPECT_EQ(getMeseNome(13), "");
}

TEST(CFPText, LatLngFromPastedText) {
  EXPECT_EQ(getLAT_LNG_FromString("41.90, 12.49"), "41,90;12,49");
  // Decimals past the seventh are cut, not rounded: 45.123456789 ends in 4567, where rounding
  // would give 4568.
  EXPECT_EQ(getLAT_LNG_FromString("45.123456789, 11.987654321"), "45,1234567;11,9876543");
  // Without decimal points the comma cannot be told from a separator, so the text falls back to
  // the fixed position 45;11, as an empty one does.
  EXPECT_EQ(getLAT_LNG_FromString("41,12"), "45;11");
  EXPECT_EQ(getLAT_LNG_FromString(""), "45;11");
}

TEST(CFPText, GetColorIsLight) {
  // The colour may differ from call to call, so many draws are checked. Each of the three low
  // bytes must stay between 155 and 255.
  for (int i = 0; i < 500; ++i) {
    const int c = getcolor();
    for (int shift : {0, 8, 16}) {
      const int ch = (c >> shift) & 0xFF;
      ASSERT_GE(ch, 155);
      ASSERT_LE(ch, 255);
    }
    // The top byte must be empty, which also keeps the number from being negative.
    ASSERT_EQ(c >> 24, 0);
  }
}

// Dots fill the text up to the width, on the right for FormatDx and on the left for FormatSx. A
// text as long as the width or longer comes back whole, never cut.
TEST(CFPText, FormatDxSx) {
  EXPECT_EQ(FormatDx("AB", 5), "AB...");
  EXPECT_EQ(FormatSx("AB", 5), "...AB");
  EXPECT_EQ(FormatDx("ABCDE", 5), "ABCDE");
  EXPECT_EQ(FormatSx("ABCDEF", 5), "ABCDEF");
  EXPECT_EQ(FormatDx("", 3), "...");
  EXPECT_EQ(FormatDx("AB", 0), "AB");
}

TEST(CFPText, KeyFilters) {
  // A refused key comes back as character 0, an accepted one unchanged. The semicolon passes
  // although the other punctuation listed here does not.
  for (QChar k : QStringLiteral("\"',.:<>")) EXPECT_EQ(VerificaCaratteri(k), QChar(0)) << k.toLatin1();
  for (QChar k : QStringLiteral(";aZ09 -/àè")) EXPECT_EQ(VerificaCaratteri(k), k);

  // A typed point becomes the Italian decimal comma. Backspace (8) and tab (9) must pass or the
  // field could not be edited or left; the minus sign is refused.
  EXPECT_EQ(CheckFloatFormat('.'), QChar(','));
  for (QChar k : QStringLiteral("0123456789,")) EXPECT_EQ(CheckFloatFormat(k), k);
  EXPECT_EQ(CheckFloatFormat(QChar(8)), QChar(8));
  EXPECT_EQ(CheckFloatFormat(QChar(9)), QChar(9));
  for (QChar k : QStringLiteral("a-+ e€")) EXPECT_EQ(CheckFloatFormat(k), QChar(0)) << int(k.unicode());
}

TEST(CFPText, PersonalFiscalCode) {
  // The check character comes from the first 15 characters, so a full code and one still lacking
  // its last character are both accepted as input.
  EXPECT_EQ(CalcChecksum("RSSMRA85T10A562S"), QChar('S'));
  EXPECT_EQ(CalcChecksum("BNCGVN70A01H501"), QChar('H'));
  // A letter in a digit's place is valid only as the agency's substitution
  // (L M N P Q R S T U V for 0-9) and with the check character of the code
  // as written.
  QString omocode = "RSSMRA85T1LA562";
  omocode += CalcChecksum(omocode);
  QString wrongLetter = "RSSMRA85T1AA562";
  // The wrong codes get a check character computed over themselves, so that only the misplaced
  // character, not the checksum, can be the reason for refusing them.
  wrongLetter += CalcChecksum(wrongLetter);
  QString shifted = "RSSMR185T10A562";
  shifted += CalcChecksum(shifted);
  struct Case {
    QString cf;
    bool valid;
  };
  const Case cases[] = {
      {"RSSMRA85T10A562S", true},
      {"BNCGVN70A01H501H", true},
      {"DLCSRA71P62L781N", true},
      {"DLCSRA71PS2LT81W", true},    // the same person's substitution variant
      {"DLCSRA71PS2LT81N", false},   // the variant with the original's check character
      {"DLCSRA71PS2LT81X", false},
      {"DLCSRATMPSNLTULP", false},   // every digit position a letter, wrong check
      {omocode, true},
      {wrongLetter, false},          // A is no substitution letter
      {shifted, false},              // a digit in a letter's place
      {"dlcsra71ps2lt81w", false},   // lower case
      {"RSSMRA85T10A562T", false},   // wrong check character
      {"rssmra85t10a562s", false},
      {"RSSMRA85T10A562", false},    // 15 characters
      {"RSSMRA85T10A562SX", false},  // 17 characters
      {"RSSMRA85T10A562S ", false},
      {"RSS MRA85T10A562S", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cf.toStdString());
    EXPECT_EQ(CheckCF(c.cf), c.valid);
    // CheckCF is tried with every length, VerifyCodiceFiscale only with codes of 16 characters.
    if (c.cf.size() == 16) { EXPECT_EQ(VerifyCodiceFiscale(c.cf), c.valid); }
  }
  // Birth date and sex are read from the digits behind the substitution.
  EXPECT_EQ(CodiceFiscaleDigits("DLCSRA71PS2LT81W"), "DLCSRA71P62L781W");
  // T stands for 7, R for 5 and L for 0, so TR becomes 75 and 1L becomes 10. The final X stays as
  // it is: the check character is not worked out again.
  EXPECT_EQ(CodiceFiscaleDigits("RSSMRATRT1LA562X"), "RSSMRA75T10A562X");
  EXPECT_EQ(CodiceFiscaleDigits("RSSMRA85T10A562S"), "RSSMRA85T10A562S");
}

TEST(CFPText, VatNumber) {
  struct Case {
    const char* piva;
    bool valid;
  };
  // Seven digits of holder, three of office, one check digit. For 00743110157 the odd places add
  // up to 12 and the doubled even ones to 11 (10 counts as 1), 23 in all, and 7 completes the ten.
  // A right check digit is not enough: holder and office must be acceptable too.
  const Case cases[] = {
      {"00743110157", true},
      {"01234560017", true},    // office 001
      {"01234561007", true},    // office 100
      {"01234561205", true},    // 120
      {"01234561213", true},    // 121
      {"01234568887", true},    // 888
      {"01234569992", true},    // 999
      {"12345678903", false},   // right check digit, office 890
      {"01234567897", false},   // office 789
      {"01234561015", false},   // office 101
      {"01234560009", false},   // office 000
      {"00000000000", false},
      {"00000000018", false},   // holder's number all zeros
      {"00000001008", false},
      {"00743110158", false},   // wrong check digit
      {"1234567890", false},
      {"123456789030", false},
      {"", false},
      {"1234567890A", false},
      {"12 45678903", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piva);
    // Short, empty or non-numeric input must give false and not an exception.
    EXPECT_NO_THROW(EXPECT_EQ(CheckPIVA(c.piva), c.valid));
    // Eleven digits go to the same rule through CheckCF.
    EXPECT_EQ(CheckCF(c.piva), c.valid);
  }
  EXPECT_NO_THROW(EXPECT_FALSE(CheckCF("123A5678903")));
  EXPECT_FALSE(CheckCF(" 00743110157"));
  // A letter among the first three characters sends it to the personal rule.
  EXPECT_FALSE(CheckCF("1A345678903"));
}

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(CFPText, WriteFileCreatesAndAppends) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("ore.csv");

  WriteFile(path, "a;b", false);  // missing file: created
  WriteFile(path, "c;d", false);
  EXPECT_EQ(readAll(path), QByteArray("a;b\r\nc;d\r\n"));
  WriteFile(path, "e;f", true);   // emptied first
  EXPECT_EQ(readAll(path), QByteArray("e;f\r\n"));

  // A missing folder is not created, and a folder's own path cannot be written: both throw, so the
  // caller learns that the line was not stored.
  EXPECT_THROW(WriteFile(dir.filePath("missing/ore.csv"), "x", true), std::runtime_error);
  EXPECT_THROW(WriteFile(dir.path(), "x", false), std::runtime_error);
}

TEST(CFPText, SearchFileAndSize) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/";
  WriteFile(dir.filePath("doc[1].pdf"), "12345678", true);  // 10 bytes with CR LF
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  WriteFile(dir.filePath("sub/x.txt"), "", true);

  EXPECT_EQ(SearchFile(folder, "doc[1].pdf"), "doc[1].pdf");
  // Only the file name comes back, even when the name asked for includes a subfolder.
  EXPECT_EQ(SearchFile(folder, "sub/x.txt"), "x.txt");
  EXPECT_EQ(SearchFile(folder, "x.txt"), "");  // no subfolders
  EXPECT_EQ(SearchFile(folder, "doc*.pdf"), "");
  EXPECT_EQ(SearchFile(folder, "none.pdf"), "");

  EXPECT_EQ(GetLocalFileSize(dir.filePath("doc[1].pdf")), 10);
  // Here the star works as a wildcard, while SearchFile above takes it literally.
  EXPECT_EQ(GetLocalFileSize(dir.filePath("doc*.pdf")), 10);
  EXPECT_EQ(GetLocalFileSize(dir.filePath("sub/x.txt")), 2);
  // A missing file and a folder both give 0, so 0 does not prove that a file exists.
  EXPECT_EQ(GetLocalFileSize(dir.filePath("none.pdf")), 0);
  EXPECT_EQ(GetLocalFileSize(dir.filePath("sub")), 0);
}

TEST(CFPText, FileVersion) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  // The layout of a Windows version resource: key, padding, fixed block.
  QByteArray pe("MZ some header bytes ");
  // The key is stored as 16-bit characters, low byte first, so each letter is followed by a zero
  // byte.
  for (char c : QByteArray("VS_VERSION_INFO")) pe.append(c).append('\0');
  pe.append(QByteArray(4, '\0'));
  auto u32 = [](quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    return b;
  };
  // Each version number packs two 16-bit parts, the higher first: 2 and 7, then 13 and 405, read
  // back as 2.7.13.405. The 36 zero bytes fill the block up to 52.
  pe += u32(0xFEEF04BD) + u32(0x00010000) + u32((2u << 16) | 7u) + u32((13u << 16) | 405u) + QByteArray(36, '\0');
  QFile f(dir.filePath("prog.exe"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(pe);
  f.close();
  EXPECT_EQ(FileVersion(dir.filePath("prog.exe")), "2.7.13.405");

  WriteFile(dir.filePath("plain.txt"), "no version here", true);
  EXPECT_EQ(FileVersion(dir.filePath("plain.txt")), "n/a");
  EXPECT_EQ(FileVersion(dir.filePath("missing.exe")), "n/a");

  // The running program reports the application's version.
  int argc = 1;
  // QCoreApplication keeps referring to argc and argv, so they are declared before the object that
  // uses them and outlive it.
  char arg0[] = "test";
  char* argv[] = {arg0, nullptr};
  std::unique_ptr<QCoreApplication> own;
  // A process can have only one application object, so one is made only when the test runner has
  // none.
  if (!QCoreApplication::instance()) own = std::make_unique<QCoreApplication>(argc, argv);
  const QString saved = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion("1.4.2");
  // A version of three parts is filled up with a zero to the four parts a file version has.
  EXPECT_EQ(FileVersion(QCoreApplication::applicationFilePath()), "1.4.2.0");
  QCoreApplication::setApplicationVersion(saved);
}

TEST(CFPText, HostNameAndAddress) {
  EXPECT_EQ(GetComputerNetName(), QSysInfo::machineHostName());
  QString host, ip, err;
  // An empty host stands for this computer, and the call fills in its name. The machine must be
  // able to resolve its own name for this to pass.
  ASSERT_TRUE(GetIPFromHost(host, ip, err)) << err.toStdString();
  EXPECT_EQ(host, QHostInfo::localHostName());
  // A text that is no address has no IPv4 protocol either, so this also catches an empty or
  // malformed result.
  EXPECT_EQ(QHostAddress(ip).protocol(), QAbstractSocket::IPv4Protocol) << ip.toStdString();
  EXPECT_TRUE(err.isEmpty());
}

TEST(CFPTextRounding, HalvesAwayFromZeroOrToEven) {
  struct Case { double v; int dec; double away; double even; };
  // The two rules differ only on exact halves, and only where the digit before is even: 2.5 gives
  // 3 or 2, but 3.5 gives 4 both ways. Halves are judged on the decimal value, so 1.005 counts as
  // one, while 7.25001 is past the half and rises under both.
  const Case cases[] = {
      {2.5, 0, 3, 2},         {3.5, 0, 4, 4},        {-2.5, 0, -3, -2},  {1.005, 2, 1.01, 1.0},
      {2.675, 2, 2.68, 2.68}, {0.125, 2, 0.13, 0.12}, {3134.5, 0, 3135, 3134}, {1.2345, 3, 1.235, 1.234},
      {7.25001, 1, 7.3, 7.3},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(c.v, c.dec), c.away) << c.v;
    EXPECT_DOUBLE_EQ(RoundHalfEven(c.v, c.dec), c.even) << c.v;
  }
}
