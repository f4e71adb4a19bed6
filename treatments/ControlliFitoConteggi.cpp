// The checks that count the rows of the year (103, 104, 105) and the one of
// the phenological phases (106).
#include <algorithm>

#include "ControlliFitoRegole.h"
#include "ControlliFitoTesti.h"

using namespace cftesto;

namespace {

// Counts rows, not ingredients: a row with both FOLPET and MANCOZEB adds 1 to the family's total.
int contaContenenti(const QList<RigaTrattamento>& righe, const QStringList& nomi) {
  return int(std::count_if(righe.begin(), righe.end(),
                           [&](const RigaTrattamento& r) { return contieneUno(r.principioAttivo, nomi); }));
}

// ---- yearly limits per ingredient family (103)

enum class Conteggio { Nessuno, Stesso, Famiglia, Giugno, DopoFioritura };

// One line of the table. condizione selects the rule by ingredient and, for Famiglia, also names
// the ingredients that share the limit. The count is appended straight after okDettaglio or
// koDettaglio, so texts of counting rules end in "N. " with the space. per holds the closing
// lines, written one below the other.
struct RegolaSqnpi {
  QStringList condizione;
  Conteggio conteggio;
  int limite;
  QString okDettaglio;
  QString koDettaglio;
  QStringList per;
};

// Built once, on the first call, and then shared. The order of the entries is the order of the
// report, and one product can meet several: MANCOZEB falls under the family limit of 3 and under
// the 30 June rule, PROPINEB under that one and the limit of 2 after flowering. For Nessuno and
// Giugno the limit is not used.
const QList<RegolaSqnpi>& regoleSqnpi() {
  const QString nonRaggiunto3 = "          NON Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ";
  const QString raggiunto3 = "          Raggiunto N. Tratt. Max (3) nell'Anno (inc.Questo) N. ";
  static const QList<RegolaSqnpi> regole = {
      {{"COPPER"}, Conteggio::Nessuno, 0, "         Prodotto RAMEICO, NO Limitazioni Anno", {}, {}},
      {{"FOSETYL-ALUMINIUM"},
       Conteggio::Nessuno,
       0,
       "          Prodotto FOSETYL-ALUMINIUM, NO Limitazioni Anno",
       {},
       {}},
      {{"POTASSIUM PHOSPHONATES"},
       Conteggio::Stesso,
       5,
       "          N. Tratt. Max (5) nell'Anno - Effettuati (inc.Questo) N. ",
       "          Raggiunto N. Tratt. Max (5) nell'Anno (inc.Questo) N. ",
       {"          per POTASSIUM PHOSPHONATES"}},
      {{"DITHIANON", "FOLPET", "MANCOZEB"},
       Conteggio::Famiglia,
       3,
       "          N. Tratt. Max (3) nell'Anno (inc.Questo) N. ",
       raggiunto3,
       {"          per DITHIANON - FOLPET - MANCOZEB"}},
      {{"MANCOZEB", "METIRAM", "PROPINEB"},
       Conteggio::Giugno,
       0,
       "          Prodotti UTILIZZABILI fino al 30 di Giugno",
       "          Prodotti NON UTILIZZABILI dopo il 30 di Giugno",
       {"          per MANCOZEB - METIRAM - PROPINEB"}},
      {{"PROPINEB"},
       Conteggio::DopoFioritura,
       2,
       "          NON Raggiunto N. Tratt. Max (2) nell'Anno dopo FIORITURA  (inc.Questo) N. ",
       "          Raggiunto N. Tratt. Max (2) nell'Anno dopo FIORITURA  (inc.Questo) N. ",
       {"          per PROPINEB"}},
      {{"PYRACLOSTROBIN", "FAMOXADONE", "FENAMIDONE"},
       Conteggio::Famiglia,
       3,
       nonRaggiunto3,
       raggiunto3,
       {"          per PYRACLOSTROBIN - FAMOXADONE - FENAMIDONE"}},
      {{"CYMOXANIL"}, Conteggio::Stesso, 3, nonRaggiunto3, raggiunto3, {"          per CYMOXANIL"}},
      {{"DIMETHOMORPH", "IPROVALICARB", "MANDIPROPAMID", "VALIFENALATE", "BENTHIAVALICARB"},
       Conteggio::Famiglia,
       3,
       nonRaggiunto3,
       "          Raggiunto N. Tratt. Max (3) nell'Anno  (inc.Questo) N. ",
       {"          per DIMETHOMORPH - IPROVALICARB - MANDIPROPAMID ", "         VALIFENALATE - BENTHIAVALICARB"}},
      {{"BENTHIAVALICARB"}, Conteggio::Stesso, 3, nonRaggiunto3, raggiunto3, {"          per BENTHIAVALICARB"}},
      {{"BENALAXYL", "BENALAXYL-M", "METALAXYL-M", "METALAXYL"},
       Conteggio::Famiglia,
       3,
       nonRaggiunto3,
       raggiunto3,
       {"          per BENALAXYL - BENALAXYL-M - METALAXYL-M ", "         METALAXYL "}},
      {{"ZOXAMIDE"},
       Conteggio::Stesso,
       4,
       "          NON Raggiunto N. Tratt. Max (4) nell'Anno (inc.Questo) N. ",
       "          Raggiunto N. Tratt. Max (4) nell'Anno (inc.Questo) N. ",
       {"          per ZOXAMIDE"}},
      {{"FLUOPICOLIDE"}, Conteggio::Stesso, 3, nonRaggiunto3, raggiunto3, {"          per FLUOPICOLIDE"}},
      {{"CYAZOFAMID", "AMISULBROM"},
       Conteggio::Famiglia,
       3,
       nonRaggiunto3,
       raggiunto3,
       {"          per CYAZOFAMID - AMISULBROM "}},
      {{"AMETOCTRADIN"}, Conteggio::Stesso, 3, nonRaggiunto3, raggiunto3, {"          per AMETOCTRADIN"}},
  };
  return regole;
}

// The whole text passed in must occur in the row, with the same case: "CYMOXANIL" is found in
// "FOLPET|CYMOXANIL".
int contaStessoPA(const QList<RigaTrattamento>& righe, const QString& principioAttivo) {
  return int(std::count_if(righe.begin(), righe.end(),
                           [&](const RigaTrattamento& r) { return r.principioAttivo.contains(principioAttivo); }));
}

}  // namespace

