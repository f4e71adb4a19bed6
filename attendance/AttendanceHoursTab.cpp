/*
 * Turns the pickers of the hours tab into a filter, reads the matching rows in pieces into hours_
 * and lets a predicate decide which of them show. filtraOre is the centre: resets, imports, the
 * editor and deletions come back to it, and it chooses between reading again and using the rows
 * held. listed_ is the filter on screen, readFor_ the one last read for, and held_ is set once
 * that read is whole. Totals wait for a whole list, through listEnded when it came in pieces.
 * connectReset must run before tsEntrateUsciteShow, which for employees clicks the reset icon.
 */
#include "AttendanceHoursTab.h"

#include <algorithm>

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "AttendanceBars.h"
#include "AttendanceData.h"
#include "AttendanceHours.h"
#include "AttendancePrints.h"
#include "AttendanceToday.h"
#include "CFP.h"
#include "ClockImportData.h"
#include "DBData.h"
#include "Guard.h"
#include "ListPieces.h"
#include "HoursTabModel.h"
#include "Messages.h"
#include "MonthPickers.h"
#include "OreOpener.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_AttendanceHoursTab.h"

namespace {

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Entry 0 is the one for no choice and an empty picker has index -1: both give 0, which the
// callers take as no id chosen.
int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

const QString kReading = QStringLiteral("in lettura…");

// dove is dropped for contractors: their radio buttons are hidden, yet filtraOre and eliminaOre
// still read rbLavorato and pass its state.
att::HoursTabFilter HoursFilterOf(bool employees, int azienda, bool dove, int chi, const QString& kind,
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

}  // namespace

AttendanceHoursTab::AttendanceHoursTab(bool employees, QWidget* parent)
    : QWidget(parent), ui(new Ui::AttendanceHoursTab), employees_(employees) {
  ui->setupUi(this);
  hours_ = new att::HoursTabModel(this);
  hours_->setEmployees(employees);
  ui->dbg1->setModel(hours_);
  // The first function receives each later piece, the second the end of the read: true when the
  // list is whole, false when it was stopped.
  pieces_ = new ListPieces<ore::HoursReader, ore::HoursRow>(
      ui->dbg1,
      [this](std::vector<ore::HoursRow> more) {
        // listed_ is copied when the piece arrives, so rows that come after a change of filter are
        // judged by the new one, and the predicate no longer depends on the member.
        hours_->appendRows(std::move(more), [f = listed_](const ore::HoursRow& r) { return att::TabLists(r, f); });
      },
      [this](bool whole) { listEnded(whole); });
  // An order of every row: the rest is read first. Stopped, the order takes
  // the rows read and places each later piece among them.
  connect(ui->dbg1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this] { Guard([this] { pieces_->finish(); }); });
  if (!employees) {
    for (QWidget* w : QList<QWidget*>{ui->rbDipendente, ui->rbLavorato, ui->lbTipoOre, ui->cbTipoOre}) w->hide();
    ui->lbAzienda->setText("Azienda Dove hanno lavorato");
    ui->lbOperatore->setText("Azienda Terzista");
    // The object names change but the ui members still point at the same widgets, so the rest of
    // the class uses cbAzienda and cbOperatore for both kinds of tab.
    ui->cbAzienda->setObjectName("cbAziendaDove");
    ui->cbOperatore->setObjectName("cbAziendaCHE");
    ui->btInsOre->setText("Gestisci Ore TERZISTA");
    ui->lbTotOre->setText("ORE TOT.");
  }
  addWidgets();
  HoverIcon(ui->imgResetInOut, "116");
  ui->cbTipoOre->addItems({"Tutte", "LAV", "FER", "CAS", "MAL"});
  ui->cbMese->addItems(att::MonthItems(false));
  ui->cbAnno->addItems(att::YearItems(AttendanceToday().year()));
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  // setDate does not emit editingFinished, the signal connectFilter listens to, so setting the
  // period here or in a reset starts no read.
  ui->dtpDaData->setDate(p.from);
  ui->dtpAData->setDate(p.to);
  att::SelectMonth(ui->cbMese, ui->cbAnno, today);
  if (employees) {
    auto* bar = new QHBoxLayout;
    auto* imgStampaInOut = Named(new QToolButton(this), "imgStampaInOut");
    imgStampaInOut->setText("Stampa");
    HoverIcon(imgStampaInOut, "Stampa");
    auto* imgEXCInOut = Named(new QToolButton(this), "imgEXCInOut");
    imgEXCInOut->setText("Excel");
    HoverIcon(imgEXCInOut, "EXC");
    bar->addWidget(imgStampaInOut);
    bar->addWidget(imgEXCInOut);
    bar->addStretch();
    // The cast is unchecked and needs a vertical layout at the top of the form. Going in at 0
    // after addWidgets has put its box at 2, the bar moves that box to 3; the calls in the other
    // order would arrange them differently.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, bar);
    connect(imgStampaInOut, &QToolButton::clicked, this,
            [this, imgStampaInOut] { emit stampaChiesta(imgStampaInOut); });
    connect(imgEXCInOut, &QToolButton::clicked, this, [this, imgEXCInOut] { emit excelChiesto(imgEXCInOut); });
  }
}

