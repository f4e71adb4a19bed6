// The HTTP client against the loopback stub: what reaches the disk, and how
// long a bad server can hold the caller.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "Http.h"
#include "HttpStub.h"
#include "LoopbackServer.h"

using testsupport::HttpStub;

namespace {

// Each test gets its own folder, stub server and client. A test sets up the stub path by path,
// makes one client call at a time, then compares the returned result with what is in the folder or
// what the stub recorded. The size limits are left at their defaults here, and a test that needs a
// small one lowers it before its first call.
class HttpClient : public ::testing::Test {
 protected:
  HttpClient() {
    plat::HttpSettings s;
    // With both limits at two seconds, a call may spend up to 4 s in all, which is where the 4500
    // ms bound in the timing tests comes from. The message expected for a hanging server also
    // names 2 seconds.
    s.timeoutSec = 2;
    s.connectTimeoutSec = 2;
    http.settings = s;
  }
  QString url(const QString& target) const { return "http://" + stub.host() + target; }
  QString path(const QString& name) const { return dir.filePath(name); }
  // Nothing but the named files in the folder: no partial body left behind.
  QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files); }
  // A file that cannot be opened reads as empty, so a missing file and an empty one look the same;
  // the tests compare with non-empty content.
  static QByteArray readAll(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void write(const QString& p, const QByteArray& data) {
    QFile f(p);
    // A failed ASSERT leaves only this helper, and the calling test goes on. It compiles here
    // because the function returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }

  // Members are destroyed in reverse order: the client first, then the stub, and the folder last,
  // when nothing can write into it any more.
  QTemporaryDir dir;
  HttpStub stub;
  plat::CurlHttp http;
};

TEST_F(HttpClient, HeadGivesStatusAndLastModified) {
  // Whole seconds in UTC, because an HTTP date carries nothing finer and the comparison below is
  // exact.
  const QDateTime lm = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC);
  stub.setFile("/a.png", "12345", lm);
  const plat::HttpResult r = http.Head(url("/a.png"));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.lastModified, lm);
  EXPECT_TRUE(r.body.isEmpty());

  const plat::HttpResult missing = http.Head(url("/none.png"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error, "Il server ha risposto con un errore: HTTP/1.1 404 Not Found");
}

TEST_F(HttpClient, GetToFileReplacesOnlyWithACompleteBody) {
  const QString target = path("doc.pdf");
  write(target, "old copy");
  const QDateTime lm = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC);
  stub.setFile("/doc.pdf", QByteArray(200, 'x'), lm);

  // The third argument is the least number of bytes that may replace the target; the fourth is the
  // time the saved file is expected to carry.
  plat::HttpResult r = http.GetToFile(url("/doc.pdf"), target, 1, lm);
  EXPECT_TRUE(r.ok && r.written) << r.error.toStdString();
  EXPECT_EQ(readAll(target), QByteArray(200, 'x'));
  EXPECT_EQ(QFileInfo(target).lastModified().toUTC(), lm);

  // Shorter than asked for: the old file stays, nothing else is left.
  stub.setFile("/short.pdf", QByteArray(100, 'y'));
  // 100 bytes arrive where 101 are asked for. The transfer itself succeeded, so ok stays true and
  // only written tells that the target was not replaced; a caller has to look at both.
  r = http.GetToFile(url("/short.pdf"), target, 101);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.bytes, 100);
  EXPECT_EQ(readAll(target), QByteArray(200, 'x'));

  // A body cut off half-way, an error status, a dropped connection.
  stub.setFile("/cut.pdf", QByteArray(100000, 'z'));
  stub.fail("/cut.pdf", HttpStub::Failure::Truncate);
  stub.fail("/err.pdf", HttpStub::Failure::Status, 500);
  stub.fail("/drop.pdf", HttpStub::Failure::CloseNoAnswer);
  // The minimum is 1 byte, so the length rule alone cannot explain a refusal of the cut body.
  // /missing.pdf was never given to the stub and gets its 404.
  for (const char* t : {"/cut.pdf", "/err.pdf", "/drop.pdf", "/missing.pdf"}) {
    r = http.GetToFile(url(t), target, 1);
    EXPECT_FALSE(r.ok) << t;
    EXPECT_FALSE(r.written) << t;
    EXPECT_FALSE(r.error.isEmpty()) << t;
    EXPECT_EQ(readAll(target), QByteArray(200, 'x')) << t;
  }
  // Looked at once after all the failures, so a leftover from any of them would show here.
  EXPECT_EQ(filesInDir(), QStringList{"doc.pdf"});
}

