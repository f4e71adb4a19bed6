#pragma once
// Import of the app's clockings: pairing of entries and exits, and the hours
// rows of employees (ORE_OPERATORI) and contractors (LAVORAZIONI) built from
// the pairs. Plain values only; the reading and writing is in ClockImportData.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

namespace att {

inline constexpr int kEventEntry = 900, kEventExit = 901;
inline constexpr int kNoWorkType = 100;

// One clocking as the import reads it.
struct ImportEvent {
  int id = 0;
  int company = 0;  // company of the app user
  int user = 0;
  QDateTime when;
  int place = 0;
  int kind = kEventEntry;
  bool position = true;  // false: typed in the app (LAT null)
  int persons = 1;
  int workType = kNoWorkType;
  // Taken by an earlier run on a day that is not paired again: read so that the
  // days around it pair as that run did; the pair it opens keeps that run's row.
  bool kept = false;
};

// "ENTRATA" for 900, "USCITA" for 901.
QString getEventoName(int kind);

// One pair: company, user, day, place, persons and work type of the event that opened it.
// A night shift's exit falls on the day after the pair's day (outDay).
struct ClockPair {
  int company = 0, user = 0, place = 0, persons = 1, workType = kNoWorkType;
  QDate day, outDay;
  QTime in, out;
  QString note;
  QList<int> events;  // the clockings that made it, skipped ones included
  bool kept = false;  // opened by a kept clocking: its row is the earlier run's, not written again
};
struct Pairing {
  QList<ClockPair> pairs;
  QList<int> read;  // every clocking read, in order
};
// The clockings in import order (company, user, time stamp, place, work type).
// A pair open at midnight is closed by an exit of the next day less than 24
// hours later and stays on the day of its entry.
Pairing PairClockings(const QList<ImportEvent>& ordered);

// A reading of the local clock: its day and time as QDateTime(day, t) holds
// them, and the same moment (either one in the autumn hour the clock shows
// twice); made from the day's offset when the clock keeps one all day, so that
// the zone is asked once a day, not for every clocking of a long import.
QDateTime ClockReading(const QDate& day, const QTime& t);

// Seconds really passed between two readings of the local clock, over the
// daylight-saving changes; a reading inside the spring gap counts as taken on
// the time before the change (02:30 is 03:30 summer time).
qint64 ClockSecsBetween(const QDate& fromDay, const QTime& from, const QDate& toDay, const QTime& to);

// Sorts clockings into import order: company, user, time stamp, place, work type, id.
void SortImportOrder(QList<ImportEvent>& events);
// Whether a NOTE is one the import writes ("EAP|UAP", "EMA|XXX", "EAP|EAPXXX",
// "EAP|UMA"): a row the office has neither entered nor corrected.
bool IsImportNote(const QString& note);

// Clockings to stamp: every one read, except those belonging to a pair that is
// not written (written[i] false for pairs[i]). A kept pair counts as written.
QList<int> EventsToStamp(const Pairing& p, const QList<bool>& written);

// The time rounded to the nearest multiple of incrementSecs (whole seconds; a
// half goes up), never past the day's last multiple.
QTime RoundTime(const QTime& t, int incrementSecs);
// Minutes cut down to the last multiple of stepMinutes, seconds dropped.
QTime CutTime(const QTime& t, int stepMinutes);

// Tolerance options; a value that is not a whole number is refused.
struct ImportOptions {
  int entMinutes = 0, uscMinutes = 0;
  bool nearest = false;  // ArrotondaAlPiuVicinoIN_OUT "SI"
};
bool ParseToleranceOption(const QString& value, int& minutes);
inline const char* kOptEnt = "MinTolleranzaENT";
inline const char* kOptUsc = "MinTolleranzaUSC";
inline const char* kOptNearest = "ArrotondaAlPiuVicinoIN_OUT";

// Look-ups of the current account.
struct ImportOperator {
  int id = 0, company = 0;
  QVariant costo, retribuzione;  // null when not set
  QTime week[7];                 // LUN..DOM, invalid when null
};
struct ImportPlace {
  QString name, sede;
  QList<int> estates;       // ascending
  int estateCompany = 0;    // company of the lowest estate; 0 without estates
  QList<int> plots;         // ascending
  double area = 0;          // planted area of the plots
  QVariant cropType;        // the crop with the largest planted area; null without plots
};
struct ImportWorkType {
  QVariant prezzoOra, prezzoHa;
};
struct ImportLookups {
  QHash<int, ImportOperator> operatorsByUser;
  QHash<int, ImportPlace> places;
  QHash<int, ImportWorkType> workTypes;
  QHash<int, QString> firmNames;
  QSet<QString> existing;  // duplicate keys of the rows already there
};
// Duplicate keys: employees by company, operator, day and clocked times;
// contractors by firm, company where, place, day and times; the place list
// as a set of numbers ("2" and "0002" are one place).
QString EmployeeKey(int aziendaCheEsegue, int operatore, const QDate& day, const QTime& in, const QTime& out);
QString ContractorKey(int firm, int azienda, const QString& luoghiIds, const QDate& day, const QTime& in,
                      const QTime& out);

// "0007.0012.24.05": company and place with four digits, year, month.
QString GroupCode(int company, int place, const QDate& day);
// Company where an employee worked.
int EmployeeCompanyWhere(const ImportPlace* place, int operatorCompany, int userCompany);
// Row length of a planted area: area / 3000, a half to the even number.
int RowLengthOf(double area);
// Pair hours as used for costs: whole hours + whole minutes of the duration.
int PairMinutes(const QTime& in, const QTime& out);
// Seconds from in on the pair's day to out on the day of its exit, as really passed; never below 0.
int PairSeconds(const ClockPair& pair, const QTime& in, const QTime& out);
// All persons' time: "h:mm" and "[d.]hh:mm:ss".
QString AllPersonsHours(int seconds, int persons);
QString AllPersonsSpanText(int seconds, int persons);

// Largest all-persons amount a row can hold.
inline constexpr double kMaxAllTotal = 999999.99;
inline const char* kTotalTooLarge = "Importo totale fuori scala";

// A row to write, with the clockings it comes from.
struct PlannedRow {
  QVariantMap cols;
  int pair = -1;      // index in Pairing::pairs
  QString failure;    // not empty: the row cannot be written
};
struct ImportPlan {
  Pairing pairing;
  QList<PlannedRow> rows;
  QList<bool> written;  // per pair, assuming every planned row is written
  int duplicates = 0;
};
// Clockings that cannot be true: a day up to 1900-01-01 or after today,
// persons below 1, a place the account does not have (too many persons are
// refused with the row's totals).
// They are taken out of events (and so stay unstamped); one line for each,
// naming the clocking, the field and the reason. A kept one goes without a line.
QStringList TakeOutImplausible(QList<ImportEvent>& events, const ImportLookups& lk, const QDate& today);
// The lines above under a title, to follow the import's message; empty for none.
QString RefusedClockingsMessage(const QStringList& refused);

// azDove above 0: only the pairs whose company where is that one.
ImportPlan PlanEmployeeImport(const QList<ImportEvent>& ordered, const ImportLookups& lk, const ImportOptions& opt,
                              int azDove = 0);
ImportPlan PlanContractorImport(const QList<ImportEvent>& ordered, const ImportLookups& lk, const QDate& today);

// Messages. company: the employees' company picker; person: the operator, or
// the contractor firm (the contractors' question names the firm only).
QString ImportQuestion(bool employees, const QString& company, const QString& person, const QDate& from,
                       const QDate& to);
QString ImportDoneMessage(bool employees, int read, int notImported);
QString ContractorFailure(int firm, const QString& firmName, const QDate& day, const QString& error);
// Last day imported: the to-date when before today, else yesterday.
QDate ImportUpperDate(const QDate& to, const QDate& today);

}  // namespace att
