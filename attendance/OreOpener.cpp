#include "OreOpener.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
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

void AddGestisciOreButton(QDialog* window, bool employees) {
  auto* bt = new QPushButton(employees ? "Gestisci Ore Operatore" : "Gestisci Ore TERZISTA", window);
  bt->setObjectName("btInsOre");
  if (auto* lay = qobject_cast<QBoxLayout*>(window->layout())) lay->insertWidget(0, bt);
  QObject::connect(bt, &QPushButton::clicked, window, [window, employees] { OpenOreEditor(window, employees); });
}
