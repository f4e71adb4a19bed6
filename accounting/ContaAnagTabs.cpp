/*
 * Lays each tab edge to edge in its page, which becomes its parent and frees it. Showing a page
 * finds the tab again by type, so no pointer is kept and types not on that page are passed over.
 */
#include "ContaAnagTabs.h"

#include <QVBoxLayout>

#include "ContaBenzine.h"
#include "ContaCausali.h"
#include "ContaCliFor.h"

namespace conta {

namespace {
void put(QWidget* page, QWidget* tab) {
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(tab);
}
}  // namespace

void AddAnagraficheTabs(QWidget* tsBenzineAgricole, QWidget* tsCausali, QWidget* tsCliFor) {
  put(tsBenzineAgricole, new ContaBenzine);
  put(tsCausali, new ContaCausali);
  put(tsCliFor, new ContaCliFor);
}

void ShowAnagraficheTab(QWidget* page) {
  if (auto* t = page->findChild<ContaBenzine*>()) t->FormShow();
  if (auto* t = page->findChild<ContaCausali*>()) t->FormShow();
  if (auto* t = page->findChild<ContaCliFor*>()) t->FormShow();
}

}  // namespace conta
