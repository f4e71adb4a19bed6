// The home panels' readings on a thread and a connection of their own: what
// they read is painted on the window's thread, an error is shown without
// stopping the other panels, and without a second attachment the panels read
// on the session's connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "DBData.h"
#include "DbQuery.h"
#include "HomePanels.h"
#include "PanelReader.h"
#include "TestSupport.h"

using testsupport::Exec;

namespace {

class PanelReaderTest : public testsupport::CoreTest {
 protected:
  void wait(PanelReader& r) {
    QElapsedTimer t;
    t.start();
    while (r.reading() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
  }
  QObject window;
};

TEST_F(PanelReaderTest, ReadingsPaintInOrderOnTheWindowsThreadAndAnErrorStopsNoOtherPanel) {
  const QDate today = QDate::currentDate();
  for (int acc : {100, 200})
    Exec(main(), "INSERT INTO ALERT (ID, ACCOUNT, TIPO_ALERT, DESCRIZIONE, DATA_SCADENZA, ATTIVO) "
                 "VALUES (?, ?, 'REVISIONE', 'X', ?, 'TRUE')", {acc, acc, today});
  data->FDTransaction.Commit();

  struct Case {
    const char* name;
    QString database;  // "" = the session's own
    bool onItsOwnThread;
  };
  const Case cases[] = {
      {"a connection of its own", "", true},
      {"no second attachment", dir.filePath("missing.fdb"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgs.clear();
    plat::DbConnection like("panel-reader-like");
    for (auto it = main().params().begin(); it != main().params().end(); ++it) like.setParam(it.key(), it.value());
    if (!c.database.isEmpty()) like.setParam("Database", c.database);
    QStringList painted;
    QThread* readOn = nullptr;
    PanelReader reader(&window);
    reader.start(like,
                 {[&] {
                    readOn = QThread::currentThread();
                    const QList<ChartBar> bars = LoadScadenze(100, today);
                    return [&, bars] {
                      EXPECT_EQ(QThread::currentThread(), window.thread());
                      painted << "SCADENZE " + QString::number(bars.size());
                    };
                  },
                  []() -> PanelReader::Paint { throw plat::DbError("tabella ALERT in uso"); },
                  [&] { return [&] { painted << "MONITORAGGI"; }; }},
                 [&] { painted << "fine"; });
    EXPECT_TRUE(painted.isEmpty()) << "nothing is painted outside the event loop";
    wait(reader);
    EXPECT_EQ(painted, (QStringList{"SCADENZE 1", "MONITORAGGI", "fine"}));
    EXPECT_EQ(readOn != window.thread(), c.onItsOwnThread);
    EXPECT_EQ(msgs.texts(), QStringList{"Errore tabella ALERT in uso"});
  }
}

// A reading under way when the session's connection goes, or when the
// window lets its reader go, paints nothing.
TEST_F(PanelReaderTest, AReadingCancelledOrLetGoPaintsNothing) {
  for (const bool letGo : {false, true}) {
    SCOPED_TRACE(letGo ? "reader let go" : "reading cancelled");
    bool painted = false;
    {
      PanelReader reader(&window);
      reader.start(main(), {[&] { return [&] { painted = true; }; }}, [&] { painted = true; });
      if (!letGo) {
        reader.cancel();
        EXPECT_FALSE(reader.reading());
        QApplication::processEvents();
      }
    }
    QApplication::processEvents();
    EXPECT_FALSE(painted);
  }
}

// Closing must not wait for a season's rows to be counted: the statement
// under way is cancelled by the engine and the thread ends at once.
TEST_F(PanelReaderTest, CancelStopsAStatementUnderWayAtOnce) {
  bool painted = false;
  std::atomic<bool> running{false};
  PanelReader reader(&window);
  reader.start(main(),
               {[&]() -> PanelReader::Paint {
                 running = true;
                 // Minutes of counting on any machine.
                 plat::DbQuery q(&PanelDatabase(), &PanelTransaction());
                 q.setSQL("SELECT COUNT(*) FROM RDB$FIELDS a CROSS JOIN RDB$FIELDS b CROSS JOIN RDB$FIELDS c "
                          "CROSS JOIN RDB$FIELDS d");
                 q.Open();
                 return [&] { painted = true; };
               },
                [&] { return [&] { painted = true; }; }},
               [&] { painted = true; });
  QElapsedTimer t;
  t.start();
  while (!running && t.elapsed() < 10000) QThread::msleep(5);
  QThread::msleep(200);
  t.restart();
  reader.cancel();
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_FALSE(reader.reading());
  QApplication::processEvents();
  EXPECT_FALSE(painted);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

}  // namespace
