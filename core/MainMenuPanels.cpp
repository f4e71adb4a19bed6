// The main window's home panels and weather line: their controls, the layout
// by the options cbH1..cbH8, and the refresh of each panel from its query.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QPen>
#include <QFontMetrics>
#include <QLineSeries>
#include <QLocale>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPieSeries>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include "AccountSql.h"
#include "CFP.h"
#include "Options.h"
#include "ChartLook.h"
#include "DBData.h"
#include "Forecast.h"
#include "Guard.h"
#include "HomePanels.h"
#include "Installation.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "Storage.h"
#include "ElidedLabel.h"
#include "Widgets.h"

#include <algorithm>
#include <cmath>

using plat::DbError;

namespace {

QChartView* makeChart(QWidget* parent, const char* name) {
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 0, 0, 0));
  auto* v = new QChartView(chart, parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setRenderHint(QPainter::Antialiasing);
  v->setMouseTracking(true);
  return v;
}

QTextEdit* makeRich(QWidget* parent, const char* name) {
  auto* r = new QTextEdit(parent);
  r->setObjectName(QString::fromLatin1(name));
  r->setReadOnly(true);
  r->setStyleSheet("background: rgb(40, 44, 52);");
  return r;
}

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
  QLayoutItem* first = l->count() > 0 ? l->itemAt(0) : nullptr;
  if (!first || !first->widget()) {
    l->addWidget(year);
    return;
  }
  QWidget* shortcut = first->widget();
  l->removeWidget(shortcut);
  auto* row = new QHBoxLayout();
  row->addWidget(year);
  row->addStretch();
  row->addWidget(shortcut, 0, Qt::AlignTop);
  l->insertLayout(0, row);
}

void scrollLine(QTextEdit* r, bool up) {
  r->verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

void writeLines(QTextEdit* r, const QList<RichLine>& lines) {
  r->clear();
  // One edit for all the lines: the text is laid out once, not after each
  // of a thousand messages.
  QTextCursor c(r->document());
  c.beginEditBlock();
  bool first = true;
  for (const RichLine& l : lines) {
    QTextCharFormat f;
    f.setForeground(l.color);
    f.setFontWeight(l.bold ? QFont::Bold : QFont::Normal);
    if (!first) c.insertBlock();
    c.insertText(l.text, f);
    first = false;
  }
  c.endEditBlock();
  r->verticalScrollBar()->setValue(0);
}

void iconPicture(plat::ImageBox* box, const QString& file) {
  const QString path = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + file);
  box->loadFromFile(path);
  box->setProperty("pictureFile", path);
}

void clearChart(QChart* ch) {
  ch->removeAllSeries();
  for (QAbstractAxis* a : ch->axes()) {
    ch->removeAxis(a);
    delete a;
  }
}

void fillBars(QChartView* v, const QString& name, const QList<ChartBar>& bars, double width = 0.8) {
  QChart* ch = v->chart();
  clearChart(ch);
  QStringList cats;
  QList<double> values;
  for (const ChartBar& b : bars) {
    cats << b.label;
    values << b.value;
  }
  // One colour per bar.
  QStackedBarSeries* series = ColouredBars(ch, cats, values, {});
  series->setName(name);
  series->setBarWidth(width);
  // Counts read as whole numbers.
  const bool whole = std::all_of(values.cbegin(), values.cend(), [](double x) { return x == std::floor(x); });
  if (auto* y = qobject_cast<QValueAxis*>(ch->axes(Qt::Vertical).value(0)); y && whole) y->setLabelFormat("%d");
  FinishChart(v);
  CategoryLabelsFitWidth(ch);
}

