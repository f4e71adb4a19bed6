#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QStyle>
#include <iostream>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ScreenCheck.h"
#include "ScreenFit.h"
#include "Styles.h"

namespace {

// Off screen, windows open on one screen of SOLVARTA_TEST_SCREEN ("1366x768";
// 1600x1000 when unset), as on a person's screen, instead of Qt's 800×600.
// The configuration goes into QT_QPA_PLATFORM, so programs the tests start
// get the same screen.
void UseTestScreen(const QTemporaryDir& dir) {
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
  static const QRegularExpression size(R"(^(\d+)x(\d+)$)");
  const QRegularExpressionMatch m = size.match(qEnvironmentVariable("SOLVARTA_TEST_SCREEN", "1600x1000"));
  const int width = m.hasMatch() ? m.captured(1).toInt() : 1600, height = m.hasMatch() ? m.captured(2).toInt() : 1000;
  QFile f(dir.filePath("screen.json"));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(QString(R"({"screens": [{"name": "prova", "x": 0, "y": 0, "width": %1, "height": %2,)"
                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
              .arg(width)
              .arg(height)
              .toUtf8());
  f.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + f.fileName()).toLocal8Bit());
}

// SOLVARTA_TEST_FONTS="sans,monospace" names the families the run must use: a
// run meant to check other fonts fails when they are not installed, instead
// of checking the usual ones again.
bool UsesTheTestFonts() {
  const QStringList want = qEnvironmentVariable("SOLVARTA_TEST_FONTS").split(',', Qt::SkipEmptyParts);
  if (want.isEmpty()) return true;
  const QStringList have = {QFontInfo(QApplication::font()).family(),
                            QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()};
  if (have.mid(0, int(want.size())) == want) return true;
  std::cerr << "Caratteri di prova non disponibili: attesi " << want.join(", ").toStdString() << ", in uso "
            << have.join(", ").toStdString() << std::endl;
  return false;
}

// A suite that looks at windows as a person sees them ("...Screen") runs
// under the style the program starts with, whatever the tests before it in
// its shard left applied (another style, or Qt's own put back by hand), and
// leaves the look as it found it for the tests after it.
class ScreenLook : public ::testing::EmptyTestEventListener {
 public:
  ScreenLook() : qtStyle_(QApplication::style()->name()) {}
  void OnTestStart(const ::testing::TestInfo& test) override {
    screen_ = QString::fromLatin1(test.test_suite_name()).endsWith("Screen");
    if (!screen_) return;
    found_ = testsupport::ProgramStyleInForce() ? CurrentVisualStyle() : QString();
    palette_ = QApplication::palette();
    ApplyVisualStyle("Onyx Blue");
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!screen_) return;
    if (!found_.isEmpty()) {
      ApplyVisualStyle(found_);
      return;
    }
    QApplication::setStyle(qtStyle_);
    QApplication::setPalette(palette_);
  }

 private:
  const QString qtStyle_;
  bool screen_ = false;
  QString found_;  // the program's style in force before the suite's test; empty: Qt's own
  QPalette palette_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  const QTemporaryDir screen;
  UseTestScreen(screen);
  // The embedded browser runs as root here, where its sandbox cannot start.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // As the program does: windows open whole on the screen.
  plat::InstallScreenFit(&app);
  if (!UsesTheTestFonts()) return 1;
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenLook);
  return RUN_ALL_TESTS();
}
