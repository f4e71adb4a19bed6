#pragma once
// Puts the fuel allowances, reasons and customers tabs into the accounting
// window's pages, and opens their lists when the window shows.
class QWidget;

namespace conta {
void AddAnagraficheTabs(QWidget* tsBenzineAgricole, QWidget* tsCausali, QWidget* tsCliFor);
void ShowAnagraficheTabs(QWidget* window);
}  // namespace conta