void fillDonut(QChartView* v, const QString& name, const QList<ChartBar>& slices) {
  QChart* ch = v->chart();
  ch->removeAllSeries();
  auto* pie = new QPieSeries();
  pie->setName(name);
  pie->setHoleSize(0.45);
  pie->setPieSize(0.9);
  for (const ChartBar& b : slices) pie->append(b.label, std::abs(b.value));
  ch->addSeries(pie);
  // A panel is too small for names beside the slices: they took the ring's
  // room and thin slices piled theirs up. The legend at the side names every
  // slice and takes no height from the ring.
  for (QPieSlice* slice : pie->slices()) slice->setLabelVisible(false);
  // The chart theme's shades of blue ran from light to near black: on the
  // dark panels a slice and its legend mark vanished. A hue each, legible.
  const QColor behind = v->viewport()->palette().color(v->viewport()->backgroundRole());
  for (int i = 0; i < pie->count(); ++i) pie->slices()[i]->setColor(LegibleOn(BarColour(i), behind));
  QFont small = v->font();
  small.setPointSizeF(std::max(6.5, small.pointSizeF() * 0.75));
  ch->legend()->setFont(small);
  // The legend gets at most some of the chart's width: the chart's own frame
  // inside the panel would only cut the longer names.
  ch->layout()->setContentsMargins(0, 0, 0, 0);
  ch->legend()->setAlignment(Qt::AlignRight);
  ch->legend()->setShowToolTips(true);  // a name cut short shows whole on the pointer
  ch->legend()->setVisible(!slices.isEmpty());
  // The chart's layout would give the legend only what is left beside the
  // ring and cut the names ("MONTALCI…"): it asks for its longest name.
  int longest = 0;
  const QFontMetrics fm(small);
  for (const ChartBar& b : slices) longest = std::max(longest, fm.horizontalAdvance(b.label));
  ch->legend()->setMinimumWidth(longest + fm.height() + 40);
  FinishChart(v);
}

}  // namespace

