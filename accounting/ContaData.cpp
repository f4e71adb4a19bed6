/*
 * Holds the database work on whole documents, payment terms and instalments that must succeed or
 * fail as one. A document's rows are fingerprinted when a list is read, and its deletion compares
 * that fingerprint inside its own AtomicWork before touching anything. The deletion then spreads
 * to the deadlines, hours, treatments and events tied to the document's number.
 */
#include "ContaData.h"

#include <QDateTime>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DocumentRows.h"
#include "EditedRows.h"
#include "EventRows.h"
#include "HoursRows.h"
#include "ScadenziarioRows.h"
#include "TreatmentRows.h"

namespace conta {

// With no current row both figures are zero, which matches no existing group.
GruppoLetto GruppoLettoDa(plat::DbQuery& list) {
  if (!list.Active() || list.IsEmpty()) return {};
  return {list.FieldByName("N_RIGHE").asLargeInt(), list.FieldByName("VERSIONI_RIGHE").asLargeInt()};
}

// Refuses the action if the group's rows changed since they were read, comparing their count and
// the sum of their record versions. Three rows at versions 100, 100 and 104 give 3 and 304; one
// saved again at 120 makes the sum 320 or 324, and RowChanged is thrown.
void GruppoInvariato(const QString& table, const QString& column, const QVariant& value, const GruppoLetto& letto,
                     plat::RowChanged::Action action) {
  // The lock taken at the end lasts only as long as the transaction, so the check needs the one
  // the save runs in.
  if (!MDBData->FDTransaction.Active())
    throw plat::DbError("Controllo delle modifiche altrui fuori dalla transazione del salvataggio");
  const QString from = " FROM " + plat::CheckIdent(table) + " WHERE ACCOUNT = :ACCOUNT AND " +
                       plat::CheckIdent(column) + " = :GRUPPO";
  const QVariantMap p{{"GRUPPO", value}};
  // Read before the rows are held: holding them writes a version of this work.
  const accsql::Row now = accsql::Rows("SELECT COUNT(*) AS N, SUM(RDB$RECORD_VERSION) AS V" + from, p).front();
  const qlonglong righe = now.value("N").toLongLong();
  if (righe == 0) throw plat::RowChanged(plat::RowChanged::Deleted, action);
  if (righe != letto.righe || now.value("V").toLongLong() != letto.versioni)
    throw plat::RowChanged(plat::RowChanged::Changed, action);
  // A version another user stores after this work began is refused here.
  accsql::Rows("SELECT ID" + from + " WITH LOCK", p);
}

namespace {

// Opens no work of its own: the callers wrap it in AtomicWork so that no part is removed alone.
void eliminaDocumento(const QString& ndi) {
  documentrows::RemoveDocument(ndi);
  scadenziariorows::RemoveDocument(ndi);
  // The hours and treatments keep the number as an integer.
  bool numeric = false;
  // " 125 " gives 125, while "12/A" is not a number and skips both tables.
  const qlonglong n = ndi.trimmed().toLongLong(&numeric);
  if (numeric) {
    hoursrows::ClearBilled(n);
    treatmentrows::ClearDoneBilled(n);
  }
  eventrows::ClearImported(ndi);
}

}  // namespace

// A null righeLette deletes without comparing the rows.
void EliminaDocumento(const QString& ndi, const QList<QVariantMap>* righeLette) {
  AtomicWork work;
  if (righeLette)
    editedrows::GroupUnchanged("DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", ndi, *righeLette, plat::RowChanged::Deleting);
  eliminaDocumento(ndi);
  work.commit();
}

void EliminaDocumento(const QString& ndi, const GruppoLetto& letto) {
  AtomicWork work;
  GruppoInvariato("DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", ndi, letto, plat::RowChanged::Deleting);
  eliminaDocumento(ndi);
  work.commit();
}

void SegnaInviatoPdf(const QString& ndi, const QDate& day) {
  AtomicWork work;
  std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(ndi);
  // Every row of the document gets the same day, at midnight.
  for (documentrows::DocumentRow& r : rows) r.inviatoPdf = QDateTime(day, QTime(0, 0));
  documentrows::Write(rows);
  work.commit();
}

int ContaDescrizioniPagamento(const QString& descrizione) {
  return accsql::Scalar("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND TRIM(DESCRIZIONE) = :DES",
                        {{"DES", descrizione.trimmed()}})
      .toInt();
}

// Stops at the first table that names the payment.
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
  // A null date becomes an empty QDate, and any field other than DATA_SCADENZA means the payment
  // date.
  scadenziariorows::SetDate(id, col, date.isValid() && !date.isNull() ? date.toDate() : QDate());
}

}  // namespace conta
