// The main window: folders and the account's row on show, the version label,
// icon pictures and hover, the module icons and what follows them, the grid
// of home panels on resize, the protected human-resources module, the help
// menu and the report shortcut.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QJsonDocument>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "MainMenuSV.h"
#include "Modules.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "Storage.h"
#include "TestSupport.h"
#include "Widgets.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Gives each test a program folder of its own with the real icon pictures, known style letters,
// and a recorder in place of each module window. The window takes these from process-wide
// settings, so they must be in place before a test builds a TfrmMainMenuSV, and TearDown must put
// them back for the next test. The static helpers send mouse and hover events straight to a
// widget, so no real pointer is needed.
class MainMenuTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    prog = dir.filePath("prog");
    QDir().mkpath(prog + "/ProgramImages/IconeProgramma");
    // The pictures are copied, not read from the source tree, because showing the window also
    // creates folders below the program folder.
    QDirIterator it(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/IconeProgramma"), {"*.png"});
    while (it.hasNext()) {
      const QString f = it.next();
      QFile::copy(f, prog + "/ProgramImages/IconeProgramma/" + QFileInfo(f).fileName());
    }
    SetProgramFolder(prog);
    StileIcone = "N";
    StileIconeSEL = "O";
    MainMenuCaption = "SOLVARTA ACCOUNT - 100";
    // Each opener only notes its tag and the owner it was given. The lambdas hold this fixture's
    // pointer, so they must be unregistered before the fixture goes.
    for (int tag = 100; tag <= 112; ++tag)
      SetModuleOpener(ModuleWindowOf(tag), [this, tag](QWidget* owner) { opened << qMakePair(tag, owner); });
  }
  // Openers, program folder and style letters outlive the fixture. An opener left behind would
  // write into a destroyed list at the next click on an icon.
  void TearDown() override {
    for (int tag = 100; tag <= 112; ++tag) SetModuleOpener(ModuleWindowOf(tag), nullptr);
    SetProgramFolder({});
    SetShellOpener(nullptr);
    StileIcone = "N";
    StileIconeSEL = "O";
    MainMenuCaption.clear();
    CoreTest::TearDown();
  }

  // The id is raised before use, so the rows of one test get 1, 2, 3 and never collide. With
  // thisPc the row carries this computer's name; otherwise that column stays null and the option
  // counts for the whole account.
  void addOption(const QString& name, const QString& value, bool thisPc = false, int account = 100) {
    seed::Add(main(), seed::Option{.id = ++optionId, .account = account, .name = name, .value = value,
        .pc = thisPc ? QVariant(GetComputerNetName()) : QVariant()});
  }
  // Only the file name is kept, for example "100_N.png", so the expectations don't depend on where
  // the temporary folder lies. A widget without the property gives an empty text.
  static QString picture(QWidget* w) { return QFileInfo(w->property("pictureFile").toString()).fileName(); }
  // Sends the release alone, without a press before it, so what reacts here are the release
  // handlers. The event is handled before the call returns. The held buttons are none, because the
  // one released is already up.
  static void release(QWidget* w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, m);
    QCoreApplication::sendEvent(w, &e);
  }
  static void hover(QWidget* w, bool in) {
    if (in) {
      QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QCoreApplication::sendEvent(w, &e);
    } else {
      QEvent e(QEvent::Leave);
      QCoreApplication::sendEvent(w, &e);
    }
  }
  // Events still queued after the resize, such as layout requests, are run here so that callers
  // read settled geometry.
  void resizeTo(TfrmMainMenuSV& w, int width, int height) {
    w.resize(width, height);
    QCoreApplication::processEvents();
  }

  QString prog;
  int optionId = 0;
  // Tag and owner of each module opened, in order. Tests clear it before a click so that its size
  // counts that click alone.
  QList<QPair<int, QWidget*>> opened;
};

