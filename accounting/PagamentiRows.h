#pragma once
// The one writer of PAGAMENTI, the account's payment terms that documents and
// counterparties choose. The terms tab hands its new terms over through its
// data set and deletes through here; another user's change since the tab
// read a term is never overwritten.
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace pagamentirows {

using Int = std::optional<int>;
using Share = std::optional<double>;

// A null text is stored as NULL.
struct PagamentoRow {
  int id = 0;  // 0: not stored yet
  Int codice;
  QString descrizione;
  Int nRate;
  QString fineMese, note;
  Share percAcconto, percConsegna, perc30, perc60, perc90, perc120;
};

std::vector<rowtable::Described> Tables();

// A data set on PAGAMENTI (every column selected) whose posts this file
// writes: a new term takes the generator's next identifier, an edited one is
// rewritten when no other user changed it since it was read.
void Own(plat::DbQuery& q);
// The data set's current term deleted, unless another user changed it since
// the data set read it.
void RemoveCurrent(plat::DbQuery& q);

}  // namespace pagamentirows
