#pragma once
// The one writer of TIPO_EVENTO, the account's kinds of report sent from the
// app (ids above 990) with their marker colour and follow-up. The reports
// window's list hands its edits over through its data set; another user's
// change since the list read a type is never overwritten.
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "Codes.h"
#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace eventtyperows {

using Int = std::optional<int>;

// A null text is stored as NULL.
struct EventTypeRow {
  int id = 0;  // 0: not stored yet
  QString nome, color, nomeBreve;
  Int tipoColtura, tipoEventoSuccessivo, giorniRitardo;
};

std::vector<rowtable::Described> Tables();

// A new type; its identifier, set on the row, is above every type of the
// database (the identifiers are shared by the accounts) and above the app's
// own events.
void Insert(EventTypeRow& row);
// Their kind, for the declaration of every code the program makes.
const codes::Kind& Ids();
// The stored type rewritten with every column. read: the columns as the
// editor read them; a type stored otherwise since is not rewritten
// (plat::RowChanged).
void Update(const EventTypeRow& row, const QVariantMap& read);
// The account's type deleted, unless another user changed it since read.
void Remove(int id, const QVariantMap& read);

// A data set on TIPO_EVENTO whose posts this file writes.
void Own(plat::DbQuery& q);
// The data set's current type deleted as Remove does, with the values the
// data set read.
void RemoveCurrent(plat::DbQuery& q);

}  // namespace eventtyperows
