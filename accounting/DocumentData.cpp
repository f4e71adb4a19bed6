/*
 * Reads and writes the documents kept as lines in DOCUMENTI_GEST, tied together by
 * NUMERO_DOC_INTERNO. There is no separate head record: the head and the totals are repeated on
 * the lines, so a change to one line or to the head has to reach the others. ScriviRiga and
 * EliminaRiga therefore finish with ApplicaTotali, and AggiornaTesta rewrites all the lines and
 * then the instalments. Each of these works inside an AtomicWork and counts only once commit is
 * reached. When given the values read earlier, they check them before writing. The remaining
 * functions are lookups for the editor and the update of an item's price.
 */
#include "DocumentData.h"

#include <optional>

#include "AccountSql.h"
#include "ArticoliRows.h"
#include "AtomicWork.h"
#include "EditedRows.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DocumentRows.h"
#include "Modules.h"
#include "ScadenziarioRows.h"
#include "TotaliDocumento.h"

namespace docgest {

namespace {
// Zero and negative ids mean "nothing chosen" and are stored as null.
std::optional<int> IdOrNull(int id) { return id > 0 ? std::optional(id) : std::nullopt; }
// Blank text becomes a null string, but other text is returned untrimmed: " kg" keeps its space.
QString TextOrNull(const QString& s) { return s.trimmed().isEmpty() ? QString() : s; }
// A text stored as typed, '' when empty.
QString Text(const QString& s) { return s.isNull() ? QString("") : s; }

// The number edit as stored; null when empty or not a number.
std::optional<int> NumeroOrNull(const QString& numero) {
  // Surrounding spaces are accepted, other characters are not: " 12 " gives 12, "12/A" gives null.
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  return ok ? std::optional(n) : std::nullopt;
}

// Any type other than Articolo and Fito falls to FERTILIZZANTI, so a new type needs a case of its
// own here. The name goes straight into SQL text, where a table cannot be a bound parameter.
const char* TabellaItem(Tipo t) {
  return t == Tipo::Articolo ? "ARTICOLI" : t == Tipo::Fito ? "FITOFARMACI" : "FERTILIZZANTI";
}
}  // namespace

// The lines of one document in order of ID. A line fills one of ARTICOLO, FITO and FERTI, so
// COALESCE finds the name in whichever table matches, and TIPO_ART tells which it was. The left
// joins keep a line whose item is no longer found.
QString SQLDocRighe() {
  return "SELECT d.*, COALESCE(a.DESCRIZIONE, f.DESCRIZIONE, z.DESCRIZIONE) AS NOME_ART,"
         " t.DESCRIZIONE AS NOME_ATR,"
         // A CASE of literals is a CHAR as long as the longest: "ARTI " without the trim.
         " CAST(TRIM(CASE WHEN d.ARTICOLO IS NOT NULL THEN 'ARTI' WHEN d.FITO IS NOT NULL THEN 'FITO'"
         " WHEN d.FERTI IS NOT NULL THEN 'FERTI' END) AS VARCHAR(5)) AS TIPO_ART"
         " FROM DOCUMENTI_GEST d"
         " LEFT JOIN ARTICOLI a ON a.ACCOUNT = d.ACCOUNT AND a.ID = d.ARTICOLO"
         " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = d.ACCOUNT AND f.ID = d.FITO"
         " LEFT JOIN FERTILIZZANTI z ON z.ACCOUNT = d.ACCOUNT AND z.ID = d.FERTI"
         " LEFT JOIN ATTREZZATURE t ON t.ACCOUNT = d.ACCOUNT AND t.ID = d.ATTREZZATURA"
         " WHERE d.ACCOUNT = :ACCOUNT AND d.NUMERO_DOC_INTERNO = :NDI ORDER BY d.ID";
}

// Counts the stored lines; an empty internal number gives 0 without a query.
int ContaRighe(const QString& ndi) {
  if (ndi.isEmpty()) return 0;
  return accsql::Scalar("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
                        {{"NDI", ndi}})
      .toInt();
}

// Recomputes the totals from all the stored lines and writes them back to those lines. It reads
// the database, so the caller must already have written or removed its own line.
void ApplicaTotali(const QString& ndi) {
  AtomicWork work;
  std::vector<documentrows::DocumentRow> rows = documentrows::ReadDocument(ndi);
  QList<totdoc::Riga> righe;
  // A line without rate or amount takes part as 0 instead of stopping the sum.
  for (const documentrows::DocumentRow& r : rows) righe.append({r.aliquotaIvaArt.value_or(0), r.importoArt.value_or(0)});
  const totdoc::Totali t = totdoc::Calcola(righe);
  documentrows::SetTotals(rows, t.imponibile, t.imposta, t.totale);
  documentrows::Write(rows);
  work.commit();
}

namespace {
void controllaLetti(const QString& ndi, const Letti* letti, plat::RowChanged::Action action) {
  // Without earlier values there is nothing to compare, and the write goes on unchecked.
  if (letti) editedrows::GroupUnchanged("DOCUMENTI_GEST", "NUMERO_DOC_INTERNO", ndi, *letti, action);
}
}  // namespace

// Inserts a line when id is 0 or less, otherwise rewrites the stored one, and returns the line's
// id. Line and document totals share one AtomicWork: an exception on the way leaves before commit.
int ScriviRiga(const Testa& t, const Riga& r, int id, const Letti* letti) {
  AtomicWork work;
  // The whole document is checked, not just this line, since the totals written at the end touch
  // every line.
  controllaLetti(t.ndi, letti, plat::RowChanged::Saving);
  documentrows::DocumentRow row;
  if (id > 0) {
    // The columns the editor does not show stay as stored.
    const std::optional<documentrows::DocumentRow> stored = documentrows::ReadRow(id);
    // An id that exists but belongs to another document is refused too, so a line cannot move
    // between documents by being saved.
    if (!stored || stored->numeroDocInterno != t.ndi) throw plat::DbError("Riga del documento non trovata.");
    row = *stored;
  }
  // Computed once from quantity, discounted price and rate; the amount, rate, tax and total stored
  // below all come from this result and so agree with each other.
  const Iva iva = CalcolaIva(r.qta, r.scontato, r.aliquota);
  row.dataDoc = t.data;
  row.azienda = IdOrNull(t.azienda);
  row.anno = t.data.year();
  row.tipoDoc = Text(t.tipo);
  row.numeroDoc = NumeroOrNull(t.numero);
  row.numeroDocInterno = Text(t.ndi);
  row.cliFor = IdOrNull(t.cliFor);
  row.pagamento = IdOrNull(t.pagamento);
  row.causale = IdOrNull(t.causale);
  row.um = TextOrNull(r.um);
  // Only the column of the line's type receives the item and the other two become null. Changing a
  // line from Articolo to Fito therefore leaves no old article behind.
  row.articolo = IdOrNull(r.tipo == Tipo::Articolo ? r.item : 0);
  row.fito = IdOrNull(r.tipo == Tipo::Fito ? r.item : 0);
  row.ferti = IdOrNull(r.tipo == Tipo::Ferti ? r.item : 0);
  // The operator is kept for Fito lines alone, the equipment for Articolo lines alone; for other
  // types the editor's value is ignored.
  row.operatore = IdOrNull(r.tipo == Tipo::Fito ? r.operatore : 0);
  row.attrezzatura = IdOrNull(r.tipo == Tipo::Articolo ? r.attrezzatura : 0);
  row.quantitaArt = stof(r.qta);
  row.prezzoArt = stof(r.scontato);
  row.importoArt = iva.imponibile;
  // A line stored without a discount shows "0": saved again, it stays without one.
  const bool senzaSconto = r.sconto.trimmed().isEmpty() || (id > 0 && !row.percSconto && stof(r.sconto) == 0);
  row.percSconto = senzaSconto ? std::nullopt : std::optional(stof(r.sconto));
  row.aliquotaIvaArt = iva.aliquota;
  row.impostaArt = iva.imposta;
  row.importoEImpostaArt = iva.totale;
  row.ddtRif = TextOrNull(t.ddtRif);
  // The reference date has a meaning only with its number: when that is blank, the date is stored
  // as null.
  row.dataDdtRif = t.ddtRif.trimmed().isEmpty() ? QDate() : t.dataDdtRif;
  row.note = TextOrNull(t.note);
  row.descrizioneArt = Text(r.descrizione);
  row.azione = Text(Azione(t.tipo, r.movimenta));
  documentrows::Write(row);
  // Must follow Write, because the totals are summed from the lines read back from the database.
  ApplicaTotali(t.ndi);
  work.commit();
  return row.id;
}

// Removes one line and recomputes the totals of those left, in one AtomicWork.
void EliminaRiga(int id, const QString& ndi, const Letti* letti) {
  AtomicWork work;
  // The line itself first: one already gone is told as such.
  if (letti)
    for (const QVariantMap& l : *letti)
      if (l.value("ID").toInt() == id) editedrows::Unchanged("DOCUMENTI_GEST", id, l, plat::RowChanged::Deleting);
  controllaLetti(ndi, letti, plat::RowChanged::Deleting);
  documentrows::DocumentRow row;
  row.id = id;
  row.numeroDocInterno = ndi;
  // Removed before the totals are computed, otherwise its amount would still be counted in them.
  documentrows::Remove(row);
  ApplicaTotali(ndi);
  work.commit();
}

// Copies the head to every line of the document and to its instalments. It returns false, with
// nothing written, when the internal number is empty or has no lines yet.
bool AggiornaTesta(const Testa& t, const Letti* letti) {
  AtomicWork work;
  if (!t.ndi.isEmpty()) controllaLetti(t.ndi, letti, plat::RowChanged::Saving);
  std::vector<documentrows::DocumentRow> rows = t.ndi.isEmpty() ? std::vector<documentrows::DocumentRow>{}
                                                           : documentrows::ReadDocument(t.ndi);
  if (rows.empty()) return false;
  const bool ddt = !t.ddtRif.trimmed().isEmpty();
  const std::optional<int> num = NumeroOrNull(t.numero);
  for (documentrows::DocumentRow& r : rows) {
    r.tipoDoc = Text(t.tipo);
    r.dataDoc = t.data;
    // The year always follows the document's date: moving it from 2 January to 30 December also
    // moves ANNO back by one.
    r.anno = t.data.year();
    r.cliFor = IdOrNull(t.cliFor);
    r.pagamento = IdOrNull(t.pagamento);
    r.note = TextOrNull(t.note);
    // The reference number is emptied after each line: an empty one leaves the
    // references the lines were written with.
    if (ddt) {
      r.ddtRif = t.ddtRif;
      r.dataDdtRif = t.dataDdtRif;
    }
    // Farm, number and causale replace the stored ones only when given, while an empty party or
    // payment has just been stored as null above. With "12/A" as number, the lines keep the number
    // they had.
    if (t.azienda > 0) r.azienda = t.azienda;
    if (num) r.numeroDoc = num;
    if (t.causale > 0) r.causale = t.causale;
  }
  documentrows::Write(rows);

  // The instalments follow the date (and its year), the farm, number and party.
  scadenziariorows::SetDocumentHead(t.ndi, t.data, t.azienda > 0 ? scadenziariorows::Int(t.azienda) : std::nullopt,
                            num ? scadenziariorows::Int(int(*num)) : std::nullopt,
                            t.cliFor > 0 ? scadenziariorows::Int(t.cliFor) : std::nullopt);
  work.commit();
  return true;
}

// The commit is final: what was pending stays stored even if the numbering then fails.
int NumeraDocumento(const QString& ndi) {
  // Pending work of the window is committed first, as on confirmation.
  if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
  return NumeraDocumento(MDBData->FDConnection, MDBData->FDTransaction, ndi);
}

// Takes connection and transaction from the caller; the version above passes those of MDBData.
int NumeraDocumento(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& ndi) {
  return documentrows::ConfirmNumber(conn, tr, ndi);
}

// Tells whether another document has the same type, party, year and number. Without a type, a
// party or a numeric number there is nothing to compare, and the answer is false.
bool DocGiaInserito(const QString& tipo, int cliFor, int anno, const QString& numero, const QString& ndi) {
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  if (!ok || tipo.isEmpty() || cliFor <= 0) return false;
  // The document being edited is left out by its internal number. IS NULL is needed beside <>,
  // because in SQL a comparison with null is not true and lines without an internal number would
  // go uncounted.
  return accsql::Scalar("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = :TIPO"
                        " AND CLI_FOR = :CF AND ANNO = :ANNO AND NUMERO_DOC = :NUM"
                        " AND (NUMERO_DOC_INTERNO IS NULL OR NUMERO_DOC_INTERNO <> :NDI)",
                        {{"TIPO", tipo}, {"CF", cliFor}, {"ANNO", anno}, {"NUM", n}, {"NDI", ndi}})
             .toInt() > 0;
}

// The same test for type 'DDT FOR' alone, with no document left out: any stored line that matches
// counts.
bool DdtGiaInserito(int cliFor, int anno, const QString& numero) {
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  if (!ok || cliFor <= 0) return false;
  return accsql::Scalar("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = 'DDT FOR'"
                        " AND CLI_FOR = :CF AND ANNO = :ANNO AND NUMERO_DOC = :NUM",
                        {{"CF", cliFor}, {"ANNO", anno}, {"NUM", n}})
             .toInt() > 0;
}

// Brings the price on the item's card in line with the one just used, and returns true only if it
// was written. A missing item or an amount of 0 or less leaves the card alone.
bool AggiornaPrezzoScheda(Tipo tipo, int id, const QString& tipoDoc, double scontato, double importo) {
  if (id <= 0 || importo <= 0) return false;
  const QString table = TabellaItem(tipo);
  // An article has more than one price, and the document type decides which column is meant; the
  // other two types use COSTO.
  const QString field = tipo == Tipo::Articolo ? CampoPrezzoArticolo(tipoDoc) : QString("COSTO");
  // The literal 'TRUE' stands in for ABILITA_MAGAZZINO outside articles, so the flag is read the
  // same way for all three tables.
  const std::vector<accsql::Row> card =
      accsql::Rows("SELECT " + field + " AS PREZZO, " + (tipo == Tipo::Articolo ? "ABILITA_MAGAZZINO" : "'TRUE'") +
                       " AS MAGAZZINO FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                   {{"ID", id}});
  if (card.empty()) return false;
  const QVariant nuovo = NuovoPrezzoScheda(tipo, card.front().value("MAGAZZINO").toString().trimmed() == "TRUE",
                                           card.front().value("PREZZO"), scontato, importo);
  // A null result means the card's price is to stay as it is.
  if (nuovo.isNull()) return false;
  if (tipo == Tipo::Fito)
    RunRecordAction(kSetFitoCost, id, nuovo.toDouble());
  else if (tipo == Tipo::Articolo)
    articolirows::SetPrice(id, field, nuovo.toDouble());
  else
    RunRecordAction(kSetFertiCost, id, nuovo.toDouble());
  return true;
}

// The item's description; an id of 0 or less gives an empty text without a query.
QString NomeItem(Tipo tipo, int id) {
  if (id <= 0) return {};
  return accsql::Scalar(
             QString("SELECT DESCRIZIONE FROM %1 WHERE ACCOUNT = :ACCOUNT AND ID = :ID").arg(TabellaItem(tipo)),
             {{"ID", id}})
      .toString();
}

// Takes the head from the line with the lowest ID, which is enough because AggiornaTesta writes
// the same head to all. No lines gives nullopt.
std::optional<TestaLetta> LeggiTesta(const QString& ndi) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT FIRST 1 TIPO_DOC, AZIENDA, CLI_FOR, PAGAMENTO, DATA_DOC, NUMERO_DOC, CAUSALE, NOTE, DDT_RIF,"
                  " DATA_DDT_RIF FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI ORDER BY ID",
                  {{"NDI", ndi}});
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  TestaLetta t;
  t.tipo = q.FieldByName("TIPO_DOC").asString();
  t.azienda = q.FieldByName("AZIENDA").value();
  t.cliFor = q.FieldByName("CLI_FOR").value();
  t.pagamento = q.FieldByName("PAGAMENTO").value();
  t.data = q.FieldByName("DATA_DOC").asDate();
  t.numero = q.FieldByName("NUMERO_DOC").asString();
  t.causale = q.FieldByName("CAUSALE").value();
  t.note = q.FieldByName("NOTE").asString();
  // Tells a null reference from an empty text, which ddtRif alone would not show.
  t.conDdtRif = !q.FieldByName("DDT_RIF").isNull();
  t.ddtRif = q.FieldByName("DDT_RIF").asString();
  t.dataDdtRif = q.FieldByName("DATA_DDT_RIF").asDate();
  return t;
}

