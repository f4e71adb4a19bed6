/*
 * Sets the opener of the settings form here, with a null first argument and the caller's widget as
 * owner, then runs the registration function of each subsystem in turn, so one call covers the
 * whole list.
 */
#include "Subsystems.h"

#include "Impostazioni.h"
#include "Modules.h"
#include "RegisterAccounting.h"
#include "RegisterAttendance.h"
#include "RegisterHarvest.h"
#include "RegisterLand.h"
#include "RegisterMonitoring.h"
#include "RegisterRegister.h"
#include "RegisterRegistries.h"
#include "RegisterWork.h"
#include "TreatmentQueries.h"
#include "VCLEdit.h"

void RegisterSubsystems() {
  SetModuleOpener("TfrmImpostazioni", [](QWidget* owner) { OpenForm<TfrmImpostazioni>(nullptr, owner); });
  RegisterLand();
  RegisterTreatments();
  RegisterRegistries();
  RegisterMonitoring();
  RegisterRegister();
  RegisterHarvest();
  RegisterWork();
  RegisterAttendance();
  RegisterAccounting();
}
