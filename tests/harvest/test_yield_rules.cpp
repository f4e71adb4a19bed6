/*
 * Checks the yield arithmetic and its texts by calling the functions directly with plain values,
 * without a database. Areas are in square metres and yields in quintals per hectare, so a quantity
 * is area x yield / 10000. Plot age decides which yields apply: none at age 0, the first-year ones
 * at age 1, the full ones in the older cases. The same rules give the figures for an estate, a
 * farm's summary row and a single plot, and variants are then laid over the last two.
 */
#include <gtest/gtest.h>

#include "YieldRules.h"

using namespace harvest;

// On half a hectare the disciplinare allows 60 quintals. A grant of 100 + 20 gives the same 60 and
// no difference; 90 gives 45, hence -15.
TEST(VariazioneRules, GrantedTotalsOnTheSurface) {
  struct Case {
    double base, supero, tot, sel, diff;
  };
  // Disciplinare of 120 q/ha on 5.000 m².
  for (const Case& c : {Case{100, 20, 120.0, 60.0, 0.0}, Case{90, 0, 90.0, 45.0, -15.0}}) {
    VarInput in;
    in.totale = 120;
    in.avgEuro = 80;
    in.euroBase = 100;
    in.euroSupero = 50;
    in.superficie = 5000;
    in.concessaBase = c.base;
    in.concessaSupero = c.supero;
    const VarValues v = CalcolaVariazione(in);
    EXPECT_DOUBLE_EQ(v.qliHaTot, c.tot);
    EXPECT_DOUBLE_EQ(v.qliSelTot, c.sel);
    EXPECT_DOUBLE_EQ(v.diffQliSel, c.diff);
    EXPECT_DOUBLE_EQ(v.discQliSel, 60.0);
    // The euro per hectare come from the two prices and not from avgEuro: 100 x 100 + 20 x 50 =
    // 11000 in the first case.
    EXPECT_DOUBLE_EQ(v.eurHaTot, c.base * 100 + c.supero * 50);
  }
  // Later steps read the rounded value: 33,35 q/ha is taken as 33,4 on 15 m².
  VarInput small;
  small.superficie = 15;
  small.concessaBase = 33.35;
  EXPECT_DOUBLE_EQ(CalcolaVariazione(small).qliHaTot, 33.4);
  // 33,4 x 15 / 10000 is 0,0501, which rounds up to 0,1 at one decimal.
  EXPECT_DOUBLE_EQ(CalcolaVariazione(small).qliSelTot, 0.1);
  // The second flag stands for the granted yield. Each missing item gets its own line, in a fixed
  // order.
  EXPECT_EQ(VariazioneMissing(true, false, true), "- Resa Concessa\r\n");
  EXPECT_EQ(VariazioneMissing(false, false, false), "- Account\r\n- Resa Concessa\r\n- Disciplinare\r\n");
}

// Codes are compared as numbers: "0123" and "0112" both contain the digits 12 but are other plots.
// Blanks around a code are ignored, and an empty list contains no plot.
TEST(VariazioneRules, PlotCodesMatchWholeNumbers) {
  EXPECT_TRUE(IdsContain("0012,0044", 12));
  EXPECT_FALSE(IdsContain("0123,0112", 12));
  EXPECT_FALSE(IdsContain("", 12));
  EXPECT_TRUE(IdsContain(" 0007 ", 7));
}

TEST(ReseRules, PercentageOfVariation) {
  struct Case {
    double prodotti, producibili, perc;
  };
  // The result is (delivered - producible) / producible x 100. A rise of exactly 100 is kept,
  // while 250 against 100, a rise of 150, gives 0, as does a producible quantity of zero.
  for (const Case& c : {Case{130, 100, 30}, Case{250, 100, 0}, Case{0, 100, -100}, Case{200, 100, 100},
                        Case{50, 0, 0}})
    EXPECT_DOUBLE_EQ(VariazionePerc(c.prodotti, c.producibili), c.perc) << c.prodotti << " / " << c.producibili;
}

