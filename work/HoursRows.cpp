/*
 * Maps the employees' and the contractors' hour rows to ORE_OPERATORI and LAVORAZIONI, and reads,
 * writes, prices and deletes them. One static description per table ties column names to struct
 * members, and the public functions pick the row type and hand over to shared templates that work
 * from that description. Insert, Update and Inserter store a priced copy, so the day amounts
 * follow from rate, hours and persons whatever the caller left in them. Inserts, updates and
 * deletes made outside Inserter run inside an AtomicWork whose commit comes last. Marking and
 * clearing the invoice number bypass the descriptions and update that one column by SQL.
 */
#include "HoursRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DBData.h"
#include "DayAmount.h"

namespace hoursrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// The pointer is there to choose the overload by row type; its value is never read, so null is
// fine.
const Table<EmployeeRow>& TableOf(const EmployeeRow*) {
  using R = EmployeeRow;
  // Built on the first call and shared from then on, so references to it stay good for the rest of
  // the run. Each entry pairs a column with its member by hand: two members of the same type can
  // be swapped without the compiler noticing. The day amounts are QVariant members, whose type
  // alone doesn't tell that they hold numbers, hence the explicit Kind::Number.
  static const Table<R> t("ORE_OPERATORI", {"ID", &R::id},
                          {
                              {"OPERATORE", &R::operatore},
                              {"DATA", &R::data},
                              {"ORE_GIORNO_TOT", &R::oreGiornoTot},
                              {"COSTO_GG", &R::costoGg, Kind::Number},
                              {"COSTO_ORA", &R::costoOra, Kind::Number},
                              {"RETRIBUZIONE_GG", &R::retribuzioneGg, Kind::Number},
                              {"RETRIBUZIONE_ORA", &R::retribuzioneOra, Kind::Number},
                              {"AZIENDA_CHE_ESEGUE", &R::aziendaCheEsegue},
                              {"AZIENDA", &R::azienda},
                              {"ORA_IN", &R::oraIn},
                              {"ORA_OUT", &R::oraOut},
                              {"ORA_IN2", &R::oraIn2},
                              {"ORA_OUT2", &R::oraOut2},
                              {"ORA_IN3", &R::oraIn3},
                              {"ORA_OUT3", &R::oraOut3},
                              {"ORA_IN4", &R::oraIn4},
                              {"ORA_OUT4", &R::oraOut4},
                              {"TIPOLAVO", &R::tipoLavo},
                              {"LAVO_RAGGRUPPAMENTO", &R::lavoRaggruppamento, "Raggruppamento"},
                              {"LUOGHI", &R::luoghi},
                              {"LUOGHI_IDS", &R::luoghiIds, "Luoghi"},
                              {"PODERI", &R::poderi},
                              {"PODERI_IDS", &R::poderiIds, "Poderi"},
                              {"APPEZZAMENTI", &R::appezzamenti},
                              {"APPEZZAMENTI_IDS", &R::appezzamentiIds, "Appezzamenti"},
                              {"NOME_LUOGHI", &R::nomeLuoghi, "Nome dei luoghi"},
                              {"NOTE", &R::note, "Note"},
                              {"NDOC_INT_TER", &R::ndocIntTer},
                              {"ORE_GIORNO_ALL_TOT_S", &R::oreGiornoAllTotS, "Ore di tutti gli operatori"},
                              {"ORE_GIORNO_ALL_TOT_DT", &R::oreGiornoAllTotDt, "Durata di tutti gli operatori"},
                              {"COSTO_GG_ALL_TOT", &R::costoGgAllTot, Kind::Number},
                              {"RETRIBUZIONE_GG_ALL_TOT", &R::retribuzioneGgAllTot, Kind::Number},
                              {"OPERATORI", &R::operatori},
                          });
  return t;
}

