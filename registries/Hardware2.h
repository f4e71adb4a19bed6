#pragma once
// The device editor of the field devices (hubs, weather stations, cameras).
#include <QDialog>

class TfrmHardware2 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmHardware2(QWidget* parent = nullptr);
  ~TfrmHardware2() override;
};

// The instance created at start-up; no code shows it.
extern TfrmHardware2* frmHardware2;
