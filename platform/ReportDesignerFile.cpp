// The designer's template file: read when it opens, saved, previewed, and the
// component a report module opens it with.
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QUndoStack>

#include "DbQuery.h"
#include "Messages.h"
#include "Report.h"
#include "ReportDesigner.h"
#include "ReportEditor.h"
#include "ReportPreview.h"

namespace plat {

namespace {

// A template to start from when the file is not there yet.
QJsonObject EmptyTemplate() {
  return QJsonObject{{"page", QJsonObject{{"size", "A4"}, {"orientation", "portrait"}, {"margins", 10}}},
                     {"detail", QJsonObject{{"height", 6}, {"items", QJsonArray()}}}};
}

}  // namespace

QJsonObject TfrmReportDesigner::readTemplate() const {
  QFile f(fileName);
  if (f.open(QIODevice::ReadOnly)) {
    QString error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (doc.isObject() && rpt::ParseDesign(doc.object(), fileName, &error)) return doc.object();
    ShowMessage("Modello di stampa non valido: " + fileName + "\n" + error + "\nSi apre un modello vuoto.");
  } else if (f.exists()) {
    ShowMessage("Impossibile leggere il modello di stampa: " + fileName);
  }
  return EmptyTemplate();
}

void TfrmReportDesigner::btSalvaClick() { save(); }

bool TfrmReportDesigner::save() {
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(rpt::TemplateText(root_)) < 0 || !f.commit()) {
    ShowMessage("Impossibile salvare il modello di stampa: " + fileName);
    return false;
  }
  undo_->setClean();
  lbStato->setText("Salvato");
  return true;
}

void TfrmReportDesigner::btAnteprimaClick() {
  Report r;
  if (source_)
    for (auto it = source_->Pipelines().begin(); it != source_->Pipelines().end(); ++it)
      if (it.value() && it.value()->Active()) r.SetPipeline(it.key(), it.value());
  r.SetSampleMissingPipelines(true);
  if (!r.LoadTemplateText(QString::fromUtf8(rpt::TemplateText(root_)), fileName)) return;
  // Not modal: the page stays at hand beside the preview.
  ReportPreview* dlg = r.CreatePreview(this);
  if (!dlg) return;
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
}

bool TfrmReportDesigner::confirmClose() {
  if (!isModified()) return true;
  switch (MessageDlg("Il modello è stato modificato. Salvare le modifiche?", MsgType::Confirmation, mbYesNoCancel)) {
    case mbYes: return save();
    case mbNo: return true;
    default: return false;
  }
}

// Also reached by the window's close button and Esc.
void TfrmReportDesigner::reject() {
  if (confirmClose()) QDialog::reject();
}

int ReportDesigner::ShowModal(QWidget* parent) {
  if (!report) return QDialog::Rejected;
  const QString file = ResolveReportPath(report->TemplateFile());
  // A template that does not parse cannot be laid out: its text is mended instead.
  std::unique_ptr<QDialog> dlg;
  if (report->IsLoaded() || !QFile::exists(file)) dlg = std::make_unique<TfrmReportDesigner>(file, report, parent);
  else dlg = std::make_unique<TfrmReportEditor>(file, report, parent);
  dlg->setWindowTitle(Caption + " - " + QFileInfo(file).fileName());
  std::unique_ptr<QSettings> ini;
  if (!iniFile.isEmpty()) {
    ini = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    const QSize size = ini->value("Designer/Size").toSize();
    if (size.isValid()) {
      dlg->resize(size);
      // The size the user left it at, not the width its rows would ask (still kept on the screen).
      dlg->setProperty("plat_screenFitted", true);
    }
  }
  const QScreen* screen = parent ? parent->screen() : dlg->screen();
  if (screen) {
    QRect r(QPoint(), dlg->size());
    r.moveCenter(screen->availableGeometry().center());
    dlg->move(r.topLeft());
  }
  form_ = dlg.get();
  const int result = dlg->exec();
  form_ = nullptr;
  if (ini) {
    ini->setValue("Designer/Size", dlg->size());
    ini->sync();
  }
  return result;
}

}  // namespace plat