QList<Attrezzatura> AttrezzatureProprie(int azienda, const QDate& day) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT ID, TIPO_ATTREZZATURA, DESCRIZIONE, TARGA FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"
                  " AND AZIENDA = :AZ AND TIPO_POSSESSO = 'PROPRIETA' AND (DATA_VENDITA IS NULL OR DATA_VENDITA <= :D)"
                  " ORDER BY TIPO_ATTREZZATURA, DESCRIZIONE",
                  {{"AZ", azienda}, {"D", day}});
  q.Open();
  QList<Attrezzatura> out;
  // Fields are read by position, so their order must follow the SELECT list.
  for (q.First(); !q.Eof(); q.Next())
    out.append({q.Fields(0).asInteger(), q.Fields(1).asString(), q.Fields(2).asString(), q.Fields(3).asString()});
  return out;
}

// Operators whose DATA_SCAD_PAT_FITO is strictly after the first date and who have not left before
// oggi. With 10 May as both dates, one expiring on 10 May is left out, while one whose employment
// ends on 10 May is still listed. A null expiry never passes the comparison.
QList<Operatore> OperatoriAbilitati(const QDate& scadenzaDopo, const QDate& oggi) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT ID, NOME, COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND DATA_SCAD_PAT_FITO > :D"
                  " AND (DATA_FINE_RAPPORTO IS NULL OR DATA_FINE_RAPPORTO >= :OGGI) ORDER BY COGNOME, NOME",
                  {{"D", scadenzaDopo}, {"OGGI", oggi}});
  q.Open();
  QList<Operatore> out;
  for (q.First(); !q.Eof(); q.Next()) out.append({q.Fields(0).value(), q.Fields(1).asString(), q.Fields(2).asString()});
  return out;
}

