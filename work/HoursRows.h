#pragma once
// The hours rows: employees' days (ORE_OPERATORI) and contractors' work days
// (LAVORAZIONI). Every statement that writes these tables is here: windows and
// importers fill a row and hand it over. A member is its column; a null
// QVariant is NULL. A value its column cannot hold is refused, with the field
// named and nothing written. The amounts of a row are priced here too, on
// every write, from its rates, its hours and its persons: whoever writes the
// row, the same hours at the same rate give the same cents.
#include "DayAmount.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "RowTable.h"

namespace hoursrows {

struct EmployeeRow {
  QVariant ID, OPERATORE, DATA, ORE_GIORNO_TOT, COSTO_GG, COSTO_ORA, RETRIBUZIONE_GG, RETRIBUZIONE_ORA,
      AZIENDA_CHE_ESEGUE, AZIENDA, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, ORA_IN3, ORA_OUT3, ORA_IN4, ORA_OUT4, TIPOLAVO,
      LAVO_RAGGRUPPAMENTO, LUOGHI, LUOGHI_IDS, PODERI, PODERI_IDS, APPEZZAMENTI, APPEZZAMENTI_IDS, NOME_LUOGHI, NOTE,
      NDOC_INT_TER, ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT, OPERATORI;
};

struct ContractorRow {
  QVariant ID, DATA_ESEC_PREVISTA, GG_PREV, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO, TIPO_COLTURA, SUPERFICIE,
      LUNGHEZZA_FILARI, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, OPERATORE_IDS, ATTREZZATURA_IDS, TUTTI_APZ,
      ORE_GIORNO_TOT, OPERATORI, PREZZO_HA_GG, PREZZO_ORA_GG, DATA_INS, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, PREZZO_HA,
      PREZZO_ORA, LUOGHI, PODERI, APPEZZAMENTI, NOME_LUOGHI, NOTE, TRATTRICE_IDS, PRODOTTI_IDS, RAGGRUPPAMENTO,
      TRATTRICE, ATTREZZATURA, PRODOTTI, ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, PREZZO_HA_GG_ALL_TOT,
      PREZZO_ORA_GG_ALL_TOT;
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
