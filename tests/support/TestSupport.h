#pragma once
// Shared fixtures: template databases copied per test, the data module
// connected to them, and the scripted message layer.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "Messages.h"
#include "Session.h"
#include "TestData.h"

class QWidget;

namespace testsupport {

// The objectNames Tab walks through from first, once round the window: the
// controls that take the focus by Tab and are shown and enabled (Qt's own
// inner parts left out).
QStringList TabChain(QWidget* window, QWidget* first);
// "a b c": a list of names as a failure prints it readably.
std::string Joined(const QStringList& names);

// The session's account for a scope: a rows file writes the session's
// account's rows, so a test seeds another account's rows under this.
class AsAccount {
 public:
  explicit AsAccount(int account) : was_(AccountUtente) { AccountUtente = account; }
  ~AsAccount() { AccountUtente = was_; }
  AsAccount(const AsAccount&) = delete;
  AsAccount& operator=(const AsAccount&) = delete;

 private:
  int was_;
};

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
  std::unique_ptr<TMDBReport> reports;
  std::unique_ptr<TMCFP> cfp;
  plat::ScriptedMessages msgs;
  plat::DbConnection& main() { return data->FDConnection; }
};

// While it lives, lists read in pieces take one day a piece (see ListPieces).
struct OneDayPieces {
  OneDayPieces();
  ~OneDayPieces();
};
// Lets the event loop run while busy() holds, ten seconds at most.
void WaitWhile(const std::function<bool()>& busy);

}  // namespace testsupport
