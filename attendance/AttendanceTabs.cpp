// Totals and deletion of the hours tab, the presence chart of the clockings
// tab and the statistics tab of the attendance windows.
#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "AttendanceHours.h"
#include "AttendanceData.h"
#include "AttendanceWindow.h"
#include "CFP.h"
#include "ChartLook.h"
#include "DBData.h"
#include "DbQuery.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "HoursTabModel.h"
#include "MonthPickers.h"
#include "Messages.h"
#include "VCLFill.h"
#include "ui_AttendanceWindow.h"

// Builds in code the controls that three tabs of the attendance window need beyond its form, and
// runs them. setupTabWidgets creates this holder first, and most handlers then use it through
// tabs_ without a null check, so they may run only after it. A handler reads the filter from the
// widgets, has the att functions load or delete rows inside Guard, and hands the rows to FillBars
// or FillTotals, which empty the chart and draw it anew. The flag employees_ switches captions,
// object names, filters and the set of controls between employees and contractors.
struct AttendanceTabWidgets : QObject {
  using QObject::QObject;
  // Hours tab.
  QLineEdit *eOreMese = nullptr, *eTot1 = nullptr, *eTot2 = nullptr;
  QLabel* lbMeseAnno = nullptr;
  QChartView* dbcTotali = nullptr;
  // Clockings tab.
  QRadioButton *rbPresenza = nullptr, *rbPresenzeLuoghi = nullptr;
  QLabel* lbStatusPresenze = nullptr;
  QChartView* dbcPresenze = nullptr;
  // Statistics tab.
  QDateEdit *dtpDaDataChart = nullptr, *dtpADataChart = nullptr;
  // cbAzienda serves both modes under different object names. cbAziendaDove stays null for
  // employees, so shared code tests it before use.
  QComboBox *cbAnnoChart = nullptr, *cbMeseChart = nullptr, *cbAzienda = nullptr, *cbAziendaDove = nullptr,
            *cbLuogoChart = nullptr, *cbOperatoriChart = nullptr;
  QLabel *lbLuogoChart = nullptr, *lbOperatoriChart = nullptr, *lbStatus = nullptr;
  // The pair rbAzCheChart and rbAzDoveChart exists only for employees and is null for contractors.
  // The other five are created in both modes.
  QRadioButton *rbAzCheChart = nullptr, *rbAzDoveChart = nullptr, *rbValore1 = nullptr, *rbValore2 = nullptr,
               *rbPersone = nullptr, *rbTipoLavoro = nullptr, *rbMese = nullptr;
  QChartView* dbcOreLavo = nullptr;
  bool statsShown = false;
  // The rows of the last successful load, which statsRows and presenceRows hand out. A load that
  // throws leaves the earlier rows in place, because the assignment comes after it.
  QList<att::ChartBarRow> stats, presence;
};

namespace {

// Returns the pointer it was given, so that a widget is created, named and stored in one
// expression. The name matters beyond display: findChild finds widgets by it.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QDateEdit* DateEdit(QWidget* parent, const char* name) {
  auto* d = Named(new QDateEdit(parent), name);
  d->setCalendarPopup(true);
  d->setDisplayFormat("dd/MM/yyyy");
  return d;
}

// The id behind the chosen entry, or 0 for no choice. Index 0 is the blank entry and -1 means
// nothing is selected; both give 0 without reading the data, since the blank entry of the firm
// combos is set up with -1, which must not pass for an id.
int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

