#pragma once
// A season of rows of every kind added to the demonstration account (plots,
// treatments, alerts, hours, contractors' days, clockings, documents with
// their instalments, financial-plan instalments, stock lines), and as many
// for account 200, whose texts carry kSeasonMark so that a window showing one
// of them is seen to have read the other account.
#include "DbConnection.h"

namespace testsupport {

inline constexpr const char* kSeasonMark = "ALTRO ACCOUNT";

void FillSeason(plat::DbConnection& c, int rows);

}  // namespace testsupport
