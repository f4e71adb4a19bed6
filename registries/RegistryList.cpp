/*
 * Shows a registry as a modal list and routes its insert, edit and delete to the functions of that
 * registry. One dialog class serves five registries: a Make function fills a Registry with title,
 * columns, editor factory and deletion rule, and takes a shared query by name from MDBData. The
 * dialog, the grid, the navigator and the editor all work on that same query, so its current row
 * and its state are how they tell each other which record is meant. The query must outlive the
 * dialog, which holds it by reference.
 */
#include "RegistryList.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "CFP.h"
#include "Attrezzatura.h"
#include "CliFor.h"
#include "Hardware2.h"
#include "DBData.h"
#include "Messages.h"
#include "Operatori.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "TipoLavo.h"

using plat::DbNavigator;
using plat::DbQuery;

// The registry is moved into reg_, so the body must read reg_ and not the parameter, which is left
// empty-handed after the move.
TfrmElencoAnagrafica::TfrmElencoAnagrafica(QWidget* parent, DbQuery& q, Registry registry)
    : QDialog(parent), q_(q), reg_(std::move(registry)) {
  setObjectName("frmElencoAnagrafica");
  setWindowTitle(reg_.title);
  setWindowState(FormSize);
  resize(900, 500);
  // The shared query may still be open from an earlier use, so it is closed and opened again to
  // read current rows. Guard's result is ignored and the dialog is built regardless; editing and
  // deleting therefore test Active() before they touch a row.
  RecordEditor::Guard([this] {
    q_.Close();
    CustomOpenQuery(q_);
  });
  grid = new plat::DbGrid(this);
  grid->setObjectName(reg_.gridName);
  grid->setDataSource(&q_);
  grid->setColumns(reg_.fields, reg_.titles);
  navigator = new DbNavigator(this);
  // Drops the first three characters of the grid's name, so dbgTipoLavo gives navTipoLavo and
  // DBGCliFor gives navCliFor. A grid name needs a three-letter prefix for this to work.
  navigator->setObjectName("nav" + reg_.gridName.mid(3));
  navigator->setDataSource(&q_);
  navigator->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast,
                                DbNavigator::nbInsert, DbNavigator::nbDelete, DbNavigator::nbEdit,
                                DbNavigator::nbRefresh});
  // Runs before the navigator acts, which lets the dialog put its own handling in place of the
  // button's.
  navigator->setBeforeAction([this](DbNavigator::Btn b) { return beforeAction(b); });

  auto* title = new QLabel(reg_.title, this);
  title->setObjectName("Panel1");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(title);
  lay->addWidget(navigator);
  lay->addWidget(grid, 1);
  connect(grid, &QAbstractItemView::doubleClicked, this, &TfrmElencoAnagrafica::editRecord);
}

// False means the button has been dealt with here and the navigator must not act as well, or the
// query would be told to insert, edit or delete twice. The moves and the refresh return true and
// stay with the navigator.
bool TfrmElencoAnagrafica::beforeAction(DbNavigator::Btn b) {
  switch (b) {
    case DbNavigator::nbInsert: insertRecord(); return false;
    case DbNavigator::nbEdit: editRecord(); return false;
    case DbNavigator::nbDelete: deleteRecord(); return false;
    default: return true;
  }
}

// The query enters insert state before the form is built, because an editor factory may look at
// that state, as the one for work types does. If Guard reports failure, no form opens.
void TfrmElencoAnagrafica::insertRecord() {
  if (RecordEditor::Guard([this] { q_.Insert(); })) OpenForm(reg_.editor, grid, this);
}

// Reached from the edit button and from a double click on the grid. The registry's mayEdit test
// comes before Edit(), so a refused record never enters edit state.
void TfrmElencoAnagrafica::editRecord() {
  if (!q_.Active() || q_.IsEmpty()) return;
  if (reg_.mayEdit && !reg_.mayEdit(q_)) return;
  if (RecordEditor::Guard([this] { q_.Edit(); })) OpenForm(reg_.editor, grid, this);
}

