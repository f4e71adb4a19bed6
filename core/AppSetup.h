#pragma once
// What the program sets up before its first window: the Italian locale, Qt's
// own texts (dialog buttons, file and print dialogs) in Italian and the
// message layer on Qt's dialogs; every window fitted to the screen it opens on.
#include <QStringList>

class QApplication;
class QCoreApplication;

// Loads Qt's Italian catalogues from Qt's translations folder into app;
// returns the catalogues loaded (none when the translations are not installed).
QStringList LoadQtItalian(QCoreApplication& app);

void SetupUserInterface(QApplication& app);
