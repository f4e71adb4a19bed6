#include "StopProgress.h"

#include <QCoreApplication>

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
  QCoreApplication::processEvents();
  return !bar_.wasCanceled();
}

}  // namespace plat
