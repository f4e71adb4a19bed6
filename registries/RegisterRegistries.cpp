#include "RegisterRegistries.h"

#include "Anagrafiche.h"
#include "Hardware2.h"
#include "MainMenuSV.h"
#include "Modules.h"
#include "Operatori.h"
#include "RegistriesQueries.h"
#include "TipoLavo.h"

void RegisterRegistries() {
  RegisterRegistriesQueries();
  AddStartupQueries({"SQLCliFor", "SQLHardware", "SQLTipoLavo"});
  SetModuleOpener("TfrmAnagrafiche", [](QWidget* owner) { OpenAnagrafiche(owner); });
  // The editor on the current row of SQLOperatori (located by the caller).
  SetModuleOpener("TfrmOperatori", [](QWidget* owner) { OpenOperatori(owner, nullptr); });
  // The work-type editor on the current row of SQLTipoLavo (located or inserted by the caller).
  SetModuleFactory("TfrmTipoLavo", [](QWidget* owner) -> QDialog* { return new TfrmTipoLavo(owner); });
  AddSessionWindows([] { frmHardware2 = new TfrmHardware2; }, [] { delete frmHardware2; });
}
