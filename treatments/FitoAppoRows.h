#pragma once
// The one writer of FITO_APPO, the account's scratch rows of product sheets
// (dosages, orders, signs, the register's app sheet): each sheet clears the
// account's rows and writes its own, giving column values by name. A value
// its column cannot hold is refused before anything is written.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "RowTable.h"

namespace fitoapporows {

std::vector<rowtable::Described> Tables();

// In the caller's work: the account's rows deleted.
void Clear();
// A row from column values by name (the rest null; the database numbers it).
// An unknown name is an error of the caller.
void Insert(const QVariantMap& byColumn);
// One column's value on every row of the account; how many.
int SetOnAll(const QString& column, const QVariant& value);

}  // namespace fitoapporows
