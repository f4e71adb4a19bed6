#pragma once
// A list read a piece at a time between the window's events: the first piece
// at once, the others from the event loop while the window answers, each
// handed over as it comes. What needs every row reads the rest first. The
// list shows the busy cursor meanwhile.
//
// A reader gives its rows in the list's order a piece at a time:
//   bool read(std::vector<Row>& out, int ms, plat::ReadWatch* watch, int leastRows)
// appends what it reads in about ms milliseconds (a negative ms: every row
// left), at least leastRows rows, each ticked on watch when given, and says
// whether the last row is in. A read stopped on watch throws
// plat::ReadStopped and goes on from the next row at the next call.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "ReadProgress.h"

class QAbstractItemView;
class QTimer;

class ListPiecesBase : public QObject {
 public:
  // The milliseconds of the first piece and of each later one (negative:
  // every row at once), and the fewest rows a piece holds.
  static void SetPieces(int firstMs, int nextMs, int leastRows);

  // The rest at once, its progress shown. Stopped, the rows read so far are
  // handed over and the rest follows as before.
  void finish();
  void stop();
  bool reading() const { return reading_; }

 protected:
  ListPiecesBase(QAbstractItemView* list, std::function<void(bool whole)> ended);
  ~ListPiecesBase() override;
  // The first piece read (every row unless inPieces), the read's progress
  // shown, left pending; whether the last row is in, else the rest follows.
  bool first(bool inPieces, bool canStop);

 private:
  // The reader's next rows into its pending ones; whether the last is in.
  virtual bool readMore(int ms, plat::ReadWatch* watch, int leastRows) = 0;
  // The pending rows handed over, if any.
  virtual void handOver() = 0;
  virtual void release() = 0;
  void readOn();
  void end(bool whole);

  QAbstractItemView* list_;
  std::function<void(bool)> ended_;
  QTimer* timer_;
  bool reading_ = false;
};

template <class Reader, class Row>
class ListPieces : public ListPiecesBase {
 public:
  using More = std::function<void(std::vector<Row>)>;
  // ended(whole): the read is over, every row in or not (failed, replaced).
  ListPieces(QAbstractItemView* list, More more, std::function<void(bool whole)> ended)
      : ListPiecesBase(list, std::move(ended)), more_(std::move(more)) {}

  // Reads the reader's first piece into rows; whether the last row is in,
  // else the rest follows. A read the person stops throws plat::ReadStopped
  // and leaves the one under way.
  bool start(std::unique_ptr<Reader> reader, bool inPieces, bool canStop, std::vector<Row>& rows) {
    std::unique_ptr<Reader> was = std::move(reader_);
    reader_ = std::move(reader);
    try {
      const bool whole = first(inPieces, canStop);
      rows = std::move(pending_);
      pending_.clear();
      if (whole) reader_.reset();
      return whole;
    } catch (...) {
      pending_.clear();
      reader_ = std::move(was);
      throw;
    }
  }

 private:
  bool readMore(int ms, plat::ReadWatch* watch, int leastRows) override {
    return reader_->read(pending_, ms, watch, leastRows);
  }
  void handOver() override {
    if (pending_.empty()) return;
    std::vector<Row> more = std::move(pending_);
    pending_.clear();
    more_(std::move(more));
  }
  void release() override {
    reader_.reset();
    pending_.clear();
  }

  More more_;
  std::unique_ptr<Reader> reader_;
  std::vector<Row> pending_;
};
