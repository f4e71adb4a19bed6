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
      {"digitati", "Trattamento programmato", "dtpData", "valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste; valore ignorato senza avviso: una data lontana"},
      {"digitati", "Lavorazione", "dtpDaData", "valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste; valore ignorato senza avviso: una data lontana"},
      {"digitati", "Trattamento effettuato", "dtpData", "valore cambiato senza avviso: una data lontana; valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste"},
      {"cancellazioni", "Prodotto fitosanitario", "FITO_COLTURA", "nessun record che si possa cancellare: ogni prodotto della dimostrazione è usato, e le sue copie ne prendono il prodotto"},
      {"digitati", "Prodotto fitosanitario", "eDoseMin", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Prodotto fitosanitario", "eDoseMax", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Prodotto fitosanitario", "eDoseHL", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Prodotto fitosanitario", "eRicarico", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eAzoto", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eFosforo", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "ePotassio", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eDoseMin", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eDoseMax", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eDoseHL", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eRame", "valore ignorato senza avviso: il numero più grande"},
      {"digitati", "Fertilizzante", "eRicarico", "valore ignorato senza avviso: il numero più grande"},
  };
  return faults;
}

}  // namespace edtables
