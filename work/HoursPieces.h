#pragma once
// The hours of a filter read a piece at a time between the window's events
// (see ListPieces), the filter of the read kept.
#include "HoursList.h"
#include "ListPieces.h"

namespace ore {

class HoursPieces : public ListPieces<HoursReader, HoursRow> {
 public:
  using ListPieces::ListPieces;

  // Reads f's first piece into rows (every row unless inPieces); whether the
  // last row is in, else the rest follows. A read the person stops throws
  // plat::ReadStopped and leaves the one under way.
  bool start(const HoursFilter& f, bool inPieces, bool canStop, std::vector<HoursRow>& rows) {
    const bool whole = ListPieces::start(std::make_unique<HoursReader>(f, true, false), inPieces, canStop, rows);
    filter_ = f;
    return whole;
  }
  // The filter of the read under way, or of the last one.
  const HoursFilter& filter() const { return filter_; }

 private:
  HoursFilter filter_;
};

}  // namespace ore
