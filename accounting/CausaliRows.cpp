/*
 * Describes CAUSALI's key, text column and generator in one table, built on first use, which the
 * listing, the posts and the delete all hand to rowtable.
 */
#include "CausaliRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace causalirows {

namespace {

using R = CausaleRow;

const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t("CAUSALI", {"ID", &R::id}, {{"DESCRIZIONE", &R::descrizione}}, "GEN_CAUSALI_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<R>(q, Table()); }

void RemoveCurrent(plat::DbQuery& q) { rowtable::RemoveCurrentAsRead(q, Table()); }

}  // namespace causalirows
