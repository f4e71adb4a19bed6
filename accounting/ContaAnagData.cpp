/*
 * Answers each question by counting matching rows; a description that does not fit the column is
 * answered false without a query.
 */
#include "ContaAnagData.h"

#include "CFP.h"

namespace conta {

bool CausaleEsistente(const QString& descrizione) {
  if (!FitsColumn("CAUSALI", "DESCRIZIONE", descrizione)) return false;
  return getValueFieldsWhere("COUNT", "ID", "CAUSALI", " AND DESCRIZIONE = :DES", {{"DES", descrizione}}) > 0;
}

bool CausaleUsata(int id) {
  return getValueFieldsWhere("COUNT", "ID", "DOCUMENTI_GEST", " AND CAUSALE = :ID", {{"ID", id}}) > 0;
}

}  // namespace conta
