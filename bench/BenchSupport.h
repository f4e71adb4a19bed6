// Helpers shared by the benchmark programs: timing, a raw read as the floor, statements.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#include "DbConnection.h"
#include "DbQuery.h"
#include "Modules.h"

namespace bench {

using plat::DbConnection;
using plat::DbError;

inline volatile qint64 g_readSink = 0;

inline void exec(DbConnection& c, const QString& sql, const QVariantList& v = {}) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql)) throw DbError(q.lastError().databaseText() + " " + sql);
  for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
  if (!q.exec()) throw DbError(q.lastError().databaseText() + " " + sql);
}

// The hours' all-persons totals the start-up upgrade adds to the base schema:
// every hours total and print reads them.
inline void addHoursTotals(DbConnection& c) {
  exec(c, "ALTER TABLE ORE_OPERATORI ADD ORE_GIORNO_ALL_TOT_S VARCHAR(16), ADD ORE_GIORNO_ALL_TOT_DT VARCHAR(32), "
          "ADD COSTO_GG_ALL_TOT DECIMAL(8,2), ADD RETRIBUZIONE_GG_ALL_TOT DECIMAL(8,2), ADD OPERATORI INTEGER");
}

// Runs body connected to `work`, a fresh copy of `prepared`: each run of an
// alternated pair starts from the same database.
inline void onFreshCopy(DbConnection& conn, const QString& prepared, const QString& work,
                        const std::function<void()>& body) {
  QFile::remove(work);
  if (!QFile::copy(prepared, work)) throw DbError("cannot copy the prepared database");
  // The copy's pages on their way to the disk, and the last run's, would
  // otherwise slow the synchronous writes of whichever run comes next.
  ::sync();
  conn.setParam("Database", work);
  conn.Connect();
  body();
  conn.Disconnect();
}

// Best of `runs`: the least disturbed by other work on the machine.
inline double timeBest(const std::function<void()>& body, int runs = 3) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    body();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  return *std::min_element(ms.begin(), ms.end());
}

// The same with a preparation before each run that is not timed.
inline double timeBest(const std::function<void()>& before, const std::function<void()>& body, int runs = 3) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    before();
    QElapsedTimer t;
    t.start();
    body();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  return *std::min_element(ms.begin(), ms.end());
}

// Every value of every row, forward only: the floor a list is measured against.
inline int rawRead(DbConnection& c, const QString& sql, const QVariantList& positional,
                   const QVariantMap& named = {}) {
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw DbError(q.lastError().databaseText());
  for (int i = 0; i < positional.size(); ++i) q.bindValue(i, positional[i]);
  for (auto it = named.cbegin(); it != named.cend(); ++it) q.bindValue(":" + it.key(), it.value());
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  const int cols = q.record().count();
  int n = 0;
  while (q.next()) {
    for (int i = 0; i < cols; ++i) g_readSink = g_readSink + q.value(i).isNull();
    ++n;
  }
  return n;
}

inline void line(const char* what, double ms, double raw, int rows) {
  std::printf("%-40s %9.1f ms   raw %9.1f ms   ratio %5.2f   rows %d\n", what, ms, raw, raw > 0 ? ms / raw : 0.0,
              rows);
  std::fflush(stdout);
}

// A module window opened through its opener, as the menu opens it: `shown`
// runs once the window is up (it brings the list forward and paints it); the
// time is from the opener's call to the end of `shown`, and `after`, not
// timed, looks at the window before it closes.
inline double timeModule(const QString& module, const std::function<void(QWidget*)>& shown,
                         const std::function<void(QWidget*)>& after = {}) {
  QElapsedTimer t;
  double ms = -1;
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    shown(w);
    ms = t.nsecsElapsed() / 1e6;
    if (after) after(w);
    w->close();
  });
  t.start();
  if (!OpenModule(module, nullptr)) throw DbError("no opener for " + module);
  if (ms < 0) throw DbError(module + " did not open");
  return ms;
}

inline double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// A figure of the process's status in KB ("VmRSS:" now, "VmHWM:" its peak).
inline long statusKb(const char* key) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(key)) return l.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
  return 0;
}

// Rows of a window's data set whose field starts with `mark`: the other
// account's rows carry it, so any found were fetched by mistake.
inline int rowsMarked(plat::DbQuery& q, const QString& field, const QString& mark) {
  const int col = q.fieldIndex(field);
  int n = 0;
  for (int r = 0; r < q.RecordCount(); ++r) n += q.valueAt(r, col).toString().startsWith(mark);
  return n;
}

// The same for the rows a grid shows: a row counts once when any of its
// first `cols` columns starts with `mark`.
inline int gridRowsMarked(const QAbstractItemModel& g, const QString& mark, int cols = 1) {
  int n = 0;
  for (int r = 0; r < g.rowCount(); ++r)
    for (int c = 0; c < cols; ++c)
      if (g.index(r, c).data().toString().startsWith(mark)) {
        ++n;
        break;
      }
  return n;
}

// Resident memory of the process now, in KB.
inline long rssKb() { return statusKb("VmRSS:"); }

// What a window's grid showed while the window was open.
struct GridSeen {
  int listed = 0;
  long keptKb = 0;  // resident memory grown since the step began
  int marked = 0;   // rows whose first `markCols` columns start with the mark
};

// A module window timed as it opens and paints its list, its grid `grid`
// looked at before it closes.
inline double timeGridModule(const QString& module, const QString& grid, const QString& mark, int markCols,
                             long rssBefore, GridSeen& seen) {
  return timeModule(
      module,
      [](QWidget* w) {
        QApplication::processEvents();
        g_readSink = g_readSink + w->grab().width();
      },
      [&](QWidget* w) {
        const QAbstractItemModel* g = w->findChild<QAbstractItemView*>(grid)->model();
        seen.listed = g->rowCount();
        seen.keptKb = rssKb() - rssBefore;
        seen.marked = gridRowsMarked(*g, mark, markCols);
      });
}

// A floor read and a window step taken in turns: the machine's other work
// weighs on both alike, so the median of the pairs' ratios is the figure.
struct Alternated {
  std::vector<double> raws, wins, pairs;
  double raw() const { return medianOf(raws); }
  double win() const { return medianOf(wins); }
  // The window's line against the floor, then the pairs' median ratio.
  void print(const char* what, int rows, int pad = 40) const {
    line(what, win(), raw(), rows);
    std::printf("%-*s median ratio of %d alternated pairs %5.2f\n", pad, "", int(pairs.size()), medianOf(pairs));
  }
};

// `times` pairs of `floor` (timed once) and `window`, which is handed the
// resident memory in KB taken just before it, freed memory given back first,
// and returns its own time in ms.
inline Alternated alternate(const std::function<void()>& floor, const std::function<double(long rssBefore)>& window,
                            int times = 5) {
  Alternated a;
  for (int i = 0; i < times; ++i) {
    a.raws.push_back(timeBest(floor, 1));
    malloc_trim(0);
    a.wins.push_back(window(rssKb()));
    a.pairs.push_back(a.wins.back() / a.raws.back());
  }
  return a;
}

// The first argument as a count: at least `least`, `fallback` when absent.
inline int countArg(int argc, char** argv, int fallback, int least) {
  return argc > 1 ? std::max(least, atoi(argv[1])) : fallback;
}

// Runs a benchmark; a database error ends it with its text and 1.
inline int guarded(const std::function<int()>& run) {
  try {
    return run();
  } catch (const DbError& e) {
    std::printf("error: %s\n", qPrintable(e.text()));
    return 1;
  }
}

}  // namespace bench
