#include "CoreQueries.h"

#include "QueryDecls.h"
#include "DocQueries.h"
#include "SharedQueries.h"
#include "StorageQueries.h"

void RegisterCoreQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStorageQueries();
  RegisterDocQueries();
  RegisterSharedQueries();
  // The accounts database is shared by every account: its queries read the
  // current account's rows only (the login reads its one row by itself).
  RegisterQueryDecls({
      // Read only: the options are set through their rows file.
      {.name = "SQLOpzioni", .sql = "SELECT * FROM OPZIONI WHERE ACCOUNT = :ACCOUNT ORDER BY PARAM_NAME"},
      // Read only: the account helper alone writes the account's row.
      {.name = "SQLAccount", .sql = "SELECT * FROM ACCOUNT WHERE ID = :ACCOUNT"},
      {.name = "SQLAccountsDB", .conn = DbConn::AccountDB, .sql = "select * FROM ACCOUNT WHERE COD_ACCOUNT = :ACCOUNT"},
      {.name = "SQLSupervisor", .conn = DbConn::AccountDB,
       .sql = "SELECT * FROM SUPERVISOR WHERE ID = :SUPERVISOR_ID"},
      {.name = "SQLAssociazioni", .conn = DbConn::AccountDB, .sql = "SELECT * FROM ASSOCIAZIONI WHERE ACCOUNT_ID = :ACCOUNT"},
      {.name = "SQLAziendaACC", .conn = DbConn::AccountDB, .sql = "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT",
       .updateTable = "AZIENDA",
       .generator = "GEN_AZIENDA_ID", .refreshAll = true},
      // Read only: enabling the app writes these users.
      {.name = "SQLUtenteACC", .conn = DbConn::AccountDB, .sql = "SELECT u.* FROM UTENTE u WHERE EXISTS (SELECT 1 FROM PERMESSO p WHERE p.UTENTE = u.ID"
              " AND p.ACCOUNT = :ACCOUNT) OR u.ID IN (SELECT a.ID_UTENTE_ACC_APP FROM AZIENDA a"
              " WHERE a.ACCOUNT = :ACCOUNT)"},
      // App users of the main database: this account's, by its access rows or
      // its companies. Read only: enabling the app writes them.
      {.name = "SQLUtenti",
       .sql = "SELECT u.* FROM UTENTE u WHERE u.ACCOUNT = :ACCOUNT OR EXISTS (SELECT 1 FROM PERMESSO p"
              " WHERE p.UTENTE = u.ID AND p.ACCOUNT = :ACCOUNT)"},
      // Read only: enabling the app writes the access rows, here and in the accounts database.
      {.name = "SQLPermesso", .sql = "SELECT * FROM PERMESSO WHERE ACCOUNT = :ACCOUNT"},
      {.name = "SQLPermessoACC", .conn = DbConn::AccountDB, .sql = "SELECT * FROM PERMESSO WHERE ACCOUNT = :ACCOUNT"},
  });
}
