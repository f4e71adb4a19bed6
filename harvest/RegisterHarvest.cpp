/*
 * Hooks the harvest subsystem into the program: document codes, harvest and yield queries, and the
 * opener of its main window.
 */
#include "RegisterHarvest.h"

#include "Codes.h"
#include "HarvestData.h"
#include "YieldData.h"
#include "MainRaccolta.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterHarvest() {
  codes::Register(harvest::DocCodes());
  RegisterHarvestQueries();
  RegisterYieldQueries();
  SetModuleOpener("TfrmMainRaccolta", [](QWidget* owner) { OpenForm<TfrmMainRaccolta>(nullptr, owner); });
}
