/*
 * Gathers the values of a table's rows, either from a data set or afresh from the database, and
 * checks that stored rows still match the values a user worked from. Shown, Read and ShownRows
 * serve the data set side, Stored and StoredRows the database side. The two checks need the
 * transaction of the save already open and belong before its writes. ACCOUNT is dropped from all
 * the gathered rows.
 */
#include "EditedRows.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"

namespace editedrows {

namespace {

// A lock outside a transaction would end with its statement.
void requireWork() {
  if (!MDBData->FDTransaction.Active())
    throw plat::DbError("Controllo delle modifiche altrui fuori dalla transazione del salvataggio");
}

// Keeps only fields that are columns of the table, under upper-case names, so joined or computed
// fields do not enter a comparison. row counts from 0 while RecNo counts from 1: record 1 is row
// 0.
RowValues shownAt(plat::DbQuery& q, const QStringList& tcols, int row) {
  RowValues r;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const QString f = q.fieldNames().at(i).toUpper();
    if (f != "ACCOUNT" && tcols.contains(f)) r.insert(f, q.valueAt(row, i));
  }
  return r;
}

RowValues withoutAccount(RowValues r) {
  r.remove("ACCOUNT");
  return r;
}

// Names cannot be bound as parameters, so each passes CheckIdent before joining the text: "id" and
// "nome" give "ID, NOME", and an empty list gives "*".
QString selectList(const QStringList& columns) {
  QStringList cols;
  for (const QString& c : columns) cols << plat::CheckIdent(c).toUpper();
  return cols.isEmpty() ? QString("*") : cols.join(", ");
}

}  // namespace

RowValues Shown(plat::DbQuery& q, const QString& table) {
  if (!q.Active() || q.IsEmpty() || q.RecNo() < 1) return {};
  return shownAt(q, q.connection()->tableColumns(table), q.RecNo() - 1);
}

// Follows Shown for the current record but takes readValue in place of valueAt. Without a current
// record both return an empty set.
RowValues Read(plat::DbQuery& q, const QString& table) {
  if (!q.Active() || q.IsEmpty() || q.RecNo() < 1) return {};
  const QStringList& tcols = q.connection()->tableColumns(table);
  RowValues r;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const QString f = q.fieldNames().at(i).toUpper();
    if (f != "ACCOUNT" && tcols.contains(f)) r.insert(f, q.readValue(i));
  }
  return r;
}

QList<RowValues> ShownRows(plat::DbQuery& q, const QString& table) {
  QList<RowValues> rows;
  if (!q.Active()) return rows;
  // Compared with the stored rows, a part would pass for the whole.
  q.readRest();
  const QStringList& tcols = q.connection()->tableColumns(table);
  for (int i = 0; i < q.RecordCount(); ++i) rows << shownAt(q, tcols, i);
  return rows;
}

// An empty result means the account has no row with that identifier.
RowValues Stored(const QString& table, int id, const QStringList& columns) {
  const auto rows = accsql::Rows("SELECT " + selectList(columns) + " FROM " + plat::CheckIdent(table) +
                                     " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                 {{"ID", id}});
  return rows.empty() ? RowValues() : withoutAccount(rows.front());
}

// Named columns get ID put in front, so each row can still be recognised: "NOTE" alone selects
// "ID, NOTE".
QList<RowValues> StoredRows(const QString& table, const QString& groupColumn, const QVariant& group,
                            const QStringList& columns) {
  QList<RowValues> out;
  for (const accsql::Row& r :
       accsql::Rows("SELECT " + (columns.isEmpty() ? QString("*") : "ID, " + selectList(columns)) + " FROM " + plat::CheckIdent(table) +
                        " WHERE ACCOUNT = :ACCOUNT AND " + plat::CheckIdent(groupColumn) + " = :GRUPPO ORDER BY ID",
                    {{"GRUPPO", group}}))
    out << withoutAccount(r);
  return out;
}

// The transaction is tested first, so a call outside a save throws before anything is compared.
void Unchanged(const QString& table, int id, const RowValues& read, RowChanged::Action action) {
  requireWork();
  plat::CheckRowUnchanged(MDBData->FDConnection, table, "ID", id, AccountUtente, read, action);
}

// Compares the whole group, so read should hold all its rows, as ShownRows gathers them.
void GroupUnchanged(const QString& table, const QString& groupColumn, const QVariant& group,
                    const QList<RowValues>& read, RowChanged::Action action) {
  requireWork();
  plat::CheckRowsUnchanged(MDBData->FDConnection, table, "ID", groupColumn, group, AccountUtente, read, action);
}

}  // namespace editedrows
