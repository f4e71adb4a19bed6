/*
 * Turns the user's print choices into SQL statements and runs them through the report engine. The
 * Selection functions reduce the state of a tab to one PrintSelection; EmployeesPrint and
 * ContractorsPrint then join shared SQL fragments into a PrintStatement of text, parameters and
 * template name, without touching the database. RunPrint prepares that statement on the query
 * behind the report, loads the template and lets the report read the rows forward. The fragments
 * depend on fixed table aliases, and a condition goes into the text together with its parameter,
 * so the two must be changed together.
 */
#include "AttendancePrints.h"

#include <QScopeGuard>

#include <QDir>
#include <QStringList>

#include "AccountSql.h"
#include "AttendanceData.h"
#include "AttendanceRules.h"
#include "DayAmount.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbQuery.h"
#include "Guard.h"
#include "Messages.h"
#include "Report.h"
#include "Storage.h"

using plat::DbQuery;

namespace att {

// A ticked "all" box leaves its field at the default, which the builders read as no restriction.
// The title is the name of the work type, and stays empty when none is picked.
PrintSelection SelectionFromOperatori(const OperatoriPrintChoice& c) {
  PrintSelection s;
  if (!c.tutteAziende) s.azChe = c.currentCompany;
  s.azDove = c.aziendaDove;
  if (!c.tuttiOperatori) s.operatore = c.currentOperator;
  s.tipoLavo = c.tipoLavo;
  s.titolo = c.tipoLavo > 0 ? c.tipoLavoText : QString();
  s.from = c.from;
  s.to = c.to;
  s.tipoOperatore = c.escludiMansione.trimmed();
  return s;
}

PrintSelection SelectionFromEntrateUscite(const EntrateUscitePrintChoice& c) {
  // The one firm of this tab goes into a single field, either the firm worked for or the firm that
  // does the work; the other keeps its default.
  PrintSelection s;
  (c.aziendaDove ? s.azDove : s.azChe) = c.azienda;
  s.operatore = c.operatore;
  // A kind that KindTitle does not know is dropped, so the print is neither filtered nor titled by
  // it.
  s.kind = KindTitle(c.kind).isEmpty() ? QString() : c.kind;
  s.titolo = KindTitle(c.kind);
  s.from = c.from;
  s.to = c.to;
  return s;
}

// Doubles as the test for a known kind: an empty title means unknown. A kind added here also needs
// its condition in WorkType, or the print would carry the title over unfiltered rows.
QString KindTitle(const QString& kind) {
  if (kind == "LAV") return "ORE LAVORATE";
  if (kind == "CAS") return "CASSA INTEGRAZIONE";
  if (kind == "MAL") return "MALATTIA";
  if (kind == "FER") return "FERIE";
  return {};
}

namespace {

// SQL for the Italian month name of a date column: a day in March gives 'MARZO', and a null date
// gives NULL because no WHEN matches.
QString Mese(const QString& day) {
  static const char* names[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",   "MAGGIO",   "GIUGNO",
                                "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE",  "NOVEMBRE", "DICEMBRE"};
  // TRIM: a CASE of literals is padded to its longest one.
  QString s = "TRIM(CASE EXTRACT(MONTH FROM " + day + ")";
  for (int m = 0; m < 12; ++m) s += QStringLiteral(" WHEN %1 THEN '%2'").arg(m + 1).arg(names[m]);
  return s + " END)";
}
QString Anno(const QString& day) { return "EXTRACT(YEAR FROM " + day + ")"; }
// The month as a number, put before the name in GROUP BY and ORDER BY: by name alone APRILE would
// come before GENNAIO.
QString Month(const QString& day) { return "EXTRACT(MONTH FROM " + day + ")"; }

// Other work types, and rows with none, count as 'LAVORO'. The three codes are repeated in
// kAbsences, WorkType and the incidence statement, which have to stay in step.
const QString kTipoOre =
    "TRIM(CASE a.TIPOLAVO WHEN 950 THEN 'CASSA INT' WHEN 951 THEN 'MALATTIA' WHEN 952 THEN 'FERIE' ELSE 'LAVORO' END)";
// A bare parameter in a select list has no column to take its type from, so the cast gives it one;
// the title has to fit 120 characters.
const QString kTitolo = "CAST(:TITOLO AS VARCHAR(120)) AS TITOLO";
// NOT IN is not true for a null, so rows without a work type are left out along with the absences.
const QString kAbsences = " AND a.TIPOLAVO NOT IN (950, 951, 952)";

// Whole hours and minutes of summed "hh:mm" durations.
QString OreMinuti(const QString& t, const QString& suffix) {
  // Hours and minutes are summed apart and the full hours among the minutes carried over: 1:40 and
  // 2:50 give 3 hours and 90 minutes, then 3 + 90 / 60 = 4 and MOD(90, 60) = 30, so 4:30. The
  // carry needs integer division.
  const QString h = "COALESCE(SUM(EXTRACT(HOUR FROM " + t + ")), 0)";
  const QString m = "COALESCE(SUM(EXTRACT(MINUTE FROM " + t + ")), 0)";
  return h + " + " + m + " / 60 AS ORE" + suffix + ", MOD(" + m + ", 60) AS MINUTI" + suffix;
}
// Whole hours and minutes of all persons of the rows summed.
QString OreMinutiAll(const QString& alias) {
  // Worked out from one sum of seconds: 9000 gives 9000 / 3600 = 2 hours, and the remaining 1800 /
  // 60 = 30 minutes.
  const QString secs = "COALESCE(SUM(" + AllPersonsSecondsSql(alias) + "), 0)";
  return secs + " / 3600 AS ORE, MOD(" + secs + ", 3600) / 60 AS MINUTI";
}
// The same on texts "h:mm" whose hours take any number of digits.
QString OreMinutiText(const QString& t) {
  const QString pos = "POSITION(':' IN " + t + ")";
  // The hours are what stands before the colon: in "125:30" the colon is at 4, so characters 1 to
  // 3 give 125. The test for > 1 keeps ":30" and texts without a colon away from a cast of
  // nothing.
  const QString h = "COALESCE(SUM(CASE WHEN " + pos + " > 1 THEN CAST(SUBSTRING(" + t + " FROM 1 FOR " + pos +
                    " - 1) AS INTEGER) ELSE 0 END), 0)";
  // Two characters after the colon; "7:" has none and counts 0 minutes, as does a text without a
  // colon or a null.
  const QString m = "COALESCE(SUM(CASE WHEN " + pos + " > 0 AND CHAR_LENGTH(" + t + ") > " + pos +
                    " THEN CAST(SUBSTRING(" + t + " FROM " + pos + " + 1 FOR 2) AS INTEGER) ELSE 0 END), 0)";
  return h + " + " + m + " / 60 AS ORE_ALL, MOD(" + m + ", 60) AS MINUTI_ALL";
}
// The day's summed time as a time of day.
QString SummedTime(const QString& t) {
  // Adds up seconds from midnight and turns the sum back into a time: 7:30 and 1:15 are 27000 +
  // 4500 = 31500 seconds, or 08:45. Being a time of day, it can express only totals under 24
  // hours.
  return "DATEADD(COALESCE(SUM(DATEDIFF(SECOND FROM TIME '00:00' TO " + t +
         ")), 0) SECOND TO TIME '00:00') AS ORE_GIORNO_TOT";
}
// A place or estate id stored as text, plain or four digits.
QString IdText(const QString& textCol, const QString& id) {
  // Id 7 matches '7' and '0007' but not '07'. The outer brackets are needed because callers join
  // this OR to other conditions with AND.
  return "(" + textCol + " = CAST(" + id + " AS VARCHAR(12)) OR " + textCol + " = LPAD(CAST(" + id +
         " AS VARCHAR(12)), 4, '0'))";
}

// An invalid date leaves its side of the period open. The names :DA and :A are fixed, so a
// statement can hold one period.
void Dates(QString& sql, QVariantMap& p, const QString& col, const QDate& from, const QDate& to) {
  if (from.isValid()) {
    sql += " AND " + col + " >= :DA";
    p["DA"] = from;
  }
  if (to.isValid()) {
    sql += " AND " + col + " <= :A";
    p["A"] = to;
  }
}

QString WorkType(const PrintSelection& s, QVariantMap& p, const QString& col) {
  // A picked work type wins over the kind of hours, which is not looked at any more.
  if (s.tipoLavo > 0) {
    p["TIPOLAVO"] = s.tipoLavo;
    return " AND " + col + " = :TIPOLAVO";
  }
  if (s.kind == "LAV") return " AND " + col + " NOT IN (950, 951, 952)";
  if (s.kind == "CAS") return " AND " + col + " = 950";
  if (s.kind == "MAL") return " AND " + col + " = 951";
  if (s.kind == "FER") return " AND " + col + " = 952";
  return {};
}

// Conditions on the hours rows, under alias a. The two flags let a print ignore a firm even if the
// selection names one; the person, work type and period count whenever they are set.
QString EmpConds(const PrintSelection& s, QVariantMap& p, bool azChe, bool azDove) {
  QString w = " WHERE a.ACCOUNT = :ACCOUNT" + WorkType(s, p, "a.TIPOLAVO");
  if (s.operatore > 0) {
    w += " AND a.OPERATORE = :OPE";
    p["OPE"] = s.operatore;
  }
  if (azChe && s.azChe > 0) {
    w += " AND a.AZIENDA_CHE_ESEGUE = :AZCHE";
    p["AZCHE"] = s.azChe;
  }
  if (azDove && s.azDove > 0) {
    w += " AND a.AZIENDA = :AZDOVE";
    p["AZDOVE"] = s.azDove;
  }
  Dates(w, p, "a.DATA", s.from, s.to);
  return w;
}

// The inner join drops hours whose person is not found, while a missing work type or firm just
// leaves its name null. The joins compare the account as well as the id, so names are not taken
// from another account.
const QString kEmpFrom =
    " FROM ORE_OPERATORI a JOIN OPERATORI b ON b.ID = a.OPERATORE AND b.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN AZIENDA azche ON azche.ID = a.AZIENDA_CHE_ESEGUE AND azche.ACCOUNT = a.ACCOUNT";
// Same aliases as kEmpFrom except b: there is no single person behind these rows, so fragments
// that use b cannot be combined with it.
const QString kTerzFrom =
    " FROM LAVORAZIONI a LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN AZIENDA azche ON azche.ID = a.AZIENDA_CHE_ESEGUE AND azche.ACCOUNT = a.ACCOUNT";

// Estates with vine area, their place's vine area, over the hours rows of the place.
QString IncidenceFrom(const QString& hoursTable) {
  // se is the vine area of the estate, sp that of its whole place. An hours row joins on the place
  // and so comes back once for each of its estates that has plots; that is why the sums must pass
  // through Share or PerHa and cannot be printed as they are.
  return " FROM PODERE p"
         " JOIN (SELECT PODERE, SUM(SUPERFICIE_VITATA) AS S FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"
         " GROUP BY PODERE) se ON se.PODERE = p.ID"
         " JOIN (SELECT LUOGO, SUM(SUPERFICIE_VITATA) AS S FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"
         " GROUP BY LUOGO) sp ON sp.LUOGO = p.LUOGO"
         " JOIN " +
         hoursTable + " oo ON oo.ACCOUNT = p.ACCOUNT AND " + IdText("oo.LUOGHI_IDS", "p.LUOGO") +
         " LEFT JOIN TIPOLAVO tl ON tl.ID = oo.TIPOLAVO AND tl.ACCOUNT = oo.ACCOUNT";
}
QString Share(const QString& sum, const QString& as) {
  // The estate's part of the place's amount, by area: 900 over a place of 30000 with an estate of
  // 6000 gives 900 / 30000 * 6000 = 180. The cast keeps the division from losing decimals, and the
  // caller's WHERE must keep sp.S above 0.
  return "CAST(" + sum + " AS DOUBLE PRECISION) / sp.S * se.S AS " + as;
}
QString PerHa(const QString& sum, const QString& as) {
  // Amount per 10000 units of area, taken over the whole place: 900 over 30000 gives 300, the same
  // for each estate of that place.
  return "CAST(" + sum + " AS DOUBLE PRECISION) / sp.S * 10000 AS " + as;
}
// Grouping by p.ID keeps two estates of the same name apart. The two areas are listed because the
// select uses them outside a sum.
const QString kIncidenceGroup = " GROUP BY az.NOME, tl.NOME, p.NOME, p.LUOGO, p.ID, se.S, sp.S"
                                " ORDER BY az.NOME, tl.NOME, p.NOME, p.LUOGO, p.ID";

}  // namespace

PrintStatement EmployeesPrint(EmpPrint kind, const PrintSelection& s) {
  PrintStatement st;
  QVariantMap& p = st.params;
  // Without a title the parameter is a null and the TITOLO column comes out empty; several kinds
  // below replace it with a fixed text.
  p["TITOLO"] = s.titolo.isEmpty() ? QVariant() : QVariant(s.titolo);
  const QString mese = Mese("a.DATA"), anno = Anno("a.DATA"), month = Month("a.DATA");
  switch (kind) {
    case EmpPrint::Dettaglio:
    case EmpPrint::Esteso:
      // Both prints read the same rows, one per hours entry, and differ in the template alone. The
      // order is person, day and entry time.
      st.sql = "SELECT a.*, b.NOME AS NOME_OPE, b.COGNOME, tl.NOME AS LAVORAZIONE, UPPER(az.NOME_BREVE) AS NOME_AZ,"
               " UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, " +
               mese + " AS MESE, " + anno + " AS ANNO, " + kTipoOre + " AS TIPO_ORE, " + kTitolo + kEmpFrom +
               EmpConds(s, p, true, true) + " ORDER BY a.OPERATORE, a.DATA, a.ORA_IN";
      st.templ = kind == EmpPrint::Dettaglio ? "OreDettaglio.rtm" : "OreEsteso.rtm";
      break;
    case EmpPrint::SinteticaChe:
    case EmpPrint::SinteticaDove:
    case EmpPrint::DoveDett:
    case EmpPrint::DoveDettPod: {
      // dove adds the firm worked for to the columns, the grouping and the conditions. The kind
      // with estates shows the work details too, so it sets all three flags.
      const bool dove = kind != EmpPrint::SinteticaChe;
      const bool dett = kind == EmpPrint::DoveDett || kind == EmpPrint::DoveDettPod;
      const bool pod = kind == EmpPrint::DoveDettPod;
      QString title;
      if (kind == EmpPrint::SinteticaDove) title = "LAVORAZIONE C/TERZI SINTETICO";
      if (kind == EmpPrint::DoveDett) title = "LAVORAZIONE C/TERZI CON DETTAGLIO LAVORI";
      if (pod) title = "LAVORAZIONE C/TERZI CON DETT. LAVORI E PODERI";
      // The fixed title of the work for others wins over the kind of hours.
      if (dove) p["TITOLO"] = title;
      // One list for both GROUP BY and ORDER BY: its order is the order of the lines, and a plain
      // column added to the select must be added here too. As the hourly rates are part of it, a
      // person whose rate changes within a month gets one line for each rate.
      QStringList group{"UPPER(azche.NOME_BREVE)"};
      if (dove) group << "UPPER(az.NOME_BREVE)";
      group << anno << month << mese << "b.NOME" << "b.COGNOME" << "a.COSTO_ORA" << "a.RETRIBUZIONE_ORA" << kTipoOre;
      if (pod) group << "po.NOME";
      if (dett) group << "tl.NOME";
      // The columns a kind does not show are still returned, as typed nulls, because the three
      // kinds of work for others share one template.
      st.sql = "SELECT UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, " +
               QString(dove ? "UPPER(az.NOME_BREVE) AS NOME_AZ, " : "") + anno + " AS ANNO, " + mese + " AS MESE, " +
               OreMinutiAll("a") + ", b.NOME AS NOME_OPE, b.COGNOME, a.COSTO_ORA, a.RETRIBUZIONE_ORA, SUM(" +
               AllPersonsAmountSql("a", "RETRIBUZIONE_GG") + ") AS RETRIBUZIONE_MESE, SUM(" + AllPersonsAmountSql("a", "COSTO_GG") +
               ") AS COSTO_MESE, " +
               kTipoOre + " AS TIPO_ORE, " +
               (pod ? "po.NOME AS NOME_LUOGHI, " : "CAST(NULL AS VARCHAR(100)) AS NOME_LUOGHI, ") +
               (dett ? "tl.NOME AS LAVORAZIONE, " : "CAST(NULL AS VARCHAR(100)) AS LAVORAZIONE, ") + kTitolo + kEmpFrom +
               (pod ? " LEFT JOIN PODERE po ON po.ACCOUNT = a.ACCOUNT AND " + IdText("a.PODERI_IDS", "po.ID") : QString()) +
               EmpConds(s, p, true, dove) + " GROUP BY " + group.join(", ") + " ORDER BY " + group.join(", ");
      st.templ = dove ? "OreSinteticoAzDove.rtm" : "OreSinteticoAzChe.rtm";
      break;
    }
    case EmpPrint::TotaliGiorno: {
      // One line per person, day, pair of hourly rates and kind of hours, within the firm that
      // does the work.
      const QString group =
          "a.ACCOUNT, a.AZIENDA_CHE_ESEGUE, azche.NOME_BREVE, a.OPERATORE, b.COGNOME || ' ' || b.NOME, a.DATA,"
          " a.COSTO_ORA, a.RETRIBUZIONE_ORA, " +
          kTipoOre;
      // EXTRACT(WEEKDAY) counts from Sunday = 0, so a Wednesday gives 3 and takes b.MER. The MAX
      // merely satisfies the grouping: the rows of a group share person and day, hence the value.
      st.sql = "SELECT a.ACCOUNT, a.AZIENDA_CHE_ESEGUE, UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, a.OPERATORE,"
               " b.COGNOME || ' ' || b.NOME AS NOME_OPE, a.DATA, a.COSTO_ORA, a.RETRIBUZIONE_ORA, " +
               kTipoOre + " AS TIPO_ORE, SUM(a.COSTO_GG) AS COSTO_GG, SUM(a.RETRIBUZIONE_GG) AS RETRIBUZIONE_GG, SUM(" +
               AllPersonsAmountSql("a", "COSTO_GG") + ") AS COSTO_GG_ALL_TOT, SUM(" + AllPersonsAmountSql("a", "RETRIBUZIONE_GG") +
               ") AS RETRIBUZIONE_GG_ALL_TOT, " + SummedTime("a.ORE_GIORNO_TOT") +
               ", MAX(CASE EXTRACT(WEEKDAY FROM a.DATA) WHEN 0 THEN b.DOM WHEN 1 THEN b.LUN WHEN 2 THEN b.MAR"
               " WHEN 3 THEN b.MER WHEN 4 THEN b.GIO WHEN 5 THEN b.VEN ELSE b.SAB END) AS ORE_PREVISTE_GIORNO, " +
               mese + " AS MESE, " + anno + " AS ANNO, " + kTitolo + kEmpFrom + EmpConds(s, p, false, false) +
               " GROUP BY " + group + " ORDER BY " + group;
      st.templ = "TotOreGiornoSint.rtm";
      break;
    }
    case EmpPrint::Podere:
    case EmpPrint::PodereTerzi: {
      // The same report seen from either side: costs under the firm worked for, or under the firm
      // that does the work.
      const QString co = kind == EmpPrint::Podere ? "az" : "azche";
      p["TITOLO"] = kind == EmpPrint::Podere ? "DISTRIBUZIONE COSTI PER LOCALITA" : "DISTRIBUZIONE COSTI PER LOCALITA C/TERZI";
      const QString group = co + ".NOME_BREVE, a.NOME_LUOGHI, tl.NOME, " + anno + ", " + month + ", " + mese;
      // kAbsences comes on top of the selection's own kind of hours, so a selection limited to an
      // absence finds no rows here.
      st.sql = "SELECT a.NOME_LUOGHI, tl.NOME AS LAVORAZIONE, UPPER(" + co + ".NOME_BREVE) AS NOME_AZ, " + mese +
               " AS MESE, " + anno + " AS ANNO, SUM(" + AllPersonsAmountSql("a", "COSTO_GG") + ") AS COSTO_MESE, SUM(" +
               AllPersonsAmountSql("a", "RETRIBUZIONE_GG") + ") AS RETRIBUZIONE_MESE, " +
               kTitolo + kEmpFrom + EmpConds(s, p, false, false) + kAbsences + " GROUP BY " + group + " ORDER BY " +
               group;
      st.templ = "OrePodere.rtm";
      break;
    }
    case EmpPrint::Incidenza:
    case EmpPrint::IncidenzaTerzi: {
      p["TITOLO"] = kind == EmpPrint::Incidenza ? "INCIDENZA COSTI PER LAVORAZIONE"
                                                : "INCIDENZA COSTI PER LAVORAZIONE C/TERZI";
      // The conditions are written out again because EmpConds uses alias a and the hours are oo
      // here. Areas of zero are shut out since Share and PerHa divide by sp.S.
      QString w = " WHERE p.ACCOUNT = :ACCOUNT AND se.S > 0 AND sp.S > 0 AND oo.TIPOLAVO NOT IN (950, 951, 952)";
      if (s.tipoLavo > 0) {
        w += " AND oo.TIPOLAVO = :TIPOLAVO";
        p["TIPOLAVO"] = s.tipoLavo;
      }
      if (s.operatore > 0) {
        w += " AND oo.OPERATORE = :OPE";
        p["OPE"] = s.operatore;
      }
      Dates(w, p, "oo.DATA", s.from, s.to);
      // In this statement COSTO_ORA and RETRIBUZIONE_ORA hold amounts per 10000 units of area, not
      // hourly rates, and the two _MESE columns hold the estate's share over the whole period.
      st.sql = "SELECT az.NOME AS NOME_AZ, tl.NOME AS LAVORAZIONE, p.NOME AS NOME_LUOGHI, se.S AS SUPERFICIE, " +
               Share("SUM(" + AllPersonsAmountSql("oo", "COSTO_GG") + ")", "COSTO_MESE") + ", " +
               Share("SUM(" + AllPersonsAmountSql("oo", "RETRIBUZIONE_GG") + ")", "RETRIBUZIONE_MESE") + ", " +
               PerHa("SUM(" + AllPersonsAmountSql("oo", "COSTO_GG") + ")", "COSTO_ORA") + ", " +
               PerHa("SUM(" + AllPersonsAmountSql("oo", "RETRIBUZIONE_GG") + ")", "RETRIBUZIONE_ORA") +
               ", " + kTitolo + IncidenceFrom("ORE_OPERATORI") + " LEFT JOIN AZIENDA az ON az.ID = " +
               (kind == EmpPrint::Incidenza ? "oo.AZIENDA" : "oo.AZIENDA_CHE_ESEGUE") + " AND az.ACCOUNT = oo.ACCOUNT" + w +
               kIncidenceGroup;
      st.templ = "IncidenzaLavoHA.rtm";
      break;
    }
  }
  return st;
}

PrintStatement ContractorsPrint(TerzPrint kind, const ContractorsSelection& s) {
  PrintStatement st;
  QVariantMap& p = st.params;
  // Contractors' work is dated by its planned day, which serves for the period, the month and the
  // year.
  const QString day = "a.DATA_ESEC_PREVISTA";
  const QString mese = Mese(day), anno = Anno(day), month = Month(day);
  // Shared by the kinds below except the incidence, which has other aliases. The titles are
  // literals in the text, so no :TITOLO is needed.
  QString w = " WHERE a.ACCOUNT = :ACCOUNT";
  if (s.contractor > 0) {
    w += " AND a.AZIENDA_CHE_ESEGUE = :TERZ";
    p["TERZ"] = s.contractor;
  }
  Dates(w, p, day, s.from, s.to);
  switch (kind) {
    case TerzPrint::Dettaglio:
    case TerzPrint::Esteso:
      st.sql = "SELECT a.*, tl.NOME AS LAVORAZIONE, UPPER(az.NOME_BREVE) AS NOME_AZ_DOVE,"
               " UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, " +
               mese + " AS MESE, " + anno + " AS ANNO" + kTerzFrom + w +
               " ORDER BY a.AZIENDA_CHE_ESEGUE, a.DATA_ESEC_PREVISTA, a.ORA_IN";
      st.templ = kind == TerzPrint::Dettaglio ? "OreSinteticoTerzi.rtm" : "OreEstesoTerzi.rtm";
      break;
    case TerzPrint::SinteticaChe: {
      // The firm worked for narrows this kind alone; the other contractors' prints leave it aside.
      if (s.aziendaDove > 0) {
        w += " AND a.AZIENDA = :AZDOVE";
        p["AZDOVE"] = s.aziendaDove;
      }
      const QString group = "UPPER(azche.NOME_BREVE), " + anno + ", " + month + ", " + mese;
      // Two totals side by side: ORE and MINUTI from a time column, ORE_ALL and MINUTI_ALL from a
      // text column, whose hours may pass 24.
      st.sql = "SELECT UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, " + anno + " AS ANNO, " + mese + " AS MESE, " +
               OreMinuti("a.ORE_GIORNO_TOT", "") + ", " + OreMinutiText("a.ORE_GIORNO_ALL_TOT_S") +
               ", SUM(a.PREZZO_HA_GG_ALL_TOT) AS PREZZO_HA_MESE, SUM(a.PREZZO_ORA_GG_ALL_TOT) AS PREZZO_ORA_MESE,"
               " AVG(a.OPERATORI) AS AVG_NPERSONE" +
               kTerzFrom + w + " GROUP BY " + group + " ORDER BY " + group;
      st.templ = "OreSinteticoAzCheTerzi.rtm";
      break;
    }
    case TerzPrint::TotaliGiorno: {
      // The number of persons and the text total are part of the group, so two jobs of a firm on
      // one day stay on separate lines when either differs.
      const QString group = "a.ACCOUNT, a.AZIENDA_CHE_ESEGUE, azche.NOME_BREVE, a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, " + day;
      // The _MESE names hold sums for a single day here, because the date is in the group.
      st.sql = "SELECT a.ACCOUNT, a.AZIENDA_CHE_ESEGUE, UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, a.OPERATORI,"
               " a.ORE_GIORNO_ALL_TOT_S, a.DATA_ESEC_PREVISTA, SUM(a.PREZZO_HA_GG) AS PREZZO_HA_MESE,"
               " SUM(a.PREZZO_ORA_GG) AS PREZZO_ORA_MESE, SUM(" + AllPersonsAmountSql("a", "PREZZO_HA_GG") +
               ") AS PREZZO_HA_GG_ALL_TOT, SUM(" + AllPersonsAmountSql("a", "PREZZO_ORA_GG") + ") AS PREZZO_ORA_GG_ALL_TOT, " +
               SummedTime("a.ORE_GIORNO_TOT") + ", " + mese + " AS MESE, " + anno + " AS ANNO" + kTerzFrom + w +
               " GROUP BY " + group + " ORDER BY " + group;
      st.templ = "TotOreGiornoSintTerzi.rtm";
      break;
    }
    case TerzPrint::Podere: {
      const QString group = "az.NOME_BREVE, a.NOME_LUOGHI, tl.NOME, " + anno + ", " + month + ", " + mese;
      st.sql = "SELECT a.NOME_LUOGHI, tl.NOME AS LAVORAZIONE, UPPER(az.NOME_BREVE) AS NOME_AZ, " + mese +
               " AS MESE, " + anno +
               " AS ANNO, SUM(a.PREZZO_HA_GG_ALL_TOT) AS PREZZO_HA_MESE, SUM(a.PREZZO_ORA_GG_ALL_TOT) AS PREZZO_ORA_MESE,"
               " CAST('DISTRIBUZIONE COSTI TERZISTI PER LOCALITA' AS VARCHAR(120)) AS TITOLO" +
               kTerzFrom + w + " GROUP BY " + group + " ORDER BY " + group;
      st.templ = "OrePodereTerzi.rtm";
      break;
    }
    case TerzPrint::Incidenza: {
      // Built anew because w speaks of alias a. The value of :TERZ is already among the
      // parameters, so only its condition is repeated.
      QString wi = " WHERE p.ACCOUNT = :ACCOUNT AND se.S > 0 AND sp.S > 0";
      if (s.contractor > 0) wi += " AND oo.AZIENDA_CHE_ESEGUE = :TERZ";
      // Clears the period that came with w; Dates puts the values back together with the
      // conditions on oo.
      p.remove("DA");
      p.remove("A");
      Dates(wi, p, "oo.DATA_ESEC_PREVISTA", s.from, s.to);
      // PREZZO_HA_ORA and PREZZO_ORA_ORA are the two prices per 10000 units of area, the other
      // pair the estate's share.
      st.sql = "SELECT az.NOME AS NOME_AZ, tl.NOME AS LAVORAZIONE, p.NOME AS NOME_LUOGHI, se.S AS SUPERFICIE, " +
               Share("SUM(oo.PREZZO_HA_GG_ALL_TOT)", "PREZZO_HA_MESE") + ", " +
               Share("SUM(oo.PREZZO_ORA_GG_ALL_TOT)", "PREZZO_ORA_MESE") + ", " +
               PerHa("SUM(oo.PREZZO_HA_GG_ALL_TOT)", "PREZZO_HA_ORA") + ", " +
               PerHa("SUM(oo.PREZZO_ORA_GG_ALL_TOT)", "PREZZO_ORA_ORA") +
               ", CAST('INCIDENZA COSTI TERZISTI PER LAVORAZIONE' AS VARCHAR(120)) AS TITOLO" +
               IncidenceFrom("LAVORAZIONI") + " LEFT JOIN AZIENDA az ON az.ID = oo.AZIENDA"
                 " AND az.ACCOUNT = oo.ACCOUNT" + wi + kIncidenceGroup;
      st.templ = "IncidenzaLavoHATerzi.rtm";
      break;
    }
  }
  return st;
}

void PreparePrintQuery(DbQuery& q, const PrintStatement& st) {
  // The module's queries are used again from print to print, so the last result is closed before
  // the text changes.
  q.Close();
  // The builders put no value for :ACCOUNT among their parameters, so a statement has to go
  // through here and not straight to the query.
  accsql::Prepare(q, st.sql);
  // A value whose name does not occur in the statement is skipped.
  for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
    if (q.hasParam(it.key())) q.ParamByName(it.key()).setValue(it.value());
}

// For callers that want the rows in the query itself; RunPrint stops at the preparation, since the
// report does the reading.
void OpenPrintQuery(DbQuery& q, const PrintStatement& st) {
  PreparePrintQuery(q, st);
  q.Open();
}

namespace {

PrintOutcome Output(plat::Report& r, const QString& pdf) {
  const bool ok = pdf.isEmpty() ? r.Preview() : r.PrintToPdf(pdf);
  return ok ? PrintOutcome::Printed : PrintOutcome::Failed;
}

// "ppOre" -> "SQLOre": the query behind the report's pipeline.
QString PrintQueryOf(const QString& report) { return MDBReport->queryOfPipeline(MDBReport->pipelineOf(report)); }

// Needs an open query. It tells the user by itself, so callers just return the outcome.
bool NoRows(DbQuery& q) {
  if (!q.IsEmpty()) return false;
  plat::ShowMessage(kNessunRecordRilevato);
  return true;
}

// A print read forward from its statement: the print's one reading of it
// finds that there are no rows, before anything is shown or written.
PrintOutcome StreamedOutput(plat::Report& r, const QString& pipeline, DbQuery& q, const QString& pdf) {
  // The rows pass once, so nothing may read from the query before the report does.
  r.StreamPipeline(pipeline, &q);
  r.SetSkipEmpty(true);
  // Module reports are used again by later prints, so the flag is put back on whichever way the
  // function ends.
  const auto restore = qScopeGuard([&r] { r.SetSkipEmpty(false); });
  const PrintOutcome out = Output(r, pdf);
  // Known only after the run, which is why it is checked last; an empty print counts as NoRows
  // whatever Output returned.
  if (!r.Empty()) return out;
  plat::ShowMessage(kNessunRecordRilevato);
  return PrintOutcome::NoRows;
}

// A report of the report module over its query, already opened.
PrintOutcome PrintOnModule(const QString& report, const QString& templ, const QString& pdf) {
  // The query is already open, so here the empty case is settled before a template is loaded.
  if (NoRows(MDBReport->Q(PrintQueryOf(report)))) return PrintOutcome::NoRows;
  if (!MDBReport->LoadTemplate(report, templ)) return PrintOutcome::Failed;
  return Output(MDBReport->report(report), pdf);
}

}  // namespace

PrintOutcome RunPrint(const PrintStatement& st, const QString& report, const QString& pdf) {
  return GuardOr(PrintOutcome::Failed, [&] {
    // A year of hours runs to thousands of pages: the print reads its rows
    // forward, and the query never holds them.
    DbQuery& q = MDBReport->Q(PrintQueryOf(report));
    PreparePrintQuery(q, st);
    // A missing template ends the print before a row is read.
    if (!MDBReport->LoadTemplate(report, st.templ)) return PrintOutcome::Failed;
    return StreamedOutput(MDBReport->report(report), MDBReport->pipelineOf(report), q, pdf);
  });
}

// The firm stands in for a person: its short name comes out as COGNOME and its full name as
// NOME_OPE. The join needs a linked app user, so a firm without one gives no rows and false; a
// user with no account of its own is accepted.
bool OpenCredenzialiTerzista(DbQuery& q, int azienda) {
  q.Close();
  accsql::Prepare(
      q,
      "SELECT a.ID AS AZIENDA, a.NOME_BREVE AS COGNOME, a.NOME AS NOME_OPE, a.ID_UTENTE_ACC_APP, ut.UTENTE_APP,"
      " ut.PASSWD, ut.DATA_ATTIVAZIONE_APP, CAST(NULL AS VARCHAR(40)) AS DATA_SOSPENSIONE_APP,"
      " a.LOCALITA AS LUOGHI_IDS, CAST(:IMG AS VARCHAR(1024)) AS IMG_AZIENDA"
      " FROM UTENTE ut, AZIENDA a"
      " WHERE a.ID_UTENTE_ACC_APP = ut.ID_UTENTE_ACC_APP AND (ut.ACCOUNT = a.ACCOUNT OR ut.ACCOUNT IS NULL)"
      " AND a.ACCOUNT = :ACCOUNT AND a.ID = :ID",
      {{"IMG", QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/Solvarta.png")}, {"ID", azienda}});
  q.Open();
  return !q.IsEmpty();
}

PrintOutcome PrintCredenzialiTerzista(int azienda, const QString& pdf) {
  return GuardOr(PrintOutcome::Failed, [&] {
    // The result can be ignored because PrintOnModule checks the same query again. That holds as
    // long as SQLOre is the query behind ppOre.
    OpenCredenzialiTerzista(MDBReport->Q("SQLOre"), azienda);
    return PrintOnModule("ppOre", "CredenzialiUtenteAPP.rtm", pdf);
  });
}

PrintOutcome PrintEventi(const EventsFilter& f, const QString& pdf) {
  return GuardOr(PrintOutcome::Failed, [&] {
    // Declared before the report that reads from it, so it is destroyed after the report.
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    // A season's clockings: read forward by the print, never held.
    PrepareEventsList(q, f, true);
    // The events have no report of the report module.
    plat::Report r;
    // The choice of template follows the same flag as the filter; if it cannot be loaded, nothing
    // is streamed.
    if (!r.LoadTemplate(f.employees ? "Reports\\EventiIN_OUT.rtm" : "Reports\\EventiIN_OUT_Terzi.rtm"))
      return PrintOutcome::Failed;
    return StreamedOutput(r, "dbpStampaEventi", q, pdf);
  });
}

}  // namespace att
