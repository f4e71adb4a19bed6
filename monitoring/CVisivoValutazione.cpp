/*
 * Runs the camera evaluation window: one camera's pictures as a single view or a grid of six, with
 * the day's weather and the recent work at its place. User actions set a small shared state (the
 * date, period and hour fields, views_, view_, viewName_ and scroll_), and then updateImg and
 * updateMeteo redraw from it, so the state must be complete before they run. Picture names are
 * built from that state, fetched into a local folder and checked for their day before being shown.
 * Signals are blocked wherever code sets a control whose change would start the same work again.
 * The time-lapse runs as a loop on the window's own thread.
 */
#include "CVisivoValutazione.h"

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QThread>
#include <QWheelEvent>
#include <QToolButton>

#include "CFP.h"
#include "CVisivoData.h"
#include "HardwareRules.h"
#include "LegibleItems.h"
#include "Messages.h"
#include "Modules.h"
#include "RecordEditor.h"
#include "Stations.h"
#include "Storage.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_CVisivoValutazione.h"

namespace {

// The final slash is needed, because the file name is appended to it directly.
const QString kImagesFolder = QStringLiteral("DataHardware/ImagesTLC/");

// The four helpers below turn a view number 1..6 into its widget and give null outside that range.
// Most callers use the result unchecked, so the number must be tested before the call.
QPushButton* viewButton(Ui::CVisivoValutazioneView* ui, int v) {
  QPushButton* b[] = {ui->pnlbot1, ui->pnlbot2, ui->pnlbot3, ui->pnlbot4, ui->pnlbot5, ui->pnlbot6};
  return v >= 1 && v <= 6 ? b[v - 1] : nullptr;
}
plat::ImageBox* gridImage(Ui::CVisivoValutazioneView* ui, int v) {
  plat::ImageBox* b[] = {ui->Image1, ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6};
  return v >= 1 && v <= 6 ? b[v - 1] : nullptr;
}
plat::ImageBox* highlight(Ui::CVisivoValutazioneView* ui, int v) {
  plat::ImageBox* b[] = {ui->imgEvibt1, ui->imgEvibt2, ui->imgEvibt3, ui->imgEvibt4, ui->imgEvibt5, ui->imgEvibt6};
  return v >= 1 && v <= 6 ? b[v - 1] : nullptr;
}
QLabel* gridLabel(Ui::CVisivoValutazioneView* ui, int v) {
  QLabel* b[] = {ui->lbImg1, ui->lbImg2, ui->lbImg3, ui->lbImg4, ui->lbImg5, ui->lbImg6};
  return v >= 1 && v <= 6 ? b[v - 1] : nullptr;
}

}  // namespace

