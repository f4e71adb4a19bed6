#include "CoreQueries.h"

#include "DBData.h"
#include "DocQueries.h"
#include "StorageQueries.h"

void RegisterCoreQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStorageQueries();
  RegisterDocQueries();
  RegisterQueryDecls({
      {.name = "SQLOpzioni", .sql = "SELECT * FROM OPZIONI WHERE ACCOUNT = :ACCOUNT ORDER BY PARAM_NAME",
       .updateTable = "OPZIONI", .generator = "GEN_OPZIONI_ID"},
      {.name = "SQLAccount", .sql = "SELECT * FROM ACCOUNT", .updateTable = "ACCOUNT"},
      {.name = "SQLAccountsDB", .conn = DbConn::AccountDB, .sql = "select * FROM ACCOUNT"},
      {.name = "SQLSupervisor", .conn = DbConn::AccountDB,
       .sql = "SELECT * FROM SUPERVISOR WHERE ID = :SUPERVISOR_ID"},
      {.name = "SQLAssociazioni", .conn = DbConn::AccountDB, .sql = "SELECT * FROM ASSOCIAZIONI"},
      {.name = "SQLAziendaACC", .conn = DbConn::AccountDB, .sql = "SELECT * FROM AZIENDA", .updateTable = "AZIENDA",
       .generator = "GEN_AZIENDA_ID", .refreshAll = true},
      {.name = "SQLUtenteACC", .conn = DbConn::AccountDB, .sql = "SELECT * FROM UTENTE", .updateTable = "UTENTE",
       .generator = "GEN_UTENTE_ID"},
      {.name = "SQLPermessoACC", .conn = DbConn::AccountDB, .sql = "SELECT * FROM PERMESSO",
       .updateTable = "PERMESSO", .generator = "GEN_PERMESSO_ID"},
  });
}
