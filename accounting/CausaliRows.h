#pragma once
// The one writer of CAUSALI, the account's reasons a document names. The
// reasons tab hands its new and renamed reasons over through its data set and
// deletes through here; another user's change since the tab read a reason is
// never overwritten.
#include <QString>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace causalirows {

struct CausaleRow {
  int id = 0;  // 0: not stored yet
  QString descrizione;
};

std::vector<rowtable::Described> Tables();

// A data set on CAUSALI (ID and DESCRIZIONE selected) whose posts this file
// writes: a new reason takes the generator's next identifier, a renamed one
// is rewritten when no other user changed it since it was read.
void Own(plat::DbQuery& q);
// The data set's current reason deleted, unless another user changed it
// since the data set read it.
void RemoveCurrent(plat::DbQuery& q);

}  // namespace causalirows
