// The station detail of the field dashboard: the sensor boxes of a station,
// the camera button per station, the place's web map, the camera strip with
// its zoom picture and the opening of the evaluation window.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QWebEngineView>
#include <QWheelEvent>

#include "CFP.h"
#include "CVisivoValutazione.h"
#include "ChartMeteo.h"
#include "ControlloVisivo.h"
#include "HardwareRules.h"
#include "Seed.h"
#include "StazioneDettaglio.h"
#include "TestData.h"
#include "WebFixture.h"
#include "Widgets.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Works on the plain functions alone, with no window, database or web stub, so a failure here
// points at a rule and not at how the widgets apply it.
TEST(StationDetailRules, SensorBoxesMapAndZoom) {
  // The sensor list may be separated by "|" or by ";", and an empty list turns on neither box.
  // "VENTO;PLUVI" gives rain only, because the wind entry has no part in these two boxes.
  const struct {
    const char* acce;
    bool pioggia, foglia;
  } cases[] = {{"PLUVI|BAGNAFOGLIA", true, true}, {"BAGNAFOGLIA", false, true}, {"VENTO;PLUVI", true, false},
               {"", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DetailBoxesOf(c.acce).pioggia, c.pioggia) << c.acce;
    EXPECT_EQ(DetailBoxesOf(c.acce).foglia, c.foglia) << c.acce;
  }
  EXPECT_EQ(StazioneMappaURL("https", "web.example", 100, 12),
            "https://web.example/account/100/maps/luoghi/12?events=true&event_status=open");
  // The zoom area starts at x 263 and leaves out 257 of the width and 151 of the height: 1090 -
  // 257 = 833 and 700 - 151 = 549. The camera test below expects the same margins from the real
  // window.
  EXPECT_EQ(ZoomBounds(1090, 700), QRect(263, 0, 833, 549));
  // One step scales by 10 percent and keeps the anchor at the same relative spot. With the anchor
  // at (200, 150), the middle of r, 200 by 100 grows to 220 by 110, so the left edge is 200 - 110
  // = 90 and the top 150 - 55 = 95. Shrinking around (50, 50), a quarter width left of r, gives 50
  // + 45 = 95.
  const QRect client(0, 0, 1000, 700), r(100, 100, 200, 100);
  const struct {
    bool enlarge;
    QPoint at;
    QRect out;
  } zooms[] = {
      {true, {100, 100}, {100, 100, 220, 110}},   // the pointer's point stays put
      {true, {200, 150}, {90, 95, 220, 110}},
      {true, {50, 50}, r},                        // enlarging needs the pointer over it
      {false, {100, 100}, {100, 100, 180, 90}},
      {false, {50, 50}, {95, 95, 180, 90}},       // anywhere in the window: around the pointer
      {false, {-5, 900}, {110, 105, 180, 90}},    // outside the window: around its centre
  };
  for (const auto& z : zooms) EXPECT_EQ(ZoomedRect(r, z.enlarge, z.at, client), z.out) << z.at.x() << "," << z.at.y();
  // Shrinking has a lower limit: a picture only 20 wide comes back unchanged, not as 18 by 270.
  EXPECT_EQ(ZoomedRect(QRect(0, 0, 20, 300), false, {5, 5}, client), QRect(0, 0, 20, 300));
  EXPECT_TRUE(DetailUsesExplorer("EXPLORER"));
  EXPECT_FALSE(DetailUsesExplorer("EDGE"));
  EXPECT_FALSE(DetailUsesExplorer(""));
}

// Encodes a small one-colour image in memory, so the stub serves bytes that really decode and an
// image box filled from them is not empty.
QByteArray picture() {
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(qRgb(10, 120, 40));
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "JPEG");
  return out;
}

