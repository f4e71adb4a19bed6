/*
 * Ties BenzinaRow to the BENZINE table with one shared description. Own lets rowtable handle what
 * a data set posts, while Remove deletes a row directly by identifier; both compare with the
 * values read earlier.
 */
#include "BenzineRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace benzinerows {

namespace {

const rowtable::Table<BenzinaRow>& Table() {
  using B = BenzinaRow;
  // Built once, on first use. The description also names the generator that new identifiers come
  // from, so no insert function is needed beside Own.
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

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<BenzinaRow>(q, Table()); }

void Remove(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Table(), id, read); }

}  // namespace benzinerows
