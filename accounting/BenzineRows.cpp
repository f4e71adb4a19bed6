#include "BenzineRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace benzinerows {

namespace {

const rowtable::Table<BenzinaRow>& Table() {
  using B = BenzinaRow;
  static const rowtable::Table<B> t("BENZINE", {"ID", &B::id},
                                    {
                                        {"AZIENDA", &B::azienda, "Azienda"},
                                        {"ARTICOLO", &B::articolo, "Prodotto"},
                                        {"UM", &B::um, "UM"},
                                        {"QTA_ASSEGNATA", &B::qtaAssegnata, "Qta Assegnata"},
                                        {"ANNO", &B::anno, "Anno"},
                                        {"NUMERO_DOC", &B::numeroDoc, "Numero Documento"},
                                        {"DATA_DOC", &B::dataDoc},
                                        {"NOTE", &B::note, "Note"},
                                    },
                                    "GEN_BENZINE_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<BenzinaRow>(q, Table(), [](BenzinaRow& r, const QVariantMap* read) {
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

}  // namespace benzinerows
