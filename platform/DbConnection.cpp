/*
 * Connects to Firebird through Qt's QIBASE driver, runs transactions, creates databases and reads
 * catalogue facts about tables. The parameters kept in a DbConnection take effect when TryConnect
 * copies them into the QSqlDatabase registered under its name, which db() looks up afresh for each
 * use. A DbTransaction needs an open connection; starting one goes through the driver to the
 * isc_start_transaction defined here, which adds the lock time-out. Failures surface as DbError,
 * many of them worded by EngineErrorText. Column lists and text lengths are cached per connection
 * and dropped after each successful connect.
 */
#include "DbConnection.h"
#include "EngineErrors.h"
#include "LockWait.h"

#include <ibase.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <vector>

namespace {
// In seconds. Read at each transaction start, so a change counts from the next transaction on and
// leaves a running one alone.
std::atomic<int> g_lockWait{10};

// The embedded engine of Firebird 3.0 up to 3.0.12 retries the fstat() of a
// shared file (lock, monitor, trace) for as long as errno reads EINTR, and a
// successful call leaves errno as it was: an EINTR left over from a system
// call a signal interrupted earlier (the event loop's poll, when the desktop
// sends SIGTERM or a child process ends) makes it spin for ever while it holds
// the machine-wide start-up lock. Attach and detach open those files.
void clearStaleInterrupt() { errno = 0; }
}  // namespace

// QIBASE starts every transaction with the engine's default parameters, which
// wait without end for a row another user holds: the window would freeze until
// that user commits. Taking the driver's call in this program gives the same
// parameters plus a lock time-out.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* tr, short count,
                                                               ...) {
  // Has the layout isc_start_multiple expects of each array element, so the order and types of the
  // fields must stay.
  struct Teb {
    isc_db_handle* db;
    int tpbLength;
    const char* tpb;
  };
  // The time-out travels in a single byte: 0 becomes 1 and 600 becomes 255.
  const int wait = std::clamp(g_lockWait.load(), 1, 255);
  // The 1 after isc_tpb_lock_timeout is the length in bytes of the value that follows.
  const char withTimeout[] = {isc_tpb_version3, isc_tpb_write,        isc_tpb_concurrency, isc_tpb_wait,
                              isc_tpb_lock_timeout, 1, char(wait)};
  std::vector<Teb> teb(count > 0 ? count : 0);
  va_list args;
  va_start(args, count);
  // The variable arguments come in threes per database, and must be read in exactly this order and
  // with these types.
  for (Teb& t : teb) {
    t.db = va_arg(args, isc_db_handle*);
    t.tpbLength = va_arg(args, int);
    t.tpb = va_arg(args, const char*);
    // Parameters a caller states itself pass through untouched; just an empty block gets the
    // time-out.
    if (t.tpbLength == 0 || !t.tpb) {
      t.tpb = withTimeout;
      t.tpbLength = int(sizeof withTimeout);
    }
  }
  va_end(args);
  // Takes an array, which a variadic call cannot be given; calling isc_start_transaction again
  // would come back here.
  return isc_start_multiple(status, tr, count, teb.data());
}

