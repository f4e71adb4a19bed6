// A day's hours priced where they are typed, where they are imported and
// where an operator's rates are changed: one amount for the same hours, and
// for a crew each person's rounded day times the persons.
#include <gtest/gtest.h>

#include <QTime>
#include <cmath>

#include "CFPText.h"
#include "ClockImport.h"
#include "DayAmount.h"
#include "HoursRows.h"
#include "OperatoriRules.h"
#include "OreRules.h"

namespace {

// Cents of rate x minutes / 60, halves away from zero, in integers only.
qint64 ExactCents(qint64 rateCents, qint64 minutes) { return (2 * rateCents * minutes + 60) / 120; }

QString RateText(int cents) { return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0')); }
QString HoursText(int minutes) { return QTime(0, 0).addSecs(minutes * 60).toString("HH:mm"); }
qint64 Cents(double amount) { return std::llround(amount * 100); }

QList<int> QuarterHours() {
  QList<int> out;
  for (int m = 15; m <= 12 * 60; m += 15) out << m;
  return out;
}

TEST(DayAmount, RoundsTheDecimalValueHalfAwayFromZero) {
  struct Case {
    qint64 minutes;
    double rate, amount;
  } cases[] = {
      {30, 8.03, 4.02},       // 4,015: a binary double is just below the half
      {90, 10.01, 15.02},     // 15,015
      {60, 12.3456, 12.35},   // the rate keeps four decimals
      {60, 12.34565, 12.35},  // and no more: 12,3457
      {1, 0.3, 0.01},         // 0,005
      {0, 9, 0},
      {-30, 8.03, -4.02},     // a negative amount rounds away from zero too
      {30, -8.03, -4.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 min x %2").arg(c.minutes).arg(c.rate).toStdString());
    EXPECT_DOUBLE_EQ(DayAmount(c.minutes, c.rate), c.amount);
  }
  // A crew: each person's rounded day, times the persons.
  struct Crew {
    qint64 minutes;
    double rate;
    int persons;
    qint64 cents;
  } crews[] = {
      {15, 8.01, 2, 400},    // 2,0025 rounds to 2,00 a person: 4,00, not 4,01
      {30, 8.03, 3, 1206},   // 4,015 -> 4,02 a person
      {135, 29.99, 5, 33740},
      {45, 8.01, 1, 601},
      {720, 30, 5, 180000},
  };
  for (const Crew& c : crews) {
    SCOPED_TRACE(QString("%1 min x %2 x %3").arg(c.minutes).arg(c.rate).arg(c.persons).toStdString());
    EXPECT_EQ(AllPersonsCents(c.minutes, c.rate, c.persons), c.cents);
    EXPECT_DOUBLE_EQ(AllPersonsAmount(c.minutes, c.rate, c.persons), c.cents / 100.0);
  }
}

// The whole table, every rate 8,00-30,00 EUR/h x every quarter hour up to
// 12 h x 1-5 persons, priced by the writer of the hours rows from what each
// path hands it: the editor's typed rate and hours, the import's rate read
// from its DECIMAL column, the re-costing's rate rounded to cents, and the
// contractors' two prices. Every amount is the person's exact cents, and the
// crew's that times the persons.
TEST(DayAmount, TheWholeRateQuarterHourPersonsTablePricedAlike) {
  int combinations = 0, differ = 0;
  for (int cents = 800; cents <= 3000; ++cents) {
    const double typed = stof(RateText(cents)), stored = cents / 100.0,
                 recost = std::llround(stored * 100) / 100.0;
    for (int m : QuarterHours()) {
      const qint64 day = ExactCents(cents, m);
      const QTime hours = ore::ParseTime(HoursText(m));
      for (int persons = 1; persons <= 5; ++persons) {
        ++combinations;
        hoursrows::EmployeeRow typedRow, recostRow;
        typedRow.oreGiornoTot = recostRow.oreGiornoTot = hours;
        typedRow.operatori = recostRow.operatori = persons;
        typedRow.costoOra = typed;
        typedRow.retribuzioneOra = stored;
        recostRow.costoOra = recostRow.retribuzioneOra = recost;
        hoursrows::ContractorRow con;
        con.oreGiornoTot = hours;
        con.operatori = persons;
        con.prezzoHa = typed;
        con.prezzoOra = stored;
        hoursrows::Price(typedRow);
        hoursrows::Price(recostRow);
        hoursrows::Price(con);
        const QVariant days[] = {typedRow.costoGg, typedRow.retribuzioneGg, recostRow.costoGg,
                                 recostRow.retribuzioneGg, con.prezzoHaGg, con.prezzoOraGg};
        const QVariant crews[] = {typedRow.costoGgAllTot, typedRow.retribuzioneGgAllTot,
                                  recostRow.costoGgAllTot, recostRow.retribuzioneGgAllTot,
                                  con.prezzoHaGgAllTot, con.prezzoOraGgAllTot};
        bool same = true;
        for (const QVariant& v : days) same = same && Cents(v.toDouble()) == day;
        for (const QVariant& v : crews) same = same && Cents(v.toDouble()) == day * persons;
        if (!same && ++differ <= 5)
          ADD_FAILURE() << cents << " cents x " << m << " min x " << persons << ": expected " << day << " and "
                        << day * persons;
      }
    }
  }
  EXPECT_EQ(combinations, 2201 * 48 * 5);
  EXPECT_EQ(differ, 0);
}

// Every rate 8,00-30,00 EUR/h in cents and every quarter hour up to 12 h: the
// rate typed in the editor, read from its DECIMAL column by the import, and
// given to the re-costing of an operator's rows.
TEST(DayAmount, EveryRateAndQuarterHourPricedAlikeOnEveryPath) {
  int differ = 0;
  for (int cents = 800; cents <= 3000; ++cents) {
    const double typed = stof(RateText(cents)), stored = cents / 100.0;
    for (int m : QuarterHours()) {
      const qint64 exact = ExactCents(cents, m);
      const qint64 editor = Cents(DayAmount(m, typed)), import = Cents(DayAmount(m, stored)),
                   recost = Cents(ImportoGiorno(HoursText(m), stored));
      if ((editor != exact || import != exact || recost != exact) && ++differ <= 5)
        ADD_FAILURE() << cents << " cents x " << m << " min: exact " << exact << ", editor " << editor << ", import "
                      << import << ", re-costing " << recost;
    }
  }
  EXPECT_EQ(differ, 0);
}

// The same through the editor's day line and both imports' rows: every rate
// at a quarter hour and every quarter hour at 8,01, each for 1-5 persons.
TEST(DayAmount, EditorLineAndImportedRowsAgree) {
  struct Case {
    int cents, minutes, persons;
  };
  QList<Case> cases;
  for (int persons = 1; persons <= 5; ++persons) {
    for (int cents = 800; cents <= 3000; ++cents) cases << Case{cents, 15, persons};
    for (int m : QuarterHours()) cases << Case{801, m, persons};
  }

  const QDate day(2024, 5, 6);
  att::ImportLookups lk;
  QList<att::ImportEvent> events;
  for (int i = 0; i < cases.size(); ++i) {
    // One operator, one firm and one work type per case, whose rates are the
    // case's, read as a DECIMAL is.
    const QVariant rate = cases[i].cents / 100.0;
    att::ImportOperator op;
    op.id = i + 1;
    op.company = 7;
    op.costo = op.retribuzione = rate;
    lk.operatorsByUser.insert(i + 1, op);
    // Above the absence types, whose hours are the standard ones.
    lk.workTypes.insert(1000 + i, att::ImportWorkType{rate, rate});
    for (int kind : {att::kEventEntry, att::kEventExit}) {
      att::ImportEvent e;
      e.id = int(events.size()) + 1;
      e.company = i + 1;
      e.user = i + 1;
      e.place = 1;
      e.kind = kind;
      e.persons = cases[i].persons;
      e.workType = 1000 + i;
      e.when = QDateTime(day, QTime(6, 0).addSecs(kind == att::kEventEntry ? 0 : cases[i].minutes * 60));
      events << e;
    }
  }
  att::SortImportOrder(events);
  const att::ImportPlan employees = att::PlanEmployeeImport(events, lk, att::ImportOptions{});
  const att::ImportPlan contractors = att::PlanContractorImport(events, lk, day.addDays(1));
  ASSERT_EQ(employees.rows.size(), cases.size());
  ASSERT_EQ(contractors.rows.size(), cases.size());
  int differ = 0;
  auto check = [&](const Case& c, const QVariantMap& cols, const char* day, const char* all) {
    const qint64 exact = ExactCents(c.cents, c.minutes);
    if ((Cents(cols.value(day).toDouble()) != exact || Cents(cols.value(all).toDouble()) != exact * c.persons) &&
        ++differ <= 5)
      ADD_FAILURE() << RateText(c.cents).toStdString() << " x " << c.minutes << " min x " << c.persons << ": " << day
                    << " " << ftos(cols.value(day)).toStdString() << ", " << all << " "
                    << ftos(cols.value(all)).toStdString();
  };
  for (const att::PlannedRow& row : employees.rows) {
    const Case c = cases[row.cols.value("OPERATORE").toInt() - 1];
    check(c, row.cols, "COSTO_GG", "COSTO_GG_ALL_TOT");
    check(c, row.cols, "RETRIBUZIONE_GG", "RETRIBUZIONE_GG_ALL_TOT");
    const QString exact = ftos(ExactCents(c.cents, c.minutes) / 100.0);
    if (ore::DayValuesLine(true, RateText(c.cents), RateText(c.cents), c.minutes) !=
            "Costo GG " + exact + "  Retrib. GG " + exact &&
        ++differ <= 5)
      ADD_FAILURE() << "editor's line " << RateText(c.cents).toStdString() << " x " << c.minutes;
  }
  for (const att::PlannedRow& row : contractors.rows) {
    const Case c = cases[row.cols.value("AZIENDA_CHE_ESEGUE").toInt() - 1];
    check(c, row.cols, "PREZZO_ORA_GG", "PREZZO_ORA_GG_ALL_TOT");
    check(c, row.cols, "PREZZO_HA_GG", "PREZZO_HA_GG_ALL_TOT");
  }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(ftos(ExactCents(803, 30) / 100.0).toStdString(), "4,02");
}

}  // namespace
