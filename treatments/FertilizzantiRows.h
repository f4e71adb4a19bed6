#pragma once
// The one writer of FERTILIZZANTI, the account's fertilisers. The fertiliser
// card hands over what a person edits through its data set; the cost a
// document line brings and the register's deletion come here too. Another
// user's change since the card read a fertiliser is never overwritten.
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace fertilizzantirows {

using Int = std::optional<int>;
using Num = std::optional<double>;

// A null text is stored as NULL.
struct FertiliserRow {
  int id = 0;  // 0: not stored yet
  QString descrizione, produttore;
  Int fornitore;
  QString tipoFertilizzante, conAtomizzatore, bioConsentito, composizioneNpk;
  // Exact as typed (a scaled decimal): a figure past a double's digits is its text.
  QVariant azotoPerc, fosforoPerc, potassioPerc, azotoQtaUm, fosforoQtaUm, potassioQtaUm;
  QString microElementiUno, microElementiDue, microElementiTre;
  Int durataMesi;
  QString um;
  QVariant doseHaMin, doseHaMax, doseHlMax, costo;
  Num aliva;
  QVariant costoConIva, percRicarico, grammiRame, giacenzaIniziale;
  QString note, faseUtilizzo, abilitaMagazzino;
};

std::vector<rowtable::Described> Tables();

// Inserts the row (id 0, which then holds the new identifier) or rewrites the
// stored one with every column, checked first. read: the columns as the
// editor read them; a row stored otherwise since is not rewritten
// (plat::RowChanged).
void Write(FertiliserRow& row, const QVariantMap* read = nullptr);

// A data set on FERTILIZZANTI of the session's main database (every column
// selected) whose posts this file writes: a new row takes its identifier, an
// edited one is rewritten when no other user changed it since it was read.
void Own(plat::DbQuery& q);

// The fertiliser's cost as a document line sets it, checked first; the rows changed.
int SetCost(int id, double costo);

// The account's fertiliser deleted; how many rows went.
int Remove(int id);

}  // namespace fertilizzantirows