// Reads date, payment and document total from one instalment of the document. The total comes from
// any one of its lines, as ApplicaTotali writes the same to all; no instalments gives the default
// result.
ScadenzeLette LeggiScadenze(const QString& ndi) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT FIRST 1 s.DATA_DOC, s.PAGAMENTO, (SELECT FIRST 1 d.TOTALE_DOCUMENTO FROM DOCUMENTI_GEST d"
                  " WHERE d.ACCOUNT = s.ACCOUNT AND d.NUMERO_DOC_INTERNO = s.NUMERO_DOC_INTERNO)"
                  " FROM SCADENZIARIO s WHERE s.ACCOUNT = :ACCOUNT AND s.NUMERO_DOC_INTERNO = :NDI",
                  {{"NDI", ndi}});
  q.Open();
  if (q.IsEmpty()) return {};
  return {true, q.Fields(0).asDate(), q.Fields(1).asInteger(), q.Fields(2).asFloat()};
}

// The first crop by TIPO_COLTURA, then ID, so the same registration gives the same answer each
// time. In the pair, TIPO_COLTURA_ID_COMUNE comes first and TIPO_COLTURA second; both are plain
// integers, so a swap would go unnoticed by the compiler.
std::optional<std::pair<int, int>> PrimaColturaFito(int numeroRegistrazione) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT FIRST 1 TIPO_COLTURA_ID_COMUNE, TIPO_COLTURA FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT"
                  " AND FITO_NREG = :NREG ORDER BY TIPO_COLTURA, ID",
                  {{"NREG", numeroRegistrazione}});
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return std::pair{q.Fields(0).asInteger(), q.Fields(1).asInteger()};
}

}  // namespace docgest
