#include "TipoLavoRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"
#include "RowColumns.h"

namespace tipolavorows {

namespace {

using rowtable::Kind;
using R = TipoLavoRow;

const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t(
      "TIPOLAVO", rowtable::Column<R>("ID", &R::id, Kind::Integer),
      {ROW_TXT(R, CODICE, "Codice"), ROW_TXT(R, NOME, "Nome"), ROW_TXT(R, TIPO_LAVORAZIONE, "Tipo Lavorazione"),
       ROW_COL(R, SOGG_A_TRATTRICE, Text), ROW_COL(R, RICH_ATTREZZA, Text),
       ROW_TXT(R, TIPO_ATTREZZATURA, "Tipo Attrezzatura"), ROW_COL(R, RICH_PRODOTTO, Text),
       ROW_TXT(R, TIPO_PRODOTTO, "Tipo Prodotto"), ROW_COL(R, RICH_INS_QTA, Text), ROW_COL(R, REGISTRO_LAVO, Text),
       ROW_COL(R, ALIVA, Number), ROW_COL(R, COSTO_HA_STIMATO, Number), ROW_COL(R, PREZZO_ORA, Number),
       ROW_COL(R, PREZZO_HA, Number), ROW_COL(R, VELO_HA_STIMATA, Number), ROW_COL(R, ORE_HA, Time),
       ROW_COL(R, COSTO_HA_AVG_REALE, Number), ROW_COL(R, VELO_HA_AVG_REALE, Number),
       ROW_COL(R, ORE_HA_STIMATE, Number), ROW_COL(R, ORE_HA_AVG_REALE, Number),
       ROW_TXT(R, TIPO_COLTURA, "Tipo Coltura"), ROW_TXT(R, COLORE, "Colore")},
      "GEN_TIPOLAVO_ID");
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
      editedrows::Unchanged(t.name(), r.id.toInt(), *read);
      if (t.update(r) != 1) throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
    }
    work.commit();
  });
}

int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

int SetColour(int id, const QVariant& colour) {
  return rowtable::Exec({}, Table().setSql({"COLORE"}, " AND ID = :ID"),
                         {{"COLORE", colour.isNull() ? rowtable::TypedNull(Kind::Text) : colour}, {"ID", id}});
}

}  // namespace tipolavorows