CVisivoValutazioneView::CVisivoValutazioneView(QWidget* parent) : QWidget(parent), ui(new Ui::CVisivoValutazioneView) {
  ui->setupUi(this);
  // These members point to the form's own widgets, so a text set through them is what FormShow,
  // loadView and loadWorkList read. FormShow runs at the first show, so the camera's number has to
  // be in place by then.
  lbLuogoD = ui->lbLuogoD, lbAziD = ui->lbAziD, eTLCID = ui->eTLCID, eStazioneMeteo = ui->eStazioneMeteo;
  eCompName = ui->eCompName;
  plat::MakeLegible(ui->dbgLavorazioni);
  ui->eCompName->hide();
  ui->cbOra->addItems({"00", "08", "12", "17"});
  ui->cbOra->setCurrentIndex(0);
  ui->sbGiorni->hide();
  ui->lbScorriGiorno->hide();
  ui->gbAutomatico->hide();
  ui->pnlViste->hide();
  ui->btStop->hide();
  // "Inserisci Nuova" plans work: it shows with the planned list only.
  ui->btInserisciNuova->hide();
  for (auto* s : {ui->imgS1, ui->imgS2, ui->imgS3, ui->imgS4}) s->hide();
  for (auto* l : {ui->lbS1, ui->lbS2, ui->lbS3, ui->lbS4}) l->hide();
  ui->img->setStretch(true);
  ui->img->setProportional(true);
  ui->dbgLavorazioni->setColumnCount(3);
  ui->dbgLavorazioni->setHorizontalHeaderLabels({"Data", "Lavorazione", "Chi"});
  ui->dbgLavorazioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbgLavorazioni->setSortingEnabled(true);
  KeepGridColumnsFitted(ui->dbgLavorazioni);
  for (int v = 1; v <= 6; ++v) {
    connect(viewButton(ui.get(), v), &QPushButton::clicked, this, [this, v] { selectView(v); });
    gridImage(ui.get(), v)->setStretch(true);
    // The number stored in "vista" or "vistaHover" is how eventFilter knows which view a shared
    // event belongs to; without it the widget would be passed over.
    gridImage(ui.get(), v)->setProperty("vista", v);
    gridImage(ui.get(), v)->installEventFilter(this);
    const QList<QWidget*> hovers{viewButton(ui.get(), v), highlight(ui.get(), v)};
    for (QWidget* hover : hovers) {
      hover->setProperty("vistaHover", v);
      hover->installEventFilter(this);
    }
    highlight(ui.get(), v)->setStretch(true);
    highlight(ui.get(), v)->hide();
  }
  ui->img->installEventFilter(this);
  ui->pnlImg->installEventFilter(this);
  // The play button blinks while the pictures run.
  tmrLabel.setInterval(700);
  connect(&tmrLabel, &QTimer::timeout, this, [this] { ui->btPlay->setVisible(!ui->btPlay->isVisible()); });
  // The test skips the work when the scroll only catches up with the view already chosen.
  connect(ui->sbSViste, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != view_) selectView(v);
  });
  connect(ui->dtpDataVista, &QDateEdit::editingFinished, this, [this] { dtpDataVistaCloseUp(ui->dtpDataVista->date()); });
  // activated comes from the user's choice alone, so filling the list in code loads no picture.
  connect(ui->cbOra, &QComboBox::activated, this, [this] { updateImg(); });
  connect(ui->sbGiorni, &QScrollBar::valueChanged, this, [this](int p) { sbGiorniChange(p); });
  connect(ui->imgVisUno, &QToolButton::clicked, this, [this] { showOne(); });
  connect(ui->imgVis6, &QToolButton::clicked, this, [this] { showSix(); });
  connect(ui->btPlay, &QToolButton::clicked, this, [this] { play(); });
  connect(ui->btStop, &QToolButton::clicked, this, [this] { stop(); });
  connect(ui->sbCambioSecondi, &QScrollBar::valueChanged, this, [this](int p) {
    // Position 6 means 3000 ms, the 3 seconds that StepLabel writes. play reads stepMs_ at each
    // picture, so a change also acts on a running sequence.
    stepMs_ = p * 500;
    ui->lbCambio->setText(StepLabel(p));
  });
  connect(ui->rbEffettuate, &QRadioButton::toggled, this, [this](bool on) {
    // One click toggles both radio buttons; the one switched off returns here, so the list is read
    // once.
    if (!on) return;
    ui->btInserisciNuova->hide();
    loadWorkList();
  });
  connect(ui->rbProgrammate, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    ui->btInserisciNuova->show();
    loadWorkList();
  });
  connect(ui->btInserisciNuova, &QPushButton::clicked, this, [this] { btInserisciNuovaClick(); });
}

// Defined here, where ui_CVisivoValutazione.h makes the form's type complete, which deleting it
// through the smart pointer needs.
CVisivoValutazioneView::~CVisivoValutazioneView() = default;

void CVisivoValutazioneView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Show events also come when a hidden window returns; the flag keeps FormShow from throwing away
  // the chosen date and view then.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// Serves the picture area, the single picture, the hover widgets and the grid pictures, told apart
