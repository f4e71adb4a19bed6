/*
 * Lists employees or contractor firms in a table and shows the details and picture of the current
 * one. The people are loaded once into people_ and filtered in memory; emptying people_ is how
 * deletion and editing force a new load at the next filtraOperatori. The ID kept in the first cell
 * of a row ties it to its record, whatever the sort order. A change of row leads to updateImg,
 * which also tells the listeners through operatoreMostrato.
 */
#include "AttendanceOperatorsTab.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <QToolButton>
#include <algorithm>

#include "AtomicWork.h"
#include "AttendanceData.h"
#include "AttendanceToday.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Guard.h"
#include "Modules.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_AttendanceOperatorsTab.h"

using plat::DbQuery;

namespace {
// Dates and times get fixed formats by the type they were stored with; a null gives an empty cell,
// and other types keep Qt's own text.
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

// Keeps the stored value beside the text, so that 9 sorts before 10 although "10" comes before "9"
// as text.
class CellItem : public QTableWidgetItem {
 public:
  explicit CellItem(const QVariant& v, const QString& text) : QTableWidgetItem(text) { setData(kSortRole, v); }
  explicit CellItem(const QVariant& v) : CellItem(v, CellText(v)) {}
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    // Two empty values are equal, so neither is less than the other, as a sort requires of its
    // comparison.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    const QPartialOrdering c = QVariant::compare(a, b);
    // Values of types that cannot be compared are ordered by what the cells show.
    if (c == QPartialOrdering::Unordered) return text() < other.text();
    return c == QPartialOrdering::Less;
  }
};

// clear takes away cells and titles but keeps the table's dimensions, so the columns are counted
// and titled anew and the rows dropped separately.
void SetGrid(QTableWidget* g, const QStringList& titles) {
  g->clear();
  g->setColumnCount(titles.size());
  g->setHorizontalHeaderLabels(titles);
  g->setRowCount(0);
}

// Puts a refilled table back in the order of the last title clicked. The section is checked
// against both ends because the header may have no indicator or one beyond the present columns.
void SortAgain(QTableWidget* g) {
  const QHeaderView* h = g->horizontalHeader();
  if (h->sortIndicatorSection() >= 0 && h->sortIndicatorSection() < g->columnCount())
    g->sortItems(h->sortIndicatorSection(), h->sortIndicatorOrder());
}

// Index 0 is the entry for no choice and -1 an empty picker; both give 0.
int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

}  // namespace

AttendanceOperatorsTab::AttendanceOperatorsTab(bool employees, QWidget* parent)
    : QWidget(parent), ui(new Ui::AttendanceOperatorsTab), employees_(employees) {
  ui->setupUi(this);
  if (!employees) {
    setObjectName("TabSheet1");
    ui->DBGOperatori->setObjectName("DBGAziende");
    ui->imgOperatore->setObjectName("imgAzienda");
    for (QWidget* w : QList<QWidget*>{ui->lbFiltroAz, ui->cbFilterByAziendaOPE, ui->lbStab, ui->cbStabilimento,
                                      ui->lbTipo, ui->cbTipoOPE, ui->rbTuttiOPE, ui->rbAttiviOPE,
                                      ui->rbNonAttiviOPE, ui->imgResetOPE, ui->gbOperatore})
      w->hide();
  }
  HoverIcon(ui->imgResetOPE, "116");
}

AttendanceOperatorsTab::~AttendanceOperatorsTab() { delete ui; }

QTableWidget* AttendanceOperatorsTab::grid() const { return ui->DBGOperatori; }

// Needs a vertical layout with at least two items already in it, since the cast is unchecked and
// the box goes in third.
void AttendanceOperatorsTab::addPrintBox(QWidget* box) { static_cast<QVBoxLayout*>(layout())->insertWidget(2, box); }

void AttendanceOperatorsTab::fillPickers() {
  FillIdCombo(ui->cbFilterByAziendaOPE, att::FirmsSQL(false));
  FillIdCombo(ui->cbStabilimento, att::PlacesSQL());
  if (!employees_) return;
  // This picker is wired to currentTextChanged, which filling it from code emits too; unblocked,
  // it would filter the list while still being filled. The two pickers above use activated, which
  // code does not trigger.
  ui->cbTipoOPE->blockSignals(true);
  FillIdCombo(ui->cbTipoOPE, att::OperatorKindsSQL());
  ui->cbTipoOPE->setCurrentIndex(0);
  ui->cbTipoOPE->blockSignals(false);
}