int InterventiStessoPA(const QList<RigaTrattamento>& righeAnno, int podere, const QString& principioAttivo,
                       const QString& ChiChiede) {
  return contaStessoPA(RigheDelPodere(righeAnno, podere), principioAttivo) + QuestoTrattamento(ChiChiede);
}

QString EsitoSqnpiQuanteVolte(const QString& principioAttivo, const QList<Podere>& poderi,
                              const QList<RigaTrattamento>& righeAnno, const QDate& dataTR,
                              const QDate& fineFioritura, const QString& ChiChiede) {
  // 1 or 0, added to each count below, so the limits are compared with a total that may include
  // the treatment being judged.
  const int questo = QuestoTrattamento(ChiChiede);
  QString okTesto, koTesto, verdetti;
  for (const Podere& p : poderi) {
    const QList<RigaTrattamento> righe = RigheDelPodere(righeAnno, p.id);
    for (const RegolaSqnpi& r : regoleSqnpi()) {
      // The loop goes on after a match, since each matching rule gives its own text and verdict.
      if (!contieneUno(principioAttivo, r.condizione)) continue;
      bool ok = true;
      QString conto;
      switch (r.conteggio) {
        case Conteggio::Nessuno:
          break;
        case Conteggio::Giugno:
          // 30 June itself still passes and 1 July fails. A null date passes, as there is no day
          // to judge.
          ok = !dataTR.isValid() || dataTR <= QDate(dataTR.year(), 6, 30);
          break;
        case Conteggio::Stesso:
        case Conteggio::Famiglia:
        case Conteggio::DopoFioritura: {
          int n = 0;
          if (r.conteggio == Conteggio::Stesso)
            n = contaStessoPA(righe, principioAttivo);
          else if (r.conteggio == Conteggio::Famiglia)
            n = contaContenenti(righe, r.condizione);
          else
            n = int(std::count_if(righe.begin(), righe.end(), [&](const RigaTrattamento& t) {
              // Strictly after the last flowering day: if it is 5 June, a row of 5 June is left
              // out and one of 6 June counts.
              return t.principioAttivo.contains(principioAttivo) && t.data > fineFioritura;
            }));
          n += questo;
          // Reaching the limit is allowed, passing it is not. With a limit of 3, two recorded rows
          // plus this treatment give 3 and pass; three recorded rows give 4 and fail.
          ok = n <= r.limite;
          conto = QString::number(n);
          break;
        }
      }
      // conto is empty for the rules that do not count, so their text ends with the detail itself.
      QString testo = (ok ? kOk : kNonOk) + kCrLf + (ok ? r.okDettaglio : r.koDettaglio) + conto + kCrLf;
      for (const QString& per : r.per) testo += per + kCrLf;
      (ok ? okTesto : koTesto) += testo;
      verdetti += "|" + verdetto(ok);
    }
    if (!koTesto.isEmpty()) koTesto = p.nome + "  " + koTesto;
  }
  // If nothing failed, the collected details and verdicts are dropped for one fixed text. This
  // also covers an empty estate list and a product that no rule names.
  if (koTesto.isEmpty()) return "       > OK\r\n         Numero Interventi SQNPI @;True";
  // Passed texts come before the "@", failed ones after it, and the verdicts follow the ";", each
  // led by "|".
  return okTesto + "@" + koTesto + ";" + verdetti;
}

