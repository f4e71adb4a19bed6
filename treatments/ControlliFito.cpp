/*
 * Answers the product checks by reading the account's records and handing plain values to the
 * Esito functions, which decide and word the result. The helpers in the unnamed namespace build
 * the shared SQL pieces and load the year's rows, the estates, single product columns and the
 * per-crop rule. Several checks look first for a reason to stop, such as a company outside the
 * scheme or a limit of 0, and then call their rule with empty values, so the wording stays in one
 * place. The queries run on the global MDBData, which must exist before a database check is
 * called.
 */
#include "ControlliFito.h"

#include <QMap>
#include <optional>

#include "AccountSql.h"
#include "CFP.h"
#include "ControlliFitoTesti.h"
#include "DBData.h"
#include "IdLists.h"
#include "LandSums.h"
#include "Options.h"

using plat::DbQuery;
using cftesto::ultimaData;

namespace {

// A table name cannot be bound as a parameter, so it is joined to the SQL text. Mapping it to one
// of two literals keeps the caller's text out of the statement: " trattamenti_prog " gives
// TRATTAMENTI_PROG, and anything unknown or empty gives TRATTAMENTI.
QString tabella(const QString& TableFrom) {
  return TableFrom.trimmed().compare("TRATTAMENTI_PROG", Qt::CaseInsensitive) == 0 ? "TRATTAMENTI_PROG"
                                                                                     : "TRATTAMENTI";
}

// ":P0, :P1" with the values bound after setSQL.
QString segnaposti(const QString& prefisso, int n) {
  // With n = 0 the result is empty and "IN ()" is not valid SQL, so the callers test their list
  // for emptiness first.
  QStringList s;
  for (int i = 0; i < n; ++i) s << ":" + prefisso + QString::number(i);
  return s.join(", ");
}
// Counterpart of segnaposti: prefix and number of values must be the same in both, or a
// placeholder stays unbound.
void legaLista(DbQuery& q, const QString& prefisso, const QList<QVariant>& valori) {
  for (int i = 0; i < valori.size(); ++i) q.ParamByName(prefisso + QString::number(i)).setValue(valori[i]);
}

// Must be paired with legaAzienda on the same idAzienda, since both pick the parameter by the same
// test. The alias carries its own dot, as in "t.".
QString condizioneAzienda(const QString& alias, int idAzienda) {
  return idAzienda > 0 ? " AND " + alias + "AZIENDA_ID = :AZIENDA_ID" : " AND " + alias + "AZIENDA = :AZ_NOME";
}
// Binds just the parameter that condizioneAzienda wrote; the other name does not exist in the
// statement.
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
  // Both bounds are inclusive, so da equal to a reads a single day. :ACCOUNT has to appear in the
  // text, but nothing here binds it: that is left to accsql::Prepare.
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

// Covers the whole calendar year of the date, including rows later than the date itself: 10 May
// 2024 reads from 1 January to 31 December 2024. A null date has no year to build the bounds from,
// hence the early return.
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
  // IN returns rows in no promised order, so the names go into a map first and the list is then
  // rebuilt by walking ids. An id written twice therefore comes out twice.
  QMap<int, QString> nomi;
  for (q.First(); !q.Eof(); q.Next()) nomi.insert(q.FieldByName("ID").asInteger(), q.FieldByName("NOME").asString());
  QList<Podere> out;
  for (int id : ids)
    if (nomi.contains(id)) out.append({id, nomi.value(id)});
  return out;
}

// One column of the account's product; none when the product is missing.
std::optional<QVariant> campoFito(int idFito, const QString& campo) {
  // campo is joined to the SQL text, so it must be a fixed column name; the callers here pass
  // literals.
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT " + campo + " FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(idFito);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.Fields(0).value();
}

// A missing product and a NULL column both become an empty string, so callers cannot tell them
// apart.
QString testoFito(int idFito, const QString& campo) {
  const std::optional<QVariant> v = campoFito(idFito, campo);
  return v && !v->isNull() ? v->toString() : QString();
}

