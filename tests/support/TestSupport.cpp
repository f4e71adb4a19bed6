#include "TestSupport.h"

namespace testsupport {

void CoreTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
  plat::SetMessages(&msgs);
  mainPath = CopyTemplate(dir, mainTemplate(), "main.fdb");
  data = std::make_unique<TMDBData>();
  MDBData = data.get();
  ConnectLocal(data->FDConnection, mainPath);
  cfp = std::make_unique<TMCFP>();
  MCFP = cfp.get();
  AccountUtente = 100;
}

void CoreTest::TearDown() {
  cfp.reset();
  data.reset();
  MDBData = nullptr;
  MCFP = nullptr;
  plat::SetMessages(nullptr);
}

}  // namespace testsupport
