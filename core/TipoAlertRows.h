#pragma once
// The one writer of TIPO_ALERT, the account's kinds of alert: how many days
// ahead each warns and how its notices go. Core's alerts name them, so their
// rows live here beside the alerts'; the alert types tab hands its edits over
// through its data set and deletes through here. Another user's change since
// the tab read a type is never overwritten.
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace tipoalertrows {

using Int = std::optional<int>;

// A null text is stored as NULL.
struct TipoAlertRow {
  int id = 0;  // the tab numbers a new type itself
  QString nome, tabella;
  Int ggPrima, ggUltimoAlert;
  QString sendMail1, sendMsg1, sendMail2, sendMsg2, sendCall;
};

std::vector<rowtable::Described> Tables();

// A data set on TIPO_ALERT (every column selected) whose posts this file
// writes: a new type is stored under the identifier the data set gave it, an
// edited one is rewritten when no other user changed it since it was read.
void Own(plat::DbQuery& q);
// The data set's current type deleted, unless another user changed it since
// the data set read it.
void RemoveCurrent(plat::DbQuery& q);

// The system's own types the account lacks, written as a new account starts
// with them (a type the account has keeps its days and notices); how many.
int AddSystemTypes(const rowtable::On& on = {});

}  // namespace tipoalertrows
