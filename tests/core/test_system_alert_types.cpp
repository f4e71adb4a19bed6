// The system's alert types of every account: a new account starts with them,
// an account of a shared database without them gets them at its start, each
// once, and a type an account already has keeps its days.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <map>

#include "AlertTypes.h"
#include "MainMenuSV.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

class SystemAlertTypes : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }

  struct Stored {
    int rows = 0;
    QString nome, tabella;
    int ggPrima = 0;
  };
  // The account's types by id, read at once.
  std::map<int, Stored> typesOf(int account) {
    std::map<int, Stored> out;
    QSqlQuery q(main().db());
    q.prepare("SELECT ID, NOME, TABELLA, GG_PRIMA FROM TIPO_ALERT WHERE ACCOUNT = ?");
    q.addBindValue(account);
    EXPECT_TRUE(q.exec());
    while (q.next()) {
      Stored& s = out[q.value(0).toInt()];
      ++s.rows;
      s.nome = q.value(1).toString(), s.tabella = q.value(2).toString(), s.ggPrima = q.value(3).toInt();
    }
    return out;
  }
};

TEST_F(SystemAlertTypes, EachAccountStartsWithEverySystemTypeOnce) {
  // 200: a new account; 300: its row there already (written by another
  // user's save), with the licence type of its own days.
  seed::Add(main(), seed::MainAccount{.id = 300, .code = "300", .name = "300"});
  seed::Add(main(), seed::AlertType{.id = alerttypes::kPatentino, .account = 300, .name = "PATENTINO",
      .table = "OPERATORI", .daysBefore = 90});
  const std::map<int, Stored> before100 = typesOf(100);

  for (int account : {200, 300}) {
    SCOPED_TRACE(account);
    // A second start adds nothing.
    for (int start = 0; start < 2; ++start) EnsureAccountRow(account);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ACCOUNT WHERE ID = ?", {account}).toInt(), 1);
    const std::map<int, Stored> types = typesOf(account);
    size_t system = 0;
    for (const alerttypes::TypeInfo& t : alerttypes::All()) {
      if (!t.system) {
        EXPECT_FALSE(types.contains(t.id)) << t.id;
        continue;
      }
      ++system;
      SCOPED_TRACE(t.id);
      ASSERT_TRUE(types.contains(t.id));
      const Stored& s = types.at(t.id);
      const bool own = account == 300 && t.id == alerttypes::kPatentino;
      EXPECT_EQ(s.rows, 1);
      EXPECT_EQ(s.nome, own ? QString("PATENTINO") : QString::fromUtf8(t.nome));
      EXPECT_EQ(s.tabella, QString::fromUtf8(t.tabella));
      EXPECT_EQ(s.ggPrima, own ? 90 : t.ggPrima);
    }
    EXPECT_EQ(types.size(), system);
  }
  EXPECT_FALSE(data->FDTransaction.Active());
  // The upgrade gave account 100 its types; the others' starts leave them be.
  const std::map<int, Stored> after100 = typesOf(100);
  EXPECT_EQ(after100.size(), before100.size());
  EXPECT_EQ(after100.size(), 12u);
  EXPECT_TRUE(msgs.log.isEmpty());
}

}  // namespace
