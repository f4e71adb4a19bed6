/*
 * Turns the plain values of the work editor into its decisions and texts: mode captions, period
 * checks, missing items, id lists, the columns to write and the summaries of free resources. Every
 * function works only on its arguments and keeps no state between calls, so the window has to pass
 * today's date, the counts and the stored row itself. Ids travel in two forms, as "0012-NAME"
 * items in the pickers and as comma lists in the columns, and the parsers here take both apart at
 * the dash. LavoColumns builds a full row, while KeptWorkColumns names those columns of an opened
 * operation whose stored values should stay.
 */
#include "LavorazioneRules.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

LavorazioneMode LavorazioneModeOf(const QString& s) {
  LavorazioneMode m;
  // Tested apart from the insert modes, so an edit mode whose text contains "PROG" also searches
  // the planned table.
  m.workTable = s.contains("PROG") ? "LAVORAZIONI_PROG" : "LAVORAZIONI";
  if (s == "INSERIMENTO LAVO PROG") {
    m.insert = true;
    m.buttonCaption = "INSERISCI LAVO PROG.";
    m.status = "LAV.PROG. NON INSERITA";
    m.dateLabel = "DATA PREVISTA PER LAVORO";
    return m;
  }
  m.dateLabel = "DATA LAVORO";
  if (s == "INSERIMENTO LAVO" || s == "INSERIMENTO FITO" || s == "INSERIMENTO FERTI") {
    m.insert = true;
    m.buttonCaption = "INSERISCI LAVORAZIONE";
    m.status = "LAV. NON INSERITA";
    if (s == "INSERIMENTO FITO") m.tipoLavoPreset = "TRATTAMENTO";
    if (s == "INSERIMENTO FERTI") m.tipoLavoPreset = "CONCIMAZIONE";
    return m;
  }
  // Any text not matched exactly above ends here as an edit, with insert still false and no preset
  // type.
  m.buttonCaption = "APPLICA MODIFICHE";
  m.status = "MOD. NON ANCORA APP.";
  return m;
}

// The day count includes both ends: the 1st to the 7th is daysTo 6, plus 1, so 7; equal dates give
// 1. A refused period comes back as today alone with ok false, so ok must be read before the dates
// are used.
Periodo CheckPeriodo(const QDate& da, const QDate& a, const QDate& today) {
  if (!da.isValid() || !a.isValid() || da > a) return {false, today, today, 1};
  return {true, da, a, int(da.daysTo(a)) + 1};
}

// Meant for a period CheckPeriodo has refused: with two valid dates it states that the first is
// after the last without comparing them. When both are invalid, only the first is named.
QString PeriodoIncongruente(const QString& daCaption, const QDate& da, const QString& aCaption, const QDate& a) {
  QString why;
  if (!da.isValid())
    why = daCaption + " senza data";
  else if (!a.isValid())
    why = aCaption + " senza data";
  else
    why = daCaption + " " + da.toString("dd/MM/yyyy") + " è dopo " + aCaption + " " + a.toString("dd/MM/yyyy");
  return "Data incongruente\r\n" + why;
}

QString MissingItems(const LavoChoice& c) {
  QString out;
  auto add = [&](bool missing, const char* text) {
    if (missing) out += QString::fromUtf8(text) + "\r\n";
  };
  add(!c.azChe, "- Azienda che Esegue i Lavori");
  add(!c.azDove, "- Azienda per cui eseguire i Lavori");
  add(!c.coltura, "- Coltura soggetta a Lavorazione");
  add(!c.tipoLavo, "- Tipo Lavorazione");
  add(c.nOp == 0, "- Operatore");
  add(c.needsAtr && c.nAtr == 0, "- Attrezzatura");
  // With 2 operators, 2 tractors and 3 pieces of equipment nothing is added; with 1 piece the
  // equipment line appears. Having no tractor gives only its own line, as the comparisons would
  // just repeat it.
  if (c.needsTr) {
    if (c.nTr == 0) {
      add(true, "- Trattore");
    } else {
      add(c.nOp != c.nTr, "- N. Operatori <> N. Trattrici");
      // Equipment is counted against the tractors only when the type uses any.
      add(c.needsAtr && c.nAtr < c.nTr, "- N. Attrezzature < N. Trattrici");
    }
  }
  add(c.plots == 0, "- Quali APPEZZAMENTI vuoi Lavorare");
  return out;
}

