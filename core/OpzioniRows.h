#pragma once
// The one writer of OPZIONI, the account's stored options: the session's
// option setter and the jobs that record when they last ran set them here.
#include <QString>
#include <vector>

#include "RowTable.h"

namespace opzionirows {

// A null text is stored as NULL.
struct OpzioneRow {
  int id = 0;  // 0: not stored yet
  QString paramName, paramValue, pcName;
};

std::vector<rowtable::Described> Tables();

// In the caller's work: the account's option name takes value. With a
// computer's name only that computer's row, else every row of the name; a new
// row when there is none. Throws plat::ValueRangeError, nothing written, for a
// name or value its column cannot hold.
void Set(const QString& name, const QString& value, const QString& pcName = {});

}  // namespace opzionirows
