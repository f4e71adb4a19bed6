#include "ReadProgress.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace plat {

namespace {

qint64 steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ReadProgress* g_hook = nullptr;
qint64 (*g_clock)() = steadyMs;
int g_period = 100;
const ReadWatch* g_outer = nullptr;
// The first piece is painted within half a second of the choice; the later
// ones leave the window answering between them; a piece holds more than a
// screen, read in a few milliseconds.
ReadPieces g_pieces;

}  // namespace

void SetReadPieces(const ReadPieces& pieces) { g_pieces = pieces; }
const ReadPieces& CurrentReadPieces() { return g_pieces; }

void SetReadProgress(ReadProgress* hook, qint64 (*clock)(), int periodMs) {
  g_hook = hook;
  g_clock = clock ? clock : steadyMs;
  g_period = periodMs;
}

ReadWatch::ReadWatch(bool canStop) : canStop_(canStop) {
  if (!g_hook || g_outer) return;
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  g_outer = this;
  hook_ = g_hook;
  clock_ = g_clock;
  start_ = clock_();
  next_ = start_ + g_period;
}

ReadWatch::~ReadWatch() {
  if (g_outer != this) return;
  g_outer = nullptr;
  if (!told_) return;
  try {
    hook_->ended();
  } catch (...) {
  }
}

void ReadWatch::check(qint64 rows) {
  const qint64 now = clock_();
  if (now < next_) return;
  next_ = now + g_period;
  told_ = true;
  hook_->reading(rows, now - start_, canStop_);
}

}  // namespace plat
