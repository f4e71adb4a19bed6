/*
 * Turns the planned treatment of an app group into register rows and stamps its events as
 * imported. The estates come from the places of the presence events, the products from FITO_APPO,
 * and each estate is crossed with each product, leaving out pairs the register already holds for
 * the group. AppRigheMancanti counts those missing pairs and AppImporta writes them, both testing
 * the same text key. FITO_APPO is read by account and not by group, so controllaCaricaScarichiAPP
 * must have filled it for the same group beforehand. Check, lock, rows and stamp share one
 * transaction.
 */
#include "QdcAppData.h"

#include <QSet>
#include <QStringList>
#include <functional>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EngineErrors.h"
#include "EventRows.h"
#include "IdLists.h"
#include "Modules.h"
#include "QdcAppInterno.h"
#include "QdcAppRules.h"
#include "RowTable.h"

using plat::DbQuery;
using qdcapp::EventiNonPlausibili;
using qdcapp::kGruppo;
using qdcapp::kPresenze;

namespace {
// Any value other than exactly "FERTILIZZANTE", null or empty included, counts as a plant
// protection product.
bool fitoDi(const QVariantMap& fa) { return fa.value("FITO_FERTI").toString() != "FERTILIZZANTE"; }
}  // namespace

// Each column in the first list is read by AppRigaDelRegistro, some under another register name:
// UM_FITO becomes UM, QTA_MAX_HA becomes DOSE_HA_MAX. A column moved between the lists needs the
// matching change there.
const CopiedColumns& AppColonneImportate() {
  static const CopiedColumns c{
      "FITO_APPO",
      {"FITOFARMACO", "FITO_FERTI", "OPERATORI_IDS", "NOME_OPERATORI", "UM_FITO", "QTA_MAX_HA", "QTA_HA",
       "PERC_FITO_EROGATA", "TIPO_COLTURA"},
      // The sheet's own figures and texts: the register row takes its places,
      // areas and costs from the estate and the product's card; FITO_NOME
      // orders the rows only.
      {"ID", "DATA", "AZIENDA", "NOME_AZIENDA", "CERTIFICAZIONE", "TITOLO", "NOTE", "NOME_COLTURA", "FITO_NOME",
       "AVVERSITA", "NOME_ATR", "SUPERFICE", "LUNGHEZZA_FILARI", "QTA_TOT", "COSTO_FITO_UM", "COSTO_TOTALE",
       "ACQUA_HA_EROGATA", "VELOCITA", "QTA_ACQUA_TOT", "QTA_ACQUA_BOTTE_PIENA", "QTA_ACQUA_BOTTE_PARZ",
       "QTA_PROD_BOTTE_PIENA", "QTA_PROD_BOTTE_PARZ", "N_BOTTI", "GG_LAVORO", "ORE_LAVORO", "ORE_TOT",
       "ORE_PREPARAZIONE", "MIN_PREPARAZIONE_ATR", "ORE_TRASFERIMENTO", "KM_TRASFERIMENTO", "QTA_A_MAGAZZINO",
       "QTA_DA_ORDINARE", "VALORE_ORDINE", "QTA_TOT_TERZ", "QTA_DA_ORDINARE_TERZ", "COSTO_TOT_TERZ",
       "COSTO_TOT_ORD_TERZ", "AZIENDA_TERZISTA", "AZIENDA_TERZISTA_NOME", "AZIENDA_NOMI", "LUOGHI_IDS", "LUOGHI_NOMI",
       "PODERI_IDS", "PODERI_NOMI", "N_PODERI", "TUTTI_POD", "APPEZZAMENTI_IDS", "APPEZZA_NOMI", "TUTTI_APZ", "TP_ID",
       "TP_RAGGRUPPAMENTO"}};
  return c;
}

