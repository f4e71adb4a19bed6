/*
 * Builds the cost statements and prints them, and runs the price alignment dialogue. A print
 * request goes through PreparaCosti, which pairs the layout's SQL with exactly the parameters it
 * names, and then to the report that reads the query. The SQL text and the parameter map are built
 * apart but must agree, so a placeholder added to one has to be added to the other. The price
 * command asks its questions first and writes only after they are all answered.
 */
#include "QdcCosti.h"

#include <QDate>
#include <QString>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbQuery.h"
#include "Guard.h"
#include "Messages.h"
#include "Report.h"
#include "TreatmentRows.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// Rows of done treatments of the account in the period, with product names.
const char* const kFromTrattamenti =
    " FROM TRATTAMENTI a"
    " LEFT JOIN FITOFARMACI fi ON fi.ID = a.FITOFARMACO AND fi.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTILIZZANTE AND fe.ACCOUNT = a.ACCOUNT"
    " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA BETWEEN :DA AND :A";

// The product identifier alone decides: a row without FITOFARMACO counts as fertiliser.
const char* const kFitoFerti =
    " CASE WHEN a.FITOFARMACO IS NOT NULL THEN 'FITOFARMACI' ELSE 'FERTILIZZANTI' END AS FITO_FERTI";

}  // namespace

QString CostiTemplate(CostiLayout layout) {
  switch (layout) {
    case CostiLayout::Totali: return "TrattamentiCostiSINT2.rtm";
    case CostiLayout::Reale: return "TrattamentiCostiREALE.rtm";
    // Detail and summary share this template, so their two statements return the same column
    // names; a column renamed in one must be renamed in the other.
    default: return "TrattamentiCosti.rtm";
  }
}

