#include "Alerts.h"

#include <QDateTime>
#include <QWidget>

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
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);

    // Looked up in the database, so an alert another computer wrote is found too.
    if (IDDocumento < 1 || IsDateAlertType(IDTipoAlert)) {
      q.setSQL(
          "SELECT ID FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_ALERT = :ID_TIPO_ALERT"
          " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID ORDER BY ID");
      q.ParamByName("ID_TIPO_ALERT").setAsInteger(IDTipoAlert);
      q.ParamByName("FROM_TABLE").setAsString(FromTable);
      q.ParamByName("FROM_ID").setAsInteger(FromId);
    } else if (tipo.isEmpty()) {
      q.setSQL(
          "SELECT ID FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :ID_DOCUMENTO"
          " AND (TIPO_SCADENZA IS NULL OR TIPO_SCADENZA = '') ORDER BY ID");
      q.ParamByName("ID_DOCUMENTO").setAsInteger(IDDocumento);
    } else {
      q.setSQL(
          "SELECT ID FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :ID_DOCUMENTO"
          " AND TIPO_SCADENZA = :TIPO_SCADENZA ORDER BY ID");
      q.ParamByName("ID_DOCUMENTO").setAsInteger(IDDocumento);
      q.ParamByName("TIPO_SCADENZA").setAsString(tipo);
    }
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    q.Open();
    const int existing = q.IsEmpty() ? 0 : q.Fields(0).asInteger();
    q.Close();

    q.setSQL("SELECT NOME FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    q.ParamByName("ID").setAsInteger(IDTipoAlert);
    q.Open();
    const QString nomeTipo = q.IsEmpty() ? QString() : q.Fields(0).asString();
    q.Close();

    QVariantMap v{{"ACCOUNT", AccountUtente},
                  {"AZIENDA", azienda},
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
      for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key() != "ACCOUNT") sets << it.key() + " = :" + it.key();
      sql = "UPDATE ALERT SET " + sets.join(", ") + " WHERE ID = :ID AND ACCOUNT = :ACCOUNT";
    } else {
      v["ATTIVO"] = "TRUE";
      QStringList cols = v.keys();
      cols.removeAll("ACCOUNT");
      sql = "INSERT INTO ALERT (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, :" + cols.join(", :") + ")";
    }
    q.setSQL(sql);
    for (auto it = v.cbegin(); it != v.cend(); ++it) q.ParamByName(it.key()).setValue(it.value());
    if (existing > 0) q.ParamByName("ID").setAsInteger(existing);
    q.ExecSQL();
    work.commit();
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
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL("DELETE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID_DOCUMENTO = :ID_DOCUMENTO");
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    q.ParamByName("ID_DOCUMENTO").setAsInteger(docId);
    q.ExecSQL();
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
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL(
        "SELECT FIRST 1 ID FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND ID_TIPO_ALERT = :ID_TIPO_ALERT"
        " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID ORDER BY ID");
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    q.ParamByName("ID_TIPO_ALERT").setAsInteger(IDTipoAlert);
    q.ParamByName("FROM_TABLE").setAsString(FromTable);
    q.ParamByName("FROM_ID").setAsInteger(fromId);
    q.Open();
    const int docId = q.IsEmpty() ? 0 : q.Fields(0).asInteger();
    q.Close();

    // The date alert, and any alert of the document that goes with it.
    q.setSQL(
        "DELETE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ((ID_TIPO_ALERT = :ID_TIPO_ALERT"
        " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID) OR ID_DOCUMENTO = :ID_DOCUMENTO)");
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    q.ParamByName("ID_TIPO_ALERT").setAsInteger(IDTipoAlert);
    q.ParamByName("FROM_TABLE").setAsString(FromTable);
    q.ParamByName("FROM_ID").setAsInteger(fromId);
    q.ParamByName("ID_DOCUMENTO").setAsInteger(docId > 0 ? docId : -1);
    q.ExecSQL();
    if (docId > 0) {
      q.setSQL("DELETE FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
      q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
      q.ParamByName("ID").setAsInteger(docId);
      q.ExecSQL();
    }
    work.commit();
  }
  refreshIfOpen("SQLAlert");
  refreshIfOpen("SQLDOC");
  if (dbg) dbg->update();
  return true;
}
