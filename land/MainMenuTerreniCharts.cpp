// The land browser's statistics tab and its print menu.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include "ChartLook.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbEdits.h"
#include "DbQuery.h"
#include "Guard.h"
#include "LandQueries.h"
#include "MainMenuTerreni.h"
#include "MainMenuTerreniShared.h"
#include "Messages.h"
#include "Report.h"
#include "Session.h"
#include "StatisticheTerreni.h"
#include "ui_MainMenuTerreni.h"

using plat::DbQuery;
using namespace terreni::browser;

namespace {

// One bar per value, each in its own colour, values written on the bars. The
// bars from rightFrom on are read on a second axis at the right: counts beside
// surfaces of tens of thousands of m² would be flat lines on the same axis.
// Each axis then says what it measures.
void fillChart(QChartView* v, const QString& series, const QString& title, const QList<ChartBar>& bars,
               int rightFrom = -1, const QString& leftTitle = {}, const QString& rightTitle = {}) {
  // The view keeps one chart for its whole life, so each fill starts by emptying it: series first,
  // then the axes they were attached to.
  QChart* ch = v->chart();
  ch->removeAllSeries();
  // removeAxis hands the axis back to the caller, so without the delete every redraw would leave
  // the old axes in memory.
  for (QAbstractAxis* a : ch->axes()) {
    ch->removeAxis(a);
    delete a;
  }
  SetPlainChartTitle(ch, title);
  QStringList cats;
  QList<double> values;
  for (const ChartBar& b : bars) {
    cats << b.label;
    values << b.value;
  }
  QStackedBarSeries* s = ColouredBars(ch, cats, values, {});
  s->setName(series);
  s->setLabelsVisible(true);
  // The default of -1, or an index past the last bar, leaves every bar on the left axis. With
  // eight bars and rightFrom 5, sets 5, 6 and 7 move to the right.
  if (rightFrom >= 0 && rightFrom < bars.size()) {
    auto* right = new QStackedBarSeries;
    right->setName(series);
    right->setLabelsVisible(true);
    // The sets are taken by bar index, so this relies on one set per bar in the order of bars.
    // take releases a set without deleting it and append gives it to the new series; mid returns a
    // copy, so the loop is not disturbed.
    for (QBarSet* set : s->barSets().mid(rightFrom)) {
      s->take(set);
      right->append(set);
    }
    // A series can be attached only to axes the chart already holds, and only once it is in the
    // chart itself. Sharing the horizontal axis keeps both groups over the same names.
    ch->addSeries(right);
    right->attachAxis(ch->axes(Qt::Horizontal).value(0));
    auto* y = new QValueAxis;
    ch->addAxis(y, Qt::AlignRight);
    right->attachAxis(y);
    y->setTitleText(rightTitle);
    if (QAbstractAxis* left = ch->axes(Qt::Vertical, s).value(0)) left->setTitleText(leftTitle);
  }
  FinishChart(v);
  // A bar too short to hold its value would draw it half over the plot: the
  // value goes beside the bar's name instead ("N. filari (5)").
  auto* x = qobject_cast<QBarCategoryAxis*>(ch->axes(Qt::Horizontal).value(0));
  // Each series is measured against its own vertical axis, so a small count on the right is not
  // judged by the scale of the surfaces.
  for (QAbstractSeries* a : ch->series()) {
    auto* bs = qobject_cast<QAbstractBarSeries*>(a);
    const auto* y = bs ? qobject_cast<QValueAxis*>(ch->axes(Qt::Vertical, bs).value(0)) : nullptr;
    if (!x || !y || y->max() <= 0) continue;
    for (QBarSet* set : bs->barSets())
      for (int i = 0; i < set->count() && i < x->count(); ++i)
        if (set->at(i) > 0 && set->at(i) < y->max() / 12) {
          // With an axis up to 120 the limit is 10: a 5 loses its label and goes into the name, a
          // 10 keeps its label. The colour applies to the whole set, which works because a set
          // stands for one bar.
          set->setLabelColor(Qt::transparent);
          x->replace(x->at(i), x->at(i) + " (" + terreni::FormatWhole(set->at(i)) + ")");
        }
  }
}

// The combo's text counts only while a key is chosen; otherwise the name is empty.
QString chosenName(const plat::DbLookupCombo* cb) { return keyOf(cb) ? cb->currentText() : QString(); }

}  // namespace

