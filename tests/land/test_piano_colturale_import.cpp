// Import of a vineyard register over two accounts: keys, municipalities out
// of the list, varieties from the common list, a second import that edits,
// units left out, refused companies and lines that do not convert.
#include <gtest/gtest.h>

#include "LandFixture.h"
#include "PianoColturale.h"

using landtest::LandTest;
using testsupport::Exec;

namespace {

const QByteArray kHead =
    "CUAA:  RSSMRA80A01H501U;;;;;;AZIENDA ROSSI\r\n"
    "Prog. U.V.;Cod;Sez;Foglio;Part;Sub;Sup;Cond;Sesto;Ceppi;x;Anno;Data Imp.\r\n";
const QByteArray kComune = "Comune 999999  BORGO SPERDUTO (XX) cod:Z999 \r\n";
// This unit and the next have the same variety, layout and year, so they fall in one group, whose
// vine area is 900.25 + 450 = 1350.25. The tests below rely on that sum.
const QByteArray kUnit1 = "1;0;A;12;345; ;1.000,50;1;2x1;800;;2010;01/03/2010;1;0;1;1;900,25;123;;;R;S\r\n";
// The sub "b" gives this unit's code a last part, which the first unit's blank sub does not.
const QByteArray kUnit2 = "2;0;A;12;346;b;500;1;2x1;400;;2010;01/03/2010;1;0;1;1;450;123;;;;\r\n";

class PianoImportTest : public LandTest {
 protected:
  // Both accounts get a company with the same name and tax code, and a crop of the same name, with
  // ids 50 apart. A lookup that forgot the account could find the wrong one. The variety is put in
  // the common list alone, so a row in an account's own list must come from the import.
  void SetUp() override {
    LandTest::SetUp();
    for (int account : {100, 200}) {
      seed::Add(main(), seed::MainAccount{.id = account});
      const int b = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 7 + b, .account = account, .name = "AZIENDA ROSSI", .shortName = "ROSSI",
                                      .kind = "PROPRIA", .taxCode = "RSSMRA80A01H501U"});
      AddCrop(10 + b, account, "VITE");
    }
    AddCommonVariety(900001, 1, "123", "NEBBIOLO");
  }
  // A second company of account 100, known by its 11-digit code.
  void AddBianchi() {
    seed::Add(main(), seed::Company{.id = 8, .name = "AZIENDA BIANCHI", .shortName = "BIANCHI", .kind = "PROPRIA",
                                    .taxCode = "01234567897"});
  }
  // ATTIVO is compared as the text TRUE or FALSE, so the argument is one of these words and not a
  // bool.
  int Active(const QString& value) {
    return Count("PIANO_COLTURALE", "ACCOUNT = 100 AND ATTIVO = ?", {value});
  }
};

TEST_F(PianoImportTest, ImportsKeysMunicipalityAndVariety) {
  // The answer to the question the import asks. It is queued again before every import that should
  // go through.
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2, QDateTime({2026, 12, 1}, {10, 0})))
      << Shown().join(" | ").toStdString();
  EXPECT_EQ(msgs.last(), "Importazione Piano Colturale\r\nROSSI\r\nCOMPLETATA");
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100 AND CODICE = '7.999999.1.A.12.345'"), 1);
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100 AND CODICE = '7.999999.2.A.12.346.b'"), 1);
  // The municipality's name and national code are those written in the file, while the province
  // stays empty although the line says XX. The group key ends with variety, layout and year as in
  // the unit's row.
  EXPECT_EQ(Count("PIANO_COLTURALE",
                  "CODICE = '7.999999.1.A.12.345' AND NOME_COMUNE = 'BORGO SPERDUTO' AND COD_NAZIONALE_COMUNE = 'Z999'"
                  " AND SIGLA_PROV = '' AND SUPERFICIE_VITATA = 900.25 AND RAGGRUPPAMENTO = '7.999999.1169.123.2x1.2010.0'"
                  " AND DATA_IMPIANTO = '2010-03-01' AND ATTIVO = 'TRUE'"),
            1);
  // Crop 10 is account 100's VITE; account 200 has its own with id 60, so the id shows which
  // account the variety was tied to.
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 100 AND CODICE_NAZIONALE = '123' AND NOME_VARIETA = 'NEBBIOLO'"
                                     " AND TIPO_COLTURA = 10"),
            1);
  // Account 200 has a company with the very same tax code, and still receives nothing.
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 200"), 0);
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 200"), 0);
}

