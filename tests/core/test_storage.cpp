// Pictures and documents of records: cache names, the download rules against
// the loopback web host, uploads, and removal with the record's rows.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "AccountSql.h"
#include "Alerts.h"
#include "CFP.h"
#include "DBData.h"
#include "Seed.h"
#include "SeedRows.h"
#include "Storage.h"
#include "StorageQueries.h"
#include "WebFixture.h"

using testsupport::Exec;
using testsupport::HttpStub;
using testsupport::Scalar;

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Comparing with a
// non-empty content thus fails for a missing file too; absence is checked apart with
// QFile::exists.
QByteArray readAll(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces an existing file. Without a valid mtime the file keeps
// the moment of writing. A failed ASSERT leaves this helper but not the test that called it.
void writeFile(const QString& p, const QByteArray& data, const QDateTime& mtime = {}) {
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  f.flush();  // before the time, or closing would set it again
  if (mtime.isValid()) f.setFileTime(mtime, QFileDevice::FileModificationTime);
}

// A real picture, well above the 100 bytes under which a download is ignored.
QByteArray pngBytes() {
  QImage p(32, 32, QImage::Format_RGB32);
  // x * 8 and y * 8 reach 248 at most, and the product is wrapped to stay within a colour byte: 31
  // * 31 = 961 gives 193. The varied colours keep the PNG from compressing to a few bytes.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) p.setPixel(x, y, qRgb(x * 8, y * 8, (x * y) % 256));
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  p.save(&buf, "PNG");
  // The same picture comes out at each call, which lets the tests compare a stored file with a
  // fresh pngBytes().
  return b;
}

// Adds two helpers to the web fixture. cachePath uses the program's own naming function, so the
// tests put files where the storage code looks for them; the names themselves are checked against
// literals in the first test.
class Storage : public testsupport::WebTest {
 protected:
  // Reads AccountUtente at the moment of the call: a path taken before a test switches account
  // keeps the old number.
  QString cachePath(const QString& table, int az, int rec, const QString& ext, const QString& slot = "IMG1") {
    return getFileNameEPathImgDB(AccountUtente, table, az, rec, ext, slot);
  }
  // Looks for partial downloads, which carry the .part ending. An empty list after a transfer,
  // finished or failed, means nothing half-written stayed behind.
  QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({"*.part"}, QDir::Files);
  }
};

TEST_F(Storage, CachePathNamesAndCreatesTheFolder) {
  const QString folder = QDir(programFolder).filePath("Images_DB/AZIENDA");
  // Checked first, as otherwise the folder found after the call could have been there before it.
  ASSERT_FALSE(QDir(folder).exists());
  // Account, company and record are padded to six digits, so 100, 5 and 12 become 000100, 000005
  // and 000012; the slot IMG1 becomes 00.
  EXPECT_EQ(getFileNameEPathImgDB(100, "AZIENDA", 5, 12, "png", "IMG1"),
            QDir(folder).filePath("000100.AZIENDA.000005.000012.00.png"));
  EXPECT_TRUE(QDir(folder).exists());

  // Dots are taken out of the extension wherever they stand, so ".p.df" becomes "pdf", and the
  // slot IMG2 gives 02.
  EXPECT_EQ(QFileInfo(getFileNameEPathImgDB(200, "DOCUMENTI", 0, 7, ".p.df", "IMG2")).fileName(),
            "000200.DOCUMENTI.000000.000007.02.pdf");
  // The slot is matched with its capitals: "img1" is not IMG1 and gets 02, like the second
  // picture.
  EXPECT_EQ(QFileInfo(getFileNameEPathImgDB(100, "ATTREZZATURE", 3, 9, "jpeg", "img1")).fileName(),
            "000100.ATTREZZATURE.000003.000009.02.jpeg");
  // Without a table, or with an extension that is empty once its dots are gone, the answer is an
  // empty path and not a half-built name.
  EXPECT_EQ(getFileNameEPathImgDB(100, "", 5, 12, "png", "IMG1"), "");
  EXPECT_EQ(getFileNameEPathImgDB(100, "AZIENDA", 5, 12, ".", "IMG1"), "");
}

