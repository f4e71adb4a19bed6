/*
 * Splits a document's total into dated instalments and tells from the document type whether the
 * money is to be paid or received. CalcolaRate works in integer ten-thousandths: ToFixed4 brings
 * the percentages to that scale, MulDivHalfEven rounds each share to a whole cent, and a running
 * sum lets the last instalment close the difference. HasInstalments and TipoScadenza recognise the
 * same four type strings by exact match.
 */
#include "Scadenziario.h"

#include <QSqlQuery>
#include <cmath>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Messages.h"

using plat::DbQuery;

namespace scad {

qint64 ToFixed4(double value) { return qint64(std::llround(value * 10000.0)); }
double FromFixed4(qint64 value) { return double(value) / 10000.0; }

namespace {

// a * b / div rounded half to even, without overflow on large totals.
qint64 MulDivHalfEven(qint64 a, qint64 b, qint64 div) {
  const __int128 n = __int128(a) * b;
  __int128 q = n / div;
  __int128 r = n % div;
  if (r < 0) r = -r;
  const bool neg = n < 0;
  const __int128 twice = r * 2;
  if (twice > div || (twice == div && (q % 2 != 0))) q += neg ? -1 : 1;
  return qint64(q);
}

const char* const kLabels[6] = {"Acconto", "Consegna", "a 30 giorni", "a 60 giorni", "a 90 giorni", "a 120 giorni "};

}  // namespace

QList<Rata> CalcolaRate(qint64 total4, const QDate& dataDoc, const TermShares& shares, bool fineMese) {
  QList<Rata> out;
  qint64 sum = 0;
  // The total is brought to whole cents first, so 1234567 becomes 1234600; otherwise the closing
  // difference could carry fractions of a cent.
  total4 = MulDivHalfEven(total4, 1, 100) * 100;
  for (int i = 0; i < 6; ++i) {
    if (shares[i].isNull()) continue;
    const qint64 p4 = ToFixed4(shares[i].toDouble());
    if (p4 <= 0) continue;
    Rata r;
    r.label = kLabels[i];
    // total x percent / 100 to the cent: what is paid, and what the electronic invoice writes
    r.amount4 = MulDivHalfEven(total4, p4, 100LL * 10000LL * 100LL) * 100;
    if (i < 2) {
      r.due = dataDoc;
    } else {
      const int k = i - 1;
      if (fineMese) {
        const QDate first = QDate(dataDoc.year(), dataDoc.month(), 1).addMonths(k);
        r.due = QDate(first.year(), first.month(), first.daysInMonth());
      } else {
        r.due = dataDoc.addDays(30 * k);
      }
    }
    sum += r.amount4;
    out << r;
  }
  // Three shares of 33.3333 percent on 1000000 give 333300 each and a sum of 999900, so the last
  // becomes 333400. Shares that do not add up to 100 percent leave their whole gap here too.
  if (!out.isEmpty() && sum != total4) out.last().amount4 += total4 - sum;
  return out;
}

bool HasInstalments(const QString& tipoDoc) {
  return tipoDoc == "FATTURA" || tipoDoc == "FATTURA FOR" || tipoDoc == "NOTA CREDITO" ||
         tipoDoc == "NOTA CREDITO FOR";
}

QString TipoScadenza(const QString& tipoDoc) {
  if (tipoDoc == "FATTURA FOR" || tipoDoc == "NOTA CREDITO") return "DEBITO";
  if (tipoDoc == "FATTURA" || tipoDoc == "NOTA CREDITO FOR") return "CREDITO";
  return {};
}

}  // namespace scad
