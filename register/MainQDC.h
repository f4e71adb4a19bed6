#pragma once
// The treatments register window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMainQDC : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainQDC(QWidget* parent = nullptr);
};
