/*
 * Keeps three check lists in step, each filled from the ticks of the one above: places give
 * estates, estates give plots, and the ticked plots give the area and row length. A tick by the
 * person refills the lists below it, updates the sums and then calls changed. Refills made by code
 * block the lists' signals, so the handlers do not run for every item added or ticked. The
 * company, crop and year are read from the window's combos, which must be set before a fill.
 * keepStored has to come before load for the stored sums to be the ones load shows.
 */
#include "LavoPlaces.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>

#include "LandLists.h"
#include "LandSums.h"
#include "LavoData.h"
#include "LavoItems.h"
#include "LavorazioneRules.h"
#include "Widgets.h"
#include "ui_Lavorazione.h"

using namespace lavorazione;

LavoPlaces::LavoPlaces(Ui::TfrmLavorazione* ui, QObject* parent)
    : QObject(parent),
      cbAzDove_(ui->cbAzDove),
      cbColtura_(ui->cbColtura),
      cbAnnoImp_(ui->cbAnnoImp),
      luoghi_(ui->clbLuoghi),
      poderi_(ui->clbPoderi),
      plots_(ui->clbAppezzamenti),
      lbSuperficie_(ui->lbSuperficie),
      lbFilari_(ui->lbFilari),
      lbMsgApz_(ui->lbMsgApz) {
  cbAnnoImp_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbAnnoImp_->setMinimumContentsLength(12);
  const QList<std::tuple<plat::CheckListBox*, QPushButton*, QPushButton*>> lists = {
      {luoghi_, ui->btLuoghiT, ui->btLuoghiN},
      {poderi_, ui->btPoderiT, ui->btPoderiN},
      {plots_, ui->btApzT, ui->btApzN}};
  // Signals stay on here, so these ticks reach the handlers connected below just as the person's
  // own do.
  for (const auto& [clb, bt, bn] : lists) {
    connect(bt, &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, true);
    });
    connect(bn, &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, false);
    });
  }
  // The lists and sums are brought up to date before changed is called, so the callback reads the
  // new choice.
  connect(luoghi_, &QListWidget::itemChanged, this, [this] {
    fillEstatesAndPlots();
    if (changed) changed();
  });
  connect(poderi_, &QListWidget::itemChanged, this, [this] { poderiChanged(); });
  connect(plots_, &QListWidget::itemChanged, this, [this] {
    setAreaAndFilariLength();
    if (changed) changed();
  });
}

int LavoPlaces::azienda() const { return IdOf(cbAzDove_); }
int LavoPlaces::coltura() const { return IdOf(cbColtura_); }

// The first, empty item becomes the current one and stands for no choice of year. Without a
// company the combo stays empty, and its current text is empty too.
void LavoPlaces::fillYears(int az) {
  cbAnnoImp_->clear();
  if (az <= 0) return;
  cbAnnoImp_->addItem(QString());
  cbAnnoImp_->addItems(lavo::AnniImpianto(az));
}

void LavoPlaces::clearYears() { cbAnnoImp_->clear(); }

// Without a company or crop the three lists stay empty, and the last call sets the sums to zero.
// The blockers here outlast those inside fillEstatesAndPlots, which on leaving restore the blocked
// state they found.
void LavoPlaces::fill(bool tick, const QList<int>& wanted) {
  const QSignalBlocker b1(luoghi_), b2(poderi_), b3(plots_);
  clearLists();
  lbMsgApz_->setVisible(false);
  const int dove = azienda(), crop = coltura();
  if (dove > 0 && crop > 0) {
    FillListBoxItems(luoghi_, "LUOGO", QString::number(dove), "", cbAnnoImp_->currentText(), QString::number(crop));
    if (tick) TickIds(luoghi_, wanted);
  }
  fillEstatesAndPlots();
}

// The estates are read back from the list just refilled, so plots are listed only for those
// FillListBoxItems left ticked. Ticks the person had set on estates and plots are lost.
void LavoPlaces::fillEstatesAndPlots() {
  const QSignalBlocker b2(poderi_), b3(plots_);
  const QString az = QString::number(azienda()), crop = QString::number(coltura());
  const QString anno = cbAnnoImp_->currentText();
  poderi_->clear();
  plots_->clear();
  const QList<int> places = luoghi();
  if (!places.isEmpty()) FillListBoxItems(poderi_, "PODERE", az, IdsCsv(places), anno, crop);
  const QList<int> estates = poderi();
  if (!estates.isEmpty()) FillListBoxItems(plots_, "APPEZZAMENTO", az, IdsCsv(estates), anno, crop);
  setAreaAndFilariLength();
}

