#pragma once
// Rules of inspection variants, yield checks, per-plot yield prints,
// maturation samples and the copy of disciplinari, as functions of plain
// values (no widgets, no database).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace harvest {

// ---- inspection variants

// The disciplinare's values and the granted yields the editor computes from.
struct VarInput {
  double totale = 0;      // RESA_QLI_HA_TOTALE
  double avgEuro = 0;     // EURO_AVG_QLE_HA
  double euroBase = 0;    // EURO_QLE
  double euroSupero = 0;  // EURO_QLE_SUPERO
  double superficie = 0;  // m² of the ticked plots
  double concessaBase = 0, concessaSupero = 0;
};
// Every value as shown, one decimal; each later step reads the rounded value.
struct VarValues {
  double discQliHa = 0, discEurHa = 0, discQliSel = 0, discEurSel = 0;
  double eurHaBase = 0, eurHaSupero = 0, eurHaTot = 0;
  double qliHaTot = 0, qliSelTot = 0, eurSelTot = 0;
  double diffQliHa = 0, diffEurHa = 0, diffQliSel = 0, diffEurSel = 0;
};
VarValues CalcolaVariazione(const VarInput& in);
// "###,###,##0.0"
QString Format1(double v);

// The "- ..." lines of what a variant misses, in the order shown.
QString VariazioneMissing(bool account, bool resaConcessa, bool disciplinare);

// Whether a comma list of four-digit codes holds the identifier (0112 is
// never 12).
bool IdsContain(const QString& ids, int id);

// ---- check per estate

// Plots of one estate or farm grouped by planted area and age.
struct AgeArea {
  double area = 0;
  int age = 0;
};
struct EstateYield {
  double producibili = 0, mq60 = 0, mq100 = 0, mqTotali = 0;
};
// Age 1 takes the first-year total yield, older plots the full one; plots of
// age 0 or less count nothing.
EstateYield ProducibiliPodere(const std::vector<AgeArea>& groups, double resaTotale, double resaTotaleAnno1);
// (delivered − producible) × 100 / producible; outside −100..100 stored as 0,
// and 0 with nothing producible.
double VariazionePerc(double prodotti, double producibili);
// "###,###,##0.00"
QString Format2(double v);
QString ChartTitleQli(double producibili, double prodotti);
QString ChartTitleEuro(double producibili, double prodotti);

// ---- synthetic check
struct SintSpec {
  double resaAnno = 0, resaAnnoSupero = 0, resaAnno1 = 0, resaAnno1Supero = 0;
  double euroQle = 0, euroQleSupero = 0;
};
struct SintRow {
  double mq60 = 0, mq100 = 0, mqTotali = 0;
  double qli60Base = 0, qli100Base = 0, qliBaseTot = 0;
  double qli60Supero = 0, qli100Supero = 0, qliSuperoTot = 0;
  double qliDisciTot = 0;
  double eurQleBase = 0, eurQleSupero = 0, eurTotBase = 0, eurTotSupero = 0, eurTotali = 0;
  double superficieVariazione = 0, superficieDopoVar = 0, qliVariazione = 0, qliDisciDopoVar = 0;
  double eurTotaliVariazione = 0, eurDelta = 0;
  QString note;
};
// One farm and disciplinare: plots by age, and the variants' surface W and
// quintal difference X.
SintRow ReseSinteticoRow(const std::vector<AgeArea>& groups, const SintSpec& spec, double varSuperficie,
                         double varQli);

// ---- per-plot print
struct PlotSpec {
  double resaAnno = 0, resaAnnoSupero = 0, resaAnno1 = 0, resaAnno1Supero = 0;
  double euroQle = 0, euroQleSupero = 0;
};
struct PlotVariant {
  int id = 0;
  QString appezzamentiIds;
  double concessa = 0;  // QLI_HA_VERBALE
};
struct PlotRow {
  double qliHaBase = 0, qliHaSupe = 0;  // yields for the plot's age
  double qliBase = 0, eurBase = 0, qliSupe = 0, eurSupe = 0, qliTot = 0, eurTot = 0;
  double avg = 0;
  bool variant = false;
  double verbHaBase = 0, verbBase = 0, verbEurBase = 0;
  double verbHaSupe = 0, verbSupe = 0, verbEurSupe = 0;
  double verbTot = 0, verbEurTot = 0, deltaQli = 0, deltaEur = 0;
  double prodBase = 0, prodEurBase = 0, prodSupe = 0, prodEurSupe = 0, prodTot = 0, prodEurTot = 0;
  QString note;
};
// Every value rounded to two decimals; the first variant (lowest id first)
// that lists the plot and grants it base quintals applies.
PlotRow PerPlotRow(double superficie, int age, const PlotSpec& spec, int plotId,
                   const std::vector<PlotVariant>& variants);

// ---- maturation
QString MaturazioneUM(const QString& fattore);
QString MaturazioneMissing(bool luogo, bool tipoColtura, bool varieta, bool fattore, bool valore);
// The factors a sample measures, as the entry offers them.
extern const QStringList kFattoriMaturazione;  // "ZUCCHERI", "ACIDITA", "MALICO", "TARTARICO"
// "- ..." lines of a factor the entry does not offer and of a unit that is
// not its factor's; empty when none.
QString MaturazioneNonAmmessa(const QString& fattore, const QString& um);
// The typed value ("180", "6,5", "6.5"); empty when it is not a number.
std::optional<double> MaturazioneValore(const QString& text);
QString MaturazioneTitle(int anno, const QString& nomeLuogo);

// ---- copy of disciplinari

// The copy's name: the source year replaced everywhere, else a blank and the
// new year appended; at most 64 characters.
QString NomeCopiaDisciplinare(const QString& nome, int annoOrigine, int annoNuovo);
// The answer of the year box: a whole number, else empty.
std::optional<int> AnnoDigitato(const QString& answer);

}  // namespace harvest
