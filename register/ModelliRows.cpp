#include "ModelliRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace modellirows {

namespace {

const rowtable::Table<ModelloRow>& Table() {
  using M = ModelloRow;
  static const rowtable::Table<M> t("TIPO_TRATTAMENTO", {"ID", &M::id},
                                    {
                                        {"NOME", &M::nome, "Descrizione"},
                                        {"COLORE", &M::colore},
                                        {"LUOGHI_IDS", &M::luoghiIds, "Luoghi"},
                                        {"SQNPI", &M::sqnpi},
                                        {"BIO", &M::bio},
                                        {"TIPO_COLTURA", &M::tipoColtura},
                                        {"SUPERFICIE", &M::superficie, "Superficie"},
                                    },
                                    "GEN_TIPO_TRATTA_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<ModelloRow>(q, Table(), [](ModelloRow& r, const QVariantMap* read) {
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

int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

}  // namespace modellirows
