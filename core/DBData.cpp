/*
 * Builds the shared named queries from their registered declarations and ties each to the
 * connection and transaction its declaration names. The constructor registers the core
 * declarations first, then turns the whole list into queries, so declarations and owned-query
 * steps must be registered before a module is made. Callers then fetch queries by name through Q,
 * which also performs opens that were put off. Closing runs the other way: the report module goes
 * first, then queries are closed, open work is rolled back and the connections are dropped.
 */
#include "DBData.h"

#include <atomic>

#include "AccountBind.h"
#include "CoreQueries.h"
#include "Session.h"

TMDBData* MDBData = nullptr;

namespace {
// Qt names connections process-wide; a suffix lets tests make several modules.
QString uniqueName(const char* base) {
  // One counter serves all the names: the first module made gets FDConnection#1, FDConnACCOUNTDB#2
  // and so on up to FDConnectionSTORAGE#6, and the next starts at 7.
  static std::atomic<int> n{0};
  return QString("%1#%2").arg(QString::fromLatin1(base)).arg(++n);
}
}  // namespace

void BindSessionAccount(plat::DbQuery& q) {
  if (q.hasParam(QStringLiteral("ACCOUNT"))) accsql::Bind(q, AccountUtente);
}

TMDBData::TMDBData(QObject* parent)
    : QObject(parent),
      FDConnection(uniqueName("FDConnection")),
      FDConnACCOUNTDB(uniqueName("FDConnACCOUNTDB")),
      FDConnectionCOMUNI(uniqueName("FDConnectionCOMUNI")),
      FDConnection2(uniqueName("FDConnection2")),
      FDConnectionDEMO(uniqueName("FDConnectionDEMO")),
      FDConnectionSTORAGE(uniqueName("FDConnectionSTORAGE")) {
  SQLDEMO.setGeneratorName("GEN_HARDWARE_ID");
  SQLStorage.setGeneratorName("GEN_HARDWARE_ID");
  RegisterCoreQueries();
  for (const QueryDecl& d : RegisteredQueryDecls()) addQuery(d);
}

// The hook and DisconnectAll both need the queries and connections alive, so they run in the body,
// before the members are destroyed.
TMDBData::~TMDBData() {
  // The report module's queries run on these connections: it goes first.
  if (closingHook) closingHook(this);
  DisconnectAll();
  // Another module may have become the global one meanwhile; its pointer must stay.
  if (MDBData == this) MDBData = nullptr;
}

plat::DbConnection& TMDBData::connection(DbConn c) {
  switch (c) {
    case DbConn::Main: return FDConnection;
    case DbConn::AccountDB: return FDConnACCOUNTDB;
    case DbConn::Comuni: return FDConnectionCOMUNI;
    case DbConn::Second: return FDConnection2;
    case DbConn::Demo: return FDConnectionDEMO;
    case DbConn::Storage: return FDConnectionSTORAGE;
  }
  return FDConnection;
}

plat::DbTransaction& TMDBData::transaction(DbConn c) {
  switch (c) {
    case DbConn::Main: return FDTransaction;
    case DbConn::AccountDB: return FDTransACCOUNTDB;
    case DbConn::Comuni: return FDTransactionCOMUNI;
    case DbConn::Second: return FDTransaction2;
    case DbConn::Demo: return FDTransactionDEMO;
    case DbConn::Storage: return FDTransactionSTORAGE;
  }
  return FDTransaction;
}

namespace {
// A static inside the function is built at the first call, so a step can be added even while other
// files' globals are being initialised.
std::vector<std::function<void(plat::DbQuery&, const QString&)>>& ownedQuerySteps() {
  static std::vector<std::function<void(plat::DbQuery&, const QString&)>> steps;
  return steps;
}
}  // namespace

void AddOwnedQueryStep(std::function<void(plat::DbQuery& q, const QString& table)> step) {
  ownedQuerySteps().push_back(std::move(step));
}

