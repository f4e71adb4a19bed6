/*
 * Turns typed time texts into checked times, hours and minutes, and derives from them the day
 * totals, refusals, kind codes and colours of an hours row. TypeTimeKey shapes the text key by
 * key. On leaving a field, LeavePairTime completes it, checks it with EntryValid and gets the
 * pair's hours from PairHours; DayTotalOf then adds two such hours texts. The functions keep no
 * state between calls: a result depends on the arguments alone, and messages come back as text for
 * the caller to show.
 */
#include "OreRules.h"

#include <QStringList>
#include <cmath>

#include "CFPText.h"
#include "DayAmount.h"

namespace ore {

namespace {
// Both length limits are inclusive, so a minimum of 0 lets an empty text through; EntryValid
// relies on this for "8" and "8:".
bool Digits(const QString& s, int minLen, int maxLen) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}
}  // namespace

bool EntryValid(const QString& text) {
  const QString t = text.trimmed();
  const int colon = t.indexOf(':');
  const QString h = colon < 0 ? t : t.left(colon);
  const QString m = colon < 0 ? QString() : t.mid(colon + 1);
  // 24:00 and minute 60 cannot be stored as a time of day.
  if (!Digits(h, 1, 2) || !Digits(m, 0, 2)) return false;
  // Missing minutes count as 0. A single minute digit is read as units, so "08:3" is 08:03 here
  // but 08:30 after CompleteTimeText: complete a typed text before parsing it.
  return h.toInt() <= 23 && (m.isEmpty() ? 0 : m.toInt()) <= 59;
}

QTime ParseTime(const QString& text) {
  if (!EntryValid(text)) return {};
  const QString t = text.trimmed();
  const int colon = t.indexOf(':');
  const int h = (colon < 0 ? t : t.left(colon)).toInt();
  const int m = colon < 0 ? 0 : t.mid(colon + 1).toInt();
  return QTime(h, m);
}

KeyResult TypeTimeKey(const QString& text, bool allSelected, QChar key) {
  if (key == '.') key = ':';
  const bool back = key == '\b';
  if (!key.isDigit() && !back && key != ':') return {text};
  // A full selection is replaced by the key, as in an ordinary edit; this must come before the
  // length check, or a selected "08:30" could not be typed over.
  if (allSelected) return {back ? QString() : QString(key)};
  if (back) return {text.left(text.size() - 1)};
  if (key == ':' && (text.isEmpty() || text.contains(':'))) return {text};
  // A full edit takes no further character: the key is dropped and only asks to move on, or
  // reports the text when it is no time of day. Backspace has already been handled above, so a
  // full edit can still be shortened.
  if (text.size() >= 5) {
    if (!EntryValid(text)) return {text, false, true};
    return {text, true};
  }
  // The colon is put in by the third digit: "08" and then 3 gives "08:3".
  if (text.size() == 2 && key != ':' && !text.contains(':')) return {text + ':' + key};
  // A colon after one digit pads the hour, so "8" becomes "08:" and the text keeps its
  // five-character layout.
  if (text.size() == 1 && key == ':') return {"0" + text + ":"};
  return {text + key};
}

QString CompleteTimeText(const QString& text) {
  QString t = text.trimmed();
  // Each step that applies yields five characters, so no later step touches its result. "8:"
  // matches none and stays, still valid as hour 8.
  if (t.size() == 1) t = "0" + t + ":00";
  if (t.size() == 2 && !t.contains(':')) t += ":00";
  if (t.size() == 3) t += "00";
  if (t.size() == 4) t += "0";
  return t;
}

