// Faults the tables of editors meet that other engineers are mending: each
// is reported where it shows instead of failing, and fails once it no longer
// shows, so that the list empties as they are mended.
#include "EditorTables.h"

namespace edtables {

const QList<KnownFault>& KnownFaults() {
  static const QList<KnownFault> faults = {
  };
  return faults;
}

}  // namespace edtables
