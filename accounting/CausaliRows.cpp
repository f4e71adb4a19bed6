#include "CausaliRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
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

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<R>(q, Table(), [](R& r, const QVariantMap* read) {
    const auto& t = Table();
    AtomicWork work;
    if (!read) {
      t.insert(r);
    } else {
      edited::Unchanged(t.name(), r.id, *read);
      if (t.update(r) != 1) throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
    }
    work.commit();
  });
}

void RemoveCurrent(plat::DbQuery& q) {
  const int id = q.FieldByName("ID").asInteger();
  AtomicWork work;
  edited::Unchanged(Table().name(), id, edited::Read(q, Table().name()), plat::RowChanged::Deleting);
  Table().remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
}

}  // namespace causalirows