namespace plat {

void SetLockWaitSeconds(int seconds) { g_lockWait = seconds; }
int LockWaitSeconds() { return g_lockWait; }

DbConnection::DbConnection(const QString& name) : name_(name) {
  QSqlDatabase::addDatabase("QIBASE", name_);
  params_["CharacterSet"] = "UTF8";
  params_["User_Name"] = "SYSDBA";
  params_["Port"] = "3050";
}

DbConnection::~DbConnection() {
  // Closed before its name is removed, since Qt wants no connection in use at that point.
  Disconnect();
  QSqlDatabase::removeDatabase(name_);
}

void DbConnection::setParam(const QString& key, const QString& value) {
  if (value.isEmpty())
    params_.remove(key);
  else
    params_[key] = value;
}

QString DbConnection::param(const QString& key) const { return params_.value(key); }

// User_Name and Port go too; TryConnect then falls back to SYSDBA and 3050.
void DbConnection::clearParams() {
  params_.clear();
  params_["CharacterSet"] = "UTF8";
}

// Either condition is enough: Protocol "local", in any case, wins even when a Server is set.
bool DbConnection::isEmbedded() const {
  return params_.value("Protocol").compare("Local", Qt::CaseInsensitive) == 0 || params_.value("Server").isEmpty();
}

// The false keeps Qt from opening the connection by itself on look-up, which would bypass
// TryConnect.
QSqlDatabase DbConnection::db() const { return QSqlDatabase::database(name_, false); }

void DbConnection::Connect() {
  QString err;
  if (!TryConnect(&err)) throw DbError(err);
}

// Drops the current connection first, so a failed attempt, even for a missing path, leaves none
// open. error may be null.
bool DbConnection::TryConnect(QString* error) {
  Disconnect();
  QSqlDatabase d = db();
  const QString path = params_.value("Database");
  if (path.isEmpty()) {
    if (error) *error = "Percorso del database non indicato";
    return false;
  }
  d.setDatabaseName(path);
  if (isEmbedded()) {
    // Clears what an earlier attempt on a server left in the same registered connection.
    d.setHostName(QString());
    d.setPort(-1);
  } else {
    d.setHostName(params_.value("Server"));
    bool ok = false;
    int port = params_.value("Port").toInt(&ok);
    // A port that is missing, not a number or not positive becomes 3050.
    d.setPort(ok && port > 0 ? port : 3050);
  }
  d.setUserName(params_.value("User_Name", "SYSDBA"));
  d.setPassword(params_.value("Password"));
  d.setConnectOptions("ISC_DPB_LC_CTYPE=" + params_.value("CharacterSet", "UTF8"));
  // Stands right before open(), so that no other call can set errno in between.
  clearStaleInterrupt();
  if (!d.open()) {
    if (error) {
      const QSqlError e = d.lastError();
      *error = EngineErrorText(e.databaseText().isEmpty() ? e.text() : e.databaseText(), path);
    }
    return false;
  }
  // Another file may stand behind the same name now.
  clearColumnCache();
  return true;
}

void DbConnection::Disconnect() {
  QSqlDatabase d = db();
  if (!d.isOpen()) return;
  clearStaleInterrupt();
  d.close();
}

bool DbConnection::Connected() const { return db().isOpen(); }

unsigned DbConnection::engineHandle() const {
  const QSqlDatabase d = db();
  if (!d.isOpen() || !d.driver()) return 0;
  const QVariant h = d.driver()->handle();
  // The driver hands its isc_db_handle over under whatever name the
  // client's header gives that type.
  if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle))) return 0;
  // The size check above makes this read of the variant's raw bytes fit the handle.
  return *static_cast<const isc_db_handle*>(h.constData());
}

// Needs just the number, not the QSqlDatabase, which Qt ties to one thread. The outcome is not
// reported.
void CancelOperation(unsigned engineHandle) {
  if (!engineHandle) return;
  ISC_STATUS_ARRAY status{};
  isc_db_handle h = engineHandle;
  fb_cancel_operation(status, &h, fb_cancel_raise);
}

// The reference points into the cache: copy the list if it must outlive clearColumnCache() or a
// look-up of another table. A table the catalogue does not know yields an empty list, cached as
// well; a failed query caches nothing.
const QStringList& DbConnection::tableColumns(const QString& table) {
  const QString key = table.toUpper();
  auto it = columns_.find(key);
  if (it != columns_.end()) return *it;
  QStringList cols;
  QSqlQuery q(db());
  q.setForwardOnly(true);
  q.prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
            "ORDER BY RDB$FIELD_POSITION");
  q.addBindValue(key);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  while (q.next()) cols << q.value(0).toString();
  return *columns_.insert(key, cols);
}

// Columns of other types are absent from the result, so look a name up with a default.
const QHash<QString, int>& DbConnection::textColumnLengths(const QString& table) {
  const QString key = table.toUpper();
  auto it = textLengths_.find(key);
  if (it != textLengths_.end()) return *it;
  QHash<QString, int> lengths;
  QSqlQuery q(db());
  q.setForwardOnly(true);
  q.prepare("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf"
            " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
            " WHERE rf.RDB$RELATION_NAME = ? AND f.RDB$FIELD_TYPE IN (14, 37) AND f.RDB$CHARACTER_LENGTH IS NOT NULL");
  q.addBindValue(key);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  while (q.next()) lengths.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toInt());
  return *textLengths_.insert(key, lengths);
}

qlonglong DbConnection::lastGeneratedId(const QString& generator) const {
  return lastIds_.value(generator.toUpper(), 0);
}

// Upper-cased as in lastGeneratedId, so both meet whatever case the caller writes.
void DbConnection::noteGeneratedId(const QString& generator, qlonglong id) { lastIds_[generator.toUpper()] = id; }

// Call it straight after the driver call it judges: it reads the connection's last error, which a
// later operation may replace.
static void throwIfFailed(bool ok, const DbConnection& c) {
  if (!ok) {
    const QSqlError e = c.db().lastError();
    throw DbError(EngineErrorText(e.databaseText().isEmpty() ? e.text() : e.databaseText(), c.param("Database")));
  }
}

