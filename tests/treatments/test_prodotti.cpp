// Products of the account and of the common list: copying, matching rules by
// crop type, and which common products are usable on a day.
#include <gtest/gtest.h>

#include "Prodotti.h"
#include "Schema.h"
#include "TreatmentsFixture.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

TEST(FitoComune, UsableOnADay) {
  const QDate today(2026, 6, 15);
  const QDate past = today.addMonths(-1), ahead = today.addMonths(3), none;
  struct Case {
    QDate scadenza, revoca, smaltimento;
    bool usable;
  };
  const Case cases[] = {
      {ahead, none, none, true},      // authorised
      {past, none, none, false},      // authorisation ended
      {today, none, none, false},     // ends today: after today is required
      {none, none, none, false},      // no authorisation end known
      {ahead, ahead, none, true},     // revocation still to come
      {ahead, past, ahead, true},     // revoked last month, disposal period running
      {ahead, past, past, false},     // disposal period over
      {ahead, past, none, false},     // revoked without a disposal period
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitoComuneUtilizzabile(c.scadenza, c.revoca, c.smaltimento, today), c.usable)
        << c.scadenza.toString().toStdString() << " " << c.revoca.toString().toStdString() << " "
        << c.smaltimento.toString().toStdString();
}

class Prodotti : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    data->FDConnectionCOMUNI.Disconnect();
    db::LoadSampleProducts(comuniPath);
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, comuniPath);
  }
};

TEST_F(Prodotti, OneProductForTwoCropTypesIsOneCardAndTwoRules) {
  AddCrop(3, 100, "VITE BIANCA");
  AddCrop(4, 100, "VITE ROSSA");
  const int id = CopiaFitoDaComune(990001, 3);
  ASSERT_GT(id, 0);
  EXPECT_EQ(CopiaFitoDaComune(990001, 4), id);
  EXPECT_EQ(CopiaFitoDaComune(990001, 4), id);
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 990001"), 1);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND FITO_NREG = 990001"), 2);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND FITO_NREG = 990001 AND TIPO_COLTURA_ID_COMUNE = 1169"), 2);
  // The card carries the common data, the rule the common rule.
  EXPECT_EQ(Value("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = ?", {id}).toString(), "RAMEOK 20 WG EXTRA");
  EXPECT_EQ(Value("SELECT PRINCIPIO_ATTIVO FROM FITOFARMACI WHERE ID = ?", {id}).toString(), "COPPER OXYCHLORIDE");
  EXPECT_DOUBLE_EQ(Value("SELECT GRAMMI_RAME_PER_100G_PRODOTTO FROM FITOFARMACI WHERE ID = ?", {id}).toDouble(), 20);
  EXPECT_EQ(Value("SELECT TEMPO_DI_COPERTURA FROM FITO_COLTURA WHERE ACCOUNT = 100 AND TIPO_COLTURA = 4").toInt(), 7);
  // The revocation date of the common list becomes the card's.
  const int revoked = CopiaFitoDaComune(990004, 3);
  EXPECT_EQ(Value("SELECT DATA_REVOCA FROM FITOFARMACI WHERE ID = ?", {revoked}).toDate(), QDate(2021, 1, 4));
  EXPECT_EQ(CopiaFitoDaComune(123456, 3), 0);
  // Account 200 gets its own card.
  AccountUtente = 200;
  AddCrop(5, 200, "VITE");
  EXPECT_NE(CopiaFitoDaComune(990001, 5), id);
  EXPECT_EQ(Count("FITOFARMACI", "NUMERO_REGISTRAZIONE = 990001"), 2);
}

TEST_F(Prodotti, CommonRulesFollowTheCommonCropType) {
  AddCrop(3, 100, "VITE");
  AddCrop(4, 100, "SENZA COMUNE", QVariant());
  AddCrop(6, 100, "OLIVO", 9999);
  EXPECT_EQ(RegoleComuniFito(990001, 3).size(), 1);
  EXPECT_TRUE(RegoleComuniFito(990001, 4).isEmpty());
  EXPECT_TRUE(RegoleComuniFito(990001, 6).isEmpty());
  EXPECT_TRUE(RegoleComuniFito(990001, 77).isEmpty());
  // Copied for a crop type without a common one: the account's rule row, empty.
  CopiaFitoDaComune(990001, 4);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND TIPO_COLTURA = 4 AND TEMPO_DI_COPERTURA IS NULL"), 1);
}

TEST_F(Prodotti, CommonProductRevokedLastMonthIsUsableWhileItsStockMayBeUsed) {
  const QDate today = QDate::currentDate();
  // The common products list: another database, whose rows no account owns.
  Exec(comuni(),
       "INSERT INTO FITOFARMACI (NUMERO_REGISTRAZIONE, DESCRIZIONE, SCADENZA_AUTORIZZAZIONE, DATA_DECORRENZA_REVOCA,"
       " DATA_SMALTIMENTO_SCORTE) VALUES (?, ?, ?, ?, ?)",
       {880001, "REVOCATO CON SCORTE", today.addYears(2), today.addMonths(-1), today.addMonths(2)});
  Exec(comuni(),
       "INSERT INTO FITOFARMACI (NUMERO_REGISTRAZIONE, DESCRIZIONE, SCADENZA_AUTORIZZAZIONE, DATA_DECORRENZA_REVOCA,"
       " DATA_SMALTIMENTO_SCORTE) VALUES (?, ?, ?, ?, ?)",
       {880002, "REVOCATO SCORTE FINITE", today.addYears(2), today.addMonths(-1), today.addDays(-1)});
  Exec(comuni(),
       "INSERT INTO FITOFARMACI (NUMERO_REGISTRAZIONE, DESCRIZIONE, SCADENZA_AUTORIZZAZIONE, DATA_DECORRENZA_REVOCA)"
       " VALUES (?, ?, ?, ?)",
       {880003, "REVOCATO SENZA SCORTE", today.addYears(2), today.addMonths(-1)});
  const QList<int> usable = FitoComuniUtilizzabili(today);
  EXPECT_TRUE(usable.contains(880001));
  EXPECT_FALSE(usable.contains(880002));
  EXPECT_FALSE(usable.contains(880003));
  EXPECT_TRUE(usable.contains(990001));
  EXPECT_FALSE(usable.contains(990004));  // the sample's revoked product
}

}  // namespace
