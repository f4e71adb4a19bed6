// The register's grouped list read in pieces: its latest days at once, the
// older ones while the window answers.
#include <QHeaderView>
#include <QtTest/QTest>

#include "IndexStatistics.h"
#include "QdcFilter.h"
#include "QdcTabFixture.h"
#include "ReadProgress.h"
#include "TestData.h"

using namespace qdc_tab_test;

namespace {

// Rows of an account over kDays days back from today, several groups a day
// whose rows come mixed within the day, and a few rows with no date. The
// active ingredient changes every hundred days.
constexpr int kRows = 3000;
constexpr int kDays = 600;
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, AZ INTEGER = ?, DAYS INTEGER = ?, FITO INTEGER = ?, TODAY DATE = ?) AS
DECLARE I INTEGER = 0;
DECLARE D DATE;
BEGIN
  WHILE (I < N) DO BEGIN
    D = IIF(MOD(:I, 500) = 499, NULL, DATEADD(-MOD(:I, :DAYS) DAY TO :TODAY));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, MESE, AZIENDA_ID, TIPO_COLTURA, TIPO_TRATTAMENTO,
        TP_T_RAGGRUPPAMENTO, NOME_OPERATORE, OPERATORI_IDS, LUOGHI_IDS, NOME_LUOGHI, AVVERSITA, NOME_PRODOTTO,
        SUPERFICIE, COSTO_TOTALE, FITOFARMACO, PRINCIPIO_ATTIVO)
    VALUES (:ACC, :D, :D, 'X', :AZ, 3, MOD(:I / 7, 3), 'TR;' || MOD(:I, :DAYS) || ';' || MOD(:I / 3, 2),
        'OPERATORE ' || MOD(:I, 4), LPAD(MOD(:I, 4) + 1, 4, '0'), LPAD(MOD(:I, 9) + 1, 4, '0'),
        'VIGNA ' || MOD(:I, 9), 'PERONOSPORA', 'PRODOTTO ' || MOD(:I, 5), 1.25, 0.5, :FITO,
        'PRINCIPIO ' || (MOD(:I, :DAYS) / 100));
    I = I + 1;
  END
END)";

// The latest day stored for account 100.
QDate latestDay(plat::DbConnection& c) {
  return Scalar(c, "SELECT MAX(DATA) FROM TRATTAMENTI WHERE ACCOUNT = 100").toDate();
}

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

struct SmallPieces {
  SmallPieces() { plat::SetReadPieces({0, 0, 500}); }
  ~SmallPieces() { plat::SetReadPieces({}); }
};

// Days counted from the program's today: near midnight the engine's may differ.
void fill(plat::DbConnection& c) {
  Exec(c, kFill, {kRows, 100, 1, kDays, 5, QDate::currentDate()});
  Exec(c, kFill, {kRows / 10, 200, 51, kDays, 55, QDate::currentDate()});
}

