/*
 * Drives a list read piece by piece: first() takes the opening piece synchronously, then a
 * single-shot timer calls readOn() until readMore() reports the last row. finish() reads the rest
 * in one go and stop() drops it. A pending read closes through end(), or inside first() when a new
 * read replaces it.
 */
#include "ListPieces.h"

#include <QAbstractItemView>
#include <QTimer>

void ListPiecesBase::SetPieces(int firstMs, int nextMs, int leastRows) {
  plat::SetReadPieces({firstMs, nextMs, leastRows});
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
    const plat::ReadPieces& p = plat::CurrentReadPieces();
    whole = readMore(inPieces ? p.firstMs : -1, &watch, p.leastRows);
  }
  // The read it replaces ends; the new one takes its place.
  if (reading_) {
    // Not end() here: its release() would drop the reader and the rows that start() has just put
    // in place for the new read.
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
    whole = readMore(plat::CurrentReadPieces().nextMs, nullptr, plat::CurrentReadPieces().leastRows);
  } catch (...) {
    // What was read stays listed; the next choice reads again.
    handOver();
    end(false);
    throw;
  }
  // Rows go out before end(), because release() clears the pending ones.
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
    // No end() here: reading_ and the armed timer stay as they are, so the timer carries on with
    // the remaining rows.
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
