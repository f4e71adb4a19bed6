#include "RegisterWork.h"

#include "LavoPrints.h"
#include "Lavorazione.h"
#include "OreOperatore.h"
#include "Operativita.h"
#include "Modules.h"
#include "VCLEdit.h"
#include "WorkCodes.h"

void RegisterWork() {
  workcodes::Register();
  RegisterWorkPrintQueries();
  SetModuleOpener("TfrmOperativita", [](QWidget* owner) { OpenForm<TfrmOperativita>(nullptr, owner); });
  // The hours editor: the caller sets caption, fromFORM and raggruppa (group code).
  SetModuleFactory("TfrmOreOperatore", [](QWidget* owner) -> QDialog* { return new TfrmOreOperatore(owner); });
  // The work editor: the caller sets caption, frmSTATO, fgLavo/fgLavoPROG,
  // IDAziendaDaSelezionare, LuoghiDaInserire (and raggruppamento to edit).
  SetModuleFactory("TfrmLavorazione", [](QWidget* owner) -> QDialog* { return new TfrmLavorazione(owner); });
}
