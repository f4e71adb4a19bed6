/*
 * Supplies the lookup data of the accounting windows. The list functions only build SELECT text
 * with ACCOUNT left as a parameter, so the caller has to bind it before opening. The readers open
 * a short-lived query of their own on the main connection and transaction through ApriScheda and
 * hand back plain values. An ID without a row gives an empty result, not an error.
 */
#include "ContaListeData.h"

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"

using plat::DbQuery;

namespace conta {

namespace {
// A card's statement, on the session's transaction, with its ID bound.
void ApriScheda(DbQuery& q, const QString& sql, const QVariant& id) {
  accsql::Prepare(q, sql, {{"ID", id}});
  q.Open();
}
}  // namespace

// The caption is NOME_BREVE in either order, so a list ordered by NOME can look unsorted where
// short and full names begin differently.
QString ListaAziendeSQL(bool soloProprie, OrdineAziende ordine) {
  return QString("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT") +
         (soloProprie ? " AND TIPO_AZIENDA = 'PROPRIA'" : "") +
         (ordine == OrdineAziende::Nome ? " ORDER BY NOME" : " ORDER BY NOME_BREVE");
}

// The brackets keep the account condition on both sides of the OR; without them a company of
// another account with that ID would be listed too.
QString ListaAziendeDocumentoSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"
         " AND (TIPO_AZIENDA = 'PROPRIA' OR ID = :AZIENDA_DOC) ORDER BY NOME_BREVE";
}

QString ListaCliForSQL() {
  return "SELECT ID, DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY DENOMINAZIONE";
}

QString ListaCausaliSQL() {
  return "SELECT ID, DESCRIZIONE FROM CAUSALI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
}

QString ListaPagamentiSQL() {
  return "SELECT ID, DESCRIZIONE FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
}

QString ListaFitofarmaciSQL() {
  return "SELECT ID, DESCRIZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
}

QString ListaFertilizzantiSQL() {
  return "SELECT ID, DESCRIZIONE FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
}

QString ListaArticoliSQL() {
  return "SELECT ID, DESCRIZIONE FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
}

QString ListaAttrezzatureSQL() {
  return "SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
}

QString ListaPoderiSQL() { return "SELECT ID, NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

std::optional<CondizioniCliente> LeggiCondizioniCliente(int id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriScheda(q,
             "SELECT PAGAMENTO, PERC_SCONTO, INDIRIZZO, CAP, PROVINCIA, LOCALITA FROM ANACLIFOR"
             " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
             id);
  // An unknown ID gives nullopt, which the caller can tell from a customer without terms: payment
  // and discount stay variants so that a null in the row survives.
  if (q.IsEmpty()) return std::nullopt;
  return CondizioniCliente{q.FieldByName("PAGAMENTO").value(),    q.FieldByName("PERC_SCONTO").value(),
                           q.FieldByName("INDIRIZZO").asString(), q.FieldByName("CAP").asString(),
                           q.FieldByName("PROVINCIA").asString(), q.FieldByName("LOCALITA").asString()};
}

std::pair<QString, QString> EmailNomeAzienda(const QVariant& id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriScheda(q, "SELECT EMAIL, NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", id);
  // No row gives two empty texts, so the caller needs no separate check for an unknown farm.
  if (q.IsEmpty()) return {};
  return {q.Fields(0).asString(), q.Fields(1).asString()};
}

std::pair<QString, QString> EmailNomeBreveAzienda(const QVariant& id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriScheda(q, "SELECT EMAIL, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", id);
  if (q.IsEmpty()) return {};
  return {q.Fields(0).asString(), q.Fields(1).asString()};
}

QString EmailCliFor(const QVariant& id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ApriScheda(q, "SELECT EMAIL FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID", id);
  return q.IsEmpty() ? QString() : q.Fields(0).asString();
}

}  // namespace conta
