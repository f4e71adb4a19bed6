/*
 * Plays the server side of SMTP for tests and records what clients send. The server thread hands
 * each accepted socket to a Session, which cuts the byte stream into lines and treats a line as
 * AUTH data, message text or a command, depending on two flags. A message builds up in the session
 * and joins the shared State when its closing dot arrives. The test reads messages and switches
 * refusals through that same State from its own thread, so both sides take its mutex.
 */
#include "SmtpSink.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

// Shared by the test's thread and the sessions. The mutex guards messages and the two refusal
// flags; tls needs no lock, as it is set before the server thread exists and stays unchanged.
struct SmtpSink::State {
  Tls tls = Tls::None;
  mutable QMutex mutex;
  QList<Message> messages;
  bool refuseAuth = false;
  bool refuseRcpt = false;
};

namespace {

class Session : public QObject {
 public:
  // The socket is the parent, so the deleteLater on disconnect frees the session with it.
  Session(QTcpSocket* s, std::shared_ptr<SmtpSink::State> st) : QObject(s), sock_(s), state_(std::move(st)) {
    connect(s, &QTcpSocket::readyRead, this, [this] { onRead(); });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    if (state_->tls == SmtpSink::Tls::Implicit) {
      // The greeting comes once the handshake is done.
      connect(ssl(), &QSslSocket::encrypted, this, [this] { say("220 sink ESMTP ready"); });
      // Runs after the encrypted signal is connected, so the greeting cannot be missed; a client
      // of implicit TLS expects no plain bytes first.
      startTls();
    } else {
      say("220 sink ESMTP ready");
    }
  }

 private:
  // Null on a plain QTcpSocket, which makes encrypted() false there; startTls() needs a real
  // QSslSocket.
  QSslSocket* ssl() const { return qobject_cast<QSslSocket*>(sock_); }
  void startTls() {
    QSslSocket* s = ssl();
    const QString dir = QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/support/tls/");
    QFile cert(dir + "server.pem"), key(dir + "server.key");
    cert.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
    conf.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    s->setSslConfiguration(conf);
    s->startServerEncryption();
  }
  bool encrypted() const { return ssl() && ssl()->isEncrypted(); }

  void say(const QByteArray& line) { sock_->write(line + "\r\n"); }

  void onRead() {
    buf_ += sock_->readAll();
    qsizetype nl;
    // A read may hold half a line or several. "NOOP\r\nDA" runs NOOP and keeps "DA" for the next
    // read. inData_ is tested anew per line, so text arriving together with DATA is still taken as
    // text.
    while ((nl = buf_.indexOf("\r\n")) >= 0) {
      const QByteArray line = buf_.left(nl);
      buf_.remove(0, nl + 2);
      if (inData_)
        dataLine(line);
      else
        command(line);
    }
  }

  void dataLine(const QByteArray& line) {
    if (line == ".") {
      inData_ = false;
      {
        QMutexLocker lock(&state_->mutex);
        msg_.encrypted = encrypted();
        state_->messages << msg_;
      }
      // The credentials stay, because one login covers later messages of the session.
      msg_ = SmtpSink::Message{{}, {}, {}, msg_.user, msg_.password, false};
      say("250 2.0.0 queued");
      return;
    }
    // Undoes dot-stuffing: "..x" is stored as ".x".
    msg_.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
  }

  void authPlain(const QByteArray& b64) {
    // The decoded form is identity, NUL, user, NUL, password: "\0anna\0pw" splits into "", "anna"
    // and "pw". value() gives an empty string for a missing part.
    const QList<QByteArray> parts = QByteArray::fromBase64(b64).split('\0');
    bool refuse;
    {
      QMutexLocker lock(&state_->mutex);
      refuse = state_->refuseAuth;
    }
    if (refuse) {
      say("535 5.7.8 authentication failed");
      return;
    }
    msg_.user = QString::fromUtf8(parts.value(1));
    msg_.password = QString::fromUtf8(parts.value(2));
    say("235 2.7.0 authenticated");
  }

