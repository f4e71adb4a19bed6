#include "HoursRows.h"

#include <QDate>
#include <algorithm>
#include <QMetaType>
#include <QSqlError>
#include <QTime>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "LockWait.h"
#include "CFP.h"
#include "DBData.h"
#include "DayAmount.h"

namespace hours {

namespace {

enum Kind { Int, Date, Time, Dec, Text };

template <class Row>
struct Column {
  const char* name;
  QVariant Row::*member;
  Kind kind;
  int length;         // text only
  const char* label;  // text only: the field as the user knows it
};

#define COL(R, n, k) Column<R>{#n, &R::n, k, 0, nullptr}
#define TXT(R, n, len, label) Column<R>{#n, &R::n, Text, len, label}

const std::vector<Column<EmployeeRow>>& ColumnTable(const EmployeeRow*) {
  using R = EmployeeRow;
  static const std::vector<Column<R>> cols = {
      COL(R, ID, Int), COL(R, OPERATORE, Int), COL(R, DATA, Date), COL(R, ORE_GIORNO_TOT, Time),
      COL(R, COSTO_GG, Dec), COL(R, COSTO_ORA, Dec), COL(R, RETRIBUZIONE_GG, Dec), COL(R, RETRIBUZIONE_ORA, Dec),
      COL(R, AZIENDA_CHE_ESEGUE, Int), COL(R, AZIENDA, Int), COL(R, ORA_IN, Time), COL(R, ORA_OUT, Time),
      COL(R, ORA_IN2, Time), COL(R, ORA_OUT2, Time), COL(R, ORA_IN3, Time), COL(R, ORA_OUT3, Time),
      COL(R, ORA_IN4, Time), COL(R, ORA_OUT4, Time), COL(R, TIPOLAVO, Int),
      TXT(R, LAVO_RAGGRUPPAMENTO, 24, "Raggruppamento"), COL(R, LUOGHI, Int), TXT(R, LUOGHI_IDS, 240, "Luoghi"),
      COL(R, PODERI, Int), TXT(R, PODERI_IDS, 240, "Poderi"), COL(R, APPEZZAMENTI, Int),
      TXT(R, APPEZZAMENTI_IDS, 480, "Appezzamenti"), TXT(R, NOME_LUOGHI, 240, "Nome dei luoghi"),
      TXT(R, NOTE, 640, "Note"), COL(R, NDOC_INT_TER, Int),
      TXT(R, ORE_GIORNO_ALL_TOT_S, 16, "Ore di tutti gli operatori"),
      TXT(R, ORE_GIORNO_ALL_TOT_DT, 32, "Durata di tutti gli operatori"), COL(R, COSTO_GG_ALL_TOT, Dec),
      COL(R, RETRIBUZIONE_GG_ALL_TOT, Dec), COL(R, OPERATORI, Int)};
  return cols;
}

const std::vector<Column<ContractorRow>>& ColumnTable(const ContractorRow*) {
  using R = ContractorRow;
  static const std::vector<Column<R>> cols = {
      COL(R, ID, Int), COL(R, DATA_ESEC_PREVISTA, Date), COL(R, GG_PREV, Int), COL(R, AZIENDA, Int),
      COL(R, AZIENDA_CHE_ESEGUE, Int), COL(R, TIPOLAVO, Int), COL(R, TIPO_COLTURA, Int), COL(R, SUPERFICIE, Dec),
      COL(R, LUNGHEZZA_FILARI, Dec), TXT(R, LUOGHI_IDS, 2000, "Luoghi"), TXT(R, PODERI_IDS, 2000, "Poderi"),
      TXT(R, APPEZZAMENTI_IDS, 4000, "Appezzamenti"), TXT(R, OPERATORE_IDS, 2000, "Operatori"),
      TXT(R, ATTREZZATURA_IDS, 2000, "Attrezzature"), TXT(R, TUTTI_APZ, 64, "Tutti gli appezzamenti"),
      COL(R, ORE_GIORNO_TOT, Time), COL(R, OPERATORI, Int), COL(R, PREZZO_HA_GG, Dec), COL(R, PREZZO_ORA_GG, Dec),
      COL(R, DATA_INS, Date), COL(R, ORA_IN, Time), COL(R, ORA_OUT, Time), COL(R, ORA_IN2, Time),
      COL(R, ORA_OUT2, Time), COL(R, PREZZO_HA, Dec), COL(R, PREZZO_ORA, Dec), COL(R, LUOGHI, Int),
      COL(R, PODERI, Int), COL(R, APPEZZAMENTI, Int), TXT(R, NOME_LUOGHI, 240, "Nome dei luoghi"),
      TXT(R, NOTE, 640, "Note"), TXT(R, TRATTRICE_IDS, 480, "Trattrici"), TXT(R, PRODOTTI_IDS, 480, "Prodotti"),
      TXT(R, RAGGRUPPAMENTO, 24, "Raggruppamento"), COL(R, TRATTRICE, Int), COL(R, ATTREZZATURA, Int),
      COL(R, PRODOTTI, Int), TXT(R, ORE_GIORNO_ALL_TOT_S, 16, "Ore di tutti gli operatori"),
      TXT(R, ORE_GIORNO_ALL_TOT_DT, 32, "Durata di tutti gli operatori"), COL(R, PREZZO_HA_GG_ALL_TOT, Dec),
      COL(R, PREZZO_ORA_GG_ALL_TOT, Dec)};
  return cols;
}

#undef COL
#undef TXT

template <class Row>
const auto& ColumnsOf() {
  return ColumnTable(static_cast<const Row*>(nullptr));
}

const char* TableOf(const EmployeeRow*) { return "ORE_OPERATORI"; }
const char* TableOf(const ContractorRow*) { return "LAVORAZIONI"; }
template <class Row>
QString Table() {
  return TableOf(static_cast<const Row*>(nullptr));
}

// A null of the column's type: the driver binds an untyped null badly.
QVariant Bindable(const QVariant& v, Kind k) {
  if (!v.isNull()) return v;
  switch (k) {
    case Int: return QVariant(QMetaType::fromType<int>());
    case Date: return QVariant(QMetaType::fromType<QDate>());
    case Time: return QVariant(QMetaType::fromType<QTime>());
    case Dec: return QVariant(QMetaType::fromType<double>());
    case Text: return QVariant(QMetaType::fromType<QString>());
  }
  return v;
}

template <class Row>
Row Priced(Row r) {
  Price(r);
  return r;
}

template <class Row>
QString TooLongRow(const Row& r) {
  for (const auto& c : ColumnsOf<Row>()) {
    if (c.kind != Text) continue;
    const QVariant& v = r.*c.member;
    const qsizetype n = v.isNull() ? 0 : v.toString().size();
    if (n > c.length)
      return QStringLiteral("Il campo \"%1\" è troppo lungo: %2 caratteri, al massimo %3.\r\nNulla è stato salvato.")
          .arg(QString::fromLatin1(c.label))
          .arg(n)
          .arg(c.length);
  }
  return {};
}

template <class Row>
void Set(Row& r, const QVariantMap& cols) {
  for (auto it = cols.begin(); it != cols.end(); ++it) {
    const auto& all = ColumnsOf<Row>();
    const auto c = std::find_if(all.begin(), all.end(), [&](const auto& col) { return it.key() == col.name; });
    if (c == all.end()) throw plat::DbError("Colonna sconosciuta in " + Table<Row>() + ": " + it.key());
    r.*(c->member) = it.value();
  }
}

template <class Row>
QVariantMap Map(const Row& r) {
  QVariantMap m;
  for (const auto& c : ColumnsOf<Row>()) m.insert(c.name, r.*c.member);
  return m;
}

template <class Row>
std::vector<Row> Read(const QString& andWhere, const QVariantMap& params) {
  QStringList names;
  for (const auto& c : ColumnsOf<Row>()) names << c.name;
  std::vector<Row> out;
  for (const accsql::Row& m :
       accsql::Rows("SELECT " + names.join(", ") + " FROM " + Table<Row>() + " WHERE ACCOUNT = :ACCOUNT" + andWhere +
                        " ORDER BY ID",
                    params)) {
    Row r;
    for (const auto& c : ColumnsOf<Row>()) r.*c.member = m.value(c.name);
    out.push_back(std::move(r));
  }
  return out;
}

// Named marks, or "?" in the columns' order for a statement bound by position.
template <class Row>
QString InsertSql(bool positional = false) {
  QStringList names, marks;
  for (const auto& c : ColumnsOf<Row>()) {
    names << c.name;
    marks << (positional ? QStringLiteral("?") : QStringLiteral(":") + c.name);
  }
  return "INSERT INTO " + Table<Row>() + " (ACCOUNT, " + names.join(", ") + ") VALUES (" +
         (positional ? "?" : ":ACCOUNT") + ", " + marks.join(", ") + ")";
}

template <class Row>
QVariantMap Params(const Row& r) {
  QVariantMap p;
  for (const auto& c : ColumnsOf<Row>()) p.insert(c.name, Bindable(r.*c.member, c.kind));
  return p;
}

template <class Row>
void InsertRow(const Row& r) {
  const QString refusal = TooLongRow(r);
  if (!refusal.isEmpty()) throw plat::DbError(refusal);
  AtomicWork work;
  accsql::Exec(InsertSql<Row>(), Params(Priced(r)));
  work.commit();
}

template <class Row>
int UpdateRow(const Row& r) {
  const QString refusal = TooLongRow(r);
  if (!refusal.isEmpty()) throw plat::DbError(refusal);
  QStringList sets;
  for (const auto& c : ColumnsOf<Row>())
    if (QLatin1String(c.name) != QLatin1String("ID")) sets << QString("%1 = :%1").arg(c.name);
  AtomicWork work;
  const int n = accsql::Exec("UPDATE " + Table<Row>() + " SET " + sets.join(", ") +
                                 " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                             Params(Priced(r)));
  work.commit();
  return n;
}

template <class Row>
int DeleteWhere(const QString& andWhere, const QVariantMap& params) {
  AtomicWork work;
  const int n = accsql::Exec("DELETE FROM " + Table<Row>() + " WHERE ACCOUNT = :ACCOUNT" + andWhere, params);
  work.commit();
  return n;
}

template <class Row>
QList<TextColumn> Texts() {
  QList<TextColumn> out;
  for (const auto& c : ColumnsOf<Row>())
    if (c.kind == Text) out << TextColumn{c.name, c.length};
  return out;
}

template <class Row>
QStringList Names() {
  QStringList out;
  for (const auto& c : ColumnsOf<Row>()) out << c.name;
  return out;
}

}  // namespace

QList<TextColumn> TextColumns(bool employees) { return employees ? Texts<EmployeeRow>() : Texts<ContractorRow>(); }
QStringList ColumnNames(bool employees) { return employees ? Names<EmployeeRow>() : Names<ContractorRow>(); }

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
  Set(r, cols);
  return r;
}
ContractorRow ContractorFromColumns(const QVariantMap& cols) {
  ContractorRow r;
  Set(r, cols);
  return r;
}
void SetColumns(EmployeeRow& r, const QVariantMap& cols) { Set(r, cols); }
QVariantMap Columns(const EmployeeRow& r) { return Map(r); }
QVariantMap Columns(const ContractorRow& r) { return Map(r); }
void SetColumns(ContractorRow& r, const QVariantMap& cols) { Set(r, cols); }

std::vector<EmployeeRow> ReadEmployees(const QString& andWhere, const QVariantMap& params) {
  return Read<EmployeeRow>(andWhere, params);
}
std::vector<ContractorRow> ReadContractors(const QString& andWhere, const QVariantMap& params) {
  return Read<ContractorRow>(andWhere, params);
}

void Insert(const EmployeeRow& r) { InsertRow(r); }
void Insert(const ContractorRow& r) { InsertRow(r); }
int Update(const EmployeeRow& r) { return UpdateRow(r); }
int Update(const ContractorRow& r) { return UpdateRow(r); }

Inserter::Inserter(bool employees) : employees_(employees), q_(MDBData->FDConnection.db()) {}

void Inserter::exec(const QVariantList& values) {
  if (!prepared_) {
    const QString sql = employees_ ? InsertSql<EmployeeRow>(true) : InsertSql<ContractorRow>(true);
    if (!q_.prepare(sql)) throw plat::DbError(plat::LockedRowText(q_.lastError().text()));
    prepared_ = true;
  }
  for (int i = 0; i < values.size(); ++i) q_.bindValue(i, values[i]);
  if (!q_.exec()) throw plat::DbError(plat::LockedRowText(q_.lastError().text()));
}

template <class Row>
QVariantList Values(const Row& r) {
  QVariantList v{AccountUtente};
  for (const auto& c : ColumnsOf<Row>()) v << Bindable(r.*c.member, c.kind);
  return v;
}

void Inserter::insert(const EmployeeRow& r) {
  if (!employees_) throw plat::DbError("Riga di operatore su una tabella di terzisti");
  const QString refusal = TooLongRow(r);
  if (!refusal.isEmpty()) throw plat::DbError(refusal);
  exec(Values(Priced(r)));
}

void Inserter::insert(const ContractorRow& r) {
  if (employees_) throw plat::DbError("Riga di terzista su una tabella di operatori");
  const QString refusal = TooLongRow(r);
  if (!refusal.isEmpty()) throw plat::DbError(refusal);
  exec(Values(Priced(r)));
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

}  // namespace hours
