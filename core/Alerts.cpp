/*
 * Joins the editors' alert requests to the row writers of alerts and documents, adding input
 * checks, confirmation questions, messages and the refresh of open lists. Text identifiers are
 * turned into numbers first, and a bad one raises DbError. Deletions that touch both a document
 * and its alerts run in one AtomicWork, and the lists are refreshed only after it is committed.
 */
#include "Alerts.h"

#include <QDateTime>
#include <QWidget>

#include "AlertRows.h"
#include "AlertTypes.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentiRows.h"
#include "EditedRows.h"
#include "Messages.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// A list never created or not open is left alone, since it will read the new rows when it is
// opened.
void refreshIfOpen(const char* name) {
  if (!MDBData || !MDBData->hasQuery(name)) return;
  DbQuery& q = MDBData->Q(name);
  if (q.Active()) q.Refresh();
}

// Spaces around the number are accepted, so " 42 " gives 42. Empty text, "4a" or a number too
// large for an int throws.
int toId(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw DbError("'" + text + "' non è un numero intero valido");
  return v;
}

}  // namespace

// Returns without a message when the type, record or company is missing. Failures to write are
// shown here and not thrown, so the caller cannot tell whether the alert was stored.
void InserisciAggiornaAlert(const DatiAlert& a) {
  if (a.IDTipoAlert < 1 || a.FromId < 1 || a.Azienda.isNull()) return;
  bool azOk = false;
  const qlonglong azienda = a.Azienda.toLongLong(&azOk);
  if (!azOk || azienda < 1) return;

  try {
    alertrows::Raised r;
    r.descrizione = a.Descrizione;
    r.fromTable = a.FromTable;
    r.note = a.note;
    r.scadenza = a.DataScadenza;
    r.fromId = a.FromId;
    r.idDocumento = a.IDDocumento;
    r.idTipoAlert = a.IDTipoAlert;
    r.azienda = int(azienda);
    r.importo = a.Importo;
    r.tipoScadenza = a.tipo;
    // A supplier text that is not a number throws inside the try, so it ends in the general
    // message with nothing written.
    if (!a.idFornitore.isEmpty()) r.fornitore = toId(a.idFornitore);
    r.dateAlert = alerttypes::IsDateAlert(a.IDTipoAlert);
    alertrows::Raise(r);
  } catch (const plat::ValueRangeError& e) {
    // The field and its limit, so that the user can shorten it.
    plat::ShowMessage("Errore inserimento / modifica Alert\r\n" + e.text());
    return;
  } catch (const DbError&) {
    plat::ShowMessage("Errore inserimento / modifica Alert");
    return;
  }
  // The alert is already stored at this point, so a list that fails to refresh must not be
  // reported as a failed write.
  try {
    refreshIfOpen("SQLAlert");
  } catch (const DbError&) {
  }
}

// An error of the deletion itself reaches the caller; only one from the refresh is dropped. The
// kind is always passed on, so an empty one never removes all the document's alerts.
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
  // Taken before anything is deleted, while ds still stands on the row the user confirmed.
  const QVariantMap read = editedrows::Shown(ds, "DOCUMENTI");
  try {
    AtomicWork work;
    // No kind is given, so the alerts of every kind go, in the same work as the document: if its
    // removal fails, they are not lost alone.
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

// False only when the user declines. True means confirmed, even for types where nothing is deleted
// here. The widget's name only changes the wording of the question.
bool eliminaDocumentoeAlertdtpDATA(const QString& FromTable, const QString& FromId, int IDTipoAlert, QWidget* dbg) {
  const QString what = dbg && dbg->objectName() == "DBGAlert" ? "l'ALERT" : "la DATA";
  const QString question = "Cancellando \r\n" + what + "\r\n" + "Verranno CANCELLATI anche" + "\r\n" +
                           "i Documenti Collegati." + "\r\n" + "Procedo con l'eliminazione ?";
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  // A cleared warranty takes its alert too: left, it would warn of a date no longer set.
  if (!alerttypes::IsDateAlert(IDTipoAlert) && IDTipoAlert != alerttypes::kGaranzia) return true;

  const int fromId = toId(FromId);
  {
    // The block ends the work before the lists below are read again.
    AtomicWork work;
    // Looked up before the deletions, because both need the number; 0 or less means no linked
    // document to remove.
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
