#include "RegisterRegistries.h"

#include "Anagrafiche.h"
#include "Hardware2.h"
#include "MainMenuSV.h"
#include "Modules.h"
#include "RegistriesQueries.h"

void RegisterRegistries() {
  RegisterRegistriesQueries();
  AddStartupQueries({"SQLCliFor", "SQLHardware", "SQLTipoLavo"});
  SetModuleOpener("TfrmAnagrafiche", [](QWidget* owner) { OpenAnagrafiche(owner); });
  AddSessionWindows([] { frmHardware2 = new TfrmHardware2; }, [] { delete frmHardware2; });
}