// Each unit takes the municipality of the line above it, and no value of a
// row is carried over to the next one.
TEST_F(PianoImportTest, EachRowHasItsOwnMunicipalityAndValues) {
  msgs.dialogAnswers = {plat::mbYes};
  const QByteArray other = "Comune 888888  ALTRO PAESE (YY) cod:Y888 \r\n";
  // The third unit leaves the surface and the number of plants blank where the rows before it had
  // values. If a parameter were left set from the previous row, it would turn up here instead of
  // NULL.
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + other + kUnit2 +
                                       "3;0;A;13;347; ;;1;2x1;;;2011;01/04/2011;1;0;1;1;300;123;;;;\r\n",
                                   QDateTime({2026, 12, 1}, {10, 0})))
      << Shown().join(" | ").toStdString();
  // COALESCE lets a blank text be stored as NULL or as an empty string; for the numbers NULL
  // itself is required, since zero would be a different statement.
  const struct {
    const char* codice;
    const char* where;
  } rows[] = {
      {"7.999999.1.A.12.345", "NOME_COMUNE = 'BORGO SPERDUTO' AND COD_NAZIONALE_COMUNE = 'Z999' AND COD_ISTAT = 999999"
                              " AND RISTRUTTURAZIONE = 'R' AND RISERVE = 'S' AND CEPPI = 800"
                              " AND SUPERFICIE_CATASTALE = 1000.5 AND DATA_IMPIANTO = '2010-03-01'"},
      {"7.888888.2.A.12.346.b", "NOME_COMUNE = 'ALTRO PAESE' AND COD_NAZIONALE_COMUNE = 'Y888' AND COD_ISTAT = 888888"
                                " AND SUB = 'b' AND COALESCE(RISTRUTTURAZIONE, '') = '' AND CEPPI = 400"
                                " AND COALESCE(RISERVE, '') = ''"},
      {"7.888888.3.A.13.347", "NOME_COMUNE = 'ALTRO PAESE' AND COD_ISTAT = 888888 AND COALESCE(SUB, '') = ''"
                              " AND CEPPI IS NULL AND SUPERFICIE_CATASTALE IS NULL AND DATA_IMPIANTO = '2011-04-01'"
                              " AND ANNO_IMPIANTO = 2011 AND SUPERFICIE_VITATA = 300"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Count("PIANO_COLTURALE", QString("ACCOUNT = 100 AND CODICE = '%1' AND ").arg(r.codice) + r.where), 1)
        << r.codice;
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100"), 3);
}

// Spacings of the layout column reach the plan rows whole, in metres or in
// centimetres, instead of being dropped for the width of the column.
TEST_F(PianoImportTest, PlanRowsKeepTheLayoutSpacings) {
  struct Case {
    const char* unit;
    const char* layout;
    double viti, filari;
  };
  // The first number is the distance between vines and the second the one between rows, stored as
  // written with no change of unit: 200x90 gives 200 and 90, 12,5x0,9 gives 12.5 and 0.9. The
  // layout text is kept beside them.
  const Case cases[] = {{"1", "2x1", 2, 1}, {"2", "200x90", 200, 90}, {"3", "10,50x2,50", 10.5, 2.5},
                        {"4", "12,5x0,9", 12.5, 0.9}, {"5", "350x120", 350, 120}};
  QByteArray file = kHead + kComune;
  for (const Case& c : cases)
    file += QByteArray(c.unit) + ";0;A;12;" + c.unit + "; ;100;1;" + c.layout + ";10;;2011;01/03/2011;1;0;1;1;90;123;;;;\r\n";
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(file)) << Shown().join(" | ").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // A single arg call replaces both places marked %1, giving for unit 3 the code
    // 7.999999.3.A.12.3.
    const QString code = QString("7.999999.%1.A.12.%1").arg(c.unit);
    EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100 AND CODICE = ? AND SESTO_IMPIANTO = ? AND DISTANZA_VITI = ?"
                                       " AND DISTANZA_FILARI = ?",
                    {code, c.layout, c.viti, c.filari}),
              1);
  }
}

