#pragma once
// A plain SMTP server on 127.0.0.1 (ephemeral port) in its own thread, keeping
// every message it accepts. It offers AUTH PLAIN and can refuse on demand.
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
  };

  SmtpSink();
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
