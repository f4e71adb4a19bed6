/*
 * Decides, without touching widgets or the database, which day, period and hours the window shows,
 * how the day scroll moves, and how picture names and labels are read. ChooseDay sets the starting
 * state; the window copies it into a DayScroll, which ScrollDay then turns into the next state at
 * each move. The period found there feeds PictureMode before a picture is fetched and
 * PictureUsable after it.
 */
#include "CVisivoRules.h"

#include <QLocale>

const char* const kFutureDayMessage = "La data selezionata è Superiore alla data odierna.\nSelezione non Possibile";

// addMonths shortens the day where needed, so 31 March 2024 goes to 29 February and gives 29.
int DaysOfPreviousMonth(const QDate& today) { return today.addMonths(-1).daysInMonth(); }

DayChoice ChooseDay(const QDate& chosen, const QDate& today) {
  DayChoice c;
  if (chosen > today) {
    c.future = true;
    c.date = today;
    c.periodo = "LIVE";
    c.hours = {"00", "08", "12", "17"};
    c.hour = "00";
    return c;
  }
  const int n = DaysOfPreviousMonth(today);
  const QDate monthLimit = today.addDays(-n);
  c.date = chosen;
  c.hours = {"00", "08", "12", "17"};
  c.hour = "12";
  c.scrollVisible = true;
  const qint64 d = chosen.daysTo(today);
  int count = 0;
  if (d == 0) {
    c.periodo = "LIVE";
    c.hour = "00";
    c.scrollVisible = false;
    count = 1;
  } else if (d <= 7) {
    c.periodo = "GIORNO";
    c.hours = {"08", "12", "17"};
    c.hourEnabled = true;
    // For a day three days ago scrollMax becomes 4, and ScrollDay's start + (position - 1) reaches
    // today at position 4.
    count = int(d);
  } else if (d <= n) {
    c.periodo = "MESE";
    count = int(d);
  } else {
    c.periodo = "ANNO";
    // The yearly pictures are kept for Fridays (and Wednesdays in the growing season).
    static const int toFriday[8] = {0, 4, 3, 2, 1, 0, 6, 5};
    // Indexed by Qt's day of week, Monday = 1: Tuesday adds 3 days, Saturday 6, Friday none.
    c.date = chosen.addDays(toFriday[chosen.dayOfWeek()]);
    const bool season = chosen.month() >= 3 && chosen.month() <= 9;
    int kept = 0;
    for (QDate x = c.date; x < monthLimit; x = x.addDays(1))
      if (x.dayOfWeek() == Qt::Friday || (season && x.dayOfWeek() == Qt::Wednesday)) ++kept;
    // With today 15 May 2024, n is 30 and the limit is 15 April. Choosing 2 April moves to Friday
    // 5 April; 5, 10 and 12 April are kept, so count is 3 + 30 + 1 = 34 and scrollMax 35. The 31
    // are the daily pictures from the limit to today, both included.
    count = kept + n + 1;
  }
  c.scrollMax = count + 1;
  return c;
}

