#pragma once
// The treatment rows as stored: a done treatment (TRATTAMENTI) and a planned
// one (TRATTAMENTI_PROG), each column once, and the only statements that write
// either table. Windows and importers fill a row and hand it over; a value
// its column cannot hold is refused before anything is written.
// The save keeps its own statement: it may write in an associated account's
// database, and checks the row read there.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "DbConnection.h"
#include "RowTable.h"

namespace treatmentrows {

// A connection of its own and its transaction, begun and ended by the
// caller; none: the main database's, in a work that stands alone. account:
// the rows' account on that connection (0: the session's).
using On = rowtable::On;

using Int = std::optional<int>;
using Num = std::optional<double>;
using Text = std::optional<QString>;
using Date = std::optional<QDate>;

// Columns of both tables. The account is never a member: the writer binds the
// session's own.
struct TreatmentBase {
  int id = 0;  // 0: not stored yet
  Date data;
  Text mese;
  Text raggruppamento;  // TP_T_RAGGRUPPAMENTO
  Int tipoTrattamento;
  Int tipoColtura;
  Int aziendaId;
  Text azienda;
  Text luoghiIds, poderiIds, appezzamentiIds;
  Text tuttiApz;
  Num superficie;
  Text tipoSuperficie;
  Text operatoriIds;
  Int fitofarmaco, fertilizzante;
  Text principioAttivo;
  Text um;
  Num doseHaMax, percFitoErogata, qtaHa, qtaTot;
  Int acquaHaErogata;
  Num velocita;
  Text vegetazione;
  Num lunghezzaFilari, oreLavoro;
  Text avversita;
  Text condizioniClima;
  Int aziendaCheEsegue, aziendaCheScarica;
  Text note, note2;
  Text ctrlRichiesti, ctrlNonRichiesti, ctrlNonValutabili;
  Num costoFitoUm, costoTotale;
  Num grRame;
  Text nome;
  Int fornitore;
  Date dataOrdine;

  bool operator==(const TreatmentBase&) const = default;
};

struct DoneTreatment : TreatmentBase {
  Date dataQdc;
  Text nomeLuoghi;
  Text nomeOperatore;
  Text fitoFerti;
  Text nomeProdotto;
  Int attrezzatura;
  Num prezzoTotale, percRicarico, aliva;
  Int ndocIntTer;
  Int inviatoMail, inviatoMsg;

  bool operator==(const DoneTreatment&) const = default;
};

struct PlannedTreatment : TreatmentBase {
  Text attivo;
  Text pdfHaAtr, pdfAtrHa, pdfQtaLuogo;

