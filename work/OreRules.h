#pragma once
// Rules of an hours row (employees' ORE_OPERATORI, contractors' LAVORAZIONI):
// time texts, day hours and values, the NOTE origin codes, list totals and colours.
// Plain values only, shared by the hours editor, the clock-event import and the lists.
#include <QString>
#include <QTime>
#include <optional>

namespace ore {

// A time text "h", "hh", "h:m", "hh:mm" with hours 0-23 and minutes 0-59.
bool EntryValid(const QString& text);
// The time of a valid text; an invalid QTime otherwise.
QTime ParseTime(const QString& text);

// One key typed into a time edit (at most 5 characters). key '\b' is Backspace.
struct KeyResult {
  QString text;            // the edit's text afterwards
  bool moveNext = false;   // the focus goes to the next control
  bool impossible = false; // the full edit holds no time of day: say so, keep it
};
KeyResult TypeTimeKey(const QString& text, bool allSelected, QChar key);

// Completion by length when leaving a time edit: "8" -> "08:00", "14" -> "14:00",
// "08:" -> "08:00", "08:3" -> "08:30".
QString CompleteTimeText(const QString& text);

// Leaving one time of an entry/exit pair.
struct PairResult {
  QString in, out;   // the pair's texts afterwards
  QString hours;     // "hh:mm" or empty
  QString message;   // non-empty: show it, the edited time was cleared
  bool refocus = false;
  bool impossible = false;  // the edited time is no time of day: kept as typed, to be told
};
PairResult LeavePairTime(const QString& in, const QString& out, bool leavingIn);

// The refusal of a text that is no time of day, naming the field as the
// window shows it ("IN", "OUT 2").
QString ImpossibleTime(const QString& field, const QString& text);
// The four times of a day (IN, OUT, IN 2, OUT 2): the refusal of the first
// one typed that is no time of day, empty when every one is a time or empty.
QString ImpossibleTimes(const QString& in, const QString& out, const QString& in2, const QString& out2);

// Hours of a pair as "hh:mm"; empty when a time is missing or invalid or exit < entry.
QString PairHours(const QString& in, const QString& out);
// Minutes of an "hh:mm" text (0 when empty or unreadable).
int TextMinutes(const QString& hhmm);
// "hh:mm" of minutes below one day.
QString MinutesText(int minutes);

// Day total of the two pairs' hours; ok false when it reaches 24 hours.
struct DayTotal {
  QString text;  // "hh:mm", empty when refused
  int minutes = 0;
  bool ok = true;
};
DayTotal DayTotalOf(const QString& hours1, const QString& hours2);
inline const char* kDayTooLong = "Il totale delle ore del giorno deve essere inferiore a 24:00\r\nInserimento Impossibile.";

// The line over the pairs; empty when a rate is missing.
QString DayValuesLine(bool employees, const QString& rate1, const QString& rate2, int minutes);

// All persons' hours: "h:mm" without a 24-hour limit, and as a time-span text.
QString AllPersonsText(int dayMinutes, int persons);
QString AllPersonsSpan(int dayMinutes, int persons);
// Minutes of a time-span text ("[d.]hh:mm[:ss]").
int SpanMinutes(const QString& span);
// A list total: hours at least two digits, ":" and two-digit minutes.
QString TotalHoursText(int minutes);
// A stored "h:mm" of all persons as the lists show it, in the form of every
// other time there ("8:30" reads "08:30"); a text that is not one stays.
QString AllPersonsShown(const QString& stored);

// NOTE of a modified row.
QString NoteAfterModify(const QString& note);
inline const char* kNoteInsert = "EUF|UUF";

// Hour kind of a work type: CAS, MAL, FER or LAV.
QString HourKind(int tipoLavo);
// Filter condition of an hour kind ("" for all).
QString HourKindCondition(const QString& kind, const QString& column = "TIPOLAVO");
// Whether a row of this work type (none: nullopt) meets that condition.
bool OfHourKind(const QString& kind, std::optional<int> tipoLavo);
QString HourKindTotalCaption(const QString& kind);

// Missing choices for copying the standard hours; empty when none.
QString StandardMissing(bool operatore, bool tipo, bool azienda, bool plot);

// The insert/modify refusals, in order; empty when none.
QString InsModRefusal(bool chi, bool tipo, bool times, bool plots);

// Painting of the list: colour names ("" for the default).
QString NoteColor(const QString& note);
QString OreGGColor(const QTime& t, int lowerMark, int upperMark);
QString HourKindColor(const QString& kind);

// Standard hours: option names (their defaults are in the options catalogue).
inline constexpr const char* kStdOptions[6] = {"eINMattSTD", "eOUTMattSDR", "eOreMatSTD",
                                               "eINPomSTD",  "eOUTPomSDR",  "eOrePomSTD"};

}  // namespace ore
