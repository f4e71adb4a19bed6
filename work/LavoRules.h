#pragma once
// Rules of the field work window and of the planning window as functions of
// plain values: reserved work types, colours, default dates, the texts the
// windows show, the checks before a planned work is written and the busy
// resources of a period.
#include <QColor>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lavo {

// Work types the window never changes nor deletes.
bool IsReservedWorkType(int id);
inline const char* kReservedType = "Tipo di Lavoro NON MODIFICABILE";

// Colour of a work type or company name ("brown", "clRed", "$13458B"); an
// invalid colour for null, empty, "null" and "clWindowText".
QColor ColourOfName(const QString& name);
// Value stored by a palette image: the hint in lower case, null for "Null".
QVariant PaletteValue(const QString& hint);
// Text colour of the "Lavorazione" column of the work types.
QColor KindColour(const QString& tipoLavorazione);
// Text colour of the "Fonte" column of the done work.
QColor SourceColour(const QString& fonte);

// Start of the done-work period: first day of the previous month (1 December
// of the previous year in January).
QDate DoneFromDate(const QDate& today);
// Start of the planned period: 1 January.
QDate PlannedFromDate(const QDate& today);

// "Costi Sostenuti € 1.234,50", or "...." when nothing was spent.
QString CostLabel(double total);

// Days of a planned work, both ends included.
int PlanDays(const QDate& from, const QDate& to);
// Dates after a picker closed; incongruent when the first day stays after the last.
struct PlanDates {
  QDate from, to;
  int days = 1;
  bool incongruent = false;
};
PlanDates FixDates(QDate from, QDate to, bool firstClosed, const QDate& today);
inline const char* kDateIncongruent = "Data incongruente";

// The missing-information message, empty when nothing is missing.
struct PlanChoices {
  bool aziendaChe = false, aziendaDove = false, coltura = false, tipoLavo = false, operatore = false;
  int poderiListed = 0;
};
QString MissingInfo(const PlanChoices& c);

// TUTTI_APZ and NOME_PODERI of the checked estates; error set when the work
// cannot be written.
struct Estates {
  QString tuttiApz, nomePoderi, error;
};
Estates ChooseEstates(const QStringList& checkedNames, int listed);
inline const char* kNoEstate = "NON hai INSERITO quali PODERI vuoi Lavorare";

// The first and last day of a planned work from its day rows: each row's day
// and the days its work lasts (the planning window writes a row per day, the
// work editor one row for the whole work).
struct PlanDayRow {
  QDate day;
  int ggPrev = 0;
};
struct PlanPeriod {
  QDate from, to;
};
PlanPeriod PlanPeriodOf(const QList<PlanDayRow>& rows);

// What a person chooses in the planning window that decides columns it does
// not show.
struct PlanChosen {
  QDate from, to;
  int aziendaDove = 0, tipoColtura = 0, operatore = 0;
  QVariant trattrice, attrezzatura;  // null or the id
  QList<int> poderi;
};
// The stored columns a save of an opened planned work keeps as they are: what
// the window does not show follows from choices it shows (the plots, places
// and area of the estates, several operators or machines behind the first
// one shown, the day it was entered), so it stays while those choices stay;
// the products it never shows stay always.
QStringList KeptPlanColumns(const PlanChosen& opened, const PlanChosen& now);

// Row length in metres: the measured one, or 3070 m per hectare of vines when
// no row piece is measured.
qint64 RowLength(double surface, double measured);

QString InsertedText(const QString& code);
inline const char* kInsertError = "Errore nell'Inserimento Lavorazioni:\r\n";

// Operator as the lists show it: upper-case name, blank, first 3 letters of the surname.
QString ShortOperatorName(const QString& nome, const QString& cognome);

// A booked row of a resource: its id list, first day and number of days, and
// the last day of its planned work when the row stores one.
struct Booking {
  QString ids;
  QDate day;
  int ggPrev = 0;
  QDate last{};
};
// Ids busy on some day of [from, to]; a row takes its day up to day + ggPrev
// and counts only when that end falls after the first day. The planning window
// writes one row per day, each with the whole work's days: such a row ends on
// the work's last day, not days after it.
QSet<int> BusyIds(const QList<Booking>& rows, const QDate& from, const QDate& to);
// "Nessun OPERATORE Disponibile." for "OPERATORE_IDS".
QString NoFreeText(const QString& fieldToCheck);

// Icon of the "ChkL" column: 6 for a partial work, else 7.
int ChkLIcon(const QString& tuttiApz);
QString DeleteQuestion(const QString& nomeLavo, const QString& nomeAzChe, const QString& nomeAzDove);
// Text of the included/excluded box; label "LUOGHI ", "PODERI ", "APPEZZAMENTI ".
QString InclExclText(const QString& label, const QString& kind, const QStringList& names);

// Register print refused without a company where.
inline const char* kRegisterNoCompany =
    "Attenzione, per Stampare \r\nil REGISTRO LAVORAZIONI è necessario: \r\n - Selezionare l'Azienda DOVE "
    "\r\nInformazioni mancanti: \r\n - Azienda\r\n";
inline const char* kNoRecord = "Nessun Record Rilevato";

}  // namespace lavo
