// The real program started on a fresh installation, embedded and on a server,
// and the files and disks it cannot use named in Italian.
#include "StartupFixture.h"

using namespace startup_test;

namespace {

// Compared whole, blank runs included, so a change of spacing in the caption fails the tests too.
// The server test expects the same text: where the main database lives must not show in the
// caption.
const char* kDemoCaption = "SOLVARTA CONNECTED BY         SUPERVISOR - SUPERVISORE DEMO        ACCOUNT - 100 - AZIENDA DEMO";

TEST_F(StartupProgram, ReachesTheMainWindowOnAFreshEmbeddedInstallation) {
  const RunResult r = start();
  // Checked before the rest because the exit code of a killed run says nothing about the program.
  // Both streams are printed to show how far it got.
  ASSERT_TRUE(r.finished) << "killed after the timeout\n" << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
  EXPECT_EQ(lineValue(r.out, "LBSERVER"), "LOCAL M.LOCAL S.PROD");
  EXPECT_EQ(lineValue(r.out, "MAIN_EMBEDDED"), "1");
  // Compared with the constant and not a literal number, so raising the schema version needs no
  // edit here.
  EXPECT_EQ(lineValue(r.out, "VERSIONE_DB"), QString::number(kCurrentSchemaVersion));
}

// Its heap in large pages where the system gives them on request; a tuning
// given in the environment is kept as it is.
TEST_F(StartupProgram, TakesLargePagesWhereTheSystemOffersThem) {
  QFile thp("/sys/kernel/mm/transparent_hugepage/enabled");
  // The kernel lists the modes with the active one in brackets, as in "always [madvise] never", so
  // the bracketed word tells the mode in force. If the file cannot be opened the value is false
  // and the first case expects no tuning.
  const bool onRequest = thp.open(QIODevice::ReadOnly) && thp.readAll().contains("[madvise]");
  const struct {
    QString given, used;
  } cases[] = {{{}, onRequest ? "glibc.malloc.hugetlb=1" : ""}, {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    // The first case needs the variable absent, so a value inherited from outside must go; the
    // removal also keeps one case from reaching the next.
    env.remove("GLIBC_TUNABLES");
    if (!c.given.isEmpty()) env.insert("GLIBC_TUNABLES", c.given);
    const RunResult r = start();
    ASSERT_TRUE(r.finished && r.exitCode == 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(lineValue(r.out, "MALLOC_TUNING"), c.used);
    EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
  }
}

TEST_F(StartupProgram, ACopiedDataFolderOpensItsOwnDatabases) {
  // The whole data folder copied elsewhere, and a configuration that names the copy.
  const QString copy = dir.filePath("copia/data");
  // cp puts "data" inside a destination that already exists, giving copia/data. Without this
  // folder the copy itself would be named "copia" and the path above would not exist.
  QDir().mkpath(dir.filePath("copia"));
  ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath("data"), dir.filePath("copia")}), 0);
  QFile in(ini);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(in.readAll());
  const QString copyIni = dir.filePath("copia/config/solvarta.ini");
  QDir().mkpath(QFileInfo(copyIni).absolutePath());
  QFile out(copyIni);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The key is matched together with its value, so other mentions of the folder stay as they are.
  // Were nothing replaced, the program would open the original and the MAIN_DATABASE check would
  // fail.
  out.write(QString(text).replace("DataFolder=" + dir.filePath("data"), "DataFolder=" + copy).toUtf8());
  // Closed before the start, or the text could still sit in the buffer when the program reads the
  // file.
  out.close();
  env.insert("SOLVARTA_CONFIG", copyIni);
  const RunResult r = start();
  ASSERT_TRUE(r.finished) << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The original and the copy both exist with the same content, so the caption cannot tell them
  // apart; the printed path does.
  EXPECT_EQ(lineValue(r.out, "MAIN_DATABASE"), QDir(copy).filePath("db_clienti/100/100-main.fdb"));
  EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
}

