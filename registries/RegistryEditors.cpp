// The editors the registry hub opens, as the hub opens them: its list on the
// record's row, then the list's navigator.
#include "RegistryEditors.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "AnagraficheData.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Anagrafiche.h"
#include "EditorCatalogue.h"
#include "Modules.h"

using editors::RegisterEditor;

namespace {

// Puts a list back on a record each time its window shows, and once more
// when the window's first layout has settled.
class BackOnShow : public QObject {
 public:
  // The filter becomes a child of the window and is destroyed with it. It does not install itself:
  // the caller passes it to installEventFilter.
  BackOnShow(QWidget* window, plat::DbQuery* list, const QVariant& key) : QObject(window), list_(list), key_(key) {}

 protected:
  // On a show event the list is put on the record at once, before the window handles the event,
  // and again from a zero timer, which fires when control is back in the event loop. The timer has
  // this object as its context, so it is dropped if the window is destroyed first. The base class
  // result is returned, so the event still reaches the window.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      locate();
      QTimer::singleShot(0, this, [this] { locate(); });
    }
    return QObject::eventFilter(o, e);
  }

 private:
  // Does nothing when the query is gone or closed, or when it reports a modification: moving the
  // cursor then would take the list off the row being edited. This matters because the window may
  // be shown again at any time, long after the record was first opened. The result of Locate is
  // not checked.
  void locate() {
    if (list_ && list_->Active() && !list_->modified()) list_->Locate("ID", key_);
  }
  // The query is not owned here and may go before the window does; QPointer then turns null, which
  // locate() tests.
  QPointer<plat::DbQuery> list_;
  QVariant key_;
};

// The hub with the list of query on the record's row; null when the row is not there.
QWidget* hubOn(QWidget* owner, const QString& query, const QVariant& key) {
  // The hub is built before the row is sought, so whatever its constructor does to the shared
  // lists comes first and cannot undo the positioning.
  auto* hub = new TfrmAnagrafiche(owner);
  if (editors::LocateShared(query, key)) {
    // Laying out the first tab rescales the companies' grid, which moves that
    // list to its first row: it goes back to the record once the hub shows.
    hub->installEventFilter(new BackOnShow(hub, &MDBData->Q(query), key));
    return hub;
  }
  // The caller gets no window for a record that is not found, so the hub just built has to be
  // destroyed here or it would linger, never shown, under its owner.
  delete hub;
  return nullptr;
}

// The hub on a crop type, with the list of query (its adversities) on the record's row.
QWidget* hubOnCrop(QWidget* owner, const QString& query, const QString& table, const QVariant& key) {
  // Positions two lists, parent first. The record's crop type is read from its table, the crop
  // list is moved to it, and RefreshTipoColtura() brings the hub in line with that crop; the
  // record is then sought in the dependent list. Seeking it earlier would search a list still
  // standing on some other crop. If either search fails the hub is deleted and null returned.
  // Unlike hubOn(), no filter restores the row when the window shows.
  auto* hub = new TfrmAnagrafiche(owner);
  const QVariant crop = editors::ValueOf(table, "TIPO_COLTURA", key);
  if (editors::LocateShared("SQLTipoColtura", crop)) {
    hub->RefreshTipoColtura();
    if (editors::LocateShared(query, key)) return hub;
  }
  delete hub;
  return nullptr;
}

// A hub on no particular row, for the entries that start a new record: their insert button then
// creates the row.
QWidget* hub(QWidget* owner) { return new TfrmAnagrafiche(owner); }

const QString kCoordinates = "le coordinate incollate da una mappa, scritte in Lat e Lng";

// Each of the five phases is one row of the crop type: its name and its last day.
QList<editors::Control> phaseControls() {
  // The condition in the last field selects the row each control stands for. For i = 3, eF3 holds
  // NOME and dtpADataF3 holds A_GG_MESE of the row with ORDINAMENTO = 3. The two control names
  // must follow this numbering.
  QList<editors::Control> c;
  for (int i = 1; i <= 5; ++i) {
    const QString row = "ORDINAMENTO = " + QString::number(i);
    c << editors::Control{"eF" + QString::number(i), "FASI_FENOLOGICHE.NOME", {}, row}
      << editors::Control{"dtpADataF" + QString::number(i), "FASI_FENOLOGICHE.A_GG_MESE", {}, row};
  }
  return c;
}

}  // namespace

