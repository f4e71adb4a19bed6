#pragma once
// The registry window opened by the main window's registry icon.
class QWidget;

void OpenAnagrafiche(QWidget* parent);
