// The field warning sign: labels, lines, re-entry date and the scratch row it
// prints from.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QVariant>

#include "FitoAppoRows.h"
#include "CFP.h"
#include "DbQuery.h"
#include "QdcCartello.h"
#include "Report.h"
#include "SeedTreatments.h"
#include "TestSupport.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// An empty flag and FALSE are not the same. Empty only leaves out its own label, while FALSE on
// either side removes both: an empty BIO with SQNPI TRUE keeps the SQNPI label, but BIO FALSE with
// SQNPI TRUE gives the bare name.
TEST(QdcCartelloRules, NamesCarryTheirLabel) {
  const struct {
    const char* bio;
    const char* sqnpi;
    const char* nome;
  } cases[] = {{"TRUE", "TRUE", "ZOLFO *** BIO - SQNPI *** "},
               {"TRUE", "", "ZOLFO *** BIO *** "},
               {"", "TRUE", "ZOLFO *** SQNPI *** "},
               {"", "", "ZOLFO"},
               {"FALSE", "TRUE", "ZOLFO"},
               {"TRUE", "FALSE", "ZOLFO"}};
  for (const auto& c : cases)
    EXPECT_EQ(CartelloNome("ZOLFO", c.bio, c.sqnpi), c.nome) << c.bio << "/" << c.sqnpi;
}

// The text after a comma keeps its leading blank, and repeated items stay repeated, so the number
// of lines can exceed the number of items but duplicates are not merged.
TEST(QdcCartelloRules, OneLinePerItemACommaSplitsQuotesGo) {
  EXPECT_EQ(CartelloRighe({"RAME", "ZOLFO"}), "RAME\r\nZOLFO");
  EXPECT_EQ(CartelloRighe({"RAME, IDROSSIDO", "\"ZOLFO\""}), "RAME\r\n IDROSSIDO\r\nZOLFO");
  EXPECT_EQ(CartelloRighe({"RAME", "RAME"}), "RAME\r\nRAME");
  EXPECT_EQ(CartelloRighe({}), "");
}

// Part days are not cut off: 1.6 counts as 2 days and gives 2 January, where truncation would give
// 1 January.
TEST(QdcCartelloRules, ReentryIsTheDayPlusWholeDays) {
  EXPECT_EQ(CartelloRientro({2021, 8, 1}, 2), QDate(2021, 8, 3));
  EXPECT_EQ(CartelloRientro({2021, 8, 1}, 0), QDate(2021, 8, 1));
  EXPECT_EQ(CartelloRientro({2021, 12, 31}, 1.6), QDate(2022, 1, 2));
}

// Account 200 holds copies of the products with ids raised by 50 but the same registration
// numbers. Its re-entry rule of 9 days would beat the 2 days of account 100, so any query that
// forgets the account shows up as a wrong date.
class QdcCartelloTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // The current directory belongs to the whole process, so it is saved here and TearDown
    // restores it for the tests that follow.
    workDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO", .registration = 77,
          .more = {{"PRINCIPIO_ATTIVO", "ZOLFO"}, {"BIO_CONSENTITO", "TRUE"}, {"SQNPI_CONSENTITO", "TRUE"}}});
      seed::Add(main(), seed::Product{.id = 6 + o, .account = acc, .code = "2", .name = "CUPRAVIT, BLU",
          .registration = 78, .more = {{"PRINCIPIO_ATTIVO", "RAME OSSICLORURO"}, {"SQNPI_CONSENTITO", "TRUE"}}});
      seed::Add(main(), seed::Fertiliser{.id = 7 + o, .account = acc, .name = "CONCIME"});
    }
    // Re-entry over every crop: 1 for vines, 2 for olives; account 200 says 9.
    for (auto [id, acc, nreg, coltura, rientro] : {std::tuple{1, 100, 77, 3, 1}, {2, 100, 78, 4, 2},
                                                   {3, 200, 78, 53, 9}})
      seed::Add(main(), seed::ProductRule{.id = id, .account = acc, .registration = nreg, .cropType = coltura,
          .more = {{"TEMPO_DI_RIENTRO", rientro}}});
    // All three planned rows share day and model; the third carries only a fertiliser, which must
    // not reach the sign.
    for (auto [id, fito, ferti] : {std::tuple{1, QVariant(5), QVariant()}, {2, QVariant(6), QVariant()},
                                   {3, QVariant(), QVariant(7)}})
      seed::AddPlanned(main(), 100, {{"ID", id}, {"DATA", QDate(2021, 8, 1)}, {"TIPO_TRATTAMENTO", 901},
        {"TIPO_COLTURA", 3}, {"FITOFARMACO", fito}, {"FERTILIZZANTE", ferti}});
    // This stale row proves whether a print replaced the scratch data of the account. It is
    // written before the switch to account 200 below, whose own row has to survive.
    fitoapporows::Insert({{"NOTE", "VECCHIA"}});
    testsupport::AsAccount as(200);
    fitoapporows::Insert({{"NOTE", "ALTRO ACCOUNT"}});
  }
  // Expecting exactly one row also checks that the stale row is gone after a print. Values stay
  // variants so that a test can tell NULL from zero.
  QVariantMap riga() {
    plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
    q.setSQL("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    QVariantMap v;
    for (const QString& f : q.fieldNames()) v.insert(f, q.FieldByName(f).value());
    return v;
  }
  // The counter rises only if the print reaches the callback, so it separates a refusal from a
  // printed sign.
  bool stampa(const QVariant& modello = 901, QDate d = {2021, 8, 1}) {
    return StampaCartello(modello, d, [this](plat::Report& r) {
      EXPECT_TRUE(r.Prepare());
      ++stampati;
    });
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    CoreTest::TearDown();
  }
  QString workDir;
  int stampati = 0;
};

