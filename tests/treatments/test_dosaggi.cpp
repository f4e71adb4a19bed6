// The dosage sheets on a database of two accounts: the rows of FITO_APPO for
// the full tank and for a surface, the product per place, and the upload of
// the PDF whose name the planned rows then carry.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Dosaggi.h"
#include "FitoAppoRows.h"
#include "PageCheck.h"
#include "Report.h"
#include "ReportEngine.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include "WebFixture.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// Runs the dosage sheet calls against a seeded database and checks the three things they leave
// behind: rows in FITO_APPO, the report handed to the preview hook, and uploaded files with their
// names in TRATTAMENTI_PROG. SetUp builds one group, G1, of two planned rows for account 100, plus
// a row with the same group key for account 200 that must stay untouched. Tests change single rows
// or add a sprayer before the call, then read the results back through appo and Scalar.
class DosaggiTest : public testsupport::WebTest {
 protected:
  // The expected figures in the tests derive from these seeds, so a changed area, dose or distance
  // has to be followed through to the assertions.
  void SetUp() override {
    WebTest::SetUp();
    AccountUtente = 100;
    savedDir = QDir::currentPath();
    // The process directory is changed because the templates are found relative to it; TearDown
    // puts the old one back for the tests that follow.
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);  // the templates
    // Every sheet shown must lay out over its rows.
    SetDosaggiAnteprima([this](plat::Report& r) {
      // Counted before the layout is tried, so a sheet that fails to prepare still counts as
      // shown. A failed ASSERT leaves just this lambda, and the test body goes on.
      ++anteprime;
      ASSERT_TRUE(r.Prepare()) << r.LastError().toStdString();
      for (const auto& page : r.LaidOut()->pages)
        for (const auto& op : page) shown << op.text;
      faults += testsupport::LayoutFaults(*r.LaidOut());
    });
    seed::Add(main(), seed::Place{.id = 12, .name = "L", .shortName = "COLLE", .more = {{"KM_DA_SEDE", 35}}});
    seed::Add(main(), seed::Place{.id = 13, .name = "L", .shortName = "PIANO", .more = {{"KM_DA_SEDE", 0}}});
    seed::Add(main(), seed::Estate{.id = 21, .code = "P", .name = "N", .company = 1, .place = 12});
    // Place 12 gets 5000 + 12000 m² and a plot of 8 m², place 13 gets 3000 m². The tiny plot is
    // there to be dropped by the product per place.
    for (auto [id, lu, sup] : {std::tuple{31, 12, 5000}, {32, 12, 12000}, {33, 12, 8}, {34, 13, 3000}})
      seed::Add(main(), seed::Plot{.id = id, .code = "X", .name = "A", .company = 1, .estate = 21, .place = lu,
          .cropType = 3, .area = sup});
    seed::Add(main(), seed::Product{.id = 5, .code = "1", .name = "ZOLFO", .registration = 77, .unit = "KG"});
    seed::Add(main(), seed::ProductRule{.registration = 77, .cropType = 3, .more = {{"DOSE_HA_MAX", 3}}});
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "LT", .more = {{"DOSE_HA_MAX", 9}}});
    // The null correction means the full doses apply, so the full tank sheet has no note.
    atr(41, "BOTTE", 1000, 500, {});
    //   id  fito ferti qtaHa water
    tp(1, 5, {}, 2, 100);
    tp(2, {}, 12, 1, 100);
    // Account 200: the same group key, its own scratch row.
    treatmentrows::PlannedTreatment other;
    other.data = QDate(2021, 6, 15);
    other.tipoTrattamento = 901;
    other.raggruppamento = "G1";
    seed::Add(main(), seed::PlannedTreatment{.id = 900, .account = 200, .row = other});
    // The scratch row is written with 200 as the current account. The guard lasts until SetUp
    // returns, so it has to stay after the seeding meant for account 100.
    testsupport::AsAccount as(200);
    fitoapporows::Insert({{"ID", 9001}, {"FITO_NOME", "ALTRO"}});
  }
  void TearDown() override {
    // The hook captures this fixture by pointer, so it is cleared before the fixture goes away; a
    // later preview would otherwise call into a destroyed object.
    SetDosaggiAnteprima(nullptr);
    QDir::setCurrent(savedDir);
    WebTest::TearDown();
  }
  // Adds a sprayer with tank litres, litres per hectare and a percentage by which products are
  // lowered. The defaults, 5 km/h and 15 minutes of preparation per load, feed the time figures of
  // the surface sheet.
  void atr(int id, const QString& nome, const QVariant& cap, const QVariant& vol, const QVariant& corr,
           const QVariant& vel = 5, const QVariant& min = 15) {
    seed::Add(main(), seed::Equipment{.id = id, .company = 1, .code = "B" + QString::number(id), .name = nome,
        .kind = "ATOMIZZATORE",
        .more = {{"CAPACITA_LT", cap}, {"VOLUME_ACQUA_LT_HA", vol}, {"PERC_CORREZIONE_FITO", corr}, {"VELOCITA", vel},
                 {"MINUTI_PREPARAZIONE", min}}});
  }
  // Adds a row to group G1. Passing {} for fito, ferti or acqua gives a null QVariant and leaves
  // that field unset, which is how a row becomes either a plant product or a fertiliser.
  void tp(int id, const QVariant& fito, const QVariant& ferti, double qtaHa, const QVariant& acqua) {
    treatmentrows::PlannedTreatment t;
    t.data = QDate(2021, 6, 15);
    t.tipoTrattamento = 901;
    t.tipoColtura = 3;
    if (!fito.isNull()) t.fitofarmaco = fito.toInt();
    if (!ferti.isNull()) t.fertilizzante = ferti.toInt();
    t.qtaHa = qtaHa;
    t.percFitoErogata = 80;
    t.doseHaMax = 3;
    t.avversita = "OIDIO";
    t.azienda = "VIGNA";
    if (!acqua.isNull()) t.acquaHaErogata = acqua.toInt();
    t.raggruppamento = "G1";
    seed::Add(main(), seed::PlannedTreatment{.id = id, .row = t});
  }
  // Reads one value of account 100's scratch rows, by default from the row of product 5; pass a
  // condition to reach the fertiliser's row.
  QVariant appo(const QString& col, const QString& where = "FITOFARMACO = 5") {
    return Scalar(main(), "SELECT " + col + " FROM FITO_APPO WHERE ACCOUNT = 100 AND " + where);
  }
  QString savedDir;
  int anteprime = 0;
  QStringList shown, faults;  // texts and layout faults of the sheets shown
};