int TfrmMainMenuSV::selectedYear() const { return cbAnnoSTAT->currentText().toInt(); }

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
    connect(u, &plat::ImageBox::clicked, this, [re] { scrollLine(re, true); });
    connect(d, &plat::ImageBox::clicked, this, [re] { scrollLine(re, false); });
    bar->addWidget(u);
    bar->addWidget(d);
    l->addLayout(bar);
    l->addWidget(re, 1);
  };
  richPanel(gbAlertTratta, reAlertTratta, "reAlertTratta", "Image7", "Image13", &imgAlertTratta, "imgAlertTratta", {});
  richPanel(gbLavorazioni, reLavorazioni, "reLavorazioni", "Image16", "Image17", &imgRefreshLavo, "imgRefreshLavo",
            "REFRESH LAVORAZIONI");
  richPanel(gbComunicazioni, reMsg, "reMsg", "Image14", "Image15", &imgRefreshTRAPP, "imgRefreshTRAPP",
            "REFRESH MESSAGGI UTENTE");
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
    dbcAlertScadenze->viewport()->installEventFilter(this);
    imgAlertScadenze = makeIcon(gbScadenze, "imgAlertScadenze");
    l->addWidget(imgAlertScadenze);
    l->addWidget(dbcAlertScadenze, 1);
  }
  {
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
  reHint = makeRich(central, "reHint");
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
  constexpr int kPairs = 8;
  for (int i = 0; i < int(std::size(cells)); ++i) {
    if (!cells[i][0]) continue;
    const bool text = i >= 2 * kPairs;
    const int row = i / kPairs, col = text ? (i - 2 * kPairs) * kPairs : 2 * (i % kPairs);
    grid->addWidget(makeIcon(line, QString::fromLatin1(cells[i][0])), row, col);
    grid->addWidget(elided(line, QString::fromLatin1(cells[i][1]), "-"), row, col + 1, 1, text ? kPairs - 1 : 1);
  }
  grid->setColumnStretch(2 * kPairs - 1, 1);
  if (meteo) {
    while (QLayoutItem* item = meteo->takeAt(0)) {
      if (item->widget()) item->widget()->setParent(gbMeteo);
      else delete item;
    }
    meteo->setContentsMargins(6, 3, 6, 3);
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

  connect(tsPrevReali, &QAbstractButton::toggled, this, [this](bool on) {
    tsPrevReali->setText(on ? "Previsto" : "Reale");
    refreshBilancio();
    refreshRaccolto();
    if (fgAnimazione) dbcBilancio->chart()->setAnimationOptions(QChart::SeriesAnimations);
  });
  connect(imgAttivaAnimazione, &plat::ImageBox::clicked, this, &TfrmMainMenuSV::playAnimations);
  connect(cbAnnoSTAT, &QComboBox::activated, this, &TfrmMainMenuSV::attivaSTATISTICHE);
  connect(tmrHintChart, &QTimer::timeout, this, [this] {
    fgHintChart = true;
    tmrHintChart->stop();
  });
  connect(tmrAlertTratta, &QTimer::timeout, this, [this] { imgAlertTratta->setVisible(!imgAlertTratta->isVisible()); });
  connect(tmrAlertScadenze, &QTimer::timeout, this,
          [this] { imgAlertScadenze->setVisible(!imgAlertScadenze->isVisible()); });
}

bool TfrmMainMenuSV::homePanelEvent(QObject* watched, QEvent* e) {
  if (watched == centralWidget()) {
    // A move over a panel reaches the background too, when the panel lets it
    // go: only the background's own points count.
    QPointF at;
    if (e->type() == QEvent::Enter) at = static_cast<QEnterEvent*>(e)->position();
    else if (e->type() == QEvent::MouseMove) at = static_cast<QMouseEvent*>(e)->position();
    else return false;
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
    refreshAlertScadenze();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- layout

void TfrmMainMenuSV::posizionaStatistiche() {
  QList<QVariant> options;
  for (int i = 1; i <= 8; ++i)
    options << (MCFP && MDBData && MDBData->FDConnection.Connected()
                    ? MCFP->GetOptionFromDatabase("cbH" + QString::number(i))
                    : QVariant());
  const QVector<QString> layout = HomeLayout(options);
  QGroupBox* const panels[] = {gbComunicazioni, gbSuperfici,   gbAlertTratta, gbRaccolto, gbScadenze,
                               gbLavorazioni,   gbMonitoraggi, gbCostiRicavi, gbBilancio};
  for (QGroupBox* gb : panels) {
    gb->hide();
    gb->setProperty("slot", QVariant());
  }
  for (int slot = 1; slot <= 8; ++slot) {
    const int which = HomePanelNamesBySlot().indexOf(layout[slot]);
    if (which < 0) continue;
    QGroupBox* gb = panels[which];
    gb->setProperty("slot", slot);
    gb->setGeometry(slotRect(slot));
    gb->show();
  }
}

// ---------------------------------------------------------------- statistics

namespace {
bool connected() { return MDBData && MDBData->FDConnection.Connected(); }
void commitMain() {
  if (MDBData->FDTransaction.Active()) CustomCommitTransaction(MDBData->FDTransaction);
}
}  // namespace

void TfrmMainMenuSV::attivaSTATISTICHE() {
  const QString yearText = cbAnnoSTAT->currentText();
  for (QLabel* l : {lbAnnoSuperfici, lbAnnoRaccolto, lbAnnoCosti, lbAnnoBilancio}) l->setText(yearText);
  auto animate = [this] {
    if (fgAnimazione)
      playAnimations();
    else
      fgHintChart = true;
  };
  if (!connected()) return animate();
  // The readings see what this session wrote before.
  if (!Guard([] { commitMain(); })) return animate();
  const int acc = AccountUtente;
  const int year = selectedYear();
  const bool planned = tsPrevReali->isChecked();
  const QDate today = QDate::currentDate();
  const QDateTime now = QDateTime::currentDateTime();
  // The readers take the panels in this order: those that read a season's
  // rows first, so that no reader is left with one of them at the end.
  std::vector<PanelReader::Reading> readings;
  readings.push_back([=, this] {
    return [this, bars = LoadScadenze(acc, today)] { paintScadenze(bars); };
  });
  readings.push_back([=, this] { return [this, bars = LoadMonitoraggi(acc)] { paintMonitoraggi(bars); }; });
  readings.push_back([=, this] {
    return [this, rows = LoadLavorazioni(acc, today)] { paintLavorazioni(rows); };
  });
  if (year > 0) {
    readings.push_back([=, this] {
      return [this, sums = LoadBalanceSums(acc, year, planned), planned] { paintBilancio(sums, planned); };
    });
    readings.push_back([=, this] {
      return [this, bars = LoadRaccolta(acc, year, planned)] { paintRaccolto(bars); };
    });
    readings.push_back([=, this] {
      return [this, slices = LoadSuperfici(acc, year)] { fillDonut(dbcSuperfici, "SUPERFICI", slices); };
    });
    readings.push_back([=, this] { return [this, rows = LoadCostiRicavi(acc, year)] { paintCosti(rows); }; });
  }
  readings.push_back([=, this] {
    return [this, rows = LoadAlertTratta(acc, today), today] { paintAlertTratta(rows, today); };
  });
  readings.push_back([=, this] { return [this, rows = LoadMsg(acc, now)] { paintMsg(rows); }; });
  panelReader->start(MDBData->FDConnection, std::move(readings), animate);
}

void TfrmMainMenuSV::finishPanels() { panelReader->finish(); }

void TfrmMainMenuSV::playAnimations() {
  fgHintChart = false;
  tmrHintChart->start();
  for (QChartView* v : {dbcSuperfici, dbcRaccolto, dbcAlertScadenze, dbcMonitoraggi, dbcCostiRicavi, dbcBilancio})
    v->chart()->setAnimationOptions(QChart::SeriesAnimations);
}

// Each refresh below reads its panel on the session's connection, after
// the panels still being read elsewhere have painted: an older reading must
// not paint over it.

void TfrmMainMenuSV::refreshAlertTratta() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    const QDate today = QDate::currentDate();
    paintAlertTratta(LoadAlertTratta(AccountUtente, today), today);
  });
}