QString EsitoMaxInterventi(int nMax, const QList<Podere>& poderi, const QList<RigaTrattamento>& righeAnno,
                           const QSet<int>& prodotti, const QString& ChiChiede) {
  // No positive maximum means no restriction, and the estates are not looked at.
  if (nMax <= 0) return kOk + ";True";
  QString report, verdetti;
  for (const Podere& p : poderi) {
    // Starts from this treatment and adds the recorded rows of the estate whose product shares the
    // rule's registration number. With nMax 2, two such rows and the treatment itself make 3,
    // which is NON OK.
    int n = QuestoTrattamento(ChiChiede);
    for (const RigaTrattamento& r : righeAnno)
      if (prodotti.contains(r.fitofarmaco) && RigaSuPodere(r, p.id)) ++n;
    const bool ok = n <= nMax;
    report += (ok ? "       >  OK " : "       > NON OK ") + p.nome + kCrLf + "         Fito Max n. " +
              QString::number(nMax) + " Effettuati/Previsti (Incluso Questo) n. " + QString::number(n) + kCrLf;
    // One verdict per estate, in the same order as the report, so the two parts can be matched by
    // position.
    verdetti += "|" + verdetto(ok);
  }
  return report + ";" + verdetti;
}

// Length of the unbroken series of treatment days with the product that ends at the estate's last
// recorded day. Treatment days follow each other here, whatever the number of calendar days
// between them. With days 1, 8, 15 and 22 May and the product on 1, 15 and 22, run goes 1, 0, 1, 2
// and the result is 2.
int InterventiConsecutivi(const QList<RigaTrattamento>& righeAnno, int podere, const QSet<int>& prodotti) {
  QList<QDate> date;
  QSet<QDate> conProdotto;
  for (const RigaTrattamento& r : righeAnno) {
    if (!r.data.isValid()) continue;
    // Several rows on one day count as a single treatment day, so a mixture does not lengthen the
    // series.
    if (RigaSuPodere(r, podere) && !date.contains(r.data)) date << r.data;
    if (prodotti.contains(r.fitofarmaco)) conProdotto.insert(r.data);
  }
  // The series depends on date order, so the days are sorted here and the rows may arrive in
  // another order.
  std::sort(date.begin(), date.end());
  int run = 0;
  // A day without the product sets the count back to 0, so an earlier, longer series has no effect
  // on the result.
  for (const QDate& d : date) run = conProdotto.contains(d) ? run + 1 : 0;
  return run;
}

