#include "ContaData.h"

#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "HoursRows.h"

using plat::DbQuery;

namespace conta {

namespace {
void Exec(const QString& sql, const QVariantMap& params) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(sql);
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.ExecSQL();
}

int Count(const QString& sql, const QVariantMap& params) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(sql);
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).asInteger();
}
}  // namespace

void EliminaDocumento(const QString& ndi) {
  AtomicWork work;
  const QVariantMap p{{"NDI", ndi}};
  Exec("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI", p);
  Exec("DELETE FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI", p);
  // The hours and treatments keep the number as an integer.
  bool numeric = false;
  const qlonglong n = ndi.trimmed().toLongLong(&numeric);
  if (numeric) {
    hours::ClearBilled(n);
    Exec("UPDATE TRATTAMENTI SET NDOC_INT_TER = NULL WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :NDI", {{"NDI", n}});
  }
  Exec("UPDATE EVENTO SET NUMERO_DOC_INTERNO = NULL, TP_IMPORTATO = NULL"
       " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
       p);
  work.commit();
}

void SegnaInviatoPdf(const QString& ndi, const QDate& day) {
  AtomicWork work;
  Exec("UPDATE DOCUMENTI_GEST SET INVIATO_PDF = :DAY WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
       {{"DAY", QDateTime(day, QTime(0, 0))}, {"NDI", ndi}});
  work.commit();
}

int ContaDescrizioniPagamento(const QString& descrizione) {
  return Count("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND TRIM(DESCRIZIONE) = :DES",
               {{"DES", descrizione.trimmed()}});
}

bool PagamentoUsato(int id) {
  const QVariantMap p{{"ID", id}};
  return Count("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND PAGAMENTO = :ID", p) > 0 ||
         Count("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND PAGAMENTO = :ID", p) > 0 ||
         Count("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT AND PAGAMENTO = :ID", p) > 0;
}

void ImpostaDataRata(int id, const QString& field, const QVariant& date) {
  // field is one of our two column names, never user text
  const QString col = field == "DATA_SCADENZA" ? "DATA_SCADENZA" : "DATA_PAGAMENTO";
  AtomicWork work;
  Exec("UPDATE SCADENZIARIO SET " + col + " = :D WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
       {{"D", date.isValid() && !date.isNull() ? date : QVariant(QMetaType::fromType<QDate>())}, {"ID", id}});
  work.commit();
}

}  // namespace conta
