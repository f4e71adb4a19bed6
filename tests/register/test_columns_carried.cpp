// Every column of a treatment row is carried or dropped, by the path's own
// list, by each path that copies treatment rows out of the register's tables:
// the printed register, the import of an app treatment, the copy to an
// associated account.
#include <gtest/gtest.h>

#include "ColumnsCarried.h"
#include "QdcAppData.h"
#include "QdcEsporta.h"
#include "TestSupport.h"
#include "TreatmentRows.h"

namespace {

using testsupport::ExpectEveryColumnCarriedOrDropped;

class ColumnsCarried : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
};

TEST_F(ColumnsCarried, CopyToAnAssociatedAccount) {
  // The target's keys told apart from the source's.
  auto fito = [](int id) { return id * 10; };
  auto coltura = [](int id) { return treatmentrows::Int(id * 10); };
  ExpectEveryColumnCarriedOrDropped(main(), EsportaColonneProgrammato(), [&](const QVariantMap& source) {
    treatmentrows::PlannedTreatment fonte;
    treatmentrows::Assign(fonte, source);
    treatmentrows::PlannedTreatment destinazione;
    destinazione.id = 7;
    return QVariant(treatmentrows::ColumnValues(EsportaProgrammato(fonte, destinazione, fito, coltura)));
  });
}

TEST_F(ColumnsCarried, ImportOfAnAppTreatment) {
  AppRigaDaImportare riga;
  riga.data = QDate(2030, 5, 20);
  riga.nomeAtr = "BIO DEL 20.05.2030";
  riga.raggruppamento = "TR;2030-05-20;0003";
  riga.modello = 3;
  riga.azienda = 1;
  riga.nomeAzienda = "CANTINA";
  riga.aziendaCheScarica = 1;
  riga.luogo = 12;
  riga.nomeLuogo = "VIGNA";
  riga.podere = 14;
  riga.appezzamenti = {21, 22};
  riga.areaMq = 12000;
  riga.prodotto = {{"DESCRIZIONE", "ZOLFO"}, {"AVVERSITA", "OIDIO"}, {"COSTO", 2.5},     {"PERC_RICARICO", 10},
                   {"ALIVA", 22},          {"PRINCIPIO_ATTIVO", "S"}, {"RAME", 1.5}};
  ExpectEveryColumnCarriedOrDropped(
      main(), AppColonneImportate(),
      [&](const QVariantMap& appo) {
        // As the treatments' writer takes it: a name it does not know is refused.
        treatmentrows::DoneTreatment scritta;
        treatmentrows::Assign(scritta, AppRigaDelRegistro(appo, riga));
        return QVariant(treatmentrows::ColumnValues(scritta));
      },
      {{"FITO_FERTI", {"FITOFARMACO", "FERTILIZZANTE"}}});
}

}  // namespace
