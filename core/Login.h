#pragma once
// The login dialog with which an office user opens a customer account.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class TfrmLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmLogin(QWidget* parent = nullptr);
  ~TfrmLogin() override;

  QLineEdit* eNomeUtente;
  QLineEdit* ePassword;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// The instance created at start-up; it is never shown.
extern TfrmLogin* frmLogin;
