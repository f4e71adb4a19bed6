#include "LandWindows.h"

#include "Messages.h"

void OpenTipoColturaList(QWidget*) { plat::ShowMessage("Funzione non ancora disponibile"); }
void OpenFasiFenologicheWindow(QWidget*) { plat::ShowMessage("Funzione non ancora disponibile"); }
