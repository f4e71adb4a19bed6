// The field dashboard: where the tiles go and what they are called, the
// current station values from the latest summaries, the forecast of a place
// against the loopback forecast service, and the demonstration tiles.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include "ControlloVisivo.h"
#include "Seed.h"
#include "TestData.h"
#include "WebFixture.h"
#include "Widgets.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// ---------------------------------------------------------------- rules

TEST(DashboardRules, TilePlacementByClientWidth) {
  // A tile is 210 wide with 5 between columns, hence the steps of 215 across and 271 down. The
  // expected points follow one rule: after a tile at x the next goes beside it only while x + 430
  // is less than the width. At 1000 the row holds 5, 220, 435 and 650, since 650 + 430 = 1080 ends
  // it; at 400 already 5 + 430 = 435 is too much, so the tiles stack in one column.
  const struct {
    int count, width;
    QList<QPoint> at;
  } cases[] = {
      {5, 1000, {{5, 40}, {220, 40}, {435, 40}, {650, 40}, {5, 311}}},
      {3, 400, {{5, 40}, {5, 311}, {5, 582}}},
      {3, 436, {{5, 40}, {220, 40}, {5, 311}}},  // 220 + 430 is not less than 436
      {0, 1000, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TilePositions(c.count, c.width), c.at) << c.count << " " << c.width;
}

// Slots 1 and 2 are fixed, slots 3 and 4 depend on the equipment text. Where two sensors compete
// for a slot one has precedence: wind over wetness in slot 3, rain over battery in slot 4. Both
// ";" and "|" separate the entries, and a slot without its sensor keeps an empty name, so the list
// stays four long.
TEST(DashboardRules, SlotSensorsFromTheStationsSensors) {
  const struct {
    const char* acce;
    const char *s3, *s4;
  } cases[] = {{"VENTO;PLUVI", "windspeed", "rain"},
               {"PLUVI|BATTERIA|BAGNAFOGLIA", "wetness", "rain"},
               {"BATTERIA", "", "battery"},
               {"VENTO|BAGNAFOGLIA", "windspeed", ""},
               {"", "", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(StationSlotSensors(c.acce), (QStringList{"temperature", "humidity", c.s3, c.s4})) << c.acce;
}

TEST(DashboardRules, ForecastDayAndDayPartEntry) {
  // The day counts from 1 and is spinner + 1, plus one more with giorno; the index is 2 * spinner
  // + 1, plus one with giorno. Spinner 5 with giorno gives day 5 + 1 + 1 = 7 and index 10 + 1 + 1
  // = 12.
  const struct {
    int spinner;
    bool giorno;
    int day, index;
    const char* periodo;
  } cases[] = {{0, false, 1, 1, "MATTINO"},
               {0, true, 2, 2, "POMERIGGIO"},  // the afternoon value is entry 3
               {2, false, 3, 5, "MATTINO"},
               {5, true, 7, 12, "POMERIGGIO"}};
  for (const auto& c : cases) {
    const ForecastPick p = PickForecast(c.spinner, c.giorno);
    EXPECT_EQ(p.temperatureDay, c.day) << c.spinner << c.giorno;
    EXPECT_EQ(p.dayPartIndex, c.index) << c.spinner << c.giorno;
    EXPECT_EQ(p.periodo, c.periodo) << c.spinner << c.giorno;
  }
  // Day 0 has a word of its own, later days show their number. The demonstration number is padded
  // to two digits, so 1 becomes 01 and 12 stays as it is.
  EXPECT_EQ(DayCountLabel(0), "Oggi");
  EXPECT_EQ(DayCountLabel(2), "a 2 gg");
  EXPECT_EQ(DemoTileTitle(1), "STAZIONE DEMO 01");
  EXPECT_EQ(DemoTileTitle(12), "STAZIONE DEMO 12");
}

TEST(DashboardRules, IconsOfBridgeValues) {
  // The pairs sit on the limits of the steps, where the limit itself belongs to the lower icon:
  // humidity 60.0 is still UMIDITA1 and 61 is UMIDITA2, wind 10.0 is VENTO1 and 10.1 is VENTO2. A
  // unit after the number does not disturb the reading, while text without a number gives no icon.
  const struct {
    const char *kind, *value, *file;
  } cases[] = {{"temperature", "31.5", "TEMP_MIN"}, {"humidity", "30", "UMIDITA0"},  {"humidity", "60.0", "UMIDITA1"},
               {"humidity", "61", "UMIDITA2"},      {"windspeed", "5", "VENTO0"},     {"windspeed", "10.0", "VENTO1"},
               {"windspeed", "10.1", "VENTO2"},     {"rain", "0.2", "MMPREC0"},       {"rain", "0.5", "MMPREC1"},
               {"rain", "0.8", "MMPREC2"},          {"rain", "0.9", "MMPREC3"},       {"rain", "--", ""},
               {"humidity", "55 %", "UMIDITA1"},    {"humidity", "61 %", "UMIDITA2"}, {"windspeed", "-- m/s", ""},
               {"humidity", "", ""}};
  for (const auto& c : cases) {
    // An empty file name in the table stands for "no icon". The expected path is then an empty
    // string, not a folder path with a bare ".png" at its end.
    const QString want = *c.file ? QString("ProgramImages/IconeMeteo/") + c.file + ".png" : QString();
    EXPECT_EQ(BridgeValueIcon(c.kind, c.value), want) << c.kind << " " << c.value;
  }
}

// ---------------------------------------------------------------- the window

class DashboardTest : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // The base fixture is set up first, because the lines below already use its stub host and its
    // database.
    WebTest::SetUp();
    // The tests work as account 100 unless they change this. Account 200 gets rows of the same
    // kinds, so a query that forgets its account condition shows up as an extra tile or a wrong
    // value.
    AccountUtente = 100;
    // Forecast requests go to the stub server, which lets a test supply the reply and then read
    // from the log what was asked.
    Installation().weatherServiceUrl = "http://" + stub.host();
    Installation().weatherApiKey = "k";
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ2", .name = "CENTO", .shortName = "CENTO"});
    seed::Add(main(), seed::Company{.id = 3, .account = 200, .code = "AZ3", .name = "ALTRA", .shortName = "ALTRA"});
    // id, account, code, short name, point
    addPlace(12, 100, "L1", "Vigna Alta", 43.1, 11.5);
    addPlace(13, 100, "L2", "Oliveto", 43.2, 11.6);
    // The empty variants store null coordinates. This place still gets a tile, but there is
    // nothing to send as a geocode, so no request is made for it.
    addPlace(14, 100, "L3", "Senza punto", {}, {});
    // L0 sorts before the codes of account 100, so a leak of this place would also move the other
    // tiles.
    addPlace(15, 200, "L0", "Altrui", 44.0, 12.0);
  }
  void addPlace(int id, int account, const QString& code, const QString& name, const QVariant& lat,
                const QVariant& lng) {
    seed::Add(main(), seed::Place{.id = id, .account = account, .name = name, .shortName = name, .code = code,
        .lat = lat, .lng = lng});
  }
  // The webcam stays null unless a test passes one, and a station is active by default. The place
  // is fixed at 12 for each station, which is the value the "+" button test expects back.
  void addStation(int id, int account, const QString& code, const QString& desc, const QString& acce,
                  const QVariant& webcam = {}, const QString& attivo = "TRUE") {
    // The company has to belong to the same account, so it is derived from it: company 2 for
    // account 100, company 3 otherwise, as created in SetUp.
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = account == 100 ? 2 : 3, .code = code,
        .kind = "STAZIONE METEO", .name = desc, .place = 12, .more = {{"ACCE_ONBOARD", acce}, {"ATTIVO", attivo},
        {"WEBCAM", webcam}}});
  }
  // Creates a series together with one summary row for it, so each call needs a new series id. The
  // period letter matters: the tiles are filled from "L" rows, and a series with only an "H" row
  // counts as having no latest summary.
  void addSeries(int id, int account, const QString& nome, const QString& udm, const char* period,
                 const QDateTime& at, double v) {
    seed::Add(main(), seed::Series{.id = id, .account = account, .name = nome, .unit = udm});
    // Minimum, average, maximum and sum all get the same value with a count of 1, as a summary of
    // a single reading would have.
    Exec(main(),
         "INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM,"
         " VALUE_COUNT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
         {account, id, QString(period), at, v, v, v, v});
  }
  // Finds children at any depth whose object name starts with the prefix. The tiles carry their
  // record id in the name, so counting "lbPR_" counts the tiles, whatever their ids.
  template <class T>
  static QList<T*> named(QWidget& w, const QString& prefix) {
    QList<T*> out;
    for (T* c : w.findChildren<T*>())
      if (c->objectName().startsWith(prefix)) out << c;
    return out;
  }
  static QString text(QWidget& w, const QString& name) {
    auto* l = w.findChild<QLabel*>(name);
    return l ? l->text() : QString("<none>");
  }
  // Compares the path kept in the "pictureName" property, not pixels, so the check does not depend
  // on how the picture is drawn.
  static QString picture(QWidget& w, const QString& name) {
    auto* i = w.findChild<plat::ImageBox*>(name);
    return i ? i->property("pictureName").toString() : QString("<none>");
  }
};

