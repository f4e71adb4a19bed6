#pragma once
// How long the done treatments protect each place against each adversity:
// one bar per treatment day, place and adversity, from the day to the end of
// the longest coverage among the day's products.
#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// One product given on a day to a place against an adversity, with the
// longest coverage (days) of the product's rules under 150 days.
struct CoperturaRiga {
  QDate data;
  QString luogo;  // short name of the place
  QString avversita;
  QString prodotto;
  int copertura = 0;
};

struct CoperturaBarra {
  int prog = 0;  // row of the chart, from 0
  QDate data, fine;
  QString etichetta;  // place and adversity, shortened
  QString hint;       // product names, place and adversity
};

// Rules of 150 days or more take no part.
inline constexpr int kCoperturaMassima = 150;
// The first 10 characters of the place + " - " + first 5 of the adversity + ".".
QString CoperturaEtichetta(const QString& luogo, const QString& avversita);
// The bars of the rows whose coverage reaches the period's start (a bar
// after the period's end is kept too), ordered by label and numbered.
QList<CoperturaBarra> CoperturaBarre(const QList<CoperturaRiga>& righe, const QDate& da, const QDate& a);
// Default period around a last treatment date (today when there is none):
// 5 days before, 10 after.
void CoperturaPeriodo(const QDate& ultimoTrattamento, const QDate& oggi, QDate& da, QDate& a);
// The place identifiers of a treatment's list ("0012,0112", quoted or not).
QList<int> CoperturaLuoghi(const QString& luoghiIds);
// Index of the bar nearest to a point of the chart; bars given as their
// rectangles. -1 when there is none.
int CoperturaBarraVicina(const QList<QRectF>& barre, const QPointF& p);
