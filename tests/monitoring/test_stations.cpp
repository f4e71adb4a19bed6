// The station functions over two accounts: device file names, the bridge
// pages (download, reading, wind in km/h), the latest summarised values, the
// value icons, the station charts and the daily values of CHART_METEO.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QValueAxis>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QRadioButton>

#include "ChartMeteo.h"
#include "Modules.h"
#include "RegisterMonitoring.h"
#include "Seed.h"
#include "Stations.h"
#include "WebFixture.h"

using testsupport::Exec;
using testsupport::HttpStub;
using testsupport::Scalar;

namespace {

// A bridge page as the hubs publish it, with the eight rows among others.
const char* kPage =
    "<html><body><table>\n"
    "<tr><td>Barometer</td><td>1013 hPa</td><td>1010 hPa</td><td>1016 hPa</td></tr>\n"
    "<tr><td>Outdoor Temperature</td><td>12.5 &deg;C</td><td>8.1 &deg;C</td><td>15.0 &deg;C</td></tr>\n"
    "<tr><td>Outdoor Humidity</td><td>55 %</td><td>40 %</td><td>80 %</td></tr>\n"
    "<tr><td>Wind Speed (averaged)</td><td>1.0 m/s</td><td>2.5 m/s</td><td>0.0 m/s</td></tr>\n"
    "<tr><td>Rain</td><td>rate: 0.0 mm/h</td><td>0.2 mm</td><td>1.4 mm</td></tr>\n"
    "<tr><td>Outdoor Dew Point</td><td>3.1 &deg;C</td><td>2.0 &deg;C</td><td>4.4 &deg;C</td></tr>\n"
    "<tr><td>Soil Moisture [0 - 200]</td><td>31</td><td>30</td><td>33</td></tr>\n"
    "<tr><td>Soil Temperature</td><td>9.8 &deg;C</td><td>9.0 &deg;C</td><td>10.1 &deg;C</td></tr>\n"
    "<tr><td>Leaf Wetness [0 - 15]</td><td>2</td><td>0</td><td>7</td></tr>\n"
    "</table></body></html>\n";

// Base for the tests that need devices, a database and a web server. The weather bridge address
// points at the local stub, so downloads can be served, made to fail and read back from its log.
// Account 200 holds a station at the same place number as account 100, to show that lookups go by
// account as well as by number.
class StationTest : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterChartMeteoQueries();
    WebTest::SetUp();
    AccountUtente = 100;
    savedDir = QDir::currentPath();
    // Downloads are written under the relative folder DataHardware/MeteoFiles, so the test's own
    // directory is made current to keep them there.
    QDir::setCurrent(dir.path());
    Installation().weatherBridgeUrl = "http://" + stub.host();
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ2", .name = "CENTO", .shortName = "CENTO"});
    seed::Add(main(), seed::Company{.id = 3, .account = 200, .code = "AZ3", .name = "ALTRA", .shortName = "ALTRA"});
    // id, account, company, place, estate, plot, type, hub, description, ddns, motorised
    addDevice(900, 100, 2, 12, 30, 41, "HUB", {}, "Hub Vigna", "vigna-hub", {});
    // The station has no DDNS of its own but refers to hub 900, and the hub's "vigna-hub" becomes
    // the first part of the path requested from the bridge.
    addDevice(1004, 100, 2, 12, 30, 41, "STAZIONE METEO", 900, "Stazione Vigna", {}, {});
    addDevice(1006, 100, 2, 12, 30, 41, "STAZIONE METEO", 900, "Seconda stazione", {}, {});
    // The TRUE marks this camera as motorised, which changes the file name asked for in the
    // download test.
    addDevice(1005, 100, 2, 12, 30, 41, "TELECAMERA", 900, "Camera", {}, "TRUE");
    addDevice(1007, 100, 2, 12, 30, 41, "TRACKER", {}, "Trattore", {}, {});
    addDevice(2004, 200, 3, 12, 30, 41, "STAZIONE METEO", {}, "Stazione altrui", {}, {});
  }
  // The test's directory is left before the base fixture is torn down, so the process is not still
  // standing in it at that point.
  void TearDown() override {
    QDir::setCurrent(savedDir);
    WebTest::TearDown();
  }
  void addDevice(int id, int account, int azienda, int luogo, int podere, int appez, const QString& tipo,
                 const QVariant& hub, const QString& desc, const QVariant& ddns, const QVariant& moto) {
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = azienda, .code = QString("C%1").arg(id),
        .kind = tipo, .name = desc, .place = luogo, .more = {{"PODERE", podere}, {"APPEZZAMENTO", appez},
        {"HDW_DI_RIF", hub}, {"DDNS", ddns}, {"TLC_MOTORIZZATA", moto}}});
  }
  // A series and its summaries: (period, start, min, avg, max).
  struct Point {
    // "H" rows are those read with the hour button and "D" rows those read with the day button;
    // "L" rows serve the latest values.
    const char* period;
    QDateTime start;
    double min, avg, max;
  };
  // Stores one series and a summary row for each point. With a count of 1 the sum equals the
  // average, so the row agrees with itself. In the name, as in "h.01004.temperature", the middle
  // part is the station number in five digits and the last part is the sensor.
  void addSeries(int id, int account, const QString& nome, const QString& udm, const QList<Point>& points) {
    seed::Add(main(), seed::Series{.id = id, .account = account, .name = nome, .unit = udm});
    for (const Point& p : points)
      Exec(main(),
           "INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM,"
           " VALUE_COUNT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
           {account, id, QString(p.period), p.start, p.min, p.avg, p.max, p.avg});
  }
  QString savedDir;
};

