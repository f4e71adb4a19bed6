#pragma once
// The check that a copy carries or drops, by its own list, every column of its
// source table as the database's catalogue has it: the source row is filled
// with a distinct value in every column, then each column alone is changed and
// the copy run again; its result must change for a carried column and stay the
// same for a dropped one.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <utility>

#include "CopiedColumns.h"
#include "DbConnection.h"

namespace testsupport {

struct CatalogueColumn {
  QString name;
  int type = 0;    // RDB$FIELD_TYPE
  int chars = 0;   // text: characters
  int scale = 0;   // scaled decimal: negative
  int subType = 0;
};

// The table's columns but ACCOUNT, in their order, read once.
QList<CatalogueColumn> CatalogueColumns(plat::DbConnection& conn, const QString& table);

// The n-th value of a column, distinct from every other n and short enough for it.
QVariant DistinctValue(const CatalogueColumn& c, int n);

// Per column, the value of the filled row and the changed one, where a
// distinct value is not one the copy can use (a key of another table, a list
// of identifiers).
using Fixed = QHash<QString, std::pair<QVariant, QVariant>>;

// The copy run on a source row given by column; what it wrote, comparable.
using CopyRun = std::function<QVariant(const QVariantMap& source)>;

// Every column of the table in exactly one of the copy's lists, and each one
// behaving as its list says. Reports through gtest.
void ExpectEveryColumnCarriedOrDropped(plat::DbConnection& conn, const CopiedColumns& copy, const CopyRun& run,
                                       const Fixed& fixed = {});

}  // namespace testsupport
