#include "Alerts.h"

#include <QDateTime>
#include <QWidget>

#include "AlertRows.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentiRows.h"
#include "EditedRows.h"
#include "Messages.h"

using plat::DbError;
using plat::DbQuery;

namespace {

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
    alertrows::Raised r;
    r.descrizione = Descrizione;
    r.fromTable = FromTable;
    r.note = note;
    r.scadenza = DataScadenza;
    r.fromId = FromId;
    r.idDocumento = IDDocumento;
    r.idTipoAlert = IDTipoAlert;
    r.azienda = int(azienda);
    r.importo = Importo;
    r.tipoScadenza = tipo;
    if (!idFornitore.isEmpty()) r.fornitore = toId(idFornitore);
    r.dateAlert = IsDateAlertType(IDTipoAlert);
    alertrows::Raise(r);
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
  alertrows::RemoveOfDocument(IDDocumento, tipo);
  try {
    refreshIfOpen("SQLAlert");
  } catch (const DbError&) {
  }
}

void updateDocumentiAlert(const QString& table, const QString& fromID, int IDAlert, const QDate& data) {
  documentirows::SetScadenza(table, toId(fromID), IDAlert, data);
}

void eliminaDocumentoeAlert(DbQuery& ds) {
  if (plat::MessageDlg(
          "Cancellando \r\nil DOCUMENTO\r\nVerranno CANCELLATI anche\r\ngli ALERT Collegati.\r\nVuoi eliminarl lo stesso ?",
          plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  const int docId = ds.FieldByName("ID").asInteger();
  const QVariantMap read = edited::Shown(ds, "DOCUMENTI");
  try {
    AtomicWork work;
    alertrows::RemoveOfDocument(docId, std::nullopt);
    documentirows::Remove(docId, &read);
    work.commit();
  } catch (const DbError&) {
    ds.Refresh();  // the row is back in the database, so it is back in the list
    throw;
  }
  ds.Refresh();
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
    const int docId = documentirows::OfDate(FromTable, fromId, IDTipoAlert);

    // The date alert, and any alert of the document that goes with it.
    alertrows::RemoveOfDate(FromTable, fromId, IDTipoAlert, docId);
    if (docId > 0) documentirows::Remove(docId);
    work.commit();
  }
  refreshIfOpen("SQLAlert");
  refreshIfOpen("SQLDOC");
  if (dbg) dbg->update();
  return true;
}
