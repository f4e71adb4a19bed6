/*
 * Builds the statistics tab, whose filter controls drive one bar chart, for either employees or
 * contractors. The employees_ flag decides which controls exist and which filter fields are
 * filled. Every change by the user ends in updateChart, which reads the controls into a
 * StatsFilter, has the rows built, keeps them in stats_ and draws them. Choosing the company that
 * governs the places goes through companyChosen first, because the dependent pickers must be
 * refilled before the redraw. For contractors nothing is drawn until fgFiltraChart is true.
 */
#include "AttendanceStatsTab.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "AttendanceBars.h"
#include "AttendanceData.h"
#include "AttendanceToday.h"
#include "ChartLook.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "MonthPickers.h"
#include "VCLFill.h"
#include "ui_AttendanceStatsTab.h"

namespace {

// Hands the widget back with its own type, so it can be created, named and stored in one
// expression.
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

// Index 0 is the blank entry and -1 means no selection; both give 0, which callers treat as no
// company.
int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

}  // namespace

AttendanceStatsTab::AttendanceStatsTab(bool employees, QWidget* parent)
    : QWidget(parent), ui(new Ui::AttendanceStatsTab), employees_(employees) {
  ui->setupUi(this);
  const QDate today = AttendanceToday();
  QWidget* st = this;
  // The form must supply a QVBoxLayout here, as the cast is not checked.
  auto* sl = static_cast<QVBoxLayout*>(st->layout());
  auto* filters = new QGridLayout;
  sl->addLayout(filters);
  dtpDaDataChart = DateEdit(st, "dtpDaDataChart");
  dtpADataChart = DateEdit(st, "dtpADataChart");
  const att::Period p = att::MonthPeriod(today);
  dtpDaDataChart->setDate(p.from);
  dtpADataChart->setDate(p.to);
  auto* monthBox = Named(new QGroupBox("Utilità per selezionare la Data", st), "gbDataChart");
  auto* ml = new QHBoxLayout(monthBox);
  cbAnnoChart = Named(new QComboBox(monthBox), "cbAnnoChart");
  cbAnnoChart->addItems(att::YearItems(today.year()));
  cbMeseChart = Named(new QComboBox(monthBox), "cbMeseChart");
  cbMeseChart->addItems(att::MonthItems(false));
  att::SelectMonth(cbMeseChart, cbAnnoChart, today);
  ml->addWidget(new QLabel("Anno", monthBox));
  ml->addWidget(cbAnnoChart);
  ml->addWidget(new QLabel("Mese", monthBox));
  ml->addWidget(cbMeseChart);
  cbAzienda = Named(new QComboBox(st), employees_ ? "cbAziendaChart" : "cbAziendaCHEChart");
  const IdComboItems firmItems{.blankData = -1};
  FillIdCombo(cbAzienda, att::FirmsSQL(!employees_), {}, firmItems);
  cbLuogoChart = Named(new QComboBox(st), "cbLuogoChart");
  lbLuogoChart = Named(new QLabel("Località", st), "lbLuogoChart");
  cbOperatoriChart = Named(new QComboBox(st), "cbOperatoriChart");
  lbOperatoriChart = Named(new QLabel("Operatore", st), "lbOperatoriChart");
  auto* companyBox = new QGroupBox(employees_ ? "Azienda" : "Azienda Terzista", st);
  auto* cl = new QHBoxLayout(companyBox);
  cl->addWidget(cbAzienda);
  // Each mode creates its own control: the employer/where buttons for employees, a second company
  // picker for contractors. The code below tells the modes apart by testing these pointers, so the
  // one not created has to be null.
  if (employees_) {
    rbAzCheChart = Named(new QRadioButton("Azienda", companyBox), "rbAzCheChart");
    rbAzCheChart->setChecked(true);
    rbAzDoveChart = Named(new QRadioButton("Az. DOVE", companyBox), "rbAzDoveChart");
    cl->addWidget(rbAzCheChart);
    cl->addWidget(rbAzDoveChart);
  } else {
    cbAziendaDove = Named(new QComboBox(st), "cbAziendaDoveChart");
    FillIdCombo(cbAziendaDove, att::FirmsSQL(false), {}, firmItems);
  }
  // Qt makes radio buttons exclusive among siblings, so each set needs its own group box as
  // parent; in a shared one, choosing a value would clear the grouping.
  auto* valueBox = new QGroupBox(st);
  auto* vl = new QHBoxLayout(valueBox);
  rbValore1 = Named(new QRadioButton(employees_ ? "Costo" : "Prezzo HA", valueBox), employees_ ? "rbCosto" : "rbPrezzoHA");
  rbValore1->setChecked(true);
  rbValore2 =
      Named(new QRadioButton(employees_ ? "Retribuzione" : "Prezzo Ora", valueBox), employees_ ? "rbRetribuzione" : "rbPrezzoOra");
  vl->addWidget(rbValore1);
  vl->addWidget(rbValore2);
  auto* groupBox = new QGroupBox(st);
  auto* gl = new QHBoxLayout(groupBox);
  rbPersone = Named(new QRadioButton(employees_ ? "Operatori" : "Azienda Ter.", groupBox),
                      employees_ ? "rbOperatori" : "rbAziendaTerzi");
  rbPersone->setChecked(true);
  rbTipoLavoro = Named(new QRadioButton("Tipo Lavoro", groupBox), "rbTipoLavoro");
  rbMese = Named(new QRadioButton("Mese", groupBox), "rbMese");
  for (QRadioButton* rb : {rbPersone, rbTipoLavoro, rbMese}) gl->addWidget(rb);
  lbStatus = Named(new QLabel(st), "lbStatus");
  int c = 0;
  // Caption in row 0, control in row 1, then on to the next column. An empty caption leaves row 0
  // free.
  auto add = [&](const QString& caption, QWidget* w) {
    if (!caption.isEmpty()) filters->addWidget(new QLabel(caption, st), 0, c);
    // On top of a row as tall as the boxes beside them, fields stay just under their captions.
    filters->addWidget(w, 1, c++, Qt::AlignTop);
  };
  add("Da Data", dtpDaDataChart);
  add("a Data", dtpADataChart);
  add({}, monthBox);
  add({}, companyBox);
  if (cbAziendaDove) add("Azienda Dove", cbAziendaDove);
  // Added without the helper because this label is a member: it is shown and hidden together with
  // its picker.
  filters->addWidget(lbLuogoChart, 0, c);
  filters->addWidget(cbLuogoChart, 1, c++, Qt::AlignTop);
  // For contractors the operator picker is not placed in the grid and stays hidden.
  if (employees_) {
    filters->addWidget(lbOperatoriChart, 0, c);
    filters->addWidget(cbOperatoriChart, 1, c++, Qt::AlignTop);
  }
  add({}, valueBox);
  add({}, groupBox);
  if (!employees_) {
    auto* reset = Named(new QToolButton(st), "Image3");
    reset->setText("RESET FILTRO");
    reset->setToolTip("RESET FILTRO");
    add({}, reset);
    connect(reset, &QToolButton::clicked, this, &AttendanceStatsTab::Image3Click);
  }
  // Filters continue on a further line where the window is narrow.
  plat::WrapColumns(filters);
  sl->addWidget(lbStatus);
  dbcOreLavo = Named(new QChartView(st), "dbcOreLavo");
  dbcOreLavo->setVisible(false);
  sl->addWidget(dbcOreLavo, 1);
  // Without a chart the spacer takes the height, so the filters keep their captions beside them on top.
  sl->addStretch();
  // The place picker shows only with a company (where, for contractors); the operator picker with a company.
  for (QWidget* w : QList<QWidget*>{cbLuogoChart, lbLuogoChart, cbOperatoriChart, lbOperatoriChart})
    w->setVisible(false);

  // The signals used here and below (clicked, activated, editingFinished) come from user action,
  // not from setDate or setCurrentIndex. Code that changes the controls itself must therefore call
  // updateChart.
  for (QRadioButton* rb : {rbValore1, rbValore2, rbPersone, rbTipoLavoro, rbMese})
    connect(rb, &QRadioButton::clicked, this, &AttendanceStatsTab::updateChart);
  if (rbAzCheChart)
    for (QRadioButton* rb : {rbAzCheChart, rbAzDoveChart})
      connect(rb, &QRadioButton::clicked, this, &AttendanceStatsTab::updateChart);
  // For employees this company governs the place and operator lists. For contractors the places
  // hang on cbAziendaDove, so a redraw is enough here.
  connect(cbAzienda, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_)
      companyChosen();
    else
      updateChart();
  });
  if (cbAziendaDove)
    connect(cbAziendaDove, qOverload<int>(&QComboBox::activated), this, [this] { companyChosen(); });
  for (QComboBox* cb : {cbLuogoChart, cbOperatoriChart})
    connect(cb, qOverload<int>(&QComboBox::activated), this, &AttendanceStatsTab::updateChart);
  for (QDateEdit* d : {dtpDaDataChart, dtpADataChart})
    connect(d, &QDateEdit::editingFinished, this, &AttendanceStatsTab::updateChart);
  for (QComboBox* cb : {cbMeseChart, cbAnnoChart})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] {
      // Must run before the redraw, since updateChart reads the two date edits and not the month
      // and year pickers.
      att::MonthChosen(cbMeseChart, cbAnnoChart, dtpDaDataChart, dtpADataChart);
      updateChart();
    });
}

