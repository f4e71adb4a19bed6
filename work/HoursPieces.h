#pragma once
// A list of hours read a piece at a time between the window's events: the
// first piece at once, the others from the event loop while the window
// answers, each handed over as it comes. What needs every row reads the rest
// first. The list shows the busy cursor meanwhile.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "OreData.h"

class QAbstractItemView;
class QTimer;

namespace ore {

class HoursReader;
struct HoursRow;

class HoursPieces : public QObject {
 public:
  using More = std::function<void(std::vector<HoursRow>)>;
  // ended(whole): the read is over, every row in or not (failed, replaced).
  HoursPieces(QAbstractItemView* list, More more, std::function<void(bool whole)> ended);
  ~HoursPieces() override;

  // Reads f's first piece into rows (every row unless inPieces), the read's
  // progress shown; whether the last row is in, else the rest follows. A read
  // the person stops throws plat::ReadStopped and leaves the one under way.
  bool start(const HoursFilter& f, bool inPieces, bool canStop, std::vector<HoursRow>& rows);
  // The rest at once, its progress shown. Stopped, the days read so far are
  // handed over and the rest follows as before.
  void finish();
  void stop();
  bool reading() const { return bool(reader_); }
  // The filter of the read under way, or of the last one.
  const HoursFilter& filter() const { return filter_; }

  // The milliseconds of the first piece and of each later one (negative:
  // every row at once), and the fewest rows a piece holds.
  static void SetPieces(int firstMs, int nextMs, int leastRows);

 private:
  void readOn();
  void end(bool whole);

  QAbstractItemView* list_;
  More more_;
  std::function<void(bool)> ended_;
  std::unique_ptr<HoursReader> reader_;
  HoursFilter filter_;
  QTimer* timer_;
};

}  // namespace ore