TEST_F(StartupProgram, EndsNormallyOnSigterm) {
  // The desktop session ending sends SIGTERM: the program closes its databases and quits.
  env.insert("SOLVARTA_EXIT_AFTER_START", "wait");
  // Driven by hand and not through start(), because the signal must arrive while the program is
  // still running.
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  ASSERT_TRUE(p.waitForStarted(10000));
  QByteArray out;
  QElapsedTimer t;
  t.start();
  // The wait ends at the marker, after 120 seconds, or when the program dies, which saves the rest
  // of the two minutes. Output is accumulated because a read may split the marker, as "STAR" and
  // then "TED".
  while (!out.contains("STARTED") && t.elapsed() < 120000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(1000);
    out += p.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains("STARTED")) << out.toStdString() << p.readAllStandardError().toStdString();
  p.terminate();
  const bool ended = p.waitForFinished(30000);
  // Killed before the assert leaves the test, so that a program deaf to the signal does not go on
  // holding the databases.
  if (!ended) p.kill();
  ASSERT_TRUE(ended) << "the program ignored SIGTERM";
  // ENDED can be printed after the loop's last read, so what is left in the pipe is added before
  // the check.
  out += p.readAllStandardOutput();
  // Qt reports a process killed by a signal as CrashExit. NormalExit therefore shows that the
  // program handled SIGTERM and left by itself, and it gives the exit code below its meaning.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("ENDED")) << out.toStdString();
}

// Run as root without being told to leave the web engine's sandbox off, the
// program opens the field dashboard with its web view and keeps running.
TEST_F(StartupProgram, AWebViewOpenedAsRootLeavesTheProgramRunning) {
  if (::geteuid() != 0) GTEST_SKIP() << "the web engine's sandbox refuses only root";
  // Removed in case the surrounding environment sets it; with it present the run would not show
  // that the program copes as root by itself.
  env.remove("QTWEBENGINE_DISABLE_SANDBOX");
  env.insert("SOLVARTA_EXIT_AFTER_START", "wait");
  env.insert("SOLVARTA_OPEN_AFTER_START", "106");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  ASSERT_TRUE(p.waitForStarted(10000));
  QByteArray out;
  QElapsedTimer t;
  t.start();
  // Waits for the marker without a class name: if another window opens, the loop ends at once and
  // the next check prints what was opened.
  while (!out.contains("OPENED=") && t.elapsed() < 120000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(200);
    out += p.readAllStandardOutput();
  }
  EXPECT_TRUE(out.contains("OPENED=TfrmControlloVisivo")) << out.toStdString() << p.readAllStandardError().toStdString();
  // The web engine's processes start with the view and its page.
  EXPECT_FALSE(p.waitForFinished(5000)) << p.readAllStandardError().toStdString();
  p.terminate();
  const bool ended = p.waitForFinished(30000);
  if (!ended) p.kill();
  EXPECT_TRUE(ended);
  EXPECT_EQ(p.exitCode(), 0);
}

// Starts the program and reads its log until the message shown (it waits for
// the user) holds `text`; then the desktop ends it.
QString shownAtStart(const QProcessEnvironment& env, const QString& workDir, const QString& text) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(workDir);
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  // A text that holds none of the expected messages, so the caller's check fails and prints the
  // reason.
  if (!p.waitForStarted(10000)) return "<not started>";
  QByteArray err;
  QElapsedTimer t;
  t.start();
  // The whole log is decoded again at each turn, because a read can stop inside the message or
  // between the two bytes of a letter such as "è".
  while (!QString::fromUtf8(err).contains(text) && t.elapsed() < 60000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(200);
    err += p.readAllStandardError();
  }
  p.terminate();
  // A program held by an open message may not leave on the signal; how it ends is not part of what
  // the callers check.
  if (!p.waitForFinished(5000)) p.kill();
  // Adds what was logged after the last read, so callers can look for words that follow the text
  // waited for.
  err += p.readAllStandardError();
  return QString::fromUtf8(err);
}

