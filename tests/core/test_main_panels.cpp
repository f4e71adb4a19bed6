// The main window's home panels: placement by the layout options, the panels
// filled for the account only, their charts on every style and at every size.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPieLegendMarker>
#include <QPalette>
#include <QPieSeries>
#include <QSet>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QValueAxis>

#include "CFP.h"
#include "CFPText.h"
#include "ChartLook.h"
#include "MainMenuSV.h"
#include "MainPanelsFixture.h"
#include "Modules.h"
#include "Options.h"
#include "PaintCheck.h"
#include "Seed.h"
#include "SeedRows.h"
#include "Styles.h"
#include "Widgets.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace main_panels_test {
namespace {

// The panels are read on a thread of their own: wait, as the user does, for
// the event loop to paint them.
void waitForPanels(TfrmMainMenuSV& w) {
  QElapsedTimer t;
  t.start();
  while (w.panelsReading() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QApplication::processEvents();
}

// The application's style and palette, given back however the test ends.
class StyleKept {
 public:
  StyleKept() : palette_(QApplication::palette()), style_(QApplication::style()->name()) {}
  ~StyleKept() {
    QApplication::setPalette(palette_);
    QApplication::setStyle(style_);
  }

 private:
  QPalette palette_;
  QString style_;
};

// The window shown with the current year's panels read, no animation in the way.
void showPanels(TfrmMainMenuSV& w) {
  w.fgAnimazione = false;
  w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(QDate::currentDate().year())));
  w.show();
  w.attivaSTATISTICHE();
  waitForPanels(w);
}

}  // namespace

TEST_F(MainPanelsTest, LayoutOptionsPlaceThePanels) {
  option("cbH3", "BILANCIO");
  option("cbH5", "");
  option("cbH1", "RACCOLTO", 200);  // another account's layout
  TfrmMainMenuSV w;
  w.posizionaStatistiche();
  EXPECT_TRUE(w.gbBilancio->isVisibleTo(&w));
  EXPECT_EQ(w.gbBilancio->geometry(), w.slotRect(3));
  EXPECT_FALSE(w.gbRaccolto->isVisibleTo(&w));
  EXPECT_FALSE(w.gbLavorazioni->isVisibleTo(&w));
  EXPECT_TRUE(w.gbSuperfici->isVisibleTo(&w));
  EXPECT_EQ(w.gbMonitoraggi->geometry(), w.slotRect(6));
  EXPECT_EQ(w.gbCostiRicavi->geometry(), w.slotRect(7));
  // Nothing stands in slot 8.
  for (QGroupBox* gb : {w.gbSuperfici, w.gbAlertTratta, w.gbScadenze, w.gbMonitoraggi, w.gbCostiRicavi, w.gbBilancio})
    EXPECT_NE(gb->geometry(), w.slotRect(8)) << gb->objectName().toStdString();
}

