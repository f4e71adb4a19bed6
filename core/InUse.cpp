/*
 * Decides whether a record may be deleted and carries the deletion out. A fixed map gives, for a
 * table, the columns elsewhere that can hold its identifiers; the search walks that map and stops
 * at the first column with a match. The deletion reads the record, runs that search, asks the user
 * and only then hands over to the shared routine that removes the row with its documents and
 * pictures. A new column that refers to one of these tables must be added to the map, or its rows
 * will not block a deletion.
 */
#include "InUse.h"

#include "AccountSql.h"
#include "EditedRows.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLFill.h"

using plat::DbError;
using plat::DbQuery;

namespace inuse {

QList<Use> UsesOf(const QString& table) {
  const QString t = table.trimmed().toUpper();
  if (t == "OPERATORI")
    // Not QDC.OPERATORE_IDS: the printed register keeps the treatment's notes
    // there, and its lines come from TRATTAMENTI, searched here.
    return {{"ORE_OPERATORI", "OPERATORE"},          {"TRATTAMENTI", "OPERATORI_IDS", true},
            {"TRATTAMENTI_PROG", "OPERATORI_IDS", true}, {"LAVORAZIONI", "OPERATORE_IDS", true},
            {"LAVORAZIONI_PROG", "OPERATORE_IDS", true}, {"MOVI_PRODOTTI", "OPERATORE"},
            {"DOCUMENTI_GEST", "OPERATORE"},         {"HARDWARE", "OPERATORE_DI_RIF"}};
  if (t == "TIPOLAVO") return {{"ORE_OPERATORI", "TIPOLAVO"}, {"LAVORAZIONI", "TIPOLAVO"}, {"LAVORAZIONI_PROG", "TIPOLAVO"}};
  if (t == "ATTREZZATURE")
    return {{"TRATTAMENTI", "ATTREZZATURA"},           {"LAVORAZIONI", "ATTREZZATURA_IDS", true},
            {"LAVORAZIONI_PROG", "ATTREZZATURA_IDS", true}, {"LAVORAZIONI", "TRATTRICE_IDS", true},
            {"LAVORAZIONI_PROG", "TRATTRICE_IDS", true}, {"PIANO_FINANZIARIO", "ATTREZZATURA"},
            {"DOCUMENTI_GEST", "ATTREZZATURA"},        {"MOVI_PRODOTTI", "ATTREZZATURA"},
            {"EVENTO", "ATTREZZATURA"},                {"HARDWARE", "ATTREZZATURA_DI_RIF"}};
  if (t == "HARDWARE") return {{"HARDWARE", "HDW_DI_RIF"}, {"DATA_SERIES", "HARDWARE"}};
  // A table without an entry gets an empty list, so FirstUse finds nothing and does not block its
  // deletion.
  if (t == "ANACLIFOR") return {{"DOCUMENTI_GEST", "CLI_FOR"}, {"PIANO_FINANZIARIO", "CLI_FOR"}};
  return {};
}

namespace {

// The catalogue stores unquoted names in upper case and the comparison is exact, so both arguments
// must be upper case, as the entries of UsesOf are.
bool columnExists(const QString& table, const QString& column) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(
      "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C");
  q.ParamByName("T").setAsString(table);
  q.ParamByName("C").setAsString(column);
  q.Open();
  const bool found = q.Fields(0).asInteger() > 0;
  q.Close();
  return found;
}

}  // namespace

std::optional<Use> FirstUse(const QString& table, int id) {
  const QString self = table.trimmed().toUpper();
  for (const Use& u : UsesOf(self)) {
    if (!columnExists(u.table, u.column)) continue;
    const QString col = plat::CheckIdent(u.column);
    QString cond;
    QVariantMap params;
    if (u.list) {
      // Whole entries only: 12 is not found in "0120".
      const QString list = "',' || REPLACE(CAST(" + col + " AS VARCHAR(8000)), ' ', '') || ','";
      cond = " AND (POSITION(:ID_LISTA IN " + list + ") > 0 OR POSITION(:ID_NUDO IN " + list + ") > 0)";
      // For id 12 a stored "0007, 0012" becomes ",0007,0012," and matches ",0012,", while "7,12"
      // becomes ",7,12," and matches ",12,". The added outer commas let the first and last entries
      // match too.
      params = {{"ID_LISTA", "," + IdCode(id) + ","}, {"ID_NUDO", "," + QString::number(id) + ","}};
    } else {
      cond = " AND " + col + " = :ID";
      params = {{"ID", id}};
    }
    // HARDWARE can refer to itself through HDW_DI_RIF; a row that names only itself must not block
    // its own deletion.
    if (u.table == self) {
      cond += " AND ID <> :SELF";
      params["SELF"] = id;
    }
    if (getValueFieldsWhere("COUNT", "ID", plat::CheckIdent(u.table), cond, params) > 0) return u;
  }
  return std::nullopt;
}

bool DeleteRecord(const Deletion& d) {
  const QString table = plat::CheckIdent(d.table.trimmed().toUpper());
  // The record read from its own account: the company of its pictures, and
  // nothing of another account is ever reached.
  DbQuery record(&MDBData->FDConnection, &MDBData->FDTransaction);
  // Becomes true only when every check has passed. It separates a check that ended with a message
  // and a plain return from one that succeeded, since Guard alone does not tell them apart.
  bool fatto = false;
  if (!Guard([&] {
    // Only the table's owner deletes its row.
    if (!d.remove) throw DbError("Nessuna cancellazione prevista per la tabella " + table);
    accsql::Prepare(record, "SELECT * FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", d.id}});
    record.Open();
    if (record.IsEmpty()) {
      // A row the list showed is gone: another user deleted it meanwhile.
      if (!d.read.isEmpty())
        plat::ShowMessage(plat::RowChanged::Text(plat::RowChanged::Deleted, plat::RowChanged::Deleting));
      return;
    }
    // Checked before any question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (FirstUse(table, d.id)) {
      plat::ShowMessage(kBusy);
      return;
    }
    fatto = true;
  }) || !fatto)
    return false;
  // With the caller's own question the confirmation happens here, and !own tells the shared
  // routine so; otherwise d.description is passed on for its question.
  const bool own = !d.question.isEmpty();
  if (own && plat::MessageDlg(d.question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  const bool done = deleteRecordWithDocsAndImg(
      record, table, d.description, QString::number(d.id),
      [&] {
        // Compared right before the delete, because the row may have changed while the question
        // was open.
        if (!d.read.isEmpty()) editedrows::Unchanged(table, d.id, d.read, plat::RowChanged::Deleting);
        d.remove();
      },
      {}, !own);
  return done;
}

}  // namespace inuse
