#include "Report.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "DbQuery.h"
#include "Messages.h"
#include "ReportEngine.h"

namespace plat {

namespace {

// The preview keeps its own printer and pages: it may outlive the report.
struct PrinterHolder {
  explicit PrinterHolder(const QPageLayout& layout) : ownPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    ownPrinter->setFullPage(true);
    ownPrinter->setPageLayout(layout);
  }
  std::unique_ptr<QPrinter> ownPrinter;
};

class ReportPreviewDialog : private PrinterHolder, public QPrintPreviewDialog {
 public:
  ReportPreviewDialog(std::shared_ptr<rpt::Document> doc, QWidget* parent)
      : PrinterHolder(QPageLayout(doc->pageSize, doc->orientation, QMarginsF(0, 0, 0, 0))),
        QPrintPreviewDialog(ownPrinter.get(), parent),
        doc_(std::move(doc)) {
    ownPrinter->setDocName(doc_->title);
    QObject::connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
      rpt::Paint(*doc_, *p, p->resolution(), p->fromPage(), p->toPage());
    });
  }
 private:
  std::shared_ptr<rpt::Document> doc_;
};

}  // namespace

Report::Report() = default;
Report::~Report() = default;

bool Report::fail(const QString& text) {
  lastError_ = text;
  ShowMessage(text);
  return false;
}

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
  if (query) pipes_.insert(name, query);
  else pipes_.remove(name);
}

rpt::PipelineSet Report::pipelineSet() const {
  rpt::PipelineSet set;
  for (auto it = pipes_.begin(); it != pipes_.end(); ++it) set.queries.insert(it.key().toUpper(), it.value());
  set.sampleMissing = sampleMissing_;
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
  if (!rpt::LayOut(*tpl_, pipelineSet(), *doc, &err)) return dataFault(err);
  doc_ = doc;
  pages_ = int(doc_->pages.size());
  return true;
}

bool Report::count() {
  doc_.reset();
  pages_ = 0;
  if (!tpl_) return noTemplate();
  QString err;
  if (!rpt::CountPages(*tpl_, pipelineSet(), &pages_, &err)) return dataFault(err);
  return true;
}

Report::Output Report::stream(QPagedPaintDevice& device, double dpi, int fromPage, int toPage, int knownPages) {
  doc_.reset();
  pages_ = 0;
  if (!tpl_) {
    noTemplate();
    return Output::DataFault;
  }
  rpt::PagePainter painter(device, dpi, fromPage, toPage);
  QString err;
  int pages = knownPages;
  const rpt::StreamResult r = rpt::LayOutPages(
      *tpl_, pipelineSet(), [&](std::vector<rpt::Op>& page, int number) { return painter.add(page, number); }, &pages,
      &err);
  if (r == rpt::StreamResult::DataFault) {
    dataFault(err);
    return painter.started() ? Output::DataFaultWritten : Output::DataFault;
  }
  if (r == rpt::StreamResult::Stopped || !painter.finish()) return Output::DeviceFault;
  pages_ = pages;
  return Output::Done;
}

int Report::PageCount() const { return pages_; }

void Report::configure(QPrinter& printer) const {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(tpl_->pageSize, tpl_->orientation, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(QFileInfo(file_).completeBaseName());
}

bool Report::PrintToPdf(const QString& fileName) {
  if (!tpl_) return noTemplate();
  Output out;
  {
    QPdfWriter w(fileName);
    w.setResolution(int(rpt::kUnitsPerInch));
    w.setPageLayout(QPageLayout(tpl_->pageSize, tpl_->orientation, QMarginsF(0, 0, 0, 0)));
    w.setTitle(rpt::DocumentTitle(*tpl_));
    w.setCreator(QApplication::applicationName());
    out = stream(w, rpt::kUnitsPerInch, 0, 0, -1);
  }
  // A print that stopped on its data leaves no half document behind.
  if (out == Output::DataFaultWritten) QFile::remove(fileName);
  if (out == Output::DeviceFault) return fail("Impossibile scrivere il file PDF " + fileName);
  return out == Output::Done;
}

bool Report::paint(QPrinter& printer, int knownPages) {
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

QPrintPreviewDialog* Report::CreatePreview(QWidget* parent) {
  if (!Prepare()) return nullptr;
  auto* dlg = new ReportPreviewDialog(doc_, parent);
  dlg->setWindowTitle("Anteprima di stampa - " + doc_->title);
  dlg->resize(900, 1000);
  return dlg;
}

bool Report::Preview(QWidget* parent) {
  std::unique_ptr<QPrintPreviewDialog> dlg(CreatePreview(parent ? parent : QApplication::activeWindow()));
  if (!dlg) return false;
  dlg->exec();
  return true;
}

}  // namespace plat
