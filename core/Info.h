#pragma once
// A text pop-up: the caller sets caption, width, position and the text of
// reInfo, shows it modally and frees it.
#include <QDialog>

class QTextEdit;

class TfrmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);
  QTextEdit* reInfo = nullptr;
};
