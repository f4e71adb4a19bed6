// The land registry's editors, opened as a person opens them: the land
// browser, the crop types' list and the contractors' list on the record's row,
// then the list's navigator.
#include "LandEditors.h"

#include <QVariant>
#include <functional>

#include "EditorCatalogue.h"
#include "LandListWindow.h"
#include "LandWindows.h"
#include "MainMenuTerreni.h"
#include "Modules.h"

using editors::RegisterEditor;

namespace {

// A list window, shown, with the record chosen in its grid; null when the grid does not list it.
QWidget* onRow(QWidget* w, const QString& grid, const QVariant& key, const std::function<void()>& shown = {}) {
  // The order matters: the window is shown, then the optional step runs, and only then is the row
  // looked for, because a list may be read only once its tab is visible.
  w->show();
  if (shown) shown();
  if (editors::ChooseRow(w, grid, key)) return w;
  // A window that does not list the record is destroyed here, so the caller gets either a window
  // standing on the row or null, with nothing left on screen.
  delete w;
  return nullptr;
}

// Opens the land browser with no row chosen, which is enough for inserting a new place, estate or
// plot through its navigator.
QWidget* browser(QWidget* owner) {
  auto* w = new TfrmMainMenuTerreni(owner);
  w->show();
  return w;
}

// The crop types' list on the crop type of the row (its own, or the variety's).
QWidget* cropList(QWidget* owner, const QVariant& crop) {
  // Null when the crop type is not in the grid, so callers must test the result before using it.
  return onRow(new TfrmTipoColturaList(owner), "DBGTipoColtura", crop);
}

}  // namespace

