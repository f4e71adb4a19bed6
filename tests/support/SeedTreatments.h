#pragma once
// Treatment rows a test starts from, with the id and account it gives. The
// columns are the treatment rows file's own, so a test names only members and
// a column added to the tables is stated there alone.
#include "Seed.h"
#include "TreatmentRows.h"

namespace seed {

// TRATTAMENTI
struct Treatment {
  int id = 0;
  int account = 100;
  trows::DoneTreatment row;
};
// TRATTAMENTI_PROG
struct PlannedTreatment {
  int id = 0;
  int account = 100;
  trows::PlannedTreatment row;
};

inline int Add(plat::DbConnection& c, const Treatment& r) {
  return AddColumns(c, "TRATTAMENTI", r.id, r.account, trows::ColumnValues(r.row));
}
inline int Add(plat::DbConnection& c, const PlannedTreatment& r) {
  return AddColumns(c, "TRATTAMENTI_PROG", r.id, r.account, trows::ColumnValues(r.row));
}

}  // namespace seed
