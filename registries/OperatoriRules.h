#pragma once
// Rules of the operator editor on plain values: contract hours typed as
// "hh:mm", the weekly total, the close check, the birth-place controls and
// the re-costing of an operator's recorded hours.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// ---- contract hours
// "hh:mm" (or a bare number of hours): 00:00 to 24:00, minutes 0 to 59. A
// text that is not a number counts as 0.
bool OraValida(const QString& text);
// Why an hour edit's text cannot be saved, as the save refuses it; empty
// for a valid one.
QString OraRifiuto(const QString& text);
// The completion when an hour edit is left: "8" -> "08:00", "12" -> "12:00",
// "12:" -> "12:00", "12:3" -> "12:30"; other texts stay as they are.
QString CompletaOra(const QString& text);
// The sum of the non-empty "hh:mm" texts as "h:mm" (hours may pass 24).
QString TotaleOre(const QStringList& days);

// One key typed in an hour edit.
struct OraTasto {
  enum Action { None, Next, Previous };
  bool passThrough = false;  // the edit handles the key itself (as key)
  QString key;               // the key to pass ("." becomes ":")
  QString text;              // otherwise: the edit's new text, caret at the end
  Action action = None;
};
// text: the edit's text; allSelected: the whole text is selected; key: the
// typed character ("\b" Backspace, "\t" Tab, "\r" Enter); shift: held.
OraTasto TastoOra(const QString& text, bool allSelected, const QString& key, bool shift = false);

// A stored TIME (or its "hh:mm..." text) as "hh:mm"; empty when null.
QString OraTesto(const QVariant& stored);
// A typed "hh:mm" as the TIME to store: null when empty, 24:00 and over as
// 23:59.
QVariant OraValore(const QString& text);
// "dd/MM/yyyy", empty for an invalid date.
QString DataTesto(const QDate& d);

// The seven weekdays, Monday first, as columns of OPERATORI.
const QStringList& GiorniSettimana();
// "inserisci Standard": Monday to Friday take value, the weekend is kept.
QStringList OrarioStandard(const QStringList& week, const QString& value);

// ---- close check
struct OperatoreRecord {
  QString cognome, nome, azienda, account, tipoOperatore, costoOra, retribuzioneOra, prezzoOra;
};
// The missing-value lines, each followed by "\r\n".
QString OperatoreMissing(const OperatoreRecord& r);

// ---- lists
const QStringList& TipiOperatore();  // without the empty first item
const QStringList& Mansioni();
const QStringList& Nazioni();  // "Italia" first
// Which birth-place controls a country of birth shows.
enum class NascitaVista { Nessuna, Italia, Estero };
NascitaVista VistaNascita(const QString& paese);

// ---- re-costing of recorded hours
// The start the question proposes: the first day of the previous month.
QDate InizioRicalcolo(const QDate& today);
// Amount of a day: hours ("hh:mm") times the hourly amount, rounded half
// away from zero to cents.
double ImportoGiorno(const QString& hours, double hourly);
// The operator's hours rows of the current account in [from, to]: their count.
int OreOperatoreNelPeriodo(int operatore, const QDate& from, const QDate& to);
// Sets the hourly amount (cost when costo, else pay) of those rows and prices
// them again: day amounts and all-persons amounts, in one commit. Returns the
// rows changed; throws plat::DbError (nothing changed then).
int RicalcolaOreOperatore(int operatore, bool costo, double hourly, const QDate& from, const QDate& to);
