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

#include "AccountSql.h"
#include "AtomicWork.h"
#include "AttendanceData.h"
#include "AttendancePrintBox.h"
#include "ClockImportData.h"
#include "ClockingsList.h"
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

QString CellText(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.metaType().id() == QMetaType::QTime) return v.toTime().toString("hh:mm");
  if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
  if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString("dd/MM/yyyy hh:mm");
  return v.toString();
}

// A title click orders by the stored value (dates, numbers), not by the text
// shown; an empty value comes first.
constexpr int kSortRole = Qt::UserRole + 5;

class CellItem : public QTableWidgetItem {
 public:
  explicit CellItem(const QVariant& v, const QString& text) : QTableWidgetItem(text) { setData(kSortRole, v); }
  explicit CellItem(const QVariant& v) : CellItem(v, CellText(v)) {}
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    const QPartialOrdering c = QVariant::compare(a, b);
    if (c == QPartialOrdering::Unordered) return text() < other.text();
    return c == QPartialOrdering::Less;
  }
};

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

void SetGrid(QTableWidget* g, const QStringList& titles) {
  g->clear();
  g->setColumnCount(titles.size());
  g->setHorizontalHeaderLabels(titles);
  g->setRowCount(0);
}

void SortAgain(QTableWidget* g) {
  const QHeaderView* h = g->horizontalHeader();
  if (h->sortIndicatorSection() >= 0 && h->sortIndicatorSection() < g->columnCount())
    g->sortItems(h->sortIndicatorSection(), h->sortIndicatorOrder());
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
  clockings_ = new att::ClockingsModel(this);
  clockings_->setEmployees(employees);
  eventsGrid_->setModel(clockings_);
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
  selectMonth(ui->cbMese, ui->cbAnno, today);
  selectMonth(ui->cbMeseDET, ui->cbAnnoDET, today);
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
    selectMonth(ui->cbMese, ui->cbAnno, AttendanceToday());
    findChild<QLabel*>("lbMeseAnno")->setText(att::MonthYearCaption(AttendanceToday()));
    filtraOre();
  });
  ui->pcRisorseUmane->setCurrentIndex(employees ? 1 : 2);
  // The employees' hours tab has just loaded its list through its reset; read it once.
  if (!employees || ui->pcRisorseUmane->currentWidget() != ui->tsEntrateUscite) filtraOre();

  // First tab.
  for (QObject* o : QList<QObject*>{ui->rbTuttiOPE, ui->rbAttiviOPE, ui->rbNonAttiviOPE})
    connect(static_cast<QRadioButton*>(o), &QRadioButton::toggled, this, [this](bool on) {
      if (on) cbFilterByAziendaOPEClick();
    });
  for (QComboBox* cb : {ui->cbFilterByAziendaOPE, ui->cbStabilimento})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { cbFilterByAziendaOPEClick(); });
  connect(ui->cbTipoOPE, &QComboBox::currentTextChanged, this, [this] { cbFilterByAziendaOPEClick(); });
  connect(ui->imgResetOPE, &QToolButton::clicked, this, &TfrmAttendance::imgResetOPEClick);
  connect(ui->btElimina, &QPushButton::clicked, this, &TfrmAttendance::DBNavOperatoriBeforeAction);
  connect(ui->btNuovo, &QPushButton::clicked, this, [this] { apriEditor(true); });
  connect(ui->btModifica, &QPushButton::clicked, this, [this] { apriEditor(false); });
  connect(listGrid_, &QTableWidget::cellDoubleClicked, this, [this] { apriEditor(false); });
  connect(listGrid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow) {
    if (row != oldRow) updateImg();
  });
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
            [this] { monthChosen(ui->cbMese, ui->cbAnno, ui->dtpDaData, ui->dtpAData), filtraOre(); });
  connect(ui->btDettagli, &QPushButton::clicked, this, &TfrmAttendance::btDettagliClick);
  connect(ui->btInsOre, &QPushButton::clicked, this, &TfrmAttendance::btInsOreClick);
  connect(ui->Button1, &QPushButton::clicked, this, &TfrmAttendance::Button1Click);
  for (QSpinBox* s : {ui->seOreMin, ui->seOreMax})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { dbg1DrawColumnCell(); });
  // Events tab: the employees' validity radios take effect at the next run.
  connect(ui->cbAziendaDET, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_) {
      const int az = Key(ui->cbAziendaDET);
      ui->cbOperatoreDET->setCurrentIndex(0);
      ui->cbLuogoDET->clear();
      ui->cbLuogoDET->addItem(QString());
      ui->cbLuogoDET->addItems(att::PlacesWithEstates(az));
    }
    filtraEventi();
  });
  for (QComboBox* cb : {ui->cbLuogoDET, ui->cbOperatoreDET})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { filtraEventi(); });
  connect(ui->imgResetTIM, &QToolButton::clicked, this, &TfrmAttendance::imgResetEventiClick);
  connect(ui->imgRefreshTRAPP, &QToolButton::clicked, this, [this] { filtraEventi(); });
  connect(ui->btFiltraDET, &QPushButton::clicked, this, [this] { filtraEventi(); });
  for (QComboBox* cb : {ui->cbMeseDET, ui->cbAnnoDET})
    connect(cb, qOverload<int>(&QComboBox::activated), this,
            [this] { monthChosen(ui->cbMeseDET, ui->cbAnnoDET, ui->dtpDaDataDET, ui->dtpADataDET), filtraEventi(); });
  if (!employees_)
    for (QRadioButton* rb : {ui->rbTuttiDET, ui->rbValidiDET, ui->rbAnnullatiDET})
      connect(rb, &QRadioButton::clicked, this, [this] { filtraEventi(); });
  connect(ui->dtpDaDataDET, &QDateEdit::editingFinished, this,
          [this] { ui->dtpDaDataPR->setDate(ui->dtpDaDataDET->date()), filtraEventi(); });
  connect(ui->dtpADataDET, &QDateEdit::editingFinished, this,
          [this] { ui->dtpADataPR->setDate(ui->dtpADataDET->date()), filtraEventi(); });
  // Boards.
  connect(ui->Button10, &QPushButton::clicked, this, &TfrmAttendance::eseguiLOC);
  connect(ui->rbPresenzeLOC, &QRadioButton::clicked, this, &TfrmAttendance::eseguiLOC);
  connect(ui->rbPassaggiLOC, &QRadioButton::clicked, this, &TfrmAttendance::eseguiLOC);
  connect(ui->dtpDataLOC, &QDateEdit::editingFinished, this, &TfrmAttendance::eseguiLOC);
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

