/*
 * Builds the place and station SQL and reads one place's coordinates. The texts carry named
 * parameters that whoever runs them must bind.
 */
#include "MeteoData.h"

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"

QString LuoghiMeteoSQL() { return "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

QString StazioniAttiveWhere() { return "LUOGO = :LUOGO AND ATTIVO = 'TRUE'"; }

// DISTINCT is needed because the join yields a place once for each of its active stations.
QString LuoghiConStazioniSQL() {
  return "SELECT DISTINCT a.ID, a.NOME FROM LUOGO a, HARDWARE b WHERE a.ACCOUNT = :ACCOUNT AND b.ACCOUNT = a.ACCOUNT"
         " AND b.LUOGO = a.ID AND b.ATTIVO = 'TRUE' ORDER BY a.NOME";
}

std::optional<CoordinateLuogo> LeggiCoordinateLuogo(int luogo) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT LAT, LNG, LOCALITA FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setValue(luogo);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  // Coordinates stay QVariants so that a null remains distinct from 0.
  return CoordinateLuogo{q.FieldByName("LAT").value(), q.FieldByName("LNG").value(),
                         q.FieldByName("LOCALITA").asString()};
}
