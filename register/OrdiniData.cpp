/*
 * Reads and writes supplier orders, whose header data and totals are repeated on each line in
 * DOCUMENTI_GEST and whose lines are held together by the internal number. A change reads the
 * document, alters its rows and writes them back inside one AtomicWork, with the totals redone
 * when a line is saved or deleted. CreaOrdini() stands apart: it fills the work table
 * MOVI_PROD_APPO with planned needs against stock, which the order dialog shows. The other
 * functions supply query texts and small lookups, limited to the account.
 */
#include "OrdiniData.h"

#include <QDateTime>
#include <QStringList>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DocumentRows.h"
#include "Guard.h"
#include "Messages.h"
#include "OrdiniRules.h"
#include "RigheLette.h"
#include "RowTable.h"

namespace {

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
std::optional<int> IdOrNull(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional(v.toInt()); }
// Comparing optionals means an empty id does not match, so a fertiliser line with id 5 is not
// taken for plant protection product 5.
bool OfProduct(const documentrows::DocumentRow& r, bool fito, int prodotto) {
  return (fito ? r.fito : r.ferti) == std::optional(prodotto);
}

}  // namespace

// Replaces the account's work table with one row per product planned between the two dates. A
// warehouse above 0 narrows the stock only; the planned quantities are summed over the whole
// account. Returns false when nothing is planned or the work failed, and with nothing planned the
// old rows stay.
bool CreaOrdini(const QDate& da, const QDate& a, int magazzino, const QString& nomeMagazzino) {
  const QString titolo = CreaOrdiniTitolo(da, a);
  const bool perAz = magazzino > 0;
  const QString azDoc = perAz ? " AND d.AZIENDA = :MAG" : "";
  const QString azTr = perAz ? " AND t.AZIENDA_CHE_SCARICA = :MAG" : "";
  // Builds the stock of a product up to the end date: goods loaded minus goods unloaded minus
  // quantities used in treatments, so 50, 10 and 25 leave 15. Each sum has its own COALESCE,
  // because a SUM without rows is NULL and would make the whole result NULL.
  auto giacenza = [&](const char* colDoc, const char* colTr, const char* colTp) {
    return QString(
               "COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = p.ACCOUNT"
               " AND d.AZIONE = '+ CARICO' AND d.%1 = p.%3 AND d.DATA_DOC <= :A%4), 0)"
               " - COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = p.ACCOUNT"
               " AND d.AZIONE = '- SCARICO' AND d.%1 = p.%3 AND d.DATA_DOC <= :A%4), 0)"
               " - COALESCE((SELECT SUM(t.QTA_TOT) FROM TRATTAMENTI t WHERE t.ACCOUNT = p.ACCOUNT"
               " AND t.%2 = p.%3 AND t.DATA <= :A%5), 0)")
        .arg(colDoc, colTr, colTp, azDoc, azTr);
  };
  bool fatto = false;
  if (!Guard([&] {
    QVariantMap p{{"DA", da}, {"A", a}};
    if (perAz) p.insert("MAG", magazzino);
    const std::vector<accsql::Row> needs = accsql::Rows(
        "SELECT p.FITOFARMACO, p.FERTILIZZANTE, AVG(p.SUPERFICIE) AS SUPERFICIE, AVG(p.COSTO_FITO_UM) AS COSTO_FITO_UM,"
        " SUM(p.QTA_TOT) AS QTA_TOT, SUM(p.COSTO_TOTALE) AS COSTO_TOTALE,"
        " MAX(COALESCE(f.UM_FITO, fe.UM)) AS UM, MAX(COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE)) AS FITO_NOME,"
        " CASE WHEN p.FITOFARMACO IS NOT NULL THEN " + giacenza("FITO", "FITOFARMACO", "FITOFARMACO") +
        " ELSE " + giacenza("FERTI", "FERTILIZZANTE", "FERTILIZZANTE") + " END AS QTA_A_MAGAZZINO"
        " FROM TRATTAMENTI_PROG p"
        " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = p.ACCOUNT AND f.ID = p.FITOFARMACO"
        " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = p.ACCOUNT AND fe.ID = p.FERTILIZZANTE"
        " WHERE p.ACCOUNT = :ACCOUNT AND p.DATA BETWEEN :DA AND :A"
        " GROUP BY p.ACCOUNT, p.FITOFARMACO, p.FERTILIZZANTE ORDER BY p.FITOFARMACO, p.FERTILIZZANTE",
        p);
    if (needs.empty()) {
      plat::ShowMessage(CreaOrdiniNessuno(da, a));
      return;
    }
    AtomicWork work;
    // Clearing and refilling belong to one work, so a failure halfway does not commit an empty or
    // partial list.
    accsql::Exec("DELETE FROM MOVI_PROD_APPO WHERE ACCOUNT = :ACCOUNT");
    for (const accsql::Row& n : needs) {
      const double stock = num(n.value("QTA_A_MAGAZZINO"));
      // Several columns hold something other than their names say: COSTO_CONFEZIONE the stock,
      // CONFEZIONE_DA stock minus need, NUM_CONFEZIONI the average area, NOME_AZIENDA the
      // product's name. With 15 in stock and 40 needed the difference is -25, negative meaning too
      // little. The order dialog reads them in this sense.
      accsql::Exec("INSERT INTO MOVI_PROD_APPO (ACCOUNT, DATA_AZIONE, UM, PRODOTTO, FERTILIZZANTE, COSTO_UM,"
                   " QTA_PRODOTTO, IMPORTO_PRODOTTO, NUM_CONFEZIONI, COSTO_CONFEZIONE, CONFEZIONE_DA, NOME_AZIENDA, NOTE)"
                   " VALUES (:ACCOUNT, :OGGI, :UM, :PROD, :FERTI, :CUM, :QTA, :IMP, :SUP, :STOCK, :DIFF, :NOME, :NOTE)",
                   {{"OGGI", QDate::currentDate()},
                    {"UM", rowtable::Fitted({}, "MOVI_PROD_APPO", "UM", n.value("UM").toString())},
                    {"PROD", n.value("FITOFARMACO")},
                    {"FERTI", n.value("FERTILIZZANTE")},
                    {"CUM", n.value("COSTO_FITO_UM")},
                    {"QTA", num(n.value("QTA_TOT"))},
                    {"IMP", n.value("COSTO_TOTALE")},
                    {"SUP", n.value("SUPERFICIE")},
                    {"STOCK", stock},
                    {"DIFF", stock - num(n.value("QTA_TOT"))},
                    {"NOME", rowtable::Fitted({}, "MOVI_PROD_APPO", "NOME_AZIENDA", n.value("FITO_NOME").toString())},
                    {"NOTE", rowtable::Fitted({}, "MOVI_PROD_APPO", "NOTE", CreaOrdiniNota(nomeMagazzino, titolo))}});
    }
    work.commit();
    // Tells a finished run from the early return above, which leaves the guarded block without an
    // error as well.
    fatto = true;
  }) || !fatto)
    return false;
  return true;
}

