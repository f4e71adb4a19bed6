/*
 * Works out the stock with one SQL sum: opening stock plus loads, less unloads, less treatments
 * and, on request, less the app's events. A plant-protection product is first brought to a single
 * row id for its registration number, while a fertiliser id is used as given. Naming a company
 * narrows the movements but not the opening stock, which counts whole.
 */
#include "Giacenza.h"

#include <optional>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

using plat::DbQuery;

namespace {

// The account's product with the same registration number: one per number.
std::optional<int> productByRegistration(int id) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT NUMERO_REGISTRAZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(id);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  // Without a registration number there is nothing to match on, so the product stands for itself.
  if (q.FieldByName("NUMERO_REGISTRAZIONE").isNull()) return id;
  const int nreg = q.FieldByName("NUMERO_REGISTRAZIONE").asInteger();
  // The lowest ID wins: if rows 5 and 9 share a number, asking for either gives 5.
  accsql::Prepare(q,
      "SELECT FIRST 1 ID FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND NUMERO_REGISTRAZIONE = :NREG ORDER BY ID");
  q.ParamByName("NREG").setAsInteger(nreg);
  q.Open();
  return q.IsEmpty() ? id : q.FieldByName("ID").asInteger();
}

}  // namespace

double getQTAProdottoDisponibile(const QDateTime& dataAzione, const QString& FitoFerti, int FitoFertID,
                                 const QString& AziendaID, bool /*ProdDelTerzista*/, bool conScaricoDaAPP) {
  const bool fito = FitoFerti.contains("FITO");
  if (!fito && !FitoFerti.contains("FERTI")) return 0;
  int id = FitoFertID;
  if (fito) {
    const std::optional<int> same = productByRegistration(FitoFertID);
    if (!same) return 0;
    id = *same;
  }
  const QString table = fito ? "FITOFARMACI" : "FERTILIZZANTI";
  const QString docCol = fito ? "FITO" : "FERTI";
  const QString rowCol = fito ? "FITOFARMACO" : "FERTILIZZANTE";
  const QString azienda = AziendaID.trimmed();
  const bool perAzienda = !azienda.isEmpty();
  bool numeric = false;
  const int aziendaId = azienda.toInt(&numeric);

  // SUM over no rows is NULL and would turn the whole result into NULL, so each term falls back to
  // 0.
  auto docTerm = [&](const QString& azione) {
    return " COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT AND d." + docCol +
           " = :ID AND d.AZIONE = '" + azione + "' AND d.DATA_DOC <= :DATA" +
           (perAzienda ? " AND d.AZIENDA = :AZIENDA" : "") + "), 0)";
  };
  // Opening stock 10, loads 50, unloads 5 and treatments 20 give 10 + 50 - 5 - 20 = 35.
  QString sql = "SELECT DISTINCT COALESCE(p.GIACENZA_INIZIALE, 0) +" + docTerm("+ CARICO") + " -" +
                docTerm("- SCARICO") +
                " - COALESCE((SELECT SUM(t.QTA_TOT) FROM TRATTAMENTI t WHERE t.ACCOUNT = :ACCOUNT AND t." + rowCol +
                " = :ID AND t.DATA <= :DATA" + (perAzienda ? " AND t.AZIENDA_CHE_SCARICA = :AZIENDA" : "") + "), 0)";
  // The company of an event is reached through its user, hence the join. The cast drops the time,
  // so an event at 15:00 on the 10th is not before the 10th and stays out of that day's stock.
  if (conScaricoDaAPP)
    sql += " - COALESCE((SELECT SUM(e.QUANTITA) FROM EVENTO e" +
           QString(perAzienda ? " JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT" : "") +
           " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND e." + rowCol + " = :ID AND e." + rowCol +
           " IS NOT NULL AND e.TP_IMPORTATO IS NULL AND e.DATA_ELIMINAZIONE IS NULL"
           " AND CAST(e.DATA_EVENTO AS DATE) < :DATA" +
           (perAzienda ? " AND u.AZIENDA = :AZIENDA" : "") + "), 0)";
  sql += " AS QTA_MAGAZZINO FROM " + table + " p WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID";

  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, sql);
  q.ParamByName("ID").setAsInteger(id);
  q.ParamByName("DATA").setAsDate(dataAzione.date());
  // A company code that is not a number names no warehouse.
  if (perAzienda) q.ParamByName("AZIENDA").setAsInteger(numeric ? aziendaId : -1);
  q.Open();
  if (q.IsEmpty()) return 0;
  return q.Fields(0).asFloat();
}
