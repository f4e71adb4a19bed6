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
#include "AttendanceHoursTab.h"
#include "AttendanceOperatorsTab.h"
#include "AttendancePrintBox.h"
#include "AttendanceStatsTab.h"
#include "AttendanceToday.h"
#include "ClockingsList.h"
#include "MonthPickers.h"
#include "Contrast.h"
#include "DbConnection.h"
#include "Guard.h"
#include "LegibleItems.h"
#include "VCLGrid.h"
#include "Messages.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Modules.h"
#include "Storage.h"
#include "VCLGrid.h"
#include "ui_AttendanceWindow.h"
#include "VCLEdit.h"
#include "VCLFill.h"

using plat::DbQuery;

namespace {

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
  hours_ = new AttendanceHoursTab(ui, employees, &fgVisualizzaDett, this);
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
  hours_->addWidgets();
  connect(ui->pcRisorseUmane, &QTabWidget::currentChanged, this, [this](int index) {
    if (ui->pcRisorseUmane->widget(index) == ui->tsEntrateUscite) hours_->tsEntrateUsciteShow();
    if (ui->pcRisorseUmane->widget(index) == ui->tsStatistiche) stats_->primaVista();
  });
  events_->addChart();
  stats_ = new AttendanceStatsTab(ui, employees, this);
  hours_->dopoImport = [this] { filtraEventi(); };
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
  hours_->connectReset();
  ui->pcRisorseUmane->setCurrentIndex(employees ? 1 : 2);
  // The employees' hours tab has just loaded its list through its reset; read it once.
  if (!employees || ui->pcRisorseUmane->currentWidget() != ui->tsEntrateUscite) filtraOre();

  operators_->connectFilter();
  hours_->connectFilter();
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
    if (g == ui->dbg1) hours_->fitDetailColumns();
  }
}

void TfrmAttendance::fillPickers() {
  FillIdCombo(ui->cbFilterByAziendaOPE, att::FirmsSQL(false));
  FillIdCombo(ui->cbStabilimento, att::PlacesSQL());
  FillIdCombo(ui->cbAzienda, att::FirmsSQL(false));
  if (employees_) {
    hours_->fillHoursOperators();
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
void TfrmAttendance::filtraOre() { hours_->filtraOre(); }
void TfrmAttendance::Button1Click() { hours_->Button1Click(); }
void TfrmAttendance::calcolaTotMese() { hours_->calcolaTotMese(); }
void TfrmAttendance::updateChartTimbri() { events_->updateChartTimbri(); }
const QList<att::ChartBarRow>& TfrmAttendance::presenceRows() const { return events_->presenceRows(); }
void TfrmAttendance::updateChart() { stats_->updateChart(); }
const QList<att::ChartBarRow>& TfrmAttendance::statsRows() const { return stats_->rows(); }
QString TfrmAttendance::statsTitle() const { return stats_->title(); }
