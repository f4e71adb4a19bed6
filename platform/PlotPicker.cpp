/*
 * Joins two check lists, their "all" and "none" choices, a count label and a buffer choice in one
 * widget, and leaves the ticking rules to a PlotChoice. Clicks change the ticks here and are then
 * announced by signals. The click handlers neither store nor apply a buffer mode, so the receiver
 * of bufferChosen has to call setBufferMode and then setItemsAPZ. The layout switches rearrange
 * the same grid at run time.
 */
#include "PlotPicker.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "PlotChoice.h"
#include "Widgets.h"
#include "ui_PlotPicker.h"

namespace plat {

namespace {

// A partly ticked item keeps its state, and so does a disabled one when
// unticking.
void TickAll(CheckListBox* list, bool on) {
  for (int i = 0; i < list->count(); ++i) {
    if (on ? list->State(i) != Qt::PartiallyChecked : list->ItemEnabled(i)) list->setChecked(i, on);
  }
}

}  // namespace

PlotPicker::PlotPicker(QWidget* parent) : QWidget(parent), ui(new Ui::PlotPicker) {
  ui->setupUi(this);
  // The picker is the parent and so deletes the choice. With this empty callback fillPlots only
  // empties the plot list, until setPlotSource supplies a real one.
  choice_ = new PlotChoice(this, {ui->clbPoderi, ui->clbAppezza, ui->lbNumAppezza, ui->gbBuffer}, {});
  connect(ui->clbPoderi, &CheckListBox::clickCheck, this, &PlotPicker::estatesTicked);
  connect(ui->clbAppezza, &CheckListBox::clickCheck, this, &PlotPicker::plotsTicked);
  connect(ui->rbPodereT, &QRadioButton::clicked, this, [this] {
    TickAll(ui->clbPoderi, true);
    emit estatesTicked();
    // Receivers of the signal run first and may change the radios, so the choice is set again
    // after them. setChecked does not emit clicked, so this cannot loop.
    ui->rbPodereT->setChecked(true);
  });
  connect(ui->rbPodereN, &QRadioButton::clicked, this, [this] {
    TickAll(ui->clbPoderi, false);
    emit estatesTicked();
    ui->rbPodereN->setChecked(true);
  });
  // Every plot ticked is taken back to what the buffer choice allows.
  connect(ui->rbAppezzaT, &QRadioButton::clicked, this, [this] {
    TickAll(ui->clbAppezza, true);
    emit bufferChosen(choice_->bufferMode());
  });
  connect(ui->rbAppezzaN, &QRadioButton::clicked, this, [this] {
    TickAll(ui->clbAppezza, false);
    emit plotsTicked();
  });
  connect(ui->rbBuffer, &QRadioButton::clicked, this, [this] { emit bufferChosen("BUFFER"); });
  connect(ui->rbNoBuffer, &QRadioButton::clicked, this, [this] { emit bufferChosen("NO BUFFER"); });
  // A mode other than the two above makes setItemsAPZ tick every plot. bufferChoice reports this
  // same radio as an empty string, which has the same effect.
  connect(ui->rbTuttiBuffer, &QRadioButton::clicked, this, [this] { emit bufferChosen("TUTTI"); });
}

// Defined here because the header only declares Ui::PlotPicker, and unique_ptr needs the complete
// type to delete it.
PlotPicker::~PlotPicker() = default;

CheckListBox* PlotPicker::estateList() const { return ui->clbPoderi; }
CheckListBox* PlotPicker::plotList() const { return ui->clbAppezza; }
QLabel* PlotPicker::countLabel() const { return ui->lbNumAppezza; }
QWidget* PlotPicker::bufferBox() const { return ui->gbBuffer; }

void PlotPicker::setCountBesideBuffer(bool beside) {
  if (beside == countBesideBuffer_) return;
  countBesideBuffer_ = beside;
  placeCount();
}

void PlotPicker::setCountBelowBuffer(bool below) {
  if (below == countBelowBuffer_) return;
  countBelowBuffer_ = below;
  placeCount();
}

// Takes the four widgets out of the grid and adds them again for the current flags; removeWidget
// frees the cells but keeps the widgets alive. When both flags are set, "beside" wins.
void PlotPicker::placeCount() {
  QGridLayout* g = ui->glPicker;
  g->removeWidget(ui->lbNumAppezza);
  g->removeWidget(ui->gbBuffer);
  g->removeWidget(ui->clbPoderi);
  g->removeWidget(ui->clbAppezza);
  // Out of the captions' row the count leaves three columns: the caption,
  // "all" and "none".
  const bool beside = countBesideBuffer_;
  const int columns = beside || countBelowBuffer_ ? 3 : 4;
  g->addWidget(ui->clbPoderi, 1, 0, 1, columns);
  g->addWidget(ui->clbAppezza, 3, 0, 1, columns);
  if (beside) {
    g->addWidget(ui->lbNumAppezza, 4, 0);
    g->addWidget(ui->gbBuffer, 4, 1, 1, 2);
  } else if (countBelowBuffer_) {
    g->addWidget(ui->gbBuffer, 4, 0, 1, columns);
    g->addWidget(ui->lbNumAppezza, 5, 0);
  } else {
    // The count stands in the fourth column of the plots' caption row, which is why the lists span
    // four columns in this case.
    g->addWidget(ui->lbNumAppezza, 2, 3);
    g->addWidget(ui->gbBuffer, 4, 0, 1, columns);
  }
  // Out of that row the buffer choices spread over the box's width.
  const bool spread = columns == 3;
  ui->spBuffer->changeSize(spread ? 0 : 40, spread ? 0 : 20, spread ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                           QSizePolicy::Minimum);
  // A spacer's new size takes effect only once its layout is invalidated.
  ui->hlBuffer->invalidate();
}

void PlotPicker::setAllNoneButtons(bool buttons) {
  if (buttons == allNoneButtons_) return;
  allNoneButtons_ = buttons;
  // The flag starts false, so the first real change asks for buttons and builds them; later
  // switches reuse the same four.
  if (buttons_.isEmpty()) makeButtons();
  // The order must match the one in makeButtons, since index i pairs a radio with its button.
  QWidget* const radios[] = {ui->rbPodereT, ui->rbPodereN, ui->rbAppezzaT, ui->rbAppezzaN};
  for (int i = 0; i < 4; ++i) {
    QWidget* out = buttons ? radios[i] : buttons_[i];
    QWidget* in = buttons ? buttons_[i] : radios[i];
    ui->glPicker->replaceWidget(out, in);
    // The widget taken out of the grid is still a child of the picker and would stay on screen
    // without this.
    out->hide();
    in->show();
  }
}

void PlotPicker::makeButtons() {
  const std::pair<const char*, const char*> made[] = {
      {"btTPoderi", "T"}, {"btNPoderi", "N"}, {"btTAppezza", "T"}, {"btNAppezza", "N"}};
  for (const auto& [name, text] : made) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setMaximumWidth(30);
    b->hide();
    buttons_ << b;
  }
  // A checkable button turns itself on when clicked, so the handlers below only have to release
  // it.
  QPushButton* noEstates = buttons_[1];
  noEstates->setCheckable(true);
  auto release = [noEstates] { noEstates->setChecked(false); };
  connect(buttons_[0], &QPushButton::clicked, this, [this, release] {
    TickAll(ui->clbPoderi, true);
    release();
    emit estatesTicked();
  });
  connect(noEstates, &QPushButton::clicked, this, [this] {
    TickAll(ui->clbPoderi, false);
    emit estatesTicked();
  });
  // Estates ticked one by one or listed afresh are no longer "none".
  connect(ui->clbPoderi, &CheckListBox::clickCheck, noEstates, release);
  connect(ui->clbPoderi->model(), &QAbstractItemModel::modelReset, noEstates, release);
  // Every plot or none, whatever the buffer choice.
  for (const bool on : {true, false})
    connect(buttons_[on ? 2 : 3], &QPushButton::clicked, this, [this, on] {
      // Unlike the radio for all plots this sends no bufferChosen, so no mode is asked for over
      // the new ticks. The count is refreshed before the receivers run.
      TickAll(ui->clbAppezza, on);
      choice_->showCount();
      emit plotsTicked();
    });
}

