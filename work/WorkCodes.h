#pragma once
// The group code of a work and of a planned work: "L00" and four digits,
// counted apart in each table.
#include "Codes.h"

namespace workcodes {

inline constexpr const char* kPrefix = "L00";
// done: the works (LAVORAZIONI), else the planned works (LAVORAZIONI_PROG).
const codes::Kind& Works(bool done);
// Declares both kinds (once).
void Register();

}  // namespace workcodes