// by object or by property. Returning true ends the event here, while false lets the widget handle
// it too.
bool CVisivoValutazioneView::eventFilter(QObject* o, QEvent* e) {
  if (o == ui->pnlImg && e->type() == QEvent::Resize) {
    // The picture area follows the window: both pictures start again from
    // the whole area, and the window state is kept for the next opening.
    home_ = ui->pnlImg->rect();
    ui->img->setGeometry(home_);
    ui->pnl6Viste->setGeometry(home_);
    FormSize = (window()->windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
    return false;
  }
  if (o == ui->img) {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Global coordinates are used because the picture moves under the pointer during the drag,
        // which would shift positions measured inside it.
        if (m->button() == Qt::LeftButton) dragFrom_ = m->globalPosition().toPoint();
        return false;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton)) return false;
        const QPoint now = m->globalPosition().toPoint();
        ui->img->move(ui->img->pos() + now - dragFrom_);
        // Moving the start point along makes each step add just the distance since the last event.
        dragFrom_ = now;
        return true;
      }
      case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        zoomPicture(w->angleDelta().y() > 0, w->position().toPoint());
        return true;
      }
      case QEvent::MouseButtonDblClick:
        // Undoes dragging and zooming by going back to the full picture area.
        ui->img->setGeometry(home_);
        return true;
      default:
        return false;
    }
  }
  // An object without the property gives 0, which falls outside 1..6 and goes on to the next test.
  if (const int h = o->property("vistaHover").toInt(); h >= 1 && h <= 6) {
    // Hovering shows the view's highlight; leaving hides it unless it is the chosen view.
    if (e->type() == QEvent::Enter) highlight(ui.get(), h)->show();
    if (e->type() == QEvent::Leave && ui->eVista->text().toInt() != h) highlight(ui.get(), h)->hide();
    return false;
  }
  const int v = o->property("vista").toInt();
  if (v >= 1 && v <= 6) {
    if (e->type() == QEvent::MouseButtonDblClick) {
      selectView(v);
      return true;
    }
    if (e->type() == QEvent::ContextMenu) {
      renameView(v);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// Scales the picture by a tenth and shifts it to hold the pointed spot. With a 1000 x 800 picture
// at (0,0) and the pointer at (200,100), enlarging gives 1100 x 880 at (-20,-10); the spot is now
// at 220,110 inside the picture and so still at (200,100) in its parent.
void CVisivoValutazioneView::zoomPicture(bool enlarge, const QPoint& at) {
  const QRect r = ui->img->geometry();
  // Shrinking stops once a side is down to 20 pixels, so the picture cannot vanish and leave
  // nothing to point at.
  if (!enlarge && (r.width() <= 20 || r.height() <= 20)) return;
  const double k = enlarge ? 1.1 : 0.9;
  // Around the pointer, so that the point under it stays there.
  const QPoint p = ui->img->rect().contains(at) ? at : ui->img->rect().center();
  const QPoint anchor = r.topLeft() + p;
  const QSize size(qRound(r.width() * k), qRound(r.height() * k));
  const QPoint topLeft(anchor.x() - qRound(p.x() * k), anchor.y() - qRound(p.y() * k));
  ui->img->setGeometry(QRect(topLeft, size));
}

QRect CVisivoValutazioneView::homeBounds() const { return home_; }

QString CVisivoValutazioneView::caption() const { return window()->windowTitle(); }
void CVisivoValutazioneView::setCaption(const QString& text) { window()->setWindowTitle(text); }

// Puts the window in its starting state: six views, view 1 chosen, today, live. The loads come
// last because they read the fields set before them.
void CVisivoValutazioneView::FormShow() {
  home_ = ui->img->geometry();
  ui->gbSensori->setTitle("SENSORI METEO " + QDate::currentDate().toString("dd/MM/yyyy"));
  RecordEditor::Guard([&] {
    const QStringList names = ViewNames(ui->eTLCID->text().toInt());
    for (int v = 1; v <= 6; ++v) viewButton(ui.get(), v)->setText(names[v - 1]);
  });
  lastName_.clear();
  views_ = 6;
  view_ = 1;
  // Read after the buttons have received the camera's own view names; earlier it would hold the
  // form's text.
  viewName_ = viewButton(ui.get(), 1)->text();
  ui->eVista->setText("1");
  const QString hl = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + StileIconeSEL + "HL.png");
  for (int h = 1; h <= 6; ++h) {
    highlight(ui.get(), h)->loadFromFile(hl);
    highlight(ui.get(), h)->setVisible(h == 1);
  }
  {
    const QSignalBlocker b(ui->dtpDataVista);
    ui->dtpDataVista->setDate(QDate::currentDate());
  }
  ui->ePeriodo->setText("LIVE");
  loadWorkList();
  updateImg();
  updateMeteo();
}

// The date parts come from the date field, so that field must hold the wanted day before a picture
// is loaded. Week number and day of week follow ISO, with Monday as 1.
QString CVisivoValutazioneView::pictureName(const QString& mode, int hour, int view) const {
  const QDate d = ui->dtpDataVista->date();
  return getBuildFileImageTLC(ui->eTLCID->text(), mode, d.year(), d.month(), d.day(), d.weekNumber(), d.dayOfWeek(),
                              hour, view);
}

// The path comes back whether or not a file arrived, so callers check that it exists before
// loading it.
QString CVisivoValutazioneView::fetch(const QString& name) {
  QDir().mkpath(kImagesFolder);
  const QString local = kImagesFolder + name;
  getFileFromSTORAGE(name, local, fgDemoStation ? "DEMO STATION" : QString());
  return local;
}

// Loads one view into the large picture or its grid cell and tells whether it could be shown. A
// picture counts as missing unless the name is built, the file exists, its day suits the period
// and it can be read.
bool CVisivoValutazioneView::loadView(int view, bool single) {
  plat::ImageBox* target = single ? ui->img : gridImage(ui.get(), view);
  QLabel* label = single ? ui->lbNoImg : gridLabel(ui.get(), view);
  const QString name = single ? viewName_ : viewButton(ui.get(), view)->text();
  const QString periodo = ui->ePeriodo->text();
  const QString hour = ui->cbOra->currentText();
  const QDate chosen = ui->dtpDataVista->date();
  // Starts false, so each early return in the block below ends in the missing-picture branch.
  bool usable = false;
  QDateTime fileTime;
  RecordEditor::Guard([&] {
    // The name is built for PictureMode's period, while the day check below uses the window's own.
    // Live at hour 12 thus asks for the "GIORNO" picture and accepts it only if the file is of
    // today.
    const QString file = pictureName(PictureMode(periodo, hour), hour.toInt(), view);
    if (file.isEmpty()) return;
    const QString local = kImagesFolder + file;
    // A name asked for a moment ago is already here.
    if (file != lastName_) fetch(file);
    const QFileInfo fi(local);
    if (!fi.exists()) return;
    // The file's modification time stands for the picture's day, both in the check and in the
    // window title.
    fileTime = fi.lastModified();
    if (!PictureUsable(periodo, fileTime.date(), QDate::currentDate(), chosen)) return;
    usable = target->loadFromFile(local);
    if (usable) lastName_ = file;
  });
  if (usable) {
    if (single) {
      ui->lbNoImg->hide();
    } else {
      label->setText(name);
    }
    setCaption(ui->lbLuogoD->text().toUpper() + " " + viewName_ + " " +
               fileTime.addSecs(-3600).toString("dd/MM/yyyy hh:mm:ss"));
  } else {
    target->clear();
    // Forgetting the name makes the next request fetch the file again instead of relying on the
    // copy that failed.
    lastName_.clear();
    if (single) {
      ui->lbNoImg->setText(NoImgSingleText(name, hour, chosen));
      ui->lbNoImg->show();
      setCaption("CONTROLLO VISIVO VALUTAZIONE - IMMAGINE NON DISPONIBILE " + name);
    } else {
      label->setText(NoImgGridText(name));
    }
  }
  if (!single) label->show();
  return usable;
}

// Redraws from views_: 1 shows the large picture of view_, another value the grid of six. A view_
// below 1 counts as view 1.
void CVisivoValutazioneView::updateImg() {
  if (views_ == 1) {
    for (int h = 1; h <= 6; ++h) highlight(ui.get(), h)->setVisible(h == (view_ < 1 ? 1 : view_));
    // Only the position is reset; a zoomed size stays while the user goes through views or days,
    // until a double click or a resize.
    ui->img->move(0, 0);
    ui->img->show();
    ui->pnl6Viste->hide();
    loadView(view_ < 1 ? 1 : view_, true);
  } else {
    ui->pnl6Viste->move(0, 0);
    ui->pnl6Viste->show();
    ui->img->hide();
    ui->lbNoImg->hide();
    for (int v = 1; v <= 6; ++v) loadView(v, false);
  }
  update();
}

void CVisivoValutazioneView::updateMeteo() {
  QLabel* labels[] = {ui->lbS1, ui->lbS2, ui->lbS3, ui->lbS4};
  plat::ImageBox* icons[] = {ui->imgS1, ui->imgS2, ui->imgS3, ui->imgS4};
  static const char* const sens[] = {"temperature", "humidity", "windspeed", "rain"};
  // Four empty texts are the starting point, so a reading that yields nothing shows "--" in each
  // label.
  QStringList values{"", "", "", ""};
  RecordEditor::Guard([&] {
    const int station = idStazione.trimmed().toInt();
    // Number 42 is written back as "00042", the same five digits that DayWeather searches for.
    if (station > 0) idStazione = QString("%1").arg(station, 5, 10, QChar('0'));
    values = DayWeather(station, ui->dtpDataVista->date());
  });
  for (int i = 0; i < 4; ++i) {
    const QString v = values.value(i);
    if (v.isEmpty()) {
      labels[i]->setText("--");
      labels[i]->show();
      icons[i]->clear();
      continue;
    }
    // The part before the semicolon is the value, used for the label and to choose the icon; the
    // part after it becomes the tooltip of both.
    labels[i]->setText(v.section(';', 0, 0));
    labels[i]->setToolTip(v.section(';', 1, 1));
    labels[i]->show();
    icons[i]->setToolTip(v.section(';', 1, 1));
    icons[i]->loadFromFile(QDir(ProgramFolder()).filePath(getImgSensValue(sens[i], v.section(';', 0, 0))));
    icons[i]->show();
  }
}

void CVisivoValutazioneView::loadWorkList() {
  QTableWidget* g = ui->dbgLavorazioni;
  // With sorting on, setting a date could move its row at once, and the next two cells would land
  // in another row.
  g->setSortingEnabled(false);
  g->setRowCount(0);
  RecordEditor::Guard([&] {
    const QList<CVisivoWork> rows =
        WorkList60(IdOfLabel(ui->lbAziD->text()), IdOfLabel(ui->lbLuogoD->text()), QDate::currentDate());
    g->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
      const CVisivoWork& w = rows[r];
      auto* d = new QTableWidgetItem;
      // Stored as a date and not as text, so the column sorts by calendar: as text, 02/05 would
      // come before 13/04.
      d->setData(Qt::DisplayRole, w.data);
      g->setItem(r, 0, d);
      g->setItem(r, 1, new QTableWidgetItem(w.lavorazione));
      g->setItem(r, 2, new QTableWidgetItem(w.chi));
      // Green marks hours, red contractor work and yellow the remaining kind, treatments. The date
      // cell keeps its normal background.
      const QColor c = w.chi == "OPE" ? QColor(Qt::green) : w.chi == "TER" ? QColor(Qt::red) : QColor(Qt::yellow);
      for (int col = 1; col <= 2; ++col) g->item(r, col)->setBackground(c);
    }
  });
  g->setSortingEnabled(true);
  g->sortByColumn(0, Qt::DescendingOrder);
}