// Four imports of one company on successive days, each starting from what the one before left, so
// the order of the blocks matters.
TEST_F(PianoImportTest, ASecondImportEditsAndAUnitLeftOutTurnsInactive) {
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2, QDateTime({2026, 12, 1}, {10, 0})));
  // The plot is added after the first import and carries the group key of the two units, which is
  // how the next import finds it. It starts without the vine area that is checked further down.
  seed::Add(main(), seed::Plot{.id = 70, .code = "AU0001", .name = "AUTO", .company = 7, .estate = 1,
                               .more = {{"RAGGRUPPAMENTO_PC", "7.999999.1169.123.2x1.2010.0"},
                                        {"SUPERFICIE_CAT_VITATA", 1350.25}}});
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2, QDateTime({2026, 12, 2}, {10, 0})));
  EXPECT_EQ(Active("TRUE"), 2);
  // Still two rows and one variety after the same file was read twice: units are matched by their
  // code and edited, not inserted again.
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100"), 2);
  EXPECT_EQ(Count("VARIETA_COLTURA", "ACCOUNT = 100"), 1);
  // The plot now has the sum of both units, 900.25 + 450.
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 70 AND SUPERFICIE_VITATA = 1350.25 AND DATA_VENDITA IS NULL"), 1);

  msgs.dialogAnswers = {plat::mbYes};
  // Unit 2 is missing from this file. Its row stays with ATTIVO set to FALSE instead of being
  // deleted, and the plot's area falls to the 900.25 of the unit that remains.
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1, QDateTime({2026, 12, 3}, {10, 0})));
  EXPECT_EQ(Active("FALSE"), 1);
  EXPECT_EQ(Count("PIANO_COLTURALE", "CODICE = '7.999999.2.A.12.346.b' AND ATTIVO = 'FALSE'"), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 70 AND DATA_VENDITA IS NULL AND SUPERFICIE_VITATA = 900.25"), 1);

  // The whole group gone and the totals matching: the automatic plot is sold today.
  const QByteArray other = "3;0;A;13;1; ;100;1;3x1;10;;2011;01/03/2011;1;0;1;1;90;123;;;;\r\n";
  msgs.dialogAnswers = {plat::mbYes};
  // Puts the plot's total at 1350.25, the vine area of the group's two units together, so that the
  // totals match as the sale requires.
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_CAT_VITATA = 1350.25 WHERE ID = 70");
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + other, QDateTime({2026, 12, 4}, {10, 0})));
  // The sale date is the day passed to the import, not the one on the computer's clock.
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 70 AND DATA_VENDITA = '2026-12-04'"), 1);
}

