/*
 * Builds one window for either employees or contractors around five tab objects, each doing its
 * own work. The constructor creates the tabs, joins them and the print box by signals, fills the
 * pickers, loads the lists and connects the filters at the end. Resizes of the window and of the
 * three list grids lead to rescaleGrids, which keeps the columns in step with the grid widths
 * remembered here. The short methods at the end pass calls on to the tab concerned.
 */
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
  // The indicator is set to no column before the connection is made, so the rows keep their loaded
  // order until a title is clicked.
  QHeaderView* h = g->horizontalHeader();
  h->setSortIndicator(-1, Qt::AscendingOrder);
  h->setSortIndicatorShown(true);
  h->setSectionsClickable(true);
  QObject::connect(h, &QHeaderView::sortIndicatorChanged, g, [g](int section, Qt::SortOrder order) {
    // Section -1 means no sort column. The column count is read at click time, not when
    // connecting.
    if (section >= 0 && section < g->model()->columnCount()) g->model()->sort(section, order);
  });
}

// The rule of FixDBGridColumnsWidth for the window's item grids: every shown
// column in proportion, small changes ignored, titles kept whole.
void FixGridColumnsWidth(QTableView* g, int oldSize, int newSize) {
  // An old width of 0 means the grid has not been shown yet, so there is nothing to scale from.
  if (!g || oldSize <= 0 || std::abs(newSize - oldSize) <= 5) return;
  const QHeaderView* h = g->horizontalHeader();
  const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  for (int c = 0; c < g->model()->columnCount(); ++c) {
    if (g->isColumnHidden(c)) continue;
    const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
    // A column without a title passes 0, having no text to keep whole.
    const int titleWidth = title.isEmpty() ? 0 : h->fontMetrics().horizontalAdvance(title) + margin;
    g->setColumnWidth(c, att::ScaledColumnWidth(g->columnWidth(c), oldSize, newSize, titleWidth));
  }
}

}  // namespace

TfrmAttendance::TfrmAttendance(QWidget* parent, bool employees)
    : QDialog(parent), ui(new Ui::TfrmAttendance), employees_(employees) {
  ui->setupUi(this);
  setWindowState(FormSize);
  operators_ = new AttendanceOperatorsTab(employees, this);
  hours_ = new AttendanceHoursTab(employees, this);
  events_ = new AttendanceEventsTab(employees, this);
  board_ = new AttendanceBoardTab(employees, this);
  stats_ = new AttendanceStatsTab(employees, this);
  ui->pcRisorseUmane->addTab(operators_, employees ? "Operatori" : "Aziende");
  ui->pcRisorseUmane->addTab(hours_, "Entrate Uscite");
  ui->pcRisorseUmane->addTab(events_, employees ? "Timbrature" : "Lavorazioni Parti Terze da APP");
  ui->pcRisorseUmane->addTab(board_, "Localizza");
  ui->pcRisorseUmane->addTab(stats_, "Statistiche");
  // A grid on a hidden tab takes its new width when its tab is shown.
  for (QTableView* g : {static_cast<QTableView*>(operators_->grid()), hours_->grid(), events_->grid()}) {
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
  }
  // Connected before the opening tab is chosen further down, so the employees' hours tab gets its
  // show handler during construction too.
  connect(ui->pcRisorseUmane, &QTabWidget::currentChanged, this, [this](int index) {
    if (ui->pcRisorseUmane->widget(index) == hours_) hours_->tsEntrateUsciteShow();
    if (ui->pcRisorseUmane->widget(index) == stats_) stats_->primaVista();
  });
  connect(hours_, &AttendanceHoursTab::oreImportate, this, [this] { filtraEventi(); });
  // The box gets two functions, not values: the operator filter and the hours tab's print choice
  // are looked up when it calls them.
  auto* box = new AttendancePrintBox(
      employees, {[this] { return operators_->operatorFilter(); }, [this] { return hours_->sceltaStampa(); }}, this);
  operators_->addPrintBox(box);
  connect(box, &AttendancePrintBox::periodoStampeCambiato, this,
          [this, box] { stats_->setPeriodoStampe(box->periodoStampe()); });
  // The signal above reports later changes, so the starting period is handed over once by hand.
  stats_->setPeriodoStampe(box->periodoStampe());
  connect(operators_, &AttendanceOperatorsTab::operatoreMostrato, box, &AttendancePrintBox::operatoreMostrato);
  connect(box, &AttendancePrintBox::aziendaDoveScelta, operators_, &AttendanceOperatorsTab::cbAziendaDoveOPClick);
  connect(box, &AttendancePrintBox::esito, stats_, &AttendanceStatsTab::mostraEsito);
  connect(hours_, &AttendanceHoursTab::stampaChiesta, box, &AttendancePrintBox::stampaInOutChiesta);
  connect(hours_, &AttendanceHoursTab::excelChiesto, box, &AttendancePrintBox::excelChiesto);
  connect(events_, &AttendanceEventsTab::stampaChiesta, box, &AttendancePrintBox::Image1Click);
  auto tabShown = [this, box] {
    QWidget* shown = ui->pcRisorseUmane->currentWidget();
    box->setTab(shown == operators_ ? AttendancePrintBox::Tab::Operatori
                : shown == hours_   ? AttendancePrintBox::Tab::EntrateUscite
                                    : AttendancePrintBox::Tab::Altra);
  };
  // The first tab became current before the connection below exists, so the box is told directly.
  tabShown();
  connect(ui->pcRisorseUmane, &QTabWidget::currentChanged, box, tabShown);

  operators_->fillPickers();
  hours_->fillPickers();
  events_->fillPickers();
  filtraOperatori();
  filtraEventi();
  // Has to precede the tab change below, during which the employees' hours list is loaded through
  // the reset.
  hours_->connectReset();
  // Index 1 is the hours tab and 2 the clockings tab, by the order of the addTab calls; a tab
  // inserted before them would change which one opens.
  ui->pcRisorseUmane->setCurrentIndex(employees ? 1 : 2);
  // The employees' hours tab has just loaded its list through its reset; read it once.
  if (!employees || ui->pcRisorseUmane->currentWidget() != hours_) filtraOre();

  operators_->connectFilter();
  hours_->connectFilter();
  events_->connectFilter();
}

