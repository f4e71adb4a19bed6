// Rules of the land browser: filter texts of the combos, the summary lines,
// the selection sum and the colour rules.
#include <gtest/gtest.h>

#include "MainMenuTerreniRules.h"

using namespace terreni;

namespace {

// Each row gives one set of choices and the exact text every filter must return. A text starts
// with TRUE so that each condition can follow with " and "; without conditions it is empty, not a
// bare TRUE. The plot filter differs: it is the single condition APPEZZAMENTO=9, with no TRUE
// before it.
TEST(TerreniFilters, TextsByCombo) {
  struct Case {
    const char* name;
    // Filled in the order place, company, estate, plot, crop, so {no, 5, 7, no, no} is company 5
    // with estate 7.
    Choices c;
    QString luogoAzienda, podere, appezzamento, cropEstates, cropPlots;
  };
  const std::nullopt_t no = std::nullopt;
  // In these rows a chosen place does not reach the estate text: place 3 with estate 7 gives only
  // PODERE=7, while company 5 stays in it. The cropEstates text equals the place and company text
  // throughout, and cropPlots stays empty until a crop is chosen.
  const Case cases[] = {
      {"nothing chosen", {}, "", "", "", "", ""},
      {"place only", {3, no, no, no, no}, "TRUE and LUOGO=3", "", "", "TRUE and LUOGO=3", ""},
      {"place and company", {3, 5, no, no, no}, "TRUE and LUOGO=3 and AZIENDA=5", "TRUE and AZIENDA=5", "",
       "TRUE and LUOGO=3 and AZIENDA=5", ""},
      {"place then estate", {3, no, 7, no, no}, "TRUE and LUOGO=3", "TRUE and PODERE=7", "", "TRUE and LUOGO=3", ""},
      {"company and estate", {no, 5, 7, no, no}, "TRUE and AZIENDA=5", "TRUE and AZIENDA=5 and PODERE=7", "",
       "TRUE and AZIENDA=5", ""},
      {"plot", {no, no, no, 9, no}, "", "", "APPEZZAMENTO=9", "", ""},
      {"crop alone", {no, no, no, no, 4}, "", "", "", "", "TRUE and TIPO_COLTURA =4"},
      {"crop with company", {no, 5, no, no, 4}, "TRUE and AZIENDA=5", "TRUE and AZIENDA=5", "", "TRUE and AZIENDA=5",
       "TRUE and AZIENDA=5 and TIPO_COLTURA =4"},
  };
  for (const Case& c : cases) {
    // The checks below do not stop the loop, so a failure needs the row's name to be traced.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FilterLuogoAzienda(c.c), c.luogoAzienda);
    EXPECT_EQ(FilterPodere(c.c), c.podere);
    EXPECT_EQ(FilterAppezzamento(c.c), c.appezzamento);
    EXPECT_EQ(FilterColtura(c.c).estates, c.cropEstates);
    EXPECT_EQ(FilterColtura(c.c).plots, c.cropPlots);
  }
}

TEST(TerreniFilters, PlanFilter) {
  const std::nullopt_t no = std::nullopt;
  EXPECT_EQ(FilterPC({}, no, no), "");
  EXPECT_EQ(FilterPC({}, no, 1272), "TRUE  and COD_ISTAT =1272");
  // Plot 4 is chosen but adds no condition. The second argument becomes the national variety, the
  // third (above) the ISTAT code.
  EXPECT_EQ(FilterPC({1, 2, 3, 4, 5}, 123, no),
            "TRUE  and LUOGO=1 and AZIENDA=2 and PODERE=3 and TIPO_COLTURA =5 and VARIETA_NAZIONALE_COLTURA =123");
}

TEST(TerreniSummary, TwentyThreeLinesWithTheirLabels) {
  SummaryData d;
  d.aziende = 2;
  d.luoghi = 3;
  d.poderi = 4;
  d.appezzamenti = 5;
  // The uncultivated surface is subtracted before rounding: 12345.6 - 2345.4 = 10000.2 gives
  // 10.000, whereas the rounded figures would give 12346 - 2345 = 10001.
  d.catastale = 12345.6;
  d.coltivata = 2345.4;
  d.lunghezza = 1500.5;
  d.filari = 20;
  d.piante = 3000;
  d.testate = 40;
  d.pali = 1200;
  const QStringList lines = SummaryText(d).split("\r\n");
  ASSERT_EQ(lines.size(), 24);  // the last line ends with "\r\n" too
  EXPECT_EQ(lines.last(), "");
  const QStringList expected = {"RIEPILOGO", "", "Generale", "", " Aziende     : 2", " Luoghi      : 3",
                                " Poderi      : 4", " Appezzamenti: 5", "", "Superfici MQ", "",
                                " Catastale   : 12.346", " SI Coltivata: 2.345", " NO Coltivata: 10.000", "",
                                "Filari", "", " M. Filari   : 1.501", " N. Filari   : 20", " N. Piante   : 3.000",
                                " N. Testate  : 40", " N. Pali     : 1.200", " N. Tondini  : 0"};
  EXPECT_EQ(lines.mid(0, 23), expected);
}

TEST(TerreniSummary, EmptyListsGiveZero) {
  const QStringList lines = SummaryText({}).split("\r\n");
  // These positions are the three surfaces and the six row figures; the indexes must follow if a
  // line is added to the summary.
  for (int k : {11, 12, 13, 17, 18, 19, 20, 21, 22}) EXPECT_TRUE(lines[k].endsWith(": 0")) << lines[k].toStdString();
}

TEST(TerreniSelection, SumOfCultivatedSurfaces) {
  // The sum is rounded once: 1000.4 + 2000.4 = 3000.8 gives 3.001, while rounding each value first
  // would give 3.000. The null value adds nothing but still counts among the 3 selected.
  EXPECT_EQ(SelectionSumText({1000.4, 2000.4, QVariant()}), "(3)Sup.Coltivata  3.001");
  EXPECT_EQ(SelectionSumText({QString()}), "(1)Sup.Coltivata  0");
  EXPECT_EQ(FormatWhole(1234567.5), "1.234.568");
  // Halves round away from zero on both sides, so -2.5 becomes -3.
  EXPECT_EQ(FormatWhole(-2.5), "-3");
}

TEST(TerreniColours, DismissalAndSoldPlots) {
  // A fixed day passed in as today keeps the dismissal checks independent of the clock. The day
  // itself already counts as dismissed.
  const QDate today(2026, 12, 12);
  const QColor red(0xFF, 0, 0), green(0, 0x80, 0);
  EXPECT_EQ(DismissioneColor(today, today), red);
  EXPECT_EQ(DismissioneColor(today.addDays(-1), today), red);
  EXPECT_EQ(DismissioneColor(today.addDays(1), today), green);
  EXPECT_EQ(DismissioneColor(QVariant(), today), green);
  // A date on the plot wins over its own colour name; the name matters only when the date is null.
  EXPECT_EQ(PlotFontColor(today, "clBlue"), red);
  EXPECT_EQ(PlotFontColor(QVariant(), ""), QColor(Qt::white));
  EXPECT_EQ(PlotFontColor(QVariant(), "clWindowText"), QColor(Qt::white));
  EXPECT_NE(PlotFontColor(QVariant(), "clBlue"), QColor(Qt::white));
}

}  // namespace

