#include "AccountSql.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>

#include "DBData.h"
#include "DbQuery.h"
#include "LockWait.h"
#include "ReadProgress.h"
#include "Session.h"

using plat::DbQuery;

namespace accsql {

namespace {
void Refuse(const QString& sql, const QVariantMap& params) {
  if (!NamesAccount(sql))
    throw plat::DbError(QStringLiteral("Istruzione senza la condizione sull'account: ") + sql);
  if (params.contains(QStringLiteral("ACCOUNT")))
    throw plat::DbError(QStringLiteral("L'account non si passa come parametro: ") + sql);
}

// A data set the helper is handed on another of the session's databases
// (accounts, places, demonstration, storage) gets no account on its new rows.
void FillsOnMain(DbQuery& q) {
  if (MDBData)
    for (DbConn c : {DbConn::AccountDB, DbConn::Comuni, DbConn::Demo, DbConn::Storage})
      if (q.connection() == &MDBData->connection(c)) return;
  FillNewRowsAccount(q);
}

}  // namespace

void Prepare(DbQuery& q, int account, const QString& sql, const QVariantMap& params) {
  Refuse(sql, params);
  q.setSQL(sql);
  Bind(q, account);
  FillsOnMain(q);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
}

std::vector<Row> Rows(const QString& sql, const QVariantMap& params) {
  return Rows(MDBData->FDConnection, MDBData->FDTransaction, sql, params);
}

QVariant Scalar(const QString& sql, const QVariantMap& params) {
  return Scalar(MDBData->FDConnection, MDBData->FDTransaction, sql, params);
}

int Exec(const QString& sql, const QVariantMap& params) {
  return Exec(MDBData->FDConnection, MDBData->FDTransaction, sql, params);
}

void Reopen(DbQuery& q) {
  Bind(q, AccountUtente);
  FillsOnMain(q);
  q.Close();
  q.Open();
}

void Open(DbQuery& q) {
  Bind(q, AccountUtente);
  FillsOnMain(q);
  q.Open();
}

std::vector<Row> Rows(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql,
                      const QVariantMap& params) {
  return Rows(conn, tr, AccountUtente, sql, params);
}

QVariant Scalar(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql,
                const QVariantMap& params) {
  return Scalar(conn, tr, AccountUtente, sql, params);
}

int Exec(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql, const QVariantMap& params) {
  return Exec(conn, tr, AccountUtente, sql, params);
}

std::vector<Row> Rows(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const QString& sql,
                      const QVariantMap& params) {
  DbQuery q(&conn, &tr);
  Prepare(q, account, sql, params);
  q.Open();
  std::vector<Row> out;
  out.reserve(q.RecordCount());
  const QStringList names = q.fieldNames();
  for (q.First(); !q.Eof(); q.Next()) {
    Row r;
    for (int i = 0; i < names.size(); ++i) r.insert(names[i], q.Fields(i).value());
    out.push_back(std::move(r));
  }
  return out;
}

QVariant Scalar(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const QString& sql,
                const QVariantMap& params) {
  DbQuery q(&conn, &tr);
  Prepare(q, account, sql, params);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).value();
}

int Exec(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const QString& sql,
         const QVariantMap& params) {
  DbQuery q(&conn, &tr);
  Prepare(q, account, sql, params);
  q.ExecSQL();
  return q.RowsAffected();
}

void Prepare(DbQuery& q, const QString& sql, const QVariantMap& params) {
  if (!q.connection()) q.setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
  Prepare(q, AccountUtente, sql, params);
}

namespace {
// The values a prepared query will run with, as its driver reads them.
struct BoundValues : QSqlResult {
  static QVariantList& of(const QSqlQuery& q) {
    QVariantList& (QSqlResult::*values)() const = &BoundValues::boundValues;
    return (q.result()->*values)();
  }
};

// The same words as the other statements for the same failure (a row locked
// by another user above all).
plat::DbError Failure(const QSqlError& e) {
  return plat::DbError(plat::LockedRowText(e.databaseText().isEmpty() ? e.text() : e.databaseText()));
}
}  // namespace