// Marks of our own on the bars: Qt writes a bar's value in its number format
// ("1.431,5" for 1.431,50, "80" for 80:30 hours). Bar `category` of `series`
// is `value` high; the marks follow the plot when it moves or resizes.
struct BarMark {
  QAbstractBarSeries* series;
  int category;
  double value;
  QString text;
  QColor bar;
};
// Tag kept under data key 0 of each mark, by which MarkBars tells its own text items from the
// chart's other children.
constexpr int kMarkKey = 0x6d61726b;
// Replaces the marks of a chart with new ones. An empty list just removes the old ones. It needs
// the series and axes already attached, because positions are computed from the axes' ranges.
void MarkBars(QChart* chart, const QList<BarMark>& marks) {
  // childItems() returns a list of its own, so deleting an item, which also takes it out of the
  // chart, does not disturb the loop. An item without the tag reads as 0 and is left alone.
  for (QGraphicsItem* i : chart->childItems())
    if (i->data(0).toInt() == kMarkKey) delete i;
  QList<QGraphicsTextItem*> items;
  for (const BarMark& m : marks) {
    auto* t = new QGraphicsTextItem(m.text, chart);
    t->setData(0, kMarkKey);
    t->setObjectName("barMark");
    // White or black, whichever stands out more against the bar's colour; on a tie white wins.
    t->setDefaultTextColor(ContrastRatio(Qt::white, m.bar) >= ContrastRatio(Qt::black, m.bar) ? Qt::white : Qt::black);
    t->setZValue(10);
    items << t;
  }
  // The connection below hangs on items.first(), which needs at least one item.
  if (items.isEmpty()) return;
  // Several bar series share each category side by side, each in its slot.
  QList<QAbstractBarSeries*> shared;
  for (QAbstractSeries* s : chart->series())
    if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) shared << b;
  // Everything is captured by value, because the lambda runs again on later plot changes, long
  // after this function and its arguments are gone.
  auto place = [chart, marks, items, shared] {
    for (int i = 0; i < items.size(); ++i) {
      const double n = std::max<qsizetype>(1, shared.size());
      // Offset of the series' slot from the middle of its category, as a share of the category's
      // width. With one series it is (0 - 0) / 1 = 0; with two it is (0 - 0.5) / 2 = -0.25 for the
      // first and (1 - 0.5) / 2 = 0.25 for the second.
      const double slot = (std::max<qsizetype>(0, shared.indexOf(marks[i].series)) - (n - 1) / 2) / n;
      // Half the value is the middle of the bar's height. The point is mapped through the mark's
      // own series, so a bar measured on the right axis is placed by that axis.
      const QPointF at = chart->mapToPosition(QPointF(marks[i].category + slot, marks[i].value / 2), marks[i].series);
      const QRectF box = items[i]->boundingRect();
      // setPos sets the top left corner, so half the text's size is taken off to centre it on the
      // point.
      items[i]->setPos(at - QPointF(box.width() / 2, box.height() / 2));
    }
  };
  // The signal comes only when the plot area changes, so the first placing is done by hand.
  place();
  // The first mark carries the link: refilling the chart deletes it with the marks.
  QObject::connect(chart, &QChart::plotAreaChanged, items.first(), place);
}

// Bars at PROG with label NOME and height COSTO; a null value draws none.
// colourEach: each bar in its own colour, marked (with marks) with its amount
// at two decimals.
void FillBars(QChartView* view, const QList<att::ChartBarRow>& rows, bool marks, bool colourEach,
              const QString& title) {
  QChart* chart = view->chart();
  chart->removeAllSeries();
  // removeAxis gives the axis back to the caller, who must delete it; otherwise each refill would
  // leave the old axes behind.
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  SetPlainChartTitle(chart, title);
  QStringList labels;
  for (const att::ChartBarRow& r : rows) labels << r.label;
  QAbstractBarSeries* series = nullptr;
  QList<BarMark> written;
  if (colourEach) {
    // One set per bar, so that each bar takes its own colour.
    auto* s = new QStackedBarSeries;
    // Each set is as long as the list and holds a value only at its own place. Values 5, null and
    // 7 give the sets 5 0 0, 0 0 0 and 0 0 7. Stacked, the zeros add no height, so each category
    // shows one centred bar in the colour of its set; in a plain bar series the sets would stand
    // side by side as thin slivers.
    for (int i = 0; i < rows.size(); ++i) {
      auto* set = new QBarSet(rows[i].label);
      for (int k = 0; k < rows.size(); ++k) *set << (k == i && !rows[i].value.isNull() ? rows[i].value.toDouble() : 0);
      set->setColor(BarColour(i));
      s->append(set);
      // A null value gets neither height nor mark, while a real zero is still marked. The index i
      // doubles as the category, so sets and labels must keep the order of the rows.
      if (marks && !rows[i].value.isNull())
        written.append({s, i, rows[i].value.toDouble(), ftos(rows[i].value), set->color()});
    }
    series = s;
  } else {
    // One set for all rows, hence one colour. The list of marks stays empty on this path.
    auto* s = new QBarSeries;
    auto* set = new QBarSet(QString());
    for (const att::ChartBarRow& r : rows) *set << (r.value.isNull() ? 0 : r.value.toDouble());
    s->append(set);
    series = s;
  }
  series->setBarWidth(0.1);
  // The amounts' marks are ours; counts are marked by the chart.
  series->setLabelsVisible(marks && !colourEach);
  // The series must be in the chart before an axis can be attached to it, and so must the axis.
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(labels);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  chart->legend()->hide();
  FinishChart(view);
  // Comes last, once the axes are attached and the chart is finished. It is called even with
  // nothing to write, since that clears the marks of an earlier filling.
  MarkBars(chart, written);
}

