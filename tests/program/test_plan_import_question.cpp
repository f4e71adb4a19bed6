// The cultivation plan's import asks whose plan it is: the question stands in
// front of the land browser and of the import's progress bar, and Enter, as a
// person presses it, answers the question instead of stopping the import.
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QProgressDialog>
#include <QTest>

#include "MainMenuTerreni.h"
#include "TourFixture.h"

using namespace tour_test;

namespace {

// The program's own dialogs for the question; the file choice and the
// confirmation to import are answered, messages only recorded.
class PlanImportDialogs : public plat::QtMessages {
 public:
  QString file;
  QStringList shown;
  void ShowMessage(const QString& text) override { shown << text; }
  QString OpenFileDialog(const QString&, const QString&, const QString&) override { return file; }
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    if (text.startsWith("Vuoi importare")) return plat::mbYes;
    return QtMessages::MessageDlg(text, type, buttons);
  }
};

TEST_F(Tour, ThePlanImportsQuestionIsInFrontAndEnterAnswersIt) {
  // A plan of the demonstration's first farm whose only unit is refused after
  // the question: the import stops there and writes nothing.
  QTemporaryDir files;
  const QString path = files.filePath("piano.csv");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("CUAA:  01234560520;;;;;;AZIENDA AGRICOLA POGGIO ALTO\r\n"
          "Prog. U.V.;Cod;Sez;Foglio;Part;Sub;Sup;Cond;Sesto;Ceppi;x;Anno;Data Imp.\r\n"
          "Comune 999999  BORGO SPERDUTO (XX) cod:Z999 \r\n"
          "1;0;A;12;346;;500;1;2x1;400;;2010;31/12/9999;1;0;1;1;450;123\r\n");
  f.close();
  PlanImportDialogs dialogs;
  dialogs.file = path;
  plat::SetMessages(&dialogs);
  const int plans = accsql::Scalar("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT").toInt();

  TfrmMainMenuTerreni browser(frmMainMenuSV);
  browser.show();
  QCoreApplication::processEvents();

  struct Seen {
    QString text;
    bool activeModal = false, active = false, defaultYes = false, onTheBar = false;
  } seen;
  // Looked at once the box has been up longer than a progress bar waits to show itself.
  QElapsedTimer up, waited;
  waited.start();
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // A question that never became the modal window: leave the import to its end.
      if (waited.elapsed() > 10000) poll.stop();
      return;
    }
    if (!up.isValid()) up.start();
    if (up.elapsed() < 600) return;
    poll.stop();
    seen.text = box->text();
    seen.activeModal = box->windowModality() == Qt::ApplicationModal;
    seen.active = QApplication::activeWindow() == box;
    seen.defaultYes = box->defaultButton() == box->button(QMessageBox::Yes);
    auto* bar = qobject_cast<QProgressDialog*>(box->parentWidget());
    seen.onTheBar = bar && bar->isVisible() && bar->parentWidget() == &browser;
    // The screen as a person sees it (under a window manager: QT_QPA_PLATFORM=xcb).
    if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
      QGuiApplication::primaryScreen()->grabWindow(0).save(keep + "/plan-import-question.png");
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    // Whatever had the key: the question does not stay open.
    if (QApplication::activeModalWidget() == box) box->reject();
  });
  poll.start();
  browser.imgImportaPCClick();
  poll.stop();
  plat::SetMessages(&msgs);

  EXPECT_EQ(seen.text.toStdString(), "Il Piano Colturale appartiene all'Azienda \r\nAZIENDA AGRICOLA POGGIO ALTO?");
  EXPECT_TRUE(seen.activeModal);
  EXPECT_TRUE(seen.active);
  EXPECT_TRUE(seen.defaultYes);
  EXPECT_TRUE(seen.onTheBar);
  // Enter said yes: the import went on to the unit, refused it and stored nothing.
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.last().contains("DATA_IMPIANTO")) << dialogs.shown.join(" | ").toStdString();
  EXPECT_EQ(accsql::Scalar("SELECT COUNT(*) FROM PIANO_COLTURALE WHERE ACCOUNT = :ACCOUNT").toInt(), plans);
  browser.reject();
}

}  // namespace