// One database serves all the cases in turn, and after each refusal both tables must be empty for
// either account. Anything kept by one case would therefore show at once.
TEST_F(PianoImportTest, RefusalsAndBadInputKeepNothing) {
  struct Case {
    const char* name;
    QByteArray file;
    // Empty for the files refused as a whole: no content, an unknown company, too large. The cases
    // with a bad line queue a Yes, as the import goes ahead until it meets that line.
    QList<int> answers;
    QString message;
  };
  const Case cases[] = {
      {"empty file", "", {}, QString::fromUtf8("Il file selezionato è vuoto.")},
      {"unknown company", "CUAA:  XXXXXXXXXXXXXXXX;;;;;;AZIENDA IGNOTA\r\n" + kComune + kUnit1, {},
       "Per proseguire devi CREARE L'AZIENDA.\r\n\r\nAZIENDA IGNOTA\r\nCUAA:  XXXXXXXXXXXXXXXX"},
      {"bad date", kHead + kComune + kUnit1 + "2;0;A;12;346;;500;1;2x1;400;;2010;32/03/2010;1;0;1;1;450;123\r\n",
       {plat::mbYes},
       "Riga 5 del Piano Colturale non valida: DATA_IMPIANTO \"32/03/2010\"\r\nFile: piano.csv\r\nImportazione annullata."},
      // Refused with file, line and field instead of the engine's words after a part was written.
      {"a value of 10 000 characters",
       kHead + kComune + kUnit1 + "2;0;A;12;346;" + QByteArray(10000, 'b') + ";500;1;2x1;400;;2010;01/03/2010;1;0;1;1;450;123\r\n",
       {plat::mbYes},
       "Riga 5 del Piano Colturale non valida: SUB \"bbbbbbbbbbbbbbbbbbbbbbbb...\": 10000 caratteri, al massimo 8"
       "\r\nFile: piano.csv\r\nImportazione annullata."},
      {"a planting date of 9999", kHead + kComune + kUnit1 + "2;0;A;12;346;;500;1;2x1;400;;2010;31/12/9999;1;0;1;1;450;123\r\n",
       {plat::mbYes},
       "Riga 5 del Piano Colturale non valida: DATA_IMPIANTO \"31/12/9999\": data non plausibile"
       "\r\nFile: piano.csv\r\nImportazione annullata."},
      {"a sheet beyond any integer", kHead + kComune + kUnit1 + "2;0;A;99999999999;346;;500;1;2x1;400;;2010;01/03/2010;1;0;1;1;450;123\r\n",
       {plat::mbYes},
       "Riga 5 del Piano Colturale non valida: FOGLIO \"99.999.999.999\": numero fuori scala"
       "\r\nFile: piano.csv\r\nImportazione annullata."},
      // Past the first checks, the column's own: named with the line and the field.
      {"a surface that rounds past its column",
       kHead + kComune + kUnit1 + "2;0;A;12;346;;999.999,999;1;2x1;400;;2010;01/03/2010;1;0;1;1;450;123\r\n",
       {plat::mbYes},
       QString::fromUtf8("Riga 5 del Piano Colturale non valida: Il campo SUPERFICIE_CATASTALE accetta numeri da "
                         "-999.999,99 a 999.999,99, con al massimo 2 decimali (è stato scritto 999.999,999): nulla "
                         "è stato salvato\r\nFile: piano.csv\r\nImportazione annullata.")},
      {"a municipality's name too long for the plan",
       kHead + "Comune 999999  " + QByteArray(70, 'N') + " (XX) cod:Z999 \r\n" + kUnit1, {plat::mbYes},
       "Riga 3 del Piano Colturale non valida: NOME_COMUNE \"NNNNNNNNNNNNNNNNNNNNNNNN...\": 70 caratteri, al massimo 64"
       "\r\nFile: piano.csv\r\nImportazione annullata."},
      {"a file of 6 MB", kHead + QByteArray(6 * 1024 * 1024, ' '), {},
       QString::fromUtf8("Il file piano.csv è troppo grande (6,0 MB): un Piano Colturale non supera 5 MB.\r\n"
                         "Importazione annullata.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case showed, so that the last message belongs to this one.
    msgs.clear();
    msgs.dialogAnswers = c.answers;
    EXPECT_FALSE(ImportPianoColturale(c.file, QDateTime({2026, 12, 1}, {10, 0}), "piano.csv"));
    if (!c.message.isEmpty()) { EXPECT_EQ(msgs.last(), c.message); }
    EXPECT_EQ(Count("PIANO_COLTURALE"), 0);
    EXPECT_EQ(Count("VARIETA_COLTURA"), 0);
  }
}

// Stopped from the progress bar: nothing of the import stays.
TEST_F(PianoImportTest, AnImportStoppedKeepsNothing) {
  msgs.dialogAnswers = {plat::mbYes};
  int calls = 0;
  // The callback returns true three times and false on the fourth call, which asks the import to
  // stop partway through the file. That counts as a failure for the caller, as the result is
  // false.
  EXPECT_FALSE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2, QDateTime({2026, 12, 1}, {10, 0}), "piano.csv",
                                    [&](int, int) { return ++calls < 4; }));
  EXPECT_EQ(msgs.last(), "Importazione Piano Colturale interrotta: nessuna modifica salvata.");
  EXPECT_EQ(Count("PIANO_COLTURALE"), 0);
  EXPECT_EQ(Count("VARIETA_COLTURA"), 0);
}

