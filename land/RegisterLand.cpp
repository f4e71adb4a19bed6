#include "RegisterLand.h"

#include "Appezzamento.h"
#include "Azienda.h"
#include "CFP.h"
#include "Coltura.h"
#include "FasiFenologiche.h"
#include "TipoColtura.h"
#include "DBData.h"
#include "LandListWindow.h"
#include "LandEditors.h"
#include "LandQueries.h"
#include "LandRegistryRows.h"
#include "OrdinaMateriali.h"
#include "Podere.h"
#include "LandWindows.h"
#include "MainMenuSV.h"
#include "MainMenuTerreni.h"
#include "CropTypeDeletion.h"
#include "Modules.h"
#include "VCLEdit.h"

#include <memory>

namespace {

// An editor on the current row of its shared query (located by the caller),
// opened without a list: an accepted change is stored here.
template <class T>
void openOnCurrent(QWidget* owner, const char* query) {
  plat::DbQuery& q = MDBData->Q(query);
  OpenForm<T>(nullptr, owner);
  if (q.modified()) CustomCommit(q);
}

}  // namespace

void RegisterLand() {
  RegisterLandQueries();
  SetRecordAction(kRemoveCompany, [](int id, double) { landregistryrows::RemoveCompany(id); });
  SetRowDeletion(kDeleteCropType, [](plat::DbQuery& tipi) { return DeleteCropType(tipi); });
  SetRecordCopy(kCopyCropType, [](const rowtable::On& on, int id, const QVariantMap& cols) {
    landregistryrows::CopyCropTypeTo(on, id, cols);
  });
  // Places, estates and plots (whose totals sum every plot) and the row pieces
  // are read by the windows that show them.
  AddStartupQueries({"SQLTipoColtura", "SQLVarietaColt", "SQLFasiFenologiche"});
  SetModuleOpener("TfrmMainMenuTerreni", [](QWidget* owner) { OpenForm<TfrmMainMenuTerreni>(nullptr, owner); });
  SetModuleOpener("TfrmTipoColturaList", [](QWidget* owner) { OpenTipoColturaList(owner); });
  SetModuleOpener("TfrmFasiFenologiche", [](QWidget* owner) { OpenFasiFenologicheWindow(owner); });
  auto list = [](TfrmLandList* (*make)(QWidget*)) {
    return [make](QWidget* owner) {
      std::unique_ptr<TfrmLandList> w(make(owner));
      w->exec();
    };
  };
  SetModuleOpener("TfrmAziendaList", list([](QWidget* o) { return MakeAziendaList(o, false); }));
  // The contractors window is still to come: its firms are kept here meanwhile.
  SetModuleOpener("TfrmAziendeTerzistiList", list([](QWidget* o) { return MakeAziendaList(o, true); }));
  // The contractor editor on the current row of SQLAziendeTERZISTE (located by the caller).
  SetModuleOpener("TfrmAziendaTerzista",
                  [](QWidget* owner) { OpenAzienda(owner, nullptr, MDBData->Q("SQLAziendeTERZISTE"), "TERZISTA"); });
  SetModuleOpener("TfrmLuogoList", list(MakeLuogoList));
  SetModuleOpener("TfrmPodereList", list(MakePodereList));
  SetModuleOpener("TfrmAppezzamentoList", list(MakeAppezzamentoList));
  SetModuleOpener("TfrmPodere", [](QWidget* owner) { openOnCurrent<TfrmPodere>(owner, "SQLPodere"); });
  SetModuleOpener("TfrmAppezzamento",
                  [](QWidget* owner) { openOnCurrent<TfrmAppezzamento>(owner, "SQLAppezzamento"); });
  SetModuleOpener("TfrmOrdinaMateriali", [](QWidget* owner) { OpenForm<TfrmOrdinaMateriali>(nullptr, owner); });
  // Editors the registry hub opens on its own grids of the shared queries.
  SetModuleFactory("TfrmAzienda", [](QWidget* owner) -> QDialog* {
    auto* f = new TfrmAzienda(owner, &MDBData->Q("SQLAzienda"), "PROPRIA");
    f->btAbilitaAPP->hide();
    f->gbAPP->hide();
    f->pnlInfo->show();
    return f;
  });
  SetModuleFactory("TfrmTipoColtura", [](QWidget* owner) -> QDialog* { return new TfrmTipoColtura(owner); });
  SetModuleFactory("TfrmColtura", [](QWidget* owner) -> QDialog* { return new TfrmColtura(owner); });
  SetModuleFactory("TfrmFasiFenologicheINSERIMENTO", [](QWidget* owner) -> QDialog* {
    auto* f = new TfrmFasiFenologiche(owner);
    f->frmSTATO = "INSERIMENTO";
    f->setWindowTitle("** INSERIMENTO ** DA FASI FENOLOGICHE");
    return f;
  });
  // On the crop type of the current phase of SQLFasiFenologiche.
  SetModuleFactory("TfrmFasiFenologicheMODIFICA", [](QWidget* owner) -> QDialog* {
    auto* f = new TfrmFasiFenologiche(owner);
    f->frmSTATO = "MODIFICA";
    plat::DbQuery& fasi = MDBData->Q("SQLFasiFenologiche");
    if (fasi.Active() && !fasi.IsEmpty()) f->idColturaSTR = fasi.FieldByName("TIPO_COLTURA").asString();
    f->setWindowTitle("** MODIFICA ** DA FASI FENOLOGICHE");
    return f;
  });
  RegisterLandEditors();
}