// Account 100 has two stations at the same place: 1004 with leaf wetness and no camera, 1001 with
// both sensors and a camera. Account 200 has a station with a camera of its own, there to show up
// if a query or request ignores the account.
class StationDetailTest : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterChartMeteoQueries();
    WebTest::SetUp();
    AccountUtente = 100;
    // The working directory and the browser choice belong to the whole process, so both are saved
    // before they are changed and put back in TearDown, ahead of the base class's own teardown.
    savedDir = QDir::currentPath();
    savedNavigator = webNavigator;
    QDir::setCurrent(dir.path());
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ2", .name = "CENTO", .shortName = "CENTO"});
    seed::Add(main(), seed::Company{.id = 3, .account = 200, .code = "AZ3", .name = "ALTRA", .shortName = "ALTRA"});
    seed::Add(main(), seed::Place{.id = 12, .account = 100, .name = "Vigna Alta", .shortName = "VIGNA", .code = "L1",
        .town = "Montalto"});
    seed::Add(main(), seed::Place{.id = 15, .account = 200, .name = "Altrui", .shortName = "ALTRUI", .code = "L0",
        .town = "Altrove"});
    // id, account, company, place, sensors, camera
    addStation(1004, 100, 2, 12, "D", "BAGNAFOGLIA", {});
    addStation(1001, 100, 2, 12, "A", "PLUVI|BAGNAFOGLIA", "TRUE");
    addStation(2001, 200, 3, 15, "0", "PLUVI", "TRUE");
  }
  void TearDown() override {
    webNavigator = savedNavigator;
    QDir::setCurrent(savedDir);
    WebTest::TearDown();
  }
  // The camera flag is a QVariant so that a station can be given no value at all, as 1004 is,
  // which is different from storing "FALSE".
  void addStation(int id, int account, int azienda, int luogo, const QString& code, const QString& acce,
                  const QVariant& webcam) {
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = azienda, .code = code,
        .kind = "STAZIONE METEO", .name = code, .place = luogo, .more = {{"ACCE_ONBOARD", acce}, {"ATTIVO", "TRUE"},
        {"WEBCAM", webcam}}});
  }
  // Finds a widget by its object name, which must match in case too. It uses EXPECT because the
  // ASSERT macros work only in functions returning void; the name in the message tells which
  // lookup failed.
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // sendEvent delivers the event before it returns, so callers can check the result on the next
  // line without running an event loop.
  static void doubleClick(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  static QString live(int v) { return getBuildFileImageTLC("1001", "LIVE", 0, 0, 0, 0, 0, 0, v); }
  // Counts the logged requests for one stored picture. The space before the target makes the whole
  // path match, so a longer path with the same ending is not counted.
  int asked(const QString& name) const {
    int n = 0;
    for (const QString& l : stub.log())
      if (l.endsWith(" " + storageTarget(name))) ++n;  // a HEAD counts as asking too
    return n;
  }
  QString savedDir, savedNavigator;
};