void TfrmAttendance::selectMonth(QObject* month, QObject* year, const QDate& day) {
  static_cast<QComboBox*>(month)->setCurrentIndex(day.month() - 1);
  static_cast<QComboBox*>(year)->setCurrentIndex(static_cast<QComboBox*>(year)->findText(QString::number(day.year())));
}

void TfrmAttendance::monthChosen(QObject* month, QObject* year, QObject* from, QObject* to) {
  const int m = att::MonthOfItem(static_cast<QComboBox*>(month)->currentText());
  const int y = static_cast<QComboBox*>(year)->currentText().toInt();
  if (m == 0 || y == 0) return;
  const att::Period p = att::MonthPeriod(y, m);
  static_cast<QDateEdit*>(from)->setDate(p.from);
  static_cast<QDateEdit*>(to)->setDate(p.to);
}

void TfrmAttendance::fillPickers() {
  const QString firms = "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT";
  FillIdCombo(ui->cbFilterByAziendaOPE, firms + " ORDER BY NOME_BREVE");
  FillIdCombo(ui->cbStabilimento, "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME");
  FillIdCombo(ui->cbAzienda, firms + " ORDER BY NOME_BREVE");
  if (employees_) {
    fillHoursOperators();
    FillIdCombo(ui->cbAziendaDET, firms + " ORDER BY NOME_BREVE");
    FillIdCombo(ui->cbOperatoreDET,
                "SELECT ID, COGNOME || ' ' || NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY COGNOME, NOME");
    ui->cbLuogoDET->addItem(QString());
    ui->cbLuogoDET->addItems(att::PlacesWithEstates(0));
    ui->cbTipoOPE->blockSignals(true);
    FillIdCombo(ui->cbTipoOPE,
                "SELECT MIN(ID), TIPO_OPERATORE FROM OPERATORI WHERE ACCOUNT = :ACCOUNT GROUP BY TIPO_OPERATORE");
    ui->cbTipoOPE->setCurrentIndex(0);
    ui->cbTipoOPE->blockSignals(false);
  } else {
    FillIdCombo(ui->cbOperatore, firms + " AND TIPO_AZIENDA = 'TERZISTA' ORDER BY NOME_BREVE");
    FillIdCombo(ui->cbAziendaDET, firms + " AND TIPO_AZIENDA = 'TERZISTA' ORDER BY NOME_BREVE");
    FillIdCombo(ui->cbLuogoDET, "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME");
  }
}

