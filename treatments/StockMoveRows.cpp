/*
 * Maps MoveRow to the columns of MOVI_PRODOTTI and writes or deletes its rows through that one
 * map. Insert, RemoveOfWork and Tables all go through TheTable, so a column is added in a single
 * place. Insert opens its own AtomicWork, while RemoveOfWork opens none and relies on the
 * caller's.
 */
#include "StockMoveRows.h"

#include "AtomicWork.h"

namespace stockmoverows {

namespace {

// The map is built on first use and shared from then on. Each column is tied to its member by
// hand: swapping two of the same type, such as costoUm and costoUmConIva, would still compile and
// store the values in the wrong columns. ID stands apart from the list as the row's key.
const rowtable::Table<MoveRow>& TheTable() {
  using R = MoveRow;
  static const rowtable::Table<R> t("MOVI_PRODOTTI", {"ID", &R::id},
                                    {
                                        {"AZIENDA", &R::azienda},
                                        {"AZIENDA_DOVE", &R::aziendaDove},
                                        {"TIPO_DOC", &R::tipoDoc},
                                        {"N_DOC", &R::nDoc},
                                        {"RAGGRUPPA_DOC", &R::raggruppaDoc},
                                        {"AZIONE", &R::azione},
                                        {"DATA_AZIONE", &R::dataAzione},
                                        {"DATA_DOC", &R::dataDoc},
                                        {"PRODOTTO", &R::prodotto},
                                        {"FERTILIZZANTE", &R::fertilizzante},
                                        {"UM", &R::um},
                                        {"QTA_PRODOTTO", &R::qtaProdotto},
                                        {"COSTO_UM", &R::costoUm},
                                        {"COSTO_UM_CON_IVA", &R::costoUmConIva},
                                        {"CONFEZIONE_DA", &R::confezioneDa},
                                        {"COSTO_CONFEZIONE", &R::costoConfezione},
                                        {"NUM_CONFEZIONI", &R::numConfezioni},
                                        {"IMPORTO_PRODOTTO", &R::importoProdotto},
                                        {"IMPORTO_PROD_CON_IVA", &R::importoProdConIva},
                                        {"ECOTASSA", &R::ecotassa},
                                        {"ALIQUOTA_IVA", &R::aliquotaIva},
                                        {"OPERATORE", &R::operatore},
                                        {"N_PATENTINO_FITO", &R::nPatentinoFito},
                                        {"DATA_PATENTINO_FITO", &R::dataPatentinoFito},
                                        {"FORNITORE", &R::fornitore},
                                        {"ATTREZZATURA", &R::attrezzatura},
                                        {"NOTE", &R::note},
                                    });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

void Insert(const std::vector<MoveRow>& rows) {
  // With nothing to write, no work is opened.
  if (rows.empty()) return;
  // A row refused after others were written must take them back with it.
  AtomicWork work;
  rowtable::Table<MoveRow>::Inserter in(TheTable());
  for (const MoveRow& r : rows) in.insert(r);
  // An exception from insert skips this line, so the rows written before it are not committed.
  work.commit();
}

// The condition starts with " AND" because it extends one that remove already has. The key is
// passed as a bound value, not written into the SQL.
int RemoveOfWork(const QString& raggruppaDoc) {
  return TheTable().remove(" AND RAGGRUPPA_DOC = :R", {{"R", raggruppaDoc}});
}

}  // namespace stockmoverows
