// Product labels, map pictures, a municipality's site, the public address and
// JSON values, against the loopback stub.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CFP.h"
#include "DBData.h"
#include "WebFixture.h"
#include "WebLookups.h"

using testsupport::HttpStub;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file and an empty one look
// alike here; comparing with non-empty content still catches both.
QByteArray readAll(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kLabel = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n" + QByteArray(600, ' ') + "\n%%EOF\n";
// The query belongs to the target: the stub serves and logs this label under path and id together.
const QString kLabelTarget = "/fitosanitariwsWeb_new/EtichettaServlet?id=4321";

class WebLookups : public testsupport::WebTest {
 protected:
  QString labelFolder() const { return QDir(programFolder).filePath("EtichetteMinisteriali"); }
};

TEST_F(WebLookups, ACachedLabelOpensWithoutTheNetwork) {
  // The folder is made by hand because opening a file for writing does not create its parent
  // folders.
  QDir().mkpath(labelFolder());
  QFile f(QDir(labelFolder()).filePath("EM_4321.pdf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kLabel);
  f.close();
  // This address bypasses the stub, so its empty log alone would prove little. The empty message
  // log completes the check, since a failed fetch is reported with a message.
  Installation().labelServiceUrl = "http://127.0.0.1:1";  // nobody there
  openEtichettaMinisteriale("4321");
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), QDir(labelFolder()).filePath("EM_4321.pdf"));
  EXPECT_TRUE(stub.log().isEmpty());
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(WebLookups, AMissingLabelIsFetchedCachedAndOpened) {
  stub.setFile(kLabelTarget, kLabel);
  openEtichettaMinisteriale("4321");
  // The whole log is compared, so a second request for the same label would fail the test too.
  EXPECT_EQ(stub.log(), QStringList{"GET " + kLabelTarget});
  EXPECT_EQ(readAll(QDir(labelFolder()).filePath("EM_4321.pdf")), kLabel);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), QDir(labelFolder()).filePath("EM_4321.pdf"));
  EXPECT_EQ(stub.requests()[0].headers.value("user-agent"), QByteArray(kWebUserAgent));
}

TEST_F(WebLookups, AnEmptyLabelIsNeitherKeptNorOpened) {
  stub.setFile(kLabelTarget, "");
  openEtichettaMinisteriale("4321");
  EXPECT_EQ(msgs.texts(), QStringList{"File non Presente"});
  EXPECT_TRUE(opened.isEmpty());
  // An empty file left in the cache would be taken for the label by the next call, which would
  // then never ask the service again. The two logged requests below show that it does.
  EXPECT_FALSE(QFile::exists(QDir(labelFolder()).filePath("EM_4321.pdf")));
  // The next call asks again and gets the label.
  stub.setFile(kLabelTarget, kLabel);
  openEtichettaMinisteriale("4321");
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(stub.log().size(), 2);
}

TEST_F(WebLookups, LabelFailuresSayTheLabelIsNotAvailable) {
  openEtichettaMinisteriale("");
  EXPECT_EQ(msgs.texts(), QStringList{"Etichetta NON DISPONIBILE."});
  EXPECT_TRUE(stub.log().isEmpty());

  for (auto kind : {HttpStub::Failure::Status, HttpStub::Failure::Truncate, HttpStub::Failure::RedirectLoop}) {
    msgs.clear();
    // A good label is set each time, so the failure injected on the next line is the only reason
    // for the call to fail.
    stub.setFile(kLabelTarget, kLabel);
    stub.fail(kLabelTarget, kind, 500);
    openEtichettaMinisteriale("4321");
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.last().startsWith("Etichetta NON DISPONIBILE.\r\n")) << msgs.last().toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // The list is not filtered by name, so a partly written download under another name would show
    // up as well.
    EXPECT_EQ(QDir(labelFolder()).entryList(QDir::Files), QStringList{});
  }
  // An identifier never leads out of the label folder.
  stub.clearFailures();
  // The identifier is percent-encoded in the request, where each slash becomes %2F, but cleaned
  // differently for the file name: the six characters of ../../ each turn into an underscore,
  // which with the one after EM makes seven.
  stub.setFile("/fitosanitariwsWeb_new/EtichettaServlet?id=..%2F..%2Fx", kLabel);
  openEtichettaMinisteriale("../../x");
  EXPECT_EQ(QDir(labelFolder()).entryList(QDir::Files), QStringList{"EM_______x.pdf"});
}