TEST_F(HttpClient, LargeBodyArrivesWhole) {
  QByteArray big(4 * 1024 * 1024, '\0');  // many chunks, well within the time-out on a busy machine
  // Marks the start of each 4096-byte block with its number, 1024 blocks in all; the mark wraps
  // after 256 blocks. A lost or swapped block then changes the content even if the length is
  // right.
  for (qsizetype i = 0; i < big.size(); i += 4096) big[i] = char(i / 4096);
  stub.setFile("/big.bin", big);
  const plat::HttpResult r = http.GetToFile(url("/big.bin"), path("big.bin"), 1);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.bytes, big.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two 4 MB arrays.
  EXPECT_TRUE(readAll(path("big.bin")) == big);
}

TEST_F(HttpClient, GetRefusesABodyPastItsLimit) {
  // A hostile or broken server cannot fill the memory: past the limit the call fails with a message.
  http.settings.maxBodyBytes = 1024 * 1024;
  // The limit itself is still allowed: 1048576 bytes pass and 1048577 fail.
  const struct {
    qsizetype size;
    bool ok;
  } cases[] = {{1024 * 1024, true}, {1024 * 1024 + 1, false}, {3 * 1024 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    stub.setFile("/body", QByteArray(c.size, 'x'));
    const plat::HttpResult r = http.Get(url("/body"));
    EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
    // A refused body comes back empty, not cut to the first megabyte.
    EXPECT_EQ(r.body.size(), c.ok ? c.size : 0);
    if (!c.ok) {
      EXPECT_TRUE(r.error.startsWith("Risposta del server troppo grande (oltre 1 MB)")) << r.error.toStdString();
    }
  }
}

TEST_F(HttpClient, GetToFileRefusesABodyPastItsLimit) {
  // Nor can it fill the disk: past the limit nothing is written, the old copy stays.
  http.settings.maxFileBytes = 1024 * 1024;
  const QString target = path("doc.bin");
  write(target, "old copy");
  const struct {
    qsizetype size;
    bool ok;
  } cases[] = {{1024 * 1024, true}, {1024 * 1024 + 1, false}, {5 * 1024 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    stub.setFile("/file", QByteArray(c.size, 'x'));
    const plat::HttpResult r = http.GetToFile(url("/file"), target, 1);
    EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
    // Past the limit both ok and written are false, unlike a body that is merely too short, where
    // ok stays true.
    EXPECT_EQ(r.written, c.ok);
    if (!c.ok) {
      EXPECT_TRUE(r.error.startsWith("Risposta del server troppo grande (oltre 1 MB)")) << r.error.toStdString();
      EXPECT_EQ(readAll(target), QByteArray("old copy"));
    }
    EXPECT_EQ(filesInDir(), QStringList{"doc.bin"});
    // The accepted case has replaced the target, so the old copy is put back for the refusals that
    // follow to preserve.
    if (c.ok) write(target, "old copy");
  }
}

TEST_F(HttpClient, BadServersEndWithinTheTimeOut) {
  stub.setFile("/loop", "x");
  stub.fail("/loop", HttpStub::Failure::RedirectLoop);
  stub.fail("/hang", HttpStub::Failure::Hang);
  QTcpServer closed;  // a port nobody listens on any more
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // Port 0 let the system pick a free port. Its number must be read before close(), since a server
  // that is not listening reports 0.
  const QString deadUrl = QString("http://127.0.0.1:%1/x").arg(closed.serverPort());
  closed.close();

  struct Case {
    QString url;
    const char* errorPart;
  };
  // An empty errorPart is contained in any text, so for the last two addresses only the failure
  // and its duration are checked. The .invalid domain is reserved and never resolves.
  for (const Case& c : {Case{url("/loop"), "redirect"}, Case{url("/hang"), "timed out"},
                        Case{deadUrl, ""}, Case{"http://nonexistent.invalid/x", ""}}) {
    QElapsedTimer t;
    t.start();
    const plat::HttpResult r = http.Get(c.url);
    EXPECT_FALSE(r.ok) << c.url.toStdString();
    EXPECT_TRUE(r.error.contains(c.errorPart, Qt::CaseInsensitive)) << r.error.toStdString();
    EXPECT_LT(t.elapsed(), 4500) << c.url.toStdString();
  }
}

// Hostile or broken servers: every one ends within the time-out with a
// sentence in Italian and no body handed on.
TEST_F(HttpClient, BadAnswersAreToldInItalianWithNoBody) {
  http.settings.maxBodyBytes = 1024 * 1024;
  stub.setFile("/big", QByteArray(2 * 1024 * 1024, 'x'));
  stub.setFile("/cut", QByteArray(100000, 'z'));
  stub.fail("/cut", HttpStub::Failure::Truncate);
  stub.setFile("/loop", "x");
  stub.fail("/loop", HttpStub::Failure::RedirectLoop);
  stub.fail("/hang", HttpStub::Failure::Hang);
  stub.fail("/drop", HttpStub::Failure::CloseNoAnswer);
  // A proxy's error page, and bytes that are no HTTP at all.
  testsupport::LoopbackServerThread page([](QTcpSocket* s) {
    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
      s->readAll();
      const QByteArray html = "<html><body><h1>500 Internal Server Error</h1></body></html>";
      // The length is computed from the page, so the answer is complete and the failure can come
      // only from the status. The page text must still not reach the caller as a body.
      s->write("HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: " +
               QByteArray::number(html.size()) + "\r\n\r\n" + html);
    });
  });
  testsupport::LoopbackServerThread garbage([](QTcpSocket* s) {
    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
      s->readAll();
      // The length is given because the bytes include a zero, where the constructor would
      // otherwise stop after two. The count is 3 + 7 + 4 = 14.
      s->write(QByteArray("\xff\xfe\x00garbage\r\n\r\n", 14));
      // Closes only after the pending bytes have been sent, so the client does see them.
      s->disconnectFromHost();
    });
  });
  const struct {
    QString url;
    const char* error;
  } cases[] = {
      {url("/big"), "Risposta del server troppo grande (oltre 1 MB)"},
      {url("/cut"), "Risposta del server incompleta o interrotta"},
      {url("/loop"), "Il server rimanda ad altri indirizzi senza fine"},
      {url("/hang"), "Il server non ha risposto entro 2 secondi"},
      {url("/drop"), "Risposta del server incompleta o interrotta"},
      {QString("http://127.0.0.1:%1/x").arg(page.port()),
       "Il server ha risposto con un errore: HTTP/1.1 500 Internal Server Error"},
      {QString("http://127.0.0.1:%1/x").arg(garbage.port()), "Errore di comunicazione con il server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    QElapsedTimer t;
    t.start();
    const plat::HttpResult r = http.Get(c.url);
    EXPECT_LT(t.elapsed(), 4500);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    // Only the start of the sentence is fixed; whatever detail follows it may vary.
    EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
  }
}