// The ui object is not a QObject child and has to be deleted here; the widgets go with their
// parents.
AttendanceStatsTab::~AttendanceStatsTab() { delete ui; }

// Refills the pickers that depend on the company, shows them only when one is chosen, and then
// redraws.
void AttendanceStatsTab::companyChosen() {
  QComboBox* company = employees_ ? cbAzienda : cbAziendaDove;
  const int az = Key(company);
  // Cleared even when no company is chosen, so that no place of the previous company stays
  // selected. The empty text then reads as place 0.
  cbLuogoChart->clear();
  if (employees_) cbOperatoriChart->clear();
  if (az > 0) {
    // The blank first entry lets the user go back to no particular place; updateChart turns its
    // empty text into 0.
    cbLuogoChart->addItem(QString());
    cbLuogoChart->addItems(att::PlacesWithEstates(az));
    if (employees_)
      FillCB3Fields(cbOperatoriChart, "OPERATORI", "ID", "NOME", {}, att::OperatorsOfFirmWhere(), {}, {{"AZ", az}});
  }
  cbLuogoChart->setVisible(az > 0);
  lbLuogoChart->setVisible(az > 0);
  if (employees_) {
    cbOperatoriChart->setVisible(az > 0);
    lbOperatoriChart->setVisible(az > 0);
  }
  updateChart();
}

