/*
 * Keeps the list of reasons: adding one, renaming the current one and deleting one, on a query
 * shared with the data module. The text typed in the edit passes the same validation for an
 * insertion and for a change, and both end in afterWrite, which commits and empties the edit. Ids
 * that conta::CausaleModificabile refuses are stopped on each path that would change or delete
 * them here. The navigator's deletion is replaced by one that first asks whether documents use the
 * reason. FormShow opens the list, and the methods that act on a current row do nothing until it
 * has one.
 */
#include "ContaCausali.h"

#include <QLineEdit>
#include <QPushButton>

#include "CFP.h"
#include "CausaliRows.h"
#include "ContaAnagData.h"
#include "ContaAnagRules.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "ui_ContaCausali.h"

using plat::DbNavigator;

namespace {
const char* const kNonModificabile = "Record non Modificabile";
}

ContaCausali::ContaCausali(QWidget* parent)
    : QWidget(parent), SQLCausali(MDBData->Q("SQLCausali")), ui(new Ui::ContaCausali) {
  ui->setupUi(this);
  causalirows::Own(SQLCausali);
  // The description takes every key and says what its column holds; the
  // save refuses, by its label, a text the column cannot take.
  plat::LimitToColumn(ui->eDescCausale, MDBData->FDConnection, "CAUSALI", "DESCRIZIONE");

  conta::DarkGrid(ui->dbgCausali);
  ui->dbgCausali->setDataSource(&SQLCausali);
  ui->dbgCausali->setColumns({"DESCRIZIONE"}, {"Descrizione"});
  ui->dbgCausali->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(ui->dbgCausali, &QAbstractItemView::doubleClicked, this, [this] { dbgCausaliDblClick(); });
  ui->dbNavCausali->setDataSource(&SQLCausali);
  ui->dbNavCausali->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                       DbNavigator::nbLast, DbNavigator::nbDelete, DbNavigator::nbPost,
                                       DbNavigator::nbCancel, DbNavigator::nbRefresh});
  ui->dbNavCausali->setBeforeAction([this](DbNavigator::Btn b) { return dbNavCausaliBeforeAction(b); });
  // A post from the navigator is committed here; the two buttons commit through afterWrite
  // instead.
  connect(ui->dbNavCausali, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    if (b == DbNavigator::nbPost) CustomCommit(SQLCausali);
  });
  connect(ui->btInserisciCausale, &QPushButton::clicked, this, [this] { btInserisciCausaleClick(); });
  connect(ui->btModificaCausale, &QPushButton::clicked, this, [this] { btModificaCausaleClick(); });
}

ContaCausali::~ContaCausali() { delete ui; }

void ContaCausali::FormShow() {
  Guard([&] {
    SQLCausali.Close();
    CustomOpenQuery(SQLCausali);
  });
}

// Tells whether desc may be stored, showing the reason when it may not. Callers pass it trimmed,
// so a text of blanks only counts as empty.
bool ContaCausali::descrizioneValida(const QString& desc) {
  if (desc.isEmpty()) {
    plat::MessageDlg(conta::MancantiBox("- Descrizione\r\n"), plat::MsgType::Error, plat::mbOKCancel);
    return false;
  }
  bool esistente = true;
  // A lookup that fails refuses the text: without an answer the reason might be a duplicate.
  if (!Guard([&] { esistente = conta::CausaleEsistente(desc); })) return false;
  if (esistente) {
    plat::ShowMessage(QString::fromUtf8("Causale già Esistente."));
    return false;
  }
  return true;
}

// The edit is emptied so that a second click on the same button meets the missing description
// check instead of writing again.
void ContaCausali::afterWrite() {
  CustomCommit(SQLCausali);
  ui->eDescCausale->clear();
  ui->dbgCausali->viewport()->update();
}

void ContaCausali::btInserisciCausaleClick() {
  if (reg::RejectInvalidEdits(this)) return;
  const QString desc = ui->eDescCausale->text().trimmed();
  if (!descrizioneValida(desc)) return;
  if (!Guard([&] {
    SQLCausali.Insert();
    SQLCausali.FieldByName("DESCRIZIONE").setValue(desc);
    SQLCausali.Post();
  }, "Errore ", [&] {
    // Drops the row still pending after a failed write, so that it does not stay in the shared
    // list.
    if (SQLCausali.modified()) SQLCausali.Cancel();
  })) return;
  afterWrite();
}

// Renames the list's current row, not one remembered from the double click: moving in the grid
// after loading a text changes which reason receives it. The id is tested before the text, so a
// protected reason is refused whatever was typed.
void ContaCausali::btModificaCausaleClick() {
  if (!SQLCausali.Active() || SQLCausali.IsEmpty()) return;
  if (!conta::CausaleModificabile(SQLCausali.FieldByName("ID").asInteger())) {
    plat::ShowMessage(kNonModificabile);
    return;
  }
  if (reg::RejectInvalidEdits(this)) return;
  const QString desc = ui->eDescCausale->text().trimmed();
  if (!descrizioneValida(desc)) return;
  if (!Guard([&] {
    SQLCausali.Edit();
    SQLCausali.FieldByName("DESCRIZIONE").setValue(desc);
    SQLCausali.Post();
  }, "Errore ", [&] {
    if (SQLCausali.modified()) SQLCausali.Cancel();
  })) return;
  afterWrite();
}

void ContaCausali::dbgCausaliDblClick() {
  if (!SQLCausali.Active() || SQLCausali.IsEmpty()) return;
  if (!conta::CausaleModificabile(SQLCausali.FieldByName("ID").asInteger())) {
    plat::ShowMessage(kNonModificabile);
    return;
  }
  ui->eDescCausale->setText(SQLCausali.FieldByName("DESCRIZIONE").asString());
}

// Lets through every button but delete and edit. Both need a current, modifiable reason; edit then
// proceeds as usual, while delete is completed here and returns false on every path.
bool ContaCausali::dbNavCausaliBeforeAction(int button) {
  if (button != DbNavigator::nbDelete && button != DbNavigator::nbEdit) return true;
  if (!SQLCausali.Active() || SQLCausali.IsEmpty()) return false;
  const int id = SQLCausali.FieldByName("ID").asInteger();
  if (!conta::CausaleModificabile(id)) {
    plat::ShowMessage(kNonModificabile);
    return false;
  }
  if (button == DbNavigator::nbDelete) {
    // Documents keep the reason they name.
    bool usata = true;
    // If the use cannot be established, the reason is kept.
    if (!Guard([&] { usata = conta::CausaleUsata(id); })) return false;
    if (usata) {
      plat::ShowMessage("ID movimentato.\r\nEliminazione Impossibile.");
      return false;
    }
    // The reasons are their owner's to delete, once the navigator's question is answered yes.
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // Once the row is removed the list is read again, and the false below stops the navigator from
    // deleting the row that has become current.
    causalirows::RemoveCurrent(SQLCausali);
    SQLCausali.Refresh();
    return false;
  }
  return true;
}
