// Field devices: camera picture names, codes, sensor lists and model presets;
// the device editor building a weather station; the register window with its
// hubs and places; the connected-device icons; the hub rename over two accounts.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "Hardware.h"
#include "Hardware2.h"
#include "Contrast.h"
#include "HardwareRules.h"
#include "RegistriesFixture.h"
#include "RegistryEdit.h"
#include "ScreenCheck.h"
#include "Seed.h"

using plat::DbQuery;
using regtest::Exec;

namespace {

// A name is built from account, device id, year, month, day, week, weekday, hour, position and a
// closing 0000, each padded to a fixed width. The mode decides which date parts are filled and the
// others stay zero: GIORNO keeps weekday 3 and hour 08, MESE keeps day 14, ANNO keeps year 2024,
// week 07 and weekday 3, and LIVE keeps none. The unlisted mode ORA gives only account, id and
// 0000, and an empty id gives an empty name.
TEST(HardwareRules, CameraPictureNames) {
  AccountUtente = 7;
  fgDemoStation = false;
  const struct {
    const char *id, *mode;
    int year, month, day, week, dow, hour, pos;
    const char* name;
  } cases[] = {
      {"25", "LIVE", 2026, 5, 20, 21, 3, 0, 1, "00007.00025.0000.00.00.00.0.00.001.0000.jpeg"},
      {"25", "GIORNO", 2026, 5, 20, 21, 3, 8, 1, "00007.00025.0000.00.00.00.3.08.001.0000.jpeg"},
      {"25", "MESE", 2026, 5, 14, 21, 3, 8, 1, "00007.00025.0000.00.14.00.0.00.001.0000.jpeg"},
      {"25", "ANNO", 2024, 2, 14, 7, 3, 8, 1, "00007.00025.2024.00.00.07.3.00.001.0000.jpeg"},
      {"25", "LIVE", 2026, 5, 20, 21, 3, 0, 12, "00007.00025.0000.00.00.00.0.00.012.0000.jpeg"},
      {"25", "ORA", 2026, 5, 20, 21, 3, 0, 1, "00007.00025.0000.jpeg"},
      {"", "LIVE", 2026, 5, 20, 21, 3, 0, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getBuildFileImageTLC(c.id, c.mode, c.year, c.month, c.day, c.week, c.dow, c.hour, c.pos), c.name)
        << c.mode;
  // With the demo flag on, the account part becomes 00100 although AccountUtente is still 7. The
  // flag is a global, so it is put back right after the check; otherwise the next call here would
  // also build demo names.
  fgDemoStation = true;
  EXPECT_TRUE(getBuildFileImageTLC("25", "LIVE", 2026, 1, 1, 1, 1, 0, 1).startsWith("00100.00025."));
  fgDemoStation = false;
  // An id that is not a number raises an error, unlike the empty id above, which quietly gives no
  // name.
  EXPECT_THROW(getBuildFileImageTLC("x", "LIVE", 2026, 1, 1, 1, 1, 0, 1), plat::DbError);
}

// Dots separate the parts of a code, so the place name loses its own dots and spaces: "P. Sant
// Angelo" becomes PSantAngelo. The model keeps its space, as in "PRO 2". A negative id, an empty
// place or an empty model gives no code at all rather than a partial one.
TEST(HardwareRules, DeviceCode) {
  EXPECT_EQ(DeviceCode(7, "25", "Vigna Alta", "PRO 2"), "00007.00025.VignaAlta.PRO 2");
  EXPECT_EQ(DeviceCode(7, "25", "P. Sant Angelo", "VUE"), "00007.00025.PSantAngelo.VUE");
  EXPECT_EQ(DeviceCode(7, "-3", "Vigna Alta", "PRO 2"), "");
  EXPECT_EQ(DeviceCode(7, "25", "", "PRO 2"), "");
  EXPECT_EQ(DeviceCode(7, "25", "Vigna Alta", ""), "");
}

// Adding a code already in the list changes nothing, and removing one takes a single separator
// with it, so no doubled, leading or trailing separator is left: TEMP|VENTO|PLUVI without VENTO is
// TEMP|PLUVI. Removing the last code leaves an empty list.
TEST(HardwareRules, SensorListsAddAndRemoveWithTheirSeparator) {
  const struct {
    const char* list;
    bool add;
    const char* code;
    QChar sep;
    const char* result;
  } cases[] = {
      {"", true, "TEMP", '|', "TEMP"},
      {"TEMP", true, "VENTO", '|', "TEMP|VENTO"},
      {"TEMP;VENTO", true, "PLUVI", ';', "TEMP;VENTO;PLUVI"},
      {"TEMP|VENTO", true, "TEMP", '|', "TEMP|VENTO"},
      {"TEMP|VENTO|PLUVI", false, "TEMP", '|', "VENTO|PLUVI"},
      {"TEMP|VENTO|PLUVI", false, "VENTO", '|', "TEMP|PLUVI"},
      {"TEMP;VENTO", false, "VENTO", ';', "TEMP"},
      {"TEMP", false, "TEMP", '|', ""},
  };
  for (const auto& c : cases) {
    const QString got = c.add ? AddSensor(c.list, c.code, c.sep) : RemoveSensor(c.list, c.code, c.sep);
    EXPECT_EQ(got, c.result) << c.list << " " << c.code;
  }
  // Both separators read alike.
  EXPECT_TRUE(HasSensor("TEMP;UMIDITERR", "UMIDITERR"));
  // UMIDITERR is matched as a whole entry after either separator, so the caller need not know
  // which window wrote the list.
  EXPECT_TRUE(HasSensor("TEMP|UMIDITERR", "TEMP"));
  EXPECT_FALSE(HasSensor("TEMP|UMIDITERR", "VENTO"));
}

// A preset fixes the sensors, the connection and the switches that follow from a model. PRO 2 and
// its SIM and LORA variants carry the same five sensors but differ in connection, and of the three
// only the plain PRO 2 turns on the camera and the views. A model without a preset, such as ALTRO,
// gives empty values instead of failing.
TEST(HardwareRules, ModelPresets) {
  const struct {
    const char* model;
    QStringList sensors;
    const char* connection;
    bool camera, views;
  } cases[] = {
      {"PRO 2", {"TEMP", "VENTO", "UMIDITA", "PLUVI", "BATTERIA"}, "METEO BRIDGE", true, true},
      {"PRO 2 SIM", {"TEMP", "VENTO", "UMIDITA", "PLUVI", "BATTERIA"}, "SIM", false, false},
      {"PRO 2 LORA", {"TEMP", "VENTO", "UMIDITA", "PLUVI", "BATTERIA"}, "LORAWAN HELIUM", false, false},
      {"VUE", {"TEMP", "VENTO", "UMIDITA", "PLUVI", "BATTERIA"}, "METEO BRIDGE", true, true},
      {"LEAF", {"TEMP", "UMIDITA", "BATTERIA", "BAGNAFOGLIA"}, "LORAWAN HELIUM", false, false},
      {"ESSENTIAL", {"TEMP", "UMIDITA", "BATTERIA"}, "LORAWAN HELIUM", false, false},
      {"ALTRO", {}, "", false, false},
  };
  for (const auto& c : cases) {
    const ModelPreset p = PresetOfModel(c.model);
    EXPECT_EQ(p.sensors, c.sensors) << c.model;
    EXPECT_EQ(p.connection, c.connection) << c.model;
    EXPECT_EQ(p.cameraAndRestart, c.camera) << c.model;
    EXPECT_EQ(p.viewsBox, c.views) << c.model;
  }
  // The picture is shared by a model family: the LORA variant uses the PRO 2 image, with the space
  // dropped from the file name.
  EXPECT_EQ(ModelImage("PRO 2 LORA"), "PRO2.png");
  EXPECT_EQ(ModelImage("LEAF"), "LEAF.png");
  EXPECT_EQ(ConnectionImage("LORAWAN TTN"), "loraTTN.png");
}

TEST(HardwareRules, MissingLinesOfBothWindows) {
  // The records are filled by position. The seventh value is the hub the device is connected to
  // and the eighth, left out here, is its own connection. A camera with neither is reported, while
  // a tracker or a hub is accepted without a hub.
  EXPECT_EQ(HardwareMissing({"TELECAMERA", "TEL0001", "CAM", "1", "100", "FOSCAM FI9928P", ""}),
            QString::fromUtf8("- Hardware a cui è collegato\r\n"));
  EXPECT_EQ(HardwareMissing({"TRACKER", "TRA0001", "GPS", "1", "100", "X", ""}), "");
  EXPECT_EQ(HardwareMissing({"HUB", "HUB0001", "HUB", "1", "100", "BRIDGE", ""}), "");
  // A station the device editor made reaches the service by its own connection.
  EXPECT_EQ(HardwareMissing({"STAZIONE METEO", "STA0001", "POGGIO", "1", "100", "PRO 2", "", "METEO BRIDGE"}), "");
  EXPECT_EQ(HardwareMissing({"STAZIONE METEO", "STA0001", "POGGIO", "1", "100", "PRO 2", "", ""}),
            QString::fromUtf8("- Hardware a cui è collegato\r\n"));
  // The last value switches the camera on, and a station with a camera must have a DDNS, which is
  // empty here. Once the camera is turned off below, the DDNS is no longer asked for, so clearing
  // the sensors leaves exactly one missing line.
  Hardware2Record r{"STAZIONE", "1", "2", "PRO 2", "METEO BRIDGE", "TEMP", "", true};
  EXPECT_EQ(Hardware2Missing(r), "- DDNS\r\n");
  r.camera = false;
  r.sensori.clear();
  EXPECT_EQ(Hardware2Missing(r), "- Sensori\r\n");
}

TEST(HardwareRules, WhatEachKindShowsAndTheLandFilter) {
  const HardwareView hub = HardwareViewOf("HUB");
  EXPECT_TRUE(hub.sim && hub.connected && !hub.hub && !hub.battery);
  const HardwareView st = HardwareViewOf("STAZIONE METEO");
  EXPECT_TRUE(st.hub && st.battery && st.sensors && !st.sim && !st.views);
  const HardwareView cam = HardwareViewOf("TELECAMERA");
  EXPECT_TRUE(cam.views && !cam.sensors && !cam.battery);
  // With no kind chosen yet the position box is shown but disabled, and company and coordinates
  // stay hidden.
  const HardwareView none = HardwareViewOf("");
  EXPECT_TRUE(none.hub && none.position && !none.positionEnabled && !none.company && !none.latLng);
  // The filter grows only with what is chosen. Company 0 gives no filter, the place id is read
  // from the number before the dash in "5-VIGNA ALTA", and an estate of 0 adds no condition while
  // 7 adds PODERE=7.
  EXPECT_EQ(FiltroTerreni(0, "", 0), "");
  EXPECT_EQ(FiltroTerreni(2, "5-VIGNA ALTA", 0), "TRUE and AZIENDA=2 and LUOGO=5");
  EXPECT_EQ(FiltroTerreni(2, "5-VIGNA ALTA", 7), "TRUE and AZIENDA=2 and LUOGO=5 and PODERE=7");
  EXPECT_EQ(HubItem(3, "HUB NORD"), "0003-HUB NORD");
}

// ---------------------------------------------------------------- fixture

class HardwareTest : public regtest::RegistriesTest {
 protected:
  // Account 100 gets a hub with id 3 and two devices connected to it, 12 and 13. Device 61 of
  // account 200 also points at hub 3 with the same hub name, so a statement that forgets the
  // account filter changes or counts that row and fails a test.
  void SetUp() override {
    RegistriesTest::SetUp();
    AddCompanies();
    seed::Add(main(), seed::Place{.id = 5, .account = 100, .name = "VIGNA ALTA", .shortName = "Vigna Alta"});
    seed::Add(main(), seed::Estate{.id = 7, .account = 100, .code = "POD1", .name = "POGGIO", .company = 2,
        .place = 5});
    seed::Add(main(), seed::Plot{.id = 9, .account = 100, .code = "APP1", .name = "CAMPO", .company = 2, .estate = 7,
        .place = 5});
    addDevice(3, 100, 2, "HUB0001", "HUB NORD", "HUB", {}, {});
    addDevice(4, 200, 51, "HUB0001", "HUB ALTRO", "HUB", {}, {});
    addDevice(12, 100, 2, "TEL0001", "CAM 1", "TELECAMERA", 3, "HUB NORD");
    addDevice(13, 100, 2, "STA0001", "METEO 1", "STAZIONE METEO", 3, "HUB NORD");
    addDevice(61, 200, 51, "TEL0005", "CAM ALTRA", "TELECAMERA", 3, "HUB NORD");
    // Only the hub has a place, an estate and a plot. Tests that expect a device to inherit them
    // depend on this row.
    Exec(main(), "UPDATE HARDWARE SET PODERE = 7, APPEZZAMENTO = 9, LUOGO = 5 WHERE ID = 3");
    // The generator stands at 24 so that the next stored device gets id 25, the number expected in
    // the codes and picture names below.
    Exec(main(), "SET GENERATOR GEN_HARDWARE_ID TO 24");
  }
  // The hub arguments are variants so that an empty one can stand for a device without a hub.
  // Every device starts active and with model M1; a test that needs another model updates the row
  // itself.
  void addDevice(int id, int account, int azienda, const QString& codice, const QString& desc, const QString& tipo,
                 const QVariant& hub, const QVariant& hubDesc) {
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = azienda, .code = codice, .kind = tipo,
        .name = desc, .more = {{"MODELLO", "M1"}, {"HDW_DI_RIF", hub}, {"HDW_DI_RIF_DESC", hubDesc},
        {"ATTIVO", "TRUE"}}});
  }
  // The query belongs to the shared data module and is opened on first use only, so repeated calls
  // within a test return the same cursor and keep its current row and edit state.
  DbQuery& hdw() {
    DbQuery& q = data->Q("SQLHardware");
    if (!q.Active()) CustomOpenQuery(q);
    return q;
  }
  void located(int id) {
    DbQuery& q = hdw();
    // Tests change rows with direct SQL, so the query is read again before the search; otherwise
    // the window would open on old values. A failed assertion here ends only this helper, and the
    // calling test goes on.
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", id));
  }
  // A small icon of a device kind in the program's folder.
  void icon(const QString& file) {
    const QString folder = QDir(ProgramFolder()).filePath("ProgramImages/Hardware");
    QDir().mkpath(folder);
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QDir(folder).filePath(file)));
  }
};