TEST_F(StartupProgram, FilesThatCannotBeUsedAreNamedInItalianWithWhatToDo) {
  // Must come before the copies below: the three environments of this test are all made from env.
  env.remove("SOLVARTA_EXIT_AFTER_START");
  // The configuration.
  QProcessEnvironment nowhere = env;
  nowhere.insert("SOLVARTA_CONFIG", dir.filePath("manca/solvarta.ini"));
  QString err = shownAtStart(nowhere, dir.path(), "SOLVARTA_CONFIG");
  EXPECT_TRUE(err.contains("File di configurazione non trovato: " + dir.filePath("manca/solvarta.ini"))) << err.toStdString();
  // The setting names a folder, and solvarta.ini inside it is made a folder as well. It exists but
  // cannot be read as a file, even by root, whom permission bits would not stop.
  QDir().mkpath(dir.filePath("cartella.ini"));
  QProcessEnvironment unreadable = env;
  unreadable.insert("SOLVARTA_CONFIG", dir.filePath("cartella.ini"));
  QDir().mkpath(dir.filePath("cartella.ini/solvarta.ini"));
  err = shownAtStart(unreadable, dir.path(), "renderlo leggibile");
  EXPECT_TRUE(err.contains("File di configurazione non leggibile: " + dir.filePath("cartella.ini/solvarta.ini")))
      << err.toStdString();

  // The databases on a disk that is read-only.
  RamDisk ro(dir.filePath("ro"), 64 << 20);
  // The configuration checks above have run by now, so a failure among them still counts even
  // without root.
  if (!ro.mounted()) GTEST_SKIP() << "a read-only disk needs root to mount";
  for (const QString& f : QDir(dir.filePath("data")).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(dir.filePath("data/" + f), dir.filePath("ro/" + f)));
  QDir().mkpath(dir.filePath("ro/db_clienti"));
  ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath("data/db_clienti/100"), dir.filePath("ro/db_clienti/")}), 0);
  // Filled while still writable and switched afterwards; in the opposite order the copies would
  // fail.
  ASSERT_TRUE(ro.remount("ro"));
  QFile in(ini);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(in.readAll());
  // Replaces the folder wherever the text mentions it, unlike the copied-folder test, which
  // changes the DataFolder entry alone.
  text.replace(dir.filePath("data"), dir.filePath("ro"));
  const QString roIni = dir.filePath("ro.ini");
  QFile out(roIni);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text.toUtf8());
  out.close();
  QProcessEnvironment readOnly = env;
  readOnly.insert("SOLVARTA_CONFIG", roIni);
  err = shownAtStart(readOnly, dir.path(), "sola lettura");
  EXPECT_TRUE(err.contains("Il database «" + dir.filePath("ro/ACCOUNT_DB.FDB") + "» è in sola lettura")) << err.toStdString();
  EXPECT_FALSE(err.contains("no permission")) << err.toStdString();
}

// The product register loaded onto a disk that fills: the message names the
// database and the disk, and not one product is written.
TEST_F(StartupProgram, AProductLoadOntoAFullDiskWritesNothing) {
  const qint64 size = QFileInfo(dir.filePath("data/COMUNI.FDB")).size();
  // 512 << 10 is 524288 bytes, half a megabyte of room beyond the database itself, far less than
  // the load below needs.
  RamDisk small(dir.filePath("small"), size + (512 << 10));
  if (!small.mounted()) GTEST_SKIP() << "a small disk needs root to mount";
  const QString comuni = dir.filePath("small/COMUNI.FDB");
  ASSERT_TRUE(QFile::copy(dir.filePath("data/COMUNI.FDB"), comuni));
  // The connection lives inside the call, so it is gone before the loader opens the same file and
  // is made anew for the second count.
  auto products = [&] {
    plat::DbConnection c("full-disk-count");
    c.setParam("Database", comuni);
    c.setParam("Protocol", "Local");
    c.Connect();
    return Scalar(c, "SELECT COUNT(*) FROM FITOFARMACI").toInt();
  };
  const int before = products();
  // The header line comes from the reference sample, so the test file has the columns of a real
  // register without repeating them here.
  QFile sample(QDir(QCoreApplication::applicationDirPath()).filePath("../../db/reference/fitofarmaci_sample.csv"));
  QByteArray head;
  if (sample.open(QIODevice::ReadOnly)) head = sample.readLine();
  ASSERT_FALSE(head.isEmpty()) << sample.fileName().toStdString();
  QFile csv(dir.filePath("registro.csv"));
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write(head);
  // Codes run from 800000 to 819999 without repeats. At over 200 bytes a row this makes more than
  // 4 MB of text.
  for (int i = 0; i < 20000; ++i)
    csv.write(QString("%1;PRODOTTO DI PROVA %1 CON UN NOME LUNGO;DITTA DI PROVA S.R.L.;VIA DELLE PROVE, 1;31000;TREVISO;"
                      "TREVISO;-;-;-;-;10/01/2015;31/12/2030;H410;FUNGICIDA;WG;GRANULI IDRODISPERSIBILI;"
                      "COPPER OXYCHLORIDE;20;NO;NO;NO;Autorizzato;-;-;-\r\n")
                  .arg(800000 + i)
                  .toUtf8());
  csv.close();
  const RunResult r =
      runProgram(buildPath("db/solvarta-db"), {"fitofarmaci", comuni, csv.fileName()}, env, dir.path(), 120000);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains("Il disco che contiene il database «" + comuni + "» è pieno")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("No space left")) << r.err.toStdString();
  // The disk grows to the database size plus 64 MB before the count, so that the counting
  // connection is not itself stopped by the lack of room.
  ASSERT_TRUE(small.remount(QString("size=%1").arg(size + (64 << 20))));
  // Equality with the earlier count also catches a load that kept the rows written before the disk
  // filled.
  EXPECT_EQ(products(), before);
}