// Sums the line amounts and writes the result on every line, so it must run after a line is added,
// changed or removed. A missing amount counts as 0.
void ScriviTotaliOrdine(const QString& ndi) {
  AtomicWork work;
  std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(ndi);
  QList<ImportiRiga> righe;
  for (const documentrows::DocumentRow& r : rows)
    righe.append({r.importoArt.value_or(0), r.impostaArt.value_or(0), r.importoEImpostaArt.value_or(0)});
  const ImportiRiga t = TotaliOrdine(righe);
  documentrows::SetTotals(rows, t.importo, t.imposta, t.totale);
  documentrows::Write(rows);
  work.commit();
}

// Adds or changes one product's line. The tax rate is read from the product's record at the time
// of saving and counts as 0 when the record has none.
void SalvaRigaOrdine(const RigaOrdine& r) {
  AtomicWork work;
  const double aliquota = num(accsql::Scalar(QString("SELECT ALIVA FROM ") + (r.fito ? "FITOFARMACI" : "FERTILIZZANTI") +
                                                 " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                             {{"ID", r.prodotto}}));
  const ImportiRiga imp = CalcolaRiga(r.qta, r.prezzo, aliquota);
  // The product's line when the order has one: it is changed, not repeated.
  documentrows::DocumentRow row;
  // Starting from the stored row keeps the columns not assigned below, such as inviatoPdf. Without
  // a match the row stays as constructed and goes in as a new line.
  for (const documentrows::DocumentRow& stored : documentrows::ReadDocument(r.ndi))
    if (OfProduct(stored, r.fito, r.prodotto)) {
      row = stored;
      break;
    }
  row.anno = r.data.year();
  row.tipoDoc = kOrdineAFor;
  row.numeroDoc = r.numeroDoc;
  row.numeroDocInterno = r.ndi.isNull() ? QString("") : r.ndi;
  row.dataDoc = r.data;
  row.riferimento = "ORDFOR " + r.data.toString("dd/MM/yyyy");
  row.azienda = r.azienda;
  row.cliFor = IdOrNull(r.fornitore);
  row.pagamento = IdOrNull(r.pagamento);
  row.causale = 902;
  row.operatore = IdOrNull(r.operatore);
  row.fito = r.fito ? std::optional(r.prodotto) : std::nullopt;
  row.ferti = r.fito ? std::nullopt : std::optional(r.prodotto);
  row.um = r.um.isNull() ? QString("") : rowtable::Fitted({}, "DOCUMENTI_GEST", "UM", r.um);
  row.quantitaArt = r.qta;
  row.prezzoArt = r.prezzo;
  row.importoArt = imp.importo;
  row.aliquotaIvaArt = aliquota;
  row.impostaArt = imp.imposta;
  row.importoEImpostaArt = imp.totale;
  row.note = r.note.isEmpty() ? QString() : r.note;
  // Neither "+ CARICO" nor "- SCARICO", so the stock sums in CreaOrdini() leave order lines out.
  row.azione = "NON MOVIMENTA";
  documentrows::Write(row);
  ScriviTotaliOrdine(r.ndi);
  work.commit();
}

// Writes header data to all lines of the order and leaves products and amounts alone, so the
// totals need no new sum. An empty note keeps the text each line already has.
void AggiornaTestataOrdine(const RigaOrdine& r) {
  AtomicWork work;
  std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(r.ndi);
  for (documentrows::DocumentRow& row : rows) {
    row.azienda = r.azienda;
    row.cliFor = IdOrNull(r.fornitore);
    row.operatore = IdOrNull(r.operatore);
    row.dataDoc = r.data;
    row.anno = r.data.year();
    row.pagamento = IdOrNull(r.pagamento);
    if (!r.note.isEmpty()) row.note = r.note;
  }
  documentrows::Write(rows);
  work.commit();
}

namespace {
// A null pointer means the caller had no rows to compare, and the check is left out.
void righeInvariate(const QString& ndi, const QList<QVariantMap>* letti) {
  if (letti) righelette::Invariate("DOCUMENTI_GEST", " AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}}, *letti);
}
}  // namespace

// The comparison with the rows the user saw comes before the delete, which would itself change
// them. The totals are then summed again from the lines that remain.
void CancellaRigaOrdine(const QString& ndi, bool fito, int prodotto, const QList<QVariantMap>* letti) {
  AtomicWork work;
  // The totals go on every line: the whole order as read.
  righeInvariate(ndi, letti);
  for (const documentrows::DocumentRow& r : documentrows::ReadDocument(ndi))
    if (OfProduct(r, fito, prodotto)) documentrows::Remove(r);
  ScriviTotaliOrdine(ndi);
  work.commit();
}

void CancellaOrdine(const QString& ndi, const QList<QVariantMap>* letti) {
  AtomicWork work;
  righeInvariate(ndi, letti);
  documentrows::RemoveDocument(ndi);
  work.commit();
}

// The year passed on for the numbering is that of the document date, not of today.
int NumeraOrdine(const QString& ndi, int azienda, const QDate& data) {
  return documentrows::Number(ndi, kOrdineAFor, azienda, data.year());
}

void SegnaOrdineInviato(const QString& ndi, const QDate& oggi) {
  AtomicWork work;
  std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(ndi);
  for (documentrows::DocumentRow& r : rows) r.inviatoPdf = QDateTime(oggi, QTime(0, 0));
  documentrows::Write(rows);
  work.commit();
}

QString AziendeOrdine(const QVariant& numeroDoc, const QString& tipoDoc, const QString& riferimento) {
  QStringList nomi;
  for (const accsql::Row& r : accsql::Rows("SELECT DISTINCT a.NOME_BREVE FROM DOCUMENTI_GEST d"
                                           " JOIN AZIENDA a ON a.ACCOUNT = d.ACCOUNT AND a.ID = d.AZIENDA"
                                           " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC = :N AND d.TIPO_DOC = :T"
                                           " AND d.RIFERIMENTO = :R",
                                           {{"N", numeroDoc}, {"T", tipoDoc}, {"R", riferimento}}))
    nomi << r.value("NOME_BREVE").toString();
  return nomi.join(",");
}

// COUNT(FITO) skips NULL, so one plant protection line among three gives 3 lines and 1, and
// conFito becomes true. A COUNT without GROUP BY returns one row even for an unknown order, which
// is why front() needs no check for an empty result.
int RigheOrdine(const QString& ndi, bool* conFito) {
  const std::vector<accsql::Row> r = accsql::Rows("SELECT COUNT(*) AS RIGHE, COUNT(FITO) AS FITO FROM DOCUMENTI_GEST"
                                                  " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
                                                  {{"NDI", ndi}});
  if (conFito) *conFito = r.front().value("FITO").toInt() > 0;
  return r.front().value("RIGHE").toInt();
}

// ID_PRODOTTO alone is ambiguous, since it can come from either product table; FITO_FERTI says
// which one it refers to and must be read with it.
QString OrdineRigheSQL() {
  return "SELECT d.ID, d.UM, d.QUANTITA_ART, d.PREZZO_ART, d.IMPORTO_ART, d.IMPOSTA_ART, d.IMPORTO_E_IMPOSTA_ART,"
         " COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS NOME_PRODOTTO, COALESCE(d.FITO, d.FERTI) AS ID_PRODOTTO,"
         " CASE WHEN d.FITO IS NOT NULL THEN 'FITO' ELSE 'FERTI' END AS FITO_FERTI"
         " FROM DOCUMENTI_GEST d"
         " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = d.ACCOUNT AND f.ID = d.FITO"
         " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = d.ACCOUNT AND fe.ID = d.FERTI"
         " WHERE d.ACCOUNT = :ACCOUNT AND d.TIPO_DOC = 'ORDINE A FOR' AND d.NUMERO_DOC_INTERNO = :NDI ORDER BY d.ID";
}

QString OrdineFabbisogniSQL() {
  return "SELECT a.ID, a.PRODOTTO, a.FERTILIZZANTE, a.UM, a.COSTO_UM, a.QTA_PRODOTTO, a.CONFEZIONE_DA,"
         " a.COSTO_CONFEZIONE, a.NUM_CONFEZIONI, a.IMPORTO_PRODOTTO, a.NOME_AZIENDA, a.NOTE"
         " FROM MOVI_PROD_APPO a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.NOME_AZIENDA, a.ID";
}

QString OrdineUtilizziSQL() {
  return "SELECT tt.NOME, p.QTA_TOT FROM TRATTAMENTI_PROG p"
         " LEFT JOIN TIPO_TRATTAMENTO tt ON tt.ACCOUNT = p.ACCOUNT AND tt.ID = p.TIPO_TRATTAMENTO"
         " WHERE p.ACCOUNT = :ACCOUNT AND EXTRACT(YEAR FROM p.DATA) = :ANNO"
         " AND ((:FITO > 0 AND p.FITOFARMACO = :FITO) OR (:FERTI > 0 AND p.FERTILIZZANTE = :FERTI))"
         " ORDER BY p.DATA";
}

QString OrdineListaSQL(OrdineLista lista) {
  switch (lista) {
    case OrdineLista::Aziende:
      return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE";
    case OrdineLista::Fornitori:
      return "SELECT ID, DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY DENOMINAZIONE";
    case OrdineLista::Pagamenti:
      return "SELECT ID, DESCRIZIONE FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
    case OrdineLista::Prodotti:
      return "SELECT ID, DESCRIZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
    case OrdineLista::Fertilizzanti:
      return "SELECT ID, DESCRIZIONE FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE";
  }
  return {};
}

// The licence must run beyond the date D, while a last working day equal to D is allowed: with D
// on 10 March, a licence expiring that day is out and employment ending that day is in. A NULL
// expiry fails the comparison and leaves the operator out.
QString OrdineOperatoriSQL() {
  return "SELECT ID, NOME || ' ' || COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
         " AND DATA_SCAD_PAT_FITO > :D AND (DATA_FINE_RAPPORTO IS NULL OR DATA_FINE_RAPPORTO >= :D) ORDER BY NOME";
}

QString OrdiniProdottiSQL() {
  return "SELECT a.ID, a.DESCRIZIONE FROM FITOFARMACI a WHERE a.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM"
         " DOCUMENTI_GEST d WHERE d.ACCOUNT = a.ACCOUNT AND d.FITO = a.ID) ORDER BY a.DESCRIZIONE";
}

QString OrdiniFornitoriSQL() {
  return "SELECT a.ID, a.DENOMINAZIONE FROM ANACLIFOR a WHERE a.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM"
         " DOCUMENTI_GEST d WHERE d.ACCOUNT = a.ACCOUNT AND d.CLI_FOR = a.ID) ORDER BY a.DENOMINAZIONE";
}

// The header is read from a line, so an order without lines gives nullopt. The licence data come
// from the operator's record and not from the order.
std::optional<accsql::Row> TestataOrdine(const QString& ndi) {
  const auto r = accsql::Rows(
      "SELECT FIRST 1 d.TIPO_DOC, d.AZIENDA, d.CLI_FOR, d.PAGAMENTO, d.DATA_DOC, d.NUMERO_DOC, d.OPERATORE,"
      " d.NOTE, o.N_PATENTINO_FITO, o.DATA_PATENTINO_FITO FROM DOCUMENTI_GEST d"
      " LEFT JOIN OPERATORI o ON o.ACCOUNT = d.ACCOUNT AND o.ID = d.OPERATORE"
      " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC_INTERNO = :NDI",
      {{"NDI", ndi}});
  if (r.empty()) return std::nullopt;
  return r.front();
}

// nullopt means no such product; a product that is found can still have a null unit or cost, which
// the caller must test separately.
std::optional<std::pair<QVariant, QVariant>> UmCostoProdotto(bool fito, int id) {
  accsql::Statement q(fito ? "SELECT UM_FITO, COSTO FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
                           : "SELECT UM, COSTO FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.run({{"ID", id}});
  if (!q.next()) return std::nullopt;
  return std::pair{q.value(0), q.value(1)};
}

// Two kinds of empty: nullopt for an unknown supplier, a null value for one without a payment. The
// dialog keeps its choice in the first case and resets it in the second.
std::optional<QVariant> PagamentoFornitore(int id) {
  const auto r = accsql::Rows("SELECT PAGAMENTO FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  if (r.empty()) return std::nullopt;
  return r.front().value("PAGAMENTO");
}

std::optional<std::pair<QVariant, QVariant>> PatentinoOperatore(int id) {
  const auto r = accsql::Rows(
      "SELECT DATA_PATENTINO_FITO, N_PATENTINO_FITO FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
      {{"ID", id}});
  if (r.empty()) return std::nullopt;
  return std::pair{r.front().value("DATA_PATENTINO_FITO"), r.front().value("N_PATENTINO_FITO")};
}
