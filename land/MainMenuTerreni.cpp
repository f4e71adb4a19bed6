#include "MainMenuTerreni.h"

#include "Modules.h"

TfrmMainMenuTerreni::TfrmMainMenuTerreni(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainMenuTerreni");
  BuildModulePlaceholder(this, "Archivio Terreni");
}
