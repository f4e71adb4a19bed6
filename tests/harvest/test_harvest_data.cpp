/*
 * Checks the harvest's data functions against a real database: saving and deleting deliveries,
 * guarding disciplinari in use, correcting and cancelling weights, grouping plots for the
 * simulation, and the figures of the print and variants queries. A delivery travels from a
 * RaccoltaForm through SaveDelivery into RACCOLTA, and is read back by SQL or through the shared
 * queries. Those queries keep their rows, so they are closed and reopened after a change.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <tuple>

#include "DBReport.h"
#include "HarvestData.h"
#include "HarvestFixture.h"
#include "Seed.h"
#include "SeedHarvest.h"

using namespace harvest;
using harvesttest::HarvestTest;
using testsupport::Exec;

TEST_F(HarvestTest, DocumentCodesCountOnlyTheAccountsOwn) {
  // If the other account's code counted, the next one would be R000008.
  Delivery(200, {.raggruppamento = "R000007"});
  EXPECT_EQ(NewDocCode(), "R000001");
  // An id of 0 asks for a new row, and SaveDelivery puts the new key in it. It returns the error
  // text, empty when the row was stored.
  int id = 0;
  ASSERT_EQ(SaveDelivery(Form(NewDocCode()), id), "");
  EXPECT_EQ(NewDocCode(), "R000002");
}

TEST_F(HarvestTest, SecondRowRewritesTheDocumentAndKeepsOwnColumns) {
  int first = 0, second = 0;
  ASSERT_EQ(SaveDelivery(Form("R000001", "10"), first), "");
  RaccoltaForm f = Form("R000001", "20");
  f.dataDoc = QDate::currentDate().addDays(-1);
  // A carrier of 0 means none and is stored as NULL, in the document's first row too.
  f.trasporta = 0;
  ASSERT_EQ(SaveDelivery(f, second), "");
  EXPECT_NE(first, second);
  // Date and carrier belong to the document, so saving the second row changes them in the first.
  // Quintals belong to the row: the first keeps its 10.
  EXPECT_EQ(Value("SELECT DATA_DOC FROM RACCOLTA WHERE ID = ?", {first}).toDate(), f.dataDoc);
  EXPECT_EQ(Count("RACCOLTA", "RAGGRUPPAMENTO = 'R000001' AND AZIENDA_CHE_TRASPORTA IS NULL"), 2);
  EXPECT_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {first}).toDouble(), 10);
  EXPECT_EQ(Value("SELECT LUOGHI_IDS FROM RACCOLTA WHERE ID = ?", {first}).toString(), "9001");

  // Without carrier the deliveries are still listed, with an empty carrier name.
  plat::DbQuery& q = data->Q("SQLRaccolta");
  q.Close();
  CustomOpenQuery(q);
  EXPECT_EQ(q.RecordCount(), 2);
  ASSERT_TRUE(q.Locate("ID", first));
  EXPECT_EQ(q.FieldByName("NOME_AZ_TRASP").asString(), "");
  // 10 + 20, the quintals of both rows.
  EXPECT_DOUBLE_EQ(q.aggregateValue("SUM_QLI_CONSEGNATI").toDouble(), 30);
  // The two forms differ in the quintals alone: 10 is already in the list, 11 is not.
  EXPECT_TRUE(IsDuplicateDelivery(q, Form("R000001", "10")));
  EXPECT_FALSE(IsDuplicateDelivery(q, Form("R000001", "11")));
}

TEST_F(HarvestTest, ChangeUpdatesTheRowAndFailureStoresNothing) {
  int id = 0;
  ASSERT_EQ(SaveDelivery(Form("R000001", "10"), id), "");
  // A key other than 0 makes the save an update of that row: the key stays and the count remains
  // 1.
  int same = id;
  ASSERT_EQ(SaveDelivery(Form("R000001", "11"), same), "");
  EXPECT_EQ(same, id);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Value("SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {id}).toDouble(), 11);

  // A note too long for its column fails the rewrite: the row is not written either.
  RaccoltaForm f = Form("R000002", "5");
  f.note = QString(300, 'x');
  int none = 0;
  EXPECT_NE(SaveDelivery(f, none), "");
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 1);
  // Quintals that are not a number stop before the database.
  none = 0;
  EXPECT_NE(SaveDelivery(Form("R000002", "dodici"), none), "");
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 1);
}

TEST_F(HarvestTest, DeletingADocumentRemovesAllItsRowsOfThisAccountOnly) {
  for (int i = 0; i < 3; ++i) {
    int id = 0;
    ASSERT_EQ(SaveDelivery(Form("R000001", QString::number(10 + i)), id), "");
  }
  // The same code under another account: it must outlive the deletion, which goes by account as
  // well as by code.
  Delivery(200, {.raggruppamento = "R000001"});
  EXPECT_TRUE(DeleteDocument("R000001"));
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 200 AND RAGGRUPPAMENTO = 'R000001'"), 1);
}

TEST_F(HarvestTest, DisciplinareUsedByDeliveriesOrVariantsIsNotDeleted) {
  plat::DbQuery& q = data->Q("SQLDisciplinare");
  q.Close();
  CustomOpenQuery(q);
  int id = 0;
  // This delivery refers to disciplinare 9001, which is enough to block its deletion.
  ASSERT_EQ(SaveDelivery(Form("R000001"), id), "");
  ASSERT_TRUE(q.Locate("ID", 9001));
  EXPECT_FALSE(DeleteDisciplinare(q));
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9001"), 1);

  seed::Add(main(), seed::Disciplinare{.id = 9100, .account = 100, .name = "B", .year = 2024});
  seed::Add(main(), seed::Disciplinare{.id = 9101, .account = 100, .name = "C", .year = 2024});
  // The variant ties up 9100. Nothing refers to 9101, so that one can go once the question is
  // answered yes.
  seed::AddVariant(main(), 100, {{"ID", 9100}, {"DISCIPLINARE", 9100}});
  q.Close();
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 9100));
  EXPECT_FALSE(DeleteDisciplinare(q));
  ASSERT_TRUE(q.Locate("ID", 9101));
  msgs.dialogAnswers << plat::mbYes;
  EXPECT_TRUE(DeleteDisciplinare(q));
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9101"), 0);
}

TEST_F(HarvestTest, WeightCorrectionsAndCancellationsAreStored) {
  // An empty note is stored as NULL, so 9002 covers the row without a note.
  for (const auto& [id, kg, n] : {std::tuple{9001, 1200, "cassa 3"}, std::tuple{9002, 800, ""}})
    seed::Add(main(), seed::Event{.id = id, .type = 905, .place = 9001, .at = QDateTime::currentDateTime(),
                                  .work = 105, .quantity = kg, .note = *n ? QVariant(n) : QVariant()});
  auto note = [&](int id) { return Value("SELECT NOTE FROM EVENTO WHERE ID = ?", {id}).toString(); };
  // New weight first, then the old one. The note keeps the first weight only: the second
  // correction finds the mark already there and leaves 1200, not 1150.
  SetWeight(9001, 1150, 1200);
  EXPECT_EQ(note(9001), "cassa 3 PESO ORIGINALE 1200");
  SetWeight(9001, 1100, 1150);
  EXPECT_EQ(note(9001), "cassa 3 PESO ORIGINALE 1200");
  EXPECT_EQ(Value("SELECT QUANTITA FROM EVENTO WHERE ID = 9001").toDouble(), 1100);

  Exec(main(), "UPDATE EVENTO SET NOTE = 'cassa 3' WHERE ID = 9001");
  // The same call cancels and reactivates. Cancelling sets the deletion date and puts the word
  // before the note; the next call takes both away.
  ToggleWeight(9001);
  EXPECT_EQ(note(9001), "ANNULLATO cassa 3");
  EXPECT_EQ(Count("EVENTO", "ID = 9001 AND DATA_ELIMINAZIONE IS NOT NULL"), 1);
  ToggleWeight(9001);
  EXPECT_EQ(note(9001), "cassa 3");
  EXPECT_EQ(Count("EVENTO", "ID = 9001 AND DATA_ELIMINAZIONE IS NULL"), 1);
  ToggleWeight(9002);
  // 9002 is not toggled back: it stays cancelled and drops out of the filtered list below.
  EXPECT_EQ(note(9002), "ANNULLATO ");

  // A note at the column's limit stays within it.
  Exec(main(), "UPDATE EVENTO SET NOTE = ? WHERE ID = 9002", {QString(1000, 'n')});
  // The note already fills the column, so the mark cannot make it longer.
  SetWeight(9002, 700, 800);
  EXPECT_EQ(note(9002).size(), 1000);

  plat::DbQuery& q = data->Q("SQLQta");
  q.Close();
  CustomOpenQuery(q);
  q.setFilter(AppFilterText({{}, {}, 0, AppStato::NonAnnullati}));
  q.setFiltered(true);
  EXPECT_EQ(q.RecordCount(), 1);
  ASSERT_TRUE(q.Locate("ID", 9001));
  // The last correction left 1100 kg, that is 11 quintals.
  EXPECT_DOUBLE_EQ(q.FieldByName("QUANTITA_QLI").asFloat(), 11);
  EXPECT_EQ(q.FieldByName("NOME_LUOGO").asString(), "L1");
}

TEST_F(HarvestTest, SimulationGroupsLeaveOutSmallPlotsAndCountEachDisciplinare) {
  // The plot of 10 is too small to count; the two others make the 5000 + 2500 = 7500 expected
  // below, one group for each.
  Plot(9001, 10, 2020);
  Plot(9002, 5000, 2023);
  Plot(9003, 2500, 2020);
  auto groups = SimulationGroups(9001, 2024);
  ASSERT_EQ(groups.size(), 2u);
  double area = 0;
  for (const SimGroup& g : groups) area += g.area;
  EXPECT_DOUBLE_EQ(area, 7500);

  // A second disciplinare of the same variety and year doubles the groups: 2 plots x 2 rules = 4.
  // For 2030 there is no rule, hence no group.
  seed::Add(main(), seed::Disciplinare{.id = 9200, .account = 100, .name = "BIS", .variety = 9001, .year = 2024});
  groups = SimulationGroups(9001, 2024);
  EXPECT_EQ(groups.size(), 4u);
  EXPECT_TRUE(SimulationGroups(9001, 2030).empty());
}

TEST_F(HarvestTest, PrintQueryGroupsPerDocumentAndFollowsTheCompany) {
  int id = 0;
  ASSERT_EQ(SaveDelivery(Form("R000001", "10"), id), "");
  id = 0;
  ASSERT_EQ(SaveDelivery(Form("R000001", "5"), id), "");
  seed::Add(main(), seed::Company{.id = 9002, .account = 100, .code = "A2", .name = "ALTRA", .shortName = "ALTRA"});
  RaccoltaForm other = Form("R000002", "7");
  // A second company with its own document, so that the company filter has something to leave out.
  other.proprietaria = 9002;
  other.numeroDoc = "16";
  id = 0;
  ASSERT_EQ(SaveDelivery(other, id), "");

  // The end is tomorrow, so deliveries dated today fall inside the period.
  RaccoltaFilter f{QDate(QDate::currentDate().year(), 1, 1), QDate::currentDate().addDays(1)};
  OpenDocRaccolto(f);
  plat::DbQuery& q = MDBReport->Q("SQLDocRaccolto");
  EXPECT_EQ(q.RecordCount(), 2);
  f.azienda = 9001;
  OpenDocRaccolto(f);
  ASSERT_EQ(q.RecordCount(), 1);
  // The two rows of R000001 print as one: 10 + 5 = 15.
  EXPECT_DOUBLE_EQ(q.FieldByName("PESO_QLI").asFloat(), 15);
  EXPECT_EQ(q.FieldByName("NUMERO_DOC").asString(), "15");
}

// The variants list on a real vineyard's figures: 2,2 ha checked at 90 q/ha
// against a rule of 108 q/ha paid 85,83 € on average.
TEST_F(HarvestTest, VariantsListComputesEurosOfAVineyard) {
  Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_TOTALE = 108, EURO_AVG_QLE_HA = 85.83 WHERE ID = 9001");
  // 22000 square metres are 2,2 ha, and 2,2 x 90 gives the 198 quintals checked.
  seed::AddVariant(main(), 100, {{"ID", 1}, {"AZIENDA", 9001}, {"DISCIPLINARE", 9001}, {"SUPERFICIE", 22000},
      {"QLI_HA_VERBALE_TOT", 90}, {"QLI_SEL_VERBALE_TOT", 198}});
  plat::DbQuery& q = data->Q("SQLDisciplinaVAR");
  q.Close();
  q.ParamByName("ACCOUNT").setAsInteger(100);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  // The rule allows 2,2 x 108 = 237,6 quintals; 198 - 237,6 = -39,6.
  EXPECT_DOUBLE_EQ(q.FieldByName("QLI_SEL_NORMALE_TOT").asFloat(), 237.6);
  EXPECT_DOUBLE_EQ(q.FieldByName("DIFF_QLI_TOT").asFloat(), -39.6);
  // 198 x 85,83 = 16994,34. The full yield gives 237,6 x 85,83 = 20393,208, shown as 20393,21, and
  // the difference is -3398,87.
  EXPECT_DOUBLE_EQ(q.FieldByName("EURO_SEL_RIDOTTO_TOT").asFloat(), 16994.34);
  EXPECT_DOUBLE_EQ(q.FieldByName("EURO_SEL_NORMALE_TOT").asFloat(), 20393.21);
  EXPECT_DOUBLE_EQ(q.FieldByName("DIFF_EURO_TOT").asFloat(), -3398.87);
}
