/*
 * Maps the rows of operators, machines, and customers and suppliers to C++ structs, column by
 * column. Each table has one descriptor, made on first use and shared by all that follows: the Own
 * functions attach it to a query, the Remove functions delete a row through it, and Tables() hands
 * out its description. The Own functions are what the query declarations name in their own field,
 * so a descriptor and its query must speak of the same table and generator.
 */
#include "RegistryRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace registryrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// A function-local static is built at the first call and lives until the program ends, so the
// returned reference can be kept. Building it on demand also avoids any dependence on the order in
// which static objects of different source files are initialised. The other two descriptors below
// work the same way.
const Table<OperatoreRow>& Operatori() {
  using R = OperatoreRow;
  // The key column comes first, then each stored column with the member that holds it. A third
  // item is either an Italian label for a text column or Kind::Number for amounts such as
  // COSTO_ORA; dates, links to other tables and the weekday columns have neither. The columns that
  // SQLOperatori joins in, such as NOME_AZ, USERNAME and PASSWD, are left out because they belong
  // to AZIENDA and UTENTE and are not columns of OPERATORI. Column names are strings the compiler
  // cannot check against the database; the members it does check.
  static const Table<R> t("OPERATORI", {"ID", &R::id},
                          {
                              {"AZIENDA", &R::azienda},
                              {"STABILIMENTO", &R::stabilimento},
                              {"COGNOME", &R::cognome, "Cognome"},
                              {"NOME", &R::nome, "Nome"},
                              {"TIPO_OPERATORE", &R::tipoOperatore, "Tipo Operatore"},
                              {"MANSIONE", &R::mansione, "Mansione"},
                              {"LIVELLO", &R::livello, "Livello"},
                              {"FORNITORE", &R::fornitore},
                              {"INDIRIZZO", &R::indirizzo, "Indirizzo"},
                              {"CAP", &R::cap, "CAP"},
                              {"LOCALITA", &R::localita, "Località"},
                              {"PROVINCIA", &R::provincia, "Provincia"},
                              {"TELEFONO", &R::telefono, "Telefono"},
                              {"EMAIL", &R::email, "Email"},
                              {"CODICE_FISCALE", &R::codiceFiscale, "Codice Fiscale"},
                              {"BANCA", &R::banca, "Banca"},
                              {"FILIALE", &R::filiale, "Filiale"},
                              {"IBAN", &R::iban, "IBAN"},
                              {"DATA_NASCITA", &R::dataNascita},
                              {"PAESE_NASCITA", &R::paeseNascita, "Paese di nascita"},
                              {"LOCALITA_NASCITA", &R::localitaNascita, "Località di nascita"},
                              {"PROVINCIA_NASCITA", &R::provinciaNascita, "Provincia di nascita"},
                              {"DATA_ASS_CONTRATTO", &R::dataAssContratto},
                              {"DATA_SCAD_ASS_CONTRATTO", &R::dataScadAssContratto},
                              {"DATA_FINE_RAPPORTO", &R::dataFineRapporto},
                              {"PATENTI", &R::patenti, "Patenti"},
                              {"N_PATENTINO_FITO", &R::nPatentinoFito, "N. Patentino"},
                              {"DATA_PATENTINO_FITO", &R::dataPatentinoFito},
                              {"DATA_SCAD_PAT_FITO", &R::dataScadPatFito},
                              {"COSTO_ORA", &R::costoOra, Kind::Number},
                              {"RETRIBUZIONE_ORA", &R::retribuzioneOra, Kind::Number},
                              {"PREZZO_ORA", &R::prezzoOra, Kind::Number},
                              {"LUN", &R::lun},
                              {"MAR", &R::mar},
                              {"MER", &R::mer},
                              {"GIO", &R::gio},
                              {"VEN", &R::ven},
                              {"SAB", &R::sab},
                              {"DOM", &R::dom},
                              {"NOTE", &R::note, "Note"},
                              {"FORMATO_FILE", &R::formatoFile},
                              {"ID_UTENTE_ACC_APP", &R::idUtenteAccApp},
                          },
                          "GEN_OPERATORI_ID");
  // The generator named above is the one SQLOperatori declares too. They must stay the same, or
  // IDs for one table would be drawn from two sequences and could collide.
  return t;
}