QString MinutesText(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

QString PairHours(const QString& in, const QString& out) {
  const QTime a = ParseTime(in), b = ParseTime(out);
  // Equal times give "00:00", while an exit before its entry gives an empty text, so a pair cannot
  // span midnight.
  if (!a.isValid() || !b.isValid() || b < a) return {};
  return MinutesText(a.secsTo(b) / 60);
}

PairResult LeavePairTime(const QString& in, const QString& out, bool leavingIn) {
  PairResult r{in, out, {}, {}, false};
  // A reference into the result: changing or clearing it changes the text handed back for the
  // field being left.
  QString& edited = leavingIn ? r.in : r.out;
  // Emptying either time empties the whole pair, and its hours stay empty.
  if (edited.trimmed().isEmpty()) {
    r.in.clear();
    r.out.clear();
    return r;
  }
  edited = CompleteTimeText(edited);
  if (!EntryValid(edited)) {
    // Never emptied: the person is told and corrects what was typed.
    r.impossible = true;
    r.refocus = true;
    return r;
  }
  // Compared only when both are valid, since the other time may still be empty. Leaving OUT with
  // IN "14:00" and OUT "13:00" clears OUT alone and keeps IN.
  if (EntryValid(r.in) && EntryValid(r.out) && ParseTime(r.out) < ParseTime(r.in)) {
    r.message = "Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA";
    edited.clear();
    r.refocus = true;
    return r;
  }
  // An exit typed before its entry is dropped.
  if (r.in.isEmpty()) r.out.clear();
  r.hours = PairHours(r.in, r.out);
  return r;
}

QString ImpossibleTime(const QString& field, const QString& text) {
  return "Ora impossibile nel campo " + field + ": " + text.trimmed() +
         "\r\nScrivere un'ora da 00:00 a 23:59 (ore da 0 a 23, minuti da 0 a 59).";
}

QString ImpossibleTimes(const QString& in, const QString& out, const QString& in2, const QString& out2) {
  const QString texts[] = {in, out, in2, out2};
  const char* fields[] = {"IN", "OUT", "IN 2", "OUT 2"};
  for (int i = 0; i < 4; ++i)
    if (!texts[i].trimmed().isEmpty() && !EntryValid(CompleteTimeText(texts[i])))
      return ImpossibleTime(fields[i], CompleteTimeText(texts[i]));
  return {};
}

int TextMinutes(const QString& hhmm) {
  // The cut drops seconds: "08:30:00" is read as "08:30", 510 minutes.
  const QTime t = ParseTime(hhmm.left(5));
  return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

DayTotal DayTotalOf(const QString& hours1, const QString& hours2) {
  DayTotal d;
  d.minutes = TextMinutes(hours1) + TextMinutes(hours2);
  // Exactly 24 hours is refused too: 12:00 plus 12:00 is 1440 minutes, leaving the text empty but
  // the minutes filled.
  d.ok = d.minutes < 24 * 60;
  if (d.ok) d.text = MinutesText(d.minutes);
  return d;
}

QString DayValuesLine(bool employees, const QString& rate1, const QString& rate2, int minutes) {
  if (rate1.trimmed().isEmpty() || rate2.trimmed().isEmpty()) return {};
  const QString v1 = ftos(DayAmount(minutes, stof(rate1)));
  const QString v2 = ftos(DayAmount(minutes, stof(rate2)));
  return employees ? "Costo GG " + v1 + "  Retrib. GG " + v2 : "a HA " + v1 + "  a ORA " + v2;
}

QString AllPersonsText(int dayMinutes, int persons) {
  const int m = dayMinutes * persons;
  return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QChar('0'));
}

QString AllPersonsSpan(int dayMinutes, int persons) {
  const int m = dayMinutes * persons;
  // Whole days are split off: 510 minutes for 3 persons is 1530, written "1.01:30:00", which
  // SpanMinutes reads back as 1530.
  const int days = m / (24 * 60), rest = m % (24 * 60);
  const QString hms = MinutesText(rest) + ":00";
  return days > 0 ? QString::number(days) + "." + hms : hms;
}

int SpanMinutes(const QString& span) {
  QString t = span.trimmed();
  int days = 0;
  const int dot = t.indexOf('.');
  // A dot marks days only when it stands before the first colon; a text without a colon never gets
  // a day part.
  if (dot >= 0 && dot < t.indexOf(':')) {
    days = t.left(dot).toInt();
    t = t.mid(dot + 1);
  }
  const QStringList p = t.split(':');
  const int h = p.value(0).toInt(), m = p.value(1).toInt();
  return days * 24 * 60 + h * 60 + m;
}

QString TotalHoursText(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

QString AllPersonsShown(const QString& stored) {
  bool okH = false, okM = false;
  // The second section is everything after the first colon, so a text with seconds fails the
  // number check and is returned as stored.
  const int h = stored.section(':', 0, 0).trimmed().toInt(&okH), m = stored.section(':', 1).trimmed().toInt(&okM);
  if (!okH || !okM || h < 0 || m < 0 || m > 59) return stored;
  return TotalHoursText(h * 60 + m);
}

QString NoteAfterModify(const QString& note) {
  if (!note.contains("XXX")) return note;
  const QString entry = note.section('|', 0, 0), exit = note.section('|', 1);
  // Only one side changes per call, the entry first: "XXX|UUF" becomes "EUX|UUF", and "EUF|XXX"
  // becomes "EUF|UUX".
  if (entry != "XXX") return entry + "|UUX";
  return "EUX|" + exit;
}

QString HourKind(int tipoLavo) {
  switch (tipoLavo) {
    case 950: return "CAS";
    case 951: return "MAL";
    case 952: return "FER";
    default: return "LAV";
  }
}

// The text starts with AND, so it must follow an existing condition. The codes here, in HourKind
// and in OfHourKind must change together, or rows filtered in memory would differ from those the
// query selects.
QString HourKindCondition(const QString& kind, const QString& c) {
  if (kind == "LAV") return " AND NOT (" + c + " = 950 OR " + c + " = 951 OR " + c + " = 952) ";
  if (kind == "CAS") return " AND " + c + " = 950 ";
  if (kind == "MAL") return " AND " + c + " = 951 ";
  if (kind == "FER") return " AND " + c + " = 952 ";
  return {};
}

bool OfHourKind(const QString& kind, std::optional<int> t) {
  // As the condition reads in SQL: a row without a work type meets none.
  if (kind == "LAV") return t && *t != 950 && *t != 951 && *t != 952;
  // An empty optional never equals a number, so a row without a work type fails here as well.
  if (kind == "CAS") return t == 950;
  if (kind == "MAL") return t == 951;
  if (kind == "FER") return t == 952;
  return true;
}

QString HourKindTotalCaption(const QString& kind) {
  if (kind == "LAV" || kind == "CAS" || kind == "MAL" || kind == "FER") return "TOT ORE " + kind;
  return "TOT ORE";
}

QString StandardMissing(bool operatore, bool tipo, bool azienda, bool plot) {
  QString s;
  if (!operatore) s += "- Operatore\r\n";
  if (!tipo) s += "- Tipo Lavoro\r\n";
  if (!azienda) s += "- Azienda Dove hanno Lavorato\r\n";
  if (!plot) s += "- Luogo Podere Appezzamento\r\n";
  return s.isEmpty() ? s : "Ci sono delle informazioni mancanti \r\n" + s;
}

QString InsModRefusal(bool chi, bool tipo, bool times, bool plots) {
  if (!chi || !tipo) return "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile.";
  if (!times) return "Non sono state inserite ORE\n\rInserimento Impossibile.";
  if (!plots) return "Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile.";
  return {};
}

QString NoteColor(const QString& note) {
  QString c;
  // Later matches overwrite earlier ones, so the order is the priority: "EUX|UUF" is first lime,
  // then fuchsia, and any XXX ends red.
  if (note.contains("AP")) c = "aqua";
  if (note.contains("UF")) c = "lime";
  if (note.contains("MA")) c = "silver";
  if (note.contains("UX")) c = "fuchsia";
  if (note.contains("XXX")) c = "red";
  return c;
}

QString OreGGColor(const QTime& t, int lowerMark, int upperMark) {
  if (!t.isValid()) return {};
  const int m = t.hour() * 60 + t.minute();
  if (m == 0) return "red";
  // The marks are whole hours and themselves stay uncoloured: with 4 and 10, 240 and 600 minutes
  // are plain, 239 and 601 yellow.
  if (m < lowerMark * 60 || m > upperMark * 60) return "yellow";
  return {};
}

QString HourKindColor(const QString& kind) {
  if (kind == "LAV") return "green";
  if (kind == "CAS") return "aqua";
  if (kind == "MAL") return "red";
  if (kind == "FER") return "yellow";
  return {};
}

}  // namespace ore
