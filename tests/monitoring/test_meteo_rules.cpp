// The weather window's rules: day captions, the weather site's addresses and
// reply, the wind map's address and the station key of a list item.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QLocale>

#include "MeteoRules.h"

// Checks the functions that turn dates, place names, server replies and list items into captions,
// addresses, ids and keys. Each test runs a table of inputs through them and compares the results,
// with no window and no server, so a new edge case is one more row.
TEST(MeteoRules, DayCaptionsInItalianWithFourDigitYears) {
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const QDate monday(2024, 5, 13);
  // Day 1 is the given date itself and gets OGGI; day n falls n - 1 days later, so 5 gives 13 + 4
  // = 17 May.
  const struct {
    int day;
    const char* caption;
  } cases[] = {{1, "OGGI LUNEDÌ 13/05/2024"},
               {2, "MARTEDÌ 14/05/2024"},
               {3, "MERCOLEDÌ 15/05/2024"},
               {5, "VENERDÌ 17/05/2024"}};
  for (const auto& c : cases) EXPECT_EQ(ForecastDayCaption(c.day, monday, it), QString::fromUtf8(c.caption)) << c.day;
  // Across a month's end.
  EXPECT_EQ(ForecastDayCaption(2, QDate(2024, 5, 31), it), QString::fromUtf8("SABATO 01/06/2024"));
}

TEST(MeteoRules, LocalitySearchKeepsTheNameInsideItsPathSegment) {
  // A slash or question mark in a name would otherwise end the segment, so they become %2F and
  // %3F. Letters outside ASCII go as UTF-8 bytes: à is %C3%A0.
  const struct {
    const char* localita;
    const char* url;
  } cases[] = {{"FIRENZE", "http://h/search/search_localita/FIRENZE/it"},
               {"Greve in Chianti", "http://h/search/search_localita/Greve%20in%20Chianti/it"},
               {"Sant'Angelo/Nord?x=1", "http://h/search/search_localita/Sant%27Angelo%2FNord%3Fx%3D1/it"},
               {"Città", "http://h/search/search_localita/Citt%C3%A0/it"},
               {"", "http://h/search/search_localita//it"}};
  for (const auto& c : cases)
    EXPECT_EQ(WeatherSiteSearchUrl("http://h", QString::fromUtf8(c.localita)), c.url) << c.localita;
}

TEST(MeteoRules, LocalityIdOfTheFirstElementOrZero) {
  // The id may be a number or a numeric text. An object in place of the array gives 0 even if it
  // holds an id.
  const struct {
    const char* reply;
    int id;
  } cases[] = {{R"([{"id_localita":123,"nome":"Greve"},{"id_localita":9}])", 123},
               {R"([{"id_localita":"77"}])", 77},
               {R"([{"nome":"senza id"}])", 0},
               {"[]", 0},
               {R"({"id_localita":5})", 0},
               {"<html><body>Not found</body></html>", 0},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(WeatherSiteId(QByteArray(c.reply)), c.id) << c.reply;
  EXPECT_EQ(WeatherSitePageUrl("http://h", 123),
            "http://h/moduli_esterni/localita_7_giorni_orario/123/ffffff/333942/5e5e5e/333942/it");
}

TEST(MeteoRules, WindMapOnThePlaceOrOnTheDefaultPoint) {
  // The comma separates the two coordinates, so decimal commas become points. If either one is
  // empty or blank, the default point replaces both.
  const struct {
    const char *lat, *lng, *url;
  } cases[] = {{"45,5", "11,25", "http://w/?45.5,11.25,8,m:eVBaguZ"},
               {"45.5", "11.25", "http://w/?45.5,11.25,8,m:eVBaguZ"},
               {"", "11,25", "http://w/?43.7,11.2,8,m:eVBaguZ"},
               {"45,5", " ", "http://w/?43.7,11.2,8,m:eVBaguZ"}};
  for (const auto& c : cases) EXPECT_EQ(WindMapUrl("http://w", c.lat, c.lng, "43.7,11.2"), c.url) << c.lat;
}

TEST(MeteoRules, StationKeyOfAListItem) {
  // The number before the dash is padded to five digits, 0004 to 00004; without a number the key
  // is empty.
  const struct {
    const char *item, *key;
  } cases[] = {{"0004-STAZIONE VIGNA", "00004"}, {"1004-X", "01004"}, {"", ""}, {"-X", ""}, {"ABC-X", ""}};
  for (const auto& c : cases) EXPECT_EQ(StationKeyOfItem(c.item), c.key) << c.item;
}
