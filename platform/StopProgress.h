#pragma once
// A modal progress bar with an "Interrompi" button for long work run on the
// interface thread: the work calls step(done, total) and stops when it says false.
#include <QProgressDialog>
#include <QString>
#include <functional>

class QWidget;

namespace plat {

class StopProgress {
 public:
  StopProgress(const QString& label, QWidget* parent);
  ~StopProgress();
  StopProgress(const StopProgress&) = delete;
  StopProgress& operator=(const StopProgress&) = delete;

  // Moves the bar and lets the interface breathe; false once "Interrompi" was pressed.
  bool step(int done, int total);
  std::function<bool(int, int)> callback() {
    return [this](int done, int total) { return step(done, total); };
  }
  bool stopped() const;
  QProgressDialog& dialog() { return bar_; }

 private:
  QProgressDialog bar_;
};

}  // namespace plat
