// The plots' totals of the company, place and estate lists: one grouped read
// of the account's plots, summed exactly, the same whether the lists are read
// together or alone, and kept on a row posted through its list.
#include <gtest/gtest.h>

#include "LandFixture.h"
#include "LandTotals.h"
#include "ReadTogether.h"
#include "SeedRows.h"

using landtest::LandTest;
using landtotals::Group;
using landtotals::Scaled;
using landtotals::Totals;
using plat::DbQuery;

namespace {

struct Want {
  int key;
  qint64 plots;
  std::optional<Scaled> surface, rent;
};

void Expect(const QHash<int, Totals>& got, const std::vector<Want>& want) {
  EXPECT_EQ(got.size(), qsizetype(want.size()));
  for (const Want& w : want) {
    SCOPED_TRACE(w.key);
    ASSERT_TRUE(got.contains(w.key));
    EXPECT_EQ(got[w.key].plots, w.plots);
    EXPECT_EQ(got[w.key].surface, w.surface);
    EXPECT_EQ(got[w.key].rent, w.rent);
  }
}

TEST(LandTotalsRules, GroupsAddUpByCompanyEstateAndPlace) {
  // Ten-thousandths: 0.1 m2 is 1000.
  const std::vector<Group> groups = {
      {.azienda = 1, .podere = 1, .luogo = 1, .plots = 2, .surface = 1000, .rent = 1002500},
      // A plot of estate 1 booked to another company.
      {.azienda = 2, .podere = 1, .luogo = 1, .plots = 1, .surface = 2000},
      {.azienda = 1, .podere = 2, .luogo = 1, .plots = 1},
      // No company, and an estate that is gone: no place either.
      {.podere = 3, .plots = 1, .surface = 5000},
  };
  Expect(landtotals::ByCompany(groups), {{1, 3, 1000, 1002500}, {2, 1, 2000, {}}});
  Expect(landtotals::ByEstate(groups), {{1, 3, 3000, 1002500}, {2, 1, {}, {}}, {3, 1, 5000, {}}});
  Expect(landtotals::ByPlace(groups), {{1, 4, 3000, 1002500}});
  // Summed as decimals: 0.1 + 0.2 shows 0.3, which the sum of the doubles does not.
  EXPECT_EQ(landtotals::Shown(3000), QVariant(0.3));
  EXPECT_EQ(landtotals::Shown(1002500), QVariant(100.25));
  EXPECT_TRUE(landtotals::Shown({}).isNull());
}

class LandTotalsTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    for (int id : {1, 2})
      seed::Add(main(), seed::Company{.id = id, .name = QString("AZ%1").arg(id), .shortName = "AZ", .kind = "PROPRIA"});
    for (int id : {1, 2}) seed::Add(main(), seed::Place{.id = id, .name = QString("LUOGO %1").arg(id)});
    seed::Add(main(), seed::Estate{.id = 1, .name = "P1", .company = 1, .place = 1});
    seed::Add(main(), seed::Estate{.id = 2, .name = "P2", .company = 1, .place = 1});
    seed::Add(main(), seed::Estate{.id = 3, .name = "P3", .company = 2, .place = 1});
    seed::Add(main(), seed::Plot{.id = 11, .company = 1, .estate = 1, .place = 1, .area = 0.1,
                                 .more = {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", 100.25}}});
    seed::Add(main(), seed::Plot{.id = 12, .company = 2, .estate = 1, .place = 1, .area = 0.2,
                                 .more = {{"TIPO_POSSESSO", "PROPRIETA"}, {"IMPORTO_A_PAGARE", 50}}});
    seed::Add(main(), seed::Plot{.id = 13, .company = 1, .estate = 2, .place = 1});
    // Account 200's plot names account 100's company, place and estate.
    seed::Add(main(), seed::Plot{.id = 91, .account = 200, .company = 1, .estate = 1, .place = 1, .area = 5000,
                                 .more = {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", 999}}});
    for (auto [row, length] : {std::pair{1, 0.1}, std::pair{2, 0.2}})
      seed::Add(main(), seed::RowPiece{.company = 1, .plot = 11, .row = row, .plotRow = row, .master = 1,
                                       .length = length});
    seed::Add(main(), seed::RowPiece{.account = 200, .company = 1, .plot = 91, .master = 1, .length = 500});
  }

  // Each row's name and its totals, as the list holds them.
  QStringList Shown(const QString& query, const QStringList& fields) {
    DbQuery& q = data->Q(query);
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList row{q.FieldByName("NOME").asString()};
      for (const QString& f : fields) {
        const QVariant v = q.FieldByName(f).value();
        row << (v.isNull() ? "-" : v.toString());
      }
      out << row.join(' ');
    }
    return out;
  }
  void ExpectLists() {
    EXPECT_EQ(Shown("SQLAzienda", {"APPEZZAMENTO_COUNT", "APPEZZAMENTO_SUPERFICIE_VITATA", "FILARE_COUNT",
                                   "FILARE_LUNGHEZZA"}),
              QStringList({"AZ1 2 0.1 2 0.3", "AZ2 1 0.2 - -"}));
    EXPECT_EQ(Shown("SQLLuogo", {"SUPERFICIE_VITATA"}), QStringList({"LUOGO 1 0.3", "LUOGO 2 -"}));
    EXPECT_EQ(Shown("SQLPodere", {"SUPERFICIE_VITATA", "AFFITTO"}),
              QStringList({"P1 0.3 100.25", "P2 - -", "P3 - -"}));
  }
  void ReadLists() {
    for (const char* n : {"SQLAzienda", "SQLLuogo", "SQLPodere"}) {
      data->Q(n).Close();
      CustomOpenQuery(data->Q(n));
    }
  }
};

TEST_F(LandTotalsTest, ListsShowTheAccountsPlotTotalsReadTogetherOrAlone) {
  ReadLists();
  ExpectLists();
  {
    ReadTogether together;
    ReadLists();
    ExpectLists();
  }
  // With the row pieces' list read first, as the land browser reads them:
  // the companies' row-piece totals are summed from it.
  {
    ReadTogether together;
    data->Q("SQLSubfilare").Close();
    CustomOpenQuery(data->Q("SQLSubfilare"));
    ReadLists();
    ExpectLists();
  }
  // A row piece list read before does not stand for the row pieces now.
  seed::Add(other(), seed::RowPiece{.company = 2, .plot = 12, .row = 3, .plotRow = 3, .master = 1, .length = 7});
  {
    ReadTogether together;
    ReadLists();
    EXPECT_EQ(Shown("SQLAzienda", {"FILARE_COUNT", "FILARE_LUNGHEZZA"}), QStringList({"AZ1 2 0.3", "AZ2 1 7"}));
  }
  // A plot another user adds is counted at the next read: nothing of the
  // shared read outlives it.
  seed::Add(other(), seed::Plot{.id = 14, .company = 2, .estate = 3, .place = 2, .area = 10});
  data->Q("SQLPodere").Refresh();
  EXPECT_EQ(Shown("SQLPodere", {"SUPERFICIE_VITATA", "AFFITTO"}),
            QStringList({"P1 0.3 100.25", "P2 - -", "P3 10 -"}));
}

// A sum far past what a product by ten thousand could hold, yet within the
// column, is shown whole, not refused.
TEST_F(LandTotalsTest, ASumNearTheColumnsRangeIsShownWhole) {
  seed::Add(main(), seed::Plot{.id = 15, .company = 2, .estate = 3, .place = 1, .area = QString("900000000000.25")});
  ReadLists();
  EXPECT_EQ(Shown("SQLPodere", {"SUPERFICIE_VITATA"}), QStringList({"P1 0.3", "P2 -", "P3 900000000000.25"}));
}

TEST_F(LandTotalsTest, AnEstatePostedThroughItsListKeepsItsTotals) {
  ReadLists();
  DbQuery& q = data->Q("SQLPodere");
  ASSERT_TRUE(q.Locate("ID", 1));
  q.Edit();
  q.FieldByName("NOTE").setValue("CONFINE A NORD");
  q.Post();
  EXPECT_EQ(Count("PODERE", "ID = 1 AND ACCOUNT = 100 AND NOTE = 'CONFINE A NORD'"), 1);
  EXPECT_EQ(Shown("SQLPodere", {"SUPERFICIE_VITATA", "AFFITTO"}),
            QStringList({"P1 0.3 100.25", "P2 - -", "P3 - -"}));
}

}  // namespace