const Table<ContractorRow>& TableOf(const ContractorRow*) {
  using R = ContractorRow;
  // Same rules as the employees' table. The names differ between the two even for like things: the
  // grouping column is RAGGRUPPAMENTO here and LAVO_RAGGRUPPAMENTO there, so a condition written
  // for one table may not fit the other.
  static const Table<R> t("LAVORAZIONI", {"ID", &R::id},
                          {
                              {"DATA_ESEC_PREVISTA", &R::dataEsecPrevista},
                              {"GG_PREV", &R::ggPrev},
                              {"AZIENDA", &R::azienda},
                              {"AZIENDA_CHE_ESEGUE", &R::aziendaCheEsegue},
                              {"TIPOLAVO", &R::tipoLavo},
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"SUPERFICIE", &R::superficie, Kind::Number},
                              {"LUNGHEZZA_FILARI", &R::lunghezzaFilari, Kind::Number},
                              {"LUOGHI_IDS", &R::luoghiIds, "Luoghi"},
                              {"PODERI_IDS", &R::poderiIds, "Poderi"},
                              {"APPEZZAMENTI_IDS", &R::appezzamentiIds, "Appezzamenti"},
                              {"OPERATORE_IDS", &R::operatoreIds, "Operatori"},
                              {"ATTREZZATURA_IDS", &R::attrezzaturaIds, "Attrezzature"},
                              {"TUTTI_APZ", &R::tuttiApz, "Tutti gli appezzamenti"},
                              {"ORE_GIORNO_TOT", &R::oreGiornoTot},
                              {"OPERATORI", &R::operatori},
                              {"PREZZO_HA_GG", &R::prezzoHaGg, Kind::Number},
                              {"PREZZO_ORA_GG", &R::prezzoOraGg, Kind::Number},
                              {"DATA_INS", &R::dataIns},
                              {"ORA_IN", &R::oraIn},
                              {"ORA_OUT", &R::oraOut},
                              {"ORA_IN2", &R::oraIn2},
                              {"ORA_OUT2", &R::oraOut2},
                              {"PREZZO_HA", &R::prezzoHa, Kind::Number},
                              {"PREZZO_ORA", &R::prezzoOra, Kind::Number},
                              {"LUOGHI", &R::luoghi},
                              {"PODERI", &R::poderi},
                              {"APPEZZAMENTI", &R::appezzamenti},
                              {"NOME_LUOGHI", &R::nomeLuoghi, "Nome dei luoghi"},
                              {"NOTE", &R::note, "Note"},
                              {"TRATTRICE_IDS", &R::trattriceIds, "Trattrici"},
                              {"PRODOTTI_IDS", &R::prodottiIds, "Prodotti"},
                              {"RAGGRUPPAMENTO", &R::raggruppamento, "Raggruppamento"},
                              {"TRATTRICE", &R::trattrice},
                              {"ATTREZZATURA", &R::attrezzatura},
                              {"PRODOTTI", &R::prodotti},
                              {"ORE_GIORNO_ALL_TOT_S", &R::oreGiornoAllTotS, "Ore di tutti gli operatori"},
                              {"ORE_GIORNO_ALL_TOT_DT", &R::oreGiornoAllTotDt, "Durata di tutti gli operatori"},
                              {"PREZZO_HA_GG_ALL_TOT", &R::prezzoHaGgAllTot, Kind::Number},
                              {"PREZZO_ORA_GG_ALL_TOT", &R::prezzoOraGgAllTot, Kind::Number},
                          });
  return t;
}

template <class Row>
const Table<Row>& TableFor() {
  // A typed null pointer lets overload resolution find the table at compile time; a row type
  // without its own TableOf doesn't compile.
  return TableOf(static_cast<const Row*>(nullptr));
}

// Takes the row by value, so pricing changes the copy and the caller's row keeps its old amounts.
// Code that shows a row after saving it must call Price itself or read the row again.
template <class Row>
Row Priced(Row r) {
  Price(r);
  return r;
}

// Turns the table's range check into a message, empty when the row passes. Other exceptions go
// through to the caller. The row is checked as given, without pricing it first.
template <class Row>
QString TooLongRow(const Row& r) {
  try {
    TableFor<Row>().check(r);
  } catch (const plat::ValueRangeError& e) {
    return e.text();
  }
  return {};
}

// andWhere continues a condition, so it starts with " AND", as ReadContractorGroup's does; its
// values go in params by name, without the colon.
template <class Row>
std::vector<Row> Read(const QString& andWhere, const QVariantMap& params) {
  return TableFor<Row>().read(andWhere, params);
}

