#include "DocumentRows.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DBData.h"
#include "LockWait.h"

namespace docrows {

namespace {

struct Db {
  plat::DbConnection& conn;
  plat::DbTransaction& tr;
};
Db Main() { return {MDBData->FDConnection, MDBData->FDTransaction}; }

// Every column but ID and ACCOUNT, once: the statements and the conversions
// below are made from this list alone.
template <class R, class F>
void Columns(R& r, F&& f) {
  f("ANNO", r.anno);
  f("TIPO_DOC", r.tipoDoc);
  f("SESSIONALE", r.sessionale);
  f("NUMERO_DOC", r.numeroDoc);
  f("NUMERO_DOC_INTERNO", r.numeroDocInterno);
  f("DATA_DOC", r.dataDoc);
  f("DATA_EVASIONE", r.dataEvasione);
  f("AZIENDA", r.azienda);
  f("CLI_FOR", r.cliFor);
  f("PEC", r.pec);
  f("CODICE_SDI", r.codiceSdi);
  f("PAGAMENTO", r.pagamento);
  f("CAUSALE", r.causale);
  f("AZIONE", r.azione);
  f("TOTALE_IMPONIBILE_DOC", r.totaleImponibileDoc);
  f("TOTALE_IMPOSTA_DOC", r.totaleImpostaDoc);
  f("TOTALE_DOCUMENTO", r.totaleDocumento);
  f("INVIATO_PDF", r.inviatoPdf);
  f("INVIATO_XML", r.inviatoXml);
  f("NOME_FILE", r.nomeFile);
  f("NOTE", r.note);
  f("NOTE2", r.note2);
  f("RIFERIMENTO", r.riferimento);
  f("PERC_SCONTO", r.percSconto);
  f("SCONTO_EURO", r.scontoEuro);
  f("ARTICOLO", r.articolo);
  f("FITO", r.fito);
  f("FERTI", r.ferti);
  f("DESCRIZIONE_ART", r.descrizioneArt);
  f("UM", r.um);
  f("QUANTITA_ART", r.quantitaArt);
  f("PREZZO_ART", r.prezzoArt);
  f("IMPORTO_ART", r.importoArt);
  f("IMPOSTA_ART", r.impostaArt);
  f("IMPORTO_E_IMPOSTA_ART", r.importoEImpostaArt);
  f("ALIQUOTA_IVA_ART", r.aliquotaIvaArt);
  f("ATTREZZATURA", r.attrezzatura);
  f("OPERATORE", r.operatore);
  f("DDT_RIF", r.ddtRif);
  f("DATA_DDT_RIF", r.dataDdtRif);
}

QVariant ToDb(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>()); }
QVariant ToDb(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>()); }
QVariant ToDb(const QString& v) { return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); }
QVariant ToDb(const QDate& v) { return v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDate>()); }
QVariant ToDb(const QDateTime& v) { return v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDateTime>()); }

void FromDb(const QVariant& v, std::optional<int>& out) { out = v.isNull() ? std::nullopt : std::optional(v.toInt()); }
// Every amount column is DECIMAL(18,4), which the driver hands over as a
// double a little off the stored value: taken back to that value.
void FromDb(const QVariant& v, std::optional<double>& out) {
  out = v.isNull() ? std::nullopt : std::optional(QString::number(v.toDouble(), 'f', 4).toDouble());
}
void FromDb(const QVariant& v, QString& out) { out = v.isNull() ? QString() : v.toString(); }
void FromDb(const QVariant& v, QDate& out) { out = v.isNull() ? QDate() : v.toDate(); }
void FromDb(const QVariant& v, QDateTime& out) { out = v.isNull() ? QDateTime() : v.toDateTime(); }

QStringList Names() {
  QStringList names;
  DocumentRow r;
  Columns(r, [&](const char* name, auto&) { names << name; });
  return names;
}