void DbTransaction::StartTransaction() {
  if (active_) return;
  if (!conn_->Connected()) throw DbError("Connessione al database non attiva");
  QSqlDatabase d = conn_->db();
  throwIfFailed(d.transaction(), *conn_);
  // Set after the driver has agreed, so a failed start leaves the transaction inactive.
  active_ = true;
}

void DbTransaction::Commit() {
  if (!active_) return;
  QSqlDatabase d = conn_->db();
  // Cleared before the driver is asked: if the commit throws, Active() is already false and a
  // following Rollback() does nothing.
  active_ = false;
  throwIfFailed(d.commit(), *conn_);
}

void DbTransaction::Rollback() {
  if (!active_) return;
  QSqlDatabase d = conn_->db();
  active_ = false;
  throwIfFailed(d.rollback(), *conn_);
}

// Without an active transaction it simply starts one. If the rollback throws, no new one begins.
void DbTransaction::RollbackRetaining() {
  Rollback();
  StartTransaction();
}

void CreateFirebirdDatabase(const QString& path, const QString& server, int port, const QString& user,
                            const QString& password, bool forcedWrites) {
  QString target = path;
  // For example "host/3050:/data/a.fdb".
  if (!server.isEmpty()) target = QString("%1/%2:%3").arg(server).arg(port).arg(path);
  // Takes a copy and doubles inner quotes: O'Neil becomes 'O''Neil'.
  auto quoted = [](QString s) { return "'" + s.replace("'", "''") + "'"; };
  const QByteArray sql = QString("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                             .arg(quoted(target), quoted(user), quoted(password))
                             .toUtf8();
  ISC_STATUS_ARRAY status{};
  isc_db_handle dbh = 0;
  isc_tr_handle trh = 0;
  clearStaleInterrupt();
  // Both handles start at zero because no attachment exists yet; the statement fills dbh, which
  // must then be detached.
  if (isc_dsql_execute_immediate(status, &dbh, &trh, 0, sql.constData(), 3, nullptr)) {
    char buf[512];
    const ISC_STATUS* p = status;
    QString msg;
    // Each call moves p on to the next message and returns 0 after the last.
    while (fb_interpret(buf, sizeof buf, &p)) {
      if (!msg.isEmpty()) msg += "\n";
      msg += QString::fromLocal8Bit(buf);
    }
    throw DbError(msg);
  }
  isc_detach_database(status, &dbh);
  if (forcedWrites) return;
  // The flag lives in the database header: set it with one attachment.
  const QByteArray file = target.toUtf8();
  const QByteArray u = user.toUtf8(), p = password.toUtf8();
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  // Each entry is a tag, one length byte and the value, so a value has room for 255 bytes at most.
  dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
  dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
  dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(0));
  dbh = 0;
  clearStaleInterrupt();
  // Attaching is what applies the flag, so the attachment is closed at once. A failure here raises
  // nothing.
  if (!isc_attach_database(status, 0, file.constData(), &dbh, short(dpb.size()), dpb.constData()))
    isc_detach_database(status, &dbh);
}

// Takes 1 to 63 characters, the first not a digit or "$": RDB$DATABASE passes, 2024_ROWS does not.
// Returns its own argument, so it can stand inside an expression.
const QString& CheckIdent(const QString& ident) {
  static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_$]{0,62}$");
  if (!re.match(ident).hasMatch()) throw DbError("Nome non valido: " + ident);
  return ident;
}

QString DamagedDatabaseText(DbConnection& c) {
  isc_db_handle db = c.engineHandle();
  if (!db) return {};
  const char items[] = {isc_info_allocation, fb_info_pages_used, isc_info_end};
  // Two values of 8 bytes need 2 * (1 + 2 + 8) + 1 = 23 bytes, so 64 leave room.
  char result[64] = {};
  ISC_STATUS_ARRAY status{};
  if (isc_database_info(status, &db, short(sizeof items), items, short(sizeof result), result)) return {};
  qlonglong allocated = -1, used = -1;
  // Each answer is an item byte, a two-byte length and the value; stepping by the length also
  // passes over items not asked for.
  for (const char* p = result; p < result + sizeof result && *p != isc_info_end;) {
    const char item = *p++;
    const short length = short(isc_vax_integer(p, 2));
    p += 2;
    const qlonglong value = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p), length);
    p += length;
    if (item == isc_info_allocation) allocated = value;
    if (item == fb_info_pages_used) used = value;
  }
  // A count still at -1 was not answered and gives no verdict. With 900 pages allocated, 1000 used
  // means a file cut short; 900 used does not.
  if (allocated < 0 || used <= allocated) return {};
  return FileFailureText("File size is less than expected", c.param("Database"));
}

}  // namespace plat
