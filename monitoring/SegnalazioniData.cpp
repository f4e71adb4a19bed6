/*
 * Supplies the statements behind the reports window's choice lists and runs two small lookups
 * itself. The list functions return text with :ACCOUNT still unbound, so whoever opens the query
 * must give it a value; the two lookups go through accsql at once. Where a place can be passed, 0
 * or below means the whole account.
 */
#include "SegnalazioniData.h"

#include "AccountSql.h"

QString TipiSuccessiviSQL() {
  return "SELECT ID, NOME FROM TIPO_EVENTO WHERE ACCOUNT = :ACCOUNT AND ID > 990 ORDER BY NOME";
}

QString LuoghiSegnalatiSQL() {
  return "SELECT l.ID, l.NOME FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM"
         " EVENTO e WHERE e.ACCOUNT = l.ACCOUNT AND e.LUOGO = l.ID) ORDER BY l.NOME";
}

QString UtentiAPPSQL() {
  return "SELECT u.ID, u.NOME FROM UTENTE u WHERE u.ACCOUNT = :ACCOUNT OR EXISTS (SELECT 1 FROM"
         " PERMESSO p WHERE p.UTENTE = u.ID AND p.ACCOUNT = :ACCOUNT) ORDER BY u.NOME";
}

SqlWithParams TipiSegnalatiSQL(int luogo) {
  // The :LUOGO text and its value come and go together: place 12 adds the condition and binds 12,
  // while -1 adds neither.
  const bool one = luogo > 0;
  return {QString("SELECT t.ID, t.NOME FROM TIPO_EVENTO t WHERE t.ACCOUNT = :ACCOUNT AND t.ID > 990 AND EXISTS"
                  " (SELECT 1 FROM EVENTO e WHERE e.ACCOUNT = t.ACCOUNT AND e.TIPO_EVENTO = t.ID") +
              (one ? " AND e.LUOGO = :LUOGO" : "") + ") ORDER BY t.NOME",
          one ? QVariantMap{{"LUOGO", luogo}} : QVariantMap{}};
}

QStringList AltriTipiConNome(const QVariant& id, const QString& nome) {
  QStringList out;
  // A null id becomes -1 because ID <> NULL is never true in SQL and would hide every duplicate.
  for (const accsql::Row& r :
       accsql::Rows("SELECT NOME FROM TIPO_EVENTO WHERE ACCOUNT = :ACCOUNT AND ID <> :ID AND NOME = :NOME",
                    {{"ID", id.isNull() ? QVariant(-1) : id}, {"NOME", nome}}))
    out << r.value("NOME").toString();
  return out;
}

double SuperficieVitata(int luogo) {
  const bool one = luogo > 0;
  const QVariant sum = accsql::Scalar(QString("SELECT SUM(z.SUPERFICIE_VITATA) FROM APPEZZAMENTO z") +
                                          (one ? " JOIN PODERE p ON p.ID = z.PODERE AND p.ACCOUNT = z.ACCOUNT" : "") +
                                          " WHERE z.ACCOUNT = :ACCOUNT" + (one ? " AND p.LUOGO = :LUOGO" : ""),
                                      one ? QVariantMap{{"LUOGO", luogo}} : QVariantMap{});
  // SUM over no rows yields NULL, which is turned into 0 here.
  return sum.isNull() ? 0 : sum.toDouble();
}