// ---------------------------------------------------------------- names

TEST(StationRules, FileNameByTypeAndMode) {
  // Numbers are padded to five digits, so device 1004 becomes 01004, and the type picks the
  // extension. A type without one, such as TRACKER, leaves the name ending in a dot. TLCMOTO stops
  // after the device number and its dot, ready for another ending to be added.
  const struct {
    const char *tipo, *modo, *name;
  } cases[] = {{"STAZIONE METEO", "", "00100.00002.00012.00030.00041.01004.0000.html"},
               {"TELECAMERA", "", "00100.00002.00012.00030.00041.01004.0000.jpeg"},
               {"HUB", "", "00100.00002.00012.00030.00041.01004.0000.csv"},
               {"TRACKER", "", "00100.00002.00012.00030.00041.01004.0000."},
               {"TELECAMERA", "TLCMOTO", "00100.00002.00012.00030.00041.01004."}};
  for (const auto& c : cases)
    EXPECT_EQ(StationFileName(100, 2, 12, 30, 41, 1004, c.tipo, c.modo), c.name) << c.tipo << " " << c.modo;
}

TEST_F(StationTest, FileNameOfTheAccountsDevicesOnly) {
  const struct {
    const char *id, *modo, *name;
  } cases[] = {{"1004", "", "00100.00002.00012.00030.00041.01004.0000.html"},
               {"1005", "", "00100.00002.00012.00030.00041.01005.0000.jpeg"},
               {"900", "", "00100.00002.00012.00030.00041.00900.0000.csv"},
               {"1007", "", "00100.00002.00012.00030.00041.01007.0000."},
               {"1004", "TLCMOTO", "00100.00002.00012.00030.00041.01004."},
               {"4711", "", ""},
               {"", "", ""},
               {"abc", "", ""},
               {"2004", "", ""}};  // a device of account 200
  // An unknown number, an empty text, letters and a device of the other account have the same
  // result: an empty name and no error.
  for (const auto& c : cases) EXPECT_EQ(getBuildFileNameStation(c.id, c.modo), c.name) << c.id << " " << c.modo;
}

// ---------------------------------------------------------------- pages

