// Start-up's plain rules: command line, connection label, caption, the
// styles and the data folder of an embedded path.
#include "StartupFixture.h"
#include <QApplication>

using namespace startup_test;

namespace {

// Calls the start-up rules directly, with no database and no main window, and compares what they
// return with expected values, often from a table of cases. The table loops use EXPECT, so one
// wrong row does not hide the rows after it. Two kinds of test change state that the whole process
// shares. The style tests hold a KeepAppStyle while they switch the application's style, and the
// browser emulation test points the local settings at a temporary file and gives that path up at
// its end.
TEST(StartupRules, CommandLine) {
  struct Case {
    QStringList args;
    QString supervisor;
    bool accountGiven;
    int account;
    QString error;
  };
  // The last value wins, and the error follows it: "abc" then "12" gives 12 and no error, while
  // "12" then "1x" gives 0 and an error naming "1x". An empty value counts as given, with account
  // 0 and no error. Arguments of other kinds, such as -platform, are passed over.
  const QList<Case> cases = {
      {{"--supervisor=7"}, "7", false, 0, ""},
      {{"--supervisor=3", "--account=100", "--supervisor=7"}, "7", true, 100, ""},
      {{"--account=5", "--account=100"}, "", true, 100, ""},
      {{"--supervisor=7", "--account=abc"}, "7", true, 0, "Account non numerico: abc"},
      {{"--account=abc", "--account=12"}, "", true, 12, ""},
      {{"--account=12", "--account=1x"}, "", true, 0, "Account non numerico: 1x"},
      {{"--account="}, "", true, 0, ""},
      {{"--account=-4"}, "", true, -4, ""},
      {{"-platform", "offscreen"}, "", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.supervisor, c.supervisor);
    EXPECT_EQ(cl.accountGiven, c.accountGiven);
    EXPECT_EQ(cl.account, c.account);
    EXPECT_EQ(cl.accountError, c.error);
  }
}

TEST(StartupRules, ConnectionLabelAndProtocol) {
  struct Case {
    QVariant protocol;
    QString mainServer, storageServer, label;
    QString protocolParam;
    bool serverFromRow;
    QString serverParam;
  };
  // A server reads as DEV when its name contains a lower-case "dev": "sdev" does, "DEV.example.it"
  // does not, and an empty name gives PROD. A null protocol is shown as TCPIP. "Local" turns the
  // main part into LOCAL whatever its server and leaves the server parameter empty.
  const QList<Case> cases = {
      {QVariant(), "db.example.it", "db.example.it", "TCPIP M.PROD S.PROD", "", true, "db.example.it"},
      {QVariant(), "srv-dev", "dev.example.it", "TCPIP M.DEV S.DEV", "", true, "srv-dev"},
      {"TCPIP", "DEV.example.it", "sdev", "TCPIP M.PROD S.DEV", "TCPIP", true, "DEV.example.it"},
      {"Local", "dev", "prod", "LOCAL M.LOCAL S.PROD", "Local", true, ""},
      {"Local", "", "devbox", "LOCAL M.LOCAL S.DEV", "Local", true, ""},
      // Only the exact "Local" is the local protocol.
      {"local", "dev1", "", "LOCAL M.DEV S.PROD", "local", false, ""},
      {"XNET", "prod", "prod", "XNET M.PROD S.PROD", "XNET", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.protocol.toString() + "/" + c.mainServer + "/" + c.storageServer).toStdString());
    EXPECT_EQ(LbServerText(c.protocol, c.mainServer, c.storageServer), c.label);
    const ProtocolServer ps = ProtocolServerFor(c.protocol, c.mainServer);
    EXPECT_EQ(ps.protocol, c.protocolParam);
    // False for "local" and "XNET": their server parameter stays empty although the row names a
    // main server.
    EXPECT_EQ(ps.fromRow, c.serverFromRow);
    EXPECT_EQ(ps.server, c.serverParam);
  }
}

TEST(StartupRules, CaptionDemoRuleAndStyleLetters) {
  // The runs of spaces belong to the caption, as the comparison is exact.
  EXPECT_EQ(MainMenuCaptionFor(true, "MARIO", 100, "AZIENDA DEMO"),
            "SOLVARTA CONNECTED BY         SUPERVISOR - MARIO        ACCOUNT - 100 - AZIENDA DEMO");
  EXPECT_EQ(MainMenuCaptionFor(false, "", 100, "AZIENDA DEMO"), "SOLVARTA ACCOUNT CONNECTED 100 - AZIENDA DEMO");

  // The demonstration station needs a hub count of 0 and an option that is null or exactly "ON";
  // one hub is enough to rule it out.
  EXPECT_FALSE(UseDemoStation(1, QVariant()));
  EXPECT_FALSE(UseDemoStation(2, "ON"));
  EXPECT_FALSE(UseDemoStation(0, "OFF"));
  EXPECT_FALSE(UseDemoStation(0, "on"));
  EXPECT_TRUE(UseDemoStation(0, QVariant()));
  EXPECT_TRUE(UseDemoStation(0, "ON"));

  // Only 999 with the flag set becomes 100; 998 with the flag, or 999 without it, stays as it is.
  EXPECT_EQ(EffectiveAccount(true, 999), 100);
  EXPECT_EQ(EffectiveAccount(false, 999), 999);
  EXPECT_EQ(EffectiveAccount(true, 998), 998);

  // Null and empty both fall back to the given letter; otherwise the first letter counts, so
  // "Verde" gives "V".
  EXPECT_EQ(StyleLetter(QVariant(), "N"), "N");
  EXPECT_EQ(StyleLetter(QString(""), "O"), "O");
  EXPECT_EQ(StyleLetter(QString("Verde"), "N"), "V");
}