void TfrmMainMenuSV::paintAlertTratta(const QList<AlertTrattaRow>& rows, const QDate& today) {
  writeLines(reAlertTratta, AlertTrattaLines(rows, today));
  iconPicture(imgAlertTratta, rows.isEmpty() ? "OK.png" : "KO.png");
  if (rows.isEmpty()) {
    tmrAlertTratta->stop();
    imgAlertTratta->show();
  } else {
    tmrAlertTratta->start();
  }
}

void TfrmMainMenuSV::refreshLavorazioni() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    paintLavorazioni(LoadLavorazioni(AccountUtente, QDate::currentDate()));
  });
}

void TfrmMainMenuSV::paintLavorazioni(const QList<LavorazioneRow>& rows) {
  writeLines(reLavorazioni, LavorazioniLines(rows));
}

void TfrmMainMenuSV::refreshMsg() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    paintMsg(LoadMsg(AccountUtente, QDateTime::currentDateTime()));
  });
}

void TfrmMainMenuSV::paintMsg(const QList<MsgRow>& rows) {
  reMsg->setVisible(!rows.isEmpty());
  writeLines(reMsg, MsgLines(rows));
}

void TfrmMainMenuSV::refreshAlertScadenze() {
  if (!connected()) return;
  finishPanels();
  Guard([&] {
    commitMain();
    paintScadenze(LoadScadenze(AccountUtente, QDate::currentDate()));
  });
}

