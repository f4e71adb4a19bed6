// The settings window: what it writes at the first opening and at the close,
// the home-panel choice, tolerances, mail checks, the weather place, the
// account password and the picture alignment from the storage.
#include <QLabel>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include "CFP.h"
#include "CFPText.h"
#include "Impostazioni.h"
#include "Options.h"
#include "Seed.h"
#include "Styles.h"
#include "WebFixture.h"
#include "Widgets.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// ---------------------------------------------------------------- rules

TEST(ImpostazioniRules, PanelsImagesAndTolerances) {
  EXPECT_EQ(HomePanelImageName("ALERT TRATTAMENTI"), "IMGH_ALERT_TRATTAMENTI.png");
  EXPECT_EQ(HomePanelImageName("SUPERFICI"), "IMGH_SUPERFICI.png");
  // Positions count from 1 and the position asked for is skipped: position 3 finds SUPERFICI at 1,
  // not at itself. 0 means that no other position holds the text.
  const QStringList texts = {"SUPERFICI", "ALERT TRATTAMENTI", "SUPERFICI", "", "", "", "", ""};
  EXPECT_EQ(PanelUsedAt(texts, 3, "SUPERFICI"), 1);
  EXPECT_EQ(PanelUsedAt(texts, 1, "COSTI"), 0);
  EXPECT_EQ(PanelUsedAt(texts, 4, ""), 5);  // an empty text counts too
  EXPECT_EQ(PanelUsedMessage(1), QString::fromUtf8("Componente già Utilizzato in posizione   01"));
  // Each click moves by 5. Zero is written as an empty text, so 5 goes down to empty, empty stays
  // empty on the way down, and the first click up gives 5.
  const struct {
    const char* in;
    bool up;
    const char* out;
  } steps[] = {{"10", false, "5"}, {"5", false, ""}, {"", false, ""}, {"", true, "5"}, {"15", true, "20"}};
  for (const auto& s : steps) EXPECT_EQ(ToleranceAfterSpin(s.in, s.up), s.out) << s.in;
  EXPECT_EQ(AlignItemCodeTable("170 - LUOGO"), qMakePair(QString("170"), QString("LUOGO")));
  // The index is the position as the window numbers it, from 1: 6 is the default of cbH6 and 7
  // that of cbH7.
  EXPECT_EQ(DefaultHomePanelAt(6), "MONITORAGGI");
  EXPECT_EQ(DefaultHomePanelAt(7), "COSTI");
}

