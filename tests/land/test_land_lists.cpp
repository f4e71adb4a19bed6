// Plot lists of the land registry: places, estates and plots of chosen
// companies, and the buffer choice over a plot list.
#include <gtest/gtest.h>

#include <QLabel>

#include "LandLists.h"
#include "PlotChoice.h"
#include "Seed.h"
#include "TestSupport.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;

// Seeds the same small registry for accounts 100 and 200, the second with its ids shifted by 500.
// A list that forgot to filter by account would show twice the rows.
class LandListsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // The lists take their account from this global; FillListBoxItems() has no parameter for it.
    AccountUtente = 100;
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 500;
      seed::Add(main(), seed::Place{.id = 7 + o, .account = acc, .name = "CASCINA", .shortName = "L"});
      seed::Add(main(), seed::Place{.id = 8 + o, .account = acc, .name = "VUOTO", .shortName = "L"});
      seed::Add(main(), seed::Estate{.id = 20 + o, .account = acc, .code = "P", .name = "PODERE", .company = 1,
                                     .place = 7 + o});
      for (int a : {30, 31})
        seed::Add(main(), seed::Plot{.id = a + o, .account = acc, .code = "X", .name = "AP" + QString::number(a),
                                     .company = 1, .estate = 20 + o, .place = 7 + o, .cropType = 3,
                                     .more = {{"ANNO_IMPIANTO", 2010},
                                              {"SUPERFICIE_BUFFER", a == 31 ? QVariant(50.0) : QVariant()}}});
    }
  }
};

TEST_F(LandListsTest, ListsTheAccountsLevelsWithCodesAndBufferMarks) {
  plat::CheckListBox clb;
  struct Case {
    const char* level;
    QString az, in, anno, tc;
    QStringList items;
  };
  // Place 8 has no estate or plot and must not be listed. Plot 31 has a buffer area and gets the
  // "*B* " mark, plot 30 has none. Filter text that is not a plain id, such as "3|9" or a piece of
  // SQL, gives an empty list and not an unfiltered one.
  const Case cases[] = {
      {"LUOGO", "", "", "", "", {"0007-CASCINA"}},
      {"PODERE", "1", "7", "", "", {"0020-PODERE"}},
      {"APPEZZAMENTO", "", "20", "2010", "3", {"0030-AP30", "0031-AP31 *B* "}},
      {"APPEZZAMENTO", "", "20", "2011", "", {}},
      {"APPEZZAMENTO", "", "", "", "3|9", {}},
      {"PODERE", "2", "", "", "", {}},
      {"LUOGO", "1); DELETE FROM LUOGO; --", "", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    FillListBoxItems(&clb, c.level, c.az, c.in, c.anno, c.tc);
    QStringList items = clb.Items();
    // Sorted before comparing, so the order of the list is not part of the check.
    items.sort();
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(clb.checkedCount(), items.size());
  }
  // "NO CHECK" travels in the year argument but does not filter: both plots are listed, only
  // unticked.
  FillListBoxItems(&clb, "APPEZZAMENTO", "", "", "NO CHECK", "");
  EXPECT_EQ(clb.count(), 2);
  EXPECT_EQ(clb.checkedCount(), 0);
  FillListBoxItems(&clb, "ALTRO", "", "", "", "");
  // An unknown level leaves the list as the previous call filled it, hence still 2.
  EXPECT_EQ(clb.count(), 2);
}

TEST_F(LandListsTest, BufferChoiceTicksByMark) {
  plat::CheckListBox clb;
  QLabel lb;
  QWidget gb;
  plat::PlotChoice picker(nullptr, {nullptr, &clb, &lb, &gb}, {});
  picker.setPlotRoom(291, 60, 265, 86);
  FillListBoxItems(&clb, "APPEZZAMENTO", "", "", "", "");
  picker.setBufferMode("BUFFER");
  // The result is the number of plots ticked: 1 with the mark, 1 without it, and 2 when no mode is
  // set.
  EXPECT_EQ(picker.setItemsAPZ(), 1);
  EXPECT_TRUE(picker.aziConAreaBuffer());
  EXPECT_EQ(lb.text(), "1");
  EXPECT_EQ(clb.y(), 291);
  picker.setBufferMode("NO BUFFER");
  EXPECT_EQ(picker.setItemsAPZ(), 1);
  picker.setBufferMode("");
  EXPECT_EQ(picker.setItemsAPZ(), 2);
  clb.clear();
  // With no marked plot left, the buffer choice ticks nothing, hides the group and gives the list
  // the height of 86 set above.
  clb.Add("0030-AP30");
  picker.setBufferMode("BUFFER");
  EXPECT_EQ(picker.setItemsAPZ(), 0);
  EXPECT_FALSE(picker.aziConAreaBuffer());
  EXPECT_FALSE(gb.isVisibleTo(gb.parentWidget()));
  EXPECT_EQ(clb.height(), 86);
}

}  // namespace
