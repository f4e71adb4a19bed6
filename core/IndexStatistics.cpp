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
  q.finish();
  for (const QString& name : names) {
    // A name read from the catalogue, quoted as the engine stores it.
    if (!q.exec("SET STATISTICS INDEX \"" + QString(name).replace('"', "\"\"") + "\"")) {
      qWarning("Statistiche dell'indice %s non aggiornate: %s", qUtf8Printable(name),
               qUtf8Printable(q.lastError().text()));
      break;
    }
  }
}