TEST_F(StationDetailTest, PlusHidesTheTilesAndShowsTheStationsPanel) {
  TfrmControlloVisivo w;
  w.resize(1090, 700);
  w.CreaComponenti("SOLO CON STAZIONE");
  child<QPushButton>(w, "btnPN_1004_6")->click();
  EXPECT_EQ(w.idTLC, "1004");
  // The second form of the id is padded to five digits; the series names seeded in the chart test,
  // such as "h.01004.rain", use that form.
  EXPECT_EQ(w.idTLCF, "01004");
  EXPECT_EQ(w.idLuogo, 12);
  // The window is never shown in this test, so isVisible() would be false for every child.
  // isHidden() still tells a widget that was hidden on purpose from one merely waiting for its
  // parent.
  EXPECT_TRUE(child<QWidget>(w, "pnlTop")->isHidden());
  // The names mix tiles of both stations, since opening one station has to clear away the others'
  // tiles as well as its own.
  for (const char* n : {"lbPR_1004", "imgP_1004", "pnlData_1001", "pnlP_1001"})
    EXPECT_TRUE(child<QWidget>(w, n)->isHidden()) << n;
  EXPECT_FALSE(child<QFrame>(w, "InfoPanel")->isHidden());
  const QString info = child<QTextEdit>(w, "infoRE")->toPlainText();
  EXPECT_EQ(info, QString::fromUtf8("Luogo    \tVigna Alta\nLocalità \tMontalto")) << info.toStdString();
  // Leaf wetness but no rain gauge.
  EXPECT_TRUE(child<QCheckBox>(w, "cbPioggia")->isHidden());
  EXPECT_FALSE(child<QCheckBox>(w, "cbPioggia")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(w, "cbFoglia")->isHidden());
  EXPECT_TRUE(child<QCheckBox>(w, "cbFoglia")->isChecked());
  EXPECT_FALSE(child<QPushButton>(w, "btVediImgTLC")->isEnabled());

  // "CHIUDI" brings the tiles back; the next station has its camera again.
  child<QPushButton>(w, "btChiudi")->click();
  EXPECT_FALSE(child<QWidget>(w, "pnlTop")->isHidden());
  EXPECT_FALSE(child<QWidget>(w, "imgP_1004")->isHidden());
  EXPECT_TRUE(child<QFrame>(w, "InfoPanel")->isHidden());
  // The rain box was hidden and unticked for 1004, so finding it shown and ticked here proves that
  // the boxes are worked out again for each station.
  child<QPushButton>(w, "btnPN_1001_6")->click();
  EXPECT_TRUE(child<QPushButton>(w, "btVediImgTLC")->isEnabled());
  EXPECT_FALSE(child<QCheckBox>(w, "cbPioggia")->isHidden());
  EXPECT_TRUE(child<QCheckBox>(w, "cbPioggia")->isChecked());

  // The chart view shows its panel; reset restores the period and the boxes.
  child<QPushButton>(w, "btVediChart")->click();
  EXPECT_FALSE(child<QFrame>(w, "panelChart")->isHidden());
  EXPECT_EQ(w.dettaglio->modo, "CHART");
  child<QPushButton>(w, "imgResetAC")->click();
  // The default period begins 168 hours, that is seven days, before now. Only the dates are
  // compared, so the moments between the click and the check do not matter.
  EXPECT_EQ(w.dettaglio->dtpDaDataChart->date(), QDateTime::currentDateTime().addSecs(-168 * 3600).date());
  EXPECT_TRUE(w.dettaglio->rbGiorno->isChecked());
  EXPECT_TRUE(w.dettaglio->rbAVG->isChecked());
  // Reset goes back to fixed defaults and not to the station's sensors: rain ends up unticked
  // although 1001 has a gauge and opened with it ticked.
  EXPECT_FALSE(w.dettaglio->cbPioggia->isChecked());
  EXPECT_TRUE(w.dettaglio->cbTemperatura->isChecked());
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(StationDetailTest, RainChartOnlyForAStationWithARainGauge) {
  const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(0, 0));
  int sid = 1;
  // Both stations get a rain and a wetness series, so 1004 has rain data too. If its chart shows
  // no rain, the sensor list decided that and not a lack of data.
  for (const char* station : {"01004", "01001"})
    for (const char* measure : {"rain", "wetness"}) {
      seed::Add(main(), seed::Series{.id = sid, .account = 100, .name = QString("h.%1.%2").arg(station, measure),
          .unit = "mm"});
      // sid moves on only here, after the series above has used it, so each of the series 1 to 4
      // gets exactly one summary row.
      Exec(main(),
           "INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM,"
           " VALUE_COUNT) VALUES (100, ?, 'D', ?, 1, 2, 3, 2, 1)",
           {sid++, yesterday});
    }
  const struct {
    const char* button;
    QStringList series;
  } cases[] = {{"btnPN_1004_6", {"Bagnatura Fogliare"}}, {"btnPN_1001_6", {"Bagnatura Fogliare", "Pioggia"}}};
  for (const auto& c : cases) {
    TfrmControlloVisivo w;
    w.resize(1090, 700);
    w.CreaComponenti("SOLO CON STAZIONE");
    child<QPushButton>(w, c.button)->click();
    child<QPushButton>(w, "btVediChart")->click();
    QStringList names;
    for (QAbstractSeries* s : w.dettaglio->dbcPioggiaFoglia->chart()->series()) names << s->name();
    // Sorting makes the comparison independent of the order in which the chart adds its series;
    // the expected lists are alphabetical.
    names.sort();
    EXPECT_EQ(names, c.series) << c.button;
  }
}

