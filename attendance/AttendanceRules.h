#pragma once
// Rules of the attendance windows as functions of plain values: period
// defaults, combo contents, the operator list filter, grid colours and the
// presence and passage boards.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace att {

// "01- GENNAIO".."12- DICEMBRE"; abbreviated: "01- GEN".."12- DIC".
QStringList MonthItems(bool abbreviated);
// From the current year down to 2020 (the current year first).
QStringList YearItems(int currentYear);
// Month number read back from a month item ("02- FEBBRAIO" -> 2); 0 when unreadable.
int MonthOfItem(const QString& item);
// First and last day of the month holding day.
struct Period {
  QDate from, to;
};
Period MonthPeriod(const QDate& day);
Period MonthPeriod(int year, int month);

// Operator list filter: state choice of the radio buttons.
enum class OperatorState { Tutti, Attivi, NonAttivi };
struct OperatorFilter {
  OperatorState state = OperatorState::Tutti;
  int azienda = 0;        // 0: any company
  int stabilimento = 0;   // 0: any plant
  QString tipo{};         // matched, upper-cased, anywhere in TIPO_OPERATORE
};
struct OperatorRow {
  QDate fineRapporto;     // null: not set
  int azienda = 0;
  int stabilimento = 0;
  QString tipo;
};
bool OperatorShown(const OperatorFilter& f, const OperatorRow& r, const QDate& today);
// "GIUGNO  2024": the hours tab's month caption.
QString MonthYearCaption(const QDate& day);
// The print box's pickers narrow the list otherwise: by contract expiry
// (DATA_SCAD_ASS_CONTRATTO) and by exactly the operator type.
struct CompanyStateFilter {
  int azienda = 0;  // 0: any company
  bool attivi = false, nonAttivi = false;
  QString tipo;     // empty: any type
};
bool FilterByCompanyAndState(const CompanyStateFilter& f, const QDate& scadContratto, int azienda,
                             const QString& tipo, const QDate& today);
// The reset icon: company, plant and type cleared, the state kept.
OperatorFilter ResetOperatorFilter(const OperatorFilter& f);

// Colours of the grids ("named" as the program names them).
inline const QColor kAqua{0, 255, 255}, kLime{0, 255, 0}, kSilver{192, 192, 192}, kFuchsia{255, 0, 255},
    kRed{255, 0, 0}, kYellow{255, 255, 0}, kGreen{0, 128, 0}, kWhite{255, 255, 255}, kOrange{255, 140, 0};

// Text colour of "Check" (employees also "ORE GG") from NOTE codes; invalid when
// none applies. Details off: white on every cell.
QColor NoteColour(const QString& note, bool details);
// "ORE GG" of "hh:mm": red at 00:00, yellow below min or above max hours; invalid otherwise.
QColor DayHoursColour(const QString& hhmm, int minHours, int maxHours);
// "Tipo": LAV green, CAS aqua, MAL red, FER yellow.
QColor HourKindColour(const QString& kind);
// Events grid.
QColor EventKindColour(int kind);          // 900 lime, 901 red, other orange
QColor SourceColour(const QString& fonte); // AUT green, else red
QColor PersonsColour(int persons);         // below 2 green, else red
QColor WorkNameColour(const QString& name);
// "Azienda" / "Az. Che": the company's colour by name; white when unset,
// "clWindowText" or not a colour.
QColor CompanyColour(const QVariant& colore);
int ImportedIcon(bool hasDataLavorazione);  // icon number of "Imp"
// First tab: an end of employment before today paints the operator's row red;
// invalid (the grid's own colour) when unset, today or later.
QColor DeadlineColour(const QDate& deadline, const QDate& today);

// Events list validity choice over 900/901.
enum class Validity { Tutti, SoloValidi, SoloAnnullati };
bool EventListed(Validity v, int kind, bool cancelled);

// Hours-grid columns toggled by the details button.
QList<int> DetailColumns(bool employees);

// ---- boards
struct ClockEvent {
  int user = 0;
  QString name;
  int kind = 0;     // 900 entry, 901 exit, others ignored
  int place = 0;
  QDateTime when;
  bool cancelled = false;
};
struct BoardLine {
  QString text;     // "- NAME  (hh:mm)"
  bool entry = false;
};
struct BoardCard {
  int place = 0;
  QList<BoardLine> lines;
};
// Events that count: not cancelled, kind 900/901, on day.
QList<ClockEvent> CountingEvents(const QList<ClockEvent>& events, const QDate& day);
// Each person once, under the place of the last event of the day; cards by place id.
QList<BoardCard> PresenceBoard(const QList<ClockEvent>& events, const QDate& day);
// Each place (in order of first appearance by place id) with one line per person
// and kind holding the latest time.
QList<BoardCard> PassageBoard(const QList<ClockEvent>& events, const QDate& day);
QString BoardLineText(const QString& name, const QTime& t);
// Place name on the card: capitals, first 20 characters.
QString CardTitle(const QString& placeName);
// Top-left of the index-th card on a tab of the given width.
QPoint CardPosition(int index, int tabWidth);
// A grid column's width when the grid goes from oldSize to newSize wide: in
// proportion, halves to the even width; shrinking never cuts the title
// (titleWidth) of a column that showed it whole.
int ScaledColumnWidth(int width, int oldSize, int newSize, int titleWidth);
inline const char* kNessunPresente = "Nessun Operatore Presente.";
inline const QColor kEntryColour{0, 128, 0}, kExitColour{255, 0, 0};


}  // namespace att