// The row of account 100 is removed first, so the one found later must come from showing the
// window. The count for account 200 is taken beforehand to prove that its row is left alone.
TEST_F(MainMenuTest, ShowMakesTheFoldersAndTheAccountRowOnceAndSetsTheLabels) {
  Exec(main(), "DELETE FROM ACCOUNT WHERE ID = 100");
  const QVariant other = Scalar(main(), "SELECT COUNT(*) FROM ACCOUNT WHERE ID = 200");
  TfrmMainMenuSV w;
  // Another year is chosen before the window is shown, so finding the current year afterwards
  // shows that the selection was made by showing it.
  w.cbAnnoSTAT->setCurrentIndex(2);
  w.show();
  for (const QString& f : MainMenuFolders()) EXPECT_TRUE(QDir(prog).exists(f)) << f.toStdString();
  EXPECT_EQ(MainMenuFolders().size(), 10);
  EXPECT_TRUE(QDir(prog).exists("Images_DB/ACCOUNT"));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ACCOUNT WHERE ID = 100").toInt(), 1);
  // The new row takes the account number as code, name and password. Joining the columns in SQL
  // also catches a missing one, because a null in any of them makes the whole text null.
  EXPECT_EQ(Scalar(main(), "SELECT CODICE || '|' || NOME || '|' || PASSWD FROM ACCOUNT WHERE ID = 100").toString(),
            "100|100|100");
  EXPECT_EQ(w.windowTitle(), "SOLVARTA ACCOUNT - 100");
  EXPECT_EQ(webNavigator, "EDGE");
  EXPECT_EQ(w.lbVersion->text(), FileVersion(QCoreApplication::applicationFilePath()) + " - EDGE");
  // The year box reaches the current year, which is selected.
  EXPECT_EQ(w.cbAnnoSTAT->currentText(), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(w.cbAnnoSTAT->itemText(0), "2019");
  EXPECT_FALSE(w.imgPersonalizzaStampe->isVisible());  // only on the computer named DEV
  EXPECT_TRUE(w.fgAnimazione);

  // Shown again: everything again, and still one row.
  w.hide();
  // Removes the still empty folder so that the second showing has something to make again.
  QDir(prog).rmdir("Tmp");
  // Stored between the two showings: fgAnimazione was true the first time and must turn false, so
  // the option is read again at each showing.
  addOption("Animazione", "NO", true);
  w.show();
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ACCOUNT WHERE ID = 100").toInt(), 1);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM ACCOUNT WHERE ID = 200"), other);
  EXPECT_TRUE(QDir(prog).exists("Tmp"));
  EXPECT_FALSE(w.fgAnimazione);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(MainMenuTest, IconsShowTheirStylePictureAndTheHoveredOne) {
  TfrmMainMenuSV w;
  w.show();
  ASSERT_EQ(w.moduleIcons.size(), 13);
  for (int tag = 100; tag <= 112; ++tag) {
    plat::ImageBox* icon = w.imgMod(tag);
    ASSERT_TRUE(icon) << tag;
    EXPECT_EQ(icon->objectName(), QString("imgMod%1").arg(tag));
    EXPECT_EQ(icon->toolTip(), ModuleHintOf(tag));
    // A picture's name is the tag, an underscore and the style letter: tag 104 with style "N"
    // gives "104_N.png". Hovering swaps in the letter of StileIconeSEL.
    EXPECT_EQ(picture(icon), QString("%1_N.png").arg(tag));
    EXPECT_FALSE(icon->isEmpty()) << tag;
  }
  EXPECT_EQ(w.imgMod(111)->toolTip(), "Contabilità Aziendale");
  plat::ImageBox* anag = w.imgMod(100);
  hover(anag, true);
  EXPECT_EQ(picture(anag), "100_O.png");
  EXPECT_FALSE(anag->isEmpty());
  hover(anag, false);
  EXPECT_EQ(picture(anag), "100_N.png");
  hover(w.imgMod200, true);
  EXPECT_EQ(picture(w.imgMod200), "200_O.png");

  // Other style letters, from the options of this computer after the settings window.
  addOption("StileIcone", "BIANCO", true);
  // The options hold words and the window keeps their first letter: "BIANCO" becomes "B" and
  // "VERDE" becomes "V". Had the account-wide "GIALLO" been taken, the letter would be "G".
  addOption("StileIconeSEL", "VERDE", true);
  addOption("StileIcone", "GIALLO", false);  // account-wide: not this computer's choice
  // Tag 112 is the settings module. Its recorder returns at once, after which the window must read
  // the options again and repaint every icon, not just the one clicked.
  release(w.imgMod(112));
  EXPECT_EQ(StileIcone, "B");
  EXPECT_EQ(StileIconeSEL, "V");
  EXPECT_EQ(picture(w.imgMod(104)), "104_B.png");
  EXPECT_EQ(picture(w.imgMod200), "200_B.png");
  hover(w.imgMod(109), true);
  EXPECT_EQ(picture(w.imgMod(109)), "109_V.png");
  EXPECT_FALSE(w.imgMod(109)->isEmpty());
}