TEST_F(MainPanelsTest, PanelsCountTheAccountsRowsOnly) {
  const int year = QDate::currentDate().year();
  seed::Add(main(), seed::Place{.id = 501, .account = 100, .name = "ALFA", .shortName = "ALFA"});
  seed::Add(main(), seed::Place{.id = 502, .account = 200, .name = "ZETA", .shortName = "ZETA"});
  seed::Add(main(), seed::Plot{.id = 601, .account = 100, .code = "C", .name = "N", .company = 1, .estate = 1,
      .place = 501, .area = 500});
  seed::Add(main(), seed::Plot{.id = 602, .account = 200, .code = "C", .name = "N", .company = 1, .estate = 1,
      .place = 502, .area = 500});
  alert(701, 200, "REVISIONE", "Z");
  dayCost(1, 200, QDate(year, 1, 10), 999);
  seed::AddColumns(main(), "DOCUMENTI_GEST", 1, 200, {{"DATA_DOC", QDate(year, 1, 10)}, {"ATTREZZATURA", 3},
      {"IMPORTO_E_IMPOSTA_ART", 777}});
  TfrmMainMenuSV w;
  w.fgAnimazione = false;
  w.tsPrevReali->setChecked(false);
  w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(year)));
  w.attivaSTATISTICHE();
  waitForPanels(w);
  auto* pie = qobject_cast<QPieSeries*>(w.dbcSuperfici->chart()->series().value(0));
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->count(), 1);
  EXPECT_EQ(pie->slices()[0]->label(), "ALFA");
  EXPECT_TRUE(w.barsScadenze.isEmpty());
  EXPECT_EQ(QFileInfo(w.imgAlertScadenze->property("pictureFile").toString()).fileName(), "OK.png");
  EXPECT_EQ(w.reAlertTratta->toPlainText(), "NESSUN TRATTAMENTO IN SCAD.  A 5 GG");
  EXPECT_EQ(w.reLavorazioni->toPlainText(), "NESSUNA LAVORAZIONE EFFETTUATA");
  EXPECT_FALSE(w.reMsg->isVisibleTo(&w));
  EXPECT_EQ(w.findChild<QLabel*>("lbAnnoBilancio")->text(), QString::number(year));
  // The balance of account 100: nothing of account 200's costs.
  EXPECT_EQ(Scalar(main(), "SELECT DISCIPLINARE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100 ORDER BY ID ROWS 1")
                .toString(),
            "€ CONSEGNATI");
  EXPECT_EQ(Scalar(main(), "SELECT SUM(ABS(EUR_AVG_QLE)) FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100").toDouble(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 200").toInt(), 0);
}

// The window comes back before the panels are read; a year picked while an
// earlier year is still being read shows that year's rows, never the earlier.
TEST_F(MainPanelsTest, ThePanelsOfTheLastYearPickedAreTheOnesPainted) {
  const int year = QDate::currentDate().year();
  for (int y : {year, year - 1})
    dayCost(y, 100, QDate(y, y == year ? 1 : 3, 10), 150);
  dayCost(9, 200, QDate(year - 1, 5, 10), 150);
  TfrmMainMenuSV w;
  w.fgAnimazione = false;
  w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(year)));
  w.show();
  EXPECT_TRUE(w.dbcCostiRicavi->chart()->series().isEmpty()) << "painted before the window answered";
  w.cbAnnoSTAT->setFocus();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(w.cbAnnoSTAT, &up);
  ASSERT_EQ(w.cbAnnoSTAT->currentText(), QString::number(year - 1));
  waitForPanels(w);
  EXPECT_EQ(w.findChild<QLabel*>("lbAnnoCosti")->text(), QString::number(year - 1));
  auto* months = qobject_cast<QBarCategoryAxis*>(w.dbcCostiRicavi->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(months);
  EXPECT_EQ(months->categories(), QStringList{"MAR"});
}

// Every slice is named in the legend beside the ring, a thin one as much as
// a wide one; no name stands beside a slice.
TEST_F(MainPanelsTest, EverySliceOfTheDonutIsNamedByItsLabelOrItsLegendEntry) {
  const int year = QDate::currentDate().year();
  struct Case {
    const char* what;
    QList<int> areas;  // square metres of the places ALFA, BETA, GAMMA
    QStringList inLegend;
  };
  const Case cases[] = {
      {"one place under 3 %", {10000, 5000, 200}, {"ALFA", "BETA", "GAMMA"}},
      {"every place wide enough", {10000, 5000, 2000}, {"ALFA", "BETA", "GAMMA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100");
    places(c.areas);
    TfrmMainMenuSV w;
    w.fgAnimazione = false;
    w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(year)));
    w.attivaSTATISTICHE();
    waitForPanels(w);
    w.show();
    QApplication::processEvents();
    QChart* ch = w.dbcSuperfici->chart();
    auto* pie = qobject_cast<QPieSeries*>(ch->series().value(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), 3);
    QStringList legend;
    for (QLegendMarker* m : ch->legend()->markers(pie)) {
      auto* pm = qobject_cast<QPieLegendMarker*>(m);
      ASSERT_TRUE(pm);
      if (pm->isVisible()) legend << pm->slice()->label();
      EXPECT_NE(pm->isVisible(), pm->slice()->isLabelVisible()) << pm->slice()->label().toStdString();
    }
    EXPECT_EQ(legend, c.inLegend);
    EXPECT_EQ(ch->legend()->isVisible(), !c.inLegend.isEmpty());
  }
}

