/*
 * Builds the report, count and type statements, the in-memory filter of the list, and the small
 * conversions between stored texts and what the window shows. One FiltroSegnalazioni can narrow
 * reports in two ways: SegnalazioniConditions makes SQL with bound values for the database, and
 * SegnalazioniFilter makes an expression over the columns SegnalazioniSQL has fetched. A new
 * criterion belongs in both, or the list and its counts would disagree.
 */
#include "SegnalazioniRules.h"

#include <QHash>
#include <algorithm>

#include "VCLGrid.h"

const char* const kColoriMarker[10] = {"Black", "Brown", "Green",  "Blue",  "Purple",
                                       "Red",   "Orange", "Yellow", "White", "Gray"};

QStringList ColoriMarker() {
  QStringList c;
  for (const char* hint : kColoriMarker) c << QString::fromLatin1(hint).toLower();
  return c;
}

namespace {

QString filterDate(const QDate& d) { return d.toString("dd/MM/yyyy"); }


}  // namespace

// Each optional criterion with a value adds its text and its parameter together; an invalid date,
// or an id of 0 or below, adds neither. Place 12 alone gives the type and cancellation tests plus
// " AND e.LUOGO = :LUOGO".
SqlWithParams SegnalazioniConditions(const FiltroSegnalazioni& f) {
  SqlWithParams r;
  r.sql = " AND e.TIPO_EVENTO >= :PRIMO_TIPO AND e.DATA_ELIMINAZIONE IS NULL";
  r.params["PRIMO_TIPO"] = kPrimoTipoSegnalazione;
  if (f.da.isValid()) {
    r.sql += " AND CAST(e.DATA_EVENTO AS DATE) >= :DA_DATA";
    r.params["DA_DATA"] = f.da;
  }
  if (f.a.isValid()) {
    // The cast drops the time of day; without it a report made at 18:30 on the last day would fall
    // outside the period.
    r.sql += " AND CAST(e.DATA_EVENTO AS DATE) <= :A_DATA";
    r.params["A_DATA"] = f.a;
  }
  if (f.utente > 0) {
    r.sql += " AND e.UTENTE = :UTENTE";
    r.params["UTENTE"] = f.utente;
  }
  if (f.luogo > 0) {
    r.sql += " AND e.LUOGO = :LUOGO";
    r.params["LUOGO"] = f.luogo;
  }
  if (f.tipo > 0) {
    r.sql += " AND e.TIPO_EVENTO = :TIPO";
    r.params["TIPO"] = f.tipo;
  }
  // A report counts as resolved once DATA_LAVORAZIONE holds a value; Tutte adds no test.
  if (f.stato == StatoSegnalazione::Risolte) r.sql += " AND e.DATA_LAVORAZIONE IS NOT NULL";
  if (f.stato == StatoSegnalazione::NonRisolte) r.sql += " AND e.DATA_LAVORAZIONE IS NULL";
  return r;
}

QString SegnalazioniSQL() {
  // The left joins keep a report whose type, user, place or work is not found, with those columns
  // NULL. Sorting uses e.DATA_EVENTO with its time, not the date-only column of the same name, so
  // reports of one day also run newest first.
  return "SELECT e.ID, e.ACCOUNT, e.TIPO_EVENTO, e.DATA_LAVORAZIONE, e.ACCURACY,"
         " CAST(e.DATA_EVENTO AS DATE) AS DATA_EVENTO, CAST(e.DATA_EVENTO AS TIME) AS ORA_EVENTO,"
         " t.NOME AS EVENTO_DESC, e.UTENTE, u.NOME AS UTENTE_NOME, e.LUOGO, l.NOME AS NOME_LUOGO, e.FILARE, e.LAT,"
         " e.LNG, e.NOTE, e.LAVORAZIONE, t.COLOR, lv.DATA_ESEC_PREVISTA AS DATA_LAVORO"
         " FROM EVENTO e"
         " LEFT JOIN TIPO_EVENTO t ON t.ID = e.TIPO_EVENTO AND t.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN LUOGO l ON l.ID = e.LUOGO AND l.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN LAVORAZIONI lv ON lv.ID = e.LAVORAZIONE AND lv.ACCOUNT = e.ACCOUNT"
         " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO > 990 AND e.DATA_ELIMINAZIONE IS NULL"
         " ORDER BY e.DATA_EVENTO DESC, e.ID DESC";
}

QString SegnalazioniFilter(const FiltroSegnalazioni& f) {
  // Starting from TRUE lets every condition be appended with AND and keeps an empty filter valid.
  // The names are those of the fetched columns, without the "e." prefix: place 12 gives " TRUE
  // AND LUOGO = 12".
  QString s = " TRUE ";
  if (f.da.isValid()) s += "  AND DATA_EVENTO >= '" + filterDate(f.da) + "'";
  if (f.a.isValid()) s += "  AND DATA_EVENTO <= '" + filterDate(f.a) + "'";
  if (f.utente > 0) s += "  AND UTENTE = " + QString::number(f.utente);
  if (f.luogo > 0) s += "  AND LUOGO = " + QString::number(f.luogo);
  if (f.tipo > 0) s += "  AND TIPO_EVENTO = " + QString::number(f.tipo);
  if (f.stato == StatoSegnalazione::Risolte) s += "  AND DATA_LAVORAZIONE IS NOT NULL ";
  if (f.stato == StatoSegnalazione::NonRisolte) s += "  AND DATA_LAVORAZIONE IS NULL ";
  return s;
}

