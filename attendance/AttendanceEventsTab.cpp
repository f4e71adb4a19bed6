/*
 * Runs a clockings tab for either employees or contractors. The filter widgets become an
 * EventsFilter, a ClockingsReader fetches its rows in pieces, and the model behind the grid takes
 * them. The list and the presence chart share one period held in two pairs of date pickers, so a
 * handler that moves one pair also writes the other before reading the list. The constructor only
 * builds the widgets and sets the current month; fillPickers comes next, then connectFilter. A
 * change of filter reads the list alone, while the chart is rebuilt by its own buttons and radios.
 */
#include "AttendanceEventsTab.h"

#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <utility>

#include "AttendanceBars.h"
#include "AttendanceData.h"
#include "Guard.h"
#include "AttendanceToday.h"
#include "ClockingsList.h"
#include "DBData.h"
#include "MonthPickers.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_AttendanceEventsTab.h"

namespace {
// Index 0 is the blank entry and -1 means no selection; both give 0, which the filter takes as
// "any".
int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}
}  // namespace

AttendanceEventsTab::AttendanceEventsTab(bool employees, QWidget* parent)
    : QWidget(parent), ui(new Ui::AttendanceEventsTab), employees_(employees) {
  ui->setupUi(this);
  clockings_ = new att::ClockingsModel(this);
  clockings_->setEmployees(employees);
  ui->dbgEventi->setModel(clockings_);
  // The callback appends later pieces to clockings_, so the model must exist before any read
  // starts.
  pieces_ = new ListPieces<att::ClockingsReader, att::ClockingRow>(
      ui->dbgEventi, [this](std::vector<att::ClockingRow> more) { clockings_->appendRows(std::move(more)); }, {});
  // An order of every row: the rest is read first. Stopped, the order takes
  // the rows read and places each later piece among them.
  connect(ui->dbgEventi->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this] { Guard([this] { pieces_->finish(); }); });
  if (!employees) {
    // One form serves both kinds; the contractors' tab renames these widgets, so a lookup by
    // object name has to use the name of its kind.
    ui->dbgEventi->setObjectName("dbgTerzi");
    ui->imgResetTIM->setObjectName("imgResetTA");
    ui->lbAziendaDET->setText("Azienda Che");
    ui->lbOperatoreDET->hide();
    ui->cbOperatoreDET->hide();
  }
  // Needs the widgets of setupUi, because it moves the form's second pair of date pickers into the
  // chart's box.
  addChart();
  HoverIcon(ui->imgResetTIM, "116");
  HoverIcon(ui->imgRefreshTRAPP, "118");
  ui->cbMeseDET->addItems(att::MonthItems(employees));
  ui->cbAnnoDET->addItems(att::YearItems(AttendanceToday().year()));
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  for (QDateEdit* d : {ui->dtpDaDataDET, ui->dtpDaDataPR}) d->setDate(p.from);
  for (QDateEdit* d : {ui->dtpADataDET, ui->dtpADataPR}) d->setDate(p.to);
  att::SelectMonth(ui->cbMeseDET, ui->cbAnnoDET, today);
  auto* image1 = Named(new QToolButton(this), "Image1");
  image1->setText("Stampa");
  // The cast is unchecked: the form's top layout has to stay a QVBoxLayout, here and in addChart.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, image1, 0, Qt::AlignLeft);
  connect(image1, &QToolButton::clicked, this, [this] { emit stampaChiesta(filtro()); });
}

// Frees only the structure of pointers; the widgets are children of this one and go with it.
AttendanceEventsTab::~AttendanceEventsTab() { delete ui; }

QTableView* AttendanceEventsTab::grid() const { return ui->dbgEventi; }