// Row 1 alone is named in the call, yet both rows of its group reach the sheet.
TEST_F(DosaggiTest, FullTankSheetRows) {
  ASSERT_TRUE(stampaDosaggiFITO("HA_ATR", 1, {}, "", "", 0, false, {41}, ""));
  EXPECT_EQ(anteprime, 1);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 100").toInt(), 2);
  // 2 ha per tank at 2 per hectare gives 4, and the same 2 ha are stored as 20000 m².
  EXPECT_DOUBLE_EQ(appo("QTA_TOT").toDouble(), 4);
  EXPECT_DOUBLE_EQ(appo("SUPERFICE").toDouble(), 20000);
  // A 1 000-litre tank at 500 l/ha covers 2 ha, printed as hectares.
  EXPECT_TRUE(shown.contains("2,00")) << shown.join(" | ").toStdString();
  EXPECT_FALSE(shown.contains("20.000"));
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  EXPECT_DOUBLE_EQ(appo("QTA_MAX_HA").toDouble(), 3);
  EXPECT_EQ(appo("AZIENDA_NOMI").toString(), "NON SPECIFICATO");
  // The partial fills are stored as text, one line per tenth of the tank: nine tenths of 2 ha is
  // 1,80 and the last line, one tenth of the 4 units of product, is 00,40.
  EXPECT_TRUE(appo("APPEZZA_NOMI").toString().startsWith("1,80\r\n"));
  EXPECT_TRUE(appo("PODERI_IDS").toString().endsWith("00,40\r\n"));
  EXPECT_TRUE(appo("NOTE").isNull());
  EXPECT_EQ(appo("AVVERSITA", "FITOFARMACO = 12").toString(), "FERTILIZZANTE");
  // The planned row carries a maximum of 3, so the 9 shows that a fertiliser takes its limit from
  // its own record.
  EXPECT_DOUBLE_EQ(appo("QTA_MAX_HA", "FITOFARMACO = 12").toDouble(), 9);
  EXPECT_EQ(Scalar(main(), "SELECT FITO_NOME FROM FITO_APPO WHERE ID = 9001").toString(), "ALTRO");
}

