// Rules of the treatment rows on plain values: group keys, app names, months,
// the recovered dose and the identifier lists.
#include <gtest/gtest.h>

#include "IdLists.h"
#include "TreatmentRecords.h"

namespace {

TEST(TreatmentRecords, GroupKeyAndAppName) {
  const QDate d(2021, 6, 4);
  // The number is padded with zeros to four digits, so 901 becomes 0901; a longer one such as
  // 12345 is kept whole, and the key is then one character longer.
  EXPECT_EQ(creaCodRaggruppamento(true, d, 901), "TP;2021-06-04;0901");
  EXPECT_EQ(creaCodRaggruppamento(false, d, 901), "TR;2021-06-04;0901");
  EXPECT_EQ(creaCodRaggruppamento(true, QDate(2024, 12, 31), 7), "TP;2024-12-31;0007");
  EXPECT_EQ(creaCodRaggruppamento(false, d, 12345), "TR;2021-06-04;12345");
  // The name joins day and month, the first three letters of the place and the first 15 characters
  // of the product, in upper case: "RAMEOK 20 WG EX" is exactly 15. Shorter texts are not padded.
  EXPECT_EQ(NomeTrattamentoApp(d, "Vigneto Nord", "Rameok 20 WG extra"), "04/06  VIG  RAMEOK 20 WG EX");
  EXPECT_EQ(NomeTrattamentoApp(d, "VN", "Zolfo"), "04/06  VN  ZOLFO");
}

TEST(TreatmentRecords, ShortMonthNames) {
  QStringList all;
  for (int m = 1; m <= 12; ++m) all << NomeMeseBreve(m);
  EXPECT_EQ(all.join(","), "GEN,FEB,MAR,APR,MAG,GIU,LUG,AGO,SET,OTT,NOV,DIC");
  // Months outside 1 to 12 give an empty text instead of reading past the names.
  EXPECT_EQ(NomeMeseBreve(0), "");
  EXPECT_EQ(NomeMeseBreve(13), "");
}

TEST(TreatmentRecords, DoseRecoveredOnlyFromAUsablePercentage) {
  struct Case {
    std::optional<double> qta, perc, dose;
  };
  // The dose is the quantity brought back to 100 %: 2 at 50 % is 2 x 100 / 50 = 4. A percentage of
  // 0 would divide by zero, so like a missing value it gives no dose.
  const Case cases[] = {{2.0, 50.0, 4.0},
                        {3.0, 100.0, 3.0},
                        {2.0, 0.0, std::nullopt},
                        {2.0, std::nullopt, std::nullopt},
                        {std::nullopt, 50.0, std::nullopt}};
  for (const Case& c : cases) {
    const auto got = DoseHaMx(c.qta, c.perc);
    ASSERT_EQ(got.has_value(), c.dose.has_value());
    if (got) { EXPECT_DOUBLE_EQ(*got, *c.dose); }
  }
}

TEST(IdList, ParsesEveryStoredFormIntoIntegers) {
  struct Case {
    QString text;
    QSet<int> ids;
  };
  // Quotes, spaces, leading zeros, a trailing comma and a name after the dash are all dropped. A
  // piece that is not a number is skipped and the rest of the list still counts.
  const Case cases[] = {{"0012,0112", {12, 112}},
                        {"12", {12}},
                        {"", {}},
                        {"   ", {}},
                        {"\"0003\",\"0004\"", {3, 4}},
                        {" 5 , 7 ,", {5, 7}},
                        {"0001-VIGNA ALTA,0002-VIGNA BASSA", {1, 2}},
                        {"12,abc", {12}}};
  for (const Case& c : cases) EXPECT_EQ(ParseIdList(c.text), c.ids) << c.text.toStdString();
}

TEST(IdList, EstateTwelveNeverMatchesOneHundredTwelve) {
  // As text, "12" is found inside "0112", "0120" and "1012". The comparison must therefore be made
  // on whole numbers, after splitting.
  EXPECT_FALSE(IdListContains("0112", 12));
  EXPECT_FALSE(IdListContains("0120,1012", 12));
  EXPECT_TRUE(IdListContains("0112,0012", 12));
  EXPECT_TRUE(IdListContains("12", 12));
  // An empty list has no entries; it must not be read as a list holding 0.
  EXPECT_FALSE(IdListContains("", 0));
}

TEST(IdList, WritersKeepTheStoredFormats) {
  // The order given is kept, not sorted: 3 stays last.
  EXPECT_EQ(FormatIdList4({12, 112, 3}), "0012,0112,0003");
  EXPECT_EQ(FormatIdListPlain({12, 112}), "12,112");
  EXPECT_EQ(ParseIdList(FormatIdList4({12, 112})), (QSet<int>{12, 112}));
}

}  // namespace