// The place picker differs by kind: employees get "0007-NAME" texts without data, contractors get
// IDs, and filtro() reads each its own way. The blank first entry keeps index 0 meaning "any".
// Employees' places are appended without clearing, so this is for one call per tab.
void AttendanceEventsTab::fillPickers() {
  if (employees_) {
    FillIdCombo(ui->cbAziendaDET, att::FirmsSQL(false));
    FillIdCombo(ui->cbOperatoreDET, att::OperatorsSQL(false));
    ui->cbLuogoDET->addItem(QString());
    ui->cbLuogoDET->addItems(att::PlacesWithEstates(0));
  } else {
    FillIdCombo(ui->cbAziendaDET, att::FirmsSQL(true));
    FillIdCombo(ui->cbLuogoDET, att::PlacesSQL());
  }
}

// QComboBox::activated fires only on the user's choice, so the setCurrentIndex calls in the
// handlers start no second read. Each call adds connections, so it must run once.
void AttendanceEventsTab::connectFilter() {
  // The employees' validity radios take effect at the next run.
  connect(ui->cbAziendaDET, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_) {
      const int az = Key(ui->cbAziendaDET);
      // An operator picked under the previous company would narrow the new one's list, often to
      // nothing, so the choice goes back to blank before the places are reloaded.
      ui->cbOperatoreDET->setCurrentIndex(0);
      ui->cbLuogoDET->clear();
      ui->cbLuogoDET->addItem(QString());
      ui->cbLuogoDET->addItems(att::PlacesWithEstates(az));
    }
    filtraEventi();
  });
  for (QComboBox* cb : {ui->cbLuogoDET, ui->cbOperatoreDET})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { filtraEventi(); });
  connect(ui->imgResetTIM, &QToolButton::clicked, this, &AttendanceEventsTab::imgResetEventiClick);
  connect(ui->imgRefreshTRAPP, &QToolButton::clicked, this, [this] { filtraEventi(); });
  connect(ui->btFiltraDET, &QPushButton::clicked, this, [this] { filtraEventi(); });
  // One period for the list and the presence chart: the month, the list's
  // pickers and the chart's pickers each set it whole.
  for (QComboBox* cb : {ui->cbMeseDET, ui->cbAnnoDET})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] {
      // MonthChosen is given the list's pickers only; the chart's pair is then copied from them,
      // before the read.
      att::MonthChosen(ui->cbMeseDET, ui->cbAnnoDET, ui->dtpDaDataDET, ui->dtpADataDET);
      ui->dtpDaDataPR->setDate(ui->dtpDaDataDET->date());
      ui->dtpADataPR->setDate(ui->dtpADataDET->date());
      filtraEventi();
    });
  if (!employees_)
    for (QRadioButton* rb : {ui->rbTuttiDET, ui->rbValidiDET, ui->rbAnnullatiDET})
      connect(rb, &QRadioButton::clicked, this, [this] { filtraEventi(); });
  // Four pairs, so that each picker writes its twin in both directions. editingFinished comes on
  // Enter or loss of focus and not from setDate, so the copy does not bounce back.
  for (auto [edited, other] : {std::pair{ui->dtpDaDataDET, ui->dtpDaDataPR}, std::pair{ui->dtpADataDET, ui->dtpADataPR},
                                std::pair{ui->dtpDaDataPR, ui->dtpDaDataDET}, std::pair{ui->dtpADataPR, ui->dtpADataDET}})
    connect(edited, &QDateEdit::editingFinished, this, [this, edited, other] {
      other->setDate(edited->date());
      showPeriodMonth();
      filtraEventi();
    });
}

void AttendanceEventsTab::showPeriodMonth() {
  // A period that is not a whole month shows no month as if it were chosen.
  const QDate from = ui->dtpDaDataDET->date(), to = ui->dtpADataDET->date();
  // From 1 February 2024, adding a month and taking a day off gives 29 February: only that end
  // date makes a whole month. A year absent from the picker fails too, and then just the month is
  // blanked.
  if (from.day() == 1 && to == from.addMonths(1).addDays(-1) && ui->cbAnnoDET->findText(QString::number(from.year())) >= 0)
    att::SelectMonth(ui->cbMeseDET, ui->cbAnnoDET, from);
  else
    ui->cbMeseDET->setCurrentIndex(-1);
}

