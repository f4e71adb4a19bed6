/*
 * Turns the planned-treatments selection into SQL conditions, words the dialogs for deleting and
 * updating planned rows, and does the arithmetic of the needs simulator. TpHasFilter, TpFilter and
 * TpWhere read the same selection, so a new field has to go into all three. For a simulation,
 * SimProdottoDellaRiga reads a planned row's product, and SimRigaFitoAppo joins it with a farm,
 * its stock and the contractor totals into one row. For the chart, SimBarre makes the bars that
 * SimBarreOk judges and SimEtichette labels. The functions work on the values passed in and keep
 * no state between calls.
 */
#include "QdcProgRules.h"

#include <QRegularExpression>

#include "CFP.h"
#include "CFPText.h"

const char* const kTuttiTrProgr = "TUTTI TR PROGR.";
const char* const kTpAnnullaEventi =
    "CANCELLANDO\r\nIL TRATTAMENTO PROGRAMMATO\r\nVerranno ANNULLATI anche \r\ni Trattamenti da APP\r\n"
    "Non ancora Importati\r\nVuoi Proseguire ?";
const char* const kSimMancantiTitolo = "Per procedere sono devi completare con\r\n";

namespace {

// The item's code must parse whole as an int. On failure toInt leaves 0 in id, so callers test the
// result before using it.
bool intCode(const QString& item, int* id) {
  bool ok = false;
  *id = QdcItemCode(item).toInt(&ok);
  return ok;
}

// QString compares itself with the char pointer by text, not by address.
bool modelloScelto(const TpSelezione& s) {
  return !s.modello.trimmed().isEmpty() && s.modello != kTuttiTrProgr;
}

bool annoValido(const QString& anno, int* y) {
  bool ok = false;
  *y = anno.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

// A code or year that does not parse still counts as a condition here, because the filters turn it
// into FALSE.
bool TpHasFilter(const TpSelezione& s) {
  return modelloScelto(s) || !s.mese.isEmpty() || QdcProdottoKind(s.prodottoText) != QdcProdotto::None ||
         !s.avversita.isEmpty() || !s.principioAttivo.isEmpty() || !s.coltura.trimmed().isEmpty() ||
         !s.anno.trimmed().isEmpty();
}

QString TpFilter(const TpSelezione& s) {
  // The leading TRUE lets each condition start with AND and keeps the filter valid when nothing is
  // selected.
  QString f = "TRUE ";
  int id = 0;
  // A chosen model without a numeric code adds FALSE, so the list comes up empty instead of
  // silently unfiltered. Crop and year follow the same rule.
  if (modelloScelto(s))
    f += intCode(s.modello, &id) ? " AND TIPO_TRATTAMENTO = " + QString::number(id) : " AND FALSE";
  if (!s.mese.isEmpty()) f += " AND MESE = " + FilterQuote(s.mese);
  switch (QdcProdottoKind(s.prodottoText)) {
    case QdcProdotto::Fito:
      f += " AND FITOFARMACO = " + QString::number(QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::Ferti:
      f += " AND FERTILIZZANTE = " + QString::number(QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::None:
      break;
  }
  if (!s.avversita.isEmpty()) f += " AND AVVERSITA = " + FilterQuote(s.avversita);
  if (!s.principioAttivo.isEmpty()) f += " AND PRINCIPIO_ATTIVO = " + FilterQuote(s.principioAttivo);
  if (!s.coltura.trimmed().isEmpty())
    f += intCode(s.coltura, &id) ? " AND TIPO_COLTURA = " + QString::number(id) : " AND FALSE";
  // The year is sought as text inside DATA: " 2021 " becomes DATA LIKE '%2021%'. TpWhere compares
  // the extracted year instead.
  if (!s.anno.trimmed().isEmpty())
    f += annoValido(s.anno, &id) ? " AND DATA LIKE '%" + QString::number(id) + "%'" : " AND FALSE";
  return f;
}

// The text is empty for no selection and otherwise starts with " AND ", so it has to follow an
// existing condition in the statement.
SqlCondition TpWhere(const TpSelezione& s) {
  SqlCondition c;
  // Shared by model, crop and year; each bind call copies it into a QVariant, so a later parse
  // cannot change a value already bound.
  int id = 0;
  // Adds placeholder and value together under one name. Names must differ between conditions,
  // since a second insert would replace the first value; TP_PROD can serve both product kinds
  // because only one case runs.
  auto bind = [&c](const QString& cond, const QString& name, const QVariant& v) {
    c.text += " AND " + cond + " = :" + name;
    c.params.insert(name, v);
  };
  if (modelloScelto(s)) {
    if (intCode(s.modello, &id))
      bind("TIPO_TRATTAMENTO", "TP_MOD", id);
    else
      c.text += " AND FALSE";
  }
  if (!s.mese.isEmpty()) bind("MESE", "TP_MESE", s.mese);
  switch (QdcProdottoKind(s.prodottoText)) {
    case QdcProdotto::Fito:
      bind("FITOFARMACO", "TP_PROD", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::Ferti:
      bind("FERTILIZZANTE", "TP_PROD", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::None:
      break;
  }
  if (!s.avversita.isEmpty()) bind("AVVERSITA", "TP_AVV", s.avversita);
  if (!s.principioAttivo.isEmpty()) bind("PRINCIPIO_ATTIVO", "TP_PA", s.principioAttivo);
  if (!s.coltura.trimmed().isEmpty()) {
    if (intCode(s.coltura, &id))
      bind("TIPO_COLTURA", "TP_TC", id);
    else
      c.text += " AND FALSE";
  }
  if (!s.anno.trimmed().isEmpty()) {
    if (annoValido(s.anno, &id))
      bind("EXTRACT(YEAR FROM DATA)", "TP_ANNO", id);
    else
      c.text += " AND FALSE";
  }
  return c;
}

QString TpDomandaCancella(const QString& prodotto, const QString& azienda, const QString& data) {
  return "Sei SICURO di voler cancellare\r\nIL TRATTAMENTO PROGRAMMATO\r\nProdotto " + prodotto + "\r\n" +
         "dell'Azienda " + azienda + "\r\n" + "Data " + data + " ?";
}

QString TpNotaAnnullata(const QString& nota, const QDate& oggi, int id, const QString& prodotto,
                        const QString& azienda, int maxLen) {
  const QString traccia = "  ANN. " + oggi.toString("dd.MM.yyyy") + " TP " + QString::number(id) + " FITO " +
                          prodotto + " AZ. " + azienda;
  // Handled first because left() with a negative count would return the whole note. With maxLen
  // 100, a trace of 60 characters leaves room for the first 40 of the note.
  if (traccia.size() >= maxLen) return traccia.left(maxLen);
  return nota.left(maxLen - traccia.size()) + traccia;
}

QString TpDomandaAggiorna(const QString& modello, const QString& data) {
  return QString("Vuoi AGGIORNARE\r\n") + "I TRATTAMENTI PROGRAMMATI" + "\r\n" + "Del Modello " + modello + "\r\n" +
         "Dalla Data " + data + " ?" + "\r\n";
}

QString TpAggiornati(const QString& modello) {
  return "Aggiornati i Trattamenti Programmati\r\ndel  MODELLO " + modello;
}

double SuperficieDaEtichetta(const QString& text) {
  QString digits = text;
  // Thousands separators and units go, so "25.000 mq" becomes "25000". The label must hold whole
  // metres, as decimals would join the other digits. A minus sign after a digit makes the parse
  // fail, which gives 0.
  digits.remove(QRegularExpression("[^0-9-]"));
  bool ok = false;
  const double v = digits.toDouble(&ok);
  return ok ? v : 0;
}

QString SimTitolo(SimPeriodo p, const QDate& d) {
  switch (p) {
    case SimPeriodo::Giorno:
      return "GIORNO " + d.toString("dd.MM.yyyy");
    case SimPeriodo::Mese:
      return "MESE DI " + QString::number(d.month());
    // The year leaves the switch for the final return, so every path returns a title.
    case SimPeriodo::Anno:
      break;
  }
  return "ANNO " + QString::number(d.year());
}

// 2 of 5 gives "PARZIALE-2-5", and 0 of 0 gives "TUTTI-0-0". SimNomiScelti searches this text for
// "PARZIALE", so the word must stay the same in both.
QString SimCopertura(int scelti, int totale) {
  // More chosen than counted (plots of another crop) still covers them all.
  return QString(scelti >= totale ? "TUTTI-" : "PARZIALE-") + QString::number(scelti) + "-" +
         QString::number(totale);
}

QString SimNomiScelti(const QString& copertura, int scelti, const QStringList& nomi) {
  // Nothing chosen out of 5 is "PARZIALE-0-5" in coverage, yet it reads "TUTTI" here.
  if (!copertura.contains("PARZIALE") || scelti <= 0) return "TUTTI";
  return QString(nomi.join(",")).replace('"', ' ');
}

// The first two flags say that a choice is present, the last that one is missing, hence the
// opposite test.
QString SimMancanti(bool azienda, bool appezzamenti, bool terzistaMancante) {
  QString m;
  if (!azienda) m += "- Azienda\r\n";
  if (!appezzamenti) m += "- Appezzamenti\r\n";
  if (terzistaMancante) m += "- Azienda TERZISTA\r\n";
  return m;
}

// "0012-Vigna-Nord" gives "VIGNA"; an item without a dash gives an empty name.
QString SimNomeAzienda(const QString& item) { return item.section('-', 1, 1).trimmed().toUpper(); }

double SimDaOrdinare(double fabbisogno, double giacenza) {
  const double d = fabbisogno - giacenza;
  return d >= 0 ? d : 0;
}

double Round2(double v) { return RoundHalfAwayFromZero(v, 2); }

// With 2 per hectare, 10 hectares, 5 in stock and a unit cost of 3, the need is 20, the order 15
// and the cost 45. Only the cost is rounded.
SimTerzista SimCalcoloTerzista(double qtaHa, double ettari, double giacenza, double costoUm) {
  SimTerzista t;
  t.fabbisogno = qtaHa * ettari;
  t.daOrdinare = SimDaOrdinare(t.fabbisogno, giacenza);
  t.costo = Round2(costoUm * t.daOrdinare);
  return t;
}

QList<SimBarra> SimBarre(const QList<SimProdotto>& prodotti) {
  QList<SimBarra> out;
  int k = 0;
  for (const SimProdotto& p : prodotti) {
    ++k;
    const QString nome = p.nome.left(5);
    // Product 1 takes levels 3, 4, 5 and product 2 takes 8, 9, 10, leaving two empty levels
    // between groups. Ids come from the list size and so have no gaps.
    out.append({int(out.size()) + 1, 5 * k - 2, nome + "(N)", p.fabbisogno});
    out.append({int(out.size()) + 1, 5 * k - 1, nome + "(M)", p.giacenza});
    // Stock minus need, so a shortage is negative; SimBarreOk relies on this sign and on the "(D)"
    // ending.
    out.append({int(out.size()) + 1, 5 * k, nome + "(D)", p.giacenza - p.fabbisogno});
  }
  return out;
}

bool SimBarreOk(const QList<SimBarra>& barre) {
  for (const SimBarra& b : barre)
    if (b.nome.endsWith("(D)") && b.valore < 0) return false;
  return true;
}

QString SimListaIds(const QList<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return s.join(',');
}

// Reads back what SimListaIds writes. Order and duplicates are kept, and a number too large for an
// int is dropped.
QList<int> SimIdsDaTesto(const QString& text) {
  QList<int> ids;
  for (const QString& s : text.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = s.trimmed().toInt(&ok);
    if (ok) ids << id;
  }
  return ids;
}

SimProdottoRiga SimProdottoDellaRiga(const QVariantMap& riga) {
  // A column absent from the map also reads as null, so such a row is taken as a fertiliser.
  const bool fito = !riga.value("FITOFARMACO").isNull();
  SimProdottoRiga p;
  p.kind = fito ? "FITO" : "FERTI";
  p.id = riga.value(fito ? "FITOFARMACO" : "FERTILIZZANTE").toInt();
  p.nome = riga.value(fito ? "F_DESC" : "FE_DESC").toString();
  p.um = riga.value(fito ? "F_UM" : "FE_UM").toString();
  p.costo = riga.value(fito ? "F_COSTO" : "FE_COSTO").toDouble();
  // Kept as a QVariant so that a null dose stays null in QTA_MAX_HA instead of turning into 0.
  p.doseMax = riga.value(fito ? "F_DOSE" : "FE_DOSE");
  p.avversita = fito ? riga.value("AVVERSITA").toString() : QString("FERTILIZZANTE");
  p.qtaHa = riga.value("QTA_HA").toDouble();
  return p;
}

namespace {
QString taglia(const QString& s, int n) { return s.left(n); }
QVariant nullSeVuoto(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
}  // namespace

QVariantMap SimRigaFitoAppo(const SimScelte& s, const QVariantMap& riga, const SimProdottoRiga& p,
                            const SimFattoria& f, double giacenza, const SimTerzista& t, double costoTotale) {
  // The same coverage text is stored in the row and decides the names, so the two agree.
  const QString copPod = SimCopertura(int(f.poderi.size()), f.nPoderi);
  const QString copApz = SimCopertura(int(f.appezzamenti.size()), f.nAppezza);
  // This farm's own need, whereas t covers the whole selection. With 2 per hectare, 3 hectares and
  // 4 in stock, the total is 6 and the order 2; COSTO_TOTALE prices the 6, VALORE_ORDINE the 2.
  const double qtaTot = p.qtaHa * f.ettari;
  const double daOrdinare = SimDaOrdinare(qtaTot, giacenza);
  // Fills the contractor columns outside contractor mode. Within it, the warehouse id is set only
  // for "TERZISTA"; "TUTTI MAG" gets a fixed name and no id.
  const QVariant nul;
  const bool terz = s.terzista;
  return {
      {"TITOLO", taglia(s.titolo, 120)},
      {"DATA", riga.value("DATA")},
      {"AZIENDA", f.id},
      {"NOME_AZIENDA", taglia(f.nome, 128)},
      {"TIPO_COLTURA", s.coltura},
      {"SUPERFICE", f.ettari * 10000.0},
      {"LUNGHEZZA_FILARI", f.filari},
      {"FITOFARMACO", p.id},
      {"FITO_NOME", taglia(p.nome, 128)},
      {"AVVERSITA", taglia(p.avversita, 128)},
      {"UM_FITO", taglia(p.um, 16)},
      {"COSTO_FITO_UM", p.costo},
      {"COSTO_TOTALE", p.costo * p.qtaHa * f.ettari},
      {"PERC_FITO_EROGATA", riga.value("PERC_FITO_EROGATA")},
      {"QTA_MAX_HA", p.doseMax},
      {"QTA_HA", p.qtaHa},
      {"QTA_TOT", qtaTot},
      {"QTA_TOT_TERZ", terz ? QVariant(t.fabbisogno) : nul},
      {"QTA_DA_ORDINARE_TERZ", terz ? QVariant(t.daOrdinare) : nul},
      {"COSTO_TOT_TERZ", terz ? QVariant(t.costo) : nul},
      {"COSTO_TOT_ORD_TERZ", terz ? QVariant(costoTotale) : nul},
      {"AZIENDA_TERZISTA", terz && s.modo == "TERZISTA" ? QVariant(s.magazzino) : nul},
      {"AZIENDA_TERZISTA_NOME", !terz                   ? nul
                                : s.modo == "TERZISTA"  ? QVariant(taglia(s.magNome, 128))
                                : s.modo == "TUTTI MAG" ? QVariant("TUTTE LE AZIENDE")
                                                        : nul},
      {"QTA_A_MAGAZZINO", giacenza},
      {"QTA_DA_ORDINARE", daOrdinare},
      {"VALORE_ORDINE", daOrdinare * p.costo},
      {"LUOGHI_IDS", nullSeVuoto(taglia(SimListaIds(f.luoghi), 240))},
      {"PODERI_IDS", nullSeVuoto(taglia(SimListaIds(f.poderi), 2000))},
      {"N_PODERI", int(f.poderi.size())},
      {"APPEZZAMENTI_IDS", taglia(SimListaIds(f.appezzamenti), 4000)},
      {"TUTTI_POD", copPod},
      {"TUTTI_APZ", copApz},
      {"PODERI_NOMI", taglia(SimNomiScelti(copPod, int(f.poderi.size()), f.nomiPoderi), 2000)},
      {"APPEZZA_NOMI", taglia(SimNomiScelti(copApz, int(f.appezzamenti.size()), f.nomiAppezza), 640)},
  };
}

QStringList SimEtichette(const QList<SimBarra>& barre) {
  QStringList nomi;
  // Names cut to five characters can coincide: a second product's "RAMEI(N)" at level 8 becomes
  // "RAMEI(N) 8". Levels differ between bars from SimBarre, which tells the repeats apart.
  for (const SimBarra& b : barre) nomi << (nomi.contains(b.nome) ? b.nome + " " + QString::number(b.livello) : b.nome);
  return nomi;
}
