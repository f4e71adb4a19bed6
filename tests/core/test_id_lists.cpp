// Place, estate and plot lists compared as sets of numbers, whichever form wrote them.
#include <gtest/gtest.h>

#include "IdLists.h"

namespace {

TEST(IdLists, ComparedAsSetsOfNumbers) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"2", "0002", true},
      {"2,15", "0015,0002", true},      // order does not matter
      {"0002, 0015", "2,15,15", true},  // blanks and repeats neither
      {"", "", true},
      {"", " , ", true},
      {"", "0", false},
      {"12", "112", false},
      {"12", "0012,0013", false},
      {"1005", "01005", true},
      {"x", "", false},  // not a number: equal only to itself
      {"x,2", "0002,x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameIdList(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(IdLists, WrittenWithFourDigits) {
  EXPECT_EQ(IdList4({15, 2}), "0015,0002");
  EXPECT_EQ(IdList4({12345}), "12345");
  EXPECT_EQ(IdList4({}), "");
  EXPECT_EQ(CanonicalIdList("15,2,2"), "0002,0015");
}

}  // namespace