TEST_F(HardwareTest, ANewStationTakesItsSensorsConnectionAndSwitchesFromTheModel) {
  DbQuery& q = hdw();
  // The window edits the query's current row, so the new row has to exist before the window is
  // built.
  q.Insert();
  TfrmHardware2 f;
  f.show();
  EXPECT_EQ(q.FieldByName("TIPO_HDW").asString(), "STAZIONE METEO");
  EXPECT_EQ(q.FieldByName("ATTIVO").asString(), "TRUE");
  EXPECT_TRUE(reg::FieldBlank(q, "CODICE"));
  Choose(f.cbModello, "LEAF");
  EXPECT_EQ(q.FieldByName("ACCE_ONBOARD").asString(), "TEMP|UMIDITA|BATTERIA|BAGNAFOGLIA");
  EXPECT_EQ(q.FieldByName("CONNESSIONE").asString(), "LORAWAN HELIUM");
  EXPECT_FALSE(f.tsTlc->isOn());
  EXPECT_FALSE(f.tsRemoto->isOn());
  EXPECT_TRUE(f.gbVisteTLC->isHidden());

  // A second choice replaces the first preset as a whole: BAGNAFOGLIA, brought by LEAF, must be
  // gone and the camera switches must come on.
  Choose(f.cbModello, "PRO 2");
  EXPECT_EQ(q.FieldByName("CONNESSIONE").asString(), "METEO BRIDGE");
  EXPECT_TRUE(f.tsTlc->isOn());
  EXPECT_TRUE(f.tsRemoto->isOn());
  EXPECT_EQ(q.FieldByName("WEBCAM").asString(), "TRUE");
  EXPECT_FALSE(f.gbVisteTLC->isHidden());
  const QString list = q.FieldByName("ACCE_ONBOARD").asString();
  for (const char* c : {"TEMP", "VENTO", "UMIDITA", "PLUVI", "BATTERIA"}) EXPECT_TRUE(HasSensor(list, c)) << c;
  EXPECT_FALSE(HasSensor(list, "BAGNAFOGLIA"));
  // Still a provisional id: no code yet.
  EXPECT_TRUE(reg::FieldBlank(q, "CODICE"));

  q.FieldByName("DESCRIZIONE").setValue("METEO VIGNA");
  Choose(f.cbAzienda, "PRIMA");
  Choose(f.cbLuogo, "Vigna Alta");
  // The answer is queued before Confirm because the missing data is told in a message box. PRO 2
  // turned the camera on, so the DDNS is the one thing still missing and the window stays open.
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- DDNS\r\n");
  q.FieldByName("DDNS").setValue("vigna.meteo");
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  // The real id is taken from the generator, 24 plus one, during the accepted Confirm. Code and
  // picture name contain that id, so they can be built only then: 00100 for the account, 00025 for
  // the device.
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 25);
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "00100.00025.VignaAlta.PRO 2");
  EXPECT_EQ(q.FieldByName("FILE_IMG").asString(), "00100.00025.0000.00.00.00.0.00.001.0000.jpeg");
  // The test posts the row itself, since the count below reads the table and not the edit buffer.
  q.Post();
  EXPECT_EQ(Count("HARDWARE", "ID = 25 AND CODICE = '00100.00025.VignaAlta.PRO 2' AND ACCOUNT = 100"), 1);
}