// The same installation, with the account's main database on the CI's server.
class StartupProgramServer : public StartupProgram {
 protected:
  void SetUp() override {
    host = qEnvironmentVariable("SOLVARTA_TEST_FB_HOST");
    folder = qEnvironmentVariable("SOLVARTA_TEST_FB_DIR");
    pwd = qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD");
    // Decided before the base SetUp, so no installation is built for a test that will not run. An
    // empty password is let through.
    if (host.isEmpty() || folder.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    StartupProgram::SetUp();
  }
  QString host, folder, pwd;
};

TEST_F(StartupProgramServer, ReachesTheMainWindowWithTheMainDatabaseOnTheServer) {
  // The process id keeps runs that share the server's folder apart. The path is used both by the
  // server and by QFile here, so it must mean the same file to both.
  const QString file = folder + "/startup-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
  QFile::remove(file);
  plat::CreateFirebirdDatabase(file, host, 3050, "SYSDBA", pwd);
  // Removes the database on the way out, also when an ASSERT leaves the test early. Declared
  // before the connections, it is destroyed after them.
  struct Cleanup {
    QString f;
    ~Cleanup() { QFile::remove(f); }
  } cleanup{file};
  {
    plat::DbConnection c("startup-server-schema");
    c.setParam("Server", host);
    c.setParam("Protocol", "TCPIP");
    c.setParam("Database", file);
    c.setParam("Password", pwd);
    c.setParam("Port", "3050");
    c.Connect();
    db::RunMainScripts(c);
  }
  {
    plat::DbConnection c("startup-server-accounts");
    ConnectLocal(c, dir.filePath("data/ACCOUNT_DB.FDB"));
    // Points account 100 at the server in the local ACCOUNT table. The three values are bound in
    // the order of the question marks: host, path, password.
    Exec(c,
         "UPDATE ACCOUNT SET PROTOCOL = 'TCPIP', DB_MAIN_SERVER = ?, DB_MAIN_PATH = ?, DB_MAIN_USERNAME = 'SYSDBA', "
         "DB_MAIN_PASSWORD = ?, PORTA_SERVER_DB = '3050' WHERE COD_ACCOUNT = 100",
         {host, file, pwd});
  }
  const RunResult r = start();
  ASSERT_TRUE(r.finished) << "killed after the timeout\n" << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
  // Against the embedded run the first two words change, LOCAL to TCPIP and M.LOCAL to M.PROD,
  // while S.PROD stays: just the main database has moved.
  EXPECT_EQ(lineValue(r.out, "LBSERVER"), "TCPIP M.PROD S.PROD");
  EXPECT_EQ(lineValue(r.out, "MAIN_EMBEDDED"), "0");
  EXPECT_EQ(lineValue(r.out, "VERSIONE_DB"), QString::number(kCurrentSchemaVersion));
}

}  // namespace
