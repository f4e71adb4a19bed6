#include "RegisterRegistries.h"

#include "Anagrafiche.h"
#include "Attrezzatura.h"
#include "CliFor.h"
#include "Hardware.h"
#include "Hardware2.h"
#include "MainMenuSV.h"
#include "Modules.h"
#include "Operatori.h"
#include "RegistriesQueries.h"
#include "RegistryEditors.h"
#include "RegistryRows.h"
#include "TipoLavo.h"

void RegisterRegistries() {
  RegisterRegistriesQueries();
  AddStartupQueries({"SQLCliFor", "SQLHardware", "SQLTipoLavo"});
  SetModuleOpener("TfrmAnagrafiche", [](QWidget* owner) { OpenAnagrafiche(owner); });
  // The editor on the current row of SQLOperatori (located by the caller).
  SetModuleOpener("TfrmOperatori", [](QWidget* owner) { OpenOperatori(owner, nullptr); });
  // Machines and devices, on the current row of their shared query (located
  // by the caller); without a grid "Conferma" stores the row.
  SetModuleOpener("Attrezzatura", [](QWidget* owner) { OpenAttrezzatura(owner, nullptr); });
  SetModuleOpener("Hardware2", [](QWidget* owner) { OpenHardware2(owner, nullptr); });
  SetModuleOpener("Hardware", [](QWidget* owner) { OpenHardware(owner); });
  // The editors for a caller that opens them over its own grid (OpenForm).
  SetModuleFactory("TfrmAttrezzatura", [](QWidget* owner) -> QDialog* { return new TfrmAttrezzatura(owner); });
  SetModuleFactory("TfrmCliFor", [](QWidget* owner) -> QDialog* { return new TfrmCliFor(owner); });
  SetModuleFactory("TfrmHardware2", [](QWidget* owner) -> QDialog* { return new TfrmHardware2(owner); });
  SetModuleFactory("TfrmHardware", [](QWidget* owner) -> QDialog* { return new TfrmHardware(owner); });
  // The work-type editor on the current row of SQLTipoLavo (located or inserted by the caller).
  SetModuleFactory("TfrmTipoLavo", [](QWidget* owner) -> QDialog* { return new TfrmTipoLavo(owner); });
  SetRecordAction(kRemoveCliFor, [](int id, double) { registryrows::RemoveCliFor(id); });
  SetRecordAction(kRemoveOperatore, [](int id, double) { registryrows::RemoveOperatore(id); });
  AddSessionWindows([] { frmHardware2 = new TfrmHardware2; }, [] { delete frmHardware2; });
  RegisterRegistryEditors();
}
