/*
 * Works out the figures and texts the treatment editor shows and stores, taking plain input
 * structs and returning result structs or strings without touching a widget itself. Quantities
 * start from dose, area and bar percentage, or from a typed or greatest loadable quantity that is
 * turned back into a percentage. The checks come in through a callback, and their answers become
 * report rows that are then rendered as HTML and searched for failures. For saving, totals are
 * split by area, labels and file names composed, and the finished values tested against the
 * allowed ranges and lists.
 */
#include "TrattamentiRules.h"

#include <QHash>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "CFPText.h"
#include "ControlliFito.h"
#include "TreatmentRecords.h"

// Maps a day to one of the stages in kStadiVegetazione. Only May is split: the 14th gives 60 and
// the 15th gives 80. An invalid date has month 0 in Qt and so falls to the default 20, like the
// winter months.
int VegePercOfDate(const QDate& d) {
  switch (d.month()) {
    case 3:
      return 20;
    case 4:
      return 40;
    case 5:
      return d.day() < 15 ? 60 : 80;
    case 6:
    case 7:
    case 8:
    case 9:
      return 100;
    default:
      return 20;
  }
}

// Text with a decimal comma, two decimals and no thousands separator: 1234.5 gives "1234,50".
QString Fmt2(double v) {
  v = RoundHalfAwayFromZero(v, 2);
  if (v == 0) v = 0;  // no "-0,00"
  return QString::number(v, 'f', 2).replace('.', ',');
}

namespace {
double r2(double v) { return RoundHalfAwayFromZero(v, 2); }
double ettari(double mq) { return mq / 10000.0; }
// The greatest distributable quantity on the area.
double fabbisogno(const CalcoloIn& in) { return in.areaMq * in.maxDose / 10000.0; }
}  // namespace

// Without stored values the quantity is dose times bar percentage times hectares: dose 2, bar 50
// and 5000 square metres give 0.5 in total and 1 per hectare. With a stock of 3 the remainder is
// 2.5.
CalcoloOut Calcola(const CalcoloIn& in) {
  CalcoloOut o;
  const double ha = ettari(in.areaMq);
  // Stored figures, when passed, replace the computed ones here and for the per-hectare quantity
  // and cost below, so a reopened row shows what it holds even if the bar or the dose would now
  // give something else.
  o.qtaTot = in.letti ? in.letti->qtaTot : in.maxDose * in.barPerc / 100.0 * ha;
  o.richiesti = r2(o.qtaTot);
  o.stock = r2(in.stock);
  // Subtracts the two rounded figures, so the remainder agrees with the two-decimal amounts it is
  // taken from.
  o.delta = r2(o.stock - o.richiesti);
  o.stockText = ftos(o.stock);
  o.deltaText = Fmt2(o.delta);
  o.deltaOk = o.delta > 0;
  o.stockVerde = o.stock > 0;
  o.maxCaricabile = o.stock > 0 && in.barPerc <= 100;
  o.totText = Fmt2(o.qtaTot);
  // A zero area gives 0 per hectare instead of a division by zero.
  o.qtaHa = in.letti ? in.letti->qtaHa : ha > 0 ? o.qtaTot / ha : 0;
  o.haText = in.letti || ha > 0 ? ftos(o.qtaHa) : "0";
  o.costo = in.letti ? in.letti->costo : in.costoUnit * o.qtaTot;
  return o;
}