// Amounts in euro on the left axis, the hours on their own axis on the right:
// on one axis the hours' bar would be too small to see.
void FillTotals(QChartView* view, const QList<att::TotalsChartRow>& rows) {
  QChart* chart = view->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  chart->setTitle({});
  QStringList labels;
  for (const att::TotalsChartRow& r : rows) labels << r.name;
  auto* euro = new QStackedBarSeries;
  auto* hours = new QStackedBarSeries;
  QList<BarMark> written;
  for (int i = 0; i < rows.size(); ++i) {
    auto* set = new QBarSet(rows[i].name);
    for (int k = 0; k < rows.size(); ++k) *set << (k == i ? rows[i].value : 0);
    set->setColor(BarColour(i));
    // The row's name alone decides the axis: exactly "ORE" goes to the hours, the rest to the
    // euro. Renaming that row where the rows are made would put minutes or hours on the euro
    // scale.
    QStackedBarSeries* s = rows[i].name == QLatin1String("ORE") ? hours : euro;
    s->append(set);
    written.append({s, i, rows[i].value, rows[i].mark, set->color()});
  }
  auto* x = new QBarCategoryAxis;
  x->append(labels);
  chart->addAxis(x, Qt::AlignBottom);
  auto* yEuro = new QValueAxis;
  yEuro->setTitleText("€");
  chart->addAxis(yEuro, Qt::AlignLeft);
  auto* yHours = new QValueAxis;
  yHours->setTitleText("ore");
  chart->addAxis(yHours, Qt::AlignRight);
  // The order fixes the slots used by MarkBars: euro is added first and gets -0.25, hours second
  // and gets 0.25. An hours row at category 0 is thus marked at 0.25 and a euro row at category 1
  // at 0.75.
  for (QStackedBarSeries* s : {euro, hours}) {
    s->setBarWidth(0.6);
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(s == euro ? yEuro : yHours);
  }
  chart->legend()->hide();
  FinishChart(view);
  MarkBars(chart, written);
}

}  // namespace

