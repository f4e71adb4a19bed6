#pragma once
// Monthly timesheet of the employees for the payroll office: one block of
// eight rows per operator, one cell per day of the month, as a
// semicolon-separated Windows-1252 text with CR LF line ends.
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "AttendancePrints.h"

namespace att {

struct TimesheetOperator {
  int id = 0;
  QString azienda, nome, tipo, livello;  // as shown (the code upper-cases)
  QDate assunto, scadenza;
  std::array<int, 7> weekSecs{};  // contract seconds, Monday first
  QMap<int, int> workedSecs;      // day of month -> seconds worked
  // The month's seconds of all persons of the rows, the total of LAVOR;
  // none: the days' seconds added up.
  std::optional<int> workedAllPersonsSecs;
  QSet<int> cassa, malattia, ferie;  // days of month with such an absence
};

struct TimesheetMode {
  bool completion = false;
  bool noStandard = false;  // CONTR cells left empty
};
// "EXC SENZA COMPLETAMENTO", "EXC CON COMPLETAMENTO", "EXC CON COMPLETAMENTO NO STANDARD".
TimesheetMode ModeOf(const QString& mode);

// "hh:mm" of a day value; "168:00" of a total (hours never wrap).
QString DayCell(int secs);
QString TotalText(int secs);

// Every line of the file, without line ends.
QStringList TimesheetLines(int year, int month, const QList<TimesheetOperator>& ops, TimesheetMode mode);
// "mag 2024.csv"
QString TimesheetFileName(int year, int month);
// Windows-1252; a character it lacks becomes '?'.
QByteArray ToWindows1252(const QString& text);

// Empty when from and to lie in one month; else the message that refuses it.
QString TimesheetRangeError(const QDate& from, const QDate& to);
inline const char* kTimesheetRange =
    "Il periodo scelto deve essere compreso in un solo mese:\r\nscegliere Mese e Anno o date dello stesso mese.";

// The operators' blocks of the selection (operator, work type, excluded
// operator type and dates; no company condition), in company and operator order.
QList<TimesheetOperator> LoadTimesheet(const PrintSelection& s);

enum class ExportOutcome { NoRows, Refused, Written, Failed };
// The whole export: the file in folder ("<program>/Tmp/" when empty), then
// the question to open it. No rows: the message; a write error: its message.
ExportOutcome EsportaExcel(const QString& mode, const PrintSelection& s, const QString& folder = {},
                           QString* writtenFile = nullptr);

}  // namespace att
