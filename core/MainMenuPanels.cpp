// The main window's home panels and weather line: their controls, the events
// over them and their places, by the options cbH1..cbH8 and the window's size.
// Their data are read in MainMenuPanelReads.cpp and painted in
// MainMenuPanelPaint.cpp.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "CFP.h"
#include "ChartLook.h"
#include "DBData.h"
#include "ElidedLabel.h"
#include "Guard.h"
#include "HomePanels.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "Widgets.h"

namespace {

// The parent owns the view, and the view takes over the chart. Legend, background and margins are
// switched off, which leaves the panel's whole inner area to the plot. The series are added later
// by the paint functions.
QChartView* makeChart(QWidget* parent, const char* name) {
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 0, 0, 0));
  auto* v = new QChartView(chart, parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setRenderHint(QPainter::Antialiasing);
  // Without tracking, move events would arrive only while a button is held down.
  v->setMouseTracking(true);
  // A new style reaches the charts at once: their text, lines and slices
  // follow it without waiting for the next reading of the panels.
  ChartFollowsStyle(v, [v] { HueSlices(v); });
  return v;
}

// The parent owns the edit. Anything that filters its wheel events must sit on the viewport,
// because that is the widget a scroll area receives them on.
QTextEdit* makeRich(QWidget* parent, const char* name) {
  auto* r = new QTextEdit(parent);
  r->setObjectName(QString::fromLatin1(name));
  r->setReadOnly(true);
  r->setStyleSheet("background: rgb(40, 44, 52);");
  return r;
}

