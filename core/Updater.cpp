/*
 * Records each request to start the updater in a run-wide list, then passes it to an installed
 * starter function. Without one it writes the command to stderr and reports failure.
 */
#include "Updater.h"

#include <QTextStream>

namespace {
UpdaterStarter& starter() {
  static UpdaterStarter s;
  return s;
}
}  // namespace

QString DescribeUpdaterCommand(const UpdaterCommand& c) {
  QString s = c.program;
  for (const QString& a : c.arguments) s += " " + a;
  if (c.elevated) s += " (elevato)";
  return s;
}

QList<UpdaterCommand>& UpdaterRequests() {
  static QList<UpdaterCommand> list;
  return list;
}

void SetUpdaterStarter(UpdaterStarter s) { starter() = std::move(s); }

bool StartUpdater(const UpdaterCommand& c) {
  // Recorded before the starter runs, so a failed start is listed too.
  UpdaterRequests() << c;
  if (starter()) return starter()(c);
  // No elevated start outside Windows: say what would have run.
  QTextStream(stderr) << "Aggiornamento: avvio non disponibile su questo sistema: " << DescribeUpdaterCommand(c)
                      << " in " << c.folder << "\n";
  return false;
}
