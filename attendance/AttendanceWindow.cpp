#include "AttendanceWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QResizeEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTime>
#include <QToolButton>

#include "AtomicWork.h"
#include "AttendanceBoardTab.h"
#include "AttendanceData.h"
#include "AttendanceEventsTab.h"
#include "AttendanceOperatorsTab.h"
#include "AttendancePrintBox.h"
#include "ClockImportData.h"
#include "ClockingsList.h"
#include "MonthPickers.h"
#include "Contrast.h"
#include "DbConnection.h"
#include "Guard.h"
#include "HoursList.h"
#include "HoursTabModel.h"
#include "LegibleItems.h"
#include "VCLGrid.h"
#include "Messages.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Modules.h"
#include "OreData.h"
#include "OreOpener.h"
#include "OreRules.h"
#include "Storage.h"
#include "VCLGrid.h"
#include "ui_AttendanceWindow.h"
#include "VCLEdit.h"
#include "VCLFill.h"

using plat::DbQuery;

namespace {
QDate g_today;

// A title click sorts the list; a list filled again keeps that order.
void SortOnTitleClick(QTableView* g) {
  QHeaderView* h = g->horizontalHeader();
  h->setSortIndicator(-1, Qt::AscendingOrder);
  h->setSortIndicatorShown(true);
  h->setSectionsClickable(true);
  QObject::connect(h, &QHeaderView::sortIndicatorChanged, g, [g](int section, Qt::SortOrder order) {
    if (section >= 0 && section < g->model()->columnCount()) g->model()->sort(section, order);
  });
}

int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

// The rule of FixDBGridColumnsWidth for the window's item grids: every shown
// column in proportion, small changes ignored, titles kept whole.
void FixGridColumnsWidth(QTableView* g, int oldSize, int newSize) {
  if (!g || oldSize <= 0 || std::abs(newSize - oldSize) <= 5) return;
  const QHeaderView* h = g->horizontalHeader();
  const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  for (int c = 0; c < g->model()->columnCount(); ++c) {
    if (g->isColumnHidden(c)) continue;
    const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
    const int titleWidth = title.isEmpty() ? 0 : h->fontMetrics().horizontalAdvance(title) + margin;
    g->setColumnWidth(c, att::ScaledColumnWidth(g->columnWidth(c), oldSize, newSize, titleWidth));
  }
}

}  // namespace

QDate AttendanceToday() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void FixAttendanceToday(const QDate& day) { g_today = day; }

