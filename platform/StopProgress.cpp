/*
 * Runs a progress dialog for work on the interface thread: step() moves the bar, handles pending
 * events, then answers whether to go on.
 */
#include "StopProgress.h"

#include <QCoreApplication>

#include "Application.h"

namespace plat {

StopProgress::StopProgress(const QString& label, QWidget* parent) : bar_(label, "Interrompi", 0, 100, parent) {
  bar_.setObjectName("StopProgress");
  bar_.setWindowModality(Qt::WindowModal);
  bar_.setMinimumDuration(300);
}

StopProgress::~StopProgress() { bar_.reset(); }

bool StopProgress::step(int done, int total) {
  bar_.setMaximum(total);
  bar_.setValue(done);
  // Delivers a waiting press of the button, so that wasCanceled() below can report it.
  QCoreApplication::processEvents();
  // The program being ended stops the work as "Interrompi" does.
  return !bar_.wasCanceled() && !Ending();
}

bool StopProgress::stopped() const { return bar_.wasCanceled() || Ending(); }

}  // namespace plat
