#pragma once
// What a treatment save stores, worked out from values a window collected:
// the rows to insert or rewrite, or why nothing may be stored. No database
// and no widgets here; the rows file writes the result in one call.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "CopiedColumns.h"
#include "TreatmentRows.h"

namespace tplan {

// The rows one save writes, in the order they are written. A row with id 0
// is inserted, any other rewrites the stored row of that identifier.
struct SaveRows {
  QString rifiuto;  // set: nothing is stored, the user is told this
  std::vector<treatmentrows::DoneTreatment> done;        // TRATTAMENTI
  std::vector<treatmentrows::PlannedTreatment> planned;  // TRATTAMENTI_PROG
};

// Which part of the plots' area is treated.
enum class Area { Totale, Buffer, NonBuffer };
QString TipoSuperficie(Area a);
// A value at the four decimals the plots' areas and the rows' areas and
// amounts are stored with: sums and differences of stored areas, and a price
// the rules do not round, carry no binary remainder.
double Dec4(double v);
// Square metres of vine and of buffer → the area treated.
double AreaTrattata(Area a, double vitata, double buffer);

// ---- the treatment editor (one product, done or planned)

struct Appezzamento {
  int id = 0;
  double vitata = 0, buffer = 0;  // square metres
};

// A ticked estate as read before the save.
struct Podere {
  int id = 0;
  treatmentrows::Int luogo;
  treatmentrows::Text nomeLuogo;  // the place's short name
  QList<Appezzamento> appezzamenti;  // its ticked plots
};

// A row already stored for the date, the company (done) or model (planned),
// the crop and the product.
struct Esistente {
  int id = 0;
  QString poderiIds;
};

struct Editor {
  bool fatto = false;  // done (TRATTAMENTI), else planned (TRATTAMENTI_PROG)
  bool fito = true;    // plant protection product, else fertiliser
  // The stored row being changed; none: new rows.
  std::optional<treatmentrows::DoneTreatment> fattoLetto;
  std::optional<treatmentrows::PlannedTreatment> programmatoLetto;
  // Nothing the places, the area or the quantities follow from was changed
  // since the stored row was opened: they are written as they were read.
  bool comeLetto = false;

  QDate data;
  QString mese;
  int modello = 0;          // done: cbModello; planned: the model chosen
  QString nomeAzienda;      // the company's (planned: model's) name shown
  int azienda = 0;          // done only
  int coltura = 0;
  QList<Podere> poderi;     // done only, in list order
  int appezzamentiSpuntati = 0, appezzamentiColtura = 0;  // for "TUTTI-n-m"
  QList<Esistente> esistenti;  // duplicate candidates, read only for new rows
  Area area = Area::Totale;
  double areaMostrata = 0, filariMostrati = 0;

  // The product and its quantities as the editor worked them out.
  int prodotto = 0;
  QString descrizione, um, avversita;
  treatmentrows::Num doseMax;
  double costoUnitario = 0, qtaTotale = 0, costoTotale = 0, percFito = 0;
  int acqua = 0;
  double velocita = 0;
  int vegetazione = 0;
  // From the product's card.
  double ricarico = 0, rame100g = 0;
  treatmentrows::Num aliva;
  QString principioAttivo;
  // The check run and the note.
  QString verdetto, ctrlRichiesti, ctrlNonRichiesti, ctrlNonValutabili, note2;

  // Done only.
  QList<int> operatori;
  QString nomiOperatori, condizioniClima;
  int aziendaCheEsegue = 0;
  bool prodottiDaTerzista = false;
  treatmentrows::Int attrezzatura;

  // Planned only.
  QString nomeApp;
  QStringList fogliDosaggi;  // the three sheet names
};

// A stored row changed in the editor, its places chosen again: the columns
// it keeps as read (carried) and those the save sets itself (dropped).
const CopiedColumns& ColonneModificaFatto();
const CopiedColumns& ColonneModificaProgrammato();

// A done treatment: one row per estate, the total and the cost shared by the
// estate's part of the area shown. A planned one: one row on the model.
SaveRows EditorRows(const Editor& in);

// ---- confirming a planned treatment as done

// The ticked plots of one company in one place.
struct Gruppo {
  int azienda = 0;
  treatmentrows::Text nomeAzienda;
  int luogo = 0;
  treatmentrows::Text nomeLuogo;
  QList<int> appezzamenti, poderi;
  double vitata = 0, buffer = 0;
  int appezzamentiColtura = 0;  // plots of the company, crop and place
};

// A product of the planned group with its card.
struct Voce {
  treatmentrows::PlannedTreatment programmato;
  treatmentrows::Text nomeProdotto;
  double percRicarico = 0;
  treatmentrows::Num aliva;
};

// A done row found for company, place, plant protection product or not, product.
using Chiave = std::tuple<int, int, bool, int>;

// What confirming a planned group as done takes: the day, the ticked
// groups, the group's products and how the work was done.
struct GroupConfirmation {
  QDate data;
  QString mese;
  int coltura = 0;
  QList<Gruppo> gruppi;
  QList<Voce> voci;  // plant protection products first, then fertilisers
  std::map<Chiave, treatmentrows::DoneTreatment> esistenti;  // confirmed before: rewritten
  Area area = Area::Totale;
  double areaMostrata = 0, filariMostrati = 0;
  QList<int> operatori;
  QString nomiOperatori, condizioniClima, note2;
  int aziendaCheEsegue = 0;
  bool prodottiDaTerzista = false;
  treatmentrows::Int attrezzatura;
};

// One done row per group and product, in that order.
SaveRows ConfirmationRows(const GroupConfirmation& in);
Chiave ChiaveDi(const Gruppo& g, const treatmentrows::PlannedTreatment& p);

}  // namespace tplan
