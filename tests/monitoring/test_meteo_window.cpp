// The weather window over two accounts: the station lists, the refresh and
// reset of the charts, the forecast panels with one request per place, and
// the two weather pages loaded in their browsers from the stub.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QChart>
#include <QChartView>

#include "CFP.h"
#include "ChartMeteo.h"
#include "Installation.h"
#include "Meteo.h"
#include "Seed.h"
#include "StatsPageCheck.h"
#include "Widgets.h"
#include "WebFixture.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Runs the weather window on a seeded database and a local HTTP stub. Account 100 is the user's,
// and account 200 has a place and a station that would show up if a query ignored the account.
// SetUp points the forecast, weather site and wind map addresses at the stub, so requests() can
// tell from its log what the window asked for. Tests act mostly through choose(), whose change of
// index sets the window to work, and then check widgets, messages and log. Browser pages load
// asynchronously and go through waitLoaded().
class MeteoWindowTest : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterChartMeteoQueries();
    WebTest::SetUp();
    // The default locale belongs to the whole process, so it is kept here for TearDown to put
    // back. The tests expect Italian day names and decimal commas.
    savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    AccountUtente = 100;
    InstallConfig& c = Installation();
    c.weatherServiceUrl = "http://" + stub.host();
    c.weatherApiKey = "0123456789abcdef0123456789abcdef";
    c.weatherSiteUrl = "http://" + stub.host() + "/meteo3b";
    c.windMapUrl = "http://" + stub.host() + "/windy";
    c.windMapDefaultPoint = "43.77,11.25";
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ2", .name = "CENTO", .shortName = "CENTO"});
    seed::Add(main(), seed::Company{.id = 3, .account = 200, .code = "AZ3", .name = "ALTRA", .shortName = "ALTRA"});
    // id, account, name, lat, lng, locality
    addPlace(12, 100, "VIGNA", 45.5, 11.25, "Greve in Chianti");
    // OLIVETO has a locality but no coordinates, and BOSCO the reverse, so each can show what the
    // window does when one of them is missing.
    addPlace(13, 100, "OLIVETO", {}, {}, "Panzano");
    addPlace(14, 100, "BOSCO", 43.1, 11.0, {});
    addPlace(22, 200, "ALTRUI", 44.0, 10.0, "Altrove");
    // Only VIGNA ends up with an active station: BOSCO's is switched off and OLIVETO has none.
    addDevice(1004, 100, 12, "STAZIONE METEO", "Stazione Vigna", "TRUE");
    addDevice(1008, 100, 14, "STAZIONE METEO", "Spenta", "FALSE");
    addDevice(2004, 200, 22, "STAZIONE METEO", "Stazione altrui", "TRUE");
  }
  void TearDown() override {
    // Without this, tests run later in the same process would format numbers and dates in Italian.
    QLocale::setDefault(savedLocale);
    WebTest::TearDown();
  }
  void addPlace(int id, int account, const char* nome, const QVariant& lat, const QVariant& lng,
                const QVariant& localita) {
    seed::Add(main(), seed::Place{.id = id, .account = account, .name = QString(nome), .shortName = QString(nome),
        .lat = lat, .lng = lng, .town = localita});
  }
  void addDevice(int id, int account, int luogo, const QString& tipo, const QString& desc, const QString& attivo) {
    // The company follows from the account, 2 for account 100 and 3 otherwise, matching the
    // companies seeded in SetUp.
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = account == 100 ? 2 : 3,
        .code = QString("C%1").arg(id), .kind = tipo, .name = desc, .place = luogo, .more = {{"ATTIVO", attivo}}});
  }
  template <class T>
  static T* child(TfrmMeteo& w, const char* name) {
    T* c = w.findChild<T*>(name);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
    // missing widget is reported by name and the caller receives null.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static QStringList items(QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out;
  }
  static void choose(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text);
    // findText gives -1 for a text that isn't there, and setting that index would quietly clear
    // the choice. The ASSERT leaves only this helper, not the test that called it.
    ASSERT_GE(i, 0) << text.toStdString();
    // Qt signals a change only when the index differs, so choosing the current item again does
    // nothing.
    cb->setCurrentIndex(i);
  }
  // Waits for the browser's page; false when it never finished.
  static bool waitLoaded(QWebEngineView* view, const std::function<void()>& start) {
    QEventLoop loop;
    bool finished = false;
    // Connected before start() so that a quick load isn't missed. The signal's flag is ignored: a
    // page that failed to load counts as finished too, and callers check address or title
    // themselves.
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool) {
      finished = true;
      loop.quit();
    });
    // At most 30 seconds. With the loop as its context, the timer can't fire once this function
    // has returned.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    start();
    // If the load ended during start(), quit() came before exec() and had no effect; entering the
    // loop then would wait for the whole time-out.
    if (!finished) loop.exec();
    return finished;
  }
  QStringList requests(const QString& prefix) const {
    QStringList out;
    for (const QString& line : stub.log())
      if (line.startsWith("GET " + prefix)) out << line.mid(4);
    return out;
  }
  QLocale savedLocale;
};

}  // namespace

