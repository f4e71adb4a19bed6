/*
 * Reads and writes DOCUMENTI through one column map shared by the functions here. Posts of a data
 * set handed to Own and direct calls of Write end in the same WriteAsRead, so both follow the same
 * rules on rows changed meanwhile. Lookups and deletions by owning record share one condition, and
 * SetScadenza alone writes its own UPDATE, for a single column.
 */
#include "DocumentiRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace documentirows {

namespace {

// Built at the first call and kept for the life of the process. A new column needs a DocumentoRow
// member and an entry here, otherwise it is neither read into the row nor written from it.
const rowtable::Table<DocumentoRow>& Table() {
  using D = DocumentoRow;
  static const rowtable::Table<D> t("DOCUMENTI", {"ID", &D::id},
                                    {
                                        {"AZIENDA", &D::azienda},
                                        {"FROM_TABLE", &D::fromTable},
                                        {"FROM_ID", &D::fromId},
                                        {"FROM_CODICE", &D::fromCodice},
                                        {"ID_TIPO_ALERT", &D::idTipoAlert},
                                        {"TIPO_DOCUMENTO", &D::tipoDocumento, "Tipo Documento"},
                                        {"DESCRIZIONE", &D::descrizione, "Descrizione"},
                                        {"DATA_INSERIMENTO", &D::dataInserimento},
                                        {"ANNO", &D::anno},
                                        {"DATA_SCADENZA", &D::dataScadenza},
                                        {"DATA_SCADENZA_RATA", &D::dataScadenzaRata},
                                        {"IMPORTO", &D::importo, "Importo"},
                                        {"FORNITORE", &D::fornitore},
                                        {"NOTE", &D::note, "Note"},
                                        {"CARICATO_FILE", &D::caricatoFile},
                                        {"FORMATO_FILE", &D::formatoFile},
                                    },
                                    "GEN_DOCUMENTI_ID");
  return t;
}

// Starts with AND because it continues an account condition, as in the UPDATE of SetScadenza; it
// cannot open a WHERE by itself.
const QString kRecord = " AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID";

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

// Firebird generators do not roll back, so a number reserved for a document that is then abandoned
// leaves a gap and is not handed out again.
int ReserveId() {
  const qlonglong id = rowtable::detail::NextId({}, "GEN_DOCUMENTI_ID");
  rowtable::detail::ConnectionOf({}).noteGeneratedId("GEN_DOCUMENTI_ID", id);
  return int(id);
}

void Write(DocumentoRow& row, bool nuovo, const QVariantMap* read) {
  rowtable::WriteAsRead(Table(), row, nuovo, read);
}

void Own(plat::DbQuery& q) {
  // A null read means the data set posts a new row, so it doubles as the nuovo flag; otherwise it
  // carries the columns as they were read.
  rowtable::OwnDataSet<DocumentoRow>(q, Table(), [](DocumentoRow& r, const QVariantMap* read) {
    Write(r, read == nullptr, read);
  });
}

std::vector<DocumentoRow> OfRecord(const QString& fromTable, int fromId) {
  return Table().read(kRecord, {{"FROM_TABLE", fromTable}, {"FROM_ID", fromId}});
}

int OfDate(const QString& fromTable, int fromId, int idTipoAlert) {
  const std::vector<DocumentoRow> rows = Table().read(
      kRecord + " AND ID_TIPO_ALERT = :ID_TIPO_ALERT",
      {{"FROM_TABLE", fromTable}, {"FROM_ID", fromId}, {"ID_TIPO_ALERT", idTipoAlert}});
  // 0 can stand for none because DocumentoRow keeps it for a row not stored yet.
  return rows.empty() ? 0 : rows.front().id;
}

int Remove(int id, const QVariantMap* read) { return rowtable::RemoveAsRead(Table(), id, read); }

int RemoveOfRecord(const QString& fromTable, int fromId) {
  return Table().remove(kRecord, {{"FROM_TABLE", fromTable}, {"FROM_ID", fromId}});
}

// Touches every document of that record and type, so the result can exceed 1, and leaves the other
// columns as stored. An invalid date becomes a NULL that still has the date type. If Exec throws,
// commit is not reached.
int SetScadenza(const QString& fromTable, int fromId, int idTipoAlert, const QDate& scadenza) {
  AtomicWork work;
  const int n = rowtable::Exec({},
                               "UPDATE DOCUMENTI SET DATA_SCADENZA = :DATA_SCADENZA WHERE ACCOUNT = :ACCOUNT" + kRecord +
                                   " AND ID_TIPO_ALERT = :ID_TIPO_ALERT",
                               {{"DATA_SCADENZA", scadenza.isValid() ? QVariant(scadenza) : rowtable::TypedNull(rowtable::Kind::Date)},
                                {"FROM_TABLE", fromTable},
                                {"FROM_ID", fromId},
                                {"ID_TIPO_ALERT", idTipoAlert}});
  work.commit();
  return n;
}

}  // namespace documentirows
