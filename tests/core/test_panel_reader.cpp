// The home panels' readings on threads and connections of their own, side by
// side: what they read is painted on the window's thread, an error is shown
// without stopping the other panels, without a second attachment the panels
// read on the session's connection, and closing stops every reader at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "DBData.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "HomePanels.h"
#include "PanelReader.h"
#include "TestSupport.h"
#include "SeedRows.h"

using testsupport::Exec;

namespace {

class PanelReaderTest : public testsupport::CoreTest {
 protected:
  void TearDown() override {
    PanelReader::setReaders(0);
    testsupport::CoreTest::TearDown();
  }
  void wait(PanelReader& r) {
    QElapsedTimer t;
    t.start();
    while (r.reading() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
  }
  QObject window;
};

TEST_F(PanelReaderTest, ReadingsPaintOnTheWindowsThreadAndAnErrorStopsNoOtherPanel) {
  const QDate today = QDate::currentDate();
  for (int acc : {100, 200})
    seed::AddAlert(main(), acc, {{"ID", acc}, {"TIPO_ALERT", "REVISIONE"}, {"DESCRIZIONE", "X"},
        {"DATA_SCADENZA", today}, {"ATTIVO", "TRUE"}});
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
    // Painted as they come; the closing step after all.
    ASSERT_EQ(painted.size(), 3);
    EXPECT_EQ(painted.takeLast(), "fine");
    painted.sort();
    EXPECT_EQ(painted, (QStringList{"MONITORAGGI", "SCADENZE 1"}));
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

// With two readers the panels are read side by side: two readings each wait
// for the other to have begun, which one reader after the other never sees,
// and each reads on its own thread and attachment.
TEST_F(PanelReaderTest, ReadingsRunSideBySideEachOnItsOwnAttachment) {
  PanelReader::setReaders(2);
  std::atomic<int> begun{0};
  QStringList metOther;  // filled on the window's thread
  PanelReader reader(&window);
  auto reading = [&](const QString& name) {
    return [&, name]() -> PanelReader::Paint {
      ++begun;
      QElapsedTimer t;
      t.start();
      while (begun < 2 && t.elapsed() < 5000) QThread::msleep(2);
      const bool met = begun >= 2;
      plat::DbQuery q(&PanelDatabase(), &PanelTransaction());
      q.setSQL("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
      q.Open();
      const QString attachment = q.Fields(0).asString();
      const QThread* on = QThread::currentThread();
      return [&, name, met, attachment, on] {
        if (met) metOther << name + " " + attachment + " " + QString::number(quintptr(on));
      };
    };
  };
  reader.start(main(), {reading("A"), reading("B")}, [] {});
  wait(reader);
  ASSERT_EQ(metOther.size(), 2) << "one reading waited for the other to end";
  const QStringList a = metOther[0].split(' '), b = metOther[1].split(' ');
  EXPECT_NE(a[1], b[1]) << "one attachment";
  EXPECT_NE(a[2], b[2]) << "one thread";
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// Closing must not wait for a season's rows to be counted: the statements
// under way, of the one reader or of two side by side, are cancelled by the
// engine and their threads end at once.
TEST_F(PanelReaderTest, CancelStopsTheStatementsUnderWayAtOnce) {
  for (const int busy : {1, 2}) {
    SCOPED_TRACE(busy);
    PanelReader::setReaders(busy);
    bool painted = false;
    std::atomic<int> running{0};
    std::vector<PanelReader::Reading> readings;
    for (int i = 0; i < busy; ++i)
      readings.push_back([&]() -> PanelReader::Paint {
        ++running;
        // Minutes of counting on any machine.
        plat::DbQuery q(&PanelDatabase(), &PanelTransaction());
        q.setSQL("SELECT COUNT(*) FROM RDB$FIELDS a CROSS JOIN RDB$FIELDS b CROSS JOIN RDB$FIELDS c "
                 "CROSS JOIN RDB$FIELDS d");
        q.Open();
        return [&] { painted = true; };
      });
    readings.push_back([&] { return [&] { painted = true; }; });
    PanelReader reader(&window);
    reader.start(main(), std::move(readings), [&] { painted = true; });
    QElapsedTimer t;
    t.start();
    while (running < busy && t.elapsed() < 10000) QThread::msleep(5);
    ASSERT_EQ(running, busy);
    QThread::msleep(200);
    t.restart();
    reader.cancel();
    EXPECT_LT(t.elapsed(), 300);
    EXPECT_FALSE(reader.reading());
    QApplication::processEvents();
    EXPECT_FALSE(painted);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  }
}

}  // namespace
