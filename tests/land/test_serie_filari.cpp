// A place's row series against the database: chart rows, creation from
// average and real values, deletion, places without plots, two accounts.
#include <gtest/gtest.h>

#include "LandFixture.h"
#include "SerieFilari.h"
#include "SeedRows.h"

using landtest::LandTest;
using testsupport::Exec;

namespace {

// Fixture with two places for each account, account 200 holding the same rows as account 100 under
// ids raised by 50. The first place has two plots and the second has one; row pieces are left to
// the tests, which insert them directly or through the series functions.
class SerieFilariTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    for (int account : {100, 200}) {
      const int base = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + base, .account = account, .code = "AZ0001", .name = "AZ",
                                      .shortName = "AZ", .kind = "PROPRIA"});
      AddPlace(1 + base, account, "COLLE");
      AddPlace(2 + base, account, "PIANO");
      seed::Add(main(), seed::Estate{.id = 1 + base, .account = account, .code = "PO0001", .name = "P",
                                     .company = 1 + base, .place = 1 + base});
      seed::Add(main(), seed::Estate{.id = 2 + base, .account = account, .code = "PO0002", .name = "P",
                                     .company = 1 + base, .place = 2 + base});
      // The place's plots: the lowest ID takes the rows, whose area follows
      // a fixed 2.9 m and not the plot's own row distance.
      AddPlot(12 + base, account, 1 + base, 1 + base, 1 + base, 290);
      // Entered after plot 12 although its ID is lower, so insertion order and ID order disagree.
      // Its distance of 250 also differs from the 2.9 m used for the area.
      AddPlot(11 + base, account, 1 + base, 1 + base, 1 + base, 250);
      AddPlot(13 + base, account, 1 + base, 2 + base, 2 + base, QVariant());
    }
  }
  void AddPlace(int id, int account, const QString& nome) {
    seed::Add(main(), seed::Place{.id = id, .account = account, .name = nome, .shortName = nome.left(4), .code = "LU0001"});
  }
  void AddPlot(int id, int account, int azienda, int luogo, int podere, const QVariant& distFilari) {
    seed::Add(main(), seed::Plot{.id = id, .account = account, .code = "AP0001", .name = "A", .company = azienda,
                                 .estate = podere, .place = luogo, .cropType = 3,
                                 .more = {{"DISTANZA_FILARI", distFilari}}});
  }
  // Writes one row piece for each number, both ends included, under one series name. The fixed
  // length, plants, heads and posts make the totals plain multiples of the row count.
  void AddRows(int account, int luogo, int from, int to, const QString& nome, int plot = 11) {
    for (int n = from; n <= to; ++n)
      seed::Add(main(), seed::RowPiece{.account = account, .place = luogo, .plot = plot, .row = n, .plotRow = n,
                                       .sub = QString::number(n), .code = "000", .name = nome, .master = 1,
                                       .length = 100, .more = {{"PIANTE", 92}, {"TESTATE", 2}, {"PALI", 22}}});
  }
  // Fills the panel with texts, as a user would type them. The count includes both ends, so 15 to
  // 25 gives 11.
  static SeriesPanel panel(const QString& s, const QString& e) {
    return {s, e, QString::number(e.toInt() - s.toInt() + 1), "110", "440", "2"};
  }
  const PlaceRef colle{1, "COLLE"};
};

TEST_F(SerieFilariTest, TheChartCutsTheNumbersAndNeverResetsTheSharedGenerator) {
  AddRows(100, 1, 1, 20, "1,20");
  AddRows(100, 1, 24, 30, "24,30");
  AddRows(100, 1, 40, 45, "40,45");
  AddRows(100, 2, 100, 140, "100,140");  // another place
  AddRows(200, 51, 1, 3, "1,3");
  // Starts the shared generator at a known high value: if the refresh reset it, the new bars would
  // get ids below 5000.
  Exec(main(), "SET GENERATOR GEN_CHART_APPO_ID TO 5000");
  seed::AddChart(main(), 200, {{"ID", 4000}, {"NOMECH", "ALTRO"}});

  const RowsChart c = RefreshRowsChart(1);
  ASSERT_EQ(c.series.size(), 2);
  // The gap from 21 to 23 stays inside the first bar, while the longer one from 31 to 39 separates
  // the two.
  EXPECT_EQ(c.series[0].name(), "1-30");
  EXPECT_EQ(c.series[1].name(), "40-45");
  ASSERT_TRUE(c.proposal);
  EXPECT_EQ(c.proposal->from, 140);
  EXPECT_EQ(c.proposal->to, 145);
  EXPECT_EQ(c.proposal->count, 6);
  // The totals count stored rows, not the width of the bars: 20 + 7 + 6 = 33 rows, times 100 m, 92
  // plants, 2 heads and 22 posts.
  EXPECT_EQ(c.foot, "Tot. n. 33   m. 3.300   piante 3.036   test. 66   pali 726");
  // The bars in the order found, with ids after the generator's value.
  EXPECT_EQ(Value("SELECT LIST(NOMECH, '|') FROM (SELECT NOMECH FROM CHART_APPO WHERE ACCOUNT = 100 ORDER BY ID)")
                .toString(),
            "1-30|40-45");
  // The levels are the widths of the bars: 30 - 1 + 1 = 30 and 45 - 40 + 1 = 6.
  EXPECT_EQ(Count("CHART_APPO", "ACCOUNT = 100 AND ID > 5000 AND LEVELCH_ATR IN (30, 6)"), 2);
  EXPECT_EQ(Count("CHART_APPO", "ACCOUNT = 200"), 1);

  // A place without rows still clears the account's old bars, so the previous place's chart does
  // not linger.
  const RowsChart empty = RefreshRowsChart(99);
  EXPECT_TRUE(empty.series.isEmpty());
  EXPECT_EQ(empty.foot, "Nessun Filare Inserito");
  EXPECT_EQ(Count("CHART_APPO", "ACCOUNT = 100"), 0);
}