// A fault at any write step of the import or of the plot creation: from a
// second connection nothing of that step's work is left, and the error is said.
TEST_F(PianoImportTest, AFaultAtAnyStepLeavesNothingHalfWritten) {
  Exec(main(), "CREATE EXCEPTION E_PC_FAULT 'guasto simulato'");
  // The row names the table and the event to break and which occurrence of it fails. The second
  // insert or update is used to break a step that has already written something, which must then
  // be undone.
  struct Case {
    const char* table;
    const char* event;
    int nth;
    bool creation;  // the fault hits the plot creation after a good import
  } cases[] = {
      {"VARIETA_COLTURA", "INSERT", 1, false}, {"PIANO_COLTURALE", "INSERT", 1, false},
      {"PIANO_COLTURALE", "INSERT", 2, false}, {"APPEZZAMENTO", "UPDATE", 1, false},
      {"LUOGO", "INSERT", 1, true},            {"PODERE", "INSERT", 1, true},
      {"APPEZZAMENTO", "INSERT", 1, true},     {"PIANO_COLTURALE", "UPDATE", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.event + " " + std::to_string(c.nth));
    // Codes made of AU and digits mark the automatic rows. Just these are removed between cases,
    // so land rows with other codes stay for the next round.
    for (const char* t : {"APPEZZAMENTO", "PODERE", "LUOGO"})
      Exec(main(), QString("DELETE FROM %1 WHERE CODICE SIMILAR TO 'AU[0-9]+'").arg(t));
    Exec(main(), "DELETE FROM PIANO_COLTURALE");
    Exec(main(), "DELETE FROM VARIETA_COLTURA");
    // A fault in the creation needs plan rows to work on, so the import is done here, before the
    // trigger exists, and has to succeed.
    if (c.creation) {
      msgs.dialogAnswers = {plat::mbYes};
      ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2)) << msgs.last().toStdString();
    } else {
      // An automatic plot of the group, brought in step by the import.
      seed::Add(main(), seed::Plot{.id = 70, .code = "AU0001", .name = "AUTO", .company = 7, .estate = 1, .area = 1,
                                   .more = {{"RAGGRUPPAMENTO_PC", "7.999999.1169.123.2x1.2010.0"}}});
    }
    // Counted after the preparation and before the trigger, so any difference at the end comes
    // from the call that failed.
    const int varieties = Count("VARIETA_COLTURA"), plans = Count("PIANO_COLTURALE");
    const int land = Count("LUOGO") + Count("PODERE") + Count("APPEZZAMENTO");
    // A new sequence for each case makes GEN_ID return 1 at the first event. The trigger compares
    // with equality, so exactly the nth event raises the exception and the others pass. Firebird
    // does not undo sequence steps on rollback, so the count is not turned back by a failed write.
    Exec(main(), "CREATE SEQUENCE S_PC_FAULT");
    Exec(main(), QString("CREATE TRIGGER T_PC_FAULT FOR %1 BEFORE %2 AS BEGIN"
                         " IF (GEN_ID(S_PC_FAULT, 1) = %3) THEN EXCEPTION E_PC_FAULT; END")
                     .arg(c.table, c.event)
                     .arg(c.nth));
    msgs.clear();
    if (!c.creation) msgs.dialogAnswers = {plat::mbYes};
    if (c.creation) {
      // Minus one stands for an error, apart from 0, which the creation returns when there was
      // nothing left to make.
      EXPECT_EQ(CreaAppezzamentiPC(), -1);
      EXPECT_EQ(Count("LUOGO") + Count("PODERE") + Count("APPEZZAMENTO"), land);
      // The links from the plan to the land must be undone together with the land rows, or plan
      // rows would point to places and plots that do not exist.
      EXPECT_EQ(Count("PIANO_COLTURALE", "LUOGO IS NOT NULL OR APPEZZAMENTO IS NOT NULL"), 0);
    } else {
      EXPECT_FALSE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2));
      EXPECT_EQ(Count("APPEZZAMENTO", "ID = 70 AND SUPERFICIE_VITATA = 1"), 1);
    }
    // The text of the exception raised in the database must reach the user within the message
    // shown.
    EXPECT_TRUE(msgs.last().contains("guasto simulato")) << msgs.last().toStdString();
    EXPECT_EQ(Count("VARIETA_COLTURA"), varieties);
    EXPECT_EQ(Count("PIANO_COLTURALE"), plans);
    // The trigger is dropped first because its body uses the sequence, and Firebird refuses to
    // drop an object that another one depends on.
    Exec(main(), "DROP TRIGGER T_PC_FAULT");
    Exec(main(), "DROP SEQUENCE S_PC_FAULT");
  }
}

