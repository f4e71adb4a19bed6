/*
 * Reads and writes the account's data through SQL: name-ordered lists, a password update and the
 * picture columns of a chosen table. Each statement is limited by :ACCOUNT, whose value is not
 * passed here and is left to the accsql helpers. Lists are copied out row by row, so callers hold
 * plain values and no open query.
 */
#include "ImpostazioniData.h"

#include "DBData.h"
#include "DbQuery.h"

namespace impdata {

// A NULL coordinate becomes an empty text, so a place without a position stays distinct from one
// at 0.
QList<Luogo> Luoghi() {
  // Read as the data set shows a decimal: at its scale.
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT ID, NOME, LAT, LNG FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME");
  q.Open();
  QList<Luogo> out;
  for (q.First(); !q.Eof(); q.Next())
    out.append({q.FieldByName("ID").asInteger(), q.FieldByName("NOME").asString(),
                q.FieldByName("LAT").isNull() ? QString() : q.FieldByName("LAT").asString(),
                q.FieldByName("LNG").isNull() ? QString() : q.FieldByName("LNG").asString()});
  return out;
}

QList<std::pair<int, QString>> AziendeProprie() {
  QList<std::pair<int, QString>> out;
  // Sorted by NOME while NOME_BREVE is returned, so the short names may not appear in alphabetical
  // order.
  for (const accsql::Row& r : accsql::Rows("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"
                                           " AND TIPO_AZIENDA = 'PROPRIA' ORDER BY NOME"))
    out.append({r.value("ID").toInt(), r.value("NOME_BREVE").toString()});
  return out;
}

QList<std::pair<int, QString>> TipiColtura() {
  QList<std::pair<int, QString>> out;
  for (const accsql::Row& r : accsql::Rows("SELECT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"))
    out.append({r.value("ID").toInt(), r.value("NOME").toString()});
  return out;
}

void SetPassword(const QString& password) {
  accsql::Exec(MDBData->FDConnACCOUNTDB, MDBData->FDTransACCOUNTDB,
               "UPDATE ACCOUNT SET PASSWD = :PASSWD WHERE COD_ACCOUNT = :ACCOUNT", {{"PASSWD", password}});
}

std::vector<accsql::Row> PictureRows(const QString& table, bool withCompany, bool withFormat) {
  QString cols = withCompany ? "ID, AZIENDA" : "ID";
  if (withFormat) cols += ", FORMATO_FILE";
  // Depends on the table alone: ATTREZZATURE with only withFormat gives "ID, FORMATO_FILE,
  // FORMATO_FILE2".
  if (table == "ATTREZZATURE") cols += ", FORMATO_FILE2";
  // A table name cannot be a bound parameter, so it enters the text through CheckIdent.
  return accsql::Rows("SELECT " + cols + " FROM " + plat::CheckIdent(table) + " WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
}

}  // namespace impdata
