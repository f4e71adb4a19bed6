#pragma once
// The module windows the main window opens live in libraries above the core;
// the program registers one opener per window class at start and the main
// window calls them by that name.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

using ModuleOpener = std::function<void(QWidget* owner)>;

// module: the window class ("TfrmMainQDC"). A null opener removes it.
void SetModuleOpener(const QString& module, ModuleOpener opener);
bool HasModuleOpener(const QString& module);
// Runs the module's opener; false when none is registered.
bool OpenModule(const QString& module, QWidget* owner);

// The inside of a module window whose subsystem is still to come: its title
// and a close button.
void BuildModulePlaceholder(QDialog* window, const QString& title);