void TfrmAttendance::fillHoursOperators() {
  const int az = ui->rbDipendente->isChecked() ? Key(ui->cbAzienda) : 0;
  const int keep = Key(ui->cbOperatore);
  FillIdCombo(ui->cbOperatore,
              "SELECT ID, COGNOME || ' ' || NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT" +
                  QString(az > 0 ? " AND AZIENDA = :AZIENDA" : "") + " ORDER BY COGNOME, NOME",
              az > 0 ? QVariantMap{{"AZIENDA", az}} : QVariantMap{});
  const int i = keep > 0 ? ui->cbOperatore->findData(keep) : -1;
  ui->cbOperatore->setCurrentIndex(std::max(i, 0));
}

// ---- first tab

att::OperatorFilter TfrmAttendance::operatorFilter() const {
  att::OperatorFilter f;
  f.state = ui->rbAttiviOPE->isChecked()      ? att::OperatorState::Attivi
            : ui->rbNonAttiviOPE->isChecked() ? att::OperatorState::NonAttivi
                                              : att::OperatorState::Tutti;
  f.azienda = Key(ui->cbFilterByAziendaOPE);
  f.stabilimento = Key(ui->cbStabilimento);
  f.tipo = ui->cbTipoOPE->currentText();
  return f;
}

void TfrmAttendance::filtraOperatori() {
  if (people_.isEmpty()) {
    const auto rows = accsql::Rows(employees_
                 ? "SELECT o.ID, o.COGNOME, o.NOME, az.NOME_BREVE AS NOME_AZ, lu.NOME AS NOME_STABILIMENTO, "
                   "o.TIPO_OPERATORE, o.TELEFONO, ut.UTENTE_APP AS USERNAME, ut.PASSWD, o.DATA_NASCITA, "
                   "o.DATA_SCAD_PAT_FITO, o.PATENTI, o.DATA_FINE_RAPPORTO, o.AZIENDA, o.STABILIMENTO, o.FORMATO_FILE, "
                   "o.RETRIBUZIONE_ORA, o.COSTO_ORA, o.PREZZO_ORA, o.DATA_SCAD_ASS_CONTRATTO "
                   "FROM OPERATORI o LEFT JOIN AZIENDA az ON az.ID = o.AZIENDA AND az.ACCOUNT = o.ACCOUNT "
                   "LEFT JOIN LUOGO lu ON lu.ID = o.STABILIMENTO AND lu.ACCOUNT = o.ACCOUNT "
                   "LEFT JOIN UTENTE ut ON ut.ID = o.ID_UTENTE_ACC_APP AND ut.ACCOUNT = o.ACCOUNT "
                   "WHERE o.ACCOUNT = :ACCOUNT ORDER BY o.COGNOME, o.NOME, o.ID"
                 : "SELECT a.ID, a.NOME, a.NOME_BREVE, a.LOCALITA, a.PROVINCIA, a.TELEFONO, a.LEGALE_RAPPRESENTANTE, "
                   "ut.UTENTE_APP AS USERNAME, ut.PASSWD, a.FORMATO_FILE "
                   "FROM AZIENDA a LEFT JOIN UTENTE ut ON ut.ID = a.ID_UTENTE_ACC_APP AND ut.ACCOUNT = a.ACCOUNT "
                   "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = 'TERZISTA' ORDER BY a.NOME_BREVE, a.ID");
    people_ = QList<QVariantMap>(rows.cbegin(), rows.cend());
  }
  const QStringList fields =
      employees_ ? QStringList{"COGNOME", "NOME", "NOME_AZ", "NOME_STABILIMENTO", "TIPO_OPERATORE", "TELEFONO",
                               "USERNAME", "PASSWD", "DATA_NASCITA", "DATA_SCAD_PAT_FITO", "PATENTI"}
                 : QStringList{"NOME_BREVE", "LOCALITA", "PROVINCIA", "TELEFONO", "LEGALE_RAPPRESENTANTE", "USERNAME",
                               "PASSWD"};
  SetGrid(listGrid_, employees_ ? QStringList{"Cognome", "Nome", "Azienda", "Stabilimento", "Tipo Operatore",
                                              "Telefono", "UserName APP", "Pwd APP", "Data Nascita", "Scad.Pat.Fito",
                                              "Patenti"}
                                : QStringList{"Azienda", "Paese", "Prov.", "Telefono", "Titolare", "UserName APP",
                                              "Pwd APP"});
  const att::OperatorFilter f = operatorFilter();
  att::CompanyStateFilter cs;
  cs.azienda = f.azienda;
  cs.attivi = f.state == att::OperatorState::Attivi;
  cs.nonAttivi = f.state == att::OperatorState::NonAttivi;
  cs.tipo = ui->cbTipoOPE->currentText();
  const QDate today = AttendanceToday();
  for (const QVariantMap& r : people_) {
    const int az = r.value("AZIENDA").toInt();
    const QString tipo = r.value("TIPO_OPERATORE").toString();
    if (employees_ && byCompanyAndState_ &&
        !att::FilterByCompanyAndState(cs, r.value("DATA_SCAD_ASS_CONTRATTO").toDate(), az, tipo, today))
      continue;
    if (employees_ && !byCompanyAndState_ &&
        !att::OperatorShown(f, {r.value("DATA_FINE_RAPPORTO").toDate(), az, r.value("STABILIMENTO").toInt(), tipo},
                            today))
      continue;
    const int row = listGrid_->rowCount();
    listGrid_->insertRow(row);
    const QColor deadline =
        employees_ ? att::DeadlineColour(r.value("DATA_FINE_RAPPORTO").toDate(), today) : QColor();
    for (int c = 0; c < fields.size(); ++c) {
      auto* it = new CellItem(r.value(fields[c]));
      if (c == 0) it->setData(Qt::UserRole, r.value("ID"));
      if (deadline.isValid()) it->setForeground(deadline);
      listGrid_->setItem(row, c, it);
    }
  }
  SortAgain(listGrid_);
  WidenCutColumns(listGrid_);
  if (listGrid_->rowCount() > 0) listGrid_->setCurrentCell(0, 0);
  updateImg();
}

