#include "RegisterAttendance.h"

#include "MainRisorseUmane.h"
#include "Terzisti.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterAttendance() {
  SetModuleOpener("TfrmMainRisorseUmane", [](QWidget* owner) { OpenForm<TfrmMainRisorseUmane>(nullptr, owner); });
  SetModuleOpener("TfrmTerzisti", [](QWidget* owner) { OpenForm<TfrmTerzisti>(nullptr, owner); });
}