void AttendanceOperatorsTab::connectFilter() {
  // toggled comes from the button switched off as well as from the one switched on; acting on the
  // second alone filters once per choice.
  for (QObject* o : QList<QObject*>{ui->rbTuttiOPE, ui->rbAttiviOPE, ui->rbNonAttiviOPE})
    connect(static_cast<QRadioButton*>(o), &QRadioButton::toggled, this, [this](bool on) {
      if (on) cbFilterByAziendaOPEClick();
    });
  for (QComboBox* cb : {ui->cbFilterByAziendaOPE, ui->cbStabilimento})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { cbFilterByAziendaOPEClick(); });
  // The text signal also catches a kind typed by hand, which activated would miss.
  connect(ui->cbTipoOPE, &QComboBox::currentTextChanged, this, [this] { cbFilterByAziendaOPEClick(); });
  connect(ui->imgResetOPE, &QToolButton::clicked, this, &AttendanceOperatorsTab::imgResetOPEClick);
  connect(ui->btElimina, &QPushButton::clicked, this, &AttendanceOperatorsTab::DBNavOperatoriBeforeAction);
  connect(ui->btNuovo, &QPushButton::clicked, this, [this] { apriEditor(true); });
  connect(ui->btModifica, &QPushButton::clicked, this, [this] { apriEditor(false); });
  connect(ui->DBGOperatori, &QTableWidget::cellDoubleClicked, this, [this] { apriEditor(false); });
  // Moving along the cells of one row does not load its picture again.
  connect(ui->DBGOperatori, &QTableWidget::currentCellChanged, this, [this](int row, int, int oldRow) {
    if (row != oldRow) updateImg();
  });
}

// With neither of the two state buttons checked the state is Tutti. The kind is compared by its
// text and not by an id, so what is typed counts too.
att::OperatorFilter AttendanceOperatorsTab::operatorFilter() const {
  att::OperatorFilter f;
  f.state = ui->rbAttiviOPE->isChecked()      ? att::OperatorState::Attivi
            : ui->rbNonAttiviOPE->isChecked() ? att::OperatorState::NonAttivi
                                              : att::OperatorState::Tutti;
  f.azienda = Key(ui->cbFilterByAziendaOPE);
  f.stabilimento = Key(ui->cbStabilimento);
  f.tipo = ui->cbTipoOPE->currentText();
  return f;
}

