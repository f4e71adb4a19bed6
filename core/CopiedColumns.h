#pragma once
// The columns of a source table that one copy of its rows carries, and those
// it leaves behind on purpose. Between them they name every column of the
// table: a column added later is in neither until the copy decides, and the
// copy's test fails until then.
#include <QString>
#include <QStringList>

struct CopiedColumns {
  QString table;
  // The source row's value reaches what the copy writes (as it is or worked on).
  QStringList carried;
  // The copy never reads it, or sets the column itself whatever the source holds.
  QStringList dropped;
};
