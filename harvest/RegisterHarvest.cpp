#include "RegisterHarvest.h"

#include "HarvestData.h"
#include "HarvestEditors.h"
#include "YieldData.h"
#include "MainRaccolta.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterHarvest() {
  RegisterHarvestQueries();
  RegisterYieldQueries();
  SetModuleOpener("TfrmMainRaccolta", [](QWidget* owner) { OpenForm<TfrmMainRaccolta>(nullptr, owner); });
  RegisterHarvestEditors();
}
