/*
 * Stores, reads and deletes delivery rows through one static column table that ties each RACCOLTA
 * column to a member of DeliveryRow. Write checks the row, inserts or updates it, then spreads the
 * shared document columns over the rows with the same RAGGRUPPAMENTO, all in one AtomicWork. Where
 * the caller passes the values it read earlier, they are compared with the stored rows before a
 * change or a deletion.
 */
#include "RaccoltaRows.h"

#include "AtomicWork.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace raccoltarows {

namespace {

using rowtable::Kind;

const rowtable::Table<DeliveryRow>& Table() {
  using R = DeliveryRow;
  static const rowtable::Table<R> t("RACCOLTA", {"ID", &R::id},
                                    {
                                        {"AZIENDA_PROPRIETARIA", &R::aziendaProprietaria},
                                        {"AZIENDA_CHE_ESEGUE", &R::aziendaCheEsegue},
                                        {"AZIENDA_CHE_TRASPORTA", &R::aziendaCheTrasporta},
                                        {"DESTINATARIO_PRODOTTO", &R::destinatarioProdotto},
                                        {"DISCIPLINARE", &R::disciplinare},
                                        {"ANNO_DISCIPLINARE", &R::annoDisciplinare},
                                        {"TIPO_COLTURA", &R::tipoColtura},
                                        {"VARIETA_COLTURA", &R::varietaColtura},
                                        {"DATA_RACCOLTO", &R::dataRaccolto},
                                        {"NUMERO_DOC", &R::numeroDoc, "N. Doc"},
                                        {"DATA_DOC", &R::dataDoc},
                                        {"ORA_DOC", &R::oraDoc, "Ora"},
                                        {"QLI_CONSEGNATI", &R::qliConsegnati, Kind::Number, "Q.li"},
                                        {"GRADI_BABO", &R::gradiBabo, Kind::Number, "Gradi Babo"},
                                        {"LUOGHI_IDS", &R::luoghiIds},
                                        {"PODERI_IDS", &R::poderiIds},
                                        {"APPEZZAMENTI_IDS", &R::appezzamentiIds},
                                        {"SUPERFICIE", &R::superficie},
                                        {"TIPO_RACCOLTA", &R::tipoRaccolta},
                                        {"NOTE", &R::note, "Note"},
                                        {"RAGGRUPPAMENTO", &R::raggruppamento, "Documento"},
                                        {"NOME_FILE_DOC", &R::nomeFileDoc},
                                    },
                                    "GEN_RACCOLTA_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

// The two lists together name each column of Table() once, so a new column belongs in one of them
// as well. Write builds its spreading UPDATE from carried: a column moved there is overwritten on
// the whole document at each save.
const CopiedColumns& DocumentColumns() {
  static const CopiedColumns c{
      "RACCOLTA",
      {"AZIENDA_CHE_ESEGUE", "AZIENDA_CHE_TRASPORTA", "DESTINATARIO_PRODOTTO", "DATA_RACCOLTO", "DATA_DOC",
       "NUMERO_DOC", "ORA_DOC", "TIPO_RACCOLTA", "NOTE"},
      // Each row's own: its owner, grapes, places, weight and file; the
      // document's code picks the rows and is not copied.
      {"ID", "AZIENDA_PROPRIETARIA", "DISCIPLINARE", "ANNO_DISCIPLINARE", "TIPO_COLTURA", "VARIETA_COLTURA",
       "QLI_CONSEGNATI", "GRADI_BABO", "LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS", "SUPERFICIE", "RAGGRUPPAMENTO",
       "NOME_FILE_DOC"}};
  return c;
}

void Assign(DeliveryRow& row, const QVariantMap& byColumn) { Table().assign(row, byColumn); }
QVariantMap ColumnValues(const DeliveryRow& row) { return Table().values(row); }

std::optional<DeliveryRow> Read(int id) { return Table().find(id); }

void Write(DeliveryRow& row, const QVariantMap* read) {
  const auto& t = Table();
  // Checked before the transaction opens, so a refused value ends the call with no statement sent.
  t.check(row);
  AtomicWork work;
  // The insert works on a copy. If a later step throws, the caller's row still has its old id and
  // can be saved again as new.
  DeliveryRow written = row;
  if (rowtable::Table<DeliveryRow>::isNew(row.id)) {
    written.id = 0;
    t.insert(written);
  } else {
    // Compared inside the transaction, just ahead of the update; a null read skips the comparison.
    if (read) editedrows::Unchanged(t.name(), row.id, *read);
    // Any count but one means the id is not a row of the account; the throw leaves before the
    // commit, so nothing is kept.
    if (t.update(row) != 1) throw plat::DbError("riga " + QString::number(row.id) + " non trovata");
  }
  const QVariantMap values = t.values(written);
  QStringList sets;
  QVariantMap params{{"RAGGRUPPAMENTO", values.value("RAGGRUPPAMENTO")}};
  // The column names come from the fixed list and may stand in the SQL text; the values travel as
  // parameters.
  for (const QString& name : DocumentColumns().carried) {
    sets << name + " = :" + name;
    params.insert(name, values.value(name));
  }
  // The saved row is among those matched. A null RAGGRUPPAMENTO equals nothing in SQL, so such a
  // row passes its columns to no other.
  rowtable::Exec({}, "UPDATE RACCOLTA SET " + sets.join(", ") +
                         " WHERE ACCOUNT = :ACCOUNT AND RAGGRUPPAMENTO = :RAGGRUPPAMENTO",
                 params);
  work.commit();
  row.id = written.id;
}

void Remove(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Table(), id, read); }

int RemoveDocument(const QString& raggruppamento, const QList<QVariantMap>* read) {
  const auto& t = Table();
  AtomicWork work;
  // Comparison and deletion share one transaction; a document found changed throws before any row
  // goes.
  if (read) editedrows::GroupUnchanged(t.name(), "RAGGRUPPAMENTO", raggruppamento, *read, plat::RowChanged::Deleting);
  const int n = t.remove(" AND RAGGRUPPAMENTO = :RAG", {{"RAG", raggruppamento}});
  work.commit();
  return n;
}

int SetDocumentFile(int id, const QString& nomeFile) {
  return rowtable::Exec({}, "UPDATE RACCOLTA SET NOME_FILE_DOC = :NF WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                        {{"NF", nomeFile}, {"ID", id}});
}

}  // namespace raccoltarows