// What one FITO_COLTURA row yields: its limits and phases, plus the ids that count as the same
// product when rows are matched. The set is empty when no product of the account has the
// registration number.
struct RegolaLetta {
  RegolaFito regola;
  QSet<int> prodotti;
};

// The rule row and the account's products of its registration number.
std::optional<RegolaLetta> leggiRegola(int idRegola) {
  // The LEFT JOIN repeats the rule's columns once per matching product and still returns one row,
  // with FITO null, when there is none. An inner join would make such a rule look missing.
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT r.N_MAX_INTERVENTI_ANNO, r.MAX_CONSECUTIVI, r.FINO_A_FASE, r.DOPO_FASE, r.FASE_DIVIETO, f.ID AS FITO"
      " FROM FITO_COLTURA r LEFT JOIN FITOFARMACI f ON f.ACCOUNT = r.ACCOUNT AND f.NUMERO_REGISTRAZIONE = r.FITO_NREG"
      " WHERE r.ACCOUNT = :ACCOUNT AND r.ID = :ID");
  q.ParamByName("ID").setAsInteger(idRegola);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  RegolaLetta out;
  // The rule's fields are the same on each row, so the first is enough. The loop below goes on
  // from this row without another First, so its product is collected too.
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

double limiteDaTesto(const QString& testo) {
  const QString t = testo.trimmed();
  bool ok = false;
  const double v = t.contains(',') ? stof(t) : t.toDouble(&ok);
  if (t.contains(',')) return v;
  return ok ? v : 28;
}

}  // namespace

// ---------------------------------------------------------------- checks on the database

QString OpzioneKgRame7Anni() {
  // Without MCFP the stored option is not read and the default applies. A stored value that is
  // null or blank also yields the default; other text is returned as stored, untrimmed.
  const QVariant v = MCFP ? ReadOption("KgRame7Anni") : QVariant();
  return v.isNull() || v.toString().trimmed().isEmpty() ? OptionDefault("KgRame7Anni").toString() : v.toString();
}

// The product is read just for a BIO company; otherwise EsitoBio answers before it looks at the
// second argument, and the query is saved.
QString FitoAziBIO(int idFito, bool aziendaBIO) {
  return EsitoBio(aziendaBIO, aziendaBIO ? testoFito(idFito, "BIO_CONSENTITO") : QString());
}

// Same scheme as FitoAziBIO, on the SQNPI column.
QString FitoAziSQNPI(int idFito, bool aziendaSQNPI) {
  return EsitoSqnpi(aziendaSQNPI, aziendaSQNPI ? testoFito(idFito, "SQNPI_CONSENTITO") : QString());
}

QString FitoAziSQNPIQuanteVOLTE(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                bool /*aziendaSQNPI*/, const QString& ChiChiede) {
  // The ingredient text is what selects the yearly limits inside EsitoSqnpiQuanteVolte; the
  // product id itself plays no further part.
  const QString pa = testoFito(idFito, "PRINCIPIO_ATTIVO");
  const QList<Podere> poderi = leggiPoderi(poderiIDS);
  const QDate data = dataTR.date();
  QList<RigaTrattamento> righe;
  QDate fineFioritura;
  // Without an ingredient or an estate there is nothing to count, so the year is not read and the
  // rule gets an empty list.
  if (!pa.isEmpty() && !poderi.isEmpty()) {
    righe = righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, data);
    // The end of flowering serves the rule for PROPINEB alone, the one that counts with
    // Conteggio::DopoFioritura, so other products skip this lookup. The last date of the phase is
    // taken.
    if (pa.contains("PROPINEB") && data.isValid())
      fineFioritura = ultimaData(GetDATEFaseFenologica(tipoColturaID, "FIORITURA", QString::number(data.year())));
  }
  return EsitoSqnpiQuanteVolte(pa, poderi, righe, data, fineFioritura, ChiChiede);
}