TEST_F(Storage, DownloadOnlyWhenTheServerCopyIsSixMinutesNewer) {
  // A fixed time in whole seconds, because HTTP dates carry no milliseconds; the current time
  // would not compare equal after the download.
  const QDateTime local = QDateTime(QDate(2024, 5, 10), QTime(8, 0, 0), Qt::UTC);
  struct Case {
    const char* what;
    int serverDeltaSecs;  // server time minus local time
    int serverBytes;
    bool localExists;
    bool expectGet;
    bool expectReplaced;
  };
  // The limits are tried on both sides: 359 seconds newer is not enough and 360 is; an answer of
  // 100 bytes is dropped and one of 101 kept. Without a local copy the times do not matter, so
  // even a server file a day older is fetched.
  const Case cases[] = {
      {"5 minutes newer", 5 * 60, 500, true, false, false},
      {"5 minutes 59 newer", 6 * 60 - 1, 500, true, false, false},
      {"6 minutes newer", 6 * 60, 500, true, true, true},
      {"a day newer", 86400, 500, true, true, true},
      {"local newer", -3600, 500, true, false, false},
      {"local newer by a little", -60, 500, true, false, false},
      {"100-byte answer", 3600, 100, true, true, false},
      {"101-byte answer", 3600, 101, true, true, true},
      {"no local copy", -86400, 300, false, true, true},
      {"no local copy, 0-byte answer", 0, 0, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter goes up inside this expression, and the next line relies on the new value: in
    // the first case both the name and the path hold record 000001.
    const QString name = QString("000100.OPERATORI.000001.%1.00.png").arg(++n, 6, 10, QChar('0'));
    const QString path = cachePath("OPERATORI", 1, n, "png");
    if (c.localExists) writeFile(path, "local copy", local);
    const QDateTime server = local.addSecs(c.serverDeltaSecs);
    const QByteArray body(c.serverBytes, 's');
    // Stored under the lower-case name, which is how the requests ask for it.
    stub.setFile(storageTarget(name.toLower()), body, server);
    stub.clearRequests();

    // True in all the cases, also when the local copy is recent enough or the answer is too short:
    // the result means that no request failed, not that a file arrived.
    EXPECT_TRUE(getFileFromSTORAGE(name, path, "OPERATORI")) << c.what;
    // The HEAD goes out even when there is no local copy. A GET follows it just where the times,
    // or the missing file, call for one.
    const QStringList expected = c.expectGet ? QStringList{"HEAD " + storageTarget(name.toLower()),
                                                           "GET " + storageTarget(name.toLower())}
                                             : QStringList{"HEAD " + storageTarget(name.toLower())};
    EXPECT_EQ(stub.log(), expected) << c.what;
    if (c.expectReplaced) {
      EXPECT_EQ(readAll(path), body) << c.what;
      // The saved file takes the server's time. If it kept the moment of the download, the next
      // comparison would measure the wrong distance.
      EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), server) << c.what;
    } else if (c.localExists) {
      EXPECT_EQ(readAll(path), "local copy") << c.what;
      EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), local) << c.what;
    } else {
      EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
  }
  // The cases share one cache folder, so a single look at the end covers them.
  EXPECT_TRUE(leftovers(QFileInfo(cachePath("OPERATORI", 1, 1, "png")).absolutePath()).isEmpty());
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(Storage, NetworkErrorsAreSilentAndLeaveNothingHalfWritten) {
  const QString name = "000100.PODERE.000002.000004.00.png";
  const QString path = cachePath("PODERE", 2, 4, "png");
  const QString target = storageTarget(name.toLower());
  // Ten days older than the server's file, so that the rule asks for the download. With a recent
  // copy the HEAD would settle the matter and the cut body would not be reached.
  const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-10);
  stub.setFile(target, QByteArray(5000, 'n'), QDateTime::currentDateTimeUtc());

  struct Case {
    const char* what;
    HttpStub::Failure kind;
    int status;
    bool localExists;
  };
  for (const Case& c : {Case{"404", HttpStub::Failure::Status, 404, true},
                        Case{"500", HttpStub::Failure::Status, 500, false},
                        Case{"cut body", HttpStub::Failure::Truncate, 0, true},
                        Case{"cut body, no copy", HttpStub::Failure::Truncate, 0, false},
                        Case{"dropped", HttpStub::Failure::CloseNoAnswer, 0, true},
                        Case{"redirect loop", HttpStub::Failure::RedirectLoop, 0, false}}) {
    // The file is removed before each case, since an earlier one may have left its "kept" copy and
    // the cases without a copy must start from nothing.
    QFile::remove(path);
    if (c.localExists) writeFile(path, "kept", old);
    stub.clearFailures();
    // The HEAD answers; the GET fails, or the HEAD itself fails.
    if (c.kind == HttpStub::Failure::Truncate)
      stub.fail(target, c.kind);
    else
      stub.fail("*", c.kind, c.status);
    // A failed request gives false, unlike a copy found recent enough, which gives true in the
    // test above.
    EXPECT_FALSE(getFileFromSTORAGE(name, path, "PODERE")) << c.what;
    if (c.localExists)
      EXPECT_EQ(readAll(path), "kept") << c.what;
    else
      EXPECT_FALSE(QFile::exists(path)) << c.what;
    EXPECT_TRUE(leftovers(QFileInfo(path).absolutePath()).isEmpty()) << c.what;
  }
  // The stub answers properly again, so the two calls below can fail on the address alone.
  stub.clearFailures();

  // An unreachable host and a missing web-host address.
  URL_Nome = "127.0.0.1:1";
  EXPECT_FALSE(getFileFromSTORAGE(name, path, "PODERE"));
  URL_Nome.clear();
  EXPECT_FALSE(getFileFromSTORAGE(name, path, "PODERE"));
  // Failed downloads raise no message, while a failed upload is reported, as the upload tests
  // below show.
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(Storage, AServerThatHangsIsLeftAfterTheTimeOut) {
  // One second for the time-out against a limit of three below, which leaves slack for a slow
  // machine and still fails if the setting is ignored.
  Installation().httpTimeout = 1;
  stub.fail("*", HttpStub::Failure::Hang);
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(getFileFromSTORAGE("x.png", cachePath("LUOGO", 0, 1, "png"), "LUOGO"));
  EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(Storage, AddressesAreLowerCaseAndEncoded) {
  // Blanks and an apostrophe in a name, capitals in the folder and the name.
  const QString path = QDir(programFolder).filePath("Images_DB/Etichette/Scheda Dell'OLIO.pdf");
  stub.setFile("/account/100/storage/scheda%20dell%27olio.pdf", QByteArray(300, 'o'));
  // The full path serves both as name and as destination. The address takes its last part alone,
  // in lower case, with the blank as %20 and the apostrophe as %27; the local file keeps its
  // capitals.
  EXPECT_TRUE(getFileFromSTORAGE(path, path, {}));
  EXPECT_EQ(readAll(path), QByteArray(300, 'o'));

  // The demonstration station reads account 100 whatever the account.
  AccountUtente = 200;
  fgDemoStation = true;
  stub.clearRequests();
  // The flag alone is not enough: the table name "DEMO STATION" leads to account 100, while LUOGO
  // with the flag still set goes to account 200. Neither file is on the stub, so no GET follows.
  getFileFromSTORAGE("Meteo.TXT", dir.filePath("m.txt"), "DEMO STATION");
  getFileFromSTORAGE("Meteo.TXT", dir.filePath("m.txt"), "LUOGO");
  EXPECT_EQ(stub.log(), (QStringList{"HEAD /account/100/storage/meteo.txt", "HEAD /account/200/storage/meteo.txt"}));

  // Uploads may go to another host of the same service.
  Installation().uploadHostMap = "apis.=api.;127.0.0.1=localhost";
  EXPECT_EQ(StorageUploadUrl("A B.png"), "http://localhost:" + QString::number(stub.port()) +
                                             "/account/200/storage/a%20b.png");
  // Capitals and the closing slash are cleaned from the address before the map applies:
  // apis.example.com becomes api.example.com for uploads, while downloads keep the first form.
  URL_Nome = "APIS.Example.com/";
  EXPECT_EQ(StorageUploadUrl("x.png"), "http://api.example.com/account/200/storage/x.png");
  EXPECT_EQ(StorageDownloadUrl("x.png"), "http://apis.example.com/account/200/storage/x.png");
}

TEST_F(Storage, ChoosingAPngForARecordWithAJpegKeepsOnlyThePng) {
  const QString jpeg = cachePath("OPERATORI", 5, 12, "jpeg");
  const QString jpg = cachePath("OPERATORI", 5, 12, "jpg");
  writeFile(jpeg, "old jpeg");
  writeFile(jpg, "older jpg");
  const QString chosen = dir.filePath("Scelta/Foto Mario.PNG");
  writeFile(chosen, pngBytes());
  const QString dest = cachePath("OPERATORI", 5, 12, "png");

  EXPECT_TRUE(CustomMoveFile(chosen, dest, "210x210"));
  // The two old files belong to the same record and slot as the new one. Left in place, they would
  // give the record several pictures under different extensions.
  EXPECT_FALSE(QFile::exists(jpeg));
  EXPECT_FALSE(QFile::exists(jpg));
  EXPECT_EQ(readAll(dest), pngBytes());
  // The file name is lower-cased in the address; the local folder is left as it is.
  EXPECT_EQ(stub.log(), QStringList{"PUT " + storageTarget("000100.operatori.000005.000012.00.png")});
  EXPECT_EQ(stub.file(storageTarget("000100.operatori.000005.000012.00.png")), pngBytes());
  EXPECT_EQ(msgs.texts(), QStringList{"Immagine Caricata"});
  // Despite its name, CustomMoveFile copies: the user's own file must still be where it was
  // chosen.
  EXPECT_TRUE(QFile::exists(chosen));
  EXPECT_TRUE(leftovers(QFileInfo(dest).absolutePath()).isEmpty());
}

TEST_F(Storage, AFailedUploadIsReportedAndTheCacheCopyStays) {
  const QString dest = cachePath("HARDWARE", 1, 3, "png");
  const QString chosen = dir.filePath("cam.png");
  writeFile(chosen, pngBytes());
  stub.fail(storageTarget("000100.hardware.000001.000003.00.png"), HttpStub::Failure::Status, 500);

  // The cache copy is written before the upload, so a false result can leave the new picture on
  // this computer and not on the server.
  EXPECT_FALSE(CustomMoveFile(chosen, dest));
  // The order matters: first the upload's own error with the server's status line, then the
  // outcome of the whole operation.
  EXPECT_EQ(msgs.texts(), (QStringList{"Errore Carico file \r\nIl server ha risposto con un errore: HTTP/1.1 500 Internal Server Error",
                                       "Immagine NON Caricata"}));
  EXPECT_EQ(readAll(dest), pngBytes());

  msgs.clear();
  URL_Nome = "127.0.0.1:1";
  // Called directly, the upload gives one message and not the closing one that CustomMoveFile
  // adds.
  EXPECT_FALSE(loadFileToSTORAGE(dest));
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore Carico file \r\n"));
  // The words after the prefix depend on the network error, so the check asks just that some
  // explanation follows.
  EXPECT_GT(msgs.last().size(), QString("Errore Carico file \r\n").size());

  // An account without a web address: said so, and no request leaves.
  msgs.clear();
  stub.clearRequests();
  URL_Nome.clear();
  EXPECT_FALSE(loadFileToSTORAGE(dest));
  EXPECT_EQ(msgs.texts(),
            QStringList{"Errore Carico file \r\nIndirizzo web dell'account non impostato: file non caricato."});
  EXPECT_TRUE(stub.log().isEmpty());
  // The address is put back so that the empty request log below is due to the unreadable source
  // and not to a missing host.
  URL_Nome = stub.host();

  // A source that cannot be read: nothing copied, nothing sent.
  msgs.clear();
  stub.clearRequests();
  EXPECT_FALSE(CustomMoveFile(dir.filePath("nowhere.png"), dest));
  EXPECT_EQ(msgs.texts(), QStringList{"Immagine NON Caricata"});
  EXPECT_TRUE(stub.log().isEmpty());
  // The earlier cache copy survives, so the source must be found unreadable before the destination
  // is touched.
  EXPECT_EQ(readAll(dest), pngBytes());
}

TEST_F(Storage, LargeJpegsAskBeforeUploading) {
  struct Case {
    const char* name;
    int bytes;
    bool asks;
  };
  // Sizes count in whole thousands of bytes: 301999 gives 301 and asks, 300999 gives 300 and does
  // not. The extension is matched in lower case, so d.JPG passes without a question at 900000
  // bytes, as the PNG does.
  for (const Case& c : {Case{"a.jpg", 301000, true}, Case{"b.jpeg", 301999, true}, Case{"c.jpg", 300999, false},
                        Case{"d.JPG", 900000, false}, Case{"e.png", 900000, false}}) {
    const QString p = dir.filePath(c.name);
    writeFile(p, QByteArray(c.bytes, 'j'));
    msgs.clear();
    if (c.asks) msgs.dialogAnswers = {plat::mbNo};
    // The question offers to cancel, so No means go on and gives true; the Yes further down gives
    // false.
    EXPECT_TRUE(CheckFilesize(p, "210x210")) << c.name;
    EXPECT_EQ(msgs.log.size(), c.asks ? 1 : 0) << c.name;
  }
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_FALSE(CheckFilesize(dir.filePath("a.jpg"), ""));
  EXPECT_EQ(msgs.last(),
            "La dimensione dell'immagine che si vuole caricare è di 301 KBSi consiglia di caricare un immagine di "
            "dimensioni inferiori a questa soglia. Vuoi Annullare il Caricamento? ");
  // A missing file passes this check, which stops nothing but a large picture the user gives up.
  EXPECT_TRUE(CheckFilesize(dir.filePath("missing.jpg"), ""));

  // Cancelling the upload of a large picture leaves everything as it was.
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  const QString dest = cachePath("ATTREZZATURE", 1, 1, "jpg");
  EXPECT_FALSE(CustomMoveFile(dir.filePath("a.jpg"), dest));
  EXPECT_FALSE(QFile::exists(dest));
  EXPECT_TRUE(stub.log().isEmpty());
  // The question is the one message shown: after the user's own choice no "Immagine NON Caricata"
  // follows.
  EXPECT_EQ(msgs.log.size(), 1);
}

TEST_F(Storage, LoadImgDbShowsTheCachedPictureWithoutAskingTheServer) {
  QLabel img;
  const QString png = cachePath("LUOGO", 0, 8, "png");
  writeFile(png, pngBytes());
  // The extension can be a null value, as here, or an empty text, as in the next load; in both
  // cases the PNG is found.
  loadImgDB(&img, 100, "LUOGO", 0, 8, QVariant(), "IMG1");
  EXPECT_FALSE(img.pixmap().isNull());
  // A picture found in the cache is shown without even a HEAD, so the six-minute rule does not
  // come into play here.
  EXPECT_TRUE(stub.log().isEmpty());

  // Missing in the cache: fetched from the storage, then shown.
  stub.setFile(storageTarget("000100.luogo.000000.000009.00.png"), pngBytes());
  loadImgDB(&img, 100, "LUOGO", 0, 9, "", "IMG1");
  EXPECT_TRUE(QFile::exists(cachePath("LUOGO", 0, 9, "png")));
  EXPECT_FALSE(img.pixmap().isNull());

  // Missing everywhere: the picture is cleared.
  loadImgDB(&img, 100, "LUOGO", 0, 10, ".png", "IMG1");
  EXPECT_TRUE(img.pixmap().isNull());

  // A file that does not decode leaves the control as it was.
  loadImgDB(&img, 100, "LUOGO", 0, 8, "png", "IMG1");
  // The line above showed picture 8 again because the previous step had cleared the label. Without
  // it the last check could not tell a picture kept from one already gone.
  writeFile(cachePath("LUOGO", 0, 11, "png"), "not a picture");
  loadImgDB(&img, 100, "LUOGO", 0, 11, "png", "IMG1");
  EXPECT_FALSE(img.pixmap().isNull());
}

TEST_F(Storage, GalleryPictureFallsBackToTheCommonCropType) {
  // Crop type 40 has no picture under its own number: tc_40.png does not exist, and its common
  // type 3 leads to tc_3.png.
  seed::Add(main(), seed::CropType{.id = 40, .account = 100, .name = "VITE", .common = 3});
  seed::Add(main(), seed::CropType{.id = 41, .account = 200, .name = "VITE", .common = 4});
  const QString folder = QDir(programFolder).filePath("Images_DB/COLTURA/");
  writeFile(folder + "tc_3.png", pngBytes());
  // Present on purpose: with tc_4.png in the folder, the empty label for crop type 41 comes from
  // its account and not from a missing file.
  writeFile(folder + "tc_4.png", pngBytes());
  QLabel img;
  loadImgNAME(&img, "", "40", "TC");
  EXPECT_FALSE(img.pixmap().isNull());
  // Another account's crop type never lends its picture.
  loadImgNAME(&img, "", "41", "TC");
  EXPECT_TRUE(img.pixmap().isNull());
  // Pictures of kind FF1 come from another folder and here carry the crop type's own number, so
  // the common type is not needed.
  writeFile(QDir(programFolder).filePath("Images_DB/FASI_FENOLOGICHE/ff1_40.png"), pngBytes());
  loadImgNAME(&img, "", "40", "FF1");
  EXPECT_FALSE(img.pixmap().isNull());
}

TEST_F(Storage, ShowDocFetchesAndOpensTheDocument) {
  seed::Add(main(), seed::Attachment{.id = 31, .account = 100, .company = 5, .table = "OPERATORI", .record = 7, .format = ".pdf"});
  plat::DbQuery q(&main(), nullptr);
  accsql::Prepare(q, "SELECT * FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT");
  // ShowDoc works on the current row: its company 5 and id 31 form the name
  // 000100.documenti.000005.000031.00.pdf used below.
  CustomOpenQuery(q);

  ShowDoc(q, nullptr, "");
  EXPECT_EQ(msgs.texts(), QStringList{"Documento NON TROVATO"});
  // Without an extension no file name can be formed, so the document is reported as not found
  // before a request leaves.
  EXPECT_TRUE(stub.log().isEmpty());

  msgs.clear();
  ShowDoc(q, nullptr, ".pdf");
  EXPECT_EQ(msgs.texts(), QStringList{"Documento NON TROVATO"});
  // A failed download must end with the message and not go on to open a path where no file exists.
  EXPECT_TRUE(opened.isEmpty());

  msgs.clear();
  stub.setFile(storageTarget("000100.documenti.000005.000031.00.pdf"), QByteArray(400, 'd'));
  ShowDoc(q, nullptr, ".pdf");
  EXPECT_TRUE(msgs.log.isEmpty());
  ASSERT_EQ(opened.size(), 1);
  // What is opened is the copy saved in the cache, not the web address it came from.
  EXPECT_EQ(opened[0].toLocalFile(), cachePath("DOCUMENTI", 5, 31, "pdf"));

  openResult = false;
  // The file is in the cache by now, so the one thing that can fail is the opening. The extension
  // is also taken without its dot.
  ShowDoc(q, nullptr, "pdf");
  EXPECT_EQ(msgs.texts(), QStringList{"There is no application associated with the given extension."});
}

// The record, its documents and their alerts, for two accounts.
class DeleteDocs : public testsupport::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    // Both accounts get documents for record number 7 of company 5, so a deletion that forgot the
    // account would show in the other one's rows. In numbers: three documents and five alerts for
    // each account, and one more alert for account 100, which makes 6 and 11.
    for (int acc : {100, 200}) {
      // Document ids become 11 to 13 for account 100 and 21 to 23 for account 200; the cache files
      // below are named after them.
      const int base = acc == 100 ? 10 : 20;
      seed::Add(main(), seed::Operator{.id = acc == 100 ? 7 : 8, .account = acc, .company = 5, .surname = "ROSSI",
          .name = "MARIO", .kind = "DIP INDETERMINATO"});
      for (int i = 1; i <= 3; ++i) {
        seed::Add(main(), seed::Attachment{.id = base + i, .account = acc, .company = 5, .table = "OPERATORI", .record = 7,
            .format = i == 3 ? ".jpg" : ".pdf"});
        seed::AddAlert(main(), acc, {{"AZIENDA", 5}, {"ID_TIPO_ALERT", 1033}, {"FROM_TABLE", "OPERATORI"},
            {"FROM_ID", 7}, {"ID_DOCUMENTO", base + i}, {"TIPO_SCADENZA", "DOCUMENTO"}});
      }
      // The record's own date alert, and an alert of its document filed under another table.
      seed::AddAlert(main(), acc, {{"AZIENDA", 5}, {"ID_TIPO_ALERT", 1016}, {"FROM_TABLE", "OPERATORI"}, {"FROM_ID", 7}});
      // Filed under DOCUMENTI and not under the operator, this alert is not reached by looking for
      // OPERATORI and 7; it must go because its document goes.
      seed::AddAlert(main(), acc, {{"AZIENDA", 5}, {"ID_TIPO_ALERT", 1033}, {"FROM_TABLE", "DOCUMENTI"},
          {"FROM_ID", base + 1}, {"ID_DOCUMENTO", base + 1}});
    }
    // Another record's alert of the same account stays.
    seed::AddAlert(main(), 100, {{"AZIENDA", 5}, {"ID_TIPO_ALERT", 1016}, {"FROM_TABLE", "OPERATORI"}, {"FROM_ID", 70}});

    for (const char* ext : {"jpeg", "png"}) {
      writeFile(getFileNameEPathImgDB(100, "OPERATORI", 5, 7, ext, "IMG1"), "pic");
      writeFile(getFileNameEPathImgDB(200, "OPERATORI", 5, 7, ext, "IMG1"), "pic");
    }
    for (int id : {11, 12, 21, 22}) {
      writeFile(getFileNameEPathImgDB(id < 20 ? 100 : 200, "DOCUMENTI", 5, id, "pdf", "IMG1"), "doc");
    }
    // The third document is a JPEG in its row, so its cache file ends in jpg: the deletion must
    // take the extension from each document.
    writeFile(getFileNameEPathImgDB(100, "DOCUMENTI", 5, 13, "jpg", "IMG1"), "doc");
    writeFile(getFileNameEPathImgDB(200, "DOCUMENTI", 5, 23, "jpg", "IMG1"), "doc");

    ops = std::make_unique<plat::DbQuery>(&main(), nullptr);
    accsql::Prepare(*ops, "SELECT * FROM OPERATORI WHERE ACCOUNT = :ACCOUNT");
    CustomOpenQuery(*ops);
  }
  void TearDown() override {
    // The query works on the main database, so it goes before the base class tears the fixture
    // down.
    ops.reset();
    WebTest::TearDown();
  }
  int count(const QString& sql) { return Scalar(main(), sql).toInt(); }
  QStringList cacheFiles(const QString& table) {
    // Sorted by name, so the result can be compared with a written list whatever order the file
    // system gives.
    return QDir(QDir(programFolder).filePath("Images_DB/" + table)).entryList(QDir::Files, QDir::Name);
  }
  std::unique_ptr<plat::DbQuery> ops;  // positioned on operator 7 of account 100
};

