#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) running in its own
// thread inside the test, so that a blocking client call in the test thread
// gets its answer. It serves HEAD (with Last-Modified), GET and PUT of the
// files it holds, keyed by request target ("/account/100/storage/x.png",
// "/fitosanitariwsWeb_new/EtichettaServlet?id=7", "/json"; a target given
// without a query also answers that path with any query), and fails on demand.
#include "LoopbackServer.h"
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class HttpStub {
 public:
  enum class Failure {
    Status,         // answer with the given status and a short body
    RedirectLoop,   // 302 to the same target, for ever
    Hang,           // read the request, never answer
    CloseNoAnswer,  // close the connection without a word
    Truncate,       // announce the whole body, send half of it, close
  };
  struct Request {
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
  };

  HttpStub();
  ~HttpStub();
  HttpStub(const HttpStub&) = delete;
  HttpStub& operator=(const HttpStub&) = delete;

  quint16 port() const;
  QString host() const;  // "127.0.0.1:port", as an account's web host

  // The file served at target; lastModified defaults to now.
  void setFile(const QString& target, const QByteArray& body, const QDateTime& lastModified = {});
  bool hasFile(const QString& target) const;
  QByteArray file(const QString& target) const;
  QDateTime lastModified(const QString& target) const;

  // A failure for one target, or for every target with "*".
  void fail(const QString& target, Failure kind, int status = 500);
  void clearFailures();

  QList<Request> requests() const;
  QStringList log() const;  // "HEAD /account/100/storage/x.png" ...
  void clearRequests();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<testsupport::LoopbackServerThread> thread_;
};

// RFC 1123 date as HTTP writes it.
QByteArray HttpDate(const QDateTime& t);

}  // namespace testsupport