// Reads the controls afresh on each call, so the order in which they were changed does not matter.
void AttendanceStatsTab::updateChart() {
  if (!employees_ && !fgFiltraChart) {
    dbcOreLavo->setVisible(false);
    return;
  }
  att::StatsFilter f;
  f.employees = employees_;
  // Persone is the fallback when neither of the other two buttons is checked.
  f.grouping = rbTipoLavoro->isChecked() ? att::StatsGrouping::TipoLavoro
               : rbMese->isChecked()     ? att::StatsGrouping::Mese
                                           : att::StatsGrouping::Persone;
  f.secondValue = rbValore2->isChecked();
  if (employees_) {
    f.azienda = Key(cbAzienda);
    f.azDove = rbAzDoveChart->isChecked();
    f.aziendaName = cbAzienda->currentText();
    // The id is the text before the first hyphen and the name is all the rest: "7-A-B" gives 7 and
    // "A-B". Without a company the operator is left at 0, whatever the hidden picker holds.
    f.operatore = f.azienda > 0 ? cbOperatoriChart->currentText().section('-', 0, 0).toInt() : 0;
    f.operatoreName = cbOperatoriChart->currentText().section('-', 1);
  } else {
    f.aziendaChe = Key(cbAzienda);
    f.aziendaCheName = cbAzienda->currentText();
    f.aziendaDove = Key(cbAziendaDove);
    f.aziendaDoveName = cbAziendaDove->currentText();
  }
  // A place counts only together with the company that its list was filled for.
  const bool placeShown = employees_ ? f.azienda > 0 : f.aziendaDove > 0;
  f.luogo = placeShown ? cbLuogoChart->currentText().section('-', 0, 0).toInt() : 0;
  f.luogoName = cbLuogoChart->currentText().section('-', 1);
  f.from = dtpDaDataChart->date();
  f.to = dtpADataChart->date();
  att::StatsChart c;
  // When Guard returns false, the previous chart, stats_ and status text are left as they were.
  if (!Guard([&] { c = att::BuildStatsChart(f); })) return;
  stats_ = c.rows;
  // Runs for an empty result too; the view is then hidden and the status line carries the message
  // instead.
  att::FillBars(dbcOreLavo, c.rows, true, true, c.line1 + "\n" + c.line2);
  dbcOreLavo->setVisible(!c.rows.isEmpty());
  lbStatus->setText(c.rows.isEmpty() ? att::kNessunRecord : "...");
}

// Connected in contractors mode only, and bound to it: cbAziendaDove does not exist for employees.
// It leaves fgFiltraChart true, which is what lets updateChart draw.
void AttendanceStatsTab::Image3Click() {
  fgFiltraChart = false;
  // The period is the one chosen for the prints of the first tab.
  dtpDaDataChart->setDate(periodoStampe_.from);
  dtpADataChart->setDate(periodoStampe_.to);
  att::SelectMonth(cbMeseChart, cbAnnoChart, AttendanceToday());
  // Index 0 is the blank entry, so both companies are read as 0 by the redraw below.
  cbAzienda->setCurrentIndex(0);
  cbAziendaDove->setCurrentIndex(0);
  cbLuogoChart->setCurrentIndex(-1);
  cbLuogoChart->setEditText(QString());
  fgFiltraChart = true;
  updateChart();
}

// Draws on the first call and does nothing afterwards, so the query waits until the tab is needed.
// shown_ is set before drawing, so a failed first attempt is not repeated from here.
void AttendanceStatsTab::primaVista() {
  if (shown_) return;
  shown_ = true;
  updateChart();
}

// Taken from the drawn chart and not rebuilt from the controls, so it still fits the bars when a
// later rebuild has failed.
QString AttendanceStatsTab::title() const { return ShownChartTitle(dbcOreLavo->chart()); }

// The text lasts until the next successful updateChart, which writes the same label.
void AttendanceStatsTab::mostraEsito(const QString& text) { lbStatus->setText(text); }