template <class Row>
void InsertRow(const Row& r) {
  // Priced before the work opens, so a failure in the calculation leaves no work begun.
  Row priced = Priced(r);
  AtomicWork work;
  TableFor<Row>().insert(priced);
  work.commit();
}

template <class Row>
int UpdateRow(const Row& r) {
  AtomicWork work;
  // The count is returned after the commit, so a caller that receives it knows the commit didn't
  // throw. An exception from the update skips the commit.
  const int n = TableFor<Row>().update(Priced(r));
  work.commit();
  return n;
}

// Passes andWhere on unchanged and adds no condition of its own: which rows go is up to the
// caller's text.
template <class Row>
int DeleteWhere(const QString& andWhere, const QVariantMap& params) {
  AtomicWork work;
  const int n = TableFor<Row>().remove(andWhere, params);
  work.commit();
  return n;
}

template <class Row>
QList<TextColumn> Texts() {
  const Table<Row>& t = TableFor<Row>();
  const QHash<QString, plat::ColumnSpec>& specs = MDBData->FDConnection.columnSpecs(t.name());
  QList<TextColumn> out;
  // Keeps the text columns in the table's declared order. The width comes from the connection's
  // column specs, not from the lists above; a column missing there gets a default-constructed
  // spec's width.
  for (const auto& c : t.columns())
    if (c.kind == Kind::Text) out << TextColumn{c.name, specs.value(c.name).chars};
  return out;
}

}  // namespace

QList<TextColumn> TextColumns(bool employees) { return employees ? Texts<EmployeeRow>() : Texts<ContractorRow>(); }
QStringList ColumnNames(bool employees) {
  return employees ? TableFor<EmployeeRow>().names() : TableFor<ContractorRow>().names();
}
std::vector<rowtable::Described> Tables() {
  return {TableFor<EmployeeRow>().described(), TableFor<ContractorRow>().described()};
}

namespace {
// Both results are computed before either is assigned, so an exception from PriceOf leaves day and
// all as they were. A missing persons count is passed as a null QVariant, not as 0, which keeps
// "not given" apart from "nobody"; a count of 3 goes in as QVariant(3).
void PriceInto(const QVariant& rate, const QTime& dayHours, const Int& persons, QVariant& day, QVariant& all) {
  const Amounts a = PriceOf(rate, dayHours, persons ? QVariant(*persons) : QVariant());
  day = a.day;
  all = a.all;
}
}  // namespace

// Cost and pay share the day's hours and persons and differ in their rate. The four day amounts
// are overwritten, so a value typed into them doesn't survive.
void Price(EmployeeRow& r) {
  PriceInto(r.costoOra, r.oreGiornoTot, r.operatori, r.costoGg, r.costoGgAllTot);
  PriceInto(r.retribuzioneOra, r.oreGiornoTot, r.operatori, r.retribuzioneGg, r.retribuzioneGgAllTot);
}

// After a change to hours, persons or a rate the amounts are stale until this runs; Insert and
// Update run it on their own copy.
void Price(ContractorRow& r) {
  PriceInto(r.prezzoHa, r.oreGiornoTot, r.operatori, r.prezzoHaGg, r.prezzoHaGgAllTot);
  PriceInto(r.prezzoOra, r.oreGiornoTot, r.operatori, r.prezzoOraGg, r.prezzoOraGgAllTot);
}

QString TooLong(const EmployeeRow& r) { return TooLongRow(r); }
QString TooLong(const ContractorRow& r) { return TooLongRow(r); }

// Starts from a default row, so a member that the assignment doesn't touch keeps its default.
EmployeeRow EmployeeFromColumns(const QVariantMap& cols) {
  EmployeeRow r;
  SetColumns(r, cols);
  return r;
}
ContractorRow ContractorFromColumns(const QVariantMap& cols) {
  ContractorRow r;
  SetColumns(r, cols);
  return r;
}
// Assigns without pricing: after a new rate, the day amounts are not recomputed until Price or a
// write.
void SetColumns(EmployeeRow& r, const QVariantMap& cols) { TableFor<EmployeeRow>().assign(r, cols); }
void SetColumns(ContractorRow& r, const QVariantMap& cols) { TableFor<ContractorRow>().assign(r, cols); }
QVariantMap Columns(const EmployeeRow& r) { return TableFor<EmployeeRow>().values(r); }
QVariantMap Columns(const ContractorRow& r) { return TableFor<ContractorRow>().values(r); }

