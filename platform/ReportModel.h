#pragma once
// What the report engine works on: the parsed template, the laid-out pages
// and where a pipeline's rows come from. Lengths are in layout units of
// 1/1200 inch, so a page lays out once, independent of the device it is
// painted on.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextOption>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;
class QTextLayout;

namespace plat {
class DbQuery;
}

namespace plat::rpt {

constexpr double kUnitsPerInch = 1200.0;
inline double Mm(double mm) { return mm * kUnitsPerInch / 25.4; }
inline double Pt(double pt) { return pt * kUnitsPerInch / 72.0; }

struct ParseError {
  QString text;
};

// A piece of a text item: literal, field, or system variable.
struct Piece {
  enum Kind { Literal, Field, Page, Pages, Date, Time } kind = Literal;
  QString text;  // literal text or field name
  QString format;
};

enum class ItemKind { Text, Field, Calc, Line, Rect, Image };
enum class CalcFn { Sum, Count, Avg, Min, Max };

struct Item {
  ItemKind kind = ItemKind::Text;
  QString where;  // "detail.items[2]", for messages
  double x = 0, y = 0, w = -1, h = -1;  // -1: take the default
  // text, field and calculated items
  QList<Piece> pieces;
  QString field;
  QString format;
  QFont font;
  QColor color = Qt::black;
  Qt::Alignment align = Qt::AlignLeft;
  Qt::Alignment valign = Qt::AlignTop;
  bool wrap = false;
  bool stretch = false;
  bool html = false;
  double tab = Mm(12.5);
  CalcFn fn = CalcFn::Sum;
  int level = -1;  // calc: group level, -1 the whole report
  // lines and boxes
  QLineF line;
  double penWidth = Mm(0.2);
  QColor fill;
  // images
  QString file;
  bool keepAspect = true;
};

struct Section;

struct Band {
  bool present = false;
  QString where;
  double height = -1;  // -1: as tall as its items
  QList<Item> items;
  std::vector<std::shared_ptr<Section>> subreports;
};

struct Group {
  QString field;
  bool newPage = false;
  bool repeat = false;  // header printed again at the top of each page the group runs on to
  Band header, footer;
};

// The main report or a sub-report: one pipeline walked row by row.
struct Section {
  QString where;
  QString pipeline;
  QList<QPair<QString, QString>> params;  // query parameter <- master field
  double x = 0;                           // indent of a sub-report
  Band title, detail, summary;
  QList<Group> groups;
  QStringList fields;  // every field its bands read, checked before printing
};

struct Template {
  QString file;
  QString name;  // what the document is, as a person calls it: the preview's and the PDF's title
  QPageSize pageSize{QPageSize::A4};
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF margins{10, 10, 10, 10};  // mm
  Section main;
  Band pageHeader, pageFooter;
  QStringList pipelines;
};

// --- laid-out pages

struct Op {
  enum Kind { Text, Rich, Line, Rect, Image } kind = Text;
  QRectF rect;  // the item's box on the page
  QLineF line;
  double penWidth = 0;
  QColor color;
  QColor fill;
  QImage image;
  // text: the layout is kept so that painting repeats the measured lines
  QString text;
  QFont font;
  QTextOption option;
  Qt::Alignment valign = Qt::AlignTop;
  bool pageVars = false;  // holds page markers to fill once the pages are counted
  bool detail = false;    // placed by the main report's detail band
  bool grows = false;     // its box grows with the text, so it is never cut to it
  std::shared_ptr<QTextLayout> layout;
  std::shared_ptr<QTextDocument> doc;
  QPointF origin;
  double textHeight = 0;
};

struct Document {
  QString title;
  QPageSize pageSize;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF margins;  // mm
  std::vector<std::vector<Op>> pages;
};

// Where a pipeline's rows come from.
class Source {
 public:
  virtual ~Source() = default;
  virtual int rowCount() const = 0;
  virtual int column(const QString& name) = 0;  // -1 when missing
  virtual QVariant value(int row, int col) const = 0;
  // Re-opens with parameters; false with *error set when it cannot.
  virtual bool reopen(const QList<QPair<QString, QVariant>>& params, QString* error) = 0;
  virtual bool active() const = 0;
  // A source read forward only: of the rows behind the last one read it keeps
  // the last few and those held. rowCount() is the rows read so far.
  virtual bool forwardOnly() const { return false; }
  virtual void rewind() {}  // reads again from the first row
  // Reads up to row; false when there is no such row.
  virtual bool reach(int row) { return row < rowCount(); }
  virtual void hold(int) {}     // keeps a row read until released
  virtual void release(int) {}
};

class RowSpools;

struct PipelineSet {
  QHash<QString, DbQuery*> queries;  // keys upper case
  // Main pipelines read forward, never all held (keys upper case): their
  // statements run once, the rows spooled for the later readings (the pages
  // after the groups and totals, the count) while the spools live.
  QHash<QString, DbQuery*> streamed;
  QHash<QString, Source*> sources;   // rows not from a query (keys upper case); not owned
  std::shared_ptr<RowSpools> spools;  // none: one for each layout call
  bool sampleMissing = false;
  // A main pipeline without rows makes no page at all (0 pages laid out).
  bool skipEmpty = false;
};

// Takes each finished page (numbers filled in); the page is dropped when it
// returns. False stops the layout.
using PageSink = std::function<bool(std::vector<Op>& page, int number)>;

}  // namespace plat::rpt
