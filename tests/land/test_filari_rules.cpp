// Rules of rows, wire order, series, places and companies as plain values.
#include <gtest/gtest.h>

#include "Azienda.h"
#include "FilariRules.h"
#include "Luogo.h"

namespace {

// ------------------------------------------------------------ one row piece

struct PieceCase {
  // Each case gives the input in the order plants, plant spacing, row spacing, post spacing and
  // heads. The spacings are texts in centimetres, while the expected length and area come out in
  // metres and square metres.
  const char* what;
  FilarePieceInput in;
  double lunghezza, area;
  int pali, tondini;
};

TEST(FilarePiece, LengthAreaPostsAndStakesFollowThePlotSpacings) {
  // First case traced: 91 gaps of 1.10 m make 100.1 m, times 2.80 m makes 280.28. The length holds
  // 22 whole post spacings of 4.40 m, less 2 heads leaves 20 posts, and the 92 plants less 20
  // posts leave 72 stakes.
  const PieceCase cases[] = {
      {"92 plants, 110/280/440, 2 heads", {"92", "110", "280", "440", 2}, 100.1, 280.28, 20, 72},
      {"no post spacing: no posts, no stakes", {"92", "110", "280", "0", 2}, 100.1, 280.28, 0, 0},
      {"empty post spacing reads as none", {"92", "110", "280", "", 2}, 100.1, 280.28, 0, 0},
      {"a decimal spacing with a comma", {"11", "112,5", "250", "450", 0}, 11.25, 28.125, 2, 9},
      {"one plant: no length, and never a negative count of posts", {"1", "110", "280", "440", 2}, 0, 0, 0, 1},
      {"fewer posts than heads: none", {"4", "110", "280", "440", 2}, 3.3, 9.24, 0, 4},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Post spacing is optional: even the case that leaves it empty must report nothing missing, or
    // it could not reach the computation.
    EXPECT_TRUE(FilarePieceMissing(c.in).isEmpty());
    const FilarePiece r = ComputeFilarePiece(c.in);
    EXPECT_DOUBLE_EQ(r.lunghezza, c.lunghezza);
    EXPECT_DOUBLE_EQ(r.area, c.area);
    EXPECT_EQ(r.pali, c.pali);
    EXPECT_EQ(r.tondini, c.tondini);
    // The heads pass through unchanged, also where the posts come out as 0.
    EXPECT_EQ(r.testate, c.in.testate);
  }
}

TEST(FilarePiece, MissingValuesAreListedInOneMessage) {
  // Every listed item carries its own leading line break, so the blank line after the heading
  // comes from the heading's break plus the item's.
  EXPECT_EQ(FilarePieceMissingMessage(FilarePieceMissing({"92", "", "280", "440", 2})),
            "Mancano le seguenti informazioni:\r\n\r\n- DISTANZA VITI\r\nINSERIMENTO IMPOSSIBILE.");
  // With all texts empty only three names are listed. The post spacing and the heads are not among
  // the required values.
  EXPECT_EQ(FilarePieceMissing({"", "", "", "", 0}), "\r\n- NUMERO VITI\r\n- DISTANZA VITI\r\n- DISTANZA FILARI");
}

// ------------------------------------------------------------ wire order

TEST(WireOrder, MetresPerKgOfEachDiameter) {
  // The diameter is matched as text with a dot, so "2,0" is as unknown as an empty or unlisted
  // one. Unknown reads as 0, which WireRolls must then refuse to divide by.
  const std::pair<const char*, int> table[] = {{"1.6", 63}, {"1.8", 50}, {"2.0", 40}, {"2.2", 33}, {"2.4", 28},
                                               {"2.7", 22}, {"3.0", 18}, {"3.5", 13}, {"4.0", 10}, {"2,0", 0},
                                               {"", 0},     {"5.0", 0}};
  for (auto [d, m] : table) EXPECT_EQ(WireMetersPerKg(d), m) << d;
}

TEST(WireOrder, RollsOfALine) {
  // Metres over metres per kg gives the weight, and that over the roll's weight gives the rolls:
  // 3000 / 40 = 75 kg, so 1.5 rolls of 50 kg or 3 of 25 kg.
  EXPECT_EQ(WireRolls(3000, 40, "50"), 1.5);
  EXPECT_EQ(WireRolls(3000, 40, "25"), 3.0);
  EXPECT_EQ(WireRolls(1000, 63, "25"), 0.63);  // 0.6349 to the cent
  // Without a roll weight, or with the 0 of an unknown diameter, there is no divisor and the
  // result tests false.
  EXPECT_FALSE(WireRolls(3000, 40, ""));
  EXPECT_FALSE(WireRolls(3000, 0, "50"));
  EXPECT_EQ(WireRollsText(1.5), "1,50");
}

TEST(WireOrder, SummaryGroupsByDiameterAndRollWeight) {
  struct Case {
    const char* what;
    QList<WireLine> lines;
    QString summary;
  };
  // The rolls are summed first and rounded up afterwards, with the exact sum in brackets. Two
  // lines of 1,50 make 3,00 and so 3 rolls; rounding each line up first would order 4.
  const Case cases[] = {
      {"two lines of 2.0 in 50 kg rolls",
       {{"2.0", "50", "1,50"}, {"2.0", "50", "1,50"}},
       " Diam. 2.0 rotoli n. 3 (3,00) da Kg 50    \r\n"},
      {"25 kg before 50 kg",
       {{"2.0", "50", "1,50"}, {"2.0", "25", "3,00"}},
       " Diam. 2.0 rotoli n. 3 (3,00) da Kg 25    \r\n Diam. 2.0 rotoli n. 2 (1,50) da Kg 50    \r\n"},
      {"rounded up, thousands grouped",
       {{"1.6", "25", "1234,25"}},
       " Diam. 1.6 rotoli n. 1.235 (1.234,25) da Kg 25    \r\n"},
      {"lines without a diameter are left out", {{"", "50", "9,00"}, {"3.0", "50", "0,33"}},
       " Diam. 3.0 rotoli n. 1 (0,33) da Kg 50    \r\n"},
      {"a line without rolls orders nothing", {{"2.0", "", ""}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WireSummary(c.lines), c.summary);
  }
}

// ------------------------------------------------------------ series

TEST(RowSeries, GapsOfUpToFiveStayInsideASeries) {
  // The jump from 20 to 24 is small enough to stay inside one series, the one from 30 to 40 is
  // not, so the first name spans the missing rows 21 to 23.
  QList<int> numbers;
  for (int n = 1; n <= 20; ++n) numbers << n;
  for (int n = 24; n <= 30; ++n) numbers << n;
  for (int n = 40; n <= 45; ++n) numbers << n;
  const QList<RowSeries> s = CutRowSeries(numbers);
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s[0].name(), "1-30");
  EXPECT_EQ(s[1].name(), "40-45");
  EXPECT_EQ(s[1].count(), 6);
  // The proposal shifts the last series by a hundred and keeps its width: 40-45 becomes 140-145,
  // again 6 rows.
  const SeriesProposal p = ProposeSeries(s.last());
  EXPECT_EQ(p.from, 140);
  EXPECT_EQ(p.to, 145);
  EXPECT_EQ(p.count, 6);

  EXPECT_TRUE(CutRowSeries({}).isEmpty());
  // A number shared by several pieces is read once per piece.
  EXPECT_EQ(CutRowSeries({7, 7, 8, 14}).size(), 2);
  // The limit is on the difference between neighbours: 8 to 13 is 5 and stays together, while 8 to
  // 14 above is 6 and cuts. The repeated 7 is a difference of 0 and never cuts.
  EXPECT_EQ(CutRowSeries({7, 7, 8, 13}).size(), 1);
}

TEST(RowSeries, AverageValuesGiveEveryRowTheSameCounts) {
  struct Case {
    const char* what;
    double length;
    int piante, pali, tondini;
    double area;  // the length times a fixed 2.9 m
  };
  const Case cases[] = {
      {"100 m", 100, 92, 22, 68, 290},
      {"96,8 m", 96.8, 89, 21, 66, 280.72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Here the stakes also leave out the heads, unlike in a single row piece: 92 plants less 22
    // posts less 2 heads make 68. The length stays as given, although 92 plants at 1.10 m would
    // span 100.1 m.
    const SeriesRow r = AverageSeriesRow(c.length, 110, 440, 2);
    EXPECT_EQ(r.piante, c.piante);
    EXPECT_EQ(r.pali, c.pali);
    EXPECT_EQ(r.tondini, c.tondini);
    EXPECT_EQ(r.testate, 2);
    EXPECT_DOUBLE_EQ(r.lunghezza, c.length);
    EXPECT_DOUBLE_EQ(r.area, c.area);
  }
  // The flag tells whether the answer is in metres. If not, it counts plants and becomes a length
  // over the gaps between them: 91 x 1.10 = 100.1.
  EXPECT_DOUBLE_EQ(AverageRowLength(92, false, 110), 100.1);
  EXPECT_DOUBLE_EQ(AverageRowLength(100, true, 110), 100);
}

TEST(RowSeries, RealValuesStoreAWholeNumberOfPlantDistances) {
  // The 100 m asked for are turned into 92 plants, and the length is then taken back from them as
  // 91 x 1.10 = 100.1. The area follows that length: 100.1 x 2.9 = 290.29.
  const SeriesRow m = RealSeriesRow(100, true, 110, 440, 2);
  EXPECT_EQ(m.piante, 92);
  EXPECT_DOUBLE_EQ(m.lunghezza, 100.1);
  EXPECT_EQ(m.pali, 21);
  EXPECT_EQ(m.tondini, 69);
  EXPECT_DOUBLE_EQ(m.area, 290.29);
  const SeriesRow p = RealSeriesRow(92, false, 110, 440, 2);
  EXPECT_EQ(p.piante, 92);
  EXPECT_DOUBLE_EQ(p.lunghezza, 100.1);
  // No posts: no posts, stakes or heads.
  const SeriesRow n = RealSeriesRow(100, true, 110, 0, 2);
  EXPECT_EQ(n.pali, 0);
  EXPECT_EQ(n.tondini, 0);
  // The 2 heads passed in are dropped as well, whereas ComputeFilarePiece keeps them when there is
  // no post spacing.
  EXPECT_EQ(n.testate, 0);
}

TEST(RowSeries, AnswersAndPanelValues) {
  EXPECT_EQ(ReadDecimal("96.8"), 96.8);
  EXPECT_EQ(ReadDecimal("96,8"), 96.8);
  EXPECT_FALSE(ReadDecimal("abc"));
  EXPECT_FALSE(ReadDecimal(""));

  struct Case {
    double value;
    const char* answer;
    bool byMetres;
    const char* line;
  };
  const Case cases[] = {
      {4, "4", true, "- Lunghezza Filare Non sembra Corretta m. 4\r\n"},
      {1001, "1001", true, "- Lunghezza Filare Non sembra Corretta m. 1001\r\n"},
      {5, "5", true, ""},
      {1000, "1000", true, ""},
      {3, "3", false, "- Numero Piante Non sembra Corretta m. 3\r\n"},
  };
  // For metres both ends of the range are allowed: 5 and 1000 pass, 4 and 1001 are refused. An
  // empty text means the answer is accepted.
  for (const Case& c : cases) EXPECT_EQ(AverageAnswerCheck(c.answer, c.value, c.byMetres), c.line) << c.answer;

  EXPECT_EQ(SeriesPanelLines({"", "", "0", "110", "440", "2"}, true),
            "- Da N.  Non Valorizzato \r\n- a N.  Non Valorizzato \r\n- Numero Filari NON Valido \r\n");
  // With the flag false an empty number of rows is accepted, but a typed 0 is still refused.
  EXPECT_EQ(SeriesPanelLines({"1", "2", "", "110", "440", "2"}, false), "");
  EXPECT_EQ(SeriesPanelLines({"1", "2", "0", "110", "440", "2"}, false), "- Numero Filari NON Valido \r\n");
}

// ------------------------------------------------------------ places

TEST(Place, PastedPositionsZoomAndChecks) {
  // The comma separates the two coordinates and the dots are decimal points, so the split has to
  // come before the dots are turned into the commas of the Italian form.
  const auto p = PastedPosition("41.90, 12.49");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->first, "41,90");
  EXPECT_EQ(p->second, "12,49");
  EXPECT_EQ(CoordValue(p->first).toDouble(), 41.90);
  EXPECT_FALSE(PastedPosition("Incolla_Posizione_Rilevata_da_Maps"));
  EXPECT_FALSE(PastedPosition("  "));
  // An empty coordinate stays null, so that it cannot be taken for a real position at 0.
  EXPECT_TRUE(CoordValue("").isNull());

  // Stepping in stops at 20 and stepping out at 15; a step at the limit returns the same value.
  EXPECT_EQ(ZoomStep(20, true), 20);
  EXPECT_EQ(ZoomStep(19, true), 20);
  EXPECT_EQ(ZoomStep(15, false), 15);
  EXPECT_EQ(ZoomStep(16, false), 15);
  EXPECT_EQ(ZoomStep(22, false), 21);  // a typed value is not limited

  EXPECT_EQ(LuogoMissing({"", "", "", ""}), "- Descrizione\r\n- Nome Breve\r\n- Account\r\n- Comune\r\n");
  EXPECT_EQ(LuogoMissing({"A", "B", "100", "H501"}), "");
}

// ------------------------------------------------------------ companies

TEST(Company, CloseChecksLineByLine) {
  // A record that passes every check. Each case spoils a fresh copy of it, so the expected text
  // holds just the lines that the change causes.
  const AziendaRecord ok{"AZ0001", "AZIENDA", "100", "AZ", "PROPRIA", "FALSE", "H501",
                         "a@pec.it", "b@c.it", "00743110157", "00743110157", "0000000"};
  EXPECT_EQ(AziendaMissing(ok), "");
  struct Case {
    const char* what;
    std::function<void(AziendaRecord&)> change;
    const char* lines;
  };
  // An empty value is listed by its label alone, a filled but wrong one gets a line of its own.
  // The SDI code needs exactly 7 characters, and the VAT number fails on its last digit, which is
  // a check digit: for 0074311015 it must be 7, not 8.
  const Case cases[] = {
      {"PEC without @", [](AziendaRecord& r) { r.pec = "pec.it"; }, "- PEC Errata\r\n"},
      {"mail without @", [](AziendaRecord& r) { r.email = "mail"; }, "- Mail Errata\r\n"},
      {"SDI of 6", [](AziendaRecord& r) { r.sdi = "000000"; }, "- Codice SDI Non Valido\r\n"},
      {"SDI of 8", [](AziendaRecord& r) { r.sdi = "00000000"; }, "- Codice SDI Non Valido\r\n"},
      {"no SDI", [](AziendaRecord& r) { r.sdi.clear(); }, "- Codice SDI\r\n"},
      {"wrong VAT number", [](AziendaRecord& r) { r.piva = "00743110158"; }, "- Partita IVA ERRATA\r\n"},
      {"no municipality", [](AziendaRecord& r) { r.codComune.clear(); }, "- Comune\r\n"},
      {"everything missing", [](AziendaRecord& r) { r = {}; },
       "- Codice\r\n- Descrizione\r\n- Account\r\n- Nome Breve\r\n- Tipo Azienda\r\n- Recupero IVA su Acquisti\r\n"
       "- Comune\r\n- PEC\r\n- Mail\r\n- Partita IVA\r\n- Codice Fiscale - CUAA\r\n- Codice SDI\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AziendaRecord r = ok;
    c.change(r);
    EXPECT_EQ(AziendaMissing(r), c.lines);
  }
  EXPECT_EQ(RegimiFiscali().size(), 19);
  EXPECT_EQ(RegimiFiscali().first(), "RF01  Ordinario");
  EXPECT_EQ(RegimiFiscali().last(), "RF19  Regime forfettario (art.1, c.54-89, L. 190/2014)");
}

}  // namespace
