/*
 * Maps the columns of AVVERSITA to the fields of AvversitaRow once, and hands that single mapping
 * to the shared row-table code for describing, saving and deleting.
 */
#include "AvversitaRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace avversitarows {

namespace {

const rowtable::Table<AvversitaRow>& Table() {
  using A = AvversitaRow;
  // Built on the first call and kept, so the functions below work on the same object.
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

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<AvversitaRow>(q, Table()); }

int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

}  // namespace avversitarows