TEST(ImpostazioniRules, AStyleComboShowsTheStoredStyleElseTheOneInUse) {
  const QStringList icons = {"NERO", "BIANCO"};
  // A stored value comes first, as a whole name or as an initial: "N" picks NERO even with "B" in
  // use. With nothing stored the style in use decides in the same way, and a value that matches no
  // item shows an empty text.
  const struct {
    QVariant stored;
    const char* inUse;
    const char* shown;
  } cases[] = {{"BIANCO", "N", "BIANCO"}, {QVariant(), "N", "NERO"}, {QVariant(), "B", "BIANCO"},
               {"N", "B", "NERO"},        {QVariant(), "X", ""},     {"VIOLA", "", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ShownStyleItem(icons, c.stored, c.inUse), c.shown) << c.stored.toString().toStdString() << c.inUse;
  // Window styles go by their full name, with the same precedence: a stored Light wins over the
  // Onyx Blue in use.
  const QStringList forms = {"Windows", "Onyx Blue", "Light"};
  EXPECT_EQ(ShownStyleItem(forms, QVariant(), "Onyx Blue"), "Onyx Blue");
  EXPECT_EQ(ShownStyleItem(forms, "Light", "Onyx Blue"), "Light");
}

TEST(ImpostazioniRules, PresetsComeFromTheInstallation) {
  InstallConfig cfg;
  // An entry reads caption|host, with an optional |port as third field. Empty entries keep their
  // place in the list, so the index of each preset is fixed.
  cfg.pecCertified = {"Posta A|smtps.a.example", "", "", ""};
  cfg.mailOrdinary = {"M1|smtp.m1.example", "", "", "", "", "", "", "", ""};
  cfg.exchangeAddress = "sdi@pec.example";
  const QList<PecPreset> p = PecPresets(cfg);
  // The certified entries take indexes 1 to 4, the separator 5, the nine ordinary mail entries 6
  // to 14 and the ordinary PEC entry 15. A change to this layout also shifts the index that
  // cbPECPresetSelect receives.
  ASSERT_EQ(p.size(), 16);
  EXPECT_EQ(p[1].caption, "Posta A");
  EXPECT_EQ(p[1].host, "smtps.a.example");
  EXPECT_EQ(p[1].port, "465");
  EXPECT_EQ(p[1].dest, "sdi@pec.example");
  EXPECT_EQ(p[5].kind, PecPreset::Separator);
  EXPECT_EQ(p[6].host, "smtp.m1.example");
  // Only the certified preset brings the exchange system's address; an ordinary mail preset leaves
  // the recipient empty.
  EXPECT_EQ(p[6].dest, "");
  // The sixth mail entry has a default port of its own, which holds even while the entry is empty.
  EXPECT_EQ(p[11].port, "587");
  EXPECT_EQ(p[15].port, "465");
}

TEST(ImpostazioniRules, WeatherAndPresetKeysComeFromTheConfigurationFile) {
  QTemporaryDir tmp;
  InstallConfig c;
  c.weatherServiceUrl = "https://meteo.example";
  c.weatherApiKey = "0123456789abcdef0123456789abcdef";
  c.weatherDefaultLat = "44.1000000";
  c.pecCertified = {"A|smtps.a.example", "B|smtps.b.example", "", ""};
  // The sixth mail entry, at index 5, becomes preset 6 + 5 = 11. Its third field replaces the
  // default port 587 with 2525.
  c.mailOrdinary = {"", "", "", "", "", "M6|smtp.m6.example|2525", "", "", ""};
  c.pecOrdinary = "A ORD|smtp.a.example";
  c.exchangeAddress = "sdi01@pec.example";
  const QString path = tmp.filePath("solvarta.ini");
  ASSERT_TRUE(c.save(path));
  const InstallConfig r = InstallConfig::loadFrom(path);
  EXPECT_EQ(r.weatherServiceUrl, c.weatherServiceUrl);
  EXPECT_EQ(r.weatherApiKey, c.weatherApiKey);
  EXPECT_EQ(r.weatherDefaultLat, "44.1000000");
  // The longitude was never set before saving, so it must come back as the built-in default and
  // not as an empty text.
  EXPECT_EQ(r.weatherDefaultLng, InstallConfig().weatherDefaultLng);
  EXPECT_EQ(r.pecCertified, c.pecCertified);
  EXPECT_EQ(r.mailOrdinary, c.mailOrdinary);
  EXPECT_EQ(r.exchangeAddress, c.exchangeAddress);
  // The presets are built from the configuration read back, so the separators inside an entry must
  // survive the trip through the file too.
  const QList<PecPreset> p = PecPresets(r);
  EXPECT_EQ(p[11].port, "2525");
  EXPECT_EQ(p[15].host, "smtp.a.example");
}

// ---------------------------------------------------------------- the window

class ImpostazioniTest : public testsupport::WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    QDir().mkpath(programFolder + "/ProgramImages/IconeProgramma");
    // Closing the window changes this global, so it is put back in TearDown; otherwise the choice
    // of one test would reach the next.
    savedNav = webNavigator;
  }
  void TearDown() override {
    webNavigator = savedNav;
    WebTest::TearDown();
  }
  // An option lives either in a row with this computer's name or in one whose PC_NAME is null. The
  // two are looked up separately, so a value written at the wrong level is not found.
  QVariant stored(const QString& name, bool thisPc = false, int account = 100) {
    return Scalar(main(),
                  thisPc ? "SELECT PARAM_VALUE FROM OPZIONI WHERE PARAM_NAME = ? AND ACCOUNT = ? AND PC_NAME = ?"
                         : "SELECT PARAM_VALUE FROM OPZIONI WHERE PARAM_NAME = ? AND ACCOUNT = ? AND PC_NAME IS NULL",
                  thisPc ? QVariantList{name, account, GetComputerNetName()} : QVariantList{name, account});
  }
  // Counts the rows of every account and computer, so zero means that the option was written
  // nowhere.
  int count(const QString& name) {
    return Scalar(main(), "SELECT COUNT(*) FROM OPZIONI WHERE PARAM_NAME = ?", {name}).toInt();
  }
  void addOption(const QString& name, const QString& value, bool thisPc = false) {
    seed::Add(main(), seed::Option{.id = ++optId, .account = 100, .name = name, .value = value,
        .pc = thisPc ? QVariant(GetComputerNetName()) : QVariant()});
  }
  // Widgets are found by object name and class, so renaming one in the window or changing its type
  // makes the lookup fail here, with the name in the message.
  template <class T>
  T* child(TfrmImpostazioni& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_TRUE(c) << name;
    return c;
  }
  int optId = 5000;
  QString savedNav;
};

