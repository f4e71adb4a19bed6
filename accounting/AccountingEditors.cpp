// The accounting window's editors, opened as a person opens them: the window
// on the tab of the record's list, the record chosen, then the tab's buttons or
// navigator; a document's lines in the document editor's own list.
#include "AccountingEditors.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QVariant>

#include "CaricaDocumentiContabili.h"
#include "ContaAnagRules.h"
#include "DbGrid.h"
#include "EditorCatalogue.h"
#include "MainContabilita.h"
#include "Modules.h"

using editors::RegisterEditor;

namespace {

// The base step the window's editors share: a fresh window on each call, shown first and then
// turned to page. The openNew entries return it as it is, with no record chosen; the overload
// below goes on to choose one.
QWidget* accountingOn(QWidget* owner, const char* page) {
  auto* w = new TfrmMainContabilita(owner);
  w->show();
  editors::ShowPage(w, page);
  return w;
}

// The accounting window on page with the record chosen in grid; null when the grid does not list it.
QWidget* accountingOn(QWidget* owner, const char* page, const char* grid, const QVariant& key,
                      const QString& keyColumn = "ID") {
  // The first attempt works on the list as the tab opens it. The filters are touched only when
  // that misses, and only for dbgDoc; for another grid a miss goes straight to the delete at the
  // end.
  QWidget* w = accountingOn(owner, page);
  if (editors::ChooseRow(w, grid, key, keyColumn)) return w;
  // A document of another period, or of a kind the list leaves out unless
  // asked (a stock load): the list moved to its day, then its kind chosen,
  // as a person does.
  if (QString(grid) == "dbgDoc") {
    // The record's own date decides the period. The two pickers end up spanning that day and the
    // next: a document of 5 March gives from 5 March to 6 March. Without a valid date the filters
    // are left alone and the result is null.
    const QDate day = editors::ValueOf("DOCUMENTI_GEST", "DATA_DOC", key, keyColumn).toDate();
    if (day.isValid()) {
      editors::PickDate(w, "dtpADataDOC", day.addDays(1));
      editors::PickDate(w, "dtpDaDataDOC", day);
      if (editors::ChooseRow(w, grid, key, keyColumn)) return w;
      // The kind is read and chosen only after the period alone has failed, so a document that the
      // list already shows keeps the kind filter as it was.
      const QString kind = editors::ValueOf("DOCUMENTI_GEST", "TIPO_DOC", key, keyColumn).toString();
      auto* kinds = w->findChild<QComboBox*>("cbTipoDoc");
      auto* all = w->findChild<QAbstractButton*>("tsTipoDoc");
      // The switch offers every kind, or the accounting ones alone.
      if (kinds && kinds->findText(kind) < 0 && all) all->click();
      // findText gives -1 for a kind the combo lacks, and the filter then stays unchanged. The
      // search is made again here because the click on the switch may have refilled the combo.
      if (const int i = kinds ? kinds->findText(kind) : -1; i >= 0) {
        kinds->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand for the handlers that listen to it.
        emit kinds->activated(i);
      }
      if (editors::ChooseRow(w, grid, key, keyColumn)) return w;
    }
  }
  // No attempt found the record: the window made above is destroyed before returning, so a null
  // result leaves no window behind.
  delete w;
  return nullptr;
}

// The document editor on the document of the line, the line chosen with a double click.
QWidget* documentLine(QWidget* owner, const QVariant& id) {
  // The key is the ID of one line, while the editor opens whole documents by internal number, so
  // that number is looked up first.
  const QString ndi = editors::ValueOf("DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", id).toString();
  auto* w = static_cast<TfrmCaricaDocumentiContabili*>(GetModuleFactory("TfrmCaricaDocumentiContabili")(owner));
  // State and internal number must be set before show: the editor's FormShow reads both to choose
  // between loading a document and starting a new one.
  w->frmSTATO = "MODIFICA";
  w->setNDocInterno(ndi);
  w->show();
  auto* grid = w->findChild<plat::DbGrid*>("dbgDoc");
  // The line has to be the current one before the double click is emitted below. If the grid or
  // the line is missing, the editor is deleted and null returned.
  if (!grid || !w->SQLDoc.Locate("ID", id)) {
    delete w;
    return nullptr;
  }
  emit grid->doubleClicked(grid->currentIndex());
  return w;
}

// The document's head, written to every line; with a line, the line's own.
QList<editors::Control> documentControls(bool line) {
  // Each entry ties a widget to the column it edits. Price and quantity are tied to a column only
  // for a single line; for the whole document they carry an empty column and a sentence, since
  // there they describe a line still to be inserted.
  QList<editors::Control> c = {{"dtpDataDoc", "DOCUMENTI_GEST.DATA_DOC"},
                               {"eNDoc", "DOCUMENTI_GEST.NUMERO_DOC"},
                               {"eNumeroDDT", "DOCUMENTI_GEST.DDT_RIF"},
                               {"dtpDataDDT", "DOCUMENTI_GEST.DATA_DDT_RIF"},
                               {"eNote", "DOCUMENTI_GEST.NOTE"}};
  if (line)
    c << editors::Control{"ePrezzo", "DOCUMENTI_GEST.PREZZO_ART"} << editors::Control{"eQta", "DOCUMENTI_GEST.QUANTITA_ART"};
  else
    c << editors::Control{"ePrezzo", {}, "il prezzo di una nuova riga, da cui si ricava il prezzo scontato"}
      << editors::Control{"eQta", {}, "la quantità di una nuova riga, che si aggiunge con Inserisci"};
  return c;
}

}  // namespace

