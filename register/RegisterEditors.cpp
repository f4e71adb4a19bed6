// The editors the treatments register opens, as a person opens them: the
// register on the tab of the record's list, the record chosen, then the list's
// navigator or button.
#include "RegisterEditors.h"

#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QVariant>

#include "EditorCatalogue.h"
#include "MainQDC.h"
#include "Widgets.h"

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

// The day, the total quantity and the note a treatment's editor types in.
QList<editors::Control> treatmentControls(const QString& table) {
  return {{"dtpData", table + ".DATA"}, {"eFitoQtaTOT", table + ".QTA_TOT"}, {"eNote2", table + ".NOTE2"}};
}

// The document's head, written to every line, and the line being typed.
QList<editors::Control> documentControls() {
  return {{"dtpDataDoc", "DOCUMENTI_GEST.DATA_DOC"},
          {"eNDoc", "DOCUMENTI_GEST.NUMERO_DOC"},
          {"eNumeroDDT", "DOCUMENTI_GEST.DDT_RIF"},
          {"dtpDataDDT", "DOCUMENTI_GEST.DATA_DDT_RIF"},
          {"eNote", "DOCUMENTI_GEST.NOTE"},
          {"ePrezzo", {}, "il prezzo di un nuovo articolo, da cui si ricava il prezzo scontato della riga"},
          {"eQta", {}, "la quantità di una nuova riga, che si aggiunge con Inserisci"}};
}

// The register's opening brings the products up to date once a day, and says when.
const editors::Stamp kDailyUpdate{"OPZIONI", "*", "il giorno dell'aggiornamento dei prodotti, all'apertura del registro"};

// A treatment's save runs its checks again and writes what they found.
QList<editors::Stamp> treatmentStamps(const QString& table) {
  return {kDailyUpdate,
          {table, "NOTE", "l'esito dei controlli, rifatti al salvataggio"},
          {table, "CTRL_RICHIESTI", "i controlli rifatti al salvataggio"},
          {table, "CTRL_NON_VALUTABILI", "i controlli rifatti al salvataggio"}};
}

}  // namespace

