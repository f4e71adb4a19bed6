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

bool CaricaScadenziario(const QString& NDocInterno) {
  using namespace scad;
  QString stage = "Anomalia insert in SQLScadenze:\r\n";
  try {
    AtomicWork work;
    accsql::Exec("DELETE FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
                 {{"NDI", NDocInterno}});

    DbQuery doc(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(doc,
                    "SELECT FIRST 1 d.AZIENDA, d.TIPO_DOC, d.NUMERO_DOC, d.DATA_DOC, d.CLI_FOR, d.PAGAMENTO,"
                    " d.TOTALE_DOCUMENTO, p.FINE_MESE, p.PERC_ACCONTO, p.PERC_CONSEGNA, p.PERC_30GG, p.PERC_60GG,"
                    " p.PERC_90GG, p.PERC_120GG"
                    " FROM DOCUMENTI_GEST d"
                    " LEFT JOIN PAGAMENTI p ON p.ID = d.PAGAMENTO AND p.ACCOUNT = d.ACCOUNT"
                    " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC_INTERNO = :NDI ORDER BY d.ID",
                    {{"NDI", NDocInterno}});
    doc.Open();
    QList<Rata> rate;
    QString tipo;
    if (!doc.IsEmpty()) {
      tipo = doc.FieldByName("TIPO_DOC").asString();
      if (HasInstalments(tipo)) {
        TermShares shares;
        const char* cols[6] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};
        for (int i = 0; i < 6; ++i) shares[i] = doc.FieldByName(cols[i]).value();
        rate = CalcolaRate(ToFixed4(doc.FieldByName("TOTALE_DOCUMENTO").asFloat()), doc.FieldByName("DATA_DOC").asDate(),
                           shares, doc.FieldByName("FINE_MESE").asString() == "S");
      }
    }
    DbQuery ins(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(
        ins,
        "INSERT INTO SCADENZIARIO (ACCOUNT, AZIENDA, ANNO, TIPO_DOC, TIPO_SCADENZA, NUMERO_DOC, NUMERO_DOC_INTERNO,"
        " DATA_DOC, CLI_FOR, PAGAMENTO, DES_RATA, DATA_SCADENZA, IMPORTO_RATA, NUMERO_RATA)"
        " VALUES (:ACCOUNT, :AZIENDA, :ANNO, :TIPO_DOC, :TIPO_SCADENZA, :NUMERO_DOC, :NDI, :DATA_DOC, :CLI_FOR,"
        " :PAGAMENTO, :DES_RATA, :DATA_SCADENZA, :IMPORTO_RATA, :NUMERO_RATA)");
    const int n = int(rate.size());
    for (int k = 0; k < n; ++k) {
      ins.ParamByName("AZIENDA").setValue(doc.FieldByName("AZIENDA").value());
      ins.ParamByName("ANNO").setAsInteger(doc.FieldByName("DATA_DOC").asDate().year());
      ins.ParamByName("TIPO_DOC").setAsString(tipo);
      ins.ParamByName("TIPO_SCADENZA").setAsString(TipoScadenza(tipo));
      ins.ParamByName("NUMERO_DOC").setValue(doc.FieldByName("NUMERO_DOC").value());
      ins.ParamByName("NDI").setAsString(NDocInterno);
      ins.ParamByName("DATA_DOC").setValue(doc.FieldByName("DATA_DOC").value());
      ins.ParamByName("CLI_FOR").setValue(doc.FieldByName("CLI_FOR").value());
      ins.ParamByName("PAGAMENTO").setValue(doc.FieldByName("PAGAMENTO").value());
      ins.ParamByName("DES_RATA").setAsString(rate[k].label);
      ins.ParamByName("DATA_SCADENZA").setAsDate(rate[k].due);
      ins.ParamByName("IMPORTO_RATA").setAsFloat(FromFixed4(rate[k].amount4));
      ins.ParamByName("NUMERO_RATA").setAsString(QString("Rata %1/%2").arg(k + 1).arg(n));
      ins.ExecSQL();
    }
    stage = "Anomalia Post in SQLScadenze: \r\n";
    work.commit();
    return true;
  } catch (const plat::DbError& err) {
    plat::ShowMessage(stage + err.text());
    return false;
  }
}