QString EsitoMaxConsecutivi(int maxConsecutivi, const QList<Podere>& poderi, const QList<RigaTrattamento>& righeAnno,
                            const QSet<int>& prodotti, const QString& ChiChiede) {
  if (maxConsecutivi <= 0) return "       > OK\r\n         No Limitazioni USO Previste sul PRODOTTO\r\n;True";
  QString report, verdetti;
  for (const Podere& p : poderi) {
    // This treatment is taken as the next day of the series: 2 recorded days give 3, which fails
    // with a maximum of 2.
    const int n = InterventiConsecutivi(righeAnno, p.id, prodotti) + QuestoTrattamento(ChiChiede);
    const bool ok = n <= maxConsecutivi;
    report += (ok ? "       > OK " : "       > NON OK ") + p.nome + kCrLf + "         Max Consentiti n. " +
              QString::number(maxConsecutivi) + " Effettuati/Previsti (Incluso Questo) n. " + QString::number(n) +
              kCrLf;
    verdetti += "|" + verdetto(ok);
  }
  return report + ";" + verdetti;
}

QString EsitoFaseFenologica(const RegolaFito* regola, const QList<FaseRow>& fasi, const QDate& dataTR) {
  if (!regola || (regola->finoAFase.isEmpty() && regola->dopoFase.isEmpty() && regola->faseDivieto.isEmpty()))
    return "       > OK\r\n         Il prodotto NON ha Limitazioni Fenologiche@;True";
  // The phases are looked up for the year of the treatment; without a valid date the current year
  // is used.
  const QString anno = QString::number(dataTR.isValid() ? dataTR.year() : QDate::currentDate().year());
  QString okTesto, koTesto, verdetti;
  // Judges one phase limit and files its text under passed or failed. An empty phase adds neither
  // text nor verdict. passa receives the first and the last date of the phase, and each limit uses
  // the one it needs.
  auto giudica = [&](const QString& fase, const QString& dettaglio, auto passa) {
    if (fase.isEmpty()) return;
    const QString date = DateOfFase(fasi, fase, anno);
    const bool ok = passa(primaData(date), ultimaData(date));
    (ok ? okTesto : koTesto) +=
        (ok ? kOk : kNonOk) + kCrLf + dettaglio + fase + kCrLf + "         (" + date + ")" + kCrLf;
    verdetti += verdetto(ok);
  };
  // Allowed up to the first day of the phase, that day included.
  giudica(regola->finoAFase, "         Usabile fino a FASE F.",
          [&](const QDate& primo, const QDate&) { return dataTR <= primo; });
  // Allowed from the last day of the phase on, that day included.
  giudica(regola->dopoFase, "         Usabile dopo FASE F.",
          [&](const QDate&, const QDate& ultimo) { return dataTR >= ultimo; });
  // Forbidden from the first to the last day, both included. For a phase from 20 May to 5 June,
  // those two days fail, while 19 May and 6 June pass.
  giudica(regola->faseDivieto, "         NON Usabile in FASE F.",
          [&](const QDate& primo, const QDate& ultimo) { return !(primo <= dataTR && dataTR <= ultimo); });
  // Same layout as in EsitoSqnpiQuanteVolte, but the verdicts here follow each other without a
  // "|".
  return okTesto + "@" + koTesto + ";" + verdetti;
}