TEST_F(MainMenuTest, EachModuleIconOpensItsWindowAndOnlyALeftClickDoes) {
  TfrmMainMenuSV w;
  w.show();
  // Listed in tag order, so the index is the tag less 100: tag 105 is entry 5, "TfrmMeteo".
  const QStringList windows = {"TfrmAnagrafiche",     "TfrmMainMenuTerreni", "TfrmMainRisorseUmane",
                               "TfrmOperativita",     "TfrmMainQDC",         "TfrmMeteo",
                               "TfrmControlloVisivo", "TfrmSegnalazioniAPP", "TfrmMainAlert",
                               "TfrmMainRaccolta",    "TfrmTerzisti",        "TfrmMainContabilita",
                               "TfrmImpostazioni"};
  for (int tag = 100; tag <= 112; ++tag) {
    EXPECT_EQ(ModuleWindowOf(tag), windows[tag - 100]);
    opened.clear();
    // The right click comes first, while the list is empty, so a window it opened could not be
    // mistaken for the left click's.
    release(w.imgMod(tag), Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty()) << tag;
    release(w.imgMod(tag));
    ASSERT_EQ(opened.size(), 1) << tag;
    EXPECT_EQ(opened[0].first, tag);
    EXPECT_EQ(opened[0].second, &w);
  }
  // A module nobody registered says so.
  SetModuleOpener("TfrmMeteo", nullptr);
  release(w.imgMod(105));
  EXPECT_EQ(msgs.texts(), QStringList{"Funzione non ancora disponibile"});
}

TEST_F(MainMenuTest, PanelsFillTheWindowUnderTheBandAtEveryResize) {
  // The design's window of 1110 x 601 gives panels of 250 x 214 from 48, 107.
  const QRect design(48, 107, 1039, 441);
  struct Case {
    int slot;
    QRect area, rect;
  };
  // Slots 1 to 8 run in two rows of four with 13 pixels between panels. For the design area the
  // width is (1039 - 3 * 13) / 4 = 250 and the height (441 - 13) / 2 = 214. Slot 8 therefore
  // starts at 48 + 3 * 263 = 837 across and 107 + 214 + 13 = 334 down. Halves round to the even
  // number, and the rounded size also sets where the next panel starts.
  const Case cases[] = {
      {1, design, {48, 107, 250, 214}},
      {4, design, {48 + 3 * 263, 107, 250, 214}},
      {5, design, {48, 334, 250, 214}},
      {8, design, {837, 334, 250, 214}},
      {2, {48, 107, 1041, 442}, {311, 107, 250, 214}},  // 250.5 and 214.5 round to the even 250 and 214
      {6, {48, 107, 1045, 444}, {48 + 265, 107 + 216 + 13, 252, 216}},  // 251.5 and 215.5 round to 252 and 216
  };
  for (const Case& c : cases) EXPECT_EQ(HomePanelGridRect(c.slot, c.area), c.rect) << c.slot;
  // Slots count from 1, so 0 has no place in the grid and gives a null rectangle.
  EXPECT_TRUE(HomePanelGridRect(0, design).isNull());

  TfrmMainMenuSV w;
  w.show();
  // Kept to show that this hidden box stays where it was while the grid around it is laid out
  // again.
  const QRect comunicazioni = w.gbComunicazioni->geometry();
  // Each new size, the height alone or a few pixels too: the grid reaches the
  // window's right and bottom edges and starts under the information box.
  for (const QSize size : {QSize(1300, 700), QSize(1110, 601), QSize(1119, 601), QSize(1119, 700)}) {
    // Packs both sides into one number for the failure message: 1300 x 700 reads 13000700.
    SCOPED_TRACE(size.width() * 10000 + size.height());
    resizeTo(w, size.width(), size.height());
    const QRect first = w.gbSuperfici->geometry(), last = w.gbBilancio->geometry();
    EXPECT_EQ(first.top(), w.gbInfo->geometry().bottom() + 6);
    EXPECT_EQ(first.left(), 48);
    // A QRect's right() is its last pixel inside, hence the extra 1. Each panel's width is rounded
    // by at most half a pixel, so four columns may miss the edge by 2 and two rows by 1.
    EXPECT_NEAR(last.right(), w.width() - 1 - TfrmMainMenuSV::kEdge, 2);
    EXPECT_NEAR(last.bottom(), w.height() - 1 - TfrmMainMenuSV::kEdge, 1);
    EXPECT_EQ(w.gbLavorazioni->geometry().top(), first.bottom() + 1 + 13);
    EXPECT_EQ(w.gbScadenze->geometry().top(), first.top());
    EXPECT_EQ(w.oldFormW, size.width());
    EXPECT_EQ(w.oldFormH, size.height());
  }
  EXPECT_FALSE(w.gbComunicazioni->isVisible());
  EXPECT_EQ(w.gbComunicazioni->geometry(), comunicazioni);
}

