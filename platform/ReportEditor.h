#pragma once
// The template's text, a preview of it over the pipelines at hand, and Save:
// where the designer opens a template that does not parse, to mend it.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace plat {

class Report;

class TfrmReportEditor : public QDialog {
  Q_OBJECT
 public:
  // pipelinesFrom lends its open pipelines to the preview; the ones it
  // lacks print one row of field names.
  explicit TfrmReportEditor(const QString& fileName, const Report* pipelinesFrom = nullptr, QWidget* parent = nullptr);

  QString fileName;
  QLabel* lbFile = nullptr;
  QPlainTextEdit* memTemplate = nullptr;
  QPushButton* btAnteprima = nullptr;
  QPushButton* btSalva = nullptr;
  QPushButton* btChiudi = nullptr;

  void btAnteprimaClick();
  bool btSalvaClick();
  void btChiudiClick();

 protected:
  void reject() override;

 private:
  bool confirmClose();
  const Report* source_;
};

}  // namespace plat
