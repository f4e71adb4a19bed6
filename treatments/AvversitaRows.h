#pragma once
// The one writer of AVVERSITA, the account's adversities of each crop type.
// The adversity card hands its row over through its data set; the
// registries' list deletes one here.
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace avversitarows {

// A null text is stored as NULL.
struct AvversitaRow {
  int id = 0;  // 0: not stored yet
  std::optional<int> tipoColtura;
  QString nome;
};

std::vector<rowtable::Described> Tables();

// A data set on AVVERSITA (every column selected) whose posts this file
// writes: a new row takes its identifier, an edited one is rewritten when no
// other user changed it since it was read.
void Own(plat::DbQuery& q);

// In the caller's work: the account's adversity deleted; how many went.
int Remove(int id);

}  // namespace avversitarows
