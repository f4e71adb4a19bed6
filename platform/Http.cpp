/*
 * Carries out HTTP requests through libcurl and turns each outcome into an HttpResult, with an
 * Italian sentence for the user on failure. Each request makes its own Easy handle, lets setup()
 * apply the shared options, adds what its verb needs, performs the transfer and passes the code to
 * finish(). libcurl keeps raw pointers to the error buffer, the sinks and the settings, so these
 * must stay in place until the transfer ends. A sink that stops a transfer shows up as a plain
 * write error, which is why both downloads look at its over flag after finish().
 */
#include "Http.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace plat {

namespace {

IHttp* g_override = nullptr;

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

// One easy handle with its error buffer and header list, freed on scope exit.
struct Easy {
  CURL* h = nullptr;
  curl_slist* headers = nullptr;
  char err[CURL_ERROR_SIZE] = {};
  QByteArray statusLine;  // last "HTTP/1.1 404 Not Found" seen
  QByteArray urlBytes, uaBytes, caBytes, noProxyBytes;

  Easy() { h = curl_easy_init(); }
  ~Easy() {
    if (headers) curl_slist_free_all(headers);
    if (h) curl_easy_cleanup(h);
  }
  // A copy would free the handle and the list twice, and libcurl would still write to the first
  // object's err.
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
};

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* e = static_cast<Easy*>(user);
  const QByteArray line = QByteArray(data, qsizetype(size * n)).trimmed();
  // Header lines of redirects and interim answers come through here too; overwriting leaves the
  // status line of the last answer.
  if (line.startsWith("HTTP/")) e->statusLine = line;
  return size * n;
}

// A body held in memory, up to a limit: past it the transfer is aborted.
struct MemorySink {
  QByteArray body;
  qint64 limit = 0;
  bool over = false;
};

size_t toMemory(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  // Exactly the limit still fits: with a limit of 100 and 90 held, 10 more pass and 11 do not.
  // Taking fewer bytes than offered makes libcurl end with a write error.
  if (sink->body.size() + qint64(size * n) > sink->limit) {
    sink->over = true;
    return 0;
  }
  sink->body.append(data, qsizetype(size * n));
  return size * n;
}

void toMemoryLimited(CURL* h, MemorySink& sink, qint64 limit) {
  sink.limit = limit;
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, toMemory);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  // Refuses at once when the server announces too large a size; the check in toMemory covers a
  // body whose size is not known beforehand.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
}

QString tooLarge(qint64 limit) {
  return QString("Risposta del server troppo grande (oltre %1 MB): scaricamento interrotto").arg(limit / (1024 * 1024));
}

struct FileSink {
  QFile* file = nullptr;
  qint64 limit = 0;
  bool over = false;
};

size_t toFile(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const qint64 want = qint64(size * n);
  // A server that sends without end cannot fill the disk.
  if (sink->file->size() + want > sink->limit) {
    sink->over = true;
    return 0;
  }
  return sink->file->write(data, want) == want ? size * n : 0;  // a short write aborts the transfer
}