// Needs the form already set up, since it inserts its boxes into the pages' existing layouts and
// moves some of the form's fields into them. The holder is a child of the window and is destroyed
// with it.
void TfrmAttendance::setupTabWidgets() {
  tabs_ = new AttendanceTabWidgets(this);
  AttendanceTabWidgets& t = *tabs_;
  const QDate today = AttendanceToday();

  // Hours tab: the totals box with its chart, the two deletions.
  auto* box = Named(new QGroupBox("FILTRO", ui->tsEntrateUscite), "gbFiltroTot");
  auto* bl = new QHBoxLayout(box);
  t.eOreMese = Named(new QLineEdit(box), "eOreMese");
  t.eTot1 = Named(new QLineEdit(box), employees_ ? "eCostoTotMese" : "ePrezzoHATotMese");
  t.eTot2 = Named(new QLineEdit(box), employees_ ? "eRetriMese" : "ePrezzoOraTotMese");
  const QStringList captions = employees_ ? QStringList{"TOT ORE", "COSTO TOT.", "RETRIB. TOT."}
                                          : QStringList{"ORE TOT.", "PRZ HA TOT.", "PRZ ORA TOT."};
  int i = 0;
  for (QLineEdit* e : {t.eOreMese, t.eTot1, t.eTot2}) {
    e->setReadOnly(true);
    bl->addWidget(new QLabel(captions[i++], box));
    bl->addWidget(e);
  }
  t.lbMeseAnno = Named(new QLabel(box), "lbMeseAnno");
  bl->addWidget(t.lbMeseAnno);
  t.dbcTotali = Named(new QChartView(box), "dbcTotali");
  t.dbcTotali->setMinimumSize(420, 200);
  t.dbcTotali->setVisible(false);
  bl->addWidget(t.dbcTotali, 1);
  // The cast relies on the page having a vertical layout in the form, and the position counts that
  // layout's existing items.
  static_cast<QVBoxLayout*>(ui->tsEntrateUscite->layout())->insertWidget(2, box);
  auto* btApp = Named(new QPushButton("ELIMINA SOLO le Ore Importate da APP", ui->gbAPP), "btEliminaOreAPP");
  auto* btTutte = Named(new QPushButton("ELIMINA TUTTE  le Ore come da Filtro", ui->gbAPP), "btEliminaOreTUTTE");
  ui->gbAPP->layout()->addWidget(btApp);
  ui->gbAPP->layout()->addWidget(btTutte);
  connect(btApp, &QPushButton::clicked, this, &TfrmAttendance::btEliminaOreAPPClick);
  connect(btTutte, &QPushButton::clicked, this, &TfrmAttendance::btEliminaOreTUTTEClick);
  // The hours editor and the single-row deletion share the box "GESTIONE".
  auto* gestione = Named(new QGroupBox("GESTIONE", ui->tsEntrateUscite), "gbGestione");
  auto* gml = new QHBoxLayout(gestione);
  // replaceWidget returns the layout item that held the button, which the caller must delete; the
  // button itself lives on and goes into the new box. Adding it to the box first would take it out
  // of the page's layout and leave no place to put the box.
  delete ui->tsEntrateUscite->layout()->replaceWidget(ui->btInsOre, gestione);
  gml->addWidget(ui->btInsOre);
  auto* bt11 = Named(new QPushButton("ELIMINA", gestione), "Button11");
  gml->addWidget(bt11);
  connect(bt11, &QPushButton::clicked, this, &TfrmAttendance::Button11Click);
  if (!employees_) {
    auto* reset = Named(new QPushButton("Reset Filtro", box), "Button3");
    bl->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, &TfrmAttendance::Button3Click);
  }
  // The hours tab is set back at every visit, the statistics chart is drawn by itself only once.
  // The flag is raised before drawing, so a failed first load is not repeated at the next visit.
  connect(ui->pcRisorseUmane, &QTabWidget::currentChanged, this, [this](int index) {
    if (ui->pcRisorseUmane->widget(index) == ui->tsEntrateUscite) tsEntrateUsciteShow();
    // The statistics page draws its default chart the first time a person looks at it.
    if (ui->pcRisorseUmane->widget(index) == ui->tsStatistiche && !tabs_->statsShown) {
      tabs_->statsShown = true;
      updateChart();
    }
  });

  // Clockings tab: the list's period is captioned in its filter; the presence
  // chart's own period stands with the chart's buttons, in a box of their own,
  // so that two periods never stand side by side unnamed.
  auto* evLayout = static_cast<QVBoxLayout*>(ui->TabSheet2->layout());
  // Finds the row layout that holds the field and inserts the label at the field's index, which
  // pushes the field one place to the right. If no row holds the field, nothing is added.
  auto caption = [&](QWidget* field, const QString& text) {
    for (QHBoxLayout* l : ui->TabSheet2->findChildren<QHBoxLayout*>())
      if (const int at = l->indexOf(field); at >= 0) {
        auto* label = new QLabel(text, ui->TabSheet2);
        // Beside its field, however wide the row.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->insertWidget(at, label);
        return;
      }
  };
  caption(ui->dtpDaDataDET, "Dal");
  caption(ui->dtpADataDET, "al");
  // The two dates of the presence chart come from the form. They leave their old row here and join
  // the new box further down; removeWidget does nothing on a layout that does not hold them.
  for (QHBoxLayout* l : ui->TabSheet2->findChildren<QHBoxLayout*>())
    for (QWidget* w : {static_cast<QWidget*>(ui->dtpDaDataPR), static_cast<QWidget*>(ui->dtpADataPR)})
      l->removeWidget(w);
  auto* prBox = Named(new QGroupBox("Grafico Presenze", ui->TabSheet2), "gbPresenze");
  // Two lines: the period and its buttons, then what the chart counts; on
  // one line the box is wider than a laptop's screen.
  auto* lines = new QVBoxLayout(prBox);
  auto* row = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  lines->addLayout(row);
  lines->addLayout(row2);
  auto* bt4 = Named(new QPushButton("Presenze di Oggi", prBox), "Button4");
  auto* btRange = Named(new QPushButton("Presenze da Data a Data", prBox), "btPresenzeDaA");
  t.rbPresenza = Named(new QRadioButton("Presenze", prBox), "rbPresenza");
  t.rbPresenzeLuoghi = Named(new QRadioButton("Presenze nei LUOGHI", prBox), "rbPresenzeLuoghi");
  auto* prGroup = new QGroupBox(prBox);
  auto* prl = new QHBoxLayout(prGroup);
  prl->addWidget(t.rbPresenza);
  prl->addWidget(t.rbPresenzeLuoghi);
  // Checked only inside its own box: beside the validity radios it would uncheck "Tutti".
  t.rbPresenza->setChecked(true);
  t.lbStatusPresenze = Named(new QLabel(prBox), "lbStatusPresenze");
  row->addWidget(bt4);
  for (const auto& [text, field] : {std::pair<const char*, QWidget*>{"Da Data", ui->dtpDaDataPR},
                                    std::pair<const char*, QWidget*>{"a Data", ui->dtpADataPR}}) {
    auto* label = new QLabel(text, prBox);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label);
    row->addWidget(field);
  }
  row->addWidget(btRange);
  row->addStretch();
  row2->addWidget(prGroup);
  row2->addWidget(t.lbStatusPresenze);
  row2->addStretch();
  evLayout->addWidget(prBox);
  t.dbcPresenze = Named(new QChartView(ui->TabSheet2), "dbcPresenze");
  t.dbcPresenze->setMinimumHeight(200);
  t.dbcPresenze->setVisible(false);
  evLayout->addWidget(t.dbcPresenze);
  connect(bt4, &QPushButton::clicked, this, &TfrmAttendance::Button4Click);
  connect(btRange, &QPushButton::clicked, this, [this] {
    filtraEventi();
    updateChartTimbri();
  });
  connect(t.rbPresenza, &QRadioButton::clicked, this, &TfrmAttendance::updateChartTimbri);
  connect(t.rbPresenzeLuoghi, &QRadioButton::clicked, this, &TfrmAttendance::updateChartTimbri);

  // Statistics tab.
  QWidget* st = ui->tsStatistiche;
  auto* sl = static_cast<QVBoxLayout*>(st->layout());
  auto* filters = new QGridLayout;
  sl->addLayout(filters);
  t.dtpDaDataChart = DateEdit(st, "dtpDaDataChart");
  t.dtpADataChart = DateEdit(st, "dtpADataChart");
  const att::Period p = att::MonthPeriod(today);
  t.dtpDaDataChart->setDate(p.from);
  t.dtpADataChart->setDate(p.to);
  auto* monthBox = Named(new QGroupBox("Utilità per selezionare la Data", st), "gbDataChart");
  auto* ml = new QHBoxLayout(monthBox);
  t.cbAnnoChart = Named(new QComboBox(monthBox), "cbAnnoChart");
  t.cbAnnoChart->addItems(att::YearItems(today.year()));
  t.cbMeseChart = Named(new QComboBox(monthBox), "cbMeseChart");
  t.cbMeseChart->addItems(att::MonthItems(false));
  att::SelectMonth(t.cbMeseChart, t.cbAnnoChart, today);
  ml->addWidget(new QLabel("Anno", monthBox));
  ml->addWidget(t.cbAnnoChart);
  ml->addWidget(new QLabel("Mese", monthBox));
  ml->addWidget(t.cbMeseChart);
  // The employees' company or the contractor firm, by mode. The same mode flag goes negated to
  // FirmsSQL for its list.
  t.cbAzienda = Named(new QComboBox(st), employees_ ? "cbAziendaChart" : "cbAziendaCHEChart");
  const IdComboItems firmItems{.blankData = -1};
  FillIdCombo(t.cbAzienda, att::FirmsSQL(!employees_), {}, firmItems);
  t.cbLuogoChart = Named(new QComboBox(st), "cbLuogoChart");
  t.lbLuogoChart = Named(new QLabel("Località", st), "lbLuogoChart");
  t.cbOperatoriChart = Named(new QComboBox(st), "cbOperatoriChart");
  t.lbOperatoriChart = Named(new QLabel("Operatore", st), "lbOperatoriChart");
  auto* companyBox = new QGroupBox(employees_ ? "Azienda" : "Azienda Terzista", st);
  auto* cl = new QHBoxLayout(companyBox);
  cl->addWidget(t.cbAzienda);
  if (employees_) {
    t.rbAzCheChart = Named(new QRadioButton("Azienda", companyBox), "rbAzCheChart");
    t.rbAzCheChart->setChecked(true);
    t.rbAzDoveChart = Named(new QRadioButton("Az. DOVE", companyBox), "rbAzDoveChart");
    cl->addWidget(t.rbAzCheChart);
    cl->addWidget(t.rbAzDoveChart);
  } else {
    t.cbAziendaDove = Named(new QComboBox(st), "cbAziendaDoveChart");
    FillIdCombo(t.cbAziendaDove, att::FirmsSQL(false), {}, firmItems);
  }
  auto* valueBox = new QGroupBox(st);
  auto* vl = new QHBoxLayout(valueBox);
  t.rbValore1 = Named(new QRadioButton(employees_ ? "Costo" : "Prezzo HA", valueBox), employees_ ? "rbCosto" : "rbPrezzoHA");
  t.rbValore1->setChecked(true);
  t.rbValore2 =
      Named(new QRadioButton(employees_ ? "Retribuzione" : "Prezzo Ora", valueBox), employees_ ? "rbRetribuzione" : "rbPrezzoOra");
  vl->addWidget(t.rbValore1);
  vl->addWidget(t.rbValore2);
  auto* groupBox = new QGroupBox(st);
  auto* gl = new QHBoxLayout(groupBox);
  t.rbPersone = Named(new QRadioButton(employees_ ? "Operatori" : "Azienda Ter.", groupBox),
                      employees_ ? "rbOperatori" : "rbAziendaTerzi");
  t.rbPersone->setChecked(true);
  t.rbTipoLavoro = Named(new QRadioButton("Tipo Lavoro", groupBox), "rbTipoLavoro");
  t.rbMese = Named(new QRadioButton("Mese", groupBox), "rbMese");
  for (QRadioButton* rb : {t.rbPersone, t.rbTipoLavoro, t.rbMese}) gl->addWidget(rb);
  t.lbStatus = Named(new QLabel(st), "lbStatus");
  int c = 0;
  // Puts the caption in row 0 and the field in row 1 of column c, then moves to the next column. A
  // box with its own title passes an empty caption and leaves row 0 blank.
  auto add = [&](const QString& caption, QWidget* w) {
    if (!caption.isEmpty()) filters->addWidget(new QLabel(caption, st), 0, c);
    // On top of a row as tall as the boxes beside them, fields stay just under their captions.
    filters->addWidget(w, 1, c++, Qt::AlignTop);
  };
  add("Da Data", t.dtpDaDataChart);
  add("a Data", t.dtpADataChart);
  add({}, monthBox);
  add({}, companyBox);
  if (t.cbAziendaDove) add("Azienda Dove", t.cbAziendaDove);
  // Placed without the helper, because these labels are members that are shown and hidden together
  // with their combos.
  filters->addWidget(t.lbLuogoChart, 0, c);
  filters->addWidget(t.cbLuogoChart, 1, c++, Qt::AlignTop);
  // For contractors the operator picker is created but never laid out; the loop below that hides
  // the pickers keeps it from showing loose on the page.
  if (employees_) {
    filters->addWidget(t.lbOperatoriChart, 0, c);
    filters->addWidget(t.cbOperatoriChart, 1, c++, Qt::AlignTop);
  }
  add({}, valueBox);
  add({}, groupBox);
  if (!employees_) {
    auto* reset = Named(new QToolButton(st), "Image3");
    reset->setText("RESET FILTRO");
    reset->setToolTip("RESET FILTRO");
    add({}, reset);
    connect(reset, &QToolButton::clicked, this, &TfrmAttendance::Image3Click);
  }
  // Filters continue on a further line where the window is narrow.
  plat::WrapColumns(filters);
  sl->addWidget(t.lbStatus);
  t.dbcOreLavo = Named(new QChartView(st), "dbcOreLavo");
  t.dbcOreLavo->setVisible(false);
  sl->addWidget(t.dbcOreLavo, 1);
  // Without a chart the spacer takes the height, so the filters keep their captions beside them on top.
  sl->addStretch();
  // The place picker shows only with a company (where, for contractors); the operator picker with a company.
  for (QWidget* w : QList<QWidget*>{t.cbLuogoChart, t.lbLuogoChart, t.cbOperatoriChart, t.lbOperatoriChart})
    w->setVisible(false);

  // Here and below the signals are ones that setChecked, setCurrentIndex and setDate do not send.
  // Code that changes a filter must therefore call updateChart itself, and setting several filters
  // does not redraw the chart each time.
  for (QRadioButton* rb : {t.rbValore1, t.rbValore2, t.rbPersone, t.rbTipoLavoro, t.rbMese})
    connect(rb, &QRadioButton::clicked, this, &TfrmAttendance::updateChart);
  if (t.rbAzCheChart)
    for (QRadioButton* rb : {t.rbAzCheChart, t.rbAzDoveChart})
      connect(rb, &QRadioButton::clicked, this, &TfrmAttendance::updateChart);
  // For employees this company decides which places and operators can be picked, so the pickers
  // are refilled before drawing. For contractors the places hang on cbAziendaDove, and a change
  // here needs just a new chart.
  connect(t.cbAzienda, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_)
      statsCompanyChosen();
    else
      updateChart();
  });
  if (t.cbAziendaDove)
    connect(t.cbAziendaDove, qOverload<int>(&QComboBox::activated), this, [this] { statsCompanyChosen(); });
  for (QComboBox* cb : {t.cbLuogoChart, t.cbOperatoriChart})
    connect(cb, qOverload<int>(&QComboBox::activated), this, &TfrmAttendance::updateChart);
  for (QDateEdit* d : {t.dtpDaDataChart, t.dtpADataChart})
    connect(d, &QDateEdit::editingFinished, this, &TfrmAttendance::updateChart);
  // The chart reads the date fields and not these combos, so MonthChosen has to run before the
  // redraw.
  for (QComboBox* cb : {t.cbMeseChart, t.cbAnnoChart})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] {
      att::MonthChosen(tabs_->cbMeseChart, tabs_->cbAnnoChart, tabs_->dtpDaDataChart, tabs_->dtpADataChart);
      updateChart();
    });
}

