/*
 * Shows the checks of a treatment: which are ticked, the verdict and report of a run, and a
 * blinking picture while something is missing to save. The checks run elsewhere: spuntati gives
 * the codes to run and esito shows what came back. azzera returns to the state before any run, and
 * verdettoSalvato rebuilds the pictures from the note stored with a row.
 */
#include "TrattVerifica.h"

#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>

#include "TrattamentiLayout.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

TrattVerifica::TrattVerifica(Ui::TfrmTrattamentiProgram* ui, QObject* parent) : QObject(parent), ui(ui) {
  ui->clbControlli->addItems({});
  for (const QString& t : kControlliItems) ui->clbControlli->Add(t, Qt::Checked);
  connect(ui->rbTControlli, &QRadioButton::clicked, this, [ui] { clbCheckAllNone(ui->clbControlli, true, false); });
  connect(ui->rbNControlli, &QRadioButton::clicked, this, [ui] { clbCheckAllNone(ui->clbControlli, false, false); });
  // The warning picture, when clicked, says what is still missing.
  ui->imgAlert->setPixmap(
      QPixmap(tlayout::FotoProgramma("KO.png")).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  ui->imgAlert->setCursor(Qt::PointingHandCursor);
  lampeggio_.setInterval(1000);
  // Each second turns the picture on or off, so a full blink takes two.
  connect(&lampeggio_, &QTimer::timeout, this, [ui] { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); });
}

QString TrattVerifica::azzera() {
  ui->mmR->clear();
  // Written while hidden and returned too, so that label and caller hold the same text.
  const QString verdetto = "CTR OK - QTA OK";
  ui->lbOK->setText(verdetto);
  mostraVerdetto(false);
  return verdetto;
}

void TrattVerifica::mostraVerdetto(bool mostra) {
  ui->imgOK->setVisible(mostra);
  ui->lbOK->setVisible(mostra);
}

void TrattVerifica::verdettoSalvato(const QString& note, bool mostra) {
  ui->lbOK->setText(note);
  mostraVerdetto(mostra);
  // Only the note's text decides. "CTR KO - QTA OK" gives Ko for the checks and Ok for the stock;
  // a note naming neither QTA KO nor QTA OK gives the yellow picture.
  tlayout::Foto(ui->imgOK, tlayout::FotoProgramma(note.contains("CTR KO") ? "Ko.png" : "Ok.png"));
  tlayout::Foto(ui->imgMag, tlayout::FotoProgramma(note.contains("QTA KO")   ? "Ko.png"
                                                   : note.contains("QTA OK") ? "Ok.png"
                                                                             : "PGiallo.png"));
}

QSet<int> TrattVerifica::spuntati() const {
  QSet<int> out;
  for (int i = 0; i < ui->clbControlli->count(); ++i)
    if (ui->clbControlli->Checked(i)) out.insert(100 + i);
  return out;
}

void TrattVerifica::spuntaTutti() { clbCheckAllNone(ui->clbControlli, true, false); }

void TrattVerifica::esito(const ControlliOut& o) {
  // The report shows its end: what did not pass is written there too.
  ui->mmR->setHtml(ReportConNonSuperati(o.righe));
  ui->lbOK->setText(o.etichetta);
  tlayout::Foto(ui->imgOK, tlayout::FotoProgramma(o.imgOk));
  tlayout::Foto(ui->imgMag, tlayout::FotoProgramma(o.imgStock));
  // "QTA NV" hides the stock picture, which mostraVerdetto does not touch.
  ui->imgMag->setVisible(o.qta != "QTA NV");
  mostraVerdetto(true);
}

void TrattVerifica::mancanti(const QString& lines) {
  const bool ok = lines.isEmpty();
  // The lines come separated by "\r\n"; empty ones are dropped, so a final break adds no blank
  // line.
  ui->lbMancanti->setText(ok ? QString() : "Per salvare mancano:\n" + lines.split("\r\n", Qt::SkipEmptyParts).join('\n'));
  if (ok) {
    // The timer must stop too, or its next tick would show the picture again.
    lampeggio_.stop();
    ui->imgAlert->hide();
  } else {
    ui->imgAlert->show();
    // Starting a running timer begins its second anew, so calls closer together than that would
    // keep the picture from blinking.
    if (!lampeggio_.isActive()) lampeggio_.start();
  }
}