// The reverse of Calcola: the quantity is given and the percentage follows. With dose 2 on 5000
// square metres the limit is 1, so a typed "0,5" gives 1 per hectare and 50 percent. A refusal
// fills messaggio and returns before accettata or any figure is set.
QtaDigitataOut QuantitaDigitata(const QString& typed, const CalcoloIn& in) {
  QtaDigitataOut o;
  QString t = typed.trimmed();
  // Comma and point both work as the decimal mark. A thousands separator does not: "1.234,5" ends
  // up with two points, fails to convert and is refused.
  t.replace('.', ',');
  bool ok = false;
  const double q = QString(t).replace(',', '.').toDouble(&ok);
  if (t.isEmpty() || !ok || q <= 0) {
    o.messaggio = "Quantità NON VALIDA \r\nModifica ANNULLATO.";
    return o;
  }
  // The small tolerance lets the maximum itself be typed, even when floating-point arithmetic puts
  // the limit a hair below it.
  if (q > fabbisogno(in) + 1e-9) {
    o.messaggio =
        "La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  DISTRIBUIBILE\r\nModifica ANNULLATO.";
    return o;
  }
  o.accettata = true;
  o.qtaTot = q;
  const double ha = ettari(in.areaMq);
  o.qtaHa = ha > 0 ? q / ha : 0;
  // The percentage keeps its decimals while the bar takes the nearest whole number, so a very
  // small quantity can leave the bar at 0 with a percentage above 0.
  o.perc = in.maxDose > 0 ? o.qtaHa * 100.0 / in.maxDose : 0;
  o.bar = static_cast<int>(std::lround(o.perc));
  o.haText = ha > 0 ? ftos(o.qtaHa) : "0";
  o.percText = ftos(o.perc);
  o.delta = r2(in.stock - q);
  o.deltaOk = o.delta >= 0;
  // The cost follows the quantity the user typed.
  o.costo = in.costoUnit * q;
  return o;
}

// Takes the smaller of what the area can receive and what is in stock. With a need of 2, a stock
// of 1.5 loads 1.5 at 75 percent and leaves "0"; a stock of 5 loads 2 at 100 percent and leaves
// "3,00".
MaxCaricabileOut MassimoCaricabile(const CalcoloIn& in) {
  MaxCaricabileOut o;
  const double need = fabbisogno(in);
  if (need >= in.stock) {
    o.qta = in.stock;
    o.deltaText = "0";
  } else {
    o.qta = need;
    o.deltaText = Fmt2(in.stock - need);
  }
  o.perc = need > 0 ? o.qta * 100.0 / need : 0;
  o.bar = static_cast<int>(std::lround(o.perc));
  o.percText = ftos(o.perc);
  o.totText = ftos(o.qta);
  o.costo = in.costoUnit * o.qta;
  return o;
}

// The order of the tests decides: no company first, then a company whose flag reads TRUE (case and
// outer spaces ignored), which wins even if a contractor is named. Any other flag text leads to
// the contractor's label, generic while no contractor is chosen.
MagazzinoOut RegolaMagazzino(const QString& azienda, const QString& scaricaFito, const QString& terzista) {
  if (azienda.isEmpty()) return {false, "..."};
  if (scaricaFito.trimmed().toUpper() == "TRUE") return {false, "MAG. FITO DI " + azienda.toUpper()};
  if (terzista.isEmpty()) return {true, "MAG. FITO TERZISTA"};
  return {true, "MAG. FITO DI " + terzista.toUpper()};
}

// The contractor's id counts only when the box is ticked and the id is positive; a ticked box with
// no contractor chosen still uses the company.
int AziendaMagazzino(int azienda, int terzista, bool prodottiDaTerzista) {
  return prodottiDaTerzista && terzista > 0 ? terzista : azienda;
}

// The choice rests on the word in the model's name, in any case, so renaming a model can change
// the area it is computed on.
double AreaModello(const QString& nomeModello, double superficieVitata, double superficieBuffer) {
  return nomeModello.toUpper().contains("BUFFER") ? superficieBuffer : superficieVitata;
}

QString CodRaggruppamento(bool programmato, const QDate& data, int modello) {
  return modello <= 0 ? QString("...") : creaCodRaggruppamento(programmato, data, modello);
}

// One line for each missing item; an empty result means nothing is missing. A planned treatment is
// tested only on the first four, since plots, operators, weather and contractor belong to a done
// one.
QString VerificaInfoLines(const InfoIn& in) {
  QString s;
  auto add = [&s](bool missing, const char* line) {
    if (missing) s += QString::fromUtf8(line) + "\r\n";
  };
  add(!in.coltura, "- Coltura da Trattare");
  add(!in.prodotto, "- Quale Fitofarmaco");
  add(in.qtaTot.trimmed().isEmpty(), "- Quantità di Prodotto TOTALE");
  add(in.qtaHa.trimmed().isEmpty(), "- Quantità di Prodotto per ETTARO");
  if (!in.programmato) {
    add(!in.appezzamenti, "- Quali APPEZZAMENTI vuoi Trattare");
    add(!in.terzista, "- Quale Azienda Effettua il Trattamento");
    add(!in.condizioni, "- Condizioni Climatiche");
    add(!in.operatori, "- Quale Operatore Effettua il Trattamento");
    add(!in.modello, "- Modello di Trattamento");
  }
  return s;
}

