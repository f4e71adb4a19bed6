#pragma once
// The plain template editor the main window opens on a file of Reports/:
// the template's text, a preview of it over the pipelines at hand, and Save.
// ReportDesigner is the component a report module holds to open it.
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

// The end-user designer of a report: opens the editor on the template loaded
// into its report, whose pipelines feed the preview. The window comes up
// centred and keeps its size in the ini file.
class ReportDesigner {
 public:
  QString Caption = "ReportBuilder";
  Report* report = nullptr;
  QString iniFile;
  // The editor while it is shown (null otherwise).
  TfrmReportEditor* form() const { return form_; }

  // Closed like a dialog: the editor's result.
  int ShowModal(QWidget* parent = nullptr);

 private:
  TfrmReportEditor* form_ = nullptr;
};

}  // namespace plat
