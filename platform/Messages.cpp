#include "Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace plat {

namespace {
QtMessages g_qt;
IMessages* g_current = nullptr;

QMessageBox::StandardButtons toQt(int b) {
  QMessageBox::StandardButtons r;
  if (b & mbYes) r |= QMessageBox::Yes;
  if (b & mbNo) r |= QMessageBox::No;
  if (b & mbOK) r |= QMessageBox::Ok;
  if (b & mbCancel) r |= QMessageBox::Cancel;
  if (b & mbAbort) r |= QMessageBox::Abort;
  if (b & mbRetry) r |= QMessageBox::Retry;
  if (b & mbIgnore) r |= QMessageBox::Ignore;
  if (b & mbAll) r |= QMessageBox::YesToAll;
  if (!r) r = QMessageBox::Ok;
  return r;
}

int fromQt(int r) {
  switch (r) {
    case QMessageBox::Yes: return mbYes;
    case QMessageBox::No: return mbNo;
    case QMessageBox::Ok: return mbOK;
    case QMessageBox::Cancel: return mbCancel;
    case QMessageBox::Abort: return mbAbort;
    case QMessageBox::Retry: return mbRetry;
    case QMessageBox::Ignore: return mbIgnore;
    case QMessageBox::YesToAll: return mbAll;
    default: return mbCancel;
  }
}
}  // namespace

IMessages& Msg() { return g_current ? *g_current : static_cast<IMessages&>(g_qt); }
void SetMessages(IMessages* impl) { g_current = impl; }

void QtMessages::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

int QtMessages::MessageDlg(const QString& text, MsgType type, int buttons) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  switch (type) {
    case MsgType::Warning: icon = QMessageBox::Warning; title = "Attenzione"; break;
    case MsgType::Error: icon = QMessageBox::Critical; title = "Errore"; break;
    case MsgType::Information: icon = QMessageBox::Information; title = "Informazione"; break;
    case MsgType::Confirmation: icon = QMessageBox::Question; title = "Conferma"; break;
    case MsgType::Custom: break;
  }
  QMessageBox box(icon, title, text, toQt(buttons), QApplication::activeWindow());
  return fromQt(box.exec());
}

bool QtMessages::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  QString v = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = v;
  return ok;
}

QString QtMessages::OpenFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
}

QString QtMessages::SaveFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, filter);
}

void ScriptedMessages::ShowMessage(const QString& text) { log.append({"message", text, MsgType::Information, mbOK}); }

int ScriptedMessages::MessageDlg(const QString& text, MsgType type, int buttons) {
  log.append({"dialog", text, type, buttons});
  bool question = (buttons & ~mbOK) != 0;
  if (!question) return mbOK;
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
  return OpenFileDialog(title, f, d);
}

QStringList ScriptedMessages::texts() const {
  QStringList r;
  for (const auto& e : log) r << e.text;
  return r;
}

}  // namespace plat
