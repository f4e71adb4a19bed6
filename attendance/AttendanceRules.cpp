/*
 * Decides what the attendance pickers, grids and boards show: month and year entries, periods,
 * which operators and events pass a filter, cell colours, and where cards and columns go. The
 * functions keep no state, and those that compare with today take the date as an argument. For the
 * boards, clock events pass through CountingEvents, are reduced to the latest ones per person, and
 * become cards in order of place id. An invalid QColor as a result means that no colour applies.
 */
#include "AttendanceRules.h"

#include <QLocale>
#include <QMap>
#include <algorithm>
#include <cmath>

#include "VCLGrid.h"

namespace att {

QStringList MonthItems(bool abbreviated) {
  static const char* names[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                                "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
  QStringList out;
  for (int i = 0; i < 12; ++i) {
    const QString n = QString::fromLatin1(names[i]);
    out << QStringLiteral("%1- %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(abbreviated ? n.left(3) : n);
  }
  return out;
}

// Gives an empty list when currentYear is before 2020.
QStringList YearItems(int currentYear) {
  QStringList out;
  for (int y = currentYear; y >= 2020; --y) out << QString::number(y);
  return out;
}

int MonthOfItem(const QString& item) {
  bool ok = false;
  const int m = item.section('-', 0, 0).trimmed().toInt(&ok);
  return ok && m >= 1 && m <= 12 ? m : 0;
}

Period MonthPeriod(int year, int month) {
  const QDate first(year, month, 1);
  // Stepping to the next month and one day back copes with month lengths and leap years: 2024 and
  // 2 give 1 March less a day, so 29 February.
  return {first, first.addMonths(1).addDays(-1)};
}

Period MonthPeriod(const QDate& day) { return MonthPeriod(day.year(), day.month()); }

// An end date of today still counts as active, and so does a missing one; the operator becomes
// inactive the day after.
bool OperatorShown(const OperatorFilter& f, const OperatorRow& r, const QDate& today) {
  if (f.state == OperatorState::Attivi && r.fineRapporto.isValid() && r.fineRapporto < today) return false;
  if (f.state == OperatorState::NonAttivi && !(r.fineRapporto.isValid() && r.fineRapporto < today)) return false;
  if (f.azienda > 0 && r.azienda != f.azienda) return false;
  if (f.stabilimento > 0 && r.stabilimento != f.stabilimento) return false;
  const QString t = f.tipo.trimmed().toUpper();
  if (!t.isEmpty() && !r.tipo.toUpper().contains(t)) return false;
  return true;
}

QString MonthYearCaption(const QDate& day) {
  return QLocale(QLocale::Italian).standaloneMonthName(day.month()).toUpper() + "  " + QString::number(day.year());
}

// Unlike OperatorShown, the type must match exactly, case included. A missing expiry date counts
// as not expired. With neither state flag set, expiry is ignored.
bool FilterByCompanyAndState(const CompanyStateFilter& f, const QDate& scadContratto, int azienda,
                             const QString& tipo, const QDate& today) {
  if (f.azienda > 0 && azienda != f.azienda) return false;
  const bool expired = scadContratto.isValid() && scadContratto < today;
  if (f.attivi && expired) return false;
  if (f.nonAttivi && !expired) return false;
  return f.tipo.isEmpty() || tipo == f.tipo;
}

OperatorFilter ResetOperatorFilter(const OperatorFilter& f) {
  OperatorFilter out;
  out.state = f.state;
  return out;
}

QColor NoteColour(const QString& note, bool details) {
  if (!details) return kWhite;
  // Each match replaces the one before, so the order of the tests is the priority: a note with AP
  // and UF ends lime, and XXX wins over the rest.
  QColor c;
  if (note.contains("AP")) c = kAqua;
  if (note.contains("UF")) c = kLime;
  if (note.contains("MA")) c = kSilver;
  if (note.contains("UX")) c = kFuchsia;
  if (note.contains("XXX")) c = kRed;
  return c;
}

QColor DayHoursColour(const QString& hhmm, int minHours, int maxHours) {
  // Seconds are cut off, so "08:30:00" is read as 08:30.
  const QTime t = QTime::fromString(hhmm.trimmed().left(5), "hh:mm");
  if (!t.isValid()) return {};
  const int m = t.hour() * 60 + t.minute();
  if (m == 0) return kRed;
  // Both limits are inclusive: with 4 and 10, 04:00 and 10:00 stay plain, while 03:59 (239 < 240
  // minutes) and 10:01 turn yellow.
  if (m < minHours * 60 || m > maxHours * 60) return kYellow;
  return {};
}

QColor HourKindColour(const QString& kind) {
  if (kind == "LAV") return kGreen;
  if (kind == "CAS") return kAqua;
  if (kind == "MAL") return kRed;
  if (kind == "FER") return kYellow;
  return {};
}

QColor EventKindColour(int kind) { return kind == 900 ? kLime : kind == 901 ? kRed : kOrange; }
QColor SourceColour(const QString& fonte) { return fonte == "AUT" ? kGreen : kRed; }
QColor PersonsColour(int persons) { return persons < 2 ? kGreen : kRed; }
QColor WorkNameColour(const QString& name) {
  if (name == "CASSA INTEGRAZIONE") return kAqua;
  if (name == "MALATTIA") return kRed;
  if (name == "FERIE") return kYellow;
  return kGreen;
}
QColor CompanyColour(const QVariant& colore) {
  const QString name = colore.isNull() ? QString() : colore.toString().trimmed();
  if (name.isEmpty() || name == "clWindowText") return kWhite;
  bool ok = false;
  const QColor c = StringToColor(name, &ok);
  return ok ? c : kWhite;
}
int ImportedIcon(bool hasDataLavorazione) { return hasDataLavorazione ? 1 : 0; }

QColor DeadlineColour(const QDate& deadline, const QDate& today) {
  return deadline.isValid() && deadline < today ? kRed : QColor();
}

// Kinds other than 900 and 901 are dropped before the validity choice, even under Tutti.
bool EventListed(Validity v, int kind, bool cancelled) {
  if (kind != 900 && kind != 901) return false;
  if (v == Validity::SoloValidi) return !cancelled;
  if (v == Validity::SoloAnnullati) return cancelled;
  return true;
}

QList<int> DetailColumns(bool employees) { return employees ? QList<int>{6, 11} : QList<int>{5, 10}; }

// Keeps the input order, which settles ties on both boards when events have the same time.
QList<ClockEvent> CountingEvents(const QList<ClockEvent>& events, const QDate& day) {
  QList<ClockEvent> out;
  for (const ClockEvent& e : events)
    if (!e.cancelled && (e.kind == 900 || e.kind == 901) && e.when.date() == day) out << e;
  return out;
}

QString BoardLineText(const QString& name, const QTime& t) {
  return "- " + name.toUpper() + "  (" + t.toString("hh:mm") + ")";
}

QString CardTitle(const QString& placeName) { return placeName.toUpper().left(20); }

QPoint CardPosition(int index, int tabWidth) {
  int x = 5, y = 15;
  for (int i = 0; i < index; ++i) {
    // Another card joins the row only while x + 700 is below the width. At width 1000, card 1 goes
    // to x 355 (705 < 1000) and card 2 wraps to (5, 238), since 1055 is too much.
    if (x + 700 < tabWidth) {
      x += 350;
    } else {
      x = 5;
      y += 223;
    }
  }
  return {x, y};
}

QList<BoardCard> PresenceBoard(const QList<ClockEvent>& events, const QDate& day) {
  // Last event of each person; at the same instant the later row wins.
  QMap<int, ClockEvent> last;
  for (const ClockEvent& e : CountingEvents(events, day)) {
    auto it = last.find(e.user);
    if (it == last.end() || e.when >= it->when) last[e.user] = e;
  }
  QMap<int, BoardCard> cards;
  // The map yields persons by user id, so the lines of a card follow the id and not the time.
  for (const ClockEvent& e : last) {  // by user id
    BoardCard& c = cards[e.place];
    c.place = e.place;
    c.lines << BoardLine{BoardLineText(e.name, e.when.time()), e.kind == 900};
  }
  return cards.values();
}

QList<BoardCard> PassageBoard(const QList<ClockEvent>& events, const QDate& day) {
  QMap<int, QList<ClockEvent>> latest;  // place -> one event per user and kind
  for (const ClockEvent& e : CountingEvents(events, day)) {
    QList<ClockEvent>& l = latest[e.place];
    // At equal times the strict comparison below keeps the earlier row, the opposite of
    // PresenceBoard. A person who entered twice at a place keeps the later entry, plus a separate
    // line for an exit.
    auto it = std::find_if(l.begin(), l.end(), [&](const ClockEvent& x) { return x.user == e.user && x.kind == e.kind; });
    if (it == l.end())
      l << e;
    else if (e.when > it->when)
      *it = e;
  }
  QList<BoardCard> out;
  for (auto it = latest.begin(); it != latest.end(); ++it) {
    QList<ClockEvent> l = it.value();
    // Puts a person's entry (900) directly before the exit (901), whatever order the events came
    // in.
    std::stable_sort(l.begin(), l.end(), [](const ClockEvent& a, const ClockEvent& b) {
      return a.user != b.user ? a.user < b.user : a.kind < b.kind;
    });
    BoardCard c{it.key(), {}};
    for (const ClockEvent& e : l) c.lines << BoardLine{BoardLineText(e.name, e.when.time()), e.kind == 900};
    out << c;
  }
  return out;
}

int ScaledColumnWidth(int width, int oldSize, int newSize, int titleWidth) {
  // nearbyint rounds halves to even by default: width 25 going from 100 to 50 gives 12. oldSize
  // must not be 0.
  const int scaled = int(std::nearbyint(double(width) * newSize / oldSize));
  // The floor is the title width, or the present width if that is smaller: width 100 halved with a
  // title of 60 gives 60, not 50.
  return std::max(scaled, std::min(width, titleWidth));
}

}  // namespace att
