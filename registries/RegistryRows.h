#pragma once
// The one writer of the people, counterparties and machines of the account:
// OPERATORI, ANACLIFOR and ATTREZZATURE. The editors and lists hand their rows
// over through their data set, the deletions through the one in-use rule,
// which calls the removal here. A member is its column; a null QVariant is
// NULL. A row stored otherwise since its editor read it is not rewritten
// (plat::RowChanged), and a value its column cannot hold is refused before
// anything is written.
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace registryrows {

struct OperatoreRow {
  QVariant id, AZIENDA, STABILIMENTO, COGNOME, NOME, TIPO_OPERATORE, MANSIONE, LIVELLO, FORNITORE, INDIRIZZO, CAP,
      LOCALITA, PROVINCIA, TELEFONO, EMAIL, CODICE_FISCALE, BANCA, FILIALE, IBAN, DATA_NASCITA, PAESE_NASCITA,
      LOCALITA_NASCITA, PROVINCIA_NASCITA, DATA_ASS_CONTRATTO, DATA_SCAD_ASS_CONTRATTO, DATA_FINE_RAPPORTO, PATENTI,
      N_PATENTINO_FITO, DATA_PATENTINO_FITO, DATA_SCAD_PAT_FITO, COSTO_ORA, RETRIBUZIONE_ORA, PREZZO_ORA, LUN, MAR,
      MER, GIO, VEN, SAB, DOM, NOTE, FORMATO_FILE, ID_UTENTE_ACC_APP;
};

struct AttrezzaturaRow {
  QVariant id, AZIENDA, CODICE, DESCRIZIONE, TIPO_ATTREZZATURA, MARCA, MODELLO, MATRICOLA, TARGA, TIPO_POSSESSO,
      CONCESSO_IN_USO_A, FORNITORE, DATA_ACQUISTO, PREZZO_ACQUISTO, DATA_IMMATRICOLAZIONE, DATA_SCADENZA_GARANZIA,
      DATA_VENDITA, PREZZO_VENDITA, DATA_ULTIMA_REV, PERIODICITA_REV, DATA_PROSSIMA_REV, N_ATTESTATO_REV,
      CERTIFICATORE_REV, DATA_SCAD_BOLLO, IMPORTO_BOLLO, DATA_SCAD_ASS, IMPORTO_ASS, ORE_KM_ACQ, ORE_KM_ORA,
      ORE_KM_ULTIMA_MAN, INTERVALLO_MAN, DATA_ULTIMA_MAN, CAPACITA_LT, VOLUME_ACQUA_LT_HA, PERC_CORREZIONE_FITO,
      MINUTI_PREPARAZIONE, VELOCITA, SOGG_A_TRATTRICE, TIPO_LAVORAZIONE, COSTO_ORA, PREZZO_ORA, NOTE, FORMATO_FILE,
      FORMATO_FILE2, USER_40, PWD_40;
};

struct CliForRow {
  QVariant id, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PARTITA_IVA,
      CODICE_FISCALE, ATTIVO, DENOMINAZIONE_DD, INDIRIZZO_DD, CAP_DD, LOCALITA_DD, PROVINCIA_DD, REFERENTE, TELEFONO,
      CELL, EMAIL, PEC, CODICE_SDI, NOTE, PAGAMENTO, BANCA, FILIALE, IBAN, PERC_SCONTO, NAZIONE;
};

std::vector<rowtable::Described> Tables();

// A data set over OPERATORI, ATTREZZATURE or ANACLIFOR whose posts this file writes: a new row keeps the
// identifier its editor reserved (else takes the generator's next one), an
// edited one is rewritten when no other user changed it since it was read.
void OwnOperatori(plat::DbQuery& q);
void OwnAttrezzature(plat::DbQuery& q);
void OwnCliFor(plat::DbQuery& q);

// In the caller's work: the account's row deleted; how many went.
int RemoveOperatore(int id);
int RemoveAttrezzatura(int id);
int RemoveCliFor(int id);

}  // namespace registryrows