void TfrmAttendance::cbFilterByAziendaOPEClick() {
  byCompanyAndState_ = false;
  filtraOperatori();
}

void TfrmAttendance::cbAziendaDoveOPClick() {
  byCompanyAndState_ = true;
  filtraOperatori();
}

void TfrmAttendance::updateImg() {
  QLabel* img = ui->imgOperatore;
  const int id = currentId();
  const auto row = std::find_if(people_.cbegin(), people_.cend(),
                                [id](const QVariantMap& r) { return r.value("ID").toInt() == id; });
  if (id == 0 || row == people_.cend()) {
    img->clear();
    if (employees_) showOperatore({});
    return;
  }
  if (employees_) {
    showOperatore(*row);
    // With no rows the print box's labels keep their last text.
    findChild<QLabel*>("lbOP")->setText(row->value("NOME").toString().toUpper());
    findChild<QLabel*>("lbAZ")->setText(row->value("NOME_AZ").toString().toUpper());
  } else if (!findChild<QCheckBox*>("cbTuttiOperatori")->isChecked()) {
    // Else the label stays blank until the box is ticked once.
    findChild<QLabel*>("lbOP")->setText(row->value("NOME").toString().toUpper());
  }
  const QString fmt = row->value("FORMATO_FILE").toString().trimmed();
  img->clear();  // a missing or unreadable picture must not leave the previous one
  if (employees_) {
    if (fmt.isEmpty()) return;
    loadImgDB(img, AccountUtente, "OPERATORI", row->value("AZIENDA").toInt(), id, fmt, "IMG1");
  } else {
    loadImgDB(img, AccountUtente, "AZIENDA", id, id, fmt.isEmpty() ? QString("png") : fmt, "IMG1");
  }
}