// Also waits for the crop and both companies, not just the operator and the equipment.
bool ShowTractorPicker(const LavoChoice& c) {
  return c.needsTr && c.nOp > 0 && (!c.needsAtr || c.nAtr > 0) && c.coltura && c.azChe && c.azDove;
}

// Equal counts read as "TUTTI", even 0 of 0, which gives "TUTTI-0-0".
std::optional<QString> TuttiApz(int ticked, int total) {
  if (ticked > total) return std::nullopt;
  return QString("%1-%2-%3").arg(ticked == total ? "TUTTI" : "PARZIALE").arg(ticked).arg(total);
}

// Drops the first letter and counts on from the digits: "L000012" gives 12, then 13, padded to
// "0013" after "L00". A code without a readable number counts as 0 and yields "L000001".
QString NextGroupCode(const QString& code) {
  const int n = code.mid(1).toInt();
  return QString("L00%1").arg(n + 1, 4, 10, QLatin1Char('0'));
}

// Four digits is a minimum width, so 12345 is written whole. An empty list gives an empty text,
// which IdsOf reads back as an empty list.
QString IdsText(const QList<int>& ids) {
  QStringList t;
  for (int id : ids) t << QString("%1").arg(id, 4, 10, QLatin1Char('0'));
  return t.join(',');
}

QList<int> IdsOf(const QString& list) {
  QList<int> out;
  for (const QString& part : list.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.section('-', 0, 0).trimmed().toInt(&ok);
    if (ok) out << id;
  }
  return out;
}

// Comparing each value with the first is enough to find a difference; fewer than two pieces can't
// differ.
bool CapacitaDiverse(bool richProdotto, const QList<double>& c) {
  if (!richProdotto || c.size() < 2) return false;
  return std::any_of(c.begin(), c.end(), [&](double v) { return v != c.first(); });
}

QString RisorseNonDisponibili(const QDate& da, int nOp, bool needsAtr, int nAtr, bool needsTr, int nTr,
                              const QString& periodo) {
  QString t = "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : " +
              da.toString("dd/MM/yyyy") + "\r\n\r\n - OPERATORI   : " + QString::number(nOp) + "\r\n";
  if (needsAtr) t += " - ATTREZZATURA: " + QString::number(nAtr) + "\r\n";
  if (needsTr) t += " - TRATTRICI   : " + QString::number(nTr) + "\r\n";
  t += "\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori.";
  // The first day alone hides how long a period was looked at.
  if (!periodo.isEmpty()) t += "\r\nPeriodo richiesto: " + periodo;
  return t;
}

QString PeriodoCampi(const QString& daCaption, const QDate& da, const QString& aCaption, const QDate& a) {
  return daCaption + " " + da.toString("dd/MM/yyyy") + " - " + aCaption + " " + a.toString("dd/MM/yyyy");
}