TEST_F(QdcTabTest, GroupedListShowsItsLatestDaysWhileTheOlderOnesAreRead) {
  fill(main());
  SmallPieces pieces;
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
  EXPECT_EQ(g.FieldByName("DATA").asDate(), latestDay(main()));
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

// The detail view too: its latest rows at once, the older ones while the
// person can already choose; its filters' lists grow with the rows read and
// keep what was chosen; a deletion by the filter compares every row first.
TEST_F(QdcTabTest, DetailViewShowsItsLatestRowsWhileTheOlderOnesAreRead) {
  fill(main());
  SmallPieces pieces;
  TfrmMainQDC w;
  openRegister(w);
  testsupport::WaitWhile([&] { return w.SQLTrattaSINT.readingRest(); });
  child<QPushButton>(w, "btFitoDETT")->click();
  plat::DbQuery& d = det();
  auto* grid = child<plat::DbGrid>(w, "dbgTrattamenti");
  auto* principi = child<QComboBox>(w, "cbPrincipioAttTrat");
  ASSERT_TRUE(d.readingRest());
  EXPECT_GT(d.RecordCount(), 0);
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(d.FieldByName("DATA").asDate(), latestDay(main()));
  // The statement's order shows on the date's title, as the client's did.
  QHeaderView* titles = grid->horizontalHeader();
  EXPECT_TRUE(titles->isSortIndicatorShown());
  EXPECT_EQ(grid->model()->headerData(titles->sortIndicatorSection(), Qt::Horizontal).toString(), "Data");
  EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);
  // The oldest days' ingredient is not read yet; the first one is chosen meanwhile.
  EXPECT_EQ(principi->findText("PRINCIPIO 5"), -1);
  choose(principi, "PRINCIPIO 0");
  testsupport::WaitWhile([&] { return d.readingRest(); });
  ASSERT_FALSE(d.readingRest());
  QCoreApplication::processEvents();
  EXPECT_GT(principi->findText("PRINCIPIO 5"), 0);
  EXPECT_EQ(principi->currentText(), "PRINCIPIO 0");
  for (int r = 0; r < d.RecordCount(); ++r)
    ASSERT_EQ(d.valueAt(r, d.fieldIndex("PRINCIPIO_ATTIVO")).toString(), "PRINCIPIO 0") << r;

  // Every row of the account, latest first, the undated last, as the list
  // ordered them on the client before.
  d.setFiltered(false);
  QStringList listed, stored;
  for (int r = 0; r < d.RecordCount(); ++r) listed << d.valueAt(r, d.fieldIndex("ID")).toString();
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT ID FROM TRATTAMENTI WHERE ACCOUNT = 100 ORDER BY DATA DESC NULLS LAST, ID DESC"));
  while (q.next()) stored << q.value(0).toString();
  EXPECT_EQ(listed, stored);
  d.setFiltered(true);

  // The deletion by the filter, asked while the rest is read, compares every
  // row it would delete with the list, the rest read first: a row shown that
  // another user changed since stops it; with none changed it deletes every
  // row of the filter, the ones not read yet too.
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(QDate::currentDate().addDays(-250));
  choose(principi, "PRINCIPIO 1");
  const auto count = [&](const QString& where) {
    return Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI WHERE " + where).toInt();
  };
  const int others = count("ACCOUNT = 100 AND PRINCIPIO_ATTIVO <> 'PRINCIPIO 1'");
  const int all = count("ACCOUNT = 100 AND PRINCIPIO_ATTIVO = 'PRINCIPIO 1'");
  // The undated row is outside any period.
  const int inFilter = count("ACCOUNT = 100 AND PRINCIPIO_ATTIVO = 'PRINCIPIO 1' AND DATA IS NOT NULL");
  ASSERT_EQ(all - inFilter, 1);
  plat::DbConnection other("other");
  testsupport::ConnectLocal(other, mainPath);
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed);
    ASSERT_TRUE(d.readingRest());
    const int listed = d.RecordCount();
    EXPECT_LT(listed, inFilter);
    if (changed) Exec(other, "UPDATE TRATTAMENTI SET NOTE = 'SUA' WHERE ID = ?", {d.FieldByName("ID").asInteger()});
    msgs.dialogAnswers << plat::mbYes;
    w.ELIMINATRATTAMENTIcomedaFILTRO1Click();
    EXPECT_EQ(msgs.last().contains("un altro utente ha cambiato"), changed) << msgs.last().toStdString();
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND PRINCIPIO_ATTIVO = 'PRINCIPIO 1'")
                  .toInt(),
              changed ? all : 1);
    EXPECT_EQ(count("ACCOUNT = 100 AND PRINCIPIO_ATTIVO <> 'PRINCIPIO 1'"), others);
    EXPECT_EQ(count("ACCOUNT = 200"), kRows / 10 + 1);
  }
}

// Both statements walk the descending index: their first row comes without
// every treatment of the account sorted first.
TEST_F(QdcTabTest, RegisterListsAreReadAlongTheIndexByDay) {
  for (const QString& sql : {QdcSintSQL(), data->declOf("SQLTrattamenti")->sqlAlongIndex}) {
    const QString plan = testsupport::PlanOf(main(), sql);
    EXPECT_TRUE(plan.contains("ORDER IDX_TRATTAMENTI_GIORNI")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
  }
}

// A database without that index (an upgrade not allowed to make it) lists
// the same rows in the same order, read whole: the engine would otherwise
// sort every treatment before the first row, with nothing on screen.
TEST_F(QdcTabTest, WithoutTheIndexTheRegisterListsAreReadWholeInTheSameOrder) {
  fill(main());
  const QString index = data->declOf("SQLTrattamenti")->orderIndex;
  Exec(main(), "DROP INDEX " + index);
  ASSERT_FALSE(HasIndexes(main(), {index}));
  // The same rows in the order the index would give them.
  plat::DbQuery along(&data->FDConnection, nullptr);
  along.setSQL(QdcSintSQL());
  along.setRowFolder(QdcSintFolder());
  along.ParamByName("ACCOUNT").setAsInteger(100);
  along.Open();
  const QStringList groups = rowsOf(along);
  along.Close();
  QStringList stored;
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT ID FROM TRATTAMENTI WHERE ACCOUNT = 100 ORDER BY DATA DESC NULLS LAST, ID DESC"));
  while (q.next()) stored << q.value(0).toString();
  q.finish();

  SmallPieces pieces;
  TfrmMainQDC w;
  openRegister(w);
  plat::DbQuery& g = w.SQLTrattaSINT;
  EXPECT_FALSE(g.readingRest());
  g.setFiltered(false);
  EXPECT_TRUE(rowsOf(g) == groups);
  child<QPushButton>(w, "btFitoDETT")->click();
  plat::DbQuery& d = det();
  EXPECT_FALSE(d.readingRest());
  d.setFiltered(false);
  QStringList listed;
  for (int r = 0; r < d.RecordCount(); ++r) listed << d.valueAt(r, d.fieldIndex("ID")).toString();
  EXPECT_TRUE(listed == stored);
}

}  // namespace