void TfrmAttendance::showOperatore(const QVariantMap& r) {
  auto money = [&](const char* f) {
    const QVariant v = r.value(f);
    return v.isNull() ? QString() : QLocale().toString(v.toDouble(), 'f', 2);
  };
  ui->eCognome->setText(r.value("COGNOME").toString());
  ui->eNome->setText(r.value("NOME").toString());
  ui->eQualifica->setText(r.value("TIPO_OPERATORE").toString());
  ui->eRetribuzione->setText(money("RETRIBUZIONE_ORA"));
  ui->eCosto->setText(money("COSTO_ORA"));
  ui->eAziendaOPE->setText(r.value("NOME_AZ").toString());
  ui->ePrezzo->setText(money("PREZZO_ORA"));
  ui->eScadContratto->setText(CellText(r.value("DATA_SCAD_ASS_CONTRATTO")));
}

void TfrmAttendance::imgResetOPEClick() {
  const att::OperatorFilter f = att::ResetOperatorFilter(operatorFilter());
  ui->cbFilterByAziendaOPE->setCurrentIndex(0);
  ui->cbStabilimento->setCurrentIndex(0);
  ui->cbTipoOPE->blockSignals(true);
  ui->cbTipoOPE->setCurrentIndex(-1);
  ui->cbTipoOPE->setEditText(f.tipo);
  ui->cbTipoOPE->blockSignals(false);
  cbFilterByAziendaOPEClick();
}

int TfrmAttendance::currentId() const {
  const int row = listGrid_->currentRow();
  if (row < 0 || !listGrid_->item(row, 0)) return 0;
  return listGrid_->item(row, 0)->data(Qt::UserRole).toInt();
}

QVariantMap TfrmAttendance::currentRow() const {
  const int id = currentId();
  for (const QVariantMap& r : people_)
    if (id != 0 && r.value("ID").toInt() == id) return r;
  return {};
}

void TfrmAttendance::DBNavOperatoriBeforeAction() {
  const int id = currentId();
  if (id == 0) return;
  const bool done = employees_ ? att::DeleteOperatore(id) : att::DeleteTerzista(id);
  if (!done) return;
  if (!employees_) ui->imgOperatore->clear();
  people_.clear();
  filtraOperatori();
}

