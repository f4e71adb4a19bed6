#pragma once
// The settings window; for now a window with its title.
#include <QDialog>

class TfrmImpostazioni : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImpostazioni(QWidget* parent = nullptr);
};
