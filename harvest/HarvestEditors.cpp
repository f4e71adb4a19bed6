// The harvest window's editors, opened as a person opens them: the window on
// the tab of the record's list, the record chosen, then the list's navigator.
#include "HarvestEditors.h"

#include <QComboBox>
#include <QDate>
#include <QVariant>

#include "EditorCatalogue.h"
#include "MainRaccolta.h"

using editors::RegisterEditor;

namespace {

// Opens and shows the window on the given page and chooses no row. This suits an openNew, where
// the navigator's insert button follows, and it is also the first step of the overload below that
// looks for a record.
QWidget* harvestOn(QWidget* owner, const char* page) {
  auto* w = new TfrmMainRaccolta(owner);
  w->show();
  editors::ShowPage(w, page);
  return w;
}

// The list moved to the record as a person moves it: the deliveries' period
// to its document's day, the rules' year to its year.
void showRecordOf(TfrmMainRaccolta* w, const char* grid, const QVariant& key) {
  // A grid that is neither of the two named here leaves the window as it is, so the caller's
  // second attempt then searches an unchanged list.
  if (QString(grid) == "dbgRaccolta") {
    const QDate day = editors::ValueOf("RACCOLTA", "DATA_DOC", key).toDate();
    if (!day.isValid()) return;
    // The period ends one day after the document's: for a document of 10 May it runs from 10 to 11
    // May.
    editors::PickDate(w, "dtpARAC", day.addDays(1));
    editors::PickDate(w, "dtpDaRAC", day);
  } else if (QString(grid) == "dbgDisciplinare") {
    const QString year = editors::ValueOf("DISCIPLINARE", "ANNO_DISCIPLINARE", key).toString();
    const int at = w->cbAnnoDisc->findText(year);
    // findText gives -1 when the combo does not offer the year; the list then stays on the year it
    // shows.
    if (at < 0) return;
    w->cbAnnoDisc->setCurrentIndex(at);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user.
    // Without this emit, whatever listens to that signal would not learn of the new year.
    emit w->cbAnnoDisc->activated(at);
  }
}

// The harvest window on page with the record chosen in grid; null when the grid does not list it.
QWidget* harvestOn(QWidget* owner, const char* page, const char* grid, const QVariant& key) {
  // The cast holds because the three-argument overload creates a TfrmMainRaccolta and returns that
  // same object.
  auto* w = static_cast<TfrmMainRaccolta*>(harvestOn(owner, page));
  // The list is tried first as the window opens it; its period or year is moved just when the
  // record is not found there.
  if (editors::ChooseRow(w, grid, key)) return w;
  showRecordOf(w, grid, key);
  if (editors::ChooseRow(w, grid, key)) return w;
  // The window is already on screen by now, so it is deleted before null is returned; otherwise an
  // unused window would stay open.
  delete w;
  return nullptr;
}

// Stands in for a column on the two date pickers of the delivery document, which choose what is
// listed and store nothing.
const QString kFiltro = "il periodo della lista";

}  // namespace

void RegisterHarvestEditors() {
  // A line of a delivery document; the whole document goes from the list.
  RegisterEditor({
      .name = "Consegna del raccolto",
      .window = "TfrmRaccolta",
      .modules = {"TfrmMainRaccolta"},
      .writes = {{"RACCOLTA"}},
      .stamps = {{"RESE", "*", "le rese del raccolto, ricalcolate"}},
      .open = [](QWidget* owner, const QVariant& key) { return harvestOn(owner, "tsRaccolto", "dbgRaccolta", key); },
      .edit = "dbNavRaccolta/nbEdit",
      .save = "btModifica",
      .remove = "Button4",
      .removeInEditor = true,
      .note = "eNote",
      .controls = {{"dtpDataRaccolto", "RACCOLTA.DATA_RACCOLTO"},
                   {"dtpDataConsegna", "RACCOLTA.DATA_DOC"},
                   {"eNDoc", "RACCOLTA.NUMERO_DOC"},
                   {"eOraConsegna", "RACCOLTA.ORA_DOC"},
                   {"eBabo", "RACCOLTA.GRADI_BABO"},
                   {"eQli", "RACCOLTA.QLI_CONSEGNATI"},
                   {"eNote", "RACCOLTA.NOTE"},
                   {"eQliTOT", {}, "il totale dei quintali del documento, calcolato"},
                   {"eAvgBabo", {}, "la media dei gradi Babo del documento, calcolata"}},
  });
  // The key here is the document code, looked up in RAGGRUPPAMENTO, so one key stands for all the
  // rows sharing that code. The list is searched as it opens, without moving its period.
  RegisterEditor({
      .name = "Documento di consegna",
      .window = "TfrmRaccolta",
      .writes = {{"RACCOLTA", "RAGGRUPPAMENTO"}},
      .open =
          [](QWidget* owner, const QVariant& code) -> QWidget* {
        QWidget* w = harvestOn(owner, "tsRaccolto");
        if (editors::ChooseRow(w, "dbgRaccolta", code, "RAGGRUPPAMENTO")) return w;
        delete w;
        return nullptr;
      },
      .remove = "dbNavRaccolta/nbDelete",
      .controls = {{"dtpDaRAC", {}, kFiltro}, {"dtpARAC", {}, kFiltro}},
  });
  RegisterEditor({
      .name = "Disciplinare di produzione",
      .window = "TfrmDisciplinare",
      .writes = {{"DISCIPLINARE"}},
      .stamps = {{"RESE", "*", "le rese del raccolto, ricalcolate"}},
      .open = [](QWidget* owner, const QVariant& key) { return harvestOn(owner, "tsDisciplinare", "dbgDisciplinare", key); },
      .edit = "dbNavDisciplinare/nbEdit",
      .save = "btConferma",
      .remove = "dbNavDisciplinare/nbDelete",
      .openNew = [](QWidget* owner) { return harvestOn(owner, "tsDisciplinare"); },
      .insert = "dbNavDisciplinare/nbInsert",
  });
  // Its grid is not among those showRecordOf can move, so a record absent from the list as opened
  // gives null.
  RegisterEditor({
      .name = "Verifica del disciplinare",
      .window = "TfrmDisciplinareVAR",
      .writes = {{"DISCIPLINARE_VAR"}},
      .stamps = {{"RESE", "*", "le rese del raccolto, ricalcolate"}},
      .open =
          [](QWidget* owner, const QVariant& key) { return harvestOn(owner, "tsDisciplinareVAR", "dbgDisciplinareVAR", key); },
      .edit = "dbNavDisciplinareVAR/nbEdit",
      .save = "btConferma",
      .remove = "dbNavDisciplinareVAR/nbDelete",
      .note = "eNote",
      .openNew = [](QWidget* owner) { return harvestOn(owner, "tsDisciplinareVAR"); },
      .insert = "dbNavDisciplinareVAR/nbInsert",
      .controls = {{"dtpDataVerifica", "DISCIPLINARE_VAR.DATA_VERIFICA"},
                   {"dtpDataVerbale", "DISCIPLINARE_VAR.DATA_VERBALE"}},
  });
}
