#include "HoursRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DBData.h"
#include "DayAmount.h"
#include "RowColumns.h"

namespace hoursrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<EmployeeRow>& TableOf(const EmployeeRow*) {
  using R = EmployeeRow;
  static const Table<R> t(
      "ORE_OPERATORI", ROW_COL(R, ID, Integer),
      {ROW_COL(R, OPERATORE, Integer), ROW_COL(R, DATA, Date), ROW_COL(R, ORE_GIORNO_TOT, Time),
       ROW_COL(R, COSTO_GG, Number), ROW_COL(R, COSTO_ORA, Number), ROW_COL(R, RETRIBUZIONE_GG, Number),
       ROW_COL(R, RETRIBUZIONE_ORA, Number), ROW_COL(R, AZIENDA_CHE_ESEGUE, Integer), ROW_COL(R, AZIENDA, Integer),
       ROW_COL(R, ORA_IN, Time), ROW_COL(R, ORA_OUT, Time), ROW_COL(R, ORA_IN2, Time), ROW_COL(R, ORA_OUT2, Time),
       ROW_COL(R, ORA_IN3, Time), ROW_COL(R, ORA_OUT3, Time), ROW_COL(R, ORA_IN4, Time), ROW_COL(R, ORA_OUT4, Time),
       ROW_COL(R, TIPOLAVO, Integer), ROW_TXT(R, LAVO_RAGGRUPPAMENTO, "Raggruppamento"), ROW_COL(R, LUOGHI, Integer),
       ROW_TXT(R, LUOGHI_IDS, "Luoghi"), ROW_COL(R, PODERI, Integer), ROW_TXT(R, PODERI_IDS, "Poderi"),
       ROW_COL(R, APPEZZAMENTI, Integer), ROW_TXT(R, APPEZZAMENTI_IDS, "Appezzamenti"),
       ROW_TXT(R, NOME_LUOGHI, "Nome dei luoghi"), ROW_TXT(R, NOTE, "Note"), ROW_COL(R, NDOC_INT_TER, Integer),
       ROW_TXT(R, ORE_GIORNO_ALL_TOT_S, "Ore di tutti gli operatori"),
       ROW_TXT(R, ORE_GIORNO_ALL_TOT_DT, "Durata di tutti gli operatori"), ROW_COL(R, COSTO_GG_ALL_TOT, Number),
       ROW_COL(R, RETRIBUZIONE_GG_ALL_TOT, Number), ROW_COL(R, OPERATORI, Integer)});
  return t;
}

const Table<ContractorRow>& TableOf(const ContractorRow*) {
  using R = ContractorRow;
  static const Table<R> t(
      "LAVORAZIONI", ROW_COL(R, ID, Integer),
      {ROW_COL(R, DATA_ESEC_PREVISTA, Date), ROW_COL(R, GG_PREV, Integer), ROW_COL(R, AZIENDA, Integer),
       ROW_COL(R, AZIENDA_CHE_ESEGUE, Integer), ROW_COL(R, TIPOLAVO, Integer), ROW_COL(R, TIPO_COLTURA, Integer),
       ROW_COL(R, SUPERFICIE, Number), ROW_COL(R, LUNGHEZZA_FILARI, Number), ROW_TXT(R, LUOGHI_IDS, "Luoghi"),
       ROW_TXT(R, PODERI_IDS, "Poderi"), ROW_TXT(R, APPEZZAMENTI_IDS, "Appezzamenti"),
       ROW_TXT(R, OPERATORE_IDS, "Operatori"), ROW_TXT(R, ATTREZZATURA_IDS, "Attrezzature"),
       ROW_TXT(R, TUTTI_APZ, "Tutti gli appezzamenti"), ROW_COL(R, ORE_GIORNO_TOT, Time),
       ROW_COL(R, OPERATORI, Integer), ROW_COL(R, PREZZO_HA_GG, Number), ROW_COL(R, PREZZO_ORA_GG, Number),
       ROW_COL(R, DATA_INS, Date), ROW_COL(R, ORA_IN, Time), ROW_COL(R, ORA_OUT, Time), ROW_COL(R, ORA_IN2, Time),
       ROW_COL(R, ORA_OUT2, Time), ROW_COL(R, PREZZO_HA, Number), ROW_COL(R, PREZZO_ORA, Number),
       ROW_COL(R, LUOGHI, Integer), ROW_COL(R, PODERI, Integer), ROW_COL(R, APPEZZAMENTI, Integer),
       ROW_TXT(R, NOME_LUOGHI, "Nome dei luoghi"), ROW_TXT(R, NOTE, "Note"), ROW_TXT(R, TRATTRICE_IDS, "Trattrici"),
       ROW_TXT(R, PRODOTTI_IDS, "Prodotti"), ROW_TXT(R, RAGGRUPPAMENTO, "Raggruppamento"),
       ROW_COL(R, TRATTRICE, Integer), ROW_COL(R, ATTREZZATURA, Integer), ROW_COL(R, PRODOTTI, Integer),
       ROW_TXT(R, ORE_GIORNO_ALL_TOT_S, "Ore di tutti gli operatori"),
       ROW_TXT(R, ORE_GIORNO_ALL_TOT_DT, "Durata di tutti gli operatori"), ROW_COL(R, PREZZO_HA_GG_ALL_TOT, Number),
       ROW_COL(R, PREZZO_ORA_GG_ALL_TOT, Number)});
  return t;
}

