#pragma once
// Instalments of invoices and credit notes: the dated shares of a document's
// total by its payment term.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace scad {

// Amounts in ten-thousandths: the instalments are kept to four decimals.
qint64 ToFixed4(double value);
double FromFixed4(qint64 value);

// The six shares of a term, in order: down payment, delivery, 30, 60, 90 and
// 120 days; a null (or non-positive) share is absent.
using TermShares = std::array<QVariant, 6>;

struct Rata {
  QString label;   // "Acconto", "Consegna", "a 30 giorni" ... "a 120 giorni "
  qint64 amount4 = 0;
  QDate due;
};

// One instalment per present share, each to the cent; the last takes the
// remainder so that they add up to the total to the cent. fineMese: the day shares fall at the end of the
// k-th month after the document's month instead of after 30 x k days.
QList<Rata> CalcolaRate(qint64 total4, const QDate& dataDoc, const TermShares& shares, bool fineMese);

// Whether a document type has instalments.
bool HasInstalments(const QString& tipoDoc);
// "DEBITO" for money to pay, "CREDITO" for money to receive, empty otherwise.
QString TipoScadenza(const QString& tipoDoc);

}  // namespace scad