TEST_F(MeteoWindowTest, OpensOnTheStationChartsWithThePlacesThatHaveActiveDevices) {
  TfrmMeteo w;
  w.show();
  auto* pg = child<QTabWidget>(w, "pgMeteo");
  EXPECT_EQ(pg->tabText(pg->currentIndex()), "Analisi Meteo Installate");
  auto* luoghi = child<QComboBox>(w, "cbLuoghiChart");
  // The id is padded to four digits, 12 to 0012. BOSCO is absent because its station is off.
  EXPECT_EQ(items(luoghi), (QStringList{"", "0012-VIGNA"}));
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataChart")->date(), QDate::currentDate());
  // 168 hours are seven days, counted back from this moment and then reduced to the date.
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpDaDataChart")->date(),
            QDateTime::currentDateTime().addSecs(-168 * 3600).date());
  // The place's one active station: an empty item and the station.
  choose(luoghi, "0012-VIGNA");
  EXPECT_EQ(items(child<QComboBox>(w, "cbStazioni")), (QStringList{"", "1004-Stazione Vigna"}));
  // The other account's places are in no list.
  for (const char* cb : {"cbFilterByLuogo", "cbLuogo3B", "cbLuogoWindy"})
    EXPECT_EQ(items(child<QComboBox>(w, cb)), (QStringList{"", "BOSCO", "OLIVETO", "VIGNA"})) << cb;
  // Opening without any readings stored must not raise a message.
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(MeteoWindowTest, OpeningDrawsTheFirstStationWithItsFiltersOnTop) {
  // Daily summaries of the last days: temperature about 10, humidity about 80.
  const QDate today = QDate::currentDate();
  // The names carry the station's id padded to five digits, so 1004 becomes 01004.
  const struct {
    int id;
    const char* nome;
    double value;
  } series[] = {{501, "h.01004.temperature", 10}, {502, "h.01004.humidity", 80}, {503, "h.01004.rain", 3}};
  for (const auto& s : series) {
    seed::Add(main(), seed::Series{.id = s.id, .account = 100, .name = s.nome, .unit = "x"});
    // One daily row for each of the last three days. The average is the base value plus the days
    // ago, so temperature reads 11, 12 and 13, and each series gives three points.
    for (int ago : {1, 2, 3})
      Exec(main(),
           "INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM,"
           " VALUE_COUNT) VALUES (100, ?, 'D', ?, ?, ?, ?, ?, 1)",
           {s.id, QDateTime(today.addDays(-ago), QTime(0, 0)), s.value - 1, s.value + ago, s.value + 5, s.value});
  }
  // Built after the rows are stored, because opening alone has to draw them; nothing is chosen by
  // the test.
  TfrmMeteo w;
  w.resize(1200, 780);
  w.show();
  // Handling events can post new ones, such as those for layout, so the queue is run more than
  // once.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(child<QComboBox>(w, "cbLuoghiChart")->currentText(), "0012-VIGNA");
  EXPECT_EQ(child<QComboBox>(w, "cbStazioni")->currentText(), "1004-Stazione Vigna");
  // Three days for temperature and three for humidity make six points; fewer would mean that a
  // line is missing.
  EXPECT_GE(testsupport::PointsInView(child<QChartView>(w, "dbcTempUmidita")), 6);  // both lines
  EXPECT_GE(testsupport::PointsInView(child<QChartView>(w, "dbcPioggiaFoglia")), 3);
  auto* page = child<QWidget>(w, "tsMeteoBridge");
  // The caption has to stay next to its combo, and the filters within the top 60 pixels of the
  // page, however much room the charts take.
  EXPECT_LE(testsupport::GapBetween(child<QWidget>(w, "lbLuoghiChart"), child<QWidget>(w, "cbLuoghiChart")), 12);
  EXPECT_LT(testsupport::TopOnPage(child<QWidget>(w, "cbLuoghiChart"), page), 60);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  // A picture is kept only when the variable names a folder; the checks don't depend on it.
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) w.grab().save(keep + "/meteo-stazioni.png");

  // Without a station the filters stay where they are, the charts' room kept.
  child<QComboBox>(w, "cbStazioni")->setCurrentIndex(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(child<QWidget>(w, "dbcTempUmidita")->isHidden());
  EXPECT_LT(testsupport::TopOnPage(child<QWidget>(w, "cbLuoghiChart"), page), 60);

  // A period without values says so on the chart; one with values shows no such title.
  auto* chart = child<QChartView>(w, "dbcTempUmidita");
  choose(child<QComboBox>(w, "cbStazioni"), "1004-Stazione Vigna");
  // January 2020 lies far from the seeded days, so the station is valid but has no values.
  child<plat::DatePicker>(w, "dtpDaDataChart")->setDate(QDate(2020, 1, 1));
  child<plat::DatePicker>(w, "dtpADataChart")->setDate(QDate(2020, 1, 31));
  child<QToolButton>(w, "imgRefreshChart")->click();
  EXPECT_EQ(chart->chart()->title(), "Nessun valore della stazione nel periodo scelto");
  // Reset returns the period to the last days, where the rows are. Place and station are then
  // chosen again, so the refresh has a station to draw.
  child<QToolButton>(w, "imgResetAC")->click();
  choose(child<QComboBox>(w, "cbLuoghiChart"), "0012-VIGNA");
  choose(child<QComboBox>(w, "cbStazioni"), "1004-Stazione Vigna");
  child<QToolButton>(w, "imgRefreshChart")->click();
  EXPECT_GE(testsupport::PointsInView(chart), 6);
  // The notice must go once there are values, or it would stand above a drawn chart.
  EXPECT_EQ(chart->chart()->title(), "");
}

