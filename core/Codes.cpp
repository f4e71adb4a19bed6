/*
 * Gives new records their text codes, scoped numbers and generator identifiers. Text codes and
 * scoped numbers are counted from the stored rows while the account's row is locked, so the hold
 * must come before the count and last until the record is stored; identifiers rest on the engine's
 * generator and take no hold. Register keeps the declared kinds and hooks a step into data sets,
 * which wraps their writer: at the post of a new row the wrapper holds the account, lets Keep
 * settle the code, writes and commits.
 */
#include "Codes.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EngineErrors.h"
#include "LockWait.h"
#include "Messages.h"
#include "Session.h"

namespace codes {

namespace {

QList<Kind>& registry() {
  static QList<Kind> kinds;
  return kinds;
}

void requireWork(plat::DbTransaction& tr) {
  // Outside a transaction the hold would end with the statement.
  if (!tr.Active()) throw plat::DbError("Un nuovo codice si prende solo nel salvataggio del suo record");
}

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray; }

}  // namespace

void Register(const Kind& kind) {
  // A static initialiser runs once, so however many kinds are registered the step is added a
  // single time; a second one would wrap each writer twice.
  static const bool stepAdded = [] {
    AddOwnedQueryStep([](plat::DbQuery& q, const QString& table) { TakeOnPost(q, table); });
    return true;
  }();
  Q_UNUSED(stepAdded);
  QList<Kind>& kinds = registry();
  for (Kind& k : kinds)
    if (k.table == kind.table && k.column == kind.column) {
      k = kind;
      return;
    }
  kinds << kind;
}

const QList<Kind>& Kinds() { return registry(); }

// With no column given the first kind declared for the table wins, so the order of Register calls
// matters there. The pointer leads into the registry: a later Register may overwrite or move what
// it points to, so don't keep it.
const Kind* Find(const QString& table, const QString& column) {
  for (const Kind& k : registry())
    if (k.table.compare(table, Qt::CaseInsensitive) == 0 &&
        (column.isEmpty() || k.column.compare(column, Qt::CaseInsensitive) == 0))
      return &k;
  return nullptr;
}

QString PrefixOf(const Kind& kind, const QVariantMap& values) {
  if (!kind.prefixColumn.isEmpty()) {
    // The key is looked up in upper case, so values must be keyed that way. A missing, null or
    // blank value falls back to the fixed prefix, and a value shorter than three letters is used
    // whole.
    const QString v = values.value(kind.prefixColumn.toUpper()).toString().trimmed();
    if (!v.isEmpty()) return v.left(3);
  }
  return kind.prefix;
}

void Hold(plat::DbConnection& conn, plat::DbTransaction& tr, int account) {
  requireWork(tr);
  // Run here rather than through the account's statements: only the engine's
  // own words tell a holder that has ended from one that still holds.
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  // Sorts the engine's failures in two. A lock time-out is tested first and stays a plain DbError
  // even if the text also speaks of a deadlock, because the holder is still there and starting
  // again would only wait again. A conflict, a deadlock or a duplicate on pk_account becomes
  // HeldMeanwhile, which Hold(AtomicWork&) answers with a new transaction.
  const auto failed = [&q] {
    const QSqlError e = q.lastError();
    const QString engine = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString t = engine.toLower();
    if (!t.contains("lock time-out") &&
        (t.contains("update conflicts with concurrent update") || t.contains("deadlock") || t.contains("pk_account")))
      throw HeldMeanwhile(QString::fromUtf8("Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi."));
    throw plat::DbError(plat::LockedRowText(engine));
  };
  // WITH LOCK keeps the row locked until the transaction ends, so a second save for the same
  // account waits here.
  q.prepare("SELECT ID FROM ACCOUNT WHERE ID = ? WITH LOCK");
  q.addBindValue(account);
  if (!q.exec()) failed();
  if (q.next()) return;
  q.finish();
  // An account without its row yet: the row written is held as well.
  q.prepare("INSERT INTO ACCOUNT (ID, CODICE, NOME, PASSWD) VALUES (?, ?, ?, ?)");
  const QString n = QString::number(account);
  for (const QVariant& v : {QVariant(account), QVariant(n), QVariant(n), QVariant(n)}) q.addBindValue(v);
  if (!q.exec()) failed();
}