namespace lavorazione {

int IdOfItem(const QString& item) {
  bool ok = false;
  const int id = item.section('-', 0, 0).trimmed().toInt(&ok);
  return ok && !item.trimmed().isEmpty() ? id : -1;
}

// Keeps one entry per item, with -1 for an unreadable one, so positions match the given list;
// IdsOf drops such entries instead.
QList<int> IdsOfItems(const QStringList& items) {
  QList<int> ids;
  for (const QString& t : items) ids << IdOfItem(t);
  return ids;
}

// The name is filled in last, so a "%1" inside it is left as it is.
QString ResourceItem(int id, const QString& name) {
  return QString("%1-%2").arg(id, 4, 10, QLatin1Char('0')).arg(name);
}

QString IdsCsv(const QList<int>& ids) {
  QStringList t;
  for (int id : ids) t << QString::number(id);
  return t.join(',');
}

// Rounded to a whole number first, because a double formatted by default turns to exponent form
// for large values.
QString Thousands(double v) { return QLocale(QLocale::Italian, QLocale::Italy).toString(qint64(qRound64(v))); }

// Each count and its id list come from the same list, so the two columns agree. LavoEntry carries
// no products, hence their fixed zero values.
QVariantMap LavoColumns(const LavoEntry& e) {
  QVariantMap cols{{"RAGGRUPPAMENTO", e.code},
                   {"AZIENDA_CHE_ESEGUE", e.aziendaChe},
                   {"AZIENDA", e.aziendaDove},
                   {"DATA_INS", e.inserted},
                   {"DATA_ESEC_PREVISTA", e.from},
                   {"GG_PREV", e.gg},
                   {"TIPO_COLTURA", e.tipoColtura},
                   {"TIPOLAVO", e.tipoLavo},
                   {"OPERATORI", int(e.operatori.size())},
                   {"OPERATORE_IDS", IdsText(e.operatori)},
                   {"TRATTRICE", int(e.trattrici.size())},
                   {"TRATTRICE_IDS", IdsText(e.trattrici)},
                   {"ATTREZZATURA", int(e.attrezzature.size())},
                   {"ATTREZZATURA_IDS", IdsText(e.attrezzature)},
                   {"LUOGHI", int(e.luoghi.size())},
                   {"LUOGHI_IDS", IdsText(e.luoghi)},
                   {"PODERI", int(e.poderi.size())},
                   {"PODERI_IDS", IdsText(e.poderi)},
                   {"APPEZZAMENTI", int(e.appezzamenti.size())},
                   {"APPEZZAMENTI_IDS", IdsText(e.appezzamenti)},
                   {"PRODOTTI", 0},
                   {"PRODOTTI_IDS", "0"},
                   {"TUTTI_APZ", e.tuttiApz},
                   {"SUPERFICIE", e.superficie},
                   {"LUNGHEZZA_FILARI", e.lunghezzaFilari}};
  if (!e.note.trimmed().isEmpty()) cols.insert("NOTE", e.note);
  return cols;
}

QStringList KeptWorkColumns(const LavoLand& opened, const LavoLand& now, const QVariantMap& stored) {
  QStringList keep{"DATA_INS"};
  // Compared as sets, so neither order nor repeats matter: 3,7 equals 7,3.
  const QSet<int> a(opened.plots.begin(), opened.plots.end()), b(now.plots.begin(), now.plots.end());
  if (opened.aziendaDove == now.aziendaDove && opened.tipoColtura == now.tipoColtura && a == b)
    keep << "TUTTI_APZ" << "SUPERFICIE" << "LUNGHEZZA_FILARI";
  // Runs last so that it also covers DATA_INS. A column absent from the stored row reads as empty
  // and is dropped too, while a stored 0 counts as a value and stays.
  keep.removeIf([&](const QString& c) { return stored.value(c).toString().trimmed().isEmpty(); });
  return keep;
}

QString ChartKind(bool programmate, bool conLavo, bool azDove) {
  return QString(programmate ? "PROGRAMMATE" : "ESEGUITE") + (conLavo ? "-CON_LAVO" : "-NO_LAVO") +
         (azDove ? "-AZ_DOVE" : "-AZ_CHE");
}

QString NoWorkText(bool programmate, const QDate& da, const QDate& a) {
  return QString(programmate ? "NESSUNA LAVORAZIONE PROGRAMMATA  da Data "
                             : "NESSUNA LAVORAZIONE EFFETTUATA   da Data ") +
         da.toString("dd/MM/yyyy") + " a Data " + a.toString("dd/MM/yyyy");
}

// The heading always spans seven days, first to first plus 6, but the body prints just the days
// given, so the caller must supply matching ones.
QString RisorseSettimana(const QDate& first, const QString& tipoLavo, const QString& azienda, bool needsAtr,
                         bool needsTr, const QList<FreeOnDay>& days) {
  QString t = "RISORSE DISPONIBILI DA DATA " + first.toString("dd.MM.yyyy") + " A DATA " +
              first.addDays(6).toString("dd.MM.yyyy") + "\r\nPER " + tipoLavo + " - AZIENDA  " + azienda + "\r\n";
  // A fixed locale keeps day and month names Italian whatever the system's language.
  const QLocale it(QLocale::Italian, QLocale::Italy);
  for (const FreeOnDay& d : days) {
    t += "\r\n" + it.toString(d.day, "dddd d MMMM yyyy").toUpper() + "\r\n";
    t += "  - " + QString::number(d.nOp) + " Operatori   : " + d.op + "\r\n";
    t += needsAtr ? "  - " + QString::number(d.nAtr) + " Attrezzature: " + d.atr + "\r\n"
                  : QString("  - 0 Attrezzature: NON RICHIESTA\r\n");
    t += needsTr ? "  - " + QString::number(d.nTr) + " Trattrici   : " + d.tr + "\r\n"
                 : QString("  - 0 Trattrici   : NON RICHIESTA\r\n");
  }
  return t;
}

}  // namespace lavorazione
