/*
 * Loads a print template, binds queries to its pipeline names and turns both into pages by one of
 * two routes. Prepare lays the whole document out and keeps it in doc_, which CreatePreview shares
 * with its preview; PDF, printer and the modal preview have their pages laid out through a sink
 * and keep none. Printing needs a loaded template and refuses with a message otherwise. The
 * outputs reset pages_ and empty_ before they lay out, so the counters speak of the latest one.
 * When pages are laid out more than once, spools_ lets the passes share the streamed rows.
 */
#include "Report.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "DbQuery.h"
#include "Messages.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ReportSources.h"

namespace plat {

namespace {

// Collects pages first..first+count-1 of a layout, stopping after the last.
rpt::PageSink collect(int first, int count, std::vector<ReportPreview::Page>* out) {
  // The sink's result says whether layout goes on. With first 3 and count 2, pages 1 and 2 are
  // dropped, 3 and 4 are moved out, and page 4 returns false because 4 < 4 does not hold.
  return [first, count, out](std::vector<rpt::Op>& page, int number) {
    if (number >= first) out->push_back(std::move(page));
    return number < first + count - 1;
  };
}

// Streamed rows spooled once for the outputs made while it lives; an inner
// scope uses the outer one's.
class SpoolScope {
 public:
  // Ownership is settled before anything is created: when Preview's scope has already filled the
  // pointer, the scope of a Print started from it neither replaces nor resets the spools.
  explicit SpoolScope(std::shared_ptr<rpt::RowSpools>& spools) : spools_(spools), own_(!spools) {
    if (own_) spools_ = std::make_shared<rpt::RowSpools>();
  }
  ~SpoolScope() {
    if (own_) spools_.reset();
  }