#include "StatisticheTerreni.h"

TEST(TerreniStatistics, SubtitleNamesEachChoiceOrAll) {
  EXPECT_EQ(ChartSubtitle({}),
            "   LUOGO :   TUTTI   AZIENDE :   TUTTE   PODERE :   TUTTI   APPEZZAMENTO :   TUTTI   COLTURA :   TUTTE");
  // An empty name, here the estate, reads as "all". The company label also changes with the
  // choice, from AZIENDE to AZIENDA.
  EXPECT_EQ(ChartSubtitle({"ALBA", "A1", {}, "APZ11", "VITE"}),
            "   LUOGO :   ALBA   AZIENDA :   A1   PODERE :   TUTTI   APPEZZAMENTO :   APZ11   COLTURA :   VITE");
}

TEST(TerreniStatistics, SurfacesByMunicipalityOneBlockPerLocalityThenTotals) {
  const QString line = "_______________________";
  // Rows arrive grouped by company, and a change of company closes the block with its totals: 1500
  // + 1000 = 2.500 for a1, whose name is printed in capitals. The spacing of the a1 and A2 blocks
  // differs and is compared exactly.
  const QString text = SupComunaleText({{"a1", "ALBA", 1500, 1000}, {"a1", "BRA", 1000, 500}, {"A2", "ALBA", 2500, 2000}});
  EXPECT_EQ(text, "SUP.CE AZIENDALE PER COMUNE   \r\n   \r\nA1\r\n" + line + "    \r\n    \r\n ALBA\r\n" +
                      " Catastale : 1.500\r\n Coltivata : 1.000\r\n\r\n BRA\r\n" +
                      " Catastale : 1.000\r\n Coltivata : 500\r\n\r\nTOTALI AZIENDA  \r\n Catastale : 2.500\r\n"
                      " Coltivata : 1.500\r\n\r\n\r\n\r\nA2\r\n" + line + "\r\n\r\n ALBA\r\n" +
                      " Catastale : 2.500\r\n Coltivata : 2.000\r\n\r\nTOTALI AZIENDA  \r\n Catastale :  2.500\r\n"
                      " Coltivata :  2.000\r\n\r\n" + line + "\r\n" + line + "\r\n\r\nTOTALI AZIENDE  \r\n"
                      " Catastale :  5.000\r\n Coltivata :  3.500");
  // No plot: only the totals of all companies.
  EXPECT_EQ(SupComunaleText({}), "\r\n\r\n" + line + "\r\n" + line +
                                     "\r\n\r\nTOTALI AZIENDE  \r\n Catastale :  0\r\n Coltivata :  0");
}
