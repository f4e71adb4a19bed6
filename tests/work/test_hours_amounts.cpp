// A crew's hours priced by every path that writes them, on a copy of the
// upgraded main template with a second account: the office's editor, the
// import of employees' and of contractors' clockings and the re-costing after
// an operator's rate changes store the same cents; and after a rate change the
// totals read from the rows show the new rate.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QTime>
#include <cmath>

#include "AttendanceHours.h"
#include "ClockImport.h"
#include "ClockImportData.h"
#include "DbConnection.h"
#include "LavoData.h"
#include "OperatoriRules.h"
#include "OreData.h"
#include "Seed.h"
#include "WorkSeed.h"
#include "TestSupport.h"

using testsupport::Exec;

namespace {

const QDate kBase(2023, 1, 2);
const QDate kToday(2024, 6, 10);

QString RateText(int cents) { return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0')); }
// Cents of rate x minutes / 60, halves away from zero, in integers only.
qint64 ExactCents(qint64 rateCents, qint64 minutes) { return (2 * rateCents * minutes + 60) / 120; }
QString At(int minutes) { return QTime(6, 0).addSecs(minutes * 60).toString("HH:mm"); }
qint64 Cents(double amount) { return std::llround(amount * 100); }

// Rates around the halves that rounded apart, the ends of the range, and
// hours from a quarter to twelve.
const int kRates[] = {800, 801, 803, 999, 1001, 1234, 1555, 1999, 2999, 3000};
const int kMinutes[] = {15, 30, 45, 75, 135, 465, 720};

struct Case {
  int rate, cents, minutes, persons;
  QDate day;  // each case on its own day
};
QList<Case> Cases() {
  QList<Case> out;
  for (int r = 0; r < int(std::size(kRates)); ++r)
    for (int m : kMinutes)
      for (int p = 1; p <= 5; ++p) out << Case{r, kRates[r], m, p, kBase.addDays(out.size())};
  return out;
}

class HoursAmountsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    other.reset(new plat::DbConnection("hours_amounts_other"));
    testsupport::ConnectLocal(*other, main().param("Database"));
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = name, .shortName = name,
            .kind = kind, .appUser = user.isNull() ? user : QVariant(user.toInt() + o)});
      };
      firm(7, "CASA", "PROPRIA", QVariant());
      firm(61, "TERZOAPP", "TERZISTA", 261);
      firm(62, "TERZOUFF", "TERZISTA", QVariant());
      seed::Add(main(), seed::User{.id = 261 + o, .account = acc, .name = "U", .kind = "AZIENDA", .company = 61 + o});
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "CASCINA", .shortName = "C"});
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO", .pricePerHour = 40, .pricePerHa = 200});
    }
  }
  void TearDown() override {
    other.reset();
    CoreTest::TearDown();
  }
  void Operator(int id, double rate, QVariant appUser = QVariant()) {
    seed::Add(main(), seed::Operator{.id = id, .account = 100, .company = 7, .surname = "ROSSI", .name = "N",
        .kind = "DIP", .appUser = appUser, .costPerHour = rate, .payPerHour = rate});
    if (!appUser.isNull())
      seed::Add(main(), seed::User{.id = appUser.toInt(), .account = 100, .name = "U", .kind = "OPERATORE", .company = 7});
  }
  static ore::HoursEntry Entry(bool contractors, int chi, const QString& rate, int minutes, int persons,
                               const QDate& day) {
    ore::HoursEntry e;
    e.contractors = contractors;
    e.chi = chi;
    e.aziendaCheEsegue = contractors ? chi : 7;
    e.aziendaDove = 7;
    e.tipoLavo = 110;
    e.day = day;
    e.in = "06:00";
    e.out = At(minutes);
    e.persons = persons;
    e.rate1 = e.rate2 = rate;
    e.raggruppa = "L000001";
    e.luoghi = {12};
    e.poderi = {1};
    e.appezzamenti = {1};
    return e;
  }
  void Clocking(int user, int kind, const QDateTime& when, int persons, int workType) {
    seed::Add(main(), seed::Event{.id = ++events_, .account = 100, .user = user, .type = kind, .place = 12,
        .at = when, .work = workType, .multiplier = persons, .lat = 45.1});
  }
  // The stored amounts in cents, by the key the query gives first, as the
  // second connection reads them: exact decimals, no binary double between.
  QMap<QString, QList<qint64>> Stored(const QString& sql) {
    QMap<QString, QList<qint64>> out;
    QSqlQuery q(other->db());
    other->db().transaction();
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QList<qint64> v;
      for (int i = 1; i < 5; ++i) v << (q.value(i).isNull() ? -1 : q.value(i).toLongLong());
      out.insert(q.value(0).toString(), v);
    }
    other->db().commit();
    return out;
  }
  QVariant OtherScalar(const QString& sql) { return testsupport::Scalar(*other, sql); }
  std::unique_ptr<plat::DbConnection> other;
  int events_ = 0;
};

