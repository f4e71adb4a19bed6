// The rules of the phenological calendar: days of the year, contiguous
// phases, the rows a save writes, and the save itself.
#include <algorithm>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "EditedRows.h"
#include "FasiFenologiche.h"
#include "LandRegistryRows.h"
#include "RegistryEdit.h"

using namespace reg;
using plat::DbError;
using plat::DbQuery;

namespace {

constexpr int kNomeMax = 128;

// Yields the five-character text PhaseDay reads back: 5 March 2021 becomes "05/03", so a saved day
// carries no year.
QString ddmm(const QDate& d) { return d.toString("dd/MM/yyyy").left(5); }

}  // namespace

// ---------------------------------------------------------------- rules

PhaseCalendar::PhaseCalendar(int y) : year(y) {
  // A panel that no row fills keeps this full-year range, the same one DeletePhasesAfter puts back
  // in the panels it hides.
  for (PhasePanel& p : panels) {
    p.da = firstDay();
    p.a = lastDay();
  }
}

// Reads "dd/mm" as a day of the given year and returns a null date for anything else. Both parts
// need two digits: "01/03" is read, "1/3" is refused by its length and "31/04" because April has
// no such day.
QDate PhaseDay(int year, const QString& text, bool isEnd) {
  const QString t = text.trimmed();
  if (t.size() != 5 || t[2] != '/') return {};
  bool okD = false, okM = false;
  const int d = t.left(2).toInt(&okD), m = t.mid(3, 2).toInt(&okM);
  if (!okD || !okM) return {};
  // In a common year 29/02 moves outwards from the gap: as an end it becomes 28/02, as a start
  // 01/03. Phases stored as ending 28/02 and starting 29/02 therefore still touch in 2021.
  if (d == 29 && m == 2 && !QDate::isLeapYear(year)) return isEnd ? QDate(year, 2, 28) : QDate(year, 3, 1);
  const QDate r(year, m, d);
  return r.isValid() ? r : QDate();
}

PhaseCalendar CalendarFromRows(int year, const QList<PhaseRow>& rows) {
  PhaseCalendar c(year);
  // Rows fill the panels by position, not by their ordinamento, so the caller's order decides;
  // rows beyond kPhasePanels are left out.
  for (int i = 0; i < rows.size() && i < kPhasePanels; ++i) {
    PhasePanel& p = c.panels[i];
    p.shown = true;
    p.nome = rows[i].nome;
    p.id = rows[i].id;
    const QDate da = PhaseDay(year, rows[i].da, false), a = PhaseDay(year, rows[i].a, true);
    // An unreadable day widens the phase to that side of the year, so a panel never holds an
    // invalid date.
    p.da = da.isValid() ? da : c.firstDay();
    p.a = a.isValid() ? a : c.lastDay();
  }
  return c;
}

// Moves the end of phase n, counted from 1, and pulls the next phase's start along. Every check
// comes before the first write, so a refused change leaves the calendar as it was. With phase 1
// starting 01/01, a new end of 31/03 shows phase 2 and starts it on 01/04.
EndChange ChangePhaseEnd(PhaseCalendar& c, int n, const QDate& newEnd) {
  if (n < 1 || n > kPhasePanels) return EndChange::OutsideYear;
  PhasePanel& p = c.panel(n);
  if (p.nome.trimmed().isEmpty()) return EndChange::NoDescription;
  if (!newEnd.isValid() || newEnd.year() != c.year) return EndChange::OutsideYear;
  // An end equal to the start is refused too, so the changed phase spans at least two days.
  if (newEnd <= p.da) return EndChange::BeforeStart;
  if (n < kPhasePanels) {
    const PhasePanel& next = c.panel(n + 1);
    // A next phase that runs to the last day sets no limit, and neither does a hidden one.
    // Otherwise the new end must fall before the next end, which leaves the next phase at least
    // one day.
    if (next.shown && next.a != c.lastDay() && newEnd >= next.a) return EndChange::AfterNextEnd;
  }
  p.a = newEnd;
  // An end on 31/12 changes nothing else: later phases stay for the user to
  // change or delete ("Elimina").
  if (newEnd != c.lastDay() && n < kPhasePanels) {
    // Only the start is moved: the next phase keeps its own end and name, and later phases are not
    // touched.
    PhasePanel& next = c.panel(n + 1);
    next.shown = true;
    next.da = newEnd.addDays(1);
  }
  return EndChange::Accepted;
}