// Puts back the current month and the blank pickers, then reads once at the end. The validity
// radios keep their choice.
void AttendanceEventsTab::imgResetEventiClick() {
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  ui->dtpDaDataDET->setDate(p.from);
  ui->dtpADataDET->setDate(p.to);
  ui->dtpDaDataPR->setDate(p.from);
  ui->dtpADataPR->setDate(p.to);
  att::SelectMonth(ui->cbMeseDET, ui->cbAnnoDET, today);
  ui->cbAziendaDET->setCurrentIndex(0);
  if (employees_) {
    ui->cbOperatoreDET->setCurrentIndex(0);
    ui->cbLuogoDET->clear();
    ui->cbLuogoDET->addItem(QString());
    ui->cbLuogoDET->addItems(att::PlacesWithEstates(0));
  }
  ui->cbLuogoDET->setCurrentIndex(0);
  filtraEventi();
}

att::EventsFilter AttendanceEventsTab::filtro() const {
  att::EventsFilter f;
  f.employees = employees_;
  f.validity = ui->rbValidiDET->isChecked()      ? att::Validity::SoloValidi
               : ui->rbAnnullatiDET->isChecked() ? att::Validity::SoloAnnullati
                                                 : att::Validity::Tutti;
  f.azienda = Key(ui->cbAziendaDET);
  f.operatore = employees_ ? Key(ui->cbOperatoreDET) : 0;
  // "0007-NAME" gives "0007" and so 7; the blank entry has no number and gives 0, no restriction.
  f.luogo = employees_ ? ui->cbLuogoDET->currentText().section('-', 0, 0).toInt() : Key(ui->cbLuogoDET);
  f.from = ui->dtpDaDataDET->date();
  f.to = ui->dtpADataDET->date();
  return f;
}

void AttendanceEventsTab::filtraEventi() {
  // In pieces outside a transaction only (its end would end the read) and in
  // the list's own order only (a chosen one would sort again at every piece).
  const bool inTransaction = MDBData->FDTransaction.Active();
  auto reader = std::make_unique<att::ClockingsReader>(filtro(), false);
  att::Clockings list;
  // Taken now because the reader is moved away in the next call.
  list.names = reader->names();
  // A negative sort column means the list's own order. The two flags are separate: a chosen order
  // rules out pieces only in the first, an open transaction in both.
  pieces_->start(std::move(reader), !inTransaction && clockings_->sortColumn() < 0, !inTransaction, list.rows);
  clockings_->setRows(std::move(list));
  // Counted from the end, so a column added after it in the model would make this hide the wrong
  // one.
  if (!employees_) ui->dbgEventi->setColumnHidden(clockings_->columnCount() - 2, true);  // "Effettuato"
  WidenCutColumns(ui->dbgEventi);
}

