#pragma once
// Harvest rows a test starts from, by the column names their rows files state.
#include "DisciplinareRows.h"
#include "SeedRows.h"

namespace seed {

// DISCIPLINARE_VAR: an inspection's variant of a rule.
inline int AddVariant(plat::DbConnection& c, int account, const QVariantMap& columns) {
  return AddOwned(c, disciplinarerows::Tables(), "DISCIPLINARE_VAR", account, columns);
}

}  // namespace seed
