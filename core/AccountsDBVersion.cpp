#include "AccountsDBVersion.h"

#include <QStringList>

#include "DBData.h"
#include "Messages.h"

using plat::DbConnection;
using plat::DbError;
using plat::DbQuery;

namespace {

bool IndexExists(DbConnection& c, const QString& name) {
  DbQuery q(&c, nullptr);
  q.setSQL("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME");
  q.ParamByName("NAME").setAsString(name);
  q.Open();
  return q.Fields(0).asInteger() > 0;
}

// Names that more than one user holds, letter case ignored: one line per name
// with every spelling and user ID, for whoever has to mend them.
QStringList DoubledAppUserNames(DbConnection& c) {
  DbQuery q(&c, nullptr);
  q.setSQL(
      "SELECT UPPER(EMAIL) AS NOME, EMAIL, ID FROM UTENTE WHERE UPPER(EMAIL) IN"
      " (SELECT UPPER(EMAIL) FROM UTENTE WHERE EMAIL IS NOT NULL GROUP BY UPPER(EMAIL) HAVING COUNT(*) > 1)"
      " ORDER BY 1, ID");
  q.Open();
  QStringList lines;
  QString current;
  QStringList users;
  auto flush = [&] {
    if (!users.isEmpty()) lines << "- " + users.join(", ");
    users.clear();
  };
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName("NOME").asString() != current) {
      flush();
      current = q.FieldByName("NOME").asString();
    }
    users << QString("%1 (utente %2)").arg(q.FieldByName("EMAIL").asString(), q.FieldByName("ID").asString());
  }
  flush();
  return lines;
}

// The database itself refuses a second user with a name already taken. Names
// doubled before the index existed keep it from being built: they are listed
// and the step waits for them to be mended.
void UniqueAppUserNames(DbConnection& c) {
  if (IndexExists(c, kAppUserNameIndex)) return;
  const QStringList doubled = DoubledAppUserNames(c);
  if (!doubled.isEmpty()) {
    plat::ShowMessage(
        "Nel DB Account alcuni nomi utente APP sono usati da più utenti (maiuscole e minuscole non contano):\r\n" +
        doubled.join("\r\n") +
        "\r\nCorreggere i nomi doppi: finché ci sono, il DB Account non può rifiutare un nuovo doppione.");
    return;
  }
  DbQuery q(&c, nullptr);
  q.setSQL(QString("CREATE UNIQUE INDEX %1 ON UTENTE COMPUTED BY (UPPER(EMAIL))").arg(kAppUserNameIndex));
  q.ExecSQL();
}

}  // namespace

void UpdateAccountsDatabaseSchema() {
  DbConnection& c = MDBData->FDConnACCOUNTDB;
  if (!c.Connected()) return;
  try {
    UniqueAppUserNames(c);
  } catch (const DbError& e) {
    plat::ShowMessage("Aggiornamento del DB Account non riuscito:\r\n" + e.text());
  }
}
