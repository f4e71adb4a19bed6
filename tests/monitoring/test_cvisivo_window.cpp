// The camera evaluation window's content over two accounts: the pictures of
// six views or one, fetched once by name and shown only when of their day,
// the chosen day, renaming a view, the time-lapse and the work list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QMouseEvent>

#include "CFP.h"
#include "CVisivoValutazione.h"
#include "DBData.h"
#include "HardwareRules.h"
#include "Modules.h"
#include "Seed.h"
#include "WorkSeed.h"
#include "TestData.h"
#include "WebFixture.h"
#include "Widgets.h"
#include "SeedTreatments.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// A picture big enough to be taken for a file (more than 100 bytes).
QByteArray picture() {
  // Every channel changes from pixel to pixel, which keeps the JPEG above that size; x * 5 and y *
  // 5 reach at most 235, so they stay valid colour values.
  QImage img(48, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) img.setPixel(x, y, qRgb(x * 5, y * 5, (x * y) % 255));
  QByteArray out;
  QBuffer b(&out);
  // The buffer writes straight into out, so the encoded bytes are there once save returns.
  b.open(QIODevice::WriteOnly);
  img.save(&b, "JPEG");
  return out;
}

// Runs the view against a seeded database and the stub web server of WebTest, with two accounts so
// that a test can tell this account's rows and files from the other's. Showing the window already
// loads the live pictures, so files and rows must be in place before open(); afterwards the stub's
// log holds what the view requested.
class CVisivoWindowTest : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // The base goes first, because main() and dir are used just below.
    WebTest::SetUp();
    AccountUtente = 100;
    fgDemoStation = false;
    // The current directory belongs to the whole process: it moves into the test's own folder
    // here, and TearDown puts it back from savedDir.
    savedDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Rows are added from the owner down: accounts, then the companies that name them, then the
    // cameras that name both.
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ2", .name = "CENTO", .shortName = "CENTO"});
    seed::Add(main(), seed::Company{.id = 3, .account = 200, .code = "AZ3", .name = "ALTRA", .shortName = "ALTRA"});
    seed::Add(main(), seed::Device{.id = 1005, .account = 100, .company = 2, .code = "C1", .kind = "TELECAMERA"});
    // This camera already has its own name for view 3, so a rename that reached beyond camera 1005
    // would overwrite LORO and be noticed.
    seed::Add(main(), seed::Device{.id = 2005, .account = 200, .company = 3, .code = "C2", .kind = "TELECAMERA",
        .more = {{"TLC_NOME_VISTA3", "LORO"}}});
    jpeg = picture();
  }
  void TearDown() override {
    // The openers set by the tests capture local variables by reference, so none may stay
    // registered once its test has ended.
    SetModuleOpener("TfrmLavorazione", nullptr);
    QDir::setCurrent(savedDir);
    WebTest::TearDown();
  }
  // The window as the dashboard opens it, on camera 1005 of place 12.
  std::unique_ptr<QDialog> open() {
    // The caller owns the dialog and the dialog owns the view: the raw pointer view is valid only
    // while the returned window lives.
    auto w = std::make_unique<QDialog>();
    w->setWindowTitle("Controllo Visivo Operatività");
    auto* lay = new QVBoxLayout(w.get());
    view = new CVisivoValutazioneView(w.get());
    lay->addWidget(view);
    // Filled in before show(), which loads the content. Place and company are written as id, dash
    // and name, the form from which IdOfLabel takes 12 and 2.
    view->lbLuogoD->setText("12-VIGNA");
    view->lbAziD->setText("2-CENTO");
    view->eTLCID->setText("1005");
    view->eStazioneMeteo->setText("1004");
    view->idStazione = "1004";
    w->show();
    return w;
  }
  // All date and hour parts are zero, so a live picture keeps the same name every day and only the
  // file's own time tells which day it is from.
  QString live(int v) const { return getBuildFileImageTLC("1005", "LIVE", 0, 0, 0, 0, 0, 0, v); }
  template <class T>
  T* child(const char* name) {
    // A wrong object name is reported here by name; ASSERT_NE cannot be used in a function that
    // returns a value.
    T* c = view->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  int asked(const QString& name) const {
    int n = 0;
    // Log entries are a method, a space and the target. Comparing with the space in front keeps a
    // longer path that merely ends in the same text from being counted.
    for (const QString& l : stub.log())
      if (l.endsWith(" " + storageTarget(name))) ++n;  // a HEAD counts as asking too
    return n;
  }
  QString savedDir;
  QByteArray jpeg;
  CVisivoValutazioneView* view = nullptr;
};

}  // namespace