// Two recorded rows with the ingredient give 3, because the treatment being judged is added, or 2
// when ChiChiede is "QDC".
int getNumeroInterventiEffettuatiAnno(const QString& principioAttivo, int podere, int idAzienda, int tipoColturaID,
                                      const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                      const QString& ChiChiede) {
  return InterventiStessoPA(righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, dataTR.date()), podere,
                            principioAttivo, ChiChiede);
}

QString FitoAziN_MAX_INTERVENTI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                const QString& ChiChiede) {
  const std::optional<RegolaLetta> r = leggiRegola(idFito);
  // A missing rule and a limit of 0 or less mean the same: no restriction. The rule is called with
  // 0 to produce its OK text, and estates and rows are not loaded.
  if (!r || r->regola.nMaxInterventiAnno <= 0) return EsitoMaxInterventi(0, {}, {}, {}, ChiChiede);
  return EsitoMaxInterventi(r->regola.nMaxInterventiAnno, leggiPoderi(poderiIDS),
                            righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, dataTR.date()), r->prodotti,
                            ChiChiede);
}

QString FitoAziN_MAX_INTERVENTI_CONSECUTIVI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                            const QString& TableFrom, const QString& AzNome,
                                            const QDateTime& dataTR, const QString& ChiChiede) {
  const std::optional<RegolaLetta> r = leggiRegola(idFito);
  // No rule or no positive maximum again means no restriction; the 0 selects the fixed OK text.
  if (!r || r->regola.maxConsecutivi <= 0) return EsitoMaxConsecutivi(0, {}, {}, {}, ChiChiede);
  return EsitoMaxConsecutivi(r->regola.maxConsecutivi, leggiPoderi(poderiIDS),
                             righeAnno(TableFrom, idAzienda, AzNome, tipoColturaID, dataTR.date()), r->prodotti,
                             ChiChiede);
}

QString FitoAziFASE_FENOLOGICA(int idFito, int /*idAzienda*/, int tipoColturaID, const QDateTime& dataTR) {
  const std::optional<RegolaLetta> r = leggiRegola(idFito);
  // A null pointer tells the rule that no record exists. In the call below r outlives the use of
  // the address taken from it.
  if (!r) return EsitoFaseFenologica(nullptr, {}, dataTR.date());
  return EsitoFaseFenologica(&r->regola, ReadFasi(tipoColturaID), dataTR.date());
}

