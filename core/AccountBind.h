#pragma once
// The account helper's check and binding on one data set, below the data
// module: the data module binds its declared statements with it, the helper
// (AccountSql) every other one. A statement that does not name the account is
// refused; the account is bound by name, never by the caller.
#include <QString>

namespace plat {
class DbQuery;
}

namespace accsql {

// Whether the statement names the account parameter (":ACCOUNT").
bool NamesAccount(const QString& sql);

// Binds the account to the data set's statement, on an open one too for its
// next Refresh; refused when the statement does not name it.
void Bind(plat::DbQuery& q, int account);

// A new row of the data set (Insert, Append) starts with the account the
// data set is bound to, the session's when its statement names none, if its
// update table has an ACCOUNT column; a row read keeps its own. Only for
// data sets on the main database.
void FillNewRowsAccount(plat::DbQuery& q);

}  // namespace accsql