template <class Row>
const Table<Row>& TableFor() {
  return TableOf(static_cast<const Row*>(nullptr));
}

template <class Row>
Row Priced(Row r) {
  Price(r);
  return r;
}

template <class Row>
QString TooLongRow(const Row& r) {
  try {
    TableFor<Row>().check(r);
  } catch (const plat::ValueRangeError& e) {
    return e.text();
  }
  return {};
}

template <class Row>
std::vector<Row> Read(const QString& andWhere, const QVariantMap& params) {
  return TableFor<Row>().read(andWhere, params);
}

template <class Row>
void InsertRow(const Row& r) {
  Row priced = Priced(r);
  AtomicWork work;
  TableFor<Row>().insert(priced);
  work.commit();
}

template <class Row>
int UpdateRow(const Row& r) {
  AtomicWork work;
  const int n = TableFor<Row>().update(Priced(r));
  work.commit();
  return n;
}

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
void PriceInto(const QVariant& rate, const QVariant& dayHours, const QVariant& persons, QVariant& day,
               QVariant& all) {
  const Amounts a = PriceOf(rate, dayHours, persons);
  day = a.day;
  all = a.all;
}
}  // namespace

void Price(EmployeeRow& r) {
  PriceInto(r.COSTO_ORA, r.ORE_GIORNO_TOT, r.OPERATORI, r.COSTO_GG, r.COSTO_GG_ALL_TOT);
  PriceInto(r.RETRIBUZIONE_ORA, r.ORE_GIORNO_TOT, r.OPERATORI, r.RETRIBUZIONE_GG, r.RETRIBUZIONE_GG_ALL_TOT);
}

void Price(ContractorRow& r) {
  PriceInto(r.PREZZO_HA, r.ORE_GIORNO_TOT, r.OPERATORI, r.PREZZO_HA_GG, r.PREZZO_HA_GG_ALL_TOT);
  PriceInto(r.PREZZO_ORA, r.ORE_GIORNO_TOT, r.OPERATORI, r.PREZZO_ORA_GG, r.PREZZO_ORA_GG_ALL_TOT);
}

QString TooLong(const EmployeeRow& r) { return TooLongRow(r); }
QString TooLong(const ContractorRow& r) { return TooLongRow(r); }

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

Inserter::Inserter(bool employees) : employees_(employees) {
  if (employees)
    employees_rows_ = std::make_unique<rowtable::Table<EmployeeRow>::Inserter>(TableFor<EmployeeRow>());
  else
    contractors_ = std::make_unique<rowtable::Table<ContractorRow>::Inserter>(TableFor<ContractorRow>());
}

Inserter::~Inserter() = default;

void Inserter::insert(const EmployeeRow& r) {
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
int Delete(bool employees, int id) {
  const QVariantMap p{{"ID", id}};
  return employees ? DeleteEmployees(" AND ID = :ID", p) : DeleteContractors(" AND ID = :ID", p);
}

int MarkBilled(const QList<int>& ids, qlonglong invoice) {
  AtomicWork work;
  int n = 0;
  for (int id : ids)
    n += accsql::Exec("UPDATE ORE_OPERATORI SET NDOC_INT_TER = :R WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
                      " AND NDOC_INT_TER IS NULL",
                      {{"R", invoice}, {"ID", id}});
  work.commit();
  return n;
}

int ClearBilled(qlonglong invoice) {
  AtomicWork work;
  const int n = accsql::Exec(
      "UPDATE ORE_OPERATORI SET NDOC_INT_TER = NULL WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :NDI",
      {{"NDI", invoice}});
  work.commit();
  return n;
}

}  // namespace hoursrows
