/*
 * Shows customers and suppliers with their turnover and balance, filters them by name, prints them
 * and opens their editor. The list is the data module's SQLCliFor, fetched through query() at each
 * use and possibly absent, so methods test it before acting. Choosing a year rebuilds the query
 * with that year as parameter and puts the name filter back. Since the query is shared, the filter
 * is switched off when the tab is hidden. Editing and deleting pass through checkModificabile
 * first, whether they start from the grid, the navigator or a double click.
 */
#include "ContaCliFor.h"

#include <QApplication>
#include <QComboBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "AccountSql.h"
#include "DBReport.h"
#include "EditedRows.h"
#include "CFP.h"
#include "ContaAnagData.h"
#include "ContaAnagRules.h"
#include "ContaRules.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "Guard.h"
#include "InUse.h"
#include "DbGrid.h"
#include "ContaToday.h"
#include "Messages.h"
#include "Modules.h"
#include "RegistryEdit.h"
#include "Report.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLGrid.h"
#include "ui_ContaCliFor.h"

using plat::DbNavigator;
using plat::DbQuery;

namespace {
// Enter filters, Delete takes the filter away.
class FilterKeys : public QObject {
 public:
  explicit FilterKeys(ContaCliFor* tab) : QObject(tab), tab_(tab) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) tab_->filtraCliFor();
    if (k == Qt::Key_Delete) tab_->tsCliForExit();
    // The keys still reach the edit, so Delete also removes a character there as usual.
    return false;
  }

 private:
  ContaCliFor* tab_;
};
}  // namespace

ContaCliFor::ContaCliFor(QWidget* parent) : QWidget(parent), ui(new Ui::ContaCliFor) {
  ui->setupUi(this);
  reg::ForceUpperCase(ui->eDescCliFor);
  ui->eDescCliFor->installEventFilter(new FilterKeys(this));
  // This signal also comes when the focus leaves the edit, so the filter applies without pressing
  // Enter.
  connect(ui->eDescCliFor, &QLineEdit::editingFinished, this, [this] { filtraCliFor(); });
  ui->cbFattAnnoCliFor->addItems(conta::YearItems(ContaToday().year()));
  connect(ui->cbFattAnnoCliFor, &QComboBox::activated, this, [this] { cbFattAnnoCliForSelect(); });
  conta::HoverIcon(ui->imgStampaCliFor, "Stampa");
  connect(ui->imgStampaCliFor, &QToolButton::clicked, this, [this] { imgStampaCliForClick(); });

  conta::DarkGrid(ui->DBGCliFor);
  ui->DBGCliFor->setEditable(true);
  // Typing directly in a cell skips the navigator's check, so the same test stands here; false
  // keeps the cell closed.
  ui->DBGCliFor->queryModel()->setBeforeEdit([this] {
    DbQuery* q = query();
    return q && checkModificabile(q->FieldByName("ID").asInteger());
  });
  connect(ui->DBGCliFor, &QAbstractItemView::doubleClicked, this, [this] { DBGCliForDblClick(); });
  ui->DBGCliFor->setOnDrawColumnCell([this](plat::GridCell& c) { DBGCliForDrawColumnCell(c); });
  ui->dbNavCliFor->setBeforeAction([this](DbNavigator::Btn b) { return dbNavCliForBeforeAction(b); });
  // The navigator has already put the query into insert or edit state when this runs, so the
  // editor opens on the row to fill.
  connect(ui->dbNavCliFor, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) openEditor();
    if (b == DbNavigator::nbPost) CustomCommit(*query());
  });
  // The grid is laid out before its tab first shows, so its columns keep their
  // share of the width from the start; the rows come with the tab.
  DbQuery* q = query();
  // Without the query the grid stays unbound and the tab empty.
  if (!q) return;
  ui->DBGCliFor->setDataSource(q);
  ui->DBGCliFor->setColumns({"DENOMINAZIONE", "TIPO", "FATTURATO_TOT", "FATTURATO_ANNO", "SALDO", "LOCALITA",
                             "PROVINCIA", "REFERENTE", "TELEFONO", "CELL", "EMAIL"},
                            {"Descrizione", "Tipo", "Fatturato TOT", "Fatturato Anno", "SALDO", QString::fromUtf8("Località"),
                             "Prov", "Referente", "Telefono", "Cellulare", "Mail"});
  // Counting from 0, column 10 is EMAIL, the last of the eleven; adding a column before it shifts
  // this number.
  ui->DBGCliFor->setColumnVisibleOf(10, false);
  for (const char* f : {"FATTURATO_TOT", "FATTURATO_ANNO", "SALDO"}) ui->DBGCliFor->setDisplayFormat(f, "#,0.00");
  connect(ui->DBGCliFor->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    if (DbQuery* q = query()) OrderColumn(*q, ui->DBGCliFor->Columns(col));
  });
  ui->dbNavCliFor->setDataSource(q);
  // The name above the grid follows both a move to another row and a reload of the rows, which may
  // change the current record without a move.
  connect(q, &DbQuery::currentChanged, this, [this] { showCurrentName(); });
  connect(q, &DbQuery::dataReset, this, [this] { showCurrentName(); });
}

ContaCliFor::~ContaCliFor() { delete ui; }

DbQuery* ContaCliFor::query() const {
  return MDBData->hasQuery("SQLCliFor") ? &MDBData->Q("SQLCliFor") : nullptr;
}

