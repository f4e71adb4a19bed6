#pragma once
// The shared data module: the six connections with their transactions, the
// script runner, the scratch queries and the named shared queries that every
// window and shared function uses.
#include <QHash>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "DbConnection.h"
#include "DbQuery.h"
#include "DbScript.h"
#include "QueryDecls.h"

class TMDBData : public QObject {
  Q_OBJECT
 public:
  explicit TMDBData(QObject* parent = nullptr);
  ~TMDBData() override;

  plat::DbConnection FDConnection;
  plat::DbConnection FDConnACCOUNTDB;
  plat::DbConnection FDConnectionCOMUNI;
  plat::DbConnection FDConnection2;
  plat::DbConnection FDConnectionDEMO;
  plat::DbConnection FDConnectionSTORAGE;

  plat::DbTransaction FDTransaction{&FDConnection};
  plat::DbTransaction FDTransACCOUNTDB{&FDConnACCOUNTDB};
  plat::DbTransaction FDTransactionCOMUNI{&FDConnectionCOMUNI};
  plat::DbTransaction FDTransaction2{&FDConnection2};
  plat::DbTransaction FDTransactionDEMO{&FDConnectionDEMO};
  plat::DbTransaction FDTransactionSTORAGE{&FDConnectionSTORAGE};

  plat::DbScript fdScript{&FDConnection, &FDTransaction};

  // Scratch queries, their text set by code.
  plat::DbQuery SQL{&FDConnection, &FDTransaction};
  plat::DbQuery SQL2{&FDConnection, &FDTransaction};
  plat::DbQuery SQL3{&FDConnection, nullptr};
  plat::DbQuery SQLACC{&FDConnACCOUNTDB, &FDTransACCOUNTDB};
  plat::DbQuery SQLGenCM{&FDConnectionCOMUNI, &FDTransactionCOMUNI};
  plat::DbQuery SQLConn2{&FDConnection2, &FDTransaction2};
  plat::DbQuery SQLDEMO{&FDConnectionDEMO, &FDTransactionDEMO};
  plat::DbQuery SQLStorage{&FDConnectionSTORAGE, &FDTransactionSTORAGE};

  // Totals used by the row-materials order.
  double lunghezzaFilariDB = 0;
  int NumeroFilariDB = 0;
  int NumeroPianteFilariDB = 0;

  // A named shared query ("SQLOpzioni"); throws plat::DbError when undeclared.
  // A query whose opening was put off is opened here, at its first use.
  plat::DbQuery& Q(const QString& name);
  // The start-up's shared lists: the main window shows none of them, so they
  // open at their first use.
  void deferOpen(const QStringList& names);
  bool openDeferredPending() const { return !deferred_.isEmpty(); }
  bool hasQuery(const QString& name) const { return queries_.contains(name.toUpper()); }
  QStringList queryNames() const;
  const QueryDecl* declOf(const QString& name) const;

  plat::DbConnection& connection(DbConn c);
  plat::DbTransaction& transaction(DbConn c);

  // Closes every query and disconnects every connection.
  void DisconnectAll();

  // What runs on a data module's connections from above it (the report
  // module) and must go before they close; set once by that module.
  static inline void (*closingHook)(TMDBData* data) = nullptr;

 private:
  void addQuery(const QueryDecl& d);
  QHash<QString, std::shared_ptr<plat::DbQuery>> queries_;
  QHash<QString, QueryDecl> decls_;
  QSet<QString> deferred_;
};

extern TMDBData* MDBData;

// Binds the session's account, as it is at each read, to a shared query that
// names it: a shared query outlives the windows, and the account, that first
// read it. Set on every query of the data and report modules.
void BindSessionAccount(plat::DbQuery& q);

// A step run on every shared query the data module makes, once its owner
// holds it (table: the query's update table): what a layer above the data
// module adds to the owners' writes.
void AddOwnedQueryStep(std::function<void(plat::DbQuery& q, const QString& table)> step);
