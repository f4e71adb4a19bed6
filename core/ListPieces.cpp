#include "ListPieces.h"

#include <QAbstractItemView>
#include <QTimer>

namespace {
// The first piece is painted within half a second of the choice; the later
// ones leave the window answering between them.
int g_firstPieceMs = 100;
int g_nextPieceMs = 200;
// More than a screen holds, and read in a few milliseconds.
int g_leastPieceRows = 2000;
}  // namespace

void ListPiecesBase::SetPieces(int firstMs, int nextMs, int leastRows) {
  g_firstPieceMs = firstMs;
  g_nextPieceMs = nextMs;
  g_leastPieceRows = leastRows;
}

ListPiecesBase::ListPiecesBase(QAbstractItemView* list, std::function<void(bool)> ended)
    : QObject(list), list_(list), ended_(std::move(ended)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { readOn(); });
}

ListPiecesBase::~ListPiecesBase() = default;

bool ListPiecesBase::first(bool inPieces, bool canStop) {
  bool whole = false;
  {
    plat::ReadWatch watch(canStop);
    whole = readMore(inPieces ? g_firstPieceMs : -1, &watch, g_leastPieceRows);
  }
  // The read it replaces ends; the new one takes its place.
  if (reading_) {
    reading_ = false;
    timer_->stop();
    list_->viewport()->unsetCursor();
    if (ended_) ended_(false);
  }
  if (whole) return true;
  reading_ = true;
  list_->viewport()->setCursor(Qt::BusyCursor);
  // The first rows are painted before the next piece is read.
  timer_->start(10);
  return false;
}

void ListPiecesBase::readOn() {
  if (!reading_) return;
  bool whole = false;
  try {
    whole = readMore(g_nextPieceMs, nullptr, g_leastPieceRows);
  } catch (...) {
    // What was read stays listed; the next choice reads again.
    handOver();
    end(false);
    throw;
  }
  handOver();
  if (whole)
    end(true);
  else
    timer_->start(0);
}

void ListPiecesBase::finish() {
  if (!reading_) return;
  bool whole = false;
  try {
    plat::ReadWatch watch;
    whole = readMore(-1, &watch, 0);
  } catch (const plat::ReadStopped&) {
    handOver();
    throw;
  } catch (...) {
    handOver();
    end(false);
    throw;
  }
  handOver();
  if (whole) end(true);
}

void ListPiecesBase::stop() {
  if (reading_) end(false);
}

void ListPiecesBase::end(bool whole) {
  reading_ = false;
  release();
  timer_->stop();
  list_->viewport()->unsetCursor();
  if (ended_) ended_(whole);
}
