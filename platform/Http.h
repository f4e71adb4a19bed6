#pragma once
// HTTP client over libcurl: HEAD, GET to memory or to a file, PUT of a file.
// HTTPS always verifies the server certificate and speaks TLS 1.2 or later.
// Every call blocks the calling thread for at most the configured time-out.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace plat {

struct HttpSettings {
  int timeoutSec = 30;         // the whole exchange
  int connectTimeoutSec = 10;  // reaching the server
  int maxRedirects = 5;
  QString userAgent;
  QString caBundle;  // CA file; empty: the system's store
  qint64 maxBodyBytes = 64 * 1024 * 1024;    // a body kept in memory
  qint64 maxFileBytes = 1024 * 1024 * 1024;  // a body written to a file (GetToFile)
  // Called on the calling thread while a body arrives, also between packets,
  // with the bytes so far and the announced size (0 while unknown).
  std::function<void(qint64 received, qint64 expected)> progress;
};

struct HttpResult {
  bool ok = false;         // the exchange ran and the server answered 2xx
  long status = 0;         // last HTTP status, 0 when no answer
  QDateTime lastModified;  // the server's Last-Modified (UTC); invalid when not given
  QByteArray body;         // Get only
  qint64 bytes = 0;        // body bytes received, or sent by PutFile
  bool written = false;    // GetToFile: the target file was replaced
  QString error;           // why ok is false
};

class IHttp {
 public:
  virtual ~IHttp() = default;
  virtual HttpResult Head(const QString& url) = 0;
  virtual HttpResult Get(const QString& url) = 0;
  // Receives the body into a temporary file beside path and puts it in place
  // only when the exchange succeeded and the body has at least minBytes bytes,
  // so path is never left half-written. A valid fileTime becomes the file's
  // modification time.
  virtual HttpResult GetToFile(const QString& url, const QString& path, qint64 minBytes = 1,
                               const QDateTime& fileTime = {}) = 0;
  virtual HttpResult PutFile(const QString& url, const QString& path) = 0;
};

class CurlHttp : public IHttp {
 public:
  explicit CurlHttp(const HttpSettings& s = {}) : settings(s) {}
  HttpSettings settings;

  HttpResult Head(const QString& url) override;
  HttpResult Get(const QString& url) override;
  HttpResult GetToFile(const QString& url, const QString& path, qint64 minBytes = 1,
                       const QDateTime& fileTime = {}) override;
  HttpResult PutFile(const QString& url, const QString& path) override;
};

// Another client in place of libcurl's (tests); nullptr when none is set.
void SetHttpOverride(IHttp* impl);
IHttp* HttpOverride();

// Makes sure libcurl is initialised once per process (also used by Smtp).
void EnsureCurlGlobal();

}  // namespace plat
