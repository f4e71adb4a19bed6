#pragma once
// Rows of tables a rows file owns, by the column names that file states: a
// column the file adds is stated there alone, and a name it does not state
// is an error of the test. ID among the columns when given, else the
// database draws it; nulls are left out.
#include <QSet>
#include <algorithm>
#include <vector>

#include "AlertRows.h"
#include "ChartRows.h"
#include "RowTable.h"
#include "Seed.h"

namespace seed {

inline int AddOwned(plat::DbConnection& c, const std::vector<rowtable::Described>& tables, const QString& table,
                    int account, const QVariantMap& columns) {
  const auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& d) { return d.table == table; });
  if (it == tables.end()) throw plat::DbError("Tabella non descritta: " + table);
  QSet<QString> known;
  for (const auto& col : it->columns) known.insert(col.first);
  for (auto col = columns.begin(); col != columns.end(); ++col)
    if (!known.contains(col.key())) throw plat::DbError("Colonna sconosciuta in " + table + ": " + col.key());
  return AddColumns(c, table, columns.value("ID").toInt(), account, columns);
}

// ALERT
inline int AddAlert(plat::DbConnection& c, int account, const QVariantMap& columns) {
  return AddOwned(c, alertrows::Tables(), "ALERT", account, columns);
}

// CHART_APPO
inline int AddChart(plat::DbConnection& c, int account, const QVariantMap& columns) {
  return AddOwned(c, chartrows::Tables(), "CHART_APPO", account, columns);
}

}  // namespace seed