TEST_F(MainMenuTest, HumanResourcesIconAndItsPassword) {
  addOption("VisibleRisorseUmane", "OFF");
  addOption("PWDRisorseUmane", "Vendemmia'26");
  addOption("VisibleRisorseUmane", "ON", false, 200);  // another account's choice
  TfrmMainMenuSV w;
  w.show();
  EXPECT_FALSE(w.imgMod(102)->isVisible());
  EXPECT_TRUE(w.imgMod(101)->isVisible());

  // A plain click, a right click and Ctrl+Alt with another key held do nothing.
  release(w.GridPanel1);
  release(w.GridPanel1, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
  // The modifiers must be exactly Ctrl+Alt; a test for those two bits alone would let this click
  // through.
  release(w.GridPanel1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(msgs.log.isEmpty());

  struct Case {
    QString typed;  // "\x1b": cancelled
    QStringList said;
    int opens;
  };
  // The second answer differs from the stored password only in its first letter's case, so the
  // comparison must be case-sensitive. A cancelled prompt is not a wrong password and says
  // nothing.
  const QList<Case> cases = {
      {"\x1b", {}, 0},
      {"vendemmia'26", {"Password Errata"}, 0},
      {"Vendemmia'26", {}, 1},
  };
  for (const Case& c : cases) {
    msgs.clear();
    opened.clear();
    msgs.inputs = {c.typed};
    release(w.GridPanel1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_FALSE(msgs.log.isEmpty());
    // The prompt itself is logged first, as title and text joined by a bar. Dropping that entry
    // with mid(1) leaves what was said after the answer.
    EXPECT_EQ(msgs.log[0].text, "Password di Accesso|Digitare la Password di Accesso ");
    EXPECT_EQ(msgs.texts().mid(1), c.said);
    EXPECT_EQ(opened.size(), c.opens);
    if (c.opens) { EXPECT_EQ(opened[0].first, 102); }
  }
  // The right password opens the module but doesn't bring its icon back; only the option does
  // that.
  EXPECT_FALSE(w.imgMod(102)->isVisible());

  // "ON": any release on the column brings the icon back.
  Exec(main(), "UPDATE OPZIONI SET PARAM_VALUE = 'ON' WHERE ACCOUNT = 100 AND PARAM_NAME = 'VisibleRisorseUmane'");
  msgs.clear();
  release(w.GridPanel1, Qt::RightButton);
  EXPECT_TRUE(w.imgMod(102)->isVisible());
  EXPECT_TRUE(msgs.log.isEmpty());

  // Unset: the icon shows and the column does nothing.
  Exec(main(), "DELETE FROM OPZIONI WHERE ACCOUNT = 100 AND PARAM_NAME = 'VisibleRisorseUmane'");
  // Hidden by hand, because with the option unset nothing else would hide it. The click must leave
  // it hidden, and loading the pictures must show it again.
  w.imgMod(102)->hide();
  release(w.GridPanel1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(w.imgMod(102)->isVisible());
  w.LoadIconPictures();
  EXPECT_TRUE(w.imgMod(102)->isVisible());
  EXPECT_TRUE(msgs.log.isEmpty());
}

// The icon is hidden but no PWDRisorseUmane is stored. The prompt still comes up, yet the module
// stays shut and no "Password Errata" follows.
TEST_F(MainMenuTest, PasswordNotSetOpensNothing) {
  addOption("VisibleRisorseUmane", "NO");
  TfrmMainMenuSV w;
  w.show();
  msgs.inputs = {""};
  release(w.GridPanel1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(msgs.texts(), QStringList{"Password di Accesso|Digitare la Password di Accesso "});
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainMenuTest, HelpMenuAndReportShortcut) {
  TfrmMainMenuSV w;
  w.show();
  release(w.imgMod200, Qt::RightButton);
  EXPECT_FALSE(w.pmHelp->isVisible());
  release(w.imgMod200);
  // The menu is still open when the click returns, so it must be shown without waiting for a
  // choice; a blocking menu would hang the test here.
  EXPECT_TRUE(w.pmHelp->isVisible());
  EXPECT_EQ(w.miIP->text(), "0.0.0.0");  // no address service here
  w.pmHelp->hide();

  w.miAnyDesk->trigger();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("AnyDesk: ")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("non disponibile su questo sistema"));

  QStringList shell;
  // Records the file instead of starting a viewer, and returns true to report it as opened. It
  // refers to a local list, so TearDown takes it out again.
  SetShellOpener([&shell](const QUrl& u) {
    shell << u.toLocalFile();
    return true;
  });
  msgs.clear();
  w.MANUALESOLVARTA1->trigger();
  EXPECT_EQ(msgs.texts(), QStringList{"File del Manuale NON presente"});
  QDir(prog).mkpath("Assistenza");
  // An empty file is enough, since the menu entry only needs to find it before handing it to the
  // shell opener.
  QFile manual(prog + "/Assistenza/MANUALE SOLVARTA.pdf");
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.close();
  msgs.clear();
  w.MANUALESOLVARTA1->trigger();
  EXPECT_TRUE(msgs.texts().isEmpty());
  ASSERT_EQ(shell.size(), 1);
  EXPECT_TRUE(shell[0].endsWith("Assistenza/MANUALE SOLVARTA.pdf"));

  // The report shortcut of a panel: cancelled, then a template opened in the editor.
  const QString cwd = QDir::currentPath();
  msgs.clear();
  msgs.files = {""};
  w.Image11->clicked();
  EXPECT_EQ(msgs.texts(), QStringList{"PERSONALIZZA STAMPE"});
  const QString tpl = QStringLiteral(SOLVARTA_SOURCE_DIR "/Reports/DocumentoContabile.rtm");
  msgs.files = {tpl};
  QString editing;
  // The designer is modal, so clicked() doesn't return until it closes. The timer is set
  // beforehand and fires inside the designer's own event loop; without it the test would wait
  // forever.
  QTimer::singleShot(0, [&editing] {
    if (auto* ed = qobject_cast<plat::TfrmReportDesigner*>(QApplication::activeModalWidget())) {
      editing = ed->fileName;
      ed->done(QDialog::Rejected);
    }
  });
  w.Image9->clicked();
  EXPECT_EQ(editing, tpl);
  EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(MainMenuTest, ThePictureOpensTheChosenTemplateInTheReportModulesDesigner) {
  plat::ReportDesigner& designer = MDBReport->ppDesigner;
  EXPECT_EQ(QFileInfo(designer.iniFile).absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).absolutePath());
  // Moved into the test's folder so that the sizes saved here leave the user's settings alone and
  // the first opening finds none stored.
  designer.iniFile = dir.filePath("designer.ini");
  QDir().mkpath(dir.filePath("Reports"));
  const QString tpl = dir.filePath("Reports/Prova.rtm");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SOLVARTA_SOURCE_DIR "/Reports/ReseDisciplinarePodere.rtm"), tpl));
  QFile f(tpl);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  f.close();
  TfrmMainMenuSV w;
  w.show();
  const QString cwd = QDir::currentPath();

  struct Seen {
    bool shown = false;
    QString title, file;
    QJsonObject root;
    QPoint centre;
    QSize size;
  };
  // Looks at the designer once it is up, then closes it at the given size.
  auto openWith = [&](const QString& file, const QSize& closeAt) {
    // Filled by the timer through a reference. It stays at shown = false if the designer never
    // becomes the active modal window.
    Seen seen;
    msgs.clear();
    msgs.files = {file};
    QTimer::singleShot(0, [&] {
      auto* ed = qobject_cast<plat::TfrmReportDesigner*>(designer.form());
      if (!ed || QApplication::activeModalWidget() != ed) return;
      seen = {true, ed->windowTitle(), ed->fileName, ed->root(), ed->geometry().center(), ed->size()};
      // Resized only after its opening size has been noted, so that the size saved at closing is
      // the one the next opening must restore.
      ed->resize(closeAt);
      ed->done(QDialog::Rejected);
    });
    w.imgPersonalizzaStampe->clicked();
    // When the file choice is cancelled no modal loop runs, so the timer may still be waiting. It
    // must fire here, while the locals it refers to still exist.
    QCoreApplication::processEvents();
    return seen;
  };

  // Cancelled: no designer, the working folder as it was.
  const Seen none = openWith("", {});
  EXPECT_FALSE(none.shown);
  EXPECT_EQ(msgs.texts(), QStringList{"PERSONALIZZA STAMPE"});
  EXPECT_EQ(QDir::currentPath(), cwd);

  const Seen first = openWith(tpl, QSize(640, 480));
  ASSERT_TRUE(first.shown);
  EXPECT_EQ(first.title, "ReportBuilder - Prova.rtm");
  EXPECT_EQ(first.file, tpl);
  // Compared as parsed JSON, so spacing and the order of keys in the file don't matter.
  EXPECT_EQ(first.root, QJsonDocument::fromJson(text.toUtf8()).object());
  EXPECT_LE((first.centre - w.screen()->availableGeometry().center()).manhattanLength(), 10);
  EXPECT_EQ(TemplateFilename, "Prova.rtm");
  // The template went into ppDisciplinare, whose pipeline is the module's query.
  plat::Report& disc = MDBReport->report("ppDisciplinare");
  EXPECT_EQ(disc.TemplateFile(), tpl);
  EXPECT_EQ(disc.Pipelines().value("dbpReseDiscAppo"), &MDBReport->Q("SQLReseDiscAppo"));
  EXPECT_EQ(QDir::currentPath(), cwd);
  EXPECT_EQ(QSettings(designer.iniFile, QSettings::IniFormat).value("Designer/Size").toSize(), QSize(640, 480));

  // The size it was closed at comes back, still centred.
  const Seen again = openWith(tpl, QSize(700, 500));
  ASSERT_TRUE(again.shown);
  // 640 x 480 was saved by the first closing. The 700 x 500 asked for this time is applied after
  // the size is noted, so it can't show here.
  EXPECT_EQ(again.size, QSize(640, 480));
  EXPECT_LE((again.centre - w.screen()->availableGeometry().center()).manhattanLength(), 10);
  EXPECT_TRUE(msgs.texts() == QStringList{"PERSONALIZZA STAMPE"}) << msgs.texts().join(" | ").toStdString();
}

// Opened from the main window on a template whose query no print has opened,
// the designer lists every column of the query and previews the account's
// rows; the query goes back closed.
TEST_F(MainMenuTest, TheDesignerOpenedFromTheMainWindowListsEveryColumnAndPreviewsTheRows) {
  seed::Add(main(), seed::Party{.id = 1, .name = "AGRARIA BIANCHI SRL", .kind = "CLI"});
  // A party of account 200, which must not turn up in the preview for account 100.
  seed::Add(main(), seed::Party{.id = 2, .account = 200, .name = "CANTINA DI UN ALTRO ACCOUNT", .kind = "CLI"});
  plat::ReportDesigner& designer = MDBReport->ppDesigner;
  designer.iniFile = dir.filePath("designer.ini");
  QDir().mkpath(dir.filePath("Reports"));
  const QString tpl = dir.filePath("Reports/ClientiFornitori.rtm");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SOLVARTA_SOURCE_DIR "/Reports/ClientiFornitori.rtm"), tpl));
  plat::DbQuery& query = MDBReport->Q("SQLCliFor");
  // The test is about a query not yet opened; if it were already active, the column list would
  // prove nothing.
  ASSERT_FALSE(query.Active());
  plat::DbQuery columns(&main(), &data->FDTransaction);
  // No seeded row has ID 0, so this yields the column names without any rows.
  columns.setSQL("SELECT * FROM ANACLIFOR WHERE ID = 0");
  columns.Open();
  const QStringList expected = columns.fieldNames();
  columns.Close();
  // Guards the later comparison: two empty lists would be equal too.
  ASSERT_GT(expected.size(), 10);

  TfrmMainMenuSV w;
  w.show();
  msgs.clear();
  msgs.files = {tpl};
  bool shown = false;
  QStringList listed;
  QString page;
  QTimer::singleShot(0, [&] {
    auto* ed = qobject_cast<plat::TfrmReportDesigner*>(designer.form());
    if (!ed) return;
    shown = true;
    for (int i = 0; i < ed->lstCampi->count(); ++i) listed << ed->lstCampi->item(i)->text();
    ed->btAnteprima->click();
    const auto previews = ed->findChildren<plat::ReportPreview*>();
    // The text is taken only when there is exactly one preview. Otherwise page stays empty and the
    // check for the seeded name fails.
    if (previews.size() == 1) page = previews[0]->pageText();
    ed->done(QDialog::Rejected);
  });
  w.imgPersonalizzaStampe->clicked();
  // Objects given to deleteLater are destroyed now, so the query's state is checked after the
  // designer and its preview are really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(shown);
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(page.contains("AGRARIA BIANCHI SRL")) << page.toStdString();
  EXPECT_FALSE(page.contains("UN ALTRO ACCOUNT")) << page.toStdString();
  EXPECT_FALSE(page.contains("DENOMINAZIONE")) << page.toStdString();
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(msgs.texts(), QStringList{"PERSONALIZZA STAMPE"});
}

