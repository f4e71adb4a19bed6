#pragma once
// The one writer of EVENTO. The mobile app writes the events; the program
// adds its own (conclusions and withdrawals), corrects them, cancels them and
// stamps them as taken by an import or an invoice, on behalf of the register,
// harvest, attendance, accounting and monitoring alike, so their rows live
// here, below every subsystem. Each column once; a value its column cannot
// hold is refused before anything is written. Each call stands alone, or joins
// the work its caller has open.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace eventrows {

using Int = std::optional<int>;
using On = rowtable::On;

// The kinds of event the program itself writes or looks for.
constexpr int kWithdrawal = 701;
constexpr int kConcluded = 702;
constexpr int kCheckIn = 900;
constexpr int kCheckOut = 901;

// A null text is stored as NULL; an invalid date as NULL.
struct EventRow {
  int id = 0;  // 0: not stored yet
  QDateTime dataEvento;
  Int tipoEvento;
  QString azioneDesc;
  Int utente, luogo, filare, subfilare;
  std::optional<double> lat, lng, accuracy;
  Int accuracy3;
  QString note;
  Int lavorazione;
  QDate dataLavorazione;
  Int tipoLavorazione;
  QString ip;
  Int trattamentoProgrammato;
  QString tpImportato;
  int moltiplicatore = 1;
  Int articolo, attrezzatura, fitofarmaco, fertilizzante;
  std::optional<double> quantita;
  QDateTime dataEliminazione;
  QString numeroDocInterno;

  bool operator==(const EventRow&) const = default;
};

std::vector<rowtable::Described> Tables();

// The session's account's event; none when the identifier is not one of them.
std::optional<EventRow> Read(int id);

// A new event; its identifier, the generator's next, is set on the row.
void Insert(EventRow& row);

// Deletions; each returns the events deleted.
int Remove(int id);
// The planned row's conclusions (702).
int RemoveConclusions(int trattamentoProgrammato);

// Each of these returns the events changed (0: not the account's).
// Cancelled at `when`, or active again when `when` is invalid; the note
// replaced when one is given.
int SetCancelled(int id, const QDateTime& when, const std::optional<QString>& note = {});
// The quantity corrected; the note replaced when one is given.
int SetQuantity(int id, double quantita, const std::optional<QString>& note = {});

// The day an event was dealt with (a report closed, a clocking paired into
// hours); an invalid day clears it. andWhere: " AND ..." on the events, which
// the statement names e.
int SetWorked(const QDate& day, const QString& andWhere, const QVariantMap& params = {});
int SetWorked(int id, const QDate& day);
// The same for many events by identifier, in the caller's work, on
// statements prepared once: the stamps of a long clocking import.
void SetWorked(const QList<int>& ids, const QDate& day);

// How such a list is written: stretches of close identifiers (at least 8,
// steps of at most 8, a range of at most 4096), each one statement over its
// range with a mark per identifier of it ('1' for each listed), and the rest
// by identifier.
struct StampStretch {
  int from = 0, to = 0;
  QByteArray marks;
  bool operator==(const StampStretch&) const = default;
};
struct StampPlan {
  QList<StampStretch> stretches;
  QList<int> apart;
};
StampPlan PlanStamps(QList<int> ids);

// The text an import stamp holds ("dd.mm.yyyy hh:mm").
QString StampText(const QDateTime& when);

// Stamped as imported: the events of the planned group (its
// TP_T_RAGGRUPPAMENTO) not imported yet, cancelled ones too, with the stamp
// of `when` and the import's internal number.
int StampImported(const QString& tpGroup, const QDateTime& when, const QString& numero, const On& on = {});
// Marked imported by hand: the group's clockings and withdrawals without an
// internal number, with `mark` added at the end of their note.
int StampImportedByHand(const QString& tpGroup, const QDateTime& when, const QString& numero, const QString& mark);
// Billed by an invoice: the events of the ids that no number has taken yet.
int StampInvoiced(const QList<int>& ids, const QString& numero, const QDateTime& when);
// The events that carry the internal number lose it and their stamp (an
// import undone, an invoice deleted); `mark` added at the end of their note.
int ClearImported(const QString& numero, const QString& mark = {});

// The events of a deleted planned row detached from it, with `trace` added at
// the end of their note (the note is cut, never the trace).
int DetachFromPlanned(int trattamentoProgrammato, const QString& trace);

}  // namespace eventrows
