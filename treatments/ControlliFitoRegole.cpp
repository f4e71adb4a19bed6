/*
 * Decides the checks on values already loaded and words their answers, without touching the
 * database. The Esito functions return report text, in most cases followed by ";" and one or more
 * verdicts, and callers depend on these separators as much as on the words. The small functions at
 * the top are the shared base: they split id lists and ingredient lists, pick the rows of an
 * estate and say whether the treatment being judged counts. Lists given per estate are matched to
 * the estates by position.
 */
#include "ControlliFitoRegole.h"

#include <algorithm>
#include <tuple>

#include "CFPText.h"
#include "ControlliFitoTesti.h"
#include "IdLists.h"

using namespace cftesto;

namespace {

// Used where a record has no date. Lying far ahead, it makes a missing expiry, revocation or
// disposal date count as not yet reached.
const QDate kDataMancante(2100, 12, 31);

QString dataTesto(const QDate& d) { return d.toString("dd/MM/yyyy"); }

// The locale's plain decimal form: "15", "14,0625".
QString numeroSemplice(double v) { return QString::number(v, 'g', 15).replace('.', ','); }

}  // namespace

// ---------------------------------------------------------------- values

int QuestoTrattamento(const QString& ChiChiede) { return ChiChiede == "QDC" ? 0 : 1; }

// Keeps the written order and any repeats. Quotes are removed and the part before the first dash
// is taken, so "12-3, 7" gives 12 and 7. Pieces that are not a number, or that start with a dash,
// are skipped.
QList<int> PoderiInOrdine(const QString& poderiIDS) {
  QList<int> out;
  QString t = poderiIDS;
  t.remove('"').remove('\'');
  for (const QString& part : t.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().section('-', 0, 0).toInt(&ok);
    if (ok) out << id;
  }
  return out;
}

bool RigaSuPodere(const RigaTrattamento& r, int podere) { return IdListContains(r.poderiIds, podere); }

QList<RigaTrattamento> RigheDelPodere(const QList<RigaTrattamento>& righe, int podere) {
  QList<RigaTrattamento> out;
  for (const RigaTrattamento& r : righe)
    if (RigaSuPodere(r, podere)) out << r;
  return out;
}

// Splits "FOLPET|CYMOXANIL" into its names. The cut to ten pieces comes before blank ones are
// dropped, so blanks use up places.
QStringList NomiPrincipiAttivi(const QString& principioAttivo) {
  QString t = principioAttivo;
  t.remove('"');
  QStringList out;
  for (const QString& part : t.split('|').mid(0, 10)) {
    const QString n = part.trimmed();
    if (!n.isEmpty()) out << n;
  }
  return out;
}

// ---------------------------------------------------------------- rules

QString EsitoMagazzino(const QString& um, double richiesti, double disponibili) {
  const QString riga = "        " + um + " Richiesti " + ftos(richiesti) + " " + um + " Disponibili " +
                       ftos(disponibili) + " Delta  " + ftos(disponibili - richiesti);
  // Equal quantities pass with a delta of 0. Only the failing text carries a verdict part.
  return disponibili >= richiesti ? kOk + riga : kNonOk + riga + ";False";
}

QString EsitoBio(bool aziendaBIO, const QString& bioConsentito) {
  // Outside the scheme the check passes before bioConsentito is looked at, so callers may leave it
  // empty.
  if (!aziendaBIO) return "       > AZIENDA NON BIO;True";
  return bioConsentito.trimmed().toUpper() == "TRUE" ? "       > BIO OK\r\n;True" : "       > BIO NON OK\r\n;False";
}

QString EsitoSqnpi(bool aziendaSQNPI, const QString& sqnpiConsentito) {
  if (!aziendaSQNPI) return "       > AZIENDA NON SQNPI;True";
  // Only the word TRUE permits, whatever its case and surrounding blanks; an empty value, as from
  // a missing product, is NON OK.
  return sqnpiConsentito.trimmed().toUpper() == "TRUE" ? "       > SQNPI OK\r\n;True"
                                                       : "       > SQNPI NON OK\r\n;False";
}

QString EsitoLimitiComune(const QString& indicazioniH, const QList<Comune>& comuni) {
  if (indicazioniH.trimmed().isEmpty()) return kOk + ";True";
  QString report;
  bool ok = true;
  for (const Comune& c : comuni) {
    if (c.codice.trimmed().isEmpty()) {
      report = "&        > NON OK\r\n         Comune non VALUTABILE\r\n";
      ok = false;
      continue;
    }
    QString trovati;
    for (const QString& sigla : c.sigle)
      // An empty code would match every product.
      if (!sigla.trimmed().isEmpty() && indicazioniH.contains(sigla.trimmed())) trovati += sigla.trimmed() + " | ";
    const QString etichetta = c.localita + " (" + c.provincia + ")";
    if (trovati.isEmpty()) {
      report += "& " + etichetta + kOk;
    } else {
      report += "& " + etichetta + kNonOk + kCrLf + "         " + trovati;
      ok = false;
    }
  }
  if (comuni.isEmpty()) report = kOk;
  // The number of municipalities follows the "@"; with none the answer is OK with 0.
  return report + ";" + verdetto(ok) + "@" + QString::number(comuni.size());
}

