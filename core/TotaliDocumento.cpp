#include "TotaliDocumento.h"

#include <QMap>
#include <cmath>

namespace totdoc {

qint64 Centesimi(double v) {
  // The stored doubles are near a cent's value: a tiny bias keeps 0.125 from reading as 0.12499999.
  const double c = std::fabs(v) * 100;
  const qint64 n = qint64(std::floor(c + 0.5 + 1e-7));
  return v < 0 ? -n : n;
}

Totali Calcola(const QList<Riga>& righe) {
  QMap<qint64, qint64> perAliquota;  // rate in hundredths -> taxable in cents
  for (const Riga& r : righe) perAliquota[Centesimi(r.aliquota)] += Centesimi(r.importo);
  Totali t;
  qint64 imp = 0, iva = 0;
  for (auto it = perAliquota.cbegin(); it != perAliquota.cend(); ++it) {
    // cents x hundredths of a per cent / 10000, halves away from zero
    const qint64 n = it.value() * it.key();
    const qint64 tax = n >= 0 ? (n + 5000) / 10000 : -((-n + 5000) / 10000);
    t.aliquote.append({it.key() / 100.0, it.value() / 100.0, tax / 100.0});
    imp += it.value();
    iva += tax;
  }
  t.imponibile = imp / 100.0;
  t.imposta = iva / 100.0;
  t.totale = (imp + iva) / 100.0;
  return t;
}

}  // namespace totdoc
