// The forecast client: the request it sends, the values it writes into a
// panel found by name, and what a failed or malformed reply leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include "Forecast.h"
#include "Installation.h"
#include "WebFixture.h"
#include "Widgets.h"

namespace {

// ---------------------------------------------------------------- rules

TEST(ForecastRules, DayPartIndexAndArrayElements) {
  // Days 1 to 6 map to the odd entries 2n - 1, so day 4 gives 7 and the night part of the same day
  // is the entry after it. The last two pairs are numbers outside that range, which come back
  // unchanged.
  const int idx[][2] = {{1, 1}, {2, 3}, {3, 5}, {4, 7}, {5, 9}, {6, 11}, {7, 7}, {0, 0}};
  for (const auto& c : idx) EXPECT_EQ(DayPartIndex(c[0]), c[1]) << c[0];
  // Positions count from 1: position 1 is the null, shown as a dash, and position 2 is the string
  // without its quotes.
  EXPECT_EQ(FormatJsonStr("[null,\"a\",3]", 1), "-");
  EXPECT_EQ(FormatJsonStr("[null,\"a\",3]", 2), "a");
  EXPECT_EQ(FormatJsonStr("[null,\"a\",3]", 9), "3");  // past the end: the last
}

// The day count b runs from one new moon to the next. Days to the new moon are 29 - b. Days to the
// full one are 14 - b before day 14 and 43 - b from then on, so b = 20 gives 23 and 9. On day 14
// itself the count goes to the next full moon, 29 days off, not to zero.
TEST(ForecastRules, MoonTexts) {
  const struct {
    int b;
    const char *phase, *full, *nw;
  } cases[] = {{0, "Crescente", "tra 14 gg", "tra 29 gg"},
               {14, "Luna Piena", "tra 29 gg", "tra 15 gg"},
               {20, "Calante", "tra 23 gg", "tra 9 gg"}};
  for (const auto& c : cases) {
    const MoonText m = MoonTexts(c.b);
    EXPECT_EQ(m.phase, c.phase) << c.b;
    EXPECT_EQ(m.toFull, c.full) << c.b;
    EXPECT_EQ(m.toNew, c.nw) << c.b;
  }
}

TEST(ForecastRules, PictureClasses) {
  // The second argument picks the night scale, whose steps are much finer: the same 0.06 is class
  // 1 at night but still class 0 by day.
  EXPECT_EQ(RainClass("0.06", true), "MMPREC1");
  EXPECT_EQ(RainClass("0.06", false), "MMPREC0");
  EXPECT_EQ(RainClass("0.9", true), "MMPREC2");  // three night classes only
  EXPECT_EQ(RainClass("0.9", false), "MMPREC3");
  EXPECT_EQ(RainClass("-", false), "na");
  // One value goes through three scales with different bounds: 40 is the top wind class but only
  // the second class of both precipitation and humidity. A dash, which stands for a null value,
  // must give "na" and not be read as zero.
  const struct {
    const char* v;
    const char *wind, *precip, *hum;
  } cases[] = {{"5", "VENTO0", "PRECIP0", "UMIDITA0"},
               {"10", "VENTO1", "PRECIP0", "UMIDITA0"},
               {"40", "VENTO2", "PRECIP1", "UMIDITA1"},
               {"61", "VENTO2", "PRECIP3", "UMIDITA2"},
               {"-", "na", "na", "na"}};
  for (const auto& c : cases) {
    EXPECT_EQ(WindClass(c.v), c.wind) << c.v;
    EXPECT_EQ(PrecipClass(c.v), c.precip) << c.v;
    EXPECT_EQ(HumidityClass(c.v), c.hum) << c.v;
  }
  // A one-digit code is padded to two digits, since the picture files are named that way.
  EXPECT_EQ(ForecastIconFile("3"), "03.png");
  EXPECT_EQ(ForecastIconFile("-"), "na.png");
}

TEST(ForecastRules, RequestAddress) {
  // The slash that ends the service address must not be doubled before "v3", and each coordinate
  // is written with seven decimals however few it has.
  EXPECT_EQ(ForecastUrl("https://api.example/", 43.5, 11.25, "k"),
            "https://api.example/v3/wx/forecast/daily/5day?geocode=43.5000000,11.2500000&format=json&units=m"
            "&language=it-IT&apiKey=k");
}

// The program may run under Italian settings: the service's numbers keep ".".
class ItalianLocale {
 public:
  // The default locale is shared by the whole process, so the destructor puts it back; otherwise
  // later tests would run under Italian settings too.
  ItalianLocale() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
  ~ItalianLocale() { QLocale::setDefault(saved_); }

