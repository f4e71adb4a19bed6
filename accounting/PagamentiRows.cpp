/*
 * Binds the columns of PAGAMENTI to the fields of PagamentoRow in one table description and hands
 * it to the rowtable helpers. Listing the table, writing a data set's posts and deleting its
 * current term go through the same Table(), so they agree on columns, key and generator.
 */
#include "PagamentiRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace pagamentirows {

namespace {

using R = PagamentoRow;

const rowtable::Table<R>& Table() {
  // Built on the first call and kept for the program's life, so the reference Table() returns
  // stays valid.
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

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<R>(q, Table()); }

void RemoveCurrent(plat::DbQuery& q) { rowtable::RemoveCurrentAsRead(q, Table()); }

}  // namespace pagamentirows
