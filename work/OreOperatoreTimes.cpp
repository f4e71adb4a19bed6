// The hours editor's time edits: typed digit by digit as a time, an hour
// the clock lacks told by the field's caption, a pair left in order.
#include "OreOperatore.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "Messages.h"
#include "OreRules.h"
#include "ui_OreOperatore.h"

namespace {

const QStringList kTimeEdits = {"eIN", "eOUT", "eIN2", "eOUT2", "eINMattSTD", "eOUTMattSDR", "eINPomSTD", "eOUTPomSDR"};
// Each time edit as the window names it: the row's label and the column's.
QString FieldCaption(const QString& edit) {
  static const QHash<QString, QString> captions = {
      {"eIN", "IN"},
      {"eOUT", "OUT"},
      {"eIN2", "IN 2"},
      {"eOUT2", "OUT 2"},
      {"eINMattSTD", "IN standard mattina"},
      {"eOUTMattSDR", "OUT standard mattina"},
      {"eINPomSTD", "IN standard pomeriggio"},
      {"eOUTPomSDR", "OUT standard pomeriggio"}};
  return captions.value(edit, edit);
}

}  // namespace

bool TfrmOreOperatore::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // The window's keys, before any control.
    if (t == "+" || t == "-" || t == "*" || t == "/") {
      if (t == "+") MoveDay(1);
      else if (t == "-") MoveDay(-1);
      else if (t == "*") InsMod("Inserisci");
      else CopiaOreStandard();
      return true;
    }
    if (k->key() == Qt::Key_Delete && (o == ui->dbg || o == ui->dbg->viewport())) {
      Cancella();
      return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && kTimeEdits.contains(edit->objectName())) return formatDigit(edit, k);
  } else if (e->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && kTimeEdits.contains(edit->objectName())) editExit(edit);
  }
  return QDialog::eventFilter(o, e);
}

bool TfrmOreOperatore::formatDigit(QLineEdit* edit, QKeyEvent* k) {
  // Tab moves on and Escape closes the window, as from any other control.
  if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape) return false;
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
    return true;
  }
  const QString t = k->text();
  QChar ch = k->key() == Qt::Key_Backspace ? QChar('\b') : (t.isEmpty() ? QChar() : t.at(0));
  if (ch.isNull()) return true;
  const bool all = !edit->text().isEmpty() && edit->selectedText() == edit->text();
  const ore::KeyResult r = ore::TypeTimeKey(edit->text(), all, ch);
  edit->setText(r.text);
  if (r.impossible) TellImpossible(edit);
  if (r.moveNext) focusNextPrevChild(true);
  return true;
}

void TfrmOreOperatore::TellImpossible(QLineEdit* edit) {
  // Told once for what stands in the field: leaving it again to press a
  // button leaves the telling to that button.
  if (told_.first == edit && told_.second == edit->text()) return;
  told_ = {edit, edit->text()};
  plat::ShowMessage(ore::ImpossibleTime(FieldCaption(edit->objectName()), edit->text()));
}

void TfrmOreOperatore::editExit(QLineEdit* edit) {
  if (edit->objectName().endsWith("STD") || edit->objectName().endsWith("SDR"))
    LeaveStandard(edit);
  else
    LeaveTime(edit);
}

void TfrmOreOperatore::LeaveTime(QLineEdit* edit) {
  const bool second = edit->objectName().endsWith('2');
  QLineEdit* in = second ? ui->eIN2 : ui->eIN;
  QLineEdit* out = second ? ui->eOUT2 : ui->eOUT;
  QLineEdit* hours = second ? ui->eOre2 : ui->eOre;
  const ore::PairResult r = ore::LeavePairTime(in->text(), out->text(), edit == in);
  in->setText(r.in);
  out->setText(r.out);
  hours->setText(r.hours);
  // The pair is named: the person reads which of the two times was cleared.
  if (!r.message.isEmpty())
    plat::ShowMessage(r.message + "\r\nCampi " + FieldCaption(in->objectName()) + " e " +
                      FieldCaption(out->objectName()));
  if (r.impossible) TellImpossible(edit);
  if (r.refocus) QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
  calcola();
}

