/*
 * Maps the rows of TIPOLAVO to TipoLavoRow through one shared column table, which the functions
 * here use for their SQL. Edits made in a data set go through Own, while Remove and SetColour act
 * directly on a single row chosen by ID. None of them opens or commits a transaction here.
 */
#include "TipoLavoRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace tipolavorows {

namespace {

using rowtable::Kind;
using R = TipoLavoRow;

// Built on the first call and then shared, so the references handed out stay valid. Each QVariant
// member is marked Kind::Number, as its C++ type alone does not tell what it holds; the QString
// and QTime members need no mark.
const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t("TIPOLAVO", {"ID", &R::id},
                                    {
                                        {"CODICE", &R::codice, "Codice"},
                                        {"NOME", &R::nome, "Nome"},
                                        {"TIPO_LAVORAZIONE", &R::tipoLavorazione, "Tipo Lavorazione"},
                                        {"SOGG_A_TRATTRICE", &R::soggATrattrice},
                                        {"RICH_ATTREZZA", &R::richAttrezza},
                                        {"TIPO_ATTREZZATURA", &R::tipoAttrezzatura, "Tipo Attrezzatura"},
                                        {"RICH_PRODOTTO", &R::richProdotto},
                                        {"TIPO_PRODOTTO", &R::tipoProdotto, "Tipo Prodotto"},
                                        {"RICH_INS_QTA", &R::richInsQta},
                                        {"REGISTRO_LAVO", &R::registroLavo},
                                        {"ALIVA", &R::aliva, Kind::Number},
                                        {"COSTO_HA_STIMATO", &R::costoHaStimato, Kind::Number},
                                        {"PREZZO_ORA", &R::prezzoOra, Kind::Number},
                                        {"PREZZO_HA", &R::prezzoHa, Kind::Number},
                                        {"VELO_HA_STIMATA", &R::veloHaStimata, Kind::Number},
                                        {"ORE_HA", &R::oreHa},
                                        {"COSTO_HA_AVG_REALE", &R::costoHaAvgReale, Kind::Number},
                                        {"VELO_HA_AVG_REALE", &R::veloHaAvgReale, Kind::Number},
                                        {"ORE_HA_STIMATE", &R::oreHaStimate, Kind::Number},
                                        {"ORE_HA_AVG_REALE", &R::oreHaAvgReale, Kind::Number},
                                        {"TIPO_COLTURA", &R::tipoColtura, "Tipo Coltura"},
                                        {"COLORE", &R::colore, "Colore"},
                                    },
                                    "GEN_TIPOLAVO_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Own(plat::DbQuery& q) { rowtable::OwnAsRead<R>(q, Table()); }

// The fragment starts with AND because it extends a condition the table has already begun; an ID
// that matches nothing deletes no row.
int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

int SetColour(int id, const QVariant& colour) {
  // Only COLORE is set, so the other columns keep their values. A null colour is bound as a null
  // of type text: SetColour(7, QVariant()) empties the colour of row 7.
  return rowtable::Exec({}, Table().setSql({"COLORE"}, " AND ID = :ID"),
                         {{"COLORE", colour.isNull() ? rowtable::TypedNull(Kind::Text) : colour}, {"ID", id}});
}

}  // namespace tipolavorows