// Each entry describes one editor: the tables it writes, how to reach a record by its key, and the
// controls to press on the way. In a path like "dbNavLuogo/nbEdit" the navigator comes first and
// its button second. These names are plain strings, so the compiler does not notice when a control
// is renamed in its window; the entry has to be changed with it.
void RegisterLandEditors() {
  // eCoord has an empty column and a description in its place, since the pasted text is not stored
  // as such but ends up in two other fields.
  RegisterEditor({
      .name = "Luogo",
      .window = "TfrmLuogo",
      .modules = {"TfrmLuogoList"},
      .writes = {{"LUOGO"}},
      .open = [](QWidget* owner, const QVariant& key) { return onRow(new TfrmMainMenuTerreni(owner), "DBGLuogo", key); },
      .edit = "dbNavLuogo/nbEdit",
      .save = "Button2",
      .remove = "dbNavLuogo/nbDelete",
      .openNew = browser,
      .insert = "dbNavLuogo/nbInsert",
      .controls = {{"eCoord", {}, "le coordinate incollate da una mappa, scritte in LAT e LNG"}},
  });
  // Estates share the land browser with places and plots; only the grid and the navigator differ.
  RegisterEditor({
      .name = "Podere",
      .window = "TfrmPodere",
      .modules = {"TfrmPodere", "TfrmPodereList"},
      .writes = {{"PODERE"}},
      .open = [](QWidget* owner, const QVariant& key) { return onRow(new TfrmMainMenuTerreni(owner), "DBGPodere", key); },
      .edit = "DBNavPodere/nbEdit",
      .save = "Button2",
      .remove = "DBNavPodere/nbDelete",
      .note = "eNote",
      .openNew = browser,
      .insert = "DBNavPodere/nbInsert",
  });
  // The date controls are listed with the table and column each one stands for.
  RegisterEditor({
      .name = "Appezzamento",
      .window = "TfrmAppezzamento",
      .modules = {"TfrmAppezzamento", "TfrmAppezzamentoList"},
      .writes = {{"APPEZZAMENTO"}},
      .open = [](QWidget* owner, const QVariant& key) { return onRow(new TfrmMainMenuTerreni(owner), "DBGAppezza", key); },
      .edit = "DBNavAppezzamento/nbEdit",
      .save = "Button2",
      .remove = "DBNavAppezzamento/nbDelete",
      .note = "eNote",
      .openNew = browser,
      .insert = "DBNavAppezzamento/nbInsert",
      .controls = {{"dtpDataFineImpianto", "APPEZZAMENTO.DATA_FINE_IMPIANTO"},
                   {"dtpDataPrimoPag", "APPEZZAMENTO.DATA_PRIMO_PAG"},
                   {"dtpDataScadContratto", "APPEZZAMENTO.DATA_SCAD_CONTR_MUTUO"},
                   {"dtpDataVendita", "APPEZZAMENTO.DATA_VENDITA"}},
  });
  // Row pieces open from their list's double click only.
  RegisterEditor({
      .name = "Filare",
      .window = "TfrmFilare",
      .writes = {{"SUBFILARE"}},
      .open =
          [](QWidget* owner, const QVariant& key) {
            // The pointer is kept because the step passed to onRow calls showRowPieces() on this
            // same window. Without that call DBGFilari would not have been read yet, the row would
            // not be found, and onRow would delete the window and return null. The step runs
            // before any such deletion, so the captured pointer is still valid.
            auto* w = new TfrmMainMenuTerreni(owner);
            // Their list is read when its tab is first shown.
            return onRow(w, "DBGFilari", key, [w] { w->showRowPieces(); });
          },
      .edit = "DBGFilari",
      .save = "Button2",
  });
  // Contractors are rows of AZIENDA, so the records condition narrows the table to the TERZISTA
  // type. UTENTE is listed as a second written table because the controls at the end of the entry
  // belong to its columns. The entry names no remove button.
  RegisterEditor({
      .name = "Azienda terzista",
      .window = "TfrmAzienda",
      .modules = {"TfrmAziendaTerzista", "TfrmAziendeTerzistiList"},
      .writes = {{"AZIENDA"}, {"UTENTE", "ID", "ID_UTENTE_ACC_APP"}},
      .records = "TIPO_AZIENDA = 'TERZISTA'",
      .open = [](QWidget* owner, const QVariant& key) { return onRow(MakeAziendaList(owner, true), "dbgTerzisti", key); },
      .edit = "navTerzisti/nbEdit",
      .save = "Button2",
      .openNew = [](QWidget* owner) -> QWidget* { return MakeAziendaList(owner, true); },
      .insert = "navTerzisti/nbInsert",
      .controls = {{"eUtenteAPP", "UTENTE.EMAIL"},
                   {"ePwdAPP", "UTENTE.PASSWD"},
                   {"dtpDataAttivaAPP", "UTENTE.DATA_ATTIVAZIONE_APP"},
                   {"dtpDataSospAPP", "UTENTE.DATA_SOSPENSIONE_APP"}},
  });
  // Here the key is already that of the crop type, so cropList serves as the open function without
  // any lookup.
  RegisterEditor({
      .name = "Tipo di coltura",
      .window = "TfrmTipoColtura",
      .modules = {"TfrmTipoColtura", "TfrmTipoColturaList"},
      .writes = {{"TIPO_COLTURA"}},
      .open = cropList,
      .edit = "navTipoColtura/nbEdit",
      .save = "Button2",
      .remove = "navTipoColtura/nbDelete",
      .openNew = [](QWidget* owner) -> QWidget* { return new TfrmTipoColturaList(owner); },
      .insert = "navTipoColtura/nbInsert",
  });
  // Varieties have no list window of their own: they are reached through the crop types' list, in
  // its second grid.
  RegisterEditor({
      .name = "Varietà",
      .window = "TfrmColtura",
      .modules = {"TfrmColtura"},
      .writes = {{"VARIETA_COLTURA"}},
      .open =
          [](QWidget* owner, const QVariant& key) -> QWidget* {
        // The key names a variety, so its crop type is looked up first. For a variety 12 of crop
        // type 3, the list is put on row 3 and then 12 is chosen in dbgVarietaColtura.
        QWidget* w = cropList(owner, editors::ValueOf("VARIETA_COLTURA", "TIPO_COLTURA", key));
        // A null from cropList is handed straight back, its window being gone already; the test
        // must come first, as ChooseRow needs a window.
        if (!w || editors::ChooseRow(w, "dbgVarietaColtura", key)) return w;
        // By now onRow has given the window away, so a variety that is not found has to be cleaned
        // up here.
        delete w;
        return nullptr;
      },
      .edit = "navVarietaColtura/nbEdit",
      .save = "Button2",
      .remove = "navVarietaColtura/nbDelete",
  });
  // A calculator of wire for rows: it stores nothing.
  RegisterEditor({
      .name = "Ordine materiali",
      .window = "TfrmOrdinaMateriali",
      .modules = {"TfrmOrdinaMateriali"},
      .openNew = [](QWidget* owner) { return editors::Opener(owner, [](QWidget* o) { OpenModule("TfrmOrdinaMateriali", o); }); },
      .insert = "btApri",
      .controls = {{"eMLunghezzaFilari", {}, "metri di filare per il calcolo del filo, che non si salva"}},
  });
}
