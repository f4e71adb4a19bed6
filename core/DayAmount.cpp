/*
 * Prices a day's minutes at an hourly rate in integers and turns cents into a decimal only at the
 * end. DayAmountCents holds the one rounding, and the other amounts go through it, so a crew's
 * total is always a whole multiple of one person's cents. The SQL builders give queries the
 * matching all-persons totals, preferring the stored total to the product.
 */
#include "DayAmount.h"

#include <QTime>
#include <cmath>

qint64 RateTenThousandths(double rate) { return std::llround(rate * 10000.0); }

qint64 DayAmountCents(qint64 minutes, double rate) {
  // ten-thousandths x minutes / 60 / 100 = cents: one integer division.
  const qint64 x = RateTenThousandths(rate) * minutes;
  // Integer division truncates toward zero, so half the divisor is added first and negatives are
  // mirrored. For 8.03 at 30 minutes, 80300 x 30 = 2409000, plus 3000, over 6000 gives 402 cents.
  return x >= 0 ? (x + 3000) / 6000 : -((-x + 3000) / 6000);
}

double DayAmount(qint64 minutes, double rate) { return DayAmountCents(minutes, rate) / 100.0; }

qint64 AllPersonsCents(qint64 minutes, double rate, int persons) { return DayAmountCents(minutes, rate) * persons; }

double AllPersonsAmount(qint64 minutes, double rate, int persons) {
  return AllPersonsCents(minutes, rate, persons) / 100.0;
}

DayAmounts DayAmountsOf(const QVariant& rate, const QVariant& dayHours, const QVariant& persons) {
  if (rate.isNull()) return {QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>())};
  const QTime t = dayHours.toTime();
  // Seconds are dropped, and a missing or invalid time counts as 0 minutes, giving zero amounts
  // rather than null ones.
  const qint64 minutes = t.isValid() ? t.hour() * 60 + t.minute() : 0;
  return {DayAmount(minutes, rate.toDouble()),
          AllPersonsAmount(minutes, rate.toDouble(), persons.isNull() ? 1 : persons.toInt())};
}

QString AllPersonsSecondsSql(const QString& alias) {
  const QString t = "TRIM(" + alias + ".ORE_GIORNO_ALL_TOT_S)";
  const QString pos = "POSITION(':' IN " + t + ")";
  // The colon must follow at least one character: "12:30" gives 43200 + 1800 = 45000 seconds. Null
  // text or text without a colon makes the CASE null, and COALESCE moves on to the day's hours.
  return "COALESCE(CASE WHEN " + pos + " > 1 THEN CAST(SUBSTRING(" + t + " FROM 1 FOR " + pos +
         " - 1) AS INTEGER) * 3600 + CAST(SUBSTRING(" + t + " FROM " + pos + " + 1 FOR 2) AS INTEGER) * 60 END,"
         " DATEDIFF(SECOND FROM TIME '00:00' TO " + alias + ".ORE_GIORNO_TOT) * COALESCE(" + alias + ".OPERATORI, 1))";
}

QString AllPersonsAmountSql(const QString& alias, const QString& column) {
  return "COALESCE(" + alias + "." + column + "_ALL_TOT, " + alias + "." + column + " * COALESCE(" + alias +
         ".OPERATORI, 1))";
}
