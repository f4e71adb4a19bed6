#pragma once
// A rows file's column lines, when a member is named as its column: the name
// is written once, so the two can never drift apart.
#include "RowTable.h"

#define ROW_KEY(R) rowtable::Column<R>("ID", &R::id, rowtable::Kind::Integer)
#define ROW_COL(R, n, k) rowtable::Column<R>(#n, &R::n, rowtable::Kind::k)
#define ROW_TXT(R, n, label) rowtable::Column<R>(#n, &R::n, rowtable::Kind::Text, label)
