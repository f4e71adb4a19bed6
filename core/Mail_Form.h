#pragma once
// The composer: the opener fills sender, recipient, subject, body and the
// attachment path, shows it modally and reads inviataMAIL afterwards.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

class TfrmMAIL : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMAIL(QWidget* parent = nullptr);

  QLineEdit* eMittente;
  QLineEdit* eDestinatario;
  QLineEdit* eOggetto;
  QTextEdit* reCorpo;
  QLineEdit* eAllegato;  // hidden
  QPushButton* Button2;  // "INVIA MAIL"
  QPushButton* Button3;  // "VEDI ALLEGATO"
  QPushButton* Button4;  // "CHIUDI"

 public slots:
  void Button2Click();
  void Button3Click();
  void Button4Click();

 protected:
  void showEvent(QShowEvent* e) override;
};