void Hold(AtomicWork& work) {
  plat::DbTransaction& tr = MDBData->FDTransaction;
  QElapsedTimer waited;
  waited.start();
  for (int attempt = 0;; ++attempt) {
    try {
      Hold(MDBData->FDConnection, tr, AccountUtente);
      return;
    } catch (const HeldMeanwhile&) {
      // Only the outermost work may start again, since the rollback would throw away what a caller
      // has already written. Restarts stop after 50, or once twice the lock wait has passed: with
      // a wait of 10 seconds, at 20000 ms. The last HeldMeanwhile then goes on to the caller.
      if (!work.outermost() || attempt >= 50 || waited.elapsed() >= 2LL * plat::LockWaitSeconds() * 1000) throw;
      // A new transaction is needed, not just a second try: the old one may not see the codes the
      // other user has just stored.
      tr.Rollback();
      tr.StartTransaction();
    }
  }
}

QString Next(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const Kind& kind,
             const QString& prefix) {
  Hold(conn, tr, account);
  const QString column = plat::CheckIdent(kind.column);
  // Table and column names cannot be bound as parameters, so they pass through CheckIdent before
  // joining the text.
  QString sql = "SELECT " + column + " AS CODICE FROM " + plat::CheckIdent(kind.table) + " WHERE ACCOUNT = :ACCOUNT";
  QVariantMap params;
  // STARTING WITH takes the prefix literally, where LIKE would read % and _ as wildcards. With an
  // empty prefix every code of the account is read, and NextCode counts the purely numeric ones.
  if (!prefix.isEmpty()) {
    sql += " AND " + column + " STARTING WITH :PREFISSO";
    params.insert("PREFISSO", prefix);
  }
  QStringList used;
  // The codes are read and compared as numbers, because as text "MEC9999" sorts above "MEC10000"
  // and MAX would stick there.
  for (const accsql::Row& r : accsql::Rows(conn, tr, account, sql, params)) used << r.value("CODICE").toString();
  return NextCode(prefix, used);
}

QString Next(const Kind& kind, const QString& prefix) {
  return Next(MDBData->FDConnection, MDBData->FDTransaction, AccountUtente, kind, prefix);
}

// The account is held before the code is looked up, so nobody can take it between the check and
// the write. If "MEC0004" is shown and free, it is kept; if a row has it and the highest is
// "MEC0006", the result is "MEC0007". The search uses the trimmed code, but a kept code is
// returned just as it was shown.
QString Keep(const Kind& kind, const QString& prefix, const QString& shown) {
  plat::DbConnection& conn = MDBData->FDConnection;
  plat::DbTransaction& tr = MDBData->FDTransaction;
  Hold(conn, tr, AccountUtente);
  const QString code = shown.trimmed();
  if (code.isEmpty()) return prefix.isEmpty() ? shown : Next(kind, prefix);
  // A code longer than its column is no record's: the write refuses it.
  if (!FitsColumn(kind.table, kind.column, code)) return shown;
  const QString column = plat::CheckIdent(kind.column);
  const int holders = accsql::Scalar(conn, tr, AccountUtente,
                                     "SELECT COUNT(*) FROM " + plat::CheckIdent(kind.table) +
                                         " WHERE ACCOUNT = :ACCOUNT AND " + column + " = :CODICE",
                                     {{"CODICE", code}})
                          .toInt();
  return holders == 0 ? shown : Next(kind, prefix);
}

int NextNumber(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const Kind& kind,
               const QVariantMap& scope) {
  Hold(conn, tr, account);
  const QString column = plat::CheckIdent(kind.column);
  QString sql = "SELECT MAX(" + column + ") FROM " + plat::CheckIdent(kind.table) + " WHERE ACCOUNT = :ACCOUNT";
  QVariantMap params;
  for (int i = 0; i < kind.scope.size(); ++i) {
    const QString c = plat::CheckIdent(kind.scope[i]);
    const QVariant v = scope.value(kind.scope[i].toUpper());
    // A scope column without a value drops out of the condition, so the count widens over all its
    // values. A key missing from scope, or not in upper case, has the same effect.
    if (!v.isValid() || v.isNull()) continue;
    if (isText(v) && v.toString().isEmpty()) {
      // In SQL a comparison with NULL is never true, so missing values need their own test beside
      // the empty text.
      sql += " AND (" + c + " = '' OR " + c + " IS NULL)";
      continue;
    }
    const QString name = QStringLiteral("S%1").arg(i);
    sql += " AND " + c + " = :" + name;
    params.insert(name, v);
  }
  // Provisional numbers (negative) are no document's yet.
  sql += " AND " + column + " > 0";
  const QVariant top = accsql::Scalar(conn, tr, account, sql, params);
  // MAX over no rows is NULL, so the first number is 1. Stored numbers 3, 7 and -2 give 8.
  return top.isNull() ? 1 : top.toInt() + 1;
}

int NextNumber(const Kind& kind, const QVariantMap& scope) {
  return NextNumber(MDBData->FDConnection, MDBData->FDTransaction, AccountUtente, kind, scope);
}

