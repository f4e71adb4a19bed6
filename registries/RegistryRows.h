#pragma once
// The one writer of the people, counterparties and machines of the account:
// OPERATORI, ANACLIFOR and ATTREZZATURE. The editors and lists hand their rows
// over through their data set, the deletions through the one in-use rule,
// which calls the removal here. A row stored otherwise since its editor read
// it is not rewritten (plat::RowChanged), and a value its column cannot hold
// is refused before anything is written.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace registryrows {

using Int = std::optional<int>;

// A null text is stored as NULL, as are an invalid date or time and an empty
// optional. The figures are kept exact as typed (scaled decimals).
struct OperatoreRow {
  int id = 0;  // 0: the generator's next
  Int azienda, stabilimento;
  QString cognome, nome, tipoOperatore, mansione, livello;
  Int fornitore;
  QString indirizzo, cap, localita, provincia, telefono, email, codiceFiscale, banca, filiale, iban;
  QDate dataNascita;
  QString paeseNascita, localitaNascita, provinciaNascita;
  QDate dataAssContratto, dataScadAssContratto, dataFineRapporto;
  QString patenti, nPatentinoFito;
  QDate dataPatentinoFito, dataScadPatFito;
  QVariant costoOra, retribuzioneOra, prezzoOra;
  QTime lun, mar, mer, gio, ven, sab, dom;  // contract hours of each weekday
  QString note, formatoFile;
  Int idUtenteAccApp;
};

struct AttrezzaturaRow {
  int id = 0;  // 0: the generator's next
  Int azienda;
  QString codice, descrizione, tipoAttrezzatura, marca, modello, matricola, targa, tipoPossesso;
  Int concessoInUsoA, fornitore;
  QDate dataAcquisto;
  QVariant prezzoAcquisto;
  QDate dataImmatricolazione, dataScadenzaGaranzia, dataVendita;
  QVariant prezzoVendita;
  QDate dataUltimaRev;
  Int periodicitaRev;
  QDate dataProssimaRev;
  QString nAttestatoRev, certificatoreRev;
  QDate dataScadBollo;
  QVariant importoBollo;
  QDate dataScadAss;
  QVariant importoAss;
  Int oreKmAcq, oreKmOra, oreKmUltimaMan, intervalloMan;
  QDate dataUltimaMan;
  QVariant capacitaLt, volumeAcquaLtHa, percCorrezioneFito;
  Int minutiPreparazione;
  QVariant velocita;
  QString soggATrattrice, tipoLavorazione;
  QVariant costoOra, prezzoOra;
  QString note, formatoFile, formatoFile2, user40, pwd40;
};

struct CliForRow {
  int id = 0;  // 0: the generator's next
  QString codice, denominazione, nomeBreve, tipo, indirizzo, cap, localita, provincia, partitaIva, codiceFiscale,
      attivo, denominazioneDd, indirizzoDd, capDd, localitaDd, provinciaDd, referente, telefono, cell, email, pec,
      codiceSdi, note;
  Int pagamento;
  QString banca, filiale, iban;
  QVariant percSconto;
  QString nazione;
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
