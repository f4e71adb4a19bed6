/*
 * Turns the plain values of the harvest forms into totals, codes, notes, error texts and filter
 * conditions, keeping no state between calls. The checks return text, and an empty result means
 * there is nothing to report, so their results can be joined or tested directly. Numbers typed by
 * the user pass through different readers with different ideas of the point: DiscNumber drops it
 * as a thousands mark, while ReadWeight takes it as the decimal one. The filter functions build
 * conditions from the criteria that are set and return an empty text when none is.
 */
#include "HarvestRules.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>

#include "CFPText.h"

namespace harvest {

namespace {
bool Filled(const QString& t) { return !t.trimmed().isEmpty(); }
QString Line(const QString& label) { return "- " + label + "\r\n"; }
// An invalid date would give an empty literal, so the filters test isValid before calling this.
QString DateLit(const QDate& d) { return "'" + d.toString("dd.MM.yyyy") + "'"; }
// Doubles the apostrophes so that the text stays one literal: D'Asti becomes 'D''Asti'.
QString Quoted(const QString& t) {
  QString s = t;
  return "'" + s.replace("'", "''") + "'";
}
}  // namespace

// "1.234,50 €" loses its point and euro sign, then the comma becomes a point: 1234.5. As the point
// counts as a thousands mark, "12.5" reads as 125.
double DiscNumber(const QString& text) {
  QString t = text.trimmed();
  t.remove('.');
  t.remove(QChar(0x20AC));
  t = t.trimmed();
  bool ok = false;
  const double v = QString(t).replace(',', '.').toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

QString FormatInt(double v) { return ftosNdec(RoundHalfAwayFromZero(v, 0), 0); }

// With yield 100 at 45,50 and excess 20 at 30, the base is 4550 and the excess 600 euro per
// hectare; 5150 over 120 quintals is 42.92, shown as 43.
DiscTotals Calcola(const DiscInput& in) {
  DiscTotals t;
  // Leaves computed false and the texts empty, which tells "not calculated" apart from a total of
  // zero.
  if (!in.varietaScelta || !in.annoImpostato || !Filled(in.resaAnno)) return t;
  t.computed = true;
  if (Filled(in.resaAnno) && Filled(in.euroQle)) {
    t.euroBaseHa = RoundHalfAwayFromZero(DiscNumber(in.resaAnno) * DiscNumber(in.euroQle), 2);
    t.euroBaseHaText = FormatInt(t.euroBaseHa);
  }
  if (Filled(in.resaSupero) && Filled(in.euroQleSupero)) {
    t.euroSuperoHa = DiscNumber(in.resaSupero) * DiscNumber(in.euroQleSupero);
    t.euroSuperoHaText = FormatInt(t.euroSuperoHa);
  }
  // An empty excess reads as 0, so the totals hold with the base yield alone.
  t.totale = RoundHalfAwayFromZero(DiscNumber(in.resaAnno) + DiscNumber(in.resaSupero), 2);
  t.totale1 = RoundHalfAwayFromZero(DiscNumber(in.resaAnno1) + DiscNumber(in.resaSupero1), 2);
  t.totale2 = RoundHalfAwayFromZero(DiscNumber(in.resaAnno2) + DiscNumber(in.resaSupero2), 2);
  t.totaleText = ftos(t.totale);
  t.totale1Text = ftos(t.totale1);
  t.totale2Text = ftos(t.totale2);
  t.euroHa = t.euroBaseHa + t.euroSuperoHa;
  t.euroHaText = FormatInt(t.euroHa);
  // No yield, no average: the division has nothing to share out.
  t.avg = t.totale == 0 ? 0 : RoundHalfAwayFromZero(RoundHalfAwayFromZero(t.euroHa / t.totale, 2), 0);
  t.avgText = FormatInt(t.avg);
  return t;
}

const QStringList kDenominazioni = {"DOCG", "DOC", "DOP", "IGT", "NESSUNA"};

QString DenominazioniNonAmmesse(const QString& base, const QString& supero) {
  return FuoriElenco("Denominazione", base, kDenominazioni) +
         FuoriElenco("Denominazione Supero", supero, kDenominazioni);
}

QString DisciplinareMissing(const DiscRecord& r) {
  QString s;
  if (!Filled(r.account)) s += Line("Account");
  if (!Filled(r.anno)) s += Line("Anno Disciplinare");
  if (!Filled(r.descrizione)) s += Line("Descrizione");
  if (!Filled(r.consorzio)) s += Line("Consorzio");
  if (!Filled(r.denominazione)) s += Line("Denominazione");
  if (!Filled(r.resaAnno)) s += Line("Resa Consorzio Base");
  if (!Filled(r.resaAnno1)) s += Line("Resa  Primo Anno");
  if (!Filled(r.resaTotale)) s += Line("Resa Massima Anno");
  if (!Filled(r.euroQle)) s += Line("Euro Q.le ");
  // Here and for the variety, "-1" counts as no choice, just like a blank.
  if (!Filled(r.tipoColtura) || r.tipoColtura.trimmed() == "-1") s += Line("Tipo Coltura ");
  if (!Filled(r.varieta) || r.varieta.trimmed() == "-1") s += Line("Varietà Coltura");
  return s;
}

// Yields are per hectare and areas in square metres, hence the division by 10000: 5000 m² at 100
// quintals give 50, and at 45 euro each 2250.
SimResult Simula(const std::vector<SimGroup>& groups, const DiscInput& in) {
  SimResult r;
  const double anno = stof(in.resaAnno), anno1 = stof(in.resaAnno1);
  const double sup = stof(in.resaSupero), sup1 = stof(in.resaSupero1);
  const double euro = stof(in.euroQle), euroSup = stof(in.euroQleSupero);
  for (const SimGroup& g : groups) {
    // Tells an empty list of groups apart from groups whose yield comes to zero.
    r.any = true;
    const bool primo = g.diffAnno == 1;
    const double qb = (primo ? anno1 : anno) * g.area / 10000.0;
    const double qs = (primo ? sup1 : sup) * g.area / 10000.0;
    r.qliBase += qb;
    r.qliSupero += qs;
    r.euroBase += qb * euro;
    r.euroSupero += qs * euroSup;
  }
  // The totals are taken before the parts are rounded in place. Parts of 0.004 and 0.004 give a
  // total of 0.01, whereas adding them once rounded would give 0.
  r.qliTot = RoundHalfAwayFromZero(r.qliBase + r.qliSupero, 2);
  r.euroTot = RoundHalfAwayFromZero(r.euroBase + r.euroSupero, 2);
  r.qliBase = RoundHalfAwayFromZero(r.qliBase, 2);
  r.qliSupero = RoundHalfAwayFromZero(r.qliSupero, 2);
  r.euroBase = RoundHalfAwayFromZero(r.euroBase, 2);
  r.euroSupero = RoundHalfAwayFromZero(r.euroSupero, 2);
  return r;
}

// Codes without the "R00" prefix or a readable number after it are skipped. No codes give R000001,
// and R000012 gives R000013. The padding does not cut, so after 9999 comes R0010000, which this
// function still reads back as 10000.
QString NextDocCode(const QStringList& usedCodes) {
  qlonglong top = 0;
  for (const QString& c : usedCodes) {
    if (!c.startsWith("R00")) continue;
    bool ok = false;
    const qlonglong n = c.mid(3).trimmed().toLongLong(&ok);
    if (ok && n > top) top = n;
  }
  return "R00" + QString::number(top + 1).rightJustified(4, '0');
}

// Skips just the letter, as the leading zeros do not alter a decimal number; a text that does not
// read gives 0.
int DocNumber(const QString& code) { return code.mid(1).trimmed().toInt(); }

// Identifiers of zero or less count as not chosen. The Babo degrees are not required here;
// RaccoltaBadNumbers checks them when they are filled in.
QString RaccoltaMissing(const RaccoltaForm& f) {
  QString s;
  if (f.proprietaria <= 0) s += Line("Azienda Proprietaria");
  if (f.cheEsegue <= 0) s += Line("Azienda che effettua la raccolta");
  if (f.destinatario <= 0) s += Line("Destinatario Raccolto");
  if (f.disciplinare <= 0) s += Line("Disciplinare");
  if (!Filled(f.tipoRaccolta)) s += Line("Tipo Raccolta");
  if (!Filled(f.numeroDoc)) s += Line("Numero Documento");
  if (f.tipoColtura <= 0) s += Line("Tipo Coltura");
  if (f.varieta <= 0) s += Line("Varietà Coltura");
  if (!Filled(f.qli)) s += Line("Quintali");
  if (!f.anyPlot) s += Line("In Quali Appezzamenti hai Raccolto");
  return s;
}

const QStringList kTipiRaccolta = {"MECCANICA", "MANUALE"};

QString RaccoltaNonAmmessa(const RaccoltaForm& f) { return FuoriElenco("Tipo Raccolta", f.tipoRaccolta, kTipiRaccolta); }

namespace {
// Points are accepted just as thousands marks before groups of three digits: "1.234,5" and
// "1234,5" pass, "12.5" and an empty text do not.
bool ReadsAsNumber(const QString& t) {
  static const QRegularExpression re("^-?[0-9]{1,3}(\\.[0-9]{3})*(,[0-9]+)?$|^-?[0-9]+(,[0-9]+)?$");
  return re.match(t.trimmed()).hasMatch();
}
}  // namespace

QString RaccoltaBadNumbers(const RaccoltaForm& f) {
  if (!ReadsAsNumber(f.qli)) return "'" + f.qli + "' non è un numero valido (Quintali)";
  if (Filled(f.babo) && !ReadsAsNumber(f.babo)) return "'" + f.babo + "' non è un numero valido (Gradi Babo)";
  return {};
}

QString RaccoltaSummary(const QString& proprietaria, const QDate& dataDoc, const QString& numero,
                        const QString& qli, const QString& destinatario) {
  return proprietaria + " -> " + dataDoc.toString("dd/MM/yyyy") + " " + "N. " + numero + "  Q.li " + qli + " " +
         destinatario;
}

// Clicking an item that was ticked leaves it unticked, so the result may hold no tick at all; an
// index out of range also clears the list.
std::vector<bool> MonoCheck(const std::vector<bool>& ticks, int index) {
  std::vector<bool> out(ticks.size(), false);
  if (index >= 0 && index < int(ticks.size())) out[index] = ticks[index];
  return out;
}

QString KgToQliText(const QString& kgCell) { return ftos(stof(kgCell) / 100.0); }

// Trailing zeros are dropped: 1250.0 gives "1250" and 12.5 gives "12,5".
QString GeneralNumber(double v) {
  QString s = QString::number(v, 'g', 15);
  return s.replace('.', ',');
}

// The marker already in the note stops a second one, so after several corrections the note still
// shows the weight before the first.
QString CorrectedWeightNote(const QString& note, double oldKg) {
  if (note.contains("PESO ORIGINALE")) return note;
  return note + " PESO ORIGINALE " + GeneralNumber(oldKg);
}

QString CancelledNote(const QString& note) {
  if (note.contains("ANNULLATO ")) return note;
  return "ANNULLATO " + note;
}

// Removes the marker wherever it occurs in the note, working on a copy because remove changes the
// string it is called on.
QString ReactivatedNote(const QString& note) { return QString(note).remove("ANNULLATO "); }

// "12.5", "12," and ",5" are read. "1.234,5" is refused, since its point becomes a second comma,
// and so is a minus sign.
std::optional<double> ReadWeight(const QString& text) {
  QString t = text.trimmed();
  t.replace('.', ',');
  static const QRegularExpression re("^[0-9]+(,[0-9]*)?$|^,[0-9]+$");
  if (!re.match(t).hasMatch()) return std::nullopt;
  return t.replace(',', '.').toDouble();
}

// The delivery must name this one place, as "0003" for 3; a list of several does not match. The
// tolerance is half a kilogram, so 1250 kg matches 12.5 quintals. The validity test keeps two
// missing dates from counting as equal.
bool WeightMatchesDelivery(const QDate& dataWeight, int luogo, double kg, const QDate& dataRaccolto,
                           const QString& luoghiIds, double qli) {
  return dataWeight.isValid() && dataWeight == dataRaccolto && luoghiIds.trimmed() == Id4(luogo) &&
         std::fabs(kg / 100.0 - qli) < 0.005;
}

QString RaccoltaFilterText(const RaccoltaFilter& f) {
  // Starting from TRUE lets each condition begin with AND whichever comes first; if nothing was
  // added, the last line returns an empty text. Both ends of the period are included.
  QString s = "TRUE ";
  if (f.from.isValid()) s += " AND DATA_DOC >= " + DateLit(f.from);
  if (f.to.isValid()) s += " AND DATA_DOC <= " + DateLit(f.to);
  if (f.azienda > 0) s += " AND AZIENDA_PROPRIETARIA = " + QString::number(f.azienda);
  if (f.disciplinare > 0) s += " AND DISCIPLINARE = " + QString::number(f.disciplinare);
  if (f.destinatario > 0) s += " AND DESTINATARIO_PRODOTTO = " + QString::number(f.destinatario);
  if (!f.numeroDoc.trimmed().isEmpty()) s += " AND NUMERO_DOC = " + Quoted(f.numeroDoc.trimmed());
  return s == "TRUE " ? QString() : s;
}

// Joining an empty list gives an empty text, so no starting TRUE is needed here.
QString DiscFilterText(const DiscFilter& f) {
  QStringList c;
  if (f.anno > 0) c << "ANNO_DISCIPLINARE = " + QString::number(f.anno);
  if (f.tipoColtura > 0) c << "TIPO_COLTURA = " + QString::number(f.tipoColtura);
  if (f.varieta > 0) c << "VARIETA_COLTURA = " + QString::number(f.varieta);
  if (f.id > 0) c << "ID = " + QString::number(f.id);
  return c.join(" and ");
}

QString AppFilterText(const AppFilter& f) {
  QString s = "TRUE ";
  if (f.from.isValid()) s += " AND DATA >= " + DateLit(f.from);
  if (f.to.isValid()) s += " AND DATA <= " + DateLit(f.to);
  if (f.luogo > 0) s += " AND LUOGO = " + QString::number(f.luogo);
  // Cancelled weights are told by their deletion date, not by the note; Tutti adds no condition.
  if (f.stato == AppStato::Annullati) s += " AND DATA_ELIMINAZIONE IS NOT NULL";
  if (f.stato == AppStato::NonAnnullati) s += " AND DATA_ELIMINAZIONE IS NULL";
  return s == "TRUE " ? QString() : s;
}

// Pads without cutting: 12345 keeps its five digits.
QString Id4(int id) { return QString::number(id).rightJustified(4, '0'); }

}  // namespace harvest