// Each entry ties a window to the tables it writes and to the steps that reach it: open returns
// the hub with the shared list on the record, or null, and edit, remove and insert then name a
// button as navigator/button. These are plain strings, so renaming a widget in a form means
// changing it here too. Adversities, crop phases and the alert list's device window have no insert
// step.
void RegisterRegistryEditors() {
  RegisterEditor({
      .name = "Tipo di lavorazione",
      .window = "TfrmTipoLavo",
      .modules = {"TfrmTipoLavo"},
      .writes = {{"TIPOLAVO"}},
      .open = [](QWidget* owner, const QVariant& key) { return hubOn(owner, "SQLTipoLavo", key); },
      .edit = "DBNavTipoLavo/nbEdit",
      .save = "btConferma",
      .remove = "DBNavTipoLavo/nbDelete",
      .openNew = hub,
      .insert = "DBNavTipoLavo/nbInsert",
      .controls = {{"eLunghezzaFilari", {}, "metri di filare per ettaro, da cui si ricavano ore e velocità"}},
  });
  // Saving can touch two tables: the operator's row and the UTENTE row whose ID stands in
  // ID_UTENTE_ACC_APP. The controls listed below name their column in full because they belong to
  // one or the other.
  RegisterEditor({
      .name = "Operatore",
      .window = "TfrmOperatori",
      .modules = {"TfrmOperatori"},
      .writes = {{"OPERATORI"}, {"UTENTE", "ID", "ID_UTENTE_ACC_APP"}},
      .open = [](QWidget* owner, const QVariant& key) { return hubOn(owner, "SQLOperatori", key); },
      .edit = "DBNavOperatori/nbEdit",
      .save = "Button2",
      .remove = "DBNavOperatori/nbDelete",
      .note = "DBEdit10",
      .openNew = hub,
      .insert = "DBNavOperatori/nbInsert",
      .controls = {{"eLUN", "OPERATORI.LUN"},
                   {"eMAR", "OPERATORI.MAR"},
                   {"eMER", "OPERATORI.MER"},
                   {"eGIO", "OPERATORI.GIO"},
                   {"eVEN", "OPERATORI.VEN"},
                   {"eSAB", "OPERATORI.SAB"},
                   {"eDOM", "OPERATORI.DOM"},
                   {"eUtenteAPP", "UTENTE.EMAIL"},
                   {"ePwdAPP", "UTENTE.PASSWD"},
                   {"dtpDataAttivaAPP", "UTENTE.DATA_ATTIVAZIONE_APP"},
                   {"dtpDataSospAPP", "UTENTE.DATA_SOSPENSIONE_APP"}},
  });
  RegisterEditor({
      .name = "Cliente o fornitore",
      .window = "TfrmCliFor",
      .modules = {"TfrmCliFor"},
      .writes = {{"ANACLIFOR"}},
      .open = [](QWidget* owner, const QVariant& key) { return hubOn(owner, "SQLCliFor", key); },
      .edit = "DBNavCliFor/nbEdit",
      .save = "btConferma",
      .remove = "DBNavCliFor/nbDelete",
      .note = "mNote",
      .openNew = hub,
      .insert = "DBNavCliFor/nbInsert",
  });
  RegisterEditor({
      .name = "Attrezzatura",
      .window = "TfrmAttrezzatura",
      .modules = {"Attrezzatura", "TfrmAttrezzatura"},
      .writes = {{"ATTREZZATURE"}},
      .open = [](QWidget* owner, const QVariant& key) { return hubOn(owner, kSQLAttrezzature, key); },
      .edit = "DBNavAttrezzatura/nbEdit",
      .save = "Button2",
      .remove = "DBNavAttrezzatura/nbDelete",
      .note = "DBEdit10",
      .openNew = hub,
      .insert = "DBNavAttrezzatura/nbInsert",
  });
  RegisterEditor({
      .name = "Dispositivo",
      .window = "TfrmHardware2",
      .modules = {"Hardware2", "TfrmHardware2"},
      .writes = {{"HARDWARE"}},
      .open = [](QWidget* owner, const QVariant& key) { return hubOn(owner, kSQLHardware, key); },
      .edit = "DBNavHdw/nbEdit",
      .save = "btConferma",
      .remove = "DBNavHdw/nbDelete",
      .note = "reNote",
      .openNew = hub,
      .insert = "DBNavHdw/nbInsert",
      .controls = {{"eCoord", {}, kCoordinates}},
  });
  // The device register the alert list opens on the device of an alert.
  RegisterEditor({
      .name = "Scheda del dispositivo",
      .window = "TfrmHardware",
      .modules = {"Hardware", "TfrmHardware"},
      .writes = {{"HARDWARE"}},
      .open =
          [](QWidget* owner, const QVariant& key) -> QWidget* {
        // OpenModule receives a name and an owner but no key, so the shared device list must
        // already stand on the device when the module opens. An unknown device returns null before
        // any window is made.
        if (!editors::LocateShared(kSQLHardware, key)) return nullptr;
        return editors::Opener(owner, [](QWidget* o) { OpenModule("Hardware", o); });
      },
      .edit = "btApri",
      .save = "btConferma",
      .note = "eNote",
      .controls = {{"mMemo", {}, "il testo dei file meteo e delle immagini che il pulsante crea"}},
  });
  RegisterEditor({
      .name = "Avversità",
      .window = "TfrmAvversita",
      .modules = {"TfrmAvversita"},
      .writes = {{"AVVERSITA"}},
      .open = [](QWidget* owner, const QVariant& key) { return hubOnCrop(owner, "SQLAvversitaANA", "AVVERSITA", key); },
      .edit = "DBNavAvversita/nbEdit",
      .save = "btConferma",
      .remove = "DBNavAvversita/nbDelete",
  });
  // Entries are limited to companies of type PROPRIA. As with operators, the app login is a linked
  // UTENTE row written from the same window.
  RegisterEditor({
      .name = "Azienda",
      .window = "TfrmAzienda",
      .modules = {"TfrmAzienda"},
      .writes = {{"AZIENDA"}, {"UTENTE", "ID", "ID_UTENTE_ACC_APP"}},
      .records = "TIPO_AZIENDA = 'PROPRIA'",
      .open = [](QWidget* owner, const QVariant& key) { return hubOn(owner, "SQLAzienda", key); },
      .edit = "DBNavAziende/nbEdit",
      .save = "Button2",
      .remove = "DBNavAziende/nbDelete",
      .openNew = hub,
      .insert = "DBNavAziende/nbInsert",
      .controls = {{"eUtenteAPP", "UTENTE.EMAIL"},
                   {"ePwdAPP", "UTENTE.PASSWD"},
                   {"dtpDataAttivaAPP", "UTENTE.DATA_ATTIVAZIONE_APP"},
                   {"dtpDataSospAPP", "UTENTE.DATA_SOSPENSIONE_APP"}},
  });
  // The phases of one crop type, edited together.
  RegisterEditor({
      .name = "Fasi fenologiche",
      .window = "TfrmFasiFenologiche",
      .modules = {"TfrmFasiFenologiche", "TfrmFasiFenologicheINSERIMENTO", "TfrmFasiFenologicheMODIFICA"},
      .writes = {{"FASI_FENOLOGICHE", "TIPO_COLTURA"}},
      .open =
          [](QWidget* owner, const QVariant& crop) -> QWidget* {
        // The key here is the crop type's ID, not that of a phase, since the window edits the
        // phases of one crop together. Hence the crop list alone is positioned, and the hub is
        // refreshed to follow it.
        auto* w = new TfrmAnagrafiche(owner);
        if (editors::LocateShared("SQLTipoColtura", crop)) {
          w->RefreshTipoColtura();
          return w;
        }
        delete w;
        return nullptr;
      },
      .edit = "DBNavFasiF/nbEdit",
      .save = "btInsMod",
      .remove = "DBNavFasiF/nbDelete",
      .controls = phaseControls(),
  });
  // A machine's documents, from the machine's editor.
  RegisterEditor({
      .name = "Documento di una attrezzatura",
      .window = "TfrmDocumentiSel",
      .writes = {{"DOCUMENTI"}},
      .records = "FROM_TABLE = 'ATTREZZATURE'",
      .open =
          [](QWidget* owner, const QVariant& key) {
            // The key is the document's, so the machine is found through its FROM_ID: a document
            // with FROM_ID 7 opens the hub on machine 7. That number is a machine's ID only
            // because the records condition above keeps to FROM_TABLE = 'ATTREZZATURE'. The button
            // paths then go through the machine's edit first, as the document navigator sits in
            // the machine's editor.
            return hubOn(owner, kSQLAttrezzature, editors::ValueOf("DOCUMENTI", "FROM_ID", key));
          },
      .edit = "DBNavAttrezzatura/nbEdit>DBNavDoc/nbEdit",
      .save = "Button2",
      .remove = "DBNavAttrezzatura/nbEdit>DBNavDoc/nbDelete",
      .openNew = hub,
      .insert = "DBNavAttrezzatura/nbEdit>DBNavDoc/nbInsert",
      .controls = {{"dtpDataScadDocumento", "DOCUMENTI.DATA_SCADENZA"}},
  });
}