// Descriptor of the machines' table, with purchase, inspection, tax, insurance and maintenance
// data in one row.
const Table<AttrezzaturaRow>& Attrezzature() {
  using R = AttrezzaturaRow;
  // PROX_MAN and the company names and colours of SQLAttrezzature are absent, since that query
  // computes or looks them up. The two columns behind PROX_MAN, ORE_KM_ULTIMA_MAN and
  // INTERVALLO_MAN, are listed: changing the interval from 250 to 300 after a service at 1200
  // moves the next one from 1450 to 1500 once the query is read again. Those counters carry no
  // Kind::Number, unlike the prices, the capacity and the speed, so a new column should follow the
  // kind of its neighbours with the same sort of value.
  static const Table<R> t("ATTREZZATURE", {"ID", &R::id},
                          {
                              {"AZIENDA", &R::azienda},
                              {"CODICE", &R::codice, "Codice"},
                              {"DESCRIZIONE", &R::descrizione, "Descrizione"},
                              {"TIPO_ATTREZZATURA", &R::tipoAttrezzatura, "Tipo di Attrezzatura"},
                              {"MARCA", &R::marca, "Marca"},
                              {"MODELLO", &R::modello, "Modello"},
                              {"MATRICOLA", &R::matricola, "Matricola"},
                              {"TARGA", &R::targa, "Targa"},
                              {"TIPO_POSSESSO", &R::tipoPossesso, "Tipo Possesso"},
                              {"CONCESSO_IN_USO_A", &R::concessoInUsoA},
                              {"FORNITORE", &R::fornitore},
                              {"DATA_ACQUISTO", &R::dataAcquisto},
                              {"PREZZO_ACQUISTO", &R::prezzoAcquisto, Kind::Number},
                              {"DATA_IMMATRICOLAZIONE", &R::dataImmatricolazione},
                              {"DATA_SCADENZA_GARANZIA", &R::dataScadenzaGaranzia},
                              {"DATA_VENDITA", &R::dataVendita},
                              {"PREZZO_VENDITA", &R::prezzoVendita, Kind::Number},
                              {"DATA_ULTIMA_REV", &R::dataUltimaRev},
                              {"PERIODICITA_REV", &R::periodicitaRev},
                              {"DATA_PROSSIMA_REV", &R::dataProssimaRev},
                              {"N_ATTESTATO_REV", &R::nAttestatoRev, "N. Attestato"},
                              {"CERTIFICATORE_REV", &R::certificatoreRev, "Certificatore"},
                              {"DATA_SCAD_BOLLO", &R::dataScadBollo},
                              {"IMPORTO_BOLLO", &R::importoBollo, Kind::Number},
                              {"DATA_SCAD_ASS", &R::dataScadAss},
                              {"IMPORTO_ASS", &R::importoAss, Kind::Number},
                              {"ORE_KM_ACQ", &R::oreKmAcq},
                              {"ORE_KM_ORA", &R::oreKmOra},
                              {"ORE_KM_ULTIMA_MAN", &R::oreKmUltimaMan},
                              {"INTERVALLO_MAN", &R::intervalloMan},
                              {"DATA_ULTIMA_MAN", &R::dataUltimaMan},
                              {"CAPACITA_LT", &R::capacitaLt, Kind::Number},
                              {"VOLUME_ACQUA_LT_HA", &R::volumeAcquaLtHa, Kind::Number},
                              {"PERC_CORREZIONE_FITO", &R::percCorrezioneFito, Kind::Number},
                              {"MINUTI_PREPARAZIONE", &R::minutiPreparazione},
                              {"VELOCITA", &R::velocita, Kind::Number},
                              {"SOGG_A_TRATTRICE", &R::soggATrattrice},
                              {"TIPO_LAVORAZIONE", &R::tipoLavorazione, "Tipo Lavorazione"},
                              {"COSTO_ORA", &R::costoOra, Kind::Number},
                              {"PREZZO_ORA", &R::prezzoOra, Kind::Number},
                              {"NOTE", &R::note, "Note"},
                              {"FORMATO_FILE", &R::formatoFile},
                              {"FORMATO_FILE2", &R::formatoFile2},
                              {"USER_40", &R::user40, "Utente"},
                              {"PWD_40", &R::pwd40, "Password"},
                          },
                          "GEN_ATTREZZATURE_ID");
  return t;
}

