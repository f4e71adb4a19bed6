#pragma once
// The alert list window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMainAlert : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainAlert(QWidget* parent = nullptr);
};
