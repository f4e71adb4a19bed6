#pragma once
// Figures of the sprayer dosage sheets, on plain values: water per hectare,
// corrected doses, the partial fills of a full tank, the loads for a surface,
// and the times as "hh:mm" texts.
#include <QString>

// Litres of water per hectare at the group's water percentage (whole litres,
// halves to even); the normal volume at 100 %.
double AcquaHaUsata(double volumeNormale, double percAcqua);

struct DoseCorretta {
  double qtaHa = 0;
  double perc = 0;
};
// Dose and percentage lowered by the sprayer's correction (none at 0 or less).
DoseCorretta CorreggiDose(double qtaHa, double perc, double correzione);

// Whole minutes of a time in hours (the seconds drop); 0 for a time that is
// not a positive number.
int MinutiDaOre(double ore);
// Minutes as "hh:mm"; hours keep every digit past 23.
QString OreMinuti(int minuti);

// The nine partial fills of a full tank, 90 % down to 10 %, one line each
// followed by "\r\n": hectares, litres, product.
struct RiempimentiParziali {
  QString ettari, litri, prodotto;
};
// No water per hectare gives hectares and product 0 on every line.
RiempimentiParziali CalcolaParziali(double capacita, double acquaHa, double dose);

// Hectares one full tank covers; 0 without water per hectare.
double EttariBottePiena(double capacita, double acquaHa);

// Loads of a surface. Without capacity or water there are no loads: every
// figure stays 0.
struct Botti {
  double nBotti = 0;
  bool piena = false;  // at least one full load
  double acquaPiena = 0, acquaParz = 0;
  double prodPiena = 0, prodParz = 0;
};
Botti CalcolaBotti(double ettari, double capacita, double acquaHa, double qtaTot);

// Minutes of preparation, work on the rows and transfer; the total is their
// sum and the working days are the total over 8 hours.
struct TempiFoglio {
  int preparazione = 0, lavoro = 0, trasferimento = 0;
  int totale() const { return preparazione + lavoro + trasferimento; }
  double giorni() const { return totale() / 480.0; }
};
// Full-tank sheet: one preparation; surface sheet: one per load (nBotti) and
// the round trip of kmSede kilometres at 35 km/h. No speed: no working time.
TempiFoglio CalcolaTempi(double minutiPrep, double nBotti, double metriFilari, double velocita, double kmSede);

// Notes of a sheet line; empty when nothing was lowered.
QString NotaProdotti(double correzione);
QString NotaAcqua(double percAcqua, double acquaHa, const QString& volumeNormale);
