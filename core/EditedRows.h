#pragma once
// What an editor read, checked against what is stored when it saves: the one
// guard against overwriting another user's change, for the writers of the
// session's main database. The editor keeps the values it showed; the writer
// hands them here inside its save's transaction, before it writes.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "RowCheck.h"

namespace plat {
class DbQuery;
}

namespace editedrows {

using plat::RowChanged;
using plat::RowValues;

// The current row of q as its editor shows it: every field that is a column
// of table (the key too), but the account.
RowValues Shown(plat::DbQuery& q, const QString& table);
// The same as the row was read, before the edit pending on it.
RowValues Read(plat::DbQuery& q, const QString& table);
// The same for every row q holds.
QList<RowValues> ShownRows(plat::DbQuery& q, const QString& table);

// The row as stored now, for an editor that stays open after its own save;
// columns empty: every column but the account. Empty when the row is gone.
RowValues Stored(const QString& table, int id, const QStringList& columns = {});
// The rows of a group as stored now (ID and the columns given; none given:
// every column but the account), in the order of their ID.
QList<RowValues> StoredRows(const QString& table, const QString& groupColumn, const QVariant& group,
                            const QStringList& columns);

// Inside the save's work on the session's main database: the row (or the
// group's rows) is held until that work ends. Throws plat::RowChanged when
// it is no longer what was read.
void Unchanged(const QString& table, int id, const RowValues& read,
               RowChanged::Action action = RowChanged::Saving);
void GroupUnchanged(const QString& table, const QString& groupColumn, const QVariant& group,
                    const QList<RowValues>& read, RowChanged::Action action = RowChanged::Saving);

}  // namespace editedrows
