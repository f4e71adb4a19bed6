#pragma once
// A TCP server on 127.0.0.1 (ephemeral port) running in its own thread, so
// that a blocking client call in the test's thread can reach it.
#include <QSemaphore>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>

namespace testsupport {

// Hands out QSslSocket connections, still plain until the session starts TLS.
class SslReadyServer : public QTcpServer {
 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* s = new QSslSocket(this);
    s->setSocketDescriptor(descriptor);
    addPendingConnection(s);
  }
};

class LoopbackServerThread : public QThread {
 public:
  // Called in the server's thread for each accepted socket (owned by the server).
  using Accept = std::function<void(QTcpSocket*)>;
  explicit LoopbackServerThread(Accept accept, bool sslSockets = false)
      : accept_(std::move(accept)), sslSockets_(sslSockets) {
    start();
    ready_.acquire();
  }
  ~LoopbackServerThread() override {
    quit();
    wait();
  }
  quint16 port() const { return port_; }

 protected:
  void run() override {
    QTcpServer plain;
    SslReadyServer ssl;
    QTcpServer& server = sslSockets_ ? static_cast<QTcpServer&>(ssl) : plain;
    server.listen(QHostAddress::LocalHost, 0);
    port_ = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        s->setParent(&server);
        accept_(s);
      }
    });
    ready_.release();
    exec();
  }

 private:
  Accept accept_;
  bool sslSockets_ = false;
  quint16 port_ = 0;
  QSemaphore ready_;
};

}  // namespace testsupport
