// Every kind of alert that opens a record opens it in the whole program: the
// alert list knows the record's table, the editor is registered and the
// shared query it is positioned on is declared.
#include <gtest/gtest.h>

#include "AlertRules.h"
#include "AlertTypes.h"
#include "DBData.h"
#include "Modules.h"
#include "Subsystems.h"

namespace {

TEST(AlertOpeners, EveryTypeThatOpensARecordHasItsOpenerRegistered) {
  RegisterSubsystems();
  TMDBData data;
  int opening = 0;
  for (const alerttypes::TypeInfo& t : alerttypes::All()) {
    const QString table = QString::fromUtf8(t.opens);
    if (table.isEmpty()) continue;
    ++opening;
    SCOPED_TRACE(t.id);
    const alerts::Opener* o = alerts::OpenerOf(table);
    ASSERT_NE(o, nullptr) << table.toStdString();
    const QString window = QString::fromLatin1(o->window);
    EXPECT_TRUE(HasModuleOpener(window) || GetModuleFactory(window)) << o->window;
    EXPECT_TRUE(data.hasQuery(QString::fromLatin1(o->query))) << o->query;
  }
  EXPECT_GT(opening, 0);
}

}  // namespace