// Pages of an outside service the installation has no address for say so, and ask nothing.
TEST_F(MeteoWindowTest, AServiceWithoutAddressSaysItIsNotConfigured) {
  // Changed before the window is built. The forecast service keeps its address and loses only its
  // key, so a missing key alone has to count as not configured.
  InstallConfig& c = Installation();
  c.weatherApiKey.clear();
  c.weatherSiteUrl.clear();
  c.windMapUrl.clear();
  TfrmMeteo w;
  w.resize(1200, 780);
  w.show();
  auto* tabs = child<QTabWidget>(w, "pgMeteo");
  // For each page its notice, its place list and the words the notice starts with.
  const struct {
    const char* page;
    const char* label;
    const char* place;
    const char* text;
  } cases[] = {{"tsMeteo", "lbMeteoNonConfigurato", "cbFilterByLuogo", "Servizio Weather Underground non configurato"},
               {"tsPrevMeteoDettaglio3B", "lb3BNonConfigurato", "cbLuogo3B", "Servizio 3B Meteo non configurato"},
               {"tsPrevMeteoDettaglioWindy", "lbWindyNonConfigurato", "cbLuogoWindy", "Servizio Windy non configurato"}};
  for (const auto& k : cases) {
    testsupport::ClickTab(tabs, child<QWidget>(w, k.page));
    auto* lb = child<QLabel>(w, k.label);
    ASSERT_NE(lb, nullptr);
    EXPECT_TRUE(lb->isVisible()) << k.label;
    EXPECT_TRUE(lb->text().startsWith(k.text)) << lb->text().toStdString();
    // VIGNA has both coordinates and a locality, so only the missing configuration can keep the
    // page from asking.
    choose(child<QComboBox>(w, k.place), "VIGNA");
    QCoreApplication::processEvents();
    // The place row and the notice at the top of the page.
    auto* page = child<QWidget>(w, k.page);
    EXPECT_LT(testsupport::TopOnPage(child<QWidget>(w, k.place), page), 60) << k.page;
    EXPECT_LT(testsupport::TopOnPage(lb, page), 150) << k.page;
    const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
    if (!keep.isEmpty()) w.grab().save(keep + "/meteo-" + k.page + ".png");
  }
  // The notice isn't enough: no forecast request may have reached the stub.
  EXPECT_TRUE(requests("/v3/").isEmpty());
  EXPECT_TRUE(child<QGroupBox>(w, "gbMeteo")->isHidden());  // no panels of dashes
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  // An empty address means that the browser was never sent anywhere, even after a place was
  // chosen.
  EXPECT_TRUE(w.wb3B()->url().isEmpty());
  EXPECT_TRUE(w.wbWindy()->url().isEmpty());
}