TEST_F(ImpostazioniTest, FirstOpeningWritesItsDefaultsAndCancelStillSaves) {
  TfrmImpostazioni w;
  w.FormShow();
  EXPECT_EQ(stored("Animazione", true).toString(), "SI");
  EXPECT_EQ(stored("WebNavigator", true).toString(), "EXPLORER");
  EXPECT_EQ(stored("StazioneDemo").toString(), "ON");
  EXPECT_EQ(stored("ArrotondaAlPiuVicinoIN_OUT").toString(), "NO");
  EXPECT_EQ(count("VisibleRisorseUmane"), 0);
  // The field already shows the default 28 while the table has no row for it; the row appears only
  // after the close, further down.
  EXPECT_EQ(child<QLineEdit>(w, "eMaxRame")->text(), "28");
  EXPECT_EQ(count("KgRame7Anni"), 0);
  EXPECT_TRUE(child<QTextEdit>(w, "reInfoRU")->toPlainText().startsWith("CON TOLLERANZA"));
  // The default layout at first.
  EXPECT_EQ(child<QComboBox>(w, "cbH6")->currentText(), "MONITORAGGI");
  EXPECT_EQ(child<QComboBox>(w, "cbH7")->currentText(), "COSTI");

  // Off stands for EDGE and on for EXPLORER, the value written at the opening. The second window
  // below must therefore come up with the switch off.
  child<plat::ToggleSwitch>(w, "tsWebNavigator")->setChecked(false);
  // A certified preset fills host, port and the exchange system's address.
  Installation().pecCertified = {"Posta A|smtps.a.example", "", "", ""};
  // The installation data change after the window has opened, and the preset must still pick them
  // up when it is selected.
  Installation().exchangeAddress = "sdi@pec.example";
  w.cbPECPresetSelect(1);
  EXPECT_EQ(child<QLineEdit>(w, "ePECEmailDestinatario")->text(), "sdi@pec.example");
  EXPECT_EQ(child<QComboBox>(w, "cbPECPort")->currentText(), "465");
  // Typed over the preset's host, to show that the close saves what the field holds and not what
  // the preset proposed.
  child<QLineEdit>(w, "ePECHost")->setText("smtps.example");
  w.reject();  // "Annulla"
  EXPECT_EQ(stored("KgRame7Anni").toString(), "28");
  // The untouched default layout is saved as well, under this computer's name.
  EXPECT_EQ(stored("cbH1", true).toString(), "SUPERFICI");
  EXPECT_EQ(stored("cbH8", true).toString(), "BILANCIO");
  EXPECT_EQ(stored("Animazione", true).toString(), "SI");
  EXPECT_EQ(stored("PEC_Host").toString(), "smtps.example");
  EXPECT_EQ(stored("PEC_passwd").toString(), "");
  EXPECT_EQ(stored("WebNavigator", true).toString(), "EDGE");
  EXPECT_EQ(webNavigator, "EDGE");

  TfrmImpostazioni again;
  again.FormShow();
  EXPECT_FALSE(child<plat::ToggleSwitch>(again, "tsWebNavigator")->isChecked());
}

