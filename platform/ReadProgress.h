#pragma once
// How far a data set's reading of its rows has got, told to whoever shows it:
// a read that lasts lets the program show it is alive and lets the person
// stop it. Without a hook installed nothing is told.
#include <QtGlobal>

namespace plat {

// Thrown by the hook to abandon a read the person stopped: the data set stays
// as it was before the read, and the action that asked ends without a message.
// Not a std::exception, so that no handler of errors takes it for one.
class ReadStopped {};

class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  // About once a period of a read on the interface thread: the rows read so
  // far and the milliseconds since the read began. May throw ReadStopped,
  // only when canStop: a read inside a transaction its caller holds open is
  // not stopped (the caller's writes would be left neither kept nor undone).
  virtual void reading(qint64 rows, qint64 elapsedMs, bool canStop) = 0;
  // The read it was told of ended, whatever way. Must not throw.
  virtual void ended() = 0;
};

// The hook of the reads from now on (nullptr: none). clock: milliseconds from
// any origin (tests give a fake one); none: the steady clock.
void SetReadProgress(ReadProgress* hook, qint64 (*clock)() = nullptr, int periodMs = 100);

// How a list read a piece at a time shares its time: the milliseconds of the
// first piece and of each later one (negative: every row at once), and the
// fewest rows a piece holds.
struct ReadPieces {
  int firstMs = 100;
  int nextMs = 200;
  int leastRows = 2000;
};
void SetReadPieces(const ReadPieces& pieces);
const ReadPieces& CurrentReadPieces();

// One read, ticked on every row. Only the outermost read on the interface
// thread tells the hook: a read started while it lets the interface breathe
// is not told, and a read on another thread never is.
class ReadWatch {
 public:
  explicit ReadWatch(bool canStop = true);
  ~ReadWatch();
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;
  void tick(qint64 rows) {
    if (hook_) check(rows);
  }

 private:
  void check(qint64 rows);

  ReadProgress* hook_ = nullptr;
  qint64 (*clock_)() = nullptr;
  qint64 start_ = 0;
  qint64 next_ = 0;
  bool told_ = false;
  bool canStop_ = true;
};

}  // namespace plat
