#include "RegisterLand.h"

#include "LandQueries.h"
#include "LandWindows.h"
#include "MainMenuSV.h"
#include "MainMenuTerreni.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterLand() {
  RegisterLandQueries();
  AddStartupQueries({"SQLTipoColtura", "SQLVarietaColt", "SQLFasiFenologiche", "SQLLuogo", "SQLPodere",
                     "SQLAppezzamento", "SQLSubfilare"});
  SetModuleOpener("TfrmMainMenuTerreni", [](QWidget* owner) { OpenForm<TfrmMainMenuTerreni>(nullptr, owner); });
  SetModuleOpener("TfrmTipoColturaList", [](QWidget* owner) { OpenTipoColturaList(owner); });
  SetModuleOpener("TfrmFasiFenologiche", [](QWidget* owner) { OpenFasiFenologicheWindow(owner); });
}
