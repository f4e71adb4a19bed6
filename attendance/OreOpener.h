#pragma once
// The hours editor of the work subsystem, reached through its registered factory.
#include <QString>

class QDialog;

// Adds the hours-editor button to a window made by BuildModulePlaceholder.
// employees: "Gestisci Ore Operatore", otherwise "Gestisci Ore TERZISTA".
void AddGestisciOreButton(QDialog* window, bool employees);
// Opens the editor modally as the attendance windows do; false when none is registered.
bool OpenOreEditor(QWidget* owner, bool employees);
