#include "PagamentiRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace pagamentirows {

namespace {

using R = PagamentoRow;

const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t("PAGAMENTI", {"ID", &R::id},
                                    {
                                        {"CODICE", &R::codice},
                                        {"DESCRIZIONE", &R::descrizione},
                                        {"NRATE", &R::nRate},
                                        {"FINE_MESE", &R::fineMese},
                                        {"NOTE", &R::note},
                                        {"PERC_ACCONTO", &R::percAcconto},
                                        {"PERC_CONSEGNA", &R::percConsegna},
                                        {"PERC_30GG", &R::perc30},
                                        {"PERC_60GG", &R::perc60},
                                        {"PERC_90GG", &R::perc90},
                                        {"PERC_120GG", &R::perc120},
                                    },
                                    "GEN_PAGAMENTI_ID");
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

}  // namespace pagamentirows