void TfrmMainMenuSV::paintScadenze(const QList<ChartBar>& bars) {
  barsScadenze = bars;
  fillBars(dbcAlertScadenze, "SCADENZE", barsScadenze);
  for (QAbstractAxis* a : dbcAlertScadenze->chart()->axes()) a->setVisible(!barsScadenze.isEmpty());
  iconPicture(imgAlertScadenze, barsScadenze.isEmpty() ? "OK.png" : "KO.png");
  if (barsScadenze.isEmpty())
    tmrAlertScadenze->stop();
  else
    tmrAlertScadenze->start();
  imgAlertScadenze->show();
  if (auto* s = qobject_cast<QAbstractBarSeries*>(dbcAlertScadenze->chart()->series().value(0)))
    connect(s, &QAbstractBarSeries::hovered, this, [this](bool on, int i, QBarSet*) { showDeadlineHint(on ? i : -1); });
}

void TfrmMainMenuSV::showDeadlineHint(int index) {

  if (!fgHintChart) return;
  if (index < 0 || index >= barsScadenze.size()) {
    reHint->hide();
    return;
  }
  writeLines(reHint, DeadlineHintLines(barsScadenze[index].hint));
  reHint->resize(180, 120);
  const QPoint at = dbcAlertScadenze->mapTo(this, dbcAlertScadenze->mapFromGlobal(QCursor::pos()));
  reHint->move(at.x() - reHint->width() / 2, at.y() - reHint->height() - 2);
  reHint->raise();
  reHint->show();
}

// The hovered bar's hint follows the mouse; bars is read at hover time.
void TfrmMainMenuSV::connectBarHint(QChartView* view, const QList<ChartBar>* bars) {
  auto* s = qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
  if (!s) return;
  connect(s, &QAbstractBarSeries::hovered, this, [this, bars](bool on, int i, QBarSet*) {
    if (!fgHintChart || !on) return Panel_Hint->hide();
    Panel_Hint->setText(bars->value(i).hint);
    Panel_Hint->adjustSize();
    Panel_Hint->move(mapFromGlobal(QCursor::pos()) - QPoint(Panel_Hint->width() / 2, Panel_Hint->height() + 4));
    Panel_Hint->raise();
    Panel_Hint->show();
  });
}

void TfrmMainMenuSV::paintCosti(const QList<CostiRow>& costs) {
  QChart* ch = dbcCostiRicavi->chart();
  clearChart(ch);
  auto* ope = new QLineSeries();
  ope->setName("DIPENDENTI");
  ope->setColor(Qt::yellow);
  auto* fito = new QLineSeries();
  fito->setName("FITO");
  fito->setColor(QColor(255, 128, 64));
  // The months with costs, named, one category each.
  auto* months = new QBarCategoryAxis();
  for (const CostiRow& c : costs) {
    ope->append(months->count(), c.operatori);
    fito->append(months->count(), c.fito);
    months->append(c.nomeMese);
  }
  ch->addSeries(ope);
  ch->addSeries(fito);
  ch->addAxis(months, Qt::AlignBottom);
  auto* euro = new QValueAxis();
  ch->addAxis(euro, Qt::AlignLeft);
  for (QLineSeries* s : {ope, fito}) {
    s->setPointsVisible(true);
    s->attachAxis(months);
    s->attachAxis(euro);
  }
  // Two lines in a small panel: the second dashed, both thick enough to tell apart.
  for (QLineSeries* s : {ope, fito}) {
    QPen pen = s->pen();
    pen.setWidthF(2);
    if (s == fito) pen.setStyle(Qt::DashLine);
    s->setPen(pen);
  }
  // The legend in one short line, the plot the rest of the height.
  QFont small = dbcCostiRicavi->font();
  small.setPointSizeF(std::max(6.5, small.pointSizeF() * 0.8));
  ch->legend()->setFont(small);
  ch->layout()->setContentsMargins(0, 0, 0, 0);
  ch->legend()->setVisible(true);
  ch->legend()->setAlignment(Qt::AlignTop);
  FinishChart(dbcCostiRicavi);
  ValueTicksFitHeight(ch);
}

void TfrmMainMenuSV::paintMonitoraggi(const QList<ChartBar>& bars) {
  barsMonitoraggi = bars;
  fillBars(dbcMonitoraggi, "MONITORAGGI", barsMonitoraggi);
  connectBarHint(dbcMonitoraggi, &barsMonitoraggi);
}