void LavoPlaces::poderiChanged() {
  {
    // The inner block ends the blocking before changed is called, so that the callback finds the
    // plots' signals working again.
    const QSignalBlocker b3(plots_);
    plots_->clear();
    const QList<int> estates = poderi();
    if (!estates.isEmpty())
      FillListBoxItems(plots_, "APPEZZAMENTO", QString::number(azienda()), IdsCsv(estates), cbAnnoImp_->currentText(),
                       QString::number(coltura()));
    setAreaAndFilariLength();
  }
  if (changed) changed();
}

// Passes no planting year, so the stored plots are looked for among those of every year. Each
// level is filled from the ids given, not from the ticks above it, and TickIds then replaces
// whatever ticks the filling left.
void LavoPlaces::load(int az, int crop, const QList<int>& places, const QList<int>& estates, const QList<int>& plots) {
  {
    const QSignalBlocker b1(luoghi_), b2(poderi_), b3(plots_);
    const QString dove = QString::number(az), coltura = QString::number(crop);
    luoghi_->clear();
    FillListBoxItems(luoghi_, "LUOGO", dove, "", "", coltura);
    TickIds(luoghi_, places);
    poderi_->clear();
    if (!places.isEmpty()) FillListBoxItems(poderi_, "PODERE", dove, IdsCsv(places), "", coltura);
    TickIds(poderi_, estates);
    plots_->clear();
    if (!estates.isEmpty()) FillListBoxItems(plots_, "APPEZZAMENTO", dove, IdsCsv(estates), "", coltura);
    TickIds(plots_, plots);
  }
  setAreaAndFilariLength();
}

void LavoPlaces::clearLists() {
  luoghi_->clear();
  poderi_->clear();
  plots_->clear();
}

void LavoPlaces::clearSums() {
  lbSuperficie_->setText("0");
  lbFilari_->setText("0");
}

void LavoPlaces::setAreaAndFilariLength() {
  const QList<int> plots = IdsOfItems(plotItems());
  if (plots.isEmpty()) {
    clearSums();
    lbMsgApz_->setText("NESSUN APPEZZAMENTO SELEZIONATO ");
    return;
  }
  const QString crop = QString::number(coltura()), az = QString::number(azienda());
  double area = storedArea_, len = storedRowLength_;
  // The comparison is by set: stored plots 3, 7 and ticked plots 7, 3 count as the same and keep
  // the stored sums. A stored area of 0 is still a stored one; only a negative one forces the
  // calculation. The row length is worked out from the area, so the area comes first.
  if (storedArea_ < 0 || QSet<int>(plots.begin(), plots.end()) != QSet<int>(storedPlots_.begin(), storedPlots_.end())) {
    area = getArea(crop, az, "0", plots, "");
    len = getFilariLength(crop, az, "0", area);
  }
  lbSuperficie_->setText(Thousands(area));
  lbFilari_->setText(Thousands(len));
  lbMsgApz_->setText(QString::number(plots.size()) + " APPEZZAMENTI SELEZIONATI");
}

void LavoPlaces::keepStored(const QList<int>& plots, double area, double rowLength) {
  storedPlots_ = plots;
  storedArea_ = area;
  storedRowLength_ = rowLength;
}

QList<int> LavoPlaces::luoghi() const { return IdsOfItems(CheckedItems(luoghi_)); }
QList<int> LavoPlaces::poderi() const { return IdsOfItems(CheckedItems(poderi_)); }
QStringList LavoPlaces::plotItems() const { return CheckedItems(plots_); }
int LavoPlaces::plotsTicked() const { return plots_->checkedCount(); }
// The label is the only store of the current sum. The Italian locale takes the point as thousands
// separator, so "12.500" is read as 12500; a text that is no number gives 0.
double LavoPlaces::area() const { return QLocale(QLocale::Italian).toDouble(lbSuperficie_->text()); }
double LavoPlaces::rowLength() const { return QLocale(QLocale::Italian).toDouble(lbFilari_->text()); }