TEST_F(MeteoWindowTest, RefreshNeedsAStationAndResetRestoresTheChoices) {
  TfrmMeteo w;
  w.show();
  // The click without a station gets a message, and the charts stay hidden.
  child<QToolButton>(w, "imgRefreshChart")->click();
  EXPECT_EQ(msgs.last(), "Devi selezionare una STAZIONE");
  EXPECT_TRUE(child<QWidget>(w, "dbcTempUmidita")->isHidden());

  // These choices are moved away from the values expected after the reset, so the checks can't
  // pass by nothing happening. cbPioggiaCH and cbFogliaCH aren't touched and have to be off.
  child<plat::DatePicker>(w, "dtpDaDataChart")->setDate(QDate(2020, 1, 1));
  child<plat::DatePicker>(w, "dtpADataChart")->setDate(QDate(2020, 2, 1));
  child<QRadioButton>(w, "rbOra")->setChecked(true);
  child<QRadioButton>(w, "RadioButton3")->setChecked(true);
  child<QCheckBox>(w, "cbTempCH")->setChecked(false);
  child<QCheckBox>(w, "cbUmiditaCH")->setChecked(false);
  child<QToolButton>(w, "imgResetAC")->click();
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpDaDataChart")->date(),
            QDateTime::currentDateTime().addSecs(-168 * 3600).date());
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataChart")->date(), QDate::currentDate());
  EXPECT_TRUE(child<QRadioButton>(w, "rbGiorno")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(w, "RadioButton1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(w, "cbTempCH")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(w, "cbUmiditaCH")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(w, "cbPioggiaCH")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(w, "cbFogliaCH")->isChecked());

  // With a station the charts are drawn and shown.
  choose(child<QComboBox>(w, "cbLuoghiChart"), "0012-VIGNA");
  choose(child<QComboBox>(w, "cbStazioni"), "1004-Stazione Vigna");
  // The log still holds the earlier refusal, so the count is compared instead of expecting an
  // empty log.
  const int before = msgs.log.size();
  child<QToolButton>(w, "imgRefreshChart")->click();
  EXPECT_EQ(msgs.log.size(), before);
  // No readings are seeded in this test: a chosen station is enough for the charts to be shown.
  EXPECT_FALSE(child<QWidget>(w, "dbcTempUmidita")->isHidden());
  EXPECT_FALSE(child<QWidget>(w, "dbcPioggiaFoglia")->isHidden());
}

TEST_F(MeteoWindowTest, ForecastAsksOnceAPlaceAndNothingWithoutCoordinates) {
  QFile f(QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/core/data/forecast_5day.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Registered by path alone; the query with the coordinates doesn't matter for finding the reply.
  stub.setFile("/v3/wx/forecast/daily/5day", f.readAll());
  TfrmMeteo w;
  w.show();
  // One panel for each of the five forecast days, all hidden until a place is chosen.
  const char* boxes[] = {"gbMeteo", "gbMeteo2", "gbMeteo3", "gbMeteo4", "gbMeteo5"};
  for (const char* b : boxes) EXPECT_TRUE(child<QGroupBox>(w, b)->isHidden()) << b;

  choose(child<QComboBox>(w, "cbFilterByLuogo"), "OLIVETO");
  for (const char* b : boxes) EXPECT_FALSE(child<QGroupBox>(w, b)->isHidden()) << b;
  // OLIVETO has no coordinates: the panels appear, but there is nothing to ask the service for.
  EXPECT_TRUE(requests("/v3/").isEmpty());

  choose(child<QComboBox>(w, "cbFilterByLuogo"), "VIGNA");
  const QStringList asked = requests("/v3/");
  // One request has to fill all five panels; asking per panel would give five lines here.
  ASSERT_EQ(asked.size(), 1);
  // The coordinates go out with seven decimals and a point, 45.5 as 45.5000000, although the
  // default locale writes a comma, which here separates latitude from longitude.
  EXPECT_TRUE(asked[0].contains("geocode=45.5000000,11.2500000")) << asked[0].toStdString();
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const QDate today = QDate::currentDate();
  EXPECT_TRUE(child<QGroupBox>(w, "gbMeteo")->title().startsWith("OGGI "));
  // The fifth panel is four days after today, and its title starts with that day's name in
  // capitals.
  EXPECT_TRUE(child<QGroupBox>(w, "gbMeteo5")->title().startsWith(it.toUpper(it.dayName(today.addDays(4).dayOfWeek()))));
  // The panels' own components were written.
  EXPECT_FALSE(w.findChild<QLabel*>("lbTempMin2")->text().isEmpty());
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();

  // No place: the panels go.
  child<QComboBox>(w, "cbFilterByLuogo")->setCurrentIndex(0);
  for (const char* b : boxes) EXPECT_TRUE(child<QGroupBox>(w, b)->isHidden()) << b;
}

// A place whose forecast cannot be had shows "--" and no picture in every
// panel, never the forecast of the place chosen before.
TEST_F(MeteoWindowTest, AFailedForecastLeavesNothingOfThePlaceBefore) {
  // The pictures are copied to where this test's program folder has them. Without them the image
  // boxes would be empty from the start, and finding them empty later would prove nothing.
  const QString icons = programFolder + "/ProgramImages/IconeMeteo";
  QDir().mkpath(icons);
  QDirIterator it(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/IconeMeteo"), {"*.png"});
  while (it.hasNext()) {
    const QString f = it.next();
    QFile::copy(f, icons + "/" + QFileInfo(f).fileName());
  }
  QFile f(QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/core/data/forecast_5day.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  // Builds a reply that is valid JSON but has words where the wind speeds should be. Only
  // windSpeed changes, so the other values can still be shown.
  QJsonObject o = QJsonDocument::fromJson(good).object();
  QJsonObject dp = o["daypart"].toArray()[0].toObject();
  QJsonArray wind;
  for (int i = 0; i < 12; ++i) wind.append("forte");
  dp["windSpeed"] = wind;
  o["daypart"] = QJsonArray({dp});
  const QByteArray badWind = QJsonDocument(o).toJson();
  const QString target = "/v3/wx/forecast/daily/5day";
  using F = testsupport::HttpStub::Failure;
  // The first three cases lose the whole reply and leave still empty. The last loses only the
  // wind, and still names labels that must keep real values.
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* message;             // the start of the one message shown, or none
    QStringList still;               // labels that show the new place's values
  } cases[] = {
      {"HTTP 503", [&] { stub.fail(target, F::Status, 503); }, "Controllo Previsioni del tempo: impossibile", {}},
      {"time-out", [&] { stub.fail(target, F::Hang); }, "Controllo Previsioni del tempo: impossibile", {}},
      {"not JSON", [&] { stub.setFile(target, "<html>errore</html>"); },
       "Controllo Previsioni del tempo: risposta del servizio non leggibile", {}},
      {"bad wind", [&] { stub.setFile(target, badWind); }, "WIND exception", {"lbTempMin", "lbUmiditaMat5"}},
  };
  // Keeps the wait short in the case where the stub never answers.
  Installation().httpTimeout = 1;
  TfrmMeteo w;
  w.show();
  auto* place = child<QComboBox>(w, "cbFilterByLuogo");
  const char* boxes[] = {"gbMeteo", "gbMeteo2", "gbMeteo3", "gbMeteo4", "gbMeteo5"};
  for (const auto& c : cases) {
    // Every case starts again from the good reply, so the failure arranged for the case before
    // can't spoil VIGNA's forecast.
    stub.clearFailures();
    stub.setFile(target, good);
    choose(place, "VIGNA");
    // Makes sure that there is something to leave behind: a wind value and its picture from VIGNA.
    ASSERT_EQ(w.findChild<QLabel*>("lbVentoMattina2")->text(), "12 Km/h") << c.what;
    ASSERT_FALSE(w.findChild<plat::ImageBox*>("imgVentoMattina2")->isEmpty()) << c.what;
    msgs.clear();
    c.arrange();
    // BOSCO has coordinates, so a request really goes out and meets the failure.
    choose(place, "BOSCO");
    if (c.message) {
      // One message per request, or one per day panel for a bad kind.
      ASSERT_EQ(msgs.log.size(), c.still.isEmpty() ? 1 : 5) << c.what;
      for (const QString& t : msgs.texts()) EXPECT_TRUE(t.startsWith(c.message)) << c.what << " " << t.toStdString();
    } else {
      EXPECT_TRUE(msgs.log.isEmpty()) << c.what;
    }
    for (const char* b : boxes) {
      auto* gb = child<QGroupBox>(w, b);
      EXPECT_FALSE(gb->isHidden()) << c.what;
      for (QLabel* lb : gb->findChildren<QLabel*>()) {
        // Labels expected to keep a value are checked after the panels.
        if (c.still.contains(lb->objectName())) continue;
        const bool wind = lb->objectName().startsWith("lbVento");
        // With the whole reply lost, each label in the panel must read "--"; with only the wind
        // unreadable, this holds for the lbVento ones.
        if (c.still.isEmpty() || wind) {
          EXPECT_EQ(lb->text(), "--") << c.what << " " << lb->objectName().toStdString();
        }
      }
      for (plat::ImageBox* img : gb->findChildren<plat::ImageBox*>())
        if (c.still.isEmpty() || img->objectName().startsWith("imgVento")) {
          EXPECT_TRUE(img->isEmpty()) << c.what << " " << img->objectName().toStdString();
        }
    }
    // One unreadable kind of value must not blank the others.
    for (const QString& lb : c.still) EXPECT_NE(w.findChild<QLabel*>(lb)->text(), "--") << c.what;
  }

  // A place without its point has no forecast either.
  stub.clearFailures();
  stub.setFile(target, good);
  choose(place, "VIGNA");
  choose(place, "OLIVETO");
  EXPECT_EQ(w.findChild<QLabel*>("lbTempMax3")->text(), "--");
  EXPECT_TRUE(w.findChild<plat::ImageBox*>("imgPrevPom3")->isEmpty());
}

TEST_F(MeteoWindowTest, WeatherSitePageOfTheLocalityFoundBySearch) {
  // The path is registered in its encoded form, as the request sends it. The reply holds two
  // localities, and the first one's id, 123, decides the page.
  stub.setFile("/meteo3b/search/search_localita/Greve%20in%20Chianti/it",
               R"([{"id_localita":123,"nome":"Greve in Chianti"},{"id_localita":5}])");
  const QString page = "/meteo3b/moduli_esterni/localita_7_giorni_orario/123/ffffff/333942/5e5e5e/333942/it";
  stub.setFile(page, "<html><head><title>Sette giorni Greve</title></head><body></body></html>");
  // Panzano's search gives HTML, which yields id 0, so a page for 0 is registered as well.
  stub.setFile("/meteo3b/search/search_localita/Panzano/it", "<html>non trovato</html>");
  stub.setFile("/meteo3b/moduli_esterni/localita_7_giorni_orario/0/ffffff/333942/5e5e5e/333942/it",
               "<html><head><title>Nessuna</title></head></html>");
  TfrmMeteo w;
  w.show();
  auto* cb = child<QComboBox>(w, "cbLuogo3B");
  // The choice is made inside the callback, so that the wait is already listening when the search
  // and the page load begin.
  ASSERT_TRUE(waitLoaded(w.wb3B(), [&] { choose(cb, "VIGNA"); }));
  EXPECT_EQ(w.wb3B()->url().toString().toStdString(), ("http://" + stub.host() + page).toStdString());
  EXPECT_EQ(w.wb3B()->title(), "Sette giorni Greve");
  EXPECT_EQ(child<QLineEdit>(w, "eLocalita3B")->text(), "Greve in Chianti");
  // The field shows the latitude with a decimal comma, as the Italian locale writes it.
  EXPECT_EQ(child<QLineEdit>(w, "eLAT3B")->text(), "45,5");

  // A reply that is not JSON: the page of id 0, no message.
  ASSERT_TRUE(waitLoaded(w.wb3B(), [&] { choose(cb, "OLIVETO"); }));
  EXPECT_EQ(w.wb3B()->url().toString().toStdString(),
            ("http://" + stub.host() + "/meteo3b/moduli_esterni/localita_7_giorni_orario/0/ffffff/333942/5e5e5e/333942/it")
                .toStdString());
  // The unreadable search reply is passed over in silence, unlike an unreadable forecast.
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(MeteoWindowTest, WindMapOnThePlaceOrOnTheDefaultPoint) {
  // One registered path serves both places, as they differ only in the query.
  stub.setFile("/windy/", "<html><head><title>Vento</title></head></html>");
  TfrmMeteo w;
  w.show();
  auto* cb = child<QComboBox>(w, "cbLuogoWindy");
  ASSERT_TRUE(waitLoaded(w.wbWindy(), [&] { choose(cb, "VIGNA"); }));
  // The address takes the latitude with a point, while the field checked next shows the same
  // number with a comma.
  EXPECT_EQ(w.wbWindy()->url().toString().toStdString(),
            ("http://" + stub.host() + "/windy/?45.5,11.25,8,m:eVBaguZ").toStdString());
  EXPECT_EQ(child<QLineEdit>(w, "eLATWindy")->text(), "45,5");
  ASSERT_TRUE(waitLoaded(w.wbWindy(), [&] { choose(cb, "OLIVETO"); }));
  // Without coordinates the map opens on windMapDefaultPoint from the installation, 43.77,11.25,
  // and not on VIGNA's point from the choice before.
  EXPECT_EQ(w.wbWindy()->url().toString().toStdString(),
            ("http://" + stub.host() + "/windy/?43.77,11.25,8,m:eVBaguZ").toStdString());
  // The log confirms that the stub was asked for this address and that the browser didn't merely
  // take it as its own.
  EXPECT_TRUE(stub.log().contains("GET /windy/?43.77,11.25,8,m:eVBaguZ")) << stub.log().join("|").toStdString();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}