// A reference to the stored list: its contents change with the next successful updateChart, so a
// caller that needs them longer must copy them.
const QList<att::ChartBarRow>& TfrmAttendance::statsRows() const { return tabs_->stats; }
const QList<att::ChartBarRow>& TfrmAttendance::presenceRows() const { return tabs_->presence; }
QString TfrmAttendance::statsTitle() const { return ShownChartTitle(tabs_->dbcOreLavo->chart()); }

// Gathers the filter shared by totals and deletion. The "dove" choice counts for employees only;
// for contractors it is forced off whatever the radio says.
static att::HoursTabFilter HoursFilterOf(bool employees, int azienda, bool dove, int chi, const QString& kind,
                                  const QDate& from, const QDate& to) {
  att::HoursTabFilter f;
  f.employees = employees;
  f.azienda = azienda;
  f.aziendaDove = employees && dove;
  f.chi = chi;
  f.kind = kind;
  f.from = from;
  f.to = to;
  return f;
}

// Returns at once while the widgets do not exist yet, so it may be called before setupTabWidgets.
// The type of hours is passed only for employees and only past index 0; otherwise it is empty.
void TfrmAttendance::calcolaTotMese() {
  if (!tabs_ || !tabs_->eOreMese) return;
  const att::HoursTabFilter f =
      HoursFilterOf(employees_, Key(ui->cbAzienda), ui->rbLavorato->isChecked(), Key(ui->cbOperatore),
                    employees_ && ui->cbTipoOre->currentIndex() > 0 ? ui->cbTipoOre->currentText() : QString(),
                    ui->dtpDaData->date(), ui->dtpAData->date());
  // The load comes first, so if it throws, the totals and the chart stay as they were.
  Guard([&] {
    const att::TabTotals t = att::LoadTabTotals(f);
    tabs_->eOreMese->setText(att::TotalsHoursText(t.minutes));
    // Copied from the field just written, so that both places show the same text.
    ui->lbTotOreVal->setText(tabs_->eOreMese->text());
    tabs_->eTot1->setText(ftos(t.first));
    tabs_->eTot2->setText(ftos(t.second));
    const QList<att::TotalsChartRow> rows = att::TotalsChartRows(employees_, t);
    att::WriteTotalsChart(rows, AttendanceToday());
    FillTotals(tabs_->dbcTotali, rows);
    tabs_->dbcTotali->setVisible(true);
  });
}

