/*
 * Ties the monitoring windows into the program at start-up: codes, named report queries, the
 * station chart and an opener for each window by its class name. Two of the windows are instead
 * built when a session starts and kept until it ends.
 */
#include "RegisterMonitoring.h"

#include "AlertData.h"
#include "ChartMeteo.h"
#include "Codes.h"
#include "ControlloVisivo.h"
#include "DBReport.h"
#include "DBData.h"
#include "EventTypeRows.h"
#include "MainAlert.h"
#include "Meteo.h"
#include "SegnalazioniAPP.h"
#include "SegnalazioniMappaRules.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterMonitoring() {
  codes::Register(TipiAlertIds());
  codes::Register(eventtyperows::Ids());
  RegisterChartMeteoQueries();
  // The event prints replace it by the page's filters.
  RegisterReportQueryDecls({{.name = "SQLStampaES", .sql = StampaSQL("SEGNALAZIONE", {}).sql}});
  SetStationChartFunction([](const StationChartControls& c) { attivaChartMeteo(c); });
  SetModuleOpener("TfrmMeteo", [](QWidget* owner) { OpenForm<TfrmMeteo>(nullptr, owner); });
  SetModuleOpener("TfrmControlloVisivo", [](QWidget* owner) { OpenForm<TfrmControlloVisivo>(nullptr, owner); });
  SetModuleOpener("TfrmSegnalazioniAPP", [](QWidget* owner) { OpenForm<TfrmSegnalazioniAPP>(nullptr, owner); });
  SetModuleOpener("TfrmMainAlert", [](QWidget* owner) { OpenForm<TfrmMainAlert>(nullptr, owner); });
  // Of the two functions the first creates the pair and the second deletes it, in the reverse
  // order of creation.
  AddSessionWindows(
      [] {
        frmControlloVisivo = new TfrmControlloVisivo;
        frmCVisivoValutazione = new TfrmCVisivoValutazione;
      },
      [] {
        delete frmCVisivoValutazione;
        delete frmControlloVisivo;
      });
}
