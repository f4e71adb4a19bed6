#pragma once
// Treatment rows a test starts from, with the id and account it gives. The
// columns are the treatment rows file's own, so a test names only members and
// a column added to the tables is stated there alone.
#include "Seed.h"
#include "StockMoveRows.h"
#include "TestSupport.h"
#include "TreatmentRows.h"

namespace seed {

// TRATTAMENTI
struct Treatment {
  int id = 0;
  int account = 100;
  treatmentrows::DoneTreatment row;
};
// TRATTAMENTI_PROG
struct PlannedTreatment {
  int id = 0;
  int account = 100;
  treatmentrows::PlannedTreatment row;
};

inline int Add(plat::DbConnection& c, const Treatment& r) {
  return AddColumns(c, "TRATTAMENTI", r.id, r.account, treatmentrows::ColumnValues(r.row));
}
inline int Add(plat::DbConnection& c, const PlannedTreatment& r) {
  return AddColumns(c, "TRATTAMENTI_PROG", r.id, r.account, treatmentrows::ColumnValues(r.row));
}

namespace detail {
inline int AddByName(plat::DbConnection& c, const QString& table, const QVariantMap& known, int account,
                     const QVariantMap& columns) {
  for (auto it = columns.begin(); it != columns.end(); ++it)
    if (!known.contains(it.key())) throw plat::DbError("Colonna sconosciuta in " + table + ": " + it.key());
  return AddColumns(c, table, columns.value("ID").toInt(), account, columns);
}
}  // namespace detail

// A row from column values by name, ID among them when given; a name the
// rows file does not state is an error of the test. Returns the row's ID.
inline int AddDone(plat::DbConnection& c, int account, const QVariantMap& columns) {
  return detail::AddByName(c, "TRATTAMENTI", treatmentrows::ColumnValues(treatmentrows::DoneTreatment{}), account, columns);
}
inline int AddPlanned(plat::DbConnection& c, int account, const QVariantMap& columns) {
  return detail::AddByName(c, "TRATTAMENTI_PROG", treatmentrows::ColumnValues(treatmentrows::PlannedTreatment{}), account, columns);
}

// MOVI_PRODOTTI: a stock movement, written by its one writer as the
// movement's account.
inline void AddMove(int account, const stockmoverows::MoveRow& r) {
  testsupport::AsAccount as(account);
  stockmoverows::Insert({r});
}

}  // namespace seed