// Three outcomes side by side: view 1 has a file of today, view 2 one from yesterday under its
// fixed live name, view 6 none. The last two must look alike, with the view's default name and the
// missing text, and a missing picture must not raise a message.
TEST_F(CVisivoWindowTest, SixLiveViewsShowWhatTheStorageHasOfToday) {
  stub.setFile(storageTarget(live(1)), jpeg);
  stub.setFile(storageTarget(live(2)), jpeg, QDateTime::currentDateTimeUtc().addDays(-1));  // yesterday's
  const auto w = open();
  EXPECT_EQ(live(1), "00100.01005.0000.00.00.00.0.00.001.0000.jpeg");
  EXPECT_EQ(child<QLabel>("lbImg1")->text(), "NORD");
  EXPECT_FALSE(child<plat::ImageBox>("Image1")->isEmpty());
  EXPECT_EQ(child<QLabel>("lbImg2")->text(), "SUD - IMG NON DISP.");
  EXPECT_TRUE(child<plat::ImageBox>("Image2")->isEmpty());
  EXPECT_EQ(child<QLabel>("lbImg6")->text(), "DETTAGLIO - IMG NON DISP.");
  EXPECT_EQ(child<QLineEdit>("ePeriodo")->text(), "LIVE");
  EXPECT_TRUE(child<QScrollBar>("sbGiorni")->isHidden());
  // The account is part of the request path, so the log shows that the other account's folder was
  // never touched.
  for (const QString& l : stub.log()) EXPECT_FALSE(l.contains("/account/200/")) << l.toStdString();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

// Follows one view from a picture that exists to one that does not, watching the stub's log to see
// which names are requested.
TEST_F(CVisivoWindowTest, OneViewAsksOnceAndNamesTheMissingHour) {
  stub.setFile(storageTarget(live(1)), jpeg);
  const auto w = open();
  stub.clearRequests();
  view->selectView(1);
  EXPECT_EQ(view->viewsShown(), 1);
  EXPECT_FALSE(child<plat::ImageBox>("img")->isHidden());
  EXPECT_TRUE(child<QLabel>("lbNoImg")->isHidden());
  EXPECT_EQ(view->lastPictureName(), live(1));
  EXPECT_TRUE(view->caption().startsWith("12-VIGNA NORD ")) << view->caption().toStdString();
  stub.clearRequests();
  view->selectView(1);
  EXPECT_EQ(asked(live(1)), 0);  // the name just shown is not asked again
  // A live view at 08 is the day picture of that hour.
  auto* ora = child<QComboBox>("cbOra");
  // With hour 08 the period stays LIVE but PictureMode gives GIORNO, so the name now carries
  // today's date, week, weekday and hour instead of zeros.
  ora->setCurrentText("08");
  view->updateImg();
  const QDate today = QDate::currentDate();
  const QString day = getBuildFileImageTLC("1005", "GIORNO", today.year(), today.month(), today.day(),
                                           today.weekNumber(), today.dayOfWeek(), 8, 1);
  // Nothing is stored under that name: the view asks with a HEAD, finds no file and shows the text
  // with view, hour and day in place of the picture.
  EXPECT_TRUE(stub.log().contains("HEAD " + storageTarget(day))) << stub.log().join("|").toStdString();
  EXPECT_EQ(child<QLabel>("lbNoImg")->text(), "IMG NON DISPONIBILE NORD ORE 08  " + today.toString("dd/MM/yyyy"));
  EXPECT_FALSE(child<QLabel>("lbNoImg")->isHidden());
  EXPECT_EQ(view->caption(), "CONTROLLO VISIVO VALUTAZIONE - IMMAGINE NON DISPONIBILE NORD");
}

// The same rules as ChooseDay, seen through the widgets. Days are counted from the real current
// date, so the offsets are chosen to hold on whatever day the test runs.
TEST_F(CVisivoWindowTest, ChosenDaysSetPeriodHoursAndScroll) {
  const auto w = open();
  const QDate today = QDate::currentDate();
  view->dtpDataVistaCloseUp(today.addDays(-3));
  EXPECT_EQ(child<QLineEdit>("ePeriodo")->text(), "GIORNO");
  auto* ora = child<QComboBox>("cbOra");
  // Three entries, because a day of the past week offers 08, 12 and 17 but not the live 00.
  ASSERT_EQ(ora->count(), 3);
  EXPECT_EQ(ora->currentText(), "12");
  auto* sb = child<QScrollBar>("sbGiorni");
  EXPECT_FALSE(sb->isHidden());
  EXPECT_EQ(sb->minimum(), 1);
  // Position 1 is the chosen day and each further position is one day later: 3 days back gives
  // positions 1 to 4, with 4 being today and 2 being two days ago.
  EXPECT_EQ(sb->maximum(), 4);
  EXPECT_EQ(sb->value(), 1);
  sb->setValue(2);
  EXPECT_EQ(child<plat::DatePicker>("dtpDataVista")->date(), today.addDays(-2));
  view->dtpDataVistaCloseUp(today.addDays(-20));
  EXPECT_EQ(child<QLineEdit>("ePeriodo")->text(), "MESE");
  // Tomorrow is refused with a message, and the window goes back to today and LIVE rather than
  // keeping the earlier choice.
  view->dtpDataVistaCloseUp(today.addDays(1));
  EXPECT_EQ(msgs.last(),
            QString::fromUtf8("La data selezionata è Superiore alla data odierna.\nSelezione non Possibile"));
  EXPECT_EQ(child<QLineEdit>("ePeriodo")->text(), "LIVE");
  EXPECT_EQ(child<plat::DatePicker>("dtpDataVista")->date(), today);
  // No weather that day: four dashes.
  for (const char* l : {"lbS1", "lbS2", "lbS3", "lbS4"}) EXPECT_EQ(child<QLabel>(l)->text(), "--") << l;
  // open() set 1004; the id is now padded to five digits, as in series names such as
  // 00100.01004.temperature.
  EXPECT_EQ(view->idStazione, "01004");
}

// Three answers to the same request: a name that fits, one that is too long and a cancel.
// Database, button and label must agree after the first, and the other two must leave the stored
// name alone.
TEST_F(CVisivoWindowTest, RightClickRenamesTheViewOfThisCameraOnly) {
  const auto w = open();
  // The answer is queued before the event, because sendEvent runs the whole rename, input box
  // included, before it returns.
  msgs.inputs << "vista sul bosco";
  auto* image = child<plat::ImageBox>("Image3");
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), image->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(image, &e);
  EXPECT_EQ(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 1005").toString(), "VISTA SUL BOSCO");
  EXPECT_EQ(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 2005").toString(), "LORO");
  EXPECT_EQ(child<QPushButton>("pnlbot3")->text(), "VISTA SUL BOSCO");
  EXPECT_EQ(child<QLabel>("lbImg3")->text(), "VISTA SUL BOSCO");
  // Longer than its column: refused with the usual message, never cut; nothing changes.
  msgs.inputs << "vista sul bosco del colle alto";
  // The new name has 30 characters against a limit of 24; the first one had 15.
  QCoreApplication::sendEvent(child<plat::ImageBox>("Image3"), &e);
  EXPECT_TRUE(msgs.last().contains("Il campo Descrizione Vista 3 accetta al massimo 24 caratteri") &&
              msgs.last().contains("nulla è stato salvato"))
      << msgs.last().toStdString();
  EXPECT_EQ(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 1005").toString(), "VISTA SUL BOSCO");
  EXPECT_EQ(child<QPushButton>("pnlbot3")->text(), "VISTA SUL BOSCO");
  // Cancelled: nothing changes.
  msgs.inputs << "\x1b";
  QCoreApplication::sendEvent(child<plat::ImageBox>("Image3"), &e);
  EXPECT_EQ(Scalar(main(), "SELECT TLC_NOME_VISTA3 FROM HARDWARE WHERE ID = 1005").toString(), "VISTA SUL BOSCO");
}

// The pictures to play come from the STORAGE table. One row differs from the wanted ones only in
// view, one only in camera and one only in account, so each condition is tested by itself.
TEST_F(CVisivoWindowTest, TimeLapsePlaysThisCameraAndViewInDateOrder) {
  // The storage database is separate from the main one and is connected before the window opens.
  const QString storage = testsupport::CopyTemplate(dir, "storage.fdb", "storage.fdb");
  testsupport::ConnectLocal(data->FDConnectionSTORAGE, storage);
  const auto w = open();
  view->selectView(2);
  // The bar counts half seconds: position 2 is one second a picture.
  child<QScrollBar>("sbCambioSecondi")->setValue(2);
  EXPECT_EQ(child<QLabel>("lbCambio")->text(), "Cambio ogni 1 sec.");
  // Nothing stored yet.
  view->play();
  EXPECT_EQ(msgs.last(), "Nessuna Immagine Disponibile.");
  // Both of today, the day the window plays from, whatever the hour.
  const QDateTime t(QDate::currentDate(), QTime(0, 1));
  // t is one minute past midnight so that the picture 60 seconds earlier, at 00:00, still belongs
  // to the same day.
  int id = 0;
  // Stores a picture in both places, the table row that lists it with its time and the file on the
  // stub server under the same key and account.
  auto put = [&](int account, const QString& key, const QDateTime& at) {
    Exec(data->FDConnectionSTORAGE,
         "INSERT INTO STORAGE (ID, ACCOUNT, \"KEY\", \"VALUE\", CREATED_AT, UPDATED_AT) VALUES (?, ?, ?, ?, ?, ?)",
         {++id, account, key, jpeg, at, at});
    stub.setFile(storageTarget(key, account), jpeg);
  };
  // By name this key sorts before the other one, 0000 against 2024, and it is also inserted first.
  // Only ordering by time puts it second.
  const QString later = "00100.01005.0000.00.00.00.0.00.002.0000.jpeg";
  const QString earlier = "00100.01005.2024.00.00.19.5.00.002.0000.jpeg";
  put(100, later, t);
  put(100, earlier, t.addSecs(-60));
  put(100, "00100.01005.0000.00.00.00.0.00.003.0000.jpeg", t);   // another view
  put(100, "00100.01006.0000.00.00.00.0.00.002.0000.jpeg", t);   // another camera
  // The key is identical to the one in later, so nothing but the ACCOUNT column keeps it from
  // being played.
  put(200, "00100.01005.0000.00.00.00.0.00.002.0000.jpeg", t);   // another account
  // Stop pressed while the first picture shows ends the loop.
  QTimer::singleShot(200, view, [this] { child<QToolButton>("btStop")->click(); });
  // play() returns only when the sequence ends or is stopped, so the timer had to be started
  // first. It fires after 200 ms, well within the one second of the first picture.
  view->play();
  EXPECT_EQ(view->timeLapseShown(), QStringList{earlier});
  EXPECT_TRUE(child<QToolButton>("btStop")->isHidden());
  // Without a stop both are shown, and the list of shown pictures starts again instead of growing
  // from the first run.
  view->play();
  EXPECT_EQ(view->timeLapseShown(), (QStringList{earlier, later}));
}

// The list joins two sources for place 12: recorded hours, marked OPE, and done works, marked TRA.
TEST_F(CVisivoWindowTest, WorkListAndNewWork) {
  seed::Add(main(), seed::WorkType{.id = 5, .account = 100, .code = "T5", .name = "POTATURA", .kind = "MANUALE",
      .tractor = "FALSE"});
  const QDate today = QDate::currentDate();
  workseed::Hours(100, {{"ID", 1}, {"AZIENDA", 2}, {"DATA", today.addDays(-2)}, {"TIPOLAVO", 5}, {"LUOGHI_IDS", "12"}});
  // Place ids are kept as comma separated text. "1,12" contains place 12 and must be listed; "120"
  // only begins with the same digits and must not, hence two rows instead of three.
  for (auto [id, places] : {std::pair{1, "1,12"}, {2, "120"}})
    seed::AddDone(main(), 100, {{"ID", id}, {"AZIENDA_ID", 2}, {"DATA", today.addDays(-1)}, {"LUOGHI_IDS", places}});
  const auto w = open();
  auto* g = child<QTableWidget>("dbgLavorazioni");
  ASSERT_EQ(g->rowCount(), 2);
  // Row 0 is yesterday's done work, row 1 the hours of two days ago.
  EXPECT_EQ(g->item(0, 2)->text(), "TRA");
  EXPECT_EQ(g->item(1, 1)->text(), "POTATURA");
  EXPECT_EQ(g->item(1, 2)->text(), "OPE");
  bool opened = false;
  // The opener must receive the dialog itself as owner, not the view inside it.
  SetModuleOpener("TfrmLavorazione", [&](QWidget* owner) { opened = owner == w.get(); });
  view->btInserisciNuovaClick();
  EXPECT_TRUE(opened);
}

// The button for new work shows only with the planned list, so the test switches there and back.
TEST_F(CVisivoWindowTest, NewWorkIsReachedFromThePlannedList) {
  const auto w = open();
  auto* nuova = child<QPushButton>("btInserisciNuova");
  EXPECT_TRUE(nuova->isHidden());
  int opened = 0;
  // The comparison is evaluated before the addition, so only openings owned by this dialog are
  // counted.
  SetModuleOpener("TfrmLavorazione", [&](QWidget* owner) { opened += owner == w.get(); });
  child<QRadioButton>("rbProgrammate")->click();
  ASSERT_FALSE(nuova->isHidden());
  nuova->click();
  EXPECT_EQ(opened, 1);
  child<QRadioButton>("rbEffettuate")->click();
  EXPECT_TRUE(nuova->isHidden());
}

// One of the four weather values has data for the chosen day; the other three must keep their
// dashes.
TEST_F(CVisivoWindowTest, DayWeatherOfTheStationBesideThePictures) {
  const QDateTime day(QDate::currentDate().addDays(-3), QTime(0, 0));
  // Account and station are part of the series name, both padded to five digits; station 1004 is
  // the one set in open().
  seed::Add(main(), seed::Series{.id = 1, .account = 100, .name = "00100.01004.temperature", .unit = "C"});
  Exec(main(),
       "INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM,"
       " VALUE_COUNT) VALUES (100, 1, 'D', ?, 12.5, 12.5, 12.5, 12.5, 1)",
       {day});
  const auto w = open();
  view->dtpDataVistaCloseUp(day.date());
  // Only the leading 12 of 12.5 is checked, which leaves decimals and their separator free.
  EXPECT_TRUE(child<QLabel>("lbS1")->text().startsWith("12")) << child<QLabel>("lbS1")->text().toStdString();
  EXPECT_TRUE(child<QLabel>("lbS1")->toolTip().endsWith(" C")) << child<QLabel>("lbS1")->toolTip().toStdString();
  EXPECT_FALSE(child<plat::ImageBox>("imgS1")->isHidden());
  for (const char* l : {"lbS2", "lbS3", "lbS4"}) EXPECT_EQ(child<QLabel>(l)->text(), "--") << l;
}

TEST_F(CVisivoWindowTest, SinglePictureScalesWithTheWheelAndComesBackOnDoubleClick) {
  const auto w = open();
  view->selectView(1);
  auto* img = child<plat::ImageBox>("img");
  const QRect home = view->homeBounds();
  ASSERT_EQ(img->geometry(), home);
  // The position is relative to the picture, which moves and grows with each step, so the global
  // point is worked out afresh every time. A delta of 120 is one wheel notch.
  auto wheel = [&](int delta, const QPointF& at) {
    QWheelEvent e(at, img->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(img, &e);
  };
  wheel(120, QPointF(0, 0));  // around the top left corner: it stays
  EXPECT_EQ(img->geometry().topLeft(), home.topLeft());
  EXPECT_EQ(img->width(), qRound(home.width() * 1.1));
  for (int i = 0; i < 200; ++i) wheel(-120, QPointF(1, 1));
  // Stops once a side is down to 20 pixels.
  EXPECT_LE(qMin(img->width(), img->height()), 20);
  // The last step starts from more than 20 pixels and takes off about a tenth: 21 becomes about
  // 19, so the result cannot fall below 18.
  EXPECT_GE(qMin(img->width(), img->height()), 18);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), img->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(img, &dbl);
  EXPECT_EQ(img->geometry(), home);

  // A bigger window: the whole picture area is the new home, zoom undone.
  wheel(120, QPointF(0, 0));
  // The picture is zoomed at this point, so the resize has something to undo.
  w->resize(w->width() + 200, w->height() + 100);
  // Lets pending resize and layout events run before the geometry is read.
  QCoreApplication::processEvents();
  auto* area = child<QWidget>("pnlImg");
  EXPECT_EQ(view->homeBounds(), area->rect());
  EXPECT_EQ(img->geometry(), area->rect());
  // The panel of six views must follow too, although a single view is on screen.
  EXPECT_EQ(child<QWidget>("pnl6Viste")->geometry(), area->rect());
  // Proves that the area really grew; otherwise the equalities above could hold without any
  // resize.
  EXPECT_GT(area->width(), home.width());
}

TEST_F(CVisivoWindowTest, APictureThatIsNoImageIsMissingWithoutAMessage) {
  // 300 bytes are enough to be taken for a file, but they cannot be decoded, so the failure comes
  // only when the image is loaded.
  stub.setFile(storageTarget(live(1)), QByteArray(300, 'x'));
  const auto w = open();
  EXPECT_TRUE(child<plat::ImageBox>("Image1")->isEmpty());
  EXPECT_EQ(child<QLabel>("lbImg1")->text(), "NORD - IMG NON DISP.");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(CVisivoWindowTest, HighlightFollowsTheChosenViewAndTheHover) {
  const auto w = open();
  // Gives the numbers of the views whose highlight is visible, in ascending order.
  auto shown = [&] {
    QList<int> out;
    for (int v = 1; v <= 6; ++v)
      if (!child<plat::ImageBox>(qPrintable(QString("imgEvibt%1").arg(v)))->isHidden()) out << v;
    return out;
  };
  EXPECT_EQ(shown(), QList<int>{1});
  child<QPushButton>("pnlbot4")->click();
  EXPECT_EQ(shown(), QList<int>{4});
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QCoreApplication::sendEvent(child<QPushButton>("pnlbot2"), &enter);
  // Hovering adds a highlight and leaves the chosen view's own in place.
  EXPECT_EQ(shown(), (QList<int>{2, 4}));
  QCoreApplication::sendEvent(child<QPushButton>("pnlbot2"), &leave);
  // Leaving the chosen button must not clear its highlight, since the choice and not the mouse
  // keeps it on.
  QCoreApplication::sendEvent(child<QPushButton>("pnlbot4"), &leave);
  EXPECT_EQ(shown(), QList<int>{4});
}
