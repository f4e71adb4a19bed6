#include "ControlliFito.h"

#include <QMap>
#include <algorithm>
#include <optional>
#include <tuple>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "IdList.h"
#include "LandSums.h"
#include "Options.h"

using plat::DbQuery;

namespace {

const QString kCrLf = "\r\n";
const QString kOk = "       > OK";
const QString kNonOk = "       > NON OK";
const QDate kDataMancante(2100, 12, 31);

QString verdetto(bool ok) { return ok ? "True" : "False"; }

QString dataTesto(const QDate& d) { return d.toString("dd/MM/yyyy"); }

// The locale's plain decimal form: "15", "14,0625".
QString numeroSemplice(double v) { return QString::number(v, 'g', 15).replace('.', ','); }

bool contieneUno(const QString& testo, const QStringList& nomi) {
  return std::any_of(nomi.begin(), nomi.end(), [&](const QString& n) { return testo.contains(n); });
}

QList<RigaTrattamento> righeDelPodere(const QList<RigaTrattamento>& righe, int podere) {
  QList<RigaTrattamento> out;
  for (const RigaTrattamento& r : righe)
    if (RigaSuPodere(r, podere)) out << r;
  return out;
}

int contaContenenti(const QList<RigaTrattamento>& righe, const QStringList& nomi) {
  return int(std::count_if(righe.begin(), righe.end(),
                           [&](const RigaTrattamento& r) { return contieneUno(r.principioAttivo, nomi); }));
}

// ---- yearly limits per ingredient family (103)

enum class Conteggio { Nessuno, Stesso, Famiglia, Giugno, DopoFioritura };

struct RegolaSqnpi {
  QStringList condizione;
  Conteggio conteggio;
  int limite;
  QString okDettaglio;
  QString koDettaglio;
  QStringList per;
};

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

int contaStessoPA(const QList<RigaTrattamento>& righe, const QString& principioAttivo) {
  return int(std::count_if(righe.begin(), righe.end(),
                           [&](const RigaTrattamento& r) { return r.principioAttivo.contains(principioAttivo); }));
}

// ---- reading

QString tabella(const QString& TableFrom) {
  return TableFrom.trimmed().compare("TRATTAMENTI_PROG", Qt::CaseInsensitive) == 0 ? "TRATTAMENTI_PROG"
                                                                                     : "TRATTAMENTI";
}

// ":P0, :P1" with the values bound after setSQL.
QString segnaposti(const QString& prefisso, int n) {
  QStringList s;
  for (int i = 0; i < n; ++i) s << ":" + prefisso + QString::number(i);
  return s.join(", ");
}
void legaLista(DbQuery& q, const QString& prefisso, const QList<QVariant>& valori) {
  for (int i = 0; i < valori.size(); ++i) q.ParamByName(prefisso + QString::number(i)).setValue(valori[i]);
}

QString condizioneAzienda(const QString& alias, int idAzienda) {
  return idAzienda > 0 ? " AND " + alias + "AZIENDA_ID = :AZIENDA_ID" : " AND " + alias + "AZIENDA = :AZ_NOME";
}
void legaAzienda(DbQuery& q, int idAzienda, const QString& AzNome) {
  if (idAzienda > 0)
    q.ParamByName("AZIENDA_ID").setAsInteger(idAzienda);
  else
    q.ParamByName("AZ_NOME").setAsString(AzNome);
}


// Rows of the crop and company from da to a; none for a null date.
QList<RigaTrattamento> leggiRighe(const QString& TableFrom, int idAzienda, const QString& AzNome, int tipoColturaID,
                                  const QDate& da, const QDate& a) {
  QList<RigaTrattamento> righe;
  if (!da.isValid() || !a.isValid()) return righe;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT FITOFARMACO, DATA, PODERI_IDS, PRINCIPIO_ATTIVO FROM " + tabella(TableFrom) +
                     " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC AND DATA >= :DA AND DATA <= :A" +
                     condizioneAzienda("", idAzienda) + " ORDER BY DATA, ID");
  q.ParamByName("TC").setAsInteger(tipoColturaID);
  q.ParamByName("DA").setAsDate(da);
  q.ParamByName("A").setAsDate(a);
  legaAzienda(q, idAzienda, AzNome);
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    righe.append({q.FieldByName("FITOFARMACO").asInteger(), q.FieldByName("DATA").asDate(),
                  q.FieldByName("PODERI_IDS").asString(), q.FieldByName("PRINCIPIO_ATTIVO").asString()});
  return righe;
}