QString FitoAziLimitiCOMUNE(int idFito, int /*idAzienda*/, const QString& appezzaIDS) {
  const QString h = testoFito(idFito, "INDICAZIONI_DI_PERICOLO_H");
  // With no hazard text no municipality can conflict, so both databases are left alone.
  if (h.trimmed().isEmpty()) return EsitoLimitiComune(h, {});
  QList<Comune> comuni;
  QList<QVariant> piani;
  for (int id : ParseIdList(appezzaIDS)) piani << id;
  if (!piani.isEmpty()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    // DISTINCT works on the three columns together, so one code can come back several times with
    // different LOCALITA. The two steps below allow for that.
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
  // Codes are collected once each, so the IN list stays short even when several entries share a
  // code.
  for (const Comune& c : comuni)
    if (!c.codice.trimmed().isEmpty() && !codici.contains(c.codice)) codici << c.codice;
  if (!codici.isEmpty()) {
    // The limits live on the separate COMUNI connection. The query has no ACCOUNT condition, so it
    // uses setSQL directly and not accsql::Prepare.
    DbQuery q(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
    q.setSQL("SELECT COD_NAZIONALE_COMUNE, SIGLA_IP FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE IN (" +
             segnaposti("C", int(codici.size())) + ") ORDER BY ID");
    legaLista(q, "C", codici);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString cod = q.FieldByName("COD_NAZIONALE_COMUNE").asString();
      // No break here: each entry with this code must get the abbreviation, not just the first.
      for (Comune& c : comuni)
        if (c.codice == cod) c.sigle << q.FieldByName("SIGLA_IP").asString();
    }
  }
  return EsitoLimitiComune(h, comuni);
}

QString FitoAziLimitiCORPI_IDRICI(int idFito, int /*idAzienda*/, const QString& poderiIDS) {
  // A missing product or a NULL distance becomes 0, which EsitoCorpiIdrici treats as no
  // restriction.
  const std::optional<QVariant> m = campoFito(idFito, "M_DA_CORPI_IDRICI");
  const int metri = m && !m->isNull() ? m->toInt() : 0;
  QList<PodereAcqua> poderi;
  QList<QVariant> ids;
  // Repeated ids are dropped here, unlike in leggiPoderi, because the answer lists estates by name
  // and not by the order written.
  for (int id : PoderiInOrdine(poderiIDS))
    if (!ids.contains(id)) ids << id;
  if (metri > 0 && !ids.isEmpty()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    // Estates without a positive distance are filtered out, so they are not judged; with 0 they
    // would fall below the product's distance and be reported.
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
    // One pass gives three sums. A CASE without ELSE yields NULL outside its period, which SUM
    // ignores, and TOTALE has no date limit. :Y1 occurs twice but is bound once by name.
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
  // For a company known just by name the area is set to 10000 square metres, that is one hectare,
  // so the sums pass through the per-hectare division unchanged.
  const double area =
      idAzienda > 0 ? getArea(tipoColtura, QString::number(idAzienda), "0", std::nullopt, QString()) : 10000.0;
  return EsitoAccumuloRame(grammi, area, limite);
}

QString FitoAziSQNPINumeroPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                             const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                             bool aziendaSQNPI, const QString& ChiChiede) {
  if (!aziendaSQNPI) return EsitoNumeroPA(false, {}, {}, {}, {}, ChiChiede);
  const QString bio = testoFito(idFito, "BIO_CONSENTITO");
  // Same test as in EsitoNumeroPA, made early to save the reads of estates and rows.
  if (bio.trimmed().toUpper() == "TRUE") return EsitoNumeroPA(true, bio, {}, {}, {}, ChiChiede);
  const QList<Podere> poderi = leggiPoderi(poderiIDS);
  const QDate data = dataTR.date();
  // The same date as both bounds restricts the rows to the day of the treatment.
  const QList<RigaTrattamento> giorno =
      poderi.isEmpty() ? QList<RigaTrattamento>() : leggiRighe(TableFrom, idAzienda, AzNome, tipoColturaID, data, data);
  // Must stay parallel to poderi: entry i holds the texts of estate i, and an estate without rows
  // still needs its empty entry, or later ones would shift.
  QList<QStringList> perPodere;
  for (const Podere& p : poderi) {
    QStringList testi;
    for (const RigaTrattamento& r : RigheDelPodere(giorno, p.id)) testi << r.principioAttivo;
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
  // Keeps the estate list beside the product, so one query serves the whole day and the split by
  // estate happens in memory.
  struct RigaGiorno {
    QString poderiIds;
    ProdottoPA prodotto;
  };
  QList<RigaGiorno> giorno;
  if (!poderi.isEmpty() && data.isValid()) {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    // The inner JOIN leaves out rows whose product is not found in the account, as they have no
    // producer to compare.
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
  // Parallel to poderi, as EsitoProduttoriPA looks products up by the estate's position. A row
  // that names two estates is added to both.
  QList<QList<ProdottoPA>> perPodere;
  for (const Podere& p : poderi) {
    QList<ProdottoPA> prodotti;
    for (const RigaGiorno& r : giorno)
      if (IdListContains(r.poderiIds, p.id)) prodotti << r.prodotto;
    perPodere << prodotti;
  }
  // Passed in every case; the rule decides from ChiChiede whether it joins the day's products.
  const ProdottoPA proprio{testoFito(idFito, "PRINCIPIO_ATTIVO"), testoFito(idFito, "PRODUTTORE"),
                           testoFito(idFito, "DESCRIZIONE")};
  return EsitoProduttoriPA(true, poderi, perPodere, proprio, ChiChiede);
}

QString ScadenzaRitiroFito(const QString& idFito, const QDateTime& dt) {
  bool ok = false;
  // The id arrives as text. If it is not a number the query is skipped and the three dates stay
  // null, which the rule reads as not set.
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
