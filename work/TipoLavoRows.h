#pragma once
// The one writer of TIPOLAVO, the account's work types. The registries'
// editor hands its rows over through its data set; the planning window sets
// a type's colour here; the deletions go through the one in-use rule, which
// calls the removal here.
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace tipolavorows {

// A null text is stored as NULL; an invalid time as NULL.
struct TipoLavoRow {
  int id = 0;  // 0: not stored yet
  QString codice, nome, tipoLavorazione, soggATrattrice, richAttrezza, tipoAttrezzatura, richProdotto, tipoProdotto,
      richInsQta, registroLavo;
  // Exact as typed (scaled decimals), as the figures below.
  QVariant aliva, costoHaStimato, prezzoOra, prezzoHa, veloHaStimata;
  QTime oreHa;
  QVariant costoHaAvgReale, veloHaAvgReale, oreHaStimate, oreHaAvgReale;
  QString tipoColtura, colore;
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
