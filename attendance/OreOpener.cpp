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
  // Hours typed here belong to no work: a work's code would make them its own.
  d->setProperty("raggruppa", QString());
  d->exec();
  return true;
}
