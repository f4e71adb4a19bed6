/*
 * Edits a report template as plain text in a dialog, with preview and save. The constructor loads
 * the file into the text box and marks the document unmodified; that flag alone decides later
 * whether closing asks a question. The preview works on the text in the box, not on the file, so
 * unsaved changes show in it. Saving writes first and checks the template afterwards. Every
 * refusal to save comes back as false, which keeps the dialog open when saving was part of
 * closing.
 */
#include "ReportEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "DbQuery.h"
#include "Messages.h"
#include "Report.h"
#include "ReportPreview.h"
#include "ReportEngine.h"

namespace plat {

// The report passed in is kept as a plain pointer and read again at each preview, so it must
// outlive this dialog.
TfrmReportEditor::TfrmReportEditor(const QString& file, const Report* pipelinesFrom, QWidget* parent)
    : QDialog(parent), fileName(ResolveReportPath(file)), source_(pipelinesFrom) {
  setObjectName("frmReportEditor");
  setWindowTitle("Modello di stampa - " + QFileInfo(fileName).fileName());
  lbFile = new QLabel(fileName, this);
  lbFile->setObjectName("lbFile");
  lbFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  memTemplate = new QPlainTextEdit(this);
  memTemplate->setObjectName("memTemplate");
  memTemplate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
  btAnteprima = new QPushButton("Anteprima", this);
  btAnteprima->setObjectName("btAnteprima");
  btSalva = new QPushButton("Salva", this);
  btSalva->setObjectName("btSalva");
  btChiudi = new QPushButton("Chiudi", this);
  btChiudi->setObjectName("btChiudi");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btAnteprima);
  buttons->addStretch();
  buttons->addWidget(btSalva);
  buttons->addWidget(btChiudi);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(lbFile);
  lay->addWidget(memTemplate, 1);
  lay->addLayout(buttons);
  resize(900, 700);

  connect(btAnteprima, &QPushButton::clicked, this, &TfrmReportEditor::btAnteprimaClick);
  connect(btSalva, &QPushButton::clicked, this, [this] { btSalvaClick(); });
  connect(btChiudi, &QPushButton::clicked, this, &TfrmReportEditor::btChiudiClick);

  // A file that exists but cannot be read is told apart from one that is missing; either way the
  // box stays empty and the dialog usable.
  QFile f(fileName);
  if (f.open(QIODevice::ReadOnly)) memTemplate->setPlainText(QString::fromUtf8(f.readAll()));
  else if (f.exists()) ShowMessage("Impossibile leggere il modello di stampa: " + fileName);
  else ShowMessage("Modello di stampa non trovato: " + fileName + "\nVerrà creato al salvataggio.");
  memTemplate->document()->setModified(false);
}

void TfrmReportEditor::btAnteprimaClick() {
  Report r;
  // Only open queries are lent; for the others the report is told to make up sample rows.
  if (source_)
    for (auto it = source_->Pipelines().begin(); it != source_->Pipelines().end(); ++it)
      if (it.value() && it.value()->Active()) r.SetPipeline(it.key(), it.value());
  r.SetSampleMissingPipelines(true);
  if (!r.LoadTemplateText(memTemplate->toPlainText(), fileName)) return;
  // Not modal: the text stays at hand beside the preview.
  ReportPreview* dlg = r.CreatePreview(this);
  if (!dlg) return;
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
}

// QSaveFile writes to a temporary file and replaces the real one only in commit, so a failure at
// any of the three steps leaves the previous template intact.
bool TfrmReportEditor::btSalvaClick() {
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(memTemplate->toPlainText().toUtf8()) < 0 || !f.commit()) {
    ShowMessage("Impossibile salvare il modello di stampa: " + fileName);
    return false;
  }
  // Cleared only after commit has succeeded, and before the parse, because the text is on disk
  // whether or not it is valid.
  memTemplate->document()->setModified(false);
  // Saved even when broken, so no work is lost; the fault is said at once.
  try {
    rpt::ParseTemplate(memTemplate->toPlainText(), fileName);
  } catch (const rpt::ParseError& e) {
    ShowMessage("Modello salvato, ma non valido: " + fileName + "\n" + e.text);
  }
  // An invalid template still counts as saved, so confirmClose lets the dialog close after the
  // message.
  return true;
}

void TfrmReportEditor::btChiudiClick() { reject(); }

// True means the dialog may close. Yes closes only if the save succeeds, No drops the changes, and
// Cancel or any other answer keeps the dialog open.
bool TfrmReportEditor::confirmClose() {
  if (!memTemplate->document()->isModified()) return true;
  switch (MessageDlg("Il modello è stato modificato. Salvare le modifiche?", MsgType::Confirmation, mbYesNoCancel)) {
    case mbYes: return btSalvaClick();
    case mbNo: return true;
    default: return false;
  }
}

// Also reached by the window's close button and Esc.
void TfrmReportEditor::reject() {
  if (confirmClose()) QDialog::reject();
}

}  // namespace plat
