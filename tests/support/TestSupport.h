#pragma once
// Shared fixtures: template databases copied per test, the data module
// connected to them, and the scripted message layer.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "CFP.h"
#include "DBData.h"
#include "Messages.h"

class QWidget;

namespace testsupport {

// Copies a template database ("main.fdb", "accounts.fdb", "comuni.fdb",
// "storage.fdb") into dir and returns the copy's path.
QString CopyTemplate(const QTemporaryDir& dir, const QString& name, const QString& as = {});

// Opens an embedded connection on a file.
void ConnectLocal(plat::DbConnection& c, const QString& path);

// Runs one statement with bound values on a connection (test set-up).
void Exec(plat::DbConnection& c, const QString& sql, const QVariantList& values = {});
QVariant Scalar(plat::DbConnection& c, const QString& sql, const QVariantList& values = {});

// The objectNames Tab walks through from first, once round the window: the
// controls that take the focus by Tab and are shown and enabled (Qt's own
// inner parts left out).
QStringList TabChain(QWidget* window, QWidget* first);
// "a b c": a list of names as a failure prints it readably.
std::string Joined(const QStringList& names);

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
