#include "LavorazioneRules.h"

#include <algorithm>

LavorazioneMode LavorazioneModeOf(const QString& s) {
  LavorazioneMode m;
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
  m.buttonCaption = "APPLICA MODIFICHE";
  m.status = "MOD. NON ANCORA APP.";
  return m;
}

Periodo CheckPeriodo(const QDate& da, const QDate& a, const QDate& today) {
  if (!da.isValid() || !a.isValid() || da > a) return {false, today, today, 1};
  return {true, da, a, int(da.daysTo(a)) + 1};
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

bool ShowTractorPicker(const LavoChoice& c) {
  return c.needsTr && c.nOp > 0 && (!c.needsAtr || c.nAtr > 0) && c.coltura && c.azChe && c.azDove;
}

std::optional<QString> TuttiApz(int ticked, int total) {
  if (ticked > total) return std::nullopt;
  return QString("%1-%2-%3").arg(ticked == total ? "TUTTI" : "PARZIALE").arg(ticked).arg(total);
}

QString NextGroupCode(const QString& code) {
  const int n = code.mid(1).toInt();
  return QString("L00%1").arg(n + 1, 4, 10, QLatin1Char('0'));
}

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

bool CapacitaDiverse(bool richProdotto, const QList<double>& c) {
  if (!richProdotto || c.size() < 2) return false;
  return std::any_of(c.begin(), c.end(), [&](double v) { return v != c.first(); });
}

QString RisorseNonDisponibili(const QDate& da, int nOp, bool needsAtr, int nAtr, bool needsTr, int nTr) {
  QString t = "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : " +
              da.toString("dd/MM/yyyy") + "\r\n\r\n - OPERATORI   : " + QString::number(nOp) + "\r\n";
  if (needsAtr) t += " - ATTREZZATURA: " + QString::number(nAtr) + "\r\n";
  if (needsTr) t += " - TRATTRICI   : " + QString::number(nTr) + "\r\n";
  return t + "\r\nSi consiglia di Cambiare la Data o superficie di esecuzione lavori.";
}