// Applies ChooseDay's answer to the controls, restarts the day scroll and then reloads pictures
// and weather. Hours, date and period must be set first, because loadView and updateMeteo read
// them back from the controls.
void CVisivoValutazioneView::dtpDataVistaCloseUp(const QDate& d) {
  const DayChoice c = ChooseDay(d, QDate::currentDate());
  if (c.future) {
    plat::ShowMessage(QString::fromUtf8(kFutureDayMessage));
    const QSignalBlocker b(ui->dtpDataVista);
    ui->dtpDataVista->setDate(QDate::currentDate());
    ui->ePeriodo->setText("LIVE");
    return;
  }
  {
    const QSignalBlocker b(ui->cbOra);
    ui->cbOra->clear();
    ui->cbOra->addItems(c.hours);
    ui->cbOra->setCurrentText(c.hour);
    ui->cbOra->setEnabled(c.hourEnabled);
  }
  {
    const QSignalBlocker b(ui->dtpDataVista);
    // May differ from the day picked: for a yearly picture ChooseDay has moved it forward to a
    // Friday.
    ui->dtpDataVista->setDate(c.date);
  }
  ui->ePeriodo->setText(c.periodo);
  ui->sbGiorni->setVisible(c.scrollVisible);
  ui->lbScorriGiorno->setVisible(c.scrollVisible);
  const int n = DaysOfPreviousMonth(QDate::currentDate());
  // The values follow the field order of DayScroll: date, start, month limit, days of the previous
  // month, period, position, previous position, maximum. Adding or moving a field there changes
  // what each one means here.
  scroll_ = {c.date, c.date, QDate::currentDate().addDays(-n), n, c.periodo, 1, 1, c.scrollMax};
  {
    // Lowering the maximum can move the value and signal a change, which would make ScrollDay step
    // away from the day just chosen.
    const QSignalBlocker b(ui->sbGiorni);
    ui->sbGiorni->setMaximum(c.scrollMax);
    ui->sbGiorni->setValue(1);
  }
  updateImg();
  updateMeteo();
}

