#pragma once
// The field-work window; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmOperativita : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOperativita(QWidget* parent = nullptr);
};
