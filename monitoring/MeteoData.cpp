#include "MeteoData.h"

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"

QString LuoghiMeteoSQL() { return "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

std::optional<CoordinateLuogo> LeggiCoordinateLuogo(int luogo) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT LAT, LNG, LOCALITA FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setValue(luogo);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return CoordinateLuogo{q.FieldByName("LAT").value(), q.FieldByName("LNG").value(),
                         q.FieldByName("LOCALITA").asString()};
}
