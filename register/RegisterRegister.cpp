#include "RegisterRegister.h"

#include "DBData.h"
#include "MainQDC.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterRegister() {
  SetModuleOpener("TfrmMainQDC", [](QWidget* owner) { OpenForm<TfrmMainQDC>(nullptr, owner); });
  static bool declared = false;
  if (declared) return;
  declared = true;
  RegisterQueryDecls({
      {.name = "SQLTipoTratta",
       .sql = "SELECT m.*, tc.NOME AS NOME_COLTURA FROM TIPO_TRATTAMENTO m"
              " LEFT JOIN TIPO_COLTURA tc ON tc.ID = m.TIPO_COLTURA AND tc.ACCOUNT = m.ACCOUNT"
              " WHERE m.ACCOUNT = :ACCOUNT ORDER BY m.NOME, m.ID",
       .updateTable = "TIPO_TRATTAMENTO", .generator = "GEN_TIPO_TRATTA_ID"},
  });
}