QList<RigaTrattamento> righeAnno(const QString& TableFrom, int idAzienda, const QString& AzNome, int tipoColturaID,
                                 const QDate& data) {
  if (!data.isValid()) return {};
  return leggiRighe(TableFrom, idAzienda, AzNome, tipoColturaID, QDate(data.year(), 1, 1),
                    QDate(data.year(), 12, 31));
}

// The account's estates of the list, in the order written; unknown ones are left out.
QList<Podere> leggiPoderi(const QString& poderiIDS) {
  const QList<int> ids = PoderiInOrdine(poderiIDS);
  if (ids.isEmpty()) return {};
  QList<QVariant> valori;
  for (int id : ids) valori << id;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT ID, NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT AND ID IN (" + segnaposti("P", int(ids.size())) +
      ")");
  legaLista(q, "P", valori);
  q.Open();
  QMap<int, QString> nomi;
  for (q.First(); !q.Eof(); q.Next()) nomi.insert(q.FieldByName("ID").asInteger(), q.FieldByName("NOME").asString());
  QList<Podere> out;
  for (int id : ids)
    if (nomi.contains(id)) out.append({id, nomi.value(id)});
  return out;
}

// One column of the account's product; none when the product is missing.
std::optional<QVariant> campoFito(int idFito, const QString& campo) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT " + campo + " FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(idFito);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.Fields(0).value();
}

QString testoFito(int idFito, const QString& campo) {
  const std::optional<QVariant> v = campoFito(idFito, campo);
  return v && !v->isNull() ? v->toString() : QString();
}

struct RegolaLetta {
  RegolaFito regola;
  QSet<int> prodotti;
};

// The rule row and the account's products of its registration number.
std::optional<RegolaLetta> leggiRegola(int idRegola) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT r.N_MAX_INTERVENTI_ANNO, r.MAX_CONSECUTIVI, r.FINO_A_FASE, r.DOPO_FASE, r.FASE_DIVIETO, f.ID AS FITO"
      " FROM FITO_COLTURA r LEFT JOIN FITOFARMACI f ON f.ACCOUNT = r.ACCOUNT AND f.NUMERO_REGISTRAZIONE = r.FITO_NREG"
      " WHERE r.ACCOUNT = :ACCOUNT AND r.ID = :ID");
  q.ParamByName("ID").setAsInteger(idRegola);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  RegolaLetta out;
  q.First();
  out.regola.nMaxInterventiAnno = q.FieldByName("N_MAX_INTERVENTI_ANNO").asInteger();
  out.regola.maxConsecutivi = q.FieldByName("MAX_CONSECUTIVI").asInteger();
  out.regola.finoAFase = q.FieldByName("FINO_A_FASE").asString().trimmed();
  out.regola.dopoFase = q.FieldByName("DOPO_FASE").asString().trimmed();
  out.regola.faseDivieto = q.FieldByName("FASE_DIVIETO").asString().trimmed();
  for (; !q.Eof(); q.Next())
    if (!q.FieldByName("FITO").isNull()) out.prodotti.insert(q.FieldByName("FITO").asInteger());
  return out;
}

QDate primaData(const QString& date) { return QDate::fromString(date.section('-', 0, 0), "dd/MM/yyyy"); }
QDate ultimaData(const QString& date) { return QDate::fromString(date.section('-', 1, 1), "dd/MM/yyyy"); }

double limiteDaTesto(const QString& testo) {
  const QString t = testo.trimmed();
  bool ok = false;
  const double v = t.contains(',') ? stof(t) : t.toDouble(&ok);
  if (t.contains(',')) return v;
  return ok ? v : 28;
}

}  // namespace

// ---------------------------------------------------------------- values

int QuestoTrattamento(const QString& ChiChiede) { return ChiChiede == "QDC" ? 0 : 1; }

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
  return disponibili >= richiesti ? kOk + riga : kNonOk + riga + ";False";
}

QString EsitoBio(bool aziendaBIO, const QString& bioConsentito) {
  if (!aziendaBIO) return "       > AZIENDA NON BIO;True";
  return bioConsentito.trimmed().toUpper() == "TRUE" ? "       > BIO OK\r\n;True" : "       > BIO NON OK\r\n;False";
}

