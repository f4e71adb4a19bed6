/*
 * Describes the group codes of done and planned works, which differ in name and table but share
 * column and prefix.
 */
#include "WorkCodes.h"

namespace workcodes {

// Both kinds are static, so the returned reference stays valid after the call.
const codes::Kind& Works(bool done) {
  static const codes::Kind works{.name = "lavorazione", .table = "LAVORAZIONI", .column = "RAGGRUPPAMENTO",
                                 .prefix = kPrefix, .shown = true, .group = true};
  static const codes::Kind planned{.name = "lavorazione programmata", .table = "LAVORAZIONI_PROG",
                                   .column = "RAGGRUPPAMENTO", .prefix = kPrefix, .shown = true, .group = true};
  return done ? works : planned;
}

void Register() {
  codes::Register(Works(true));
  codes::Register(Works(false));
}

}  // namespace workcodes