// Pure mapping with no database access: the caller supplies estate, area and product card. An
// empty card still gives a row, with null texts and a cost of 0.
QVariantMap AppRigaDelRegistro(const QVariantMap& fa, const AppRigaDaImportare& in) {
  const bool fito = fitoDi(fa);
  const int prod = fa.value("FITOFARMACO").toInt();
  auto campo = [&](const char* f) { return in.prodotto.value(f); };
  const double costo = campo("COSTO").toDouble();
  const double ricarico = campo("PERC_RICARICO").toDouble();
  const double qtaHa = fa.value("QTA_HA").toDouble();
  // The totals are worked out again from this estate's own area in square metres; the QTA_TOT and
  // costs of FITO_APPO cover the whole sheet and would be wrong for a single estate.
  const AppRigaRegistro r = AppRiga(in.areaMq, qtaHa, costo, ricarico, campo("RAME").toDouble());
  auto testo = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toString()); };
  auto numero = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); };
  auto intero = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toInt()); };
  // Only one of FITOFARMACO and FERTILIZZANTE is set, and righeNelRegistro relies on it: a null
  // FITOFARMACO marks a fertiliser row. TUTTI_APZ is fixed to "TUTTI" because the import lists
  // every plot of the estate and sums all their areas.
  return {
      {"DATA", in.data},
      {"DATA_QDC", in.data},
      {"NOME", in.nomeAtr},
      {"OPERATORI_IDS", testo(fa.value("OPERATORI_IDS"))},
      {"NOME_OPERATORE", testo(fa.value("NOME_OPERATORI"))},
      {"AZIENDA_ID", intero(in.azienda)},
      {"AZIENDA", testo(in.nomeAzienda)},
      {"LUOGHI_IDS", IdList4({in.luogo})},
      {"NOME_LUOGHI", in.nomeLuogo},
      {"PODERI_IDS", IdList4({in.podere})},
      {"APPEZZAMENTI_IDS", IdList4(in.appezzamenti)},
      {"TUTTI_APZ", QString("TUTTI")},
      {"TIPO_SUPERFICIE", QString("AREA TOTALE")},
      {"CONDIZIONI_CLIMA", QString("SOLEGGIATO")},
      {"AZIENDA_CHE_SCARICA", intero(in.aziendaCheScarica)},
      {fito ? "FITOFARMACO" : "FERTILIZZANTE", prod},
      {"NOME_PRODOTTO", testo(campo("DESCRIZIONE"))},
      {"AVVERSITA", testo(campo("AVVERSITA"))},
      {"UM", fa.value("UM_FITO").toString()},
      {"DOSE_HA_MAX", numero(fa.value("QTA_MAX_HA"))},
      {"QTA_HA", qtaHa},
      {"QTA_TOT", r.qtaTot},
      {"SUPERFICIE", in.areaMq},
      {"PERC_FITO_EROGATA", numero(fa.value("PERC_FITO_EROGATA"))},
      {"TIPO_COLTURA", intero(fa.value("TIPO_COLTURA"))},
      {"COSTO_TOTALE", r.costoTotale},
      {"PREZZO_TOTALE", r.prezzoTotale},
      {"PERC_RICARICO", numero(campo("PERC_RICARICO"))},
      {"ALIVA", numero(campo("ALIVA"))},
      {"FITO_FERTI", QString(fito ? "FITO" : "FERTI")},
      {"MESE", getMeseNome(in.data.month())},
      {"LUNGHEZZA_FILARI", r.lunghezzaFilari},
      {"COSTO_FITO_UM", costo},
      {"PRINCIPIO_ATTIVO", testo(campo("PRINCIPIO_ATTIVO"))},
      {"GR_RAME", r.grRame},
      {"TIPO_TRATTAMENTO", in.modello},
      {"TP_T_RAGGRUPPAMENTO", in.raggruppamento},
  };
}

namespace {

// The connection and transaction the statements run on.
struct Conn {
  // Borrowed references: whoever builds a Conn keeps both objects alive while it is in use.
  plat::DbConnection& conn;
  plat::DbTransaction& tr;
};

Conn connPrincipale() { return Conn{MDBData->FDConnection, MDBData->FDTransaction}; }

// Estates of the places of the presence events not yet imported, each with the
// area of all its plots.
std::vector<accsql::Row> poderiDaImportare(const Conn& on, const QString& key) {
  // The IN test gives each estate once, however many check-ins its place has. The LEFT JOIN keeps
  // estates without a company, with null name and flag, and AREA is null when the estate has no
  // plots.
  return accsql::Rows(
      on.conn, on.tr,
      "SELECT po.ID AS PODERE, po.AZIENDA, l.ID AS LUOGO, l.NOME AS NOME_LUOGO, a.NOME_BREVE, a.SCARICA_FITO,"
      " (SELECT SUM(ap.SUPERFICIE_VITATA) FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = po.ACCOUNT AND ap.PODERE = po.ID)"
      " AS AREA FROM PODERE po JOIN LUOGO l ON l.ID = po.LUOGO AND l.ACCOUNT = po.ACCOUNT"
      " LEFT JOIN AZIENDA a ON a.ID = po.AZIENDA AND a.ACCOUNT = po.ACCOUNT"
      " WHERE po.ACCOUNT = :ACCOUNT AND po.LUOGO IN (SELECT e.LUOGO FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND" +
          QString(kPresenze) + kGruppo + ") ORDER BY po.AZIENDA, l.ID, po.ID",
      {{"KEY", key}});
}

// Estate 12 with plant product 7 gives "12|FITO|7". The middle word keeps apart a fertiliser and a
// plant product that share an ID, since they come from different tables.
QString rigaChiave(int podere, bool fito, int prodotto) {
  return QString::number(podere) + (fito ? "|FITO|" : "|FERTI|") + QString::number(prodotto);
}

// Estate and product of every register row of the group, whatever way its
// estate list was written.
QSet<QString> righeNelRegistro(const Conn& on, const QString& key) {
  // A register row naming several estates yields one key for each: estates 12 and 15 with plant
  // product 7 give "12|FITO|7" and "15|FITO|7", so neither is imported again.
  QSet<QString> out;
  for (const accsql::Row& r :
       accsql::Rows(on.conn, on.tr,
                    "SELECT PODERI_IDS, FITOFARMACO, FERTILIZZANTE FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT"
                    " AND TP_T_RAGGRUPPAMENTO = :KEY",
                    {{"KEY", key}})) {
    const bool fito = !r.value("FITOFARMACO").isNull();
    const int prod = r.value(fito ? "FITOFARMACO" : "FERTILIZZANTE").toInt();
    for (int podere : ParseIdList(r.value("PODERI_IDS").toString())) out.insert(rigaChiave(podere, fito, prod));
  }
  return out;
}


}  // namespace

