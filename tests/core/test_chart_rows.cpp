// The chart scratch rows over two accounts and two computers: a chart's rows
// replace exactly the account's earlier ones, a value past its column leaves
// them as they were, and another computer's rebuild is never mixed with ours.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "AtomicWork.h"
#include "ChartRows.h"
#include "DbConnection.h"
#include "LockWait.h"
#include "TestSupport.h"
#include "SeedRows.h"

using testsupport::Exec;

namespace {

class ChartRowsTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    other = std::make_unique<plat::DbConnection>("chart-altro-pc");
    testsupport::ConnectLocal(*other, mainPath);
    // Last year's bars of both accounts, as an earlier chart left them.
    for (int account : {100, 200})
      for (int id : {1, 2})
        seed::AddChart(main(), account, {{"ID", id}, {"NOMECH", QString("VECCHIA %1-%2").arg(account).arg(id)},
            {"DATA_INIZIO", QDate(2025, 3, id)}, {"DATA_FINE", QDate(2025, 4, id)}, {"LEVELCH", id}, {"VALORE", 2.5 * id}});
  }
  void TearDown() override {
    plat::SetLockWaitSeconds(10);
    other.reset();
    CoreTest::TearDown();
  }
  // An account's rows as the other computer reads them, by name: the columns a chart draws from.
  QStringList Stored(int account) {
    QStringList out;
    QSqlQuery q(other->db());
    other->db().transaction();
    q.prepare("SELECT NOMECH, DATA_INIZIO, DATA_FINE, OPERATORI, LEVELCH, LEVELCH_ATR, CAST(VALORE AS VARCHAR(24))"
              " FROM CHART_APPO WHERE ACCOUNT = ? ORDER BY NOMECH");
    q.addBindValue(account);
    EXPECT_TRUE(q.exec());
    const int columns = q.record().count();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < columns; ++i)
        cols << (q.value(i).typeId() == QMetaType::QDate ? q.value(i).toDate().toString(Qt::ISODate)
                                                          : q.value(i).toString());
      out << cols.join('|');
    }
    other->db().commit();
    return out;
  }
  static chartrows::ChartRow Bar(const QString& name, const QDate& from, const QDate& to, std::optional<double> value) {
    chartrows::ChartRow r;
    r.nomech = name;
    r.dataInizio = from;
    r.dataFine = to;
    r.operatori = "ROSSI";
    r.levelch = 1;
    r.levelchAtr = 3;
    r.valore = value;
    return r;
  }
  // Rows as a failure prints them readably.
  static std::string Text(const QStringList& rows) { return rows.join('\n').toStdString(); }
  std::unique_ptr<plat::DbConnection> other;
};

// This year's chart, by either route a window takes (all at once, or the
// account's rows cleared and each written in the caller's work): the
// account's rows are exactly the new ones, last year's are gone, and the
// other account's stay as they were.
TEST_F(ChartRowsTest, AChartsRowsReplaceTheAccountsEarlierRowsOnly) {
  const std::vector<chartrows::ChartRow> bars = {
      Bar("POTATURA", QDate(2026, 1, 12), QDate(2026, 2, 20), 12.3456),
      Bar("VENDEMMIA", QDate(2026, 9, 1), QDate(2026, 9, 30), std::nullopt),
      Bar("TOTALE ORE", QDate(2026, 12, 31), QDate(), 1234567.8),
  };
  const QStringList expected = {"POTATURA|2026-01-12|2026-02-20|ROSSI|1|3|12.3456",
                                "TOTALE ORE|2026-12-31||ROSSI|1|3|1234567.8000", "VENDEMMIA|2026-09-01|2026-09-30|ROSSI|1|3|"};
  const QStringList theirs = Stored(200);
  ASSERT_EQ(theirs.size(), 2);
  const struct {
    const char* route;
    bool oneByOne;
  } routes[] = {{"replaced at once", false}, {"cleared and written one by one", true}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    if (r.oneByOne) {
      AtomicWork work;
      chartrows::Clear();
      for (const chartrows::ChartRow& b : bars) chartrows::Insert(b);
      work.commit();
    } else {
      chartrows::Replace(bars);
    }
    EXPECT_EQ(Text(Stored(100)), Text(expected));
    EXPECT_EQ(Text(Stored(200)), Text(theirs));
  }
  // An empty chart leaves the account no rows.
  chartrows::Replace({});
  EXPECT_TRUE(Stored(100).isEmpty());
  EXPECT_EQ(Text(Stored(200)), Text(theirs));
}

