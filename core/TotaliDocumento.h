#pragma once
// The totals of a management document from its lines: what the editor, the
// documents list, the printed copy and the electronic invoice all show.
#include <QList>

namespace totdoc {

struct Riga {
  double aliquota = 0;  // per cent, 0 for exempt
  double importo = 0;   // taxable amount of the line
};

struct Aliquota {
  double aliquota = 0, imponibile = 0, imposta = 0;
};

struct Totali {
  QList<Aliquota> aliquote;  // ascending by rate
  double imponibile = 0, imposta = 0, totale = 0;
};

// Each line's amount is taken to the cent; a rate's VAT is computed once on
// the sum of its lines, so the exchange system's check of Imposta against
// ImponibileImporto holds; the total is taxable + VAT, never a separate sum.
Totali Calcola(const QList<Riga>& righe);

// An amount to the cent as a whole number of cents, halves away from zero.
qint64 Centesimi(double v);

}  // namespace totdoc
