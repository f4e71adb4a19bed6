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

namespace regrows {

struct OperatoreRow {
  QVariant id, AZIENDA, STABILIMENTO, COGNOME, NOME, TIPO_OPERATORE, MANSIONE, LIVELLO, FORNITORE, INDIRIZZO, CAP,
      LOCALITA, PROVINCIA, TELEFONO, EMAIL, CODICE_FISCALE, BANCA, FILIALE, IBAN, DATA_NASCITA, PAESE_NASCITA,
      LOCALITA_NASCITA, PROVINCIA_NASCITA, DATA_ASS_CONTRATTO, DATA_SCAD_ASS_CONTRATTO, DATA_FINE_RAPPORTO, PATENTI,
      N_PATENTINO_FITO, DATA_PATENTINO_FITO, DATA_SCAD_PAT_FITO, COSTO_ORA, RETRIBUZIONE_ORA, PREZZO_ORA, LUN, MAR,
      MER, GIO, VEN, SAB, DOM, NOTE, FORMATO_FILE, ID_UTENTE_ACC_APP;
};

std::vector<rowtable::Described> Tables();

// A data set over OPERATORI whose posts this file writes: a new row keeps the
// identifier its editor reserved (else takes the generator's next one), an
// edited one is rewritten when no other user changed it since it was read.
void OwnOperatori(plat::DbQuery& q);

// In the caller's work: the account's row deleted; how many went.
int RemoveOperatore(int id);

}  // namespace regrows