size_t fromFile(char* buffer, size_t size, size_t n, void* user) {
  const qint64 got = static_cast<QFile*>(user)->read(buffer, qint64(size * n));
  // 0 at the end of the file tells libcurl that the upload is complete; a read error must abort
  // instead, or a cut-off body would pass for a whole one.
  return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// libcurl asks to go back when it has to send the body again, for instance after a redirect.
int seekFile(void* user, curl_off_t offset, int origin) {
  auto* f = static_cast<QFile*>(user);
  if (origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  return f->seek(offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  static_cast<const HttpSettings*>(user)->progress(qint64(dlnow), qint64(dltotal));
  // Zero lets the transfer go on. The upload counts are ignored, so during a PutFile only the
  // answer's bytes are reported.
  return 0;
}

// Loopback never goes through a proxy; other addresses follow the environment.
QByteArray noProxyList() {
  QByteArray list = "localhost,127.0.0.1,::1";
  for (const char* var : {"no_proxy", "NO_PROXY"}) {
    const QByteArray v = qgetenv(var);
    if (!v.isEmpty()) list += "," + v;
  }
  return list;
}

void setup(Easy& e, const HttpSettings& s, const QString& url) {
  CURL* h = e.h;
  e.urlBytes = url.toUtf8();
  e.uaBytes = s.userAgent.toUtf8();
  e.caBytes = s.caBundle.toUtf8();
  e.noProxyBytes = noProxyList();
  curl_easy_setopt(h, CURLOPT_URL, e.urlBytes.constData());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e.err);
  // Keeps libcurl from using signals for its time-outs, which do not mix with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same two protocols, so an answer cannot send the client to a file or
  // another scheme.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(s.maxRedirects));
  curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!e.caBytes.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, e.caBytes.constData());
  // At least 1 second: zero would mean libcurl's own default for connecting, and no limit at all
  // for the whole transfer.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(qMax(1, s.connectTimeoutSec)));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, long(qMax(1, s.timeoutSec)));
  if (!e.uaBytes.isEmpty()) curl_easy_setopt(h, CURLOPT_USERAGENT, e.uaBytes.constData());
  curl_easy_setopt(h, CURLOPT_NOPROXY, e.noProxyBytes.constData());
  curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &e);
  // No "Expect: 100-continue" round trip before a PUT body.
  e.headers = curl_slist_append(e.headers, "Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, e.headers);
  if (s.progress) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<HttpSettings*>(&s));
    // libcurl leaves progress off by default; without this the callback would not run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  }
}

// What went wrong in the user's words; libcurl's own text follows for support.
QString failure(CURLcode rc, const HttpSettings& s) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      return QString("Il server non ha risposto entro %1 secondi").arg(qMax(1, s.timeoutSec));
    case CURLE_TOO_MANY_REDIRECTS: return "Il server rimanda ad altri indirizzi senza fine";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "Risposta del server incompleta o interrotta";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "Server non trovato: controllare l'indirizzo e la connessione";
    case CURLE_COULDNT_CONNECT: return "Impossibile collegarsi al server";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: return "Connessione sicura con il server non riuscita";
    default: return "Errore di comunicazione con il server";
  }
}

void finish(Easy& e, CURLcode rc, HttpResult& r, const HttpSettings& s) {
  // Read before the code is judged, so a broken transfer still reports the status it got.
  curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &r.status);
  curl_off_t ft = -1;
  if (curl_easy_getinfo(e.h, CURLINFO_FILETIME_T, &ft) == CURLE_OK && ft >= 0)
    r.lastModified = QDateTime::fromSecsSinceEpoch(qint64(ft), Qt::UTC);
  // A 200 whose body broke off is still a failure, so the transfer code outranks the status.
  if (rc != CURLE_OK) {
    r.ok = false;
    r.error = failure(rc, s) + " (" + (e.err[0] ? QString::fromUtf8(e.err) : QString::fromUtf8(curl_easy_strerror(rc))) +
              ")";
    return;
  }
  r.ok = r.status >= 200 && r.status < 300;
  if (!r.ok)
    r.error = "Il server ha risposto con un errore: " +
              (e.statusLine.isEmpty() ? QString("HTTP %1").arg(r.status) : QString::fromLatin1(e.statusLine));
}

HttpResult noHandle() {
  HttpResult r;
  r.error = "libcurl non disponibile";
  return r;
}

}  // namespace

// A function's static is built once even when several threads arrive together, and is cleaned up
// at process exit.
void EnsureCurlGlobal() { static CurlGlobal g; }

// Only the pointer is kept, so the object must outlive its use; CurlHttp itself does not look at
// it.
void SetHttpOverride(IHttp* impl) { g_override = impl; }
IHttp* HttpOverride() { return g_override; }

HttpResult CurlHttp::Head(const QString& url) {
  EnsureCurlGlobal();
  Easy e;
  if (!e.h) return noHandle();
  setup(e, settings, url);
  curl_easy_setopt(e.h, CURLOPT_NOBODY, 1L);
  HttpResult r;
  finish(e, curl_easy_perform(e.h), r, settings);
  return r;
}