void TfrmMainMenuSV::refreshRaccolto() {
  if (!connected() || selectedYear() <= 0) return;
  finishPanels();
  Guard([&] { paintRaccolto(LoadRaccolta(AccountUtente, selectedYear(), tsPrevReali->isChecked())); });
}

void TfrmMainMenuSV::paintRaccolto(const QList<ChartBar>& bars) {
  barsRaccolto = bars;
  fillBars(dbcRaccolto, "RACCOLTO", barsRaccolto, 0.25);
  connectBarHint(dbcRaccolto, &barsRaccolto);
}

void TfrmMainMenuSV::refreshBilancio() {
  if (!connected() || selectedYear() <= 0) return;
  finishPanels();
  const bool planned = tsPrevReali->isChecked();
  Guard([&] { paintBilancio(LoadBalanceSums(AccountUtente, selectedYear(), planned), planned); });
}

// The ring reads its rows back from the table they are written to, on the
// session's connection: the table's one writer.
void TfrmMainMenuSV::paintBilancio(const BalanceSums& sums, bool planned) {
  Guard([&] {
    WriteBalanceRows(AccountUtente, BalanceRows(sums, planned));
    fillDonut(dbcBilancio, "COSTI RICAVI DELTA", LoadBilancio(AccountUtente));
  });
}

// ---------------------------------------------------------------- weather

void TfrmMainMenuSV::UpdateMeteo() {
  if (!connected() || !MCFP) return;
  const QVariant place = MCFP->GetOptionFromDatabase("LuogoMeteoDefLuogo");
  if (gbMeteo->isHidden() != place.isNull()) {
    // The band above the panels changes height with it.
    gbMeteo->setHidden(place.isNull());
    layoutFixedParts();
    layoutHomePanels();
  }
  if (place.isNull()) return;
  auto coordinate = [](const QVariant& v, const QString& fallback) {
    QString t = v.isNull() || v.toString().trimmed().isEmpty() ? fallback : v.toString().trimmed();
    bool ok = false;
    double d = t.replace(',', '.').toDouble(&ok);
    if (!ok) d = QString(fallback).replace(',', '.').toDouble();
    return d;
  };
  const double lat =
      coordinate(MCFP->GetOptionFromDatabase("LuogoMeteoDefLAT"), OptionDefault("LuogoMeteoDefLAT").toString());
  const double lng =
      coordinate(MCFP->GetOptionFromDatabase("LuogoMeteoDefLNG"), OptionDefault("LuogoMeteoDefLNG").toString());
  const bool today = ReadOption("GGMeteo").toString() != "DOMANI";
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const QDate d = today ? QDate::currentDate() : QDate::currentDate().addDays(1);
  const QString title = QString(today ? "Oggi " : "Domani ") + it.dayName(d.dayOfWeek(), QLocale::LongFormat) + " " +
                        it.toString(d, QLocale::ShortFormat);
  QString placeText = "..";
  Guard([&] {
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(
        q,
        "SELECT a.NOME, b.INDIRIZZO, b.LOCALITA FROM LUOGO a, PODERE b WHERE a.ID = b.LUOGO AND a.ACCOUNT = :ACCOUNT "
        "AND b.ACCOUNT = a.ACCOUNT AND a.ID = :ID ORDER BY b.ID",
        {{"ID", place.toInt()}});
    q.Open();
    if (!q.IsEmpty())
      placeText = q.Fields(0).asString() + " - " + q.Fields(1).asString() + " - " + q.Fields(2).asString();
  });
  lbMeteoMain->setText(title.toUpper() + "        " + placeText);
  // Without a configured service there is nothing to ask.
  if (Installation().weatherServiceUrl.isEmpty()) return;
  if (const std::optional<QJsonObject> json = GetJSonResponse(lat, lng))
    GetWeatherForecast(today ? 1 : 2, "ALL", this, "", *json);
}
