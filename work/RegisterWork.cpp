#include "RegisterWork.h"

#include "Operativita.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterWork() {
  SetModuleOpener("TfrmOperativita", [](QWidget* owner) { OpenForm<TfrmOperativita>(nullptr, owner); });
}