QString CostiSQL(CostiLayout layout, bool conAzienda) {
  // The placeholder exists only when a company is chosen, matching the AZ parameter that
  // PreparaCosti adds under the same flag.
  const QString az = conAzienda ? " AND a.AZIENDA_ID = :AZ" : "";
  switch (layout) {
    case CostiLayout::Dettaglio:
      // One row per treatment. The cost per hectare is dose times unit price, so 2.5 per hectare
      // at 12 gives 30. COALESCE takes the name and unit from whichever of the two product cards
      // was joined.
      return QString(
                 "SELECT a.DATA, a.AZIENDA_ID, a.AZIENDA, a.SUPERFICIE, a.QTA_HA, a.QTA_TOT, a.COSTO_FITO_UM,"
                 " a.COSTO_TOTALE, CAST(a.QTA_HA AS DOUBLE PRECISION) * a.COSTO_FITO_UM AS COSTO_HA, a.NOME_LUOGHI,"
                 " COALESCE(fi.DESCRIZIONE, fe.DESCRIZIONE) AS PRODOTTO, COALESCE(fi.UM_FITO, fe.UM) AS UM,") +
             kFitoFerti + kFromTrattamenti + az + " ORDER BY a.DATA, a.AZIENDA_ID, a.NOME_LUOGHI";
    case CostiLayout::Sintetico:
      // Treatments of the same day, company, product, dose, price and places become one row with
      // areas, quantities and costs summed. Dose and price belong to the grouping, which is why
      // COSTO_HA can be computed without an aggregate. MAX on name and unit merely satisfies the
      // grouping, since the product identifiers are grouped too.
      return QString(
                 "SELECT a.DATA, a.AZIENDA_ID, a.AZIENDA, a.QTA_HA, a.COSTO_FITO_UM,"
                 " CAST(a.QTA_HA AS DOUBLE PRECISION) * a.COSTO_FITO_UM AS COSTO_HA, a.NOME_LUOGHI,"
                 " SUM(a.SUPERFICIE) AS SUPERFICIE, SUM(a.COSTO_TOTALE) AS COSTO_TOTALE, SUM(a.QTA_TOT) AS QTA_TOT,"
                 " MAX(COALESCE(fi.DESCRIZIONE, fe.DESCRIZIONE)) AS PRODOTTO, MAX(COALESCE(fi.UM_FITO, fe.UM)) AS UM,") +
             kFitoFerti + kFromTrattamenti + az +
             " GROUP BY a.DATA, a.AZIENDA_ID, a.AZIENDA, a.FITOFARMACO, a.FERTILIZZANTE, a.QTA_HA, a.NOME_LUOGHI,"
             " a.COSTO_FITO_UM ORDER BY a.AZIENDA_ID, a.DATA, a.NOME_LUOGHI";
    case CostiLayout::Totali:
      // The area is the crop's whole plot area of the company, not the treated one.
      return QString(
                 "SELECT a.AZIENDA_ID, a.AZIENDA, a.TIPO_COLTURA, MAX(tc.NOME) AS NOME_COLTURA,"
                 " AVG(CAST(a.QTA_HA AS DOUBLE PRECISION)) AS QTA_HA,"
                 " AVG(CAST(a.COSTO_FITO_UM AS DOUBLE PRECISION)) AS COSTO_FITO_UM,"
                 " AVG(CAST(a.QTA_HA AS DOUBLE PRECISION)) * AVG(CAST(a.COSTO_FITO_UM AS DOUBLE PRECISION)) AS COSTO_HA,"
                 " SUM(a.COSTO_TOTALE) AS COSTO_TOTALE, SUM(a.QTA_TOT) AS QTA_TOT,"
                 " (SELECT SUM(ap.SUPERFICIE_VITATA) FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = a.ACCOUNT"
                 "  AND ap.AZIENDA = a.AZIENDA_ID AND ap.TIPO_COLTURA = a.TIPO_COLTURA) AS SUPERFICIE,"
                 " MAX(COALESCE(fi.DESCRIZIONE, fe.DESCRIZIONE)) AS PRODOTTO, MAX(COALESCE(fi.UM_FITO, fe.UM)) AS UM,") +
             kFitoFerti +
             " FROM TRATTAMENTI a"
             " LEFT JOIN FITOFARMACI fi ON fi.ID = a.FITOFARMACO AND fi.ACCOUNT = a.ACCOUNT"
             " LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTILIZZANTE AND fe.ACCOUNT = a.ACCOUNT"
             " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
             " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA BETWEEN :DA AND :A" +
             az +
             " GROUP BY a.ACCOUNT, a.AZIENDA_ID, a.AZIENDA, a.TIPO_COLTURA, a.FITOFARMACO, a.FERTILIZZANTE"
             " ORDER BY a.AZIENDA_ID, a.FERTILIZZANTE";
    case CostiLayout::Reale:
      // Today's card prices; a company without plots has no cost per hectare
      // rather than a division by zero.
      return QString(
                 "SELECT x.*, CASE WHEN x.SUPERFICIE > 0 THEN x.COSTO_TOTALE / (x.SUPERFICIE / 10000) ELSE 0 END"
                 " AS COSTO_HA FROM ("
                 "SELECT a.AZIENDA AS AZIENDA_ID, az.NOME_BREVE AS AZIENDA, a.FERTILIZZANTE,"
                 " -CAST(a.QTA_PRODOTTO AS DOUBLE PRECISION) AS QTA_TOT,"
                 " CAST(sup.VITATA AS DOUBLE PRECISION) AS SUPERFICIE,"
                 " CAST(COALESCE(fi.COSTO, fe.COSTO) AS DOUBLE PRECISION) AS COSTO_FITO_UM,"
                 " -CAST(COALESCE(fi.COSTO, fe.COSTO) AS DOUBLE PRECISION) * a.QTA_PRODOTTO AS COSTO_TOTALE,"
                 " COALESCE(fi.DESCRIZIONE, fe.DESCRIZIONE) AS PRODOTTO, COALESCE(fi.UM_FITO, fe.UM) AS UM,"
                 " CASE WHEN a.PRODOTTO IS NOT NULL THEN 'FITOFARMACI' ELSE 'FERTILIZZANTI' END AS FITO_FERTI,"
                 " CAST(:TITOLO AS VARCHAR(60)) AS TITOLO"
                 " FROM MOVI_PRODOTTI a"
                 " JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                 // Each company's planted area summed once, not again for each of its movements.
                 " LEFT JOIN (SELECT ap.AZIENDA, SUM(ap.SUPERFICIE_VITATA) AS VITATA FROM APPEZZAMENTO ap"
                 "  WHERE ap.ACCOUNT = :ACCOUNT GROUP BY ap.AZIENDA) sup ON sup.AZIENDA = a.AZIENDA"
                 " LEFT JOIN FITOFARMACI fi ON fi.ID = a.PRODOTTO AND fi.ACCOUNT = a.ACCOUNT"
                 " LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTILIZZANTE AND fe.ACCOUNT = a.ACCOUNT"
                 " WHERE a.ACCOUNT = :ACCOUNT AND a.AZIONE = '- SCARICO' AND a.DATA_DOC BETWEEN :DA AND :A") +
             (conAzienda ? " AND a.AZIENDA = :AZ" : "") + ") x ORDER BY x.AZIENDA_ID, x.FERTILIZZANTE";
  }
  return {};
}

