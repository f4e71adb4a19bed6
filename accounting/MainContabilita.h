#pragma once
// The accounting window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMainContabilita : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainContabilita(QWidget* parent = nullptr);
};