// Frees the Ui structure alone; the widgets are children of this one and go with it.
AttendanceHoursTab::~AttendanceHoursTab() { delete ui; }

QTableView* AttendanceHoursTab::grid() const { return ui->dbg1; }

// Takes the pickers as they stand now and not listed_, so it does not depend on a list having been
// read. The first hour kind, "Tutte", becomes an empty kind.
att::EntrateUscitePrintChoice AttendanceHoursTab::sceltaStampa() const {
  att::EntrateUscitePrintChoice c;
  c.azienda = Key(ui->cbAzienda);
  c.aziendaDove = ui->rbLavorato->isChecked();
  c.operatore = Key(ui->cbOperatore);
  c.kind = ui->cbTipoOre->currentIndex() > 0 ? ui->cbTipoOre->currentText() : QString();
  c.from = ui->dtpDaData->date();
  c.to = ui->dtpAData->date();
  return c;
}

void AttendanceHoursTab::fillPickers() {
  // The companies come first: fillHoursOperators reads the company chosen to pick its query.
  FillIdCombo(ui->cbAzienda, att::FirmsSQL(false));
  if (employees_)
    fillHoursOperators();
  else
    FillIdCombo(ui->cbOperatore, att::FirmsSQL(true));
}

void AttendanceHoursTab::addWidgets() {
  // The totals box with its chart, the two deletions.
  auto* box = Named(new QGroupBox("FILTRO", this), "gbFiltroTot");
  auto* bl = new QHBoxLayout(box);
  eOreMese_ = Named(new QLineEdit(box), "eOreMese");
  eTot1_ = Named(new QLineEdit(box), employees_ ? "eCostoTotMese" : "ePrezzoHATotMese");
  eTot2_ = Named(new QLineEdit(box), employees_ ? "eRetriMese" : "ePrezzoOraTotMese");
  const QStringList captions = employees_ ? QStringList{"TOT ORE", "COSTO TOT.", "RETRIB. TOT."}
                                          : QStringList{"ORE TOT.", "PRZ HA TOT.", "PRZ ORA TOT."};
  int i = 0;
  // The fields must stay in the order of the captions, which i walks along.
  for (QLineEdit* e : {eOreMese_, eTot1_, eTot2_}) {
    e->setReadOnly(true);
    bl->addWidget(new QLabel(captions[i++], box));
    bl->addWidget(e);
  }
  lbMeseAnno_ = Named(new QLabel(box), "lbMeseAnno");
  bl->addWidget(lbMeseAnno_);
  dbcTotali_ = Named(new QChartView(box), "dbcTotali");
  dbcTotali_->setMinimumSize(420, 200);
  // Its room is kept while it waits for the totals: the list below must not
  // move under the pointer when they come.
  QSizePolicy keep = dbcTotali_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  dbcTotali_->setSizePolicy(keep);
  dbcTotali_->setVisible(false);
  bl->addWidget(dbcTotali_, 1);
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, box);
  auto* btApp = Named(new QPushButton("ELIMINA SOLO le Ore Importate da APP", ui->gbAPP), "btEliminaOreAPP");
  auto* btTutte = Named(new QPushButton("ELIMINA TUTTE  le Ore come da Filtro", ui->gbAPP), "btEliminaOreTUTTE");
  ui->gbAPP->layout()->addWidget(btApp);
  ui->gbAPP->layout()->addWidget(btTutte);
  connect(btApp, &QPushButton::clicked, this, &AttendanceHoursTab::btEliminaOreAPPClick);
  connect(btTutte, &QPushButton::clicked, this, &AttendanceHoursTab::btEliminaOreTUTTEClick);
  // The hours editor and the single-row deletion share the box "GESTIONE".
  auto* gestione = Named(new QGroupBox("GESTIONE", this), "gbGestione");
  auto* gml = new QHBoxLayout(gestione);
  // replaceWidget hands back the layout item that held the button, and that item is the caller's
  // to delete. The button itself lives on and gets its new parent when it is added to the box
  // below.
  delete layout()->replaceWidget(ui->btInsOre, gestione);
  gml->addWidget(ui->btInsOre);
  auto* bt11 = Named(new QPushButton("ELIMINA", gestione), "Button11");
  gml->addWidget(bt11);
  connect(bt11, &QPushButton::clicked, this, &AttendanceHoursTab::Button11Click);
  if (!employees_) {
    auto* reset = Named(new QPushButton("Reset Filtro", box), "Button3");
    bl->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, &AttendanceHoursTab::Button3Click);
  }
}

