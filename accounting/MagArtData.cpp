/*
 * Opens parameterised statements and adds up one article's loads, unloads and open app
 * withdrawals. The caller's values go by name through accsql::Prepare and are not spliced into the
 * SQL text.
 */
#include "MagArtData.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

namespace conta {

void ApriConParametri(plat::DbQuery& q, const QString& sql, const QVariantMap& params) {
  q.Close();
  accsql::Prepare(q, sql, params);
  q.Open();
}

SaldoArt SaldoArticolo(int articolo, int azienda, const QDate& da, const QDate& a) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  auto somma = [&](const QString& sql, const QVariantMap& p) {
    ApriConParametri(q, sql, p);
    // SUM over no rows returns one row holding NULL, so the null test, not IsEmpty alone, turns
    // "no movements" into 0.
    const double v = q.IsEmpty() || q.Fields(0).isNull() ? 0.0 : q.Fields(0).asFloat();
    q.Close();
    return v;
  };
  const QString docs =
      "SELECT SUM(QUANTITA_ART) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ARTICOLO = :ART AND AZIONE = :AZ";
  SaldoArt s;
  s.carico = somma(docs, {{"ART", articolo}, {"AZ", "+ CARICO"}});
  s.scarico = somma(docs, {{"ART", articolo}, {"AZ", "- SCARICO"}});
  // azienda is compared as given: 0 does not stand for every farm here.
  s.daApp = somma(
      "SELECT SUM(e.QUANTITA) FROM EVENTO e JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
      " WHERE e.ACCOUNT = :ACCOUNT AND e.ARTICOLO = :ART AND e.TIPO_LAVORAZIONE = 122"
      " AND COALESCE(e.NUMERO_DOC_INTERNO, '') = '' AND e.DATA_ELIMINAZIONE IS NULL"
      " AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :DA AND :A AND u.AZIENDA = :AZIENDA",
      {{"ART", articolo}, {"DA", da}, {"A", a}, {"AZIENDA", azienda}});
  return s;
}

}  // namespace conta