void RegisterRegisterEditors() {
  RegisterEditor({
      .name = "Trattamento effettuato",
      .window = "TfrmTrattamentiProgram",
      .modules = {"TfrmTrattamentiProgram"},
      .writes = {{"TRATTAMENTI"}},
      .stamps = treatmentStamps("TRATTAMENTI"),
      .open =
          [](QWidget* owner, const QVariant& key) -> QWidget* {
        // The list runs from the year's beginning to tomorrow: a person moves
        // its start back to the treatment's day, or its end on to a later one.
        QWidget* w = registerOn(owner, "tsTrattamenti");
        const QDate day = editors::ValueOf("TRATTAMENTI", "DATA", key).toDate();
        editors::PickDate(w, "dtpDaDataTratt", day);
        if (auto* fine = w ? w->findChild<plat::DatePicker*>("dtpADataTrat") : nullptr; fine && day > fine->date())
          editors::PickDate(w, "dtpADataTrat", day);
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
      .controls = treatmentControls("TRATTAMENTI"),
  });
  RegisterEditor({
      .name = "Trattamento programmato",
      .window = "TfrmTrattamentiProgram",
      .writes = {{"TRATTAMENTI_PROG"}},
      // The list shows the planned treatments of a crop type and a model.
      .records = "TIPO_COLTURA IS NOT NULL AND TIPO_TRATTAMENTO IS NOT NULL",
      .stamps = treatmentStamps("TRATTAMENTI_PROG") +
                QList<editors::Stamp>{{"TRATTAMENTI_PROG", "PDF_ATR_HA", "i PDF del trattamento, rifatti al salvataggio"},
                                      {"TRATTAMENTI_PROG", "PDF_HA_ATR", "i PDF del trattamento, rifatti al salvataggio"},
                                      {"TRATTAMENTI_PROG", "PDF_QTA_LUOGO", "i PDF del trattamento, rifatti al salvataggio"}},
      .open =
          [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsTrattamentiProg", "dbgTrattProgram", key); },
      .edit = "DBNavTP/nbEdit",
      .save = "btInserisciModifica",
      .remove = "DBNavTP/nbDelete",
      .note = "eNote2",
      .openNew = [](QWidget* owner) { return registerOn(owner, "tsTrattamentiProg"); },
      .insert = "DBNavTP/nbInsert",
      .controls = treatmentControls("TRATTAMENTI_PROG"),
  });
  RegisterEditor({
      .name = "Conferma del trattamento programmato",
      .window = "TfrmConfermaTRProgrammato",
      .modules = {"TfrmConfermaTRProgrammato"},
      .writes = {{"TRATTAMENTI_PROG"}},
      .records = "TIPO_COLTURA IS NOT NULL AND TIPO_TRATTAMENTO IS NOT NULL",
      .stamps = {kDailyUpdate, {"TRATTAMENTI", "*", "i trattamenti effettuati che la conferma crea"}},
      .open =
          [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsTrattamentiProg", "dbgTrattProgram", key); },
      .edit = "btInsTrattamentoDaTP",
      .save = "btInserisciModifica",
      .controls = {{"dtpData", {}, "il giorno dei trattamenti effettuati che la conferma crea"}},
  });
  RegisterEditor({
      .name = "Prodotto fitosanitario",
      .window = "TfrmFitoColtura",
      .modules = {"TfrmFitoColtura"},
      .writes = {{"FITO_COLTURA"}, {"FITOFARMACI", "NUMERO_REGISTRAZIONE", "FITO_NREG"}},
      .stamps = {kDailyUpdate, {"FITOFARMACI", "COSTO_CON_IVA", "ricalcolato dal costo e dall'IVA"}},
      .open =
          [](QWidget* owner, const QVariant& key) {
            return registerOn(owner, "tsFito", "DBGFito", key, "ID_FITO_COLTURA");
          },
      .edit = "DBNavFito/nbEdit",
      .save = "btInsMod",
      .remove = "DBNavFito/nbDelete",
      .controls = {{"eFasce", "FITO_COLTURA.FASCE_DI_RISPETTO"},
                   {"eMetri", "FITOFARMACI.M_DA_CORPI_IDRICI"},
                   {"eRientro", "FITO_COLTURA.TEMPO_DI_RIENTRO"},
                   {"eCopertura", "FITO_COLTURA.TEMPO_DI_COPERTURA"},
                   {"eCarenza", "FITO_COLTURA.INTERVALLO_SICUREZZA"},
                   {"eDoseMin", "FITO_COLTURA.DOSE_HA_MIN"},
                   {"eDoseMax", "FITO_COLTURA.DOSE_HA_MAX"},
                   {"eDoseHL", "FITO_COLTURA.DOSE_HL_MAX"},
                   {"eNMax", "FITO_COLTURA.N_MAX_INTERVENTI_ANNO"},
                   {"eMaxConsec", "FITO_COLTURA.MAX_CONSECUTIVI"},
                   {"eNoteLimiti", "FITO_COLTURA.NOTE_LIMITI_USO"},
                   {"eCosto", "FITOFARMACI.COSTO"},
                   {"eRicarico", "FITOFARMACI.PERC_RICARICO"},
                   {"eGiacenza", "FITOFARMACI.GIACENZA_INIZIALE"}},
  });
  RegisterEditor({
      .name = "Fertilizzante",
      .window = "TfrmFertilizzanti",
      .modules = {"TfrmFertilizzanti"},
      .writes = {{"FERTILIZZANTI"}},
      .stamps = {kDailyUpdate},
      .open = [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsFertilizzanti", "dbgFerti", key); },
      .edit = "DBNavFerti/nbEdit",
      .save = "btConferma",
      .remove = "DBNavFerti/nbDelete",
      .note = "eNote",
      .openNew = [](QWidget* owner) { return registerOn(owner, "tsFertilizzanti"); },
      .insert = "DBNavFerti/nbInsert",
      .controls = {{"cbProduttore", "FERTILIZZANTI.PRODUTTORE"}},
  });
  RegisterEditor({
      .name = "Modello di trattamento",
      .window = "TfrmMainQDC",
      .writes = {{"TIPO_TRATTAMENTO"}},
      .stamps = {kDailyUpdate},
      .open = [](QWidget* owner, const QVariant& key) { return registerOn(owner, "tsModelli", "dbgModelli", key); },
      .edit = "DBNavTipoAlert/nbEdit",
      .save = "DBNavTipoAlert/nbPost",
      .remove = "DBNavTipoAlert/nbDelete",
  });
  RegisterEditor({
      .name = "Documento di magazzino",
      .window = "TfrmCaricaDocumentiContabili",
      .writes = {{"DOCUMENTI_GEST", "NUMERO_DOC_INTERNO"}},
      .records = "FITO IS NOT NULL OR FERTI IS NOT NULL",
      .stamps = {kDailyUpdate},
      .open =
          [](QWidget* owner, const QVariant& key) -> QWidget* {
        QWidget* w = registerOn(owner, "tsMoviProd");
        if (editors::ChooseRow(w, "dbgDoc", key, "NUMERO_DOC_INTERNO")) return w;
        // A document of another period: the list moved to its day, as a person does.
        const QDate day = editors::ValueOf("DOCUMENTI_GEST", "DATA_DOC", key, "NUMERO_DOC_INTERNO").toDate();
        if (day.isValid()) {
          editors::PickDate(w, "dtpADataDoc", day.addDays(1));
          editors::PickDate(w, "dtpDaDataDoc", day);
          if (editors::ChooseRow(w, "dbgDoc", key, "NUMERO_DOC_INTERNO")) return w;
        }
        delete w;
        return nullptr;
      },
      .edit = "dbNavDoc/nbEdit",
      .save = "btConfermaDoc",
      .note = "eNote",
      .controls = documentControls(),
  });
}
