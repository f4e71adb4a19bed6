/*
 * Builds event rows for planned treatments and hands them to eventrows, which does the storing.
 * Conclusions go through a small shared helper, while withdrawals fill their own row because they
 * also carry a product and a quantity. Detaching the events of a planned row first reads that
 * row's product and company for the note, so once the row is gone both names come out empty.
 */
#include "Eventi.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "EventRows.h"

using plat::DbQuery;

namespace {

// Null when the host has none.
QString localIPv4() {
  QString host, ip, err;
  if (!GetIPFromHost(host, ip, err) || ip.isEmpty()) return {};
  return ip;
}

int insertEvento(int tipo, int utente, int tp, const QString& note) {
  eventrows::EventRow e;
  e.dataEvento = QDateTime::currentDateTime();
  e.tipoEvento = tipo;
  e.utente = utente;
  e.ip = localIPv4();
  e.trattamentoProgrammato = tp;
  e.moltiplicatore = 1;
  e.note = note;
  eventrows::Insert(e);
  return e.id;
}

}  // namespace

int InsertEventoConclusione(int utente, int trattamentoProgrammato) {
  return insertEvento(eventrows::kConcluded, utente, trattamentoProgrammato, "Chiuso da PC");
}

// A fitoFerti text containing "FERTI" (upper case) puts prodottoId into fertilizzante; any other
// text puts it into fitofarmaco, so one call sets just one of the two.
int InsertEventoPrelievo(int utente, int trattamentoProgrammato, const QString& fitoFerti, int prodottoId,
                         double quantita) {
  eventrows::EventRow e;
  e.dataEvento = QDateTime::currentDateTime();
  e.tipoEvento = eventrows::kWithdrawal;
  e.utente = utente;
  e.ip = localIPv4();
  e.trattamentoProgrammato = trattamentoProgrammato;
  e.moltiplicatore = 1;
  (fitoFerti.contains("FERTI") ? e.fertilizzante : e.fitofarmaco) = prodottoId;
  e.quantita = quantita;
  eventrows::Insert(e);
  return e.id;
}

ImportStamp StampaEventiImportati(const QString& tpRaggruppamento, const QDateTime& when) {
  ImportStamp r;
  r.stamp = eventrows::StampText(when);
  // The number is drawn on every call, even when no event is left to stamp.
  r.numero = QString::number(getUniqueID());
  r.events = eventrows::StampImported(tpRaggruppamento, when, r.numero);
  return r;
}

// The two leading spaces part the text from the note it is appended to: 3 May 2024 and row 12
// start it as "  ANN. 03.05.2024 TP 12 FITO ".
QString NotaAnnullamento(const QDate& data, int tpId, const QString& prodotto, const QString& azienda) {
  return "  ANN. " + data.toString("dd.MM.yyyy") + " TP " + QString::number(tpId) + " FITO " + prodotto + " AZ. " +
         azienda;
}

int StaccaEventiTP(int tpId, const QDate& oggi) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT p.AZIENDA, COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS PRODOTTO FROM TRATTAMENTI_PROG p"
      " LEFT JOIN FITOFARMACI f ON f.ID = p.FITOFARMACO AND f.ACCOUNT = p.ACCOUNT"
      " LEFT JOIN FERTILIZZANTI fe ON fe.ID = p.FERTILIZZANTE AND fe.ACCOUNT = p.ACCOUNT"
      " WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID");
  q.ParamByName("ID").setAsInteger(tpId);
  q.Open();
  const QString nota = NotaAnnullamento(oggi, tpId, q.IsEmpty() ? QString() : q.FieldByName("PRODOTTO").asString(),
                                        q.IsEmpty() ? QString() : q.FieldByName("AZIENDA").asString());
  q.Close();
  return eventrows::DetachFromPlanned(tpId, nota);
}