// Makes typed text match literally in a LIKE: "50%" becomes "50\%". The backslash is escaped too,
// or it would change the meaning of the character after it. The query must declare the same ESCAPE
// character, as FiltroFitoT does.
QString EscapeLike(const QString& s) {
  QString o;
  for (QChar c : s) {
    if (c == '\\' || c == '%' || c == '_') o += '\\';
    o += c;
  }
  return o;
}

// Builds only a tail of conditions, each starting with AND, so the query it is added to needs a
// WHERE already and the table aliases a and b. User input goes into params, never into the text.
SqlFiltro FiltroFitoT(const FiltroProdotti& f) {
  SqlFiltro s;
  // The placeholder's number is the value's position in params: the first is :F0, the second :F1.
  // Values must be bound in that same order.
  auto bind = [&s](const QVariant& v) {
    s.params << v;
    return ":F" + QString::number(s.params.size() - 1);
  };
  // Rows with crop 999 pass whichever crop is chosen.
  s.where = " AND (b.TIPO_COLTURA = " + bind(f.coltura) + " OR b.TIPO_COLTURA = 999)";
  // No stock-disposal date: no limit.
  s.where += " AND COALESCE(a.DATA_SMALTIMENTO_SCORTE, DATE '2100-12-31') > " + bind(f.data);
  if (!f.cerca.trimmed().isEmpty()) {
    s.where += " AND a.DESCRIZIONE LIKE " + bind("%" + EscapeLike(f.cerca.trimmed()) + "%") + " ESCAPE '\\'";
  }
  if (!f.avversita.trimmed().isEmpty()) {
    s.where += " AND b.AVVERSITA = " + bind(f.avversita);
  }
  // Only the part before the first dash is searched for: "12 - Name" gives "12". An empty code
  // adds no condition.
  const QString codice = f.consorzio.section('-', 0, 0).trimmed();
  if (!codice.isEmpty()) {
    s.where += " AND a.APPROVATO_DA_CONSORZIO LIKE " + bind("%" + EscapeLike(codice) + "%") + " ESCAPE '\\'";
  }
  // Any other type adds no condition. A product whose BIO_CONSENTITO is NULL appears under neither
  // BIO nor CONV., because SQL equality with NULL is not true.
  if (f.tipo == "BIO") s.where += " AND a.BIO_CONSENTITO = 'TRUE'";
  if (f.tipo == "SQNPI") s.where += " AND a.SQNPI_CONSENTITO = 'TRUE'";
  if (f.tipo == "CONV.") s.where += " AND a.BIO_CONSENTITO = 'FALSE'";
  return s;
}

// Parts count from 1 and are cut at 16 characters: part 2 of "abc-def" is "DEF". A part beyond the
// last gives an empty text. Spaces around the dashes are kept and count towards the 16.
QString EtichettaProdotto(const QString& testo, int parte) {
  return testo.section('-', parte - 1, parte - 1).toUpper().left(16);
}

// ---------------------------------------------------------------- report

const QStringList kControlliItems = {
    QString::fromUtf8("100 - Quantità a MAGAZZINO"),
    "101 - Prodotto BIO",
    "102 - Prodotto SQNPI",
    "103 - N. Max Interventi SQNPI",
    "104 - N. Max Interventi PRODOTTO",
    "105 - N. Max Interventi CONSECUTIVI",
    "106 - Limiti Fase FENOLOGICA",
    "107 - Limitazioni H COMUNALI",
    "108 - Distanza da CORPI IDRICI",
    "109 - Accumulo di RAME PER HA",
    "110 - N. Principi Attivi SQNPI",
    "111 - Principi Attivi PRODUTTORI DIVERSI",
    "112 - SCADENZA Aut. / RITIRO Prodotto",
};

// Looks for the two failure marks anywhere in the text, case included. Anything else, an empty
// text too, counts as passed.
bool EsitoPositivo(const QString& res) { return !res.contains("False") && !res.contains("NON OK"); }