// On the dark style the theme's second slice was near black on the panel:
// every slice needs its own colour, seen against what is behind the ring.
TEST_F(MainPanelsTest, DonutSlicesStandApartOnTheDarkStyle) {
  const StyleKept kept;
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  places({5000, 5000, 5000});
  TfrmMainMenuSV w;
  showPanels(w);
  QApplication::processEvents();
  auto* pie = qobject_cast<QPieSeries*>(w.dbcSuperfici->chart()->series().value(0));
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->count(), 3);
  QChartView* v = w.dbcSuperfici;
  const QColor behind = v->viewport()->palette().color(v->viewport()->backgroundRole());
  QSet<QRgb> colours;
  for (QPieSlice* s : pie->slices()) {
    EXPECT_GE(ContrastRatio(s->color(), behind), 3.0) << s->label().toStdString();
    colours.insert(s->color().rgb());
  }
  EXPECT_EQ(colours.size(), 3);
}

// At the window's opening size the balance ring keeps a readable size beside
// its legend of seven entries, most of them too thin to see.
TEST_F(MainPanelsTest, TheBalanceRingKeepsItsSizeBesideItsLegend) {
  const int year = QDate::currentDate().year();
  dayCost(1, 100, QDate(year, 1, 10), 10000);
  seed::AddColumns(main(), "DOCUMENTI_GEST", 1, 100, {{"DATA_DOC", QDate(year, 1, 10)}, {"ATTREZZATURA", 3},
      {"IMPORTO_E_IMPOSTA_ART", 9000}});
  option("cbH3", "BILANCIO");
  TfrmMainMenuSV w;
  w.fgAnimazione = false;
  w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(year)));
  w.show();
  w.posizionaStatistiche();
  w.attivaSTATISTICHE();
  waitForPanels(w);
  QApplication::processEvents();
  ASSERT_EQ(w.width(), 1110);
  QChart* ch = w.dbcBilancio->chart();
  auto* pie = qobject_cast<QPieSeries*>(ch->series().value(0));
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->count(), 7);
  QStringList legend;
  for (QLegendMarker* m : ch->legend()->markers(pie))
    if (m->isVisible()) legend << m->label();
  EXPECT_TRUE(ch->legend()->isVisible());
  EXPECT_EQ(legend.size(), 7);
  // The ring as painted: the box of what is not background left of the
  // legend, once the chart has settled (its scene lays out on a timer).
  auto ringBox = [&] {
    const QImage shot = testsupport::Painted(w.dbcBilancio);
    const QRect left(0, 0, int(ch->legend()->geometry().left()), shot.height());
    const QColor bg = testsupport::BackgroundOf(shot, left);
    QRect box;
    for (int y = left.top(); y <= left.bottom(); ++y)
      for (int x = left.left(); x <= left.right(); ++x)
        if (ContrastRatio(shot.pixelColor(x, y), bg) > 1.2) box |= QRect(x, y, 1, 1);
    return box;
  };
  QRect ring, before(0, 0, -1, -1);
  for (int i = 0; i < 40 && (ring.isEmpty() || ring != before); ++i) {
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
    before = ring;
    ring = ringBox();
  }
  EXPECT_GE(ring.width(), 100) << ring.width() << "x" << ring.height();
  EXPECT_GE(ring.height(), 100) << ring.width() << "x" << ring.height();
  // Every name of the legend whole ("MANUTENZIONI", not "MANUTEN…").
  QStringList names;
  for (QGraphicsItem* item : w.dbcBilancio->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (text && text->isVisible() && ch->legend()->geometry().contains(text->sceneBoundingRect().center()))
      names << text->toPlainText();
  }
  EXPECT_EQ(names.size(), 7) << names.join('|').toStdString();
  for (const QString& n : names) EXPECT_FALSE(n.contains(QChar(0x2026)) || n.contains("...")) << n.toStdString();
}

TEST_F(MainPanelsTest, DoubleClickOnTheDeadlinesOpensTheAlertsThenRefreshes) {
  TfrmMainMenuSV w;
  w.refreshAlertScadenze();
  EXPECT_TRUE(w.barsScadenze.isEmpty());
  int opened = 0;
  SetModuleOpener("TfrmMainAlert", [&](QWidget*) {
    ++opened;
    alert(801, 100, "REVISIONE", "A");
  });
  QWidget* vp = w.dbcAlertScadenze->viewport();
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &dbl);
  SetModuleOpener("TfrmMainAlert", nullptr);
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(w.barsScadenze.size(), 1);
  EXPECT_EQ(w.barsScadenze[0].label, "REVIS");
  EXPECT_EQ(QFileInfo(w.imgAlertScadenze->property("pictureFile").toString()).fileName(), "KO.png");
  EXPECT_TRUE(w.tmrAlertScadenze->isActive());
}

