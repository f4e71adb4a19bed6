#pragma once
// Plots: planting year, spacings, the checks of the plot editor, the company
// totals, the zoom given to the estate and place, and the place and estate
// made for a new plot that lacks them.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Client-side filter of the estates of a company on a place.
QString EstatesOfFilter(int azienda, int luogo);
// First production year: the planting end's year up to July, the next one from August.
int AnnoImpianto(const QDate& fineImpianto);
// Posts stand every four plants.
int PaliDaViti(int distanzaViti);

// What the plot editor offers (its combos add an empty first item).
const QStringList& FormeAllevamento();    // "205 = Spalliera - Capovolto" ...
const QStringList& Irrigazioni();         // "A GOCCIA", "A PIOGGIA", "SUB IRRIGAZIONE", "NESSUNA"
const QStringList& ColoriAppezzamento();  // "clGreen" ...
// The zoom the spin button keeps a plot's map in.
inline constexpr int kZoomMin = 15;
inline constexpr int kZoomMax = 20;

struct PlotRecord {
  QString account, codice, nome, codNazComune, varieta, basis;  // basis: the crop type's SUPERFICIE_CAT_VIT_NO
  int azienda = 0, tipoColtura = 0;
  std::optional<double> superficieCat, superficieCol;
  QDate fineImpianto;
};
QString PlotMissing(const PlotRecord& r);

// AZIENDA.SUPERFICIE_MQ of each own company of the account = the sum of its
// stored plots' cultivated surfaces (0 without plots). No commit of its own:
// it joins the caller's transaction.
void AggiornaSuperficieAziende();
// The zoom of the estate and place of a plot (the plot itself is stored by its caller).
void ZoomPodereLuogo(int podere, int luogo, int zoom);

// What a new plot lends to the place and estate made for it.
struct PlotSeed {
  QString nome, indirizzo, cap, localita, provincia, codNazComune, tipoPossesso, periodicita;
  QVariant lat, lng, zoom, importo, fornitore, primoPag, scadenza, costoAcquisto, oneri, costoImpianto, ammortamento;
  int azienda = 0;
};
struct Created {
  int luogo = 0, podere = 0;
  QString error;  // "Errore inserimento LUOGO \r\n" + text ...; empty when both went through
};
// Makes the missing place ("<NOME> (LOC)") when luogo is 0, then the estate
// ("<NOME> (POD)") under it, inside the caller's transaction: a failure
// throws nothing and leaves the error, the caller rolls back.
Created CreaLuogoPodere(const PlotSeed& seed, int luogo);