TEST_F(SerieFilariTest, AverageValuesCreateTheSeriesOnThePlaceLowestPlot) {
  msgs.inputs = {"100"};
  msgs.dialogAnswers = {plat::mbYes};
  QStringList progress;
  ASSERT_TRUE(CreateSeriesAverage(colle, panel("1", "20"), true,
                                  [&](int n, int last) { progress << QString("%1/%2").arg(n).arg(last); }));
  EXPECT_EQ(progress.size(), 20);
  EXPECT_EQ(progress.last(), "20/20");
  EXPECT_EQ(msgs.texts().contains("Vuoi inserire 20 Filari\r\nNel Luogo\r\nCOLLE ?"), true);
  EXPECT_EQ(msgs.last(), "Operazione Completata.");
  // The rows land on plot 11, the lowest ID. The area is 100 m x 2.9 m = 290, and TONDINI is what
  // remains of the plants after posts and heads: 92 - 22 - 2 = 68.
  EXPECT_EQ(Count("SUBFILARE",
                  "ACCOUNT = 100 AND LUOGO = 1 AND APPEZZAMENTO = 11 AND PODERE = 1 AND AZIENDA = 1 AND NOME = '1,20'"
                  " AND PIANTE = 92 AND PALI = 22 AND TONDINI = 68 AND TESTATE = 2 AND LUNGHEZZA = 100 AND AREA = 290"
                  " AND MASTER = 1 AND CODICE = '000' AND TIPO_COLTURA = 3 AND NF_LUOGO = FILARE"
                  " AND NF_APPEZZAMENTO = FILARE AND SUB = CAST(FILARE AS VARCHAR(16))"),
            20);

  // Overlapping numbers are refused, with nothing written.
  msgs.inputs = {"96.8"};
  msgs.dialogAnswers = {plat::mbOK};
  // Numbers 15 to 20 of the requested range exist already, which makes the six in the message; the
  // overlap refuses the whole range, not just those rows.
  ASSERT_FALSE(CreateSeriesAverage(colle, panel("15", "25"), true));
  EXPECT_TRUE(msgs.last().contains("- Serie di Filari da n. 15 a n. 25\r\n  Totalmente o Parzialmente già Inserita. "
                                   "\r\n  Già inseriti n. 6\r\n"));
  EXPECT_EQ(Count("SUBFILARE"), 20);

  // "96.8" reads as 96,8.
  msgs.inputs = {"96.8"};
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(CreateSeriesAverage(colle, panel("30", "30"), true));
  EXPECT_NEAR(Value("SELECT LUNGHEZZA FROM SUBFILARE WHERE NF_LUOGO = 30").toDouble(), 96.8, 1e-9);
}

