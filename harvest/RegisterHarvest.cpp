#include "RegisterHarvest.h"

#include "MainRaccolta.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterHarvest() {
  SetModuleOpener("TfrmMainRaccolta", [](QWidget* owner) { OpenForm<TfrmMainRaccolta>(nullptr, owner); });
}