  void command(const QByteArray& line) {
    // After a bare AUTH PLAIN the next line is credentials, whatever it looks like. It goes on
    // unchanged, since base64 depends on case.
    if (awaitingAuth_) {
      awaitingAuth_ = false;
      authPlain(line);
      return;
    }
    const QByteArray up = line.toUpper();
    if (up.startsWith("EHLO")) {
      // STARTTLS disappears from the offer once the session is encrypted, when the client sends
      // EHLO again.
      const bool offerTls = state_->tls == SmtpSink::Tls::StartTls && !encrypted();
      sock_->write(QByteArray("250-sink\r\n") + (offerTls ? "250-STARTTLS\r\n" : "") + "250-AUTH PLAIN\r\n250 8BITMIME\r\n");
    } else if (up == "STARTTLS" && state_->tls == SmtpSink::Tls::StartTls && !encrypted()) {
      say("220 2.0.0 ready to start TLS");
      // The go-ahead must leave unencrypted, before the handshake begins.
      sock_->flush();
      startTls();
    } else if (up.startsWith("HELO")) {
      say("250 sink");
    } else if (up.startsWith("AUTH PLAIN")) {
      const QByteArray ir = line.mid(10).trimmed();
      if (ir.isEmpty()) {
        awaitingAuth_ = true;
        say("334 ");
      } else {
        authPlain(ir);
      }
    } else if (up.startsWith("AUTH")) {
      say("504 5.5.4 mechanism not supported");
    } else if (up.startsWith("MAIL FROM:")) {
      // Drops the brackets and any parameters: "<anna> SIZE=50" becomes "anna". Clearing
      // recipients and text below discards what an abandoned message left.
      msg_.from = QString::fromUtf8(line.mid(10).trimmed()).remove('<').remove('>').section(' ', 0, 0);
      msg_.rcpt.clear();
      msg_.data.clear();
      say("250 2.1.0 ok");
    } else if (up.startsWith("RCPT TO:")) {
      bool refuse;
      {
        QMutexLocker lock(&state_->mutex);
        refuse = state_->refuseRcpt;
      }
      // The refused recipient is not recorded, but the session goes on.
      if (refuse) {
        say("550 5.1.1 no such user");
        return;
      }
      msg_.rcpt << QString::fromUtf8(line.mid(8).trimmed()).remove('<').remove('>');
      say("250 2.1.5 ok");
    } else if (up == "DATA") {
      inData_ = true;
      say("354 end with .");
    } else if (up == "RSET" || up == "NOOP") {
      say("250 ok");
    } else if (up == "QUIT") {
      say("221 bye");
      sock_->disconnectFromHost();
    } else {
      say("502 5.5.2 not implemented");
    }
  }

  QTcpSocket* sock_;
  std::shared_ptr<SmtpSink::State> state_;
  QByteArray buf_;
  bool inData_ = false;
  bool awaitingAuth_ = false;
  SmtpSink::Message msg_;
};

}  // namespace

// state_ is declared before thread_, so it exists here; the comma expression sets tls before the
// thread can accept a client. Sessions share ownership of the state.
SmtpSink::SmtpSink(Tls tls)
    : state_(std::make_shared<State>()),
      thread_((state_->tls = tls, std::make_unique<testsupport::LoopbackServerThread>(
                                      [st = state_](QTcpSocket* s) { new Session(s, st); }, tls != Tls::None))) {}

QString SmtpSink::CaFile() { return QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/support/tls/ca.pem"); }

SmtpSink::~SmtpSink() = default;

quint16 SmtpSink::port() const { return thread_->port(); }

// Returns a snapshot, which the caller can walk while sessions add more.
QList<SmtpSink::Message> SmtpSink::messages() const {
  QMutexLocker lock(&state_->mutex);
  return state_->messages;
}

// Read at each login attempt, so it also affects sessions already open.
void SmtpSink::setRefuseAuth(bool on) {
  QMutexLocker lock(&state_->mutex);
  state_->refuseAuth = on;
}

void SmtpSink::setRefuseRecipients(bool on) {
  QMutexLocker lock(&state_->mutex);
  state_->refuseRcpt = on;
}

}  // namespace testsupport
