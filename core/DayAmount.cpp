#include "DayAmount.h"

#include <QTime>
#include <cmath>

qint64 RateTenThousandths(double rate) { return std::llround(rate * 10000.0); }

qint64 DayAmountCents(qint64 minutes, double rate) {
  // ten-thousandths x minutes / 60 / 100 = cents: one integer division.
  const qint64 x = RateTenThousandths(rate) * minutes;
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
  const qint64 minutes = t.isValid() ? t.hour() * 60 + t.minute() : 0;
  return {DayAmount(minutes, rate.toDouble()),
          AllPersonsAmount(minutes, rate.toDouble(), persons.isNull() ? 1 : persons.toInt())};
}
