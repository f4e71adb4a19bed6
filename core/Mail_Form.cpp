/*
 * Builds the composer in code and connects its three buttons. A sending passes the field check
 * first and SendMail second, and either outcome is told in a message while the dialog stays open,
 * so a refused mail can be corrected and tried again. The result reaches the opener through
 * inviataMAIL, which is kept outside the class.
 */
#include "Mail_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "CFP.h"
#include "Mail.h"
#include "Messages.h"
#include "Storage.h"

TfrmMAIL::TfrmMAIL(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMAIL");
  setWindowTitle("INVIA MAIL");
  resize(620, 460);

  auto make = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  eMittente = make("eMittente");
  eDestinatario = make("eDestinatario");
  eOggetto = make("eOggetto");
  eAllegato = make("eAllegato");
  // Never shown, yet its text is the path that is attached on sending and opened by Button3.
  eAllegato->setVisible(false);
  reCorpo = new QTextEdit(this);
  reCorpo->setObjectName("reCorpo");
  reCorpo->setAcceptRichText(true);

  auto* form = new QFormLayout;
  form->addRow(new QLabel("MITTENTE", this), eMittente);
  form->addRow(new QLabel("DESTINATARIO", this), eDestinatario);
  form->addRow(new QLabel("OGGETTO", this), eOggetto);

  Button2 = new QPushButton("INVIA MAIL", this);
  Button2->setObjectName("Button2");
  Button3 = new QPushButton("VEDI ALLEGATO", this);
  Button3->setObjectName("Button3");
  Button4 = new QPushButton("CHIUDI", this);
  Button4->setObjectName("Button4");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addStretch();
  buttons->addWidget(Button4);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addWidget(reCorpo, 1);
  lay->addWidget(eAllegato);
  lay->addLayout(buttons);

  connect(Button2, &QPushButton::clicked, this, &TfrmMAIL::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmMAIL::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmMAIL::Button4Click);
}

// Clears the result of an earlier use, so that closing without sending leaves it false.
void TfrmMAIL::showEvent(QShowEvent* e) {
  inviataMAIL = false;
  QDialog::showEvent(e);
}

void TfrmMAIL::Button2Click() {
  const QString problems = MailProblems(eMittente->text(), eDestinatario->text(), eOggetto->text());
  if (!problems.isEmpty()) {
    plat::ShowMessage("Invio Impossibile :\r\n\r\n" + problems);
    return;
  }
  // The body goes out as plain text: formatting made in the editor is dropped.
  if (SendMail(eMittente->text(), eDestinatario->text(), eOggetto->text(), eAllegato->text(), reCorpo->toPlainText())) {
    plat::ShowMessage("Mail  Inviata con successo ");
    // Stays true for the rest of this showing, even if a further sending fails.
    inviataMAIL = true;
  } else {
    plat::ShowMessage("Mail NON inviata");
  }
}

void TfrmMAIL::Button3Click() {
  if (!eAllegato->text().isEmpty()) ShellOpenFile(eAllegato->text());
}

// Closes with the accepted result whether or not a mail was sent; only inviataMAIL tells the two
// apart.
void TfrmMAIL::Button4Click() { accept(); }
