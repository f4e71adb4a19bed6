#pragma once
// The windows of the subsystems live in libraries above the core; each
// subsystem registers, with its one Register function, an opener per window
// class, and the core and the other subsystems open them by that name only.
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

// Record editors another subsystem opens on its own data set (through
// OpenForm): the subsystem registers how to make the window; the caller sets
// its public values as Qt properties before showing it.
using ModuleFactory = std::function<QDialog*(QWidget* owner)>;
// A null factory removes it.
void SetModuleFactory(const QString& module, ModuleFactory factory);
// Null when none is registered.
ModuleFactory GetModuleFactory(const QString& module);

// Windows a subsystem keeps for the whole session: made once the program is
// connected, freed (in reverse order) when it ends.
void AddSessionWindows(std::function<void()> make, std::function<void()> free);
void MakeSessionWindows();
void FreeSessionWindows();

// The inside of a module window whose subsystem is still to come: its title
// and a close button.
void BuildModulePlaceholder(QDialog* window, const QString& title);
