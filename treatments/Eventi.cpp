#include "Eventi.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

using plat::DbQuery;

namespace {

QVariant localIPv4() {
  QString host, ip, err;
  if (!GetIPFromHost(host, ip, err) || ip.isEmpty()) return {};
  return ip;
}

int nextEventId() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT GEN_ID(GEN_EVENTO_ID, 1) AS ID FROM RDB$DATABASE");
  q.Open();
  return q.FieldByName("ID").asInteger();
}

void commit() {
  plat::DbTransaction& t = MDBData->FDTransaction;
  if (!t.Active()) t.StartTransaction();
  t.Commit();
}

int insertEvento(int tipo, int utente, int tp, const QString& prodCol, int prodotto, const QVariant& quantita,
                 const QVariant& note) {
  const int id = nextEventId();
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  QString cols = "ID, DATA_EVENTO, TIPO_EVENTO, UTENTE, IP, TRATTAMENTO_PROGRAMMATO, MOLTIPLICATORE, NOTE";
  QString vals = ":ID, :DATA, :TIPO, :UTENTE, :IP, :TP, 1, :NOTE";
  if (!prodCol.isEmpty()) {
    cols += ", " + prodCol + ", QUANTITA";
    vals += ", :PRODOTTO, :QUANTITA";
  }
  accsql::Prepare(q, "INSERT INTO EVENTO (ACCOUNT, " + cols + ") VALUES (:ACCOUNT, " + vals + ")");
  q.ParamByName("ID").setAsInteger(id);
  q.ParamByName("DATA").setValue(QDateTime::currentDateTime());
  q.ParamByName("TIPO").setAsInteger(tipo);
  q.ParamByName("UTENTE").setAsInteger(utente);
  q.ParamByName("IP").setValue(localIPv4());
  q.ParamByName("TP").setAsInteger(tp);
  q.ParamByName("NOTE").setValue(note);
  if (!prodCol.isEmpty()) {
    q.ParamByName("PRODOTTO").setAsInteger(prodotto);
    q.ParamByName("QUANTITA").setValue(quantita);
  }
  q.ExecSQL();
  commit();
  return id;
}

}  // namespace

int InsertEventoConclusione(int utente, int trattamentoProgrammato) {
  return insertEvento(702, utente, trattamentoProgrammato, {}, 0, {}, QString("Chiuso da PC"));
}

int InsertEventoPrelievo(int utente, int trattamentoProgrammato, const QString& fitoFerti, int prodottoId,
                         double quantita) {
  const QString col = fitoFerti.contains("FERTI") ? "FERTILIZZANTE" : "FITOFARMACO";
  return insertEvento(701, utente, trattamentoProgrammato, col, prodottoId, quantita, {});
}

QString TimbroImportazione(const QDateTime& when) { return when.toString("dd.MM.yyyy hh:mm"); }

ImportStamp StampaEventiImportati(const QString& tpRaggruppamento, const QDateTime& when) {
  ImportStamp r;
  r.stamp = TimbroImportazione(when);
  r.numero = QString::number(getUniqueID());
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "UPDATE EVENTO SET TP_IMPORTATO = :STAMP, NUMERO_DOC_INTERNO = :NUMERO"
      " WHERE ACCOUNT = :ACCOUNT AND TP_IMPORTATO IS NULL AND TRATTAMENTO_PROGRAMMATO IN"
      " (SELECT p.ID FROM TRATTAMENTI_PROG p WHERE p.ACCOUNT = :ACCOUNT AND p.TP_T_RAGGRUPPAMENTO = :KEY)");
  q.ParamByName("STAMP").setAsString(r.stamp);
  q.ParamByName("NUMERO").setAsString(r.numero);
  q.ParamByName("KEY").setAsString(tpRaggruppamento);
  q.ExecSQL();
  r.events = q.RowsAffected();
  commit();
  return r;
}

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
  // The note keeps to its column: a long history loses its tail, never the update.
  accsql::Prepare(q,
      "UPDATE EVENTO SET NOTE = LEFT(COALESCE(NOTE, '') || CAST(:NOTA AS VARCHAR(640)), 1000),"
      " TRATTAMENTO_PROGRAMMATO = NULL WHERE ACCOUNT = :ACCOUNT AND TRATTAMENTO_PROGRAMMATO = :ID");
  q.ParamByName("NOTA").setAsString(nota);
  q.ParamByName("ID").setAsInteger(tpId);
  q.ExecSQL();
  const int n = q.RowsAffected();
  commit();
  return n;
}
