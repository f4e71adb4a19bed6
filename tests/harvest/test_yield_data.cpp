/*
 * Runs the yield calculations against a seeded test database and reads back the tables they write.
 * Each test sets the figures of a disciplinare, adds plots, deliveries or variants, calls one
 * calculation and compares stored columns with amounts worked out by hand. The two yield checks
 * write to RESE, which the chart and the euro totals then read, and the per-plot print writes to
 * DISCIPLINARE_RESE_APPO. Rows of account 200, often under the same numbers, sit beside those of
 * account 100 to show that a calculation neither counts nor deletes them. The remaining tests
 * cover a report query, maturation values and the copying of disciplinari into another year.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include "DBReport.h"
#include "HarvestFixture.h"
#include "Seed.h"
#include "SeedHarvest.h"
#include "YieldData.h"

using namespace harvest;
using harvesttest::HarvestTest;
using testsupport::Exec;

namespace {

// The figures set here are the starting point of each test; a test that needs others overwrites
// them on row 9001 before it calls the calculation.
class YieldTest : public HarvestTest {
 protected:
  void SetUp() override {
    RegisterYieldQueries();
    HarvestTest::SetUp();
    // There is no WHERE, so the disciplinari of both accounts get these figures. A full-age
    // hectare then yields 100 quintals, a first-year one 60, and the average price is 9 euro a
    // quintal.
    Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_TOTALE = 100, RESA_QLI_HA_TOTALE_ANNO1 = 60,"
                 " RESA_QLI_HA_ANNO_SUPERO = 20, EURO_QLE_SUPERO = 5, RESA_QLI_HA_ANNO1 = 50, EURO_AVG_QLE_HA = 9");
    // Estates 12 and 112 of account 100: a code "0012" is never estate 112.
    for (int p : {12, 112})
      seed::Add(main(), seed::Estate{.id = p, .account = 100, .code = "P", .name = QString("PODERE %1").arg(p),
          .company = 9001, .place = 9001});
  }
  // Area is in square metres and anno is the planting year, from which the age is counted: 2020 is
  // age 4 in a 2024 check. For account 200 the offset of 50 moves the farm, place, crop type and
  // variety to that account's own records, but podere is used as passed, so the caller must give
  // an estate of the right account.
  void PlotOn(int id, int podere, double area, int anno, int account = 100) {
    const int o = account == 100 ? 0 : 50;
    seed::Add(main(), seed::Plot{.id = id, .account = account, .code = "AP", .name = QString("APP %1").arg(id),
        .company = 9001 + o, .estate = podere, .place = 9001 + o, .cropType = 9001 + o, .variety = 9001 + o,
        .area = area, .more = {{"ANNO_IMPIANTO", anno}}});
  }
  // The estate goes in as the text a delivery stores, such as "0012", not as a number, so the
  // calculation has to match code and number itself.
  void Delivered(const QString& poderi, double qli, int account = 100) {
    Delivery(account, {.disciplinare = account == 100 ? 9001 : 9051, .qliConsegnati = qli, .poderiIds = poderi});
  }
};

}  // namespace

// Estate 12 may produce 100 quintals and delivers 130; estate 112 may produce none and delivers
// 40. Since "0112" ends in the digits 12, a match on part of the text would credit the 40 quintals
// to the wrong estate.
TEST_F(YieldTest, CheckPerEstateComparesDeliveriesByEstateNumber) {
  PlotOn(1, 12, 10000, 2020);   // producible 100
  PlotOn(2, 112, 10000, 2024);  // age 0: producible 0
  PlotOn(3, 9051, 10000, 2020, 200);
  Delivered("0012", 130);
  Delivered("0112", 40);
  Delivered("9051", 999, 200);
  // This row takes ID 10, the number the first row of account 100 also gets, so clearing or
  // numbering without regard to the account would show up here.
  Exec(main(), "INSERT INTO RESE (ID, ACCOUNT, AZIENDA, DISCIPLINARE, ANNO_DISCIPLINARE, VARIETA_COLTURA)"
               " VALUES (10, 200, 9051, 9051, 2024, 9051)");

  // The totals cover both estates: 100 + 0 producible and 130 + 40 = 170 delivered.
  const EstateCheck c = ReseSuDisciplinare({.anno = 2024});
  EXPECT_EQ(c.rows, 2);
  EXPECT_DOUBLE_EQ(c.producibili, 100);
  EXPECT_DOUBLE_EQ(c.prodotti, 170);
  EXPECT_EQ(Value("SELECT LIST(ID, ',') FROM (SELECT ID FROM RESE WHERE ACCOUNT = 100 ORDER BY ID)").toString(),
            "10,20");
  // Delta is delivered less producible, 130 - 100 = 30, and the percentage is that delta over the
  // producible 100, hence the same figure.
  EXPECT_DOUBLE_EQ(Value("SELECT DELTA FROM RESE WHERE ACCOUNT = 100 AND PODERE = 12").toDouble(), 30);
  EXPECT_DOUBLE_EQ(Value("SELECT VARIAZIONE_PERC FROM RESE WHERE ACCOUNT = 100 AND PODERE = 12").toDouble(), 30);
  // A plot planted in the year of the check yields nothing, yet the estate keeps its row because
  // it has deliveries to show.
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_PRODUCIBILI FROM RESE WHERE ACCOUNT = 100 AND PODERE = 112").toDouble(), 0);
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_PRODOTTI FROM RESE WHERE ACCOUNT = 100 AND PODERE = 112").toDouble(), 40);
  EXPECT_EQ(Value("SELECT NOME_AZIENDA FROM RESE WHERE ACCOUNT = 100 AND PODERE = 12").toString(), "PROVA");
  // The other account's row of the same number stays.
  EXPECT_EQ(Count("RESE", "ACCOUNT = 200"), 1);

  // The chart and the euro totals take no year or filter; they are read here while the 2024 rows
  // are still in RESE, before the 2019 run empties them.
  const std::vector<ChartBar> bars = ReseChart();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].label, "L1 DO");
  double ep = 0, ed = 0;
  ReseEuroTotals(ep, ed);
  // At the average price of 9 euro, 100 producible quintals make 900 and 170 delivered ones make
  // 1530.
  EXPECT_DOUBLE_EQ(ep, 900);
  EXPECT_DOUBLE_EQ(ed, 1530);

  // A year without pairs leaves the account's rows empty.
  EXPECT_EQ(ReseSuDisciplinare({.anno = 2019}).rows, 0);
  EXPECT_EQ(Count("RESE", "ACCOUNT = 100"), 0);
}

// One hectare of age 3 at 12 + 3 quintals gives 15 quintals, worth 12 x 100 + 3 x 50 = 1350 euro.
TEST_F(YieldTest, SyntheticCheckAddsTheVariantsOfTheFarm) {
  PlotOn(1, 12, 10000, 2021);
  Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO = 12, RESA_QLI_HA_ANNO_SUPERO = 3, EURO_QLE = 100,"
               " EURO_QLE_SUPERO = 50 WHERE ID = 9001");
  for (auto [id, sup, diff] : {std::tuple{1, 5000.0, -3.0}, std::tuple{2, 3000.0, -1.5}})
    seed::AddVariant(main(), 100, {{"ID", id}, {"AZIENDA", 9001}, {"DISCIPLINARE", 9001}, {"SUPERFICIE", sup},
        {"QLI_DIFFERENZA_TOT", diff}});
  // This variant names the same farm and disciplinare as the two above, so only the account keeps
  // its 9999 square metres and -99 quintals out of the sums.
  seed::AddVariant(main(), 200, {{"ID", 3}, {"AZIENDA", 9001}, {"DISCIPLINARE", 9001}, {"SUPERFICIE", 9999},
      {"QLI_DIFFERENZA_TOT", -99}});
  ASSERT_EQ(ReseSintetico({.anno = 2024}), 1);
  EXPECT_EQ(Value("SELECT ID FROM RESE WHERE ACCOUNT = 100").toInt(), 1);
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_RESA_DISCI_TOT FROM RESE WHERE ACCOUNT = 100").toDouble(), 15);
  EXPECT_DOUBLE_EQ(Value("SELECT EUR_TOTALI FROM RESE WHERE ACCOUNT = 100").toDouble(), 1350);
  // The two variants add up to 5000 + 3000 = 8000 square metres and -3 - 1,5 = -4,5 quintals. The
  // 10,5 quintals left, at the average price of 1350 / 15 = 90, are worth 945 euro.
  EXPECT_DOUBLE_EQ(Value("SELECT SUPERFICIE_VARIAZIONE FROM RESE WHERE ACCOUNT = 100").toDouble(), 8000);
  EXPECT_DOUBLE_EQ(Value("SELECT EUR_TOTALI_VARIAZIONE FROM RESE WHERE ACCOUNT = 100").toDouble(), 945);
  EXPECT_EQ(Value("SELECT NOTE FROM RESE WHERE ACCOUNT = 100").toString(),
            "DISCIPLINARE SOGGETTO A VARIAZIONE SU MQ. 8.000,00 VARIAZIONE RESA Q.LI -4,50 RESA CONCESSA Q.LI 10,50");
}

// Two equal plots of 2000 square metres differ only in that the variant lists plot 12. Plot 112
// must keep the full figures although its number contains the same digits.
TEST_F(YieldTest, PerPlotPrintAppliesTheListingVariantPlotByPlot) {
  Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO = 12, RESA_QLI_HA_ANNO_SUPERO = 3, EURO_QLE = 100,"
               " EURO_QLE_SUPERO = 50 WHERE ID = 9001");
  PlotOn(12, 12, 2000, 2021);
  PlotOn(112, 112, 2000, 2021);
  seed::AddVariant(main(), 100, {{"ID", 1}, {"AZIENDA", 9001}, {"DISCIPLINARE", 9001}, {"APPEZZAMENTI_IDS", "0012"},
      {"QLI_HA_VERBALE", 10}});
  Exec(main(), "INSERT INTO DISCIPLINARE_RESE_APPO (ID, ACCOUNT, DISCIPLINARE) VALUES (1, 200, 'ALTRO')");
  const PlotPrint p = ReseConVariazioni({.anno = 2024});
  EXPECT_EQ(p.rows, 2);
  EXPECT_TRUE(p.variantListed);
  EXPECT_EQ(Value("SELECT NOTE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100 AND APPEZZAMENTO = 'APP 12'").toString(),
            "Resa Ridotta a 10,00 Qli HA");
  // The variant grants 10 quintals a hectare, 2 on this plot, against the 15 a hectare, 3 on the
  // plot, of the disciplinare: a delta of -1.
  EXPECT_DOUBLE_EQ(
      Value("SELECT QLI_APP_DELTA FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100 AND APPEZZAMENTO = 'APP 12'").toDouble(),
      -1);
  EXPECT_TRUE(
      Value("SELECT NOTE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100 AND APPEZZAMENTO = 'APP 112'").isNull());
  // Without a variant the plot keeps 2,4 base quintals at 100 and 0,6 more at 50, 270 euro in all.
  EXPECT_DOUBLE_EQ(
      Value("SELECT EUR_APP_DISC_TOT FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100 AND APPEZZAMENTO = 'APP 112'")
          .toDouble(),
      270);
  EXPECT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 200"), 1);
}

// A plot whose amount is past its column stops the fill: the message names the
// estate, and the account's rows of the last fill stay as they were.
TEST_F(YieldTest, PerPlotPrintRefusingAPlotKeepsTheLastFill) {
  Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO = 100, EURO_QLE = 100 WHERE ID = 9001");
  PlotOn(12, 12, 10000, 2000);
  // This good fill leaves one row worth 100 quintals x 100 euro = 10000, the state the refused
  // fill has to preserve.
  ASSERT_EQ(ReseConVariazioni({.anno = 2024}).rows, 1);
  PlotOn(112, 112, 10000, 2000);
  // The price belongs to the disciplinare both plots share, so the refusal comes from the price
  // and not from the added plot; the estate named is the one where the fill stops.
  Exec(main(), "UPDATE DISCIPLINARE SET EURO_QLE = 100000000000000 WHERE ID = 9001");
  Exec(main(), "INSERT INTO DISCIPLINARE_RESE_APPO (ID, ACCOUNT, DISCIPLINARE) VALUES (1, 200, 'ALTRO')");
  try {
    ReseConVariazioni({.anno = 2024});
    FAIL() << "an amount past its column was stored";
  } catch (const PlotRowError& e) {
    EXPECT_EQ(e.podere, "PODERE 112");
    EXPECT_TRUE(e.text().startsWith("Il campo EUR_QLE_DISC_BASE accetta numeri")) << e.text().toStdString();
    EXPECT_TRUE(e.text().endsWith("nulla è stato salvato")) << e.text().toStdString();
  }
  EXPECT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 100"), 1);
  EXPECT_DOUBLE_EQ(Value("SELECT EUR_APP_DISC_BASE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100").toDouble(), 10000);
  EXPECT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 200"), 1);
}

// 32500 square metres are 3,25 hectares: 120 x 3,25 = 390 quintals, 325 x 100 = 32500 euro of base
// and 65 x 50 = 3250 on top, 35750 in all.
TEST_F(YieldTest, DisciplinarePrintOfAFewHectaresGivesItsEuro) {
  Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO = 100, RESA_QLI_HA_ANNO_SUPERO = 20, EURO_QLE = 100,"
               " EURO_QLE_SUPERO = 50 WHERE ID = 9001");
  PlotOn(12, 12, 32500, 2015);
  plat::DbQuery& q = MDBReport->Q("SQLDisciplinareAppo");
  // The query object belongs to MDBReport, so it is closed before its year is set and opens with
  // 2024.
  q.Close();
  q.ParamByName("ANNO").setAsInteger(2024);
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(q.FieldByName("QLI_PODERE_TOTALI").asFloat(), 390);
  EXPECT_DOUBLE_EQ(q.FieldByName("EURO_PODEREBASE").asFloat(), 32500);
  EXPECT_DOUBLE_EQ(q.FieldByName("EURO_PODERE_TOTALI").asFloat(), 35750);
}

// An entry with the same place, crop type, variety, factor and day replaces the stored value
// instead of adding a row. An empty string returned means it was saved.
TEST_F(YieldTest, MaturationValuesReplaceTheirKeyAndAverageAcrossPlaces) {
  const QDate d(2024, 9, 1);
  MaturazioneEntry e{9001, 9001, 9001, "ZUCCHERI", "180", "", d};
  ASSERT_EQ(SalvaMaturazione(e), "");
  e.valore = "185";
  ASSERT_EQ(SalvaMaturazione(e), "");
  EXPECT_EQ(Count("MATURAZIONE", "ACCOUNT = 100"), 1);
  EXPECT_DOUBLE_EQ(Value("SELECT VALORE FROM MATURAZIONE WHERE ACCOUNT = 100").toDouble(), 185);
  EXPECT_EQ(Value("SELECT UM FROM MATURAZIONE WHERE ACCOUNT = 100").toString(), "g/l");

  seed::Add(main(), seed::Place{.id = 9002, .account = 100, .name = "LUOGO DUE", .shortName = "L2"});
  MaturazioneEntry other{9002, 9001, 9001, "ZUCCHERI", "195", "", d};
  ASSERT_EQ(SalvaMaturazione(other), "");
  MaturazioneEntry lastYear{9002, 9001, 9001, "ZUCCHERI", "100", "", d.addYears(-1)};
  ASSERT_EQ(SalvaMaturazione(lastYear), "");
  MaturazioneEntry acid{9001, 9001, 9001, "ACIDITA", "7,5", "", d};
  ASSERT_EQ(SalvaMaturazione(acid), "");
  EXPECT_EQ(Value("SELECT UM FROM MATURAZIONE WHERE FATTORE = 'ACIDITA'").toString(), "meq/l");
  Exec(main(), "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, VALORE, LUOGO) VALUES (900, 200, ?, "
               "'ZUCCHERI', 1, 9001)",
       {d});

  // Zeros leave place, crop type and variety open, so the day averages 185 and 195 into 190. Last
  // year's 100, the acidity and account 200's value of 1 must all stay out.
  const auto all = CurvaMaturazione(2024, 0, 0, 0, "ZUCCHERI");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_DOUBLE_EQ(all[0].media, 190);
  const auto one = CurvaMaturazione(2024, 9002, 0, 0, "ZUCCHERI");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0].media, 195);

  // A value that is not a number comes back as a message, and no row is written.
  MaturazioneEntry bad{9001, 9001, 9001, "MALICO", "tanto", "", d};
  EXPECT_NE(SalvaMaturazione(bad), "");
  EXPECT_EQ(Count("MATURAZIONE", "FATTORE = 'MALICO'"), 0);
}

// The result counts the copies made, so a second run into the same year gives 0 instead of a
// duplicate.
TEST_F(YieldTest, CopyIntoAYearMakesOneCopyAndFailsWhole) {
  Exec(main(), "UPDATE DISCIPLINARE SET NOME = 'DOC ROSSO 2024', QLI_HA_ANNO_RISERVA = 7 WHERE ID = 9001");
  EXPECT_EQ(DuplicaDisciplinari({9001}, 2025), 1);
  EXPECT_EQ(DuplicaDisciplinari({9001}, 2025), 0);
  EXPECT_EQ(Value("SELECT NOME FROM DISCIPLINARE WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = 2025").toString(),
            "DOC ROSSO 2025");
  EXPECT_DOUBLE_EQ(
      Value("SELECT QLI_HA_ANNO_RISERVA FROM DISCIPLINARE WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = 2025").toDouble(), 7);
  // Another account's disciplinare is not a source of account 100.
  EXPECT_EQ(DuplicaDisciplinari({9051}, 2026), 0);
  EXPECT_EQ(Count("DISCIPLINARE", "ANNO_DISCIPLINARE = 2026"), 0);

  // The second copy fails: the first is not kept either.
  seed::Add(main(), seed::CropType{.id = 9003, .account = 100, .name = "ALTRA"});
  seed::Add(main(), seed::Disciplinare{.id = 9003, .account = 100, .name = "BAD", .cropType = 9003, .variety = 9001,
      .year = 2024});
  Exec(main(), "CREATE EXCEPTION E_TEST_COPY 'copia rifiutata'");
  // The trigger refuses only the copy of 9003, whose name without a year becomes "BAD 2027". As
  // 9001 comes first in the list, its copy is the one that has to be rolled back.
  Exec(main(), "CREATE TRIGGER T_TEST_COPY FOR DISCIPLINARE BEFORE INSERT AS BEGIN"
               " IF (NEW.NOME = 'BAD 2027') THEN EXCEPTION E_TEST_COPY; END");
  EXPECT_THROW(DuplicaDisciplinari({9001, 9003}, 2027), plat::DbError);
  EXPECT_EQ(Count("DISCIPLINARE", "ANNO_DISCIPLINARE = 2027"), 0);
  // The list holds neither the 2025 copy made above nor 9051 of account 200.
  EXPECT_EQ(DisciplinariFiltrati({.anno = 2024}), (QList<int>{9001, 9003}));
}