namespace {
const QString kNonValutabile = "       > NON VALUTABILE";
const QString kNessunaColtura = "       > NON VALUTABILE - Nessuna Coltura Sel.";

// Writes through a reference into the result being built, so rows, verdicts and code lists grow
// together. Only esito adds a verdict.
struct Report {
  ControlliOut& o;
  void titolo(const QString& t) { o.righe.append({RigaReport::Titolo, t, true}); }
  // The verdict is read from the whole string, but only the text before the first semicolon is
  // shown: "Text;False" prints "Text" in red.
  void esito(const QString& res) {
    const bool ok = EsitoPositivo(res);
    o.righe.append({RigaReport::Esito, res.section(';', 0, 0), ok});
    o.verdetti += QString(";") + (ok ? "True" : "False");
  }
  // Adds no verdict, so a check that could not be evaluated never turns the overall result to KO.
  void nonValutabile(int code, const QString& t) {
    o.righe.append({RigaReport::NonValutabile, t, true});
    o.nonValutabili += QString::number(code) + ",";
  }
  void richiesto(int code) { o.richiesti += QString::number(code) + ","; }
  // "ok@ko;verdicts": the part before "@", then the first field after it.
  void esitoDoppio(const QString& res) {
    if (!res.contains('@')) {
      esito(res);
      return;
    }
    // "A@B;False" becomes two rows: "A" passed and "B" failed. The verdicts after the semicolon
    // weigh on the second part only; the first is judged by its own text. An empty second part
    // adds no row.
    const QString prima = res.section('@', 0, 0);
    const QString dopo = res.section('@', 1);
    const QString verdetti = dopo.section(';', 1);
    esito(prima + ";" + (prima.contains("NON OK") ? "False" : "True"));
    const QString ko = dopo.section(';', 0, 0);
    if (!ko.isEmpty()) esito(ko + ";" + (verdetti.contains("False") || ko.contains("NON OK") ? "False" : "True"));
  }
};
}  // namespace

