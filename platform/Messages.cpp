/*
 * Routes messages and questions to whichever implementation is set, answers them when there is no
 * screen, and runs actions so that an error becomes a message. Msg() picks the explicitly set
 * object, then the default, then the console one. The scripted implementation takes its answers
 * from queues and logs what was asked. Guard() runs an action and, when that fails, undoes it,
 * reports the error and returns false; a read the person stopped is undone without a message.
 */
#include "Messages.h"

#include <exception>

#include "DbConnection.h"
#include "ReadProgress.h"
#include "RowCheck.h"

#include <QRegularExpression>
#include <cstdio>

namespace plat {

namespace {
// Without widgets there is no one to ask: the text goes to the log and every
// question gets the answer that changes nothing.
class ConsoleMessages : public IMessages {
 public:
  void ShowMessage(const QString& text) override { print(text); }
  int MessageDlg(const QString& text, MsgType, int buttons) override {
    print(text);
    // With nothing but mbOK there is no question. mbOK with mbCancel gives mbCancel; a set
    // containing mbNo gives mbNo.
    if ((buttons & ~mbOK) == 0) return mbOK;
    return (buttons & mbNo) ? mbNo : mbCancel;
  }
  bool InputQuery(const QString&, const QString& prompt, QString&) override {
    print(prompt);
    return false;
  }
  QString OpenFileDialog(const QString& title, const QString&, const QString&) override {
    print(title);
    return {};
  }
  QString SaveFileDialog(const QString& title, const QString&, const QString&) override {
    print(title);
    return {};
  }

 private:
  static void print(const QString& text) {
    std::fputs((text + "\n").toLocal8Bit().constData(), stderr);
  }
};

ConsoleMessages g_console;
IMessages* g_current = nullptr;
IMessages* g_default = nullptr;
}  // namespace

IMessages& Msg() {
  if (g_current) return *g_current;
  return g_default ? *g_default : static_cast<IMessages&>(g_console);
}
// Only the pointer is kept, so the object must live until another one or nullptr is set.
void SetMessages(IMessages* impl) { g_current = impl; }
void SetDefaultMessages(IMessages* impl) { g_default = impl; }

// Turns pairs of name and patterns into Qt's form: "Immagini (*.jpg)|*.jpg;*.png|Tutti|*.*"
// becomes "Immagini (*.jpg *.png);;Tutti (*.*)". Text without a bar passes unchanged.
QString QtFileFilter(const QString& filter) {
  if (!filter.contains('|')) return filter;
  const QStringList parts = filter.split('|');
  QStringList out;
  for (int i = 0; i < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    // A last part without patterns is kept as it is; the empty one after a closing bar is dropped.
    if (i + 1 >= parts.size()) {
      if (!name.isEmpty()) out << name;
      break;
    }
    // "Immagini (*.jpg)|*.jpg": the patterns are given once, after the name.
    static const QRegularExpression shownPatterns(R"(\s*\([^()]*\)$)");
    name.remove(shownPatterns);
    QStringList patterns;
    static const QRegularExpression separators(R"([;\s]+)");
    for (const QString& p : parts[i + 1].split(separators, Qt::SkipEmptyParts)) patterns << p;
    if (patterns.isEmpty()) patterns << "*";
    // Without a name the patterns serve as one: *.jpg (*.jpg).
    out << (name.isEmpty() ? patterns.join(' ') : name) + " (" + patterns.join(' ') + ")";
  }
  return out.join(";;");
}

void ScriptedMessages::ShowMessage(const QString& text) { log.append({"message", text, MsgType::Information, mbOK}); }

int ScriptedMessages::MessageDlg(const QString& text, MsgType type, int buttons) {
  log.append({"dialog", text, type, buttons});
  bool question = (buttons & ~mbOK) != 0;
  if (!question) return mbOK;
  // A question with no answer prepared is reported first, then gets mbNo or mbCancel as on the
  // console.
  if (dialogAnswers.isEmpty()) {
    if (onUnexpected) onUnexpected("unexpected question: " + text);
    return (buttons & mbNo) ? mbNo : mbCancel;
  }
  return dialogAnswers.takeFirst();
}

bool ScriptedMessages::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  log.append({"input", caption + "|" + prompt, MsgType::Custom, 0});
  if (inputs.isEmpty()) {
    if (onUnexpected) onUnexpected("unexpected input query: " + prompt);
    return false;
  }
  QString a = inputs.takeFirst();
  // An escape character in the queue plays the cancel: it is used up and value stays as it was.
  if (a == QStringLiteral("\x1b")) return false;
  value = a;
  return true;
}

QString ScriptedMessages::OpenFileDialog(const QString& title, const QString&, const QString&) {
  log.append({"open", title, MsgType::Custom, 0});
  if (files.isEmpty()) {
    if (onUnexpected) onUnexpected("unexpected file dialog: " + title);
    return {};
  }
  return files.takeFirst();
}

QString ScriptedMessages::SaveFileDialog(const QString& title, const QString& f, const QString& d) {
  // Takes from the same queue of files as opening does, and is logged as "open" too.
  return OpenFileDialog(title, f, d);
}

QStringList ScriptedMessages::texts() const {
  QStringList r;
  for (const auto& e : log) r << e.text;
  return r;
}

}  // namespace plat

namespace plat {

bool Guard(const std::function<void()>& fn) { return Guard(fn, QStringLiteral("Errore ")); }

bool Guard(const std::function<void()>& fn, const QString& prefix, const std::function<void()>& undo) {
  QString error;
  bool whole = false;
  try {
    fn();
    return true;
  } catch (const ReadStopped&) {
    // The person stopped a read: the action ends, what it began is undone,
    // and there is nothing to tell.
    if (undo) {
      try {
        undo();
      } catch (const std::exception& e) {
        qWarning("Errore nell'annullamento: %s", e.what());
      }
    }
    return false;
  } catch (const RowChanged& e) {
    // Its text is the whole message.
    error = e.text();
    whole = true;
  } catch (const DbError& e) {
    error = e.text();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  qWarning("Errore: %s", qUtf8Printable(error));
  // Undone before the message appears, so that what fn began is not left pending while the person
  // reads it.
  if (undo) {
    // A failing rollback must not hide the error that caused it.
    try {
      undo();
    } catch (const std::exception& e) {
      qWarning("Errore nell'annullamento: %s", e.what());
    }
  }
  ShowMessage(whole ? error : prefix + error);
  return false;
}

}  // namespace plat
