#include "AppEvents.h"

#include "Seed.h"
#include "TestData.h"

namespace testsupport {

int InsertAppEvent(plat::DbConnection& c, const AppEvent& e) {
  QVariantMap more{{"AZIONE_DESC", "APP"}, {"IP", "10.0.0.7"}};
  // LNG and ACCURACY travel in the extra columns while LAT has its own field below; all hang on
  // posizione, so a hand-entered event gets none.
  if (e.posizione) {
    more.insert("LNG", 11.2512345);
    more.insert("ACCURACY", 5.5);
  }
  const int id = Scalar(c, "SELECT GEN_ID(GEN_EVENTO_ID, 1) FROM RDB$DATABASE").toInt();
  return seed::Add(c, seed::Event{.id = id, .account = e.account, .user = e.utente, .type = e.tipo, .place = e.luogo,
                                  .at = e.quando.isValid() ? e.quando : QDateTime::currentDateTime(),
                                  .work = e.tipoLavorazione, .quantity = e.quantita, .multiplier = 1,
                                  .deleted = e.annullato ? QVariant(QDateTime::currentDateTime()) : QVariant(),
                                  .lat = e.posizione ? QVariant(43.7712345) : QVariant(), .product = e.fitofarmaco,
                                  .fertiliser = e.fertilizzante, .planned = e.tp, .more = more});
}

}  // namespace testsupport
