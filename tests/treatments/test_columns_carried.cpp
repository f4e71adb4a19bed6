// A treatment changed in the editor keeps, of the stored row, exactly the
// columns the save's lists say it keeps; every other column it sets itself.
#include <gtest/gtest.h>

#include "ColumnsCarried.h"
#include "TestSupport.h"
#include "TreatmentPlan.h"

namespace {

using testsupport::ExpectEveryColumnCarriedOrDropped;

// Gives both tests the same filled editor and lets the shared column check compare a stored row
// with the row the editor would write. Each test supplies a function from stored columns to
// written columns; the list of kept columns comes from the program itself.
class SaveColumns : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }

  // A plant protection product on one estate, on a day no stored row has.
  static tplan::Editor editor(bool fatto) {
    tplan::Editor e;
    e.fatto = fatto;
    e.data = QDate(2030, 6, 10);
    e.mese = "GIUGNO";
    e.modello = 3;
    e.nomeAzienda = "CANTINA";
    e.azienda = 1;
    e.coltura = 3;
    e.poderi = {tplan::Podere{12, 12, QString("L12"), {{12, 10000, 0}}}};
    // One of the crop's two plots is ticked, so this is not a treatment of all of them.
    e.appezzamentiSpuntati = 1;
    e.appezzamentiColtura = 2;
    e.areaMostrata = 10000;
    e.filariMostrati = 3100;
    e.prodotto = 5;
    e.descrizione = "ZOLFO";
    e.um = "KG";
    e.avversita = "OIDIO";
    e.costoUnitario = 2;
    // The amounts agree with each other: 10 KG at a unit cost of 2 makes a total cost of 20.
    e.qtaTotale = 10;
    e.costoTotale = 20;
    e.percFito = 100;
    e.acqua = 50;
    e.velocita = 6;
    e.vegetazione = 100;
    e.ricarico = 10;
    e.verdetto = "CTR OK - QTA OK";
    e.condizioniClima = "SOLEGGIATO";
    e.operatori = {7};
    e.nomiOperatori = "MARIO ROSSI";
    e.nomeApp = "TRATTAMENTO";
    e.fogliDosaggi = {"A.pdf", "B.pdf", "C.pdf"};
    return e;
  }
};

// The stored columns become the row as the editor read it, in fattoLetto; EditorRows then merges
// it with the values on screen.
TEST_F(SaveColumns, AChangedDoneRowKeepsOnlyItsListedColumns) {
  ExpectEveryColumnCarriedOrDropped(main(), tplan::ColonneModificaFatto(), [](const QVariantMap& stored) {
    tplan::Editor e = editor(true);
    treatmentrows::DoneTreatment letto;
    treatmentrows::Assign(letto, stored);
    e.fattoLetto = letto;
    const tplan::SaveRows p = tplan::EditorRows(e);
    // A refusal, or anything but one row, returns text in place of a column map. Both returns are
    // wrapped in QVariant because a lambda must deduce a single return type.
    if (!p.rifiuto.isEmpty() || p.done.size() != 1) return QVariant(p.rifiuto);
    return QVariant(treatmentrows::ColumnValues(p.done.front()));
  });
}

// The same check for a planned row: fatto is false, the read row goes into programmatoLetto, and
// the result is taken from planned, not done.
TEST_F(SaveColumns, AChangedPlannedRowKeepsOnlyItsListedColumns) {
  ExpectEveryColumnCarriedOrDropped(main(), tplan::ColonneModificaProgrammato(), [](const QVariantMap& stored) {
    tplan::Editor e = editor(false);
    treatmentrows::PlannedTreatment letto;
    treatmentrows::Assign(letto, stored);
    e.programmatoLetto = letto;
    const tplan::SaveRows p = tplan::EditorRows(e);
    if (!p.rifiuto.isEmpty() || p.planned.size() != 1) return QVariant(p.rifiuto);
    return QVariant(treatmentrows::ColumnValues(p.planned.front()));
  });
}

}  // namespace
