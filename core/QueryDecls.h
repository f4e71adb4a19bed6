#pragma once
// The declarations of the shared queries, of the data module and of the
// report module alike. The bottom of the data layer: the subsystems' tables
// fill these catalogues, the two modules make their queries from them.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "DbQuery.h"

// Which connection a shared query runs on.
enum class DbConn { Main, AccountDB, Comuni, Second, Demo, Storage };

// One shared query, declared once: adding a query is one entry in its
// subsystem's table.
struct QueryDecl {
  QString name{};
  DbConn conn = DbConn::Main;
  QString sql{};
  QString updateTable{};
  // updateTable's rows are written by their owner, never posted from here.
  bool ownerWrites = false;
  QString generator{};
  bool refreshAll = false;      // re-read the whole row after Post
  bool fetchGenerator = true;   // false: the ID is left to the database
  std::vector<plat::AggregateDecl> aggregates{};
  bool aggregatesActive = true;
  bool filtered = false;
  // Order kept in memory ("DATA:D;ID:D"): the server would sort whole wide rows.
  QString indexFieldNames{};
  // The same rows already in indexFieldNames' order, walking orderIndex: a
  // window may open it in pieces where the database has that index (without
  // it the server would sort every row before the first).
  QString sqlAlongIndex{};
  QString orderIndex{};
  // Parameter values bound once at creation, as a design value would be.
  QVariantMap params{};
  // The owner's hold on the data set once made: its posts go to the owner's writer.
  std::function<void(plat::DbQuery&)> own{};
};

// Subsystems add their tables of shared queries before the data module is made.
void RegisterQueryDecls(const std::vector<QueryDecl>& decls);
const std::vector<QueryDecl>& RegisteredQueryDecls();

// A report query, declared once; a subsystem that prints gives it its text.
// Declared like the data module's queries (name, sql, updateTable, ...).
void RegisterReportQueryDecls(const std::vector<QueryDecl>& decls);
const std::vector<QueryDecl>& RegisteredReportQueryDecls();
