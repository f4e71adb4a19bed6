#pragma once
// The wire order: metres of rows turned into rolls of stainless wire, line by
// line, with a summary by diameter and roll weight. Nothing is stored.
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <memory>

#include "RecordEditor.h"

namespace Ui {
class TfrmOrdinaMateriali;
}

class TfrmOrdinaMateriali : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmOrdinaMateriali(QWidget* parent = nullptr);
  ~TfrmOrdinaMateriali() override;

  static constexpr int kLines = 7;
  QLineEdit *eMLunghezzaFilari, *eNFilari, *eNPiante, *eNTestate, *eNPali, *eNTondini;
  QComboBox* cbDiametro[kLines];
  QComboBox* cbRotolodaKg[kLines];
  QLineEdit* eSviluppo[kLines];
  QLineEdit* eNRotoli[kLines];
  QTextEdit* reRiepilogo;

 public slots:
  // Choosing or leaving either combo of line (0-based).
  void calcolaRotoli(int line);
  void rebuildSummary();

 private:
  std::unique_ptr<Ui::TfrmOrdinaMateriali> ui;
};
