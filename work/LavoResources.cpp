/*
 * Drives three parallel resource pickers, held as arrays in which one index stands for the same
 * kind everywhere. The switch of a kind decides whether its combo or its ticked list is the source
 * of truth, and count, ids and show follow that switch. The owner fills the pickers with fillFree,
 * adds an edited work's own resources with choose, and then calls show, which empties the hidden
 * ones. The person's actions come back through the chosen and switched callbacks, which may be
 * left unset.
 */
#include "LavoResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "LavoData.h"
#include "LavoItems.h"
#include "LavorazioneRules.h"
#include "RisorseLibere.h"
#include "Storage.h"
#include "Widgets.h"
#include "ui_Lavorazione.h"

using namespace lavorazione;

// Each array lists its widgets in the order of Kind: operators, equipment, tractors. Swapping two
// entries in one array alone would tie a switch to another kind's list.
LavoResources::LavoResources(Ui::TfrmLavorazione* ui, QObject* parent)
    : QObject(parent),
      cb_{ui->cbOperatore, ui->cbAttrezzatura, ui->cbTrattrice},
      clb_{ui->clbOperatori, ui->clbAttrezzature, ui->clbTrattrici},
      sw_{ui->swOperatori, ui->swAttrezzature, ui->swTrattrici},
      gb_{ui->gbOperatore, ui->gbAttrezzatura, ui->gbTrattrice},
      img_{ui->imgOperatore, ui->imgAttrezzatura, ui->imgTrattrice},
      all_{ui->btclbOperatoriT, ui->btclbAttrezzatureT, ui->btclbTrattriciT},
      none_{ui->btclbOperatoriN, ui->btclbAttrezzatureN, ui->btclbTrattriciN} {
  for (int k = 0; k < 3; ++k) {
    cb_[k]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A resource's code and name read whole ("0041-IRR MILLECINQUE").
    cb_[k]->setMinimumContentsLength(16);
    // The lists and their two buttons start hidden because the pickers begin as combos; show swaps
    // them later.
    clb_[k]->setVisible(false);
    all_[k]->setVisible(false);
    none_[k]->setVisible(false);
    plat::CheckListBox* clb = clb_[k];
    connect(all_[k], &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, true);
    });
    connect(none_[k], &QPushButton::clicked, clb, [clb] {
      for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, false);
    });
  }
  // clicked and activated fire for the person's actions alone, but itemChanged also fires when
  // code ticks an item. That is why show and fillFree block the list's signals while they change
  // ticks.
  for (int k = 0; k < 3; ++k) {
    connect(sw_[k], &QCheckBox::clicked, this, [this, k] { switchChanged(k); });
    connect(cb_[k], qOverload<int>(&QComboBox::activated), this, [this, k] {
      if (chosen) chosen(k);
    });
    connect(clb_[k], &QListWidget::itemChanged, this, [this, k] {
      if (chosen) chosen(k);
    });
  }
}

// Counts by the same rule as ids: ticks when switched, otherwise one if the combo holds an id
// above zero. A blank combo entry therefore counts as nothing chosen.
int LavoResources::count(int k) const {
  if (sw_[k]->isChecked()) return clb_[k]->checkedCount();
  return IdOf(cb_[k]) > 0 ? 1 : 0;
}

QList<int> LavoResources::ids(int k) const {
  if (sw_[k]->isChecked()) return IdsOfItems(CheckedItems(clb_[k]));
  const int id = IdOf(cb_[k]);
  return id > 0 ? QList<int>{id} : QList<int>{};
}

// Works on all three kinds at once. The owner calls it from the handler that chosen and switched
// lead to, so it must not raise those callbacks itself.
void LavoResources::show(const bool shown[3]) {
  const char* tables[3] = {"OPERATORI", "ATTREZZATURE", "ATTREZZATURE"};
  for (int k = 0; k < 3; ++k) {
    const bool list = sw_[k]->isChecked();
    // A hidden section hides what it holds; what it holds keeps its own
    // state, so that the place kept for the section is the one it takes.
    gb_[k]->setVisible(shown[k]);
    cb_[k]->setVisible(!list);
    img_[k]->setVisible(!list);
    clb_[k]->setVisible(list);
    all_[k]->setVisible(list);
    none_[k]->setVisible(list);
    if (!shown[k]) {
      cb_[k]->setCurrentIndex(cb_[k]->count() ? 0 : -1);
      // Without the blocker each cleared tick would call chosen, and the owner's handler would
      // come back into show while it is still running.
      const QSignalBlocker block(clb_[k]);
      for (int i = 0; i < clb_[k]->count(); ++i) clb_[k]->setChecked(i, false);
    }
    // The picture belongs to a single choice, so a hidden picker or one in list mode passes -1
    // instead of an id.
    loadRecordImg(img_[k], tables[k], shown[k] && !list ? IdOf(cb_[k]) : -1);
  }
}