void TfrmAttendance::apriEditor(bool insert) {
  // The editors work on the shared lists: the current row is located first.
  DbQuery& q = MDBData->Q(employees_ ? "SQLOperatori" : "SQLAziendeTERZISTE");
  q.Open();
  if (insert) {
    q.Insert();
  } else {
    const int id = currentId();
    if (id == 0 || !q.Locate("ID", id)) return;
  }
  OpenModule(employees_ ? "TfrmOperatori" : "TfrmAziendaTerzista", this);
  // An accepted editor leaves its change pending on the shared list.
  Guard([&] {
    if (q.modified()) {
      AtomicWork work;
      q.Post();
      work.commit();
    }
    q.Refresh();
  }, "Errore ", [&] {
    if (q.modified()) q.Cancel();
  });
  people_.clear();
  filtraOperatori();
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

// ---- events tab

void TfrmAttendance::imgResetEventiClick() {
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  ui->dtpDaDataDET->setDate(p.from);
  ui->dtpADataDET->setDate(p.to);
  ui->dtpDaDataPR->setDate(p.from);
  ui->dtpADataPR->setDate(p.to);
  selectMonth(ui->cbMeseDET, ui->cbAnnoDET, today);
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

void TfrmAttendance::filtraEventi() {
  att::EventsFilter f;
  f.employees = employees_;
  f.validity = ui->rbValidiDET->isChecked()      ? att::Validity::SoloValidi
               : ui->rbAnnullatiDET->isChecked() ? att::Validity::SoloAnnullati
                                                 : att::Validity::Tutti;
  f.azienda = Key(ui->cbAziendaDET);
  f.operatore = employees_ ? Key(ui->cbOperatoreDET) : 0;
  f.luogo = employees_ ? ui->cbLuogoDET->currentText().section('-', 0, 0).toInt() : Key(ui->cbLuogoDET);
  f.from = ui->dtpDaDataDET->date();
  f.to = ui->dtpADataDET->date();
  clockings_->setRows(att::LoadClockings(f));
  if (!employees_) eventsGrid_->setColumnHidden(clockings_->columnCount() - 2, true);  // "Effettuato"
  WidenCutColumns(eventsGrid_);
}

// ---- boards

QWidget* TfrmAttendance::board() const { return ui->pnlBoard; }

void TfrmAttendance::clearBoard() {
  const QList<QWidget*> kids = ui->pnlBoard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (int i = kids.size() - 1; i >= 0; --i) {
    const QString n = kids[i]->objectName();
    if (n.startsWith("imgP_") || n.startsWith("lbP_") || n.startsWith("mmP_")) delete kids[i];
  }
}

void TfrmAttendance::buildBoard(const QList<att::BoardCard>& cards, bool presence) {
  QWidget* tab = ui->pnlBoard;
  int bottom = 0;
  for (int i = 0; i < cards.size(); ++i) {
    const att::BoardCard& c = cards[i];
    const QPoint p = att::CardPosition(i, tab->width());
    const QString n = QString::number(c.place);
    auto* lb = new QLabel(att::CardTitle(att::PlaceName(c.place)), tab);
    lb->setObjectName("lbP_" + n);
    QFont f = lb->font();
    f.setPointSize(9);
    f.setBold(true);
    lb->setFont(f);
    lb->move(p.x(), p.y());
    auto* img = new QLabel(tab);
    img->setObjectName("imgP_" + n);
    img->setGeometry(p.x(), p.y() + 18, 210, 180);
    img->setScaledContents(true);
    img->setProperty("tag", c.place);
    loadImgDB(img, AccountUtente, "LUOGO", 0, c.place, "png", "IMG1");
    auto* mm = new QTextEdit(tab);
    mm->setObjectName("mmP_" + n);
    mm->setReadOnly(true);
    mm->setGeometry(p.x() + 215, p.y() + 18, 130, 180);
    mm->setProperty("tag", c.place);
    for (const att::BoardLine& l : c.lines) {
      mm->setTextColor(l.entry ? att::kEntryColour : att::kExitColour);
      mm->append(l.text);
    }
    auto* kind = new QLabel(presence ? "PRESENZE" : "PASSAGGI", tab);
    kind->setObjectName("lbP_" + n + "_PR");
    QFont kf = kind->font();
    kf.setPointSize(presence ? 7 : 8);
    kind->setFont(kf);
    kind->move(p.x() + 215, p.y());
    for (QWidget* w : QList<QWidget*>{lb, img, mm, kind}) w->show();
    bottom = p.y() + 223;
  }
  tab->setMinimumHeight(bottom);
}

void TfrmAttendance::Presenze() {
  clearBoard();
  const QList<att::BoardCard> cards =
      att::PresenceBoard(att::LoadDayEvents(ui->dtpDataLOC->date(), employees_ ? "OPERATORE" : "AZIENDA"),
                         ui->dtpDataLOC->date());
  if (cards.isEmpty()) {
    plat::ShowMessage(att::kNessunPresente);
    return;
  }
  buildBoard(cards, true);
}

void TfrmAttendance::Passaggi() {
  clearBoard();
  const QList<att::BoardCard> cards =
      att::PassageBoard(att::LoadDayEvents(ui->dtpDataLOC->date(), employees_ ? "OPERATORE" : "AZIENDA"),
                        ui->dtpDataLOC->date());
  if (cards.isEmpty()) {
    plat::ShowMessage(att::kNessunPresente);
    return;
  }
  buildBoard(cards, false);
}

void TfrmAttendance::eseguiLOC() {
  if (ui->rbPresenzeLOC->isChecked())
    Presenze();
  else
    Passaggi();
}