// Frees just the generated ui object; the tab pages belong to the tab widget, which Qt destroys
// with this window.
TfrmAttendance::~TfrmAttendance() { delete ui; }

void TfrmAttendance::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The next window opens as this one was left.
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
  // A grid already brought up to date by its own resize event is skipped there by the 5 pixel
  // test.
  rescaleGrids();
}

bool TfrmAttendance::eventFilter(QObject* o, QEvent* e) {
  // A grid's first resize comes before it is visible: its show takes the width.
  if ((e->type() == QEvent::Resize || e->type() == QEvent::Show) && qobject_cast<QTableView*>(o)) rescaleGrids();
  // The event is watched, not consumed, so the grid still handles it itself.
  return QDialog::eventFilter(o, e);
}

// At a grid's first show the remembered width is 0: scaling is skipped, the width is noted and cut
// columns are widened. Later, with 800 remembered, a drag to 803 is passed over and 800 stays, so
// that reaching 806 rescales from 800 to 806.
void TfrmAttendance::rescaleGrids() {
  QTableView* hoursGrid = hours_->grid();
  for (auto [g, old] : {std::pair<QTableView*, int*>{operators_->grid(), &oldOpeSize_}, {hoursGrid, &oldEUsSize_},
                        {events_->grid(), &oldTimSize_}}) {
    // A hidden grid keeps its old remembered width, so its next show scales across the whole
    // change at once.
    if (!g->isVisible()) continue;
    const int now = g->width();
    // Kept until the columns follow, so that a drag of small steps still rescales them.
    if (*old > 0 && std::abs(now - *old) <= 5) continue;
    FixGridColumnsWidth(g, *old, now);
    *old = now;
    // Runs after the scaling, so it works on the new widths; the hours grid alone passes a list of
    // detail columns, and fits them last.
    WidenCutColumns(g, g == hoursGrid ? att::DetailColumns(employees_) : QList<int>{});
    if (g == hoursGrid) hours_->fitDetailColumns();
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
bool TfrmAttendance::fgVisualizzaDett() const { return hours_->dettagli(); }
void TfrmAttendance::Button1Click() { hours_->Button1Click(); }
void TfrmAttendance::calcolaTotMese() { hours_->calcolaTotMese(); }
void TfrmAttendance::updateChartTimbri() { events_->updateChartTimbri(); }
const QList<att::ChartBarRow>& TfrmAttendance::presenceRows() const { return events_->presenceRows(); }
void TfrmAttendance::updateChart() { stats_->updateChart(); }
const QList<att::ChartBarRow>& TfrmAttendance::statsRows() const { return stats_->rows(); }
QString TfrmAttendance::statsTitle() const { return stats_->title(); }
