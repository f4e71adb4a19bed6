/*
 * Takes a snapshot of rows and later proves that the table still holds the same ones. DelGruppo
 * builds it from a query already open, Lette from the table itself, both dropping ACCOUNT.
 * Invariate reads the rows again under lock inside the open transaction, then compares their
 * count, IDs and values, throwing at the first difference. Its condition must select the same rows
 * as the snapshot.
 */
#include "RigheLette.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"
#include "LockWait.h"

namespace righelette {

using plat::RowChanged;

Righe DelGruppo(plat::DbQuery& q, const QString& table, const QString& column, const QVariant& value) {
  Righe out;
  if (!q.Active()) return out;
  // A group's rows may be among those still to come.
  q.readRest();
  const QStringList& tcols = q.connection()->tableColumns(table);
  const int col = q.fieldIndex(column);
  if (col < 0) return out;
  for (int src = 0; src < q.sourceRowCount(); ++src) {
    if (!plat::SameStoredValue(value, q.sourceValueAt(src, col))) continue;
    plat::RowValues r;
    for (int i = 0; i < q.FieldCount(); ++i) {
      // Upper case to match the table's column names; a field the query joined from elsewhere,
      // under a name the table lacks, is dropped here.
      const QString f = q.fieldNames().at(i).toUpper();
      if (f != "ACCOUNT" && tcols.contains(f)) r.insert(f, q.sourceValueAt(src, i));
    }
    out << r;
  }
  return out;
}

Righe Lette(const QString& table, const QString& condition, const QVariantMap& params) {
  Righe out;
  for (accsql::Row r :
       accsql::Rows("SELECT * FROM " + plat::CheckIdent(table) + " WHERE ACCOUNT = :ACCOUNT" + condition, params)) {
    r.remove("ACCOUNT");
    out << r;
  }
  return out;
}

void Invariate(const QString& table, const QString& condition, const QVariantMap& params, const Righe& read) {
  // A lock outside a transaction would end with its statement.
  if (!MDBData->FDTransaction.Active())
    throw plat::DbError("Controllo delle modifiche altrui fuori dalla transazione della cancellazione");
  QStringList cols;
  // Points into read, without copying, and folds repeated IDs into one entry, so the count below
  // is of distinct rows.
  QHash<qlonglong, const plat::RowValues*> byId;
  for (const plat::RowValues& r : read) {
    byId.insert(r.value("ID").toLongLong(), &r);
    for (auto it = r.cbegin(); it != r.cend(); ++it)
      if (it.key() != "ID" && !cols.contains(it.key())) cols << plat::CheckIdent(it.key());
  }
  std::vector<accsql::Row> stored;
  try {
    stored = accsql::Rows("SELECT ID" + (cols.isEmpty() ? QString() : ", " + cols.join(", ")) + " FROM " +
                              plat::CheckIdent(table) + " WHERE ACCOUNT = :ACCOUNT" + condition + " WITH LOCK",
                          params);
  } catch (const RowChanged&) {
    throw;
  } catch (const plat::DbError& e) {
    // Rows another user holds: the sentence the user can act on.
    throw plat::DbError(plat::LockedRowText(e.text()));
  }
  if (stored.empty() && !read.isEmpty()) throw RowChanged(RowChanged::Deleted, RowChanged::Deleting);
  // Both ways: 3 rows read and 4 stored means one was added, 2 stored means one has gone.
  if (int(stored.size()) != byId.size()) throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
  for (const accsql::Row& s : stored) {
    const plat::RowValues* r = byId.value(s.value("ID").toLongLong());
    // Equal counts can hide a swap: IDs 1, 2, 3 read and 1, 2, 4 stored.
    if (!r) throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
    for (auto it = r->cbegin(); it != r->cend(); ++it)
      if (!plat::SameStoredValue(it.value(), s.value(it.key()))) throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
  }
}

QList<int> Ids(const Righe& righe) {
  QList<int> ids;
  for (const plat::RowValues& r : righe) ids << r.value("ID").toInt();
  return ids;
}

}  // namespace righelette
