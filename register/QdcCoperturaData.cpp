/*
 * Reads for the coverage chart, bound to the current account and copied into plain values, so a
 * caller holds no open query. Query errors are not caught here and reach the caller.
 */
#include "QdcCoperturaData.h"

#include "AccountSql.h"
#include "DbQuery.h"

QDate CoperturaUltimoTrattamento() {
  plat::DbQuery q;
  accsql::Prepare(q, "SELECT MAX(DATA) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND DATA IS NOT NULL");
  q.Open();
  // MAX over no rows still returns one row holding null, so the null test, not Eof, tells that
  // there are no treatments.
  return q.Fields(0).isNull() ? QDate() : q.Fields(0).asDate();
}

QHash<int, QString> CoperturaNomiLuoghi() {
  QHash<int, QString> nomi;
  plat::DbQuery l;
  accsql::Prepare(l, "SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
  l.Open();
  for (l.First(); !l.Eof(); l.Next()) nomi.insert(l.Fields(0).asInteger(), l.Fields(1).asString());
  return nomi;
}

QList<CoperturaTrattamento> CoperturaTrattamenti(const QDate& dal) {
  plat::DbQuery q;
  // The inner join on FITOFARMACI leaves out treatments without such a product. Rules of 20, 45
  // and 200 days give a COPERTURA of 45.
  accsql::Prepare(
      q,
      "SELECT a.DATA, a.LUOGHI_IDS, a.AVVERSITA, fi.DESCRIZIONE,"
      " (SELECT MAX(fic.TEMPO_DI_COPERTURA) FROM FITO_COLTURA fic WHERE fic.ACCOUNT = a.ACCOUNT"
      "  AND fic.FITO_NREG = fi.NUMERO_REGISTRAZIONE AND fic.TEMPO_DI_COPERTURA < 150) AS COPERTURA"
      " FROM TRATTAMENTI a JOIN FITOFARMACI fi ON fi.ID = a.FITOFARMACO AND fi.ACCOUNT = a.ACCOUNT"
      " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DAL ORDER BY a.DATA, a.ID",
      {{"DAL", dal}});
  q.Open();
  QList<CoperturaTrattamento> out;
  for (q.First(); !q.Eof(); q.Next()) {
    // Null here means no rule under 150 days.
    if (q.FieldByName("COPERTURA").isNull()) continue;
    out.append({q.FieldByName("DATA").asDate(), q.FieldByName("LUOGHI_IDS").asString(),
                q.FieldByName("AVVERSITA").asString(), q.FieldByName("DESCRIZIONE").asString(),
                q.FieldByName("COPERTURA").asInteger()});
  }
  return out;
}