void AttendanceHoursTab::connectReset() {
  // Showing the tab resets its filter, the month caption with it: wired before the tab opens.
  connect(ui->imgResetInOut, &QToolButton::clicked, this, [this] {
    // setCurrentIndex does not emit activated, so none of these steps filters by itself and the
    // closing filtraOre reads once. The company goes back to 0 before the operators are filled, or
    // their picker would still be narrowed to its staff.
    ui->cbAzienda->setCurrentIndex(0);
    if (employees_) fillHoursOperators();
    ui->cbOperatore->setCurrentIndex(0);
    const att::Period p = att::MonthPeriod(AttendanceToday());
    ui->dtpDaData->setDate(p.from);
    ui->dtpAData->setDate(p.to);
    att::SelectMonth(ui->cbMese, ui->cbAnno, AttendanceToday());
    lbMeseAnno_->setText(att::MonthYearCaption(AttendanceToday()));
    filtraOre();
  });
}

void AttendanceHoursTab::connectFilter() {
  // Hours tab: the employer chosen narrows the operator picker to its staff.
  connect(ui->cbAzienda, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_) fillHoursOperators();
    filtraOre(false);
  });
  for (QComboBox* cb : {ui->cbOperatore, ui->cbTipoOre})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { filtraOre(false); });
  for (QRadioButton* rb : {ui->rbDipendente, ui->rbLavorato})
    connect(rb, &QRadioButton::clicked, this, [this] { filtraOre(false); });
  for (QDateEdit* d : {ui->dtpDaData, ui->dtpAData})
    connect(d, &QDateEdit::editingFinished, this, [this] { filtraOre(false); });
  // The comma lets MonthChosen finish with the date pickers before filtraOre reads them.
  for (QComboBox* cb : {ui->cbMese, ui->cbAnno})
    connect(cb, qOverload<int>(&QComboBox::activated), this,
            [this] { att::MonthChosen(ui->cbMese, ui->cbAnno, ui->dtpDaData, ui->dtpAData), filtraOre(false); });
  connect(ui->btDettagli, &QPushButton::clicked, this, &AttendanceHoursTab::btDettagliClick);
  connect(ui->btInsOre, &QPushButton::clicked, this, &AttendanceHoursTab::btInsOreClick);
  connect(ui->Button1, &QPushButton::clicked, this, &AttendanceHoursTab::Button1Click);
  // The hour bounds change the marks on the rows and not which rows show, so nothing is filtered
  // or read.
  for (QSpinBox* s : {ui->seOreMin, ui->seOreMax})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { dbg1DrawColumnCell(); });
}

