#pragma once
// Plain e-mail through the installation's SMTP relay, sent as "noReply" with
// the user's own address in copy.
#include <QString>

#include "Smtp.h"

// The relay as the installation configures it.
plat::SmtpSettings MailRelaySettings();

// True when the relay accepted the message.
bool SendMail(const QString& mailFROM, const QString& mailTO, const QString& Oggetto, const QString& nfAllegato,
              const QString& Corpo);

// The composer's check: the lines of what is missing or wrong, empty when the
// message may go.
QString MailProblems(const QString& mittente, const QString& destinatario, const QString& oggetto);
