// Land selections of other windows over two accounts: an estate is listed
// once and only with plots, a zero sum gives the caller's default, and
// account 200's rows are never read.
#include <gtest/gtest.h>

#include "LandLists.h"
#include "LandSums.h"
#include "Seed.h"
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
      seed::Add(main(), seed::Place{.id = 7 + o, .account = acc, .name = "CASCINA", .shortName = "L"});
      seed::Add(main(), seed::Estate{.id = 20 + o, .account = acc, .code = "P", .name = acc == 100 ? "PIENO" : "ALTRUI",
                                     .company = 1, .place = 7});
      seed::Add(main(), seed::Estate{.id = 21 + o, .account = acc, .code = "P", .name = "VUOTO", .company = 1, .place = 7});
      for (int a : {30, 31})
        seed::Add(main(), seed::Plot{.id = a + o, .account = acc, .code = "X", .name = "AP", .company = 1, .estate = 20,
                                     .place = 7, .cropType = 3, .area = acc == 100 ? 0.0 : 900.0});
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