TEST_F(WebLookups, MapPicturesOfPlotEstateAndPlaceAreFetchedAndStored) {
  // Each picture has its own size and filling byte, so one stored in the place of another is
  // noticed.
  const QByteArray plot(500, 'a'), estate(600, 'p'), place(700, 'l');
  stub.setFile("/account/100/images/appezzamenti/31", plot);
  stub.setFile("/account/100/images/poderi/21", estate);
  stub.setFile("/account/100/images/luoghi/11", place);

  // The arguments are table, company and record. In the stored name both numbers are padded to six
  // digits, so 5 and 31 give 000005.000031. Only the third call passes true, and only one success
  // message is expected at the end.
  EXPECT_TRUE(loadImgDaMaps("APPEZZAMENTO", "5", "31", false));
  EXPECT_TRUE(loadImgDaMaps("PODERE", "5", "21", false));
  EXPECT_TRUE(loadImgDaMaps("LUOGO", "0", "11", true));
  // The order matters here: each picture is fetched and then stored on the host before the next
  // one is asked for.
  EXPECT_EQ(stub.log(), (QStringList{"GET /account/100/images/appezzamenti/31",
                                     "PUT /account/100/storage/000100.appezzamento.000005.000031.00.png",
                                     "GET /account/100/images/poderi/21",
                                     "PUT /account/100/storage/000100.podere.000005.000021.00.png",
                                     "GET /account/100/images/luoghi/11",
                                     "PUT /account/100/storage/000100.luogo.000000.000011.00.png"}));
  EXPECT_EQ(readAll(getFileNameEPathImgDB(100, "APPEZZAMENTO", 5, 31, "png", "IMG1")), plot);
  EXPECT_EQ(readAll(getFileNameEPathImgDB(100, "LUOGO", 0, 11, "png", "IMG1")), place);
  EXPECT_EQ(stub.file("/account/100/storage/000100.podere.000005.000021.00.png"), estate);
  EXPECT_EQ(msgs.texts(), QStringList{"Importazione Maps effettuata con successo."});
}

TEST_F(WebLookups, MapFailuresAreReportedAndKeepTheEarlierPicture) {
  const QString cached = getFileNameEPathImgDB(100, "PODERE", 5, 21, "png", "IMG1");
  QFile f(cached);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("earlier picture");
  f.close();

  struct Case {
    QString table, az, id;
    const char* why;
  };
  // The last case is well formed and fails only because the stub has no picture at its target yet.
  // Failures are reported even though the final argument is false.
  for (const Case& c : {Case{"AZIENDA", "5", "5", "no address for companies"},
                        Case{"PODERE", "5", "x21", "identifier not a number"},
                        Case{"PODERE", "cinque", "21", "company not a number"},
                        Case{"PODERE", "5", "21", "404"}}) {
    msgs.clear();
    EXPECT_FALSE(loadImgDaMaps(c.table, c.az, c.id, false)) << c.why;
    ASSERT_EQ(msgs.texts().size(), 1) << c.why;
    EXPECT_TRUE(msgs.last().startsWith("Importazione Maps NON effettuata.\r\n")) << c.why;
    // The text must be longer than its fixed beginning, so that a reason follows it.
    EXPECT_GT(msgs.last().size(), QString("Importazione Maps NON effettuata.\r\n").size()) << c.why;
  }
  stub.setFile("/account/100/images/poderi/21", "");
  msgs.clear();
  EXPECT_FALSE(loadImgDaMaps("PODERE", "5", "21", true));
  EXPECT_TRUE(msgs.last().startsWith("Importazione Maps NON effettuata.\r\n"));
  EXPECT_EQ(readAll(cached), "earlier picture");
  EXPECT_TRUE(QDir(QFileInfo(cached).absolutePath()).entryList({"*.part"}, QDir::Files).isEmpty());

  // Fetched but not stored on the web host: said once, never called a success.
  stub.setFile("/account/100/images/poderi/21", QByteArray(500, 'n'));
  // Here the download works and only the upload fails. The call returns false, yet the local
  // picture has already been replaced, so false does not mean that the cache is unchanged.
  stub.fail("/account/100/storage/000100.podere.000005.000021.00.png", HttpStub::Failure::Status, 503);
  msgs.clear();
  EXPECT_FALSE(loadImgDaMaps("PODERE", "5", "21", true));
  EXPECT_EQ(msgs.texts(), QStringList{"Errore Carico file \r\nIl server ha risposto con un errore: HTTP/1.1 503 Service Unavailable"});
  EXPECT_EQ(readAll(cached), QByteArray(500, 'n'));
}