DayScroll ScrollDay(DayScroll s, int newPos, const QDate& today, bool* reload) {
  if (reload) *reload = false;
  const int p = newPos, q = s.prev;
  if (p == q) return s;
  const bool back = p < q;
  // The chosen day is the lower end: going back from it resets the position and asks for no
  // reload.
  if (back && s.date.addDays(-1) < s.start) {
    s.pos = 1;
    s.prev = 1;
    return s;
  }
  if (!back && s.date.addDays(1) < s.start) {
    s.pos = s.max;
    return s;
  }
  // The period is judged from the day being left, before the date changes.
  const qint64 d = s.date.daysTo(today);
  bool apply = true;
  if (d <= 7) {
    s.periodo = "GIORNO";
  } else if (d <= s.daysPrevMonth) {
    s.periodo = "MESE";
    if (back && s.date.addDays(-1) < s.monthLimit) {
      s.periodo = "ANNO";
      // Leaving the daily pictures backwards lands on the nearest Wednesday or Friday before the
      // limit. The date is then final, so apply is cleared to skip the general step below.
      for (int k = 1; k <= 7; ++k) {
        const QDate x = s.monthLimit.addDays(-k);
        if (x.dayOfWeek() == Qt::Wednesday || x.dayOfWeek() == Qt::Friday) {
          s.date = x;
          break;
        }
      }
      apply = false;
    }
  } else {
    s.periodo = "ANNO";
    if (!back) {
      const int step = s.date.dayOfWeek() == Qt::Wednesday ? 2 : s.date.dayOfWeek() == Qt::Friday ? 7 : 5;
      if (s.date.addDays(step) > s.monthLimit) {
        s.periodo = "MESE";
        // A step that would pass the limit stops on it, and the daily pictures take over from
        // there.
        s.date = s.monthLimit;
        apply = false;
      }
    }
  }
  if (apply) {
    if (s.periodo == "ANNO")
      s.date = s.date.addDays(back ? -7 : 7);
    else
      s.date = s.start.addDays(p - 1);
  }
  s.pos = p;
  s.prev = p;
  if (reload) *reload = true;
  return s;
}

QString PictureMode(const QString& periodo, const QString& hour) {
  if (periodo == "LIVE" && hour != "00") return "GIORNO";
  return periodo;
}

// Takes the window's period, not PictureMode's result: a live view at hour 12 must still be of
// today. Month and year pictures pass with whatever file date they have.
bool PictureUsable(const QString& periodo, const QDate& fileDay, const QDate& today, const QDate& chosen) {
  if (periodo == "LIVE") return fileDay == today;
  if (periodo == "GIORNO") return fileDay == chosen;
  return true;
}

QString NoImgSingleText(const QString& view, const QString& hour, const QDate& chosen) {
  return "IMG NON DISPONIBILE " + view + " ORE " + hour + "  " + chosen.toString("dd/MM/yyyy");
}

QString NoImgGridText(const QString& view) { return view + " - IMG NON DISP."; }

QString DefaultViewName(int view) {
  static const char* const names[6] = {"NORD", "SUD", "EST", "OVEST", "PANORAMICA", "DETTAGLIO"};
  return view >= 1 && view <= 6 ? QString(names[view - 1]) : QString();
}

PictureKeyParts TimeLapseKeyParts(const QString& name) {
  // Fields each followed by ".": account, device, year, month, day, week,
  // day of week, hour, position, 0000, then the extension.
  const QStringList f = name.split('.');
  // "100.7.2024.5.13.20.1.08.2.0000.jpeg" has 11 fields and gives "100.7." and "2.0000.jpeg". The
  // prefix keeps its final dot so that device 7 does not match 70.
  if (f.size() != 11) return {};
  return {f[0] + "." + f[1] + ".", f[8] + "." + f[9] + "." + f[10]};
}

bool KeyOfCameraView(const QString& key, const PictureKeyParts& parts) {
  if (parts.prefix.isEmpty()) return false;
  // The added dot keeps position 2 from matching 12. The length test refuses "100.7.2.0000.jpeg",
  // where prefix and tail would share one dot and nothing lies between them.
  return key.startsWith(parts.prefix) && key.endsWith("." + parts.tail) &&
         key.size() > parts.prefix.size() + parts.tail.size();
}

QString ViewNameText(const QString& text) { return text.trimmed().toUpper(); }

QString ViewColumn(int view) {
  return view >= 1 && view <= 6 ? "TLC_NOME_VISTA" + QString::number(view) : QString();
}

QString StepLabel(int position) {
  // Each position is half a second: 6 gives "3" and 5 gives "2,5", with the Italian decimal comma.
  return "Cambio ogni " + QLocale(QLocale::Italian).toString(position / 2.0, 'g', 4) + " sec.";
}

int IdOfLabel(const QString& label) {
  bool ok = false;
  const int id = label.section('-', 0, 0).trimmed().toInt(&ok);
  return ok ? id : 0;
}
