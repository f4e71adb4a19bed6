// Figures of the sprayer dosage sheets.
#include <gtest/gtest.h>

#include "DosaggiRules.h"
#include "TrattamentiRules.h"

namespace {

// The three names come in one string split by bars, in a fixed order: ha_atr, atr_ha, qta_lu.
TEST(DosaggiRules, PdfNamesOfAModelAndDate) {
  EXPECT_EQ(getBuildnameDosaggiPDF(100, QDate(2021, 6, 15), 901),
            "0100.2021.06.15.0901.ha_atr.pdf|0100.2021.06.15.0901.atr_ha.pdf|0100.2021.06.15.0901.qta_lu.pdf");
}

// 333 at 75 per cent is 249.75 and becomes 250; at 50 per cent it is 166.5, a tie, and goes to the
// even 166.
TEST(DosaggiRules, WaterPerHectareRoundsWholeLitresHalvesToEven) {
  const struct {
    double v, w, expected;
  } cases[] = {{500, 100, 500}, {500, 80, 400}, {333, 75, 250}, {333, 50, 166}, {500, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(AcquaHaUsata(c.v, c.w), c.expected) << c.v << " " << c.w;
}

TEST(DosaggiRules, CorrectionLowersDoseAndPercentage) {
  const DoseCorretta d = CorreggiDose(2.5, 80, 10);
  EXPECT_DOUBLE_EQ(d.qtaHa, 2.25);
  EXPECT_DOUBLE_EQ(d.perc, 72);
  const DoseCorretta n = CorreggiDose(2.5, 80, 0);
  EXPECT_DOUBLE_EQ(n.qtaHa, 2.5);
  EXPECT_DOUBLE_EQ(n.perc, 80);
}

// A full tank covers 1000 / 500 = 2 ha. The first partial fill is nine tenths of it: 1,80 ha, 900
// litres and, at 2 per hectare, 3,60 of product.
TEST(DosaggiRules, FullTankAndItsNinePartialFills) {
  EXPECT_DOUBLE_EQ(EttariBottePiena(1000, 500), 2);
  const RiempimentiParziali p = CalcolaParziali(1000, 500, 2);
  const QStringList ha = p.ettari.split("\r\n"), lt = p.litri.split("\r\n"), pr = p.prodotto.split("\r\n");
  // The tenth element is the empty text after the last line end.
  ASSERT_EQ(ha.size(), 10);  // nine lines, each ended
  EXPECT_EQ(ha.first(), "1,80");
  EXPECT_EQ(lt.first(), "900");
  EXPECT_EQ(pr.first(), "03,60");
  EXPECT_EQ(ha[8], "0,20");
  EXPECT_EQ(lt[8], "100");
  EXPECT_EQ(pr[8], "00,40");
  EXPECT_TRUE(ha.last().isEmpty());
  // A small tank keeps three digits of litres.
  EXPECT_EQ(CalcolaParziali(100, 500, 2).litri.split("\r\n").first(), "090");
  // From a thousand litres on, the figure takes a dot as thousands separator.
  EXPECT_EQ(CalcolaParziali(10000, 500, 2).litri.split("\r\n").first(), "9.000");
}

TEST(DosaggiRules, LoadsForASurface) {
  // 2.5 ha × 500 / 1000 = 1.25 loads. The 10 of product is the total for the surface: 10 / 1.25 =
  // 8 in the full load, and the remaining quarter takes 2.
  const Botti a = CalcolaBotti(2.5, 1000, 500, 10);
  EXPECT_DOUBLE_EQ(a.nBotti, 1.25);
  EXPECT_TRUE(a.piena);
  EXPECT_DOUBLE_EQ(a.acquaPiena, 1000);
  EXPECT_DOUBLE_EQ(a.acquaParz, 250);
  EXPECT_DOUBLE_EQ(a.prodPiena, 8);
  EXPECT_DOUBLE_EQ(a.prodParz, 2);
  // Half a load means no full tank, so the whole product goes into the partial one.
  const Botti b = CalcolaBotti(1, 1000, 500, 4);
  EXPECT_DOUBLE_EQ(b.nBotti, 0.5);
  EXPECT_FALSE(b.piena);
  EXPECT_DOUBLE_EQ(b.acquaPiena, 0);
  EXPECT_DOUBLE_EQ(b.acquaParz, 500);
  EXPECT_DOUBLE_EQ(b.prodPiena, 0);
  EXPECT_DOUBLE_EQ(b.prodParz, 4);
  // A surface too small to round to a load still needs one.
  EXPECT_DOUBLE_EQ(CalcolaBotti(0.001, 1000, 500, 1).nBotti, 1);
}

TEST(DosaggiRules, TimesTruncateMinutesAndSumPastADay) {
  // Preparation is 15 × 1.25 = 18.75 minutes, cut to 18; 3100 m at 5 km/h is 37.2 minutes, cut to
  // 37. The total and the days build on the cut 55 minutes.
  const TempiFoglio t = CalcolaTempi(15, 1.25, 3100, 5, 0);
  EXPECT_EQ(OreMinuti(t.preparazione), "00:18");
  EXPECT_EQ(OreMinuti(t.lavoro), "00:37");
  EXPECT_EQ(OreMinuti(t.totale()), "00:55");
  EXPECT_DOUBLE_EQ(t.giorni(), 55.0 / 480.0);
  // 70 km from the centre at 35 km/h: two hours of transfer in the total.
  const TempiFoglio k = CalcolaTempi(15, 1.25, 3100, 5, 70);
  EXPECT_EQ(OreMinuti(k.trasferimento), "02:00");
  EXPECT_EQ(OreMinuti(k.totale()), "02:55");
  // 150 km of rows at 5 km/h: 30 hours stay 30 hours.
  const TempiFoglio lungo = CalcolaTempi(0, 1, 150000, 5, 0);
  EXPECT_EQ(OreMinuti(lungo.totale()), "30:00");
  EXPECT_DOUBLE_EQ(lungo.giorni(), 30.0 / 8.0);
}

// Figures that would divide by zero: no loads, no hectares, no working time.
TEST(DosaggiRules, MissingSpeedWaterOrCapacityNeverDivide) {
  const struct {
    const char* what;
    double capacita, acquaHa, velocita;
  } cases[] = {{"no speed", 1000, 500, 0}, {"no water", 1000, 0, 5}, {"no capacity", 0, 500, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Botti b = CalcolaBotti(2.5, c.capacita, c.acquaHa, 10);
    const TempiFoglio t = CalcolaTempi(15, b.nBotti, 3100, c.velocita, 0);
    // A missing speed leaves the loads alone and empties just the working time. Without water or
    // capacity the loads are 0, not the minimum of 1 given to a tiny surface.
    if (c.capacita > 0 && c.acquaHa > 0) {
      EXPECT_DOUBLE_EQ(b.nBotti, 1.25);
    } else {
      EXPECT_EQ(b.nBotti, 0);
      EXPECT_EQ(b.acquaParz, 0);
      EXPECT_EQ(b.prodParz, 0);
      EXPECT_EQ(EttariBottePiena(c.capacita, c.acquaHa), 0);
      EXPECT_EQ(OreMinuti(t.preparazione), "00:00");
    }
    if (c.velocita == 0) { EXPECT_EQ(OreMinuti(t.lavoro), "00:00"); }
    EXPECT_EQ(CalcolaParziali(c.capacita, c.acquaHa, 2).ettari.contains("nan"), false);
  }
}

// An empty note means nothing was lowered: a correction of 0, or water at 100 per cent. The
// product note states the reduction, the water note the share that remains.
TEST(DosaggiRules, NotesOfLoweredProductAndWater) {
  EXPECT_EQ(NotaProdotti(10), "QTA PRODOTTI DIMINUITA DEL  10,00%");
  EXPECT_EQ(NotaProdotti(0), "");
  EXPECT_EQ(NotaAcqua(80, 400, "500"),
            "QTA ACQUA ETTARO DIMINUITA AL  80,00%  (ATTUALE = 400 EROGAZIONE NORMALE = 500)");
  EXPECT_EQ(NotaAcqua(100, 500, "500"), "");
}

}  // namespace
