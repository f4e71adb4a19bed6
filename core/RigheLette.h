#pragma once
// A group of rows deleted as a window read it: every row still what was read
// and none added since, or nothing goes and the user is told
// (plat::RowChanged). Rows of the session's main database and account.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "RowCheck.h"

namespace plat {
class DbQuery;
}

namespace righelette {

using Righe = QList<plat::RowValues>;

// The rows q holds, whatever its filter shows, whose column holds value: the
// columns of table among q's fields (the key too, the account not).
Righe DelGruppo(plat::DbQuery& q, const QString& table, const QString& column, const QVariant& value);

// The rows of table meeting condition (" AND ...", with its own :names) as
// stored now: every column but the account.
Righe Lette(const QString& table, const QString& condition, const QVariantMap& params = {});

// Inside the caller's work: the rows of table meeting condition are held until
// that work ends and must be exactly the rows read (by ID), each as read.
// Throws plat::RowChanged (a deletion refused) otherwise.
void Invariate(const QString& table, const QString& condition, const QVariantMap& params, const Righe& read);

QList<int> Ids(const Righe& righe);

}  // namespace righelette
