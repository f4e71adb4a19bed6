#pragma once
// An SMTP server on 127.0.0.1 (ephemeral port) in its own thread, keeping
// every message it accepts. It offers AUTH PLAIN and can refuse on demand;
// it speaks plain SMTP, implicit TLS or STARTTLS with the test certificate of
// tests/support/tls (trusted through CaFile()).
#include "LoopbackServer.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class SmtpSink {
 public:
  struct Message {
    QString from;        // MAIL FROM address
    QStringList rcpt;    // RCPT TO addresses
    QByteArray data;     // the message as received, dot-stuffing removed
    QString user, password;  // AUTH PLAIN credentials, when given
    bool encrypted = false;  // the session ran over TLS when the message came
  };
  enum class Tls { None, Implicit, StartTls };

  explicit SmtpSink(Tls tls = Tls::None);
  static QString CaFile();
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  quint16 port() const;
  QList<Message> messages() const;
  void setRefuseAuth(bool on);        // 535 to any AUTH
  void setRefuseRecipients(bool on);  // 550 to any RCPT TO

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<testsupport::LoopbackServerThread> thread_;
};

}  // namespace testsupport