// Of the automatic plots with a group's key only the company's lowest one
// follows the plan: not a plot with a code of the user's, another company's,
// another group's, nor account 200's.
TEST_F(PianoImportTest, ImportUpdatesOnlyTheCompanysLowestAutomaticPlotOfTheGroup) {
  const QString key = "7.999999.1169.123.2x1.2010.0";
  // Plot 71 is the one to change: the lowest of company 7 by id as well as by code. Plot 70 has a
  // lower code but belongs to company 8, 69 to the other account, 73 has a code without the AU
  // prefix, and 74 has a key that merely begins like the right one.
  const struct {
    int id, account, azienda;
    const char* codice;
    QString key;
  } plots[] = {{71, 100, 7, "AU0002", key},      {72, 100, 7, "AU0003", key}, {73, 100, 7, "P1", key},
               {70, 100, 8, "AU0001", key},      {74, 100, 7, "AU0004", key + "X"},
               {69, 200, 57, "AU0001", key}};
  // Comes before the plots because plot 70 names this company, id 8.
  AddBianchi();
  for (const auto& p : plots)
    seed::Add(main(), seed::Plot{.id = p.id, .account = p.account, .code = p.codice, .name = "AUTO",
                                 .company = p.azienda, .estate = 1, .area = 5, .more = {{"RAGGRUPPAMENTO_PC", p.key}}});
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2, QDateTime({2026, 12, 1}, {10, 0})))
      << msgs.last().toStdString();
  // Both units lie on sheet 12, which is listed once. In the parcel list each parcel is followed
  // by a blank and its sub; the first has no sub, hence the blank before the comma.
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 71 AND SUPERFICIE_VITATA = 1350.25 AND FOGLI = '12'"
                                  " AND MAPPALI = '345 ,346 b'"),
            1);
  // The other five of the six plots keep the area of 5 they were added with and still have no
  // sheets.
  EXPECT_EQ(Count("APPEZZAMENTO", "SUPERFICIE_VITATA = 5 AND FOGLI IS NULL"), 5);
}