// Each check gets its title row first and its outcome rows after it, an order NonSuperati depends
// on. Checks without the data they need are reported as not evaluable instead of being run.
ControlliOut EseguiControlli(const ControlliIn& in) {
  ControlliOut o;
  Report r{o};
  const bool fatto = !in.programmato;
  auto run = [&](int code) { return in.esito ? in.esito(code) : QString(); };
  for (int i = 0; i < kControlliItems.size(); ++i) {
    // The code comes from the position in kControlliItems, not from the number in its text.
    // Inserting or moving an item there would pair titles with the wrong cases below.
    const int code = 100 + i;
    r.titolo(kControlliItems[i]);
    if (!in.spuntati.contains(code)) {
      o.righe.append({RigaReport::NonRichiesto, code == 100 ? "       > *NON RICHIESTA*" : "       > *NON RICHIESTO*",
                      true});
      o.nonRichiesti += QString::number(code) + ",";
      if (code == 100) o.qta = "QTA NR";
      continue;
    }
    switch (code) {
      case 100:
        // Stock is compared only for a done treatment with a company; a planned one ends as "QTA
        // NV".
        if (fatto && in.azienda) {
          r.esito(EsitoMagazzino(in.um, in.richiesti, in.stock));
          o.qta = in.stock >= in.richiesti ? "QTA OK" : "QTA KO";
          r.richiesto(code);
        } else {
          r.nonValutabile(code, kNonValutabile);
          o.qta = "QTA NV";
        }
        break;
      case 101:
      case 102:
        r.esito(run(code));
        r.richiesto(code);
        break;
      case 103:
        // The product's own SQNPI consent matters only when the company is SQNPI; otherwise the
        // check runs for any product once a crop is chosen.
        if (!in.coltura)
          r.nonValutabile(code, kNessunaColtura);
        else if (in.aziendaSQNPI && in.sqnpiConsentito.trimmed().toUpper() != "TRUE")
          r.nonValutabile(code, "       > NON VALUTABILE - Prodotto NON SQNPI");
        else
          r.esitoDoppio(run(code));
        r.richiesto(code);
        break;
      case 104:
      case 105:
      case 110:
      case 111:
      case 112:
        if (!in.coltura)
          r.nonValutabile(code, kNessunaColtura);
        else
          r.esito(run(code));
        r.richiesto(code);
        break;
      case 106:
        if (!in.coltura)
          r.nonValutabile(code, "       > NON VALUTABILI         Coltura NON SELEZIONATA");
        else if (!in.fasiPresenti)
          r.nonValutabile(code, "       > NON VALUTABILI         Fasi Fenologiche " + in.colturaTesto + " NON INSERITE");
        else
          r.esitoDoppio(run(code));
        r.richiesto(code);
        break;
      case 107:
        if (fatto && in.azienda && in.appezzamenti) {
          const QString res = run(code);
          // A result with several entries carries their count after "@": "&A OK&B NON OK;@2" gives
          // a green row for A and a red one for B. Splitting at "&" leaves the text before the
          // first mark at index 0, so the loop starts at 1, and its second bound covers a count
          // larger than the list.
          if (res.contains('@')) {
            const int n = res.section('@', 1).toInt();
            const QStringList parti = res.section(';', 0, 0).split('&');
            for (int k = 1; k <= n && k < parti.size(); ++k) {
              const QString p = parti[k];
              r.esito("       > " + p + ";" + (EsitoPositivo(p) ? "True" : "False"));
            }
          } else {
            r.esito(res);
          }
        } else {
          r.nonValutabile(code, "       > NON VALUTABILI" + (in.azienda || in.programmato
                                                                 ? "         Azienda :" + in.aziendaTesto
                                                                 : QString("         Azienda NON SELEZIONATA")));
        }
        r.richiesto(code);
        break;
      case 108:
        if (fatto && in.azienda && in.poderi) {
          r.esito(run(code));
        } else {
          QString t = "       > NON VALUTABILI" +
                      (in.azienda || in.programmato ? "         Azienda :" + in.aziendaTesto
                                                    : QString("         Azienda NON SELEZIONATA")) +
                      "\r\n";
          if (!in.poderi) t += "         Nessun Appezzamento Selezionato\r\n";
          r.nonValutabile(code, t);
        }
        r.richiesto(code);
        break;
      case 109:
        if (fatto && in.coltura)
          r.esito(run(code));
        else
          r.nonValutabile(code, "       > NON VALUTABILE         Coltura NON SELEZIONATA");
        r.richiesto(code);
        break;
    }
  }
  // One failed verdict is enough for KO. The label has exactly the form
  // ValoriTrattamentoNonAmmessi accepts for the note, such as "CTR OK - QTA NV", so the two must
  // change together.
  const bool ko = o.verdetti.contains("False");
  o.etichetta = QString(ko ? "CTR KO - " : "CTR OK - ") + o.qta;
  o.imgOk = ko ? "Ko.png" : "Ok.png";
  o.imgStock = o.qta == "QTA KO" ? "Ko.png" : o.qta == "QTA OK" ? "Ok.png" : "PGiallo.png";
  return o;
}

QString ReportHtml(const QList<RigaReport>& righe) {
  QString h;
  for (const RigaReport& r : righe) {
    // Escaping comes before the line breaks are replaced, or the inserted br tags would be escaped
    // as well.
    QString t = r.testo.toHtmlEscaped();
    t.replace("\r\n", "<br>").replace("\n", "<br>");
    // Spaces kept as typed (the results are indented) yet free to break a
    // line: a narrow report wraps between words, never inside one.
    const QString ws = "white-space:pre-wrap;";
    switch (r.tipo) {
      case RigaReport::Titolo:
        h += "<span style=\"" + ws + "color:#ffffff\">" + t + "</span>";
        break;
      case RigaReport::Esito:
        h += "<span style=\"" + ws + "color:" + (r.verde ? "#008000" : "#ff0000") + ";font-weight:bold\">" + t +
             "</span>";
        break;
      case RigaReport::NonValutabile:
        h += "<span style=\"" + ws + "color:#00ffff\">" + t + "</span>";
        break;
      case RigaReport::NonRichiesto:
        h += "<span style=\"" + ws + "color:#ffff00\">" + t + "</span>";
        break;
    }
    h += "<br><br>";
  }
  return h;
}

// A failed row carries no name of its own check, so the last title seen stands for it. A check
// with two failed rows is listed once.
QStringList NonSuperati(const QList<RigaReport>& righe) {
  QStringList out;
  QString titolo;
  for (const RigaReport& r : righe) {
    if (r.tipo == RigaReport::Titolo) titolo = r.testo;
    if (r.tipo == RigaReport::Esito && !r.verde && !out.contains(titolo)) out << titolo;
  }
  return out;
}