// The station's state reads on the dark panel, green when active and red
// once the user switches it off.
TEST_F(HardwareTest, TheStationStateCaptionReadsOnThePanelInBothStates) {
  located(13);
  hdw().Edit();
  TfrmHardware2 f;
  f.show();
  QApplication::processEvents();
  auto* caption = f.findChild<QLabel*>("lbAttiva");
  ASSERT_NE(caption, nullptr);
  // The strongest contrast between the caption's letters and its background.
  auto legibility = [&] {
    const QImage shot = caption->grab().toImage();
    // The corner pixel is taken as the background, which holds as long as no letter reaches the
    // top left corner of the label.
    const QColor back = shot.pixelColor(0, 0);
    // A contrast ratio of 1 means two equal colours, so a caption that cannot be seen at all
    // scores 1 and fails the limit of 3.
    double best = 1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) best = std::max(best, plat::ContrastRatio(shot.pixelColor(x, y), back));
    return best;
  };
  const struct {
    bool on;
    bool greener;
  } states[] = {{true, true}, {false, false}};
  for (const auto& st : states) {
    SCOPED_TRACE(st.on);
    // The switch is clicked only when it is not yet in the wanted state, so the test exercises the
    // user's own path and does not depend on the state the window opens with.
    if (f.tsAttiva->isOn() != st.on) LeftClick(f.tsAttiva, f.tsAttiva->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(f.tsAttiva->isOn(), st.on);
    EXPECT_GE(legibility(), 3.0);
    const QColor text = caption->palette().color(caption->foregroundRole());
    EXPECT_EQ(text.green() > text.red(), st.greener) << text.name().toStdString();
  }
  // The row was put in edit mode and changed by the switch; cancelling drops that instead of
  // leaving the shared query with a pending edit.
  hdw().Cancel();
}

