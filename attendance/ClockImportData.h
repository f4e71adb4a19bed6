#pragma once
// Reading and writing of the clocking import on the current account: the
// clockings of the filter in one read, the look-ups in memory, the rows and
// the stamps in one transaction.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "ClockImport.h"

namespace att {

struct ImportFilter {
  bool employees = true;
  int azienda = 0;            // employees: the chosen company (0 any)
  bool aziendaDove = false;   // employees: the company is the one where they worked
  int chi = 0;                // the chosen operator, or contractor firm (0 any)
  QDate from, to;
};

struct ImportResult {
  int read = 0;         // clockings read
  int written = 0;      // rows inserted
  int duplicates = 0;   // pairs already in the hours
  int notImported = 0;  // pairs whose row could not be written
  int stamped = 0;
  QString error;       // not empty: refused before anything was read
  QStringList refused;  // clockings that cannot be true, left unstamped
};

// App users of the filter: of the operators (of the company, or the one chosen),
// or of the contractor firms (or the one chosen).
QSet<int> ImportUsers(const ImportFilter& f);
// The clockings not yet imported of the filter, in import order; up to the day
// before today at the latest.
QList<ImportEvent> LoadImportEvents(const ImportFilter& f, const QDate& today);
// Clockings an earlier run took on the days (per app user) of the new ones,
// and the rows it wrote for those days, to be paired again as one run would.
// A day with a row corrected by the office or invoiced is not paired again.
// The clockings of the days around them, and of such a day, come too, marked
// kept: a night shift that an earlier run closed keeps its exit and its row.
struct EarlierDays {
  QList<ImportEvent> events;
  QList<int> rows;
};
EarlierDays LoadEarlierDays(const ImportFilter& f, const QList<ImportEvent>& fresh);
// Operators, places with their estates and plots, work types, firms and the
// rows already there between from and to, read with the import's own queries.
ImportLookups LoadImportLookups(bool employees, const QDate& from, const QDate& to);
// The three tolerance options; false with the message when a value is not a whole number.
bool ReadImportOptions(ImportOptions& o, QString& error);

// The whole import, one at a time per account. progress(n, total) after each
// clocking handled. Throws plat::DbError when a read or the stamping fails, or
// when another user's import of the account still runs: then nothing is kept.
ImportResult RunClockImport(const ImportFilter& f, const QDate& today,
                            const std::function<void(int, int)>& progress = {});

}  // namespace att
