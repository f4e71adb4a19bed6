#pragma once
// The one writer of TIPOLAVO, the account's work types. The registries'
// editor hands its rows over through its data set; the planning window sets
// a type's colour here; the deletions go through the one in-use rule, which
// calls the removal here. A member is its column; a null QVariant is NULL.
#include <QString>
#include <QVariant>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace tipolavorows {

struct TipoLavoRow {
  QVariant id, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE, RICH_ATTREZZA, TIPO_ATTREZZATURA, RICH_PRODOTTO,
      TIPO_PRODOTTO, RICH_INS_QTA, REGISTRO_LAVO, ALIVA, COSTO_HA_STIMATO, PREZZO_ORA, PREZZO_HA, VELO_HA_STIMATA,
      ORE_HA, COSTO_HA_AVG_REALE, VELO_HA_AVG_REALE, ORE_HA_STIMATE, ORE_HA_AVG_REALE, TIPO_COLTURA, COLORE;
};

std::vector<rowtable::Described> Tables();

// A data set over TIPOLAVO (every column selected) whose posts this file
// writes: a new row takes the generator's next identifier, an edited one is
// rewritten when no other user changed it since it was read.
void Own(plat::DbQuery& q);

// In the caller's work: the account's work type deleted; how many went.
int Remove(int id);
// In the caller's work: the colour the planning shows the type with (null: none); the rows changed.
int SetColour(int id, const QVariant& colour);

}  // namespace tipolavorows
