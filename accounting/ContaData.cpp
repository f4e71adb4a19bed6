#include "ContaData.h"

#include <QDateTime>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DocumentRows.h"
#include "EventRows.h"
#include "HoursRows.h"
#include "ScadenziarioRows.h"
#include "TreatmentRows.h"

namespace conta {

void EliminaDocumento(const QString& ndi) {
  AtomicWork work;
  docrows::RemoveDocument(ndi);
  scadrows::RemoveDocument(ndi);
  // The hours and treatments keep the number as an integer.
  bool numeric = false;
  const qlonglong n = ndi.trimmed().toLongLong(&numeric);
  if (numeric) {
    hours::ClearBilled(n);
    trows::ClearDoneBilled(n);
  }
  eventrows::ClearImported(ndi);
  work.commit();
}

void SegnaInviatoPdf(const QString& ndi, const QDate& day) {
  AtomicWork work;
  std::vector<docrows::DocumentRow> rows = docrows::ReadDocument(ndi);
  for (docrows::DocumentRow& r : rows) r.inviatoPdf = QDateTime(day, QTime(0, 0));
  docrows::Write(rows);
  work.commit();
}

int ContaDescrizioniPagamento(const QString& descrizione) {
  return accsql::Scalar("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND TRIM(DESCRIZIONE) = :DES",
                        {{"DES", descrizione.trimmed()}})
      .toInt();
}

bool PagamentoUsato(int id) {
  const QVariantMap p{{"ID", id}};
  for (const char* table : {"DOCUMENTI_GEST", "ANACLIFOR", "SCADENZIARIO"})
    if (accsql::Scalar(QString("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = :ACCOUNT AND PAGAMENTO = :ID").arg(table), p)
            .toInt() > 0)
      return true;
  return false;
}

void ImpostaDataRata(int id, const QString& field, const QVariant& date) {
  // field is one of our two column names, never user text
  const QString col = field == "DATA_SCADENZA" ? "DATA_SCADENZA" : "DATA_PAGAMENTO";
  scadrows::SetDate(id, col, date.isValid() && !date.isNull() ? date.toDate() : QDate());
}

}  // namespace conta
