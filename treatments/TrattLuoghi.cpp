#include "TrattLuoghi.h"

#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <cmath>

#include "IdLists.h"
#include "LandLists.h"
#include "LandSums.h"
#include "PlotPicker.h"
#include "RegistryEdit.h"
#include "TrattamentiRules.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

namespace {

// "10.000": whole number with the thousands point.
QString fmtIntero(double v) {
  QLocale it(QLocale::Italian, QLocale::Italy);
  return it.toString(static_cast<qlonglong>(std::llround(v)));
}

QString ColturaScelta(int coltura) { return coltura > 0 ? QString::number(coltura) : QString(); }

}  // namespace

TrattLuoghi::TrattLuoghi(Ui::TfrmTrattamentiProgram* ui, QObject* parent) : QObject(parent), ui(ui) {
  ui->rbTuttiBuffer->setChecked(true);
  ui->rbTuttiBuffer->setToolTip("Tutta la Superficie - BUFFER e NON BUFFER");
  picker_ = new plat::PlotPicker(parent, {ui->clbPoderi, ui->clbAppezza, ui->lbNumAppezza, ui->gbBuffer},
                                 [this, ui](const QList<int>& poderi) {
                                   FillListBoxItems(ui->clbAppezza, "APPEZZAMENTO", QString::number(azienda()),
                                                    FormatIdListPlain(poderi), "", ColturaScelta(coltura()));
                                   clbCheckAllNone(ui->clbAppezza, true, false);
                                 });
  picker_->setBufferMode("TUTTI");
  connect(ui->clbPoderi, &plat::CheckListBox::clickCheck, this, &TrattLuoghi::poderiToccati);
  connect(ui->clbAppezza, &plat::CheckListBox::clickCheck, this, &TrattLuoghi::appezzamentiToccati);
  connect(ui->rbPodereT, &QRadioButton::clicked, this, [this, ui] {
    clbCheckAllNone(ui->clbPoderi, true, false);
    emit poderiToccati();
    ui->rbPodereT->setChecked(true);
  });
  connect(ui->rbPodereN, &QRadioButton::clicked, this, [this, ui] {
    clbCheckAllNone(ui->clbPoderi, false, false);
    emit poderiToccati();
    ui->rbPodereN->setChecked(true);
  });
  connect(ui->rbAppezzaT, &QRadioButton::clicked, this, [this, ui] {
    clbCheckAllNone(ui->clbAppezza, true, false);
    emit bufferToccato(picker_->bufferMode());
  });
  connect(ui->rbAppezzaN, &QRadioButton::clicked, this, [this, ui] {
    clbCheckAllNone(ui->clbAppezza, false, false);
    emit appezzamentiToccati();
  });
  connect(ui->rbBuffer, &QRadioButton::clicked, this, [this] { emit bufferToccato("BUFFER"); });
  connect(ui->rbNoBuffer, &QRadioButton::clicked, this, [this] { emit bufferToccato("NO BUFFER"); });
  connect(ui->rbTuttiBuffer, &QRadioButton::clicked, this, [this] { emit bufferToccato("TUTTI"); });
}

void TrattLuoghi::elencaPoderi() {
  FillListBoxItems(ui->clbPoderi, "PODERE", QString::number(azienda()), QString(), "", ColturaScelta(coltura()));
  clbCheckAllNone(ui->clbPoderi, true, false);
}

void TrattLuoghi::svuota() {
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
}

void TrattLuoghi::spuntaPoderi(const QString& ids) { Check_CLB_fromSTR(ui->clbPoderi, ids); }

void TrattLuoghi::spuntaAppezzamenti(const QString& ids) {
  const QSet<int> spuntati = ParseIdList(ids);
  for (int i = 0; i < ui->clbAppezza->count(); ++i)
    ui->clbAppezza->setChecked(i, spuntati.contains(reg::ItemId(ui->clbAppezza->itemText(i))));
}

void TrattLuoghi::poderiCambiati() {
  picker_->fillPlots();
  picker_->setItemsAPZ();
}

void TrattLuoghi::buffer(const QString& modo) {
  picker_->setBufferMode(modo);
  picker_->setItemsAPZ();
}

void TrattLuoghi::sceltaArea(const QString& tipoSuperficie) {
  const int tipo = picker_->aziConAreaBuffer() ? kTipiSuperficie.indexOf(tipoSuperficie) : 0;
  QRadioButton* rb = tipo == 1 ? ui->rbBuffer : tipo == 2 ? ui->rbNoBuffer : ui->rbTuttiBuffer;
  rb->setChecked(true);
  picker_->setBufferMode(tipo == 1 ? "BUFFER" : tipo == 2 ? "NO BUFFER" : "TUTTI");
}

void TrattLuoghi::mostraConteggio() { picker_->showCount(); }

std::pair<double, double> TrattLuoghi::superficie() const {
  const QString modo = !picker_->aziConAreaBuffer()  ? QString()
                       : ui->rbBuffer->isChecked()   ? "BUFFER"
                       : ui->rbNoBuffer->isChecked() ? "NO BUFFER"
                                                     : QString();
  const QString tc = QString::number(coltura()), az = QString::number(azienda());
  const double mq = getArea(tc, az, "0", picker_->plots(), modo);
  return {mq, getFilariLength(tc, az, "3100", mq)};
}

void TrattLuoghi::mostraArea(double mq, double filari) {
  ui->lbSuperficieMQ->setText(fmtIntero(mq));
  ui->lbFilariML->setText(fmtIntero(filari));
}
