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
      {"digitati", "Luogo", "dtpDataDismissione", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Appezzamento", "dtpDataScadContratto", "valore cambiato senza avviso: una data che non esiste; valore cambiato senza avviso: una data lontana; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Appezzamento", "dtpDataFineImpianto", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Appezzamento", "dtpDataPrimoPag", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Appezzamento", "dtpDataVendita", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Dispositivo", "dtpSimScadenza", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Dispositivo", "dtpUltimoCambioBat", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Dispositivo", "dtpDataInst", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Trattamento programmato", "dtpData", "valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste; valore ignorato senza avviso: una data lontana"},
      {"digitati", "Operatore", "dtpDataNascita", "valore cambiato senza avviso: una data che non esiste; valore cambiato senza avviso: una data lontana; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Operatore", "dtpDataAssunzione", "valore cambiato senza avviso: una data che non esiste; valore cambiato senza avviso: una data lontana; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Operatore", "dtpDataRilascioPatFito", "valore cambiato senza avviso: una data che non esiste; valore cambiato senza avviso: una data lontana; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Operatore", "dtpDataScadContratto", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Operatore", "dtpDataFineRapporto", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Operatore", "dtpScadPatFito", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpDataAcq", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpDataImma", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpDataScadG", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpDataVendita", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpDataPrRev", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpScadAss", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Attrezzatura", "dtpScadBollo", "valore cambiato senza avviso: una data che non esiste; valore ignorato senza avviso: il 29 febbraio di un anno bisestile"},
      {"digitati", "Trattamento effettuato", "dtpData", "valore cambiato senza avviso: una data lontana; valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste"},
      {"digitati", "Scheda del dispositivo", "dtpDataAcq", "valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste"},
      {"digitati", "Scheda del dispositivo", "dtpUltimoCambioBat", "valore ignorato senza avviso: il 29 febbraio di un anno bisestile; valore ignorato senza avviso: una data che non esiste"},
      {"digitati", "Luogo", "eLNG", "il numero più grande: salvato il luogo all'uscita da LAT, il record riletto tiene Km da Sede 99.999.999.999.999,9999 come double (1e14), che il salvataggio seguente riscrive e il file delle righe rifiuta col nome della colonna"},
      {"digitati", "Luogo", "eZoom", "il numero più grande: salvato il luogo all'uscita da LAT, il record riletto tiene Km da Sede 99.999.999.999.999,9999 come double (1e14), che il salvataggio seguente riscrive e il file delle righe rifiuta col nome della colonna"},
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
