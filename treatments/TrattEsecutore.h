#pragma once
// Who makes a done treatment: the executing firm with its picture, its
// operators holding a valid plant-protection licence and its sprayers. Its
// widgets stay in the window's form.
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace Ui {
class TfrmTrattamentiProgram;
}

class TrattEsecutore : public QObject {
  Q_OBJECT
 public:
  TrattEsecutore(Ui::TfrmTrattamentiProgram* ui, QObject* parent);

  // The firm chosen (0 for none) with its operators and sprayers; a firm
  // without a licensed operator is told, naming those whose licence ran out.
  int scegli();
  // Ticks the operators of a stored list ("0001,0002").
  void spuntaOperatori(const QString& ids);
  QList<int> operatori() const;
  // The names of the operators ticked, joined by commas.
  QString nomiOperatori() const;
  std::optional<int> attrezzatura() const;

 private:
  Ui::TfrmTrattamentiProgram* ui;
};