TEST_F(DashboardTest, StationTilesPlacedNamedAndBuiltOnce) {
  // Codes give the order; an inactive station and account 200's get no tile.
  addStation(1005, 100, "E", "Quinta stazione dal nome molto lungo", "");
  addStation(1001, 100, "A", "Prima", "", "TRUE");
  addStation(1003, 100, "C", "Terza", "");
  addStation(1002, 100, "B", "Seconda", "");
  addStation(1004, 100, "D", "Quarta", "");
  // AA would sort between A and B, and the code 0 of the next line before A. If either station
  // slipped in, the positions checked below would shift as well as the count.
  addStation(1006, 100, "AA", "Spenta", "", {}, "FALSE");
  addStation(2001, 200, "0", "Altrui", "");
  TfrmControlloVisivo w;
  // At this width four tiles fit in a row, and the fifth starts the second row at 5, 311.
  w.resize(1000, 700);
  // The second round calls the build again on the same window. The counts must stay at five, so a
  // rebuild may not leave the earlier widgets beside the new ones.
  for (int build = 0; build < 2; ++build) {
    w.CreaComponenti("SOLO CON STAZIONE");
    const struct {
      int id, x, y;
    } tiles[] = {{1001, 5, 40}, {1002, 220, 40}, {1003, 435, 40}, {1004, 650, 40}, {1005, 5, 311}};
    for (const auto& t : tiles) {
      const QString id = QString::number(t.id);
      auto* title = w.findChild<QLabel*>("lbPR_" + id);
      ASSERT_NE(title, nullptr) << id.toStdString();
      EXPECT_EQ(title->pos(), QPoint(t.x, t.y)) << id.toStdString();
      EXPECT_TRUE(title->font().bold());
      auto* img = w.findChild<QLabel*>("imgP_" + id);
      ASSERT_NE(img, nullptr);
      // The parts of a tile are stacked from its top: title at 0, picture from 18 to 180, date
      // from 185 to 201, panel from 206 to 251. With a row step of 271 that leaves 20 free; the
      // first row's panels end at 40 + 251 = 291 and the second row begins at 311.
      EXPECT_EQ(img->geometry(), QRect(t.x, t.y + 18, 210, 162));
      EXPECT_EQ(img->property("tag").toInt(), t.id);
      EXPECT_EQ(img->toolTip(), title->text());
      EXPECT_EQ(w.findChild<QLabel*>("pnlData_" + id)->geometry(), QRect(t.x, t.y + 185, 210, 16));
      // Two dots mean "built but not filled yet". Later tests rely on them to tell an untouched
      // slot from one that was filled with "--" for lack of data.
      EXPECT_EQ(text(w, "pnlData_" + id), "..");
      auto* pnl = w.findChild<QFrame*>("pnlP_" + id);
      ASSERT_NE(pnl, nullptr);
      EXPECT_EQ(pnl->geometry(), QRect(t.x, t.y + 206, 210, 45));
      for (int s = 1; s <= 4; ++s) {
        // The search starts at the panel and not at the window, which also proves that the slot
        // belongs to this tile's panel. Its geometry is therefore relative to the panel.
        auto* lb = pnl->findChild<QLabel*>(QString("lblPN_%1_%2").arg(id).arg(s));
        ASSERT_NE(lb, nullptr) << id.toStdString() << " " << s;
        // The slots are 40 apart and 38 wide, so labels start at 9, 49, 89 and 129. The last ends
        // at 167, clear of the "+" button at 175.
        EXPECT_EQ(lb->geometry(), QRect(9 + 40 * (s - 1), 25, 38, 13));
        EXPECT_EQ(lb->text(), "..");
        auto* ic = pnl->findChild<plat::ImageBox*>(QString("imgPN_%1_%2").arg(id).arg(s));
        ASSERT_NE(ic, nullptr);
        // The 20 wide icon is centred over its 38 wide label: 9 + (38 - 20) / 2 = 18.
        EXPECT_EQ(ic->geometry(), QRect(18 + 40 * (s - 1), 4, 20, 20));
        EXPECT_EQ(ic->property("tag").toInt(), t.id);
      }
      auto* tele = pnl->findChild<plat::ImageBox*>("imgTele_" + id);
      ASSERT_NE(tele, nullptr);
      EXPECT_EQ(tele->geometry(), QRect(178, 4, 20, 20));
      auto* more = pnl->findChild<QPushButton*>("btnPN_" + id + "_6");
      ASSERT_NE(more, nullptr);
      EXPECT_EQ(more->geometry(), QRect(175, 25, 26, 18));
      EXPECT_EQ(more->text(), "+");
      EXPECT_EQ(more->property("tag").toInt(), t.id);
      EXPECT_EQ(more->toolTip(), "Per avere più Informazioni sui Sensori");
      // The window has not been shown, so isVisible would be false for every child. isHidden tells
      // whether the button itself was hidden.
      EXPECT_FALSE(more->isHidden());
    }
    // The same position as a plain number, 9 + 40 * 2 = 89, so a mistake in the loop's formula
    // cannot hide a wrong layout.
    EXPECT_EQ(w.findChild<QLabel*>("lblPN_1001_3")->geometry().topLeft(), QPoint(89, 25));
    EXPECT_EQ(named<QLabel>(w, "lbPR_").size(), 5) << "build " << build;
    EXPECT_EQ(named<QFrame>(w, "pnlP_").size(), 5) << "build " << build;
    // The cut is made at exactly 25 characters and does not trim, so the space after "nome"
    // remains.
    EXPECT_EQ(text(w, "lbPR_1005"), "Quinta stazione dal nome ");  // 25 characters
  }
  // The camera: a picture of its own only where the station has one.
  EXPECT_EQ(picture(w, "imgTele_1001"), "ProgramImages/Hardware/telecamera.png");
  EXPECT_EQ(w.findChild<plat::ImageBox*>("imgTele_1001")->toolTip(), "");
  EXPECT_EQ(picture(w, "imgTele_1002"), "ProgramImages/IconeMeteo/na.png");
  EXPECT_EQ(w.findChild<plat::ImageBox*>("imgTele_1002")->toolTip(), "Telecamera NON presente");

  // "+" selects the tile's station and place.
  w.findChild<QPushButton*>("btnPN_1003_6")->click();
  EXPECT_EQ(w.idTLC, "1003");
  // The second form is padded to five digits, the way station ids appear in the names of the
  // series, as in "h.01001.rain".
  EXPECT_EQ(w.idTLCF, "01003");
  EXPECT_EQ(w.idLuogo, 12);
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(DashboardTest, StationValuesFromTheLatestSummaries) {
  // A quarter of an hour lies well inside the two-hour limit for current readings, three days well
  // outside it.
  const QDateTime recent = QDateTime::currentDateTime().addSecs(-15 * 60);
  const QDateTime old = QDateTime::currentDateTime().addDays(-3);
  // This station has both rain and battery, and rain takes slot 4. Its battery series of 3 V must
  // therefore not appear anywhere in the tile.
  addStation(1001, 100, "A", "Vento e pioggia", "VENTO;PLUVI;BATTERIA");
  addStation(1002, 100, "B", "Batteria carica", "BATTERIA");
  addStation(1003, 100, "C", "Batteria scarica", "BAGNAFOGLIA|BATTERIA");
  addStation(1004, 100, "D", "Senza serie", "VENTO");
  addStation(1005, 100, "E", "Senza riepilogo", "VENTO");
  addStation(2001, 200, "A", "Altrui", "VENTO");
  addSeries(11, 100, "h.01001.temperature", "C", "L", recent, 12.34);
  addSeries(12, 100, "h.01001.humidity", "%", "L", recent, 70);
  addSeries(13, 100, "h.01001.windspeed", "km/h", "L", recent, 12);
  addSeries(14, 100, "h.01001.rain", "mm", "L", recent, 0.3);
  addSeries(15, 100, "h.01001.battery", "V", "L", recent, 3);
  addSeries(21, 100, "h.01002.temperature", "C", "L", recent, 8);
  // A battery value is shown even when it is days old: 12.5 V here and 9 V for the next station
  // both reach slot 4, with the good icon for the first and the KO one for the second.
  addSeries(22, 100, "h.01002.battery", "V", "L", old, 12.5);
  addSeries(31, 100, "h.01003.battery", "V", "L", old, 9);
  // An hourly row is recent but not of period "L", so station 1005 ends up like one without data.
  addSeries(51, 100, "h.01005.temperature", "C", "H", recent, 8);
  // Another account's series named after station 1001 changes nothing.
  addSeries(91, 200, "z.01001.temperature", "C", "L", recent.addSecs(60), 99);
  TfrmControlloVisivo w;
  w.resize(1000, 700);
  w.CreaComponenti("SOLO CON STAZIONE");
  // The values go into tiles that already exist, so the build has to come before this call.
  w.meteoStazioni2();
  EXPECT_TRUE(msgs.log.isEmpty());

  EXPECT_EQ(text(w, "pnlData_1001"), recent.toString("dd/MM/yyyy hh:mm:ss"));
  // The label has one decimal and the hint two with the unit, both with a decimal comma: 12.34
  // becomes "12,3" and "12,34 C". Temperature has two icons on this path, TEMP_MAX for 12.34 and
  // TEMP_MIN for 8, whereas a bridge page's 12.5 gives TEMP_MIN.
  const struct {
    const char *slot, *label, *hint, *icon;
  } cases[] = {{"1001_1", "12,3", "12,34 C", "TEMP_MAX.png"},  {"1001_2", "70,0", "70,00 %", "UMIDITA2.png"},
               {"1001_3", "12,0", "12,00 km/h", "VENTO2.png"}, {"1001_4", "0,3", "0,30 mm", "MMPREC1.png"},
               {"1002_1", "8,0", "8,00 C", "TEMP_MIN.png"},    {"1002_4", "12,5", "12,50 V", "108.png"},
               {"1003_4", "9,0", "9,00 V", "108_KO.png"}};
  for (const auto& c : cases) {
    const QString slot = c.slot;
    EXPECT_EQ(text(w, "lblPN_" + slot), c.label) << c.slot;
    EXPECT_EQ(w.findChild<QLabel*>("lblPN_" + slot)->toolTip(), c.hint) << c.slot;
    EXPECT_EQ(w.findChild<plat::ImageBox*>("imgPN_" + slot)->toolTip(), c.hint) << c.slot;
    EXPECT_EQ(picture(w, "imgPN_" + slot), QString("ProgramImages/IconeMeteo/") + c.icon) << c.slot;
  }
  // No humidity reading in the last two hours, no wetness series: kept as built.
  EXPECT_EQ(text(w, "lblPN_1002_2"), "..");
  EXPECT_EQ(text(w, "lblPN_1003_3"), "..");
  EXPECT_EQ(text(w, "pnlData_1003"), "..");
  EXPECT_FALSE(w.findChild<QPushButton*>("btnPN_1001_6")->isHidden());
  // No series, or series without a latest summary.
  for (const QString id : {"1004", "1005"}) {
    // Without any data the slots change from ".." to "--", and the "+" is hidden because there are
    // no sensors to open.
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(text(w, QString("lblPN_%1_%2").arg(id).arg(s)), "--") << id.toStdString();
    EXPECT_TRUE(w.findChild<QPushButton*>("btnPN_" + id + "_6")->isHidden());
    EXPECT_EQ(text(w, "pnlData_" + id), "NESSUN DATO METEO");
  }
  EXPECT_EQ(w.findChild<QLabel*>("lbPR_2001"), nullptr);
}

TEST_F(DashboardTest, NoStationSaysSoAndBuildsNothing) {
  addStation(2001, 200, "A", "Altrui", "VENTO");
  addStation(1001, 100, "A", "Spenta", "VENTO", {}, "FALSE");
  TfrmControlloVisivo w;
  w.CreaComponenti("SOLO CON STAZIONE");
  w.meteoStazioni2();
  // Both calls find no active station of the account and each leaves its message, hence the same
  // text twice.
  EXPECT_EQ(msgs.texts(), (QStringList{"Nessuna Stazione Meteo Configurata.", "Nessuna Stazione Meteo Configurata."}));
  EXPECT_TRUE(named<QLabel>(w, "lbPR_").isEmpty());
}

TEST_F(DashboardTest, ShownItBuildsTheStationTilesAndBlinksTheModeLabel) {
  addStation(1001, 100, "A", "Prima", "VENTO");
  TfrmControlloVisivo w;
  w.show();
  auto* blink = w.findChild<QTimer*>("tmrPrevMeteo");
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ(blink->interval(), 700);
  EXPECT_TRUE(blink->isActive());
  auto* mode = w.findChild<QLabel*>("lbPrevMeteo");
  EXPECT_EQ(mode->text(), "METEO ATTUALE");
  // The tiles are not built inside show itself but once events are processed. The loop gives them
  // up to 200 * 10 ms, about two seconds, and stops as soon as the first title exists.
  for (int i = 0; i < 200 && !w.findChild<QLabel*>("lbPR_1001"); ++i) {
    QThread::msleep(10);
    QCoreApplication::processEvents();
  }
  EXPECT_NE(w.findChild<QLabel*>("lbPR_1001"), nullptr);
  // No series: the tile says so.
  EXPECT_EQ(text(w, "pnlData_1001"), "NESSUN DATO METEO");
  w.close();
  // Closing must stop the timer, otherwise it would go on blinking a label in a closed window.
  EXPECT_FALSE(blink->isActive());
}

// A bridge page with the four rows the tiles show.
QByteArray bridgePage(const char* wind) {
  // The first cell after each name holds the current value, the two after it hold other figures.
  // Since these differ, a reader that takes the wrong column shows 8.1 or 15.0 in place of 12.5.
  return QByteArray(
             "<html><body><table>\n"
             "<tr><td>Outdoor Temperature</td><td>12.5 &deg;C</td><td>8.1 &deg;C</td><td>15.0 &deg;C</td></tr>\n"
             "<tr><td>Outdoor Humidity</td><td>55 %</td><td>40 %</td><td>80 %</td></tr>\n"
             "<tr><td>Wind Speed (averaged)</td><td>") +
         wind +
         "</td><td>2.5 m/s</td><td>0.0 m/s</td></tr>\n"
         "<tr><td>Rain</td><td>rate: 0.6 mm/h</td><td>0.2 mm</td><td>1.4 mm</td></tr>\n"
         "</table></body></html>\n";
}

TEST_F(DashboardTest, StationValuesFromTheBridgePagesOfToday) {
  addStation(1001, 100, "A", "Oggi", "VENTO");
  addStation(1002, 100, "B", "Ieri", "VENTO");
  addStation(1003, 100, "C", "Senza vento", "VENTO");
  addStation(1004, 100, "D", "Senza pagina", "VENTO");
  // Three stations cover a page of today, a page of yesterday and a page without a wind reading.
  // Station 1004 is left out on purpose and keeps no file name.
  const struct {
    int id;
    const char* file;
  } files[] = {{1001, "oggi.html"}, {1002, "ieri.html"}, {1003, "vuoto.html"}};
  for (const auto& f : files)
    Exec(main(), "UPDATE HARDWARE SET FILE_METEO = ? WHERE ID = ?", {QString(f.file), f.id});
  stub.setFile(storageTarget("oggi.html"), bridgePage("1.0 m/s"));
  // The third argument dates the file one day back. The content is the same as today's page, so
  // only the date can keep it out of the tile.
  stub.setFile(storageTarget("ieri.html"), bridgePage("1.0 m/s"), QDateTime::currentDateTime().addDays(-1));
  stub.setFile(storageTarget("vuoto.html"), bridgePage("-- m/s"));
  TfrmControlloVisivo w;
  w.resize(1000, 700);
  w.CreaComponenti("SOLO CON STAZIONE");
  w.meteoStazioni();
  // Stations without a usable page are counted too: four stations, four steps.
  EXPECT_EQ(text(w, "lbProg"), "4");
  // Wind is converted from m/s to km/h, 1.0 * 3.6 = 3.6, and its icon is chosen from the converted
  // value. Temperature and rain lose their unit in the label while humidity keeps its own. Bridge
  // values keep the decimal point, unlike those from the summaries.
  const struct {
    const char *slot, *label, *hint, *icon;
  } cases[] = {{"1001_1", "12.5", "Temperatura 12.5 C", "TEMP_MIN.png"},
               {"1001_2", "55 %", "Umidità 55 %", "UMIDITA1.png"},
               {"1001_3", "3.6", "Vento  3.6 Km/h", "VENTO0.png"},
               {"1001_4", "0.6", "Pioggia 0.6 mm/h", "MMPREC2.png"},
               {"1003_3", "-- m/s", "Vento  -- m/s Km/h", ""}};  // no reading: no icon
  for (const auto& c : cases) {
    const QString slot = c.slot;
    EXPECT_EQ(text(w, "lblPN_" + slot), c.label) << c.slot;
    EXPECT_EQ(w.findChild<QLabel*>("lblPN_" + slot)->toolTip(), c.hint) << c.slot;
    const QString icon = *c.icon ? QString("ProgramImages/IconeMeteo/") + c.icon : QString();
    EXPECT_EQ(picture(w, "imgPN_" + slot), icon) << c.slot;
  }
  // Yesterday's page and a station without one leave the tile as built.
  for (const char* id : {"1002", "1004"})
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(text(w, QString("lblPN_%1_%2").arg(id).arg(s)), "..") << id;
  EXPECT_TRUE(msgs.log.isEmpty());
}

// A reply whose values tell their day and entry apart.
QByteArray forecastReply(bool withDayPart) {
  QJsonObject o;
  // The minimum of day d is 9 + d and the maximum 19 + d, so 23 can only be the maximum of day 4.
  o["temperatureMin"] = QJsonArray{10, 11, 12, 13, 14, 15};
  o["temperatureMax"] = QJsonArray{20, 21, 22, 23, 24, 25};
  if (withDayPart) {
    QJsonArray hum, wind, prec;
    for (int i = 1; i <= 12; ++i) {
      // Addition binds tighter than the stream operator, so this appends the sum. Entry i holds 40
      // + i, i and 10 * i; the figures only mark the position, which is why the last "chance" may
      // reach 120.
      hum << 40 + i;
      wind << i;
      prec << 10 * i;
    }
    o["daypart"] = QJsonArray{QJsonObject{{"relativeHumidity", hum}, {"windSpeed", wind}, {"precipChance", prec}}};
  }
  return QJsonDocument(o).toJson();
}

TEST_F(DashboardTest, ForecastOfTheChosenDayIntoThePlaceTiles) {
  stub.setFile("/v3/wx/forecast/daily/5day", forecastReply(true));
  TfrmControlloVisivo w;
  w.resize(1000, 700);
  auto* spinner = w.findChild<QSpinBox*>("seGG");
  EXPECT_FALSE(spinner->isEnabled());
  // Checking the button is enough to enable the spinner, build the place tiles and send the
  // requests. The spinner starts at 1, as the label shows.
  w.findChild<QRadioButton*>("rbPrevisioni")->setChecked(true);
  EXPECT_TRUE(spinner->isEnabled());
  EXPECT_EQ(text(w, "lbPrevMeteo"), "PREVISIONI A 1 GG");
  // Places of the account only; the one without a point asks nothing.
  EXPECT_EQ(named<QLabel>(w, "lbPR_").size(), 3);
  EXPECT_EQ(w.findChild<QLabel*>("lbPR_15"), nullptr);
  // The log is read before anything else is changed, so it holds just the requests of this first
  // switch: places 12 and 13 in code order, with seven decimals in the coordinates.
  const QStringList asked = stub.log().filter("/v3/wx/forecast/");
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].contains("geocode=43.1000000,11.5000000")) << asked[0].toStdString();
  EXPECT_TRUE(asked[1].contains("geocode=43.2000000,11.6000000")) << asked[1].toStdString();
  EXPECT_EQ(text(w, "lblPN_14_1"), "..");
  // A place's "+" would carry a place id: hidden; its camera has no hint.
  EXPECT_TRUE(w.findChild<QPushButton*>("btnPN_12_6")->isHidden());
  EXPECT_EQ(w.findChild<plat::ImageBox*>("imgTele_12")->toolTip(), "");

  spinner->setValue(0);
  EXPECT_EQ(text(w, "lbGG"), "Oggi");
  // The rows build on each other in the same window. The third only switches from minimum to
  // maximum, so the temperature goes from 11 to 21 while the other three values stay at those of
  // entry 3.
  const struct {
    const char* choose;
    const char *t, *h, *v, *p;
  } cases[] = {
      {"rb0_12", "10° C", "41 %", "1 Km/h", "10 %"},   // day 1, entry 1
      {"rb12_24", "11° C", "43 %", "3 Km/h", "30 %"},  // day 2, entry 3
      {"rbTMax", "21° C", "43 %", "3 Km/h", "30 %"},
  };
  for (const auto& c : cases) {
    w.findChild<QRadioButton*>(c.choose)->setChecked(true);
    for (const QString id : {"12", "13"}) {
      EXPECT_EQ(text(w, "lblPN_" + id + "_1"), c.t) << c.choose;
      EXPECT_EQ(text(w, "lblPN_" + id + "_2"), c.h) << c.choose;
      EXPECT_EQ(text(w, "lblPN_" + id + "_3"), c.v) << c.choose;
      EXPECT_EQ(text(w, "lblPN_" + id + "_4"), c.p) << c.choose;
      // Each value is shown whole in its slot.
      for (int s = 1; s <= 4; ++s) {
        auto* lb = w.findChild<QLabel*>(QString("lblPN_%1_%2").arg(id).arg(s));
        // Compares the drawn width of the text with the inside of the label, because a longer unit
        // or a larger font would be cut off without any error.
        EXPECT_LE(lb->fontMetrics().horizontalAdvance(lb->text()), lb->contentsRect().width())
            << c.choose << " " << lb->text().toStdString();
      }
    }
  }
  // Spinner 2 with the afternoon still chosen gives day 2 + 1 + 1 = 4, whose maximum is 23, and
  // entry 7 of the day parts, 40 + 7 = 47.
  spinner->setValue(2);
  EXPECT_EQ(text(w, "lbGG"), "a 2 gg");
  EXPECT_EQ(text(w, "lblPN_12_1"), "23° C");  // day 4 with "Giorno"
  EXPECT_EQ(text(w, "lblPN_12_2"), "47 %");
  EXPECT_TRUE(msgs.log.isEmpty());

  // Back to the stations: none here.
  msgs.clear();
  // Going back removes the place tiles even though no station tile replaces them, so no forecast
  // can be mistaken for a current value.
  w.findChild<QRadioButton*>("rbStazione")->setChecked(true);
  EXPECT_FALSE(spinner->isEnabled());
  EXPECT_EQ(text(w, "lbPrevMeteo"), "METEO ATTUALE");
  EXPECT_EQ(msgs.texts(), QStringList{"Nessuna Stazione Meteo Configurata."});
  EXPECT_TRUE(named<QLabel>(w, "lbPR_").isEmpty());
}

