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

bool Report::Prepare() {
  doc_.reset();
  if (!tpl_) return fail("Nessun modello di stampa caricato" + (file_.isEmpty() ? QString() : ": " + file_));
  rpt::PipelineSet set;
  for (auto it = pipes_.begin(); it != pipes_.end(); ++it) set.queries.insert(it.key().toUpper(), it.value());
  set.sampleMissing = sampleMissing_;
  auto doc = std::make_shared<rpt::Document>();
  QString err;
  if (!rpt::LayOut(*tpl_, set, *doc, &err))
    return fail("Errore nella stampa con il modello " + file_ + ":\n" + err);
  doc_ = doc;
  return true;
}

int Report::PageCount() const { return doc_ ? int(doc_->pages.size()) : 0; }

void Report::configure(QPrinter& printer) const {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(tpl_->pageSize, tpl_->orientation, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(QFileInfo(file_).completeBaseName());
}

bool Report::PrintToPdf(const QString& fileName) {
  if (!Prepare()) return false;
  bool ok;
  {
    QPdfWriter w(fileName);
    w.setResolution(int(rpt::kUnitsPerInch));
    w.setPageLayout(QPageLayout(doc_->pageSize, doc_->orientation, QMarginsF(0, 0, 0, 0)));
    w.setTitle(doc_->title);
    w.setCreator(QApplication::applicationName());
    ok = rpt::Paint(*doc_, w, rpt::kUnitsPerInch, 0, 0);
  }
  if (!ok) return fail("Impossibile scrivere il file PDF " + fileName);
  return true;
}

bool Report::paint(QPrinter& printer) {
  if (rpt::Paint(*doc_, printer, printer.resolution(), printer.fromPage(), printer.toPage())) return true;
  if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
    return fail("Nessuna stampante disponibile");
  return fail("Impossibile stampare sulla stampante " + printer.printerName());
}

bool Report::PrintTo(QPrinter& printer) {
  if (!Prepare()) return false;
  configure(printer);
  return paint(printer);
}

bool Report::Print(bool showDialog) {
  if (!Prepare()) return false;
  QPrinter printer(QPrinter::HighResolution);
  configure(printer);
  if (showDialog) {
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setMinMax(1, PageCount());
    if (dlg.exec() != QDialog::Accepted) return false;
  }
  return paint(printer);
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