QString EsitoSqnpi(bool aziendaSQNPI, const QString& sqnpiConsentito) {
  if (!aziendaSQNPI) return "       > AZIENDA NON SQNPI;True";
  return sqnpiConsentito.trimmed().toUpper() == "TRUE" ? "       > SQNPI OK\r\n;True"
                                                       : "       > SQNPI NON OK\r\n;False";
}

QString EsitoSqnpiQuanteVolte(const QString& principioAttivo, const QList<Podere>& poderi,
                              const QList<RigaTrattamento>& righeAnno, const QDate& dataTR,
                              const QDate& fineFioritura, const QString& ChiChiede) {
  const int questo = QuestoTrattamento(ChiChiede);
  QString okTesto, koTesto, verdetti;
  for (const Podere& p : poderi) {
    const QList<RigaTrattamento> righe = righeDelPodere(righeAnno, p.id);
    for (const RegolaSqnpi& r : regoleSqnpi()) {
      if (!contieneUno(principioAttivo, r.condizione)) continue;
      bool ok = true;
      QString conto;
      switch (r.conteggio) {
        case Conteggio::Nessuno:
          break;
        case Conteggio::Giugno:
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
              return t.principioAttivo.contains(principioAttivo) && t.data > fineFioritura;
            }));
          n += questo;
          ok = n <= r.limite;
          conto = QString::number(n);
          break;
        }
      }
      QString testo = (ok ? kOk : kNonOk) + kCrLf + (ok ? r.okDettaglio : r.koDettaglio) + conto + kCrLf;
      for (const QString& per : r.per) testo += per + kCrLf;
      (ok ? okTesto : koTesto) += testo;
      verdetti += "|" + verdetto(ok);
    }
    if (!koTesto.isEmpty()) koTesto = p.nome + "  " + koTesto;
  }
  if (koTesto.isEmpty()) return "       > OK\r\n         Numero Interventi SQNPI @;True";
  return okTesto + "@" + koTesto + ";" + verdetti;
}

QString EsitoMaxInterventi(int nMax, const QList<Podere>& poderi, const QList<RigaTrattamento>& righeAnno,
                           const QSet<int>& prodotti, const QString& ChiChiede) {
  if (nMax <= 0) return kOk + ";True";
  QString report, verdetti;
  for (const Podere& p : poderi) {
    int n = QuestoTrattamento(ChiChiede);
    for (const RigaTrattamento& r : righeAnno)
      if (prodotti.contains(r.fitofarmaco) && RigaSuPodere(r, p.id)) ++n;
    const bool ok = n <= nMax;
    report += (ok ? "       >  OK " : "       > NON OK ") + p.nome + kCrLf + "         Fito Max n. " +
              QString::number(nMax) + " Effettuati/Previsti (Incluso Questo) n. " + QString::number(n) + kCrLf;
    verdetti += "|" + verdetto(ok);
  }
  return report + ";" + verdetti;
}

int InterventiConsecutivi(const QList<RigaTrattamento>& righeAnno, int podere, const QSet<int>& prodotti) {
  QList<QDate> date;
  QSet<QDate> conProdotto;
  for (const RigaTrattamento& r : righeAnno) {
    if (!r.data.isValid()) continue;
    if (RigaSuPodere(r, podere) && !date.contains(r.data)) date << r.data;
    if (prodotti.contains(r.fitofarmaco)) conProdotto.insert(r.data);
  }
  std::sort(date.begin(), date.end());
  int run = 0;
  for (const QDate& d : date) run = conProdotto.contains(d) ? run + 1 : 0;
  return run;
}

