// Helpers shared by the benchmark programs: timing, a raw read as the floor, statements.
#pragma once

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "DbConnection.h"
#include "DbQuery.h"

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