TEST(StationRules, PageRowsInOrderWhateverTheLocale) {
  // The default locale belongs to the whole process, so it is kept here and put back after the
  // loop. Italian and German write decimals with a comma, which would spoil both reading and
  // writing the numbers if the code relied on the default.
  const QLocale saved;
  for (const QLocale& l : {QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(l);
    const QStringList v = DavisValues(QString::fromLatin1(kPage), "CLEAN");
    ASSERT_EQ(v.size(), 8) << l.name().toStdString();
    // Each cell is closed by a semicolon, the last one too, and the degree entity is dropped,
    // leaving "12.5 C". The list holds the eight wanted rows in fixed places; the barometer row of
    // the page is passed over.
    EXPECT_EQ(v[0], "12.5 C;8.1 C;15.0 C;");
    EXPECT_EQ(v[1], "55 %;40 %;80 %;");
    // The page gives metres per second and the result is in km/h, multiplied by 3.6: 1.0 becomes
    // 3.6, 2.5 becomes 9 without a trailing ".0", and 0.0 becomes 0.
    EXPECT_EQ(v[2], "3.6 Km/h;9 Km/h;0 Km/h;") << l.name().toStdString();
    EXPECT_EQ(v[3], "rate: 0.0 mm/h;0.2 mm;1.4 mm;");
    EXPECT_EQ(v[4], "3.1 C;2.0 C;4.4 C;");
    EXPECT_EQ(v[5], "31;30;33;");
    EXPECT_EQ(v[6], "9.8 C;9.0 C;10.1 C;");
    EXPECT_EQ(v[7], "2;0;7;");
  }
  QLocale::setDefault(saved);
}

TEST(StationRules, RowTextsOutsideCleanMissingRowsAndNoReading) {
  const QString page = QString::fromLatin1(kPage);
  // Outside CLEAN the row's label comes first, on a line of its own ended by CR and LF.
  EXPECT_EQ(GetValuesDavis("Outdoor Humidity", page, "FULL"), "Outdoor Humidity\r\n55 %;40 %;80 %;");
  EXPECT_EQ(DavisWindKmh(page, "FULL"), "Wind Speed (averaged)\r\n3.6 Km/h;9 Km/h;0 Km/h;");
  // A label the page lacks gives nothing, not cells of another row.
  EXPECT_EQ(GetValuesDavis("Outdoor Humidity", "<tr><td>Rain</td><td>1</td><td>2</td><td>3</td></tr>", "CLEAN"), "");
  EXPECT_EQ(GetValuesDavis("Solar Radiation", page, "CLEAN"), "");
  // When the first cell holds no number the row comes back as it was, units included, so even the
  // readable 2.5 is not converted.
  const QString noWind = "<tr><td>Wind Speed (averaged)</td><td>-- m/s</td><td>2.5 m/s</td><td>x</td></tr>";
  EXPECT_EQ(DavisWindKmh(noWind, "CLEAN"), "-- m/s;2.5 m/s;x;");
  // Here the first cell can be read, with a comma as decimal mark: 1.5 times 3.6 is 5.4. The cells
  // after it that hold no number, "n/a" and the empty one, then come out as 0.
  EXPECT_EQ(DavisWindKmh("<tr><td>Wind Speed (averaged)</td><td>1,5 m/s</td><td>n/a</td><td></td></tr>", "CLEAN"),
            "5.4 Km/h;0 Km/h;0 Km/h;");
  // Not a page at all: eight empty texts.
  const QStringList junk = DavisValues("\x89PNG not html at all", "CLEAN");
  // The size stays eight even for unreadable input, so callers can go on using fixed positions.
  // The assertion comes first because the loop would accept an empty list.
  ASSERT_EQ(junk.size(), 8);
  for (const QString& t : junk) EXPECT_TRUE(t.isEmpty());
}

TEST_F(StationTest, DownloadOfAHubPageAndParse) {
  const QString name = "00100.00002.00012.00030.00041.01004.0000.html";
  stub.setFile("/vigna-hub/public/html/" + name, kPage);
  const QString path = GetDownloadDavisFileHTTP("1004", {});
  EXPECT_EQ(path, "DataHardware/MeteoFiles/" + name);
  EXPECT_EQ(stub.log(), QStringList{"GET /vigna-hub/public/html/" + name});
  // The list starts with one entry to show that ParseDavis appends and does not clear. The eight
  // texts therefore sit one place further on: temperature at 1, wind at 3.
  QStringList res{"kept"};
  ParseDavis(path, "CLEAN", res);
  ASSERT_EQ(res.size(), 9);
  EXPECT_EQ(res[1], "12.5 C;8.1 C;15.0 C;");
  EXPECT_EQ(res[3], "3.6 Km/h;9 Km/h;0 Km/h;");
  EXPECT_TRUE(msgs.log.isEmpty());

  // A motorised camera asks for its short name + "00DN.jpeg"; a given name wins.
  stub.clearRequests();
  stub.setFile("/vigna-hub/public/html/00100.00002.00012.00030.00041.01005.00DN.jpeg", "JPEGDATA");
  EXPECT_EQ(GetDownloadDavisFileHTTP("1005", {}), "DataHardware/MeteoFiles/00100.00002.00012.00030.00041.01005.00DN.jpeg");
  stub.setFile("/vigna-hub/public/html/other.html", "x");
  EXPECT_EQ(GetDownloadDavisFileHTTP("1004", "other.html"), "DataHardware/MeteoFiles/other.html");
  EXPECT_EQ(stub.log(), (QStringList{"GET /vigna-hub/public/html/00100.00002.00012.00030.00041.01005.00DN.jpeg",
                                     "GET /vigna-hub/public/html/other.html"}));
}

TEST_F(StationTest, DownloadFailuresAndEmptyReplies) {
  const QString name = "00100.00002.00012.00030.00041.01004.0000.html";
  // A 404 gives an empty path, one message naming the device by its description, and no file that
  // could later be taken for a page.
  stub.fail("/vigna-hub/public/html/" + name, HttpStub::Failure::Status, 404);
  EXPECT_EQ(GetDownloadDavisFileHTTP("1004", {}), "");
  EXPECT_EQ(msgs.texts(), QStringList{"File di riferimento non presente \r\nStazione Vigna"});
  EXPECT_FALSE(QFile::exists("DataHardware/MeteoFiles/" + name));

  msgs.clear();
  stub.clearFailures();
  // An empty reply is treated more quietly than an error: again no path and no file, but no
  // message either.
  stub.setFile("/vigna-hub/public/html/" + name, QByteArray());
  EXPECT_EQ(GetDownloadDavisFileHTTP("1004", {}), "");
  EXPECT_FALSE(QFile::exists("DataHardware/MeteoFiles/" + name));
  EXPECT_TRUE(msgs.log.isEmpty());

  // The server now drops the connection without answering. The message log was cleared before the
  // empty reply, which added nothing, so the one message counted belongs to this failure.
  stub.fail("*", HttpStub::Failure::CloseNoAnswer);
  EXPECT_EQ(GetDownloadDavisFileHTTP("1004", {}), "");
  EXPECT_EQ(msgs.texts().size(), 1);
  // An unknown device asks nothing.
  stub.clearRequests();
  // Device 2004 belongs to account 200, so no file name can be built and the function returns
  // before any request.
  EXPECT_EQ(GetDownloadDavisFileHTTP("2004", {}), "");
  EXPECT_TRUE(stub.log().isEmpty());
}

TEST_F(StationTest, DevicesOfAPlaceByType) {
  // The list is replaced on every call, unlike the one given to ParseDavis: "old" is gone after
  // the first, and a place without devices leaves it empty. Station 2004 stands at place number 12
  // too, but in the other account.
  QStringList sl{"old"};
  getTLCofLocation("x", "STAZIONE METEO", 12, sl);
  EXPECT_EQ(sl, (QStringList{"1004;Stazione Vigna", "1006;Seconda stazione"}));
  getTLCofLocation("x", "TELECAMERA", 12, sl);
  EXPECT_EQ(sl, QStringList{"1005;Camera"});
  getTLCofLocation("x", "STAZIONE METEO", 13, sl);
  EXPECT_TRUE(sl.isEmpty());
}

// ---------------------------------------------------------------- values

TEST_F(StationTest, LatestValuesOfTheLastTwoHoursBatteryOfAnyAge) {
  const QDateTime now = QDateTime::currentDateTime();
  // One reading lies well inside the two hours and one well outside, so the time the test takes to
  // run cannot move either across the limit.
  const QDateTime recent = now.addSecs(-20 * 60), old = now.addSecs(-3 * 3600);
  addSeries(1001, 100, "h.01004.temperature", "C", {{"L", recent, 12.34, 12.34, 12.34}});
  addSeries(1002, 100, "h.01004.humidity", "%", {{"L", old, 70, 70, 70}});
  addSeries(1003, 100, "h.01004.battery", "V", {{"L", old, 9, 9, 9}});
  addSeries(1010, 100, "h.01004.rain", "mm",
            {{"D", QDateTime(QDate(2024, 5, 13), QTime(0, 0)), 0, 1.5, 3}, {"D", QDateTime(QDate(2024, 5, 14), QTime(0, 0)), 0, 4, 8}});
  addSeries(2001, 200, "x.02004.temperature", "C", {{"L", recent, 30, 30, 30}});
  const QString ids = "1001,1002,1003,1010,2001";
  const QString when = recent.toString("dd/MM/yyyy hh:mm:ss");
  // The result has three parts: the value with one decimal, the value with two decimals and its
  // unit, and the time of the reading. The decimal mark is a comma, so 12.34 gives "12,3" and
  // "12,34 C".
  EXPECT_EQ(getMeteoSensValue(ids, "temperature", "L", {}), "12,3;12,34 C;" + when);
  EXPECT_EQ(getMeteoSensValue(ids, "humidity", "L", {}), "");
  EXPECT_EQ(getMeteoSensValue(ids, "battery", "L", {}), "9,0;9,00 V;" + old.toString("dd/MM/yyyy hh:mm:ss"));
  // The date picks the daily row. That row has minimum 0, average 4 and maximum 8, so the 4 in the
  // result shows that the average is returned. The next day has no row and gives an empty text.
  EXPECT_EQ(getMeteoSensValue(ids, "rain", "D", "14.05.2024"), "4,0;4,00 mm;14/05/2024 00:00:00");
  EXPECT_EQ(getMeteoSensValue(ids, "rain", "D", "15.05.2024"), "");
  EXPECT_EQ(getMeteoSensValue("2001", "temperature", "L", {}), "");  // account 200's series
  EXPECT_EQ(getMeteoSensValue("1001) OR (1=1", "temperature", "L", {}), "");  // only numbers are ids
  EXPECT_EQ(getMeteoSensValue("", "temperature", "L", {}), "");
}

TEST(StationRules, IconOfASensorValue) {
  // The values sit on the edges of the bands. Upper limits belong to the lower band: humidity 60
  // is still UMIDITA1 and 60,5 is UMIDITA2. Temperature and battery change at 10 itself. A sensor
  // without icons gets _na.png, and a temperature that is not a number gets the low icon.
  const struct {
    const char *sens, *value, *file;
  } cases[] = {{"temperature", "9,9", "TEMP_MIN.png"}, {"temperature", "10", "TEMP_MAX.png"},
               {"humidity", "30", "UMIDITA0.png"},     {"humidity", "60", "UMIDITA1.png"},
               {"humidity", "60,5", "UMIDITA2.png"},   {"windspeed", "5", "VENTO0.png"},
               {"windspeed", "10", "VENTO1.png"},      {"windspeed", "11", "VENTO2.png"},
               {"wetness", "10", "bagnatura1.png"},    {"wetness", "50", "bagnatura2.png"},
               {"wetness", "51", "bagnatura3.png"},    {"rain", "0,2", "MMPREC0.png"},
               {"rain", "0,5", "MMPREC1.png"},         {"rain", "0,8", "MMPREC2.png"},
               {"rain", "0,9", "MMPREC3.png"},         {"battery", "9", "108_KO.png"},
               {"battery", "10", "108.png"},           {"soilmoisture", "10", "_na.png"},
               {"temperature", "abc", "TEMP_MIN.png"}};
  for (const auto& c : cases)
    EXPECT_EQ(getImgSensValue(c.sens, c.value), QString("ProgramImages/IconeMeteo/") + c.file) << c.sens << " " << c.value;
}

// ---------------------------------------------------------------- charts

class StationChartTest : public StationTest {
 protected:
  // Seeds five days, 10 to 14 May, with hourly rows at 0 and 12. Temperature rises by one a day,
  // so a value tells its day: the average is 2 on the 10th and 3 on the 11th. Another station and
  // another account hold the same temperatures, and any mix-up would show as extra points.
  void SetUp() override {
    StationTest::SetUp();
    const QDate d0(2024, 5, 10);
    QList<Point> temp, hum;
    for (int d = 0; d < 5; ++d)
      for (int h : {0, 12}) {
        temp << Point{"H", QDateTime(d0.addDays(d), QTime(h, 0)), 1.0 + d, 2.0 + d, 3.0 + d};
        hum << Point{"H", QDateTime(d0.addDays(d), QTime(h, 0)), 40, 50, 60};
      }
    // The daily rows have values of their own, 10, 20 and 30, so they can't be mistaken for the
    // hourly ones.
    for (int d = 0; d < 5; ++d) temp << Point{"D", QDateTime(d0.addDays(d), QTime(0, 0)), 10, 20, 30};
    addSeries(1001, 100, "h.01004.temperature", "C", temp);
    addSeries(1002, 100, "h.01004.humidity", "%", hum);
    addSeries(1003, 100, "h.01004.rain", "mm", {{"H", QDateTime(d0, QTime(6, 0)), 0, 1, 2}});
    addSeries(1004, 100, "h.01006.temperature", "C", temp);  // another station
    addSeries(2001, 200, "z.01004.temperature", "C", temp);  // account 200
    // Two groups of radio buttons, as on the windows: period and value.
    auto* periods = new QWidget(&host);
    auto* values = new QWidget(&host);
    // Radio buttons with the same parent exclude one another. Two parents are needed, or ticking a
    // value would untick the period.
    for (QRadioButton** rb : {&rbOra, &rbGiorno}) *rb = new QRadioButton(periods);
    for (QRadioButton** rb : {&rbMax, &rbMin, &rbAVG}) *rb = new QRadioButton(values);
    for (QCheckBox** cb : {&cbT, &cbU, &cbF, &cbP}) *cb = new QCheckBox(&host);
    chart1 = new QChartView(&host);
    chart2 = new QChartView(&host);
  }
  // The readings: a line's points, or the top middle of each bar.
  QList<QPointF> points(QChartView* v, const QString& name) {
    for (QAbstractSeries* s : v->chart()->series()) {
      if (s->name() != name) continue;
      if (auto* area = qobject_cast<QAreaSeries*>(s)) {
        const QList<QPointF> p = area->upperSeries()->points();
        QList<QPointF> tops;
        for (qsizetype i = 0; i + 3 < p.size(); i += 4) tops << QPointF((p[i + 1].x() + p[i + 2].x()) / 2, p[i + 1].y());
        return tops;
      }
      return static_cast<QLineSeries*>(s)->points();
    }
    return {};
  }
  QStringList names(QChartView* v) {
    QStringList n;
    for (QAbstractSeries* s : v->chart()->series()) n << s->name();
    return n;
  }
  // Draws 11 to 12 May for station 01004. A null second chart means that there is just one to draw
  // on.
  void run(QChartView* second) {
    attivaChartMeteo(rbOra, rbGiorno, rbMax, rbMin, rbAVG, "01004", QDate(2024, 5, 11), QDate(2024, 5, 12), cbT, cbU,
                     cbF, cbP, chart1, second);
  }
  // Parent of the buttons, boxes and charts, which it deletes with itself; the pointers below do
  // not own them.
  QWidget host;
  QRadioButton *rbOra, *rbGiorno, *rbMax, *rbMin, *rbAVG;
  QCheckBox *cbT, *cbU, *cbF, *cbP;
  QChartView *chart1, *chart2;
};

TEST_F(StationChartTest, NoBoxTickedShowsTheFirstChartEmptyAndHidesTheSecond) {
  rbOra->setChecked(true);
  rbAVG->setChecked(true);
  // A first run with temperature ticked fills the chart, so that the second run has something to
  // clear away.
  cbT->setChecked(true);
  run(chart2);
  EXPECT_EQ(names(chart1), QStringList{"Temperatura"});
  cbT->setChecked(false);
  run(chart2);
  EXPECT_TRUE(chart1->chart()->series().isEmpty());
  EXPECT_FALSE(chart1->isHidden());
  EXPECT_TRUE(chart2->isHidden());
}

TEST_F(StationChartTest, SeriesOfTheStationWithinTheDatesPeriodAndValue) {
  // The dates start on 11 May, the second seeded day, where minimum, average and maximum are 2, 3
  // and 4. Two days at two readings each make 4 hourly points against 2 daily ones. The last point
  // falls on 12 May, so the end date is included.
  const struct {
    bool daily;
    int value;  // 0 MAX, 1 MIN, 2 AVG
    int points;
    double firstY;
  } cases[] = {{false, 2, 4, 3.0}, {false, 0, 4, 4.0}, {false, 1, 4, 2.0}, {true, 0, 2, 30.0}};
  cbT->setChecked(true);
  for (const auto& c : cases) {
    (c.daily ? rbGiorno : rbOra)->setChecked(true);
    (c.value == 0 ? rbMax : c.value == 1 ? rbMin : rbAVG)->setChecked(true);
    run(chart2);
    const QList<QPointF> p = points(chart1, "Temperatura");
    // Stops here on a wrong count, since first() and last() below must not be called on an empty
    // list.
    ASSERT_EQ(p.size(), c.points) << c.daily;
    EXPECT_DOUBLE_EQ(p.first().y(), c.firstY);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(p.first().x())).date(), QDate(2024, 5, 11));
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(p.last().x())).date(), QDate(2024, 5, 12));
  }
}