QString EsitoMaxConsecutivi(int maxConsecutivi, const QList<Podere>& poderi, const QList<RigaTrattamento>& righeAnno,
                            const QSet<int>& prodotti, const QString& ChiChiede) {
  if (maxConsecutivi <= 0) return "       > OK\r\n         No Limitazioni USO Previste sul PRODOTTO\r\n;True";
  QString report, verdetti;
  for (const Podere& p : poderi) {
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
  const QString anno = QString::number(dataTR.isValid() ? dataTR.year() : QDate::currentDate().year());
  QString okTesto, koTesto, verdetti;
  auto giudica = [&](const QString& fase, const QString& dettaglio, auto passa) {
    if (fase.isEmpty()) return;
    const QString date = DateOfFase(fasi, fase, anno);
    const bool ok = passa(primaData(date), ultimaData(date));
    (ok ? okTesto : koTesto) +=
        (ok ? kOk : kNonOk) + kCrLf + dettaglio + fase + kCrLf + "         (" + date + ")" + kCrLf;
    verdetti += verdetto(ok);
  };
  giudica(regola->finoAFase, "         Usabile fino a FASE F.",
          [&](const QDate& primo, const QDate&) { return dataTR <= primo; });
  giudica(regola->dopoFase, "         Usabile dopo FASE F.",
          [&](const QDate&, const QDate& ultimo) { return dataTR >= ultimo; });
  giudica(regola->faseDivieto, "         NON Usabile in FASE F.",
          [&](const QDate& primo, const QDate& ultimo) { return !(primo <= dataTR && dataTR <= ultimo); });
  return okTesto + "@" + koTesto + ";" + verdetti;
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
  return report + ";" + verdetto(ok) + "@" + QString::number(comuni.size());
}

QString EsitoCorpiIdrici(int metriFito, const QList<PodereAcqua>& poderi) {
  if (metriFito <= 0 || poderi.isEmpty()) return kOk + ";True";
  QString report;
  for (const PodereAcqua& p : poderi)
    if (p.metri < metriFito)
      report += kNonOk + kCrLf + "        " + p.nome + " Fito m " + QString::number(metriFito) + " Podere m " +
                QString::number(p.metri) + kCrLf;
  return report.isEmpty() ? kOk + ";True" : report + ";False";
}

QString EsitoAccumuloRame(const RameSomme& grammi, double metriQuadri, double limiteKgHa) {
  const double ettari = metriQuadri / 10000.0;
  RameSomme kg;
  if (ettari > 0) {
    kg.anno = RoundHalfAwayFromZero(grammi.anno / ettari / 1000.0, 4);
    kg.setteAnni = RoundHalfAwayFromZero(grammi.setteAnni / ettari / 1000.0, 4);
    kg.totale = RoundHalfAwayFromZero(grammi.totale / ettari / 1000.0, 4);
  }
  const bool ok = limiteKgHa > kg.setteAnni;
  const QString report = ok ? kOk + kCrLf + "         Rame HA Anno " + ftos(kg.anno) + " - 7 Anni " +
                                  ftos(kg.setteAnni) + " Totale " + ftos(kg.totale) + kCrLf
                            : kNonOk + kCrLf + "         Rame Max in 7 Anni Kg " + ftos(limiteKgHa) +
                                  " Accumulato HA " + ftos(kg.setteAnni) + kCrLf;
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
    QStringList testi = principiAttiviGiorno.value(i);
    if (QuestoTrattamento(ChiChiede)) testi << principioAttivo;
    QStringList nomi;
    for (const QString& t : testi)
      for (const QString& n : NomiPrincipiAttivi(t))
        if (!contieneUno(n, esclusi)) nomi << n;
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
    bool operator<(const Voce& o) const {
      return std::tie(nome, produttore, descrizione) < std::tie(o.nome, o.produttore, o.descrizione);
    }
  };
  QString report, verdetti;
  for (int i = 0; i < poderi.size(); ++i) {
    QList<ProdottoPA> prodotti = prodottiGiorno.value(i);
    if (QuestoTrattamento(ChiChiede)) prodotti << prodotto;
    QList<Voce> voci;
    for (const ProdottoPA& p : prodotti)
      for (const QString& n : NomiPrincipiAttivi(p.principioAttivo))
        if (!n.contains("COPPER") && !n.contains("FOSETYL-ALUMINIUM")) voci.append({n, p.produttore, p.descrizione});
    std::sort(voci.begin(), voci.end());
    QStringList righe;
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
  const bool autorizzato = data < scad;
  const bool revocato = rev <= data;
  const bool smaltimentoAperto = data < smal;
  if (autorizzato && !revocato) return "       > OK\r\n         Non Revocato - Ritirato\r\n;True";
  if (autorizzato && smaltimentoAperto) return "       > OK\r\n         Smaltimento Scorte\r\n;True";
  QString report, verdetti;
  if (!autorizzato) {
    report += kNonOk + kCrLf + "         Autorizzazione SCADUTA il " + dataTesto(scad) + kCrLf;
    verdetti += "|False";
  }
  if (revocato) {
    report += kNonOk + kCrLf + "         Revocato il " + dataTesto(rev) + kCrLf;
    verdetti += "False";
    if (!smaltimentoAperto) {
      report += kNonOk + kCrLf + "         Smaltimento Scorte fino al " + dataTesto(smal) + kCrLf;
      verdetti += "False";
    }
  }
  return report + ";" + verdetti;
}

// ---------------------------------------------------------------- checks on the database

QString OpzioneKgRame7Anni() {
  const QVariant v = MCFP ? ReadOption("KgRame7Anni") : QVariant();
  return v.isNull() || v.toString().trimmed().isEmpty() ? OptionDefault("KgRame7Anni").toString() : v.toString();
}

QString FitoAziBIO(int idFito, bool aziendaBIO) {
  return EsitoBio(aziendaBIO, aziendaBIO ? testoFito(idFito, "BIO_CONSENTITO") : QString());
}

QString FitoAziSQNPI(int idFito, bool aziendaSQNPI) {
  return EsitoSqnpi(aziendaSQNPI, aziendaSQNPI ? testoFito(idFito, "SQNPI_CONSENTITO") : QString());
}

QString FitoAziSQNPIQuanteVOLTE(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                bool /*aziendaSQNPI*/, const QString& ChiChiede) {
  const QString pa = testoFito(idFito, "PRINCIPIO_ATTIVO");
  const QList<Podere> poderi = leggiPoderi(poderiIDS);
  const QDate data = dataTR.date();
  QList<RigaTrattamento> righe;
  QDate fineFioritura;
  if (!pa.isEmpty() && !poderi.isEmpty()) {
    righe = righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, data);
    if (pa.contains("PROPINEB") && data.isValid())
      fineFioritura = ultimaData(GetDATEFaseFenologica(tipoColturaID, "FIORITURA", QString::number(data.year())));
  }
  return EsitoSqnpiQuanteVolte(pa, poderi, righe, data, fineFioritura, ChiChiede);
}

