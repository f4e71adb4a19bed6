#pragma once
// Every message box, question and file dialog of the program goes through one
// interface, so that tests can script the answers and read what was shown.
#include <QString>
#include <QStringList>
#include <QList>
#include <functional>

namespace plat {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

// Buttons and results share one set of values, as the callers compare them.
enum MsgButton : int {
  mbNone = 0, mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16,
  mbRetry = 32, mbIgnore = 64, mbAll = 128,
};
constexpr int mbYesNo = mbYes | mbNo;
constexpr int mbOKCancel = mbOK | mbCancel;
constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;

class IMessages {
 public:
  virtual ~IMessages() = default;
  virtual void ShowMessage(const QString& text) = 0;
  // Returns the button pressed (one of MsgButton).
  virtual int MessageDlg(const QString& text, MsgType type, int buttons) = 0;
  // Returns false when cancelled; value holds the default in and the answer out.
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
  virtual QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) = 0;
  virtual QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) = 0;
};

IMessages& Msg();
// Installs another implementation (tests); nullptr restores the default.
void SetMessages(IMessages* impl);
// The default: the Qt dialogs once UseQtDialogs() has run (the program does it
// at start), before that a stand-in that writes the texts to the standard
// error and answers every question with the safest choice (No / Cancel).
void UseQtDialogs();  // in platform's widgets library
void SetDefaultMessages(IMessages* impl);

// A file filter in the "Immagini|*.jpg; *.png|Tutti|*.*" form, as the windows
// write it, in Qt's form "Immagini (*.jpg *.png);;Tutti (*.*)". A filter
// without "|" is already in Qt's form and is returned as it is.
QString QtFileFilter(const QString& filter);

inline void ShowMessage(const QString& text) { Msg().ShowMessage(text); }
inline int MessageDlg(const QString& text, MsgType type, int buttons) {
  return Msg().MessageDlg(text, type, buttons);
}
inline bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  return Msg().InputQuery(caption, prompt, value);
}

// Runs fn; a database or other error it throws is shown as "Errore " + text
// and never reaches the event loop. Returns false when fn threw.
bool Guard(const std::function<void()>& fn);
// The same with the handler's own prefix for the text; undo (a rollback) runs
// before the message, so that nothing stays locked while the user reads it.
// Core and the subsystems take the guard through core's Guard.h.
bool Guard(const std::function<void()>& fn, const QString& prefix, const std::function<void()>& undo = {});

// The program's implementation: Qt dialogs (platform's widgets library).
class QtMessages : public IMessages {
 public:
  void ShowMessage(const QString& text) override;
  int MessageDlg(const QString& text, MsgType type, int buttons) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) override;
  QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) override;
};

// Records every text and returns scripted answers in order. A question with
// no scripted answer is reported through onUnexpected (tests fail on it) and
// answered with the safest choice (No / Cancel).
class ScriptedMessages : public IMessages {
 public:
  struct Entry {
    QString kind;  // "message", "dialog", "input", "open", "save"
    QString text;
    MsgType type = MsgType::Information;
    int buttons = 0;
  };
  QList<Entry> log;
  QList<int> dialogAnswers;          // MsgButton values
  QStringList inputs;                // answers to InputQuery; "\x1b" means cancel
  QStringList files;                 // answers to file dialogs; "" means cancel
  std::function<void(const QString&)> onUnexpected;

  void ShowMessage(const QString& text) override;
  int MessageDlg(const QString& text, MsgType type, int buttons) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) override;
  QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) override;

  QStringList texts() const;  // every text shown, in order
  QString last() const { return log.isEmpty() ? QString() : log.last().text; }
  void clear() { log.clear(); }
};

}  // namespace plat