void AttendanceOperatorsTab::filtraOperatori() {
  // An empty list doubles as the sign that a load is due, so an account without people is asked
  // for again at each filter.
  if (people_.isEmpty()) people_ = att::LoadPeople(employees_);
  // Fields and titles are two parallel lists: a column added to one must go in at the same place
  // in the other.
  const QStringList fields =
      employees_ ? QStringList{"COGNOME", "NOME", "NOME_AZ", "NOME_STABILIMENTO", "TIPO_OPERATORE", "TELEFONO",
                               "USERNAME", "PASSWD", "DATA_NASCITA", "DATA_SCAD_PAT_FITO", "PATENTI"}
                 : QStringList{"NOME_BREVE", "LOCALITA", "PROVINCIA", "TELEFONO", "LEGALE_RAPPRESENTANTE", "USERNAME",
                               "PASSWD"};
  SetGrid(ui->DBGOperatori, employees_ ? QStringList{"Cognome", "Nome", "Azienda", "Stabilimento", "Tipo Operatore",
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
    // One of two filters applies to employees. This one goes by the contract's expiry, the next by
    // the end of employment and the workplace as well. Contractor firms pass through both and are
    // all listed.
    if (employees_ && byCompanyAndState_ &&
        !att::FilterByCompanyAndState(cs, r.value("DATA_SCAD_ASS_CONTRATTO").toDate(), az, tipo, today))
      continue;
    if (employees_ && !byCompanyAndState_ &&
        !att::OperatorShown(f, {r.value("DATA_FINE_RAPPORTO").toDate(), az, r.value("STABILIMENTO").toInt(), tipo},
                            today))
      continue;
    const int row = ui->DBGOperatori->rowCount();
    ui->DBGOperatori->insertRow(row);
    const QColor deadline =
        employees_ ? att::DeadlineColour(r.value("DATA_FINE_RAPPORTO").toDate(), today) : QColor();
    for (int c = 0; c < fields.size(); ++c) {
      auto* it = new CellItem(r.value(fields[c]));
      // currentId reads the ID from column 0; kept on the item, it moves with its row when the
      // table is sorted.
      if (c == 0) it->setData(Qt::UserRole, r.value("ID"));
      if (deadline.isValid()) it->setForeground(deadline);
      ui->DBGOperatori->setItem(row, c, it);
    }
  }
  SortAgain(ui->DBGOperatori);
  WidenCutColumns(ui->DBGOperatori);
  // Selected after sorting, so that it is the first row as displayed.
  if (ui->DBGOperatori->rowCount() > 0) ui->DBGOperatori->setCurrentCell(0, 0);
  // Called directly as well, because an emptied list must clear the details and the signal may not
  // report a new row.
  updateImg();
}

// The flag outlasts the click: reloads after a deletion or an edit filter by the same rule as the
// last choice.
void AttendanceOperatorsTab::cbFilterByAziendaOPEClick() {
  byCompanyAndState_ = false;
  filtraOperatori();
}

void AttendanceOperatorsTab::cbAziendaDoveOPClick() {
  byCompanyAndState_ = true;
  filtraOperatori();
}

void AttendanceOperatorsTab::updateImg() {
  QLabel* img = ui->imgOperatore;
  const int id = currentId();
  const auto row = std::find_if(people_.cbegin(), people_.cend(),
                                [id](const QVariantMap& r) { return r.value("ID").toInt() == id; });
  // With nobody current an empty record goes out, so that listeners can clear what they show.
  if (id == 0 || row == people_.cend()) {
    img->clear();
    if (employees_) showOperatore({});
    emit operatoreMostrato({});
    return;
  }
  if (employees_) showOperatore(*row);
  emit operatoreMostrato(*row);
  const QString fmt = row->value("FORMATO_FILE").toString().trimmed();
  img->clear();  // a missing or unreadable picture must not leave the previous one
  if (employees_) {
    // An employee without a file format gets no picture, while for a firm an empty format is tried
    // as png. A firm's id serves both as company and as record.
    if (fmt.isEmpty()) return;
    loadImgDB(img, AccountUtente, "OPERATORI", row->value("AZIENDA").toInt(), id, fmt, "IMG1");
  } else {
    loadImgDB(img, AccountUtente, "AZIENDA", id, id, fmt.isEmpty() ? QString("png") : fmt, "IMG1");
  }
}

// An empty map clears the fields, as missing keys give null values. A null amount stays blank
// instead of reading as zero; 12.5 is shown with two decimals, "12,50" under an Italian locale.
void AttendanceOperatorsTab::showOperatore(const QVariantMap& r) {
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

void AttendanceOperatorsTab::imgResetOPEClick() {
  const att::OperatorFilter f = att::ResetOperatorFilter(operatorFilter());
  ui->cbFilterByAziendaOPE->setCurrentIndex(0);
  ui->cbStabilimento->setCurrentIndex(0);
  // Blocked so that the list is filtered once, at the end. The index goes to -1 first because
  // changing it rewrites the edit text, which is then set to the kind of the reset filter.
  ui->cbTipoOPE->blockSignals(true);
  ui->cbTipoOPE->setCurrentIndex(-1);
  ui->cbTipoOPE->setEditText(f.tipo);
  ui->cbTipoOPE->blockSignals(false);
  cbFilterByAziendaOPEClick();
}

int AttendanceOperatorsTab::currentId() const {
  const int row = ui->DBGOperatori->currentRow();
  // 0 stands for no person. The cell can be missing too, for a row that is inserted before its
  // items are set.
  if (row < 0 || !ui->DBGOperatori->item(row, 0)) return 0;
  return ui->DBGOperatori->item(row, 0)->data(Qt::UserRole).toInt();
}

QVariantMap AttendanceOperatorsTab::currentRow() const {
  const int id = currentId();
  for (const QVariantMap& r : people_)
    if (id != 0 && r.value("ID").toInt() == id) return r;
  return {};
}

void AttendanceOperatorsTab::DBNavOperatoriBeforeAction() {
  const int id = currentId();
  if (id == 0) return;
  // A copy of the record, which therefore survives the clearing of people_ below; it goes to the
  // deletion together with the id.
  const QVariantMap listed = currentRow();
  const bool done = employees_ ? att::DeleteOperatore(id, listed) : att::DeleteTerzista(id, listed);
  if (done && !employees_) ui->imgOperatore->clear();
  // Refused or not, the list shows the people as they are now, on the same row.
  people_.clear();
  filtraOperatori();
  if (done) return;
  // filtraOperatori leaves the first row current, so the kept person is looked for again by id. If
  // the new list lacks them, the first row stays.
  for (int row = 0; row < ui->DBGOperatori->rowCount(); ++row)
    if (ui->DBGOperatori->item(row, 0) && ui->DBGOperatori->item(row, 0)->data(Qt::UserRole).toInt() == id) {
      ui->DBGOperatori->setCurrentCell(row, 0);
      updateImg();
      break;
    }
}

void AttendanceOperatorsTab::apriEditor(bool insert) {
  // The editors work on the shared lists: the current row is located first.
  DbQuery& q = MDBData->Q(employees_ ? "SQLOperatori" : "SQLAziendeTERZISTE");
  q.Open();
  // The shared list is put into insertion, or moved to the record, before the editor opens on it.
  // With no current person or a record that is gone, no editor opens.
  if (insert) {
    q.Insert();
  } else {
    const int id = currentId();
    if (id == 0 || !q.Locate("ID", id)) return;
  }
  OpenModule(employees_ ? "TfrmOperatori" : "TfrmAziendaTerzista", window());
  // An accepted editor leaves its change pending on the shared list.
  Guard([&] {
    if (q.modified()) {
      // Without reaching commit, as when Post throws, the work is not confirmed. The failure
      // branch then cancels the pending change, which would otherwise remain on the shared list
      // for its next user.
      AtomicWork work;
      q.Post();
      work.commit();
    }
    q.Refresh();
  }, "Errore ", [&] {
    if (q.modified()) q.Cancel();
  });
  // Cleared even when the editor changed nothing, so the people are loaded again and the first row
  // becomes current.
  people_.clear();
  filtraOperatori();
}