TEST(ReseRules, ProducibleByAge) {
  // Age 0 counts nothing; age 1 takes the first-year total; older the full one.
  const EstateYield y = ProducibiliPodere({{5000, 0}, {2000, 1}, {10000, 3}}, 120, 60);
  // First-year plots give 12 quintals and older ones 120, 132 in all.
  EXPECT_DOUBLE_EQ(y.producibili, 2000 * 60 / 10000.0 + 120);
  EXPECT_DOUBLE_EQ(y.mq60, 2000);
  EXPECT_DOUBLE_EQ(y.mq100, 10000);
  // The total area also leaves out the 5000 square metres of age 0.
  EXPECT_DOUBLE_EQ(y.mqTotali, 12000);
  EXPECT_DOUBLE_EQ(ProducibiliPodere({{5000, 0}}, 120, 60).producibili, 0);
  // Delta in both titles is delivered less producible, so it turns negative when less was
  // delivered.
  EXPECT_EQ(ChartTitleQli(100, 130), "RACCOLTA -  Q.LI PRODUCIBILI 100,00 Q.LI PRODOTTI 130,00 Q.LI DELTA 30,00");
  EXPECT_EQ(ChartTitleEuro(1000, 900), "RACCOLTA -  € PRODUCIBILI 1.000,00 € PRODOTTI 900,00 € DELTA -100,00");
}

TEST(ReseRules, SyntheticRowWithVariants) {
  // In order: full base and extra yield, first-year base and extra yield, base price and extra
  // price. The per-plot spec below is laid out the same way.
  const SintSpec spec{12, 3, 6, 1, 100, 50};
  const SintRow plain = ReseSinteticoRow({{10000, 3}}, spec, 0, 0);
  EXPECT_DOUBLE_EQ(plain.qliDisciTot, 15);
  EXPECT_DOUBLE_EQ(plain.eurTotali, 1350);
  EXPECT_DOUBLE_EQ(plain.eurTotaliVariazione, 1350);
  EXPECT_DOUBLE_EQ(plain.superficieDopoVar, 10000);
  EXPECT_TRUE(plain.note.isEmpty());

  // The variant takes 4,5 of the 15 quintals; the 10,5 left at the average price of 90 make 945,
  // which is 405 under the full 1350.
  const SintRow var = ReseSinteticoRow({{10000, 3}}, spec, 8000, -4.5);
  EXPECT_DOUBLE_EQ(var.superficieVariazione, 8000);
  EXPECT_DOUBLE_EQ(var.qliVariazione, -4.5);
  EXPECT_DOUBLE_EQ(var.eurTotaliVariazione, 945);
  EXPECT_DOUBLE_EQ(var.eurDelta, -405);
  EXPECT_EQ(var.note,
            "DISCIPLINARE SOGGETTO A VARIAZIONE SU MQ. 8.000,00 VARIAZIONE RESA Q.LI -4,50 RESA CONCESSA Q.LI 10,50");

  // First-year plots only; no producible quintals with a variant gives no division by zero.
  const SintRow young = ReseSinteticoRow({{4000, 1}}, spec, 0, 0);
  EXPECT_DOUBLE_EQ(young.mq100, 0);
  EXPECT_DOUBLE_EQ(young.qli60Base, 2.4);
  EXPECT_DOUBLE_EQ(young.qli60Supero, 0.4);
  const SintRow none = ReseSinteticoRow({{4000, 0}}, spec, 3000, -1);
  EXPECT_DOUBLE_EQ(none.eurQleBase, 0);
  EXPECT_DOUBLE_EQ(none.eurTotaliVariazione, 0);
}

