/*
 * Closing a window runs through done(): OK goes to AcceptQuery(), anything else to CancelQuery(),
 * and QDialog::done() ends the window once the one asked agrees. showEvent() keeps a snapshot of
 * the record taken after FormShow(), and the cancel path compares against it to tell the user's
 * changes from those the window made while setting itself up. The virtual checks run inside
 * Guard(), so an error in one of them counts as a refusal and the window stays open.
 */
#include "RecordEditor.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <exception>

#include "DbQuery.h"
#include "Messages.h"
#include "RegistryEdit.h"

RecordEditor::RecordEditor(QWidget* parent, plat::DbQuery* record) : QDialog(parent), record_(record) {}

bool RecordEditor::Guard(const std::function<void()>& fn) { return plat::Guard(fn); }

bool RecordEditor::StartEditing() { return record_ && reg::StartEditing(*record_); }

bool RecordEditor::changed() const { return record_ && record_->Active() && record_->modified(); }

// The row number comes first, then one value per field, so a move to another row also counts as a
// difference. A closed or empty data set gives an empty list.
QVariantList RecordEditor::values(bool stored) const {
  QVariantList v;
  if (record_ && record_->Active() && !record_->IsEmpty()) {
    v << record_->RecNo();
    for (int i = 0; i < record_->FieldCount(); ++i)
      v << (stored ? record_->editStartValue(i) : record_->Fields(i).value());
  }
  return v;
}

bool RecordEditor::untouched() const {
  if (!changed()) return true;
  // Without a snapshot the record was already changed before the window opened, so the question
  // has to be asked.
  if (!shownValues_) return false;
  const QVariantList now = values();
  if (now.size() != shownValues_->size()) return false;
  // An edit that was entered and left writes "" over a null.
  auto blank = [](const QVariant& x) { return x.isNull() || (x.typeId() == QMetaType::QString && x.toString().isEmpty()); };
  for (int i = 0; i < now.size(); ++i)
    if (!(blank(now[i]) && blank(shownValues_->at(i))) && now[i] != shownValues_->at(i)) return false;
  return true;
}

void RecordEditor::setVisible(bool visible) {
  if (visible && !sized_) {
    sized_ = true;
    // An edit that already has a minimum width of its own keeps it.
    for (QLineEdit* e : findChildren<QLineEdit*>())
      if (e->minimumWidth() == 0) e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 8);
  }
  QDialog::setVisible(visible);
}

void RecordEditor::SetTabChain(const QList<QWidget*>& chain) {
  for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void RecordEditor::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window hidden and shown again keeps its first snapshot; a new one would take the user's
  // changes for the starting values.
  if (shown_) return;
  shown_ = true;
  // A change made before the window opened is not the window's to drop unasked.
  const bool pending = record_ && record_->state() == plat::DbQuery::dsEdit && values() != values(true);
  Guard([this] { FormShow(); });
  // What the record shows once the window has set it up: the user's own
  // changes are what differs from this.
  if (!pending) shownValues_ = values();
}

QString RecordEditor::CancelQuestion() const { return "Vuoi DAVVERO ANNULLARE le modifiche effettuate?"; }

bool RecordEditor::CancelQuery() {
  if (!changed()) return true;
  if (untouched()) {
    record_->Cancel();
    return true;
  }
  if (plat::MessageDlg(CancelQuestion(), plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  record_->Cancel();
  return true;
}

bool RecordEditor::AcceptQuery() {
  // A closed data set has nothing to check. A null record goes on, but as it never counts as
  // changed, its checks run only under checkUnchanged.
  if (record_ && !record_->Active()) return true;
  if (!rules_.checkUnchanged && !changed()) return true;
  if (reg::RejectInvalidEdits(this)) return false;
  // Stays false when the function below returns early or throws, so each box or error keeps the
  // window open.
  bool pass = false;
  Guard([&] {
    const QString missing = MissingInfo();
    if (!missing.isEmpty()) return reg::ShowMissingInfo(missing);
    const QString invalid = InvalidValues();
    if (!invalid.isEmpty()) return reg::ShowInvalidValues(invalid);
    // What no column can hold keeps the window open, before the opener writes.
    if (record_) {
      const QString past = plat::InvalidRecordValues(*record_);
      if (!past.isEmpty()) return reg::ShowInvalidValues(past);
    }
    pass = BeforeAccept();
  });
  return pass;
}

void RecordEditor::done(int r) {
  // A call that comes back in while QDialog::done() is running goes straight to the base, so the
  // checks and the question do not run twice.
  if (closing_) return QDialog::done(r);
  int result = r;
  if (r == Accepted) {
    if (!AcceptQuery()) return;
  } else {
    bool close = false;
    if (!Guard([&] { close = CancelQuery(); })) return;
    if (!close) {
      // The changes are kept: they close as confirmed when complete.
      if (!rules_.keepChangesOnNo || !changed() || !AcceptQuery()) return;
      result = Accepted;
    }
  }
  closing_ = true;
  QDialog::done(result);
  closing_ = false;
}

void RecordEditor::closeEvent(QCloseEvent* e) {
  if (rules_.closeButtonConfirms && !closing_) {
    // The event is refused first: done() alone decides, and failed checks leave the window open.
    e->ignore();
    done(Accepted);
    return;
  }
  QDialog::closeEvent(e);
}