void LavoResources::clear() {
  for (int k = 0; k < 3; ++k) {
    cb_[k]->clear();
    clb_[k]->clear();
  }
}

LavoResources::Free LavoResources::fillFree(const QString& azienda, const QDate& da, const QDate& a,
                                            const QString& workTable, bool needsAtr, const QString& tipoAttrezzatura,
                                            bool needsTr, const QString& tipoLavorazione,
                                            const QString& ownGroup) {
  // The choices are read before the refill, since afterwards the combos and lists hold the new
  // period's resources.
  QList<int> chosenIds[3];
  for (int k = 0; k < 3; ++k) chosenIds[k] = ids(k);
  Free n;
  QString free;
  n.nOp = FillFreeResources(FreeKind::Operators, azienda, {}, {}, da, a, cb_[kOp], clb_[kOp], true, workTable, free,
                            ownGroup);
  if (needsAtr)
    n.nAtr = FillFreeResources(FreeKind::Implements, azienda, tipoAttrezzatura, tipoLavorazione, da, a, cb_[kAtr],
                               clb_[kAtr], true, workTable, free, ownGroup);
  if (needsTr)
    n.nTr = FillFreeResources(FreeKind::Tractors, azienda, {}, tipoLavorazione, da, a, cb_[kTr], clb_[kTr], true,
                              workTable, free, ownGroup);
  // A new period takes nothing the person chose that is still free.
  for (int k = 0; k < 3; ++k) {
    // Restoring by id works on whichever widget the switch makes current. An id that is not among
    // the refilled items has no item to select.
    if (chosenIds[k].isEmpty()) continue;
    const QSignalBlocker block(clb_[k]);
    if (sw_[k]->isChecked())
      TickIds(clb_[k], chosenIds[k]);
    else
      SelectId(cb_[k], chosenIds[k].first());
  }
  return n;
}

// Call it after fillFree, which would otherwise replace the items added here. An empty list leaves
// the picker as it is.
void LavoResources::choose(int k, const QList<int>& ids) {
  if (ids.isEmpty()) return;
  for (int id : ids) {
    bool present = false;
    for (int i = 0; i < cb_[k]->count(); ++i) present = present || IdOfItem(cb_[k]->itemText(i)) == id;
    if (present) continue;
    const QString item = ResourceItem(id, lavo::ResourceName(k == kOp, id));
    // An empty combo gets a blank first entry, so index 0 keeps meaning no choice, as show and
    // switchChanged expect.
    if (cb_[k]->count() == 0) cb_[k]->addItem(QString());
    cb_[k]->addItem(item);
    clb_[k]->Add(item);
  }
  if (ids.size() > 1) {
    // A list of several ids goes to the resource's list.
    sw_[k]->setChecked(true);
    TickIds(clb_[k], ids);
  } else {
    SelectId(cb_[k], ids.first());
  }
}

void LavoResources::tractorsFollowOperators() { sw_[kTr]->setChecked(sw_[kOp]->isChecked()); }

// Setting the partner's switch by code does not emit clicked, so the operator and tractor switches
// cannot call each other in a loop.
void LavoResources::switchChanged(int k) {
  const bool on = sw_[k]->isChecked();
  // Operators and tractors go together.
  if (k == kOp || k == kTr) sw_[k == kOp ? kTr : kOp]->setChecked(on);
  // The side no longer in use loses its choice for each kind, so that going back to it does not
  // revive an old selection.
  for (int j = 0; j < 3; ++j) {
    if (sw_[j]->isChecked()) {
      cb_[j]->setCurrentIndex(cb_[j]->count() ? 0 : -1);
    } else {
      for (int i = 0; i < clb_[j]->count(); ++i) clb_[j]->setChecked(i, false);
    }
  }
  if (switched) switched();
}
