// The triggers the upgrade creates: identifiers past an explicit one and the
// station summaries of every period.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <functional>
#include <optional>

#include "DbVersionFixture.h"

namespace dbversiontest {
namespace {

// Each table gets five inserts in a fixed order of identifiers: null, 5000, null, 20 and 0. The
// steps build on one another, since each starts from the generator value the one before it left.
TEST_F(DbVersion, IdentifierTriggersAdvanceTheirGeneratorPastAnExplicitId) {
  UseUpgraded();
  AddAccount100();
  seed::Add(main(), seed::Company{.id = 1, .account = 100, .code = "AZ0001", .name = "Azienda"});

  struct Case {
    QString table, generator;
    // The id is bound as given, so a null, an explicit number and a zero all go through the same
    // statement. The number n only varies another column, such as ANNO from 2001 to 2005, to keep
    // the five rows apart.
    std::function<void(const QVariant& id, int n)> insert;
  };
  const std::vector<Case> cases = {
      {"PIANO_FINANZIARIO", "GEN_PIANO_FIN_ID",
       [&](const QVariant& id, int n) {
         Exec(main(),
              "INSERT INTO PIANO_FINANZIARIO (ID, ACCOUNT, DESCRIZIONE, AZIENDA, TIPO_SCADENZA, NUMERO_DOC_INTERNO, "
              "NUMERO_PAGAMENTI_ANNO, DATA_SCADENZA, IMPORTO_RATA) VALUES (?, 100, 'Mutuo', 1, 'DEBITO', ?, 12, "
              "'2026-01-31', 100)",
              {id, QString("PF%1").arg(n)});
       }},
      {"BENZINE", "GEN_BENZINE_ID",
       [&](const QVariant& id, int n) {
         Exec(main(), "INSERT INTO BENZINE (ID, ACCOUNT, AZIENDA, ARTICOLO, ANNO) VALUES (?, 100, 1, 910, ?)",
              {id, 2000 + n});
       }},
      {"DATA_SERIES", "GEN_DATA_SERIES_ID",
       [&](const QVariant& id, int n) {
         Exec(main(), "INSERT INTO DATA_SERIES (ID, ACCOUNT, NOME) VALUES (?, 100, ?)", {id, QString("s%1").arg(n)});
       }},
      {"PIANO_COLTURALE", "GEN_PIANO_COLTURALE_ID",
       [&](const QVariant& id, int n) {
         Exec(main(),
              "INSERT INTO PIANO_COLTURALE (ID, ACCOUNT, CODICE, COD_NAZIONALE_COMUNE, SIGLA_PROV, NOME) "
              "VALUES (?, 100, ?, 'A001', 'SI', 'Vigna')",
              {id, QString("PC%1").arg(n)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    // The highest ID is that of the row just inserted only when the insert took a number above the
    // others; after the explicit 20 the generator is read instead.
    auto maxId = [&] { return Value("SELECT MAX(ID) FROM " + c.table).toInt(); };
    // A null that still has a type, so it is bound as SQL NULL and not as 0.
    const QVariant none(QMetaType::fromType<int>());
    c.insert(none, 1);
    EXPECT_EQ(maxId(), 1000);  // the generator starts at 999
    // The explicit 5000 lifts the generator from 1000 to exactly 5000, so the next null gets 5001
    // and cannot collide with it.
    c.insert(5000, 2);
    EXPECT_EQ(Generator(c.generator), 5000);
    c.insert(none, 3);
    EXPECT_EQ(maxId(), 5001);
    c.insert(20, 4);  // an explicit ID below the generator leaves it alone
    EXPECT_EQ(Generator(c.generator), 5001);
    c.insert(0, 5);  // what the client library sends for a null into NOT NULL
    EXPECT_EQ(maxId(), 5002);
  }
}

// Points go into DATA_POINTS, and the tests read back what the triggers made of them in
// DATA_SUMMARY: a row per series, period and start. T covers ten minutes, H an hour, D a day, M a
// month and Y a year, while L holds the newest point alone.
class DataPointsSummary : public DbVersion {
 protected:
  void SetUp() override {
    DbVersion::SetUp();
    UseUpgraded();
    AddAccount100();
  }
  int NewSeries() {
    // Static, so the count goes on from one test to the next: a test must use the returned id and
    // not expect it to start at 1.
    static int n = 0;
    ++n;
    Exec(main(), "INSERT INTO DATA_SERIES (ID, ACCOUNT, NOME) VALUES (?, 100, ?)", {n, QString("serie%1").arg(n)});
    return n;
  }
  // The time must match the format below to the second. VALUE is a reserved word in Firebird,
  // hence the quotes around the column.
  void Point(int series, const QString& at, double value) {
    Exec(main(), "INSERT INTO DATA_POINTS (ACCOUNT, SERIES, DATE_MIN, \"VALUE\") VALUES (100, ?, ?, ?)",
         {series, QDateTime::fromString(at, "yyyy-MM-dd hh:mm:ss"), value});
  }
  struct Summary {
    QDateTime start;
    double min, avg, max, sum;
    int count;
  };
  // The row of a period that starts at a given time (any start for "L").
  std::optional<Summary> Row(int series, const QString& period, const QString& start = {}) {
    QSqlQuery q(main().db());
    q.prepare(QString("SELECT DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT FROM DATA_SUMMARY "
                      "WHERE ACCOUNT = 100 AND SERIES = ? AND PERIOD = ?") +
              (start.isEmpty() ? "" : " AND DATE_MIN = ?"));
    q.addBindValue(series);
    q.addBindValue(period);
    // Placeholders are filled by position, so the third value is bound only when its clause was
    // added above.
    if (!start.isEmpty()) q.addBindValue(QDateTime::fromString(start, "yyyy-MM-dd hh:mm:ss"));
    // A failed statement and a missing row give the same empty result, which ExpectRow reports as
    // a failure.
    if (!q.exec() || !q.next()) return std::nullopt;
    return Summary{q.value(0).toDateTime(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                   q.value(4).toDouble(), q.value(5).toInt()};
  }
  // The figures go in the order min, avg, max, sum, count. A missing row ends only this helper,
  // and the calling test goes on to its next check. Values are compared in single precision, which
  // absorbs rounding in the averages.
  void ExpectRow(int series, const QString& period, const QString& start, double min, double avg, double max,
                 double sum, int count) {
    SCOPED_TRACE((period + " " + start).toStdString());
    const auto r = Row(series, period, start);
    ASSERT_TRUE(r.has_value());
    EXPECT_FLOAT_EQ(r->min, min);
    EXPECT_FLOAT_EQ(r->avg, avg);
    EXPECT_FLOAT_EQ(r->max, max);
    EXPECT_FLOAT_EQ(r->sum, sum);
    EXPECT_EQ(r->count, count);
  }
  // Counts rows whatever their start, which shows a duplicate that Row would miss because it reads
  // the first row only.
  int Rows(int series, const QString& period) {
    return Value("SELECT COUNT(*) FROM DATA_SUMMARY WHERE SERIES = ? AND PERIOD = ?", {series, period}).toInt();
  }
};

TEST_F(DataPointsSummary, TwoPointsFillEveryPeriodAndTheLatest) {
  const int s = NewSeries();
  Point(s, "2026-03-17 10:39:00", 10.0);
  Point(s, "2026-03-17 10:37:45", 4.0);  // older, arrives later

  // Both times fall between 10:30 and 10:40: the sum is 10 + 4 = 14 and the average 14 / 2 = 7.
  ExpectRow(s, "T", "2026-03-17 10:30:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "H", "2026-03-17 10:00:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "D", "2026-03-17 00:00:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "M", "2026-03-01 00:00:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 4, 7, 10, 14, 2);
  for (const char* p : {"T", "H", "D", "M", "Y", "L"}) EXPECT_EQ(Rows(s, p), 1) << p;
  // The latest goes by the point's own time and not by arrival, so 10:39 stays although 10:37:45
  // was inserted after it.
  ExpectRow(s, "L", "2026-03-17 10:39:00", 10, 10, 10, 10, 1);

  // The next ten minutes get their own row; the hour gathers all three.
  Point(s, "2026-03-17 10:41:00", 1.0);
  ExpectRow(s, "T", "2026-03-17 10:30:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "T", "2026-03-17 10:40:00", 1, 1, 1, 1, 1);
  ExpectRow(s, "H", "2026-03-17 10:00:00", 1, 5, 10, 15, 3);
  ExpectRow(s, "L", "2026-03-17 10:41:00", 1, 1, 1, 1, 1);

  // An older point changes its own periods, not the latest.
  Point(s, "2026-03-17 09:05:00", 100.0);
  ExpectRow(s, "H", "2026-03-17 09:00:00", 100, 100, 100, 100, 1);
  // The day now holds 10, 4, 1 and 100: 115 / 4 = 28.75.
  ExpectRow(s, "D", "2026-03-17 00:00:00", 1, 28.75, 100, 115, 4);
  EXPECT_EQ(Rows(s, "L"), 1);
  ExpectRow(s, "L", "2026-03-17 10:41:00", 1, 1, 1, 1, 1);

  // A corrected value reaches its summaries and the latest.
  Exec(main(), "UPDATE DATA_POINTS SET \"VALUE\" = 3 WHERE SERIES = ? AND DATE_MIN = '2026-03-17 10:41:00'", {s});
  ExpectRow(s, "T", "2026-03-17 10:40:00", 3, 3, 3, 3, 1);
  ExpectRow(s, "L", "2026-03-17 10:41:00", 3, 3, 3, 3, 1);

  // Another series keeps its own latest row.
  const int other = NewSeries();
  // Later than every point of the first series, so a latest row shared between series would show
  // up here.
  Point(other, "2026-03-18 00:00:00", 7.0);
  EXPECT_EQ(Rows(s, "L"), 1);
  EXPECT_EQ(Rows(other, "L"), 1);
  ExpectRow(other, "L", "2026-03-18 00:00:00", 7, 7, 7, 7, 1);
  // With 1 corrected to 3 the month holds 10, 4, 3 and 100: 117 / 4 = 29.25. The minimum has to
  // rise from 1 to 3, which merely comparing it with the new value would not do.
  ExpectRow(s, "M", "2026-03-01 00:00:00", 3, 29.25, 100, 117, 4);
}

// The month gathers its days and the year its months, a correction included.
TEST_F(DataPointsSummary, YearGathersItsMonthsAndFollowsACorrection) {
  const int s = NewSeries();
  Point(s, "2026-01-31 23:55:00", 2.0);
  Point(s, "2026-02-01 00:05:00", 6.0);
  // December's points arrive in reverse order, so the latest must stay on the 31st.
  Point(s, "2026-12-31 12:00:00", 10.0);
  Point(s, "2026-12-01 08:00:00", 1.0);
  ExpectRow(s, "M", "2026-01-01 00:00:00", 2, 2, 2, 2, 1);
  ExpectRow(s, "M", "2026-02-01 00:00:00", 6, 6, 6, 6, 1);
  ExpectRow(s, "M", "2026-12-01 00:00:00", 1, 5.5, 10, 11, 2);
  // 2 + 6 + 10 + 1 = 19 over four points, not an average of the monthly averages, which would be
  // 4.5.
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 1, 4.75, 10, 19, 4);
  Exec(main(), "UPDATE DATA_POINTS SET \"VALUE\" = 14 WHERE SERIES = ? AND DATE_MIN = '2026-01-31 23:55:00'", {s});
  ExpectRow(s, "D", "2026-01-31 00:00:00", 14, 14, 14, 14, 1);
  ExpectRow(s, "M", "2026-01-01 00:00:00", 14, 14, 14, 14, 1);
  // 14 takes the place of 2, so the sum goes from 19 to 31 and the average to 31 / 4 = 7.75.
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 1, 7.75, 14, 31, 4);
  ExpectRow(s, "L", "2026-12-31 12:00:00", 10, 10, 10, 10, 1);
}

TEST_F(DataPointsSummary, PeriodStartsAtTheEdgesOfTheCalendar) {
  struct Case {
    const char *at, *t, *h, *d, *m, *y;
  };
  // The last second of a year, a leap day at midnight, the last second of a ten-minute period and
  // the first of another. A period includes its start: 13:10:00 opens its own ten minutes and does
  // not close those of 13:00.
  for (const Case& c : std::vector<Case>{
           {"2024-12-31 23:59:59", "2024-12-31 23:50:00", "2024-12-31 23:00:00", "2024-12-31 00:00:00",
            "2024-12-01 00:00:00", "2024-01-01 00:00:00"},
           {"2024-02-29 00:00:00", "2024-02-29 00:00:00", "2024-02-29 00:00:00", "2024-02-29 00:00:00",
            "2024-02-01 00:00:00", "2024-01-01 00:00:00"},
           {"2025-01-01 00:09:59", "2025-01-01 00:00:00", "2025-01-01 00:00:00", "2025-01-01 00:00:00",
            "2025-01-01 00:00:00", "2025-01-01 00:00:00"},
           {"2026-07-15 13:10:00", "2026-07-15 13:10:00", "2026-07-15 13:00:00", "2026-07-15 00:00:00",
            "2026-07-01 00:00:00", "2026-01-01 00:00:00"},
       }) {
    SCOPED_TRACE(c.at);
    const int s = NewSeries();
    Point(s, c.at, 2.5);
    ExpectRow(s, "T", c.t, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "H", c.h, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "D", c.d, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "M", c.m, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "Y", c.y, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "L", c.at, 2.5, 2.5, 2.5, 2.5, 1);
  }
  // Points on both sides of a year's end stay apart.
  const int s = NewSeries();
  Point(s, "2024-12-31 23:59:59", 1.0);
  Point(s, "2025-01-01 00:00:00", 3.0);
  ExpectRow(s, "Y", "2024-01-01 00:00:00", 1, 1, 1, 1, 1);
  ExpectRow(s, "Y", "2025-01-01 00:00:00", 3, 3, 3, 3, 1);
  ExpectRow(s, "L", "2025-01-01 00:00:00", 3, 3, 3, 3, 1);
}

// A database summed by the earlier trigger keeps its rows through the step,
// and the points that come after it add to them.
TEST_F(DataPointsSummary, StepFortyKeepsTheSummariesAndGoesOnFromThem) {
  // SetUp has already connected an upgraded database; this test needs one stopped at version 39,
  // so it attaches a fresh copy and adds the account again there.
  main().Disconnect();
  ConnectLocal(main(), CopyTemplate(dir, "main.fdb", "main_39.fdb"));
  UpdateDatabaseSchemaUpTo(39);
  AddAccount100();
  const int s = NewSeries();
  Point(s, "2026-01-31 23:55:00", 2.0);
  Point(s, "2026-02-01 00:05:00", 6.0);
  Point(s, "2026-02-01 00:07:00", 4.0);
  // Each row becomes one line of text in a fixed order, so the lists from before and after the
  // upgrade compare directly. A failed query gives an empty list, which the size check catches.
  auto summaries = [&] {
    QStringList rows;
    QSqlQuery q(main().db());
    q.exec("SELECT PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT FROM DATA_SUMMARY "
           "WHERE ACCOUNT = 100 ORDER BY SERIES, PERIOD, DATE_MIN");
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < 7; ++i) row << q.value(i).toString();
      rows << row.join(' ');
    }
    return rows;
  };
  const QStringList before = summaries();
  ASSERT_EQ(before.size(), 10);  // T, H, D, M on both sides of the month, the year, the latest

  UpdateDatabaseSchema();
  // Ten steps run, the first being version 40; a step added to the upgrade changes this number.
  ASSERT_EQ(LastSchemaUpgrade().steps.size(), 10u);
  EXPECT_EQ(LastSchemaUpgrade().steps.front().version, 40);
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
  EXPECT_EQ(summaries(), before);

  Point(s, "2026-02-01 00:09:00", 8.0);
  // 6, 4 and the new 8 give 18 / 3 = 6; the year also has January's 2, so 20 / 4 = 5.
  ExpectRow(s, "T", "2026-02-01 00:00:00", 4, 6, 8, 18, 3);
  ExpectRow(s, "M", "2026-02-01 00:00:00", 4, 6, 8, 18, 3);
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 2, 5, 8, 20, 4);
  ExpectRow(s, "L", "2026-02-01 00:09:00", 8, 8, 8, 8, 1);
}

}  // namespace
}  // namespace dbversiontest