TEST_F(HardwareTest, ASimModelLeavesThePictureNameAndTheOnlySensorIsRequired) {
  // The row starts complete, with one sensor and an old picture name, so that later checks can
  // tell what a change of model rewrites and what it leaves alone.
  Exec(main(), "UPDATE HARDWARE SET LUOGO = 5, ACCE_ONBOARD = 'TEMP', CONNESSIONE = 'METEO BRIDGE',"
               " FILE_IMG = 'VECCHIO.jpeg', MODELLO = 'PRO 2', WEBCAM = 'TRUE', DDNS = 'x' WHERE ID = 13");
  located(13);
  TfrmHardware2 f;
  f.show();
  EXPECT_TRUE(f.sensorBoxes[0]->isChecked());
  EXPECT_FALSE(f.sensorBoxes[1]->isChecked());
  DbQuery& q = hdw();
  f.sensorBoxes[0]->setChecked(false);
  // In Qt setChecked does not emit clicked, so the signal is sent by hand to run the handler that
  // updates the list.
  emit f.sensorBoxes[0]->clicked();
  // Removing the last sensor stores null and not an empty text.
  EXPECT_TRUE(q.FieldByName("ACCE_ONBOARD").isNull());
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(msgs.last().endsWith("- Sensori\r\n"));
  Choose(f.cbModello, "PRO 2 SIM");
  EXPECT_EQ(q.FieldByName("CONNESSIONE").asString(), "SIM");
  // The SIM model has no camera, so the old picture name stays. The code does change at once,
  // because row 13 already has its real id.
  EXPECT_EQ(q.FieldByName("FILE_IMG").asString(), "VECCHIO.jpeg");
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "00100.00013.VignaAlta.PRO 2 SIM");
}