// The planned rows are for crop 3, but the olive rule for registration 78 still counts, so the
// longest re-entry is 2 days: 48 hours, and 1 August becomes 3 August. DATA holds the day of
// printing, not that of the treatment.
TEST_F(QdcCartelloTest, WithADateTheSignCarriesTheLongestReentryOverEveryCrop) {
  msgs.inputs = {"01/08/2021"};
  ASSERT_TRUE(stampa()) << msgs.texts().join(" | ").toStdString();
  EXPECT_EQ(stampati, 1);
  const QVariantMap v = riga();
  EXPECT_EQ(v["CERTIFICAZIONE"].toString(), "01/08/2021");
  EXPECT_DOUBLE_EQ(v["GG_LAVORO"].toDouble(), 2);
  EXPECT_DOUBLE_EQ(v["QTA_TOT"].toDouble(), 48);
  EXPECT_EQ(v["AZIENDA_NOMI"].toString(), "03.08.2021");
  EXPECT_EQ(v["FITOFARMACO"].toInt(), 5);
  EXPECT_EQ(v["DATA"].toDate(), QDate::currentDate());
  // Fertilisers are left out; a comma in a name splits the line.
  EXPECT_EQ(v["APPEZZA_NOMI"].toString(), "ZOLFO *** BIO - SQNPI *** \r\nCUPRAVIT\r\n BLU *** SQNPI *** ");
  EXPECT_EQ(v["NOTE"].toString(), "ZOLFO\r\nRAME OSSICLORURO");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 200").toInt(), 1);
}

TEST_F(QdcCartelloTest, AnEmptyOrCancelledDateAsksAndPrintsNoReentry) {
  for (const char* risposta : {"", "\x1b"}) {
    msgs.inputs = {risposta};
    msgs.dialogAnswers = {plat::mbYes};
    ASSERT_TRUE(stampa()) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.texts().contains("Vuoi Creare un Cartello SENZA DATA?"));
    const QVariantMap v = riga();
    EXPECT_EQ(v["CERTIFICAZIONE"].toString(), "");
    EXPECT_TRUE(v["GG_LAVORO"].isNull());
    EXPECT_TRUE(v["QTA_TOT"].isNull());
    EXPECT_TRUE(v["AZIENDA_NOMI"].isNull());
    // Clearing the log keeps the question of the first round from satisfying the check of the
    // second.
    msgs.log.clear();
  }
  // No: nothing happens.
  msgs.inputs = {""};
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(stampa());
  EXPECT_EQ(stampati, 2);
}

// The two failures stop at different points. A bad date returns before the scratch table is
// touched, so the old row is still there; with no product found the old row has already been
// deleted and no new one is written.
TEST_F(QdcCartelloTest, ABadDateOrNoProductPrintsNothing) {
  msgs.inputs = {"31/31/2021"};
  EXPECT_FALSE(stampa());
  EXPECT_EQ(msgs.last(), "Data NON VALIDA 31/31/2021");
  EXPECT_EQ(riga()["NOTE"].toString(), "VECCHIA");
  msgs.inputs = {"01/08/2021"};
  EXPECT_FALSE(stampa(901, {2021, 8, 2}));
  EXPECT_EQ(msgs.last(), "Nessun recor trovato");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(stampati, 0);
}

}  // namespace
