#pragma once
// The land browser; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmMainMenuTerreni : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainMenuTerreni(QWidget* parent = nullptr);
};
