/*
 * Reads the ticks of two check lists as identifiers and ticks the plot list by a buffer mode.
 * fillPlots hands the ticked estates to a callback that refills the plot list, and setItemsAPZ
 * then ticks the listed items by the mode stored beforehand. Neither calls the other, so a caller
 * refills first and applies the mode after.
 */
#include "PlotChoice.h"

#include <QLabel>

#include "Widgets.h"

namespace plat {

namespace {

// The number before the first dash: "0012-NAME" gives 12. No dash, a leading dash or a prefix that
// is not a number gives 0.
int IdOf(const QString& item) {
  const int dash = item.indexOf('-');
  if (dash <= 0) return 0;
  bool ok = false;
  const int id = item.left(dash).trimmed().toInt(&ok);
  return ok ? id : 0;
}

}  // namespace

PlotChoice::PlotChoice(QObject* parent, const Parts& parts, std::function<void(const QList<int>&)> fillPlots)
    : QObject(parent), parts_(parts), fill_(std::move(fillPlots)) {}

void PlotChoice::setPlotRoom(int topBuffer, int heightBuffer, int top, int height) {
  room_ = QList<int>{topBuffer, heightBuffer, top, height};
}

QList<int> PlotChoice::Ticked(const CheckListBox* list) {
  QList<int> ids;
  if (!list) return ids;
  for (int i = 0; i < list->count(); ++i)
    if (list->Checked(i)) ids << IdOf(list->itemText(i));
  return ids;
}

QList<int> PlotChoice::estates() const { return Ticked(parts_.estates); }
QList<int> PlotChoice::plots() const { return Ticked(parts_.plots); }

void PlotChoice::fillPlots() {
  const QList<int> chosen = estates();
  parts_.plots->clear();
  if (!chosen.isEmpty() && fill_) fill_(chosen);
}

int PlotChoice::setItemsAPZ() {
  CheckListBox* clb = parts_.plots;
  aziConAreaBuffer_ = false;
  int n = 0;
  for (int i = 0; i < clb->count(); ++i) {
    const bool marked = clb->itemText(i).contains("*B*");
    // This mode disables the unmarked plots, so the other two have to enable them again.
    if (mode_ == "BUFFER") {
      clb->setChecked(i, marked);
      if (!marked) clb->setItemEnabled(i, false);
    } else if (mode_ == "NO BUFFER") {
      clb->setChecked(i, !marked);
      if (!marked) clb->setItemEnabled(i, true);
    } else {
      clb->setChecked(i, true);
      clb->setItemEnabled(i, true);
    }
    if (clb->Checked(i)) ++n;
    if (marked) aziConAreaBuffer_ = true;
  }
  // With room (120, 80, 60, 140), one marked plot puts the list at top 120 with height 80; without
  // any it stands at 60 with height 140.
  if (room_) {
    const int top = aziConAreaBuffer_ ? room_->at(0) : room_->at(2);
    const int height = aziConAreaBuffer_ ? room_->at(1) : room_->at(3);
    if (clb->y() != top || clb->height() != height) clb->setGeometry(clb->x(), top, clb->width(), height);
  }
  if (parts_.bufferBox) parts_.bufferBox->setVisible(aziConAreaBuffer_);
  clb->viewport()->update();
  if (parts_.count) parts_.count->setText(QString::number(n));
  return n;
}

void PlotChoice::showCount() {
  if (parts_.count) parts_.count->setText(QString::number(parts_.plots->checkedCount()));
}

}  // namespace plat