TEST_F(DosaggiTest, SurfaceSheetWithCorrectionLessWaterAndTransfer) {
  atr(42, "CORRETTA", 1000, 500, 10);
  // Water at 80 per cent is set on row 1 alone; row 2 stays at 100.
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET QTA_HA = 2.5, ACQUA_HA_EROGATA = 80 WHERE ID = 1");
  ASSERT_TRUE(stampaDosaggiFITO("BOTTI PER SUPERFICIE", 1, {21}, "AZ", "PO", 25000, false, {42}, ""));
  EXPECT_EQ(anteprime, 1);
  // The sprayer's 10 per cent lowers both figures: 2.5 × 0.9 = 2.25 and 80 × 0.9 = 72.
  // QTA_A_MAGAZZINO keeps the dose before correction, 2.5.
  EXPECT_DOUBLE_EQ(appo("QTA_HA").toDouble(), 2.25);
  EXPECT_DOUBLE_EQ(appo("PERC_FITO_EROGATA").toDouble(), 72);
  EXPECT_DOUBLE_EQ(appo("QTA_A_MAGAZZINO").toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(appo("ACQUA_HA_EROGATA").toDouble(), 400);
  EXPECT_DOUBLE_EQ(appo("N_BOTTI").toDouble(), 1);  // 400 × 2,5 / 1000
  EXPECT_EQ(appo("NOTE").toString(), "QTA PRODOTTI DIMINUITA DEL  10,00%");
  // The note on lowered water is kept in LUOGHI_IDS, apart from the product note in NOTE.
  EXPECT_EQ(appo("LUOGHI_IDS").toString(),
            "QTA ACQUA ETTARO DIMINUITA AL  80,00%  (ATTUALE = 400 EROGAZIONE NORMALE = 500)");
  // Estate 21 lies at place 12, 35 km from the centre: the distance is stored there and back, 70,
  // and takes one hour.
  EXPECT_DOUBLE_EQ(appo("KM_TRASFERIMENTO").toDouble(), 70);
  EXPECT_EQ(appo("ORE_TRASFERIMENTO").toString(), "01:00");
  EXPECT_EQ(appo("PODERI_NOMI").toString(), "PO");
  // Preparation, rows and the hour of transfer in the total.
  const int prep = 15, tot = appo("ORE_TOT").toString().section(':', 0, 0).toInt() * 60 +
                               appo("ORE_TOT").toString().section(':', 1).toInt();
  // Just the minutes are read, which holds while the work on the rows stays under an hour.
  const int lavoro = appo("ORE_LAVORO").toString().section(':', 1).toInt();
  EXPECT_EQ(tot, prep + lavoro + 60);
  // A working day counts 480 minutes, that is 8 hours.
  EXPECT_NEAR(appo("GG_LAVORO").toDouble(), tot / 480.0, 1e-4);
}

TEST_F(DosaggiTest, ProductPerPlace) {
  // A planned dose of 2.4 keeps the two quantities apart: 1.7 ha × 3 = 5.1 at the maximum and 1.7
  // × 2.4 = 4.08 as planned.
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET QTA_HA = 2.4 WHERE ID = 1");
  plat::DbQuery q;
  ApriProdLuogo(q, "G1", "TITOLO");
  // Locate moves the cursor, so the field checks below read this row until the next move.
  ASSERT_TRUE(q.Locate("NOME_BREVE;PRODOTTO", {"COLLE", "ZOLFO"}));
  EXPECT_DOUBLE_EQ(q.FieldByName("AREA").asFloat(), 17000);  // the 8 m² plot is left out
  EXPECT_NEAR(q.FieldByName("QTA_A_DOSE_MAX").asFloat(), 5.1, 1e-9);
  EXPECT_NEAR(q.FieldByName("QTA_A_DOSE_PREVISTA").asFloat(), 4.08, 1e-9);
  EXPECT_EQ(q.FieldByName("TIPO").asString(), "FITOFARMACO");
  EXPECT_EQ(q.FieldByName("TITOLO").asString(), "TITOLO");
  // Every planted place of the account, largest first within a product.
  q.First();
  EXPECT_EQ(q.FieldByName("NOME_BREVE").asString(), "COLLE");
  ASSERT_TRUE(q.Locate("NOME_BREVE;PRODOTTO", {"PIANO", "UREA"}));
  EXPECT_EQ(q.FieldByName("UM").asString(), "LT");
  ASSERT_TRUE(stampaQtaLuogo("G1", "TITOLO", QDate(2021, 6, 15), 901, false, true));
  EXPECT_EQ(anteprime, 1);
}

TEST_F(DosaggiTest, NothingToShow) {
  const struct {
    const char* what;
    std::function<bool()> run;
    QString message;
  } cases[] = {
      {"no sprayer", [] { return stampaDosaggiFITO("HA_ATR", 1, {}, "", "", 0, false, {}, ""); },
       "Nessuna Attrezzatura Selezionata/Presente"},
      {"no planned row", [] { return stampaDosaggiFITO("HA_ATR", 777, {}, "", "", 0, false, {41}, ""); },
       "Nessun Record Rilevato."},
      {"no place row", [] { return stampaQtaLuogo("NESSUNO", "T", QDate(2021, 6, 15), 901, false, true); },
       "Nessun recor trovato"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so a message left by the previous one cannot satisfy the check.
    msgs.clear();
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(msgs.last(), c.message) << c.what;
  }
  EXPECT_EQ(anteprime, 0);
}

TEST_F(DosaggiTest, UploadRecordsTheNameOnlyAfterAGoodPut) {
  // Built from the account and the type padded to four digits, the date and the model of the
  // sheet.
  const QString nome = "0100.2021.06.15.0901.ha_atr.pdf";
  const QString locale = QDir(programFolder).filePath("Tmp/" + nome);
  // Failed upload: the message, no name, no file left behind.
  stub.fail(storageTarget(nome), testsupport::HttpStub::Failure::Status, 500);
  EXPECT_FALSE(stampaDosaggiFITO("HA_ATR", 1, {}, "", "", 0, true, {}, "TP"));
  EXPECT_TRUE(msgs.last().startsWith("Errore Carico file \r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(Scalar(main(), "SELECT PDF_HA_ATR FROM TRATTAMENTI_PROG WHERE ID = 1").isNull());
  EXPECT_FALSE(QFile::exists(locale));
  // Good upload from the editor: no preview, the name in the whole group, committed.
  stub.clearFailures();
  msgs.clear();
  // With "TP" the empty sprayer list is accepted, whereas the same list with "" ends in the
  // message checked by NothingToShow.
  ASSERT_TRUE(stampaDosaggiFITO("HA_ATR", 1, {}, "", "", 0, true, {}, "TP"));
  EXPECT_EQ(anteprime, 0);
  EXPECT_TRUE(stub.hasFile(storageTarget(nome)));
  EXPECT_TRUE(stub.file(storageTarget(nome)).startsWith("%PDF"));
  EXPECT_FALSE(QFile::exists(locale));
  EXPECT_FALSE(MDBData->FDTransaction.Active());
  // The name goes to both rows of the group although the call names row 1; row 900 shares the key
  // G1 but belongs to another account.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND PDF_HA_ATR = ?", {nome})
                .toInt(),
            2);
  EXPECT_TRUE(Scalar(main(), "SELECT PDF_HA_ATR FROM TRATTAMENTI_PROG WHERE ID = 900").isNull());
  ASSERT_TRUE(stampaQtaLuogo("G1", "T", QDate(2021, 6, 15), 901, true, false));
  EXPECT_FALSE(MDBData->FDTransaction.Active());
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE PDF_QTA_LUOGO = ?",
                   {"0100.2021.06.15.0901.qta_lu.pdf"})
                .toInt(),
            2);
}

// The sheet is uploaded but the database refuses its name: the error is shown
// and the name is undone in the whole group, as the other users see it.
TEST_F(DosaggiTest, ARefusedSheetNameIsToldAndUndone) {
  Exec(main(), "CREATE EXCEPTION E_GUASTO 'programma bloccato'");
  // The trigger lets row 1 through and stops row 2, so a name kept for part of the group would
  // show in the count.
  Exec(main(), "CREATE TRIGGER T_GUASTO FOR TRATTAMENTI_PROG BEFORE UPDATE AS BEGIN"
               " IF (NEW.ID <> 1) THEN EXCEPTION E_GUASTO; END");
  // A second connection sees just what was committed, so it tells a real undo from a change still
  // pending on the first.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  EXPECT_FALSE(stampaDosaggiFITO("HA_ATR", 1, {}, "", "", 0, true, {}, "TP"));
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("programma bloccato"))
      << msgs.last().toStdString();
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE PDF_HA_ATR IS NOT NULL").toInt(), 0);
  other.Disconnect();
}