// Does nothing without a current row or a deletion rule. The rule's result is not used, and
// mayEdit is not consulted: any condition on deleting belongs in the rule itself.
void TfrmElencoAnagrafica::deleteRecord() {
  if (!q_.Active() || q_.IsEmpty() || !reg_.remove) return;
  reg_.remove(q_);
}

// The dialog is returned unshown, with the parent as its owner. In this and the other Make
// functions, fields and titles are matched by position, so a column must be added to or removed
// from both lists at the same place.
TfrmElencoAnagrafica* MakeTipoLavoList(QWidget* parent) {
  DbQuery& q = MDBData->Q("SQLTipoLavo");
  TfrmElencoAnagrafica::Registry r;
  r.title = "Tipo Lavorazioni";
  r.gridName = "dbgTipoLavo";
  r.fields = {"NOME", "TIPO_LAVORAZIONE", "SOGG_A_TRATTRICE", "TIPO_ATTREZZATURA", "TIPO_PRODOTTO",
              "ORE_HA_STIMATE", "VELO_HA_STIMATA", "PREZZO_ORA", "PREZZO_HA", "ALIVA"};
  r.titles = {"Descrizione", "Lav.Tipo", "Trattrice", "Attrezzatura", "Prodotto",
              "Ore Ha", "Veloc. Ha", "Prezzo ORA", "Prezzo HA", "Iva %"};
  // The system's own work types keep their names.
  r.editor = [&q](QWidget* owner) -> QDialog* {
    auto* f = new TfrmTipoLavo(owner);
    // The state is tested first so that a new row, which is not yet one of the stored work types,
    // is never checked by ID. For a fixed type just the description is locked; the other fields
    // stay editable.
    if (q.state() != DbQuery::dsInsert && !q.IsEmpty() && IsFixedTipoLavo(q.FieldByName("ID").asInteger()))
      f->eDescrizione->setReadOnly(true);
    return f;
  };
  r.remove = DeleteTipoLavo;
  return new TfrmElencoAnagrafica(parent, q, std::move(r));
}

// The two turnover columns and SALDO are computed by the query, not stored in ANACLIFOR. This is
// the one list with a mayEdit rule, which decides by the record's ID.
TfrmElencoAnagrafica* MakeCliForList(QWidget* parent) {
  DbQuery& q = MDBData->Q("SQLCliFor");
  TfrmElencoAnagrafica::Registry r;
  r.title = "Clienti - Fornitori";
  r.gridName = "DBGCliFor";
  r.fields = {"DENOMINAZIONE", "TIPO", "FATTURATO_TOT", "FATTURATO_ANNO", "SALDO",
              "LOCALITA", "PROVINCIA", "REFERENTE", "TELEFONO", "CELL"};
  r.titles = {"Descrizione", "Tipo", "Fatturato TOT", "Fatturato Anno", "SALDO",
              "Località", "Prov", "Referente", "Telefono", "Cellulare"};
  r.editor = [](QWidget* owner) -> QDialog* { return new TfrmCliFor(owner); };
  r.mayEdit = [](DbQuery& q) { return checkModificabile(q.FieldByName("ID").asInteger()); };
  r.remove = DeleteCliFor;
  return new TfrmElencoAnagrafica(parent, q, std::move(r));
}

// USERNAME and PASSWD come from the linked UTENTE row through a left join, so they are blank for
// an operator without an app login.
TfrmElencoAnagrafica* MakeOperatoriList(QWidget* parent) {
  DbQuery& q = MDBData->Q("SQLOperatori");
  TfrmElencoAnagrafica::Registry r;
  r.title = "Operatori";
  r.gridName = "DBGOperatori";
  r.fields = {"COGNOME", "NOME", "NOME_AZ", "TIPO_OPERATORE", "TELEFONO", "USERNAME",
              "PASSWD", "DATA_NASCITA", "DATA_SCAD_PAT_FITO", "PATENTI"};
  r.titles = {"Cognome", "Nome", "Azienda", "Tipo Operatore", "Telefono", "UserName APP",
              "Pwd APP", "Data Nascita", "Scad.Pat.Fito", "Patenti"};
  r.editor = [](QWidget* owner) -> QDialog* { return new TfrmOperatori(owner); };
  // The app-user rows stay: the mobile app's history refers to them.
  r.remove = [](DbQuery& q) {
    return reg::DeleteRecordWithFiles(q, "OPERATORI", "L'Operatore " + q.FieldByName("NOME").asString());
  };
  return new TfrmElencoAnagrafica(parent, q, std::move(r));
}