TEST_F(SerieFilariTest, RefusedAnswersAndPanelsWriteNothing) {
  struct Case {
    const char* what;
    QString answer;
    SeriesPanel panel;
    PlaceRef place;
    QString shown;
  };
  // 4 and 1001 lie just outside the accepted lengths of 5 to 1000. Place 7 is not seeded, so no
  // plot refers to it.
  const Case cases[] = {
      {"4 m", "4", panel("1", "2"), {1, "COLLE"}, "- Lunghezza Filare Non sembra Corretta m. 4"},
      {"1001 m", "1001", panel("1", "2"), {1, "COLLE"}, "- Lunghezza Filare Non sembra Corretta m. 1001"},
      {"not a number", "dieci", panel("1", "2"), {1, "COLLE"}, "Valore non Numerico"},
      {"no plots", "100", panel("1", "2"), {7, "SENZA"}, "- Nessun Appezzamento associato al Luogo SENZA"},
      {"no start", "100", {"", "2", "2", "110", "440", "2"}, {1, "COLLE"}, "- Da N.  Non Valorizzato "},
      {"spacing not a number", "100", {"1", "2", "2", "11x", "440", "2"}, {1, "COLLE"}, "numeri interi"},
      {"post spacing 0", "100", {"1", "2", "2", "110", "0", "2"}, {1, "COLLE"}, "numeri interi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs.inputs = {c.answer};
    // The error box (OK, Cancel) of the refused checks.
    if (c.shown.startsWith("- ")) msgs.dialogAnswers = {plat::mbOK};
    EXPECT_FALSE(CreateSeriesAverage(c.place, c.panel, true));
    EXPECT_TRUE(msgs.last().contains(c.shown)) << msgs.last().toStdString();
    EXPECT_EQ(Count("SUBFILARE"), 0);
  }
  // 5 and 1000 pass the check.
  for (const char* a : {"5", "1000"}) {
    msgs.inputs = {a};
    // Reaching the question proves that the length was accepted; the No then makes the call return
    // false.
    msgs.dialogAnswers = {plat::mbNo};
    EXPECT_FALSE(CreateSeriesAverage(colle, panel("1", "1"), true));
    EXPECT_TRUE(msgs.last().startsWith("Vuoi inserire 1 Filari"));
  }
}

TEST_F(SerieFilariTest, RealValuesAskEachRowAndAnInterruptionKeepsTheRowsWritten) {
  // Row 1: "abc" asked again, then 100 m and 2 heads; row 2: cancelled.
  msgs.inputs = {"abc", "100", "2", "\x1b"};
  msgs.dialogAnswers = {plat::mbYes};
  // The result is true although row 2 was cancelled, because row 1 is already stored and is kept.
  ASSERT_TRUE(CreateSeriesReal(colle, panel("1", "3"), true));
  EXPECT_TRUE(msgs.texts().contains("Lunghezza FILARE non Valida"));
  EXPECT_TRUE(msgs.texts().contains("Operazione interrotta su richiesta."));
  EXPECT_EQ(msgs.last(), "Operazione Completata.");
  EXPECT_EQ(Count("SUBFILARE"), 1);
  // The 100 m typed become 91 spacings of 1.10 m, that is 100.1 m, with 92 plants, one more than
  // the spacings. The area is 100.1 x 2.9 = 290.29 and TONDINI 92 - 21 - 2 = 69. The name keeps
  // the requested range 1 to 3 although one row was written.
  EXPECT_EQ(Count("SUBFILARE", "NF_LUOGO = 1 AND PIANTE = 92 AND LUNGHEZZA = 100.1 AND PALI = 21 AND TONDINI = 69"
                               " AND AREA = 290.29 AND NOME = '1,3'"),
            1);
}

TEST_F(SerieFilariTest, DeletionTakesTheWholeSeriesOfThisPlaceOnly) {
  AddRows(100, 1, 1, 20, "1,20");
  AddRows(100, 1, 21, 25, "21,25");
  // The same series name in another place and, below, in another account: a deletion by name alone
  // would take these too.
  AddRows(100, 2, 1, 20, "1,20", 13);
  AddRows(200, 51, 1, 20, "1,20", 61);
  msgs.dialogAnswers = {plat::mbYes};
  // 5 and 6 fall inside the series 1 to 20, which is deleted whole, and the question names its
  // real ends. The fields left blank are not needed for a deletion.
  ASSERT_TRUE(DeleteSeries(colle, {"5", "6", "", "", "", ""}));
  EXPECT_TRUE(msgs.texts().contains("Sei sicuro di voler cancellare i Filari\r\nDa n. 1 a n. 20\r\nDel Luogo\r\nCOLLE ?"));
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND LUOGO = 1"), 5);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND LUOGO = 2"), 20);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 200"), 20);

  EXPECT_FALSE(DeleteSeries(colle, {"300", "301", "", "", "", ""}));
  EXPECT_EQ(msgs.last(), "Non trovo la serie da 300 a 301");
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(DeleteSeries(colle, {"", "301", "", "", "", ""}));
  EXPECT_TRUE(msgs.last().contains("- Da N.  Non Valorizzato "));
  // 5 + 20 + 20 rows remain, so the two refused deletions removed nothing.
  EXPECT_EQ(Count("SUBFILARE"), 45);
}

}  // namespace