// The panels sit on the dark style: every label must read there.
TEST_F(MainPanelsTest, ChartsReadOnTheDarkStyleWithABarColourEachAndNamedMonths) {
  const StyleKept kept;
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  const int year = QDate::currentDate().year();
  alert(701, 100, "REVISIONE", "X");
  alert(702, 100, "REVISIONE", "X");
  alert(703, 100, "ASSICURAZIONE", "X");
  for (int month : {1, 3})
    dayCost(month, 100, QDate(year, month, 10), 150);
  TfrmMainMenuSV w;
  w.fgAnimazione = false;
  w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(year)));
  w.attivaSTATISTICHE();
  waitForPanels(w);
  auto* bars = qobject_cast<QAbstractBarSeries*>(w.dbcAlertScadenze->chart()->series().value(0));
  ASSERT_TRUE(bars);
  ASSERT_EQ(bars->barSets().size(), 2);
  EXPECT_NE(bars->barSets()[0]->color(), bars->barSets()[1]->color());
  auto* counts = qobject_cast<QValueAxis*>(w.dbcAlertScadenze->chart()->axes(Qt::Vertical).value(0));
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->min(), 0);
  EXPECT_GE(counts->max(), 2);
  EXPECT_EQ(counts->tickType(), QValueAxis::TicksDynamic);
  EXPECT_GE(counts->tickInterval(), 1) << "no repeated 0 0 0 1 labels";

  auto* months = qobject_cast<QBarCategoryAxis*>(w.dbcCostiRicavi->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(months);
  EXPECT_EQ(months->categories(), (QStringList{"GEN", "MAR"}));
  EXPECT_TRUE(w.dbcCostiRicavi->chart()->legend()->isVisible());

  for (QChartView* v : {w.dbcAlertScadenze, w.dbcCostiRicavi, w.dbcSuperfici}) {
    const QColor behind = v->viewport()->palette().color(v->viewport()->backgroundRole());
    for (QAbstractAxis* a : v->chart()->axes())
      EXPECT_GE(ContrastRatio(a->labelsColor(), behind), 3.0) << v->objectName().toStdString();
    EXPECT_GE(ContrastRatio(v->chart()->legend()->labelColor(), behind), 3.0) << v->objectName().toStdString();
  }
}

// A style chosen in the settings reaches the charts at once, without the
// panels being read again: text and lines read on the new background.
TEST_F(MainPanelsTest, ChartsFollowTheStyleAtOnce) {
  const StyleKept kept;
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  const int year = QDate::currentDate().year();
  alert(701, 100, "REVISIONE", "X");
  alert(702, 100, "ASSICURAZIONE", "X");
  for (int month : {1, 3})
    dayCost(month, 100, QDate(year, month, 10), 150);
  places({5000, 5000, 5000});
  TfrmMainMenuSV w;
  showPanels(w);
  ASSERT_FALSE(w.dbcCostiRicavi->chart()->axes().isEmpty());
  ASSERT_TRUE(qobject_cast<QPieSeries*>(w.dbcSuperfici->chart()->series().value(0)));

  // Light after dark, a second dark one, and back.
  for (const char* name : {"Light", "Carbon", "Silver", "Onyx Blue"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ApplyVisualStyle(name));
    QApplication::processEvents();
    for (QChartView* v : {w.dbcAlertScadenze, w.dbcCostiRicavi, w.dbcSuperfici}) {
      SCOPED_TRACE(v->objectName().toStdString());
      const QColor behind = v->viewport()->palette().color(v->viewport()->backgroundRole());
      EXPECT_EQ(behind.rgb(), VisualStylePalette(name).color(v->viewport()->backgroundRole()).rgb());
      QChart* ch = v->chart();
      for (QAbstractAxis* a : ch->axes()) {
        EXPECT_GE(ContrastRatio(a->labelsColor(), behind), 4.5);
        EXPECT_GE(ContrastRatio(a->titleBrush().color(), behind), 4.5);
        if (a->isGridLineVisible()) { EXPECT_GE(ContrastRatio(a->gridLineColor(), behind), 4.5); }
      }
      if (ch->legend()->isVisible()) { EXPECT_GE(ContrastRatio(ch->legend()->labelColor(), behind), 4.5); }
      if (auto* pie = qobject_cast<QPieSeries*>(ch->series().value(0))) {
        QSet<QRgb> colours;
        for (QPieSlice* slice : pie->slices()) {
          EXPECT_GE(ContrastRatio(slice->color(), behind), 3.0) << slice->label().toStdString();
          colours.insert(slice->color().rgb());
        }
        EXPECT_EQ(colours.size(), pie->count());
      }
    }
  }
}

