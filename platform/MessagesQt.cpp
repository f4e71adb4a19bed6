// The message layer on Qt's dialogs.
#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "Messages.h"

namespace plat {

namespace {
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
// A splash screen stays on top of every window: a message shown under it
// could be neither read nor answered. It steps aside while a box is up.
class SplashAside {
 public:
  SplashAside() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowType() == Qt::SplashScreen) {
        w->hide();
        hidden_ << w;
      }
  }
  ~SplashAside() {
    for (const QPointer<QWidget>& w : hidden_)
      if (w) w->show();
  }

 private:
  QList<QPointer<QWidget>> hidden_;
};

// A question stands on the modal window in front (a progress bar, an editor):
// under a window manager a box placed on the window behind opens behind it.
QWidget* questionParent() {
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
  return QApplication::activeWindow();
}

int runInFront(QMessageBox& box) {
  box.setWindowModality(Qt::ApplicationModal);
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  return box.exec();
}

}  // namespace

void UseQtDialogs() {
  static QtMessages qt;
  SetDefaultMessages(&qt);
}

void QtMessages::ShowMessage(const QString& text) {
  // The log keeps what the user was told.
  qInfo().noquote() << "Messaggio:" << text;
  SplashAside aside;
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  questionParent());
  runInFront(box);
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
  qInfo().noquote() << title + ":" << text;
  SplashAside aside;
  QMessageBox box(icon, title, text, toQt(buttons), questionParent());
  // Enter answers the question itself, never a button of the window below.
  if (buttons & mbYes)
    box.setDefaultButton(QMessageBox::Yes);
  else if (buttons & mbOK)
    box.setDefaultButton(QMessageBox::Ok);
  return fromQt(runInFront(box));
}

bool QtMessages::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  QString v = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = v;
  return ok;
}

QString QtMessages::OpenFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, QtFileFilter(filter));
}

QString QtMessages::SaveFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, QtFileFilter(filter));
}

}  // namespace plat