QString Cents100(const char* column) { return QString("CAST(%1 * 100 AS BIGINT)").arg(column); }

// Every case through the four paths; each stores, for cost and pay (or the two
// prices), the person's exact cents and the crew's that times the persons.
TEST_F(HoursAmountsTest, EveryPathStoresTheSameCentsForACrew) {
  const QList<Case> cases = Cases();
  for (int r = 0; r < int(std::size(kRates)); ++r) {
    Operator(10 + r, kRates[r] / 100.0);               // typed in the editor
    Operator(30 + r, kRates[r] / 100.0, 230 + r);      // clocking in the app
    Operator(50 + r, 1.0);                             // re-costed
    seed::Add(main(), seed::WorkType{.id = 300 + r, .account = 100, .code = "C", .name = "VENDEMMIA", .kind = "X",
        .tractor = "NO", .pricePerHour = kRates[r] / 100.0, .pricePerHa = kRates[r] / 100.0});
  }
  // Cents apart from the rate, which the hours' writer would reprice.
  Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, ORE_GIORNO_TOT, OPERATORI, COSTO_ORA, "
               "COSTO_GG, COSTO_GG_ALL_TOT) VALUES (900, 200, 1010, ?, '00:15', 2, 8.01, 2, 4.01)",
       {kBase});
  for (const Case& c : cases) {
    ASSERT_EQ(ore::SaveHours(Entry(false, 10 + c.rate, RateText(c.cents), c.minutes, c.persons, c.day)), "");
    ASSERT_EQ(ore::SaveHours(Entry(true, 62, RateText(c.cents), c.minutes, c.persons, c.day)), "");
    ASSERT_EQ(ore::SaveHours(Entry(false, 50 + c.rate, "1,00", c.minutes, c.persons, c.day)), "");
    for (int user : {230 + c.rate, 261}) {
      const int work = user == 261 ? 300 + c.rate : 110;
      Clocking(user, att::kEventEntry, QDateTime(c.day, QTime(6, 0)), c.persons, work);
      Clocking(user, att::kEventExit, QDateTime(c.day, QTime(6, 0).addSecs(c.minutes * 60)), 1, work);
    }
  }
  for (bool employees : {true, false}) {
    att::ImportFilter f;
    f.employees = employees;
    f.from = kBase;
    f.to = kToday;
    const att::ImportResult r = att::RunClockImport(f, kToday);
    ASSERT_EQ(r.written, cases.size()) << r.error.toStdString();
  }
  for (int r = 0; r < int(std::size(kRates)); ++r)
    for (bool cost : {true, false})
      ASSERT_EQ(RicalcolaOreOperatore(50 + r, cost, kRates[r] / 100.0, kBase, kToday), 35);

  const QString employees = "SELECT OPERATORE || ' ' || DATA, " + Cents100("COSTO_GG") + ", " +
                            Cents100("COSTO_GG_ALL_TOT") + ", " + Cents100("RETRIBUZIONE_GG") + ", " +
                            Cents100("RETRIBUZIONE_GG_ALL_TOT") + " FROM ORE_OPERATORI WHERE ACCOUNT = 100";
  const QString contractors = "SELECT AZIENDA_CHE_ESEGUE || ' ' || DATA_ESEC_PREVISTA, " + Cents100("PREZZO_HA_GG") +
                              ", " + Cents100("PREZZO_HA_GG_ALL_TOT") + ", " + Cents100("PREZZO_ORA_GG") + ", " +
                              Cents100("PREZZO_ORA_GG_ALL_TOT") + " FROM LAVORAZIONI WHERE ACCOUNT = 100";
  const QMap<QString, QList<qint64>> rows = Stored(employees), days = Stored(contractors);
  ASSERT_EQ(rows.size(), 3 * cases.size());
  ASSERT_EQ(days.size(), 2 * cases.size());
  struct Path {
    const char* name;
    const QMap<QString, QList<qint64>>& stored;
    std::function<int(const Case&)> who;
  } paths[] = {
      {"editor, employees", rows, [](const Case& c) { return 10 + c.rate; }},
      {"import, employees", rows, [](const Case& c) { return 30 + c.rate; }},
      {"re-costing", rows, [](const Case& c) { return 50 + c.rate; }},
      {"editor, contractors", days, [](const Case&) { return 62; }},
      {"import, contractors", days, [](const Case&) { return 61; }},
  };
  QStringList differ;
  for (const Path& p : paths)
    for (const Case& c : cases) {
      const qint64 day = ExactCents(c.cents, c.minutes);
      const QList<qint64> expected{day, day * c.persons, day, day * c.persons};
      const QList<qint64> got = p.stored.value(QString::number(p.who(c)) + " " + c.day.toString(Qt::ISODate));
      if (got != expected)
        differ << QString("%1: %2 x %3 min x %4").arg(p.name, RateText(c.cents)).arg(c.minutes).arg(c.persons);
    }
  EXPECT_EQ(differ.size(), 0) << differ.mid(0, 10).join("\n").toStdString();

  // 8,01 EUR/h x 0:15 x 2 persons: 2,00 a person, 4,00 the crew, on every path.
  const Case& crew = cases[1 * 35 + 0 * 5 + 1];
  ASSERT_EQ(crew.cents * 1000 + crew.minutes * 10 + crew.persons, 801152);
  const QString day = "'" + crew.day.toString(Qt::ISODate) + "'";
  for (int op : {10 + 1, 30 + 1, 50 + 1})
    EXPECT_EQ(OtherScalar(QString("SELECT CAST(COSTO_GG_ALL_TOT AS VARCHAR(20)) || ' ' || "
                                  "CAST(RETRIBUZIONE_GG_ALL_TOT AS VARCHAR(20)) FROM ORE_OPERATORI WHERE ACCOUNT = 100 "
                                  "AND OPERATORE = %1 AND DATA = %2")
                              .arg(op)
                              .arg(day))
                  .toString()
                  .toStdString(),
              "4.00 4.00");
  for (int firm : {61, 62})
    EXPECT_EQ(OtherScalar(QString("SELECT CAST(PREZZO_HA_GG_ALL_TOT AS VARCHAR(20)) || ' ' || "
                                  "CAST(PREZZO_ORA_GG_ALL_TOT AS VARCHAR(20)) FROM LAVORAZIONI WHERE ACCOUNT = 100 "
                                  "AND AZIENDA_CHE_ESEGUE = %1 AND DATA_ESEC_PREVISTA = %2")
                              .arg(firm)
                              .arg(day))
                  .toString()
                  .toStdString(),
              "4.00 4.00");
  // 29,99 x 2:15 x 5: 67,4775 -> 67,48 a person, 337,40 the crew.
  const Case& last = cases[8 * 35 + 4 * 5 + 4];
  ASSERT_EQ(last.cents * 1000 + last.minutes * 10 + last.persons, 2999 * 1000 + 1355);
  EXPECT_EQ(rows.value(QString("%1 %2").arg(38).arg(last.day.toString(Qt::ISODate))),
            (QList<qint64>{6748, 33740, 6748, 33740}));
  // The other account's row is as it was.
  EXPECT_EQ(OtherScalar("SELECT CAST(COSTO_GG_ALL_TOT AS VARCHAR(20)) || ' ' || COUNT(*) OVER () FROM ORE_OPERATORI "
                        "WHERE ACCOUNT = 200")
                .toString()
                .toStdString(),
            "4.01 1");
}

