#include "ReadSign.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

#include "Application.h"

namespace plat {

ReadSign::ReadSign(int busyAfterMs, int dialogAfterMs) : busyAfter_(busyAfterMs), dialogAfter_(dialogAfterMs) {}

ReadSign::~ReadSign() { ended(); }

void ReadSign::reading(qint64 rows, qint64 elapsedMs, bool canStop) {
  // The program being ended stops the read as "Interrompi" does.
  if (canStop && Ending()) throw ReadStopped();
  if (!busy_ && elapsedMs >= busyAfter_) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    busy_ = true;
  }
  if (elapsedMs < dialogAfter_) return;
  const QString text = QString("Lettura dati: %1 righe lette").arg(QLocale().toString(rows));
  if (!dialog_) {
    // Modal to the whole program: no other window can start a read or close
    // while this one goes on.
    dialog_ = new QProgressDialog(text, "Interrompi", 0, 0, QApplication::activeWindow());
    dialog_->setObjectName("ReadProgress");
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    if (!canStop) dialog_->setCancelButton(nullptr);
    dialog_->setMinimumWidth(dialog_->fontMetrics().horizontalAdvance(text + "0000000000"));
    dialog_->show();
  } else {
    dialog_->setLabelText(text);
  }
  QCoreApplication::processEvents();
  if (canStop && (!dialog_ || dialog_->wasCanceled() || Ending())) throw ReadStopped();
}

void ReadSign::ended() {
  delete dialog_.data();
  if (busy_) QApplication::restoreOverrideCursor();
  busy_ = false;
}

}  // namespace plat
