#pragma once
// The amount of a day's hours at an hourly rate, the one formula of every
// place that prices hours. The rate is taken as the DECIMAL(18,4) it is
// stored as and the product is rounded to cents on that exact value, halves
// away from zero: a binary double would round 8,03 x 0:30 (4,015) down.
#include <QtGlobal>

// Rate rounded to the ten-thousandths its column keeps, as an integer.
qint64 RateTenThousandths(double rate);
// minutes / 60 x rate, in cents.
qint64 DayAmountCents(qint64 minutes, double rate);
// The same as a decimal number of two places.
double DayAmount(qint64 minutes, double rate);
// A day amount times the persons of the row, on the cents.
double TimesPersons(double dayAmount, int persons);