TfrmAttendance::TfrmAttendance(QWidget* parent, bool employees)
    : QDialog(parent), ui(new Ui::TfrmAttendance), employees_(employees) {
  ui->setupUi(this);
  setWindowState(FormSize);
  // Green and red as light as the tab's panel (lighter than the window on a dark style) needs.
  for (auto [l, c] : {std::pair{ui->lbEntrate, QColor(0, 128, 0)}, {ui->lbUscite, QColor(255, 0, 0)}}) {
    const QPalette& p = l->palette();
    const QColor behind = p.color(p.color(QPalette::Window).lightness() < 128 ? QPalette::Light : QPalette::Window);
    l->setStyleSheet("color: " + plat::LegibleOn(c, behind, 4.5).name());
  }
  listGrid_ = ui->DBGOperatori;
  eventsGrid_ = ui->dbgEventi;
  // A grid on a hidden tab takes its new width when its tab is shown.
  hours_ = new att::HoursTabModel(this);
  hours_->setEmployees(employees);
  ui->dbg1->setModel(hours_);
  operators_ = new AttendanceOperatorsTab(ui, employees, this);
  events_ = new AttendanceEventsTab(ui, employees, this);
  for (QTableView* g : {static_cast<QTableView*>(listGrid_), ui->dbg1, eventsGrid_}) {
    g->installEventFilter(this);
    SortOnTitleClick(g);
    plat::MakeLegible(g);
  }
  if (employees) {
    setObjectName("frmMainRisorseUmane");
    setWindowTitle("Risorse Umane");
    ui->lbTitolo->setText("RISORSE UMANE");
  } else {
    setObjectName("frmTerzisti");
    setWindowTitle("Terzisti");
    ui->lbTitolo->setText("TERZISTI");
    ui->pcRisorseUmane->setObjectName("PageControl1");
    ui->tsOperatori->setObjectName("TabSheet1");
    ui->pcRisorseUmane->setTabText(0, "Aziende");
    ui->pcRisorseUmane->setTabText(2, "Lavorazioni Parti Terze da APP");
    ui->DBGOperatori->setObjectName("DBGAziende");
    ui->dbgEventi->setObjectName("dbgTerzi");
    ui->imgOperatore->setObjectName("imgAzienda");
    for (QWidget* w : QList<QWidget*>{ui->lbFiltroAz, ui->cbFilterByAziendaOPE, ui->lbStab, ui->cbStabilimento,
                                      ui->lbTipo, ui->cbTipoOPE, ui->rbTuttiOPE, ui->rbAttiviOPE,
                                      ui->rbNonAttiviOPE, ui->imgResetOPE, ui->rbDipendente, ui->rbLavorato,
                                      ui->lbTipoOre, ui->cbTipoOre, ui->lbOperatoreDET, ui->cbOperatoreDET,
                                      ui->gbOperatore})
      w->hide();
    ui->imgResetTIM->setObjectName("imgResetTA");
    ui->lbAzienda->setText("Azienda Dove hanno lavorato");
    ui->lbOperatore->setText("Azienda Terzista");
    ui->cbAzienda->setObjectName("cbAziendaDove");
    ui->cbOperatore->setObjectName("cbAziendaCHE");
    ui->lbAziendaDET->setText("Azienda Che");
    ui->btInsOre->setText("Gestisci Ore TERZISTA");
    ui->lbTotOre->setText("ORE TOT.");
  }
  setupTabWidgets();
  new AttendancePrintBox(this);
  for (QToolButton* b : {ui->imgResetOPE, ui->imgResetInOut, ui->imgResetTIM}) HoverIcon(b, "116");
  HoverIcon(ui->imgRefreshTRAPP, "118");
  ui->cbTipoOre->addItems({"Tutte", "LAV", "FER", "CAS", "MAL"});
  ui->cbMese->addItems(att::MonthItems(false));
  ui->cbMeseDET->addItems(att::MonthItems(employees));
  const QStringList years = att::YearItems(AttendanceToday().year());
  ui->cbAnno->addItems(years);
  ui->cbAnnoDET->addItems(years);

  // Defaults: every date pair on the current month, the board on today.
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  for (QDateEdit* d : {ui->dtpDaData, ui->dtpDaDataDET, ui->dtpDaDataPR}) d->setDate(p.from);
  for (QDateEdit* d : {ui->dtpAData, ui->dtpADataDET, ui->dtpADataPR}) d->setDate(p.to);
  ui->dtpDataLOC->setDate(today);
  att::SelectMonth(ui->cbMese, ui->cbAnno, today);
  att::SelectMonth(ui->cbMeseDET, ui->cbAnnoDET, today);
  fillPickers();
  filtraOperatori();
  filtraEventi();
  // Showing the hours tab resets its filter, the month caption with it: wired before the tab opens.
  connect(ui->imgResetInOut, &QToolButton::clicked, this, [this] {
    ui->cbAzienda->setCurrentIndex(0);
    if (employees_) fillHoursOperators();
    ui->cbOperatore->setCurrentIndex(0);
    const att::Period p = att::MonthPeriod(AttendanceToday());
    ui->dtpDaData->setDate(p.from);
    ui->dtpAData->setDate(p.to);
    att::SelectMonth(ui->cbMese, ui->cbAnno, AttendanceToday());
    findChild<QLabel*>("lbMeseAnno")->setText(att::MonthYearCaption(AttendanceToday()));
    filtraOre();
  });
  ui->pcRisorseUmane->setCurrentIndex(employees ? 1 : 2);
  // The employees' hours tab has just loaded its list through its reset; read it once.
  if (!employees || ui->pcRisorseUmane->currentWidget() != ui->tsEntrateUscite) filtraOre();

  operators_->connectFilter();
  // Hours tab: the employer chosen narrows the operator picker to its staff.
  connect(ui->cbAzienda, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_) fillHoursOperators();
    filtraOre();
  });
  for (QComboBox* cb : {ui->cbOperatore, ui->cbTipoOre})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { filtraOre(); });
  for (QRadioButton* rb : {ui->rbDipendente, ui->rbLavorato})
    connect(rb, &QRadioButton::clicked, this, [this] { filtraOre(); });
  for (QDateEdit* d : {ui->dtpDaData, ui->dtpAData})
    connect(d, &QDateEdit::editingFinished, this, [this] { filtraOre(); });
  for (QComboBox* cb : {ui->cbMese, ui->cbAnno})
    connect(cb, qOverload<int>(&QComboBox::activated), this,
            [this] { att::MonthChosen(ui->cbMese, ui->cbAnno, ui->dtpDaData, ui->dtpAData), filtraOre(); });
  connect(ui->btDettagli, &QPushButton::clicked, this, &TfrmAttendance::btDettagliClick);
  connect(ui->btInsOre, &QPushButton::clicked, this, &TfrmAttendance::btInsOreClick);
  connect(ui->Button1, &QPushButton::clicked, this, &TfrmAttendance::Button1Click);
  for (QSpinBox* s : {ui->seOreMin, ui->seOreMax})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { dbg1DrawColumnCell(); });
  events_->connectFilter();
  board_ = new AttendanceBoardTab(ui, employees, this);
}