// The notes and places keep their narrow widths until a text needs more: a
// note such as "EAP|UUF|XXX" would otherwise wrap at its bars and be cut.
void AttendanceHoursTab::fitDetailColumns() {
  if (!dettagli_) return;
  QTableView* g = ui->dbg1;
  // Widths can only grow: a column of 80 whose contents need 60 stays at 80, one of 50 that needs
  // 72 becomes 72.
  for (int c : att::DetailColumns(employees_)) {
    // QTableView declares sizeHintForColumn protected while its base class has it public, hence
    // the call through the base.
    const int need = qMax(static_cast<const QAbstractItemView*>(g)->sizeHintForColumn(c),
                          g->horizontalHeader()->sectionSizeHint(c));
    if (g->columnWidth(c) < need) g->setColumnWidth(c, need);
  }
}

void AttendanceHoursTab::fillHoursOperators() {
  // With the other radio button the company is the one where the hours were worked, which does not
  // tell who employs a person, so az is 0 and the query runs without a company.
  const int az = ui->rbDipendente->isChecked() ? Key(ui->cbAzienda) : 0;
  const int keep = Key(ui->cbOperatore);
  FillIdCombo(ui->cbOperatore, att::OperatorsSQL(az > 0), az > 0 ? QVariantMap{{"AZIENDA", az}} : QVariantMap{});
  // The operator chosen before is looked up again by id. If the new list lacks it findData gives
  // -1, and max turns that into 0, the entry for no choice.
  const int i = keep > 0 ? ui->cbOperatore->findData(keep) : -1;
  ui->cbOperatore->setCurrentIndex(std::max(i, 0));
}

bool AttendanceHoursTab::reading() const { return pieces_->reading(); }

// Builds the filter from the pickers, reads rows if those at hand do not cover it, then applies
// the predicate and redoes columns and totals. The company is no part of what is read, so a change
// of company alone can be answered from the rows held. Callers that may have changed the database
// leave readAgain on.
void AttendanceHoursTab::filtraOre(bool readAgain) {
  const QString kind = employees_ && ui->cbTipoOre->currentIndex() > 0 ? ui->cbTipoOre->currentText() : QString();
  const att::HoursTabFilter f = HoursFilterOf(employees_, Key(ui->cbAzienda), ui->rbLavorato->isChecked(),
                                              Key(ui->cbOperatore), kind, ui->dtpDaData->date(), ui->dtpAData->date());
  const ore::HoursFilter wanted = att::HoursReadOf(f);
  // A read under way serves the new filter too if it was started for one that holds it: its rows
  // go on arriving and the predicate alone changes.
  const bool beingRead = !readAgain && pieces_->reading() && ore::Holds(readFor_, wanted);
  if (!beingRead && (readAgain || !held_ || !ore::Holds(*held_, wanted))) {
    // In pieces outside a transaction only (its end would end the read) and in
    // the list's own order only (a chosen one would sort again at every piece).
    const bool inTransaction = MDBData->FDTransaction.Active();
    std::vector<ore::HoursRow> rows;
    const ore::HoursFilter read = ore::ReadFilter(wanted);
    // A true result means rows already has everything; otherwise the rest comes through the
    // functions given to pieces_. The call stands before listed_, readFor_, held_ and the model
    // change, so that a failure here leaves them matching each other.
    const bool whole = pieces_->start(std::make_unique<ore::HoursReader>(read, true, false),
                                      !inTransaction && hours_->sortColumn() < 0, !inTransaction, rows);
    readFor_ = read;
    hours_->setRows(std::move(rows));
    // Held once read: a read the person stops leaves the list and what it holds as they were.
    held_.reset();
    if (whole) held_ = read;
  }
  // Set even when nothing was read: the totals, the pieces still to come and the deletion's
  // picture of the list go by it.
  listed_ = f;
  hours_->setShown([f](const ore::HoursRow& r) { return att::TabLists(r, f); });
  if (employees_) ui->lbTotOre->setText(att::HoursTotalCaption(kind));
  QTableView* g = ui->dbg1;
  // Contractors have these columns one place earlier: 6, 9, 10, 11 become 5, 8, 9, 10. A change in
  // the order of the model's columns has to be carried into both lists.
  const QList<int> hidden = employees_ ? QList<int>{6, 9, 10, 11} : QList<int>{5, 8, 9, 10};
  for (int c : hidden) g->setColumnHidden(c, true);
  for (int c : att::DetailColumns(employees_)) g->setColumnHidden(c, !dettagli_);
  dbg1DrawColumnCell();
  WidenCutColumns(g, att::DetailColumns(employees_));
  fitDetailColumns();
  if (pieces_->reading()) {
    // The totals are of every row: none until the last is in.
    for (QLineEdit* e : {eOreMese_, eTot1_, eTot2_}) {
      e->clear();
      e->setPlaceholderText(kReading);
    }
    ui->lbTotOreVal->setText(kReading);
    dbcTotali_->setVisible(false);
  } else {
    calcolaTotMese();
  }
}

