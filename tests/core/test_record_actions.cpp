// Changes one subsystem asks of another's records: run by name, refused with
// a message when the owner did not register them, never skipped.
#include <gtest/gtest.h>

#include "DbConnection.h"
#include "Modules.h"
#include "RowTable.h"

namespace {

// Each handler records its arguments in a local, so the test can show first that they arrive
// intact and then, once the names are withdrawn, that the same calls throw.
TEST(RecordActions, RunTheOwnersFunctionOrAreRefused) {
  int removed = 0;
  QVariantMap copied;
  QString locked;
  SetRecordAction("ProvaRimuovi", [&](int id, double) { removed = id; });
  SetRecordCopy("ProvaCopia", [&](const rowtable::On& on, int id, const QVariantMap& cols) {
    // The incoming map is const, so ID and ACCOUNT go into the copy: NOME=VITE with id 5 and
    // account 300 gives three entries.
    copied = cols;
    copied.insert("ID", id);
    copied.insert("ACCOUNT", on.account);
  });
  SetRowsLock("ProvaBlocco", [&](const rowtable::On& on, const QString& key) {
    locked = key + "@" + QString::number(on.account);
  });
  RunRecordAction("ProvaRimuovi", 7);
  RunRecordCopy("ProvaCopia", {nullptr, nullptr, 300}, 5, {{"NOME", "VITE"}});
  RunRowsLock("ProvaBlocco", {nullptr, nullptr, 300}, "TR;1");
  EXPECT_EQ(removed, 7);
  EXPECT_EQ(copied, (QVariantMap{{"NOME", "VITE"}, {"ID", 5}, {"ACCOUNT", 300}}));
  EXPECT_EQ(locked, "TR;1@300");

  // A null function withdraws the name. The lambdas hold references to this test's locals, so they
  // must not stay callable after it returns.
  SetRecordAction("ProvaRimuovi", nullptr);
  SetRecordCopy("ProvaCopia", nullptr);
  SetRowsLock("ProvaBlocco", nullptr);
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"an action taken back", [] { RunRecordAction("ProvaRimuovi", 8); }},
      {"a copy taken back", [] { RunRecordCopy("ProvaCopia", {nullptr, nullptr, 300}, 0, {}); }},
      {"a lock taken back", [] { RunRowsLock("ProvaBlocco", {nullptr, nullptr, 300}, "TR;1"); }},
      {"an action never registered", [] { RunRecordAction("Nessuna", 1); }},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      // Reached only when nothing was thrown; the failure is non-fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const plat::DbError& e) {
      EXPECT_TRUE(e.text().contains("non disponibile: il modulo che la gestisce non è caricato")) << c.what;
    }
  }
  // Still 7, not 8: the refused call never reached the old lambda.
  EXPECT_EQ(removed, 7);
}

}  // namespace