void TfrmMainMenuTerreni::setupStatistics() {
  auto* chart = new QChart();
  chart->legend()->hide();
  dbcStatistiche = new QChartView(chart, ui->tsStatistiche);
  dbcStatistiche->setObjectName("dbcStatistiche");
  dbcStatistiche->setVisible(false);
  // The chart takes the page's height; while it is hidden the spacer does, so the radios stay on top.
  auto* layStat = static_cast<QVBoxLayout*>(ui->tsStatistiche->layout());
  layStat->addWidget(dbcStatistiche, 1);
  layStat->addStretch();
  // Besides drawing, this brings back the filter panel that attivaChart hides.
  connect(ui->rbGlobale, &QRadioButton::clicked, this, [this] {
    AttivaChartGlobale();
    showCombos("tsStatistiche");
    ui->pnlFiltri->setVisible(true);
  });
  connect(ui->rbSuperfici, &QRadioButton::clicked, this, &TfrmMainMenuTerreni::attivaChart);
  connect(ui->rbFilari, &QRadioButton::clicked, this, &TfrmMainMenuTerreni::attivaChart);

  pmStampa = new QMenu(this);
  pmStampa->setObjectName("pmStampa");
  // The lambda leaves pdfFile at its empty default, so the menu entry opens the preview.
  pmStampa->addAction("- Riepilogo Superfici", this, [this] { IncidenzaHA2Click(); });
  pmStampa->addAction("-Superficie Aziendale per Comune", this,
                      &TfrmMainMenuTerreni::SuperficieAziendaleperComune1Click);
  pmStampa->addAction("- Riepilogo Filtro", this, &TfrmMainMenuTerreni::RiepilogoFiltro1Click);
  ui->imgStampa->setMenu(pmStampa);
}

// Draws the account's totals under the current combo choices. The filter handlers reach it through
// filteredElsewhere, so it must do nothing while the chart is off.
void TfrmMainMenuTerreni::AttivaChartGlobale() {
  if (!fgChart) return;
  Guard([&] {
    QList<ChartBar> bars = terreni::GlobalBars(AccountUtente, choices());
    // The captions are replaced in the list itself, before fillChart turns the labels into
    // categories.
    for (ChartBar& b : bars) b.label = terreni::GlobalBarCaption(b.label);
    const QString subtitle = terreni::ChartSubtitle(
        {chosenName(ui->cbFilterByLuogo), chosenName(ui->cbFilterByAzienda), chosenName(ui->cbFilterByPodere),
         chosenName(ui->cbFilterByAppezzamento), chosenName(ui->cbColtura)});
    fillChart(dbcStatistiche, "Globale", "RIEPILOGO TERRENI\n" + subtitle, bars, terreni::kGlobalRightFrom,
              "Superfici (m²)", "Filari: numero e metri");
    dbcStatistiche->setVisible(true);
  }, "Errore ", [&] {
    dbcStatistiche->setVisible(false);
  });
}

// Serves both estate radios and tells them apart by rbSuperfici alone. The bars depend on the
// account and that flag, not on the combos, which is why the filter panel is hidden.
void TfrmMainMenuTerreni::attivaChart() {
  if (!fgChart) return;
  ui->pnlFiltri->setVisible(false);
  const bool superfici = ui->rbSuperfici->isChecked();
  Guard([&] {
    const QList<ChartBar> bars = terreni::EstateBars(AccountUtente, superfici);
    fillChart(dbcStatistiche, "Statistiche", superfici ? "RIEPILOGO SUPERFICI MQ" : "RIEPILOGO FILARI M", bars);
    // An empty result has already replaced the old bars, so the blank chart is hidden before the
    // message appears.
    dbcStatistiche->setVisible(!bars.isEmpty());
    if (bars.isEmpty()) plat::ShowMessage("Nessun record Trovato.");
  }, "Errore ", [&] {
    dbcStatistiche->setVisible(false);
  });
}

void TfrmMainMenuTerreni::RiepilogoFiltro1Click() {
  // Calling showSummary directly skips riepilogo's check of the current tab, so the pending mark
  // has to be cleared here.
  summaryStale_ = false;
  showSummary();
}

// Writes into the same four boxes as showSummary, so this text stays only until the next summary
// replaces it.
void TfrmMainMenuTerreni::SuperficieAziendaleperComune1Click() {
  DbQuery& q = Q("SQLSupComunale");
  if (q.Active())
    q.Refresh();
  else
    CustomOpenQuery(q);
  QList<terreni::SupRow> rows;
  // A null surface counts as 0, so the municipality keeps its row in the text.
  for (q.First(); !q.Eof(); q.Next())
    rows.append({q.FieldByName("AZIENDA").asString(), q.FieldByName("COMUNE").asString(),
                 q.FieldByName("SUPCAT").isNull() ? 0.0 : q.FieldByName("SUPCAT").asFloat(),
                 q.FieldByName("SUPVIT").isNull() ? 0.0 : q.FieldByName("SUPVIT").asFloat()});
  const QString text = terreni::SupComunaleText(rows);
  for (QPlainTextEdit* mm : {ui->mmRLocalita, ui->mmRAzienda, ui->mmRPoderi, ui->mmRAppezza}) ShowWhole(mm, text);
}

void TfrmMainMenuTerreni::IncidenzaHA2Click(const QString& pdfFile) {
  const terreni::Choices c = choices();
  Guard([&] {
    DbQuery& SQLSuperfici = MDBReport->Q("SQLSuperfici");
    OpenSuperfici(SQLSuperfici, c);
    // An empty result ends here with a message, before any template is loaded.
    if (SQLSuperfici.IsEmpty()) {
      plat::ShowMessage("Nessun Record");
      return;
    }
    if (!MDBReport->LoadTemplate("ppSuperfici", "Superfici.rtm")) return;
    plat::Report& ppSuperfici = MDBReport->report("ppSuperfici");
    if (pdfFile.isEmpty())
      ppSuperfici.Preview(this);
    else
      ppSuperfici.PrintToPdf(pdfFile);
  });
}
