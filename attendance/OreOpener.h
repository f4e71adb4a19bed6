#pragma once
// The hours editor of the work subsystem, reached through its registered factory.
#include <QString>

class QWidget;

// Opens the editor modally as the attendance windows do; false when none is registered.
bool OpenOreEditor(QWidget* owner, bool employees);
