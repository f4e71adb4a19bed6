#pragma once
// The hours rows: employees' days (ORE_OPERATORI) and contractors' work days
// (LAVORAZIONI). Every statement that writes these tables is here: windows and
// importers fill a row and hand it over. A value its column cannot hold is
// refused, with the field named and nothing written. The amounts of a row are priced here too, on
// every write, from its rates, its hours and its persons: whoever writes the
// row, the same hours at the same rate give the same cents.
#include "DayAmount.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace hoursrows {

using Int = std::optional<int>;

// A null text is stored as NULL, as are an invalid date or time and an empty
// optional. The rates and amounts are kept exact (scaled decimals): a rate
// comes from an editor's figure, and the amounts are priced on it.
struct EmployeeRow {
  Int id;  // null: the table's trigger numbers it
  Int operatore;
  QDate data;
  QTime oreGiornoTot;
  QVariant costoGg, costoOra, retribuzioneGg, retribuzioneOra;
  Int aziendaCheEsegue, azienda;
  QTime oraIn, oraOut, oraIn2, oraOut2, oraIn3, oraOut3, oraIn4, oraOut4;
  Int tipoLavo;
  QString lavoRaggruppamento;
  Int luoghi;
  QString luoghiIds;
  Int poderi;
  QString poderiIds;
  Int appezzamenti;
  QString appezzamentiIds, nomeLuoghi, note;
  Int ndocIntTer;
  QString oreGiornoAllTotS, oreGiornoAllTotDt;
  QVariant costoGgAllTot, retribuzioneGgAllTot;
  Int operatori;
};

struct ContractorRow {
  Int id;  // null: the table's trigger numbers it
  QDate dataEsecPrevista;
  Int ggPrev, azienda, aziendaCheEsegue, tipoLavo, tipoColtura;
  QVariant superficie, lunghezzaFilari;
  QString luoghiIds, poderiIds, appezzamentiIds, operatoreIds, attrezzaturaIds, tuttiApz;
  QTime oreGiornoTot;
  Int operatori;
  QVariant prezzoHaGg, prezzoOraGg;
  QDate dataIns;
  QTime oraIn, oraOut, oraIn2, oraOut2;
  QVariant prezzoHa, prezzoOra;
  Int luoghi, poderi, appezzamenti;
  QString nomeLuoghi, note, trattriceIds, prodottiIds, raggruppamento;
  Int trattrice, attrezzatura, prodotti;
  QString oreGiornoAllTotS, oreGiornoAllTotDt;
  QVariant prezzoHaGgAllTot, prezzoOraGgAllTot;
};

// A text column and its length, as the database's catalogue gives them.
struct TextColumn {
  QString name;
  int length;
};
QList<TextColumn> TextColumns(bool employees);
// The names of every column but ACCOUNT.
QStringList ColumnNames(bool employees);
// Both tables as their one writer states them.
std::vector<rowtable::Described> Tables();

// The amounts of a row from its rates, the day's hours of one person
// (ORE_GIORNO_TOT) and the persons (OPERATORI, 1 when null): each day amount
// is the rate times the hours rounded to the cent, each all-persons amount
// that day amount times the persons. A null rate gives null amounts.
// Employees: COSTO_GG, RETRIBUZIONE_GG and their _ALL_TOT; contractors:
// PREZZO_HA_GG, PREZZO_ORA_GG and their _ALL_TOT. Insert, Update and
// Inserter apply it to every row they write.
void Price(EmployeeRow& r);
void Price(ContractorRow& r);
// The same for one rate: its day amount and all-persons amount.
using Amounts = DayAmounts;
inline Amounts PriceOf(const QVariant& rate, const QVariant& dayHours, const QVariant& persons) {
  return DayAmountsOf(rate, dayHours, persons);
}

// Empty, or the message that names the first value its column cannot hold.
QString TooLong(const EmployeeRow& r);
QString TooLong(const ContractorRow& r);

// A row from column values by name, or those values set on a row (an unknown
// name is an error of the caller).
EmployeeRow EmployeeFromColumns(const QVariantMap& cols);
ContractorRow ContractorFromColumns(const QVariantMap& cols);
void SetColumns(EmployeeRow& r, const QVariantMap& cols);
void SetColumns(ContractorRow& r, const QVariantMap& cols);
// Every column of the row by name.
QVariantMap Columns(const EmployeeRow& r);
QVariantMap Columns(const ContractorRow& r);

// Rows of the session's account; andWhere is " AND ..." on the table's columns.
std::vector<EmployeeRow> ReadEmployees(const QString& andWhere = {}, const QVariantMap& params = {});
std::vector<ContractorRow> ReadContractors(const QString& andWhere = {}, const QVariantMap& params = {});
// The contractor rows of a work group (RAGGRUPPAMENTO).
std::vector<ContractorRow> ReadContractorGroup(const QString& raggruppamento);

// A new row: the ID given, or the next one when it is null. Throws
// plat::DbError, with nothing written, on a refusal or a failure.
void Insert(const EmployeeRow& r);
void Insert(const ContractorRow& r);
// Every column of the row with the row's ID; the rows changed (0: not there).
int Update(const EmployeeRow& r);
int Update(const ContractorRow& r);

// Many new rows on one prepared statement, inside the caller's work.
class Inserter {
 public:
  explicit Inserter(bool employees);
  ~Inserter();
  void insert(const EmployeeRow& r);
  void insert(const ContractorRow& r);

 private:
  bool employees_;
  std::unique_ptr<rowtable::Table<EmployeeRow>::Inserter> employees_rows_;
  std::unique_ptr<rowtable::Table<ContractorRow>::Inserter> contractors_;
};

// Deletions; andWhere is " AND ..." on the table's columns. The rows deleted.
int DeleteEmployees(const QString& andWhere, const QVariantMap& params = {});
int DeleteContractors(const QString& andWhere, const QVariantMap& params = {});
int Delete(bool employees, int id);

// The invoice that bills employees' rows: set on the given rows not billed yet,
// cleared on the rows of a deleted invoice. The rows changed.
int MarkBilled(const QList<int>& ids, qlonglong invoice);
int ClearBilled(qlonglong invoice);

}  // namespace hoursrows
