/*
 * Builds the dosage reports of a planned treatment and, when asked, stores them as PDFs. For the
 * two sprayer sheets, one planned row leads to its whole group, the group is combined with the
 * sprayers through the DosaggiRules formulas, and the results go into FITO_APPO, from which the
 * report is read back. The place sheet takes its figures straight from one SQL query. The queries
 * share MDBData's transaction, and caricaPdf commits it, so values needed later must be copied out
 * of an open query before a sheet is started.
 */
#include "Dosaggi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "FitoAppoRows.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DBReport.h"
#include "DosaggiRules.h"
#include "Guard.h"
#include "LandSums.h"
#include "Messages.h"
#include "Report.h"
#include "Storage.h"
#include "TrattamentiRules.h"
#include "TreatmentRows.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// The function-local static is the one preview hook of both sheet printers; it is returned by
// reference so that SetDosaggiAnteprima can replace it.
std::function<void(plat::Report&)>& anteprima() {
  static std::function<void(plat::Report&)> f = [](plat::Report& r) { r.Preview(); };
  return f;
}

// A null number counts as 0, so a sprayer without a capacity or speed reaches the formulas as 0
// and their own zero checks apply.
double num(const plat::DbField& f) { return f.isNull() ? 0.0 : f.asFloat(); }

// Cuts to n characters and wraps the text for the scratch row's value map.
QVariant testo(const QString& s, int n) { return s.left(n); }

// Writes the report to Tmp, uploads it, removes the local file, and only after
// a good upload records the name in the group's planned rows (committed).
bool caricaPdf(plat::Report& r, const QString& nome, const QString& colonna, const QString& raggruppamento) {
  const QString pdf = QDir(ProgramFolder()).filePath("Tmp/" + nome);
  QDir().mkpath(QFileInfo(pdf).absolutePath());
  // An earlier file of the same name goes first, so a failed print cannot leave an old sheet to be
  // uploaded.
  QFile::remove(pdf);
  if (!r.PrintToPdf(pdf)) return false;
  const bool caricato = loadFileToSTORAGE(pdf);
  // The upload result is kept in a variable so that the local copy is removed whether the upload
  // worked or not.
  QFile::remove(pdf);
  if (!caricato) return false;
  if (!Guard([&] {
    treatmentrows::SetPlannedSheet(colonna, nome, raggruppamento);
  }, "Errore ", [&] {
    // The rollback covers the whole shared transaction, which is why stampaDosaggiFITO commits
    // pending movements before it starts.
    CustomRollBackTransaction(MDBData->FDTransaction);
  })) return false;
  // The app reads the name at once: it cannot wait for another commit.
  return CustomCommitTransaction(MDBData->FDTransaction);
}

}  // namespace

// An empty function restores the default preview, so the hook can be called without a check.
void SetDosaggiAnteprima(std::function<void(plat::Report&)> f) {
  anteprima() = f ? std::move(f) : [](plat::Report& r) { r.Preview(); };
}