TEST_F(DeleteDocs, RemovesDocumentsAlertsAndCacheOfTheRecordOnly) {
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(deleteDocsAndImg(*ops, "OPERATORI", "L'Operatore Mario", "7"));
  // The description is shown in capitals, "L'Operatore Mario" becoming "L'OPERATORE MARIO", so the
  // text passed in need not be.
  EXPECT_EQ(msgs.texts(), QStringList{"Cancellando \r\nL'OPERATORE MARIO\r\nVerranno CANCELLATI anche\r\ni Documenti "
                                      "e Immagini Correlati.\r\nVuoi eliminarla lo stesso ?"});

  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100"), 1);  // the other record's
  EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100 AND FROM_ID = 70"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 200"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 200"), 5);

  EXPECT_EQ(cacheFiles("OPERATORI"),
            (QStringList{"000200.OPERATORI.000005.000007.00.jpeg", "000200.OPERATORI.000005.000007.00.png"}));
  EXPECT_EQ(cacheFiles("DOCUMENTI"),
            (QStringList{"000200.DOCUMENTI.000005.000021.00.pdf", "000200.DOCUMENTI.000005.000022.00.pdf",
                         "000200.DOCUMENTI.000005.000023.00.jpg"}));
  EXPECT_TRUE(stub.log().isEmpty());  // the web host's copies are not touched
}

