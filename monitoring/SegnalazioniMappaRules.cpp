/*
 * Turns the choices of the map, statistics and print pages into an address, statements, titles and
 * a month period, without touching the database. The three statement builders pass their filter
 * through conditions(), which supplies the WHERE clause and the values, then put a SELECT and the
 * shared joins before it and grouping or order after it. :ACCOUNT stays unbound in all three for
 * the code that runs them.
 */
#include "SegnalazioniMappaRules.h"

#include <QLocale>

namespace {

const char* const kMesi[12] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                               "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

// The account's reports (not cancelled) within the filter, on EVENTO e; the
// map and its statistics do not narrow by user.
SqlWithParams conditions(FiltroSegnalazioni f) {
  // f is a copy, so clearing the user here leaves the caller's filter as it was.
  f.utente = 0;
  SqlWithParams r = SegnalazioniConditions(f);
  // The shared fragment begins with " AND", so it needs a first condition in front of it.
  r.sql = " WHERE e.ACCOUNT = :ACCOUNT" + r.sql;
  return r;
}

const char* const kJoins =
    " FROM EVENTO e"
    " LEFT JOIN TIPO_EVENTO t ON t.ID = e.TIPO_EVENTO AND t.ACCOUNT = e.ACCOUNT"
    " LEFT JOIN LUOGO l ON l.ID = e.LUOGO AND l.ACCOUNT = e.ACCOUNT";

}  // namespace

bool MostraIndirizzoMappa(Qt::MouseButton released, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
  // Qt leaves the released button out of the held ones, so the left one must still be down. The
  // mask ignores other modifiers such as Meta.
  return released == Qt::RightButton && (held & Qt::LeftButton) && (modifiers & all) == all;
}

QString CodiceOfItem(const QString& item) {
  // "0012-NAME" gives "0012". Without this test section() would return a text with no dash whole,
  // and a caption would land in the address as a code.
  if (!item.contains('-')) return {};
  return item.section('-', 0, 0).trimmed();
}

QString MappaURL(const QString& host, int account, const QString& luogoItem, const QString& tipoItem,
                 StatoSegnalazione stato) {
  // The place code goes in as text, so "0012" keeps its zeros.
  QString url = "https://" + host + "/account/" + QString::number(account) + "/maps/luoghi/" +
                CodiceOfItem(luogoItem) + "?events=true";
  const QString tipo = CodiceOfItem(tipoItem);
  if (!tipo.isEmpty()) url += "&event_type=" + tipo;
  switch (stato) {
    case StatoSegnalazione::Risolte: url += "&event_status=closed"; break;
    case StatoSegnalazione::NonRisolte: url += "&event_status=open"; break;
    case StatoSegnalazione::Tutte: url += "&event_status=all"; break;
  }
  return url;
}

SqlWithParams MappaSommarioSQL(int luogo, int tipo, StatoSegnalazione stato, const QDate& today) {
  FiltroSegnalazioni f;
  // Both ends count: for 10 April 2024 the period starts on 1 January 2024.
  f.da = today.addDays(-100);
  f.a = today;
  f.luogo = luogo;
  f.tipo = tipo;
  f.stato = stato;
  SqlWithParams r = conditions(f);
  // LAT > 0 also drops reports whose LAT is NULL, as the comparison is not true for them.
  r.sql = QString("SELECT e.LUOGO, l.NOME AS NOME_LUOGO, t.NOME AS EVENTO_DESC, t.COLOR, COUNT(e.ID) AS N_EVENTI") +
          kJoins + r.sql + " AND e.LAT > 0 GROUP BY e.LUOGO, l.NOME, t.NOME, t.COLOR ORDER BY e.LUOGO, t.NOME";
  return r;
}

SqlWithParams StatisticheSQL(const FiltroSegnalazioni& f) {
  // ROW_NUMBER runs after the grouping, so it numbers the names and not the reports. Types that
  // share a name fall into one count.
  SqlWithParams r = conditions(f);
  // Numbered here, not with a shared generator every user would reset.
  r.sql = QString("SELECT t.NOME, ROW_NUMBER() OVER (ORDER BY t.NOME) AS PROG, COUNT(e.ID) AS N_EVENTI") + kJoins +
          r.sql + " GROUP BY t.NOME ORDER BY t.NOME";
  return r;
}