TEST_F(HardwareTest, SimAndBatteryDatesAreDeadlinesWithAlerts) {
  // The event is sent straight to the label, which makes the double click independent of window
  // focus and mouse position.
  auto dblClick = [](QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  auto alerts = [this](int type) {
    return Count("ALERT", "FROM_TABLE = 'HARDWARE' AND FROM_ID = 13 AND ID_TIPO_ALERT = ? AND ACCOUNT = 100", {type});
  };
  located(13);
  TfrmHardware f;
  f.show();
  f.dtpSimScadenza->setFormat("dd/MM/yyyy");
  f.dtpSimScadenza->setDate(QDate(2027, 3, 31));
  // The date is stored when the calendar closes, not when it is set, so the signal is emitted by
  // hand. Storing it also creates alert 1059, due on the same day.
  emit f.dtpSimScadenza->closeUp();
  EXPECT_EQ(hdw().FieldByName("SIM_SCADENZA").asDate(), QDate(2027, 3, 31));
  EXPECT_EQ(Count("ALERT", "FROM_TABLE = 'HARDWARE' AND FROM_ID = 13 AND ID_TIPO_ALERT = 1059"
                           " AND DATA_SCADENZA = '2027-03-31'"),
            1);
  f.dtpUltimoCambioBat->setFormat("dd/MM/yyyy");
  f.dtpUltimoCambioBat->setDate(QDate(2026, 9, 1));
  emit f.dtpUltimoCambioBat->closeUp();
  EXPECT_EQ(alerts(1060), 1);
  // Clearing a deadline asks first. The answer No must keep both the alert and the date; Yes,
  // below, removes both and blanks the picker, while the battery's alert 1060 is left alone.
  msgs.dialogAnswers = {plat::mbNo};
  dblClick(f.lbSimScadenza);
  EXPECT_EQ(alerts(1059), 1);
  EXPECT_EQ(hdw().FieldByName("SIM_SCADENZA").asDate(), QDate(2027, 3, 31));
  msgs.dialogAnswers = {plat::mbYes};
  dblClick(f.lbSimScadenza);
  EXPECT_EQ(alerts(1059), 0);
  EXPECT_TRUE(hdw().FieldByName("SIM_SCADENZA").isNull());
  EXPECT_TRUE(f.dtpSimScadenza->isBlank());
  EXPECT_EQ(alerts(1060), 1);
}

TEST_F(HardwareTest, PositionTakenFromAPastedMapPoint) {
  Exec(main(), "UPDATE HARDWARE SET LAT = 1, LNG = 2 WHERE ID = 13");
  located(13);
  TfrmHardware2 f;
  f.show();
  DbQuery& q = hdw();
  // The pasted text is split at the comma, latitude first. The tolerance allows for floating point
  // storage.
  f.eCoord->setText("43.0588, 11.4885");
  f.Button3->click();
  EXPECT_NEAR(q.FieldByName("LAT").asFloat(), 43.0588, 1e-7);
  EXPECT_NEAR(q.FieldByName("LNG").asFloat(), 11.4885, 1e-7);
  // Text that holds no coordinates empties both fields, so the point stored just before does not
  // survive.
  f.eCoord->setText("Incolla_Posizione_Rilevata_da_Maps");
  f.Button3->click();
  EXPECT_TRUE(q.FieldByName("LAT").isNull());
  EXPECT_TRUE(q.FieldByName("LNG").isNull());
}

TEST_F(HardwareTest, ConnectedDeviceIconsFillTheImagesThereAre) {
  icon("TELECAMERA SF 32x32.png");
  icon("STAZIONE METEO SF 32x32.png");
  // Twelve cameras join devices 12 and 13 on hub 3, which makes 14 devices for 12 images. The
  // count returned must stop at the images there are.
  for (int i = 0; i < 12; ++i) addDevice(100 + i, 100, 2, QString("TEL%1").arg(100 + i), "CAM", "TELECAMERA", 3, "HUB NORD");
  QWidget w;
  // The images are found by object name, imgHd1 to imgHd12, so these plain labels can stand in for
  // the real window.
  for (int i = 1; i <= 12; ++i) (new QLabel(&w))->setObjectName("imgHd" + QString::number(i));
  EXPECT_EQ(Count("HARDWARE", "HDW_DI_RIF = 3 AND ACCOUNT = 100"), 14);
  EXPECT_EQ(ShowImgHdw(&w, "3"), 12);
  int shown = 0;
  // The parent widget is never shown, so isVisible would be false for every label; isHidden tells
  // the label's own state.
  for (QLabel* l : w.findChildren<QLabel*>()) shown += l->isHidden() ? 0 : 1;
  EXPECT_EQ(shown, 12);
  // The station, id 13, comes before camera 12, so the images are not filled in order of id.
  EXPECT_EQ(w.findChild<QLabel*>("imgHd1")->toolTip(), "STAZIONE METEO");
  // A hub with one device: the other images are hidden again.
  addDevice(200, 100, 2, "HUB0002", "HUB SUD", "HUB", {}, {});
  addDevice(201, 100, 2, "TEL0201", "CAM SUD", "TELECAMERA", 200, "HUB SUD");
  EXPECT_EQ(ShowImgHdw(&w, "200"), 1);
  EXPECT_TRUE(w.findChild<QLabel*>("imgHd2")->isHidden());
  EXPECT_EQ(ShowImgHdw(&w, ""), 0);
}

TEST_F(HardwareTest, ANewCameraTakesItsCodeModelAndHubWithTheHubsPlace) {
  DbQuery& q = hdw();
  q.Insert();
  TfrmHardware f;
  f.show();
  Choose(f.cbTipoHdw, "TELECAMERA");
  // The number follows the account's own cameras: TEL0001 exists in account 100, while TEL0005 of
  // account 200 is not counted.
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "TEL0002");
  ASSERT_EQ(f.cbModello->count(), 1);
  EXPECT_EQ(f.cbModello->itemText(0), "FOSCAM FI9928P");
  ASSERT_EQ(f.cbHdwRiferimento->count(), 1);
  EXPECT_EQ(f.cbHdwRiferimento->itemText(0), "0003-HUB NORD");
  EXPECT_FALSE(f.gbVisteTLC->isHidden());
  EXPECT_TRUE(f.gbPnlOnBoard->isHidden());

  q.FieldByName("DESCRIZIONE").setValue("CAM NUOVA");
  Choose(f.cbModello, "FOSCAM FI9928P");
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  // Company and hub are missing together because neither has been chosen; choosing the hub below
  // supplies both.
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda\r\n"
                                           "- Hardware a cui è collegato\r\n"));
  // The hub's company, place, estate and plot, 2, 5, 7 and 9 in the fixture, are copied into the
  // camera, so the person does not enter them again.
  Choose(f.cbHdwRiferimento, "0003-HUB NORD");
  EXPECT_EQ(q.FieldByName("HDW_DI_RIF").asInteger(), 3);
  EXPECT_EQ(q.FieldByName("HDW_DI_RIF_DESC").asString(), "HUB NORD");
  EXPECT_EQ(q.FieldByName("AZIENDA").asInteger(), 2);
  EXPECT_EQ(q.FieldByName("LUOGO").asInteger(), 5);
  EXPECT_EQ(q.FieldByName("PODERE").asInteger(), 7);
  EXPECT_EQ(q.FieldByName("APPEZZAMENTO").asInteger(), 9);
  EXPECT_EQ(f.cbLocalita->currentText(), "5-VIGNA ALTA");
  // The old text is selected so that typing replaces it. The typed point comes out as a decimal
  // comma.
  f.eLat->selectAll();
  Type(f.eLat, "45.5");
  EXPECT_EQ(f.eLat->text(), "45,5");
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  // No grid refresh follows this window: the row is stored.
  EXPECT_EQ(Count("HARDWARE", "CODICE = 'TEL0002' AND HDW_DI_RIF = 3 AND AZIENDA = 2 AND ACCOUNT = 100"), 1);
}

