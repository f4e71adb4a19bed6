// Surface and vine-row sums of the land registry.
#include <tuple>

#include "LandSums.h"
#include "Seed.h"
#include "TestSupport.h"

namespace {

using testsupport::Exec;

// Seeds plots and sub-rows with small round figures and checks the area and row-length sums
// against totals worked out by hand. The calls pass no account, only AccountUtente is set, and
// account 200's rows carry 99999 so that one slipping into a sum would stand out. Crops differ in
// their basis, cultivated, cadastral or none, which decides the surface that is summed when a
// single crop is asked for.
class LandSums : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    const std::tuple<int, int, const char*, QVariant> crops[] = {
        {10, 100, "VITE", "COLTIVATA"}, {11, 100, "OLIVO", "CATASTALE"}, {12, 100, "MELO", {}}, {20, 200, "VITE", "CATASTALE"}};
    for (const auto& [id, account, name, kind] : crops)
      seed::Add(main(), seed::CropType{.id = id, .account = account, .name = name,
                                       .more = {{"SUPERFICIE_CAT_VIT_NO", kind}}});
    // Company 1 has 10000 + 5000 cultivated of crop 10 and 3000 of crop 11; plot 4 adds 7000 of
    // crop 10 under company 2.
    plot(1, 100, 1, 10, 10000, 12000, 2000);
    plot(2, 100, 1, 10, 5000, 6000, {});
    plot(3, 100, 1, 11, 3000, 4000, 500);
    plot(4, 100, 2, 10, 7000, 8000, {});
    plot(5, 200, 1, 10, 99999, 99999, 99999);  // another account, same company and crop codes
    subRow(1, 100, 1, 10, 300, 1000);
    subRow(2, 100, 1, 10, 100, 1000);
    // Has length but no area: it adds 50 to the length over all crops, and leaves crop 11 alone
    // with nothing to divide by.
    subRow(3, 100, 1, 11, 50, 0);
    subRow(4, 200, 1, 10, 99999, 1);
  }
  // The buffer is a QVariant so that a plot can have none, which differs from a buffer of 0.
  void plot(int id, int account, int azienda, int crop, double vit, double cat, const QVariant& buf) {
    seed::Add(main(), seed::Plot{.id = id, .account = account, .code = QString::number(id), .name = "APZ",
                                 .company = azienda, .estate = 1, .cropType = crop, .area = vit,
                                 .more = {{"SUPERFICIE_CAT", cat}, {"SUPERFICIE_BUFFER", buf}}});
  }
  void subRow(int id, int account, int azienda, int crop, double len, double area) {
    seed::Add(main(), seed::RowPiece{.id = id, .account = account, .company = azienda, .cropType = crop, .length = len,
                                     .area = area});
  }
};

TEST_F(LandSums, AreaByBasisKindCompaniesAndPlots) {
  struct Caso {
    const char* nome;
    QString crop, aziende, fallback;
    std::optional<QList<int>> plots;
    QString kind;
    double atteso;
  };
  // An empty optional puts no limit on the plots, whereas an empty list chooses none and gives the
  // fallback.
  const std::optional<QList<int>> tutti;
  // A missing buffer takes nothing off: 15000 - 2000 = 13000 for plots 1 and 2. With any crop the
  // cultivated surface is summed even for crop 11, 15000 + 3000 = 18000. Plots 2 and 4 give 5000,
  // since company 1 still applies and plot 4 is company 2's. The dot in "3.100" separates
  // thousands.
  const QList<Caso> casi = {
      {"cultivated", "10", "1", "0", tutti, "", 15000},
      {"leading zeros", "0010", "1", "0", tutti, "", 15000},
      {"buffer only", "10", "1", "0", tutti, "BUFFER", 2000},
      {"without buffer", "10", "1", "0", tutti, "NO BUFFER", 13000},
      {"without buffer, none has one", "10", "1", "0", QList<int>{2}, "NO BUFFER", 5000},
      {"cadastral whatever is asked", "11", "1", "0", tutti, "NO BUFFER", 4000},
      {"empty basis is cultivated", "12", "", "7", tutti, "", 7},
      {"any crop", "0", "1", "0", tutti, "", 18000},
      {"every company", "", "", "0", tutti, "", 25000},
      {"two companies", "10", "1,2", "0", tutti, "", 22000},
      {"chosen plots", "10", "1", "0", QList<int>{2, 4}, "", 5000},
      {"no plot chosen", "10", "1", "3.100", QList<int>{}, "", 3100},
      {"no plots of the crop", "77", "1", "0", tutti, "", 0},
      {"null sum gives the default", "10", "1", "5", QList<int>{2}, "BUFFER", 5},
      {"another account's plot", "10", "1", "0", QList<int>{5}, "", 0},
      {"company text that is not a number", "10", "x", "9", tutti, "", 9},
  };
  for (const Caso& c : casi) EXPECT_DOUBLE_EQ(getArea(c.crop, c.aziende, c.fallback, c.plots, c.kind), c.atteso) << c.nome;
}

TEST_F(LandSums, RowLengthFromTheSubRowRatio) {
  // Length over area, times the surface asked for: (300 + 100) / (1000 + 1000) * 5000 = 1000.
  EXPECT_DOUBLE_EQ(getFilariLength("10", "1", "3100", 5000), 1000);
  EXPECT_DOUBLE_EQ(getFilariLength("0", "", "3100", 1000), 450.0 / 2000 * 1000);
  // No sub-row has crop 77, so there is no ratio and the default comes back.
  EXPECT_DOUBLE_EQ(getFilariLength("77", "1", "3100", 5000), 3100);
  // Sub-rows without area: the default, not a division error.
  EXPECT_DOUBLE_EQ(getFilariLength("11", "1", "3.100", 5000), 3100);
}

}  // namespace
