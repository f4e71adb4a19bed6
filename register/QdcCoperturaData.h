#pragma once
// What the coverage chart reads: the last treatment day, the places' short
// names and the done treatments with the longest coverage of their product.
// Every statement is bound and on the current account.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// The latest day of a done treatment; null when there is none.
QDate CoperturaUltimoTrattamento();
// The account's places: short name by identifier.
QHash<int, QString> CoperturaNomiLuoghi();
// The done treatments from dal on whose product has a rule of less than the
// longest coverage taken, by day: the place list, adversity, product name and
// the longest such coverage.
struct CoperturaTrattamento {
  QDate data;
  QString luoghiIds, avversita, prodotto;
  int copertura = 0;
};
QList<CoperturaTrattamento> CoperturaTrattamenti(const QDate& dal);
