// The register's grouped list read in pieces: its latest days at once, the
// older ones while the window answers.
#include <QHeaderView>
#include <QtTest/QTest>

#include "QdcFilter.h"
#include "QdcTabFixture.h"
#include "ReadProgress.h"
#include "TestData.h"

using namespace qdc_tab_test;

namespace {

// Rows of an account over kDays days back from today, several groups a day
// whose rows come mixed within the day, and a few rows with no date.
constexpr int kRows = 3000;
constexpr int kDays = 600;
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, AZ INTEGER = ?, DAYS INTEGER = ?) AS
DECLARE I INTEGER = 0;
DECLARE D DATE;
BEGIN
  WHILE (I < N) DO BEGIN
    D = IIF(MOD(:I, 500) = 499, NULL, DATEADD(-MOD(:I, :DAYS) DAY TO CURRENT_DATE));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, MESE, AZIENDA_ID, TIPO_COLTURA, TIPO_TRATTAMENTO,
        TP_T_RAGGRUPPAMENTO, NOME_OPERATORE, OPERATORI_IDS, LUOGHI_IDS, NOME_LUOGHI, AVVERSITA, NOME_PRODOTTO,
        SUPERFICIE, COSTO_TOTALE)
    VALUES (:ACC, :D, :D, 'X', :AZ, 3, MOD(:I / 7, 3), 'TR;' || MOD(:I, :DAYS) || ';' || MOD(:I / 3, 2),
        'OPERATORE ' || MOD(:I, 4), LPAD(MOD(:I, 4) + 1, 4, '0'), LPAD(MOD(:I, 9) + 1, 4, '0'),
        'VIGNA ' || MOD(:I, 9), 'PERONOSPORA', 'PRODOTTO ' || MOD(:I, 5), 1.25, 0.5);
    I = I + 1;
  END
END)";

// Every value of every row, as the list shows them.
QStringList rowsOf(plat::DbQuery& q) {
  QStringList out;
  for (int r = 0; r < q.RecordCount(); ++r) {
    QStringList row;
    for (int c = 0; c < q.FieldCount(); ++c) row << q.valueAt(r, c).toString();
    out << row.join('|');
  }
  return out;
}

TEST_F(QdcTabTest, GroupedListShowsItsLatestDaysWhileTheOlderOnesAreRead) {
  Exec(main(), kFill, {kRows, 100, 1, kDays});
  Exec(main(), kFill, {kRows / 10, 200, 51, kDays});
  struct SmallPieces {
    SmallPieces() { plat::SetReadPieces({0, 0, 500}); }
    ~SmallPieces() { plat::SetReadPieces({}); }
  } pieces;
  // The same groups read whole, as the list was read before.
  plat::DbQuery whole(&data->FDConnection, nullptr);
  whole.setSQL(QdcSintSQL());
  whole.setRowFolder(QdcSintFolder());
  whole.ParamByName("ACCOUNT").setAsInteger(100);
  whole.Open();

  TfrmMainQDC w;
  openRegister(w);
  plat::DbQuery& g = w.SQLTrattaSINT;
  auto* grid = child<plat::DbGrid>(w, "dbgTrattaSINT");
  // The year's filter is on, and the latest days are listed already.
  ASSERT_TRUE(g.readingRest());
  ASSERT_TRUE(g.filtered());
  EXPECT_GT(g.RecordCount(), 0);
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(g.RecNo(), 1);
  EXPECT_EQ(g.FieldByName("DATA").asDate(), QDate::currentDate());
  const QStringList first = rowsOf(g);
  // A period reaching back past the year, chosen during the read: applied to
  // the rows read and to those to come.
  const QDate from = QDate::currentDate().addDays(-kDays / 2);
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(from);
  w.cbFitoFertiTrattaClick();
  EXPECT_TRUE(g.readingRest());
  testsupport::WaitWhile([&] { return g.readingRest(); });
  ASSERT_FALSE(g.readingRest());
  EXPECT_NE(grid->viewport()->cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(grid->verticalHeader()->count(), g.RecordCount());
  for (int r = 0; r < g.RecordCount(); ++r) ASSERT_GE(g.valueAt(r, g.fieldIndex("DATA")).toDate(), from) << r;
  const QStringList shown = rowsOf(g);

  // Unfiltered, every group as the whole read makes it, in the list's order,
  // the undated ones last; the first rows shown were the first of these.
  g.setFiltered(false);
  const QStringList all = rowsOf(g);
  EXPECT_EQ(all, rowsOf(whole));
  EXPECT_EQ(all.mid(0, first.size()), first);
  EXPECT_TRUE(all.last().startsWith('|'));
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
  for (const QString& row : shown) EXPECT_TRUE(all.contains(row));
  EXPECT_FALSE(g.Locate("AZIENDA_ID", QVariantList{51}));
}

// The statement walks the descending index by day: its first row comes
// without every treatment of the account sorted first.
TEST_F(QdcTabTest, GroupedListIsReadAlongTheIndexByDay) {
  const QString plan = testsupport::PlanOf(main(), QdcSintSQL());
  EXPECT_TRUE(plan.contains("ORDER IDX_TRATTAMENTI_GIORNI")) << plan.toStdString();
  EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
}

}  // namespace
