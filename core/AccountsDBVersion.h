#pragma once
// Schema upgrade of the accounts database, shared by every customer account,
// run at every start after it is connected.
#include <QString>

// The index that keeps one app user name to one user, letter case ignored.
inline constexpr const char* kAppUserNameIndex = "UNQ_UTENTE_NOME_APP";

// Brings the accounts database of MDBData->FDConnACCOUNTDB up to date. A step
// that cannot be done (such as names already doubled) is reported to the user
// and tried again at the next start; it never stops the program.
void UpdateAccountsDatabaseSchema();
