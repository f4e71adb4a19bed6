#pragma once
// The one writer of the land registry's tables besides the plots: the
// companies (AZIENDA), places (LUOGO) and estates (PODERE), the crop types
// (TIPO_COLTURA) with their phenological phases (FASI_FENOLOGICHE) and
// varieties (VARIETA_COLTURA), and the plots' row pieces (SUBFILARE). A row is
// a value with every column once (a null column: an empty optional, a null
// text, an invalid date); the editors hand their rows over through their data
// sets, the other windows through the functions below. A data set's post
// stores a new row, which takes the generator's next ID, or rewrites the
// edited row whole when no other user changed it since it was read
// (plat::RowChanged otherwise). A value its column cannot hold is refused
// before anything is written.
// Bulk writer: a place row's pieces leave together, checked as one series.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace landregistryrows {

using Int = std::optional<int>;

std::vector<rowtable::Described> Tables();

// ---------------------------------------------------------------- companies

struct CompanyRow {
  int id = 0;  // 0: not stored yet
  QString codice, nome, nomeBreve, indirizzo, cap, localita, provincia, prefissoTel, codNazionaleComune, telefono, fax,
      email, pec, partitaIva, codiceFiscale, codiceSdi, capitaleSociale, reaProvincia, reaNumero, banca, filiale, iban;
  Int numeroSchedario, codiceIstat;
  QString legaleRappresentante, regimeFiscale, unipersonale, colore, recuperoIvaAcq, bio, sqnpi, scaricaFito, attiva,
      tipoAzienda;
  QDate dataInserimento;
  QVariant superficieMq;  // exact as typed (a scaled decimal), as every figure of these tables
  Int idUtenteAccApp;
  QString formatoFile;
};

// Each own company's surface: the sum of its plots' cultivated surfaces (0
// without plots). In the caller's work.
void SumOwnCompaniesSurfaces();
int RemoveCompany(int id);
// A data set on AZIENDA whose posts go to this file.
void OwnCompanies(plat::DbQuery& q);

// ---------------------------------------------------------------- places

struct PlaceRow {
  int id = 0;
  QString codice, nome, nomeBreve, indirizzo, cap, provincia, localita, codNazionaleComune;
  QVariant kmDaSede;
  QString sede;
  QVariant lat, lng;
  Int zoom;
  QString mappaPath;
  QDate dataDismissione;
};

// A new place with these columns (the others empty), in the caller's work; its ID.
int InsertPlace(const QVariantMap& cols);
// These columns set, the others kept, on the account's place; the rows changed.
int SetOnPlace(int id, const QVariantMap& cols);
int RemovePlace(int id);
// A data set on LUOGO whose posts go to this file.
void OwnPlaces(plat::DbQuery& q);

// ---------------------------------------------------------------- estates

struct EstateRow {
  int id = 0;
  QString codice, nome;
  Int azienda, luogo;
  QString indirizzo, cap, localita, provincia, codNazionaleComune;
  Int comune;
  QVariant lat, lng;
  Int zoom;
  QString note;
  Int mDaCorpiIdrici;
  QString tipoPossesso;
  QVariant importoAPagare;
  Int fornitore;
  QDate dataPrimoPag;
  QString periodicitaPagamento;
  QDate dataScadContrMutuo, dataVendita;
  QVariant costoAcquisto, oneriAccessoriAcq, costoImpianto, ammortamentoAnno, prezzoVendita;
  QString podereOmogeneo;
};

// A new estate with these columns (the others empty), in the caller's work; its ID.
int InsertEstate(const QVariantMap& cols);
// These columns set, the others kept, on the account's estate, or on every
// estate of a place; the rows changed.
int SetOnEstate(int id, const QVariantMap& cols);
int SetOnPlaceEstates(int luogo, const QVariantMap& cols);
int RemoveEstate(int id);
// A data set on PODERE whose posts go to this file.
void OwnEstates(plat::DbQuery& q);

// ---------------------------------------------------------------- crop types

