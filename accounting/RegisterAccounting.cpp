#include "RegisterAccounting.h"

#include "MainContabilita.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterAccounting() {
  SetModuleOpener("TfrmMainContabilita", [](QWidget* owner) { OpenForm<TfrmMainContabilita>(nullptr, owner); });
}