TEST_F(StationDetailTest, MapLoadsThePlacesOpenReportsInTheChosenBrowser) {
  const QString url = "http://" + stub.host() + "/account/100/maps/luoghi/12?events=true&event_status=open";
  const struct {
    const char* navigator;
    const char *used, *other;
  } cases[] = {{"EDGE", "wbSensori_Edge", "wbSensori_Explorer"},
               {"EXPLORER", "wbSensori_Explorer", "wbSensori_Edge"}};
  for (const auto& c : cases) {
    // Set before the window is built, and a new window is used for each case, so the other view's
    // empty address cannot be left over from the previous round.
    webNavigator = c.navigator;
    TfrmControlloVisivo w;
    w.resize(1090, 700);
    w.CreaComponenti("SOLO CON STAZIONE");
    child<QPushButton>(w, "btnPN_1004_6")->click();
    auto* used = child<QWebEngineView>(w, c.used);
    QEventLoop loop;
    // Connected before the click so that the end of the load cannot be missed. The timer ends the
    // wait after 30 seconds if no signal comes. loadFinished is also sent for a failed load, so
    // the checks below look at the address and not at success.
    QObject::connect(used, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    child<QPushButton>(w, "btVediMappa")->click();
    loop.exec();
    EXPECT_EQ(used->url().toString(), url) << c.navigator;
    EXPECT_TRUE(child<QWebEngineView>(w, c.other)->url().isEmpty()) << c.navigator;
    EXPECT_EQ(used->geometry(), w.rect()) << c.navigator;
  }
}

TEST_F(StationDetailTest, CameraStripTodaysPicturesOnceEachAndTheZoom) {
  const QByteArray jpeg = picture();
  // Picture 1 counts as today's and picture 2 is dated a day back; the stub gets no file for the
  // remaining ones. So only the first box may fill: 102 stays empty because of its date, 106
  // because nothing is there.
  stub.setFile(storageTarget(live(1)), jpeg);
  stub.setFile(storageTarget(live(2)), jpeg, QDateTime::currentDateTimeUtc().addDays(-1));  // yesterday's
  TfrmControlloVisivo w;
  w.resize(1090, 700);
  w.CreaComponenti("SOLO CON STAZIONE");
  // Qt holds back the resize events of a hidden widget until it is shown, and the end of this test
  // relies on the zoom following a resize.
  w.show();

  // No station chosen yet.
  doubleClick(w.dettaglio->images[0]);
  EXPECT_EQ(msgs.texts(), QStringList{"Immagine non Disponibile"});

  child<QPushButton>(w, "btnPN_1001_6")->click();
  child<QPushButton>(w, "btVediImgTLC")->click();
  EXPECT_FALSE(child<QFrame>(w, "imagePnlTLC6")->isHidden());
  EXPECT_FALSE(child<plat::ImageBox>(w, "image101")->isEmpty());
  EXPECT_TRUE(child<plat::ImageBox>(w, "Image102")->isEmpty());
  EXPECT_TRUE(child<plat::ImageBox>(w, "Image106")->isEmpty());

  // The same name twice in a row is fetched once.
  stub.clearRequests();
  w.dettaglio->loadImg("1001", 1, w.dettaglio->images[0]);
  w.dettaglio->loadImg("1001", 1, w.dettaglio->images[0]);
  // The strip had already loaded picture 1, yet one request is still expected after the log was
  // cleared. The skip therefore covers an immediate repeat, not every name loaded earlier.
  EXPECT_EQ(asked(live(1)), 1) << stub.log().join("|").toStdString();

  doubleClick(w.dettaglio->images[0]);
  auto* zoom = child<plat::ImageBox>(w, "imageZoom");
  EXPECT_FALSE(zoom->isHidden());
  EXPECT_FALSE(zoom->isEmpty());
  EXPECT_EQ(zoom->geometry(), QRect(263, 0, 1090 - 257, 700 - 151));
  // A notch up over the picture enlarges it; a double-click puts it back.
  QWheelEvent wheel(QPointF(0, 0), zoom->mapToGlobal(QPointF(0, 0)), {}, QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(zoom, &wheel);
  // The pointer is on the picture's top left corner, so that corner stays at (263, 0) and only the
  // size grows, from 833 by 549 to 916 by 604.
  EXPECT_EQ(zoom->geometry(), QRect(263, 0, qRound(833 * 1.1), qRound(549 * 1.1)));
  doubleClick(zoom);
  EXPECT_EQ(zoom->geometry(), QRect(263, 0, 1090 - 257, 700 - 151));
  w.resize(1200, 800);
  EXPECT_EQ(zoom->geometry(), QRect(263, 0, 1200 - 257, 800 - 151));
  // Station 2001 has a camera as well, so asking for its pictures would leave the other account's
  // path in the log.
  for (const QString& l : stub.log()) EXPECT_FALSE(l.contains("/account/200/")) << l.toStdString();
}

TEST_F(StationDetailTest, TilePictureOpensTheEvaluationWindowOnItsStation) {
  TfrmControlloVisivo w;
  w.resize(1090, 700);
  w.CreaComponenti("SOLO CON STAZIONE");
  // Only the clicked label is passed in; the station, place and company checked below all have to
  // follow from it.
  w.OpenFormValutazione(child<QLabel>(w, "imgP_1004"));
  auto* f = w.findChild<TfrmCVisivoValutazione*>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Controllo Visivo Operatività"));
  EXPECT_EQ(f->view->lbLuogoD->text(), "12-VIGNA");
  EXPECT_EQ(f->view->lbAziD->text(), "2-CENTO");
  EXPECT_EQ(f->view->eTLCID->text(), "1004");
  EXPECT_EQ(f->view->eStazioneMeteo->text(), "1004");
  EXPECT_EQ(f->view->eCompName->text(), "imgP_1004");
  EXPECT_EQ(f->view->idStazione.toInt(), 1004);
  f->close();
  // Closing leaves the deletion to a posted event, which no event loop is running to handle here.
  // Without this flush the old window would still be a child, and the next findChild could return
  // it instead of the new one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.findChild<TfrmCVisivoValutazione*>(), nullptr);

  // In demo mode the names give way to " DEMO" while the ids stay: 1001 shares place 12 and
  // company 2 with the station above.
  fgDemoStation = true;
  w.OpenFormValutazione(child<QLabel>(w, "imgP_1001"));
  auto* g = w.findChild<TfrmCVisivoValutazione*>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->view->lbLuogoD->text(), "12- DEMO");
  EXPECT_EQ(g->view->lbAziD->text(), "2- DEMO");
  g->close();
}

}  // namespace
