// Land selections of other windows over two accounts: an estate is listed
// once and only with plots, a zero sum gives the caller's default, and
// account 200's rows are never read.
#include <gtest/gtest.h>

#include "LandLists.h"
#include "LandSums.h"
#include "TestSupport.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;

class LandSelection : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    // Same identifiers of place, estates and company in both accounts.
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 500;
      Exec(main(), "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (?, ?, 'CASCINA', 'L')", {7 + o, acc});
      Exec(main(), "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', ?, 1, 7)",
           {20 + o, acc, acc == 100 ? "PIENO" : "ALTRUI"});
      Exec(main(), "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', 'VUOTO', 1, 7)",
           {21 + o, acc});
      for (int a : {30, 31})
        Exec(main(),
             "INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA,"
             " SUPERFICIE_VITATA) VALUES (?, ?, 'X', 'AP', 1, 7, 20, 3, ?)",
             {a + o, acc, acc == 100 ? 0.0 : 900.0});
    }
  }
};

TEST_F(LandSelection, EstatesAreListedOnceAndOnlyWithPlotsOfThisAccount) {
  plat::CheckListBox clb;
  FillListBoxItems(&clb, "PODERE", "1", "7", "", "");
  EXPECT_EQ(clb.Items(), QStringList{"0020-PIENO"});
  FillListBoxItems(&clb, "APPEZZAMENTO", "", "20", "NO CHECK", "");
  EXPECT_EQ(clb.count(), 2);
  EXPECT_EQ(clb.checkedCount(), 0);
}

TEST_F(LandSelection, AZeroSumGivesTheDefault) {
  EXPECT_DOUBLE_EQ(getArea("3", "1", "5", std::nullopt, ""), 5);
  EXPECT_DOUBLE_EQ(getArea("0", "", "5", QList<int>{30, 31}, ""), 5);
  EXPECT_DOUBLE_EQ(getFilariLength("3", "1", "3100", 2000), 3100);
}

}  // namespace
