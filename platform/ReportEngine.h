#pragma once
// Inside the report engine: the functions between the parsed template and the
// laid-out pages, and their painting.
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

#include "ReportModel.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace plat::rpt {

std::shared_ptr<Template> ParseTemplate(const QString& text, const QString& file);  // throws ParseError

// The rows one print reads on the connections of its streamed pipelines (the
// streamed rows, the sub-reports' beside them) are read in one snapshot while
// it lives: a transaction of its own on each connection that has none running.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(const PipelineSet& pipes);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  std::vector<QSqlDatabase> dbs_;
};

// Lays the whole template out, every page kept (the preview, the checks);
// false with *error set on a data fault.
bool LayOut(const Template& t, const PipelineSet& pipes, Document& out, QString* error);

enum class StreamResult { Done, DataFault, Stopped };
// Lays the template out handing one page at a time to sink, so that only the
// page being made is held. A template that prints the page count is walked
// once before, keeping nothing, to count; *pages is the count known before
// (-1: not known) and on return the pages made.
StreamResult LayOutPages(const Template& t, const PipelineSet& pipes, const PageSink& sink, int* pages,
                         QString* error);
// The pages the template makes, none of them kept; false with *error set.
bool CountPages(const Template& t, const PipelineSet& pipes, int* pages, QString* error);
// The template's name, or its file's when it has none.
QString DocumentTitle(const Template& t);

// Measures and fixes the text of an op (its text, font, option and rect set).
// A plain text wider than its box, or with more lines than a box that does not
// grow holds, is cut to it and ends with "…": it never runs into its neighbour.
void LayOutText(Op& op);

// An item as the designer shows it, relative to its band width wide: where it
// prints, in its font, with shown as its text (a picture as its box).
Op DesignOp(const Item& it, const QString& shown, double width);

// Paints pages as they come; the device is opened with the first page painted.
class PagePainter {
 public:
  PagePainter(QPagedPaintDevice& device, double dpi, int fromPage, int toPage);
  ~PagePainter();
  bool add(const std::vector<Op>& page, int number);
  bool finish();  // false when the device failed
  bool started() const { return started_; }

 private:
  bool begin();  // false when the device cannot be opened

  QPagedPaintDevice& device_;
  std::unique_ptr<QPainter> p_;
  double scale_;
  int from_, to_;
  bool started_ = false, failed_ = false;
};

bool Paint(const Document& doc, QPagedPaintDevice& device, double dpi, int fromPage, int toPage);
// One page's ops at scale device units per template unit (the screen preview).
void PaintPage(QPainter& p, const std::vector<Op>& page, double scale);

// The paint device fonts and rich texts are measured against (1200 dpi).
QPaintDevice* MetricsDevice();

}  // namespace plat::rpt
