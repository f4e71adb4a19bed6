// The registry hub's lists opening their editors: insert and edit from the
// navigators and the double clicks, the placeholders of editors still to come.
#include "Anagrafiche.h"


#include "AccountSql.h"
#include "AnagraficheData.h"
#include "AnagraficheHub.h"
#include "CFP.h"
#include "CliFor.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "DocumentiSel.h"
#include "Installation.h"
#include "Messages.h"
#include "Modules.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "RecordEditor.h"
#include "Storage.h"
#include "TipoLavo.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "Alerts.h"
#include "ui_Anagrafiche.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;

using hub::HasRows;
using hub::KeyOf;
using hub::Q;
using hub::SetFilterOn;

// ---------------------------------------------------------------- editors

void TfrmAnagrafiche::openEditor(const QString& factory, DbGrid* grid) {
  DbQuery* q = grid->dataSource();
  const ModuleFactory make = GetModuleFactory(factory);
  // With no factory for this name, a row already put in edit or insert is cancelled before the
  // placeholder shows; otherwise the list would stay in edit with no editor to finish it.
  if (!make) {
    if (q && q->modified()) q->Cancel();
    hub::ShowPlaceholder(this, factory);
    return;
  }
  OpenForm(make, grid, this);
  // The list is read again only when it is open and holds no pending change, so a row still being
  // edited is not refreshed away.
  if (q && q->Active() && !q->modified()) RecordEditor::Guard([&] { q->Refresh(); });
  grid->viewport()->update();
  if (grid == ui->DBGAziende) UpdateImgAzienda();
}

// Expects q already in insert or edit, as the navigators leave it through StartRecord. The editor
// opens over the top left corner of near, converted to screen coordinates.
void TfrmAnagrafiche::openInPosition(const QString& factory, DbQuery& q, QWidget* near) {
  const ModuleFactory make = GetModuleFactory(factory);
  if (!make) {
    if (q.modified()) q.Cancel();
    hub::ShowPlaceholder(this, factory);
    return;
  }
  const QPoint at = near->mapToGlobal(QPoint(0, 0));
  OpenFormInPOSITION(make, this, at.x(), at.y(), &q);
}

// The editors of another subsystem still to come open by name on the row the
// hub has located; the hub's list is read again afterwards.
void TfrmAnagrafiche::openModuleOn(const QString& module, DbQuery& q) {
  if (!OpenModule(module, this)) hub::ShowPlaceholder(this, module);
  RecordEditor::Guard([&] {
    // A row the module left unposted, such as the Insert begun by the navigator for a new machine,
    // is dropped before the list is read again. This also runs after the placeholder.
    if (q.modified()) q.Cancel();
    if (q.Active()) q.Refresh();
  });
}

// Unlike the other archive editors, the phase forms are not handed the query and no record is
// started here; the list only catches up through the refresh at the end.
void TfrmAnagrafiche::openFase(bool inserimento) {
  const ModuleFactory make =
      GetModuleFactory(inserimento ? "TfrmFasiFenologicheINSERIMENTO" : "TfrmFasiFenologicheMODIFICA");
  // Editing needs a current phase, while an insert goes on with an empty list.
  if (!inserimento && !HasRows(Q("SQLFasiFenologiche"))) return;
  if (make) {
    // The pointer destroys the dialog when the block ends; as a mere child of the hub it would
    // live on until the hub itself is destroyed.
    std::unique_ptr<QDialog> f(make(this));
    const QPoint at = ui->dbgVarietaColtura->mapToGlobal(QPoint(0, 0));
    if (!inserimento) f->move(at);
    f->exec();
  } else {
    hub::ShowPlaceholder(this, "TfrmFasiFenologiche");
  }
  RecordEditor::Guard([&] {
    DbQuery& fasi = Q("SQLFasiFenologiche");
    if (fasi.Active()) fasi.Refresh();
  });
  // After the refresh, because the current row may have changed.
  UpdateImgFasi();
  ui->dbgFasiF->viewport()->update();
}