void TMDBData::addQuery(const QueryDecl& d) {
  auto q = std::make_shared<plat::DbQuery>(&connection(d.conn), &transaction(d.conn));
  q->setObjectName(d.name);
  q->setSQL(d.sql);
  q->setUpdateTable(d.updateTable);
  q->setOwnerWrites(d.ownerWrites);
  // The declaration's own setup runs before the added steps, which count on the owner already
  // holding the query.
  if (d.own) d.own(*q);
  for (const auto& step : ownedQuerySteps()) step(*q, d.updateTable);
  q->setGeneratorName(d.generator);
  q->setRefreshAll(d.refreshAll);
  q->setBeforeRead(BindSessionAccount);
  // Only queries on the main and second connections fill in the account of new rows.
  if (d.conn == DbConn::Main || d.conn == DbConn::Second) accsql::FillNewRowsAccount(*q);
  q->setFetchGenerator(d.fetchGenerator);
  for (const plat::AggregateDecl& a : d.aggregates) q->addAggregate(a.name, a.expression);
  q->setAggregatesActive(d.aggregatesActive);
  if (d.filtered) q->setFiltered(true);
  if (!d.indexFieldNames.isEmpty()) q->setIndexFieldNames(d.indexFieldNames);
  for (auto it = d.params.begin(); it != d.params.end(); ++it) q->ParamByName(it.key()).setValue(it.value());
  // Keys are upper case, so lookups ignore case and two declarations differing only in case would
  // share one entry, the later one winning.
  queries_.insert(d.name.toUpper(), q);
  decls_.insert(d.name.toUpper(), d);
}

plat::DbQuery& TMDBData::Q(const QString& name) {
  auto it = queries_.find(name.toUpper());
  if (it != queries_.end()) {
    // The name leaves the set before the open starts, so the open is tried once and a nested call
    // for the same name does not start it again.
    if (deferred_.remove(it.key())) CustomOpenQuery(**it);
    return **it;
  }
  // Scratch queries are looked up last: a declared query of the same name hides them. hasQuery and
  // deferOpen do not know them.
  const std::pair<const char*, plat::DbQuery*> scratch[] = {
      {"SQL", &SQL},         {"SQL2", &SQL2},         {"SQL3", &SQL3},       {"SQLACC", &SQLACC},
      {"SQLGENCM", &SQLGenCM}, {"SQLCONN2", &SQLConn2}, {"SQLDEMO", &SQLDEMO}, {"SQLSTORAGE", &SQLStorage}};
  for (const auto& [n, q] : scratch)
    if (name.toUpper() == QLatin1String(n)) return *q;
  throw plat::DbError("Query condivisa non dichiarata: " + name);
}

void TMDBData::deferOpen(const QStringList& names) {
  for (const QString& n : names)
    if (hasQuery(n)) deferred_.insert(n.toUpper());
}

QStringList TMDBData::queryNames() const {
  QStringList r;
  for (const auto& d : decls_) r << d.name;
  r.sort();
  return r;
}

const QueryDecl* TMDBData::declOf(const QString& name) const {
  auto it = decls_.constFind(name.toUpper());
  return it == decls_.constEnd() ? nullptr : &*it;
}

void TMDBData::DisconnectAll() {
  // Put-off opens are forgotten first, or the next Q would try to open a query on a closed
  // connection.
  deferred_.clear();
  // Disconnecting drops what is still pending, on purpose.
  auto close = [](plat::DbQuery& q) {
    if (q.modified()) q.Cancel();
    q.Close();
  };
  for (auto& q : queries_) close(*q);
  for (plat::DbQuery* q : {&SQL, &SQL2, &SQL3, &SQLACC, &SQLGenCM, &SQLConn2, &SQLDEMO, &SQLStorage}) close(*q);
  for (DbConn c : {DbConn::Main, DbConn::AccountDB, DbConn::Comuni, DbConn::Second, DbConn::Demo, DbConn::Storage}) {
    // What was written and not committed goes: a detach with a transaction
    // still open would be refused and leave the attachment behind.
    plat::DbConnection& conn = connection(c);
    if (conn.Connected()) conn.db().rollback();
    transaction(c).reset();
    conn.Disconnect();
  }
}
