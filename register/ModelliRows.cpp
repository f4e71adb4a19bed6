/*
 * Maps the model row struct onto the table TIPO_TRATTAMENTO and hands that one mapping to the
 * shared row code, which describes the table, takes over a data set's posts and deletes a model.
 */
#include "ModelliRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace modellirows {

namespace {

// Built on the first call and shared by the three functions below, so they agree on the table's
// columns and its identifier generator.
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

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<ModelloRow>(q, Table()); }

int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

}  // namespace modellirows