void CVisivoValutazioneView::sbGiorniChange(int position) {
  bool reload = false;
  scroll_ = ScrollDay(scroll_, position, QDate::currentDate(), &reload);
  // ScrollDay may refuse a move and answer with another position. The bar is put back with signals
  // blocked, or this slot would run again for its own correction.
  if (ui->sbGiorni->value() != scroll_.pos) {
    const QSignalBlocker b(ui->sbGiorni);
    ui->sbGiorni->setValue(scroll_.pos);
  }
  // A refused move leaves the day as it was, so nothing is read again.
  if (!reload) return;
  {
    const QSignalBlocker b(ui->dtpDataVista);
    ui->dtpDataVista->setDate(scroll_.date);
  }
  ui->ePeriodo->setText(scroll_.periodo);
  updateMeteo();
  updateImg();
}

// Chooses a view and shows it alone, whether asked by button, scroll or a double click in the
// grid. Numbers outside 1..6 are ignored before any state changes.
void CVisivoValutazioneView::selectView(int view) {
  if (view < 1 || view > 6) return;
  views_ = 1;
  view_ = view;
  viewName_ = viewButton(ui.get(), view)->text();
  // eVista is also read by the hover code, to keep the chosen highlight on, and by play, to pick
  // the view.
  ui->eVista->setText(QString::number(view));
  {
    const QSignalBlocker b(ui->sbSViste);
    ui->sbSViste->setValue(view);
  }
  updateImg();
}