QString PlotPicker::estateCaption() const { return ui->lbPodere->text(); }
void PlotPicker::setEstateCaption(const QString& text) { ui->lbPodere->setText(text); }
QString PlotPicker::plotCaption() const { return ui->lbAppezza->text(); }
void PlotPicker::setPlotCaption(const QString& text) { ui->lbAppezza->setText(text); }
QString PlotPicker::bufferTitle() const { return ui->gbBuffer->title(); }
void PlotPicker::setBufferTitle(const QString& text) { ui->gbBuffer->setTitle(text); }

void PlotPicker::setPlotSource(std::function<void(const QList<int>&)> fillPlots) {
  choice_->setPlotSource(std::move(fillPlots));
}

void PlotPicker::setPlotRoom(int topBuffer, int heightBuffer, int top, int height) {
  choice_->setPlotRoom(topBuffer, heightBuffer, top, height);
}

// Only stores the mode; the ticks follow at the next setItemsAPZ.
void PlotPicker::setBufferMode(const QString& mode) { choice_->setBufferMode(mode); }
const QString& PlotPicker::bufferMode() const { return choice_->bufferMode(); }
bool PlotPicker::aziConAreaBuffer() const { return choice_->aziConAreaBuffer(); }

// Reads the radios, which can differ from the stored bufferMode until a receiver has passed the
// choice on.
QString PlotPicker::bufferChoice() const {
  return ui->rbBuffer->isChecked() ? "BUFFER" : ui->rbNoBuffer->isChecked() ? "NO BUFFER" : QString();
}

void PlotPicker::showBufferChoice(const QString& mode) {
  QRadioButton* rb = mode == "BUFFER" ? ui->rbBuffer : mode == "NO BUFFER" ? ui->rbNoBuffer : ui->rbTuttiBuffer;
  // No clicked signal comes from setChecked, so showing a mode neither sends bufferChosen nor
  // changes a tick.
  rb->setChecked(true);
}

QList<int> PlotPicker::Ticked(const CheckListBox* list) { return PlotChoice::Ticked(list); }
QList<int> PlotPicker::estates() const { return choice_->estates(); }
QList<int> PlotPicker::plots() const { return choice_->plots(); }
void PlotPicker::fillPlots() { choice_->fillPlots(); }
int PlotPicker::setItemsAPZ() { return choice_->setItemsAPZ(); }
void PlotPicker::showCount() { choice_->showCount(); }

}  // namespace plat
