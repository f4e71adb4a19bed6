// The operator editor's hours: the contract hours typed key by key, the
// standard week, and the re-costing of recorded hours when an hourly amount
// changes.
#include <QKeyEvent>
#include <cmath>

#include "CFPText.h"
#include "ControlCaption.h"
#include "DbEdits.h"
#include "Guard.h"
#include "Messages.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "RegistryEdit.h"
#include "ui_Operatori.h"

using plat::Guard;

// The total is taken from the texts in the edits, not from the record, so it can be refreshed
// before the hours are written.
void TfrmOperatori::updateTotal() {
  QStringList days;
  for (QLineEdit* e : hourEdits()) days << e->text();
  eORETOT->setText(TotaleOre(days));
}

// The edit's position in hourEdits() picks the column from GiorniSettimana(), so both lists must
// keep the same order, Monday first. An edit that is not in the list gives -1 and writes nothing,
// and neither does a StartEditing that answers false.
void TfrmOperatori::writeHour(QLineEdit* edit) {
  const int i = hourEdits().indexOf(edit);
  if (i < 0 || !StartEditing()) return;
  Guard([&] { q_.FieldByName(GiorniSettimana()[i]).setValue(OraValore(edit->text())); });
}

void TfrmOperatori::oreExit(QLineEdit* edit) {
  const QString done = CompletaOra(edit->text());
  // No hour of the clock: it stays as typed, the record keeps its own, and
  // the save refuses it by the day's caption.
  if (!OraValida(done)) {
    edit->setFocus();
    return;
  }
  // The completed text must be in the edit before the next two calls, since both read it back from
  // there: "8" is totalled and stored as "08:00".
  if (done != edit->text()) edit->setText(done);
  updateTotal();
  writeHour(edit);
}

QString TfrmOperatori::InvalidValues() {
  QString lines;
  for (QLineEdit* e : hourEdits()) {
    // Each text is completed before it is judged, as on leaving the edit, so a day still reading
    // "12:3" is checked as "12:30". An empty result means that no day was refused.
    const QString refusal = OraRifiuto(CompletaOra(e->text()));
    if (!refusal.isEmpty()) lines += "- " + plat::ControlCaption(e) + ": " + refusal + "\r\n";
  }
  return lines;
}

void TfrmOperatori::btStandardClick(const QString& value) {
  QStringList week;
  for (QLineEdit* e : hourEdits()) week << e->text();
  // OrarioStandard returns at least seven entries, so the first five can be indexed below. Each
  // edit is filled before writeHour, which reads its text.
  week = OrarioStandard(week, value);
  for (int i = 0; i < 5; ++i) {
    hourEdits()[i]->setText(week[i]);
    writeHour(hourEdits()[i]);
  }
  updateTotal();
}

void TfrmOperatori::Button5Click() {
  for (QLineEdit* e : hourEdits()) {
    e->clear();
    // OraValore turns the emptied text into a null value, so the day's column is cleared and not
    // set to 00:00.
    writeHour(e);
  }
  updateTotal();
}

// True means the key was dealt with here; false leaves it to the edit. TastoOra decides on plain
// values and this method applies the answer: pass the key on, replace the text, or move the focus.
bool TfrmOperatori::hourKeyPress(QLineEdit* edit, QKeyEvent* k) {
  QString key = k->text();
  // TastoOra compares one-character strings, so both Enter keys are brought to the same "\r".
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) key = "\r";
  if (k->key() == Qt::Key_Backspace) key = "\b";
  if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
  const bool allSelected = !edit->text().isEmpty() && edit->selectedText() == edit->text();
  const OraTasto r = TastoOra(edit->text(), allSelected, key, k->modifiers() & Qt::ShiftModifier);
  if (r.passThrough) {
    if (r.key == key) return false;
    // Reached when "." is typed over a fully selected text: the edit has to receive ":" instead.
    // The filter is taken off while the new event is sent, so that it goes straight to the edit
    // and does not come back through this method.
    QKeyEvent colon(QEvent::KeyPress, Qt::Key_Colon, k->modifiers(), r.key);
    edit->removeEventFilter(this);
    QCoreApplication::sendEvent(edit, &colon);
    edit->installEventFilter(this);
    return true;
  }
  if (r.text != edit->text()) {
    edit->setText(r.text);
    edit->setCursorPosition(r.text.size());
  }
  if (r.action == OraTasto::Next) focusNextChild();
  if (r.action == OraTasto::Previous) focusPreviousChild();
  return true;
}

// ---------------------------------------------------------------- re-costing

void TfrmOperatori::amountEnter(plat::DbEdit* edit) {
  // The figure found on entering is what amountExit compares with to tell whether the amount
  // changed.
  const double v = stof(edit->text());
  if (edit == eCostoOra) oldCostoOra = v;
  if (edit == eRetriOra) oldRetriOra = v;
  if (edit == ePrezzoOra) oldPrezzoOra = v;
}

void TfrmOperatori::amountExit(plat::DbEdit* edit) {
  // A figure the save will refuse changes no recorded hour.
  if (edit == ePrezzoOra || !edit->refusal().isEmpty()) return;
  if (frmStatoINIZIALE == "INSERIMENTO" || text("ID").isEmpty()) return;
  const bool costo = edit == eCostoOra;
  double& old = costo ? oldCostoOra : oldRetriOra;
  const double now = stof(edit->text());
  // Compared in whole cents, so 12.5 and 12.504 are both 1250 and raise no question.
  if (std::llround(now * 100) == std::llround(old * 100)) return;
  // Taken over before the question is put, so leaving the edit again with the same figure does not
  // ask again, even after a No.
  old = now;
  const QString name = costo ? "Costo Orario" : "Retribuzione Orario";
  if (plat::MessageDlg("Hai Modificato il campo " + name + " dell'operarote" + "\r\n" +
                           "Vuoi modificare anche i valori delle ore già INSERITE ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  // False for a cancelled prompt as well as for an invalid date; either way the caller returns
  // before any hour has been changed.
  auto askDate = [&](const QString& prompt, const QDate& proposed, QDate& out) {
    QString value = proposed.toString("dd/MM/yyyy");
    if (!plat::InputQuery("Modifica " + name, prompt, value)) return false;
    out = plat::ParseDateText(value.trimmed());
    if (!out.isValid()) {
      plat::ShowMessage("Data NON VALIDA " + value);
      return false;
    }
    return true;
  };
  QDate from, to;
  if (!askDate("Da che Data Vuoi Aggiornare i valori delle ore già INSERITE ?",
               InizioRicalcolo(QDate::currentDate()), from))
    return;
  if (!askDate("Fino a che Data Vuoi Aggiornare i valori delle ore già INSERITE ?", QDate::currentDate(), to))
    return;
  const int operatore = q_.FieldByName("ID").asInteger();
  int rows = 0;
  // Counting first lets an empty period end with a message before the update is started; a failed
  // count ends here too.
  if (!Guard([&] { rows = OreOperatoreNelPeriodo(operatore, from, to); })) return;
  if (rows == 0) {
    plat::ShowMessage("Nessun record Trovato");
    return;
  }
  int changed = 0;
  if (!plat::Guard([&] { changed = RicalcolaOreOperatore(operatore, costo, now, from, to); },
             "Errore modifica Ore Operatore\r\n"))
    return;
  lbInfo->setText(QString::number(changed) + " di " + QString::number(rows));
  plat::ShowMessage("Modifica eseguita correttamente");
}
