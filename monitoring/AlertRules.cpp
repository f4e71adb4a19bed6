/*
 * Turns one set of list choices into the in-memory filter, the print's bound conditions and the
 * print's title, and counts due alerts for the statistics. AlertFilterText and AlertPrintWhere
 * test the same choices in the same order, so a choice added to one must be added to the other or
 * list and print will differ. No function here reads the clock: the caller passes today, and
 * results agree only for the same date. StatCounter holds the counting rules, and AlertStats
 * merely feeds it a whole vector.
 */
#include "AlertRules.h"

#include <QStringList>

namespace alerts {

namespace {

QString filterDate(const QDate& d) { return "'" + d.toString("dd/MM/yyyy") + "'"; }
QString titleDate(const QDate& d) { return d.toString("dd.MM.yyyy"); }
// Doubles each apostrophe so that the text cannot end the literal early: L'ORTO becomes 'L''ORTO'.
// The copy is needed because replace() changes the string it is called on.
QString quoted(const QString& t) { return "'" + QString(t).replace("'", "''") + "'"; }

// A grouping key as the server compares text: blanks at the end do not count,
// a missing value comes before any text.
std::pair<bool, QString> statKey(const QString& t) {
  // The false flag sorts before true, which puts missing values first. A text of blanks only
  // becomes {true, ""}, so it stays apart from a missing one.
  if (t.isNull()) return {false, QString()};
  qsizetype n = t.size();
  while (n > 0 && t.at(n - 1) == ' ') --n;
  return {true, t.left(n)};
}

}  // namespace

QString AlertFilterText(const AlertFilter& f, const QDate& today) {
  // Starting from TRUE lets each condition be appended with its own AND, and gives a valid filter
  // when no choice is made.
  QString t = "TRUE";
  if (!f.azienda.isNull()) t += " AND AZIENDA = " + QString::number(f.azienda.toInt());
  if (f.stato == Stato::Attivi) t += " AND ATTIVO = 'TRUE'";
  if (f.stato == Stato::NonAttivi) t += " AND ATTIVO = 'FALSE'";
  switch (f.scadenza) {
    case Scadenza::Scaduti:
      t += " AND DATA_SCADENZA <= " + filterDate(today);
      break;
    case Scadenza::NonScaduti:
      t += " AND DATA_SCADENZA > " + filterDate(today);
      break;
    case Scadenza::InScadenza:
      // Both ends are included: with giorni 15, alerts due today and those due fifteen days from
      // now pass, the sixteenth day does not.
      t += " AND DATA_SCADENZA >= " + filterDate(today) + " AND DATA_SCADENZA <= " +
           filterDate(today.addDays(f.giorni));
      break;
    case Scadenza::Tutti:
      break;
  }
  if (f.da.isValid()) t += " AND DATA_SCADENZA >= " + filterDate(f.da);
  if (f.a.isValid()) t += " AND DATA_SCADENZA <= " + filterDate(f.a);
  if (!f.tipo.isNull()) t += " AND ID_TIPO_ALERT = " + QString::number(f.tipo.toInt());
  if (!f.descrizione.isEmpty()) t += " AND DESCRIZIONE = " + quoted(f.descrizione);
  return t;
}

AlertCondition AlertPrintWhere(const AlertFilter& f, const QDate& today) {
  AlertCondition c;
  // Text and value are added together, so a placeholder never goes without its parameter. The
  // names are map keys: two conditions sharing one would overwrite each other's value, which is
  // why the last day has F_FINO beside F_OGGI.
  auto add = [&](const QString& text, const QString& name, const QVariant& v) {
    c.text += text;
    c.params.insert(name, v);
  };
  if (!f.azienda.isNull()) add(" AND a.AZIENDA = :F_AZIENDA", "F_AZIENDA", f.azienda.toInt());
  if (f.stato != Stato::Tutti)
    add(" AND a.ATTIVO = :F_ATTIVO", "F_ATTIVO", f.stato == Stato::Attivi ? "TRUE" : "FALSE");
  switch (f.scadenza) {
    case Scadenza::Scaduti:
      add(" AND a.DATA_SCADENZA <= :F_OGGI", "F_OGGI", today);
      break;
    case Scadenza::NonScaduti:
      add(" AND a.DATA_SCADENZA > :F_OGGI", "F_OGGI", today);
      break;
    case Scadenza::InScadenza:
      add(" AND a.DATA_SCADENZA >= :F_OGGI", "F_OGGI", today);
      add(" AND a.DATA_SCADENZA <= :F_FINO", "F_FINO", today.addDays(f.giorni));
      break;
    case Scadenza::Tutti:
      break;
  }
  if (f.da.isValid()) add(" AND a.DATA_SCADENZA >= :F_DA", "F_DA", f.da);
  if (f.a.isValid()) add(" AND a.DATA_SCADENZA <= :F_A", "F_A", f.a);
  if (!f.tipo.isNull()) add(" AND a.ID_TIPO_ALERT = :F_TIPO", "F_TIPO", f.tipo.toInt());
  if (!f.descrizione.isEmpty()) add(" AND a.DESCRIZIONE = :F_DESCRIZIONE", "F_DESCRIZIONE", f.descrizione);
  return c;
}

QString AlertPrintTitle(const AlertFilter& f, const QDate& today) {
  QString t = f.azienda.isNull() ? QString(" AZIENDA: TUTTE ") : " AZIENDA: " + f.aziendaNome;
  if (f.stato == Stato::Attivi) t += " ALERT ATTIVI ";
  if (f.stato == Stato::NonAttivi) t += " ALERT NON ATTIVI ";
  switch (f.scadenza) {
    case Scadenza::Scaduti:
      t += " SCADENZA <= " + titleDate(today);
      break;
    case Scadenza::NonScaduti:
      t += "  SCADENZA > " + titleDate(today);
      break;
    case Scadenza::InScadenza:
      t += "  SCADENZA >= " + titleDate(today) + "   <= " + titleDate(today.addDays(f.giorni));
      break;
    case Scadenza::Tutti:
      break;
  }
  if (!f.tipo.isNull()) t += " TIPO ALERT " + f.tipoNome;
  if (!f.descrizione.isEmpty()) t += " DESCRIZIONE " + f.descrizione;
  return t;
}

QString AlertPrintTitle2(bool perDataAlert) {
  return perDataAlert ? "STAMPA SCADENZIARIO PER  ** DATA ALERT **" : "STAMPA SCADENZIARIO PER  ** DATA SCADENZA **";
}

QColor DeltaColor(const QString& s) {
  // The first match wins; a text with none of the three marks gets dark green.
  if (s.contains("Scaduto")) return Qt::red;
  if (s.contains("Scade Oggi")) return Qt::cyan;
  if (s.contains("In Scad.")) return Qt::yellow;
  return QColor(0, 128, 0);
}

QColor FlagColor(const QVariant& sent) {
  // Null gives an invalid colour, which leaves the grid's own; 1 is green and every other value
  // red.
  if (sent.isNull()) return {};
  return sent.toInt() == 1 ? QColor(0, 255, 0) : QColor(Qt::red);
}

QColor AttivoColor(const QString& attivo) { return attivo.contains("FALSE") ? QColor(Qt::red) : QColor(0, 128, 0); }

QString TipoEditorItem(int id, const QString& nome) {
  // Four is a minimum width: 7 gives 0007-, while 12345 keeps its five digits. The name is joined
  // with + so that a %1 inside it is not taken for a placeholder.
  return QString("%1").arg(id, 4, 10, QChar('0')) + "-" + nome;
}

QString AlertMissing(const AlertRecord& r) {
  QString m;
  if (r.descrizione.trimmed().isEmpty()) m += "- Descrizione\r\n";
  if (r.account.isNull()) m += "- Account\r\n";
  if (r.azienda.isNull()) m += "- Azienda\r\n";
  if (r.tipo.isNull()) m += "- Tipo Alert\r\n";
  if (!r.scadenza.isValid()) m += "- Data Scadenza\r\n";
  return m;
}

StatCounter::StatCounter(const QDate& today) : today_(today), fino_(today.addDays(15)) {}

void StatCounter::add(const QString& fromTable, const QString& tipo, const QDate& scadenza) {
  // The last day counted is today + 15. Later or missing dates leave before the map is touched, so
  // they create no empty group.
  if (!scadenza.isValid() || scadenza > fino_) return;
  const auto [hasFrom, from] = statKey(fromTable);
  const auto [hasTipo, tipoKey] = statKey(tipo);
  // Inserts only when the key is new. The bar then keeps the texts of the first alert of its
  // group, trailing blanks included, while the key holds the trimmed ones.
  auto [it, added] = groups_.try_emplace({hasFrom, from, hasTipo, tipoKey});
  if (added) {
    it->second.fromTable = fromTable;
    it->second.tipo = tipo;
  }
  // An alert due today already counts as expired; in15 starts from tomorrow.
  if (scadenza <= today_)
    ++it->second.scaduti;
  else
    ++it->second.in15;
}

std::vector<StatBar> StatCounter::bars() const {
  std::vector<StatBar> out;
  out.reserve(groups_.size());
  // The map's key order becomes the order of the bars.
  for (const auto& g : groups_) out.push_back(g.second);
  return out;
}

std::vector<StatBar> AlertStats(const std::vector<StatAlert>& alerts, const QDate& today) {
  StatCounter c(today);
  for (const StatAlert& a : alerts) c.add(a.fromTable, a.tipo, a.scadenza);
  return c.bars();
}

const Opener* OpenerOf(const QString& fromTable) {
  // Static, so the pointer handed out stays valid after the return. The table name must match
  // exactly, case included.
  static const std::map<QString, Opener> openers = {{"OPERATORI", {"SQLOperatori", "TfrmOperatori"}},
                                                    {"ATTREZZATURE", {"SQLAttrezzature", "TfrmAttrezzatura"}},
                                                    {"HARDWARE", {"SQLHardware", "TfrmHardware"}},
                                                    {"PODERE", {"SQLPodere", "TfrmPodere"}},
                                                    {"APPEZZAMENTO", {"SQLAppezzamento", "TfrmAppezzamento"}}};
  const auto it = openers.find(fromTable);
  return it == openers.end() ? nullptr : &it->second;
}

QString OpenerMissing(const QString& fromTable, int fromId) {
  return QString::fromUtf8("Impossibile aprire la scheda di provenienza dell'alert (%1, n. %2): "
                           "la scheda non esiste più o non si può aprire da qui.")
      .arg(fromTable)
      .arg(fromId);
}

}  // namespace alerts
