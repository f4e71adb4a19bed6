#pragma once
// The amount of a day's hours at an hourly rate, the one formula of every
// place that prices hours. The rate is taken as the DECIMAL(18,4) it is
// stored as and the product is rounded to cents on that exact value, halves
// away from zero: a binary double would round 8,03 x 0:30 (4,015) down.
//
// A row that stands for a crew is paid person by person: each person's day
// rounded to the cent, times the persons. 8,01 EUR/h x 0:15 x 2 persons is
// 2 x 2,00 = 4,00, never the 4,01 of the crew's hours priced at once.
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Rate rounded to the ten-thousandths its column keeps, as an integer.
qint64 RateTenThousandths(double rate);
// minutes / 60 x rate, in cents.
qint64 DayAmountCents(qint64 minutes, double rate);
// The same as a decimal number of two places.
double DayAmount(qint64 minutes, double rate);
// The day amount of each person times the persons, in cents.
qint64 AllPersonsCents(qint64 minutes, double rate, int persons);
// The same as a decimal number of two places.
double AllPersonsAmount(qint64 minutes, double rate, int persons);

// A rate, the day's hours (a time) and the persons as stored: the day amount
// and the all-persons amount; a null rate gives null amounts, no persons one.
struct DayAmounts {
  QVariant day, all;
};
DayAmounts DayAmountsOf(const QVariant& rate, const QVariant& dayHours, const QVariant& persons);

// Statement fragments over a row of ORE_OPERATORI or LAVORAZIONI (alias):
// every total counts all persons of a row, as the hours windows do. The
// seconds of all persons: the row's all-persons text "h:mm", else its day's
// hours once per person.
QString AllPersonsSecondsSql(const QString& alias);
// A day amount of all persons (column COSTO_GG, RETRIBUZIONE_GG,
// PREZZO_HA_GG, PREZZO_ORA_GG): its all-persons column, else the day's
// amount once per person.
QString AllPersonsAmountSql(const QString& alias, const QString& column);