Statement::Statement(const QString& sql) : sql_(sql) {
  Refuse(sql, {});
  static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
  for (auto it = name.globalMatch(sql); it.hasNext();) {
    const QString n = it.next().captured(1);
    if (!names_.contains(n) && n != QStringLiteral("ACCOUNT")) order_ << n;
    names_ << n;
  }
  targets_ = plat::ParseWriteTargets(sql);
  for (const plat::ParamTarget& t : targets_.params)
    for (int i = 0; i < order_.size(); ++i)
      if (order_[i].compare(t.param, Qt::CaseInsensitive) == 0) checked_.append({i, t.column});
}

std::unique_ptr<QSqlQuery> Statement::prepare(const QString& sql) {
  auto q = std::make_unique<QSqlQuery>(MDBData->FDConnection.db());
  q->setForwardOnly(true);
  if (!q->prepare(sql)) throw Failure(q->lastError());
  if (located_) return q;
  located_ = true;
  // Where each name's markers stand, as the driver numbered them: each name
  // bound to its own number once, read back by position. A cast leaves them
  // where they are.
  q->bindValue(QStringLiteral(":ACCOUNT"), -1);
  for (int i = 0; i < order_.size(); ++i) q->bindValue(":" + order_[i], i);
  const QVariantList bound = q->boundValues();
  markers_ = QList<QList<int>>(order_.size());
  accountMarkers_.clear();
  markerCount_ = bound.size();
  for (int at = 0; at < bound.size(); ++at) {
    if (bound[at].isNull()) continue;
    const int i = bound[at].toInt();
    (i < 0 ? accountMarkers_ : markers_[i]) << at;
  }
  return q;
}

Statement::~Statement() = default;

int Statement::run(const QVariantMap& params) {
  if (params.contains(QStringLiteral("ACCOUNT")))
    throw plat::DbError(QStringLiteral("L'account non si passa come parametro: ") + sql_);
  // The driver would drop a value of a name the statement does not have.
  for (auto it = params.begin(); it != params.end(); ++it)
    if (!names_.contains(it.key())) throw plat::DbError("Parametro '" + it.key() + "' non trovato");
  const QHash<QString, plat::ColumnSpec> none;
  const QHash<QString, plat::ColumnSpec>& specs =
      targets_.table.isEmpty() ? none : MDBData->FDConnection.columnSpecs(targets_.table);
  // Every value checked before the statement runs at all.
  QVariantMap values = params;
  for (const plat::ParamTarget& t : targets_.params)
    for (auto it = values.begin(); it != values.end(); ++it)
      if (it.key().compare(t.param, Qt::CaseInsensitive) == 0)
        it.value() = plat::ColumnValue(specs.value(t.column), it.value(), t.column);
  if (!cast_) cast_ = prepare(plat::CastExactDecimals(sql_, targets_, specs));
  q_ = cast_.get();
  q_->bindValue(QStringLiteral(":ACCOUNT"), AccountUtente);
  for (auto it = values.begin(); it != values.end(); ++it) q_->bindValue(":" + it.key(), it.value());
  watch_.reset();
  if (!q_->exec()) throw Failure(q_->lastError());
  watch();
  return q_->isSelect() ? 0 : q_->numRowsAffected();
}

void Statement::watch() {
  read_ = 0;
  // Only the interface thread's reads are told, and only there is the
  // session's transaction the one the read runs in (a panel's reader thread
  // has its own).
  const QCoreApplication* app = QCoreApplication::instance();
  if (!watched_ || !q_->isSelect() || !app || QThread::currentThread() != app->thread()) return;
  watch_ = std::make_unique<plat::ReadWatch>(!MDBData->FDTransaction.Active());
}

