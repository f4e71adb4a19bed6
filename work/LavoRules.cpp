/*
 * Holds the decisions and message texts of the work windows as functions without widgets or
 * database access, so each result depends on the arguments alone. Dates go through FixDates and
 * PlanDays before a save, while PlanPeriodOf rebuilds a period from stored rows. ChooseEstates
 * produces the text that ChkLIcon later reads, and KeptPlanColumns names what an update must leave
 * alone. BusyIds turns booked rows into the ids taken in a period.
 */
#include "LavoRules.h"

#include <algorithm>

#include <QLocale>

#include "VCLGrid.h"

namespace lavo {

bool IsReservedWorkType(int id) {
  static const QSet<int> reserved = {100, 101, 105, 120, 122, 123, 950, 951, 952};
  return reserved.contains(id);
}

// Turns the stored name into a form StringToColor reads: a bare word gets the cl prefix, so "red"
// becomes "clred", while names starting with $, #, cl or a digit pass unchanged. A name that
// cannot be read gives an invalid colour.
QColor ColourOfName(const QString& name) {
  QString c = name.trimmed();
  if (c.isEmpty() || c.compare("null", Qt::CaseInsensitive) == 0 || c == "clWindowText") return {};
  // The palette names: brown and orange are not standard colour names.
  if (c == "brown")
    c = "$13458B";
  else if (c == "orange")
    c = "$008CFF";
  else if (!c.startsWith('$') && !c.startsWith('#') && !c.startsWith("cl") && !c.at(0).isDigit())
    c = "cl" + c;
  bool ok = false;
  const QColor colour = StringToColor(c, &ok);
  return ok ? colour : QColor();
}

QVariant PaletteValue(const QString& hint) {
  if (hint.compare("Null", Qt::CaseInsensitive) == 0) return QVariant(QMetaType::fromType<QString>());
  return hint.toLower();
}

// The match is exact and case-sensitive; any other text, an empty one included, falls through to
// red.
QColor KindColour(const QString& k) {
  if (k == "MANUALE") return QColor(0, 128, 0);
  if (k == "MECCANICA") return QColor(255, 255, 0);
  if (k == "COMUNICAZIONE") return QColor(0, 255, 255);
  return QColor(255, 0, 0);
}

QColor SourceColour(const QString& f) {
  if (f == "OPERATORI") return QColor(0, 128, 0);
  if (f == "TERZISTI") return QColor(255, 0, 0);
  return QColor(255, 255, 0);
}

// Going to day 1 before stepping back avoids month-end clipping: 31 March gives 1 March and then 1
// February.
QDate DoneFromDate(const QDate& today) {
  const QDate first(today.year(), today.month(), 1);
  return first.addMonths(-1);
}

QDate PlannedFromDate(const QDate& today) { return QDate(today.year(), 1, 1); }

QString CostLabel(double total) {
  // Written as a negated test so that zero, negative totals and NaN all give the dots.
  if (!(total > 0)) return "....";
  return "Costi Sostenuti € " + QLocale(QLocale::Italian, QLocale::Italy).toString(total, 'f', 2);
}

int PlanDays(const QDate& from, const QDate& to) { return int(from.daysTo(to)) + 1; }

// Handles both ways of storing a work. One row on 10 May with 3 days ends on 12 May through the
// day count; three rows from 10 to 12 May reach the same end through their own days. Rows without
// a valid day are skipped, and with none left both dates stay invalid.
PlanPeriod PlanPeriodOf(const QList<PlanDayRow>& rows) {
  PlanPeriod p;
  int firstGg = 0;
  for (const PlanDayRow& r : rows) {
    if (!r.day.isValid()) continue;
    if (!p.from.isValid() || r.day < p.from) {
      p.from = r.day;
      firstGg = r.ggPrev;
    }
    if (!p.to.isValid() || r.day > p.to) p.to = r.day;
  }
  // Only the earliest row's count extends the period. Adding a later row's count would overshoot,
  // since each daily row carries the length of the whole work.
  if (p.from.isValid() && firstGg > 1) p.to = std::max(p.to, p.from.addDays(firstGg - 1));
  return p;
}

QStringList KeptPlanColumns(const PlanChosen& opened, const PlanChosen& now) {
  QStringList keep{"PRODOTTI", "PRODOTTI_IDS"};
  if (opened.from == now.from && opened.to == now.to) keep << "DATA_INS";
  // Two nulls are equal, but null and 0 are not, which a bare toInt would confuse.
  auto same = [](const QVariant& a, const QVariant& b) {
    return a.isNull() ? b.isNull() : !b.isNull() && a.toInt() == b.toInt();
  };
  // Compared as sets, so the same estates in another order still count as unchanged.
  const QSet<int> a(opened.poderi.begin(), opened.poderi.end()), b(now.poderi.begin(), now.poderi.end());
  if (opened.aziendaDove == now.aziendaDove && opened.tipoColtura == now.tipoColtura && a == b)
    keep << "PODERI" << "PODERI_IDS" << "NOME_PODERI" << "TUTTI_APZ" << "LUOGHI" << "LUOGHI_IDS" << "APPEZZAMENTI"
         << "APPEZZAMENTI_IDS" << "SUPERFICIE" << "LUNGHEZZA_FILARI";
  if (opened.operatore == now.operatore) keep << "OPERATORI" << "OPERATORE_IDS";
  if (same(opened.trattrice, now.trattrice)) keep << "TRATTRICE" << "TRATTRICE_IDS";
  if (same(opened.attrezzatura, now.attrezzatura)) keep << "ATTREZZATURA" << "ATTREZZATURA_IDS";
  return keep;
}

// When the first picker closes, the last day is pulled along: 10 May against 5 May gives 10 to 10
// May, one day. When the other picker closes, the same pair is refused and both dates become
// today.
PlanDates FixDates(QDate from, QDate to, bool firstClosed, const QDate& today) {
  if (firstClosed && to < from) to = from;
  PlanDates r{from, to, PlanDays(from, to), false};
  if (from > to) r = PlanDates{today, today, 1, true};
  return r;
}

QString MissingInfo(const PlanChoices& c) {
  QString lines;
  if (!c.aziendaChe) lines += "- Azienda che Esegue i Lavori\r\n";
  if (!c.aziendaDove) lines += "- Azienda per cui eseguire i Lavori\r\n";
  if (!c.coltura) lines += "- Coltura soggetta a Lavorazione\r\n";
  if (!c.tipoLavo) lines += "- Tipo Lavorazione\r\n";
  if (!c.operatore) lines += "- Operatore\r\n";
  if (c.poderiListed <= 0) lines += "- Poderi dove Lavorare\r\n";
  return lines.isEmpty() ? QString() : "Attenzione, ci sono delle informazioni mancanti \r\n" + lines;
}

Estates ChooseEstates(const QStringList& checkedNames, int listed) {
  const int n = int(checkedNames.size());
  Estates e;
  if (n > listed) {
    e.error = "TUTTI o PARZIALE non CORRETTO ";
    return e;
  }
  // Tested before the comparison with listed, so 0 of 0 is an error and not "TUTTI-0-0". Three of
  // five gives "PARZIALE-3-5".
  if (n == 0) {
    e.error = kNoEstate;
    return e;
  }
  if (n == listed) {
    e.tuttiApz = QStringLiteral("TUTTI-%1-%2").arg(n).arg(listed);
    e.nomePoderi = "TUTTI I PODERI";
  } else {
    e.tuttiApz = QStringLiteral("PARZIALE-%1-%2").arg(n).arg(listed);
    e.nomePoderi = checkedNames.join(',');
  }
  return e;
}

qint64 RowLength(double surface, double measured) {
  // A surface of 5000 square metres with nothing measured gives 0.5 x 3070 = 1535 metres.
  if (surface > 0 && measured == 0) return qRound64(surface / 10000.0 * 3070.0);
  return qRound64(measured);
}

QString InsertedText(const QString& code) {
  return "INSERITA la Lavorazione  " + code + "\r\nInserimento Concluso";
}

QString ShortOperatorName(const QString& nome, const QString& cognome) {
  return nome.toUpper() + " " + cognome.left(3);
}

QSet<int> BusyIds(const QList<Booking>& rows, const QDate& from, const QDate& to) {
  QSet<int> busy;
  for (const Booking& b : rows) {
    if (!b.day.isValid()) continue;
    // The end is the day after the last one worked: 10 May with 3 days gives 13 May, which blocks
    // a period starting on the 12th but not on the 13th. The daily row of 11 May would reach the
    // 14th, so a stored last day of 12 May brings it back to the 13th.
    QDate end = b.day.addDays(b.ggPrev);
    if (b.last.isValid() && b.last >= b.day && b.last.addDays(1) < end) end = b.last.addDays(1);
    if (!(b.day > from || end > from)) continue;
    if (b.day > to || end < from) continue;
    for (const QString& part : b.ids.split(',', Qt::SkipEmptyParts)) {
      bool ok = false;
      // Ids may be stored in quotes; parts that are not numbers, or not above zero, are ignored.
      const int id = part.trimmed().remove('"').toInt(&ok);
      if (ok && id > 0) busy.insert(id);
    }
  }
  return busy;
}

QString NoFreeText(const QString& fieldToCheck) {
  return "Nessun " + fieldToCheck.section('_', 0, 0) + " Disponibile.";
}

// Reads the prefix ChooseEstates writes, so changing that word there changes the icon here.
int ChkLIcon(const QString& tuttiApz) { return tuttiApz.contains("PARZIALE") ? 6 : 7; }

QString DeleteQuestion(const QString& nomeLavo, const QString& nomeAzChe, const QString& nomeAzDove) {
  return "SEI SICURO DI VOLER CANCELLARE\r\nLE LAVORAZIONI PROGRAMMATE\r\n\r\n\t- Lavorazione \t" + nomeLavo +
         "\r\n\t- Azienda CHE \t" + nomeAzChe + "\r\n\t- Azienda DOVE\t" + nomeAzDove + " ?";
}

// The label already ends in a blank, so the joins add none after it in the list heading. Names are
// cut to 25 characters.
QString InclExclText(const QString& label, const QString& kind, const QStringList& names) {
  if (names.isEmpty()) return "NESSUN " + label + " " + kind;
  QStringList lines{label + " " + kind, QString()};
  for (const QString& n : names) lines << "  - " + n.left(25);
  return lines.join('\n');
}

}  // namespace lavo