// Works in three phases: read the group and the distances, fill FITO_APPO with one row per sprayer
// and planned product, then print from that table. The figures on paper therefore come from the
// scratch rows, not from the variables here.
bool stampaDosaggiFITO(const QString& modo, int idTP, const QList<int>& idsPoderi, const QString& nomiAzi,
                       const QString& nomiPoderi, double supMQ, bool fgCaricaSuSTO, const QList<int>& attrezzature,
                       const QString& daChi) {
  const bool pieno = modo == "HA_ATR";
  const bool daTP = daChi == "TP";
  // Pending product movements go first: the sheet's own commits follow.
  if (MDBData->FDTransaction.Active() && !CustomCommitTransaction(MDBData->FDTransaction)) return false;
  return GuardOr(false, [&] {
    QList<int> atr = attrezzature;
    // For the editor the sprayers passed in are ignored; caricaDosaggiTP hands over an empty list
    // and relies on this query.
    if (daTP) {
      // One sprayer per description and water volume: the first found.
      atr.clear();
      DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
      accsql::Prepare(q,
          "SELECT MIN(ID) AS ID FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT AND TIPO_ATTREZZATURA = 'ATOMIZZATORE'"
          " AND DATA_VENDITA IS NULL GROUP BY DESCRIZIONE, VOLUME_ACQUA_LT_HA ORDER BY 1");
      q.Open();
      for (; !q.Eof(); q.Next()) atr << q.FieldByName("ID").asInteger();
    }
    if (atr.isEmpty()) {
      plat::ShowMessage("Nessuna Attrezzatura Selezionata/Presente");
      return false;
    }

    DbQuery tp(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(tp,
        "SELECT DATA, TIPO_TRATTAMENTO, AZIENDA FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    tp.ParamByName("ID").setAsInteger(idTP);
    tp.Open();
    QList<QVariantMap> gruppo;
    QString titolo;
    QDate dataTP;
    // The row idTP only identifies the group: its date and model select the rows that belong on
    // the sheet. If it is not found, gruppo stays empty and no scratch row is written.
    if (!tp.IsEmpty()) {
      dataTP = tp.FieldByName("DATA").asDate();
      titolo = "TRATTAMENTO PROGRAMMATO MODELLO  " + tp.FieldByName("AZIENDA").asString() + "  " +
               dataTP.toString("dd/MM/yyyy");
      DbQuery g(&MDBData->FDConnection, &MDBData->FDTransaction);
      // The left joins keep a planned row whether it names a plant-protection product or a
      // fertiliser. The maximum dose comes from a FIRST 1 subquery, since a join on FITO_COLTURA
      // could repeat the planned row when several crop rows match.
      accsql::Prepare(g,
          "SELECT p.ID, p.DATA, p.TIPO_TRATTAMENTO, p.FITOFARMACO, p.FERTILIZZANTE, p.QTA_HA, p.PERC_FITO_EROGATA,"
          " p.AVVERSITA, p.TIPO_COLTURA, p.AZIENDA, p.ACQUA_HA_EROGATA, p.TP_T_RAGGRUPPAMENTO,"
          " f.DESCRIZIONE AS F_DESC, f.UM_FITO AS F_UM,"
          " (SELECT FIRST 1 c.DOSE_HA_MAX FROM FITO_COLTURA c WHERE c.ACCOUNT = p.ACCOUNT"
          "   AND c.FITO_NREG = f.NUMERO_REGISTRAZIONE AND c.TIPO_COLTURA = p.TIPO_COLTURA) AS F_MAX,"
          " fe.DESCRIZIONE AS FE_DESC, fe.UM AS FE_UM, fe.DOSE_HA_MAX AS FE_MAX"
          " FROM TRATTAMENTI_PROG p"
          " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = p.ACCOUNT AND f.ID = p.FITOFARMACO"
          " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = p.ACCOUNT AND fe.ID = p.FERTILIZZANTE"
          " WHERE p.ACCOUNT = :ACCOUNT AND p.DATA = :D AND p.TIPO_TRATTAMENTO = :MOD ORDER BY p.ID");
      // Date and model are passed on as raw values; a null in either matches no row, because SQL
      // equality does not hold for null.
      g.ParamByName("D").setValue(tp.FieldByName("DATA").value());
      g.ParamByName("MOD").setValue(tp.FieldByName("TIPO_TRATTAMENTO").value());
      g.Open();
      for (; !g.Eof(); g.Next()) {
        QVariantMap m;
        // The rows are copied into maps keyed by column alias, because the group is walked again
        // for each sprayer.
        for (int i = 0; i < g.FieldCount(); ++i) m.insert(g.fieldNames()[i], g.Fields(i).value());
        gruppo << m;
      }
    }

    double km = 0;
    if (!idsPoderi.isEmpty()) {
      // Each estate once; two estates in one place count the place twice.
      DbQuery k(&MDBData->FDConnection, &MDBData->FDTransaction);
      accsql::Prepare(k, "SELECT l.KM_DA_SEDE FROM PODERE p JOIN LUOGO l ON l.ACCOUNT = p.ACCOUNT AND l.ID = p.LUOGO"
                         " WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID");
      QList<int> visti;
      for (int id : idsPoderi) {
        if (visti.contains(id)) continue;
        visti << id;
        k.Close();
        k.ParamByName("ID").setAsInteger(id);
        k.Open();
        // An estate without a matching place adds nothing, and a null distance counts as 0.
        if (!k.IsEmpty()) km += num(k.FieldByName("KM_DA_SEDE"));
      }
    }

    // Clearing and refilling the scratch table form one unit of work; an exception on the way
    // skips the commit after the loops.
    AtomicWork work;
    fitoapporows::Clear();
    if (!gruppo.isEmpty()) {
      const QVariantMap& primo = gruppo.first();
      // The water figure is a percentage of the sprayer's normal volume, and the first row's value
      // applies to the whole group.
      const double W = primo.value("ACQUA_HA_EROGATA").isNull() ? 0 : primo.value("ACQUA_HA_EROGATA").toDouble();
      DbQuery a(&MDBData->FDConnection, &MDBData->FDTransaction);
      accsql::Prepare(a, "SELECT DESCRIZIONE, CAPACITA_LT, VOLUME_ACQUA_LT_HA, PERC_CORREZIONE_FITO, VELOCITA,"
                         " MINUTI_PREPARAZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
      for (int idAtr : atr) {
        a.Close();
        a.ParamByName("ID").setAsInteger(idAtr);
        a.Open();
        // An id that is no longer among the account's sprayers is skipped, and the others still
        // get their rows.
        if (a.IsEmpty()) continue;
        const double C = num(a.FieldByName("CAPACITA_LT"));
        const double V = num(a.FieldByName("VOLUME_ACQUA_LT_HA"));
        const double w = AcquaHaUsata(V, W);
        const double corr = num(a.FieldByName("PERC_CORREZIONE_FITO"));
        const double s = num(a.FieldByName("VELOCITA"));
        const double m = num(a.FieldByName("MINUTI_PREPARAZIONE"));
        // Hectares on which the row is based: what one full tank covers, or the requested surface.
        // A 1000 litre tank at 500 l/ha gives 2 ha; 25000 m² give 2.5 ha.
        const double h = pieno ? EttariBottePiena(C, w) : supMQ / 10000.0;
        const double L = getFilariLength(primo.value("TIPO_COLTURA").toString(), QString(), "3100", h * 10000.0);
        // Two sprayers and three planned products make six scratch rows. Hectares and row length
        // depend on the sprayer and the first row's crop, so they are computed once outside this
        // loop.
        for (const QVariantMap& r : gruppo) {
          QVariantMap v;
          v["NOME_ATR"] = testo(a.FieldByName("DESCRIZIONE").asString(), 128);
          v["QTA_ACQUA_BOTTE_PIENA"] = C;
          // COSTO_TOTALE carries the tank capacity here. It keeps that value even when the branch
          // for a surface overwrites QTA_ACQUA_BOTTE_PIENA with 0 because less than one load is
          // needed.
          v["COSTO_TOTALE"] = C;
          v["DATA"] = r.value("DATA");
          v["AZIENDA_NOMI"] = testo(nomiAzi.isEmpty() ? "NON SPECIFICATO" : nomiAzi, 120);
          v["PODERI_NOMI"] = testo(nomiPoderi.isEmpty() ? "NON SPECIFICATO" : nomiPoderi, 2000);
          v["CERTIFICAZIONE"] = testo(r.value("AZIENDA").toString(), 128);
          // The presence of FITOFARMACO decides the kind of row. A fertiliser uses the same
          // scratch columns, so its id lands in FITOFARMACO and a fixed word takes the place of
          // the adversity.
          const bool fito = !r.value("FITOFARMACO").isNull();
          v["AVVERSITA"] = fito ? testo(r.value("AVVERSITA").toString(), 128) : QVariant("FERTILIZZANTE");
          v["FITOFARMACO"] = fito ? r.value("FITOFARMACO") : r.value("FERTILIZZANTE");
          v["FITO_NOME"] = testo(r.value(fito ? "F_DESC" : "FE_DESC").toString(), 128);
          v["QTA_MAX_HA"] = r.value(fito ? "F_MAX" : "FE_MAX");
          v["UM_FITO"] = testo(r.value(fito ? "F_UM" : "FE_UM").toString(), 16);
          const double d0 = r.value("QTA_HA").isNull() ? 0 : r.value("QTA_HA").toDouble();
          const double p0 = r.value("PERC_FITO_EROGATA").isNull() ? 0 : r.value("PERC_FITO_EROGATA").toDouble();
          // The correction lowers dose and percentage before any total is taken: 2.5 per hectare
          // with 10 percent becomes 2.25, which on 2 ha makes 4.5.
          const DoseCorretta dc = CorreggiDose(d0, p0, corr);
          const double qtaTot = dc.qtaHa * h;
          v["QTA_HA"] = dc.qtaHa;
          v["PERC_FITO_EROGATA"] = dc.perc;
          v["QTA_TOT"] = qtaTot;
          v["SUPERFICE"] = h * 10000.0;
          v["LUNGHEZZA_FILARI"] = L;
          v["ACQUA_HA_EROGATA"] = w;
          v["VELOCITA"] = s;
          v["MIN_PREPARAZIONE_ATR"] = m;
          TempiFoglio t;
          if (pieno) {
            v["N_BOTTI"] = 1;
            v["QTA_PROD_BOTTE_PIENA"] = qtaTot;
            const RiempimentiParziali p = CalcolaParziali(C, w, dc.qtaHa);
            // These three text columns hold the parallel nine-line lists of partial fills, so line
            // n of each belongs to the same tank level.
            v["APPEZZA_NOMI"] = p.ettari;
            v["APPEZZAMENTI_IDS"] = p.litri;
            v["PODERI_IDS"] = p.prodotto;
            t = CalcolaTempi(m, 1, L, s, 0);
          } else {
            // N_BOTTI may be fractional, such as 1.5, and the preparation time below is scaled by
            // that fraction too.
            const Botti b = CalcolaBotti(h, C, w, qtaTot);
            v["N_BOTTI"] = b.nBotti;
            v["QTA_ACQUA_BOTTE_PIENA"] = b.acquaPiena;
            v["QTA_ACQUA_BOTTE_PARZ"] = b.acquaParz;
            v["QTA_PROD_BOTTE_PIENA"] = b.prodPiena;
            v["QTA_PROD_BOTTE_PARZ"] = b.prodParz;
            t = CalcolaTempi(m, b.nBotti, L, s, idsPoderi.isEmpty() ? 0 : km);
            // The transfer columns are filled only when estates were given; the full-tank sheet
            // leaves them out.
            if (!idsPoderi.isEmpty()) {
              v["KM_TRASFERIMENTO"] = 2 * km;
              v["ORE_TRASFERIMENTO"] = OreMinuti(t.trasferimento);
            }
          }
          v["ORE_PREPARAZIONE"] = OreMinuti(t.preparazione);
          v["ORE_LAVORO"] = OreMinuti(t.lavoro);
          v["ORE_TOT"] = OreMinuti(t.totale());
          v["GG_LAVORO"] = t.giorni();
          v["TITOLO"] = testo(titolo, 120);
          // One reduction is enough to enter here, and the note of the other then comes back
          // empty.
          if (corr > 0 || W != 100) {
            v["NOTE"] = NotaProdotti(corr);
            v["LUOGHI_IDS"] = testo(NotaAcqua(W, w, a.FieldByName("VOLUME_ACQUA_LT_HA").asString()), 240);
          }
          // Three more columns carry values their names do not suggest: the water percentage, the
          // sprayer's correction and the planned dose before correction.
          v["QTA_ACQUA_TOT"] = W;
          v["QTA_DA_ORDINARE"] = corr;
          v["QTA_A_MAGAZZINO"] = r.value("QTA_HA");
          fitoapporows::Insert(v);
        }
      }
    }
    // The commit precedes the report query, which reads these rows back.
    work.commit();

    DbQuery rep(&MDBData->FDConnection, &MDBData->FDTransaction);
    // The sheet prints hectares; the scratch row keeps square metres.
    accsql::Prepare(rep, "SELECT a.*, a.SUPERFICE / 10000 AS ETTARI FROM FITO_APPO a WHERE a.ACCOUNT = :ACCOUNT"
                         " ORDER BY a.NOME_ATR, a.DATA, a.FITOFARMACO");
    rep.Open();
    if (rep.IsEmpty()) {
      plat::ShowMessage("Nessun Record Rilevato.");
      return false;
    }
    plat::Report r;
    if (!r.LoadTemplate(pieno ? "Reports\\HaPerATR.rtm" : "Reports\\QtaPerATR.rtm")) return false;
    r.SetPipeline("dbpFitoAppo", &rep);
    if (!daTP) anteprima()(r);
    if (fgCaricaSuSTO) {
      // The group cannot be empty here: without planned rows nothing was inserted, and the empty
      // report has already returned.
      const QVariantMap& primo = gruppo.first();
      // The name builder returns several names joined by "|": the first is for the full-tank
      // sheet, the second for the loads and the third for the place sheet. Name and column must be
      // chosen by the same mode.
      const QStringList nomi =
          getBuildnameDosaggiPDF(AccountUtente, primo.value("DATA").toDate(), primo.value("TIPO_TRATTAMENTO").toInt())
              .split('|');
      return caricaPdf(r, nomi.value(pieno ? 0 : 1), pieno ? "PDF_HA_ATR" : "PDF_ATR_HA",
                       primo.value("TP_T_RAGGRUPPAMENTO").toString());
    }
    return true;
  });
}

// Plots are joined on the account alone, so a planned row meets each plot above 10 m² and the
// grouping sums them per place. With 25000 m² and a maximum dose of 3 the quantity is 7.5. ORDER
// BY uses column positions, 8 being AREA, so adding or moving a selected column changes the
// sorting.
QString ProdLuogoSQL() {
  return "SELECT l.NOME_BREVE, COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS PRODOTTO,"
         " COALESCE(f.UM_FITO, fe.UM) AS UM,"
         " CASE WHEN p.FITOFARMACO IS NOT NULL THEN 'FITOFARMACO' ELSE 'FERTILIZZANTE' END AS TIPO,"
         " p.DOSE_HA_MAX, p.PERC_FITO_EROGATA, p.QTA_HA,"
         " SUM(a.SUPERFICIE_VITATA) AS AREA,"
         " SUM(a.SUPERFICIE_VITATA) / 10000 * p.DOSE_HA_MAX AS QTA_A_DOSE_MAX,"
         " SUM(a.SUPERFICIE_VITATA) / 10000 * p.QTA_HA AS QTA_A_DOSE_PREVISTA,"
         " CAST(:TITOLO AS VARCHAR(400)) AS TITOLO"
         " FROM TRATTAMENTI_PROG p"
         " JOIN APPEZZAMENTO a ON a.ACCOUNT = p.ACCOUNT AND a.SUPERFICIE_VITATA > 10"
         " LEFT JOIN LUOGO l ON l.ACCOUNT = a.ACCOUNT AND l.ID = a.LUOGO"
         " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = p.ACCOUNT AND f.ID = p.FITOFARMACO"
         " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = p.ACCOUNT AND fe.ID = p.FERTILIZZANTE"
         " WHERE p.ACCOUNT = :ACCOUNT AND p.TP_T_RAGGRUPPAMENTO = :RAGGR"
         " GROUP BY p.FITOFARMACO, p.FERTILIZZANTE, f.DESCRIZIONE, fe.DESCRIZIONE, f.UM_FITO, fe.UM, a.LUOGO,"
         " l.NOME_BREVE, p.DOSE_HA_MAX, p.PERC_FITO_EROGATA, p.QTA_HA"
         " ORDER BY p.FITOFARMACO, p.FERTILIZZANTE, 8 DESC, 1, 5, 6, 7";
}

void ApriProdLuogo(DbQuery& q, const QString& raggruppamento, const QString& titolo) {
  q.setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, ProdLuogoSQL());
  q.ParamByName("RAGGR").setAsString(raggruppamento);
  // The cut matches the VARCHAR(400) cast in the query.
  q.ParamByName("TITOLO").setAsString(titolo.left(400));
  q.Open();
}

bool stampaQtaLuogo(const QString& raggruppamento, const QString& titolo, const QDate& dataTP, int idRaggruppa,
                    bool caricaFTP, bool stampa) {
  return GuardOr(false, [&] {
    DbQuery& q = MDBReport->Q("SQLProdLuogo");
    // The query object belongs to MDBReport and is reused between calls, so it is closed before
    // new SQL is set.
    q.Close();
    ApriProdLuogo(q, raggruppamento, titolo);
    if (q.IsEmpty()) {
      plat::ShowMessage("Nessun recor trovato");
      return false;
    }
    if (!MDBReport->LoadTemplate("ppProdLuogo", "ProdottoLuogo.rtm")) return false;
    plat::Report& r = MDBReport->report("ppProdLuogo");
    // Preview and upload are independent; with both off the call only checks that there are rows
    // and that the template loads.
    if (stampa) anteprima()(r);
    if (caricaFTP) {
      const QString nome = getBuildnameDosaggiPDF(AccountUtente, dataTP, idRaggruppa).split('|').value(2);
      return caricaPdf(r, nome, "PDF_QTA_LUOGO", raggruppamento);
    }
    return true;
  });
}

void caricaDosaggiTP(const QDate& data, int modello, double supMQ, const QDate& dataOrig, int modelloOrig) {
  Guard([&] {
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(q,
        "SELECT FIRST 1 p.ID, p.TP_T_RAGGRUPPAMENTO, p.SUPERFICIE, p.PODERI_IDS, m.NOME AS MODELLO"
        " FROM TRATTAMENTI_PROG p LEFT JOIN TIPO_TRATTAMENTO m ON m.ID = p.TIPO_TRATTAMENTO"
        " AND m.ACCOUNT = p.ACCOUNT WHERE p.ACCOUNT = :ACCOUNT AND p.DATA = :D AND p.TIPO_TRATTAMENTO = :MOD"
        " ORDER BY p.ID");
    q.ParamByName("D").setAsDate(data);
    q.ParamByName("MOD").setAsInteger(modello);
    q.Open();
    if (q.IsEmpty()) return;
    // Id, group and model name are copied now, because the sheets below commit the transaction and
    // q is reopened for the old group.
    const int id = q.FieldByName("ID").asInteger();
    const QString gruppo = q.FieldByName("TP_T_RAGGRUPPAMENTO").asString();
    const QString nome = q.FieldByName("MODELLO").asString();
    // The results are not checked, so a sheet that fails does not keep the following ones from
    // being made.
    stampaDosaggiFITO("HA_ATR", id, {}, {}, {}, supMQ, true, {}, "TP");
    stampaDosaggiFITO("BOTTI PER SUPERFICIE", id, {}, {}, {}, supMQ, true, {}, "TP");
    // The default null dataOrig means there is no old group to redo.
    if (dataOrig.isValid() && (dataOrig != data || modelloOrig != modello)) {
      q.Close();
      q.ParamByName("D").setAsDate(dataOrig);
      q.ParamByName("MOD").setAsInteger(modelloOrig);
      q.Open();
      if (!q.IsEmpty()) {
        QList<int> poderi;
        // The stored list may carry quotes and blanks: "12", "7" becomes 12 and 7, while empty or
        // non-numeric pieces are dropped.
        for (const QString& p : q.FieldByName("PODERI_IDS").asString().remove('"').split(',', Qt::SkipEmptyParts))
          if (p.trimmed().toInt() > 0) poderi << p.trimmed().toInt();
        const int vecchio = q.FieldByName("ID").asInteger();
        const double sup = num(q.FieldByName("SUPERFICIE"));
        stampaDosaggiFITO("HA_ATR", vecchio, poderi, {}, {}, sup, true, {}, "TP");
        stampaDosaggiFITO("BOTTI PER SUPERFICIE", vecchio, poderi, {}, {}, sup, true, {}, "TP");
      }
    }
    stampaQtaLuogo(gruppo, "TRATTAMENTO PROGRAMMATO MODELLO  " + nome + "  " + data.toString("dd/MM/yyyy"), data,
                   modello, true, false);
  });
}
