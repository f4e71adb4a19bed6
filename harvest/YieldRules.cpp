/*
 * Turns areas, yields and prices into the figures and texts of the harvest checks. Areas are in m²
 * and yields in quintals per hectare, so a quantity is area × yield / 10000, and euros follow from
 * a price per quintal. No function keeps results between calls, and the row builders fill a fresh
 * struct whose numbers start at 0, so whatever does not apply stays 0. Rounding differs by
 * purpose: CalcolaVariazione rounds at each step, PerPlotRow only what it stores in the row, while
 * the estate and synthetic checks return unrounded sums.
 */
#include "YieldRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "CFPText.h"
#include "HarvestRules.h"

namespace harvest {

namespace {
double R1(double v) { return RoundHalfAwayFromZero(v, 1); }
double R2(double v) { return RoundHalfAwayFromZero(v, 2); }
}  // namespace

QString Format1(double v) { return ftosNdec(v, 1); }
QString Format2(double v) { return ftosNdec(v, 2); }

// A total of 90.06 becomes 90.1, and over 20000 m² gives 180.2, where the unrounded total would
// give 180.1. The line order matters, because totals and differences read fields set above them.
// discEurHa starts from the raw total, not from discQliHa.
VarValues CalcolaVariazione(const VarInput& in) {
  VarValues v;
  const double S = in.superficie;
  v.discQliHa = R1(in.totale);
  v.discEurHa = R1(in.totale * in.avgEuro);
  v.discQliSel = R1(v.discQliHa * S / 10000);
  v.discEurSel = R1(v.discEurHa * S / 10000);
  v.eurHaBase = R1(in.concessaBase * in.euroBase);
  v.eurHaSupero = R1(in.concessaSupero * in.euroSupero);
  v.eurHaTot = R1(v.eurHaBase + v.eurHaSupero);
  v.qliHaTot = R1(in.concessaBase + in.concessaSupero);
  v.qliSelTot = R1(S * v.qliHaTot / 10000);
  v.eurSelTot = R1(v.eurHaTot * S / 10000);
  v.diffQliHa = R1(v.qliHaTot - v.discQliHa);
  v.diffEurHa = R1(v.eurHaTot - v.discEurHa);
  v.diffQliSel = R1(v.qliSelTot - v.discQliSel);
  v.diffEurSel = R1(v.eurSelTot - v.discEurSel);
  return v;
}

QString VariazioneMissing(bool account, bool resaConcessa, bool disciplinare) {
  QString s;
  if (!account) s += "- Account\r\n";
  if (!resaConcessa) s += "- Resa Concessa\r\n";
  if (!disciplinare) s += "- Disciplinare\r\n";
  return s;
}

// Parts are compared as numbers, so "0012, 0112" holds 12 and 112 but not 1. Parts that are not
// numbers are passed over, and an id of 0 or less matches nothing.
bool IdsContain(const QString& ids, int id) {
  if (id <= 0) return false;
  for (const QString& part : ids.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (ok && n == id) return true;
  }
  return false;
}

// With 10000 m² of age 1 and 20000 m² of age 5, a full yield of 100 and a first-year yield of 60
// give 60 + 200 = 260 quintals. Groups without a positive area add nothing.
EstateYield ProducibiliPodere(const std::vector<AgeArea>& groups, double resaTotale, double resaTotaleAnno1) {
  EstateYield y;
  for (const AgeArea& g : groups) {
    if (g.age < 1 || g.area <= 0) continue;
    y.mqTotali += g.area;
    if (g.age == 1) {
      y.mq60 += g.area;
      y.producibili += g.area * resaTotaleAnno1 / 10000;
    } else {
      y.mq100 += g.area;
      y.producibili += g.area * resaTotale / 10000;
    }
  }
  return y;
}

// 120 delivered against 100 producible gives 20; 250 against 100 gives 150, which is out of range
// and becomes 0. Nothing delivered gives exactly -100, which is kept.
double VariazionePerc(double prodotti, double producibili) {
  if (producibili == 0) return 0;
  const double v = (prodotti - producibili) * 100 / producibili;
  return (v < -100 || v > 100) ? 0 : v;
}

QString ChartTitleQli(double producibili, double prodotti) {
  return "RACCOLTA -  Q.LI PRODUCIBILI " + Format2(producibili) + " Q.LI PRODOTTI " + Format2(prodotti) +
         " Q.LI DELTA " + Format2(prodotti - producibili);
}

QString ChartTitleEuro(double producibili, double prodotti) {
  return QString("RACCOLTA -  € PRODUCIBILI ") + Format2(producibili) + " € PRODOTTI " + Format2(prodotti) +
         " € DELTA " + Format2(prodotti - producibili);
}

SintRow ReseSinteticoRow(const std::vector<AgeArea>& groups, const SintSpec& spec, double varSuperficie,
                         double varQli) {
  SintRow r;
  bool counted = false;
  for (const AgeArea& g : groups) {
    if (g.age > 1) {
      r.mq100 += g.area;
      r.qli100Base += g.area * spec.resaAnno / 10000;
      r.qli100Supero += g.area * spec.resaAnnoSupero / 10000;
      counted = true;
    } else if (g.age == 1) {
      r.mq60 += g.area;
      r.qli60Base += g.area * spec.resaAnno1 / 10000;
      r.qli60Supero += g.area * spec.resaAnno1Supero / 10000;
      counted = true;
    }
  }
  r.mqTotali = r.mq60 + r.mq100;
  r.qliBaseTot = r.qli60Base + r.qli100Base;
  r.qliSuperoTot = r.qli60Supero + r.qli100Supero;
  r.qliDisciTot = r.qliBaseTot + r.qliSuperoTot;
  // Prices are filled in only if some group had age 1 or more; otherwise they stay 0 and so do the
  // euro totals.
  if (counted) {
    r.eurQleBase = spec.euroQle;
    r.eurQleSupero = spec.euroQleSupero;
  }
  r.eurTotBase = r.qliBaseTot * r.eurQleBase;
  r.eurTotSupero = r.qliSuperoTot * r.eurQleSupero;
  r.eurTotali = r.eurTotBase + r.eurTotSupero;
  // The surface alone decides whether a variation applies; with 0 here varQli is ignored. The
  // varied value keeps the average price: 200 quintals worth 10000 euros and a varQli of -20 give
  // 50 × 180 = 9000, a delta of -1000.
  if (varSuperficie > 0) {
    r.superficieVariazione = varSuperficie;
    r.superficieDopoVar = r.mqTotali - varSuperficie;
    r.qliVariazione = varQli;
    r.qliDisciDopoVar = r.qliDisciTot + varQli;
    // Nothing producible: no price per quintal to carry over.
    r.eurTotaliVariazione = r.qliDisciTot == 0 ? 0 : r.eurTotali / r.qliDisciTot * (r.qliDisciTot + varQli);
    r.eurDelta = r.eurTotaliVariazione - r.eurTotali;
    r.note = "DISCIPLINARE SOGGETTO A VARIAZIONE SU MQ. " + Format2(varSuperficie) + " VARIAZIONE RESA Q.LI " +
             Format2(varQli) + " RESA CONCESSA Q.LI " + Format2(r.qliDisciTot + varQli);
  } else {
    r.superficieDopoVar = r.mqTotali;
    r.qliDisciDopoVar = r.qliDisciTot;
    r.eurTotaliVariazione = r.eurTotali;
  }
  return r;
}

PlotRow PerPlotRow(double s, int age, const PlotSpec& spec, int plotId, const std::vector<PlotVariant>& variants) {
  PlotRow r;
  const double yb = age == 1 ? spec.resaAnno1 : spec.resaAnno;
  const double ye = age == 1 ? spec.resaAnno1Supero : spec.resaAnnoSupero;
  const double Pb = spec.euroQle, Pe = spec.euroQleSupero;
  // The average price weighs both prices by the full yields, even for a plot of age 1: 80 at 50
  // euros and 20 at 30 give 4600 / 100 = 46. So for a first-year plot eurTot can differ from
  // eurBase + eurSupe.
  const double full = spec.resaAnno + spec.resaAnnoSupero;
  // Without full yields there is no weighted price.
  const double A = full == 0 ? 0 : (spec.resaAnno * Pb + spec.resaAnnoSupero * Pe) / full;
  r.qliHaBase = yb;
  r.qliHaSupe = ye;
  const double Qb = s * yb / 10000, Qe = s * ye / 10000;
  r.qliBase = R2(Qb);
  r.eurBase = R2(Qb * Pb);
  r.qliSupe = R2(Qe);
  r.eurSupe = R2(Qe * Pe);
  r.qliTot = R2(Qb + Qe);
  r.eurTot = R2((Qb + Qe) * A);
  r.avg = R2(A);

  std::vector<PlotVariant> sorted = variants;
  // Sorting a copy makes the lowest id win whatever order the caller passes, and leaves the
  // caller's list untouched.
  std::sort(sorted.begin(), sorted.end(), [](const PlotVariant& a, const PlotVariant& b) { return a.id < b.id; });
  double Vb = 0, Ve = 0, gb = 0, ge = 0, g = 0;
  for (const PlotVariant& v : sorted) {
    if (!IdsContain(v.appezzamentiIds, plotId)) continue;
    // The granted yield fills the base first and the rest goes to the excess. On 5000 m² with a
    // base of 80, a grant of 85 gives 40 and 2.5 quintals; a grant of 70 gives 35 and 0.
    const double b = std::min(v.concessa, yb);
    const double vb = b * s / 10000;
    // A variant without base quintals is skipped, so a later one that lists the plot can still
    // apply.
    if (vb <= 0) continue;
    g = v.concessa;
    gb = b;
    ge = v.concessa - b;
    Vb = vb;
    Ve = ge * s / 10000;
    r.variant = true;
    break;
  }
  if (r.variant) {
    r.verbHaBase = R2(gb);
    r.verbBase = R2(Vb);
    r.verbEurBase = R2(Vb * Pb);
    r.verbHaSupe = R2(ge);
    r.verbSupe = R2(Ve);
    r.verbEurSupe = R2(Ve * Pe);
    r.verbTot = R2(Vb + Ve);
    r.verbEurTot = R2((Vb + Ve) * A);
    r.deltaQli = R2((Vb + Ve) - (Qb + Qe));
    r.deltaEur = R2((Vb + Ve) * A - (Qb + Qe) * A);
    r.note = "Resa Ridotta a " + Format2(g) + " Qli HA";
  }
  // The prod fields take the variant's quantities if one applied, else the ordinary ones, still
  // unrounded so that no rounding builds on another.
  const double pb = r.variant ? Vb : Qb, pe = r.variant ? Ve : Qe;
  r.prodBase = R2(pb);
  r.prodEurBase = R2(pb * Pb);
  r.prodSupe = R2(pe);
  r.prodEurSupe = R2(pe * Pe);
  r.prodTot = R2(pb + pe);
  r.prodEurTot = R2((pb + pe) * A);
  return r;
}

QString MaturazioneUM(const QString& fattore) { return fattore == "ZUCCHERI" ? "g/l" : "meq/l"; }

const QStringList kFattoriMaturazione = {"ZUCCHERI", "ACIDITA", "MALICO", "TARTARICO"};

// The unit is checked only once a factor is given, since the expected unit depends on it.
QString MaturazioneNonAmmessa(const QString& fattore, const QString& um) {
  return FuoriElenco("Fattore", fattore, kFattoriMaturazione) +
         (fattore.isEmpty() ? QString() : FuoriElenco("UM", um, {MaturazioneUM(fattore)}));
}

QString MaturazioneMissing(bool luogo, bool tipoColtura, bool varieta, bool fattore, bool valore) {
  QString s;
  if (!luogo) s += "- Luogo\r\n";
  if (!tipoColtura) s += "- Tipo Coltura\r\n";
  if (!varieta) s += "- Varietà Coltura\r\n";
  if (!fattore) s += "- Tipo Valore\r\n";
  if (!valore) s += "- Valore\r\n";
  return s;
}

// "6,5" reads as 6.5, but "1.234,5" turns into "1.234.5" and is refused, so thousands separators
// are not accepted.
std::optional<double> MaturazioneValore(const QString& text) {
  QString t = text.trimmed();
  t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString MaturazioneTitle(int anno, const QString& nomeLuogo) {
  return "CURVE MATURAZIONE      ANNO " + QString::number(anno) + "   " +
         (nomeLuogo.isEmpty() ? QString(" MEDIA LUOGHI  ") : "LUOGO " + nomeLuogo + "  ");
}

QString NomeCopiaDisciplinare(const QString& nome, int annoOrigine, int annoNuovo) {
  const QString from = QString::number(annoOrigine), to = QString::number(annoNuovo);
  // "DOC 2023" copied from 2023 to 2024 becomes "DOC 2024", and plain "DOC" becomes "DOC 2024"
  // too. The test for a positive year keeps a source year of 0 from replacing each "0" in the
  // name.
  QString n = annoOrigine > 0 && nome.contains(from) ? QString(nome).replace(from, to) : nome + " " + to;
  return n.left(64);
}

std::optional<int> AnnoDigitato(const QString& answer) {
  // Four digits at most keep toInt from overflowing; signs and decimals do not match. "24" stays
  // 24 and is not widened to a century.
  static const QRegularExpression digits("^\\s*\\d{1,4}\\s*$");
  if (!digits.match(answer).hasMatch()) return std::nullopt;
  return answer.trimmed().toInt();
}

}  // namespace harvest