TEST_F(DashboardTest, AReplyWithoutDayPartsLeavesTheOtherSlots) {
  stub.setFile("/v3/wx/forecast/daily/5day", forecastReply(false));
  TfrmControlloVisivo w;
  w.findChild<QRadioButton*>("rbPrevisioni")->setChecked(true);
  EXPECT_EQ(text(w, "lblPN_12_1"), "11° C");  // spinner 1, "Notte": day 2
  // The temperature is taken from the daily lists and does not need the day parts. The slots that
  // do need them stay as built, and no message is raised.
  for (int s = 2; s <= 4; ++s) EXPECT_EQ(text(w, QString("lblPN_12_%1").arg(s)), "..");
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(DashboardTest, DemonstrationTilesFromTheDemoAccountsFarms) {
  // The user is account 200 here, while the tiles must come from the farms of account 100. Farm P0
  // of account 200 would sort first and take number 01 if it were included.
  AccountUtente = 200;
  fgDemoStation = true;
  // The demonstration connection is pointed at the same database file as the main one, so the
  // farms seeded below are visible through it.
  testsupport::ConnectLocal(data->FDConnectionDEMO, mainPath);
  seed::Add(main(), seed::Estate{.id = 30, .account = 100, .code = "P1", .name = "Uno", .company = 2, .place = 12});
  seed::Add(main(), seed::Estate{.id = 31, .account = 100, .code = "P2", .name = "Due", .company = 2, .place = 13});
  seed::Add(main(), seed::Estate{.id = 40, .account = 200, .code = "P0", .name = "Tre", .company = 3, .place = 15});
  TfrmControlloVisivo w;
  w.resize(1000, 700);
  w.CreaComponenti("DEMO STATION");
  EXPECT_EQ(text(w, "lbPR_30"), "STAZIONE DEMO 01");
  EXPECT_EQ(text(w, "lbPR_31"), "STAZIONE DEMO 02");
  // The tiles are numbered in the order of the farm codes and do not show the farms' own names.
  // The picture key checked next is made of account, company and farm, each padded to six digits.
  EXPECT_EQ(named<QLabel>(w, "lbPR_").size(), 2);
  // The farm's picture is asked of the demonstration account's storage.
  EXPECT_TRUE(stub.log().contains("HEAD /account/100/storage/000100.podere.000002.000030.00.png"))
      << stub.log().join("\n").toStdString();
  // The storage has no such picture: the tile says so instead of a blank square.
  auto* img = w.findChild<QLabel*>("imgP_30");
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(img->pixmap().isNull());
  EXPECT_EQ(img->text(), "NESSUNA IMMAGINE");
  EXPECT_TRUE(msgs.log.isEmpty());

  // Shown in demonstration mode: the same tiles, and no word about the
  // account's own stations, which it has none of.
  TfrmControlloVisivo shown;
  // This second window gets no explicit build call. Showing it must choose the demonstration tiles
  // by itself, again only once events have been processed.
  shown.show();
  for (int i = 0; i < 200 && !shown.findChild<QLabel*>("lbPR_30"); ++i) {
    QThread::msleep(10);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(text(shown, "lbPR_30"), "STAZIONE DEMO 01");
  EXPECT_TRUE(msgs.log.isEmpty());
  shown.close();
  data->FDConnectionDEMO.Disconnect();
}

}  // namespace