QString ReportConNonSuperati(const QList<RigaReport>& righe) {
  QString html = ReportHtml(righe);
  const QStringList falliti = NonSuperati(righe);
  if (!falliti.isEmpty()) {
    html += "<span style=\"color:#ff0000;font-weight:bold\">NON SUPERATI:";
    for (const QString& f : falliti) html += "<br>" + f.toHtmlEscaped();
    html += "</span>";
  }
  return html;
}

// ---------------------------------------------------------------- saving

double R2(double v) { return std::round(v * 100.0) / 100.0; }

// Splits the window's totals over one estate by its part of the area. With 2500 of 10000 square
// metres, a quantity of 8 becomes 2 and a cost of 100 becomes 25; a markup of 10 makes the price
// 27.5. A planned row takes the whole, with a share of 1.
QuoteRigaOut QuoteRiga(const QuoteRigaIn& in) {
  QuoteRigaOut o;
  // An area of 0 shares nothing instead of dividing by zero.
  o.quota = in.programmato ? 1.0 : (in.areaMostrata > 0 ? in.areaPodere / in.areaMostrata : 0.0);
  o.qtaTot = R2(in.qtaTotale * o.quota);
  // Uses the full quantity and the full area, so the rate is the same for each estate's row.
  o.qtaHa = in.areaMostrata > 0 ? R2(in.qtaTotale / (in.areaMostrata / 10000.0)) : 0.0;
  o.costo = R2(in.costoTotale * o.quota);
  o.prezzo = o.costo + o.costo * in.ricarico / 100.0;
  o.filari = R2(in.filari * o.quota);
  // Works from the unrounded share: 20 per 100 g on a share of 2 gives 400.
  if (in.rame100g > 0 && in.qtaTotale > 0) o.grRame = in.rame100g / 100.0 * (in.qtaTotale * o.quota) * 1000.0;
  return o;
}

// 3 of 3 gives "TUTTI-3-3" and 2 of 3 gives "PARZIALE-2-3". The validation below rebuilds the text
// with this function, so a change of format reaches both.
QString TestoTuttiApz(int spuntati, int totali) {
  return (spuntati >= totali ? "TUTTI-" : "PARZIALE-") + QString::number(spuntati) + "-" + QString::number(totali);
}

// Compares whole numbers, not text, so estate 1 is not found in a list that holds only 12. Quotes
// around the ids are dropped first.
bool ContienePodere(const QString& poderiIds, int podere) {
  for (const QString& p : QString(poderiIds).remove('"').split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    // The ok test matters for estate 0: toInt also returns 0 for text that is not a number.
    if (p.trimmed().toInt(&ok) == podere && ok) return true;
  }
  return false;
}

// Three names joined by "|", which the save splits again into a list. Account and model are padded
// to four digits, so account 7 and model 12 appear as 0007 and 0012 around the date.
QString getBuildnameDosaggiPDF(int account, const QDate& data, int modello) {
  const QString base = QString("%1.%2.%3.")
                           .arg(account, 4, 10, QChar('0'))
                           .arg(data.toString("yyyy.MM.dd"))
                           .arg(modello, 4, 10, QChar('0'));
  return base + "ha_atr.pdf|" + base + "atr_ha.pdf|" + base + "qta_lu.pdf";
}

// Applies per-hectare rates to an actual area. A rate of 2 on 5000 square metres gives 1; at a
// unit cost of 10 and a markup of 10 the cost is 10 and the price 11. The cost follows the rounded
// quantity, so the two stored values agree.
ConfermaRigaOut ConfermaRiga(const ConfermaRigaIn& in) {
  ConfermaRigaOut o;
  o.qtaTot = R2(in.qtaHa * in.area / 10000.0);
  o.costo = R2(in.costoUm * o.qtaTot);
  o.prezzo = o.costo + o.costo * in.ricarico / 100.0;
  // No area or no speed gives 0, not a division error.
  o.filari = in.areaMostrata > 0 ? R2(in.filariMostrati / in.areaMostrata * in.area) : 0.0;
  // 1550 of rows at speed 5 gives 0.31.
  o.ore = in.velocita > 0 ? o.filari / in.velocita / 1000.0 : 0.0;
  // Scales the planned copper to the area treated: 400 planned on 10000 becomes 200 on 5000. A
  // value of zero or less passes through unchanged.
  if (in.grRame > 0)
    o.grRame = in.superficieProg > 0 ? in.grRame * in.area / in.superficieProg : 0.0;
  else
    o.grRame = in.grRame;
  return o;
}