// What the style and panel combos show once the window is on screen.
TEST_F(ImpostazioniTest, StyleCombosListTheStylesAndShowTheOneInUse) {
  const QPalette palette = QApplication::palette();
  // The style is kept by name because QApplication::setStyle deletes the style object it replaces;
  // a pointer kept here would dangle.
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  // Only the selected-icon style has a stored row, so the other two combos must fall back on the
  // style in use.
  addOption("StileIconeSEL", "VERDE", true);
  {
    TfrmImpostazioni w;
    w.show();
    QCoreApplication::processEvents();
    QComboBox* forms = child<QComboBox>(w, "cbStili");
    QStringList listed;
    for (int i = 0; i < forms->count(); ++i) listed << forms->itemText(i);
    EXPECT_EQ(listed, VisualStyleNames());
    EXPECT_EQ(forms->currentText(), "Onyx Blue");
    EXPECT_EQ(child<QComboBox>(w, "cbStileIcone")->currentText(), "NERO");
    EXPECT_EQ(child<QComboBox>(w, "cbStileIconeSEL")->currentText(), "VERDE");
    // Counts cannot be negative, so a sum of zero means that neither option has a row.
    EXPECT_EQ(count("StileForm") + count("StileIcone"), 0);  // showing writes nothing

    // Every panel name shows whole in every position.
    for (int pos = 1; pos <= 8; ++pos) {
      // The text behind qPrintable lives until the end of this full expression, long enough for
      // the lookup but not for keeping the pointer.
      QComboBox* cb = child<QComboBox>(w, qPrintable("cbH" + QString::number(pos)));
      cb->setCurrentIndex(cb->findText("ALERT TRATTAMENTI"));
      QCoreApplication::processEvents();
      QStyleOptionComboBox opt;
      opt.initFrom(cb);
      opt.editable = false;
      // The width of the combo includes its frame and arrow. The style is asked for the text part
      // alone, which is what decides whether a name is cut.
      const QRect text = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
      EXPECT_GE(text.width(), cb->fontMetrics().horizontalAdvance("ALERT TRATTAMENTI")) << pos;
    }
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

TEST_F(ImpostazioniTest, APanelAlreadyPlacedIsRefused) {
  TfrmImpostazioni w;
  w.FormShow();
  QComboBox* cb3 = child<QComboBox>(w, "cbH3");
  ASSERT_EQ(cb3->currentText(), "RACCOLTO");
  // Selecting the item in code stands for the user's choice; the handler is then called by hand
  // with the combo that changed.
  cb3->setCurrentIndex(cb3->findText("SUPERFICI"));
  w.salvaImpostazioniHOME(cb3);
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Componente già Utilizzato in posizione   01"));
  // A refusal puts the previous panel back in the combo and leaves the table without a row for it.
  EXPECT_EQ(cb3->currentText(), "RACCOLTO");
  EXPECT_EQ(count("cbH3"), 0);

  // Position 2 given up (empty), then its panel taken by position 3.
  QComboBox* cb2 = child<QComboBox>(w, "cbH2");
  cb2->setCurrentIndex(0);
  w.salvaImpostazioniHOME(cb2);
  EXPECT_EQ(stored("cbH2").toString(), "");
  EXPECT_TRUE(child<plat::ImageBox>(w, "imgH2")->isEmpty());
  cb3->setCurrentIndex(cb3->findText("ALERT TRATTAMENTI"));
  w.salvaImpostazioniHOME(cb3);
  // The refusal above is still the only message: neither emptying position 2 nor moving its panel
  // to position 3 raised another.
  EXPECT_EQ(msgs.log.size(), 1);
  // A choice made by hand goes in the row without a computer name, while the close in the first
  // window test writes the layout for this computer.
  EXPECT_EQ(stored("cbH3").toString(), "ALERT TRATTAMENTI");
  EXPECT_EQ(QFileInfo(child<plat::ImageBox>(w, "imgH3")->property("pictureFile").toString()).fileName(),
            "IMGH_ALERT_TRATTAMENTI.png");
}

TEST_F(ImpostazioniTest, TolerancesMailAndWeatherPlace) {
  addOption("MinTolleranzaENT", "10");
  addOption("MailAccount", "a@b.it");
  // This place has no coordinates, so choosing it must store the installation's default latitude
  // and longitude beside its own number.
  seed::Add(main(), seed::Place{.id = 71, .account = 100, .name = "CASA", .shortName = "CASA",
      .more = {{"LAT", QVariant()}, {"LNG", QVariant()}}});
  seed::Add(main(), seed::Place{.id = 72, .account = 200, .name = "ALTRO", .shortName = "ALTRO", .lat = 1, .lng = 2});
  TfrmImpostazioni w;
  w.FormShow();
  // False is the down arrow. Each click is stored at once, without waiting for the close: 10
  // becomes 5, then an empty text.
  w.SpinButton1Click(false);
  EXPECT_EQ(stored("MinTolleranzaENT").toString(), "5");
  w.SpinButton1Click(false);
  EXPECT_EQ(stored("MinTolleranzaENT").toString(), "");

  child<QLineEdit>(w, "eMailAccount")->setText("senza-chiocciola");
  w.eMailAccountExit();
  EXPECT_EQ(msgs.last(), "Mail Errata.");
  // The refused address stays out of the table, which keeps the last valid one.
  EXPECT_EQ(stored("MailAccount").toString(), "a@b.it");
  child<QLineEdit>(w, "ePECAccount")->setText("pec");
  w.ePECAccountExit();
  EXPECT_EQ(msgs.last(), "PEC Errata.");

  QComboBox* places = child<QComboBox>(w, "cbFilterByLuogo");
  EXPECT_EQ(places->findText("ALTRO"), -1);  // the other account's place is not offered
  places->setCurrentIndex(places->findText("CASA"));
  w.cbFilterByLuogoClick();
  EXPECT_EQ(stored("LuogoMeteoDefLuogo").toString(), "71");
  EXPECT_EQ(stored("LuogoMeteoDefLAT").toString(), Installation().weatherDefaultLat);
  EXPECT_EQ(stored("LuogoMeteoDefLNG").toString(), Installation().weatherDefaultLng);
  // The first item means no place, and is stored as -1.
  places->setCurrentIndex(0);
  w.cbFilterByLuogoClick();
  EXPECT_EQ(stored("LuogoMeteoDefLuogo").toString(), "-1");
}

// The forecast day: no choice shown while nothing is stored (the readers then
// take the catalogue's day); an empty choice stores that day.
TEST_F(ImpostazioniTest, ForecastDayUnsetShowsNoChoice) {
  struct Case {
    QVariant stored;  // null: no row
    QString shown;
  };
  const QList<Case> cases = {{QVariant(), ""}, {"DOMANI", "DOMANI"}, {"OGGI", "OGGI"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    Exec(main(), "DELETE FROM OPZIONI");
    // Another account's row is present in every case. In the first case it is the only one, so an
    // empty combo shows that it is not read, and the expected count is 1 instead of 2.
    seed::Add(main(), seed::Option{.account = 200, .name = "GGMeteo", .value = "DOMANI"});
    if (!c.stored.isNull()) addOption("GGMeteo", c.stored.toString());
    TfrmImpostazioni w;
    w.show();
    EXPECT_EQ(child<QComboBox>(w, "cbGGMeteo")->currentText(), c.shown);
    EXPECT_EQ(count("GGMeteo"), c.stored.isNull() ? 1 : 2);  // showing writes nothing
  }
  TfrmImpostazioni w;
  w.show();
  QComboBox* day = child<QComboBox>(w, "cbGGMeteo");
  day->setCurrentIndex(day->findText("DOMANI"));
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
  // sent by hand. The last case left OGGI stored, so DOMANI is a real change.
  emit day->activated(day->currentIndex());
  EXPECT_EQ(stored("GGMeteo").toString(), "DOMANI");
  day->setCurrentIndex(0);
  emit day->activated(0);
  EXPECT_EQ(stored("GGMeteo").toString(), OptionDefault("GGMeteo").toString());
  EXPECT_EQ(stored("GGMeteo", false, 200).toString(), "DOMANI");
}

// Maximised or not, the next settings window opens as the last one was left.
TEST_F(ImpostazioniTest, KeepsTheWindowStateOfTheLastOpening) {
  // FormSize is a global that outlives the windows and carries the state from one to the next, so
  // its value is saved here and restored at the end.
  const Qt::WindowState saved = FormSize;
  FormSize = Qt::WindowNoState;
  {
    TfrmImpostazioni w;
    w.show();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    w.showMaximized();
    QCoreApplication::processEvents();
    // The resize event is sent by hand so that the window's handler runs without relying on the
    // platform to deliver one. The size itself does not change; only the window state matters.
    QResizeEvent ev(w.size(), w.size());
    QCoreApplication::sendEvent(&w, &ev);
    EXPECT_EQ(FormSize, Qt::WindowMaximized);
  }
  {
    TfrmImpostazioni w;
    // Checked before show: the constructor itself applies the remembered state.
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.show();
    w.showNormal();
    QResizeEvent ev(w.size(), w.size());
    QCoreApplication::sendEvent(&w, &ev);
    EXPECT_EQ(FormSize, Qt::WindowNoState);
  }
  TfrmImpostazioni w;
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  FormSize = saved;
}

TEST_F(ImpostazioniTest, HumanResourcesProtection) {
  addOption("VisibleRisorseUmane", "OFF");
  addOption("PWDRisorseUmane", "segreta");
  TfrmImpostazioni w;
  w.FormShow();
  auto* ts = child<plat::ToggleSwitch>(w, "tsRUVisibili");
  EXPECT_FALSE(ts->isChecked());
  EXPECT_EQ(child<QLineEdit>(w, "ePWDRisorseUmane")->text(), "segreta");
  // Switching visibility on takes effect at once: it stores ON, clears the stored password and
  // hides its field, with no need to close the window.
  ts->setChecked(true);
  EXPECT_EQ(stored("VisibleRisorseUmane").toString(), "ON");
  EXPECT_EQ(stored("PWDRisorseUmane").toString(), "");
  // The window was never shown, so isVisible would be false for any child; isHidden is true only
  // for a widget hidden explicitly.
  EXPECT_TRUE(child<QLineEdit>(w, "ePWDRisorseUmane")->isHidden());
}

TEST_F(ImpostazioniTest, AccountPasswordRefusesEmptyAndIsStoredAtClose) {
  const QString accPath = testsupport::CopyTemplate(dir, "accounts.fdb");
  testsupport::ConnectLocal(data->FDConnACCOUNTDB, accPath);
  Exec(data->FDConnACCOUNTDB, "INSERT INTO ACCOUNT (ID, COD_ACCOUNT, USERNAME, PASSWD, ATTIVO) VALUES (1, 100, 'u', 'old', 'TRUE')");
  // The second account shows that both the reading and the update are limited to account 100.
  Exec(data->FDConnACCOUNTDB, "INSERT INTO ACCOUNT (ID, COD_ACCOUNT, USERNAME, PASSWD, ATTIVO) VALUES (2, 200, 'z', 'zz', 'TRUE')");
  TfrmImpostazioni w;
  w.FormShow();
  QLineEdit* pwd = child<QLineEdit>(w, "eServer_Password");
  EXPECT_EQ(pwd->text(), "old");
  EXPECT_EQ(child<QLineEdit>(w, "eServer_UserName")->text(), "u");
  // Enter comes before the text changes, as it would with the focus. After the refused exit the
  // field must show the old password again.
  w.eServer_PasswordEnter();
  pwd->clear();
  w.eServer_PasswordExit();
  EXPECT_EQ(msgs.last(), "Inmpossibile inserire una Password VUOTA");
  EXPECT_EQ(pwd->text(), "old");
  w.eServer_PasswordEnter();
  pwd->setText("nuova");
  w.eServer_PasswordExit();
  // The exit has accepted the new password; the table is read only after the close, which is when
  // it must have been written.
  w.accept();
  EXPECT_EQ(Scalar(data->FDConnACCOUNTDB, "SELECT PASSWD FROM ACCOUNT WHERE COD_ACCOUNT = 100").toString(), "nuova");
  EXPECT_EQ(Scalar(data->FDConnACCOUNTDB, "SELECT PASSWD FROM ACCOUNT WHERE COD_ACCOUNT = 200").toString(), "zz");
}

TEST_F(ImpostazioniTest, PictureAlignmentFetchesThePlacesOfTheAccountOnly) {
  for (const auto& [id, account] : {std::pair{81, 100}, std::pair{82, 100}, std::pair{83, 200}})
    seed::Add(main(), seed::Place{.id = id, .account = account, .name = QString::number(id),
        .shortName = QString::number(id)});
  // Only place 81 belongs to an estate. Place 82 must be fetched all the same, so the link to an
  // estate is not a condition.
  seed::Add(main(), seed::Estate{.id = 91, .account = 100, .code = "P", .name = "P", .company = 1, .place = 81});
  const QByteArray png(300, 'x');
  // The picture of place 83 is offered under account 100's name too. A request for it would
  // succeed, so only the list of requests can show that the other account's place is left out.
  for (int id : {81, 82, 83})
    stub.setFile(storageTarget(QString("000100.luogo.000000.%1.00.png").arg(id, 6, 10, QChar('0'))), png);
  TfrmImpostazioni w;
  w.FormShow();
  // Drops the requests made while opening, so that the log holds only those of the alignment.
  stub.clearRequests();
  auto* clb = child<plat::CheckListBox>(w, "clbAllineaImg");
  // Leaves one table ticked and clears every other item, whatever its initial state.
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, clb->itemText(i) == "170 - LUOGO");
  w.Button3Click();
  EXPECT_EQ(msgs.last(), "Allineamento Immagini Concluso.");
  QStringList gets;
  for (const QString& l : stub.log())
    if (l.startsWith("GET ")) gets << l;
  // The whole list is compared, so an extra, repeated or reordered download fails. The number is
  // padded to six digits: 81 gives 000081.
  EXPECT_EQ(gets, QStringList({"GET " + storageTarget("000100.luogo.000000.000081.00.png"),
                               "GET " + storageTarget("000100.luogo.000000.000082.00.png")}));
  for (const QString& l : stub.log()) EXPECT_TRUE(l.contains(".luogo.")) << l.toStdString();
  // The table name is lower case in the storage and upper case in the local folder and file name,
  // which matters on a case-sensitive file system.
  EXPECT_TRUE(QFile::exists(programFolder + "/Images_DB/LUOGO/000100.LUOGO.000000.000081.00.png"));
  EXPECT_EQ(child<QLabel>(w, "lbNDI")->text(), "....");
}

}  // namespace