int getNumeroInterventiEffettuatiAnno(const QString& principioAttivo, int podere, int idAzienda, int tipoColturaID,
                                      const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                      const QString& ChiChiede) {
  const QList<RigaTrattamento> righe =
      righeDelPodere(righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, dataTR.date()), podere);
  return contaStessoPA(righe, principioAttivo) + QuestoTrattamento(ChiChiede);
}

QString FitoAziN_MAX_INTERVENTI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                const QString& ChiChiede) {
  const std::optional<RegolaLetta> r = leggiRegola(idFito);
  if (!r || r->regola.nMaxInterventiAnno <= 0) return EsitoMaxInterventi(0, {}, {}, {}, ChiChiede);
  return EsitoMaxInterventi(r->regola.nMaxInterventiAnno, leggiPoderi(poderiIDS),
                            righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, dataTR.date()), r->prodotti,
                            ChiChiede);
}

QString FitoAziN_MAX_INTERVENTI_CONSECUTIVI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                            const QString& TableFrom, const QString& AzNome,
                                            const QDateTime& dataTR, const QString& ChiChiede) {
  const std::optional<RegolaLetta> r = leggiRegola(idFito);
  if (!r || r->regola.maxConsecutivi <= 0) return EsitoMaxConsecutivi(0, {}, {}, {}, ChiChiede);
  return EsitoMaxConsecutivi(r->regola.maxConsecutivi, leggiPoderi(poderiIDS),
                             righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, dataTR.date()), r->prodotti,
                             ChiChiede);
}

QString FitoAziFASE_FENOLOGICA(int idFito, int /*idAzienda*/, int tipoColturaID, const QDateTime& dataTR) {
  const std::optional<RegolaLetta> r = leggiRegola(idFito);
  if (!r) return EsitoFaseFenologica(nullptr, {}, dataTR.date());
  return EsitoFaseFenologica(&r->regola, ReadFasi(tipoColturaID), dataTR.date());
}