void PreparaCosti(DbQuery& q, const CostiRichiesta& r) {
  // Null, 0 and -1 all mean every company.
  const bool conAzienda = !r.azienda.isNull() && r.azienda.toInt() > 0;
  QVariantMap params{{"DA", r.da}, {"A", r.a}};
  if (conAzienda) params.insert("AZ", r.azienda.toInt());
  // Only this layout's statement names TITOLO. The text is 37 characters long with these date
  // formats, within the 60 of its cast.
  if (r.layout == CostiLayout::Reale)
    params.insert("TITOLO", " Da Data " + r.da.toString("dd.MM.yyyy") + " a Data " + r.a.toString("dd.MM.yyyy"));
  // The report's query is reused from print to print, so it is closed before it gets a new
  // statement.
  q.Close();
  accsql::Prepare(q, CostiSQL(r.layout, conAzienda), params);
}

void ApriCosti(DbQuery& q, const CostiRichiesta& r) {
  PreparaCosti(q, r);
  q.Open();
}

bool StampaCosti(const CostiRichiesta& r, const std::function<void(plat::Report&)>& stampa) {
  // An exception in the block becomes the false result, so callers need no handler of their own.
  return GuardOr(false, [&] {
    // A year's treatments or discharges: read forward by the print, never held.
    DbQuery& q = MDBReport->Q("SQLFitoAppo");
    // Prepared but not opened: the report receives the query closed. The statement must be set
    // before the pipeline is attached.
    PreparaCosti(q, r);
    if (!MDBReport->LoadTemplate("ppFitoAppo", CostiTemplate(r.layout))) return false;
    plat::Report& ppFitoAppo = MDBReport->report("ppFitoAppo");
    ppFitoAppo.StreamPipeline("dbpFitoAppo", &q);
    if (stampa)
      stampa(ppFitoAppo);
    else
      ppFitoAppo.Preview();
    return true;
  });
}

// ---------------------------------------------------------------- prices

QString PrezziTarget(const QString& titolo) {
  // The match is on the menu's visible text, so rewording that title would change which table is
  // repriced.
  return titolo.contains("TRATTAMENTI PR.") ? "TRATTAMENTI PROGRAMMATI" : "TRATTAMENTI";
}

QDate DataUtente(const QString& testo) { return QDate::fromString(testo.trimmed(), "dd/MM/yyyy"); }

int AggiornaPrezzi(bool programmati, bool soloMancanti, const QDate& da, const QDate& a) {
  return treatmentrows::RepriceFromCards(programmati, soloMancanti, da, a);
}

void AggiornaPrezziTP_TR(const QString& modo, const QString& titolo, const std::function<void()>& refresh) {
  const QString target = PrezziTarget(titolo);
  // Any other modo means all prices, including those already present.
  const bool mancanti = modo == "MANCANTI";
  const QString domanda = mancanti ? "Vuoi Inserire i Prezzi dei Prodotti \r\nChe non hanno il prezzo in \r\n" + target + "?"
                                   : "Vuoi Aggiornare i Prezzi  \r\ndi TUTTI i Prodotti in \r\n" + target + "?";
  if (plat::MessageDlg(domanda, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  const int anno = QDate::currentDate().year();
  QDate date[2];
  const QString prompt[2] = {"Da che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?",
                             "Fino a che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?"};
  const QDate proposta[2] = {QDate(anno, 1, 1), QDate(anno, 12, 31)};
  for (int i = 0; i < 2; ++i) {
    QString valore = proposta[i].toString("dd/MM/yyyy");
    // valore goes in as the proposed date and comes back as the typed text. Cancelling either
    // question ends the command with nothing written.
    if (!plat::InputQuery("Modifica TRATTAMENTI", prompt[i], valore)) return;
    date[i] = DataUtente(valore);
    if (!date[i].isValid()) {
      plat::ShowMessage("Data NON VALIDA " + valore);
      return;
    }
  }
  // Both dates are valid from here on. A failed update stops before the refresh and the completion
  // message.
  if (!Guard([&] { AggiornaPrezzi(target != "TRATTAMENTI", mancanti, date[0], date[1]); })) return;
  if (refresh) refresh();
  plat::ShowMessage("Allineamento prezzi Completato");
}
