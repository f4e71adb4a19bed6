#include "Alerts.h"

#include <QDateTime>
#include <QWidget>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "Messages.h"

using plat::DbError;
using plat::DbQuery;

namespace {

QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

void refreshIfOpen(const char* name) {
  if (!MDBData || !MDBData->hasQuery(name)) return;
  DbQuery& q = MDBData->Q(name);
  if (q.Active()) q.Refresh();
}

int toId(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw DbError("'" + text + "' non è un numero intero valido");
  return v;
}

}  // namespace

bool IsDateAlertType(int IDTipoAlert) {
  switch (IDTipoAlert) {
    case 1016: case 1032: case 1057: case 1058: case 1059: case 1060: return true;
    default: return false;
  }
}

void InserisciAggiornaAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                            const QDate& DataScadenza, int FromId, int IDDocumento, int IDTipoAlert,
                            const QVariant& Azienda, double Importo, const QString& tipo, const QString& idFornitore) {
  if (IDTipoAlert < 1 || FromId < 1 || Azienda.isNull()) return;
  bool azOk = false;
  const qlonglong azienda = Azienda.toLongLong(&azOk);
  if (!azOk || azienda < 1) return;

  try {
    const QVariant fornitore = idFornitore.isEmpty() ? QVariant() : QVariant(toId(idFornitore));
    AtomicWork work;

    // Looked up in the database, so an alert another computer wrote is found too.
    QString find;
    QVariantMap key;
    if (IDDocumento < 1 || IsDateAlertType(IDTipoAlert)) {
      find =
          "SELECT ID FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_ALERT = :ID_TIPO_ALERT"
          " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID ORDER BY ID";
      key = {{"ID_TIPO_ALERT", IDTipoAlert}, {"FROM_TABLE", FromTable}, {"FROM_ID", FromId}};
    } else if (tipo.isEmpty()) {
      find =
          "SELECT ID FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :ID_DOCUMENTO"
          " AND (TIPO_SCADENZA IS NULL OR TIPO_SCADENZA = '') ORDER BY ID";
      key = {{"ID_DOCUMENTO", IDDocumento}};
    } else {
      find =
          "SELECT ID FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :ID_DOCUMENTO"
          " AND TIPO_SCADENZA = :TIPO_SCADENZA ORDER BY ID";
      key = {{"ID_DOCUMENTO", IDDocumento}, {"TIPO_SCADENZA", tipo}};
    }
    const int existing = accsql::Scalar(find, key).toInt();

    const QString nomeTipo =
        accsql::Scalar("SELECT NOME FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", IDTipoAlert}})
            .toString();

    QVariantMap v{{"AZIENDA", azienda},
                  {"DESCRIZIONE", Descrizione},
                  {"ID_TIPO_ALERT", IDTipoAlert},
                  {"TIPO_ALERT", nomeTipo},
                  {"FROM_TABLE", FromTable},
                  {"FROM_ID", FromId},
                  {"NOTE", note},
                  {"DATA_INSERIMENTO", QDateTime::currentDateTime()},
                  {"DATA_SCADENZA", dateOrNull(DataScadenza)},
                  {"IMPORTO", Importo > 0 ? Importo : 0.0}};
    // Columns written only when the caller gives them; an existing alert keeps the rest.
    if (!idFornitore.isEmpty()) v["FORNITORE"] = fornitore;
    if (IDDocumento > 0) v["ID_DOCUMENTO"] = IDDocumento;
    if (!tipo.isEmpty()) v["TIPO_SCADENZA"] = tipo;

    QString sql;
    if (existing > 0) {
      QStringList sets;
      for (auto it = v.cbegin(); it != v.cend(); ++it) sets << it.key() + " = :" + it.key();
      sql = "UPDATE ALERT SET " + sets.join(", ") + " WHERE ID = :ID AND ACCOUNT = :ACCOUNT";
      v["ID"] = existing;
    } else {
      v["ATTIVO"] = "TRUE";
      const QStringList cols = v.keys();
      sql = "INSERT INTO ALERT (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, :" + cols.join(", :") + ")";
    }
    accsql::Exec(sql, v);
    work.commit();
  } catch (const plat::ValueRangeError& e) {
    // The field and its limit, so that the user can shorten it.
    plat::ShowMessage("Errore inserimento / modifica Alert\r\n" + e.text());
    return;
  } catch (const DbError&) {
    plat::ShowMessage("Errore inserimento / modifica Alert");
    return;
  }
  try {
    refreshIfOpen("SQLAlert");
  } catch (const DbError&) {
  }
}