void AttendanceEventsTab::addChart() {
  // The list's period is captioned in its filter; the presence
  // chart's own period stands with the chart's buttons, in a box of their own,
  // so that two periods never stand side by side unnamed.
  auto* evLayout = static_cast<QVBoxLayout*>(layout());
  auto caption = [&](QWidget* field, const QString& text) {
    // The form's rows are nested layouts, so each is searched for the field; indexOf gives -1
    // where it is absent.
    for (QHBoxLayout* l : findChildren<QHBoxLayout*>())
      if (const int at = l->indexOf(field); at >= 0) {
        auto* label = new QLabel(text, this);
        // Beside its field, however wide the row.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // Inserting at the field's own index pushes the field one place right, leaving the label
        // just before it.
        l->insertWidget(at, label);
        return;
      }
  };
  caption(ui->dtpDaDataDET, "Dal");
  caption(ui->dtpADataDET, "al");
  // removeWidget only takes the pickers out of their old row; they stay alive and get the box as
  // parent when added to its row below.
  for (QHBoxLayout* l : findChildren<QHBoxLayout*>())
    for (QWidget* w : {static_cast<QWidget*>(ui->dtpDaDataPR), static_cast<QWidget*>(ui->dtpADataPR)})
      l->removeWidget(w);
  auto* prBox = Named(new QGroupBox("Grafico Presenze", this), "gbPresenze");
  // Two lines: the period and its buttons, then what the chart counts; on
  // one line the box is wider than a laptop's screen.
  auto* lines = new QVBoxLayout(prBox);
  auto* row = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  lines->addLayout(row);
  lines->addLayout(row2);
  auto* bt4 = Named(new QPushButton("Presenze di Oggi", prBox), "Button4");
  auto* btRange = Named(new QPushButton("Presenze da Data a Data", prBox), "btPresenzeDaA");
  rbPresenza_ = Named(new QRadioButton("Presenze", prBox), "rbPresenza");
  rbPresenzeLuoghi_ = Named(new QRadioButton("Presenze nei LUOGHI", prBox), "rbPresenzeLuoghi");
  auto* prGroup = new QGroupBox(prBox);
  auto* prl = new QHBoxLayout(prGroup);
  prl->addWidget(rbPresenza_);
  prl->addWidget(rbPresenzeLuoghi_);
  // Checked only inside its own box: beside the validity radios it would uncheck "Tutti".
  rbPresenza_->setChecked(true);
  lbStatusPresenze_ = Named(new QLabel(prBox), "lbStatusPresenze");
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
  row2->addWidget(lbStatusPresenze_);
  row2->addStretch();
  evLayout->addWidget(prBox);
  dbcPresenze_ = Named(new QChartView(this), "dbcPresenze");
  dbcPresenze_->setMinimumHeight(200);
  // Hidden until updateChartTimbri has rows to draw.
  dbcPresenze_->setVisible(false);
  evLayout->addWidget(dbcPresenze_);
  connect(bt4, &QPushButton::clicked, this, &AttendanceEventsTab::Button4Click);
  connect(btRange, &QPushButton::clicked, this, [this] {
    filtraEventi();
    updateChartTimbri();
  });
  // clicked rather than toggled: a switch toggles both radios and would build the chart twice.
  connect(rbPresenza_, &QRadioButton::clicked, this, &AttendanceEventsTab::updateChartTimbri);
  connect(rbPresenzeLuoghi_, &QRadioButton::clicked, this, &AttendanceEventsTab::updateChartTimbri);
}

void AttendanceEventsTab::Button4Click() {
  const QDate today = AttendanceToday();
  for (QDateEdit* d : {ui->dtpDaDataPR, ui->dtpADataPR, ui->dtpDaDataDET, ui->dtpADataDET}) d->setDate(today);
  // A single day is no whole month, so the month picker goes blank.
  showPeriodMonth();
  filtraEventi();
  updateChartTimbri();
}

void AttendanceEventsTab::updateChartTimbri() {
  const QDate from = ui->dtpDaDataPR->date(), to = ui->dtpADataPR->date();
  // When Guard reports failure the method leaves at once, and the earlier chart and status text
  // stay on screen.
  if (!Guard([&] {
    presence_ = att::BuildPresenceChart(employees_, rbPresenzeLuoghi_->isChecked(), from, to, AttendanceToday());
  })) return;
  if (presence_.isEmpty()) {
    dbcPresenze_->setVisible(false);
    lbStatusPresenze_->setText(att::kNessunRecord);
    return;
  }
  // The flag is true just for a one-day period counted by "Presenze", as after "Presenze di Oggi"
  // with that radio checked.
  att::FillBars(dbcPresenze_, presence_, rbPresenza_->isChecked() && from == to, false, QString());
  dbcPresenze_->setVisible(true);
  lbStatusPresenze_->setText("...");
}
