// The real program told to end or closed, whatever it is doing: it ends at
// once and leaves the databases free.
#include "StartupFixture.h"

using namespace startup_test;

namespace {

// The program told to end (the desktop session's SIGTERM, Ctrl+C's SIGINT) or
// closed, whatever it is doing, ends within two seconds with status 0 and
// leaves the databases free: the next process attaches at once.
class EndingProgram : public StartupProgram {
 protected:
  struct Running {
    std::unique_ptr<QProcess> p;
    QByteArray out;
  };
  Running startWaiting(int module = 0, bool exitAtStart = false) {
    Running r{std::make_unique<QProcess>(), {}};
    QProcessEnvironment e = env;
    e.insert("SOLVARTA_EXIT_AFTER_START", exitAtStart ? "1" : "wait");
    if (module) e.insert("SOLVARTA_OPEN_AFTER_START", QString::number(module));
    r.p->setProcessEnvironment(e);
    r.p->setWorkingDirectory(dir.path());
    r.p->start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
    EXPECT_TRUE(r.p->waitForStarted(10000));
    const QByteArray until = module ? "OPENED=" : "STARTED";
    QElapsedTimer t;
    t.start();
    while (!r.out.contains(until) && t.elapsed() < 120000 && r.p->state() == QProcess::Running) {
      r.p->waitForReadyRead(200);
      r.out += r.p->readAllStandardOutput();
    }
    EXPECT_TRUE(r.out.contains(until)) << r.out.toStdString() << r.p->readAllStandardError().toStdString();
    return r;
  }
  // Milliseconds the program took to end, -1 when it had to be killed.
  static qint64 waitEnd(Running& r, const QElapsedTimer& since) {
    const bool ended = r.p->waitForFinished(10000);
    const qint64 ms = since.elapsed();
    r.out += r.p->readAllStandardOutput();
    if (!ended) {
      r.p->kill();
      r.p->waitForFinished(5000);
      return -1;
    }
    return ms;
  }
  void expectDatabasesFree() {
    QElapsedTimer t;
    t.start();
    plat::DbConnection c("after-ending");
    c.setParam("Database", dir.filePath("data/db_clienti/100/100-main.fdb"));
    c.setParam("Protocol", "Local");
    c.Connect();
    c.Disconnect();
    plat::DbConnection a("after-ending-accounts");
    a.setParam("Database", dir.filePath("data/ACCOUNT_DB.FDB"));
    a.setParam("Protocol", "Local");
    a.Connect();
    a.Disconnect();
    EXPECT_LT(t.elapsed(), 2000) << "the databases were still held";
  }
};

TEST_F(EndingProgram, ASignalEndsItWithinTwoSecondsWhateverIsOpen) {
  struct Case {
    const char* name;
    int signal;
    int afterMs;
    int module;  // a module window open, as its icon opens it
  };
  const Case cases[] = {
      {"SIGTERM at once", SIGTERM, 0, 0},
      {"SIGINT at once", SIGINT, 0, 0},
      {"SIGTERM after 1 s", SIGTERM, 1000, 0},
      {"SIGINT after 1 s", SIGINT, 1000, 0},
      {"SIGTERM after 5 s", SIGTERM, 5000, 0},
      {"SIGTERM with the register window open", SIGTERM, 1000, 104},
      {"SIGINT with the land window open", SIGINT, 500, 101},
      {"SIGTERM with the registries window open", SIGTERM, 1000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running r = startWaiting(c.module);
    if (HasFailure()) return;
    QThread::msleep(c.afterMs);
    QElapsedTimer since;
    since.start();
    ::kill(pid_t(r.p->processId()), c.signal);
    // A second signal while it ends changes nothing.
    QThread::msleep(20);
    ::kill(pid_t(r.p->processId()), c.signal);
    const qint64 ms = waitEnd(r, since);
    ASSERT_GE(ms, 0) << "killed: it did not end\n" << r.out.toStdString();
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(r.p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(r.p->exitCode(), 0) << r.p->readAllStandardError().toStdString();
    EXPECT_TRUE(r.out.contains("ENDED")) << r.out.toStdString();
    expectDatabasesFree();
  }
}

// A season of 100 000 rows of each kind the home panels count: the window is
// told to end, or closed, while they are still being read.
TEST_F(EndingProgram, EndsAtOnceWhileTheHomePanelsReadASeason) {
  {
    plat::DbConnection c("fill-season");
    c.setParam("Database", dir.filePath("data/db_clienti/100/100-main.fdb"));
    c.setParam("Protocol", "Local");
    c.Connect();
    Exec(c, R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < 100000) DO
  BEGIN
    INSERT INTO ALERT (ID, ACCOUNT, FROM_TABLE, TIPO_ALERT, DESCRIZIONE, ATTIVO, DATA_SCADENZA)
    VALUES (50000000 + :I, 100, 'T' || MOD(:I, 4), 'TIPO ' || MOD(:I / 4, 10), 'DOCUMENTO ' || :I, 'TRUE',
        CURRENT_DATE + 30 - MOD(:I, 900));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, FITOFARMACO, TP_T_RAGGRUPPAMENTO, NOME_PRODOTTO, COSTO_FITO_UM,
        QTA_TOT, SUPERFICIE, COSTO_TOTALE)
    VALUES (100, CURRENT_DATE - MOD(:I * 7, 365), CURRENT_DATE - MOD(:I * 7, 365), 1, 'TR;' || (:I / 4), 'PRODOTTO',
        2.5, 12, 5000, 30.5);
    I = I + 1;
  END
END)");
    c.db().commit();
    c.Disconnect();
  }
  struct Case {
    const char* name;
    int signal;  // 0: the main window is closed
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}, Case{"closed", 0}}) {
    SCOPED_TRACE(c.name);
    QElapsedTimer since;
    Running r = startWaiting(0, c.signal == 0);
    if (HasFailure()) return;
    since.start();
    if (c.signal) ::kill(pid_t(r.p->processId()), c.signal);
    const qint64 ms = waitEnd(r, since);
    ASSERT_GE(ms, 0) << "killed: it did not end";
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(r.p->exitCode(), 0) << r.p->readAllStandardError().toStdString();
    expectDatabasesFree();
  }
}

// A process stuck in the engine keeps its start-up lock: the next start says
// so within seconds instead of waiting on it for ever.
TEST_F(EndingProgram, AStartAfterAStuckProcessSaysWhoHoldsTheDatabases) {
  const QString lockDir = dir.filePath("engine-lock");
  QDir().mkpath(lockDir);
  QFile lock(lockDir + "/fb_init");
  ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(lock.handle(), LOCK_EX), 0);
  env.insert("FIREBIRD_LOCK", lockDir);
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  QElapsedTimer t;
  t.start();
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  ASSERT_TRUE(p.waitForStarted(10000));
  QByteArray err;
  while (!err.contains("tiene occupati i database") && t.elapsed() < 20000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(200);
    err += p.readAllStandardError();
  }
  EXPECT_LT(t.elapsed(), 10000);
  const QString text = QString::fromUtf8(err);
  EXPECT_TRUE(text.contains("processo " + QString::number(QCoreApplication::applicationPid()))) << err.toStdString();
  EXPECT_TRUE(text.contains("kill -9")) << err.toStdString();
  // The message stays up until the user answers; the desktop ending it closes it too.
  p.terminate();
  EXPECT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitCode(), 1);
  ::flock(lock.handle(), LOCK_UN);
}

}  // namespace