TEST_F(HardwareTest, AHubIsPlacedByCompanyPlaceAndEstate) {
  // A second place, with an estate of company 1, is added so that the lists have something to
  // leave out once company 2 is chosen.
  seed::Add(main(), seed::Place{.id = 6, .account = 100, .name = "BOSCO", .shortName = "Bosco"});
  seed::Add(main(), seed::Estate{.id = 8, .account = 100, .code = "POD2", .name = "PIANA", .company = 1, .place = 6});
  DbQuery& q = hdw();
  q.Insert();
  TfrmHardware f;
  f.show();
  Choose(f.cbTipoHdw, "HUB");
  // Account 200's HUB0001 does not count; account 100 has one.
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "HUB0002");
  EXPECT_TRUE(f.cbHdwRiferimento->isHidden());
  EXPECT_FALSE(f.gbSIM->isHidden());
  // Each choice narrows the next list: the company leaves one place, the place one estate and the
  // estate one plot. The order of these steps therefore matters.
  Choose(f.cbFilterByAzienda, "SECONDA");
  ASSERT_EQ(f.cbLocalita->count(), 1);
  EXPECT_EQ(f.cbLocalita->itemText(0), "5-VIGNA ALTA");
  Choose(f.cbLocalita, "5-VIGNA ALTA");
  EXPECT_EQ(q.FieldByName("LUOGO").asInteger(), 5);
  ASSERT_EQ(f.cbFilterByPodere->count(), 1);
  EXPECT_EQ(f.cbFilterByPodere->itemText(0), "POGGIO");
  Choose(f.cbFilterByPodere, "POGGIO");
  EXPECT_EQ(q.FieldByName("PODERE").asInteger(), 7);
  ASSERT_EQ(f.cbFilterByAppezzamento->count(), 1);
  Choose(f.cbFilterByAppezzamento, "CAMPO");
  EXPECT_EQ(q.FieldByName("APPEZZAMENTO").asInteger(), 9);
  q.FieldByName("DESCRIZIONE").setValue("HUB SUD");
  Choose(f.cbModello, "BRIDGE");
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Count("HARDWARE", "CODICE = 'HUB0002' AND AZIENDA = 2 AND LUOGO = 5 AND PODERE = 7 AND APPEZZAMENTO = 9"
                              " AND ATTIVO = 'TRUE' AND ACCOUNT = 100"),
            1);
}