// The picture is not set here. The fixed size keeps the layout around the icon the same whatever
// is loaded later, and an empty hint means no tooltip.
plat::ImageBox* makeIcon(QWidget* parent, const QString& name, const QString& hint = {}) {
  auto* i = new plat::ImageBox(parent);
  i->setObjectName(name);
  i->setToolTip(hint);
  i->setFixedSize(20, 20);
  i->setCursor(Qt::PointingHandCursor);
  return i;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// Reuses the layout that createHomePanelBoxes gave to the boxes with a report shortcut, since a
// widget can hold only one layout. A box without a layout gets a new one: qobject_cast on null
// yields null, so both cases pass through the same test.
QVBoxLayout* boxLayout(QGroupBox* gb) {
  if (auto* l = qobject_cast<QVBoxLayout*>(gb->layout())) {
    // The report shortcut's trailing stretch goes: the contents take the room.
    if (l->count() > 0 && l->itemAt(l->count() - 1)->spacerItem()) delete l->takeAt(l->count() - 1);
    return l;
  }
  auto* l = new QVBoxLayout(gb);
  l->setContentsMargins(4, 4, 4, 4);
  return l;
}

// The year on the row of the panel's print shortcut, not on a row of its own:
// the chart below gets that height.
void yearBesideShortcut(QVBoxLayout* l, QLabel* year) {
  // Expects the shortcut as item 0, as boxLayout leaves it. In an empty layout, or one that starts
  // with a spacer or a nested layout, the year is simply appended, so the caller must add the
  // chart afterwards to have it below.
  QLayoutItem* first = l->count() > 0 ? l->itemAt(0) : nullptr;
  if (!first || !first->widget()) {
    l->addWidget(year);
    return;
  }
  QWidget* shortcut = first->widget();
  // This takes the shortcut out of the column only; it stays a child of the box and goes on living
  // until the new row picks it up.
  l->removeWidget(shortcut);
  auto* row = new QHBoxLayout();
  row->addWidget(year);
  row->addStretch();
  row->addWidget(shortcut, 0, Qt::AlignTop);
  l->insertLayout(0, row);
}

// Goes through the scroll bar's own step action, so the position stops at both ends without a
// check here. The arrow icons and the wheel share it and move by the same amount.
void scrollLine(QTextEdit* r, bool up) {
  r->verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

// A null object and an object without the property both give 0, which layoutHomePanels takes as
// "not a placed panel".
int tagOf(const QObject* o) { return o ? o->property("tag").toInt() : 0; }

}  // namespace

// Has to run before buildHomePanels, which fills these boxes through the member pointers set here.
void TfrmMainMenuSV::createHomePanelBoxes(QWidget* central) {
  // The home panels; their contents come from the home-panel functions.
  struct Panel {
    // Address of the window's member, so that the loop can store each new box in it.
    QGroupBox** box;
    const char* name;
    const char* title;
    int tag;
  };
  const Panel panels[] = {{&gbSuperfici, "gbSuperfici", "SUPERFICI", 1},
                          {&gbAlertTratta, "gbAlertTratta", "ALERT TRATTAMENTI", 2},
                          {&gbRaccolto, "gbRaccolto", "RACCOLTO", 3},
                          {&gbScadenze, "gbScadenze", "SCADENZE", 4},
                          {&gbLavorazioni, "gbLavorazioni", "LAVORAZIONI", 5},
                          {&gbMonitoraggi, "gbMonitoraggi", "MONITORAGGI", 6},
                          {&gbCostiRicavi, "gbCostiRicavi", "COSTI", 7},
                          {&gbBilancio, "gbBilancio", "BILANCIO", 8},
                          {&gbComunicazioni, "gbComunicazioni", "COMUNICAZIONI", 0}};
  for (const Panel& p : panels) {
    auto* gb = new QGroupBox(QString::fromLatin1(p.title), central);
    gb->setObjectName(QString::fromLatin1(p.name));
    // The tag, 1 to 8, is the slot a panel takes while no option has given it another.
    // gbComunicazioni has 0 and gets no tag, so it is placed only when posizionaStatistiche
    // assigns it a slot.
    if (p.tag > 0) gb->setProperty("tag", p.tag);
    *p.box = gb;
  }
  gbComunicazioni->hide();
  // Creates the box's layout with the shortcut at the top right. The stretch holds it up there
  // until boxLayout removes it to make room for the contents.
  auto reportShortcut = [this](QGroupBox* gb, const char* name) {
    auto* lay = new QVBoxLayout(gb);
    auto* img = new plat::ImageBox(gb);
    img->setObjectName(QString::fromLatin1(name));
    img->setToolTip("PERSONALIZZA STAMPE");
    img->setFixedSize(20, 20);
    img->setCursor(Qt::PointingHandCursor);
    connect(img, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::imgPersonalizzaStampeClick);
    lay->addWidget(img, 0, Qt::AlignRight | Qt::AlignTop);
    lay->addStretch();
    return img;
  };
  Image9 = reportShortcut(gbRaccolto, "Image9");
  Image11 = reportShortcut(gbCostiRicavi, "Image11");
  Image12 = reportShortcut(gbMonitoraggi, "Image12");
}

// Only builds and connects the controls; the data come later. The boxes, gbMeteo, cbAnnoSTAT and
// the two alert timers must already exist, because they are used here without a check.
void TfrmMainMenuSV::buildHomePanels() {
  // Area donut.
  {
    QVBoxLayout* l = boxLayout(gbSuperfici);
    dbcSuperfici = makeChart(gbSuperfici, "dbcSuperfici");
    lbAnnoSuperfici = makeLabel(gbSuperfici, "lbAnnoSuperfici");
    l->addWidget(lbAnnoSuperfici);
    l->addWidget(dbcSuperfici, 1);
  }
  // Treatment alerts.
  auto richPanel = [this](QGroupBox* gb, QTextEdit*& re, const char* name, const char* up, const char* down,
                          plat::ImageBox** extra, const QString& extraName, const QString& extraHint) {
    // The edit is passed by reference so that the member itself is filled, while a null extra
    // would leave out the icon on the left of the bar.
    QVBoxLayout* l = boxLayout(gb);
    auto* bar = new QHBoxLayout();
    re = makeRich(gb, name);
    if (extra) {
      *extra = makeIcon(gb, extraName, extraHint);
      bar->addWidget(*extra);
    }
    bar->addStretch();
    plat::ImageBox* u = makeIcon(gb, QString::fromLatin1(up));
    plat::ImageBox* d = makeIcon(gb, QString::fromLatin1(down));
    // The lambda copies the pointer as it is now, so makeRich must have filled it before this
    // line.
    connect(u, &plat::ImageBox::clicked, this, [re] { scrollLine(re, true); });
    connect(d, &plat::ImageBox::clicked, this, [re] { scrollLine(re, false); });
    bar->addWidget(u);
    bar->addWidget(d);
    l->addLayout(bar);
    l->addWidget(re, 1);
  };
  // This icon has no tooltip; the timeout of tmrAlertTratta, connected below, flips its
  // visibility.
  richPanel(gbAlertTratta, reAlertTratta, "reAlertTratta", "Image7", "Image13", &imgAlertTratta, "imgAlertTratta", {});
  richPanel(gbLavorazioni, reLavorazioni, "reLavorazioni", "Image16", "Image17", &imgRefreshLavo, "imgRefreshLavo",
            "REFRESH LAVORAZIONI");
  richPanel(gbComunicazioni, reMsg, "reMsg", "Image14", "Image15", &imgRefreshTRAPP, "imgRefreshTRAPP",
            "REFRESH MESSAGGI UTENTE");
  // The filter goes on the viewports, and homePanelEvent gets back to the edit through the
  // viewport's parent.
  for (QTextEdit* re : {reAlertTratta, reLavorazioni, reMsg}) re->viewport()->installEventFilter(this);
  connect(imgRefreshLavo, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::refreshLavorazioni);
  connect(imgRefreshTRAPP, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::refreshMsg);

  {
    QVBoxLayout* l = boxLayout(gbRaccolto);
    dbcRaccolto = makeChart(gbRaccolto, "dbcRaccolto");
    lbAnnoRaccolto = makeLabel(gbRaccolto, "lbAnnoRaccolto");
    yearBesideShortcut(l, lbAnnoRaccolto);
    l->addWidget(dbcRaccolto, 1);
  }
  {
    QVBoxLayout* l = boxLayout(gbScadenze);
    dbcAlertScadenze = makeChart(gbScadenze, "dbcAlertScadenze");
    // homePanelEvent recognises this chart by the object name given above, so the two strings must
    // stay equal or its wheel and double click stop working.
    dbcAlertScadenze->viewport()->installEventFilter(this);
    imgAlertScadenze = makeIcon(gbScadenze, "imgAlertScadenze");
    l->addWidget(imgAlertScadenze);
    l->addWidget(dbcAlertScadenze, 1);
  }
  {
    // There is no year label here, as the reading of this panel depends on the account alone. The
    // shortcut keeps its own row above the chart.
    QVBoxLayout* l = boxLayout(gbMonitoraggi);
    dbcMonitoraggi = makeChart(gbMonitoraggi, "dbcMonitoraggi");
    l->addWidget(dbcMonitoraggi, 1);
  }
  {
    QVBoxLayout* l = boxLayout(gbCostiRicavi);
    dbcCostiRicavi = makeChart(gbCostiRicavi, "dbcCostiRicavi");
    lbAnnoCosti = makeLabel(gbCostiRicavi, "lbAnnoCosti");
    yearBesideShortcut(l, lbAnnoCosti);
    l->addWidget(dbcCostiRicavi, 1);
  }
  {
    QVBoxLayout* l = boxLayout(gbBilancio);
    dbcBilancio = makeChart(gbBilancio, "dbcBilancio");
    lbAnnoBilancio = makeLabel(gbBilancio, "lbAnnoBilancio");
    l->addWidget(lbAnnoBilancio);
    l->addWidget(dbcBilancio, 1);
  }

  QWidget* central = centralWidget();
  // Both hints belong to the central widget and to no layout, so they can lie across several
  // panels and be moved freely.
  reHint = makeRich(central, "reHint");
  // Lets the wheel scroll the hint line by line while the pointer is over the hint itself.
  reHint->viewport()->installEventFilter(this);
  reHint->hide();
  Panel_Hint = makeLabel(central, "Panel_Hint");
  Panel_Hint->setStyleSheet("background: rgb(255, 251, 240); color: black; padding: 3px;");
  Panel_Hint->hide();
  // The pointer back on the background takes the charts' hints away.
  central->setMouseTracking(true);
  central->installEventFilter(this);

  // The weather line: the place across the whole box, under it the statistics
  // year and the planned/actual switch in one narrow column beside the values.
  auto* meteo = qobject_cast<QHBoxLayout*>(gbMeteo->layout());
  tsPrevReali = new plat::ToggleSwitch(gbMeteo);
  tsPrevReali->setObjectName("tsPrevReali");
  tsPrevReali->setText("Previsto");
  // Set before toggled is connected, so building the window starts no refresh. For the same reason
  // the text has to be set by hand above.
  tsPrevReali->setChecked(true);
  imgAttivaAnimazione = makeIcon(gbMeteo, "imgAttivaAnimazione");
  auto* line = new QWidget(gbMeteo);
  line->setObjectName("pnlMeteo");
  auto* grid = new QGridLayout(line);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  auto elided = [](QWidget* parent, const QString& name, const QString& text) {
    auto* l = new plat::ElidedLabel(text, parent, plat::ElidedLabel::kSlot);
    l->setObjectName(name);
    return l;
  };
  lbMeteoMain = elided(gbMeteo, "lbMeteoMain", "..");
  // Short values two rows of eight pairs, the forecast texts share the third.
  const char* cells[][2] = {{"ImgMoon", "lbCresceCala"},       {"imgNMoon", "lbNuovaLuna"},
                            {"imgFMoon", "lbLunaPiena"},       {"imgSunrise", "lbSunRise"},
                            {"imgSunset", "lbSunSet"},         {"imgTempMin", "lbTempMin"},
                            {"imgTempMax", "lbTempMax"},       {nullptr, nullptr},
                            {"imgVentoMattina", "lbVentoMattina"}, {"imgVentoPom", "lbVentoPom"},
                            {"imgPerPrecMatt", "lbPerPrecMat"}, {"imgPerPrecPom", "lbPerPrecPom"},
                            {"imgMMPioggiaMat", "lbMMPioggiaMat"}, {"imgMMPioggiaPom", "lbMMPioggiaPom"},
                            {"imgUmiditaMat", "lbUmiditaMat"}, {"imgUmiditaPom", "lbUmiditaPom"},
                            {"imgPrevMattino", "lbPrevDescMattino"}, {"imgPrevPom", "lbPrevDescPom"}};
  // Each pair takes two grid columns, icon then value. Entry 9 goes to row 1, columns 2 and 3.
  // Entries 16 and 17 are the forecast texts in row 2: their icons are in columns 0 and 8, and
  // each text spans the 7 columns after its icon, 1 to 7 and 9 to 15.
  constexpr int kPairs = 8;
  for (int i = 0; i < int(std::size(cells)); ++i) {
    // The null pair holds the eighth place of the first row open. Without it, every later entry
    // would move one place back and the rows would no longer match.
    if (!cells[i][0]) continue;
    const bool text = i >= 2 * kPairs;
    const int row = i / kPairs, col = text ? (i - 2 * kPairs) * kPairs : 2 * (i % kPairs);
    grid->addWidget(makeIcon(line, QString::fromLatin1(cells[i][0])), row, col);
    grid->addWidget(elided(line, QString::fromLatin1(cells[i][1]), "-"), row, col + 1, 1, text ? kPairs - 1 : 1);
  }
  // Column 15, the last value column, takes the spare width, so the pairs before it stay close
  // together.
  grid->setColumnStretch(2 * kPairs - 1, 1);
  // If gbMeteo has no horizontal layout, the controls above still exist and can be used, but
  // nothing places them.
  if (meteo) {
    while (QLayoutItem* item = meteo->takeAt(0)) {
      if (item->widget()) item->widget()->setParent(gbMeteo);
      else delete item;
    }
    meteo->setContentsMargins(6, 3, 6, 3);
    // Found by name among the children of gbMeteo, where it remains after leaving the old layout.
    // If it is absent, the first row of the narrow column stays empty.
    auto* year = gbMeteo->findChild<QLabel*>("lbAnnoSTAT");
    auto* left = new QGridLayout;
    left->setSpacing(2);
    if (year) left->addWidget(year, 0, 0, 1, 2);
    left->addWidget(cbAnnoSTAT, 1, 0);
    left->addWidget(imgAttivaAnimazione, 1, 1);
    left->addWidget(tsPrevReali, 2, 0, 1, 2);
    auto* below = new QHBoxLayout;
    below->setSpacing(8);
    below->addLayout(left);
    below->addWidget(line, 1);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(lbMeteoMain);
    column->addLayout(below);
    meteo->addLayout(column);
  }

  // The switch already has its new state when toggled is emitted, so both refreshes read the right
  // value from it. They return at once without a connection or a valid year.
  connect(tsPrevReali, &QAbstractButton::toggled, this, [this](bool on) {
    tsPrevReali->setText(on ? "Previsto" : "Reale");
    refreshBilancio();
    refreshRaccolto();
    if (fgAnimazione) dbcBilancio->chart()->setAnimationOptions(QChart::SeriesAnimations);
  });
  connect(imgAttivaAnimazione, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::playAnimations);
  // The activated signal comes only from the user's choice, so filling the list in code starts no
  // reading. Picking the same year again does read it again.
  connect(cbAnnoSTAT, &QComboBox::activated, this, &TfrmMainMenuSV::attivaSTATISTICHE);
  // Works as a single shot: the timer stops itself after setting the flag. With fgAnimazione off,
  // attivaSTATISTICHE sets the flag directly.
  connect(tmrHintChart, &QTimer::timeout, this, [this] {
    fgHintChart = true;
    tmrHintChart->stop();
  });
  // isVisible() is also false while the panel is hidden. Each timeout then asks for the icon to be
  // shown, so it is not left switched off when the panel returns.
  connect(tmrAlertTratta, &QTimer::timeout, this, [this] { imgAlertTratta->setVisible(!imgAlertTratta->isVisible()); });
  connect(tmrAlertScadenze, &QTimer::timeout, this,
          [this] { imgAlertScadenze->setVisible(!imgAlertScadenze->isVisible()); });
}

// A result of true means the event is used up here; false lets the watched widget handle it as
// usual.
bool TfrmMainMenuSV::homePanelEvent(QObject* watched, QEvent* e) {
  if (watched == centralWidget()) {
    // A move over a panel reaches the background too, when the panel lets it
    // go: only the background's own points count.
    QPointF at;
    if (e->type() == QEvent::Enter) at = static_cast<QEnterEvent*>(e)->position();
    else if (e->type() == QEvent::MouseMove) at = static_cast<QMouseEvent*>(e)->position();
    else return false;
    // childAt passes over hidden children, so a hidden panel's place counts as background.
    if (!centralWidget()->childAt(at.toPoint())) {
      reHint->hide();
      Panel_Hint->hide();
    }
    return false;
  }
  QObject* owner = watched->parent();
  if (!owner) return false;
  if (e->type() == QEvent::Wheel) {
    // One line per turn of the wheel; over the deadline chart it scrolls its hint.
    const bool up = static_cast<QWheelEvent*>(e)->angleDelta().y() > 0;
    if (owner->objectName() == "dbcAlertScadenze") {
      scrollLine(reHint, up);
      // Used up, or the widget's own wheel handling would follow this step.
      return true;
    }
    if (auto* re = qobject_cast<QTextEdit*>(owner)) {
      scrollLine(re, up);
      return true;
    }
    return false;
  }
  if (e->type() == QEvent::MouseButtonDblClick && owner->objectName() == "dbcAlertScadenze") {
    // The deadline chart opens the alerts, then shows what is left of them.
    Guard([&] {
      if (!OpenModule("TfrmMainAlert", this)) plat::ShowMessage("Funzione non ancora disponibile");
    });
    // Runs whether or not the module could be opened. It waits for panels still being read before
    // it paints.
    refreshAlertScadenze();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- layout

QRect HomePanelGridRect(int slot, const QRect& area) {
  // Any slot outside 1 to 8 gets a null rectangle.
  if (slot < 1 || slot > 8) return {};
  constexpr int gap = 13;
  // Four columns and two rows with a gap between neighbours. An area of 1000 by 500 at (48, 100)
  // gives w = 961 / 4 = 240.25, so 240, and h = 487 / 2 = 243.5, so 244. Slot 6 is then column 1
  // of the second row: left 48 + 253 = 301, top 100 + 244 + 13 = 357. Rounding can leave the grid
  // a pixel short of the area or over it: here 999 wide and 501 high.
  const int w = int(RoundHalfEven((area.width() - 3 * gap) / 4.0, 0));
  const int h = int(RoundHalfEven((area.height() - gap) / 2.0, 0));
  const int top = slot <= 4 ? area.top() : area.top() + h + gap;
  const int col = (slot - 1) % 4;
  return QRect(area.left() + col * (w + gap), top, w, h);
}

QRect TfrmMainMenuSV::homePanelsArea() const {
  // bottom() is the last row inside gbInfo, so 1 leads to the first free row and 5 is the distance
  // kept. With a bottom of 119 the panels start at 125. The geometry of gbInfo must be up to date,
  // which is why UpdateMeteo calls layoutFixedParts first.
  const int top = gbInfo->geometry().bottom() + 1 + 5;
  // Both corner points belong to the rectangle, hence the 1 taken off the width and the height.
  return QRect(QPoint(48, top), QPoint(width() - 1 - kEdge, height() - 1 - kEdge));
}

QRect TfrmMainMenuSV::slotRect(int slot) const { return HomePanelGridRect(slot, homePanelsArea()); }

void TfrmMainMenuSV::layoutHomePanels() {
  // A panel placed by the layout options keeps its slot.
  for (QGroupBox* gb : centralWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    // A valid "slot" set by posizionaStatistiche wins over the tag. Boxes with neither give 0 and
    // are left where they are. A hidden panel may receive the same place as a shown one through
    // its tag, which does not show.
    const int slot = gb->property("slot").isValid() ? gb->property("slot").toInt() : tagOf(gb);
    if (slot > 0) gb->setGeometry(slotRect(slot));
  }
  oldFormW = width();
  oldFormH = height();
}

void TfrmMainMenuSV::posizionaStatistiche() {
  QList<QVariant> options;
  for (int i = 1; i <= 8; ++i)
    options << (MCFP && MDBData && MDBData->FDConnection.Connected()
                    ? MCFP->GetOptionFromDatabase("cbH" + QString::number(i))
                    : QVariant());
  // Without a connection the options are eight invalid values, and HomeLayout decides from those.
  // Its result is read at 1 to 8, so it needs at least nine entries.
  const QVector<QString> layout = HomeLayout(options);
  // The order must match HomePanelNamesBySlot, because the index of a name there picks the box
  // here.
  QGroupBox* const panels[] = {gbComunicazioni, gbSuperfici,   gbAlertTratta, gbRaccolto, gbScadenze,
                               gbLavorazioni,   gbMonitoraggi, gbCostiRicavi, gbBilancio};
  // Every panel is hidden and loses its slot first. Otherwise one that is no longer in the options
  // would stay on screen, and layoutHomePanels would keep it in its old place. An invalid QVariant
  // removes the property.
  for (QGroupBox* gb : panels) {
    gb->hide();
    gb->setProperty("slot", QVariant());
  }
  for (int slot = 1; slot <= 8; ++slot) {
    const int which = HomePanelNamesBySlot().indexOf(layout[slot]);
    // A name that is not in the list leaves its slot empty. A name given twice, say in slots 2 and
    // 5, ends up in 5, as the later pass moves the same box.
    if (which < 0) continue;
    QGroupBox* gb = panels[which];
    gb->setProperty("slot", slot);
    gb->setGeometry(slotRect(slot));
    gb->show();
  }
}