// An operator's cost, then pay, changes on March: the work summary, the hours
// editor's totals and the attendance totals all read the new amounts of the
// crews' rows; another operator's row, another month and another account stay.
TEST_F(HoursAmountsTest, ARateChangeReachesEveryTotal) {
  Operator(10, 10.0);
  Operator(11, 10.0);
  const QDate from(2026, 3, 1), to(2026, 3, 31);
  // Rates typed: cost 10,00, pay 8,00.
  auto save = [&](int op, int minutes, int persons, const QDate& day) {
    ore::HoursEntry e = Entry(false, op, "10,00", minutes, persons, day);
    e.rate2 = "8,00";
    ASSERT_EQ(ore::SaveHours(e), "");
  };
  save(10, 7 * 60 + 30, 3, QDate(2026, 3, 2));   // 75,00 x 3; 60,00 x 3
  save(10, 4 * 60 + 15, 2, QDate(2026, 3, 3));   // 42,50 x 2; 34,00 x 2
  save(10, 8 * 60, 1, QDate(2026, 4, 1));        // April: not re-costed
  save(11, 8 * 60, 2, QDate(2026, 3, 2));        // 80,00 x 2; 64,00 x 2
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 10}, {"AZIENDA", 1007}, {"AZIENDA_CHE_ESEGUE", 1007},
      {"DATA", QDate(2026, 3, 2)}, {"TIPOLAVO", 1110}, {"ORE_GIORNO_TOT", QTime(8, 0)}, {"OPERATORI", 3},
      {"COSTO_ORA", 10}});

  plat::DbTransaction otherTr(other.get());
  struct Totals {
    qint64 summary, hoursFirst, hoursSecond, tabFirst, tabSecond;
  };
  auto totals = [&] {
    lavo::DoneFilter done;
    done.from = from;
    done.to = to;
    const ore::HoursTotals h = ore::LoadHoursTotals(false, 10, from, to, "", other.get(), &otherTr);
    att::HoursTabFilter tab;
    tab.chi = 10;
    tab.from = from;
    tab.to = to;
    const att::TabTotals t = att::LoadTabTotals(tab);
    return Totals{Cents(lavo::SumCost(lavo::SQLLavoUnion(done))), Cents(h.first), Cents(h.second), Cents(t.first),
                  Cents(t.second)};
  };
  auto expect = [&](const Totals& want) {
    const Totals got = totals();
    EXPECT_EQ(got.summary, want.summary);
    EXPECT_EQ(got.hoursFirst, want.hoursFirst);
    EXPECT_EQ(got.hoursSecond, want.hoursSecond);
    EXPECT_EQ(got.tabFirst, want.tabFirst);
    EXPECT_EQ(got.tabSecond, want.tabSecond);
  };
  // Operator 10's March: cost 225,00 + 85,00, pay 180,00 + 68,00; the summary
  // adds operator 11's 160,00.
  expect({47000, 31000, 24800, 31000, 24800});

  // Cost 12,34: 7:30 is 92,55 x 3 = 277,65; 4:15 is 52,445 -> 52,45 x 2 = 104,90.
  EXPECT_EQ(RicalcolaOreOperatore(10, true, 12.34, from, to), 2);
  expect({54255, 38255, 24800, 38255, 24800});
  // Pay 9,99: 74,925 -> 74,93 x 3 = 224,79; 42,4575 -> 42,46 x 2 = 84,92.
  EXPECT_EQ(RicalcolaOreOperatore(10, false, 9.99, from, to), 2);
  expect({54255, 38255, 30971, 38255, 30971});

  EXPECT_EQ(OtherScalar("SELECT LIST(CAST(COSTO_GG_ALL_TOT AS VARCHAR(20)) || '/' || "
                        "CAST(RETRIBUZIONE_GG_ALL_TOT AS VARCHAR(20)), ' ') FROM (SELECT * FROM ORE_OPERATORI "
                        "WHERE ACCOUNT = 100 ORDER BY OPERATORE, DATA)")
                .toString()
                .toStdString(),
            "277.65/224.79 104.90/84.92 80.00/64.00 160.00/128.00");
  EXPECT_EQ(OtherScalar("SELECT CAST(COSTO_GG_ALL_TOT AS VARCHAR(20)) FROM ORE_OPERATORI WHERE ACCOUNT = 200")
                .toString()
                .toStdString(),
            "240.00");
}

}  // namespace