std::vector<EmployeeRow> ReadEmployees(const QString& andWhere, const QVariantMap& params) {
  return Read<EmployeeRow>(andWhere, params);
}
std::vector<ContractorRow> ReadContractors(const QString& andWhere, const QVariantMap& params) {
  return Read<ContractorRow>(andWhere, params);
}
std::vector<ContractorRow> ReadContractorGroup(const QString& raggruppamento) {
  return Read<ContractorRow>(" AND RAGGRUPPAMENTO = :R", {{"R", raggruppamento}});
}

void Insert(const EmployeeRow& r) { InsertRow(r); }
void Insert(const ContractorRow& r) { InsertRow(r); }
int Update(const EmployeeRow& r) { return UpdateRow(r); }
int Update(const ContractorRow& r) { return UpdateRow(r); }

// Makes just one of the two inserters and leaves the other pointer null; employees_ records which,
// and both insert overloads rely on it. No AtomicWork is opened here or in insert, so a caller
// that wants its rows stored together must open one around them.
Inserter::Inserter(bool employees) : employees_(employees) {
  if (employees)
    employees_rows_ = std::make_unique<rowtable::Table<EmployeeRow>::Inserter>(TableFor<EmployeeRow>());
  else
    contractors_ = std::make_unique<rowtable::Table<ContractorRow>::Inserter>(TableFor<ContractorRow>());
}

Inserter::~Inserter() = default;

void Inserter::insert(const EmployeeRow& r) {
  // Must come before the call below, which would otherwise go through a null pointer.
  if (!employees_) throw plat::DbError("Riga di operatore su una tabella di terzisti");
  employees_rows_->insert(Priced(r));
}

void Inserter::insert(const ContractorRow& r) {
  if (employees_) throw plat::DbError("Riga di terzista su una tabella di operatori");
  contractors_->insert(Priced(r));
}

int DeleteEmployees(const QString& andWhere, const QVariantMap& params) {
  return DeleteWhere<EmployeeRow>(andWhere, params);
}
int DeleteContractors(const QString& andWhere, const QVariantMap& params) {
  return DeleteWhere<ContractorRow>(andWhere, params);
}
// An ID doesn't say which table it belongs to, so the flag must match the list the id was taken
// from.
int Delete(bool employees, int id) {
  const QVariantMap p{{"ID", id}};
  return employees ? DeleteEmployees(" AND ID = :ID", p) : DeleteContractors(" AND ID = :ID", p);
}

// Puts the invoice number on the rows not yet billed and returns how many it marked. One work
// spans the whole list, so an exception midway skips the commit for all of it. An empty list runs
// no update and gives 0.
int MarkBilled(const QList<int>& ids, qlonglong invoice) {
  AtomicWork work;
  int n = 0;
  // The IS NULL test keeps a row on the invoice that took it first. With ids 5, 5, 8 and row 8
  // already billed, the first 5 adds 1, the second finds its number set and adds 0, and 8 adds 0:
  // the result is 1. A result below the list's size thus tells that some ids were not marked.
  for (int id : ids)
    n += accsql::Exec("UPDATE ORE_OPERATORI SET NDOC_INT_TER = :R WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
                      " AND NDOC_INT_TER IS NULL",
                      {{"R", invoice}, {"ID", id}});
  work.commit();
  return n;
}

// Finds the rows by invoice number, not by id, so the invoice's rows in the account are released
// together; back at NULL, they can be taken by MarkBilled again.
int ClearBilled(qlonglong invoice) {
  AtomicWork work;
  const int n = accsql::Exec(
      "UPDATE ORE_OPERATORI SET NDOC_INT_TER = NULL WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :NDI",
      {{"NDI", invoice}});
  work.commit();
  return n;
}

}  // namespace hoursrows
