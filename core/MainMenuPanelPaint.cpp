// The home panels painted from what their readings returned: charts, rich
// texts, their icons and hints.
#include <QDir>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QPieSeries>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTextEdit>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "CFP.h"
#include "ChartLook.h"
#include "Guard.h"
#include "HomePanels.h"
#include "MainMenuSV.h"
#include "Storage.h"
#include "Styles.h"
#include "Widgets.h"

namespace {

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
  StyleChart(v);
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
  HueSlices(v);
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
  StyleChart(v);
}

}  // namespace

void TfrmMainMenuSV::playAnimations() {
  fgHintChart = false;
  tmrHintChart->start();
  for (QChartView* v : {dbcSuperfici, dbcRaccolto, dbcAlertScadenze, dbcMonitoraggi, dbcCostiRicavi, dbcBilancio})
    v->chart()->setAnimationOptions(QChart::SeriesAnimations);
}

void TfrmMainMenuSV::paintSuperfici(const QList<ChartBar>& slices) { fillDonut(dbcSuperfici, "SUPERFICI", slices); }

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

void TfrmMainMenuSV::paintLavorazioni(const QList<LavorazioneRow>& rows) {
  writeLines(reLavorazioni, LavorazioniLines(rows));
}

void TfrmMainMenuSV::paintMsg(const QList<MsgRow>& rows) {
  reMsg->setVisible(!rows.isEmpty());
  writeLines(reMsg, MsgLines(rows));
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
  const QWidget* panel = dbcCostiRicavi->viewport();
  ope->setColor(ReadableInLight(Qt::yellow, panel->palette().color(panel->backgroundRole()), 3.0));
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
  StyleChart(dbcCostiRicavi);
  ValueTicksFitHeight(ch);
}

void TfrmMainMenuSV::paintMonitoraggi(const QList<ChartBar>& bars) {
  barsMonitoraggi = bars;
  fillBars(dbcMonitoraggi, "MONITORAGGI", barsMonitoraggi);
  connectBarHint(dbcMonitoraggi, &barsMonitoraggi);
}

void TfrmMainMenuSV::paintRaccolto(const QList<ChartBar>& bars) {
  barsRaccolto = bars;
  fillBars(dbcRaccolto, "RACCOLTO", barsRaccolto, 0.25);
  connectBarHint(dbcRaccolto, &barsRaccolto);
}


// The ring reads its rows back from the table they are written to, on the
// session's connection: the table's one writer.
void TfrmMainMenuSV::paintBilancio(const BalanceSums& sums, bool planned) {
  Guard([&] {
    WriteBalanceRows(AccountUtente, BalanceRows(sums, planned));
    fillDonut(dbcBilancio, "COSTI RICAVI DELTA", LoadBilancio(AccountUtente));
  });
}