TEST_F(HardwareTest, AConfirmedWeatherStationRemindsOfItsFile) {
  Exec(main(), "UPDATE HARDWARE SET NOMEFILE_GEN = 'VECCHIO', MODELLO = 'PRO 2' WHERE ID = 13");
  Exec(main(), "UPDATE HARDWARE SET MODELLO = 'PRO 2 SIM' WHERE ID = 12");
  located(13);
  TfrmHardware f;
  f.show();
  EXPECT_EQ(f.cbModello->currentText(), "PRO 2");
  EXPECT_FALSE(f.cbTipoHdw->isEnabled());
  EXPECT_EQ(f.gbAccessori->title(), "STRUMENTAZIONE");
  // The codes are appended in the order they are ticked, UMIDITA and then TEMP, not in the order
  // of the boxes. This window joins them with a semicolon, whereas the station editor uses a bar.
  f.sensorBoxes[2]->setChecked(true);
  emit f.sensorBoxes[2]->clicked();
  EXPECT_EQ(hdw().FieldByName("ACCE_ONBOARD").asString(), "UMIDITA");
  f.sensorBoxes[0]->setChecked(true);
  emit f.sensorBoxes[0]->clicked();
  EXPECT_EQ(hdw().FieldByName("ACCE_ONBOARD").asString(), "UMIDITA;TEMP");
  f.Confirm();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Ricordati di generare il file html o il meteo da APP non funzionerà"));
  // Confirming empties the stored file name, so the old file is no longer recorded and the
  // reminder asks for a new one.
  EXPECT_EQ(Count("HARDWARE", "ID = 13 AND NOMEFILE_GEN IS NULL AND ACCE_ONBOARD = 'UMIDITA;TEMP'"), 1);
}

TEST_F(HardwareTest, RenamingAHubRenamesItInItsDevicesOfTheAccountOnly) {
  located(3);
  TfrmHardware f;
  f.show();
  // Unchanged: nothing runs.
  Exec(main(), "UPDATE HARDWARE SET HDW_DI_RIF_DESC = 'MANO' WHERE ID = 12");
  // A copy changed by hand shows whether the rename ran: it would have overwritten MANO with the
  // hub's name.
  emit f.eDescrizione->editingFinished();
  EXPECT_EQ(Value("SELECT HDW_DI_RIF_DESC FROM HARDWARE WHERE ID = 12").toString(), "MANO");
  f.eDescrizione->selectAll();
  Type(f.eDescrizione, "Vigna dell'Orto");
  emit f.eDescrizione->editingFinished();
  // Both devices of the account are renamed, also the one whose copy read MANO, so they are found
  // by the hub's id and not by its old name. The apostrophe in the new name must reach the
  // database intact.
  EXPECT_EQ(Count("HARDWARE", "HDW_DI_RIF = 3 AND ACCOUNT = 100 AND HDW_DI_RIF_DESC = 'Vigna dell''Orto'"), 2);
  EXPECT_EQ(Value("SELECT HDW_DI_RIF_DESC FROM HARDWARE WHERE ID = 61").toString(), "HUB NORD");
}

// The devices keep a shorter copy of their hub's name: a name too long for it
// is refused by the caption the person reads and renames none of them, while
// a device no other is connected to keeps any name its own column holds.
TEST_F(HardwareTest, ANameTooLongForTheConnectedDevicesCopyIsToldAndRenamesNone) {
  // Sixty characters fit the device's own description but not the copy kept by connected devices.
  const QString longName = QString(60, 'N');
  located(3);
  {
    TfrmHardware f;
    f.show();
    f.eDescrizione->selectAll();
    Type(f.eDescrizione, longName);
    emit f.eDescrizione->editingFinished();
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains("Descrizione")) << msgs.texts().first().toStdString();
    EXPECT_FALSE(msgs.texts().first().contains("HDW_DI_RIF_DESC")) << msgs.texts().first().toStdString();
    // The account is left out of this count on purpose: devices 12, 13 and 61 must all still hold
    // the old hub name.
    EXPECT_EQ(Count("HARDWARE", "HDW_DI_RIF = 3 AND HDW_DI_RIF_DESC = 'HUB NORD'"), 3);
    // The refused name is still in the edited row and must be dropped before the query moves to
    // device 13.
    hdw().Cancel();
  }
  msgs.clear();
  located(13);
  TfrmHardware f;
  f.show();
  f.eDescrizione->selectAll();
  Type(f.eDescrizione, longName);
  emit f.eDescrizione->editingFinished();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(HardwareTest, TabReachesTheDocumentsBeforeThePicture) {
  located(13);
  TfrmHardware f;
  f.show();
  const QStringList chain = testsupport::TabChain(&f, f.eDescrizione);
  const int grid = chain.indexOf("dbgSelDoc");
  // At least 1 and not just found, because the control before the grid is read next.
  ASSERT_GE(grid, 1);
  EXPECT_EQ(chain[grid - 1], "nbInsert");
  EXPECT_EQ(chain[grid + 1], "btCaricaDaFile");
  EXPECT_EQ(chain.indexOf("btAnnulla"), chain.indexOf("btConferma") + 1);
  EXPECT_LT(grid, chain.indexOf("btConferma"));
}

