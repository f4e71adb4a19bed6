// A day's hours priced where they are typed, where they are imported and
// where an operator's rates are changed: one amount for the same hours.
#include <gtest/gtest.h>

#include <QTime>
#include <cmath>

#include "CFPText.h"
#include "ClockImport.h"
#include "DayAmount.h"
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
  EXPECT_DOUBLE_EQ(TimesPersons(4.02, 3), 12.06);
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

// The same through the editor's day line and the import's rows: every rate at
// half an hour, every quarter hour at 8,03.
TEST(DayAmount, EditorLineAndImportedRowsAgree) {
  struct Case {
    int cents, minutes;
  };
  QList<Case> cases;
  for (int cents = 800; cents <= 3000; ++cents) cases << Case{cents, 30};
  for (int m : QuarterHours()) cases << Case{803, m};

  const QDate day(2024, 5, 6);
  att::ImportLookups lk;
  QList<att::ImportEvent> events;
  for (int i = 0; i < cases.size(); ++i) {
    // One operator per case, whose rates are the case's, read as a DECIMAL is.
    att::ImportOperator op;
    op.id = i + 1;
    op.company = 7;
    op.costo = op.retribuzione = cases[i].cents / 100.0;
    lk.operatorsByUser.insert(i + 1, op);
    for (int kind : {att::kEventEntry, att::kEventExit}) {
      att::ImportEvent e;
      e.id = int(events.size()) + 1;
      e.company = 7;
      e.user = i + 1;
      e.place = 1;
      e.kind = kind;
      e.when = QDateTime(day, QTime(6, 0).addSecs(kind == att::kEventEntry ? 0 : cases[i].minutes * 60));
      events << e;
    }
  }
  att::SortImportOrder(events);
  const att::ImportPlan plan = att::PlanEmployeeImport(events, lk, att::ImportOptions{});
  ASSERT_EQ(plan.rows.size(), cases.size());
  for (const att::PlannedRow& row : plan.rows) {
    const Case c = cases[row.cols.value("OPERATORE").toInt() - 1];
    const QString exact = ftos(ExactCents(c.cents, c.minutes) / 100.0);
    SCOPED_TRACE(QString("%1 x %2 min").arg(RateText(c.cents)).arg(c.minutes).toStdString());
    EXPECT_EQ(ftos(row.cols.value("COSTO_GG")).toStdString(), exact.toStdString());
    EXPECT_EQ(ore::DayValuesLine(true, RateText(c.cents), RateText(c.cents), c.minutes).toStdString(),
              ("Costo GG " + exact + "  Retrib. GG " + exact).toStdString());
  }
  EXPECT_EQ(ftos(ExactCents(803, 30) / 100.0).toStdString(), "4,02");
}

}  // namespace