int Statement::runPositional(const QVariantList& params) {
  if (params.size() != order_.size())
    throw plat::DbError(QString("%1 valori per %2 parametri: ").arg(params.size()).arg(order_.size()) + sql_);
  const QHash<QString, plat::ColumnSpec> none;
  const QHash<QString, plat::ColumnSpec>& specs =
      targets_.table.isEmpty() ? none : MDBData->FDConnection.columnSpecs(targets_.table);
  if (checkedSpecs_.size() != checked_.size())
    for (const auto& [i, column] : checked_) checkedSpecs_ << specs.value(column);
  // Every value checked before the statement runs at all.
  QVariantList values = params;
  bool exact = true;  // every scaled value bound as a number
  for (qsizetype k = 0; k < checked_.size(); ++k) {
    const auto& [i, column] = checked_[k];
    const plat::ColumnSpec& spec = checkedSpecs_[k];
    values[i] = plat::ColumnNumber(spec, values[i], column);
    if (spec.kind == plat::ColumnSpec::Decimal && values[i].typeId() == QMetaType::QString) exact = false;
  }
  std::unique_ptr<QSqlQuery>& q = exact ? plain_ : cast_;
  if (!q) q = prepare(exact ? sql_ : plat::CastExactDecimals(sql_, targets_, specs));
  q_ = q.get();
  // Qt names each value bound by position anew, a string and a hash each: once
  // the driver holds a place for every marker, the values are set in place.
  QVariantList& bound = BoundValues::of(*q_);
  if (bound.size() == markerCount_) {
    for (int at : accountMarkers_) bound[at] = AccountUtente;
    for (int i = 0; i < values.size(); ++i)
      for (int at : markers_[i]) bound[at] = values[i];
  } else {
    for (int at : accountMarkers_) q_->bindValue(at, AccountUtente);
    for (int i = 0; i < values.size(); ++i)
      for (int at : markers_[i]) q_->bindValue(at, values[i]);
  }
  watch_.reset();
  if (!q_->exec()) throw Failure(q_->lastError());
  watch();
  return q_->isSelect() ? 0 : q_->numRowsAffected();
}

bool Statement::next() {
  if (!q_ || !q_->next()) {
    // The read is over: the progress's sign goes with it.
    watch_.reset();
    return false;
  }
  if (watch_) watch_->tick(++read_);
  return true;
}

QVariant Statement::value(int column) const { return q_ ? q_->value(column) : QVariant(); }

QStringList Statement::columnNames() const {
  QStringList names;
  if (!q_) return names;
  const QSqlRecord r = q_->record();
  for (int i = 0; i < r.count(); ++i) names << r.fieldName(i);
  return names;
}

namespace {
void addAccountRow(plat::DbConnection& conn, plat::DbTransaction& tr, int account) {
  const QString n = QString::number(account);
  Exec(conn, tr, account, "INSERT INTO ACCOUNT (ID, CODICE, NOME, PASSWD) VALUES (:ACCOUNT, :N, :N, :N)", {{"N", n}});
}
}  // namespace

bool EnsureAccountRow(plat::DbConnection& conn, plat::DbTransaction& tr, int account) {
  if (!Scalar(conn, tr, account, "SELECT ID FROM ACCOUNT WHERE ID = :ACCOUNT").isNull()) return false;
  addAccountRow(conn, tr, account);
  return true;
}

void HoldAccountRow() { HoldAccountRow(MDBData->FDConnection, MDBData->FDTransaction, AccountUtente); }

void HoldAccountRow(plat::DbConnection& conn, plat::DbTransaction& tr, int account) {
  if (!Scalar(conn, tr, account, "SELECT ID FROM ACCOUNT WHERE ID = :ACCOUNT WITH LOCK").isNull()) return;
  try {
    addAccountRow(conn, tr, account);
  } catch (const plat::DbError& e) {
    // Another user wrote the row meanwhile, and holds it or held it.
    if (!e.text().contains("PK_ACCOUNT")) throw;
    throw plat::DbError(QString::fromUtf8("Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi."));
  }
}

}  // namespace accsql
