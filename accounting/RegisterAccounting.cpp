#include "RegisterAccounting.h"

#include "CaricaDocumentiContabili.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterAccounting() {
  SetModuleOpener("TfrmMainContabilita", [](QWidget* owner) { OpenForm<TfrmMainContabilita>(nullptr, owner); });
  SetModuleFactory("TfrmCaricaDocumentiContabili",
                   [](QWidget* owner) -> QDialog* { return new TfrmCaricaDocumentiContabili(owner); });
}
