#pragma once
// Writing, totalling and deleting hours rows of the current account:
// ORE_OPERATORI for employees, LAVORAZIONI for contractors.
#include <QDate>
#include <QList>
#include <QString>

namespace ore {

struct HoursEntry {
  bool contractors = false;
  int chi = 0;               // operator, or contractor farm
  int aziendaCheEsegue = 0;  // operator's farm, or the contractor farm
  int aziendaDove = 0;
  int tipoLavo = 0;
  QDate day;
  QString in, out, in2, out2;
  int persons = 1;
  QString rate1, rate2;      // cost/pay per hour, or price per hectare/hour ("" = none)
  QString raggruppa;         // group code of an employee's row
  QList<int> luoghi, poderi, appezzamenti;
};

// Inserts (modifyId 0) or modifies the row; returns the message to show, empty
// when written. Nothing is written when a message is returned.
QString SaveHours(const HoursEntry& e, int modifyId = 0);

struct HoursTotals {
  int minutes = 0;
  double first = 0, second = 0;  // cost and pay, or the two prices
};
// Totals of a period; chi 0 for everyone; kind "" / LAV / CAS / MAL / FER.
HoursTotals LoadHoursTotals(bool contractors, int chi, const QDate& from, const QDate& to, const QString& kind);

// Deletes one row of the account; false when it is not there.
bool DeleteHours(bool contractors, int id);

// Comma text of ids written with four digits ("0007,0012").
QString IdsText(const QList<int>& ids);

}  // namespace ore
