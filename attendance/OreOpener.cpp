#include "OreOpener.h"

#include <QDialog>
#include <memory>

#include "Modules.h"

bool OpenOreEditor(QWidget* owner, bool employees) {
  const ModuleFactory make = GetModuleFactory("TfrmOreOperatore");
  if (!make) return false;
  std::unique_ptr<QDialog> d(make(owner));
  d->setWindowTitle(employees ? "Inserimento Ore Operatore da ANAGRAFICHE" : "Inserimento Ore Terzisti da ANAGRAFICHE");
  d->setProperty("fromFORM", employees ? "RISORSE UMANE" : "TERZISTI");
  d->setProperty("raggruppa", "L000001");
  d->exec();
  return true;
}
