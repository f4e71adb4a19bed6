#pragma once
// Shared fixtures: template databases copied per test, the data module
// connected to them, and the scripted message layer.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "CFP.h"
#include "DBData.h"
#include "Messages.h"
#include "TestData.h"

namespace testsupport {

// The data module on a fresh copy of the main template, account 100, with
// scripted messages that fail the test on an unexpected question.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // "main-upgraded.fdb" gives the schema as the program has it after start-up.
  virtual QString mainTemplate() const { return "main.fdb"; }

  QTemporaryDir dir;
  QString mainPath;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMCFP> cfp;
  plat::ScriptedMessages msgs;
  plat::DbConnection& main() { return data->FDConnection; }
};

}  // namespace testsupport
