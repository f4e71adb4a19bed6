/*
 * Builds the dialog as a module placeholder, then adds one button to it.
 */
#include "Terzisti.h"

#include "Modules.h"
#include "OreOpener.h"

TfrmTerzisti::TfrmTerzisti(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTerzisti");
  BuildModulePlaceholder(this, "Terzisti");
  AddGestisciOreButton(this, false);
}
