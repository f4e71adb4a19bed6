/*
 * Turns clocking events into entry and exit pairs and plans, as column maps, the hours rows to be
 * stored for employees or contractors. Both planners start from PairClockings, which needs the
 * order made by SortImportOrder because it compares an event with just the last one taken. A
 * plan's written flags run parallel to its pairs, and EventsToStamp uses them to hold back the
 * events of pairs that got no row. Time differences go through the local clock's real offsets,
 * with the start of ordinary days cached per thread. Texts for keys, questions and results are
 * built here too.
 */
#include "ClockImport.h"

#include <QHash>
#include <optional>
#include <string>

#include <QRegularExpression>
#include <QStringList>
#include <tuple>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DayAmount.h"
#include "IdLists.h"

namespace att {

using namespace Qt::StringLiterals;

// An unknown kind gives an empty text here, while Letter below writes U for whatever is not an
// entry.
QString getEventoName(int kind) {
  if (kind == kEventEntry) return "ENTRATA";
  if (kind == kEventExit) return "USCITA";
  return {};
}

namespace {

// Drops the milliseconds, so that two readings within the same second compare as equal.
QTime WholeSeconds(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }

QString Letter(int kind) { return kind == kEventEntry ? "E" : "U"; }
QString Source(bool position) { return position ? "AP" : "MA"; }

// PlanEmployeeImport gives pairs of these work types the day's standard hours in place of the
// clocked ones.
bool IsAbsence(int workType) { return workType == 950 || workType == 951 || workType == 952; }

// A null that still carries its type, which a plain QVariant() would not.
QVariant NullTime() { return QVariant(QMetaType::fromType<QTime>()); }
QVariant NullNumber() { return QVariant(QMetaType::fromType<double>()); }

// n with at least `width` digits, zeros in front, as arg(n, width, 10, '0')
// writes it: texts built for every row of a long import.
void AppendPadded(QString& s, qint64 n, int width) {
  // The digit loop below works for values from 0 up, so negative ones take the ordinary way.
  if (n < 0) {
    s += QStringLiteral("%1").arg(n, width, 10, QChar('0'));
    return;
  }
  char digits[24];
  int len = 0;
  // Digits come out last first and are appended in reverse; the loop runs at least once, so 0
  // gives a digit. With width 2, 7 becomes 07, while 123 stays whole.
  do {
    digits[len++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  for (int i = len; i < width; ++i) s += u'0';
  while (len > 0) s += QLatin1Char(digits[--len]);
}

// "HH:mm:ss" of a valid time, whole seconds.
void AppendClock(QString& s, const QTime& t) {
  AppendPadded(s, t.hour(), 2);
  s += u':';
  AppendPadded(s, t.minute(), 2);
  s += u':';
  AppendPadded(s, t.second(), 2);
}

}  // namespace

namespace {

// The epoch's milliseconds at the start of a day whose clock keeps one offset
// from midnight to midnight; none on a day the clock is changed. Asking the
// system's zone costs a look-up of its file each time: a long import asks
// once a day, and again when the zone is changed.
std::optional<qint64> PlainDayStart(const QDate& day) {
  // Each thread has its own cache, so no lock is needed. It is dropped when TZ differs from the
  // value it was filled under, as the stored starts would belong to another zone.
  thread_local QHash<QDate, std::optional<qint64>> known;
  thread_local std::string zone;
  const char* tz = std::getenv("TZ");
  if (zone != (tz ? tz : "")) {
    known.clear();
    zone = tz ? tz : "";
  }
  const auto it = known.constFind(day);
  if (it != known.cend()) return *it;
  const QDateTime start(day, QTime(0, 0)), next(day.addDays(1), QTime(0, 0));
  std::optional<qint64> ms;
  // Both midnights must exist, share one offset and lie exactly 24 hours apart; otherwise adding a
  // time of day to the start could give the wrong instant.
  if (start.isValid() && next.isValid() && start.offsetFromUtc() == next.offsetFromUtc() &&
      next.toMSecsSinceEpoch() - start.toMSecsSinceEpoch() == 86400000LL)
    ms = start.toMSecsSinceEpoch();
  if (known.size() > 4096) known.clear();
  // Days without a plain start are remembered as well, so they are not worked out again either.
  known.insert(day, ms);
  return ms;
}

// Milliseconds since the epoch of a reading of the local clock.
qint64 ClockMSecs(const QDate& day, const QTime& t) {
  // On a plain day the instant is simple addition: 08:00 is the day's start plus 28,800,000 ms.
  if (const std::optional<qint64> start = PlainDayStart(day); start && t.isValid())
    return *start + t.msecsSinceStartOfDay();
  const QDateTime local(day, t);
  if (local.isValid()) return local.toMSecsSinceEpoch();
  // Inside the spring gap: read with the offset of before the change.
  const QDateTime wall(day, t, Qt::UTC);
  // With a gap from 02:00 to 03:00, 02:30 goes back to 01:30, which exists, and the hour is added
  // again: the same instant as 03:30 after the change. If three hours back is not enough, the
  // reading is taken as UTC.
  for (int h = 1; h <= 3; ++h) {
    const QDateTime back = wall.addSecs(-3600 * h);
    const QDateTime before(back.date(), back.time());
    if (before.isValid()) return before.toMSecsSinceEpoch() + 3600000LL * h;
  }
  return wall.toMSecsSinceEpoch();
}

qint64 SecsBetween(const ImportEvent& a, const ImportEvent& b) {
  return ClockSecsBetween(a.when.date(), WholeSeconds(a.when.time()), b.when.date(), WholeSeconds(b.when.time()));
}

// Whether e, taken while the pair opened by `opener` is open, belongs to that
// pair's shift: the same day, or an exit of the next day less than 24 hours later.
bool SameShift(const ImportEvent& opener, const ImportEvent& e) {
  const QDate day = opener.when.date(), eDay = e.when.date();
  if (day == eDay) return true;
  // An entry at 22:00 and an exit at 06:00 the next day are 28,800 seconds apart and match; an
  // entry on the next day does not.
  return e.kind == kEventExit && day.addDays(1) == eDay && SecsBetween(opener, e) < 86400;
}

}  // namespace

QDateTime ClockReading(const QDate& day, const QTime& t) {
  if (const std::optional<qint64> start = PlainDayStart(day); start && t.isValid()) {
    // UTC midnight minus local midnight is the zone's offset: one hour east of UTC gives 3600
    // seconds. The result carries that fixed offset, so using it needs no further zone look-up.
    const qint64 offsetMs = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - *start;
    return QDateTime(day, t, Qt::OffsetFromUTC, int(offsetMs / 1000));
  }
  return QDateTime(day, t);
}

// Counts time really elapsed: 22:00 to 06:00 across a one-hour spring change gives 25,200 seconds,
// not 28,800. The result is negative when the second reading is earlier.
qint64 ClockSecsBetween(const QDate& fromDay, const QTime& from, const QDate& toDay, const QTime& to) {
  return (ClockMSecs(toDay, to) - ClockMSecs(fromDay, from)) / 1000;
}

// Goes through the events once with at most one pair open. An exit with nothing open starts a pair
// too, so no event is lost; a pair whose other end never comes is written with zero length and
// marked XXX. The input must be sorted by company, user and time.
Pairing PairClockings(const QList<ImportEvent>& ordered) {
  Pairing out;
  ClockPair cur;
  bool open = false;
  const ImportEvent* last = nullptr;  // last event taken
  QString lastRead;

  auto openWith = [&](const ImportEvent& e) {
    cur = ClockPair{};
    cur.company = e.company;
    cur.user = e.user;
    cur.place = e.place;
    cur.persons = e.persons;
    cur.workType = e.workType;
    cur.day = e.when.date();
    cur.outDay = cur.day;
    cur.in = WholeSeconds(e.when.time());
    // An entry taken by position starts the note as EAP|, any other entry as EMA|; the closing
    // half is added later.
    cur.note = Letter(e.kind) + Source(e.position) + "|";
    cur.events = {e.id};
    cur.kept = e.kept;
    open = true;
  };
  auto writeMissing = [&] {
    // Equal times give the pair no hours, and the employees' planner leaves such a pair unrounded.
    cur.out = cur.in;
    cur.outDay = cur.day;
    cur.note += "XXX";
    out.pairs << cur;
    open = false;
  };
  auto close = [&](const ImportEvent& e, const QString& part) {
    cur.out = WholeSeconds(e.when.time());
    cur.outDay = e.when.date();
    cur.note += part;
    cur.events << e.id;
    out.pairs << cur;
    open = false;
  };

  for (const ImportEvent& e : ordered) {
    // Repeated clockings are recorded as read too, which lets EventsToStamp decide about them.
    out.read << e.id;
    lastRead = getEventoName(e.kind);
    const bool samePerson = last && last->user == e.user && last->company == e.company;
    // The same clocking made again within 5 minutes is read but not taken; an
    // exit soon after an entry is a short pair (23:58 to 00:01 among them).
    if (samePerson && last->kind == e.kind && std::llabs(SecsBetween(*last, e)) / 60 < 5) {
      // A repeat joins the pair of the clocking it repeats, so both are stamped or held back
      // together.
      if (open)
        cur.events << e.id;
      else if (!out.pairs.isEmpty())
        out.pairs.last().events << e.id;
      // The last event taken stays the reference: after 08:00, a repeat at 08:04 is dropped, but
      // one at 08:08 is 8 minutes from 08:00 and is taken.
      continue;
    }
    if (!open) {
      openWith(e);
    } else if (!samePerson || !SameShift(*last, e)) {
      // While a pair is open, the last event taken is the one that opened it, so SameShift
      // measures from the pair's start.
      writeMissing();
      openWith(e);
    } else if (last->place != e.place) {
      // A clocking at another place ends the pair there and then. An entry also opens the next
      // pair: 08:00 at one place and 10:00 at another give 08:00-10:00 for the first and a new
      // pair from 10:00. That event's id is then in both pairs.
      close(e, Letter(e.kind) + "AP");
      if (e.kind == kEventEntry) openWith(e);
    } else if (e.kind == kEventEntry) {
      // A second entry at the same place shows that the exit was missed, so the first pair is
      // closed without hours.
      writeMissing();
      openWith(e);
    } else {
      close(e, "U" + Source(e.position));
    }
    last = &e;
  }
  if (open) {
    // The pair left at the end also gets the letter of the last event read, for example
    // EMA|EAPXXX; one cut off earlier reads EMA|XXX.
    cur.note += lastRead.left(1) + "AP";
    writeMissing();
  }
  return out;
}

void SortImportOrder(QList<ImportEvent>& events) {
  // By the clock's date and time: a stamp inside the spring gap is not a valid local time.
  auto key = [](const ImportEvent& e) {
    // Place, work type and id settle equal times, so the same events are paired alike on each run.
    return std::make_tuple(e.company, e.user, e.when.date(), e.when.time(), e.place, e.workType, e.id);
  };
  std::stable_sort(events.begin(), events.end(),
                   [&](const ImportEvent& a, const ImportEvent& b) { return key(a) < key(b); });
}

bool IsImportNote(const QString& note) {
  // Accepts the notes built by PairClockings, such as EMA|UAP or EMA|XXX, and those where the
  // employees' planner has put UMA for XXX. Free text added by hand fails the match.
  static const QRegularExpression re(R"(^[EU](AP|MA)\|([EU](AP|MA))?(XXX|UMA)?$)");
  return re.match(note.trimmed()).hasMatch();
}

// An event shared by two pairs is held if either was not written. With pair {1,2} written and
// {2,3} not, just 1 is returned. A missing flag counts as not written.
QList<int> EventsToStamp(const Pairing& p, const QList<bool>& written) {
  QSet<int> held;
  for (int i = 0; i < p.pairs.size(); ++i)
    if (!written.value(i, false))
      for (int id : p.pairs[i].events) held.insert(id);
  QList<int> out;
  for (int id : p.read)
    if (!held.contains(id)) out << id;
  return out;
}

QTime RoundTime(const QTime& t, int incrementSecs) {
  if (incrementSecs <= 0) return t;
  const int s = t.msecsSinceStartOfDay() / 1000;
  // Integer rounding with halves going up: at 900 seconds, 08:07:30 gives step 33, 08:15, while
  // 08:07:29 gives step 32, 08:00.
  const int steps = (2 * s + incrementSecs) / (2 * incrementSecs);
  // 23:53 to 15 minutes is 23:45: midnight would be the next day.
  const int lastOfDay = (86399 / incrementSecs) * incrementSecs;
  return QTime(0, 0).addSecs(std::min(steps * incrementSecs, lastOfDay));
}

QTime CutTime(const QTime& t, int stepMinutes) {
  if (stepMinutes <= 0) return t;
  // Steps start again at each full hour and seconds are dropped: 08:29 with 15 minutes becomes
  // 08:15.
  return QTime(t.hour(), stepMinutes * (t.minute() / stepMinutes));
}

// An empty option means 0, no adjustment. On text that is not a number, minutes keeps the caller's
// value. Negative numbers are accepted, but the planner acts just on those above 0.
bool ParseToleranceOption(const QString& value, int& minutes) {
  const QString v = value.trimmed();
  if (v.isEmpty()) {
    minutes = 0;
    return true;
  }
  bool ok = false;
  const int n = v.toInt(&ok);
  if (!ok) return false;
  minutes = n;
  return true;
}

QString EmployeeKey(int aziendaCheEsegue, int operatore, const QDate& day, const QTime& in, const QTime& out) {
  // Every pair of an import asks for its key: built by hand, as the texts below would read.
  if (!day.isValid() || day.year() < 0 || day.year() > 9999 || !in.isValid() || !out.isValid())
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(aziendaCheEsegue)
        .arg(operatore)
        .arg(day.toString(Qt::ISODate), WholeSeconds(in).toString("HH:mm:ss"),
             WholeSeconds(out).toString("HH:mm:ss"));
  // Must give exactly the text of the branch above, such as 1|7|yyyy-MM-dd|08:00:00|12:00:00,
  // since keys are compared as strings.
  QString k;
  k.reserve(40);
  k += QString::number(aziendaCheEsegue);
  k += u'|';
  k += QString::number(operatore);
  k += u'|';
  AppendPadded(k, day.year(), 4);
  k += u'-';
  AppendPadded(k, day.month(), 2);
  k += u'-';
  AppendPadded(k, day.day(), 2);
  k += u'|';
  AppendClock(k, in);
  k += u'|';
  AppendClock(k, out);
  return k;
}

QString ContractorKey(int firm, int azienda, const QString& luoghiIds, const QDate& day, const QTime& in,
                      const QTime& out) {
  // The planner passes a plain place number, whereas its rows hold the list as IdList4 makes it,
  // so the list is brought to one form before it enters the key.
  return QStringLiteral("%1|%2|%3|%4|%5|%6")
      .arg(firm)
      .arg(azienda)
      .arg(CanonicalIdList(luoghiIds), day.toString(Qt::ISODate), WholeSeconds(in).toString("HH:mm:ss"),
           WholeSeconds(out).toString("HH:mm:ss"));
}

// Company 12 and place 345 in March give 0012.0345.yy.03, with the year's last two digits. The
// widths are minimums, so a five-digit number stays whole.
QString GroupCode(int company, int place, const QDate& day) {
  QString g;
  g.reserve(16);
  AppendPadded(g, company, 4);
  g += u'.';
  AppendPadded(g, place, 4);
  g += u'.';
  AppendPadded(g, day.year() % 100, 2);
  g += u'.';
  AppendPadded(g, day.month(), 2);
  return g;
}

// A place with a sede other than FALSE counts for the operator's own company; otherwise the
// estate's company is used if known. An unknown place falls back to the company of the clocking.
int EmployeeCompanyWhere(const ImportPlace* place, int operatorCompany, int userCompany) {
  if (place) {
    const QString sede = place->sede.trimmed();
    if (!sede.isEmpty() && sede.toUpper() != "FALSE") return operatorCompany;
    if (place->estateCompany > 0) return place->estateCompany;
  }
  return userCompany;
}

// The default rounding mode takes halves to the even number: 4500 gives 2, and so does 7500.
int RowLengthOf(double area) { return int(std::nearbyint(area / 3000.0)); }

// An exit earlier than the entry counts as 0, so a shift past midnight has no minutes here;
// PairSeconds handles that case.
int PairMinutes(const QTime& in, const QTime& out) { return std::max(0, int(in.secsTo(out))) / 60; }

int PairSeconds(const ClockPair& pair, const QTime& in, const QTime& out) {
  // A night shift's exit is on the next day; standard hours put in place of it are not.
  const QDate outDay = pair.outDay.isValid() && pair.outDay != pair.day && out <= in ? pair.outDay : pair.day;
  // From 22:00 to 06:00 on the next day gives 28,800. Standard hours such as 08:00-16:00 have the
  // exit after the entry and so stay within one day.
  return int(std::clamp<qint64>(ClockSecsBetween(pair.day, in, outDay, out), 0, 86400 * 2));
}

QString AllPersonsHours(int seconds, int persons) {
  // Multiplied in 64 bits, so many persons cannot overflow. Hours run on past 24: 8 hours for 4
  // persons is 32:00.
  const qint64 s = qint64(seconds) * persons;
  QString t = QString::number(s / 3600);
  t += u':';
  AppendPadded(t, (s / 60) % 60, 2);
  return t;
}

QString AllPersonsSpanText(int seconds, int persons) {
  const qint64 s = qint64(seconds) * persons;
  const qint64 days = s / 86400, rest = s % 86400;
  QString t;
  // Whole days go in front and are left out when there are none: 32 hours read 1.08:00:00, 8 hours
  // 08:00:00.
  if (days > 0) t = QString::number(days) + u'.';
  AppendPadded(t, rest / 3600, 2);
  t += u':';
  AppendPadded(t, (rest / 60) % 60, 2);
  t += u':';
  AppendPadded(t, rest % 60, 2);
  return t;
}

namespace {

// A place's lists in the office's form, so that both are read and compared
// alike; made once for each place of a run, shared by its rows.
struct PlaceLists {
  QString places, estates, plots;
};
class PlaceListsOf {
 public:
  // The result points into the hash and may be invalid after the next call, so use it at once.
  // Lists are kept by place id alone, so one object must serve a single table of places.
  const PlaceLists& operator()(int placeId, const ImportPlace* place) {
    auto it = known_.constFind(placeId);
    if (it == known_.cend())
      it = known_.insert(placeId, {IdList4({placeId}), place ? IdList4(place->estates) : QString(),
                                   place ? IdList4(place->plots) : QString()});
    return *it;
  }

 private:
  QHash<int, PlaceLists> known_;
};

// Columns shared by both row kinds: note, places, estates, plots, hours of all persons.
void CommonColumns(QVariantMap& c, const ClockPair& pair, const ImportPlace* place, const PlaceLists& lists,
                   const QTime& in, const QTime& out, const QString& note) {
  // Uses the times passed in, which may be rounded or standard hours, not those clocked in the
  // pair.
  const int secs = PairSeconds(pair, in, out);
  c.insert(u"TIPOLAVO"_s, pair.workType);
  c.insert(u"NOTE"_s, note);
  c.insert(u"NOME_LUOGHI"_s, place ? QVariant(place->name) : QVariant(QMetaType::fromType<QString>()));
  c.insert(u"LUOGHI"_s, 1);
  c.insert(u"LUOGHI_IDS"_s, lists.places);
  c.insert(u"PODERI"_s, 1);
  c.insert(u"PODERI_IDS"_s, lists.estates);
  c.insert(u"APPEZZAMENTI"_s, 1);
  c.insert(u"APPEZZAMENTI_IDS"_s, lists.plots);
  c.insert(u"ORA_IN"_s, in);
  c.insert(u"ORA_OUT"_s, out);
  c.insert(u"ORE_GIORNO_TOT"_s, QTime(0, 0).addSecs(secs));
  c.insert(u"OPERATORI"_s, pair.persons);
  c.insert(u"ORE_GIORNO_ALL_TOT_S"_s, AllPersonsHours(secs, pair.persons));
  c.insert(u"ORE_GIORNO_ALL_TOT_DT"_s, AllPersonsSpanText(secs, pair.persons));
}

// The amounts as the writer of the hours rows prices them, so that the check
// below sees what will be stored.
void Price(QVariantMap& c, const QString& rate, const QString& day, const QString& all) {
  // Reads the rate, the day's hours and the number of persons from the row, so it must run after
  // CommonColumns and after the rate is inserted.
  const DayAmounts a = DayAmountsOf(c.value(rate), c.value(u"ORE_GIORNO_TOT"_s), c.value(u"OPERATORI"_s));
  c.insert(day, a.day);
  c.insert(all, a.all);
}

// The all-persons totals are decimal(8,2): a larger amount would be stored wrong.
QString CheckTotals(const QVariantMap& c) {
  for (const QString& k : {u"COSTO_GG_ALL_TOT"_s, u"RETRIBUZIONE_GG_ALL_TOT"_s, u"PREZZO_ORA_GG_ALL_TOT"_s,
                           u"PREZZO_HA_GG_ALL_TOT"_s}) {
    const auto v = c.constFind(k);
    // Columns of the other row kind are absent and null amounts cannot be too large, so one list
    // of names serves both planners.
    if (v != c.cend() && !v->isNull() && std::abs(v->toDouble()) > kMaxAllTotal) return kTotalTooLarge;
  }
  return {};
}

}  // namespace

// Makes a row for each pair that is not kept, foreign to the chosen company or already stored.
// Failed pairs stay in the plan with their reason, so the caller can report them.
ImportPlan PlanEmployeeImport(const QList<ImportEvent>& ordered, const ImportLookups& lk, const ImportOptions& opt,
                              int azDove) {
  ImportPlan plan;
  plan.pairing = PairClockings(ordered);
  PlaceListsOf listsOf;
  for (int i = 0; i < plan.pairing.pairs.size(); ++i) {
    const ClockPair& pair = plan.pairing.pairs[i];
    // True means the pair needs nothing more, which also holds for kept pairs and duplicates:
    // their events are stamped although no row is made.
    plan.written << true;
    if (pair.kept) continue;
    PlannedRow row;
    row.pair = i;
    const auto op = lk.operatorsByUser.constFind(pair.user);
    if (op == lk.operatorsByUser.cend()) {
      row.failure = "Operatore non trovato";
      plan.rows << row;
      // The row has a failure text but no columns, and its events stay unstamped.
      plan.written[i] = false;
      continue;
    }
    const auto pl = lk.places.constFind(pair.place);
    const ImportPlace* place = pl == lk.places.cend() ? nullptr : &*pl;
    const int where = EmployeeCompanyWhere(place, op->company, pair.company);
    // An azDove of 0 or less takes pairs of whatever company.
    if (azDove > 0 && where != azDove) {
      plan.written[i] = false;  // left for an import of its own company
      continue;
    }
    // Compared by the clocked times, before rounding or standard hours change them.
    if (!lk.existing.isEmpty() &&
        lk.existing.contains(EmployeeKey(pair.company, op->id, pair.day, pair.in, pair.out))) {
      ++plan.duplicates;
      continue;
    }
    QTime in = pair.in, out = pair.out;
    QString note = pair.note;
    QVariant in3 = NullTime(), out3 = NullTime();
    if (IsAbsence(pair.workType)) {
      // The day's standard hours from 08:00; none: a full day 08:00-16:00.
      const QTime std = op->week[pair.day.dayOfWeek() - 1];
      // Standard hours of 6:30 give 08:00-14:30; an invalid or zero time takes the full day.
      const int s = std.isValid() ? std.msecsSinceStartOfDay() / 1000 : 0;
      in = QTime(8, 0);
      out = s > 0 ? in.addSecs(s) : QTime(16, 0);
      note.replace("XXX", "UMA");
    } else if (in != out) {
      // The clocked times are kept apart before rounding. Absences and pairs with a missing exit
      // leave both columns null, and the latter are not rounded, as different steps for entry and
      // exit could turn them into worked time.
      in3 = in;
      out3 = out;
      // With 15 minutes, an entry at 08:10 becomes 08:15 when rounding to the nearest and 08:00
      // when cutting.
      if (opt.entMinutes > 0) in = opt.nearest ? RoundTime(in, opt.entMinutes * 60) : CutTime(in, opt.entMinutes);
      if (opt.uscMinutes > 0) out = opt.nearest ? RoundTime(out, opt.uscMinutes * 60) : CutTime(out, opt.uscMinutes);
    }
    QVariantMap& c = row.cols;
    c.insert(u"LAVO_RAGGRUPPAMENTO"_s, GroupCode(pair.company, pair.place, pair.day));
    c.insert(u"AZIENDA_CHE_ESEGUE"_s, pair.company);
    c.insert(u"AZIENDA"_s, where);
    c.insert(u"OPERATORE"_s, op->id);
    c.insert(u"DATA"_s, pair.day);
    c.insert(u"ORA_IN3"_s, in3);
    c.insert(u"ORA_OUT3"_s, out3);
    CommonColumns(c, pair, place, listsOf(pair.place, place), in, out, note);
    // Has to follow CommonColumns, which would overwrite both values.
    if (pair.place == 99 && pair.company == 201) {
      c.insert(u"NOME_LUOGHI"_s, "UFFICIO SOL");
      c.insert(u"LUOGHI_IDS"_s, "1005");
    }
    c.insert(u"COSTO_ORA"_s, op->costo.isNull() ? NullNumber() : op->costo);
    c.insert(u"RETRIBUZIONE_ORA"_s, op->retribuzione.isNull() ? NullNumber() : op->retribuzione);
    Price(c, u"COSTO_ORA"_s, u"COSTO_GG"_s, u"COSTO_GG_ALL_TOT"_s);
    Price(c, u"RETRIBUZIONE_ORA"_s, u"RETRIBUZIONE_GG"_s, u"RETRIBUZIONE_GG_ALL_TOT"_s);
    row.failure = CheckTotals(c);
    // The row is still added, but its events stay unstamped.
    if (!row.failure.isEmpty()) plan.written[i] = false;
    plan.rows << row;
  }
  return plan;
}

// Works like the employees' planner but without operators, rounding or standard hours; rates come
// from the work type, and the place's estate decides the company, with the firm itself as
// fallback.
ImportPlan PlanContractorImport(const QList<ImportEvent>& ordered, const ImportLookups& lk, const QDate& today) {
  ImportPlan plan;
  plan.pairing = PairClockings(ordered);
  PlaceListsOf listsOf;
  // A copy, so keys of rows planned in this run can be added without changing the look-ups.
  QSet<QString> keys = lk.existing;
  for (int i = 0; i < plan.pairing.pairs.size(); ++i) {
    const ClockPair& pair = plan.pairing.pairs[i];
    plan.written << true;
    if (pair.kept) continue;
    const auto pl = lk.places.constFind(pair.place);
    const ImportPlace* place = pl == lk.places.cend() ? nullptr : &*pl;
    const int firm = pair.company;
    const int where = place && place->estateCompany > 0 ? place->estateCompany : firm;
    // The run's own rows count too: a repeated day is written once per firm.
    const QString key = ContractorKey(firm, where, QString::number(pair.place), pair.day, pair.in, pair.out);
    if (keys.contains(key)) {
      ++plan.duplicates;
      continue;
    }
    PlannedRow row;
    row.pair = i;
    QVariantMap& c = row.cols;
    // An unknown place or an area of 0 counts as 10000, which gives a row length of 3.
    const double area = place && place->area != 0 ? place->area : 10000.0;
    c.insert(u"RAGGRUPPAMENTO"_s, GroupCode(where, pair.place, pair.day));
    c.insert(u"AZIENDA_CHE_ESEGUE"_s, firm);
    c.insert(u"AZIENDA"_s, where);
    c.insert(u"DATA_INS"_s, today);
    c.insert(u"DATA_ESEC_PREVISTA"_s, pair.day);
    c.insert(u"TIPO_COLTURA"_s,
             place && !place->cropType.isNull() ? place->cropType : QVariant(QMetaType::fromType<int>()));
    c.insert(u"SUPERFICIE"_s, area);
    c.insert(u"LUNGHEZZA_FILARI"_s, RowLengthOf(area));
    for (const QString& k : {u"OPERATORE_IDS"_s, u"TRATTRICE_IDS"_s, u"ATTREZZATURA_IDS"_s, u"PRODOTTI_IDS"_s})
      c.insert(k, QString(""));
    for (const QString& k : {u"TRATTRICE"_s, u"ATTREZZATURA"_s, u"PRODOTTI"_s}) c.insert(k, 1);
    CommonColumns(c, pair, place, listsOf(pair.place, place), pair.in, pair.out, pair.note);
    c.insert(u"ORA_IN2"_s, pair.in);
    c.insert(u"ORA_OUT2"_s, pair.out);
    const auto wt = lk.workTypes.constFind(pair.workType);
    const bool priced = wt != lk.workTypes.cend();
    // An unknown work type or an empty price leaves a null rate, not 0.
    c.insert(u"PREZZO_ORA"_s, priced && !wt->prezzoOra.isNull() ? QVariant(wt->prezzoOra.toDouble()) : NullNumber());
    c.insert(u"PREZZO_HA"_s, priced && !wt->prezzoHa.isNull() ? QVariant(wt->prezzoHa.toDouble()) : NullNumber());
    Price(c, u"PREZZO_HA"_s, u"PREZZO_HA_GG"_s, u"PREZZO_HA_GG_ALL_TOT"_s);
    Price(c, u"PREZZO_ORA"_s, u"PREZZO_ORA_GG"_s, u"PREZZO_ORA_GG_ALL_TOT"_s);
    row.failure = CheckTotals(c);
    if (row.failure.isEmpty())
      keys.insert(key);
    else
      plan.written[i] = false;
    plan.rows << row;
  }
  return plan;
}

// Tests date, persons and place in that order and reports the first reason found. Today itself is
// accepted, later days are not.
QStringList TakeOutImplausible(QList<ImportEvent>& events, const ImportLookups& lk, const QDate& today) {
  QStringList refused;
  QList<ImportEvent> kept;
  for (const ImportEvent& e : events) {
    QString why;
    const QDate day = e.when.date();
    if (!day.isValid() || day <= QDate(1900, 1, 1) || day > today)
      why = "DATA_EVENTO non plausibile";
    else if (e.persons < 1)
      why = QString("MOLTIPLICATORE %1 non plausibile").arg(e.persons);
    else if (!lk.places.contains(e.place))
      why = QString("LUOGO %1 sconosciuto").arg(e.place);
    if (why.isEmpty()) {
      kept << e;
      continue;
    }
    // Imported before: its day's rows stand, it is not the app's to correct now.
    if (e.kept) continue;
    refused << QString("Evento %1 del %2 %3: %4")
                   .arg(e.id)
                   .arg(day.toString("dd.MM.yyyy"), e.when.time().toString("HH:mm"), why);
  }
  // The caller's list shrinks to the plausible events; earlier imported ones that failed a test
  // are gone too, without a message.
  events = kept;
  return refused;
}

QString RefusedClockingsMessage(const QStringList& refused) {
  if (refused.isEmpty()) return {};
  QString t = QString("\r\nEntrate/Uscite NON importate, da correggere nella APP: %1").arg(refused.size());
  // Ten lines at most: 12 refused events show ten and then a line for the other 2.
  for (int i = 0; i < refused.size() && i < 10; ++i) t += "\r\n" + refused[i];
  if (refused.size() > 10) t += QString("\r\n... e altre %1.").arg(refused.size() - 10);
  return t;
}

QString ImportQuestion(bool employees, const QString& company, const QString& person, const QDate& from,
                       const QDate& to) {
  QString t = "Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n";
  if (employees) {
    t += company.isEmpty() ? QString(" DI TUTTE LE AZIENDE  \r\n\r\n")
                           : " - Dell'Azienda  " + company.toUpper() + "\r\n\r\n";
    t += person.isEmpty() ? QString(" DI TUTTI GLI OPERATORI  \r\n\r\n")
                          : " - Dell'Operatore  " + person.toUpper() + "\r\n\r\n";
  } else {
    t += person.isEmpty() ? QString(" DI TUTTI I TERZISTI  \r\n\r\n") : " - DEL TERZISTA  " + person.toUpper() + "\r\n\r\n";
  }
  return t + " - Da data " + from.toString("dd.MM.yyyy") + "\r\n - A  data " + to.toString("dd.MM.yyyy") + " ?";
}

QString ImportDoneMessage(bool employees, int read, int notImported) {
  QString t = QString("Importazione ORE %1 completata\r\nGestite %2 Entrate/Uscite.")
                  .arg(employees ? "OPERATORI" : "TERZISTI")
                  .arg(read);
  if (notImported > 0) t += QString("\r\nCoppie Entrata/Uscita NON importate: %1.").arg(notImported);
  return t;
}

QString ContractorFailure(int firm, const QString& firmName, const QDate& day, const QString& error) {
  // The three texts are filled in by one call, so a percent mark in the firm's name or the error
  // is not taken for a placeholder.
  return QString("Errore inserimento ore AZIENDA:\r\nAzienda : %1 %2\r\nData: %3\r\n%4")
      .arg(firm)
      .arg(firmName, day.toString("dd.MM.yyyy"), error);
}

// The current day is left out: an end date of today or later becomes yesterday, an earlier one
// stays.
QDate ImportUpperDate(const QDate& to, const QDate& today) { return to < today ? to : today.addDays(-1); }

}  // namespace att