SqlWithParams SinteticoSQL(const FiltroSegnalazioni& f) {
  SqlWithParams r = SegnalazioniConditions(f);
  r.sql = "SELECT e.LUOGO, l.NOME AS NOME_LUOGO, t.NOME AS EVENTO_DESC, t.COLOR, COUNT(e.ID) AS N_EVENTI"
          " FROM EVENTO e"
          " LEFT JOIN TIPO_EVENTO t ON t.ID = e.TIPO_EVENTO AND t.ACCOUNT = e.ACCOUNT"
          " LEFT JOIN LUOGO l ON l.ID = e.LUOGO AND l.ACCOUNT = e.ACCOUNT"
          " WHERE e.ACCOUNT = :ACCOUNT" +
          r.sql + " GROUP BY e.LUOGO, l.NOME, t.NOME, t.COLOR ORDER BY e.LUOGO, t.NOME";
  return r;
}

QString TipiEventoSQL() {
  // The table joins itself to find the follow-up; a type without one stays in the list with
  // NOME_SUCC NULL.
  return "SELECT t.ID, t.ACCOUNT, t.NOME, t.COLOR, t.NOME_BREVE, t.TIPO_COLTURA, t.TIPO_EVENTO_SUCCESSIVO,"
         " t.GIORNI_RITARDO, s.NOME AS NOME_SUCC FROM TIPO_EVENTO t"
         " LEFT JOIN TIPO_EVENTO s ON s.ID = t.TIPO_EVENTO_SUCCESSIVO AND s.ACCOUNT = t.ACCOUNT"
         " WHERE t.ACCOUNT = :ACCOUNT AND t.ID > 990 ORDER BY t.NOME";
}

int IdOfItem(const QString& item) {
  bool ok = false;
  // "0991-NAME" gives 991. A text without a leading number, or with id 0, gives -1, which the
  // filters take as no choice.
  const int id = item.section('-', 0, 0).trimmed().toInt(&ok);
  return ok && id > 0 ? id : -1;
}

// Pads to four digits but cuts nothing: 991 becomes "0991-" and 12345 stays whole. The name is
// added after arg(), so a percent sign in it is left alone.
QString ItemOf(int id, const QString& name) { return QStringLiteral("%1-").arg(id, 4, 10, QLatin1Char('0')) + name; }

QString NomeTipoEventoError(const QString& nome, const QStringList& otherNames) {
  const QString n = nome.trimmed();
  if (n.isEmpty()) return "Descrizione Evento NON VALIDA";
  // Outer blanks are ignored but case counts: "Grandine " equals "Grandine", while "GRANDINE" is a
  // different description.
  for (const QString& o : otherNames)
    if (o.trimmed() == n) return "Evento già INSERITO";
  return {};
}

QString FiltratiQuestion(bool chiudi) {
  return QString("Sei SICURO di voler ") + (chiudi ? "CHIUDERE" : "APRIRE") + "\r\n" + "TUTTE le lavorazioni Selezionate?";
}

// Plain names get a "cl" prefix before StringToColor sees them, so "yellow" goes in as "clyellow".
// Texts that already start with $, #, cl or a digit go in unchanged.
QColor ColoreMarker(const QString& stored) {
  QString c = stored.trimmed();
  if (c.isEmpty()) return {};
  // The palette's brown and orange are not platform colour names.
  if (c.compare("brown", Qt::CaseInsensitive) == 0)
    c = "$13458B";
  else if (c.compare("orange", Qt::CaseInsensitive) == 0)
    c = "$008CFF";
  else if (!c.startsWith('$') && !c.startsWith('#') && !c.startsWith("cl", Qt::CaseInsensitive) && !c.at(0).isDigit())
    c = "cl" + c;
  bool ok = false;
  const QColor colour = StringToColor(c, &ok);
  return ok ? colour : QColor();
}

QString NomeColoreMarker(const QString& stored) {
  static const QHash<QString, QString> names = {
      {"black", "Nero"},          {"brown", "Marrone"},        {"green", "Verde"},
      {"blue", "Blu"},            {"purple", "Viola"},         {"red", "Rosso"},
      {"orange", "Arancione"},    {"yellow", "Giallo"},        {"white", "Bianco"},
      {"gray", "Grigio"},         {"grey", "Grigio"},          {"fuchsia", "Fucsia"},
      {"maroon", "Bordeaux"},     {"olive", "Verde oliva"},    {"navy", "Blu marino"},
      {"teal", "Verde acqua"},    {"silver", "Argento"},       {"lime", "Verde lime"},
      {"aqua", "Azzurro"},        {"ltgray", "Grigio chiaro"}, {"dkgray", "Grigio scuro"},
      {"medgray", "Grigio medio"}, {"moneygreen", "Verde chiaro"}, {"skyblue", "Celeste"},
      {"cream", "Crema"}};
  QString key = stored.trimmed().toLower();
  // "clFuchsia" is looked up as "fuchsia". A code such as "$008CFF" is not in the table and comes
  // back trimmed, in its own case.
  if (key.startsWith("cl")) key = key.mid(2);
  return names.value(key, stored.trimmed());
}