const QString& SelectSql() {
  static const QString sql = "SELECT ID, " + Names().join(", ") + " FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT";
  return sql;
}

const QString& InsertSql() {
  static const QString sql = [] {
    const QStringList names = Names();
    QStringList marks;
    for (const QString& n : names) marks << ":" + n;
    return "INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, " + names.join(", ") + ") VALUES (:ID, :ACCOUNT, " +
           marks.join(", ") + ")";
  }();
  return sql;
}

const QString& UpdateSql() {
  static const QString sql = [] {
    QStringList sets;
    for (const QString& n : Names()) sets << n + " = :" + n;
    // A row keeps its document: one of another document is not changed.
    return "UPDATE DOCUMENTI_GEST SET " + sets.join(", ") +
           " WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND COALESCE(NUMERO_DOC_INTERNO, '') = :KEEP_NDI";
  }();
  return sql;
}

QVariantMap Params(const DocumentRow& r) {
  QVariantMap p;
  Columns(r, [&](const char* name, const auto& v) { p.insert(name, ToDb(v)); });
  return p;
}

DocumentRow FromRow(const accsql::Row& row) {
  DocumentRow r;
  r.id = row.value("ID").toInt();
  Columns(r, [&](const char* name, auto& v) { FromDb(row.value(name), v); });
  return r;
}

std::vector<DocumentRow> Read(Db db, const QString& where, const QVariantMap& params) {
  std::vector<DocumentRow> out;
  for (const accsql::Row& row : accsql::Rows(db.conn, db.tr, SelectSql() + where + " ORDER BY ID", params))
    out.push_back(FromRow(row));
  return out;
}

void CheckLengths(Db db, const std::vector<DocumentRow>& rows) {
  for (const DocumentRow& r : rows) {
    QStringList cols;
    QVariantList values;
    Columns(r, [&](const char* name, const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>) {
        cols << name;
        values << ToDb(v);
      }
    });
    plat::CheckTextLengths(db.conn, "DOCUMENTI_GEST", cols, values);
  }
}

// The generator is no account's data: asked of the database directly.
int NewId(Db db) {
  QSqlQuery q(db.conn.db());
  if (!q.exec("SELECT GEN_ID(GEN_DOCUMENTI_GEST_ID, 1) FROM RDB$DATABASE") || !q.next())
    throw plat::DbError(
        plat::LockedRowText(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText()));
  return q.value(0).toInt();
}

int WriteOne(Db db, DocumentRow& r) {
  QVariantMap p = Params(r);
  if (r.id > 0) {
    p.insert("ID", r.id);
    p.insert("KEEP_NDI", r.numeroDocInterno.isNull() ? QString("") : r.numeroDocInterno);
    if (accsql::Exec(db.conn, db.tr, UpdateSql(), p) != 1) throw plat::DbError("Riga del documento non trovata.");
  } else {
    p.insert("ID", NewId(db));
    accsql::Exec(db.conn, db.tr, InsertSql(), p);
    r.id = p.value("ID").toInt();
  }
  return r.id;
}

void WriteAll(Db db, std::vector<DocumentRow>& rows) {
  CheckLengths(db, rows);
  for (DocumentRow& r : rows) WriteOne(db, r);
}

int NextNumber(Db db, const QString& tipoDoc, int azienda, int anno) {
  QVariantMap p{{"TIPO", tipoDoc}, {"ANNO", anno}};
  QString farm;
  if (azienda > 0) {
    // Whoever numbers for this farm writes its row until the commit: a
    // second one waits, then fails with an update conflict and reads the
    // highest number again in a new transaction. (A mere lock would let it
    // go on with a snapshot taken before the first one's number.)
    accsql::Exec(db.conn, db.tr, "UPDATE AZIENDA SET ID = ID WHERE ACCOUNT = :ACCOUNT AND ID = :AZ",
                 {{"AZ", azienda}});
    farm = " AND AZIENDA = :AZ";
    p.insert("AZ", azienda);
  }
  const QVariant max = accsql::Scalar(
      db.conn, db.tr,
      "SELECT MAX(NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND TIPO_DOC = :TIPO"
      " AND (SESSIONALE = '' OR SESSIONALE IS NULL)" + farm + " AND ANNO = :ANNO AND NUMERO_DOC > 0",
      p);
  return max.isNull() ? 1 : max.toInt() + 1;
}

