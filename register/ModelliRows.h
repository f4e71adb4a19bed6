#pragma once
// The one writer of TIPO_TRATTAMENTO, the account's treatment models. The
// register's models tab hands its rows over through its data set and deletes
// a model here.
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace modellirows {

// A null text is stored as NULL.
struct ModelloRow {
  int id = 0;  // 0: not stored yet
  QString nome, colore, luoghiIds, sqnpi, bio;
  std::optional<int> tipoColtura;
  std::optional<double> superficie;
};

std::vector<rowtable::Described> Tables();

// A data set on TIPO_TRATTAMENTO (every column selected) whose posts this
// file writes: a new row takes its identifier, an edited one is rewritten
// when no other user changed it since it was read.
void Own(plat::DbQuery& q);

// In the caller's work: the account's model deleted; how many went.
int Remove(int id);

}  // namespace modellirows