void TfrmAnagrafiche::openCliFor(bool inserimento) {
  DbQuery& q = Q("SQLCliFor");
  // The permission check concerns an existing row only. With an empty list it is skipped, and
  // StartRecord then refuses the edit.
  if (!inserimento && HasRows(q) && !checkModificabile(q.FieldByName("ID").asInteger())) return;
  if (hub::StartRecord(q, inserimento)) OpenForm<TfrmCliFor>(ui->DBGCliFor, this);
}

void TfrmAnagrafiche::openAzienda() { openEditor("TfrmAzienda", ui->DBGAziende); }

void TfrmAnagrafiche::OpenTipoLavo(bool inserimento) {
  DbQuery& q = Q("SQLTipoLavo");
  if (!hub::StartRecord(q, inserimento)) return;
  const QPoint at = ui->dbgTipoLavo->mapToGlobal(QPoint(0, 0));
  // The system's own work types keep their names.
  OpenFormInPOSITION(
      [&q](QWidget* owner) -> QDialog* {
        auto* f = new TfrmTipoLavo(owner);
        // The state is tested first, so a row being inserted keeps an editable description
        // whatever its ID holds at that moment.
        if (q.state() != DbQuery::dsInsert && !q.IsEmpty() && IsFixedTipoLavo(q.FieldByName("ID").asInteger()))
          f->eDescrizione->setReadOnly(true);
        return f;
      },
      this, at.x(), at.y(), &q);
}