int Number(Db db, const QString& ndi, const QString& tipoDoc, int azienda, int anno) {
  const int n = NextNumber(db, tipoDoc, azienda, anno);
  std::vector<DocumentRow> rows = Read(db, " AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
  for (DocumentRow& r : rows) r.numeroDoc = n;
  WriteAll(db, rows);
  return n;
}

}  // namespace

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

int Write(DocumentRow& row) {
  std::vector<DocumentRow> rows{row};
  Write(rows);
  row = rows.front();
  return row.id;
}

void Write(std::vector<DocumentRow>& rows) {
  if (rows.empty()) return;
  CheckLengths(Main(), rows);
  // The ids are set only once every row is stored.
  std::vector<DocumentRow> written = rows;
  AtomicWork work;
  for (DocumentRow& r : written) WriteOne(Main(), r);
  work.commit();
  rows = std::move(written);
}

void Remove(const DocumentRow& row) {
  AtomicWork work;
  accsql::Exec("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
               " AND COALESCE(NUMERO_DOC_INTERNO, '') = :KEEP_NDI",
               {{"ID", row.id}, {"KEEP_NDI", row.numeroDocInterno.isNull() ? QString("") : row.numeroDocInterno}});
  work.commit();
}

int RemoveDocument(const QString& ndi) {
  AtomicWork work;
  const int n =
      accsql::Exec("DELETE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
  work.commit();
  return n;
}

void SetTotals(std::vector<DocumentRow>& rows, double imponibile, double imposta, double totale) {
  for (DocumentRow& r : rows) {
    r.totaleImponibileDoc = imponibile;
    r.totaleImpostaDoc = imposta;
    r.totaleDocumento = totale;
  }
}

int NextNumber(const QString& tipoDoc, int azienda, int anno) {
  if (!MDBData->FDTransaction.Active()) {
    AtomicWork work;
    const int n = NextNumber(Main(), tipoDoc, azienda, anno);
    work.commit();
    return n;
  }
  return NextNumber(Main(), tipoDoc, azienda, anno);
}

int Number(const QString& ndi, const QString& tipoDoc, int azienda, int anno) {
  AtomicWork work;
  const int n = Number(Main(), ndi, tipoDoc, azienda, anno);
  work.commit();
  return n;
}

int ConfirmNumber(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& ndi) {
  if (ndi.isEmpty()) return 0;
  const Db db{conn, tr};
  QElapsedTimer waited;
  waited.start();
  for (int attempt = 0;; ++attempt) {
    tr.StartTransaction();
    try {
      const std::vector<DocumentRow> rows = Read(db, " AND NUMERO_DOC_INTERNO = :NDI", {{"NDI", ndi}});
      if (rows.empty()) {
        tr.Commit();
        return 0;
      }
      const DocumentRow& head = rows.front();
      const int n = Number(db, ndi, head.tipoDoc, head.azienda.value_or(0), head.dataDoc.year());
      tr.Commit();
      return n;
    } catch (const plat::DbError& err) {
      try {
        tr.Rollback();
      } catch (...) {
      }
      // Another user numbered for the farm meanwhile: read again after it. A
      // row still held once the lock wait has run out is not waited for again.
      const QString e = err.text().toLower();
      const bool conflict = e.contains("deadlock") || e.contains("conflict") || e.contains("lock");
      if (!conflict || attempt >= 50 || waited.elapsed() >= plat::LockWaitSeconds() * 1000) throw;
      QThread::msleep(5);
    }
  }
}

}  // namespace docrows
