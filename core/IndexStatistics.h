#pragma once
// The engine chooses among indexes by the statistics each one took when it
// was made, most often on an empty table. As a season's rows come in, those
// figures stay as they were: the engine may then read a list's rows by a
// narrow index and sort them all before the first one, instead of walking
// the index that gives them in their order.
#include <QStringList>

namespace plat {
class DbConnection;
}  // namespace plat

// Takes the statistics of every index of the database again, in the
// transaction open on conn. A failure (an engine user not allowed to) leaves
// them as they were and is only logged: there is nothing the person could do.
void RefreshIndexStatistics(plat::DbConnection& conn);

// Whether every index named is in the database and active: a statement that
// names its plan needs them, and an upgrade may have failed to make one.
bool HasIndexes(plat::DbConnection& conn, const QStringList& names);
