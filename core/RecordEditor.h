#pragma once
// The one base of the record editors: shows its record once, closes by one
// protocol and turns every database error of a handler into "Errore " + text.
//
// Closing with OK (Conferma): the values the edits cannot hold, then
// MissingInfo() in the missing-information box, InvalidValues() in the
// invalid-values box, the record's values its columns cannot hold (the same
// box, by the record's captions), then BeforeAccept(); the first that fails
// keeps the window open. The pending change is left in the record for the opener
// (OpenForm), whose refresh stores it. Closing otherwise (Annulla, Esc, the
// window's close button unless it confirms): a record with changes asks the
// cancel question first; one left as the window showed it closes unasked.
#include <QDialog>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace plat {
class DbQuery;
}

class RecordEditor : public QDialog {
  Q_OBJECT
 public:
  // What differs between editors in how they close.
  struct CloseRules {
    // The checks run on OK also when nothing was changed.
    bool checkUnchanged = false;
    // The window's close button stands for OK instead of Annulla.
    bool closeButtonConfirms = false;
    // "No" to the cancel question keeps the changes and closes as OK when
    // the checks pass, instead of keeping the window open.
    bool keepChangesOnNo = false;
  };

  // record: the data set the editor works on (may be null for a window
  // that keeps its own values).
  explicit RecordEditor(QWidget* parent, plat::DbQuery* record = nullptr);

  plat::DbQuery* record() const { return record_; }

  // Runs fn; a database or other error is shown as "Errore " + text and
  // logged. False when fn failed.
  static bool Guard(const std::function<void()>& fn);
  // Puts the record into editing unless it already is; false, with the
  // error shown, when that is not possible.
  bool StartEditing();

  // OK: the checks, then closes as accepted.
  void Confirm() { done(Accepted); }
  // Annulla: the cancel question, then closes.
  void Cancel() { done(Rejected); }

  void done(int r) override;
  // The first time: every edit gets room for a few characters, so that the
  // smallest size the window allows never squashes one.
  void setVisible(bool visible) override;

  // The order Tab follows, as the controls are laid out.
  static void SetTabChain(const QList<QWidget*>& chain);

 protected:
  // Once, when the window is first shown.
  virtual void FormShow() {}
  // Lines of "- ..." for what is missing; empty when nothing is.
  virtual QString MissingInfo() { return {}; }
  // Lines of "- ..." for values that cannot be stored; empty when none.
  virtual QString InvalidValues() { return {}; }
  // Last step of OK, after the checks; false keeps the window open (with
  // its own message shown).
  virtual bool BeforeAccept() { return true; }
  // The closing without OK; true lets the window close. By default the
  // cancel question for a changed record.
  virtual bool CancelQuery();
  // The question asked before pending changes are dropped.
  virtual QString CancelQuestion() const;

  void setCloseRules(const CloseRules& rules) { rules_ = rules; }

  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool AcceptQuery();
  bool changed() const;
  // The record's position and values (stored: as they were when the edit
  // began); empty without a record.
  QVariantList values(bool stored = false) const;
  // Being edited with nothing changed since the window was shown.
  bool untouched() const;

  plat::DbQuery* record_;
  CloseRules rules_;
  bool shown_ = false;
  bool sized_ = false;
  bool closing_ = false;
  std::optional<QVariantList> shownValues_;
};
