/*
 * Reads and writes DOCUMENTI_GEST as DocumentRow values, with one column map serving both
 * directions. The helpers in the unnamed namespace take a connection and transaction pair and open
 * no transaction of their own. The public functions that write on the main pair wrap their work in
 * an AtomicWork, while ConfirmNumber uses its caller's pair and runs a transaction per attempt. A
 * set of rows is checked whole before its first write, and a document's number is taken and stored
 * on its rows in the same transaction.
 */
#include "DocumentRows.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "Codes.h"
#include "DBData.h"
#include "EngineErrors.h"
#include "LockWait.h"
#include "Session.h"

namespace documentrows {

namespace {

// Holds references, so the connection and transaction must outlive it. Passing the pair along
// keeps a helper's reads and writes in one transaction, whichever connection it runs on.
struct Db {
  plat::DbConnection& conn;
  plat::DbTransaction& tr;
  rowtable::On on() const { return {&conn, &tr}; }
};
Db Main() { return {MDBData->FDConnection, MDBData->FDTransaction}; }

using rowtable::Column;
using R = DocumentRow;

// Built on the first call and shared afterwards. The id is mapped apart from the other columns
// because it picks the row to update and is given on insert.
const rowtable::Table<R>& Table() {
  static const rowtable::Table<R> t(
      "DOCUMENTI_GEST", {"ID", &R::id},
      {
          {"ANNO", &R::anno},
          {"TIPO_DOC", &R::tipoDoc},
          {"SESSIONALE", &R::sessionale},
          {"NUMERO_DOC", &R::numeroDoc},
          {"NUMERO_DOC_INTERNO", &R::numeroDocInterno},
          {"DATA_DOC", &R::dataDoc},
          {"DATA_EVASIONE", &R::dataEvasione},
          {"AZIENDA", &R::azienda},
          {"CLI_FOR", &R::cliFor},
          {"PEC", &R::pec},
          {"CODICE_SDI", &R::codiceSdi},
          {"PAGAMENTO", &R::pagamento},
          {"CAUSALE", &R::causale},
          {"AZIONE", &R::azione},
          {"TOTALE_IMPONIBILE_DOC", &R::totaleImponibileDoc},
          {"TOTALE_IMPOSTA_DOC", &R::totaleImpostaDoc},
          {"TOTALE_DOCUMENTO", &R::totaleDocumento},
          {"INVIATO_PDF", &R::inviatoPdf},
          {"INVIATO_XML", &R::inviatoXml},
          {"NOME_FILE", &R::nomeFile},
          {"NOTE", &R::note, "Note"},
          {"NOTE2", &R::note2},
          {"RIFERIMENTO", &R::riferimento},
          {"PERC_SCONTO", &R::percSconto},
          {"SCONTO_EURO", &R::scontoEuro},
          {"ARTICOLO", &R::articolo},
          {"FITO", &R::fito},
          {"FERTI", &R::ferti},
          {"DESCRIZIONE_ART", &R::descrizioneArt},
          {"UM", &R::um},
          {"QUANTITA_ART", &R::quantitaArt},
          {"PREZZO_ART", &R::prezzoArt},
          {"IMPORTO_ART", &R::importoArt},
          {"IMPOSTA_ART", &R::impostaArt},
          {"IMPORTO_E_IMPOSTA_ART", &R::importoEImpostaArt},
          {"ALIQUOTA_IVA_ART", &R::aliquotaIvaArt},
          {"ATTREZZATURA", &R::attrezzatura},
          {"OPERATORE", &R::operatore},
          {"DDT_RIF", &R::ddtRif},
          {"DATA_DDT_RIF", &R::dataDdtRif},
      },
      "GEN_DOCUMENTI_GEST_ID");
  return t;
}

std::vector<DocumentRow> Read(Db db, const QString& where, const QVariantMap& params) {
  return Table().read(where, params, db.on());
}

// Goes through the whole set first, so a value refused in the last row stops the write before the
// first row is stored.
void CheckAll(Db db, const std::vector<DocumentRow>& rows) {
  for (const DocumentRow& r : rows) Table().check(r, db.on());
}

// A row keeps its document: one of another document is not changed.
const char* const kSameDocument = " AND COALESCE(NUMERO_DOC_INTERNO, '') = :KEEP_NDI";
// In SQL a comparison with NULL matches nothing, so a null document number is bound as '' to meet
// the COALESCE on the column side. A row without a document number can then still be updated.
QVariantMap SameDocument(const DocumentRow& r) {
  return {{"KEEP_NDI", r.numeroDocInterno.isNull() ? QString("") : r.numeroDocInterno}};
}

// Updates when the row has an id, otherwise inserts. The update must hit exactly one row: a count
// of 0 means the row is gone or now belongs to another document, and the exception keeps the
// caller from committing.
int WriteOne(Db db, DocumentRow& r) {
  if (r.id > 0) {
    if (Table().update(r, kSameDocument, SameDocument(r), db.on()) != 1)
      throw plat::DbError("Riga del documento non trovata.");
  } else {
    r.id = 0;
    Table().insert(r, db.on());
  }
  return r.id;
}

// Needs a transaction already open, since a failure in a later row must be able to undo the
// earlier ones.
void WriteAll(Db db, std::vector<DocumentRow>& rows) {
  CheckAll(db, rows);
  for (DocumentRow& r : rows) WriteOne(db, r);
}

int GetNDocContabile(Db db, const QString& tipoDocumento, const QString& sessionale, int idAzienda,
                     const QDate& dataDocumento) {
  // Taken while the account's row is held until the commit, as every new code:
  // a second user numbering at once waits, then fails with an update conflict
  // and reads the highest number again in a new transaction.
  return codes::NextNumber(db.conn, db.tr, AccountUtente, Numbers(),
                           {{"TIPO_DOC", tipoDocumento},
                            {"SESSIONALE", sessionale.trimmed().isEmpty() ? QString("") : sessionale},
                            {"AZIENDA", idAzienda > 0 ? QVariant(idAzienda) : QVariant()},
                            {"ANNO", dataDocumento.year()}});
}

// Gives every row of the document the same number, since the head is repeated on each line. The
// number is returned even when no row was found; ConfirmNumber rules that case out before calling.
int Number(Db db, const QString& ndi, const QString& tipoDoc, int azienda, const QDate& data) {
  const int n = GetNDocContabile(db, tipoDoc, QString(), azienda, data);
  std::vector<DocumentRow> rows = Read(db, " AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
  for (DocumentRow& r : rows) r.numeroDoc = n;
  WriteAll(db, rows);
  return n;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

const codes::Kind& Numbers() {
  // The scope names must match the keys GetNDocContabile passes.
  static const codes::Kind k{.name = "documento", .table = "DOCUMENTI_GEST", .column = "NUMERO_DOC", .shown = true,
                             .group = true, .scope = {"TIPO_DOC", "SESSIONALE", "AZIENDA", "ANNO"}};
  return k;
}

std::vector<DocumentRow> ReadDocument(const QString& ndi) {
  return Read(Main(), " AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
}

std::optional<DocumentRow> ReadRow(int id) {
  std::vector<DocumentRow> rows = Read(Main(), " AND ID = :ID", {{"ID", id}});
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::vector<DocumentRow> ReadArticleRows(int articolo) {
  return Read(Main(), " AND ARTICOLO = :ART", {{"ART", articolo}});
}

// Works on a copy through the set version, so the caller's row gets its id only after the commit.
int Write(DocumentRow& row) {
  std::vector<DocumentRow> rows{row};
  Write(rows);
  row = rows.front();
  return row.id;
}

void Write(std::vector<DocumentRow>& rows) {
  if (rows.empty()) return;
  CheckAll(Main(), rows);
  // The ids are set only once every row is stored.
  std::vector<DocumentRow> written = rows;
  // An exception from WriteOne leaves before the commit and before the final move, so the caller's
  // rows keep the ids they came with.
  AtomicWork work;
  for (DocumentRow& r : written) WriteOne(Main(), r);
  work.commit();
  rows = std::move(written);
}

// Matches on document as well as id, so a row that has since moved to another document stays.
void Remove(const DocumentRow& row) {
  QVariantMap p = SameDocument(row);
  p.insert("ID", row.id);
  AtomicWork work;
  Table().remove(" AND ID = :ID" + QString(kSameDocument), p);
  work.commit();
}

int RemoveDocument(const QString& ndi) {
  AtomicWork work;
  const int n = Table().remove(" AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
  work.commit();
  return n;
}

// Changes the values in memory only; the rows still have to go through Write.
void SetTotals(std::vector<DocumentRow>& rows, double imponibile, double imposta, double totale) {
  for (DocumentRow& r : rows) {
    r.totaleImponibileDoc = imponibile;
    r.totaleImpostaDoc = imposta;
    r.totaleDocumento = totale;
  }
}

int GetNDocContabile(const QString& tipoDocumento, const QString& sessionale, int idAzienda,
                     const QDate& dataDocumento) {
  // With no transaction open, the hold ends with the short one made here, so the result is a
  // forecast that another user may still take. Inside an open transaction the number can be stored
  // before the hold ends.
  if (!MDBData->FDTransaction.Active()) {
    AtomicWork work;
    codes::Hold(work);
    const int n = GetNDocContabile(Main(), tipoDocumento, sessionale, idAzienda, dataDocumento);
    work.commit();
    return n;
  }
  return GetNDocContabile(Main(), tipoDocumento, sessionale, idAzienda, dataDocumento);
}

int Number(const QString& ndi, const QString& tipoDoc, int azienda, int anno) {
  AtomicWork work;
  codes::Hold(work);
  // Only the year of the date counts for the number, so January 1 stands for it; the rows' own
  // dates stay as they are.
  const int n = Number(Main(), ndi, tipoDoc, azienda, QDate(anno, 1, 1));
  work.commit();
  return n;
}

// Starts its own transaction on tr, so the caller must not have one open there.
int ConfirmNumber(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& ndi) {
  if (ndi.isEmpty()) return 0;
  const Db db{conn, tr};
  QElapsedTimer waited;
  waited.start();
  for (int attempt = 0;; ++attempt) {
    // Each attempt needs a new transaction to see the number the other user has committed.
    tr.StartTransaction();
    try {
      const std::vector<DocumentRow> rows = Read(db, " AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
      if (rows.empty()) {
        // Ends the transaction that only read before leaving.
        tr.Commit();
        return 0;
      }
      const DocumentRow& head = rows.front();
      const int n = Number(db, ndi, head.tipoDoc, head.azienda.value_or(0), head.dataDoc);
      tr.Commit();
      return n;
    } catch (const plat::DbError& err) {
      // A failing rollback is swallowed so that the first error is the one rethrown below.
      try {
        tr.Rollback();
      } catch (...) {
      }
      // Another user numbered for the farm meanwhile: read again after it. A
      // row still held once the lock wait has run out is not waited for again.
      const bool conflict = dynamic_cast<const codes::HeldMeanwhile*>(&err) || plat::IsRowInUse(err.text());
      // Attempts count from 0, so a lasting conflict is tried at most 51 times, with 50 pauses of
      // 5 ms between; the lock wait time can end it sooner.
      if (!conflict || attempt >= 50 || waited.elapsed() >= plat::LockWaitSeconds() * 1000) throw;
      QThread::msleep(5);
    }
  }
}

}  // namespace documentrows