TEST(StartupRules, VisualStyles) {
  KeepAppStyle keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(ApplyVisualStyle(name));
    EXPECT_EQ(CurrentVisualStyle(), name);
  }
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  // Lightness runs from 0 to 255, so below 128 the window colour is in the dark half.
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
  EXPECT_FALSE(ApplyVisualStyle("Nessuno"));
  // A refused name must leave the style set before it in place.
  EXPECT_EQ(CurrentVisualStyle(), "Onyx Blue");
}

// In every style the painted window reads: captions at 4.5:1 on the window,
// on a tab's page and on buttons (the default one too), check and radio
// boxes and fields' frames at 3:1 there.
TEST(StartupRules, EveryStyleShowsItsTextsBoxesAndFieldsReadably) {
  KeepAppStyle keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(ApplyVisualStyle(name));
    QWidget w;
    w.resize(900, 300);
    auto* row = new QHBoxLayout(&w);
    auto* tabs = new QTabWidget;
    // The first page goes straight onto the window and the second into a tab, so the same widgets
    // are judged on both backgrounds.
    for (QWidget* page : {new QWidget, new QWidget}) {
      auto* l = new QVBoxLayout(page);
      // The row holds 0 items on the first pass and 1 on the second, which keeps object names
      // apart: lbAzienda0, lbAzienda1.
      const QString where = QString::number(row->count());
      auto* caption = new QLabel("Azienda");
      caption->setObjectName("lbAzienda" + where);
      auto* field = new QLineEdit("POGGIOAL");
      field->setObjectName("eAzienda" + where);
      auto* box = new QCheckBox("Vedi Saldi");
      box->setObjectName("cbVediSaldi" + where);
      auto* radio = new QRadioButton("Pagati");
      radio->setObjectName("rbPagati" + where);
      auto* button = new QPushButton("AGGIORNA");
      button->setObjectName("btAggiorna" + where);
      auto* chosen = new QPushButton("CONFERMA");
      chosen->setObjectName("btConferma" + where);
      chosen->setDefault(true);
      for (QWidget* c : QList<QWidget*>{caption, field, box, radio, button, chosen}) l->addWidget(c);
      if (row->count() == 0) {
        row->addWidget(page);
      } else {
        tabs->addTab(page, "Pagina");
        row->addWidget(tabs);
      }
    }
    w.show();
    QStringList faults;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w)) faults << f.line();
    // Comparing the joined lines with an empty text prints every fault of the style when the check
    // fails.
    EXPECT_EQ(faults.join("\n").toStdString(), "");
  }
}

TEST(StartupRules, BrowserEmulationWrittenOnlyWhenMissing) {
  QTemporaryDir dir;
  SetLocalSettingsFile(dir.filePath("local.ini"));
  EnsureBrowserEmulation();
  EXPECT_EQ(LocalSetting(kBrowserEmulationKey).toInt(), 11000);
  // A value other than the default shows that the second call keeps what it finds.
  SetLocalSetting(kBrowserEmulationKey, 9000);
  EnsureBrowserEmulation();
  EXPECT_EQ(LocalSetting(kBrowserEmulationKey).toInt(), 9000);
  // The temporary folder goes away with this test, so the settings must not go on pointing into
  // it.
  SetLocalSettingsFile({});
}

TEST(StartupRules, AnEmbeddedRelativePathIsTheDataFolders) {
  InstallConfig cfg;
  cfg.dataFolder = "/srv/solvarta/data";
  // Without a server, a relative path is put after the data folder and an absolute one is kept. An
  // empty path stays empty and does not become the data folder itself.
  const struct {
    const char* path;
    const char* server;
    const char* expected;
  } cases[] = {
      {"db_clienti/100/100-main.fdb", "", "/srv/solvarta/data/db_clienti/100/100-main.fdb"},
      {"/altrove/100-main.fdb", "", "/altrove/100-main.fdb"},
      // A server resolves its own paths.
      {"db_clienti/100/100-main.fdb", "db.example.it", "db_clienti/100/100-main.fdb"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DatabasePathFor(c.path, c.server, cfg), c.expected) << c.path;
}

}  // namespace
