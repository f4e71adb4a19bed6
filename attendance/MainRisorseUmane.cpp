/*
 * Fills the Risorse Umane dialog with the module placeholder and the employees' hours button.
 */
#include "MainRisorseUmane.h"

#include "Modules.h"
#include "OreOpener.h"

TfrmMainRisorseUmane::TfrmMainRisorseUmane(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainRisorseUmane");
  BuildModulePlaceholder(this, "Risorse Umane");
  AddGestisciOreButton(this, true);
}