TEST_F(HttpClient, PutSendsTheFileBytes) {
  const QString src = path("Foto d'Alto.png");
  // Carriage return, line feed and 0x1A are bytes that a text-mode read could alter, so the
  // comparison below proves that the file is sent as it is.
  write(src, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p'));
  const plat::HttpResult r = http.PutFile(url("/account/100/storage/foto.png"), src);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(stub.file("/account/100/storage/foto.png"), readAll(src));
  EXPECT_EQ(stub.requests().value(0).method, "PUT");

  const plat::HttpResult gone = http.PutFile(url("/x"), path("missing.png"));
  EXPECT_FALSE(gone.ok);
  EXPECT_TRUE(gone.error.startsWith("Impossibile aprire il file")) << gone.error.toStdString();
  // Still the one request from the first upload: a source file that cannot be opened is found out
  // before anything is sent.
  EXPECT_EQ(stub.requests().size(), 1);
}

TEST_F(HttpClient, HttpsRefusesAPlainServer) {
  // The stub speaks no TLS: an https address must fail, never fall back.
  stub.setFile("/a", "x");
  // The stub does hold /a, so a fall back to plain HTTP would succeed with body "x" and be caught
  // here.
  const plat::HttpResult r = http.Get("https://" + stub.host() + "/a");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.isEmpty());
}

}  // namespace