QString RigaRiepilogo(int prodotto, bool fito, const QString& descrizione) {
  return QString("%1").arg(prodotto, 4, 10, QChar('0')) + (fito ? "- FI -  " : "- FE -  ") + descrizione.left(15);
}

// The text must match a key exactly; anything else gives an empty file name.
QString FotoClima(const QString& condizioni) {
  static const QHash<QString, QString> foto = {
      {"SOLEGGIATO", "36.png"}, {"COPERTO", "28.png"}, {"NUVOLOSO", "26.png"}, {"MOLTO NUVOLOSO", "09.png"}};
  return foto.value(condizioni);
}

// Rounds first, then clamps, so a missing value read as 0 lands on the bar's minimum.
int ValoreBarra(double v) { return std::clamp(static_cast<int>(std::lround(v)), kBarraMin, kBarraMax); }

const QStringList kCondizioniClima = {"SOLEGGIATO", "COPERTO", "NUVOLOSO", "MOLTO NUVOLOSO"};
const QStringList kStadiVegetazione = {"20", "40", "60", "80", "100"};
// The two spaces in the last entry are part of the value; closing them up would make it a
// different text.
const QStringList kTipiSuperficie = {"AREA TOTALE", "AREA BUFFER", "AREA  NON BUFFER"};

// Returns one line for each value refused; an empty result means all were accepted.
QString ValoriTrattamentoNonAmmessi(const ValoriTrattamento& v) {
  QString lines;
  // Equal flags mean both products or neither, and both cases are refused.
  if (v.fito == v.ferti) lines += "- Prodotto: serve un fitofarmaco oppure un fertilizzante\r\n";
  // A typed quantity leaves the percentage it makes, decimals and all, below the bar's 1.
  if (!v.percFito.isNull() && v.percFito.toDouble() <= 0)
    lines += "- % Prodotto: " + v.percFito.toString() + " non è maggiore di 0\r\n";
  else
    lines += FuoriIntervallo("% Prodotto", v.percFito, 0, kBarraMax);
  lines += FuoriIntervallo("% Acqua", v.acqua, kBarraMin, kBarraMax);
  lines += FuoriIntervallo("% Velocità", v.velocita, kBarraMin, kBarraMax);
  lines += FuoriElenco("% Prodotto (vegetazione)", v.vegetazione, kStadiVegetazione);
  lines += FuoriElenco("Tipo Superficie", v.tipoSuperficie, kTipiSuperficie);
  if (v.fatto) {
    lines += FuoriElenco("Condizioni Climatiche", v.condizioniClima, kCondizioniClima);
    // The stored word must agree with the kind of product the row holds, not merely be one of the
    // two.
    lines += FuoriElenco("Fito/Ferti", v.fitoFerti, {v.fito ? "FITO" : "FERTI"});
    static const QRegularExpression apz("^(TUTTI|PARZIALE)-(\\d+)-(\\d+)$");
    const QRegularExpressionMatch m = apz.match(v.tuttiApz);
    // Matching the pattern is not enough: "TUTTI-2-3" has the right shape, but rebuilding it from
    // its counts gives "PARZIALE-2-3", so it is refused. An empty text is accepted.
    if (!v.tuttiApz.isEmpty() && (!m.hasMatch() || TestoTuttiApz(m.captured(2).toInt(), m.captured(3).toInt()) != v.tuttiApz))
      lines += "- Appezzamenti: \"" + v.tuttiApz + "\" non è un conteggio valido\r\n";
  }
  static const QRegularExpression verdetto("^CTR (OK|KO) - QTA (OK|KO|NV|NR)$");
  if (!v.note.isEmpty() && !verdetto.match(v.note).hasMatch())
    lines += "- Esito Controlli: \"" + v.note + "\" non è un esito dei controlli\r\n";
  if (v.note2.size() > kNote2Max)
    lines += "- Note: massimo " + QString::number(kNote2Max) + " caratteri\r\n";
  return lines;
}
