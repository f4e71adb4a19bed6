#pragma once
// Inside the layout: Rows reads a section's pipeline (groups, totals), Bands
// turns a band of one row into ops, Layouter puts the bands on pages.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QVariant>
#include <memory>
#include <vector>

#include "ReportModel.h"

namespace plat::rpt {

// Stand-ins for the page number and count until the pages are counted.
inline constexpr QChar kPageMark(0xE001);
inline constexpr QChar kPagesMark(0xE002);

// --- one item as placed in its band (ReportEngineItems.cpp)

double FontLineHeight(const QFont& f);
// The item's own height, or one line of its font when it has none.
double ItemHeight(const Item& it);
// The box the item is given, all four sides taken as set.
QRectF ItemBox(const Item& it);
// A text item's box in a band width wide: without w it runs to the band's
// right edge, without h it is one line tall.
QRectF TextBox(const Item& it, double width);
void StyleText(const Item& it, Op& op);
// A line or rectangle item drawn as placed, the same printed and designed.
void ShapeOp(const Item& it, Op& op);
void MoveOp(Op& op, double dx, double dy);
// A band's height when nothing in it grows.
double StaticHeight(const Band& b);
// What stands below a text that grew, across from it, moves down with it, so
// that a long note never runs over the next line of a sign or a row. ops from
// first on are a band's, grown[i] how much taller each is than its item; h is
// the band's height and the band's new height is returned.
double PushDown(std::vector<Op>& ops, size_t first, const std::vector<double>& grown, double h);

// Calls f on each band of a section, in print order of kind: title, detail,
// summary, then each group's header and footer. Stops at the first true.
template <class F>
bool AnyBand(const Section& s, F&& f) {
  if (f(s.title) || f(s.detail) || f(s.summary)) return true;
  for (const Group& g : s.groups)
    if (f(g.header) || f(g.footer)) return true;
  return false;
}

// --- rows

// What the first reading of a forward main source found: its rows' groups and
// the totals of its calculated items, per item and first row of the range.
struct FirstPass {
  bool done = false;
  int n = 0;
  std::vector<int> change;
  QHash<QPair<const Item*, int>, QVariant> totals;
};

// A pipeline walked by a section, with its group boundaries.
struct Ctx {
  const Section* sec = nullptr;
  Source* src = nullptr;
  Ctx* parent = nullptr;
  int n = 0;
  QHash<QString, int> cols;
  std::vector<int> change;                      // per row: outermost group level that starts there
  std::vector<std::vector<int>> gStart, gEnd;  // per level, per row: the row range of its group
  int serial = 0;                               // which opening of its rows
  double x = 0, width = 0;

  QVariant value(int row, const QString& field) const {
    if (row < 0 || row >= n) return {};
    return src->value(row, cols.value(field.toUpper(), -1));
  }
};

// The pipelines of one layout: their sources, each section's rows bound to
// them, and the calculated items' values (ReportEngineRows.cpp).
class Rows {
 public:
  Rows(const Template& t, const PipelineSet& pipes, FirstPass* firstPass)
      : t_(t), pipes_(pipes), firstPass_(firstPass) {}

  // Binds a section to its rows: columns checked, groups found. A source read
  // forward is read through once here, for its groups and totals, and then
  // again by the walk.
  void open(Ctx& c, const Section& s, Ctx* parent);
  // A sub-report's rows, its pipeline opened again with the master row's values.
  void openSub(Ctx& c, const Section& s, Ctx& master, int row);
  // The outermost group level whose field differs from the row before.
  static int changeAt(const Ctx& c, int i);
  // A calculated item's value over the rows of its group at row (all rows
  // without a group level).
  QVariant calc(const Item& it, const Ctx& c, int row);

 private:
  Source* source(const QString& name);
  static void setGroupRanges(Ctx& c, int G);
  struct Running;
  std::vector<Running> runningCalcs(const Section& s) const;
  static QVariant calcRange(const Item& it, const Ctx& c, int from, int to);

  const Template& t_;
  const PipelineSet& pipes_;
  FirstPass* const firstPass_;  // shared by the layouts of one print over a forward source
  std::vector<std::unique_ptr<Source>> owned_;
  QHash<QString, Source*> sources_;
  struct CalcMemo {
    int serial = 0, from = 0, to = 0;
    QVariant value;
  };
  QHash<const Item*, CalcMemo> calcs_;  // the last range each calculated item read
  QHash<QPair<const Item*, int>, QVariant> totals_;  // forward rows: per item and first row of its range
  int serial_ = 0;
};

// --- bands

// Makes the ops of a band for one row (ReportEngineBands.cpp). Counting, only
// what can move a band is measured.
class Bands {
 public:
  Bands(const Template& t, Rows& rows, bool counting, const QDateTime& printed)
      : t_(t), rows_(rows), counting_(counting), printed_(printed) {}

  // The band's ops relative to its top-left corner, and its height.
  double prepare(const Band& b, Ctx& c, int row, std::vector<Op>& ops);

 private:
  void textOp(const Item& it, Ctx& c, int row, Op& op);
  QImage image(const Item& it, const Ctx& c, int row);
  QImage imageFile(const QString& name);

  const Template& t_;
  Rows& rows_;
  const bool counting_;
  const QDateTime printed_;
  QHash<QString, QImage> images_;
};

// --- pages

// Walks the main section, band by band, onto pages (ReportEnginePages.cpp).
class Layouter {
 public:
  // Keep: every page into a document. Count: pages counted, nothing kept or
  // measured that does not move a band. Stream: each page to the sink.
  enum class Mode { Keep, Count, Stream };

  Layouter(const Template& t, const PipelineSet& pipes, Mode mode, const QDateTime& printed,
           FirstPass* firstPass = nullptr)
      : t_(t), pipes_(pipes), mode_(mode), rows_(t, pipes, firstPass), bands_(t, rows_, mode == Mode::Count, printed) {}

  Document* keep = nullptr;        // Keep
  const PageSink* sink = nullptr;  // Stream
  int total = -1;                  // Stream: the page count, when the template prints it
  int pages() const { return pageNo_; }

  struct Stop {};  // the sink refused a page

  void run();

 private:
  void walk(Ctx& c);
  void closeGroups(const Ctx& c, int level);
  void band(const Band& b, Ctx& c, int row);
  void subreport(const Section& s, Ctx& master, int row);
  void newPage();
  void startPage();
  // Lays a band out at the top of the body, below what the page has already.
  void stack(const Band& b, Ctx& c, int row);
  void finishPage();
  static void fillPageVars(std::vector<Op>& page, int number, qsizetype count);
  void place(std::vector<Op>& ops, double x, double y);

  const Template& t_;
  const PipelineSet& pipes_;
  const Mode mode_;
  Rows rows_;
  Bands bands_;
  std::vector<Op> page_;  // the page being made
  int pageNo_ = 0;
  struct Repeat {
    Ctx* c;
    int level;
    int row;  // first row of the group
  };
  std::vector<Repeat> repeats_;  // open groups whose header repeats, outer first
  Ctx* main_ = nullptr;
  int nextRow_ = -1;  // main row of the band being placed: the page header reads it
  int lastRow_ = -1;  // main row of the last band placed: the page footer reads it
  double pageH_ = 0, top_ = 0, bottom_ = 0, bodyBottom_ = 0, y_ = 0;
  bool bodyUsed_ = false;
};

}  // namespace plat::rpt