// Counts with the same key and the same sources as AppImporta. Two FITO_APPO rows of one product
// count twice, as the import would write both.
int AppRigheMancanti(const QString& tpRaggruppamento) {
  const Conn on = connPrincipale();
  const QSet<QString> presenti = righeNelRegistro(on, tpRaggruppamento);
  const auto est = poderiDaImportare(on, tpRaggruppamento);
  const auto fa = accsql::Rows(on.conn, on.tr, "SELECT FITOFARMACO, FITO_FERTI FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT");
  int n = 0;
  for (const accsql::Row& e : est)
    for (const accsql::Row& f : fa)
      if (!presenti.contains(rigaChiave(e.value("PODERE").toInt(), fitoDi(f), f.value("FITOFARMACO").toInt()))) ++n;
  return n;
}

AppEsitoImport AppImporta(const QString& tpRaggruppamento, const QDate& data, const QString& nomeAtr,
                          int aziendaCheScarica, const QDateTime& quando,
                          const std::function<bool(int, int)>& progress) {
  // Runs outside the try of the overload below, so a DbError raised here reaches the caller
  // instead of ending up in errore.
  CustomCommitTransaction(MDBData->FDTransaction);
  return AppImporta(MDBData->FDConnection, MDBData->FDTransaction, tpRaggruppamento, data, nomeAtr, aziendaCheScarica,
                    quando, progress);
}

