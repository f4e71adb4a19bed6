#pragma once
// The field dashboard and the camera evaluation window.
#include <QDialog>

class TfrmControlloVisivo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmControlloVisivo(QWidget* parent = nullptr);
  ~TfrmControlloVisivo() override;
};

class TfrmCVisivoValutazione : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCVisivoValutazione(QWidget* parent = nullptr);
  ~TfrmCVisivoValutazione() override;
};

// Hidden instances created at start-up and kept until the program ends.
extern TfrmControlloVisivo* frmControlloVisivo;
extern TfrmCVisivoValutazione* frmCVisivoValutazione;