TEST_F(MainMenuTest, ClosingDisconnectsTheDatabases) {
  TfrmMainMenuSV w;
  w.show();
  // Checked first, so that the lost connection below can only come from closing the window.
  ASSERT_TRUE(data->FDConnection.Connected());
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(data->FDConnection.Connected());
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the screen test a suite name of its own, by which it can
// be run or left out.
class MainWindowScreen : public MainMenuTest {};

// The widest empty strip between a shown panel and what stands next to it
// above, below and to its right (another box or the window's edge).
int widestGapAround(const QWidget* panel) {
  const QWidget* parent = panel->parentWidget();
  const QRect p = panel->geometry();
  // Starts from the distance to the parent's edges, which neighbours can only shorten. A panel
  // from 48 to 297 in a parent 1110 wide starts with 812 on its right; a box starting at 311
  // brings that down to 13.
  int above = p.top(), below = parent->height() - 1 - p.bottom(), right = parent->width() - 1 - p.right();
  // Only direct children share the panel's coordinates; a deeper widget's geometry is relative to
  // another parent.
  for (const QWidget* o : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (o == panel || o->isHidden()) continue;
    const QRect g = o->geometry();
    // A box counts as above or below only if it shares at least one column of pixels with the
    // panel. The test for the right side asks the same of rows.
    if (g.right() >= p.left() && g.left() <= p.right()) {
      if (g.bottom() < p.top()) above = std::min(above, p.top() - 1 - g.bottom());
      if (g.top() > p.bottom()) below = std::min(below, g.top() - 1 - p.bottom());
    }
    if (g.bottom() >= p.top() && g.top() <= p.bottom() && g.left() > p.right())
      right = std::min(right, g.left() - 1 - p.right());
  }
  // The largest of the three is returned, so one wide strip is enough to fail. The left isn't
  // measured: between two panels it is the left one's right side, and the first column starts 48
  // pixels in by design.
  return std::max({above, below, right});
}

}  // namespace