int NextId(plat::DbConnection& conn, const Kind& kind) {
  // The generator's own step is what makes two values differ; the table's
  // highest (of every account: the identifier is the table's key) only raises
  // it past rows stored with identifiers of their own.
  const QString gen = plat::CheckIdent(kind.generator);
  QSqlQuery q(conn.db());
  auto scalar = [&q](const QString& sql) {
    if (!q.exec(sql) || !q.next()) {
      const QSqlError e = q.lastError();
      throw plat::DbError(plat::LockedRowText(e.databaseText().isEmpty() ? e.text() : e.databaseText()));
    }
    return q.value(0).toLongLong();
  };
  // Generators stand outside transactions: a rollback does not give the number back, so gaps are
  // normal.
  qlonglong id = scalar("SELECT GEN_ID(" + gen + ", 1) FROM RDB$DATABASE");
  const qlonglong floor =
      std::max<qlonglong>(kind.first, scalar("SELECT COALESCE(MAX(" + plat::CheckIdent(kind.column) + "), 0) FROM " +
                                             plat::CheckIdent(kind.table)) +
                                          1);
  // Steps the generator by the shortfall. If it gives 5 while the highest stored is 9, the floor
  // is 10 and a step of 5 returns 10. Should another user step it in between, both results only
  // come out higher and still differ.
  if (id < floor) id = scalar("SELECT GEN_ID(" + gen + ", " + QString::number(floor - id) + ") FROM RDB$DATABASE");
  return int(id);
}

int NextId(const Kind& kind) { return NextId(MDBData->FDConnection, kind); }

QString TakenText(const QString& shown, const QString& taken) {
  if (shown.trimmed().isEmpty() || shown.trimmed() == taken.trimmed()) return {};
  return "Il codice " + shown.trimmed() + " è stato preso nel frattempo da un altro utente:\r\nil record è stato "
         "salvato con il codice " + taken.trimmed() + ".";
}

void TellTaken(const QString& shown, const QString& taken) {
  const QString text = TakenText(shown, taken);
  if (!text.isEmpty()) plat::ShowMessage(text);
}

void TakeOnPost(plat::DbQuery& q, const QString& table) {
  if (const Kind* found = Find(table)) TakeOnPost(q, *found);
}

void TakeOnPost(plat::DbQuery& q, const Kind& kind) {
  // Leaves alone the kinds this path cannot serve: rows that may join an existing code, scoped
  // numbers and generator identifiers.
  if (kind.group || !kind.scope.isEmpty() || !kind.generator.isEmpty() || !q.hasOwnerWriter()) return;
  // The writer in place is copied before it is replaced, as the wrapper ends by calling it. The
  // wrapper holds q by reference and the kind by value, so the kind passed in need not outlive
  // this call.
  const std::function<void()> write = q.ownerWriter();
  q.setOwnerWriter([&q, kind, write] {
    // Edits of existing rows, and data sets that don't carry the code column, go straight to the
    // earlier writer.
    if (q.state() != plat::DbQuery::dsInsert || q.fieldIndex(kind.column) < 0) return write();
    // The raw value is kept beside its text, so that a null can be put back as null if the save
    // fails.
    const QVariant before = q.FieldByName(kind.column).value();
    const QString shown = q.FieldByName(kind.column).asString();
    if (!TakenAtSave(kind.table, shown)) return write();
    QVariantMap values;
    if (!kind.prefixColumn.isEmpty() && q.fieldIndex(kind.prefixColumn) >= 0)
      values.insert(kind.prefixColumn.toUpper(), q.FieldByName(kind.prefixColumn).value());
    QString taken = shown;
    bool own = false;
    try {
      AtomicWork work;
      // Noted now because work is gone by the time the message is decided.
      own = work.outermost();
      // Comes before any other statement of the work, since it may roll back and begin again.
      Hold(work);
      taken = Keep(kind, PrefixOf(kind, values), shown);
      // The field must change before write(), which stores what the data set holds.
      if (taken != shown) q.FieldByName(kind.column).setValue(taken);
      write();
      work.commit();
      // Only after the commit: when a save fails the code stays noted as proposed, so the next try
      // settles it again instead of writing it as typed.
      ForgetProposed(kind.table, shown);
    } catch (...) {
      // What the editor showed stays, for a save tried again.
      if (taken != shown && q.state() == plat::DbQuery::dsInsert) q.FieldByName(kind.column).setValue(before);
      throw;
    }
    // Inside a caller's work the account is still held: a message would keep
    // every other user waiting; the data set shows the code all the same.
    if (own && kind.shown) TellTaken(shown, taken);
  });
}

}  // namespace codes