AppEsitoImport AppImporta(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& tpRaggruppamento,
                          const QDate& data, const QString& nomeAtr, int aziendaCheScarica, const QDateTime& quando,
                          const std::function<bool(int, int)>& progress) {
  AppEsitoImport esito;
  const Conn on{conn, tr};
  // Same connection and transaction as the reads, so that the lock, the register rows and the
  // stamp are kept or undone together.
  const rowtable::On rows{&conn, &tr};
  try {
    tr.StartTransaction();
    // An empty text means the events are plausible; otherwise the message goes back to the caller
    // before anything is locked or written.
    esito.errore = AppEventiDaCorreggere(EventiNonPlausibili(conn, tr, tpRaggruppamento));
    if (!esito.errore.isEmpty()) {
      tr.Rollback();
      return esito;
    }
    // Held until the commit: a second import of the group waits for this one
    // and then fails with an update conflict instead of writing the rows again.
    RunRowsLock(kLockPlannedGroup, rows, tpRaggruppamento);
    // Read once for the whole run; rows written below are not added to it.
    const QSet<QString> presenti = righeNelRegistro(on, tpRaggruppamento);
    const auto estates = poderiDaImportare(on, tpRaggruppamento);
    const auto appo =
        accsql::Rows(conn, tr, "SELECT * FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY FITO_NOME, ID");
    const int modello = AppModelloDaChiave(tpRaggruppamento);
    const int passi = int(estates.size() * appo.size());
    int passo = 0;
    for (const accsql::Row& est : estates) {
      // A null AREA, from an estate without plots, becomes 0 here and the row is still written.
      const double areaMq = est.value("AREA").toDouble();
      const int podere = est.value("PODERE").toInt();
      QList<int> apz;
      for (const accsql::Row& ap : accsql::Rows(
               conn, tr, "SELECT ID FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND PODERE = :P ORDER BY ID",
               {{"P", podere}}))
        apz << ap.value("ID").toInt();
      // The estate's own company is charged when its flag reads TRUE, whatever the case or outer
      // spaces. Otherwise the company passed by the caller is used, and with 0 the value stays
      // null and is stored as null.
      const bool scaricaDaSe = est.value("SCARICA_FITO").toString().trimmed().toUpper() == "TRUE";
      QVariant scarica;
      if (scaricaDaSe)
        scarica = est.value("AZIENDA");
      else if (aziendaCheScarica > 0)
        scarica = aziendaCheScarica;

      for (const accsql::Row& fa : appo) {
        // Called before the duplicate test, so skipped pairs count as steps too. With 3 estates
        // and 4 products it receives 0 to 11 out of 12. Stopping also undoes the rows already
        // written, hence the count going back to 0.
        if (progress && !progress(passo++, passi)) {
          tr.Rollback();
          esito.righe = 0;
          esito.errore = kAppImportInterrotto;
          return esito;
        }
        const bool fito = fitoDi(fa);
        const int prod = fa.value("FITOFARMACO").toInt();
        if (presenti.contains(rigaChiave(podere, fito, prod))) continue;
        // Both queries return the same column names, so AppRigaDelRegistro needs no case for the
        // card. A fertiliser has a fixed AVVERSITA, its NPK composition as active ingredient and
        // no copper.
        const auto pr = accsql::Rows(conn, tr, fito ? "SELECT DESCRIZIONE, AVVERSITA, COSTO, PERC_RICARICO, ALIVA, PRINCIPIO_ATTIVO,"
                               " GRAMMI_RAME_PER_100G_PRODOTTO AS RAME FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT"
                               " AND ID = :ID"
                             : "SELECT DESCRIZIONE, CAST('FERTILIZZANTE' AS VARCHAR(128)) AS AVVERSITA, COSTO,"
                               " PERC_RICARICO, ALIVA, COMPOSIZIONE_NPK AS PRINCIPIO_ATTIVO, CAST(0 AS DECIMAL(18,2))"
                               " AS RAME FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                        {{"ID", prod}});
        AppRigaDaImportare riga;
        riga.data = data;
        riga.nomeAtr = nomeAtr;
        riga.raggruppamento = tpRaggruppamento;
        riga.modello = modello;
        riga.azienda = est.value("AZIENDA");
        riga.nomeAzienda = est.value("NOME_BREVE");
        riga.luogo = est.value("LUOGO").toInt();
        riga.nomeLuogo = est.value("NOME_LUOGO").toString();
        riga.podere = podere;
        riga.appezzamenti = apz;
        riga.areaMq = areaMq;
        riga.aziendaCheScarica = scarica;
        riga.prodotto = pr.empty() ? QVariantMap() : pr.front();
        RunRecordCopy(kWriteDoneTreatment, rows, 0, AppRigaDelRegistro(fa, riga));
        ++esito.righe;
      }
    }
    // Stops before the stamp: when every pair was already in the register, the events stay not
    // imported.
    if (esito.righe == 0) {
      tr.Rollback();
      esito.errore = kAppNienteDaAggiungere;
      return esito;
    }
    // One number is drawn for the whole import and shared by its events. Generators work outside
    // transactions, so a later rollback leaves a gap in the numbering.
    DbQuery numero(&conn, &tr);
    numero.setSQL("SELECT GEN_ID(GEN_UNIQUE_ID, 1) FROM RDB$DATABASE");
    numero.Open();
    // Every event of the group not yet imported, cancelled ones too.
    esito.eventi = eventrows::StampImported(tpRaggruppamento, quando, numero.Fields(0).asString(), rows);
    tr.Commit();
    esito.ok = true;
  } catch (const plat::DbError& err) {
    // A failing rollback is swallowed so that the first error is the one reported.
    try {
      tr.Rollback();
    } catch (const plat::DbError&) {
    }
    // The counters may already be filled when the stamp or the commit fails, yet nothing was kept.
    esito.ok = false;
    esito.righe = 0;
    esito.eventi = 0;
    // A row conflict, as when another import holds the group's planned rows, gets its own message;
    // other errors carry the database text.
    esito.errore = plat::IsRowInUse(err.text())
                       ? QString(kAppImportConcorrente)
                       : "Errore nell'Inserimento Trattamenti Programmati:\r\n" + err.text();
  }
  return esito;
}

