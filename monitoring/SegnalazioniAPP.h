#pragma once
// The window of the reports sent from the app; until its subsystem is built, a window with its title.
#include <QDialog>

class TfrmSegnalazioniAPP : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSegnalazioniAPP(QWidget* parent = nullptr);
};
