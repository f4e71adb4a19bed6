#include "HoursPieces.h"

#include <QAbstractItemView>
#include <QTimer>

#include "HoursList.h"
#include "ReadProgress.h"

namespace ore {

namespace {
// The first piece is painted within half a second of the choice; the later
// ones leave the window answering between them.
int g_firstPieceMs = 100;
int g_nextPieceMs = 200;
// More than a screen holds, and read in a few milliseconds.
int g_leastPieceRows = 2000;
}  // namespace

void HoursPieces::SetPieces(int firstMs, int nextMs, int leastRows) {
  g_firstPieceMs = firstMs;
  g_nextPieceMs = nextMs;
  g_leastPieceRows = leastRows;
}

HoursPieces::HoursPieces(QAbstractItemView* list, More more, std::function<void(bool)> ended)
    : QObject(list), list_(list), more_(std::move(more)), ended_(std::move(ended)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { readOn(); });
}

HoursPieces::~HoursPieces() = default;

bool HoursPieces::start(const HoursFilter& f, bool inPieces, bool canStop, std::vector<HoursRow>& rows) {
  auto reader = std::make_unique<HoursReader>(f, true, false);
  bool whole = false;
  {
    plat::ReadWatch watch(canStop);
    whole = reader->read(rows, inPieces ? g_firstPieceMs : -1, &watch, g_leastPieceRows);
  }
  stop();
  filter_ = f;
  if (whole) return true;
  reader_ = std::move(reader);
  list_->viewport()->setCursor(Qt::BusyCursor);
  // The first rows are painted before the next piece is read.
  timer_->start(10);
  return false;
}

void HoursPieces::readOn() {
  if (!reader_) return;
  std::vector<HoursRow> more;
  bool whole = false;
  try {
    whole = reader_->read(more, g_nextPieceMs, nullptr, g_leastPieceRows);
  } catch (...) {
    // What was read stays listed; the next choice reads again.
    end(false);
    throw;
  }
  if (!more.empty()) more_(std::move(more));
  if (whole)
    end(true);
  else
    timer_->start(0);
}

void HoursPieces::finish() {
  if (!reader_) return;
  std::vector<HoursRow> more;
  bool whole = false;
  try {
    plat::ReadWatch watch;
    whole = reader_->read(more, -1, &watch);
  } catch (const plat::ReadStopped&) {
    if (!more.empty()) more_(std::move(more));
    throw;
  } catch (...) {
    end(false);
    throw;
  }
  if (!more.empty()) more_(std::move(more));
  if (whole) end(true);
}

void HoursPieces::stop() {
  if (reader_) end(false);
}

void HoursPieces::end(bool whole) {
  reader_.reset();
  timer_->stop();
  list_->viewport()->unsetCursor();
  if (ended_) ended_(whole);
}

}  // namespace ore