// The home panels take the room the window has, with the weather line or
// without it (no place chosen, as on a new installation), at the size the
// window opens with and maximised on the screen of the run.
TEST_F(MainWindowScreen, ThePanelsLeaveNoEmptyBand) {
  // The run without weather must come first, because the option added for the second stays in the
  // database.
  for (const bool weather : {false, true}) {
    if (weather) addOption("LuogoMeteoDefLuogo", "1");
    TfrmMainMenuSV w;
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.gbMeteo->isVisible(), weather);
    for (const bool maximised : {false, true}) {
      SCOPED_TRACE(std::string(weather ? "weather line" : "no weather line") + (maximised ? ", maximised" : ""));
      // The window is resized to the room the screen offers, not put in the maximised state, so
      // the layout is checked without relying on a window manager.
      if (maximised) resizeTo(w, testsupport::WindowRoom(&w).width(), testsupport::WindowRoom(&w).height());
      for (QGroupBox* gb : {w.gbSuperfici, w.gbAlertTratta, w.gbRaccolto, w.gbScadenze, w.gbLavorazioni,
                            w.gbMonitoraggi, w.gbCostiRicavi, w.gbBilancio}) {
        ASSERT_TRUE(gb->isVisible()) << gb->objectName().toStdString();
        // 13 pixels is the grid's own gap between panels, so anything wider is an empty band.
        EXPECT_LE(widestGapAround(gb), 13) << gb->objectName().toStdString() << " at " << w.width() << "x"
                                            << w.height();
      }
    }
  }
}