// After a stopped read held_ stays empty, so the next filter change reads again instead of
// trusting part of the rows, and no totals are worked out. After a whole one the rows may serve
// later filters.
void AttendanceHoursTab::listEnded(bool whole) {
  for (QLineEdit* e : {eOreMese_, eTot1_, eTot2_}) e->setPlaceholderText({});
  if (!whole) return;
  held_ = readFor_;
  calcolaTotMese();
}

// Hands the model the state its marks depend on; called again whenever the details or one of the
// two hour bounds change.
void AttendanceHoursTab::dbg1DrawColumnCell() {
  hours_->setMarks(dettagli_, ui->seOreMin->value(), ui->seOreMax->value());
}

void AttendanceHoursTab::btDettagliClick() {
  // The button's caption is the state: a click on "+  DETTAGLI" opens the details, on anything
  // else closes them. The text compared here, two spaces included, must stay the same as the one
  // set below and in the form.
  dettagli_ = ui->btDettagli->text() == "+  DETTAGLI";
  ui->btDettagli->setText(dettagli_ ? "-  DETTAGLI" : "+  DETTAGLI");
  const QList<int> cols = att::DetailColumns(employees_);
  ui->dbg1->setColumnHidden(cols[0], !dettagli_);
  ui->dbg1->setColumnHidden(cols[1], !dettagli_);
  if (dettagli_) {
    // Both widths start from their narrow values at each opening, and fitDetailColumns then widens
    // them where needed. The other order would undo its work.
    ui->dbg1->setColumnWidth(cols[0], 50);
    ui->dbg1->setColumnWidth(cols[1], 80);
    fitDetailColumns();
  }
  dbg1DrawColumnCell();
}

void AttendanceHoursTab::btInsOreClick() {
  OpenOreEditor(window(), employees_);
  // The editor may have changed hours that the rows held would still show as they were.
  filtraOre();
}

void AttendanceHoursTab::Button1Click() {
  // For contractors the company stays 0, out of both the question and the import filter.
  const int az = employees_ ? Key(ui->cbAzienda) : 0, chi = Key(ui->cbOperatore);
  const QString question =
      att::ImportQuestion(employees_, az ? ui->cbAzienda->currentText() : QString(),
                          chi ? ui->cbOperatore->currentText() : QString(), ui->dtpDaData->date(), ui->dtpAData->date());
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  att::ImportFilter f;
  f.employees = employees_;
  f.azienda = az;
  f.aziendaDove = employees_ && ui->rbLavorato->isChecked();
  f.chi = chi;
  f.from = ui->dtpDaData->date();
  f.to = ui->dtpAData->date();
  // With -1 the first call gets through whatever its count. After it, 10000 clockings give a step
  // of 50; 150 give 150 / 200 = 0, raised to 1, so each one is shown. The last count passes in
  // either case.
  int shown = -1;
  auto progress = [this, &shown](int n, int total) {
    // About two hundred repaints whatever the number of clockings.
    if (n != total && shown >= 0 && n - shown < std::max(1, total / 200)) return;
    shown = n;
    ui->lbInfo->setText(QStringLiteral("%1/%2").arg(n).arg(total));
    // repaint draws at once; a plain update would wait for the event loop while the import is
    // still running in this click.
    ui->lbInfo->repaint();
  };
  att::ImportResult r;
  // When the import throws, the list is read again and the method ends. An import that returns
  // with r.error set ends further down with its message and leaves the list alone.
  if (!Guard([&] {
    r = att::RunClockImport(f, AttendanceToday(), progress);
  }, "Errore ", [&] {
    filtraOre();
  })) return;
  if (!r.error.isEmpty()) {
    plat::ShowMessage(r.error);
    return;
  }
  progress(r.read, r.read);
  filtraOre();
  emit oreImportate();
  plat::ShowMessage(att::ImportDoneMessage(employees_, r.read, r.notImported) +
                    att::RefusedClockingsMessage(r.refused));
}

