#include "AvversitaRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace avversitarows {

namespace {

const rowtable::Table<AvversitaRow>& Table() {
  using A = AvversitaRow;
  static const rowtable::Table<A> t("AVVERSITA", {"ID", &A::id},
                                    {
                                        {"TIPO_COLTURA", &A::tipoColtura, "Tipo Coltura"},
                                        {"NOME", &A::nome, "Avversità"},
                                    },
                                    "GEN_AVVERSITA_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<AvversitaRow>(q, Table(), [](AvversitaRow& r, const QVariantMap* read) {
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

}  // namespace avversitarows
