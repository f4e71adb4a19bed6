#pragma once
// The hidden shared form of the user-interface functions: it holds what those
// functions share (HTTP clients, the grid pictures).
#include <QWidget>

class TfrmVCLCFP : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmVCLCFP(QWidget* parent = nullptr);
  ~TfrmVCLCFP() override;
};

extern TfrmVCLCFP* frmVCLCFP;