QString EndChangeMessage(EndChange result) {
  switch (result) {
    case EndChange::Accepted: return {};
    case EndChange::NoDescription: return "Non è Stata inserita NESSUNA DESCRIZIONE \r\nImpossibile proseguire.";
    case EndChange::BeforeStart:
      return "La data inserita è INFERIORE di \"DA DATA\" della Fase Corrente\r\nModifica non Possibile.";
    case EndChange::AfterNextEnd:
      return "La data inserita è SUPERIORE di \"A DATA\" della Fase Successiva\r\nModifica non Possibile.";
    case EndChange::OutsideYear:
      return "La data inserita non è dell'anno " + QString::number(QDate::currentDate().year()) +
             "\r\nModifica non Possibile.";
  }
  return {};
}

// Phase k is stretched to the year's end so that no days are left uncovered by the phases hidden
// after it. The hidden panels keep nome and id, so ChangePhaseEnd can show one again with both. A
// k outside 1 to kPhasePanels - 1 changes nothing.
void DeletePhasesAfter(PhaseCalendar& c, int k) {
  if (k < 1 || k >= kPhasePanels) return;
  c.panel(k).a = c.lastDay();
  for (int j = k + 1; j <= kPhasePanels; ++j) {
    PhasePanel& p = c.panel(j);
    p.shown = false;
    p.da = c.firstDay();
    p.a = c.lastDay();
  }
}

QList<PhaseRow> PhaseRowsToSave(const PhaseCalendar& c) {
  QList<PhaseRow> rows;
  for (int k = 1; k <= kPhasePanels; ++k) {
    const PhasePanel& p = c.panel(k);
    // The panel number becomes the row's ordinamento, and hidden panels give no row.
    if (p.shown) rows.append({k, p.nome.trimmed(), ddmm(p.da), ddmm(p.a), p.id});
  }
  return rows;
}

// Returns one line per problem, and an empty text when there is nothing to refuse.
QString InvalidPhaseRows(int tipoColtura, const QList<PhaseRow>& rows) {
  QString s;
  if (tipoColtura <= 0) s += "- Tipo Coltura\r\n";
  for (const PhaseRow& r : rows) {
    s += TooLongLine(r.nome, kNomeMax, "Fase " + QString::number(r.ordinamento));
    if (!PhaseDay(2020, r.da, false).isValid() || !PhaseDay(2020, r.a, true).isValid())
      s += "- Fase " + QString::number(r.ordinamento) + ": date non valide\r\n";
  }
  return s;
}

// Gives the phases in calendar order and, when read is not null, the stored rows as they came,
// which SavePhaseRows needs later. Without a crop type both come back empty and no query is made.
QList<PhaseRow> LoadPhaseRows(int tipoColtura, QList<QVariantMap>* read) {
  QList<PhaseRow> rows;
  if (read) read->clear();
  if (tipoColtura <= 0) return rows;
  const QList<QVariantMap> stored = editedrows::StoredRows("FASI_FENOLOGICHE", "TIPO_COLTURA", tipoColtura, {});
  if (read) *read = stored;
  for (const QVariantMap& r : stored)
    rows.append({r.value("ORDINAMENTO").toInt(), r.value("NOME").toString(), r.value("DA_GG_MESE").toString(),
                 r.value("A_GG_MESE").toString(), r.value("ID").toInt()});
  // This order survives the sort by start below, which is stable: phases starting on the same day
  // stay in ordinamento order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PhaseRow& x, const PhaseRow& y) { return x.ordinamento < y.ordinamento; });
  // By the start read in the leap year 2020, as the shared list orders them;
  // sorted here so that one malformed day cannot make the whole read fail.
  std::stable_sort(rows.begin(), rows.end(), [](const PhaseRow& x, const PhaseRow& y) {
    const QDate a = PhaseDay(2020, x.da, false), b = PhaseDay(2020, y.da, false);
    // Unreadable starts go last; two of them count as equal and keep their ordinamento order.
    if (a.isValid() != b.isValid()) return a.isValid();
    return a < b;
  });
  return rows;
}

// Returns an empty text on success and the database's message on a DbError. The rows in read
// should be those LoadPhaseRows handed out, as they go to WritePhases beside the new ones.
QString SavePhaseRows(int tipoColtura, const QList<QVariantMap>& read, const QList<PhaseRow>& rows) {
  try {
    std::vector<landregistryrows::CropPhaseRow> stored;
    for (const PhaseRow& r : rows)
      stored.push_back({.id = r.id > 0 ? r.id : 0,
                        .ordinamento = r.ordinamento,
                        .nome = r.nome.isEmpty() ? QString() : r.nome,
                        .daGgMese = r.da,
                        .aGgMese = r.a});
    // Opened before the write, with commit() reached only if WritePhases did not throw.
    AtomicWork work;
    landregistryrows::WritePhases(tipoColtura, read, std::move(stored));
    work.commit();
  } catch (const plat::RowChanged&) {
    // This handler stands before the DbError one so that a changed row leaves as an exception and
    // is not flattened into a returned message.
    throw;
  } catch (const DbError& e) {
    return e.text();
  }
  return {};
}