 private:
  std::shared_ptr<rpt::RowSpools>& spools_;
  bool own_;
};

}  // namespace

Report::Report() = default;
Report::~Report() = default;

// The constant false lets a caller report and leave in one statement, return fail(...).
bool Report::fail(const QString& text) {
  lastError_ = text;
  ShowMessage(text);
  return false;
}

// The old template goes before the new file is looked at, so after a failed load IsLoaded() is
// false and file_ names the file that failed, which noTemplate then quotes.
bool Report::LoadTemplate(const QString& path) {
  const QString real = ResolveReportPath(path);
  tpl_.reset();
  doc_.reset();
  file_ = real;
  QFile f(real);
  if (real.isEmpty() || !f.exists()) return fail("Modello di stampa non trovato: " + real);
  if (!f.open(QIODevice::ReadOnly)) return fail("Impossibile leggere il modello di stampa: " + real);
  return LoadTemplateText(QString::fromUtf8(f.readAll()), real);
}

bool Report::LoadTemplateText(const QString& text, const QString& fileName) {
  tpl_.reset();
  doc_.reset();
  file_ = fileName;
  try {
    tpl_ = rpt::ParseTemplate(text, fileName);
  } catch (const rpt::ParseError& e) {
    return fail("Modello di stampa non valido: " + fileName + "\n" + e.text);
  }
  lastError_.clear();
  return true;
}

QStringList Report::RequiredPipelines() const { return tpl_ ? tpl_->pipelines : QStringList(); }

void Report::SetPipeline(const QString& name, DbQuery* query) {
  // A name is bound either as held rows or as streamed ones: setting it one way removes it from
  // the other map, and a null query unbinds it from both.
  streamed_.remove(name);
  if (query) pipes_.insert(name, query);
  else pipes_.remove(name);
}

void Report::StreamPipeline(const QString& name, DbQuery* query) {
  pipes_.remove(name);
  if (query) streamed_.insert(name, query);
  else streamed_.remove(name);
}

// Built afresh for each layout with the present flags and spools_. Names go in as upper case, so
// "Righe" and "RIGHE" mean one entry.
rpt::PipelineSet Report::pipelineSet() const {
  rpt::PipelineSet set;
  for (auto it = pipes_.begin(); it != pipes_.end(); ++it) set.queries.insert(it.key().toUpper(), it.value());
  for (auto it = streamed_.begin(); it != streamed_.end(); ++it) set.streamed.insert(it.key().toUpper(), it.value());
  set.sampleMissing = sampleMissing_;
  set.skipEmpty = skipEmpty_;
  set.spools = spools_;
  return set;
}

bool Report::noTemplate() {
  return fail("Nessun modello di stampa caricato" + (file_.isEmpty() ? QString() : ": " + file_));
}

bool Report::dataFault(const QString& err) { return fail("Errore nella stampa con il modello " + file_ + ":\n" + err); }

bool Report::Prepare() {
  doc_.reset();
  pages_ = 0;
  if (!tpl_) return noTemplate();
  auto doc = std::make_shared<rpt::Document>();
  QString err;
  empty_ = false;
  if (!rpt::LayOut(*tpl_, pipelineSet(), *doc, &err)) return dataFault(err);
  // No pages is not an error: the call returns false without a message, and Empty() tells it apart
  // from a fault.
  if (doc->pages.empty()) {
    empty_ = true;
    return false;
  }
  doc_ = doc;
  pages_ = int(doc_->pages.size());
  return true;
}

bool Report::count() {
  doc_.reset();
  pages_ = 0;
  if (!tpl_) return noTemplate();
  QString err;
  empty_ = false;
  if (!rpt::CountPages(*tpl_, pipelineSet(), &pages_, &err)) return dataFault(err);
  empty_ = pages_ == 0;
  return !empty_;
}

Report::Output Report::stream(QPagedPaintDevice& device, double dpi, int fromPage, int toPage, int knownPages) {
  doc_.reset();
  pages_ = 0;
  if (!tpl_) {
    noTemplate();
    return Output::DataFault;
  }
  empty_ = false;
  rpt::PagePainter painter(device, dpi, fromPage, toPage);
  QString err;
  int pages = knownPages;
  // The count goes in as known beforehand, or -1 when nobody counted, and is read back afterwards
  // as the number of pages laid out.
  const rpt::StreamResult r = rpt::LayOutPages(
      *tpl_, pipelineSet(), [&](std::vector<rpt::Op>& page, int number) { return painter.add(page, number); }, &pages,
      &err);
  if (r == rpt::StreamResult::DataFault) {
    dataFault(err);
    // Whether painting had begun decides if PrintToPdf has a partial file to remove.
    return painter.started() ? Output::DataFaultWritten : Output::DataFault;
  }
  if (r == rpt::StreamResult::Done && pages == 0) {
    empty_ = true;
    return Output::Empty;
  }
  if (r == rpt::StreamResult::Stopped || !painter.finish()) return Output::DeviceFault;
  pages_ = pages;
  return Output::Done;
}

int Report::PageCount() const { return pages_; }

void Report::configure(QPrinter& printer) const {
  // Full page with zero margins puts the origin at the paper's edge instead of at the printer's
  // printable area.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(tpl_->pageSize, tpl_->orientation, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(tpl_ ? rpt::DocumentTitle(*tpl_) : QFileInfo(file_).completeBaseName());
}

bool Report::PrintToPdf(const QString& fileName) {
  if (!tpl_) return noTemplate();
  Output out;
  {
    // The writer has a block of its own so that it is destroyed, and its file closed, before the
    // removal below.
    QPdfWriter w(fileName);
    w.setResolution(int(rpt::kUnitsPerInch));
    w.setPageLayout(QPageLayout(tpl_->pageSize, tpl_->orientation, QMarginsF(0, 0, 0, 0)));
    w.setTitle(rpt::DocumentTitle(*tpl_));
    w.setCreator(QApplication::applicationName());
    out = stream(w, rpt::kUnitsPerInch, 0, 0, -1);
  }
  // A print that stopped on its data leaves no half document behind.
  if (out == Output::DataFaultWritten) QFile::remove(fileName);
  // Data faults were already shown inside stream, and an empty output is meant to be silent, so
  // only the device fault gets its message here.
  if (out == Output::DeviceFault) return fail("Impossibile scrivere il file PDF " + fileName);
  return out == Output::Done;
}

bool Report::paint(QPrinter& printer, int knownPages) {
  // Both page numbers are 0 until a dialog sets a range, which stands for the whole document.
  const Output out = stream(printer, printer.resolution(), printer.fromPage(), printer.toPage(), knownPages);
  if (out == Output::Done) return true;
  if (out != Output::DeviceFault) return false;
  if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
    return fail("Nessuna stampante disponibile");
  return fail("Impossibile stampare sulla stampante " + printer.printerName());
}

bool Report::PrintTo(QPrinter& printer) {
  if (!tpl_) return noTemplate();
  configure(printer);
  return paint(printer, -1);
}

bool Report::Print(bool showDialog) {
  if (!tpl_) return noTemplate();
  // The pages counted for the dialog are the pages printed.
  const SpoolScope spooled(spools_);
  // Must follow the spool scope, because pipelineSet copies spools_ as it stands at that moment.
  const rpt::ReadSnapshot snapshot(pipelineSet());
  QPrinter printer(QPrinter::HighResolution);
  configure(printer);
  int known = -1;
  if (showDialog) {
    // The dialog offers the page range: the pages are counted first.
    if (!count()) return false;
    known = pages_;
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setMinMax(1, known);
    if (dlg.exec() != QDialog::Accepted) return false;
  }
  return paint(printer, known);
}

ReportPreview* Report::CreatePreview(QWidget* parent) {
  if (!Prepare()) return nullptr;
  ReportPreview::Source src;
  src.pages = pages_;
  src.layout = QPageLayout(doc_->pageSize, doc_->orientation, QMarginsF(0, 0, 0, 0));
  src.title = doc_->title;
  // The closures hold the document and the name by value and not this, which is what lets the
  // preview live on after the report.
  std::shared_ptr<const rpt::Document> doc = doc_;
  src.pagesFrom = [doc](int first, int count, std::vector<ReportPreview::Page>* out, QString*) {
    // Page numbers start at 1 and the vector at 0. A request past the end yields fewer pages: of
    // 10 pages, first 9 and count 5 gives 9 and 10.
    for (int n = first; n < first + count && n <= int(doc->pages.size()); ++n) out->push_back(doc->pages[size_t(n - 1)]);
    return true;
  };
  const QString name = QFileInfo(file_).completeBaseName();
  src.print = [doc, name] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(doc->pageSize, doc->orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(name);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setMinMax(1, int(doc->pages.size()));
    if (dlg.exec() != QDialog::Accepted) return false;
    if (rpt::Paint(*doc, printer, printer.resolution(), printer.fromPage(), printer.toPage())) return true;
    ShowMessage("Impossibile stampare sulla stampante " + printer.printerName());
    return false;
  };
  return new ReportPreview(std::move(src), parent);
}

bool Report::Preview(QWidget* parent) {
  if (!tpl_) return noTemplate();
  // The pages laid out again as the user moves see the rows of the first.
  const SpoolScope spooled(spools_);
  const rpt::ReadSnapshot snapshot(pipelineSet());
  {
    // The count finds a data fault before anything is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is kept rather than returned at once, so the wait cursor is restored on failure
    // too.
    const bool counted = count();
    QApplication::restoreOverrideCursor();
    if (!counted) return false;
  }
  ReportPreview::Source src;
  src.pages = pages_;
  src.layout = QPageLayout(tpl_->pageSize, tpl_->orientation, QMarginsF(0, 0, 0, 0));
  src.title = rpt::DocumentTitle(*tpl_);
  // Copied because a Print started from the dialog counts again and resets pages_ while the
  // preview is still open.
  const int total = pages_;
  // Holding this is sound here because exec() below blocks until the dialog closes, within the
  // life of this call.
  src.pagesFrom = [this, total](int first, int count, std::vector<ReportPreview::Page>* out, QString* error) {
    int pages = total;
    // Stopped is a success: collect ends the layout itself after the last page wanted, so only a
    // data fault makes the request fail.
    return rpt::LayOutPages(*tpl_, pipelineSet(), collect(first, count, out), &pages, error) !=
           rpt::StreamResult::DataFault;
  };
  src.print = [this] { return Print(true); };
  ReportPreview dlg(std::move(src), parent ? parent : QApplication::activeWindow());
  dlg.exec();
  return true;
}

}  // namespace plat