QString FitoAziLimitiCOMUNE(int idFito, int /*idAzienda*/, const QString& appezzaIDS) {
  const QString h = testoFito(idFito, "INDICAZIONI_DI_PERICOLO_H");
  if (h.trimmed().isEmpty()) return EsitoLimitiComune(h, {});
  QList<Comune> comuni;
  QList<QVariant> piani;
  for (int id : ParseIdList(appezzaIDS)) piani << id;
  if (!piani.isEmpty()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
        "SELECT DISTINCT COD_NAZIONALE_COMUNE, LOCALITA, PROVINCIA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"
        " AND ID IN (" +
        segnaposti("P", int(piani.size())) +
        ") AND COD_NAZIONALE_COMUNE IS NOT NULL ORDER BY COD_NAZIONALE_COMUNE, LOCALITA, PROVINCIA");
    legaLista(q, "P", piani);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      comuni.append({q.FieldByName("COD_NAZIONALE_COMUNE").asString(), q.FieldByName("LOCALITA").asString(),
                     q.FieldByName("PROVINCIA").asString(), {}});
  }
  QList<QVariant> codici;
  for (const Comune& c : comuni)
    if (!c.codice.trimmed().isEmpty() && !codici.contains(c.codice)) codici << c.codice;
  if (!codici.isEmpty()) {
    DbQuery q(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
    q.setSQL("SELECT COD_NAZIONALE_COMUNE, SIGLA_IP FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE IN (" +
             segnaposti("C", int(codici.size())) + ") ORDER BY ID");
    legaLista(q, "C", codici);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString cod = q.FieldByName("COD_NAZIONALE_COMUNE").asString();
      for (Comune& c : comuni)
        if (c.codice == cod) c.sigle << q.FieldByName("SIGLA_IP").asString();
    }
  }
  return EsitoLimitiComune(h, comuni);
}

QString FitoAziLimitiCORPI_IDRICI(int idFito, int /*idAzienda*/, const QString& poderiIDS) {
  const std::optional<QVariant> m = campoFito(idFito, "M_DA_CORPI_IDRICI");
  const int metri = m && !m->isNull() ? m->toInt() : 0;
  QList<PodereAcqua> poderi;
  QList<QVariant> ids;
  for (int id : PoderiInOrdine(poderiIDS))
    if (!ids.contains(id)) ids << id;
  if (metri > 0 && !ids.isEmpty()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
        "SELECT DISTINCT NOME, LOCALITA, PROVINCIA, M_DA_CORPI_IDRICI FROM PODERE WHERE ACCOUNT = :ACCOUNT"
        " AND ID IN (" +
        segnaposti("P", int(ids.size())) + ") AND M_DA_CORPI_IDRICI > 0 ORDER BY NOME, LOCALITA, PROVINCIA");
    legaLista(q, "P", ids);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      poderi.append({q.FieldByName("NOME").asString(), q.FieldByName("M_DA_CORPI_IDRICI").asInteger()});
  }
  return EsitoCorpiIdrici(metri, poderi);
}

QString qtaAccumuloRAME(int idAzienda, const QString& /*poderiIDS*/, const QString& TableFrom, const QString& AzNome,
                        const QString& tipoColtura, const QDateTime& dataTR) {
  const double limite = limiteDaTesto(OpzioneKgRame7Anni());
  RameSomme grammi;
  const QDate data = dataTR.date();
  if (data.isValid()) {
    const int y = data.year();
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
        "SELECT SUM(CASE WHEN DATA >= :Y0 AND DATA <= :Y1 THEN GR_RAME END) AS ANNO,"
        " SUM(CASE WHEN DATA >= :S0 AND DATA <= :Y1 THEN GR_RAME END) AS SETTE, SUM(GR_RAME) AS TOTALE FROM " +
        tabella(TableFrom) + " WHERE ACCOUNT = :ACCOUNT" + condizioneAzienda("", idAzienda));
    q.ParamByName("Y0").setAsDate(QDate(y, 1, 1));
    q.ParamByName("Y1").setAsDate(QDate(y, 12, 31));
    q.ParamByName("S0").setAsDate(QDate(y - 7, 1, 1));
    legaAzienda(q, idAzienda, AzNome);
    q.Open();
    if (!q.IsEmpty()) {
      grammi.anno = q.FieldByName("ANNO").asFloat();
      grammi.setteAnni = q.FieldByName("SETTE").asFloat();
      grammi.totale = q.FieldByName("TOTALE").asFloat();
    }
  }
  const double area =
      idAzienda > 0 ? getArea(tipoColtura, QString::number(idAzienda), "0", std::nullopt, QString()) : 10000.0;
  return EsitoAccumuloRame(grammi, area, limite);
}

QString FitoAziSQNPINumeroPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                             const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                             bool aziendaSQNPI, const QString& ChiChiede) {
  if (!aziendaSQNPI) return EsitoNumeroPA(false, {}, {}, {}, {}, ChiChiede);
  const QString bio = testoFito(idFito, "BIO_CONSENTITO");
  if (bio.trimmed().toUpper() == "TRUE") return EsitoNumeroPA(true, bio, {}, {}, {}, ChiChiede);
  const QList<Podere> poderi = leggiPoderi(poderiIDS);
  const QDate data = dataTR.date();
  const QList<RigaTrattamento> giorno =
      poderi.isEmpty() ? QList<RigaTrattamento>() : leggiRighe(TableFrom, idAzienda, AzNome, tipoColturaID, data, data);
  QList<QStringList> perPodere;
  for (const Podere& p : poderi) {
    QStringList testi;
    for (const RigaTrattamento& r : righeDelPodere(giorno, p.id)) testi << r.principioAttivo;
    perPodere << testi;
  }
  return EsitoNumeroPA(true, bio, poderi, perPodere, testoFito(idFito, "PRINCIPIO_ATTIVO"), ChiChiede);
}

QString FitoAziSQNPIProduttoriPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                 const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                 bool aziendaSQNPI, const QString& ChiChiede) {
  if (!aziendaSQNPI) return EsitoProduttoriPA(false, {}, {}, {}, ChiChiede);
  const QList<Podere> poderi = leggiPoderi(poderiIDS);
  const QDate data = dataTR.date();
  struct RigaGiorno {
    QString poderiIds;
    ProdottoPA prodotto;
  };
  QList<RigaGiorno> giorno;
  if (!poderi.isEmpty() && data.isValid()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
        "SELECT t.PODERI_IDS, f.PRINCIPIO_ATTIVO, f.PRODUTTORE, f.DESCRIZIONE FROM " + tabella(TableFrom) +
        " t JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = t.ACCOUNT"
        " WHERE t.ACCOUNT = :ACCOUNT AND t.TIPO_COLTURA = :TC AND t.DATA = :DATA" +
        condizioneAzienda("t.", idAzienda) + " ORDER BY f.PRINCIPIO_ATTIVO, f.PRODUTTORE, f.DESCRIZIONE");
    q.ParamByName("TC").setAsInteger(tipoColturaID);
    q.ParamByName("DATA").setAsDate(data);
    legaAzienda(q, idAzienda, AzNome);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      giorno.append({q.FieldByName("PODERI_IDS").asString(),
                     {q.FieldByName("PRINCIPIO_ATTIVO").asString(), q.FieldByName("PRODUTTORE").asString(),
                      q.FieldByName("DESCRIZIONE").asString()}});
  }
  QList<QList<ProdottoPA>> perPodere;
  for (const Podere& p : poderi) {
    QList<ProdottoPA> prodotti;
    for (const RigaGiorno& r : giorno)
      if (IdListContains(r.poderiIds, p.id)) prodotti << r.prodotto;
    perPodere << prodotti;
  }
  const ProdottoPA proprio{testoFito(idFito, "PRINCIPIO_ATTIVO"), testoFito(idFito, "PRODUTTORE"),
                           testoFito(idFito, "DESCRIZIONE")};
  return EsitoProduttoriPA(true, poderi, perPodere, proprio, ChiChiede);
}

QString ScadenzaRitiroFito(const QString& idFito, const QDateTime& dt) {
  bool ok = false;
  const int id = idFito.trimmed().toInt(&ok);
  QDate scadenza, revoca, smaltimento;
  if (ok) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
        "SELECT SCADENZA_AUTORIZZAZIONE, DATA_REVOCA, DATA_SMALTIMENTO_SCORTE FROM FITOFARMACI"
        " WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    q.ParamByName("ID").setAsInteger(id);
    q.Open();
    if (!q.IsEmpty()) {
      scadenza = q.FieldByName("SCADENZA_AUTORIZZAZIONE").asDate();
      revoca = q.FieldByName("DATA_REVOCA").asDate();
      smaltimento = q.FieldByName("DATA_SMALTIMENTO_SCORTE").asDate();
    }
  }
  return EsitoScadenzaRitiro(scadenza, revoca, smaltimento, dt.date());
}