// Setting the index in code does not emit the combo's activated signal, so the year's handler is
// called explicitly; it is what opens the list.
void ContaCliFor::FormShow() {
  if (!query()) return;
  const int i = ui->cbFattAnnoCliFor->findText(QString::number(ContaToday().year()));
  if (i >= 0) ui->cbFattAnnoCliFor->setCurrentIndex(i);
  cbFattAnnoCliForSelect();
}

void ContaCliFor::showCurrentName() {
  DbQuery* q = query();
  ui->lbDescrizioneCliFor->setText(q && q->Active() && !q->IsEmpty() ? q->FieldByName("DENOMINAZIONE").asString()
                                                                      : QString());
}

// Reopens the list with the turnover of the chosen year: picking "2024" passes 2024 as ANNO. A
// pending edit is dropped first.
void ContaCliFor::cbFattAnnoCliForSelect() {
  DbQuery* q = query();
  const QString anno = ui->cbFattAnnoCliFor->currentText();
  if (!q || anno.isEmpty()) return;
  Guard([&] {
    if (q->modified()) q->Cancel();
    // The filter and its on/off state are saved before the SQL is prepared again and put back
    // after opening, so changing year keeps the names being looked at.
    const QString filter = q->filter();
    const bool filtered = q->filtered();
    accsql::Prepare(*q, conta::CliForSQL());
    q->ParamByName("ANNO").setAsInteger(anno.toInt());
    CustomOpenQuery(*q);
    if (!filter.isEmpty()) {
      q->setFilter(filter);
      q->setFiltered(filtered);
    }
  });
  ui->DBGCliFor->viewport()->update();
}

void ContaCliFor::filtraCliFor() {
  DbQuery* q = query();
  if (!q || !q->Active()) return;
  Guard([&] {
    // Switched off first, so an empty text ends here with the whole list showing.
    q->setFiltered(false);
    const QString f = conta::CliForNameFilter(ui->eDescCliFor->text());
    if (!f.isEmpty()) {
      q->setFilter(f);
      q->setFiltered(true);
    }
  });
  ui->DBGCliFor->viewport()->update();
}

// Only switches the filter off; its text stays in the query and in the edit. A later change of
// year restores that text with the filter still off.
void ContaCliFor::tsCliForExit() {
  DbQuery* q = query();
  if (q && q->Active() && q->filtered()) q->setFiltered(false);
}

// A spontaneous hide comes from the window system, as when the window is minimised, and keeps the
// filter; changing tab or closing the window is not spontaneous and removes it.
void ContaCliFor::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // The filter lives on the shared list: other windows must not inherit it.
  if (!e->spontaneous()) tsCliForExit();
}

// Edit goes on to the navigator once the record is found modifiable. Delete is carried out here
// with a question naming the record, together with the values shown, and the navigator's own is
// cancelled.
bool ContaCliFor::dbNavCliForBeforeAction(int button) {
  if (button != DbNavigator::nbDelete && button != DbNavigator::nbEdit) return true;
  DbQuery* q = query();
  if (!q || !q->Active() || q->IsEmpty()) return false;
  const int id = q->FieldByName("ID").asInteger();
  if (!checkModificabile(id)) return false;
  if (button == DbNavigator::nbEdit) return true;
  const QString question =
      "VUOI CANCELLARE \r\nIl Cliente Fornitore " + q->FieldByName("DENOMINAZIONE").asString() + "?";
  if (inuse::DeleteRecord(
          {"ANACLIFOR", id, {}, question, editedrows::Shown(*q, "ANACLIFOR"), [id] { RunRecordAction(kRemoveCliFor, id); }})) {
    // The deletion is over by now, so a database error while reading the list again is not
    // reported as a failure of it.
    try {
      q->Refresh();
    } catch (const plat::DbError&) {
    }
  }
  // The question was ours: the navigator must not ask again.
  return false;
}

// The editor is found by its registered name, which spares this tab a dependency on its class; if
// none is registered, nothing opens.
void ContaCliFor::openEditor() {
  const ModuleFactory make = GetModuleFactory("TfrmCliFor");
  if (!make) return;
  OpenForm(make, ui->DBGCliFor, window());
}

void ContaCliFor::DBGCliForDblClick() {
  DbQuery* q = query();
  if (!q || !q->Active() || q->IsEmpty()) return;
  if (!checkModificabile(q->FieldByName("ID").asInteger())) return;
  // The row must be in edit state before the editor opens on it; if that fails, no editor appears.
  if (!Guard([&] { q->Edit(); })) return;
  openEditor();
}

// Prints from the report module's own SQLCliFor, a different query from the grid's, so the tab's
// name filter and year are not applied to the print.
void ContaCliFor::imgStampaCliForClick() {
  Guard([&] {
    DbQuery& q = MDBReport->Q("SQLCliFor");
    q.Close();
    accsql::Prepare(q, conta::CliForStampaSQL());
    CustomOpenQuery(q);
    if (q.IsEmpty()) {
      plat::ShowMessage("Nessun Record Trovato");
      return;
    }
    if (!MDBReport->LoadTemplate("ppCliFor", "ClientiFornitori.rtm")) return;
    MDBReport->report("ppCliFor").Preview(window());
  });
}

// The type and the balance take their colour from their value; other columns stay white. Columns
// are recognised by title, as given in the constructor.
void ContaCliFor::DBGCliForDrawColumnCell(plat::GridCell& cell) {
  const QString title = cell.column.title();
  QColor c = Qt::white;
  if (title == "Tipo")
    c = conta::TipoCliForColor(cell.value("TIPO").toString());
  else if (title == "SALDO")
    c = conta::SaldoColor(cell.value("SALDO"));
  cell.fontColor = c;
  cell.DefaultDrawColumnCell();
}