// "APP" limits the deletion to the imported hours; any other value takes all those matching the
// filter. The checks run in order: refusal, then question, then deletion, and the first two can
// end it with nothing changed.
void TfrmAttendance::eliminaOre(const QString& modo) {
  const bool onlyApp = modo == "APP";
  const int az = Key(ui->cbAzienda), chi = Key(ui->cbOperatore);
  // Differs from the filter of the totals: the type of hours is left empty, and for contractors
  // the firm is passed as 0. The question below likewise names no type and, for contractors, no
  // company.
  const att::HoursTabFilter f = HoursFilterOf(employees_, employees_ ? az : 0, ui->rbLavorato->isChecked(), chi,
                                              QString(), ui->dtpDaData->date(), ui->dtpAData->date());
  const QString refusal = att::DeleteHoursRefusal(f, onlyApp);
  if (!refusal.isEmpty()) {
    plat::ShowMessage(refusal);
    return;
  }
  const QString company = employees_ ? (az ? ui->cbAzienda->currentText() : QString()) : QString();
  const QString person = chi ? ui->cbOperatore->currentText() : QString();
  if (plat::MessageDlg(att::DeleteHoursQuestion(employees_, company, person, f.from, f.to),
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  Guard([&] { att::DeleteHoursOfFilter(f, onlyApp, AttendanceToday()); });
  // Reloads the list after the attempt, whether or not the deletion went through.
  filtraOre();
}

// With no current row the index is -1. An id of 0 or below ends the click before the question is
// asked.
void TfrmAttendance::Button11Click() {
  const int id = hours_->idAt(ui->dbg1->currentIndex().row());
  if (id <= 0) return;
  if (plat::MessageDlg(att::kDeleteRowQuestion, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  Guard([&] { att::DeleteHoursRow(employees_, id); });
  filtraOre();
}

// For employees it presses the form's own reset button, so that button's handler does the work.
// For contractors it sets the dates, the month caption and the month pickers from today, and calls
// no reload of the list itself.
void TfrmAttendance::tsEntrateUsciteShow() {
  if (employees_) {
    ui->imgResetInOut->click();
    return;
  }
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  ui->dtpDaData->setDate(p.from);
  ui->dtpAData->setDate(p.to);
  tabs_->lbMeseAnno->setText(att::MonthYearCaption(today));
  att::SelectMonth(ui->cbMese, ui->cbAnno, today);
}

// The button exists only for contractors, so tsEntrateUsciteShow takes its date branch here. Index
// 0 is the blank entry, which Key reads as no choice. The list is reloaded last, with all filters
// set.
void TfrmAttendance::Button3Click() {
  ui->cbOperatore->setCurrentIndex(0);
  ui->cbAzienda->setCurrentIndex(0);
  tsEntrateUsciteShow();
  filtraOre();
}

void TfrmAttendance::Button4Click() {
  const QDate today = AttendanceToday();
  // Sets the chart's period and the list's period alike, so that both show the same day. With
  // start and end equal, updateChartTimbri also writes the counts on the bars.
  for (QDateEdit* d : {ui->dtpDaDataPR, ui->dtpADataPR, ui->dtpDaDataDET, ui->dtpADataDET}) d->setDate(today);
  filtraEventi();
  updateChartTimbri();
}

void TfrmAttendance::updateChartTimbri() {
  AttendanceTabWidgets& t = *tabs_;
  const QDate from = ui->dtpDaDataPR->date(), to = ui->dtpADataPR->date();
  // On failure the previous chart and status text stay on screen.
  if (!Guard([&] {
    t.presence = att::BuildPresenceChart(employees_, t.rbPresenzeLuoghi->isChecked(), from, to, AttendanceToday());
  })) return;
  if (t.presence.isEmpty()) {
    t.dbcPresenze->setVisible(false);
    t.lbStatusPresenze->setText(att::kNessunRecord);
    return;
  }
  // Counts are written on the bars only for plain presences of a single day, for example from and
  // to both today; over a longer period or by place the bars stay unmarked.
  FillBars(t.dbcPresenze, t.presence, t.rbPresenza->isChecked() && from == to, false, QString());
  t.dbcPresenze->setVisible(true);
  t.lbStatusPresenze->setText("...");
}

// Refills the pickers that depend on a company: cbAzienda for employees, cbAziendaDove for
// contractors. They are emptied first, so entries of the previous company cannot stay selected,
// and without a company they are hidden.
void TfrmAttendance::statsCompanyChosen() {
  AttendanceTabWidgets& t = *tabs_;
  QComboBox* company = employees_ ? t.cbAzienda : t.cbAziendaDove;
  const int az = Key(company);
  t.cbLuogoChart->clear();
  if (employees_) t.cbOperatoriChart->clear();
  if (az > 0) {
    // The blank first entry stands for no place: its text converts to 0 in updateChart.
    t.cbLuogoChart->addItem(QString());
    t.cbLuogoChart->addItems(att::PlacesWithEstates(az));
    if (employees_) FillCB3Fields(t.cbOperatoriChart, "OPERATORI", "ID", "NOME", {}, "AZIENDA = :AZ", {}, {{"AZ", az}});
  }
  t.cbLuogoChart->setVisible(az > 0);
  t.lbLuogoChart->setVisible(az > 0);
  if (employees_) {
    t.cbOperatoriChart->setVisible(az > 0);
    t.lbOperatoriChart->setVisible(az > 0);
  }
  updateChart();
}

// Turns the state of the controls into a filter, loads the rows and draws them. The title is set
// even when no rows come back; only the view is hidden then.
void TfrmAttendance::updateChart() {
  AttendanceTabWidgets& t = *tabs_;
  // While Image3Click sets the filters, a call that comes in hides the chart and loads nothing.
  // Employees ignore the flag.
  if (!employees_ && !fgFiltraChart) {
    t.dbcOreLavo->setVisible(false);
    return;
  }
  att::StatsFilter f;
  f.employees = employees_;
  // Persone is the fallback when neither of the other two is checked.
  f.grouping = t.rbTipoLavoro->isChecked() ? att::StatsGrouping::TipoLavoro
               : t.rbMese->isChecked()     ? att::StatsGrouping::Mese
                                           : att::StatsGrouping::Persone;
  f.secondValue = t.rbValore2->isChecked();
  if (employees_) {
    f.azienda = Key(t.cbAzienda);
    f.azDove = t.rbAzDoveChart->isChecked();
    f.aziendaName = t.cbAzienda->currentText();
    // Entries read as id, hyphen, name. "12-NORD-EST" gives the id 12 from the part before the
    // first hyphen and the name "NORD-EST" from all that follows, so hyphens in a name survive. A
    // blank entry gives 0.
    f.operatore = f.azienda > 0 ? t.cbOperatoriChart->currentText().section('-', 0, 0).toInt() : 0;
    f.operatoreName = t.cbOperatoriChart->currentText().section('-', 1);
  } else {
    f.aziendaChe = Key(t.cbAzienda);
    f.aziendaCheName = t.cbAzienda->currentText();
    f.aziendaDove = Key(t.cbAziendaDove);
    f.aziendaDoveName = t.cbAziendaDove->currentText();
  }
  // A place counts only with its governing company chosen. After Image3Click the combo may still
  // hold entries of the earlier company, and this test keeps their id out of the filter.
  const bool placeShown = employees_ ? f.azienda > 0 : f.aziendaDove > 0;
  f.luogo = placeShown ? t.cbLuogoChart->currentText().section('-', 0, 0).toInt() : 0;
  f.luogoName = t.cbLuogoChart->currentText().section('-', 1);
  f.from = t.dtpDaDataChart->date();
  f.to = t.dtpADataChart->date();
  att::StatsChart c;
  if (!Guard([&] { c = att::BuildStatsChart(f); })) return;
  // Stored after a successful load only, so rows and drawing stay in step when a load fails.
  t.stats = c.rows;
  FillBars(t.dbcOreLavo, c.rows, true, true, c.line1 + "\n" + c.line2);
  t.dbcOreLavo->setVisible(!c.rows.isEmpty());
  t.lbStatus->setText(c.rows.isEmpty() ? att::kNessunRecord : "...");
}

void TfrmAttendance::Image3Click() {
  AttendanceTabWidgets& t = *tabs_;
  // Must be off before the first control changes, so that no half-set filter is used to load a
  // chart.
  fgFiltraChart = false;
  // The period is the one chosen for the prints of the first tab.
  t.dtpDaDataChart->setDate(findChild<QDateEdit*>("dtpDaDataOre")->date());
  // The field is looked up by object name in the whole window, so renaming it in the form breaks
  // this line without a compile error.
  t.dtpADataChart->setDate(findChild<QDateEdit*>("dtpADataOre")->date());
  att::SelectMonth(t.cbMeseChart, t.cbAnnoChart, AttendanceToday());
  t.cbAzienda->setCurrentIndex(0);
  t.cbAziendaDove->setCurrentIndex(0);
  // No selection gives an empty text, which updateChart reads as place 0.
  t.cbLuogoChart->setCurrentIndex(-1);
  t.cbLuogoChart->setEditText(QString());
  // Back on before the call below, which would otherwise just hide the chart.
  fgFiltraChart = true;
  updateChart();
}
