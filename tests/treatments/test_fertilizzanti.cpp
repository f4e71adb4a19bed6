// The fertiliser card on the shared list of the account's fertilisers, and
// the stock on hand that list computes.
#include <gtest/gtest.h>

#include <QComboBox>

#include "Fertilizzanti.h"
#include "TreatmentsFixture.h"

namespace {

using namespace treattest;

class FertiCard : public TreatmentsTest {
 protected:
  plat::DbQuery& list() { return data->Q("SQLFertilizzanti"); }
  void open() {
    CustomOpenQuery(list());
  }
  // A fertiliser of account 100 with every required field.
  void AddComplete(int id, double costo) {
    seed::Add(main(), seed::Fertiliser{.id = id, .name = "CONCIME", .unit = "KG", .cost = costo,
        .more = {{"TIPO_FERTILIZZANTE", "FOGLIARE"}, {"CON_ATOMIZZATORE", "TRUE"}, {"COMPOSIZIONE_NPK", "0 - 0 - 0"},
                 {"PERC_RICARICO", 20}, {"ALIVA", 10}, {"DOSE_HA_MAX", 3}}});
  }
};

TEST_F(FertiCard, ANewCardStartsWithItsDefaults) {
  open();
  list().Append();
  TfrmFertilizzanti f;
  f.show();
  EXPECT_EQ(list().FieldByName("COMPOSIZIONE_NPK").asString(), "0 - 0 - 0");
  EXPECT_EQ(list().FieldByName("BIO_CONSENTITO").asString(), "TRUE");
  EXPECT_EQ(list().FieldByName("CON_ATOMIZZATORE").asString(), "TRUE");
  EXPECT_DOUBLE_EQ(list().FieldByName("PERC_RICARICO").asFloat(), 10);
  EXPECT_DOUBLE_EQ(list().FieldByName("ALIVA").asFloat(), 10);
  EXPECT_EQ(list().FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(f.tsBio->isOn());
  EXPECT_TRUE(f.tsConAto->isOn());
  EXPECT_EQ(f.cbIva->currentText(), "10");
  list().Cancel();
}

TEST_F(FertiCard, NutrientsAndCostWithVat) {
  open();
  list().Append();
  TfrmFertilizzanti f;
  f.show();
  f.eAzoto->setText("15");
  f.eFosforo->clear();
  f.ePotassio->setText("30");
  f.compilaNPK();
  EXPECT_EQ(list().FieldByName("COMPOSIZIONE_NPK").asString(), "15 - 0 - 30");
  EXPECT_DOUBLE_EQ(list().FieldByName("AZOTO_QTA_UM").asFloat(), 0.15);
  EXPECT_DOUBLE_EQ(list().FieldByName("FOSFORO_QTA_UM").asFloat(), 0);
  EXPECT_DOUBLE_EQ(list().FieldByName("POTASSIO_QTA_UM").asFloat(), 0.30);
  // Quantities per unit read with two decimals, as the card writes them.
  EXPECT_EQ(f.N_Qta->text(), "0,15");
  EXPECT_EQ(f.P_Qta->text(), "0,00");
  EXPECT_EQ(f.K_Qta->text(), "0,30");
  f.eCosto->setText("12,50");
  f.cbIva->setCurrentIndex(f.cbIva->findText("22"));
  emit f.cbIva->activated(f.cbIva->currentIndex());
  EXPECT_DOUBLE_EQ(list().FieldByName("COSTO_CON_IVA").asFloat(), 15.25);
  EXPECT_EQ(f.eCostoeIva->text(), "15,25");
  EXPECT_DOUBLE_EQ(list().FieldByName("ALIVA").asFloat(), 22);
  list().Cancel();
}

TEST_F(FertiCard, TheSupplierIsChosenAmongTheAccountsOnly) {
  seed::Add(main(), seed::Party{.id = 7, .account = 100, .code = "F1", .name = "AGRARIA NOSTRA", .kind = "FOR"});
  seed::Add(main(), seed::Party{.id = 8, .account = 200, .code = "F1", .name = "AGRARIA ALTRUI", .kind = "FOR"});
  open();
  list().Append();
  TfrmFertilizzanti f;
  f.show();
  const int i = f.cblFornitore->findText("AGRARIA NOSTRA");
  ASSERT_GE(i, 0);
  EXPECT_LT(f.cblFornitore->findText("AGRARIA ALTRUI"), 0);
  f.cblFornitore->setCurrentIndex(i);
  emit f.cblFornitore->activated(i);
  EXPECT_EQ(list().FieldByName("FORNITORE").asInteger(), 7);
  list().Cancel();
}

TEST_F(FertiCard, MissingLinesInOrderAndCancelAsks) {
  open();
  list().Append();
  {
    TfrmFertilizzanti f;
    f.show();
    msgs.dialogAnswers = {plat::mbOK};
    f.Confirm();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(msgs.last(),
              QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n"
                                "- Tipo Fertilizzante\r\n- Dose Massima HA\r\n- Unità di misura\r\n"));
    // Something typed: leaving asks.
    f.eDescrizione->setText("UREA");
    msgs.dialogAnswers = {plat::mbNo};
    f.Cancel();
    EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate al FERTILIZZANTE?");
    EXPECT_TRUE(f.isVisible());
    msgs.dialogAnswers = {plat::mbYes};
    f.Cancel();
    EXPECT_FALSE(f.isVisible());
  }
  EXPECT_EQ(list().state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(Count("FERTILIZZANTI"), 0);
}

TEST_F(FertiCard, ASavedPriceChangeRecostsTheTreatments) {
  const int year = QDate::currentDate().year();
  AddComplete(30, 10);
  AddTreatment(100, QDate(year, 4, 1), 5, {}, 1, 30);
  AddPlannedTreatment(100, QDate(year, 9, 1), 5, std::nullopt, 30);
  open();
  ASSERT_TRUE(list().Locate("ID", 30));
  list().Edit();
  TfrmFertilizzanti f;
  f.show();
  f.eCosto->setText("12");
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {QDate(year, 1, 1).toString("dd/MM/yyyy"), QDate(year, 12, 31).toString("dd/MM/yyyy")};
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Modifica eseguita correttamente");
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FERTILIZZANTI WHERE ID = 30").toDouble(), 12);
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI WHERE FERTILIZZANTE = 30").toDouble(), 60);
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO_TOTALE FROM TRATTAMENTI WHERE FERTILIZZANTE = 30").toDouble(), 72);
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE FERTILIZZANTE = 30").toDouble(), 60);
}

TEST_F(FertiCard, ChangingOnlyTheMarkUpOrAnUnusedFertiliserAsksNothing) {
  AddComplete(30, 10);
  AddComplete(31, 10);
  AddTreatment(100, QDate::currentDate(), 5, {}, 1, 30);
  open();
  struct Case {
    int id;
    QString costo, ricarico;
  } cases[] = {{30, "10", "35"}, {31, "15", "20"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(list().Locate("ID", c.id));
    list().Edit();
    TfrmFertilizzanti f;
    f.show();
    f.eCosto->setText(c.costo);
    f.eRicarico->setText(c.ricarico);
    f.Confirm();
    EXPECT_FALSE(f.isVisible());
    list().Refresh();
  }
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FERTILIZZANTI WHERE ID = 31").toDouble(), 15);
  EXPECT_DOUBLE_EQ(Value("SELECT PERC_RICARICO FROM FERTILIZZANTI WHERE ID = 30").toDouble(), 35);
}

TEST_F(FertiCard, StockOnHandAndOnlyTheAccountsFertilisers) {
  AddFertiliser(30, 100, "CONCIME", 100);
  AddFertiliser(40, 200, "ALTRUI", 7);
  const QDate d(2025, 3, 1);
  AddDoc(100, 1, "+ CARICO", d, 50, 0, 30);
  AddDoc(100, 1, "- SCARICO", d, 10, 0, 30);
  AddDoc(200, 1, "+ CARICO", d, 999, 0, 30);  // another account's document
  AddTreatment(100, d, 15, {}, 1, 30);
  AddUser(1, 100, 1);
  AddWithdrawal(100, 1, QDateTime(d, QTime(8, 0)), 4, {}, 30);
  const int imported = AddWithdrawal(100, 1, QDateTime(d, QTime(9, 0)), 100, {}, 30);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = 'TRUE' WHERE ID = ?", {imported});
  const int cancelled = AddWithdrawal(100, 1, QDateTime(d, QTime(10, 0)), 100, {}, 30);
  Exec(main(), "UPDATE EVENTO SET DATA_ELIMINAZIONE = ? WHERE ID = ?", {d, cancelled});
  open();
  ASSERT_EQ(list().RecordCount(), 1);
  EXPECT_EQ(list().FieldByName("DESCRIZIONE").asString(), "CONCIME");
  EXPECT_DOUBLE_EQ(list().FieldByName("GIACENZA").asFloat(), 100 + 50 - 10 - 15 - 4);
}

}  // namespace