// Goes back to the view chosen last, as view_ is left unchanged, and offers the time-lapse
// controls, which showSix hides.
void CVisivoValutazioneView::showOne() {
  ui->gbAutomatico->show();
  ui->pnlViste->show();
  views_ = 1;
  updateImg();
}

void CVisivoValutazioneView::showSix() {
  ui->gbAutomatico->hide();
  ui->pnlViste->hide();
  views_ = 6;
  updateImg();
}

void CVisivoValutazioneView::renameView(int view) {
  QLabel* label = gridLabel(ui.get(), view);
  if (!label) return;
  QString text = label->text().toUpper();
  if (!plat::Msg().InputQuery("Inserisci Descrizione Vista",
                              "Inserire la descrizione  da\nvisualizzare per questa Vista", text))
    return;
  QString stored;
  RecordEditor::Guard([&] { stored = RenameView(ui->eTLCID->text().toInt(), view, text); });
  // An empty answer means no new name to show, so label and button keep the old one.
  if (stored.isEmpty()) return;
  label->setText(stored);
  viewButton(ui.get(), view)->setText(stored);
  // viewName_ is a copy of the button's text and is what the single view and the title use, so it
  // has to follow a rename of the current view.
  if (view == view_) viewName_ = stored;
}

// Shows the stored pictures of the chosen view one after another, from the date in the date field
// onwards. The call returns when the pictures end or stop() has set the flag.
void CVisivoValutazioneView::play() {
  ui->img->move(0, 0);
  ui->img->show();
  ui->pnl6Viste->hide();
  QList<StoredPicture> rows;
  RecordEditor::Guard([&] {
    // The name serves as a pattern only: TimeLapseKeyParts keeps its account, device, position and
    // ending, so the hour passed as 0 does not limit the result.
    const QString name = pictureName(ui->ePeriodo->text(), 0, ui->eVista->text().toInt());
    rows = TimeLapsePictures(name, ui->dtpDataVista->date());
  });
  if (rows.isEmpty()) {
    plat::ShowMessage("Nessuna Immagine Disponibile.");
    return;
  }
  ui->lbNoImg->hide();
  tmrLabel.start();
  ui->btStop->show();
  // Cleared before the loop, since an earlier stop leaves it set and would end this run after one
  // picture.
  stop_ = false;
  timeLapseShown_.clear();
  for (const StoredPicture& p : rows) {
    QElapsedTimer t;
    t.start();
    RecordEditor::Guard([&] {
      const QString local = fetch(p.key);
      if (QFileInfo::exists(local)) ui->img->loadFromFile(local);
    });
    timeLapseShown_ << p.key;
    // Fetching counts towards the step: with 3000 ms set and 800 ms spent, 2200 are left to wait.
    // A fetch slower than the step goes on without waiting.
    const qint64 rest = stepMs_ - t.elapsed();
    if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
    // The sleep blocks this thread, so clicks, repainting and the blinking timer are served here.
    // A click on stop therefore takes effect at the end of the current step.
    QApplication::processEvents();
    if (stop_) break;
  }
  tmrLabel.stop();
  // The blinking may have ended with the button hidden, so it is shown again explicitly.
  ui->btPlay->show();
  ui->btStop->hide();
}

