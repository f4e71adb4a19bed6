#pragma once
// The account this run of the program works for. Below everything else in
// core: the data module and the account helper bind it to their statements.
namespace plat {
class DbQuery;
}

inline int AccountUtente = 0;

// Opens the query unless open. It binds nothing: a statement that names the
// account has it bound by the account helper, or by the data module for its
// declared queries, and is refused here while it is not.
void CustomOpenQuery(plat::DbQuery& SQLToOpen);