// On 2000 square metres of full age, 12 and 3 quintals a hectare become 2,4 and 0,6. The price is
// weighted by the yields, (12 x 100 + 3 x 50) / 15 = 90, and 3 quintals make 270 euro.
TEST(ReseRules, PerPlotRowAndVariants) {
  const PlotSpec spec{12, 3, 6, 1, 100, 50};
  const PlotRow r = PerPlotRow(2000, 3, spec, 12, {});
  EXPECT_DOUBLE_EQ(r.qliBase, 2.4);
  EXPECT_DOUBLE_EQ(r.qliSupe, 0.6);
  EXPECT_DOUBLE_EQ(r.avg, 90);
  EXPECT_DOUBLE_EQ(r.eurTot, 270);
  EXPECT_DOUBLE_EQ(r.prodBase, 2.4);
  EXPECT_DOUBLE_EQ(r.prodSupe, 0.6);
  EXPECT_FALSE(r.variant);

  struct Case {
    double granted, gb, ge, vb, delta;
  };
  // A grant fills the base yield first and only the rest counts as extra: 10 is all base, 14
  // splits into 12 + 2. Delta compares the plot's quintals, 2 - 3 = -1 and 2,8 - 3 = -0,2.
  for (const Case& c : {Case{10, 10, 0, 2, -1}, Case{14, 12, 2, 2.4, -0.2}}) {
    const PlotRow v = PerPlotRow(2000, 3, spec, 12, {{5, "0012", c.granted}});
    ASSERT_TRUE(v.variant);
    EXPECT_DOUBLE_EQ(v.verbHaBase, c.gb);
    EXPECT_DOUBLE_EQ(v.verbHaSupe, c.ge);
    EXPECT_DOUBLE_EQ(v.verbBase, c.vb);
    EXPECT_DOUBLE_EQ(v.deltaQli, c.delta);
  }
  EXPECT_EQ(PerPlotRow(2000, 3, spec, 12, {{5, "0012", 10}}).note, "Resa Ridotta a 10,00 Qli HA");
  // Codes 0123 and 0112 never list plot 12; the lowest id granting base quintals applies.
  EXPECT_FALSE(PerPlotRow(2000, 3, spec, 12, {{5, "0123,0112", 10}}).variant);
  // Variant 4 has the lowest id but grants nothing, so 6 applies before 9, whatever their order in
  // the list.
  EXPECT_DOUBLE_EQ(PerPlotRow(2000, 3, spec, 12, {{9, "0012", 8}, {4, "0012", 0}, {6, "0012", 10}}).verbHaBase, 10);

  // Age 1: first-year yields for the quintals and the split, full ones for the price.
  const PlotRow young = PerPlotRow(2000, 1, spec, 12, {{1, "0012", 8}});
  EXPECT_DOUBLE_EQ(young.qliBase, 1.2);
  EXPECT_DOUBLE_EQ(young.qliSupe, 0.2);
  EXPECT_DOUBLE_EQ(young.avg, 90);
  // The 8 granted split at the first-year base of 6, and the 2 left over are not cut to the
  // first-year extra yield of 1.
  EXPECT_DOUBLE_EQ(young.verbHaBase, 6);
  EXPECT_DOUBLE_EQ(young.verbHaSupe, 2);
  // No full yields: no weighted price.
  EXPECT_DOUBLE_EQ(PerPlotRow(2000, 3, PlotSpec{0, 0, 6, 1, 100, 50}, 12, {}).avg, 0);
}

TEST(MaturazioneRules, UnitsMissingValuesAndTitle) {
  EXPECT_EQ(MaturazioneUM("ZUCCHERI"), "g/l");
  EXPECT_EQ(MaturazioneUM("ACIDITA"), "meq/l");
  EXPECT_EQ(MaturazioneMissing(false, false, false, false, false),
            "- Luogo\r\n- Tipo Coltura\r\n- Varietà Coltura\r\n- Tipo Valore\r\n- Valore\r\n");
  EXPECT_EQ(MaturazioneMissing(true, true, true, true, false), "- Valore\r\n");
  // The comma is read as the decimal sign; text that is no number gives an empty result and not
  // zero.
  EXPECT_EQ(MaturazioneValore("6,5"), 6.5);
  EXPECT_EQ(MaturazioneValore("180"), 180);
  EXPECT_FALSE(MaturazioneValore("dolce").has_value());
  // An empty place name means the average over places; the runs of blanks are part of the expected
  // title.
  EXPECT_EQ(MaturazioneTitle(2024, ""), "CURVE MATURAZIONE      ANNO 2024    MEDIA LUOGHI  ");
  EXPECT_EQ(MaturazioneTitle(2024, "COLLE"), "CURVE MATURAZIONE      ANNO 2024   LUOGO COLLE  ");
}

TEST(CopiaDisciplinareRules, NamesAndYears) {
  struct Case {
    const char* nome;
    int from, to;
    const char* copia;
  };
  // Every occurrence of the old year in the name is replaced; a name without it gets the new year
  // appended.
  for (const Case& c : {Case{"DOC ROSSO 2023", 2023, 2024, "DOC ROSSO 2024"}, Case{"DOC ROSSO", 2023, 2024, "DOC ROSSO 2024"},
                        Case{"2023 DOC 2023", 2023, 2024, "2024 DOC 2024"}})
    EXPECT_EQ(NomeCopiaDisciplinare(c.nome, c.from, c.to), c.copia);
  // Appending " 2024" to 64 characters would make 69, so the copy's name is held to 64.
  EXPECT_EQ(NomeCopiaDisciplinare(QString(64, 'X'), 2023, 2024).size(), 64);
  EXPECT_EQ(AnnoDigitato("2024"), 2024);
  // The third character is the letter O, so the text is no year, and neither is an empty one.
  EXPECT_FALSE(AnnoDigitato("2O24").has_value());
  EXPECT_FALSE(AnnoDigitato("").has_value());
}
