#include "Login.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmLogin* frmLogin = nullptr;

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLogin");
  setWindowTitle("Login UTENTE");
  auto* lay = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  eNomeUtente = new QLineEdit(this);
  eNomeUtente->setObjectName("eNomeUtente");
  ePassword = new QLineEdit(this);
  ePassword->setObjectName("ePassword");
  ePassword->setEchoMode(QLineEdit::Password);
  form->addRow(new QLabel("Nome Utente", this), eNomeUtente);
  form->addRow(new QLabel("Password", this), ePassword);
  lay->addLayout(form);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Annulla", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  lay->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmLogin::~TfrmLogin() {
  if (frmLogin == this) frmLogin = nullptr;
}
