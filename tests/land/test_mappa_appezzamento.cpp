// The plot outline map: the account's outline page in the embedded browser
// (address and title read back, never pixels), the browser option, and the
// map pictures fetched at the close only when the drawn surface changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

#include "CFP.h"
#include "LandFixture.h"
#include "MainMenuTerreni.h"
#include "MappaAppezzamento.h"

using landtest::LandTest;
using testsupport::Exec;

namespace {

// Serves the outline page and the pictures of plot 7 from the stub server, so a test can tell from
// the stub's log what the window asked for. The database holds the drawn surface the window
// compares with at its close.
class MappaTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    // The tests overwrite this global option, so TearDown puts the saved value back for whatever
    // runs next.
    savedNavigator = webNavigator;
    for (int account : {100, 200}) {
      // The second account's rows take ids shifted by 50, so its company, place and estate are all
      // 51 and do not clash with those of account 100.
      const int b = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + b, .account = account, .name = "AZ", .shortName = "AZ",
                                      .kind = "PROPRIA"});
      seed::Add(main(), seed::Place{.id = 1 + b, .account = account, .name = "Colle", .shortName = "COL", .code = "LU"});
      seed::Add(main(), seed::Estate{.id = 1 + b, .account = account, .code = "PO", .name = "P", .company = 1 + b,
                                     .place = 1 + b});
    }
    // The stored surface of 500 is the reference: a window filled with 500 counts as unchanged
    // until a test updates this row.
    seed::Add(main(), seed::Plot{.id = 7, .code = "AP", .name = "Vigna", .company = 1, .estate = 1, .place = 1,
                                 .more = {{"SUPERFICIE_DISEGNATA", 500}}});
    stub.setFile("/account/100/vertici/appezzamenti/7",
                 "<!DOCTYPE html><html><head><title>Contorno 7</title></head><body>mappa</body></html>");
    for (const char* f : {"appezzamenti/7", "poderi/1", "luoghi/1"})
      stub.setFile(QString("/account/100/images/") + f, png());
  }
  void TearDown() override {
    webNavigator = savedNavigator;
    LandTest::TearDown();
  }
  static QByteArray png() {
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                               "1f15c4890000000d49444154789c6360000002000001e221bc330000000049454e44ae426082");
  }
  // The map window of plot 7 as its opener fills it.
  void fill(TfrmMappaAppezzamento& w, double drawn) {
    w.appezzaID = "7";
    w.appezzaNome = "Vigna";
    w.podereID = "1";
    w.podereNome = "P";
    // The surface as it stood when the window was opened; the close compares it with the stored
    // one.
    w.superficieDisegnata = drawn;
  }
  // Shows the window and waits for the page of view; false when it never finished.
  static bool showAndWait(TfrmMappaAppezzamento& w, QWebEngineView* view, bool& ok) {
    QEventLoop loop;
    bool finished = false;
    // Connected before the window is shown, so that a load ending early is not missed.
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool r) {
      finished = true;
      ok = r;
      loop.quit();
    });
    // Ends the wait after 30 seconds if the page never reports; the function then returns false
    // and leaves ok untouched.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    w.show();
    // If the load already ended during show(), the quit has gone by and entering the loop would
    // wait for the timeout.
    if (!finished) loop.exec();
    return finished;
  }
  QStringList imageRequests() const {
    QStringList out;
    // Cutting the four characters of "GET " leaves the bare path, in the order the requests came.
    for (const QString& line : stub.log())
      if (line.startsWith("GET /account/100/images/")) out << line.mid(4);
    return out;
  }
  QString savedNavigator;
};