// Temperature (3 to 6) and humidity (50) share one value axis: both must be in view.
TEST_F(StationChartTest, EverySeriesLiesWithinTheAxesAndRainIsDrawnAsBars) {
  rbOra->setChecked(true);
  rbAVG->setChecked(true);
  for (QCheckBox* cb : {cbT, cbU, cbP}) cb->setChecked(true);
  // Called directly because run() starts on 11 May, while the only rain reading is at 6:00 on 10
  // May.
  attivaChartMeteo(rbOra, rbGiorno, rbMax, rbMin, rbAVG, "01004", QDate(2024, 5, 10), QDate(2024, 5, 12), cbT, cbU,
                   cbF, cbP, chart1, chart2);
  for (QChartView* v : {chart1, chart2}) {
    // value(0) gives null for a chart without axes, and the cast passes that on, so the assertion
    // catches a missing axis before it is used.
    auto* y = qobject_cast<QValueAxis*>(v->chart()->axes(Qt::Vertical).value(0));
    auto* x = qobject_cast<QDateTimeAxis*>(v->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(x && y);
    for (const QString& name : names(v)) {
      const QList<QPointF> p = points(v, name);
      ASSERT_FALSE(p.isEmpty()) << name.toStdString();
      for (const QPointF& pt : p) {
        EXPECT_GE(pt.y(), y->min()) << name.toStdString();
        EXPECT_LE(pt.y(), y->max()) << name.toStdString();
        EXPECT_GE(pt.x(), double(x->min().toMSecsSinceEpoch())) << name.toStdString();
        EXPECT_LE(pt.x(), double(x->max().toMSecsSinceEpoch())) << name.toStdString();
      }
    }
  }
  EXPECT_LE(chart1->chart()->axes(Qt::Vertical).value(0)->property("min").toDouble(), 3.0);
  EXPECT_GE(chart1->chart()->axes(Qt::Vertical).value(0)->property("max").toDouble(), 50.0);
  EXPECT_EQ(names(chart2), QStringList{"Pioggia"});
  EXPECT_NE(qobject_cast<QAreaSeries*>(chart2->chart()->series().value(0)), nullptr) << "rain as bars";
  // The middle of the bar falls exactly on the time of the reading, 6:00, and its top on the
  // average, 1.0.
  EXPECT_EQ(points(chart2, "Pioggia"), (QList<QPointF>{{double(QDateTime(QDate(2024, 5, 10), QTime(6, 0)).toMSecsSinceEpoch()), 1.0}}));
}

TEST_F(StationChartTest, TheRegistersOneChartThroughTheRegisteredFunction) {
  RegisterMonitoring();
  rbOra->setChecked(true);
  rbAVG->setChecked(true);
  for (QCheckBox* cb : {cbT, cbU, cbF, cbP}) cb->setChecked(true);
  // With no second chart the four series go on the first. Leaf wetness has no seeded data and is
  // still listed, as a series without points. A single day gives two temperatures and one rain
  // reading.
  StationChartControls c{rbOra, rbGiorno, rbMax, rbMin, rbAVG, "01004", QDate(2024, 5, 10), QDate(2024, 5, 10),
                         cbT, cbU, cbF, cbP, chart1, nullptr};
  ASSERT_TRUE(ShowStationChart(c));
  EXPECT_EQ(names(chart1), (QStringList{"Temperatura", "Umidità", "Bagnatura Fogliare", "Pioggia"}));
  EXPECT_EQ(points(chart1, "Temperatura").size(), 2);
  EXPECT_EQ(points(chart1, "Pioggia").size(), 1);
  EXPECT_FALSE(chart1->isHidden());
  // With two charts the rain goes on the second.
  run(chart2);
  // The boxes are unchanged, but now there is a second chart: leaf wetness moves there along with
  // the rain, even though neither has a reading on these two days.
  EXPECT_EQ(names(chart1), (QStringList{"Temperatura", "Umidità"}));
  EXPECT_EQ(names(chart2), (QStringList{"Bagnatura Fogliare", "Pioggia"}));
  // The registered function is shared by the whole program, so it is removed again. Without one
  // ShowStationChart draws nothing and reports false.
  SetStationChartFunction(nullptr);
  EXPECT_FALSE(ShowStationChart(c));
}

// ---------------------------------------------------------------- daily values

TEST(StationRules, DailyFileLinesCellsAndName) {
  // The day is read from the start of the line. The header, a cut date and letters in the shape of
  // a date give an invalid day, which is how lines without readings can be told apart.
  EXPECT_EQ(DailyLineDay("2024-05-13 00:00,x"), QDate(2024, 5, 13));
  EXPECT_FALSE(DailyLineDay("DATA ORA,TEMP").isValid());
  EXPECT_FALSE(DailyLineDay("2024-05").isValid());
  EXPECT_FALSE(DailyLineDay("abcd-ef-gh,1").isValid());
  // Blanks and quotes around a number are dropped. An empty cell, "--" and plain text give a null
  // variant rather than 0, because 0 would be a true reading.
  const struct {
    const char* cell;
    QVariant value;
  } cells[] = {{"12.5", 12.5}, {"", {}}, {"--", {}}, {" 3 ", 3.0}, {"abc", {}}, {"\"7.25\"", 7.25}, {"-1.5", -1.5}};
  for (const auto& c : cells) EXPECT_EQ(DailyCellValue(c.cell), c.value) << c.cell;
  const DailyFileName f = ParseDailyFileName("00100.00002.00012.00030.00041.01004.a.b.c.d.e.1230.csv");
  EXPECT_EQ(f.azienda, 2);
  EXPECT_EQ(f.luogo, 12);
  EXPECT_EQ(f.podere, 30);
  EXPECT_EQ(f.appezzamento, 41);
  // The fields are separated by dots and found by position. In this long name the hour is the
  // twelfth field, ahead of the extension; the shorter name below has eight fields and yields its
  // last one, "csv".
  EXPECT_EQ(f.ora, "1230");
  EXPECT_EQ(ParseDailyFileName("00100.00002.x.00030.00041.01004.0000.csv").ora, "csv");
  // A field that is not a number gives a null place, not place 0.
  EXPECT_TRUE(ParseDailyFileName("00100.00002.x").luogo.isNull());
}

class DailyValuesTest : public StationTest {
 protected:
  // Gives station 1004 a file name and builds the rows that its numbers point to: place 12, estate
  // 30, and plot 41, whose crop type 77 is expected in the stored values. The daily file is put in
  // the storage stub under the same name.
  void SetUp() override {
    StationTest::SetUp();
    Exec(main(), "UPDATE HARDWARE SET FILE_METEO = ? WHERE ID = 1004", {kName});
    seed::Add(main(), seed::CropType{.id = 77, .account = 100, .name = "VITE"});
    seed::Add(main(), seed::Place{.id = 12, .account = 100, .name = "VIGNA", .shortName = "VIGNA"});
    seed::Add(main(), seed::Estate{.id = 30, .account = 100, .code = "P30", .name = "PODERE", .company = 2,
        .place = 12});
    seed::Add(main(), seed::Plot{.id = 41, .account = 100, .code = "A41", .name = "APP", .company = 2, .estate = 30,
        .cropType = 77});
    QStringList lines{"DATA ORA,x,TEMP,TMIN,TMAX"};
    for (int d = 13; d <= 16; ++d) {
      QStringList cells;
      cells << QString("2024-05-%1 23:59").arg(d) << "x";
      // The cell in column c holds c.5, counting the date as column 1, so a stored value shows
      // which column it came from.
      for (int c = 3; c <= 27; ++c) cells << QString("%1.5").arg(c);
      lines << cells.join(',');
    }
    lines[2].replace(",4.5,", ",--,");      // 14 May: no minimum temperature
    lines << "2024-05-17 23:59,x,abc";      // a short line with a bad number
    stub.setFile(storageTarget(kName), lines.join("\r\n").toUtf8());
  }
  // The condition is joined straight on to the WHERE clause, so it has to start with " AND".
  int rows(const QString& cond = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM CHART_METEO WHERE ACCOUNT = 100" + cond).toInt();
  }
  static constexpr const char* kName = "00100.00002.00012.00030.00041.01004.a.b.c.d.e.1230.csv";
};

TEST_F(DailyValuesTest, ThreeWholeDaysOnceAndInTheTablesOrder) {
  // Account 200's row and another station's row of the same day block nothing.
  Exec(main(), "INSERT INTO CHART_METEO (ACCOUNT, DATA, STAZIONE_ID, SENSORE) VALUES (200, '2024-05-13', 1004, 'X')");
  Exec(main(), "INSERT INTO CHART_METEO (ACCOUNT, DATA, STAZIONE_ID, SENSORE) VALUES (100, '2024-05-14', 1006, 'X')");
  QLabel lb;
  updateChartMeteo(12, 1004, QDate(2024, 5, 13), QDate(2024, 5, 16), &lb);
  // Three days with eight sensors each make 24 rows. The end date is not loaded: 16 May has a line
  // in the file and still gets no row.
  EXPECT_EQ(rows(" AND STAZIONE_ID = 1004"), 24);
  EXPECT_EQ(rows(" AND STAZIONE_ID = 1004 AND DATA = '2024-05-16'"), 0);
  EXPECT_TRUE(lb.text().startsWith("gg 15/05/2024")) << lb.text().toStdString();
  QSqlQuery q(main().db());
  // Ordering by ID gives the rows in the order in which they were inserted, to be compared with
  // the list below.
  ASSERT_TRUE(q.exec("SELECT SENSORE, UM, AVG_VALUE, MIN_VALUE, MAX_VALUE, ORA, AZIENDA, LUOGO, PODERE, APPEZZAMENTO,"
                     " TIPO_COLTURA FROM CHART_METEO WHERE ACCOUNT = 100 AND STAZIONE_ID = 1004 AND DATA = '2024-05-13'"
                     " ORDER BY ID"));
  const struct {
    const char *sens, *um;
    double avg, min, max;
  } expected[] = {{"TEMPERATURA", "C", 3.5, 4.5, 5.5},          {"UMIDITA", "%", 6.5, 7.5, 8.5},
                  {"VENTO", "Km/h", 15.5, 15.5, 16.5},          {"PIOGGIA", "mm", 18.5, 18.5, 18.5},
                  {"PUNTO DI RUGIADA", "C", 9.5, 10.5, 11.5},   {"UMIDITA TERRENO", "[0-200]", 25.5, 26.5, 27.5},
                  {"TEMPERATURA TERR", "C", 22.5, 23.5, 24.5},  {"BAGNATURA FOGLIA", "[0 - 15]", 19.5, 20.5, 21.5}};
  // The number before ".5" is the file column. Wind uses column 15 for both average and minimum,
  // and rain uses column 18 for all three values.
  for (const auto& e : expected) {
    ASSERT_TRUE(q.next()) << e.sens;
    EXPECT_EQ(q.value(0).toString(), e.sens);
    EXPECT_EQ(q.value(1).toString(), e.um);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), e.avg) << e.sens;
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), e.min) << e.sens;
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), e.max) << e.sens;
    EXPECT_EQ(q.value(5).toString(), "1230");
    EXPECT_EQ(q.value(6).toInt(), 2);
    EXPECT_EQ(q.value(7).toInt(), 12);
    EXPECT_EQ(q.value(8).toInt(), 30);
    EXPECT_EQ(q.value(9).toInt(), 41);
    EXPECT_EQ(q.value(10).toInt(), 77);
  }
  EXPECT_FALSE(q.next());
  // "--" is no reading: null, not 0 degrees.
  EXPECT_TRUE(Scalar(main(), "SELECT MIN_VALUE FROM CHART_METEO WHERE ACCOUNT = 100 AND STAZIONE_ID = 1004"
                             " AND DATA = '2024-05-14' AND SENSORE = 'TEMPERATURA'")
                  .isNull());
  // The same request again adds nothing, since days that already have rows for this account and
  // station are skipped.
  updateChartMeteo(12, 1004, QDate(2024, 5, 13), QDate(2024, 5, 16), &lb);
  EXPECT_EQ(rows(" AND STAZIONE_ID = 1004"), 24);
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(DailyValuesTest, ShortLinesGiveNullsAndAFailingRowDoesNotStopTheOthers) {
  // The trigger makes the database refuse one row, the wind of 15 May. The other seven of that day
  // must still be stored, with one message for the failure, and the days after it must load in
  // full.
  Exec(main(), "CREATE EXCEPTION I40_NO_WIND 'vento rifiutato'");
  Exec(main(), "CREATE TRIGGER I40_CM_BI FOR CHART_METEO BEFORE INSERT AS BEGIN IF (NEW.SENSORE = 'VENTO' AND"
               " NEW.DATA = '2024-05-15') THEN EXCEPTION I40_NO_WIND; END");
  updateChartMeteo(12, 1004, QDate(2024, 5, 15), QDate(2024, 5, 18), nullptr);
  EXPECT_EQ(rows(" AND DATA = '2024-05-15'"), 7);
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_EQ(rows(" AND DATA = '2024-05-16'"), 8);
  EXPECT_EQ(rows(" AND DATA = '2024-05-17'"), 8);
  // The line of 17 May has "abc" as average temperature and then ends. Its eight rows are written
  // all the same, with nulls where nothing could be read.
  EXPECT_EQ(rows(" AND DATA = '2024-05-17' AND AVG_VALUE IS NULL AND MIN_VALUE IS NULL"), 8);
}

