/*
 * Makes the accounting windows and data sets known to the rest of the program: it sets the opener
 * and the factory under their form names, registers the editors, then declares the document
 * numbers and the two queries. A repeated call sets the first three again but stops before the
 * declarations.
 */
#include "RegisterAccounting.h"

#include "AccountingEditors.h"
#include "ArticoliRules.h"
#include "CaricaDocumentiContabili.h"
#include "Codes.h"
#include "ContaRules.h"
#include "DBData.h"
#include "DocumentRows.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterAccounting() {
  SetModuleOpener("TfrmMainContabilita", [](QWidget* owner) { OpenForm<TfrmMainContabilita>(nullptr, owner); });
  SetModuleFactory("TfrmCaricaDocumentiContabili",
                   [](QWidget* owner) -> QDialog* { return new TfrmCaricaDocumentiContabili(owner); });
  RegisterAccountingEditors();
  // Guards the declarations below, which run once per process.
  static bool declared = false;
  if (declared) return;
  declared = true;
  codes::Register(documentrows::Numbers());
  QVariantMap articoli;
  const QString articoliSql = conta::ArticoliSQL({}, articoli);
  // Every instalment of the account until the window sets its period.
  QVariantMap scadenze;
  conta::ScadFilter tutte;
  // The bounds are wide enough to leave no ordinary due date out; their values travel with the
  // declaration through .params.
  tutte.from = QDate(1900, 1, 1);
  tutte.to = QDate(9999, 12, 31);
  const QString scadenzeSql = conta::ScadListSQL(tutte, scadenze);
  RegisterQueryDecls({
      {.name = "SQLArticoli", .sql = articoliSql, .updateTable = "ARTICOLI", .ownerWrites = true,
       .generator = "GEN_ARTICOLI_ID"},
      {.name = "SQLScadenziario", .sql = scadenzeSql, .updateTable = "SCADENZIARIO", .ownerWrites = true,
       .generator = "GEN_SCADENZIARIO_ID",
       .aggregates = {{"SUM_NON_PAGATO", "SUM(NON_PAGATO)"}, {"SUM_PAGATO", "SUM(PAGATO)"}},
       .indexFieldNames = conta::ScadListOrder(), .params = scadenze},
  });
}
