#pragma once
// Puts the fuel allowances, reasons and customers tabs into the accounting
// window's pages, and opens a page's list when the window first shows that page.
class QWidget;

namespace conta {
void AddAnagraficheTabs(QWidget* tsBenzineAgricole, QWidget* tsCausali, QWidget* tsCliFor);
void ShowAnagraficheTab(QWidget* page);
}  // namespace conta