TfrmAttendance::~TfrmAttendance() { delete ui; }

void TfrmAttendance::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The next window opens as this one was left.
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
  rescaleGrids();
}

bool TfrmAttendance::eventFilter(QObject* o, QEvent* e) {
  // A grid's first resize comes before it is visible: its show takes the width.
  if ((e->type() == QEvent::Resize || e->type() == QEvent::Show) && qobject_cast<QTableView*>(o)) rescaleGrids();
  return QDialog::eventFilter(o, e);
}

void TfrmAttendance::rescaleGrids() {
  for (auto [g, old] : {std::pair<QTableView*, int*>{listGrid_, &oldOpeSize_}, {ui->dbg1, &oldEUsSize_},
                        {eventsGrid_, &oldTimSize_}}) {
    if (!g->isVisible()) continue;
    const int now = g->width();
    // Kept until the columns follow, so that a drag of small steps still rescales them.
    if (*old > 0 && std::abs(now - *old) <= 5) continue;
    FixGridColumnsWidth(g, *old, now);
    *old = now;
    WidenCutColumns(g, g == ui->dbg1 ? att::DetailColumns(employees_) : QList<int>{});
    if (g == ui->dbg1) fitDetailColumns();
  }
}

// The notes and places keep their narrow widths until a text needs more: a
// note such as "EAP|UUF|XXX" would otherwise wrap at its bars and be cut.
void TfrmAttendance::fitDetailColumns() {
  if (!fgVisualizzaDett) return;
  QTableView* g = ui->dbg1;
  for (int c : att::DetailColumns(employees_)) {
    const int need = qMax(static_cast<const QAbstractItemView*>(g)->sizeHintForColumn(c),
                          g->horizontalHeader()->sectionSizeHint(c));
    if (g->columnWidth(c) < need) g->setColumnWidth(c, need);
  }
}

void TfrmAttendance::fillPickers() {
  FillIdCombo(ui->cbFilterByAziendaOPE, att::FirmsSQL(false));
  FillIdCombo(ui->cbStabilimento, att::PlacesSQL());
  FillIdCombo(ui->cbAzienda, att::FirmsSQL(false));
  if (employees_) {
    fillHoursOperators();
    FillIdCombo(ui->cbAziendaDET, att::FirmsSQL(false));
    FillIdCombo(ui->cbOperatoreDET, att::OperatorsSQL(false));
    ui->cbLuogoDET->addItem(QString());
    ui->cbLuogoDET->addItems(att::PlacesWithEstates(0));
    ui->cbTipoOPE->blockSignals(true);
    FillIdCombo(ui->cbTipoOPE, att::OperatorKindsSQL());
    ui->cbTipoOPE->setCurrentIndex(0);
    ui->cbTipoOPE->blockSignals(false);
  } else {
    FillIdCombo(ui->cbOperatore, att::FirmsSQL(true));
    FillIdCombo(ui->cbAziendaDET, att::FirmsSQL(true));
    FillIdCombo(ui->cbLuogoDET, att::PlacesSQL());
  }
}

void TfrmAttendance::fillHoursOperators() {
  const int az = ui->rbDipendente->isChecked() ? Key(ui->cbAzienda) : 0;
  const int keep = Key(ui->cbOperatore);
  FillIdCombo(ui->cbOperatore, att::OperatorsSQL(az > 0), az > 0 ? QVariantMap{{"AZIENDA", az}} : QVariantMap{});
  const int i = keep > 0 ? ui->cbOperatore->findData(keep) : -1;
  ui->cbOperatore->setCurrentIndex(std::max(i, 0));
}