// A group of a thousand parcels: its plot gets the start of the lists instead
// of an error for the whole list.
TEST_F(PianoImportTest, AGroupOfAThousandParcelsMakesItsPlot) {
  QByteArray file = kHead + kComune;
  // All lines have the same variety, layout and year, so they form one group, but each has its own
  // sheet and parcel. A parcel such as P1000001 has eight characters, the longest accepted, which
  // makes the list far longer than its column.
  for (int i = 1; i <= 1000; ++i)
    file += QByteArray::number(i) + ";0;A;" + QByteArray::number(i) + ";P" + QByteArray::number(1000000 + i) +
            ";;100;1;2x1;10;;2011;01/03/2011;1;0;1;1;90;123;;;;\r\n";
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(file)) << msgs.last().toStdString();
  EXPECT_EQ(CreaAppezzamentiPC(), 1) << msgs.last().toStdString();
  // Both lists are filled up to 128 and 64 characters. The area is not affected by the cut: 1000
  // units of 90 give 90000.
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND CHAR_LENGTH(MAPPALI) = 128 AND CHAR_LENGTH(FOGLI) = 64"
                                  " AND SUPERFICIE_VITATA = 90000"),
            1);
  // Imported again, the plot in step keeps them.
  msgs.dialogAnswers = {plat::mbYes};
  // Five seconds ahead of the clock keeps the time of this import apart from that of the first,
  // which was given none.
  ASSERT_TRUE(ImportPianoColturale(file, QDateTime::currentDateTime().addSecs(5))) << msgs.last().toStdString();
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND CHAR_LENGTH(MAPPALI) = 128"), 1);
}

}  // namespace

namespace {

TEST_F(PianoImportTest, CreationMakesPlacesEstatesAndPlotsOnce) {
  // A layout and a year of its own make this unit a second group of the same company.
  const QByteArray wide = "3;0;A;13;1; ;100;1;200x90;10;;2011;01/03/2011;1;0;1;1;90;123;;;;\r\n";
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ImportPianoColturale(kHead + kComune + kUnit1 + kUnit2 + wide)) << msgs.last().toStdString();
  // A second company of the account in the same municipality gets its own estate; its
  // CUAA is a company's 11-digit code.
  AddBianchi();
  msgs.dialogAnswers = {plat::mbYes};
  // The same unit line as in the first company's file. The company id opens the unit code and the
  // group key, so it becomes a separate row and a separate group.
  ASSERT_TRUE(ImportPianoColturale("CUAA:  01234567897;;;;;;AZIENDA BIANCHI\r\n" + kComune + kUnit1))
      << msgs.last().toStdString();

  // Three plots: two for company 7, one per group, and one for company 8.
  EXPECT_EQ(CreaAppezzamentiPC(), 3);
  EXPECT_EQ(msgs.last(), "Completata Creazione Appezzamenti.");
  // The place is shared by both companies, while each has its own estate with the same name, as
  // the next checks show.
  EXPECT_EQ(Count("LUOGO", "ACCOUNT = 100 AND NOME = 'A_BORGO SPERDUTO' AND CODICE = 'AU0001'"), 1);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND NOME = 'A-BORGO SPERDUTO'"), 2);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND AZIENDA = 8"), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND NOME = 'A-NEBBIOLO 2011 200x90 0' AND DISTANZA_VITI = 200"
                                  " AND DISTANZA_FILARI = 90 AND DISTANZA_PALI = 800"),
            1);
  // Company 8's plot has the same name, since variety, year and layout are equal, so the company
  // is needed to pick this one. Its area is again 900.25 + 450.
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND NOME = 'A-NEBBIOLO 2010 2x1 0' AND SUPERFICIE_VITATA = 1350.25"
                                  " AND AZIENDA = 7"),
            1);
  // Every plan row is linked to its company's estate and plot.
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100 AND (LUOGO IS NULL OR PODERE IS NULL OR APPEZZAMENTO IS NULL)"), 0);
  EXPECT_EQ(Count("PIANO_COLTURALE p", "p.ACCOUNT = 100 AND EXISTS (SELECT 1 FROM APPEZZAMENTO a WHERE"
                                       " a.ID = p.APPEZZAMENTO AND a.AZIENDA <> p.AZIENDA)"),
            0);

  // Running the creation again finds all plan rows linked already: it returns 0 and the counts
  // below stay as they were.
  EXPECT_EQ(CreaAppezzamentiPC(), 0);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100"), 3);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100"), 2);
  EXPECT_EQ(Count("LUOGO", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 200"), 0);
}

}  // namespace