QString EsitoCorpiIdrici(int metriFito, const QList<PodereAcqua>& poderi) {
  // No distance on the product, or no estate with one of its own, means nothing to compare.
  if (metriFito <= 0 || poderi.isEmpty()) return kOk + ";True";
  QString report;
  for (const PodereAcqua& p : poderi)
    if (p.metri < metriFito)
      report += kNonOk + kCrLf + "        " + p.nome + " Fito m " + QString::number(metriFito) + " Podere m " +
                QString::number(p.metri) + kCrLf;
  return report.isEmpty() ? kOk + ";True" : report + ";False";
}

QString EsitoAccumuloRame(const RameSomme& grammi, double metriQuadri, double limiteKgHa) {
  // Grams become kg per hectare: 42000 g on 15000 square metres are 42000 / 1.5 / 1000 = 28.
  const double ettari = metriQuadri / 10000.0;
  RameSomme kg;
  // Guards the division; without a positive area the kg values stay as default-built.
  if (ettari > 0) {
    kg.anno = RoundHalfAwayFromZero(grammi.anno / ettari / 1000.0, 4);
    kg.setteAnni = RoundHalfAwayFromZero(grammi.setteAnni / ettari / 1000.0, 4);
    kg.totale = RoundHalfAwayFromZero(grammi.totale / ettari / 1000.0, 4);
  }
  // The limit must be strictly greater, so 28 against 28 fails. The comparison uses the value
  // rounded to four decimals: 27.99996 becomes 28 and fails too. The year and the grand total are
  // shown but do not decide.
  const bool ok = limiteKgHa > kg.setteAnni;
  const QString report = ok ? kOk + kCrLf + "         Rame HA Anno " + ftos(kg.anno) + " - 7 Anni " +
                                  ftos(kg.setteAnni) + " Totale " + ftos(kg.totale) + kCrLf
                            : kNonOk + kCrLf + "         Rame Max in 7 Anni Kg " + ftos(limiteKgHa) +
                                  " Accumulato HA " + ftos(kg.setteAnni) + kCrLf;
  // After the "@" come the year, seven-year and total values, separated by "|" and written with a
  // decimal comma.
  return report + ";" + verdetto(ok) + "@" + numeroSemplice(kg.anno) + "|" + numeroSemplice(kg.setteAnni) + "|" +
         numeroSemplice(kg.totale);
}

