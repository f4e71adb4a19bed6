#pragma once
// The harvest and specifications window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMainRaccolta : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainRaccolta(QWidget* parent = nullptr);
};