// exec() blocks until the dialog is closed. It is deleted straight after; otherwise each opening
// would leave a hidden dialog under the parent until the parent itself went. The other Open
// functions do the same.
void OpenOperatoriList(QWidget* parent) {
  TfrmElencoAnagrafica* w = MakeOperatoriList(parent);
  w->exec();
  delete w;
}

void OpenTipoLavoList(QWidget* parent) {
  TfrmElencoAnagrafica* w = MakeTipoLavoList(parent);
  w->exec();
  delete w;
}

void OpenCliForList(QWidget* parent) {
  TfrmElencoAnagrafica* w = MakeCliForList(parent);
  w->exec();
  delete w;
}

// PROX_MAN is the query's sum of the last service reading and the interval, and has no column of
// its own in the table. The deletion rule passes the table name and a phrase made of the article,
// the noun and the description.
TfrmElencoAnagrafica* MakeAttrezzatureList(QWidget* parent) {
  DbQuery& q = MDBData->Q("SQLAttrezzature");
  TfrmElencoAnagrafica::Registry r;
  r.title = "Attrezzature";
  r.gridName = "DBGAttrezzature";
  r.fields = {"CODICE", "DESCRIZIONE", "TIPO_ATTREZZATURA", "NOME_AZ", "TARGA", "TIPO_POSSESSO",
              "NOME_AZ_CONCESSO_USO", "DATA_PROSSIMA_REV", "DATA_SCAD_ASS", "DATA_SCAD_BOLLO", "PROX_MAN"};
  r.titles = {"Codice", "Descrizione", "Tipo", "Azienda", "Targa", "Possesso",
              "Concesso a", "Revisione", "Assicurazione", "Bollo", "Prox. Manut."};
  r.editor = [](QWidget* owner) -> QDialog* { return new TfrmAttrezzatura(owner); };
  r.remove = [](DbQuery& q) {
    return reg::DeleteRecordWithFiles(q, "ATTREZZATURE", "L'Attrezzatura " + q.FieldByName("DESCRIZIONE").asString());
  };
  return new TfrmElencoAnagrafica(parent, q, std::move(r));
}

void OpenAttrezzatureList(QWidget* parent) {
  TfrmElencoAnagrafica* w = MakeAttrezzatureList(parent);
  w->exec();
  delete w;
}

// The company and place names are looked up by the query; the place stays blank for a device with
// no matching LUOGO row.
TfrmElencoAnagrafica* MakeHardwareList(QWidget* parent) {
  DbQuery& q = MDBData->Q("SQLHardware");
  TfrmElencoAnagrafica::Registry r;
  r.title = "Hardware";
  r.gridName = "DBGHardware";
  r.fields = {"CODICE", "DESCRIZIONE", "TIPO_HDW", "MODELLO", "NOME_AZ", "NOME_LUOGO", "CONNESSIONE",
              "HDW_DI_RIF_DESC", "SIM_SCADENZA", "DATA_ULT_CAMBIO_BAT"};
  r.titles = {"Codice", "Descrizione", "Tipo", "Modello", "Azienda", "Luogo", "Connessione",
              "Collegato a", "Scad. SIM", "Cambio Batterie"};
  r.editor = [](QWidget* owner) -> QDialog* { return new TfrmHardware2(owner); };
  r.remove = [](DbQuery& q) {
    return reg::DeleteRecordWithFiles(q, "HARDWARE", "L'Hardware " + q.FieldByName("DESCRIZIONE").asString());
  };
  return new TfrmElencoAnagrafica(parent, q, std::move(r));
}

void OpenHardwareList(QWidget* parent) {
  TfrmElencoAnagrafica* w = MakeHardwareList(parent);
  w->exec();
  delete w;
}
