#pragma once
// Start-up's tests: the style kept for the test program, and the real
// program run on a fresh demonstration installation.
#include <QStyle>
#include <QApplication>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <QThread>
#include <csignal>
#include <sys/file.h>
#include <unistd.h>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DBVersion.h"
#include "Installation.h"
#include "LocalSettings.h"
#include "Login.h"
#include "MainMenuSV.h"
#include "Schema.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "SplashScreen.h"
#include "Startup.h"
#include "Styles.h"
#include "TestSupport.h"

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace startup_test {

// Styles change the whole test program: put the original back.
struct KeepAppStyle {
  QString style = QApplication::style()->name();
  QPalette palette = QApplication::palette();
  ~KeepAppStyle() {
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
  }
};

inline QString buildPath(const QString& rel) {
  return QDir(QCoreApplication::applicationDirPath()).filePath("../" + rel);
}

struct RunResult {
  bool finished = false;
  int exitCode = -1;
  QString out, err;
};

// The embedded engine traps SIGTERM, so a program that hangs is killed outright.
inline RunResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                            const QString& workDir, int timeoutMs) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(workDir);
  p.start(program, args);
  RunResult r;
  if (!p.waitForStarted(10000)) return r;
  r.finished = p.waitForFinished(timeoutMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

inline QString lineValue(const QString& out, const QString& key) {
  for (const QString& l : out.split('\n'))
    if (l.startsWith(key + "=")) return l.mid(key.size() + 1).trimmed();
  return QString("<missing %1>").arg(key);
}

// A small file system of its own (a RAM disk), for a disk that is read-only or
// full. Mounting needs root, as the CI has it.
class RamDisk {
 public:
  RamDisk(const QString& path, qint64 bytes) : path_(path) {
    QDir().mkpath(path);
    mounted_ = ::geteuid() == 0 &&
               QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1").arg(bytes), "tmpfs", path}) == 0;
  }
  ~RamDisk() {
    if (mounted_) QProcess::execute("umount", {"-l", path_});
  }
  bool mounted() const { return mounted_; }
  bool remount(const QString& options) { return QProcess::execute("mount", {"-o", "remount," + options, path_}) == 0; }

 private:
  QString path_;
  bool mounted_ = false;
};

class StartupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::exists(buildPath("solvarta"))) << buildPath("solvarta").toStdString();
    ASSERT_TRUE(QFile::exists(buildPath("db/solvarta-db")));
    // The municipalities list is the slow part of a new installation and is the
    // same file the templates hold: the tool keeps a file that exists.
    QDir().mkpath(dir.filePath("data"));
    CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
    ini = dir.filePath("config/solvarta.ini");
    env = QProcessEnvironment::systemEnvironment();
    env.insert("SOLVARTA_CONFIG", ini);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SOLVARTA_EXIT_AFTER_START", "1");
    env.insert("XDG_CONFIG_HOME", dir.filePath("xdg"));
    const RunResult demo = runProgram(buildPath("db/solvarta-db"), {"demo", dir.filePath("data"), ini}, env,
                                      dir.path(), 120000);
    ASSERT_TRUE(demo.finished && demo.exitCode == 0) << demo.out.toStdString() << demo.err.toStdString();
  }

  RunResult start() {
    return runProgram(buildPath("solvarta"), {"--supervisor=7", "--account=100"}, env, dir.path(), 120000);
  }

  QTemporaryDir dir;
  QString ini;
  QProcessEnvironment env;
};

}  // namespace startup_test
