#pragma once
// Rules of disciplinari di produzione, harvest delivery documents and app
// harvest weights, as functions of plain values (no widgets, no database).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace harvest {

// ---- disciplinari di produzione

// The yield and price edit texts of the production-disciplinare editor.
struct DiscInput {
  bool varietaScelta = false;
  bool annoImpostato = false;
  QString resaAnno, resaAnno1, resaAnno2, euroQle;
  QString resaSupero, resaSupero1, resaSupero2, euroQleSupero;
};

// The live totals of the editor, as the texts its read-only fields show.
struct DiscTotals {
  bool computed = false;
  double euroBaseHa = 0, euroSuperoHa = 0, euroHa = 0;
  double totale = 0, totale1 = 0, totale2 = 0, avg = 0;
  QString euroBaseHaText, euroSuperoHaText, euroHaText;  // "###,###,##0"
  QString totaleText, totale1Text, totale2Text;           // "###,###,##0.00"
  QString avgText;                                        // whole euro
};

// Number of an edit text: every "." and "€" removed, comma decimals; 0 when
// the text does not read.
double DiscNumber(const QString& text);
// "###,###,##0": whole number with thousands points, halves away from zero.
QString FormatInt(double v);
// The live totals; not computed without variety, year or full base yield.
DiscTotals Calcola(const DiscInput& in);

// What the required-values check reads of a disciplinare.
struct DiscRecord {
  QString account, anno, descrizione, consorzio, denominazione;
  QString resaAnno, resaAnno1, resaTotale, euroQle, tipoColtura, varieta;
};
// The "- ..." lines of what is missing, in the order shown.
QString DisciplinareMissing(const DiscRecord& r);

// The denominations the editor offers for the base and for the excess.
extern const QStringList kDenominazioni;  // "DOCG", "DOC", "DOP", "IGT", "NESSUNA"
// "- ..." lines of the denominations the editor's lists do not hold (a row
// with one opens with that field blank); empty when both are offered.
QString DenominazioniNonAmmesse(const QString& base, const QString& supero);

// One group of plots of the simulation: planted area (m²) and age.
struct SimGroup {
  double area = 0;
  int diffAnno = 0;
};
struct SimResult {
  bool any = false;
  double qliBase = 0, qliSupero = 0, qliTot = 0;
  double euroBase = 0, euroSupero = 0, euroTot = 0;
};
// The yields on screen over the groups: age 1 takes the first-year yields,
// every other age the full ones.
SimResult Simula(const std::vector<SimGroup>& groups, const DiscInput& in);

// ---- delivery documents

// The next document code after the highest number used ("R00" + 4 digits).
QString NextDocCode(const QStringList& usedCodes);
// The document number of a code, used in file names: R000012 gives 12.
int DocNumber(const QString& code);

// What the editor's missing-data check reads.
struct RaccoltaForm {
  int proprietaria = 0, cheEsegue = 0, trasporta = 0, destinatario = 0, disciplinare = 0;
  int annoDisciplinare = 0, tipoColtura = 0, varieta = 0;
  QString tipoRaccolta, numeroDoc, ora, qli, babo, note, raggruppamento;
  QDate dataRaccolto, dataDoc;
  QString luoghiIds, poderiIds, appezzamentiIds;
  double superficie = 0;
  bool anyPlot = false;
  // The code is a new document's, not yet stored: its first row takes it.
  bool nuovoDocumento = false;
};
QString RaccoltaMissing(const RaccoltaForm& f);
// The kinds of harvest the editor offers.
extern const QStringList kTipiRaccolta;  // "MECCANICA", "MANUALE"
// "- ..." lines of the values the editor's lists do not hold; empty when none.
QString RaccoltaNonAmmessa(const RaccoltaForm& f);
// Quintals or Babo degrees that are not numbers: the error text, else empty.
QString RaccoltaBadNumbers(const RaccoltaForm& f);
// owner -> delivery date N. number  Q.li quintals recipient
QString RaccoltaSummary(const QString& proprietaria, const QDate& dataDoc, const QString& numero,
                        const QString& qli, const QString& destinatario);

// Single-choice lists: after a click on index, the ticks kept (only the
// clicked item, with the state the click gave it).
std::vector<bool> MonoCheck(const std::vector<bool>& ticks, int index);

// Kilograms of an app weight to the quintals text of the form ("12,50").
QString KgToQliText(const QString& kgCell);

// ---- app harvest weights

// The note after a correction: " PESO ORIGINALE " + old weight appended once.
QString CorrectedWeightNote(const QString& note, double oldKg);
// The note of a cancelled and of a reactivated weight.
QString CancelledNote(const QString& note);
QString ReactivatedNote(const QString& note);
// A weight in the general format: no thousands, decimal comma.
QString GeneralNumber(double v);
// A typed weight edit: digits and one comma ("." becomes ","); empty when
// the text is not such a number.
std::optional<double> ReadWeight(const QString& text);

// Whether an app weight matches a delivery row (drawn yellow).
bool WeightMatchesDelivery(const QDate& dataWeight, int luogo, double kg, const QDate& dataRaccolto,
                           const QString& luoghiIds, double qli);

// ---- list filters (client-side filter texts; empty means no filter)
struct RaccoltaFilter {
  QDate from, to;
  int azienda = 0, disciplinare = 0, destinatario = 0;
  QString numeroDoc{};
};
QString RaccoltaFilterText(const RaccoltaFilter& f);

struct DiscFilter {
  int anno = 0, tipoColtura = 0, varieta = 0, id = 0;
};
QString DiscFilterText(const DiscFilter& f);

enum class AppStato { Tutti, Annullati, NonAnnullati };
struct AppFilter {
  QDate from, to;
  int luogo = 0;
  AppStato stato = AppStato::Tutti;
};
QString AppFilterText(const AppFilter& f);

// The four-digit text of an identifier ("0003").
QString Id4(int id);

}  // namespace harvest