void CVisivoValutazioneView::stop() {
  tmrLabel.stop();
  ui->btStop->hide();
  // Only a request: the loop in play() sees it after handling events, and then restores the play
  // button.
  stop_ = true;
}

void CVisivoValutazioneView::btInserisciNuovaClick() {
  // Planned work on the camera's place, in the work editor owned by this window.
  if (const ModuleFactory make = GetModuleFactory("TfrmLavorazione")) {
    // The window is the parent, but the pointer deletes the editor at the end of this block, so
    // editors do not pile up until the window closes.
    std::unique_ptr<QDialog> editor(make(window()));
    editor->setWindowTitle("Inserimento Lavorazione PROGRAMMATA da Controllo Visivo");
    editor->setProperty("frmSTATO", "INSERIMENTO LAVO PROG");
    editor->setProperty("fgLavo", false);
    editor->setProperty("fgLavoPROG", true);
    // The number before the first dash is passed on as text, "12" for "12-VIGNA". The properties
    // are set before exec, which returns only once the dialog is closed.
    editor->setProperty("IDAziendaDaSelezionare", lbAziD->text().section('-', 0, 0).trimmed());
    editor->setProperty("LuoghiDaInserire", lbLuogoD->text().section('-', 0, 0).trimmed());
    editor->exec();
  } else {
    OpenModule("TfrmLavorazione", window());
  }
  // Read again even if the editor was cancelled, as its result is not looked at.
  loadWorkList();
}
