// Faults the tables of editors meet that other engineers are mending: each
// is reported where it shows instead of failing, and fails once it no longer
// shows, so that the list empties as they are mended.
#include "EditorTables.h"

namespace edtables {

const QList<KnownFault>& KnownFaults() {
  static const QList<KnownFault> faults = {
      // ---- the catalogue
      // ---- un salvataggio senza modifiche
      // ---- visti dopo l'unione di main: le date, i numeri e i testi di raccolta e disciplinare, ora raggiunti
      // ---- un nuovo record rifiutato
      // ---- le cancellazioni con un altro utente
      // ---- i valori digitati
      {"digitati", "Lavorazione", "dtpDaData", "valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste; valore ignorato senza avviso: una data lontana"},
  };
  return faults;
}

}  // namespace edtables
