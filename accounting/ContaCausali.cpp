#include "ContaCausali.h"

#include <QLineEdit>
#include <QPushButton>

#include "CFP.h"
#include "ContaAnagData.h"
#include "ContaAnagRules.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Messages.h"
#include "ui_ContaCausali.h"

using plat::DbNavigator;

namespace {
const char* const kNonModificabile = "Record non Modificabile";
}

ContaCausali::ContaCausali(QWidget* parent)
    : QWidget(parent), SQLCausali(MDBData->Q("SQLCausali")), ui(new Ui::ContaCausali) {
  ui->setupUi(this);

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
  connect(ui->dbNavCausali, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    if (b == DbNavigator::nbDelete || b == DbNavigator::nbPost) CustomCommit(SQLCausali);
  });
  connect(ui->btInserisciCausale, &QPushButton::clicked, this, [this] { btInserisciCausaleClick(); });
  connect(ui->btModificaCausale, &QPushButton::clicked, this, [this] { btModificaCausaleClick(); });
}

ContaCausali::~ContaCausali() { delete ui; }

void ContaCausali::FormShow() {
  try {
    SQLCausali.Close();
    CustomOpenQuery(SQLCausali);
  } catch (const plat::DbError& err) {
    plat::ShowMessage("Errore " + err.text());
  }
}

bool ContaCausali::descrizioneValida(const QString& desc) {
  if (desc.isEmpty()) {
    plat::MessageDlg(conta::MancantiBox("- Descrizione\r\n"), plat::MsgType::Error, plat::mbOKCancel);
    return false;
  }
  try {
    if (conta::CausaleEsistente(desc)) {
      plat::ShowMessage(QString::fromUtf8("Causale già Esistente."));
      return false;
    }
  } catch (const plat::DbError& err) {
    plat::ShowMessage("Errore " + err.text());
    return false;
  }
  return true;
}

void ContaCausali::afterWrite() {
  CustomCommit(SQLCausali);
  ui->eDescCausale->clear();
  ui->dbgCausali->viewport()->update();
}

void ContaCausali::btInserisciCausaleClick() {
  const QString desc = ui->eDescCausale->text().trimmed();
  if (!descrizioneValida(desc)) return;
  try {
    SQLCausali.Insert();
    SQLCausali.FieldByName("ACCOUNT").setValue(AccountUtente);
    SQLCausali.FieldByName("DESCRIZIONE").setValue(desc);
    SQLCausali.Post();
  } catch (const plat::DbError& err) {
    if (SQLCausali.modified()) SQLCausali.Cancel();
    plat::ShowMessage("Errore " + err.text());
    return;
  }
  afterWrite();
}

void ContaCausali::btModificaCausaleClick() {
  if (!SQLCausali.Active() || SQLCausali.IsEmpty()) return;
  if (!conta::CausaleModificabile(SQLCausali.FieldByName("ID").asInteger())) {
    plat::ShowMessage(kNonModificabile);
    return;
  }
  const QString desc = ui->eDescCausale->text().trimmed();
  if (!descrizioneValida(desc)) return;
  try {
    SQLCausali.Edit();
    SQLCausali.FieldByName("DESCRIZIONE").setValue(desc);
    SQLCausali.Post();
  } catch (const plat::DbError& err) {
    if (SQLCausali.modified()) SQLCausali.Cancel();
    plat::ShowMessage("Errore " + err.text());
    return;
  }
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

bool ContaCausali::dbNavCausaliBeforeAction(int button) {
  if (button != DbNavigator::nbDelete && button != DbNavigator::nbEdit) return true;
  if (!SQLCausali.Active() || SQLCausali.IsEmpty()) return false;
  const int id = SQLCausali.FieldByName("ID").asInteger();
  if (!conta::CausaleModificabile(id)) {
    plat::ShowMessage(kNonModificabile);
    return false;
  }
  if (button == DbNavigator::nbDelete) {
    try {
      // Documents keep the reason they name.
      if (conta::CausaleUsata(id)) {
        plat::ShowMessage("ID movimentato.\r\nEliminazione Impossibile.");
        return false;
      }
    } catch (const plat::DbError& err) {
      plat::ShowMessage("Errore " + err.text());
      return false;
    }
  }
  return true;
}