// One table describes each navigator, its query and its two handlers; the loop at the end wires
// them all alike. A new registry needs only a new entry.
void TfrmAnagrafiche::setupNavigators() {
  struct Nav {
    DbNavigator* nav;
    QString query;
    std::function<void(DbNavigator::Btn)> open;  // insert or edit
    std::function<void()> remove;                // null: the navigator's own delete
  };
  // Builds the open handler for the crop archives. The inner lambda copies its captures, because
  // it runs on button presses long after this method has returned.
  auto positioned = [this](const QString& query, const QString& factory, QWidget* near) {
    return [this, query, factory, near](DbNavigator::Btn b) {
      DbQuery& q = Q(query);
      const bool insert = b == DbNavigator::nbInsert;
      if (!insert && !HasRows(q)) return;
      // Varieties and adversities belong to a crop type.
      if (insert && !HasRows(Q("SQLTipoColtura")) && query != "SQLTipoColtura") return;
      if (hub::StartRecord(q, insert)) openInPosition(factory, q, near);
      // Runs even if StartRecord failed, but not after the early return for an edit on an empty
      // list.
      if (query == "SQLTipoColtura") RefreshTipoColtura();
    };
  };
  const QList<Nav> navs = {
      {ui->DBNavAziende, "SQLAzienda",
       [this](DbNavigator::Btn b) {
         // The record is started first, and the editor opens only if that worked.
         if (hub::StartRecord(Q("SQLAzienda"), b == DbNavigator::nbInsert)) openAzienda();
       },
       [this] {
         if (anag::DeleteAzienda(Q("SQLAzienda"))) ui->imgAzienda->clear();
         UpdateImgAzienda();
       }},
      {ui->DBNavOperatori, "SQLOperatori",
       [this](DbNavigator::Btn b) {
         if (hub::StartRecord(Q("SQLOperatori"), b == DbNavigator::nbInsert)) OpenOperatori(this, ui->DBGOperatori);
       },
       [this] {
         if (anag::DeleteOperatore(Q("SQLOperatori"))) ui->imgOperatore->clear();
         UpdateImgOperatore();
       }},
      {ui->DBNavCliFor, "SQLCliFor", [this](DbNavigator::Btn b) { openCliFor(b == DbNavigator::nbInsert); },
       [this] { anag::DeleteCliForHub(Q("SQLCliFor")); }},
      {ui->DBNavAttrezzatura, kSQLAttrezzature,
       [this](DbNavigator::Btn b) {
         // The editor works on the list's current row: a new machine is that row.
         if (b == DbNavigator::nbInsert && !RecordEditor::Guard([this] { Q(kSQLAttrezzature).Insert(); })) return;
         openModuleOn("Attrezzatura", Q(kSQLAttrezzature));
         // The type list is filled again, as the editor may have brought in a new type. Each step
         // has its own guard, so that a failure here does not keep the portal machines from being
         // read again.
         RecordEditor::Guard([this] { FillCBTipo(ui->cbTipoATR, "ATTREZZATURE", "TIPO_ATTREZZATURA"); });
         RecordEditor::Guard([this] { Q(kSQLAtr40).Refresh(); });
       },
       [this] {
         // The pictures go before the deletion is tried; UpdateImgATR then loads those of the row
         // that is current afterwards, also when the deletion was refused.
         ui->imgATR1->clear();
         ui->imgATR2->clear();
         anag::DeleteAttrezzatura(Q(kSQLAttrezzature));
         UpdateImgATR();
       }},
      {ui->DBNavTipoColtura, "SQLTipoColtura", positioned("SQLTipoColtura", "TfrmTipoColtura", ui->pgArchivi),
       [this] {
         if (anag::DeleteTipoColtura(Q("SQLTipoColtura"))) RefreshTipoColtura();
       }},
      {ui->DBNavVarieta, "SQLVarietaColt", positioned("SQLVarietaColt", "TfrmColtura", ui->dbgVarietaColtura),
       [this] {
         anag::DeleteVarieta(Q("SQLVarietaColt"));
         ui->dbgVarietaColtura->viewport()->update();
       }},
      {ui->DBNavAvversita, "SQLAvversitaANA", positioned("SQLAvversitaANA", "TfrmAvversita", ui->dbgVarietaColtura),
       [this] {
         anag::DeleteAvversita(Q("SQLAvversitaANA"));
         ui->dbgAvversita->viewport()->update();
       }},
      {ui->DBNavFasiF, "SQLFasiFenologiche", [this](DbNavigator::Btn b) { openFase(b == DbNavigator::nbInsert); },
       [this] {
         // The phases are deleted by the name of the current crop type, not phase by phase. The
         // name is read only if the crop type list has a row.
         DbQuery& tipi = Q("SQLTipoColtura");
         anag::DeleteFasiDelTipo(Q("SQLFasiFenologiche"), HasRows(tipi) ? tipi.FieldByName("NOME").asString() : "");
         UpdateImgFasi();
         ui->dbgFasiF->viewport()->update();
       }},
      {ui->DBNavTipoLavo, "SQLTipoLavo", [this](DbNavigator::Btn b) { OpenTipoLavo(b == DbNavigator::nbInsert); },
       [this] { DeleteTipoLavo(Q("SQLTipoLavo")); }},
      {ui->DBNavHdw, kSQLHardware,
       [this](DbNavigator::Btn b) {
         // As for the machines, the module works on the list's current row, so a new device must
         // be inserted before it opens; if the insert fails nothing opens.
         if (b == DbNavigator::nbInsert && !RecordEditor::Guard([this] { Q(kSQLHardware).Insert(); })) return;
         openModuleOn("Hardware2", Q(kSQLHardware));
       },
       [this] { anag::DeleteHardware(Q(kSQLHardware)); }},
  };
  for (const Nav& n : navs) {
    DbQuery* q = &Q(n.query);
    n.nav->setDataSource(q);
    n.nav->setVisibleButtons(hub::NavigatorButtons());
    // The handler's result decides whether the navigator goes on: false means the hub has done the
    // work, true leaves moves and refresh to the navigator. The entry n is captured by copy, since
    // navs is gone when a button is pressed.
    n.nav->setBeforeAction([this, n, q](DbNavigator::Btn b) {
      if (n.nav == ui->DBNavAttrezzatura && b != DbNavigator::nbDelete) {
        ui->imgATR1->clear();
        ui->imgATR2->clear();
      }
      if (b == DbNavigator::nbDelete && n.remove) {
        // With no row the delete is dropped silently, and false is still returned so that the
        // navigator does not try it either.
        if (HasRows(*q)) n.remove();
        return false;
      }
      if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) {
        n.open(b);
        return false;
      }
      return true;
    });
  }
}
