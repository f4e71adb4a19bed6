/*
 * Turns one month of worked hours and absences into a semicolon-separated text file. EsportaExcel
 * drives it: the range is checked, LoadTimesheet gathers one record per operator from the
 * database, TimesheetLines formats the records, and the encoded bytes are written in one go.
 * Formatting needs no database, because Block works from a record alone, classifying each day's
 * seconds and adding up the totals. Days are keyed by day of month only, so the range must be held
 * to a single month before anything is loaded.
 */
#include "TimesheetExport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTime>

#include "AccountSql.h"
#include "AttendanceRules.h"
#include "DayAmount.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Guard.h"
#include "Messages.h"
#include "Storage.h"

using plat::DbQuery;

namespace att {

// Matches by substring, case-sensitive: "EXC SENZA COMPLETAMENTO" contains neither text and leaves
// both flags false, while the longest mode sets both.
TimesheetMode ModeOf(const QString& mode) {
  return {mode.contains("EXC CON COMPLETAMENTO"), mode.contains("NO STANDARD")};
}

QString DayCell(int secs) {
  // Left-over seconds are dropped, not rounded: 27059 s is 450 whole minutes and gives "07:30".
  const int m = secs / 60;
  return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString TotalText(int secs) {
  const int m = secs / 60;
  return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

namespace {

const QLocale kIt(QLocale::Italian, QLocale::Italy);

// The order is that of the printed lines and the index into kCodes, rows and the per-day values.
// Block prints from ORDIN onwards after a blank line, so CONTR and LAVOR must stay first and kRows
// last.
enum Row { CONTR, LAVOR, ORDIN, STRAO, PERME, FERIE, CASSA, MALAT, kRows };
const char* kCodes[kRows] = {"CONTR", "LAVOR", "ORDIN", "STRAO", "PERME", "FERIE", "CASSA", "MALAT"};

// An invalid date, such as a contract without an end, gives an empty field.
QString DateText(const QDate& d) { return d.isValid() ? kIt.toString(d, QLocale::ShortFormat) : QString(); }

// Appends one operator's block to out. Each row is a text that grows field by field through the
// days and is added only once its totals are on.
void Block(QStringList& out, int year, int month, const TimesheetOperator& op, TimesheetMode mode) {
  const QDate first(year, month, 1);
  const int n = first.daysInMonth();
  std::array<QString, kRows> rows;
  // Every row opens with three fields, as the two heading lines do; another count would shift the
  // day columns.
  rows[CONTR] = op.azienda.toUpper() + ";" + op.nome.toUpper() + ";CONTR;";
  rows[LAVOR] = ";" + op.tipo.toUpper() + ";LAVOR;";
  rows[ORDIN] = ";Livello:    " + op.livello + ";ORDIN;";
  rows[STRAO] = ";Assunto:    " + DateText(op.assunto) + ";STRAO;";
  rows[PERME] = ";Scad. Cont: " + DateText(op.scadenza) + ";PERME;";
  rows[FERIE] = ";;FERIE;";
  rows[CASSA] = ";;CASSA;";
  rows[MALAT] = ";;MALAT;";
  std::array<int, kRows> tot{};
  int contractDays = 0, workedDays = 0, ferieDays = 0, cassaDays = 0, malatDays = 0;
  bool hasStandard = false;
  auto standardOf = [&](int d) { return op.weekSecs[QDate(year, month, d).dayOfWeek() - 1]; };
  // Must run before the first loadHours, which reads hasStandard.
  auto loadStandardHour = [&] {
    // Without any weekly hours the completion is skipped; otherwise each hour worked would count
    // as overtime.
    hasStandard = std::any_of(op.weekSecs.cbegin(), op.weekSecs.cend(), [](int s) { return s > 0; });
    for (int d = 1; d <= n; ++d)
      if (standardOf(d) > 0) ++contractDays;
  };
  // Splits day d's h worked seconds over the rows and adds them to the totals and day counters, so
  // it may run only once per day.
  auto loadHours = [&](int d, int h) {
    const int s = standardOf(d);
    if (h > 0) ++workedDays;
    std::array<int, kRows> v{};
    v[CONTR] = s;
    v[LAVOR] = h;
    // An absence wins over the completion: worked hours stay in LAVOR but are not split. A day in
    // two absence sets fills both rows.
    const bool absent = op.cassa.contains(d) || op.malattia.contains(d) || op.ferie.contains(d);
    if (absent) {
      // An absence takes the day's contract hours, a full day when it has none.
      const int full = s > 0 ? s : 8 * 3600;
      if (op.cassa.contains(d)) v[CASSA] = full, ++cassaDays;
      if (op.malattia.contains(d)) v[MALAT] = full, ++malatDays;
      if (op.ferie.contains(d)) v[FERIE] = full, ++ferieDays;
    } else if (mode.completion && hasStandard) {
      if (s == 0 && h > 0) {
        v[STRAO] = h;
      } else if (s > 0 && h == 0) {
        // A contract day with neither hours nor a recorded absence is completed as holiday.
        v[FERIE] = s;
        ++ferieDays;
      } else if (s > 0 && h > 0) {
        // With 8 contract hours, 10 worked give 8 ordinary and 2 overtime, and 6 worked give 6
        // ordinary and 2 of leave.
        v[ORDIN] = std::min(h, s);
        if (h < s) v[PERME] = s - h;
        if (h > s) v[STRAO] = h - s;
      }
    }
    // Totals add full seconds, not the cut cells: two days of 90 s show 00:01 each but total 0:03.
    for (int r = 0; r < kRows; ++r) tot[r] += v[r];
    return v;
  };
  auto writeDayHours = [&](int d, int h) {
    const std::array<int, kRows> v = loadHours(d, h);
    for (int r = 0; r < kRows; ++r) {
      // noStandard blanks only the CONTR cells; their total and day count are still written. An
      // empty cell keeps its semicolon so that later days stay in their column.
      const bool shown = v[r] > 0 && !(r == CONTR && mode.noStandard);
      rows[r] += shown ? DayCell(v[r]) + ";" : QStringLiteral(";");
    }
  };
  loadStandardHour();
  for (int d = 1; d <= n; ++d) writeDayHours(d, op.workedSecs.value(d, 0));
  // A day's cell is one person's hours; the total counts every person of the rows.
  if (op.workedAllPersonsSecs) tot[LAVOR] = *op.workedAllPersonsSecs;
  // The leading semicolon leaves an empty column after the last day, as in the heading, so the
  // code falls under TOTALI, the total under "h" and the day count under "gg lav".
  for (int r = 0; r < kRows; ++r) rows[r] += ";" + QString(kCodes[r]) + ";" + TotalText(tot[r]);
  rows[CONTR] += ";" + QString::number(contractDays);
  rows[LAVOR] += ";" + QString::number(workedDays);
  rows[FERIE] += ";" + QString::number(ferieDays);
  rows[CASSA] += ";" + QString::number(cassaDays);
  rows[MALAT] += ";" + QString::number(malatDays);
  out << rows[CONTR] << rows[LAVOR] << QString();
  for (int r = ORDIN; r < kRows; ++r) out << rows[r];
}

}  // namespace

QStringList TimesheetLines(int year, int month, const QList<TimesheetOperator>& ops, TimesheetMode mode) {
  const QDate first(year, month, 1);
  const int n = first.daysInMonth();
  QStringList out;
  out << kIt.standaloneMonthName(month, QLocale::LongFormat).toUpper() + ";" + QString::number(year);
  out << "LEGENDA";
  out << ";CONTR : Ore da Anagrafica Operatore" << ";LAVOR : Ore Lavorate" << ";ORDIN : Ore Ordinarie"
      << ";STRAO : Ore Straordinarie" << ";FERIE : Ferie" << ";PERME : Permessi" << ";CASSA : Cassa Integrazione"
      << ";MALAT : Malattia";
  out << QString();
  QString days = "AZIENDA;DIPENDENTE;;", numbers = ";;;";
  for (int d = 1; d <= n; ++d) {
    days += kIt.dayName(QDate(year, month, d).dayOfWeek(), QLocale::ShortFormat).toUpper() + ";";
    numbers += QString::number(d) + ";";
  }
  out << days + ";TOTALI;h;gg lav" << numbers << QString();
  for (int i = 0; i < ops.size(); ++i) {
    if (i > 0) out << QString() << QString();
    Block(out, year, month, ops[i], mode);
  }
  return out;
}

// The name depends on the month alone, so exporting the same month again to the same folder
// replaces the earlier file.
QString TimesheetFileName(int year, int month) {
  return kIt.toString(QDate(year, month, 1), "MMM yyyy") + ".csv";
}

// Works on UTF-16 units, so a character stored as a surrogate pair becomes two question marks.
QByteArray ToWindows1252(const QString& text) {
  // The code points of 0x80..0x9F; 0 where the code page has none.
  static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // In these ranges the code page and Unicode share the same numbers.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += char(u);
      continue;
    }
    char b = '?';
    // The index is the offset from 0x80: the euro sign, 0x20AC, is at 0 and becomes byte 0x80.
    for (int i = 0; i < 32; ++i)
      if (high[i] != 0 && high[i] == u) b = char(0x80 + i);
    out += b;
  }
  return out;
}

QString TimesheetRangeError(const QDate& from, const QDate& to) {
  // The year is compared too, or May 2023 to May 2024 would pass. Part of a month is accepted.
  if (!from.isValid() || !to.isValid() || to < from || to.year() != from.year() || to.month() != from.month())
    return kTimesheetRange;
  return {};
}

// The first statement decides who gets a block: only operators with worked hours in the selection.
// The later ones just fill in those records.
QList<TimesheetOperator> LoadTimesheet(const PrintSelection& s) {
  QString cond;
  QVariantMap p{{"DA", s.from}, {"A", s.to}};
  if (s.tipoLavo > 0) {
    cond += " AND a.TIPOLAVO = :TIPOLAVO";
    p["TIPOLAVO"] = s.tipoLavo;
  } else if (s.kind == "CAS" || s.kind == "MAL" || s.kind == "FER") {
    cond += " AND 1 = 0";  // absences are not worked hours
  }
  if (s.operatore > 0) {
    cond += " AND a.OPERATORE = :OPE";
    p["OPE"] = s.operatore;
  }
  if (!s.tipoOperatore.isEmpty()) {
    // Unlike "<>", this keeps operators whose type is NULL.
    cond += " AND b.TIPO_OPERATORE IS DISTINCT FROM :TIPO_ESCLUSO";
    p["TIPO_ESCLUSO"] = s.tipoOperatore;
  }
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  auto open = [&](const QString& sql) {
    q.Close();
    accsql::Prepare(q, sql);
    // p serves all the statements, and the later ones lack some of its names, so only parameters
    // present in the text are set.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
      if (q.hasParam(it.key())) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
  };
  // One cell per operator and day, whatever the company or rate of its rows.
  open("SELECT a.OPERATORE, a.DATA, MIN(a.AZIENDA_CHE_ESEGUE) AS AZ,"
       " SUM(DATEDIFF(SECOND FROM TIME '00:00' TO a.ORE_GIORNO_TOT)) AS SECS, SUM(" + AllPersonsSecondsSql("a") +
       ") AS SECS_ALL"
       " FROM ORE_OPERATORI a JOIN OPERATORI b ON b.ID = a.OPERATORE AND b.ACCOUNT = a.ACCOUNT"
       " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA AND a.DATA <= :A AND a.ORE_GIORNO_TOT > TIME '00:00'"
       " AND COALESCE(a.TIPOLAVO, 0) NOT IN (950, 951, 952)" +
       cond + " GROUP BY a.OPERATORE, a.DATA");
  QHash<int, TimesheetOperator> ops;
  QHash<int, int> company;
  for (q.First(); !q.Eof(); q.Next()) {
    const int id = q.FieldByName("OPERATORE").asInteger();
    TimesheetOperator& op = ops[id];
    op.id = id;
    op.workedSecs[q.FieldByName("DATA").asDate().day()] += q.FieldByName("SECS").asInteger();
    // The first row creates the total, so a loaded operator's LAVOR total comes from here and not
    // from the days' sum.
    op.workedAllPersonsSecs = op.workedAllPersonsSecs.value_or(0) + q.FieldByName("SECS_ALL").asInteger();
    const int az = q.FieldByName("AZ").asInteger();
    // The lowest company number among the rows stands in until the operator's own employer is
    // read.
    company[id] = company.contains(id) ? std::min(company[id], az) : az;
  }
  if (ops.isEmpty()) return {};
  open("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT");
  QHash<int, QString> names;
  for (q.First(); !q.Eof(); q.Next()) names[q.Fields(0).asInteger()] = q.Fields(1).asString();
  // The operator's own row, not a window's filtered list.
  open("SELECT ID, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, LIVELLO, DATA_ASS_CONTRATTO, DATA_SCAD_ASS_CONTRATTO,"
       " LUN, MAR, MER, GIO, VEN, SAB, DOM FROM OPERATORI WHERE ACCOUNT = :ACCOUNT");
  static const char* week[7] = {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
  for (q.First(); !q.Eof(); q.Next()) {
    // Looked up with find, since operator[] would add a block for every operator of the account.
    const auto it = ops.find(q.FieldByName("ID").asInteger());
    if (it == ops.end()) continue;
    it->nome = q.FieldByName("COGNOME").asString() + " " + q.FieldByName("NOME").asString();
    it->tipo = q.FieldByName("TIPO_OPERATORE").asString();
    it->livello = q.FieldByName("LIVELLO").asString();
    it->assunto = q.FieldByName("DATA_ASS_CONTRATTO").asDate();
    it->scadenza = q.FieldByName("DATA_SCAD_ASS_CONTRATTO").asDate();
    // One block per operator: under its employer, not under each company of its rows.
    if (!q.FieldByName("AZIENDA").isNull()) company[it->id] = q.FieldByName("AZIENDA").asInteger();
    it->azienda = names.value(company.value(it->id));
    for (int d = 0; d < 7; ++d) {
      const QVariant t = q.FieldByName(week[d]).value();
      // A NULL time becomes 0, which Block takes as a day without contract hours; 08:00 becomes
      // 28800.
      it->weekSecs[d] = t.isNull() ? 0 : QTime(0, 0).secsTo(t.toTime());
    }
  }
  // The selection's extra conditions are not applied here, so absences appear even when one work
  // type was chosen.
  open("SELECT OPERATORE, DATA, TIPOLAVO FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND DATA >= :DA"
       " AND DATA <= :A AND TIPOLAVO IN (950, 951, 952)");
  for (q.First(); !q.Eof(); q.Next()) {
    const auto it = ops.find(q.FieldByName("OPERATORE").asInteger());
    if (it == ops.end()) continue;
    // The days go into sets, so several absence rows of one kind on a day count once.
    const int d = q.FieldByName("DATA").asDate().day();
    const int t = q.FieldByName("TIPOLAVO").asInteger();
    (t == 950 ? it->cassa : t == 951 ? it->malattia : it->ferie).insert(d);
  }
  q.Close();
  QList<TimesheetOperator> out = ops.values();
  // A hash has no fixed order; company number and then operator id make the file's order
  // repeatable.
  std::sort(out.begin(), out.end(), [&](const TimesheetOperator& a, const TimesheetOperator& b) {
    const int ca = company.value(a.id), cb = company.value(b.id);
    return ca != cb ? ca < cb : a.id < b.id;
  });
  return out;
}

ExportOutcome EsportaExcel(const QString& mode, const PrintSelection& s, const QString& folder, QString* writtenFile) {
  const QString refused = TimesheetRangeError(s.from, s.to);
  if (!refused.isEmpty()) {
    plat::ShowMessage(refused);
    return ExportOutcome::Refused;
  }
  QList<TimesheetOperator> ops;
  if (!Guard([&] { ops = LoadTimesheet(s); })) return ExportOutcome::Failed;
  if (ops.isEmpty()) {
    plat::ShowMessage(kNessunRecordRilevato);
    return ExportOutcome::NoRows;
  }
  const QString dir = folder.isEmpty() ? QDir(ProgramFolder()).filePath("Tmp") : folder;
  const QString file = QDir(dir).filePath(TimesheetFileName(s.from.year(), s.from.month()));
  // Written at once: a locked file or a missing folder leaves nothing half done.
  QFile f(file);
  // join only puts line ends between lines, so the last one is added here.
  const QByteArray bytes =
      ToWindows1252(TimesheetLines(s.from.year(), s.from.month(), ops, ModeOf(mode)).join("\r\n") + "\r\n");
  // The tests run in this order: folder, open, write, flush. The flush pushes buffered bytes out,
  // so that a full disk is noticed here and not after success was reported.
  if (!QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
      !f.flush()) {
    plat::ShowMessage("Impossibile scrivere il file\r\n" + QDir::toNativeSeparators(file) + "\r\n" + f.errorString());
    return ExportOutcome::Failed;
  }
  f.close();
  // Set only on success; on every other outcome the caller's string is left untouched.
  if (writtenFile) *writtenFile = file;
  const QString question = "Il file creato si trova \r\n" + QDir::toNativeSeparators(dir + "/") + "\r\nVuoi Aprirlo?";
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes) ShellOpenFile(file);
  return ExportOutcome::Written;
}

}  // namespace att