// At the window's own size the costs panel is short: its amounts must still read whole.
TEST_F(MainPanelsTest, CostAmountsReadWholeAtTheWindowsSize) {
  const int year = QDate::currentDate().year();
  const std::pair<int, double> days[] = {{1, 150}, {3, 1240}, {5, 3875.5}};
  for (const auto& [month, cost] : days)
    dayCost(month, 100, QDate(year, month, 10), cost);
  TfrmMainMenuSV w;
  w.fgAnimazione = false;
  w.cbAnnoSTAT->setCurrentIndex(w.cbAnnoSTAT->findText(QString::number(year)));
  w.resize(1110, 601);
  w.show();
  w.attivaSTATISTICHE();
  waitForPanels(w);
  auto* euro = qobject_cast<QValueAxis*>(w.dbcCostiRicavi->chart()->axes(Qt::Vertical).value(0));
  ASSERT_TRUE(euro);
  QStringList shown;
  // The scene lays out on a timer.
  for (int i = 0; i < 10; ++i) {
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
  }
  const QRectF plot = w.dbcCostiRicavi->chart()->plotArea();
  for (QGraphicsItem* item : w.dbcCostiRicavi->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    const QRectF at = text->sceneBoundingRect();
    if (at.right() <= plot.left() + 1 && at.bottom() >= plot.top() - at.height()) shown << text->toPlainText();
  }
  ASSERT_GE(shown.size(), 2) << shown.join('|').toStdString();
  for (const QString& s : shown) {
    EXPECT_FALSE(s.contains(QChar(0x2026)) || s.contains("...")) << shown.join('|').toStdString();
    EXPECT_FALSE(s.isEmpty());
  }
  EXPECT_LE(euro->min(), 150);
  EXPECT_GE(euro->max(), 3875.5);
  // The plot has the panel's height but for one line of legend, and its two
  // lines are told apart by more than their colour.
  EXPECT_GE(plot.height(), 70);
  const QList<QAbstractSeries*> lines = w.dbcCostiRicavi->chart()->series();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_NE(qobject_cast<QLineSeries*>(lines[0])->pen().style(), qobject_cast<QLineSeries*>(lines[1])->pen().style());
}

// The deadline names are five letters by design; the panel must show all
// five of each bar, at the window's smallest size and on a large screen.
TEST_F(MainPanelsTest, BarNamesReadWholeAtTheSmallestAndALargeSize) {
  const StyleKept kept;
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  struct Case {
    QStringList kinds;
    const char* shown;
    QSize size;
  };
  const QStringList five = {"ASSICURAZIONE", "REVISIONE", "COLLAUDO", "SCADENZA", "MANUTENZIONE"};
  const QStringList two = {"MACCHINA", "MONTAGGIO"};
  const Case cases[] = {
      {five, "ASSIC|COLLA|MANUT|REVIS|SCADE", {1110, 601}},
      {five, "ASSIC|COLLA|MANUT|REVIS|SCADE", {1500, 900}},
      {two, "MACCH|MONTA", {1110, 601}},
      {two, "MACCH|MONTA", {1500, 900}},
  };
  for (const Case& c : cases) {
    const QSize size = c.size;
    SCOPED_TRACE(QString("%1 at %2x%3").arg(c.kinds.join(' ')).arg(size.width()).arg(size.height()).toStdString());
    Exec(main(), "DELETE FROM ALERT", {});
    for (int i = 0; i < c.kinds.size(); ++i) alert(711 + i, 100, c.kinds[i], "X");
    TfrmMainMenuSV w;
    w.fgAnimazione = false;
    w.resize(size);
    w.show();
    w.posizionaStatistiche();
    w.attivaSTATISTICHE();
    waitForPanels(w);
    // The scene lays out on a timer.
    for (int i = 0; i < 10; ++i) {
      QEventLoop wait;
      QTimer::singleShot(50, &wait, &QEventLoop::quit);
      wait.exec();
    }
    ASSERT_EQ(w.size(), size);
    QChart* ch = w.dbcAlertScadenze->chart();
    const QRectF plot = ch->plotArea();
    QStringList shown;
    for (QGraphicsItem* item : w.dbcAlertScadenze->scene()->items()) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (text && text->isVisible() && !text->toPlainText().isEmpty() &&
          text->sceneBoundingRect().top() >= plot.bottom() - 1)
        shown << text->toPlainText();
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown.join('|').toStdString(), c.shown);
    // Every bar stays in view: the labels take height, not the plot's room.
    EXPECT_GE(plot.height(), 40);
    EXPECT_TRUE(QRectF(w.dbcAlertScadenze->rect()).contains(w.dbcAlertScadenze->mapFromScene(plot).boundingRect()));
  }
}
namespace {

// The pointer moved as a person moves it: the platform's cursor, so the
// window gets its enter, leave and move events.
void pointAt(QWidget* on, const QPoint& at) {
  QCursor::setPos(on->mapToGlobal(at));
  QApplication::processEvents();
}

// The charts' scenes lay out on a timer.
void settle() {
  for (int i = 0; i < 6; ++i) {
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
  }
}

// The middle of the chart's first bar, in its viewport.
QPoint firstBar(QChartView* v) {
  QChart* ch = v->chart();
  auto* s = qobject_cast<QAbstractBarSeries*>(ch->series().value(0));
  const double value = s && !s->barSets().isEmpty() ? s->barSets()[0]->at(0) : 0;
  return v->mapFromScene(ch->mapToScene(ch->mapToPosition(QPointF(0, value / 2), s)));
}

}  // namespace