TEST_F(HardwareTest, TheDeviceListsHoldOnlyTheAccountsRows) {
  DbQuery& q = hdw();
  q.Refresh();
  // The three rows are hub 3 and devices 12 and 13; devices 4 and 61 belong to account 200.
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_FALSE(q.Locate("ID", 61));
  ASSERT_TRUE(q.Locate("ID", 3));
  EXPECT_EQ(q.FieldByName("NOME_LUOGO").asString(), "VIGNA ALTA");
  EXPECT_EQ(q.FieldByName("NOME_PODERE").asString(), "POGGIO");
  EXPECT_EQ(q.FieldByName("NOME_APPEZZA").asString(), "CAMPO");
  EXPECT_EQ(HubItems(), QStringList{"0003-HUB NORD"});
}


TEST_F(HardwareTest, ADocumentTheDatabaseRefusesToDeleteIsToldAndKept) {
  seed::Add(main(), seed::Attachment{.id = 30, .account = 100, .table = "HARDWARE", .record = 13, .kind = "MANUALE"});
  // The refusal is set up before the window opens, so the attempt to delete document 30 fails in
  // the database and the row must still be there afterwards.
  RefuseDeletes("DOCUMENTI");
  located(13);
  TfrmHardware f;
  f.show();
  DeleteDocumentRefused(&f);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 30"), 1);
}

}  // namespace

namespace {

// On each screen and font of the run.
class HardwareScreen : public HardwareTest {};

// The device editor opened on a station fits the screen whole, at the size it
// opens with and at its minimum, its captions and texts uncut.
TEST_F(HardwareScreen, TheEditorFitsTheScreenWithEveryCaptionWhole) {
  located(13);
  TfrmHardware f;
  f.show();
  QApplication::processEvents();
  EXPECT_LE(f.minimumSizeHint().height(), testsupport::WindowRoom(&f).height());
  EXPECT_LE(f.height(), testsupport::WindowRoom(&f).height());
  QStringList faults;
  // Faults at the opening size and at the minimum size are gathered into one text, so a failing
  // run names them all at once.
  for (const testsupport::ScreenFault& x : testsupport::ScreenFaults(&f) + testsupport::ScreenFaultsAtMinimumSize(&f))
    faults << x.line();
  EXPECT_EQ(faults.join("\n").toStdString(), "");
  for (QPushButton* b : {f.findChild<QPushButton*>("btCreaNomeFile"), f.findChild<QPushButton*>("btCreaPaccoFile"),
                         f.findChild<QPushButton*>("btClearMemo"), f.findChild<QPushButton*>("btCaricaDaFile")}) {
    ASSERT_NE(b, nullptr);
    EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
  }
}

}  // namespace

// The device list's edits go to the devices' owner: a description another
// user changed since it was read, or one longer than its column, is refused
// with the stored row as it was and nothing of account 200 touched.
class HardwareOwnerTest : public HardwareTest {};

TEST_F(HardwareOwnerTest, AnEditRefusedByTheOwnerLeavesTheStoredDeviceAsItWas) {
  const struct {
    const char* name;
    QString typed;
    const char* otherUser;  // what another connection stores meanwhile, if any
    const char* stored;
  } cases[] = {
      {"another user's change is kept", "CAM NUOVA", "CAM ALTRO UTENTE", "CAM ALTRO UTENTE"},
      {"a description past its column is refused", QString(400, 'X'), nullptr, "CAM 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    located(12);
    DbQuery& q = hdw();
    q.Edit();
    q.FieldByName("DESCRIZIONE").setValue(c.typed);
    // The other user's change arrives after this row was read and put in edit mode, so Post meets
    // a stored description that differs from the one it started from.
    if (c.otherUser) Exec(main(), "UPDATE HARDWARE SET DESCRIZIONE = ? WHERE ID = 12", {c.otherUser});
    EXPECT_THROW(q.Post(), plat::DbError);
    // A refused Post leaves the row in edit mode, so the typed value is dropped before the stored
    // one is compared.
    q.Cancel();
    EXPECT_EQ(Value("SELECT DESCRIZIONE FROM HARDWARE WHERE ACCOUNT = 100 AND ID = 12").toString(), c.stored);
    EXPECT_EQ(Value("SELECT DESCRIZIONE FROM HARDWARE WHERE ACCOUNT = 200 AND ID = 61").toString(), "CAM ALTRA");
    // The description is restored so that the next case starts from CAM 1, which is also the value
    // it expects to find kept.
    Exec(main(), "UPDATE HARDWARE SET DESCRIZIONE = 'CAM 1' WHERE ID = 12");
  }
}