TEST_F(WebLookups, PublicAddressFromTheServiceOrEmpty) {
  stub.setFile("/json", R"({"ip":"203.0.113.7","city":"Verona"})");
  EXPECT_EQ(GetIP(), "203.0.113.7");
  stub.setFile("/json", R"({"city":"Verona"})");
  EXPECT_EQ(GetIP(), "");
  stub.setFile("/json", "not json");
  EXPECT_EQ(GetIP(), "");
  stub.fail("/json", HttpStub::Failure::Status, 500);
  EXPECT_EQ(GetIP(), "");
  // The address changes come last, because from here on GetIP no longer reaches the stub. An
  // unreachable service and an empty address both give an empty text, without a message.
  Installation().publicIpUrl = "http://127.0.0.1:1";
  EXPECT_EQ(GetIP(), "");
  Installation().publicIpUrl.clear();
  EXPECT_EQ(GetIP(), "");
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(WebLookups, JsonValueOnlyFromAnAnswerThatSaysOK) {
  // The status must be exactly OK in upper case and sit in a JSON object; the letters OK elsewhere
  // do not count. A number comes back as text, 42 as "42". A refused answer and an absent field
  // both give an empty value, so the caller cannot tell them apart.
  const struct {
    const char* json;
    const char* field;
    const char* value;
  } cases[] = {
      {R"({"status":"OK","clientVersion":"1.2.3"})", "clientVersion", "1.2.3"},
      {R"({"status":"ok","clientVersion":"1.2.3"})", "clientVersion", ""},
      {R"({"status":"OK","build":42})", "build", "42"},
      {R"({"status":"OK"})", "clientVersion", ""},
      {R"(OK <html>)", "clientVersion", ""},
      {R"(["OK"])", "0", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseJSonValue(c.json, c.field), c.value) << c.json;
}

TEST_F(WebLookups, MunicipalitySiteOpensOrSaysItIsNotAvailable) {
  // The rows go into a copy of the template, which must be connected before they are inserted.
  const QString comuni = testsupport::CopyTemplate(dir, "comuni.fdb");
  testsupport::ConnectLocal(data->FDConnectionCOMUNI, comuni);
  testsupport::Exec(data->FDConnectionCOMUNI,
                    "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, COD_NAZIONALE, LINK_SITO) VALUES (?, ?, ?, ?)",
                    {900001, "PROVA UNO", "Z901", "www.comune.prova.it"});
  testsupport::Exec(data->FDConnectionCOMUNI,
                    "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, COD_NAZIONALE, LINK_SITO) VALUES (?, ?, ?, ?)",
                    {900002, "PROVA DUE", "Z902", ""});
  openComuneSite("Z901");
  ASSERT_EQ(opened.size(), 1);
  // The link is stored without a scheme, and QUrl would read such a text as a path with no host. A
  // filled host shows that the scheme was added before opening.
  EXPECT_EQ(opened[0].host(), "www.comune.prova.it");
  openComuneSite("Z902");
  // The apostrophe must count as part of an ordinary code that matches no municipality. An unknown
  // code and a known one with an empty link get the same message.
  openComuneSite("Z' OR 1=1");
  EXPECT_EQ(msgs.texts(), (QStringList{"Sito NON DISPONIBILE.", "Sito NON DISPONIBILE."}));
  EXPECT_EQ(opened.size(), 1);
}

}  // namespace