// A bar its column cannot hold refuses the whole chart: the account's earlier
// rows are neither cleared nor mixed with the new ones.
TEST_F(ChartRowsTest, ABarPastItsColumnLeavesTheEarlierRowsWhole) {
  const struct {
    const char* name;
    chartrows::ChartRow bad;
    const char* message;
  } cases[] = {
      {"name", Bar(QString(129, QChar(u'à')), QDate(2026, 5, 1), QDate(2026, 5, 2), 1),
       "Il campo NOMECH accetta al massimo 128 caratteri (ne sono stati scritti 129): nulla è stato salvato"},
      {"value", Bar("IRRIGAZIONE", QDate(2026, 5, 1), QDate(2026, 5, 2), 1e15),
       "Il campo VALORE accetta numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo 4 "
       "decimali (è stato scritto 1.000.000.000.000.000): nulla è stato salvato"},
  };
  const QStringList mine = Stored(100), theirs = Stored(200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<chartrows::ChartRow> bars = {Bar("POTATURA", QDate(2026, 1, 12), QDate(2026, 2, 20), 3), c.bad,
                                                   Bar("VENDEMMIA", QDate(2026, 9, 1), QDate(2026, 9, 30), 4)};
    try {
      chartrows::Replace(bars);
      ADD_FAILURE() << "accepted";
    } catch (const plat::ValueRangeError& e) {
      EXPECT_EQ(e.text().toStdString(), QString::fromUtf8(c.message).toStdString());
    }
    EXPECT_FALSE(MDBData->FDTransaction.Active());
    EXPECT_EQ(Text(Stored(100)), Text(mine));
    EXPECT_EQ(Text(Stored(200)), Text(theirs));
  }
}

// Another computer of the same account drawing its chart holds the account
// until its chart is stored: our rebuild is refused meanwhile with the message
// of data in use, and the account's rows are the other computer's chart
// alone, never mixed with ours. With rows already stored the other computer
// holds those; the account's first chart, with none yet, holds the account's
// row, whether or not that row is stored yet.
TEST_F(ChartRowsTest, AnotherComputersChartIsNeitherOverwrittenNorMixed) {
  const struct {
    const char* name;
    bool firstChart;
    bool accountRow;
  } cases[] = {{"rows already stored", false, true},
               {"first chart, account row stored", true, true},
               {"first chart, account row not yet stored", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.firstChart) {
      Exec(main(), "DELETE FROM CHART_APPO WHERE ACCOUNT = 100");
      Exec(main(), "DELETE FROM ACCOUNT WHERE ID = 100");
      if (c.accountRow)
        seed::Add(main(), seed::MainAccount{.id = 100, .code = "100", .name = "100", .more = {{"PASSWD", "100"}}});
    }
    plat::SetLockWaitSeconds(1);
    plat::DbTransaction held(other.get());
    held.StartTransaction();
    QSqlQuery q(other->db());
    if (c.firstChart) { ASSERT_TRUE(q.exec("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (100) MATCHING (ID)")); }
    ASSERT_TRUE(q.exec("DELETE FROM CHART_APPO WHERE ACCOUNT = 100"));
    ASSERT_TRUE(q.exec("INSERT INTO CHART_APPO (ACCOUNT, NOMECH, LEVELCH, LEVELCH_ATR) VALUES (100, 'ALTRO PC', 1, 2)"));
    try {
      chartrows::Replace({Bar("POTATURA", QDate(2026, 1, 12), QDate(2026, 2, 20), 3)});
      ADD_FAILURE() << "accepted";
    } catch (const plat::DbError& e) {
      EXPECT_TRUE(e.text().startsWith("Dati in uso da un altro utente: nulla è stato salvato")) << e.text().toStdString();
    }
    EXPECT_FALSE(MDBData->FDTransaction.Active());
    held.Commit();
    EXPECT_EQ(Text(Stored(100)), Text(QStringList{"ALTRO PC||||1|2|"}));
    EXPECT_EQ(Stored(200).size(), 2);
  }
}

}  // namespace