// Descriptor of the one table that holds both customers and suppliers; the TIPO column tells them
// apart.
const Table<CliForRow>& CliFor() {
  using R = CliForRow;
  // FATTURATO_TOT, FATTURATO_ANNO and SALDO are missing on purpose: SQLCliFor derives them from
  // documents and instalments, and ANACLIFOR has no place to store them. The columns ending in _DD
  // repeat the address for the destination, and their labels say so to keep them distinct from the
  // main address, as with CAP and CAP destinazione. PERC_SCONTO is the one numeric column here;
  // ATTIVO and PAGAMENTO have neither label nor kind.
  static const Table<R> t("ANACLIFOR", {"ID", &R::id},
                          {
                              {"CODICE", &R::codice, "Codice"},
                              {"DENOMINAZIONE", &R::denominazione, "Denominazione"},
                              {"NOME_BREVE", &R::nomeBreve, "Nome Breve"},
                              {"TIPO", &R::tipo, "Tipo"},
                              {"INDIRIZZO", &R::indirizzo, "Indirizzo"},
                              {"CAP", &R::cap, "CAP"},
                              {"LOCALITA", &R::localita, "Località"},
                              {"PROVINCIA", &R::provincia, "Provincia"},
                              {"PARTITA_IVA", &R::partitaIva, "Partita IVA"},
                              {"CODICE_FISCALE", &R::codiceFiscale, "Codice Fiscale"},
                              {"ATTIVO", &R::attivo},
                              {"DENOMINAZIONE_DD", &R::denominazioneDd, "Denominazione destinazione"},
                              {"INDIRIZZO_DD", &R::indirizzoDd, "Indirizzo destinazione"},
                              {"CAP_DD", &R::capDd, "CAP destinazione"},
                              {"LOCALITA_DD", &R::localitaDd, "Località destinazione"},
                              {"PROVINCIA_DD", &R::provinciaDd, "Provincia destinazione"},
                              {"REFERENTE", &R::referente, "Referente"},
                              {"TELEFONO", &R::telefono, "Telefono"},
                              {"CELL", &R::cell, "Cellulare"},
                              {"EMAIL", &R::email, "Email"},
                              {"PEC", &R::pec, "PEC"},
                              {"CODICE_SDI", &R::codiceSdi, "Codice SDI"},
                              {"NOTE", &R::note, "Note"},
                              {"PAGAMENTO", &R::pagamento},
                              {"BANCA", &R::banca, "Banca"},
                              {"FILIALE", &R::filiale, "Filiale"},
                              {"IBAN", &R::iban, "IBAN"},
                              {"PERC_SCONTO", &R::percSconto, Kind::Number},
                              {"NAZIONE", &R::nazione, "Nazione"},
                          },
                          "GEN_ANACLIFOR_ID");
  return t;
}

}  // namespace

// Calling this builds whichever of the three descriptors has not been used yet. A table added to
// this module has to be added to this list as well, or callers that go through the descriptions
// will not see it.
std::vector<rowtable::Described> Tables() {
  return {Operatori().described(), Attrezzature().described(), CliFor().described()};
}

// These three have the signature the query declarations expect in their own field and bind the row
// type to its descriptor. The struct given as template argument must be the one the descriptor was
// made for. SQLOperatori, SQLAttrezzature and SQLCliFor each name one of them; the work types and
// devices have theirs in other modules.
void OwnOperatori(plat::DbQuery& q) { rowtable::OwnAsRead<OperatoreRow>(q, Operatori()); }
void OwnAttrezzature(plat::DbQuery& q) { rowtable::OwnAsRead<AttrezzaturaRow>(q, Attrezzature()); }
void OwnCliFor(plat::DbQuery& q) { rowtable::OwnAsRead<CliForRow>(q, CliFor()); }

// The condition starts with " AND" because it continues a WHERE clause that remove() supplies;
// without it the statement would not parse. The ID travels as a bound parameter and is not pasted
// into the text. The int returned is the one remove() gives. Just the OPERATORI table is named
// here, so the linked UTENTE row is not addressed by this call.
int RemoveOperatore(int id) { return Operatori().remove(" AND ID = :ID", {{"ID", id}}); }
// The same pattern for a machine: the name :ID in the condition and the name in the parameter list
// must match.
int RemoveAttrezzatura(int id) { return Attrezzature().remove(" AND ID = :ID", {{"ID", id}}); }
// Addresses the ANACLIFOR row alone; documents and instalments that point to it through CLI_FOR
// are not named here, so a caller has to settle beforehand whether the record may go.
int RemoveCliFor(int id) { return CliFor().remove(" AND ID = :ID", {{"ID", id}}); }

}  // namespace registryrows
