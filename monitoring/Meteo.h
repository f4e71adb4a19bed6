#pragma once
// The weather window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMeteo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMeteo(QWidget* parent = nullptr);
};
