/*
 * Maps the ALERT table onto AlertRow and carries out every read, insert, rewrite and delete of
 * alerts through one shared table description. Conditions are handed to it as text beginning with
 * AND, together with the values they name. Raise and SetActive first read the stored row, change
 * some fields and hand the whole row to Write, inside one AtomicWork that has to be committed at
 * the end. The removal functions differ only in how they pick rows: by identifier, by document, by
 * record, or by a mix of these.
 */
#include "AlertRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "OwnedDataSet.h"

namespace alertrows {

namespace {

using rowtable::Column;

// Pairs each column with its AlertRow member, the key apart from the rest. A new column needs both
// a member there and a line here, since reading and writing go through this list alone.
const rowtable::Table<AlertRow>& Table() {
  using A = AlertRow;
  // Built at the first call and then shared, so every function works from the same description.
  static const rowtable::Table<A> t("ALERT", {"ID", &A::id},
                                    {
                                        {"AZIENDA", &A::azienda},
                                        {"ID_TIPO_ALERT", &A::idTipoAlert},
                                        {"TIPO_ALERT", &A::tipoAlert},
                                        {"DESCRIZIONE", &A::descrizione},
                                        {"FROM_TABLE", &A::fromTable},
                                        {"FROM_ID", &A::fromId},
                                        {"ID_DOCUMENTO", &A::idDocumento},
                                        {"TIPO_SCADENZA", &A::tipoScadenza},
                                        {"DATA_INSERIMENTO", &A::dataInserimento},
                                        {"DATA_SCADENZA", &A::dataScadenza},
                                        {"ORE_KM_SCADENZA", &A::oreKmScadenza},
                                        {"DESC_DELTA_SCADENZA", &A::descDeltaScadenza},
                                        {"DATA_SOSPENSIONE", &A::dataSospensione},
                                        {"RINVIATO_PER_GG", &A::rinviatoPerGg},
                                        {"ATTIVO", &A::attivo},
                                        {"NOTE", &A::note},
                                        {"IMPORTO", &A::importo},
                                        {"FORNITORE", &A::fornitore},
                                        {"INVIATO_MAIL", &A::inviatoMail},
                                        {"INVIATO_MSG", &A::inviatoMsg},
                                    },
                                    "GEN_ALERT_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

std::optional<AlertRow> Read(int id) { return Table().find(id); }

void Assign(AlertRow& row, const QVariantMap& byColumn) { Table().assign(row, byColumn); }

void Write(AlertRow& row, const QVariantMap* read) {
  rowtable::WriteKeyedAsRead(Table(), row, read, "Alert " + QString::number(row.id) + " non trovato");
}

// Finds the alert already standing for the same deadline and rewrites it, so that raising it again
// after a change of date does not add a second one.
void Raise(const Raised& r) {
  AtomicWork work;
  // Looked up in the database, so an alert another computer wrote is found too.
  QString find;
  QVariantMap key;
  // Document 0 of any type, or document 42 with dateAlert set, is looked up by type and record.
  // Document 42 without dateAlert is looked up by document, and by its kind too when one is given.
  if (r.idDocumento < 1 || r.dateAlert) {
    find = " AND ID_TIPO_ALERT = :ID_TIPO_ALERT AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID";
    key = {{"ID_TIPO_ALERT", r.idTipoAlert}, {"FROM_TABLE", r.fromTable}, {"FROM_ID", r.fromId}};
  } else if (r.tipoScadenza.isEmpty()) {
    // A kind left out may be stored as NULL or as empty text, and an equality test alone would
    // miss the NULL.
    find = " AND ID_DOCUMENTO = :ID_DOCUMENTO AND (TIPO_SCADENZA IS NULL OR TIPO_SCADENZA = '')";
    key = {{"ID_DOCUMENTO", r.idDocumento}};
  } else {
    find = " AND ID_DOCUMENTO = :ID_DOCUMENTO AND TIPO_SCADENZA = :TIPO_SCADENZA";
    key = {{"ID_DOCUMENTO", r.idDocumento}, {"TIPO_SCADENZA", r.tipoScadenza}};
  }
  std::vector<AlertRow> found = Table().read(find, key);
  AlertRow a;
  // Should several rows match, only the first is rewritten. A stored alert keeps its ATTIVO, so a
  // suspended one stays suspended when raised again; only a new one starts as TRUE.
  if (!found.empty()) a = found.front();
  else a.attivo = "TRUE";
  a.azienda = r.azienda;
  a.descrizione = r.descrizione;
  a.idTipoAlert = r.idTipoAlert;
  // The type's name is copied into the alert. With no such type Scalar gives a null QVariant, and
  // the text is left without a name.
  a.tipoAlert =
      accsql::Scalar("SELECT NOME FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", r.idTipoAlert}})
          .toString();
  a.fromTable = r.fromTable;
  a.fromId = r.fromId;
  a.note = r.note;
  a.dataInserimento = QDateTime::currentDateTime();
  a.dataScadenza = r.scadenza;
  // Zero and negative amounts are both stored as 0, not as NULL: -5 becomes 0, 120.5 stays.
  a.importo = r.importo > 0 ? r.importo : 0.0;
  // These three are set only when given, so a stored supplier, document or kind survives a call
  // that does not know it.
  if (r.fornitore) a.fornitore = r.fornitore;
  if (r.idDocumento > 0) a.idDocumento = r.idDocumento;
  if (!r.tipoScadenza.isEmpty()) a.tipoScadenza = r.tipoScadenza;
  Write(a);
  work.commit();
}

int Remove(int id) { return Table().remove(" AND ID = :ID", {{"ID", id}}); }

void RemoveAsRead(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Table(), id, read); }

// Only an absent kind means all of the document's alerts; an empty text is still compared as a
// kind.
int RemoveOfDocument(int idDocumento, const std::optional<QString>& tipoScadenza) {
  if (!tipoScadenza) return Table().remove(" AND ID_DOCUMENTO = :ID_DOCUMENTO", {{"ID_DOCUMENTO", idDocumento}});
  return Table().remove(" AND ID_DOCUMENTO = :ID_DOCUMENTO AND TIPO_SCADENZA = :TIPO_SCADENZA",
                        {{"ID_DOCUMENTO", idDocumento}, {"TIPO_SCADENZA", *tipoScadenza}});
}

int RemoveOfType(const QString& fromTable, int fromId, int idTipoAlert) {
  return Table().remove(" AND ID_TIPO_ALERT = :TIPO AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID",
                        {{"TIPO", idTipoAlert}, {"FROM_TABLE", fromTable}, {"FROM_ID", fromId}});
}

// Raise stores only document numbers above 0, so -1 makes the second half of the condition match
// none of its alerts. With idDocumento 0 just the record's own alert of that type goes.
int RemoveOfDate(const QString& fromTable, int fromId, int idTipoAlert, int idDocumento) {
  return Table().remove(
      " AND ((ID_TIPO_ALERT = :ID_TIPO_ALERT AND FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID)"
      " OR ID_DOCUMENTO = :ID_DOCUMENTO)",
      {{"ID_TIPO_ALERT", idTipoAlert},
       {"FROM_TABLE", fromTable},
       {"FROM_ID", fromId},
       {"ID_DOCUMENTO", idDocumento > 0 ? idDocumento : -1}});
}

// Has to run while the record's documents are still in DOCUMENTI: the inner SELECT finds their
// alerts through those rows, and once they are deleted it would find none.
int RemoveOfRecord(const QString& fromTable, int fromId) {
  return Table().remove(
      " AND ((FROM_TABLE = :FROM_TABLE AND FROM_ID = :FROM_ID)"
      " OR ID_DOCUMENTO IN (SELECT d.ID FROM DOCUMENTI d WHERE d.ACCOUNT = :ACCOUNT AND d.FROM_TABLE = :TAB2"
      " AND d.FROM_ID = :ID2))",
      {{"FROM_TABLE", fromTable}, {"FROM_ID", fromId}, {"TAB2", fromTable}, {"ID2", fromId}});
}

// Write rewrites every column, so the stored row is read first and only two fields are changed. An
// alert gone in the meantime is reported as RowChanged, and read, when given, lets Write refuse a
// row changed since.
void SetActive(int id, bool active, const QDate& day, const QVariantMap* read) {
  AtomicWork work;
  std::optional<AlertRow> a = Read(id);
  if (!a) throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Saving);
  a->attivo = active ? "TRUE" : "FALSE";
  // The day counts only when suspending; activating clears the column, as an invalid date is
  // stored as NULL.
  a->dataSospensione = active ? QDate() : day;
  Write(*a, read);
  work.commit();
}

}  // namespace alertrows
