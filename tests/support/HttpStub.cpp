/*
 * Answers HTTP requests from a client in the test thread with stored files or failures set
 * beforehand. Each accepted socket gets a Connection in the server's thread, which gathers one
 * request, logs it, looks up a failure rule or a file for its target, then answers and closes,
 * unless the rule is to hang. The test thread sets files and rules and reads the log through
 * HttpStub's methods. Both threads meet in State, whose contents are touched only under its mutex.
 */
#include "HttpStub.h"

#include <QLocale>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <optional>

namespace testsupport {

struct HttpStub::State {
  mutable QMutex mutex;
  struct File {
    QByteArray body;
    QDateTime lastModified;
  };
  QHash<QString, File> files;
  struct Rule {
    Failure kind;
    int status;
  };
  // The key "*" stands for every target without a rule of its own.
  QHash<QString, Rule> failures;
  QList<Request> requests;
};

QByteArray HttpDate(const QDateTime& t) {
  // The suffix is a literal, so the time must be UTC first: 14:05 at UTC+2 becomes 12:05 GMT. The
  // C locale keeps day and month names English whatever the machine's language.
  return QLocale::c().toString(t.toUTC(), "ddd, dd MMM yyyy hh:mm:ss").toLatin1() + " GMT";
}

namespace {

// Pages are shown by a browser in the tests; everything else is a file to save.
QByteArray ContentType(const QByteArray& body) {
  const QByteArray start = body.left(64).trimmed().toLower();
  if (start.startsWith("<!doctype html") || start.startsWith("<html")) return "text/html; charset=utf-8";
  return "application/octet-stream";
}

QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // An unlisted status still gets a complete status line, such as "418 Status".
    default: return "Status";
  }
}

QByteArray head(int status, const QList<QByteArray>& headers) {
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + " " + reason(status) + "\r\n";
  for (const QByteArray& h : headers) r += h + "\r\n";
  r += "Connection: close\r\n\r\n";
  return r;
}

// One connection: reads one request, answers, closes.
class Connection : public QObject {
 public:
  // As a child of the socket, the connection is destroyed with it, so nobody has to keep the
  // pointer.
  Connection(QTcpSocket* s, std::shared_ptr<HttpStub::State> st) : QObject(s), sock_(s), state_(std::move(st)) {
    connect(s, &QTcpSocket::readyRead, this, [this] { onRead(); });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  }

