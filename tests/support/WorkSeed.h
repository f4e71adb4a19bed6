#pragma once
// Hours and planned work a test starts from, written by their tables' one
// writer as the rows' account: columns by name, as the rows files name them.
#include <QVariantMap>

#include "HoursRows.h"
#include "PlannedWorkRows.h"
#include "TestSupport.h"

namespace workseed {

// ORE_OPERATORI: an employee's day.
inline void Hours(int account, const QVariantMap& columns) {
  testsupport::AsAccount as(account);
  hoursrows::Insert(hoursrows::EmployeeFromColumns(columns));
}

// LAVORAZIONI: a contractor's work day.
inline void ContractorDay(int account, const QVariantMap& columns) {
  testsupport::AsAccount as(account);
  hoursrows::Insert(hoursrows::ContractorFromColumns(columns));
}

// LAVORAZIONI_PROG: a planned operation's day.
inline void Planned(int account, const QVariantMap& columns) {
  testsupport::AsAccount as(account);
  plannedworkrows::Insert(plannedworkrows::FromColumns(columns));
}

}  // namespace workseed
