/*
 * Declares the two hours report queries with the detail prints' statements, and registers by name
 * the openers of the two attendance windows, so it must run before either is opened by that name.
 */
#include "RegisterAttendance.h"

#include "AttendancePrints.h"
#include "DBData.h"
#include "DBReport.h"
#include "MainRisorseUmane.h"
#include "Terzisti.h"
#include "Modules.h"
#include "VCLEdit.h"

void RegisterAttendance() {
  // The hours prints replace these texts with their own statements.
  RegisterReportQueryDecls({
      {.name = "SQLOre", .sql = att::EmployeesPrint(att::EmpPrint::Dettaglio, {}).sql},
      {.name = "SQLOreTerzi", .sql = att::ContractorsPrint(att::TerzPrint::Dettaglio, {}).sql},
  });
  SetModuleOpener("TfrmMainRisorseUmane", [](QWidget* owner) { OpenForm<TfrmMainRisorseUmane>(nullptr, owner); });
  SetModuleOpener("TfrmTerzisti", [](QWidget* owner) { OpenForm<TfrmTerzisti>(nullptr, owner); });
}
