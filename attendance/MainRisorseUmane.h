#pragma once
// The human-resources window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMainRisorseUmane : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainRisorseUmane(QWidget* parent = nullptr);
};