  bool operator==(const PlannedTreatment&) const = default;
};

// Rows of the session's account; none when the identifier is not one of them.
std::optional<DoneTreatment> ReadDone(int id);
std::optional<PlannedTreatment> ReadPlanned(int id, const On& on = {});

// Inserts the row (id 0, which then holds the new identifier) or rewrites the
// stored one with every column. Throws plat::DbError, with nothing written,
// for a value its column cannot hold (the message names the column) or a row
// not found in the account. read: the columns as the editor read them, when
// it read the row; a row stored otherwise since is not rewritten
// (plat::RowChanged).
void Write(DoneTreatment& row, const On& on = {}, const QVariantMap* read = nullptr);
void Write(PlannedTreatment& row, const On& on = {}, const QVariantMap* read = nullptr);

// A commit the database refused; nothing of the rows was kept.
struct CommitRefused : plat::DbError {
  using plat::DbError::DbError;
};

// The rows of one save in one transaction: every one of them or, when any is
// refused, none. read: the columns as the editor read the one row it
// rewrites. Throws plat::DbError (plat::RowChanged, CommitRefused) with
// nothing written.
void WriteAll(std::vector<DoneTreatment>& done, std::vector<PlannedTreatment>& planned,
              const QVariantMap* read = nullptr);

// The row by column name, as it is written.
// A row's members from its columns by name (a data set's row, say); the
// columns not named are left as they are.
void Assign(DoneTreatment& row, const QVariantMap& byColumn);
void Assign(PlannedTreatment& row, const QVariantMap& byColumn);
QVariantMap ColumnValues(const DoneTreatment& row);
QVariantMap ColumnValues(const PlannedTreatment& row);

// Both tables as their one writer states them.
std::vector<rowtable::Described> Tables();

// The values of the row that the treatment editor would not store (its
// bars, lists and verdict), as "- ..." lines; empty when none.
QString ValoriNonAmmessi(const DoneTreatment& row);
QString ValoriNonAmmessi(const PlannedTreatment& row);

// What a confirmation adds to a planned row: where and how it was done.
struct DoneDetails {
  QDate data;
  QString mese;
  int azienda = 0;
  Text nomeAzienda;  // short name of the company
  int luogo = 0;
  Text nomeLuogo;
  QList<int> poderi, appezzamenti, operatori;
  QString nomiOperatori;  // comma list
  QString tuttiApz;
  QString condizioniClima;
  int aziendaCheEsegue = 0;
  bool prodottiDaTerzista = false;
  int tipoColtura = 0;
  QString tipoSuperficie;
  double superficie = 0;  // square metres of the group
  double areaMostrata = 0, filariMostrati = 0;  // what the window shows, for the row length
  QString note2;
  Int attrezzatura;
  // From the product's card.
  Text nomeProdotto;
  double percRicarico = 0;
  Num aliva;
};

// A planned row becoming a done treatment on one company and place. `into`
// is the done row it rewrites (empty for a new one): columns a confirmation
// does not set keep their stored value.
DoneTreatment PlannedToDone(const PlannedTreatment& planned, const DoneDetails& c, DoneTreatment into = {});

// Statements on several rows at once, each bound to the session's account.
// A condition is " AND ..." text with its own :name parameters.
// read: the row as the list showed it; a row changed or deleted since is
// refused (plat::RowChanged) and nothing is deleted.
void DeleteDone(int id, const QVariantMap* read = nullptr);
// read: the rows the list showed for the condition; the rows meeting it must
// still be exactly those, each as read, and only they are deleted.
int DeleteDoneWhere(const QString& condition, const QVariantMap& params, const QList<QVariantMap>* read = nullptr);
// column: "DATA" or "DATA_QDC".
void SetDoneDate(const QString& column, const QDate& date, int id);
int SetDoneDateWhere(const QString& column, const QDate& date, const QString& condition, const QVariantMap& params);
// The internal invoice number on rows not billed yet; the rows marked.
int MarkDoneBilled(const QList<int>& ids, int ndocInterno);
// The invoice's mark taken off its rows when the invoice goes; the rows freed.
int ClearDoneBilled(qlonglong ndocInterno);

void DeletePlanned(int id, const QVariantMap* read = nullptr);
int SetPlannedActive(const QString& attivo, int id);
int SetPlannedActiveWhere(const QString& attivo, const QString& condition, const QVariantMap& params);
// A model's new area, in whole square metres, on its rows from a date on.
int SetPlannedModelArea(int modello, const QDate& from, qint64 mq);
// Holds the planned rows of a group until the transaction ends.
void LockPlannedGroup(const QString& raggruppamento, const On& on = {});
// The name of one of the group's dosage sheets (column PDF_HA_ATR, PDF_ATR_HA or PDF_QTA_LUOGO).
int SetPlannedSheet(const QString& column, const QString& nome, const QString& raggruppamento);

// A product's new unit cost (and, on done rows, price) on the rows dated
// from..to. fito: plant protection product, else fertiliser.
int RecostPlanned(bool fito, int productId, double costo, const QDate& from, const QDate& to);
int RecostDone(bool fito, int productId, double costo, double prezzo, const QDate& from, const QDate& to);
// Costs (and prices of done rows) taken again from the product cards, for
// rows dated from..to; soloMancanti: only rows without a cost.
int RepriceFromCards(bool planned, bool soloMancanti, const QDate& from, const QDate& to);

}  // namespace treatmentrows