 private:
  void onRead() {
    if (done_) {
      sock_->readAll();
      return;
    }
    buf_ += sock_->readAll();
    const qsizetype end = buf_.indexOf("\r\n\r\n");
    // The blank line may come in a later packet; buf_ keeps what has arrived until then.
    if (end < 0) return;
    HttpStub::Request req;
    const QList<QByteArray> lines = buf_.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      const QByteArray l = lines[i].trimmed();
      const qsizetype c = l.indexOf(':');
      // A line without a name before its colon is skipped; a repeated header keeps its last value.
      if (c > 0) req.headers.insert(l.left(c).trimmed().toLower(), l.mid(c + 1).trimmed());
    }
    const qint64 len = req.headers.value("content-length", "0").toLongLong();
    // With the blank line at 50 and 60 bytes read, 6 body bytes are there; a length of 10 waits
    // for the next readyRead, which parses the head again.
    if (buf_.size() - (end + 4) < len) return;  // body still coming
    req.body = buf_.mid(end + 4, len);
    done_ = true;
    answer(req);
  }

  void answer(const HttpStub::Request& req) {
    const QString full = QString::fromUtf8(req.target);
    // A target is answered by its path whatever the query, unless the full
    // target was given; the log keeps the full target.
    QString target = full;
    {
      QMutexLocker lock(&state_->mutex);
      const QString path = full.section('?', 0, 0);
      // With only "/json" known, "/json?id=7" becomes "/json". When neither form is known the
      // target stays whole, so a PUT is stored with its query.
      if (!state_->files.contains(full) && !state_->failures.contains(full) &&
          (state_->files.contains(path) || state_->failures.contains(path)))
        target = path;
    }
    std::optional<HttpStub::State::Rule> rule;
    {
      QMutexLocker lock(&state_->mutex);
      // Logged before any answer goes out, so a client that has its answer finds its request in
      // the log, and a hung request is there too.
      state_->requests << req;
      if (state_->failures.contains(target))
        rule = state_->failures.value(target);
      else if (state_->failures.contains("*"))
        rule = state_->failures.value("*");
    }
    if (rule) {
      switch (rule->kind) {
        case HttpStub::Failure::Hang: return;
        case HttpStub::Failure::CloseNoAnswer: sock_->abort(); return;
        case HttpStub::Failure::RedirectLoop:
          send(head(302, {"Location: " + req.target, "Content-Length: 0"}));
          return;
        case HttpStub::Failure::Status: {
          const QByteArray body = "error " + QByteArray::number(rule->status);
          // HEAD gets the length the body would have, 9 for "error 503", but not the body.
          send(head(rule->status, {"Content-Length: " + QByteArray::number(body.size())}) +
               (req.method == "HEAD" ? QByteArray() : body));
          return;
        }
        case HttpStub::Failure::Truncate: break;  // below, with the file
      }
    }
    if (req.method == "PUT") {
      {
        QMutexLocker lock(&state_->mutex);
        state_->files[target] = {req.body, QDateTime::currentDateTimeUtc()};
      }
      send(head(201, {"Content-Length: 0"}));
      return;
    }
    HttpStub::State::File f;
    bool found;
    {
      QMutexLocker lock(&state_->mutex);
      found = state_->files.contains(target);
      if (found) f = state_->files.value(target);
    }
    if (!found) {
      send(head(404, {"Content-Length: 9"}) + (req.method == "HEAD" ? QByteArray() : QByteArray("Not Found")));
      return;
    }
    const QByteArray h = head(200, {"Content-Length: " + QByteArray::number(f.body.size()),
                                    "Last-Modified: " + HttpDate(f.lastModified),
                                    "Content-Type: " + ContentType(f.body)});
    if (req.method == "HEAD") {
      send(h);
    } else if (rule && rule->kind == HttpStub::Failure::Truncate) {
      // Only a GET of a known file is truncated: a 9-byte body is announced as 9 and sent as 4.
      sock_->write(h + f.body.left(f.body.size() / 2));
      sock_->flush();
      sock_->disconnectFromHost();
    } else {
      send(h + f.body);
    }
  }

  void send(const QByteArray& data) {
    sock_->write(data);
    sock_->disconnectFromHost();  // after the pending bytes are written
  }

  QTcpSocket* sock_;
  std::shared_ptr<HttpStub::State> state_;
  QByteArray buf_;
  bool done_ = false;
};

}  // namespace

// The accept function holds its own share of the state, so state_ must be built before thread_.
// The thread's constructor returns after the server's listen call, so port() can be read at once.
HttpStub::HttpStub()
    : state_(std::make_shared<State>()),
      thread_(std::make_unique<testsupport::LoopbackServerThread>(
          [st = state_](QTcpSocket* s) { new Connection(s, st); })) {}

HttpStub::~HttpStub() = default;

quint16 HttpStub::port() const { return thread_->port(); }
QString HttpStub::host() const { return "127.0.0.1:" + QString::number(port()); }

void HttpStub::setFile(const QString& target, const QByteArray& body, const QDateTime& lastModified) {
  QMutexLocker lock(&state_->mutex);
  state_->files[target] = {body, lastModified.isValid() ? lastModified : QDateTime::currentDateTimeUtc()};
}

bool HttpStub::hasFile(const QString& target) const {
  QMutexLocker lock(&state_->mutex);
  return state_->files.contains(target);
}

QByteArray HttpStub::file(const QString& target) const {
  QMutexLocker lock(&state_->mutex);
  // An unknown target gives an empty array, the same as an empty file; hasFile() tells them apart.
  return state_->files.value(target).body;
}

QDateTime HttpStub::lastModified(const QString& target) const {
  QMutexLocker lock(&state_->mutex);
  return state_->files.value(target).lastModified;
}

void HttpStub::fail(const QString& target, Failure kind, int status) {
  QMutexLocker lock(&state_->mutex);
  // A second call for the same target replaces its rule; status counts only for Failure::Status.
  state_->failures[target] = {kind, status};
}

void HttpStub::clearFailures() {
  QMutexLocker lock(&state_->mutex);
  state_->failures.clear();
}

QList<HttpStub::Request> HttpStub::requests() const {
  QMutexLocker lock(&state_->mutex);
  return state_->requests;
}

QStringList HttpStub::log() const {
  QStringList r;
  // requests() takes the lock itself; holding it here as well would deadlock, as QMutex is not
  // recursive.
  for (const Request& q : requests()) r << QString::fromUtf8(q.method + " " + q.target);
  return r;
}

void HttpStub::clearRequests() {
  QMutexLocker lock(&state_->mutex);
  state_->requests.clear();
}

}  // namespace testsupport
