#pragma once
// SMTP client over libcurl. Implicit TLS (smtps) unless the configuration asks
// explicitly for STARTTLS or for a plain connection; the message, with its
// attachments, is written here as multipart MIME.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace plat {

enum class SmtpSecurity { ImplicitTls, StartTls, None };

// "SSL"/"TLS"/"SMTPS"/empty → implicit TLS, "STARTTLS", "NONE"/"PLAIN"; anything
// else is refused (ok false) rather than guessed.
SmtpSecurity ParseSmtpSecurity(const QString& text, bool* ok = nullptr);

struct SmtpSettings {
  QString host;
  int port = 465;
  SmtpSecurity security = SmtpSecurity::ImplicitTls;
  QString user, password;  // no authentication when user is empty
  int timeoutSec = 30;
  int connectTimeoutSec = 10;
  QString caBundle;  // CA file; empty: the system's store
};

struct MailMessage {
  QString fromName, fromAddress;
  QStringList to, cc;
  QString subject;
  QString body;  // plain text
  QStringList attachments;  // file paths
};

// The message as sent (headers, text part, base64 attachments). False, with
// the reason in *error, when an attachment cannot be read or an address is
// not a plain address.
bool BuildMimeMessage(const MailMessage& m, QByteArray* out, QString* error,
                      const QDateTime& date = QDateTime::currentDateTime());

class CurlSmtp {
 public:
  explicit CurlSmtp(const SmtpSettings& s) : settings(s) {}
  SmtpSettings settings;
  // True when the relay accepted the message.
  bool Send(const MailMessage& m, QString* error = nullptr);
};

}  // namespace plat
