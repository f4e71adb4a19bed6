/*
 * Turns plain values into the filter texts, summary lines, picture names, colours and column names
 * the registry's lists use, without touching a query or a widget. Three of the filter builders
 * start from a condition that is true and append a clause for each choice made; the other two
 * return an empty text when nothing is chosen. Texts chosen or typed by the user pass through
 * FilterQuote, directly or by way of LikeContains. The lookups that may meet a value they do not
 * know answer nullopt, which leaves the decision to the caller.
 */
#include "AnagraficheRules.h"

#include "AlertTypes.h"
#include "CFP.h"
#include "VCLGrid.h"

namespace anag {

QString LikeContains(const QString& text) {
  QString t;
  for (const QChar c : text) {
    // The escape character is itself escaped, or a typed backslash would swallow the character
    // after it. Typing 50%_a gives the pattern %50\%\_a%, where only the outer signs are
    // wildcards.
    if (c == u'%' || c == u'_' || c == u'\\') t += u'\\';
    t += c;
  }
  return FilterQuote("%" + t + "%") + " ESCAPE '\\'";
}

namespace {
QString dateText(const QDate& d) { return "'" + d.toString("dd/MM/yyyy") + "'"; }
}  // namespace

QString OperatoriFilterText(Stato stato, std::optional<int> azienda, std::optional<int> stabilimento,
                            const QString& tipo, const QDate& today) {
  QString f = "TRUE ";
  // Someone whose employment ends today still counts as active, and the other branch uses a strict
  // "less than", so no operator falls in both. The brackets keep the OR from escaping the clauses
  // appended below.
  if (stato == Stato::Attivi)
    f += " AND (DATA_FINE_RAPPORTO >= " + dateText(today) + " OR  DATA_FINE_RAPPORTO IS NULL)";
  else if (stato == Stato::NonAttivi)
    f += " AND DATA_FINE_RAPPORTO < " + dateText(today);
  if (azienda) f += " AND AZIENDA = " + QString::number(*azienda);
  if (stabilimento) f += " AND STABILIMENTO = " + QString::number(*stabilimento);
  if (!tipo.trimmed().isEmpty()) f += " AND TIPO_OPERATORE LIKE " + LikeContains(tipo.trimmed().toUpper());
  return f;
}

QString AttrezzatureFilterText(std::optional<int> azienda, const QString& tipo, const QString& possesso,
                               Stato stato) {
  QString f = kAttrezzatureStart;
  if (azienda) f += " and AZIENDA = " + QString::number(*azienda);
  if (!tipo.isEmpty()) f += " and TIPO_ATTREZZATURA = " + FilterQuote(tipo);
  if (!possesso.isEmpty()) f += " and TIPO_POSSESSO = " + FilterQuote(possesso);
  if (stato == Stato::Attivi) f += " and DATA_VENDITA IS NULL";
  if (stato == Stato::NonAttivi) f += " and DATA_VENDITA IS NOT NULL";
  return f;
}

QString CliForFilterText(const QString& text) {
  if (text.trimmed().isEmpty()) return {};
  return " TRUE AND upper(DENOMINAZIONE) LIKE " + LikeContains(text.trimmed().toUpper());
}

QString TipoLavoFilterText(const QString& tipo) {
  if (tipo.isEmpty()) return {};
  return "TRUE  AND TIPO_LAVORAZIONE = " + FilterQuote(tipo);
}

QString HardwareFilterText(std::optional<int> azienda, const QString& luogoItem, Stato stato) {
  QString f = "TRUE ";
  // Here a key of 0 or less means no company filter, unlike the two builders above, which filter
  // on whatever key they are given.
  if (azienda && *azienda > 0) f += " AND AZIENDA = " + QString::number(*azienda);
  if (!luogoItem.trimmed().isEmpty()) {
    bool ok = false;
    const int luogo = CsvCol(luogoItem, "-", 1).trimmed().toInt(&ok);
    // An item whose part before the dash is no number adds no clause, so the list is not narrowed
    // by place.
    if (ok) f += " AND LUOGO = " + QString::number(luogo);
  }
  // Even for all devices a clause is added, so a row whose ATTIVO is null is listed under none of
  // the three states.
  if (stato == Stato::Attivi) f += " AND ATTIVO = 'TRUE'";
  else if (stato == Stato::NonAttivi) f += " AND ATTIVO = 'FALSE'";
  else f += " AND (ATTIVO = 'TRUE' OR ATTIVO = 'FALSE') ";
  return f;
}

// Cutting to 10 and filling to 11 leaves at least one dot: "OPERAIO" becomes "OPERAIO....".
QString SummaryLabel(const QString& text) { return text.left(10).leftJustified(11, u'.'); }

// 7 becomes ".......007"; a number above 999 keeps its digits and takes fewer dots.
QString SummaryCount(int n) { return QString::number(n).rightJustified(3, u'0').rightJustified(10, u'.'); }

QStringList OperatorSummaryLines(const QList<TypeCount>& counts, const QList<OperatorDoc>& docs) {
  const QString rule = "____________________________";
  QStringList out{"TIPO OPERATORE", rule};
  int total = 0;
  for (const TypeCount& c : counts) {
    out << "\t" + SummaryLabel(c.tipo) + "\t" + SummaryCount(c.count);
    total += c.count;
  }
  out << rule << "\tN.OPERATORI\t" + SummaryCount(total) << " " << " ";
  if (docs.isEmpty()) return out;
  auto name = [](const OperatorDoc& d) { return d.nome + " " + d.cognome; };
  out << "DOCUMENTI OPERATORE" << rule << "" << name(docs.first()).toUpper();
  // Starts as the first operator, whose heading is already out, so the loop's first turn writes no
  // second one.
  QString previous = name(docs.first());
  QStringList pending;
  for (const OperatorDoc& d : docs) {
    // The documents must come grouped by operator: a name that returns later gets a new heading.
    // The lines gathered so far are written before the next heading.
    if (name(d) != previous) {
      out << pending;
      pending.clear();
      out << "" << name(d).toUpper();
      previous = name(d);
    }
    pending << "\t" + SummaryLabel(d.tipoDocumento) + "\t" +
                   d.scadenza.toString("dd/MM/yyyy").rightJustified(10, u'.');
  }
  // The last operator's lines have no later name to push them out, so they are written here.
  out << pending;
  return out;
}

std::optional<QString> ModelPicture(const QString& modello) {
  const QString m = modello.trimmed();
  if (m.isEmpty()) return QString();
  if (m == "PRO 2" || m == "PRO 2 SIM" || m == "PRO 2 LORA") return QString("PRO2.png");
  if (m == "VUE" || m == "LEAF" || m == "ESSENTIAL") return m + ".png";
  return std::nullopt;
}

std::optional<QString> ConnectionPicture(const QString& connessione) {
  const QString c = connessione.trimmed();
  if (c.isEmpty()) return QString();
  if (c == "SIM") return QString("sim.png");
  if (c == "LORAWAN HELIUM") return QString("loraHelium.png");
  if (c == "LORAWAN TTN") return QString("loraTTN.png");
  if (c == "METEO BRIDGE") return QString("bridge.png");
  return std::nullopt;
}

QStringList SensorPictures(const QString& acceOnBoard) {
  static const char* codes[] = {"TEMP", "VENTO", "UMIDITA", "PLUVI", "UMIDITERR", "TEMTERR", "BAGNAFOGLIA", "BATTERIA"};
  QStringList out;
  // The codes are looked for as substrings, so none may be contained in another. With "VENTO" in
  // the list the second entry is "102.png", otherwise "102_OFF.png".
  for (int i = 1; i <= 8; ++i)
    out << QString::number(100 + i) + (acceOnBoard.contains(codes[i - 1]) ? ".png" : "_OFF.png");
  return out;
}

QColor CliForCellColor(const QString& columnTitle, const QString& tipo, double saldo) {
  if (columnTitle == "Tipo") {
    if (tipo == "CLI") return Qt::green;
    if (tipo == "FOR") return Qt::red;
    if (tipo == "TER") return Qt::yellow;
    return Qt::cyan;
  }
  // Any balance other than exactly zero is red, whatever its sign.
  if (columnTitle == "SALDO") return saldo == 0 ? Qt::green : Qt::red;
  return Qt::white;
}

QColor AttrezzaturaCellColor(const QString& columnTitle, const QString& colore, const QString& coloreConcesso,
                             bool venduta) {
  // Comes first so that a sold machine is red in every column, whatever the companies' colours.
  if (venduta) return Qt::red;
  auto named = [](const QString& name) -> QColor {
    if (name.trimmed().isEmpty() || name.trimmed() == "clWindowText") return Qt::white;
    bool ok = false;
    const QColor c = StringToColor(name.trimmed(), &ok);
    return ok ? c : QColor(Qt::white);
  };
  if (columnTitle == "Azienda") return named(colore);
  if (columnTitle == "Conc. A") return named(coloreConcesso);
  return Qt::white;
}

std::optional<DeadlineColumns> MachineDeadlineColumns(int alertType) {
  switch (alertType) {
    case alerttypes::kBollo: return DeadlineColumns{"DATA_SCAD_BOLLO", "IMPORTO_BOLLO"};
    case alerttypes::kAssicurazione: return DeadlineColumns{"DATA_SCAD_ASS", "IMPORTO_ASS"};
    case alerttypes::kGaranzia: return DeadlineColumns{"DATA_SCADENZA_GARANZIA", {}};
    case alerttypes::kRevisione: return DeadlineColumns{"DATA_PROSSIMA_REV", {}};
    default: return std::nullopt;
  }
}

}  // namespace anag
