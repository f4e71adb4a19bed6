/*
 * Answers some of the tabs' questions with plain SQL text and one with a scalar read. Deleting a
 * fertiliser joins the comparison with the caller's row and the removal in one AtomicWork,
 * committed last.
 */
#include "QdcTabsData.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "EditedRows.h"
#include "FertilizzantiRows.h"

bool QdcProdottiConRegole() {
  return accsql::Scalar("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM FITOFARMACI f"
                        " JOIN FITO_COLTURA r ON r.ACCOUNT = f.ACCOUNT AND r.FITO_NREG = f.NUMERO_REGISTRAZIONE"
                        " WHERE f.ACCOUNT = :ACCOUNT)")
             .toInt() > 0;
}

QString QdcColtureConRegoleWhere() { return "ID IN (SELECT r.TIPO_COLTURA FROM FITO_COLTURA r WHERE r.ACCOUNT = :ACC)"; }

QString QdcComuniSQL() {
  return "SELECT ID, COD_NAZIONALE, DENOMINAZIONE, SIGLA_PROV, REGIONE FROM COMUNI_IT ORDER BY DENOMINAZIONE, ID";
}

void QdcCancellaFertilizzante(int id, const QVariantMap* read) {
  AtomicWork work;
  // With read null the comparison is skipped and the row is removed whatever it now holds.
  if (read) editedrows::Unchanged("FERTILIZZANTI", id, *read, plat::RowChanged::Deleting);
  fertilizzantirows::Remove(id);
  work.commit();
}
