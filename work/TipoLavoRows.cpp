#include "TipoLavoRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace tipolavorows {

namespace {

using rowtable::Kind;
using R = TipoLavoRow;

#define COL(n, k) rowtable::Column<R>(#n, &R::n, Kind::k)
#define TXT(n, label) rowtable::Column<R>(#n, &R::n, Kind::Text, label)

const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t(
      "TIPOLAVO", rowtable::Column<R>("ID", &R::id, Kind::Integer),
      {TXT(CODICE, "Codice"), TXT(NOME, "Nome"), TXT(TIPO_LAVORAZIONE, "Tipo Lavorazione"),
       COL(SOGG_A_TRATTRICE, Text), COL(RICH_ATTREZZA, Text), TXT(TIPO_ATTREZZATURA, "Tipo Attrezzatura"),
       COL(RICH_PRODOTTO, Text), TXT(TIPO_PRODOTTO, "Tipo Prodotto"), COL(RICH_INS_QTA, Text),
       COL(REGISTRO_LAVO, Text), COL(ALIVA, Number), COL(COSTO_HA_STIMATO, Number), COL(PREZZO_ORA, Number),
       COL(PREZZO_HA, Number), COL(VELO_HA_STIMATA, Number), COL(ORE_HA, Time), COL(COSTO_HA_AVG_REALE, Number),
       COL(VELO_HA_AVG_REALE, Number), COL(ORE_HA_STIMATE, Number), COL(ORE_HA_AVG_REALE, Number),
       TXT(TIPO_COLTURA, "Tipo Coltura"), TXT(COLORE, "Colore")},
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
      edited::Unchanged(t.name(), r.id.toInt(), *read);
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
