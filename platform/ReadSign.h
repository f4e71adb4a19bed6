#pragma once
// What the person sees of a long read of rows on the interface thread: past
// busyAfterMs the busy cursor, past dialogAfterMs a modal dialog with the rows
// read so far and "Interrompi", the windows repainting meanwhile. Both go when
// the read ends, whatever way.
#include <QPointer>

#include "ReadProgress.h"

class QProgressDialog;

namespace plat {

class ReadSign : public ReadProgress {
 public:
  explicit ReadSign(int busyAfterMs = 300, int dialogAfterMs = 1000);
  ~ReadSign() override;
  ReadSign(const ReadSign&) = delete;
  ReadSign& operator=(const ReadSign&) = delete;

  // Throws ReadStopped once "Interrompi" was pressed or the program is ending.
  void reading(qint64 rows, qint64 elapsedMs, bool canStop) override;
  void ended() override;

 private:
  int busyAfter_;
  int dialogAfter_;
  bool busy_ = false;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace plat
