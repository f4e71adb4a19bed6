/*
 * Builds a single SUM query with one named parameter for each place, adds the crop condition only
 * when a crop is given, and reads back one value.
 */
#include "QdcModelli.h"

#include <QStringList>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "IdLists.h"

double ModelloSuperficie(const QString& luoghiIds, const QVariant& tipoColtura) {
  const QSet<int> ids = ParseIdList(luoghiIds);
  if (ids.isEmpty()) return 0;
  QStringList marks;
  QVariantMap params;
  int i = 0;
  for (int id : ids) {
    // Two places give "IN (:L0, :L1)", with each id bound under its own name.
    const QString name = "L" + QString::number(i++);
    marks << ":" + name;
    params.insert(name, id);
  }
  QString sql = "SELECT SUM(SUPERFICIE_VITATA) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND LUOGO IN (" +
                marks.join(", ") + ")";
  if (!tipoColtura.isNull() && tipoColtura.isValid() && !tipoColtura.toString().isEmpty()) {
    sql += " AND TIPO_COLTURA = :TC";
    params.insert("TC", tipoColtura.toInt());
  }
  plat::DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q, sql, params);
  q.Open();
  // SUM over no matching plots yields NULL, which counts as 0.
  const double v = q.IsEmpty() || q.Fields(0).isNull() ? 0.0 : q.Fields(0).asFloat();
  q.Close();
  return v;
}
