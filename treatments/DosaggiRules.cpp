/*
 * Holds the arithmetic of the sprayer sheets as functions of plain values, without database
 * access. Water per hectare and the corrected dose come first, since the tank loads, partial fills
 * and times are worked out from them. Zero capacity, water or speed gives zero results instead of
 * a division by zero.
 */
#include "DosaggiRules.h"

#include <cmath>

#include "CFPText.h"
#include "Report.h"

namespace {
double R2(double v) { return RoundHalfAwayFromZero(v, 2); }
}  // namespace

double AcquaHaUsata(double volumeNormale, double percAcqua) {
  if (percAcqua == 100) return volumeNormale;
  // Whole litres: 80 percent of 1000 gives 800. At exactly 100 the normal volume is returned
  // unrounded.
  return RoundHalfEven(percAcqua * volumeNormale / 100.0, 0);
}

DoseCorretta CorreggiDose(double qtaHa, double perc, double correzione) {
  if (correzione <= 0) return {qtaHa, perc};
  return {R2(qtaHa - qtaHa * correzione / 100.0), R2(perc - correzione * perc / 100.0)};
}

int MinutiDaOre(double ore) {
  if (!std::isfinite(ore) || ore <= 0) return 0;
  // A hair added so that 0.62 h is 37 minutes, not 36.
  return int(std::floor(ore * 60.0 + 1e-7));
}

QString OreMinuti(int minuti) {
  // 125 minutes print as "02:05".
  if (minuti < 0) minuti = 0;
  return QString("%1:%2").arg(minuti / 60, 2, 10, QChar('0')).arg(minuti % 60, 2, 10, QChar('0'));
}

RiempimentiParziali CalcolaParziali(double capacita, double acquaHa, double dose) {
  RiempimentiParziali r;
  for (int k = 1; k <= 9; ++k) {
    // Levels fall from 90 to 10 percent: for 1000 litres at 500 l/ha and dose 2, the first line is
    // 900 litres, 1.8 ha and 3.6 of product.
    const double litri = capacita - RoundHalfEven(10.0 * k * capacita / 100.0, 0);
    const double ettari = acquaHa > 0 ? litri / acquaHa : 0;
    r.ettari += plat::FormatNumber(ettari, "##0.00") + "\r\n";
    r.litri += plat::FormatNumber(RoundHalfEven(litri, 0), "###,###,000") + "\r\n";
    r.prodotto += plat::FormatNumber(ettari * dose, "#00.00") + "\r\n";
  }
  return r;
}

double EttariBottePiena(double capacita, double acquaHa) { return acquaHa > 0 ? capacita / acquaHa : 0; }

Botti CalcolaBotti(double ettari, double capacita, double acquaHa, double qtaTot) {
  Botti b;
  if (capacita <= 0 || acquaHa <= 0) return b;
  double t = R2(acquaHa * ettari / capacita);
  b.piena = t >= 1;
  // Set after piena is decided; it keeps the division below from dividing by zero.
  if (t == 0) t = 1;
  b.nBotti = t;
  b.acquaPiena = b.piena ? capacita : 0;
  b.acquaParz = R2((t - std::trunc(t)) * capacita);
  // Product per load: 3 units over 1.5 loads give 2 for the full tank and 1 for the rest.
  const double q = qtaTot / t;
  b.prodPiena = b.piena ? q : 0;
  b.prodParz = qtaTot - std::trunc(t) * q;
  return b;
}

TempiFoglio CalcolaTempi(double minutiPrep, double nBotti, double metriFilari, double velocita, double kmSede) {
  TempiFoglio t;
  t.preparazione = MinutiDaOre(minutiPrep * nBotti / 60.0);
  // Metres over km/h over 1000 are hours: 6000 m at 6 km/h take 60 minutes.
  t.lavoro = velocita > 0 ? MinutiDaOre(metriFilari / velocita / 1000.0) : 0;
  t.trasferimento = MinutiDaOre(kmSede / 35.0);
  return t;
}

QString NotaProdotti(double correzione) {
  if (correzione <= 0) return {};
  return "QTA PRODOTTI DIMINUITA DEL  " + plat::FormatNumber(correzione, "###,###,##0.00") + "%";
}

QString NotaAcqua(double percAcqua, double acquaHa, const QString& volumeNormale) {
  if (percAcqua == 100) return {};
  return "QTA ACQUA ETTARO DIMINUITA AL  " + plat::FormatNumber(percAcqua, "###,###,##0.00") +
         "%  (ATTUALE = " + plat::FormatNumber(acquaHa, "###,###") + " EROGAZIONE NORMALE = " + volumeNormale + ")";
}
