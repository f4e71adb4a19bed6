#include "RegisterRegister.h"

#include "MainQDC.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterRegister() {
  SetModuleOpener("TfrmMainQDC", [](QWidget* owner) { OpenForm<TfrmMainQDC>(nullptr, owner); });
}
