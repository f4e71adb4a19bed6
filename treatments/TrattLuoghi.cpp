/*
 * Ties the estate and plot picker to the treatment's company and crop, and computes the area and
 * row length of the chosen plots. The picker asks back for its plots through the source set in the
 * constructor, which reads azienda() and coltura() at each fill, so a change of either shows only
 * after the lists are filled again. The picker's signals are passed on through this object.
 */
#include "TrattLuoghi.h"

#include <QLabel>
#include <QLocale>
#include <cmath>

#include "IdLists.h"
#include "LandLists.h"
#include "LandSums.h"
#include "PlotPicker.h"
#include "RegistryEdit.h"
#include "TrattamentiRules.h"
#include "VCLFill.h"
#include "Widgets.h"

namespace {

// "10.000": whole number with the thousands point.
QString fmtIntero(double v) {
  // The Italian locale is fixed so that the point appears whatever the system's settings; 1234.5
  // is rounded to 1235 first.
  QLocale it(QLocale::Italian, QLocale::Italy);
  return it.toString(static_cast<qlonglong>(std::llround(v)));
}

// No crop becomes an empty text rather than "0".
QString ColturaScelta(int coltura) { return coltura > 0 ? QString::number(coltura) : QString(); }

}  // namespace

TrattLuoghi::TrattLuoghi(plat::PlotPicker* picker, QLabel* area, QLabel* filari, QObject* parent)
    : QObject(parent), picker_(picker), area_(area), filari_(filari) {
  picker_->showBufferChoice("TUTTI");
  // The source captures this object, so the picker must not fill its plots after it is destroyed.
  picker_->setPlotSource([this](const QList<int>& poderi) {
    FillListBoxItems(picker_->plotList(), "APPEZZAMENTO", QString::number(azienda()), FormatIdListPlain(poderi), "",
                     ColturaScelta(coltura()));
    clbCheckAllNone(picker_->plotList(), true, false);
  });
  picker_->setBufferMode("TUTTI");
  connect(picker_, &plat::PlotPicker::estatesTicked, this, &TrattLuoghi::poderiToccati);
  connect(picker_, &plat::PlotPicker::plotsTicked, this, &TrattLuoghi::appezzamentiToccati);
  connect(picker_, &plat::PlotPicker::bufferChosen, this, &TrattLuoghi::bufferToccato);
}

void TrattLuoghi::elencaPoderi() {
  FillListBoxItems(picker_->estateList(), "PODERE", QString::number(azienda()), QString(), "",
                   ColturaScelta(coltura()));
  clbCheckAllNone(picker_->estateList(), true, false);
}

void TrattLuoghi::svuota() {
  picker_->estateList()->clear();
  picker_->plotList()->clear();
}

void TrattLuoghi::spuntaPoderi(const QString& ids) { Check_CLB_fromSTR(picker_->estateList(), ids); }

// Every plot is set, so those not in the list lose their tick. The plots must already be listed,
// as poderiCambiati does.
void TrattLuoghi::spuntaAppezzamenti(const QString& ids) {
  const QSet<int> spuntati = ParseIdList(ids);
  plat::CheckListBox* clb = picker_->plotList();
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, spuntati.contains(reg::ItemId(clb->itemText(i))));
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
  // Without a buffer area the stored type is ignored and everything counts. An unknown type gives
  // -1 and likewise falls to "TUTTI"; only positions 1 and 2 narrow the choice.
  const int tipo = picker_->aziConAreaBuffer() ? kTipiSuperficie.indexOf(tipoSuperficie) : 0;
  const QString modo = tipo == 1 ? "BUFFER" : tipo == 2 ? "NO BUFFER" : "TUTTI";
  picker_->showBufferChoice(modo);
  picker_->setBufferMode(modo);
}

void TrattLuoghi::mostraConteggio() { picker_->showCount(); }

std::pair<double, double> TrattLuoghi::superficie() const {
  // The buffer choice counts only for a company that has such an area; otherwise the mode is
  // empty.
  const QString modo = picker_->aziConAreaBuffer() ? picker_->bufferChoice() : QString();
  const QString tc = QString::number(coltura()), az = QString::number(azienda());
  const double mq = getArea(tc, az, "0", picker_->plots(), modo);
  // The area comes first because the row length is worked out from it. The pair has the order
  // mostraArea expects.
  return {mq, getFilariLength(tc, az, "3100", mq)};
}

void TrattLuoghi::mostraArea(double mq, double filari) {
  area_->setText(fmtIntero(mq));
  filari_->setText(fmtIntero(filari));
}