QString StatisticheTitolo(const QDate& da, const QDate& a, const QString& luogo, const QString& tipo,
                          StatoSegnalazione stato, double superficieVitata) {
  QString riga = da.toString("dd.MM.yyyy") + " <---> " + a.toString("dd.MM.yyyy");
  if (!luogo.isEmpty()) riga += "     " + luogo.toUpper();
  riga += tipo.isEmpty() ? QString("     -    TUTTI GLI EVENTI") : "     -     " + tipo.toUpper();
  switch (stato) {
    case StatoSegnalazione::Risolte: riga += "     -    EVENTI RISOLTI"; break;
    case StatoSegnalazione::NonRisolte: riga += "     -    EVENTI NON RISOLTI"; break;
    case StatoSegnalazione::Tutte: riga += "     -    TUTTI GLI EVENTI"; break;
  }
  // The area loses its decimals and gets Italian thousands dots: 1234567.8 shows as 1.234.567. An
  // area of 0 adds nothing to the title.
  if (superficieVitata > 0)
    riga += "     - MQ. " + QLocale(QLocale::Italian).toString(qlonglong(superficieVitata));
  return "DISTRIBUZIONE EVENTI\n" + riga;
}

QStringList MesiChart() {
  QStringList out;
  // The two-digit month in front is what PeriodoMese reads back with left(2).
  for (int m = 0; m < 12; ++m) out << QStringLiteral("%1- ").arg(m + 1, 2, 10, QLatin1Char('0')) + kMesi[m];
  return out;
}

QStringList AnniChart(int currentYear) {
  QStringList out;
  for (int y = currentYear; y >= 2020; --y) out << QString::number(y);
  return out;
}

bool PeriodoMese(const QString& meseItem, const QString& annoItem, QDate& da, QDate& a) {
  bool okM = false, okA = false;
  const int m = meseItem.left(2).toInt(&okM);
  const int y = annoItem.trimmed().toInt(&okA);
  // On this return da and a keep whatever the caller had in them.
  if (!okM || !okA || m < 1 || m > 12) return false;
  da = QDate(y, m, 1);
  // Stepping back one day from the next month's first finds the month's length: "02- FEBBRAIO"
  // with "2024" gives 1 to 29 February.
  a = da.addMonths(1).addDays(-1);
  return da.isValid();
}

QString StampaTemplate(const QString& modo) {
  if (modo == "LUOGO") return "Reports\\SegnalazioniAPP_Luogo.rtm";
  if (modo == "FILARE") return "Reports\\SegnalazioniAPP_Filare.rtm";
  if (modo == "SEGNALAZIONE") return "Reports\\SegnalazioniAPP_Evento.rtm";
  if (modo == "SINTETICO") return "Reports\\SegnalazioniAPP_EventoSINT.rtm";
  return {};
}

SqlWithParams StampaSQL(const QString& modo, const FiltroSegnalazioni& f) {
  SqlWithParams r = conditions(f);
  // This mode counts reports per place, FILARE, type name and note, so reports with different
  // notes stay apart. The other modes list the reports one by one.
  if (modo == "FILARE") {
    r.sql = QString("SELECT e.LUOGO, UPPER(l.NOME) AS NOME_LUOGO, e.FILARE, e.NOTE, t.NOME AS EVENTO_DESC,"
                    " COUNT(e.ID) AS N_EVENTI") +
            kJoins + r.sql +
            " GROUP BY e.LUOGO, l.NOME, e.FILARE, t.NOME, e.NOTE ORDER BY e.LUOGO, e.FILARE, t.NOME, e.NOTE";
    return r;
  }
  // SINTETICO and unknown modes keep this order by type name.
  QString order = " ORDER BY t.NOME";
  if (modo == "LUOGO") order = " ORDER BY e.LUOGO, t.NOME, e.DATA_EVENTO, e.FILARE";
  if (modo == "SEGNALAZIONE") order = " ORDER BY t.NOME, e.LUOGO";
  r.sql = QString("SELECT e.ID, e.ACCOUNT, CAST(e.DATA_EVENTO AS DATE) AS DATA_EVENTO,"
                  " CAST(e.DATA_EVENTO AS TIME) AS ORA_EVENTO, t.NOME AS EVENTO_DESC, e.UTENTE, u.NOME AS UTENTE_NOME,"
                  " e.LUOGO, UPPER(l.NOME) AS NOME_LUOGO, e.FILARE, e.LAT, e.LNG, e.NOTE, e.LAVORAZIONE,"
                  " lv.DATA_ESEC_PREVISTA AS DATA_LAVORO") +
          kJoins +
          " LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
          " LEFT JOIN LAVORAZIONI lv ON lv.ID = e.LAVORAZIONE AND lv.ACCOUNT = e.ACCOUNT" +
          r.sql + order;
  return r;
}