struct CropTypeRow {
  int id = 0;
  QString nome, haSestoImp, tipoImpianto;
  QVariant distanzaPiante, distanzaFilari;
  Int nPianteHa;
  QString descrizione1, descrizione2, descrizione3;
  QVariant distanza1, distanza2, distanza3;
  Int nDesc1, nDesc2, nDesc3;
  QString superficieCatVitNo;
  Int idTipoColturaComune;
  QString trattamenti;
};

// The account's crop type, in the caller's work; how many went.
int RemoveCropType(int id);
// The same, unless another user changed it since read (plat::RowChanged).
void RemoveCropType(int id, const QVariantMap& read);
// The crop type of on's account and database with this ID (0: a new one)
// given these columns, the others kept; in the caller's transaction.
void CopyCropTypeTo(const rowtable::On& on, int id, const QVariantMap& cols);
// A data set on TIPO_COLTURA whose posts go to this file.
void OwnCropTypes(plat::DbQuery& q);

// ---------------------------------------------------------------- phases

struct CropPhaseRow {
  int id = 0;
  Int tipoColtura{}, ordinamento{};
  QString nome{}, daGgMese{}, aGgMese{};
};

// The crop type's phases made these, in the caller's work: a row with an id
// is written over in place, one without is added, a stored one left out
// goes. Refused (plat::RowChanged) when the stored phases are no longer those
// read (each with its ID, as editedrows::StoredRows gives them).
void WritePhases(int tipoColtura, const QList<QVariantMap>& read, std::vector<CropPhaseRow> rows);
// Every phase of the crop type; how many went.
int RemovePhasesOf(int tipoColtura);
// A data set on FASI_FENOLOGICHE whose posts go to this file.
void OwnPhases(plat::DbQuery& q);

// ---------------------------------------------------------------- rows that hang on a record

// In the caller's work, before a record's deletion takes them: the rows of
// table whose groupColumn is the record, held and compared with read (each
// with its ID). One changed, gone or added refuses the deletion as a change of
// the record (plat::RowChanged), whose own row is still there.
void DependantsUnchanged(const QString& table, const QString& groupColumn, int record,
                         const QList<QVariantMap>& read);

// ---------------------------------------------------------------- row pieces

struct RowPieceRow {
  int id = 0;
  Int azienda, luogo, podere, appezzamento, filare, nfLuogo, nfAppezzamento;
  QString sub, codice, nome;
  Int master;
  QVariant lat, lng;
  Int piante, testate, pali, tondini;
  QVariant lunghezza, area;
  Int tipoColtura;
};

// A new row piece with these columns (the others empty), in the caller's work; its ID.
int InsertRowPiece(const QVariantMap& cols);
// The row pieces of a plot, or those of a place under one name (a series); how many went.
int RemovePlotRowPieces(int appezzamento);
int RemovePlaceRowPieces(int luogo, const QString& nome);
// The pieces of a place under one name as stored now (ID and every column but
// the account), and their deletion in the caller's work, refused
// (plat::RowChanged) when one of them changed or went, or another joined them,
// since they were read.
QList<QVariantMap> PlaceRowPiecesOf(int luogo, const QString& nome);
void RemovePlaceRowPieces(int luogo, const QString& nome, const QList<QVariantMap>& read);
// A data set on SUBFILARE whose posts go to this file.
void OwnRowPieces(plat::DbQuery& q);

// ---------------------------------------------------------------- varieties

struct VarietyRow {
  int id = 0;
  Int tipoColtura;
  QString nomeVarieta, nomeClone, codiceNazionale;
};

// A new variety with these columns (the others empty), in the caller's work; its ID.
int InsertVariety(const QVariantMap& cols);
// The account's variety, or every variety of a crop type; how many went.
int RemoveVariety(int id);
int RemoveVarietiesOf(int tipoColtura);
// The variety deleted in a work of its own, refused (plat::RowChanged) when
// another user changed or deleted it since read.
void RemoveVariety(int id, const QVariantMap& read);
// A data set on VARIETA_COLTURA whose posts go to this file.
void OwnVarieties(plat::DbQuery& q);

}  // namespace landregistryrows
