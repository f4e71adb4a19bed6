// The editors the treatments register opens, as a person opens them: the
// register on the tab of the record's list, the record chosen, then the list's
// navigator or button.
#include "RegisterEditors.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVariant>

#include "EditorCatalogue.h"
#include "MainQDC.h"

using editors::RegisterEditor;

namespace {

QWidget* registerOn(QWidget* owner, const char* tab) {
  auto* w = new TfrmMainQDC(owner);
  w->show();
  w->findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w->findChild<QWidget*>(tab));
  // The treatments' list edits only in its detailed view.
  if (QString::fromLatin1(tab) == "tsTrattamenti") w->findChild<QPushButton*>("btFitoDETT")->click();
  return w;
}

// The register on tab with the record chosen in grid; null when the grid does not list it.
QWidget* registerOn(QWidget* owner, const char* tab, const char* grid, const QVariant& key,
                    const QString& keyColumn = "ID") {
  QWidget* w = registerOn(owner, tab);
  if (editors::ChooseRow(w, grid, key, keyColumn)) return w;
  delete w;
  return nullptr;
}

}  // namespace

void RegisterRegisterEditors() {
  RegisterEditor({
      .name = "Trattamento effettuato",
      .window = "TfrmTrattamentiProgram",
      .modules = {"TfrmTrattamentiProgram"},
      .writes = {{"TRATTAMENTI"}},
      .open =
          [](QWidget* owner, const QVariant& key) -> QWidget* {
        // The list starts at the year's beginning: a person moves it back to the treatment's day.
        QWidget* w = registerOn(owner, "tsTrattamenti");
        editors::PickDate(w, "dtpDaDataTratt", editors::ValueOf("TRATTAMENTI", "DATA", key).toDate());
        if (editors::ChooseRow(w, "dbgTrattamenti", key)) return w;
        delete w;
        return nullptr;
      },
      .edit = "DBNavTrattamenti/nbEdit",
      .save = "btInserisciModifica",
      .remove = "DBNavTrattamenti/nbDelete",
      .note = "eNote2",
      .openNew = [](QWidget* owner) { return registerOn(owner, "tsTrattamenti"); },
      .insert = "DBNavTrattamenti/nbInsert",
  });
  RegisterEditor({
      .name = "Trattamento programmato",
      .window = "TfrmTrattamentiProgram",
      .writes = {{"TRATTAMENTI_PROG"}},
      // The list shows the planned treatments of a crop type and a model.
      .records = "TIPO_COLTURA IS NOT NULL AND TIPO_TRATTAMENTO IS NOT NULL",
      .open =
          [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsTrattamentiProg", "dbgTrattProgram", key); },
      .edit = "DBNavTP/nbEdit",
      .save = "btInserisciModifica",
      .remove = "DBNavTP/nbDelete",
      .note = "eNote2",
      .openNew = [](QWidget* owner) { return registerOn(owner, "tsTrattamentiProg"); },
      .insert = "DBNavTP/nbInsert",
  });
  RegisterEditor({
      .name = "Conferma del trattamento programmato",
      .window = "TfrmConfermaTRProgrammato",
      .modules = {"TfrmConfermaTRProgrammato"},
      .writes = {{"TRATTAMENTI_PROG"}},
      .records = "TIPO_COLTURA IS NOT NULL AND TIPO_TRATTAMENTO IS NOT NULL",
      .open =
          [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsTrattamentiProg", "dbgTrattProgram", key); },
      .edit = "btInsTrattamentoDaTP",
      .save = "btInserisciModifica",
  });
  RegisterEditor({
      .name = "Prodotto fitosanitario",
      .window = "TfrmFitoColtura",
      .modules = {"TfrmFitoColtura"},
      .writes = {{"FITOFARMACI"}},
      .open = [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsFito", "DBGFito", key); },
      .edit = "DBNavFito/nbEdit",
      .save = "btInsMod",
      .remove = "DBNavFito/nbDelete",
  });
  RegisterEditor({
      .name = "Fertilizzante",
      .window = "TfrmFertilizzanti",
      .modules = {"TfrmFertilizzanti"},
      .writes = {{"FERTILIZZANTI"}},
      .open = [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsFertilizzanti", "dbgFerti", key); },
      .edit = "DBNavFerti/nbEdit",
      .save = "btConferma",
      .remove = "DBNavFerti/nbDelete",
      .openNew = [](QWidget* owner) { return registerOn(owner, "tsFertilizzanti"); },
      .insert = "DBNavFerti/nbInsert",
  });
  RegisterEditor({
      .name = "Modello di trattamento",
      .window = "TfrmMainQDC",
      .writes = {{"TIPO_TRATTAMENTO"}},
      .open = [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsModelli", "dbgModelli", key); },
      .save = "DBNavTipoAlert/nbPost",
      .remove = "DBNavTipoAlert/nbDelete",
  });
  RegisterEditor({
      .name = "Documento di magazzino",
      .window = "TfrmCaricaDocumentiContabili",
      .writes = {{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO"}},
      .records = "FITO IS NOT NULL OR FERTI IS NOT NULL",
      .open =
          [](QWidget* owner, const QVariant& key) {
            return registerOn(owner, "tsMoviProd", "dbgDoc", key, "NUMERO_DOC_INTERNO");
          },
      .edit = "dbNavDoc/nbEdit",
      .save = "btConfermaDoc",
      .note = "eNote",
  });
}