void EliminaAlertDocumento(int IDDocumento, const QString& tipo) {
  if (IDDocumento < 1) return;
  deleteWhere("ALERT", " AND ID_DOCUMENTO = :ID_DOCUMENTO AND TIPO_SCADENZA = :TIPO_SCADENZA",
              {{"ID_DOCUMENTO", IDDocumento}, {"TIPO_SCADENZA", tipo}});
  try {
    refreshIfOpen("SQLAlert");
  } catch (const DbError&) {
  }
}

void updateDocumentiAlert(const QString& table, const QString& fromID, int IDAlert, const QDate& data) {
  updateWhere("DOCUMENTI", "DATA_SCADENZA = :DATA_SCADENZA",
              " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID AND ID_TIPO_ALERT = :ID_TIPO_ALERT",
              {{"DATA_SCADENZA", dateOrNull(data)},
               {"FROM_TABLE", table},
               {"FROM_ID", toId(fromID)},
               {"ID_TIPO_ALERT", IDAlert}});
}

void eliminaDocumentoeAlert(DbQuery& ds) {
  if (plat::MessageDlg(
          "Cancellando \r\nil DOCUMENTO\r\nVerranno CANCELLATI anche\r\ngli ALERT Collegati.\r\nVuoi eliminarl lo stesso ?",
          plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  const int docId = ds.FieldByName("ID").asInteger();
  try {
    AtomicWork work;
    accsql::Exec("DELETE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :ID_DOCUMENTO",
                 {{"ID_DOCUMENTO", docId}});
    ds.Delete();
    work.commit();
  } catch (const DbError&) {
    ds.Refresh();  // the row is back in the database, so it is back in the list
    throw;
  }
  refreshIfOpen("SQLAlert");
}

bool eliminaDocumentoeAlertdtpDATA(const QString& FromTable, const QString& FromId, int IDTipoAlert, QWidget* dbg) {
  const QString what = dbg && dbg->objectName() == "DBGAlert" ? "l'ALERT" : "la DATA";
  const QString question = "Cancellando \r\n" + what + "\r\n" + "Verranno CANCELLATI anche" + "\r\n" +
                           "i Documenti Collegati." + "\r\n" + "Procedo con l'eliminazione ?";
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  // A cleared warranty takes its alert too: left, it would warn of a date no longer set.
  if (!IsDateAlertType(IDTipoAlert) && IDTipoAlert != 1065) return true;

  const int fromId = toId(FromId);
  {
    AtomicWork work;
    const QVariantMap key{{"ID_TIPO_ALERT", IDTipoAlert}, {"FROM_TABLE", FromTable}, {"FROM_ID", fromId}};
    const int docId = accsql::Scalar(
                          "SELECT FIRST 1 ID FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_ALERT = :ID_TIPO_ALERT"
                          " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID ORDER BY ID",
                          key)
                          .toInt();

    // The date alert, and any alert of the document that goes with it.
    QVariantMap alerts = key;
    alerts["ID_DOCUMENTO"] = docId > 0 ? docId : -1;
    accsql::Exec(
        "DELETE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ((ID_TIPO_ALERT = :ID_TIPO_ALERT"
        " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID) OR ID_DOCUMENTO = :ID_DOCUMENTO)",
        alerts);
    if (docId > 0) accsql::Exec("DELETE FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", docId}});
    work.commit();
  }
  refreshIfOpen("SQLAlert");
  refreshIfOpen("SQLDOC");
  if (dbg) dbg->update();
  return true;
}