 private:
  // Members are built before the constructor's body runs, so this default-constructed locale holds
  // the default in force before the Italian one is set.
  QLocale saved_;
};

TEST(ForecastRules, ClassesAtTheirBoundsWhateverTheLocale) {
  ItalianLocale it;
  const struct {
    // A std::function lets the one-argument classes and the rain class, wrapped in a lambda that
    // fixes its night flag, share one table.
    std::function<QString(const QString&)> cls;
    const char* v;
    const char* expected;
  } cases[] = {
      {WindClass, "5", "VENTO0"},
      {WindClass, "10", "VENTO1"},
      {WindClass, "11", "VENTO2"},
      {WindClass, "5.5", "VENTO1"},
      {PrecipClass, "10", "PRECIP0"},
      {PrecipClass, "40", "PRECIP1"},
      {PrecipClass, "60", "PRECIP2"},
      {PrecipClass, "61", "PRECIP3"},
      {[](const QString& v) { return RainClass(v, false); }, "0.2", "MMPREC0"},
      {[](const QString& v) { return RainClass(v, false); }, "0.5", "MMPREC1"},
      {[](const QString& v) { return RainClass(v, false); }, "0.8", "MMPREC2"},
      {[](const QString& v) { return RainClass(v, false); }, "0.9", "MMPREC3"},
      {[](const QString& v) { return RainClass(v, true); }, "0.04", "MMPREC0"},
      {[](const QString& v) { return RainClass(v, true); }, "0.08", "MMPREC1"},
      {[](const QString& v) { return RainClass(v, true); }, "0.09", "MMPREC2"},
      {HumidityClass, "30", "UMIDITA0"},
      {HumidityClass, "60", "UMIDITA1"},
      {HumidityClass, "61", "UMIDITA2"},
      {HumidityClass, "60.5", "UMIDITA2"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cls(c.v), c.expected) << c.v << " " << c.expected;
}

TEST(ForecastRules, RequestAddressUnderItalianSettings) {
  ItalianLocale it;
  // A decimal comma would be fatal here, because the comma is what separates latitude from
  // longitude in the geocode. The address has no slash at its end this time and gives the same
  // path.
  EXPECT_EQ(ForecastUrl("https://api.example", 45.4642035, 9.1899816, "0123456789abcdef0123456789abcdef"),
            "https://api.example/v3/wx/forecast/daily/5day?geocode=45.4642035,9.1899816&format=json&units=m"
            "&language=it-IT&apiKey=0123456789abcdef0123456789abcdef");
}

TEST(ForecastRules, TheServiceAndItsKeyAreReadFromTheWebSection) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath("solvarta.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Web]\nTimeoutSeconds=7\nForecastService=https://meteo.example\n"
          "ForecastApiKey=0123456789abcdef0123456789abcdef\n");
  // Closing flushes the buffered text to disk; the loader opens the file by its path and could
  // otherwise find it empty.
  f.close();
  const InstallConfig c = InstallConfig::loadFrom(path);
  EXPECT_EQ(c.weatherServiceUrl, "https://meteo.example");
  EXPECT_EQ(c.weatherApiKey, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(c.httpTimeout, 7);
}

// ---------------------------------------------------------------- against the stub

const char* kPath = "/v3/wx/forecast/daily/5day";

// Runs the client against a local HTTP stub and a form holding the labels and image boxes it looks
// up by name. Tests serve the sample reply through the stub when the request matters, or parse it
// and call the writing functions directly. Each label starts as ".." and each image box without a
// picture, so a control that was not written can be told from one given a dash or "na".
class ForecastTest : public testsupport::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    // Both settings are replaced after the base set-up, so each request goes to the stub and
    // carries a known key.
    Installation().weatherServiceUrl = "http://" + stub.host();
    Installation().weatherApiKey = "0123456789abcdef0123456789abcdef";
    // The pictures must exist under the program folder: a picture file that is not found leaves
    // the image box as it was, and the picture checks would then see an empty name.
    const QString icons = programFolder + "/ProgramImages/IconeMeteo";
    QDir().mkpath(icons);
    QDirIterator it(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/IconeMeteo"), {"*.png"});
    while (it.hasNext()) {
      const QString f = it.next();
      QFile::copy(f, icons + "/" + QFileInfo(f).fileName());
    }
    QFile f(QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/core/data/forecast_5day.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    reply = f.readAll();
    for (const char* n : {"lbCresceCala", "lbLunaPiena", "lbNuovaLuna", "lbSunRise", "lbSunSet", "lbTempMin",
                          "lbTempMax", "lbPrevDescMattino", "lbPrevDescPom", "lbVentoMattina", "lbVentoPom",
                          "lbPerPrecMat", "lbPerPrecPom", "lbMMPioggiaMat", "lbMMPioggiaPom", "lbUmiditaMat",
                          "lbUmiditaPom"}) {
      // The form owns the controls, so they go with it when the fixture is destroyed.
      auto* l = new QLabel("..", &form);
      l->setObjectName(n);
    }
    for (const char* n : {"imgNMoon", "imgFMoon", "ImgMoon", "imgSunrise", "imgSunset", "imgTempMin", "imgTempMax",
                          "imgPrevMattino", "imgPrevPom", "imgVentoMattina", "imgVentoPom", "imgPerPrecMatt",
                          "imgPerPrecPom", "imgMMPioggiaMat", "imgMMPioggiaPom", "imgUmiditaMat", "imgUmiditaPom"}) {
      auto* i = new plat::ImageBox(&form);
      i->setObjectName(n);
    }
  }
  // The name must be one created in the set-up: findChild gives null for an unknown one, and this
  // dereferences it.
  QString text(const char* name) { return form.findChild<QLabel*>(name)->text(); }
  // Only the file name is compared, since the folder differs from run to run. An image box that
  // was never given a picture has no such property and yields an empty string.
  QString picture(const char* name) {
    return QFileInfo(form.findChild<plat::ImageBox*>(name)->property("pictureFile").toString()).fileName();
  }

  QByteArray reply;
  QWidget form;
};

TEST_F(ForecastTest, RequestCarriesThePointUnitsLanguageAndKey) {
  stub.setFile(kPath, reply);
  const auto json = GetJSonResponse(43.12345678, 11.5);
  ASSERT_TRUE(json.has_value());
  ASSERT_EQ(stub.log().size(), 1);
  // The eighth decimal is rounded, not cut: 43.12345678 is sent as 43.1234568.
  EXPECT_EQ(stub.log()[0],
            "GET /v3/wx/forecast/daily/5day?geocode=43.1234568,11.5000000&format=json&units=m&language=it-IT"
            "&apiKey=0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(ForecastTest, DayTwoFillsEveryControl) {
  stub.setFile(kPath, reply);
  const auto json = GetJSonResponse(43, 11);
  ASSERT_TRUE(json.has_value());
  GetWeatherForecast(2, "ALL", &form, "", *json);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(text("lbCresceCala"), "Calante");
  // Both counts fit a moon day of 21: 43 - 21 = 22 to the full moon and 29 - 21 = 8 to the new
  // one.
  EXPECT_EQ(text("lbLunaPiena"), "tra 22 gg");
  EXPECT_EQ(text("lbNuovaLuna"), "tra 8 gg");
  EXPECT_EQ(text("lbSunRise"), "05:32");
  EXPECT_EQ(text("lbSunSet"), "21:09");
  EXPECT_EQ(text("lbTempMin"), "15° C");
  EXPECT_EQ(text("lbTempMax"), "25° C");
  // Day 2 reads the day part at entry 3 and the night part at entry 4.
  EXPECT_EQ(text("lbPrevDescMattino"), "Temporali, piogge forti a tratti. Massime 25.");
  EXPECT_EQ(text("lbPrevDescPom"), "Nuvoloso, minime 15.");
  EXPECT_EQ(text("lbVentoMattina"), "12 Km/h");
  EXPECT_EQ(text("lbVentoPom"), "4 Km/h");
  EXPECT_EQ(text("lbPerPrecMat"), "45 %");
  EXPECT_EQ(text("lbPerPrecPom"), "20 %");
  EXPECT_EQ(text("lbMMPioggiaMat"), "0.6 mm");
  EXPECT_EQ(text("lbMMPioggiaPom"), "0.06 mm");
  EXPECT_EQ(text("lbUmiditaMat"), "55 %");
  EXPECT_EQ(text("lbUmiditaPom"), "80 %");
  EXPECT_EQ(picture("imgPrevMattino"), "03.png");
  EXPECT_EQ(picture("imgPrevPom"), "27.png");
  // Pictures follow the class of the number shown in the label: 12 Km/h is VENTO2 and 4 Km/h is
  // VENTO0.
  EXPECT_EQ(picture("imgVentoMattina"), "VENTO2.png");
  EXPECT_EQ(picture("imgVentoPom"), "VENTO0.png");
  EXPECT_EQ(picture("imgPerPrecMatt"), "PRECIP2.png");
  EXPECT_EQ(picture("imgMMPioggiaMat"), "MMPREC2.png");
  // The afternoon controls use the night scale: 0.06 mm is MMPREC1 there, while the day scale
  // would give MMPREC0.
  EXPECT_EQ(picture("imgMMPioggiaPom"), "MMPREC1.png");
  EXPECT_EQ(picture("imgUmiditaMat"), "UMIDITA1.png");
  EXPECT_EQ(picture("ImgMoon"), "WXC.png");
  EXPECT_EQ(picture("imgTempMin"), "TEMP_MIN.png");
}

TEST_F(ForecastTest, NullValuesShowDashAndNa) {
  stub.setFile(kPath, reply);
  const auto json = GetJSonResponse(43, 11);
  ASSERT_TRUE(json.has_value());
  GetWeatherForecast(1, "ALL", &form, "", *json);
  // The dash stands alone, with no unit after it.
  EXPECT_EQ(text("lbTempMax"), "-");
  EXPECT_EQ(text("lbVentoMattina"), "-");
  EXPECT_EQ(text("lbPrevDescMattino"), "-");
  EXPECT_EQ(picture("imgPrevMattino"), "na.png");
  EXPECT_EQ(picture("imgVentoMattina"), "na.png");
  EXPECT_EQ(picture("imgUmiditaMat"), "na.png");
  // Day 1's night part is entry 2 and has its own values, so nulls in the day part must not blank
  // it.
  EXPECT_EQ(text("lbVentoPom"), "6 Km/h");
}

TEST_F(ForecastTest, FailuresLeaveTheControlsAsTheyWere) {
  stub.fail(kPath, testsupport::HttpStub::Failure::Status, 503);
  EXPECT_FALSE(GetJSonResponse(43, 11).has_value());
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Controllo Previsioni del tempo: impossibile connettersi\r\n"));
  // The failure set on the path is lifted first, so that the bodies below are really served.
  stub.clearFailures();
  msgs.clear();

  // Garbage, bytes that are no UTF-8, an HTML page, an array: said, nothing taken.
  for (const QByteArray& body : {QByteArray("not json"), QByteArray("{\"a\": \"\xff\xfe\"}"),
                                 QByteArray("<html><body>Manutenzione</body></html>"), QByteArray("[1, 2]")}) {
    SCOPED_TRACE(body.toStdString());
    msgs.clear();
    stub.setFile(kPath, body);
    EXPECT_FALSE(GetJSonResponse(43, 11).has_value());
    EXPECT_EQ(msgs.texts(), QStringList{"Controllo Previsioni del tempo: risposta del servizio non leggibile"});
  }

  // No day parts: the message, and the day-part controls untouched.
  QJsonObject noParts = QJsonDocument::fromJson(reply).object();
  noParts.remove("daypart");
  GetWeatherForecast(2, "ALL", &form, "", noParts);
  // The "2" belongs to the message and is not the day asked for: the same text comes for day 1
  // when the day-part list is empty.
  EXPECT_EQ(msgs.last(), "Controllo Previsioni del tempo2: impossibile connettersi");
  EXPECT_EQ(text("lbVentoMattina"), "..");
  // Temperatures lie at the top level of the reply, outside "daypart", so they are still written.
  EXPECT_EQ(text("lbTempMin"), "15° C");
}

TEST_F(ForecastTest, NamedTargetsTakeOnlyTheirPeriod) {
  const QJsonObject o = QJsonDocument::fromJson(reply).object();
  // "daypart" is an array whose first object holds one array per quantity, each indexed by day
  // part.
  const QJsonObject dp = o["daypart"].toArray()[0].toObject();
  auto* lb = new QLabel("..", &form);
  lb->setObjectName("lbTile");
  auto* img = new plat::ImageBox(&form);
  img->setObjectName("imgTile");
  // Temperature takes the day number and the whole reply, while wind and humidity below take the
  // day-part entry and the day-part object. Mixing the two would read another day's values.
  GetWeatherForecastTEMPERATURE(2, o, &form, "", "lbTile", "imgTile", "MAX");
  EXPECT_EQ(lb->text(), "25° C");
  EXPECT_EQ(QFileInfo(img->property("pictureFile").toString()).fileName(), "TEMP_MAX.png");
  EXPECT_EQ(text("lbTempMax"), "..");  // the panel's own controls untouched
  // DayPartIndex(2) is 3, the day part; POMERIGGIO moves on to entry 4, hence 4 Km/h. MATTINO
  // below stays on entry 3.
  GetWeatherForecastWIND(DayPartIndex(2), dp, &form, "", "lbTile", "imgTile", "POMERIGGIO");
  EXPECT_EQ(lb->text(), "4 Km/h");
  EXPECT_EQ(QFileInfo(img->property("pictureFile").toString()).fileName(), "VENTO0.png");
  GetWeatherForecastHUMIDITY(DayPartIndex(2), dp, &form, "", "lbTile", "imgTile", "MATTINO");
  EXPECT_EQ(lb->text(), "55 %");
  EXPECT_EQ(text("lbVentoPom"), "..");
}

TEST_F(ForecastTest, AKindThatFailsDoesNotStopTheOthers) {
  QJsonObject o = QJsonDocument::fromJson(reply).object();
  QJsonObject dp = o["daypart"].toArray()[0].toObject();
  // For day 1 the null at entry 1 is just a dash, but the "x" at entry 2 is no number and makes
  // the wind fail. Exactly one message is expected, and humidity must still be filled in.
  dp["windSpeed"] = QJsonArray({QJsonValue(), "x", "x"});
  o["daypart"] = QJsonArray({dp});
  GetWeatherForecast(1, "ALL", &form, "", o);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("WIND exception \r\n"));
  EXPECT_EQ(text("lbUmiditaPom"), "72 %");
}

TEST_F(ForecastTest, ADroppedConnectionOrASilentServerGivesTheMessageWithinTheTimeOut) {
  stub.fail(kPath, testsupport::HttpStub::Failure::CloseNoAnswer);
  EXPECT_FALSE(GetJSonResponse(45.4642035, 9.1899816).has_value());
  ASSERT_EQ(msgs.log.size(), 1);
  const QString prefix = "Controllo Previsioni del tempo: impossibile connettersi\r\n";
  EXPECT_TRUE(msgs.last().startsWith(prefix));
  EXPECT_GT(msgs.last().size(), prefix.size());  // the error follows
  msgs.clear();

  // A server that never answers does not hold the window past the time-out.
  Installation().httpTimeout = 1;
  // The dropped connection is cleared before the hang is set, so the second call meets only the
  // silent server.
  stub.clearFailures();
  stub.fail(kPath, testsupport::HttpStub::Failure::Hang);
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(GetJSonResponse(45.4642035, 9.1899816).has_value());
  // The bound is far above the one-second time-out to allow for a slow machine, yet still catches
  // a call that waits without limit.
  EXPECT_LT(t.elapsed(), 8000);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith(prefix));
}

TEST_F(ForecastTest, TheThirdPanelTakesDayThreeAndMissingNamesAreSkipped) {
  const QJsonObject o = QJsonDocument::fromJson(reply).object();
  QWidget panels;
  // Only some of the third panel's controls exist.
  for (const char* n : {"lbVentoMattina3", "lbVentoPom3", "lbPrevDescMattino3", "lbSunRise3", "lbTempMin3"}) {
    auto* l = new QLabel("..", &panels);
    l->setObjectName(n);
  }
  auto* icon = new plat::ImageBox(&panels);
  icon->setObjectName("imgPrevMattino3");
  // The suffix is added to each control name, so "lbVentoPom" is looked up as "lbVentoPom3". It is
  // separate from the day, which is the first argument.
  GetWeatherForecast(3, "ALL", &panels, "3", o);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  // Hides the fixture's function of the same name, which searches the form and not these panels.
  auto text = [&](const char* n) { return panels.findChild<QLabel*>(n)->text(); };
  // Day 3: day part at entry 5, night part at entry 6.
  EXPECT_EQ(text("lbVentoMattina3"), "9 Km/h");
  EXPECT_EQ(text("lbVentoPom3"), "7 Km/h");
  EXPECT_EQ(text("lbPrevDescMattino3"), "Piogge. Massime 26.");
  EXPECT_EQ(text("lbSunRise3"), "05:31");
  EXPECT_EQ(text("lbTempMin3"), "16° C");
  EXPECT_EQ(QFileInfo(icon->property("pictureFile").toString()).fileName(), "12.png");
}

TEST_F(ForecastTest, OneKindWritesOnlyItsOwnControls) {
  const QJsonObject o = QJsonDocument::fromJson(reply).object();
  GetWeatherForecast(2, "WIND", &form, "", o);
  EXPECT_EQ(text("lbVentoMattina"), "12 Km/h");
  // One label from each of the other kinds is enough to show that the kind's name filters the
  // work.
  for (const char* n : {"lbCresceCala", "lbSunRise", "lbTempMin", "lbPrevDescMattino", "lbPerPrecMat",
                        "lbMMPioggiaMat", "lbUmiditaMat"})
    EXPECT_EQ(text(n), "..") << n;
}

TEST_F(ForecastTest, AnEmptyDayPartListKeepsMoonSunAndTemperature) {
  QJsonObject o = QJsonDocument::fromJson(reply).object();
  o["daypart"] = QJsonArray();
  // One-element arrays suffice because day 1 reads the first element. The time shown is the local
  // one as written, 05:48, not converted by its +0200 offset.
  o["sunriseTimeLocal"] = QJsonArray({"2024-05-13T05:48:12+0200"});
  o["temperatureMin"] = QJsonArray({12});
  o["moonPhaseDay"] = QJsonArray({14});
  GetWeatherForecast(1, "ALL", &form, "", o);
  ASSERT_EQ(msgs.log.size(), 1);
  // An empty list is treated like a missing one: a single message, and no day-part control
  // written.
  EXPECT_EQ(msgs.last(), "Controllo Previsioni del tempo2: impossibile connettersi");
  EXPECT_EQ(text("lbSunRise"), "05:48");
  EXPECT_EQ(text("lbTempMin"), "12° C");
  EXPECT_EQ(text("lbCresceCala"), "Luna Piena");
  EXPECT_EQ(picture("imgNMoon"), "N.png");
  EXPECT_EQ(picture("imgFMoon"), "F.png");
  EXPECT_EQ(text("lbVentoMattina"), "..");
  EXPECT_EQ(picture("imgVentoMattina"), "");
}

TEST_F(ForecastTest, APictureFileThatDoesNotExistLeavesThePicture) {
  LoadImgMeteo("VENTO1.png", "imgVentoMattina", &form);
  EXPECT_EQ(picture("imgVentoMattina"), "VENTO1.png");
  // The earlier picture must survive: a missing file neither clears the box nor changes the
  // recorded file name.
  LoadImgMeteo("NON_ESISTE.png", "imgVentoMattina", &form);
  EXPECT_EQ(picture("imgVentoMattina"), "VENTO1.png");
  LoadImgMeteo("VENTO2.png", "imgNonCe", &form);  // no such control: nothing happens
  EXPECT_EQ(picture("imgVentoMattina"), "VENTO1.png");
}

}  // namespace