HttpResult CurlHttp::Get(const QString& url) {
  EnsureCurlGlobal();
  Easy e;
  if (!e.h) return noHandle();
  setup(e, settings, url);
  HttpResult r;
  MemorySink sink;
  toMemoryLimited(e.h, sink, settings.maxBodyBytes);
  const CURLcode rc = curl_easy_perform(e.h);
  finish(e, rc, r, settings);
  // finish() knows a stop by the sink only as a write error; the sentence is replaced by the real
  // cause.
  if (sink.over || rc == CURLE_FILESIZE_EXCEEDED) r.error = tooLarge(settings.maxBodyBytes);
  r.body = std::move(sink.body);
  // Counted before the body is cleared, so a failed answer still tells how much arrived.
  r.bytes = r.body.size();
  if (!r.ok) r.body.clear();
  return r;
}

HttpResult CurlHttp::GetToFile(const QString& url, const QString& path, qint64 minBytes, const QDateTime& fileTime) {
  EnsureCurlGlobal();
  HttpResult r;
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath())) {
    r.error = "Impossibile creare la cartella " + target.absolutePath();
    return r;
  }
  // Beside the target, so that the rename stays within one directory and replaces the file in one
  // step.
  QTemporaryFile tmp(target.absoluteFilePath() + ".XXXXXX.part");
  tmp.setAutoRemove(true);  // whatever goes wrong, the partial body goes with it
  if (!tmp.open()) {
    r.error = "Impossibile scrivere in " + target.absolutePath() + ": " + tmp.errorString();
    return r;
  }
  Easy e;
  if (!e.h) return noHandle();
  setup(e, settings, url);
  FileSink sink{&tmp, settings.maxFileBytes};
  curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, toFile);
  curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(e.h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.maxFileBytes));
  const CURLcode rc = curl_easy_perform(e.h);
  finish(e, rc, r, settings);
  if (sink.over || rc == CURLE_FILESIZE_EXCEEDED) {
    r.ok = false;
    r.error = tooLarge(settings.maxFileBytes);
    return r;
  }
  if (rc == CURLE_WRITE_ERROR)
    r.error = "Errore di scrittura del file " + path + " (" + tmp.errorString() +
              "): il disco può essere pieno o non scrivibile. Liberare spazio e riprovare.";
  // The page that comes with a 404, for example, is dropped along with the temporary file.
  if (!r.ok) return r;
  // Bytes still buffered may meet a full disk only now, so this comes before the old file is
  // replaced.
  if (!tmp.flush()) {
    r.ok = false;
    r.error = "Errore di scrittura del file " + path + ": " + tmp.errorString();
    return r;
  }
  r.bytes = tmp.size();
  // ok stays true here while written stays false, so a caller has to look at written to know
  // whether the file changed.
  if (r.bytes < minBytes) return r;  // too short to be the file: the old copy stays
  // An ordinary file once in place, not a private temporary one.
  tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
  // Set after the last write, which would otherwise move the time to now.
  if (fileTime.isValid()) tmp.setFileTime(fileTime, QFileDevice::FileModificationTime);
  const QString tmpName = tmp.fileName();
  tmp.close();
  std::error_code ec;
  // Unlike QFile::rename, this one replaces an existing target.
  std::filesystem::rename(std::filesystem::path(tmpName.toStdU16String()),
                          std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
  if (ec) {
    r.ok = false;
    r.error = "Impossibile sostituire il file " + path + ": " + QString::fromStdString(ec.message());
    return r;
  }
  tmp.setAutoRemove(false);
  r.written = true;
  return r;
}

HttpResult CurlHttp::PutFile(const QString& url, const QString& path) {
  EnsureCurlGlobal();
  HttpResult r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    r.error = "Impossibile aprire il file " + path + ": " + f.errorString();
    return r;
  }
  Easy e;
  if (!e.h) return noHandle();
  setup(e, settings, url);
  curl_easy_setopt(e.h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e.h, CURLOPT_READFUNCTION, fromFile);
  curl_easy_setopt(e.h, CURLOPT_READDATA, &f);
  curl_easy_setopt(e.h, CURLOPT_SEEKFUNCTION, seekFile);
  curl_easy_setopt(e.h, CURLOPT_SEEKDATA, &f);
  curl_easy_setopt(e.h, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
  // Without a sink libcurl would print the server's answer on standard output; the collected text
  // is not passed on.
  MemorySink answer;
  toMemoryLimited(e.h, answer, settings.maxBodyBytes);
  finish(e, curl_easy_perform(e.h), r, settings);
  if (r.ok) r.bytes = f.size();
  return r;
}

}  // namespace plat