void RegisterAccountingEditors() {
  // A document is identified by NUMERO_DOC_INTERNO, which its lines share, and not by the ID of a
  // row. That is why the key column is named both in writes and in the call to accountingOn, whose
  // default is ID.
  RegisterEditor({
      .name = "Documento",
      .window = "TfrmCaricaDocumentiContabili",
      .modules = {"TfrmCaricaDocumentiContabili"},
      .writes = {{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO"}},
      .open =
          [](QWidget* owner, const QVariant& ndi) {
            return accountingOn(owner, "tsDocumenti", "dbgDoc", ndi, "NUMERO_DOC_INTERNO");
          },
      .edit = "dbNavDoc/nbEdit",
      .save = "btConfermaDoc",
      .remove = "dbNavDoc/nbDelete",
      .note = "eNote",
      .openNew = [](QWidget* owner) { return accountingOn(owner, "tsDocumenti"); },
      .insert = "dbNavDoc/nbInsert",
      .controls = documentControls(false),
  });
  // Here the key is a single line's ID, which documentLine turns into its document. No openNew or
  // insert is given: a new line is added from inside an open document.
  RegisterEditor({
      .name = "Riga di un documento",
      .window = "TfrmCaricaDocumentiContabili",
      .writes = {{"DOCUMENTI_GEST"}},
      .open = documentLine,
      .save = "btModifica",
      .remove = "Button3",
      .controls = documentControls(true),
  });
  RegisterEditor({
      .name = "Articolo",
      .window = "TfrmMainContabilita",
      .writes = {{"ARTICOLI"}},
      .open = [](QWidget* owner, const QVariant& key) { return accountingOn(owner, "Articoli", "dbgArticoli", key); },
      .save = "btInserisciArticolo",
      .remove = "dbNavArticoli/nbDelete",
      .note = "eNoteART",
      .openNew = [](QWidget* owner) { return accountingOn(owner, "Articoli"); },
      .insert = "btNuovoArt",
      .controls = {{"ePrezzoArt", "ARTICOLI.PREZZO"},
                   {"eCostoArt", "ARTICOLI.COSTO"},
                   {"cbCategoriaART", "ARTICOLI.CATEGORIA"},
                   {"eNoteART", "ARTICOLI.NOTE"},
                   {"eDescARTF", {}, "la ricerca nella lista"}},
  });
  // records narrows the entry to identifiers from conta::kPrimaCausaleModificabile upward; reasons
  // below that bound are left out.
  RegisterEditor({
      .name = "Causale",
      .window = "TfrmMainContabilita",
      .writes = {{"CAUSALI"}},
      .records = "ID >= " + QString::number(conta::kPrimaCausaleModificabile),
      .open = [](QWidget* owner, const QVariant& key) { return accountingOn(owner, "tsCausali", "dbgCausali", key); },
      .save = "btModificaCausale",
      .remove = "dbNavCausali/nbDelete",
      .controls = {{"eDescCausale", "CAUSALI.DESCRIZIONE"}},
  });
  RegisterEditor({
      .name = "Assegnazione di carburante agricolo",
      .window = "TfrmMainContabilita",
      .writes = {{"BENZINE"}},
      .open = [](QWidget* owner, const QVariant& key) { return accountingOn(owner, "tsBenzineAgricole", "dbgBA", key); },
      .save = "btInserisciBA",
      .remove = "dbNavBA/nbDelete",
      .note = "eNoteBA",
      .openNew = [](QWidget* owner) { return accountingOn(owner, "tsBenzineAgricole"); },
      .insert = "btNuovoBA",
      .controls = {{"eQtaBA", "BENZINE.QTA_ASSEGNATA"},
                   {"eNumeroDocBA", "BENZINE.NUMERO_DOC"},
                   {"dtpDataDocBA", "BENZINE.DATA_DOC"},
                   {"eNoteBA", "BENZINE.NOTE"}},
  });
  // Keyed by NUMERO_DOC_INTERNO like the document entry, so the grid is searched on that column
  // and not on ID.
  RegisterEditor({
      .name = "Mutuo, leasing o affitto",
      .window = "TfrmMainContabilita",
      .writes = {{"PIANO_FINANZIARIO", "NUMERO_DOC_INTERNO"}},
      .open =
          [](QWidget* owner, const QVariant& ndi) {
            return accountingOn(owner, "tsMutuiLeasing", "dbgML", ndi, "NUMERO_DOC_INTERNO");
          },
      .save = "btInserisciML",
      .remove = "dbNavML/nbDelete",
      .openNew = [](QWidget* owner) { return accountingOn(owner, "tsMutuiLeasing"); },
      .insert = "btNuovoML",
      .controls = {{"eDescML", "PIANO_FINANZIARIO.DESCRIZIONE"}},
  });
  RegisterEditor({
      .name = "Condizione di pagamento",
      .window = "TfrmMainContabilita",
      .writes = {{"PAGAMENTI"}},
      .open = [](QWidget* owner, const QVariant& key) { return accountingOn(owner, "TabSheet1", "dbgPagamenti", key); },
      .save = "btInserisciPagamento",
      .remove = "dbNavPagamenti/nbDelete",
  });
}
