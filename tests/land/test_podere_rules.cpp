// Rules of estates and plots as plain values: the homogeneous split, the rent
// check, the missing-data lines, planting year and spacings.
#include <gtest/gtest.h>

#include "AppezzamentoRules.h"
#include "PodereRules.h"

namespace {

TEST(PodereSplit, SharesAddUpToTheEstatesAmount) {
  struct Case {
    const char* name;
    double total;
    QList<double> areas;
    QList<double> shares;
  };
  // The last plot takes what the rounded shares leave. Half of 5 is 2.5, which becomes 2, so the
  // second plot gets 3; half of 1000.50 is 500.25, which becomes 500 and leaves 500.50. A single
  // plot is also the last one, so it keeps the cents of 1234.56.
  const Case cases[] = {
      {"rent over three equal hectares", 1000, {10000, 10000, 10000}, {333, 333, 334}},
      {"rent with cents over two equal plots", 1000.50, {5000, 5000}, {500, 500.50}},
      {"a purchase amount of 5 over two equal plots", 5, {1, 1}, {2, 3}},
      {"half to even below", 1, {1, 1, 2}, {0, 0, 1}},
      {"proportional", 900, {2000, 1000}, {600, 300}},
      {"one plot takes all", 1234.56, {700}, {1234.56}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto perc = SplitPercentages(c.areas);
    ASSERT_TRUE(perc.has_value());
    const QList<double> got = SplitShares(c.total, *perc);
    ASSERT_EQ(got.size(), c.shares.size());
    double sum = 0;
    for (int i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i], c.shares[i]) << i;
      sum += got[i];
    }
    // Doubles added one by one may miss the total by a binary rounding error, hence the tolerance.
    EXPECT_NEAR(sum, c.total, 1e-9);
  }
}

TEST(PodereSplit, PercentagesAreTruncatedToFourDecimals) {
  const auto perc = SplitPercentages({1, 1, 1});
  ASSERT_TRUE(perc.has_value());
  // Three times 33.3333 is 99.9999 and not 100, which is why the last share has to be a remainder.
  EXPECT_DOUBLE_EQ((*perc)[0], 33.3333);
  // A total area of 0, or no plots at all, gives no value instead of a division by zero.
  EXPECT_FALSE(SplitPercentages({0, 0}).has_value());
  EXPECT_FALSE(SplitPercentages({}).has_value());
}

TEST(PodereRules, RentCheckOnlyForRentedEstates) {
  struct Case {
    const char* name;
    RentTerms t;
    QString lines;
  };
  const QDate d(2024, 1, 1);
  // Possession decides: the owned case lacks the same terms as the last one and reports nothing. A
  // periodicity of one blank counts as missing, and the lines keep the order amount, first
  // payment, expiry, periodicity.
  const Case cases[] = {
      {"owned", {"PROPRIETA", "", std::nullopt, {}, {}}, ""},
      {"rented, complete", {"AFFITTO", "ANNUALE", 100, d, d}, ""},
      {"rented without periodicity", {"AFFITTO", "", 100, d, d}, "- Periodicità Pagamento\r\n"},
      {"rented, blank periodicity", {"AFFITTO", " ", 100, d, d}, "- Periodicità Pagamento\r\n"},
      {"rented, nothing",
       {"AFFITTO", "", std::nullopt, {}, {}},
       "- € Affitto\r\n- Data del Primo Pagamento\r\n- Data Scadenza Contratto\r\n- Periodicità Pagamento\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RentMissing(c.t), c.lines) << c.name;
}

TEST(PodereRules, MissingLinesAndPossessionLabels) {
  EXPECT_EQ(PodereMissing({}), "- Descrizione\r\n- Codice\r\n- Località\r\n- Azienda\r\n- Account\r\n- Comune\r\n");
  EXPECT_EQ(PodereMissing({"P", "PO0001", "100", "H501", 1, 2}), "");
  const PossessionLabels own = LabelsForPossession("PROPRIETA");
  EXPECT_EQ(own.importo, "Rata €");
  EXPECT_EQ(own.fornitore, "Venditore");
  EXPECT_EQ(own.scadenza, "Scadenza Mutuo");
  EXPECT_TRUE(own.acquisto);
  // An empty or unknown possession falls back to the wording of the rent; of the values tried
  // here, PROPRIETA alone turns on the purchase side.
  for (const char* other : {"AFFITTO", "", "MISTO"}) {
    const PossessionLabels l = LabelsForPossession(other);
    EXPECT_EQ(l.importo, "Affitto €");
    EXPECT_EQ(l.fornitore, "Proprietario");
    EXPECT_EQ(l.scadenza, "Scadenza Affitto");
    EXPECT_FALSE(l.acquisto);
  }
}

TEST(PlotRules, PlantingYearTurnsInAugust) {
  struct Case {
    QDate end;
    int year;
  };
  // The year changes between 31 July and 1 August: 31 July 2015 gives 2015, the next day 2016.
  const Case cases[] = {{QDate(2015, 7, 31), 2015}, {QDate(2015, 8, 1), 2016}, {QDate(2000, 1, 1), 2000},
                        {QDate(2015, 12, 31), 2016}};
  for (const Case& c : cases) EXPECT_EQ(AnnoImpianto(c.end), c.year) << c.end.toString().toStdString();
  EXPECT_EQ(PaliDaViti(95), 380);
}

TEST(PlotRules, MissingLines) {
  // A complete record with no line missing; the cases below each spoil a fresh copy, so the lines
  // reported come from that case's own change.
  PlotRecord ok;
  ok.account = "100", ok.codice = "AP0001", ok.nome = "VIGNA", ok.codNazComune = "H501", ok.varieta = "0001-X";
  ok.basis = "COLTIVATA", ok.azienda = 1, ok.tipoColtura = 3, ok.superficieCat = 100, ok.superficieCol = 50;
  ok.fineImpianto = QDate(2000, 1, 1);
  EXPECT_EQ(PlotMissing(ok), "");

  struct Case {
    const char* name;
    std::function<void(PlotRecord&)> change;
    QString lines;
  };
  const Case cases[] = {
      {"cultivated crop without cultivated surface", [](PlotRecord& r) { r.superficieCol.reset(); },
       "- Superficie Coltivata\r\n"},
      {"cadastral crop without cultivated surface",
       [](PlotRecord& r) {
         // With the cadastral area as basis, a missing cultivated area is accepted.
         r.superficieCol.reset();
         r.basis = "CATASTALE";
       },
       ""},
      {"cultivated 0 needs no planting year",
       [](PlotRecord& r) {
         // 0 is an entered value, unlike the reset above: the area is not reported as missing, and
         // the planting year is no longer asked for.
         r.superficieCol = 0;
         r.fineImpianto = QDate();
       },
       ""},
      {"cultivated needs the planting year", [](PlotRecord& r) { r.fineImpianto = QDate(); }, "- Fine Impianto\r\n"},
      {"no crop, no variety, no cadastral surface",
       [](PlotRecord& r) {
         r.tipoColtura = 0;
         r.varieta.clear();
         r.superficieCat.reset();
       },
       "- Tipo Coltura\r\n- Varietà Coltura\r\n- Superficie Catastale\r\n"},
  };
  for (const Case& c : cases) {
    PlotRecord r = ok;
    c.change(r);
    EXPECT_EQ(PlotMissing(r), c.lines) << c.name;
  }
}

}  // namespace