// A hint shown over a bar goes when the pointer leaves the bar; when the
// chart was drawn again under the pointer no bar says it was left, and the
// hint goes as soon as the pointer comes onto the window's background, from a
// panel or from outside the window, not while it is on a panel.
TEST_F(MainPanelsTest, ThePointerOnTheBackgroundTakesTheHintsAway) {
  const QDate today = QDate::currentDate();
  alert(701, 100, "REVISIONE", "MEZZO");
  seed::Add(main(), seed::Place{.id = 501, .account = 100, .name = "ALFA", .shortName = "ALFA"});
  seed::Add(main(), seed::EventType{.id = 995, .account = 100, .name = "PERONOSPORA"});
  seed::Add(main(), seed::Event{.id = 801, .account = 100, .type = 995, .place = 501,
      .at = QDateTime(today, QTime(8, 0))});
  TfrmMainMenuSV w;
  w.show();
  w.fgAnimazione = false;  // hints from the start, not after the animations
  w.attivaSTATISTICHE();
  waitForPanels(w);
  settle();
  QWidget* background = w.centralWidget();
  // Between the icon column and the first panel: nothing but the background.
  const QPoint bare(46, w.gbSuperfici->geometry().center().y());
  ASSERT_EQ(background->childAt(bare), nullptr);
  struct Case {
    const char* chart;
    QChartView* view;
    QWidget* hint;
    bool fromOutside;  // the pointer leaves the window, then comes back on the background
  };
  const Case cases[] = {{"SCADENZE", w.dbcAlertScadenze, w.reHint, false},
                        {"MONITORAGGI", w.dbcMonitoraggi, w.Panel_Hint, false},
                        {"SCADENZE", w.dbcAlertScadenze, w.reHint, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chart) + (c.fromOutside ? " from outside" : ""));
    QWidget* panel = c.view->parentWidget();
    pointAt(c.view->viewport(), firstBar(c.view));
    ASSERT_TRUE(c.hint->isVisible()) << "no hint over the bar";
    // Drawn again under the pointer (a year picked by keys, a refresh): the
    // bar the pointer was on is gone and will never say it was left.
    w.attivaSTATISTICHE();
    waitForPanels(w);
    settle();
    pointAt(panel, QPoint(panel->width() / 2, 3));  // the panel's own title row
    EXPECT_TRUE(c.hint->isVisible()) << "a panel is not the background";
    if (c.fromOutside) {
      pointAt(&w, QPoint(-40, -40));
      EXPECT_TRUE(c.hint->isVisible());
    }
    pointAt(background, bare);
    EXPECT_FALSE(c.hint->isVisible());
  }
  EXPECT_FALSE(w.reHint->isVisible());
  EXPECT_FALSE(w.Panel_Hint->isVisible());
}

}  // namespace main_panels_test
