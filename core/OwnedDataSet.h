#pragma once
// An editor's data set over a table its rows file writes: the data set keeps
// what the person edits, and its post (save, navigator, leaving the row)
// hands the row to the owner instead of writing it itself.
#include <QVariantMap>
#include <optional>

#include "DbQuery.h"
#include "EditedRows.h"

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
    table.assign(r, edited::Shown(q, table.name()));
    if (nuovo) {
      save(r, nullptr);
      q.FieldByName("ID").setValue(r.id);
    } else {
      const QVariantMap read = edited::Read(q, table.name());
      save(r, &read);
    }
  });
}

}  // namespace rowtable
