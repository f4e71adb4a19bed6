#include "AppEvents.h"

#include "TestData.h"

namespace testsupport {

int InsertAppEvent(plat::DbConnection& c, const AppEvent& e) {
  const int id = Scalar(c, "SELECT GEN_ID(GEN_EVENTO_ID, 1) FROM RDB$DATABASE").toInt();
  Exec(c,
       "INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, AZIONE_DESC, UTENTE, LUOGO, LAT, LNG, ACCURACY,"
       " TIPO_LAVORAZIONE, IP, TRATTAMENTO_PROGRAMMATO, MOLTIPLICATORE, FITOFARMACO, FERTILIZZANTE, QUANTITA,"
       " DATA_ELIMINAZIONE) VALUES (?, ?, ?, ?, 'APP', ?, ?, ?, ?, ?, ?, '10.0.0.7', ?, 1, ?, ?, ?, ?)",
       {id, e.account, e.quando.isValid() ? e.quando : QDateTime::currentDateTime(), e.tipo, e.utente, e.luogo,
        e.posizione ? QVariant(43.7712345) : QVariant(), e.posizione ? QVariant(11.2512345) : QVariant(),
        e.posizione ? QVariant(5.5) : QVariant(), e.tipoLavorazione, e.tp, e.fitofarmaco, e.fertilizzante,
        e.quantita, e.annullato ? QVariant(QDateTime::currentDateTime()) : QVariant()});
  return id;
}

}  // namespace testsupport
