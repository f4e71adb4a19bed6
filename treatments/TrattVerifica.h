#pragma once
// The treatment editor's checks: the list of checks to run, the verdict and
// report of the last run, and the blinking warning of what is still missing
// to save. Its widgets stay in the window's form.
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "TrattamentiRules.h"

namespace Ui {
class TfrmTrattamentiProgram;
}

class TrattVerifica : public QObject {
  Q_OBJECT
 public:
  TrattVerifica(Ui::TfrmTrattamentiProgram* ui, QObject* parent);

  // No check run on what is chosen now: the report is emptied and the verdict
  // hidden. Returns the verdict that holds until a check runs.
  QString azzera();
  void mostraVerdetto(bool mostra);
  // The verdict stored with a row, shown when mostra.
  void verdettoSalvato(const QString& note, bool mostra);
  // The codes of the checks ticked (100 the first).
  QSet<int> spuntati() const;
  void spuntaTutti();
  // The report and verdict of a run.
  void esito(const ControlliOut& o);
  // The lines of what is missing to save; none: the warning stops.
  void mancanti(const QString& lines);

 private:
  Ui::TfrmTrattamentiProgram* ui;
  QTimer lampeggio_;
};
