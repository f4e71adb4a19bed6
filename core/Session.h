#pragma once
// The account this run of the program works for. Below everything else in
// core: the data module and the account helper bind it to their statements.
namespace plat {
class DbQuery;
}

inline int AccountUtente = 0;

// Binds ACCOUNT (when the query has it) and opens the query unless open.
void CustomOpenQuery(plat::DbQuery& SQLToOpen);
