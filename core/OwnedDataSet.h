#pragma once
// An editor's data set over a table its rows file writes: the data set keeps
// what the person edits, and its post (save, navigator, leaving the row)
// hands the row to the owner instead of writing it itself.
#include <QVariantMap>
#include <optional>

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "RowTable.h"

namespace rowtable {

// save(row, read): read is null for a new row, else the columns as the
// editor read them, for the owner's check against another user's change.
template <class Row, class Table, class Save>
void OwnDataSet(plat::DbQuery& q, const Table& table, Save save) {
  q.setOwnerWrites(true);
  q.setOwnerWriter([&q, &table, save] {
    const bool nuovo = q.state() == plat::DbQuery::dsInsert;
    Row r;
    // A column the data set does not select keeps its stored value.
    if (!nuovo)
      if (std::optional<Row> stored = table.find(q.FieldByName("ID").value())) r = *stored;
    table.assign(r, editedrows::Shown(q, table.name()));
    if (nuovo) {
      save(r, nullptr);
      q.FieldByName("ID").setValue(r.id);
    } else {
      const QVariantMap read = editedrows::Read(q, table.name());
      save(r, &read);
    }
  });
}

// An update that found no row: another user deleted it since it was read.
inline QString RowGoneText() { return QString::fromUtf8("Il record non esiste più: è stato cancellato da un altro utente"); }

// The plain owner's save: a new row inserted, an edited one written only over
// the values the editor read. One work each.
template <class Row, class Table>
void SaveAsRead(const Table& t, Row& r, const QVariantMap* read) {
  AtomicWork work;
  if (!read) {
    t.insert(r);
  } else {
    editedrows::Unchanged(t.name(), r.id, *read);
    if (t.update(r) != 1) throw plat::DbError(RowGoneText());
  }
  work.commit();
}

template <class Row, class Table>
void OwnAsRead(plat::DbQuery& q, const Table& table) {
  OwnDataSet<Row>(q, table, [&table](Row& r, const QVariantMap* read) { SaveAsRead(table, r, read); });
}

// A row inserted when nuovo (the generator's next id unless it carries one
// reserved before), or rewritten whole when still what its editor read (no
// read: no check); an update that finds no row is refused with gone. In the
// caller's work, or alone.
template <class Row>
void WriteAsRead(const Table<Row>& t, Row& row, bool nuovo, const QVariantMap* read,
                 const QString& gone = RowGoneText()) {
  t.check(row);
  AtomicWork work;
  Row written = row;
  if (nuovo) {
    if (Table<Row>::isNew(written.id)) written.id = {};
    t.insert(written);
  } else {
    if (read) editedrows::Unchanged(t.name(), QVariant(row.id).toInt(), *read);
    if (t.update(row) != 1) throw plat::DbError(gone);
  }
  work.commit();
  row.id = written.id;
}

// Rows keyed by an id, none (null or 0) for a new row.
template <class Row>
void WriteKeyedAsRead(const Table<Row>& t, Row& row, const QVariantMap* read, const QString& gone = RowGoneText()) {
  WriteAsRead(t, row, Table<Row>::isNew(row.id), read, gone);
}

// A new keyed row from columns; its new id.
template <class Row>
int InsertColumns(const Table<Row>& t, const QVariantMap& cols) {
  Row r;
  t.assign(r, cols);
  r.id = {};
  t.insert(r);
  return QVariant(r.id).toInt();
}

template <class Row>
void OwnKeyedAsRead(plat::DbQuery& q, const Table<Row>& table) {
  OwnDataSet<Row>(q, table, [&table](Row& r, const QVariantMap* read) {
    if (!read) r.id = {};
    WriteKeyedAsRead(table, r, read);
  });
}

// A row deleted, refused if another user changed it since it was read (no
// read: no check); how many rows went.
template <class Table>
int RemoveAsRead(const Table& t, int id, const QVariantMap* read) {
  AtomicWork work;
  if (read) editedrows::Unchanged(t.name(), id, *read, plat::RowChanged::Deleting);
  const int n = t.remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
  return n;
}

template <class Table>
int RemoveAsRead(const Table& t, int id, const QVariantMap& read) {
  return RemoveAsRead(t, id, &read);
}

// The data set's current row deleted, refused if another user changed it
// since the data set read it.
template <class Table>
void RemoveCurrentAsRead(plat::DbQuery& q, const Table& t) {
  RemoveAsRead(t, q.FieldByName("ID").asInteger(), editedrows::Read(q, t.name()));
}

}  // namespace rowtable
