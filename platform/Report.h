#pragma once
// The report engine: a JSON template (docs/reports.md) laid out over named
// data pipelines into pages, then painted to a PDF file, a printer or the
// screen preview. Every failure is shown through the message layer and makes
// the call return false.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace plat {

class DbQuery;
class ReportPreview;

namespace rpt {
struct Template;
struct Document;
struct PipelineSet;
class RowSpools;
}  // namespace rpt

// Display formats with Italian separators: numbers as "#,0.00" (thousands
// '.', decimals ','; sections "pos;neg;zero"), dates and times as Qt patterns
// ("dd/MM/yyyy"). Without a format a value prints in its plain Italian form.
QString FormatNumber(double value, const QString& format);
QString FormatReportValue(const QVariant& value, const QString& format);

// "Reports\X.rtm" as the callers write it: backslashes become slashes, a
// relative path not found from the working folder is taken beside the program.
QString ResolveReportPath(const QString& path);

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  bool LoadTemplate(const QString& path);
  // fileName only names the template in messages.
  bool LoadTemplateText(const QString& text, const QString& fileName);
  bool IsLoaded() const { return tpl_ != nullptr; }
  const QString& TemplateFile() const { return file_; }
  QStringList RequiredPipelines() const;  // the pipelines the loaded template reads

  // The caller opens the query; a sub-report's query is re-opened by the
  // engine with its parameters taken from the master row.
  void SetPipeline(const QString& name, DbQuery* query);
  // The main pipeline of a print that may run to thousands of pages: read
  // forward from the query's statement each time pages are laid out, never
  // all held. The caller sets SQL and parameters; it need not open it.
  void StreamPipeline(const QString& name, DbQuery* query);
  void ClearPipelines() {
    pipes_.clear();
    streamed_.clear();
  }
  const QHash<QString, DbQuery*>& Pipelines() const { return pipes_; }
  const QHash<QString, DbQuery*>& StreamedPipelines() const { return streamed_; }
  // For the template editor: a pipeline not set prints one row of field names.
  void SetSampleMissingPipelines(bool on) { sampleMissing_ = on; }
  // With this on, an output whose main pipeline has no rows makes nothing:
  // it returns false, shows no message and writes no file, and Empty() is
  // true until the next output. The rows are asked for by the output's own
  // reading, never by a reading of their own.
  void SetSkipEmpty(bool on) { skipEmpty_ = on; }
  bool Empty() const { return empty_; }

  bool PrintToPdf(const QString& fileName);
  bool Print(bool showDialog = true);
  bool PrintTo(QPrinter& printer);  // a printer the caller has set up
  // Shows the pages near the one in view only, laying them out again from
  // the queries as the user moves: the queries stay open until it closes.
  bool Preview(QWidget* parent = nullptr);
  // A preview that keeps every page laid out, not yet shown (nullptr after an
  // error): it may outlive this report and its queries (the template editor).
  ReportPreview* CreatePreview(QWidget* parent = nullptr);

  // Lays every page out and keeps them, without painting (the preview does).
  // A PDF or a printer gets its pages laid out and written one at a time.
  bool Prepare();
  int PageCount() const;  // of the last output
  // The pages kept by the last Prepare (nullptr after any other output).
  const rpt::Document* LaidOut() const { return doc_.get(); }
  const QString& LastError() const { return lastError_; }

 private:
  enum class Output { Done, Empty, DataFault, DataFaultWritten, DeviceFault };
  bool fail(const QString& text);
  bool noTemplate();
  bool dataFault(const QString& err);
  rpt::PipelineSet pipelineSet() const;
  bool count();
  Output stream(QPagedPaintDevice& device, double dpi, int fromPage, int toPage, int knownPages);
  void configure(QPrinter& printer) const;
  bool paint(QPrinter& printer, int knownPages);

  QString file_;
  std::shared_ptr<const rpt::Template> tpl_;
  std::shared_ptr<rpt::Document> doc_;
  QHash<QString, DbQuery*> pipes_;
  QHash<QString, DbQuery*> streamed_;
  bool sampleMissing_ = false;
  bool skipEmpty_ = false, empty_ = false;
  // While an output that lays its pages out more than once lives (a preview,
  // a print counted for its dialog): the streamed rows read once for all.
  std::shared_ptr<rpt::RowSpools> spools_;
  int pages_ = 0;
  QString lastError_;
};

}  // namespace plat
