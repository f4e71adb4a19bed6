#include "Anagrafiche.h"

#include "Messages.h"

void OpenAnagrafiche(QWidget*) { plat::ShowMessage("Funzione non ancora disponibile"); }
