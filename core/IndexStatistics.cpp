/*
 * Works on the Firebird index catalogue: one function recomputes the selectivity of the active
 * user indexes, the other checks that given indexes exist and are active. Both run on the caller's
 * connection.
 */
#include "IndexStatistics.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "DbConnection.h"

void RefreshIndexStatistics(plat::DbConnection& conn) {
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  QStringList names;
  if (q.exec("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
             "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"))
    while (q.next()) names << q.value(0).toString();
  // The result set is released before the same query object runs the SET STATISTICS statements.
  q.finish();
  for (const QString& name : names) {
    // A name read from the catalogue, quoted as the engine stores it.
    if (!q.exec("SET STATISTICS INDEX \"" + QString(name).replace('"', "\"\"") + "\"")) {
      qWarning("Statistiche dell'indice %s non aggiornate: %s", qUtf8Printable(name),
               qUtf8Printable(q.lastError().text()));
      // The first failure ends the loop, so later indexes keep their old figures.
      break;
    }
  }
}

// Compares a count with the list's size, so names must be distinct and spelled as in the
// catalogue: the same name twice counts 1 against 2 and gives false.
bool HasIndexes(plat::DbConnection& conn, const QStringList& names) {
  if (names.isEmpty()) return true;
  QStringList marks;
  for (qsizetype i = 0; i < names.size(); ++i) marks << "?";
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  if (!q.prepare("SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$INDEX_INACTIVE, 0) = 0"
                 " AND TRIM(RDB$INDEX_NAME) IN (" + marks.join(", ") + ")"))
    return false;
  for (const QString& n : names) q.addBindValue(n);
  return q.exec() && q.next() && q.value(0).toInt() == names.size();
}