// ---- hours tab

void TfrmAttendance::filtraOre() {
  ore::HoursFilter f;
  f.contractors = !employees_;
  f.chi = Key(ui->cbOperatore);
  f.from = ui->dtpDaData->date();
  f.to = ui->dtpAData->date();
  f.kind = employees_ && ui->cbTipoOre->currentIndex() > 0 ? ui->cbTipoOre->currentText() : QString();
  const int az = Key(ui->cbAzienda);
  const bool byWhere = !employees_ || ui->rbLavorato->isChecked();
  std::vector<ore::HoursRow> rows = ore::LoadHoursRows(f);
  if (az != 0)
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const ore::HoursRow& r) { return (byWhere ? r.azienda : r.azCheEsegue) != az; }),
               rows.end());
  if (employees_) ui->lbTotOre->setText(ore::HourKindTotalCaption(f.kind));
  QTableView* g = ui->dbg1;
  hours_->setRows(std::move(rows));
  const QList<int> hidden = employees_ ? QList<int>{6, 9, 10, 11} : QList<int>{5, 8, 9, 10};
  for (int c : hidden) g->setColumnHidden(c, true);
  for (int c : att::DetailColumns(employees_)) g->setColumnHidden(c, !fgVisualizzaDett);
  dbg1DrawColumnCell();
  WidenCutColumns(g, att::DetailColumns(employees_));
  fitDetailColumns();
  calcolaTotMese();
}

void TfrmAttendance::dbg1DrawColumnCell() {
  hours_->setMarks(fgVisualizzaDett, ui->seOreMin->value(), ui->seOreMax->value());
}

void TfrmAttendance::btDettagliClick() {
  fgVisualizzaDett = ui->btDettagli->text() == "+  DETTAGLI";
  ui->btDettagli->setText(fgVisualizzaDett ? "-  DETTAGLI" : "+  DETTAGLI");
  const QList<int> cols = att::DetailColumns(employees_);
  ui->dbg1->setColumnHidden(cols[0], !fgVisualizzaDett);
  ui->dbg1->setColumnHidden(cols[1], !fgVisualizzaDett);
  if (fgVisualizzaDett) {
    ui->dbg1->setColumnWidth(cols[0], 50);
    ui->dbg1->setColumnWidth(cols[1], 80);
    fitDetailColumns();
  }
  dbg1DrawColumnCell();
}

void TfrmAttendance::btInsOreClick() {
  OpenOreEditor(this, employees_);
  filtraOre();
}

void TfrmAttendance::Button1Click() {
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
  int shown = -1;
  auto progress = [this, &shown](int n, int total) {
    // About two hundred repaints whatever the number of clockings.
    if (n != total && shown >= 0 && n - shown < std::max(1, total / 200)) return;
    shown = n;
    ui->lbInfo->setText(QStringLiteral("%1/%2").arg(n).arg(total));
    ui->lbInfo->repaint();
  };
  att::ImportResult r;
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
  filtraEventi();
  plat::ShowMessage(att::ImportDoneMessage(employees_, r.read, r.notImported) +
                    att::RefusedClockingsMessage(r.refused));
}

// ---- tabs of their own

void TfrmAttendance::filtraOperatori() { operators_->filtraOperatori(); }
void TfrmAttendance::cbFilterByAziendaOPEClick() { operators_->cbFilterByAziendaOPEClick(); }
void TfrmAttendance::cbAziendaDoveOPClick() { operators_->cbAziendaDoveOPClick(); }
void TfrmAttendance::imgResetOPEClick() { operators_->imgResetOPEClick(); }
void TfrmAttendance::DBNavOperatoriBeforeAction() { operators_->DBNavOperatoriBeforeAction(); }
void TfrmAttendance::apriEditor(bool insert) { operators_->apriEditor(insert); }
int TfrmAttendance::currentId() const { return operators_->currentId(); }
QVariantMap TfrmAttendance::currentRow() const { return operators_->currentRow(); }
void TfrmAttendance::updateImg() { operators_->updateImg(); }
void TfrmAttendance::filtraEventi() { events_->filtraEventi(); }
void TfrmAttendance::imgResetEventiClick() { events_->imgResetEventiClick(); }
QWidget* TfrmAttendance::board() const { return board_->board(); }
void TfrmAttendance::Presenze() { board_->Presenze(); }
void TfrmAttendance::Passaggi() { board_->Passaggi(); }
