#include "RegisterHarvest.h"

#include "HarvestData.h"
#include "MainRaccolta.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterHarvest() {
  RegisterHarvestQueries();
  SetModuleOpener("TfrmMainRaccolta", [](QWidget* owner) { OpenForm<TfrmMainRaccolta>(nullptr, owner); });
}