// Counts over the rows held and not over those shown: TabTotalsOf also takes rows whose person is
// unknown, which the list leaves out, so the total can exceed the sum of the visible lines. The
// rows must be whole. As an example, 4830 minutes read "80:30".
void AttendanceHoursTab::calcolaTotMese() {
  if (!eOreMese_) return;
  Guard([&] {
    const att::TabTotals t = att::TabTotalsOf(hours_->rows(), listed_);
    eOreMese_->setText(att::TotalsHoursText(t.minutes));
    ui->lbTotOreVal->setText(eOreMese_->text());
    eTot1_->setText(ftos(t.first));
    eTot2_->setText(ftos(t.second));
    const QList<att::TotalsChartRow> rows = att::TotalsChartRows(employees_, t);
    // The chart rows are stored on each recalculation, even when a filter change read nothing. If
    // storing them throws, the chart on screen is not filled.
    att::WriteTotalsChart(rows, AttendanceToday());
    att::FillTotals(dbcTotali_, rows);
    dbcTotali_->setVisible(true);
  });
}

void AttendanceHoursTab::eliminaOre(const QString& modo) {
  const bool onlyApp = modo == "APP";
  const int az = Key(ui->cbAzienda), chi = Key(ui->cbOperatore);
  // The hour kind is left empty on purpose of the filter, so the deletion takes every kind
  // whatever cbTipoOre shows. For contractors the company where they worked is left out too, here
  // and in the question.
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
  // What the person saw is every row of the list: the rest is read first.
  if (!Guard([this] { pieces_->finish(); })) return;
  // The list's own filter goes along, since it can differ from f, for example by hour kind.
  att::HoursRead read{listed_, {}};
  for (int i = 0; i < hours_->rowCount(); ++i) read.rows << ore::ShownColumns(*hours_->rowAt(i), !employees_);
  // Refused or not, the list shows the hours as they are now.
  Guard([&] { att::DeleteHoursOfFilter(f, onlyApp, AttendanceToday(), &read); });
  filtraOre();
}

void AttendanceHoursTab::Button11Click() {
  // With no current row the index gives -1, and rowAt is relied on to return null for it.
  const ore::HoursRow* row = hours_->rowAt(ui->dbg1->currentIndex().row());
  if (!row || row->id <= 0) return;
  // The id and the columns are copied before the question: later pieces may join the model while
  // the dialog is open, and row points into its data.
  const int id = row->id;
  const QVariantMap read = ore::ShownColumns(*row, !employees_);
  if (plat::MessageDlg(att::kDeleteRowQuestion, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  Guard([&] { att::DeleteHoursRow(employees_, id, &read); });
  filtraOre();
}

// For employees the click does everything, reading included. For contractors this sets the current
// month and its caption without reading, so a caller that wants the list follows with filtraOre,
// as Button3Click does.
void AttendanceHoursTab::tsEntrateUsciteShow() {
  if (employees_) {
    ui->imgResetInOut->click();
    return;
  }
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  ui->dtpDaData->setDate(p.from);
  ui->dtpAData->setDate(p.to);
  lbMeseAnno_->setText(att::MonthYearCaption(today));
  att::SelectMonth(ui->cbMese, ui->cbAnno, today);
}

void AttendanceHoursTab::Button3Click() {
  ui->cbOperatore->setCurrentIndex(0);
  ui->cbAzienda->setCurrentIndex(0);
  tsEntrateUsciteShow();
  filtraOre();
}