TEST_F(MappaTest, TheOutlinePageLoadsInTheBrowserTheOptionChooses) {
  struct Case {
    const char* navigator;
    bool explorer;
  };
  // Only EXPLORER picks the Explorer view; another value or an empty option falls to the Edge
  // view.
  for (const Case& c : {Case{"EXPLORER", true}, Case{"EDGE", false}, Case{"", false}}) {
    SCOPED_TRACE(c.navigator);
    webNavigator = c.navigator;
    TfrmMappaAppezzamento w;
    fill(w, 500);
    QWebEngineView* view = c.explorer ? w.wbVertici_Explorer : w.wbVertici_Edge;
    EXPECT_EQ(w.browser(), view);
    bool ok = false;
    ASSERT_TRUE(showAndWait(w, view, ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(view->url().toString(), "http://" + stub.host() + "/account/100/vertici/appezzamenti/7");
    EXPECT_EQ(view->title(), "Contorno 7");
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(w.windowTitle(), "APPEZZAMENTO  7 - Vigna");
    // The caption is in capitals while the window title keeps the names as given. The place name
    // comes from the window's own lookup, since fill() sets none.
    EXPECT_EQ(w.lbCaption->text(), "LOCALITA' COLLE    -   PODERE P    -   APP. VIGNA");
    w.done(QDialog::Accepted);
  }
  // Checked after the three closes together: the stored surface was still 500 each time, so even
  // an accepted close fetches no picture.
  EXPECT_TRUE(imageRequests().isEmpty());
}

// The window is shown without fill(), so its plot id is empty. It must stop at the message, and
// closing it must not send a request either.
TEST_F(MappaTest, WithoutAPlotNoPageIsAsked) {
  TfrmMappaAppezzamento w;
  w.show();
  EXPECT_EQ(msgs.last(), "ID Appezzamento Mancante");
  EXPECT_TRUE(w.wbVertici_Edge->url().isEmpty());
  w.done(QDialog::Rejected);
  EXPECT_TRUE(stub.log().isEmpty());
}

TEST_F(MappaTest, AChangedDrawnSurfaceFetchesThePlotEstateAndPlacePictures) {
  {
    TfrmMappaAppezzamento w;
    fill(w, 500);
    // Stored 500 equals the 500 given at opening, so nothing is fetched.
    w.done(QDialog::Rejected);
    EXPECT_TRUE(imageRequests().isEmpty());
  }
  // The page stores a new outline surface meanwhile.
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_DISEGNATA = 640 WHERE ID = 7");
  TfrmMappaAppezzamento w;
  fill(w, 500);
  // Now 500 differs from the stored 640. The window was never shown and is closed as rejected, yet
  // the pictures are fetched: the comparison depends neither on the page nor on the dialog's
  // result.
  w.done(QDialog::Rejected);
  // The log is read straight after done(), without running an event loop, so the fetches must be
  // complete when it returns. The order is plot, estate, place.
  EXPECT_EQ(imageRequests(), (QStringList{"/account/100/images/appezzamenti/7", "/account/100/images/poderi/1",
                                          "/account/100/images/luoghi/1"}));
  EXPECT_EQ(w.lbInfo->text(), "CARICO IMG COMPLETATO");
}

TEST_F(MappaTest, TheAddressFollowsTheStorageSchemeAndTheAccount) {
  // The address is built from this global at the time of the call; it is set back to 100 at the
  // end.
  AccountUtente = 200;
  EXPECT_EQ(VerticiUrl("12").toString(), "http://" + stub.host() + "/account/200/vertici/appezzamenti/12");
  EXPECT_TRUE(UsesExplorer("EXPLORER"));
  EXPECT_FALSE(UsesExplorer("explorer "));
  AccountUtente = 100;
}

}  // namespace

TEST_F(MappaTest, WithoutAWebAddressTheUserIsToldAndNothingIsAsked) {
  const QString saved = URL_Nome;
  // A lone space counts as no address, just like the empty text used in the next test.
  URL_Nome = " ";
  {
    TfrmMappaAppezzamento w;
    fill(w, 500);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs.last(),
              "Nessun indirizzo web configurato per questo account: la mappa dell'appezzamento non si può mostrare.");
    EXPECT_TRUE(w.wbVertici_Edge->url().isEmpty());
    w.done(QDialog::Rejected);
  }
  URL_Nome = saved;
  EXPECT_TRUE(stub.log().isEmpty());
}

// Opened as a person opens it, from the land browser's "DISEGNA - MODIFICA
// MAPPA" on the plot: an account without a web address is told, and no
// window opens to stay empty.
TEST_F(MappaTest, WithoutAWebAddressTheBrowserTellsAndOpensNoWindow) {
  const QString saved = URL_Nome;
  URL_Nome = "";
  // The browser lists plots of a crop type.
  AddCrop(10, 100, "VITE");
  Exec(main(), "UPDATE APPEZZAMENTO SET TIPO_COLTURA = 10 WHERE ID = 7");
  // Opened after the rows are seeded and the crop is set, so that the lists the browser shows
  // contain plot 7.
  for (const char* q : {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento"}) CustomOpenQuery(data->Q(q));
  TfrmMainMenuTerreni browser;
  browser.show();
  // The button works on the current plot, so the query must stand on plot 7 before the click.
  ASSERT_TRUE(data->Q("SQLAppezzamento").Locate("ID", 7));
  QStringList opened;
  QTimer watch;
  // A modal dialog would hold click() in its own event loop and hang the test. The timer still
  // fires there every 20 ms, notes the dialog's class and rejects it, so an unwanted window shows
  // up as a failure with its name.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened << d->metaObject()->className();
      d->reject();
    }
  });
  watch.start(20);
  browser.findChild<QPushButton*>("Button3")->click();
  watch.stop();
  URL_Nome = saved;
  // The whole list of messages is compared, so a second message would fail too.
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun indirizzo web configurato per questo account: la mappa "
                                      "dell'appezzamento non si può mostrare."});
  EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
  // Only outline requests are ruled out; the land browser may ask the server for other things.
  EXPECT_TRUE(stub.log().filter("/vertici/").isEmpty()) << stub.log().join(' ').toStdString();
}
