#include "AppSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Messages.h"
#include "ScreenFit.h"
#include "Widgets.h"

QStringList LoadQtItalian(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QStringList loaded;
  for (const char* name : {"qtbase"}) {
    auto* t = new QTranslator(&app);
    if (t->load(QLocale(QLocale::Italian, QLocale::Italy), name, "_", folder) && app.installTranslator(t)) {
      loaded << name;
    } else {
      delete t;
    }
  }
  return loaded;
}

void SetupUserInterface(QApplication& app) {
  // Dates, month names, calendars and decimals are Italian whatever the system's locale.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  LoadQtItalian(app);
  plat::UseQtDialogs();
  // Long names shrink in their combos instead of widening the windows past the screen.
  plat::InstallComboBound(&app);
  // Every window opens whole on a laptop's screen.
  plat::InstallScreenFit(&app);
}
