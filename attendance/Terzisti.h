#pragma once
// The contractors window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmTerzisti : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTerzisti(QWidget* parent = nullptr);
};