QString EsitoNumeroPA(bool aziendaSQNPI, const QString& bioConsentito, const QList<Podere>& poderi,
                      const QList<QStringList>& principiAttiviGiorno, const QString& principioAttivo,
                      const QString& ChiChiede) {
  if (!aziendaSQNPI) return "       > AZIENDA NON SQNPI;True";
  if (bioConsentito.trimmed().toUpper() == "TRUE") return "       > PRODOTTO BIO;True";
  static const QStringList esclusi = {"COPPER", "POTASSIUM PHOSPHONATES", "DISODIUM PHOSPHONATE",
                                      "FOSETYL-ALUMINIUM"};
  QString report, verdetti;
  for (int i = 0; i < poderi.size(); ++i) {
    // value(i) gives an empty list when the day's lists are shorter than poderi, so such an estate
    // is judged on this treatment alone.
    QStringList testi = principiAttiviGiorno.value(i);
    if (QuestoTrattamento(ChiChiede)) testi << principioAttivo;
    QStringList nomi;
    for (const QString& t : testi)
      for (const QString& n : NomiPrincipiAttivi(t))
        if (!contieneUno(n, esclusi)) nomi << n;
    // Sorting and removing doubles must use the same comparison without case, because unique drops
    // equal neighbours only. "FOLPET|CYMOXANIL" with "cymoxanil|COPPER" leaves two names, COPPER
    // being excluded, and two still pass.
    std::sort(nomi.begin(), nomi.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    nomi.erase(std::unique(nomi.begin(), nomi.end(),
                           [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               nomi.end());
    const bool ok = nomi.size() <= 2;
    report += (ok ? "       > OK " : "       > NON OK ") + poderi[i].nome + kCrLf +
              "         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (" + QString::number(nomi.size()) + ")" +
              kCrLf;
    if (!nomi.isEmpty()) {
      QStringList scritti;
      // Names containing a space are put in quotes, so the comma-separated list stays readable.
      for (const QString& n : nomi) scritti << (n.contains(' ') ? "\"" + n + "\"" : n);
      report += "        " + scritti.join(',') + kCrLf;
    }
    verdetti += "|" + verdetto(ok);
  }
  return report + ";" + verdetti;
}

QString EsitoProduttoriPA(bool aziendaSQNPI, const QList<Podere>& poderi,
                          const QList<QList<ProdottoPA>>& prodottiGiorno, const ProdottoPA& prodotto,
                          const QString& ChiChiede) {
  if (!aziendaSQNPI) return "       > AZIENDA NON SQNPI;True";
  struct Voce {
    QString nome, produttore, descrizione;
    // The name has to lead, then the producer: the comparison of neighbours below relies on equal
    // names standing together with their producers grouped.
    bool operator<(const Voce& o) const {
      return std::tie(nome, produttore, descrizione) < std::tie(o.nome, o.produttore, o.descrizione);
    }
  };
  QString report, verdetti;
  for (int i = 0; i < poderi.size(); ++i) {
    QList<ProdottoPA> prodotti = prodottiGiorno.value(i);
    if (QuestoTrattamento(ChiChiede)) prodotti << prodotto;
    QList<Voce> voci;
    // The exclusion looks for the word inside the name, so a longer name containing COPPER is left
    // out as well.
    for (const ProdottoPA& p : prodotti)
      for (const QString& n : NomiPrincipiAttivi(p.principioAttivo))
        if (!n.contains("COPPER") && !n.contains("FOSETYL-ALUMINIUM")) voci.append({n, p.produttore, p.descrizione});
    std::sort(voci.begin(), voci.end());
    QStringList righe;
    // After sorting, comparing neighbours is enough to find each change of producer within one
    // ingredient. Producers A, A, B give one finding, A, B, C give two. Unlike in EsitoNumeroPA,
    // names differing in case are separate ingredients.
    for (int k = 1; k < voci.size(); ++k) {
      const Voce& a = voci[k - 1];
      const Voce& b = voci[k];
      if (a.nome == b.nome && a.produttore != b.produttore)
        righe << "         -  PA : " + b.nome << "               NOME: " + a.descrizione
              << "               PROD: " + a.produttore << "               NOME: " + b.descrizione
              << "               PROD: " + b.produttore;
    }
    if (righe.isEmpty()) {
      report += "       > OK " + poderi[i].nome + kCrLf +
                "         STESSO PRINCIPIO ATTIVO Forniti dallo stesso PRODUTTORE" + kCrLf;
      verdetti += "|True";
    } else {
      report += "       > NON OK " + poderi[i].nome + kCrLf +
                QString::fromUtf8("         STESSO PRINCIPIO ATTIVO Forniti da più PRODUTTORI") + kCrLf;
      for (const QString& r : righe) report += "        " + r + kCrLf;
      verdetti += "|False";
    }
  }
  return report + ";" + verdetti;
}

QString EsitoScadenzaRitiro(const QDate& scadenza, const QDate& revoca, const QDate& smaltimento, const QDate& data) {
  const QDate scad = scadenza.isValid() ? scadenza : kDataMancante;
  const QDate rev = revoca.isValid() ? revoca : kDataMancante;
  const QDate smal = smaltimento.isValid() ? smaltimento : kDataMancante;
  // The expiry day itself already counts as expired, the revocation day as revoked, and the
  // disposal day as closed.
  const bool autorizzato = data < scad;
  const bool revocato = rev <= data;
  const bool smaltimentoAperto = data < smal;
  if (autorizzato && !revocato) return "       > OK\r\n         Non Revocato - Ritirato\r\n;True";
  // A revoked product may still be used while stocks can be disposed of, provided its
  // authorisation runs. Revoked on 1 March with disposal until 30 June, it passes on 10 May.
  if (autorizzato && smaltimentoAperto) return "       > OK\r\n         Smaltimento Scorte\r\n;True";
  // From here at least one block below applies: either the authorisation has expired, or the
  // product is revoked and the disposal term is over.
  QString report, verdetti;
  if (!autorizzato) {
    report += kNonOk + kCrLf + "         Autorizzazione SCADUTA il " + dataTesto(scad) + kCrLf;
    verdetti += "|False";
  }
  if (revocato) {
    report += kNonOk + kCrLf + "         Revocato il " + dataTesto(rev) + kCrLf;
    // Without a leading "|", so an expired, revoked product past its disposal term ends in
    // "|FalseFalseFalse".
    verdetti += "False";
    if (!smaltimentoAperto) {
      report += kNonOk + kCrLf + "         Smaltimento Scorte fino al " + dataTesto(smal) + kCrLf;
      verdetti += "False";
    }
  }
  return report + ";" + verdetti;
}