// A year asked at once: every day's line found in one reading of the file,
// days with a reading no station gives left out and named with their line.
TEST_F(DailyValuesTest, AYearAtOnceAndImplausibleReadingsNamed) {
  QStringList lines{"DATA ORA,x,TEMP,TMIN,TMAX"};
  for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
    QStringList cells{d.toString("yyyy-MM-dd") + " 23:59", "x"};
    for (int c = 3; c <= 27; ++c) cells << QString("%1.5").arg(c);
    lines << cells.join(',');
  }
  lines[70].replace(",4.5,", ",1e30,");    // 10 March: minimum temperature
  lines[200].replace(",16.5,", ",-9e99,");  // 18 July: maximum wind
  // The lines end in LF alone here and in CR LF in the set-up, so both endings are covered.
  stub.setFile(storageTarget(kName), lines.join("\n").toUtf8());
  updateChartMeteo(12, 1004, QDate(2024, 1, 1), QDate(2025, 1, 1), nullptr);
  // 2024 has 366 days. One implausible value leaves out its whole day with all eight sensors, so
  // two days are lost and 364 remain.
  EXPECT_EQ(rows(" AND STAZIONE_ID = 1004"), 364 * 8);
  EXPECT_EQ(rows(" AND DATA IN ('2024-03-10', '2024-07-18')"), 0);
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(msgs.last(), QString("File meteo %1: giorni NON caricati per valori non plausibili:\r\n"
                                 "riga 71 (10/03/2024): TEMPERATURA minima \"1e30\": fuori scala\r\n"
                                 "riga 201 (18/07/2024): VENTO massima \"-9e99\": fuori scala")
                             .arg(kName));
  // A name whose ORA field does not fit: nothing, and said.
  const QString longName = "00100.00002.00012.00030.00041.01004.a.b.c.d.e." + QString(40, '1') + ".csv";
  Exec(main(), "UPDATE HARDWARE SET FILE_METEO = ? WHERE ID = 1004", {longName});
  stub.setFile(storageTarget(longName), lines.join("\n").toUtf8());
  // The table is emptied first, so that a count of 0 shows that the file with the overlong name
  // loaded nothing.
  Exec(main(), "DELETE FROM CHART_METEO");
  updateChartMeteo(12, 1004, QDate(2024, 1, 1), QDate(2024, 2, 1), nullptr);
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(msgs.last().contains(QString::fromUtf8("il campo ORA del nome è più lungo di 32 caratteri")))
      << msgs.last().toStdString();
}

// Three reasons to load nothing: station 1004 is not at place 13, the station has no file name,
// and the file named is not in storage. None of them shows a message.
TEST_F(DailyValuesTest, NothingWithoutStationNameOrFile) {
  updateChartMeteo(13, 1004, QDate(2024, 5, 13), QDate(2024, 5, 16), nullptr);  // no station at the place
  Exec(main(), "UPDATE HARDWARE SET FILE_METEO = NULL WHERE ID = 1004");
  updateChartMeteo(12, 1004, QDate(2024, 5, 13), QDate(2024, 5, 16), nullptr);
  Exec(main(), "UPDATE HARDWARE SET FILE_METEO = 'manca.csv' WHERE ID = 1004");
  updateChartMeteo(12, 1004, QDate(2024, 5, 13), QDate(2024, 5, 16), nullptr);
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(msgs.log.isEmpty());
}

}  // namespace
