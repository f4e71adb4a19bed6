/*
 * Turns the installation's settings into SMTP relay settings and sends one message through them,
 * blocking until the relay has answered and reporting the outcome as a bool. The check of the
 * fields stands apart: SendMail doesn't run MailProblems, so a caller that wants it calls it
 * first.
 */
#include "Mail.h"

#include <QApplication>
#include <QFile>

#include "Installation.h"
#include "Messages.h"

plat::SmtpSettings MailRelaySettings() {
  const InstallConfig& c = Installation();
  plat::SmtpSettings s;
  s.host = c.smtpHost;
  // A port or timeout of zero or less counts as not configured and takes the fixed value beside
  // it.
  s.port = c.smtpPort > 0 ? c.smtpPort : 465;
  bool known = false;
  s.security = plat::ParseSmtpSecurity(c.smtpSecurity, &known);
  if (!known) s.host.clear();  // an unknown setting never falls back to an unprotected connection
  s.user = c.smtpUser;
  s.password = c.smtpPassword;
  s.timeoutSec = c.smtpTimeout > 0 ? c.smtpTimeout : 30;
  s.connectTimeoutSec = c.httpConnectTimeout > 0 ? c.httpConnectTimeout : 10;
  s.caBundle = c.caBundle;
  return s;
}

bool SendMail(const QString& mailFROM, const QString& mailTO, const QString& Oggetto, const QString& nfAllegato,
              const QString& Corpo) {
  // An empty path means no attachment; a path to a missing file stops the sending before the relay
  // is contacted.
  if (!nfAllegato.isEmpty() && !QFile::exists(nfAllegato)) {
    plat::ShowMessage("Non trovo il file da allegare.Impossibile proseguire");
    return false;
  }
  plat::MailMessage m;
  m.fromName = "noReply";
  m.fromAddress = Installation().mailFromAddress;
  m.to << mailTO;
  if (!mailFROM.isEmpty()) m.cc << mailFROM;
  m.subject = Oggetto;
  m.body = Corpo;
  if (!nfAllegato.isEmpty()) m.attachments << nfAllegato;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Lets the wait cursor appear before Send blocks, while clicks and keys are held back so that a
  // second sending can't start from here.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  plat::CurlSmtp client(MailRelaySettings());
  const bool sent = client.Send(m);
  QApplication::restoreOverrideCursor();
  return sent;
}

// An empty address yields two lines, the missing one and the invalid one, since it has no "@"
// either.
QString MailProblems(const QString& mittente, const QString& destinatario, const QString& oggetto) {
  QString p;
  if (mittente.isEmpty()) p += "- Mail Mittente\r\n";
  if (!mittente.contains('@')) p += "- Indirizzo Mail Mittente NON Valido \r\n" + mittente + "\r\n";
  if (destinatario.isEmpty()) p += "- Mail Destinatario\r\n";
  if (!destinatario.contains('@')) p += "- Indirizzo Mail Destinatario NON Valido \r\n" + destinatario + "\r\n";
  if (oggetto.isEmpty()) p += "- Nessun Oggetto\r\n";
  return p;
}