// The editor's "CLOUD" box: both sprayer sheets and the place sheet of the
// saved group, and the sheets of the old group after a change of date.
TEST_F(DosaggiTest, EditorUploadsTheGroupAndTheOldOne) {
  treatmentrows::PlannedTreatment t;
  t.data = QDate(2021, 6, 1);
  t.tipoTrattamento = 901;
  t.tipoColtura = 3;
  t.fitofarmaco = 5;
  t.qtaHa = 1;
  t.percFitoErogata = 100;
  t.azienda = "VIGNA";
  t.acquaHaErogata = 100;
  t.raggruppamento = "G0";
  t.superficie = 5000;
  // Names estate 21, whose 35 km to the centre give the 70 checked at the end.
  t.poderiIds = "\"0021\"";
  seed::Add(main(), seed::PlannedTreatment{.id = 3, .row = t});
  // New date and type come first, the old pair last; the old pair leads to group G0, whose sheets
  // are rebuilt under their own date.
  caricaDosaggiTP(QDate(2021, 6, 15), 901, 10000, QDate(2021, 6, 1), 901);
  EXPECT_EQ(anteprime, 0);
  EXPECT_TRUE(msgs.log.isEmpty()) << testsupport::Joined(msgs.texts());
  for (const char* n : {"0100.2021.06.15.0901.ha_atr.pdf", "0100.2021.06.15.0901.atr_ha.pdf",
                        "0100.2021.06.15.0901.qta_lu.pdf", "0100.2021.06.01.0901.ha_atr.pdf",
                        "0100.2021.06.01.0901.atr_ha.pdf"})
    EXPECT_TRUE(stub.hasFile(storageTarget(n))) << n;
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND TP_T_RAGGRUPPAMENTO = 'G1'"
                           " AND PDF_HA_ATR LIKE '%.06.15.%' AND PDF_ATR_HA LIKE '%.06.15.%'"
                           " AND PDF_QTA_LUOGO LIKE '%.06.15.%'")
                .toInt(),
            2);
  EXPECT_EQ(Scalar(main(), "SELECT PDF_ATR_HA FROM TRATTAMENTI_PROG WHERE ID = 3").toString(),
            "0100.2021.06.01.0901.atr_ha.pdf");
  EXPECT_EQ(Scalar(main(), "SELECT KM_TRASFERIMENTO FROM FITO_APPO WHERE ACCOUNT = 100").toDouble(), 70);
}

}  // namespace
