#pragma once
// A core fixture wired to the loopback HTTP stub: the account's web host, the
// label and public-IP services all point at it over plain HTTP, the program's
// folders live in the test's temporary folder, and opening a file with the
// system's program is recorded instead.
#include <QList>
#include <QUrl>

#include "HttpStub.h"
#include "Installation.h"
#include "Storage.h"
#include "TestSupport.h"

namespace testsupport {

class WebTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    savedConfig = Installation();
    savedUrl = URL_Nome;
    programFolder = dir.filePath("Programma Solvarta");
    SetProgramFolder(programFolder);
    URL_Nome = stub.host();
    InstallConfig& c = Installation();
    c.storageScheme = "http";
    c.uploadScheme = "http";
    c.labelServiceUrl = "http://" + stub.host();
    c.publicIpUrl = "http://" + stub.host();
    c.httpTimeout = 3;
    c.httpConnectTimeout = 2;
    SetShellOpener([this](const QUrl& u) {
      opened << u;
      return openResult;
    });
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    SetProgramFolder({});
    Installation() = savedConfig;
    URL_Nome = savedUrl;
    fgDemoStation = false;
    CoreTest::TearDown();
  }

  // "/account/100/storage/" + name
  static QString storageTarget(const QString& name, int account = 100) {
    return "/account/" + QString::number(account) + "/storage/" + name;
  }

  HttpStub stub;
  QString programFolder;
  QList<QUrl> opened;
  bool openResult = true;
  InstallConfig savedConfig;
  QString savedUrl;
};

}  // namespace testsupport