TEST_F(DeleteDocs, DecliningChangesNothing) {
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(deleteDocsAndImg(*ops, "OPERATORI", "L'Operatore Mario", "7"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTI"), 6);
  // The whole table: six alerts of account 100 and five of account 200.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT"), 11);
  EXPECT_EQ(cacheFiles("DOCUMENTI").size(), 6);
  EXPECT_EQ(cacheFiles("OPERATORI").size(), 4);
}

TEST_F(DeleteDocs, AFailureKeepsRowsAlertsAndFilesTogether) {
  Exec(main(), "CREATE EXCEPTION E_PROVA 'cancellazione bloccata'");
  // The trigger makes the database itself refuse the deletion of a document, after the user has
  // agreed and the work has begun.
  Exec(main(), "CREATE TRIGGER DOCUMENTI_BD_PROVA FOR DOCUMENTI BEFORE DELETE AS BEGIN EXCEPTION E_PROVA; END");
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_FALSE(deleteDocsAndImg(*ops, "OPERATORI", "L'Operatore Mario", "7"));
  // Two messages: the question answered with Yes, then the error.
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100"), 6);  // the alert delete went back too
  // The files are still there, so they may be removed only once the rows are truly deleted; a
  // file, unlike a row, could not be rolled back.
  EXPECT_EQ(cacheFiles("DOCUMENTI").size(), 6);
  EXPECT_EQ(cacheFiles("OPERATORI").size(), 4);
}

TEST_F(DeleteDocs, ACompanyAndAPlaceUseTheirOwnPictureNames) {
  // A company's picture carries its number twice, as company and as record, while a place has
  // company 0. That is why neither needs a row to find the name.
  writeFile(getFileNameEPathImgDB(100, "AZIENDA", 5, 5, "jpeg", "IMG1"), "logo");
  writeFile(getFileNameEPathImgDB(100, "LUOGO", 0, 9, "png", "IMG1"), "map");
  // Stored in the second slot, so its name has 02: the deletion must look beyond IMG1.
  writeFile(getFileNameEPathImgDB(100, "ATTREZZATURE", 5, 4, "jpg", "IMG2"), "second");
  // One answer for each of the three deletions below, since each asks its own question.
  msgs.dialogAnswers = {plat::mbYes, plat::mbYes, plat::mbYes};
  plat::DbQuery none(&main(), nullptr);  // no AZIENDA column needed for these two
  EXPECT_TRUE(deleteDocsAndImg(none, "AZIENDA", "L'Azienda Uno", "5"));
  EXPECT_TRUE(deleteDocsAndImg(none, "LUOGO", "Il Luogo", "9"));
  EXPECT_TRUE(cacheFiles("AZIENDA").isEmpty());
  EXPECT_TRUE(cacheFiles("LUOGO").isEmpty());
  // Unlike the two above, equipment needs its row: the company in the picture's name, 000005, is
  // read from the query.
  seed::Add(main(), seed::Equipment{.id = 4, .account = 100, .company = 5, .code = "AT0001", .name = "TRATTORE",
      .kind = "TRATTORE"});
  plat::DbQuery atr(&main(), nullptr);
  accsql::Prepare(atr, "SELECT * FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT");
  CustomOpenQuery(atr);
  EXPECT_TRUE(deleteDocsAndImg(atr, "ATTREZZATURE", "L'Attrezzatura Trattore", "4"));
  EXPECT_TRUE(cacheFiles("ATTREZZATURE").isEmpty());
}

}  // namespace
