#pragma once
// Test helpers that need only platform's data library: template database
// copies, embedded connections and one-statement set-up.
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include "DbConnection.h"

namespace testsupport {

// Copies a template database ("main.fdb", "main-upgraded.fdb", "accounts.fdb",
// "comuni.fdb", "storage.fdb") into dir and returns the copy's path.
QString CopyTemplate(const QTemporaryDir& dir, const QString& name, const QString& as = {});

// A copy of source the local server can open: in SOLVARTA_TEST_FB_DIR when
// that is writable, else in a folder of dir opened to the server's own user.
// Named after the test (name) and the process, so parallel runs keep apart;
// empty when the copy fails.
QString CopyForServer(const QTemporaryDir& dir, const QString& source, const QString& name);

// Opens an embedded connection on a file.
void ConnectLocal(plat::DbConnection& c, const QString& path);

// Runs one statement with bound values on a connection (test set-up).
void Exec(plat::DbConnection& c, const QString& sql, const QVariantList& values = {});
QVariant Scalar(plat::DbConnection& c, const QString& sql, const QVariantList& values = {});
// The engine's plan for a statement, its named values as markers; empty when
// it cannot be prepared.
QString PlanOf(plat::DbConnection& c, QString sql);

}  // namespace testsupport
