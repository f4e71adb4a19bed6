#pragma once
// The one writer of MATURAZIONE, the maturation samples: one value of a
// factor (sugars, acidity, ...) on a day, for a place, crop type and
// variety. The entry form stores a sample, replacing the one of the same
// key; the list's grid hands its corrections and deletions over through its
// data set. A value its column cannot hold is refused before anything is
// written.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace maturazionerows {

using Int = std::optional<int>;

struct SampleRow {
  int id = 0;  // 0: not stored yet
  QDate dataPrelievo;
  QString fattore, um;
  std::optional<double> valore;
  Int luogo, tipoColtura, varietaColtura;
  QString note, nomeFileDoc;
};

std::vector<rowtable::Described> Tables();

// The sample of the row's day, factor, place, crop type and variety gets the
// row's unit and value, and its note when the row has one; a new sample when
// there is none. Alone or in the caller's work.
void Store(const SampleRow& r);

// The sample gone, unless another user changed it since read
// (plat::RowChanged).
void Remove(int id, const QVariantMap& read);

// A data set on MATURAZIONE whose posts go to this file.
void Own(plat::DbQuery& q);

}  // namespace maturazionerows
