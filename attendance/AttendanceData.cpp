/*
 * Database side of the attendance windows: it loads clock events, composes the filtered events
 * list, supplies the SQL for the pickers and deletes operators and contractor firms. Statements
 * are limited to one account through :ACCOUNT, which the functions here leave out of their own
 * parameter maps when they go through accsql. A deletion opens the record on a private query,
 * refuses it while an app user is linked, and compares it with the row the list showed, so that
 * another user's change is noticed. Rows from LoadPeople have column names as keys, the form the
 * deletions expect for that row.
 */
#include "AttendanceData.h"

#include <QVariantMap>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "InUse.h"
#include "Messages.h"
#include "Modules.h"
#include "PersonName.h"
#include "RowCheck.h"
#include "VCLEdit.h"
#include "Storage.h"
#include "DbConnection.h"

namespace {
const char* kInUse = "ID movimentato.\r\nEliminazione Impossibile.";
}

using plat::DbQuery;

namespace att {

// Returns the day's events that are not cancelled, for one kind of user, sorted by user and then
// by time, with the id settling equal times. The period runs from midnight up to but not including
// the next midnight.
QList<ClockEvent> LoadDayEvents(const QDate& day, const QString& userKind) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(
      q,
      "SELECT a.UTENTE, ut.NOME, a.TIPO_EVENTO, a.LUOGO, a.DATA_EVENTO FROM EVENTO a "
      "JOIN UTENTE ut ON ut.ID = a.UTENTE AND ut.ACCOUNT = a.ACCOUNT "
      "WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :A "
      "AND a.TIPO_EVENTO IN (900, 901) AND a.DATA_ELIMINAZIONE IS NULL AND ut.TIPO_UTENTE = :KIND "
      "ORDER BY a.UTENTE, a.DATA_EVENTO, a.ID",
      {{"DA", QDateTime(day, QTime(0, 0))}, {"A", QDateTime(day.addDays(1), QTime(0, 0))}, {"KIND", userKind}});
  q.Open();
  QList<ClockEvent> out;
  for (q.First(); !q.Eof(); q.Next())
    out << ClockEvent{q.Fields(0).asInteger(), q.Fields(1).asString(), q.Fields(2).asInteger(),
                      q.Fields(3).asInteger(), q.Fields(4).asDateTime(), false};
  return out;
}

// Builds the statement and binds it without opening it. The conditions that add a filter to the
// text are repeated where the parameters are filled, so a new filter needs both places.
void PrepareEventsList(DbQuery& q, const EventsFilter& f, bool byPerson) {
  const bool emp = f.employees;
  // The joins also decide which events appear. For employees a matching operator is required and
  // the work type is optional; for contractors the firm is optional, but an event without a
  // matching work type is left out.
  QString sql =
      "SELECT a.ID, a.TIPO_EVENTO, a.DATA_EVENTO, a.DATA_LAVORAZIONE, "
      "CASE WHEN a.DATA_ELIMINAZIONE IS NULL THEN 0 ELSE 1 END AS CANCELLED, te.NOME AS NOME_EVENTO, " +
      (emp ? PersonNameSql("op") : QString("ut.NOME")) +
      " AS NOME_UTENTE, az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, lu.NOME AS NOME_LUOGO, "
      "tl.NOME AS NOME_LAVORO, CASE WHEN a.LAT IS NULL THEN 'MAN' ELSE 'AUT' END AS FONTE, a.MOLTIPLICATORE, "
      "a.NOTE, a.LUOGO, az.ID AS AZIENDA, dv.NOME_AZ_DOVE "
      "FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE AND ut.ACCOUNT = a.ACCOUNT " +
      QString(emp ? "JOIN OPERATORI op ON op.ID_UTENTE_ACC_APP = ut.ID AND op.ACCOUNT = a.ACCOUNT "
                    "LEFT JOIN AZIENDA az ON az.ID = op.AZIENDA AND az.ACCOUNT = a.ACCOUNT "
                  : "LEFT JOIN AZIENDA az ON az.ID_UTENTE_ACC_APP = ut.ID AND az.ACCOUNT = a.ACCOUNT ") +
      "LEFT JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = a.ACCOUNT "
      "LEFT JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT "
      // The firms owning an estate of the place, grouped once for the whole list.
      "LEFT JOIN (SELECT p.LUOGO, CAST(SUBSTRING(LIST(DISTINCT z2.NOME_BREVE, ', ') FROM 1 FOR 260) AS VARCHAR(260)) "
      "AS NOME_AZ_DOVE FROM PODERE p JOIN AZIENDA z2 ON z2.ID = p.AZIENDA AND z2.ACCOUNT = p.ACCOUNT "
      "WHERE p.ACCOUNT = :ACCOUNT_DOVE GROUP BY p.LUOGO) dv ON dv.LUOGO = a.LUOGO " +
      QString(emp ? "LEFT JOIN" : "JOIN") +
      " TIPOLAVO tl ON tl.ID = a.TIPO_LAVORAZIONE AND tl.ACCOUNT = a.ACCOUNT "
      "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_EVENTO IN (900, 901) AND ut.TIPO_UTENTE = :KIND "
      "AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :A";
  if (f.validity == Validity::SoloValidi) sql += " AND a.DATA_ELIMINAZIONE IS NULL";
  if (f.validity == Validity::SoloAnnullati) sql += " AND a.DATA_ELIMINAZIONE IS NOT NULL";
  // In both lists az is the user's firm: the operator's employer for employees, the firm linked to
  // the app user for contractors. The firms owning estates at the place come separately as
  // NOME_AZ_DOVE.
  if (f.azienda > 0) sql += " AND az.ID = :AZ";
  if (emp && f.operatore > 0) sql += " AND op.ID = :OP";
  if (f.luogo > 0) sql += " AND a.LUOGO = :LU";
  // 7 is the position of NOME_UTENTE in the select list, so a column inserted before it would
  // change the sort. UTENTE follows to keep the events of two people with the same name apart.
  if (emp && byPerson)
    sql += " ORDER BY 7, a.UTENTE, a.DATA_EVENTO DESC, a.ID";
  else
    sql += emp ? " ORDER BY CAST(a.DATA_EVENTO AS DATE) DESC, az.ID, a.UTENTE, CAST(a.DATA_EVENTO AS TIME) DESC, a.LUOGO, a.ID" : " ORDER BY a.UTENTE, a.DATA_EVENTO DESC, a.ID";
  // The caller may pass a query still open from an earlier listing, so it is closed before the new
  // text is set.
  q.Close();
  // The estates subquery has its own account parameter, which is bound here by hand.
  QVariantMap params{{"ACCOUNT_DOVE", AccountUtente},
                     {"KIND", emp ? "OPERATORE" : "AZIENDA"},
                     {"DA", QDateTime(f.from, QTime(0, 0))},
                     {"A", QDateTime(f.to.addDays(1), QTime(0, 0))}};
  if (f.azienda > 0) params.insert("AZ", f.azienda);
  if (emp && f.operatore > 0) params.insert("OP", f.operatore);
  if (f.luogo > 0) params.insert("LU", f.luogo);
  accsql::Prepare(q, sql, params);
}

void OpenEventsList(DbQuery& q, const EventsFilter& f, bool byPerson) {
  PrepareEventsList(q, f, byPerson);
  q.Open();
}

// Lists places having at least one estate, of the given firm or of any firm when azienda is 0 or
// less. DISTINCT keeps a place with several estates to one entry.
QStringList PlacesWithEstates(int azienda) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  QString("SELECT DISTINCT a.ID, a.NOME FROM LUOGO a JOIN PODERE b ON a.ID = b.LUOGO AND "
                          "b.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :ACCOUNT") +
                      (azienda > 0 ? " AND b.AZIENDA = :AZ" : "") + " ORDER BY a.ID",
                  azienda > 0 ? QVariantMap{{"AZ", azienda}} : QVariantMap{});
  q.Open();
  QStringList out;
  // The id is padded to four digits, so 7 gives "0007-" and the name; a longer id is written in
  // full.
  for (q.First(); !q.Eof(); q.Next())
    out << QStringLiteral("%1-%2").arg(q.Fields(0).asInteger(), 4, 10, QLatin1Char('0')).arg(q.Fields(1).asString());
  return out;
}

QString PlaceName(int place) {
  return getFieldsWhere("NOME", "LUOGO", " AND ID = :ID", QVariantMap{{"ID", place}});
}

namespace {
double CountWhere(const QString& table, const QString& cond, int id) {
  // A condition testing two columns names the same id twice, as :ID and :ID2. The second is bound
  // only if the text contains it.
  return getValueFieldsWhere("COUNT", "ID", table, cond, cond.contains(":ID2") ? QVariantMap{{"ID", id}, {"ID2", id}} : QVariantMap{{"ID", id}});
}
}  // namespace

// Checks work, operators' hours, users and documents, and stops at the first table that refers to
// the firm. It shows the message itself, so a caller only has to give up on true.
bool FirmInUse(int id) {
  const bool used = CountWhere("LAVORAZIONI", " AND (AZIENDA_CHE_ESEGUE = :ID OR AZIENDA = :ID2)", id) > 0 ||
                    CountWhere("ORE_OPERATORI", " AND (AZIENDA_CHE_ESEGUE = :ID OR AZIENDA = :ID2)", id) > 0 ||
                    CountWhere("UTENTE", " AND AZIENDA = :ID", id) > 0 ||
                    CountWhere("DOCUMENTI_GEST", " AND AZIENDA = :ID", id) > 0;
  if (used) plat::ShowMessage(kInUse);
  return used;
}

namespace {
// The record of the account, open on its own query so that the deletion
// does not move the shared lists.
bool OpenRecord(DbQuery& q, const QString& table, int id) {
  accsql::Prepare(q, "SELECT * FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  // Table and key are named before opening, so that the query knows which record it stands for.
  q.setUpdateTable(table);
  q.setKeyField("ID");
  q.Open();
  return !q.IsEmpty();
}
// The columns of the list's row that are the table's, the account aside.
QVariantMap ColumnsOf(const QVariantMap& listed, const QString& table) {
  // Listed rows also carry columns from joined tables. An alias such as NOME_AZ drops out unless
  // the table has a column of that name, so the later comparison covers only the record's own
  // values.
  const QStringList& tcols = MDBData->FDConnection.tableColumns(table);
  QVariantMap read;
  for (auto it = listed.cbegin(); it != listed.cend(); ++it)
    if (it.key() != "ACCOUNT" && tcols.contains(it.key().toUpper())) read.insert(it.key().toUpper(), it.value());
  return read;
}
// A row the list showed is gone: another user deleted it meanwhile.
bool Gone(const QVariantMap& read) {
  // An empty map means that no listed row was given or none of its columns matched, and then
  // nothing is said. The result is false in both cases, so the deletions can return it directly.
  if (!read.isEmpty()) plat::ShowMessage(plat::RowChanged::Text(plat::RowChanged::Deleted, plat::RowChanged::Deleting));
  return false;
}
}  // namespace

// Returns false after a message when the operator is linked to an app user. Otherwise the in-use
// helper receives the table, the id, the name for its texts, the listed values and the action that
// removes the record.
bool DeleteOperatore(int id, const QVariantMap& listed) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  const QVariantMap read = ColumnsOf(listed, "OPERATORI");
  if (!OpenRecord(q, "OPERATORI", id)) return Gone(read);
  if (!q.FieldByName("ID_UTENTE_ACC_APP").isNull()) {
    plat::ShowMessage(kAbilitatoAPP);
    return false;
  }
  return inuse::DeleteRecord({"OPERATORI", id, "L'Operatore " + q.FieldByName("NOME").asString(), {}, read,
                              [id] { RunRecordAction(kRemoveOperatore, id); }});
}

// The checks go from existence to app user to use elsewhere, and each ends the deletion before
// anything is changed.
bool DeleteTerzista(int id, const QVariantMap& listed) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  const QVariantMap read = ColumnsOf(listed, "AZIENDA");
  if (!OpenRecord(q, "AZIENDA", id)) return Gone(read);
  if (!q.FieldByName("ID_UTENTE_ACC_APP").isNull()) {
    plat::ShowMessage(kAbilitatoAPP);
    return false;
  }
  if (FirmInUse(id)) return false;
  // The shown error reads "Errore Cancellazione azienda\r\n" + the database's text.
  return deleteRecordWithDocsAndImg(q, "AZIENDA", "L'Azienda " + q.FieldByName("NOME").asString(), QString::number(id),
                                    [id, read] {
                                      // Compares before the removal, while the row is still there,
                                      // and outside the try, so an error raised by the comparison
                                      // keeps its own text. Without listed values there is nothing
                                      // to compare.
                                      if (!read.isEmpty())
                                        editedrows::Unchanged("AZIENDA", id, read, plat::RowChanged::Deleting);
                                      try {
                                        RunRecordAction(kRemoveCompany, id);
                                      } catch (const plat::DbError& e) {
                                        // Only database errors get the prefix; other exceptions
                                        // pass through unchanged.
                                        throw plat::DbError("Cancellazione azienda\r\n" + e.text());
                                      }
                                    });
}

QString FirmsSQL(bool contractorsOnly) {
  return QString("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT") +
         (contractorsOnly ? " AND TIPO_AZIENDA = 'TERZISTA'" : "") + " ORDER BY NOME_BREVE";
}

QString PlacesSQL() { return "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

// With ofFirm the caller must also bind :AZIENDA.
QString OperatorsSQL(bool ofFirm) {
  return "SELECT ID, " + PersonNameSql() + " FROM OPERATORI WHERE ACCOUNT = :ACCOUNT" +
         QString(ofFirm ? " AND AZIENDA = :AZIENDA" : "") + " ORDER BY COGNOME, NOME";
}

// MIN(ID) gives each distinct kind one id, so the result has the same id and text columns as the
// other pickers. With withBlank, operators without a kind form one group with a null text.
QString OperatorKindsSQL(bool withBlank) {
  return QString("SELECT MIN(ID), TIPO_OPERATORE FROM OPERATORI WHERE ACCOUNT = :ACCOUNT") +
         (withBlank ? "" : " AND TIPO_OPERATORE IS NOT NULL") + " GROUP BY TIPO_OPERATORE";
}

QString WorkTypesSQL() { return "SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

// A bare condition without a leading AND; its parameter is :AZ, unlike the :AZIENDA of
// OperatorsSQL.
QString OperatorsOfFirmWhere() { return "AZIENDA = :AZ"; }

// Outer joins keep people who have no firm, place or app user, with nulls in those columns.
// Operators whose employment has ended are included too, as the end date is returned but not
// filtered on. The id comes last in the sort to fix the order of equal names.
QList<QVariantMap> LoadPeople(bool employees) {
  const auto rows = accsql::Rows(employees
               ? "SELECT o.ID, o.COGNOME, o.NOME, az.NOME_BREVE AS NOME_AZ, lu.NOME AS NOME_STABILIMENTO, "
                 "o.TIPO_OPERATORE, o.TELEFONO, ut.UTENTE_APP AS USERNAME, ut.PASSWD, o.DATA_NASCITA, "
                 "o.DATA_SCAD_PAT_FITO, o.PATENTI, o.DATA_FINE_RAPPORTO, o.AZIENDA, o.STABILIMENTO, o.FORMATO_FILE, "
                 "o.RETRIBUZIONE_ORA, o.COSTO_ORA, o.PREZZO_ORA, o.DATA_SCAD_ASS_CONTRATTO "
                 "FROM OPERATORI o LEFT JOIN AZIENDA az ON az.ID = o.AZIENDA AND az.ACCOUNT = o.ACCOUNT "
                 "LEFT JOIN LUOGO lu ON lu.ID = o.STABILIMENTO AND lu.ACCOUNT = o.ACCOUNT "
                 "LEFT JOIN UTENTE ut ON ut.ID = o.ID_UTENTE_ACC_APP AND ut.ACCOUNT = o.ACCOUNT "
                 "WHERE o.ACCOUNT = :ACCOUNT ORDER BY o.COGNOME, o.NOME, o.ID"
               : "SELECT a.ID, a.NOME, a.NOME_BREVE, a.LOCALITA, a.PROVINCIA, a.TELEFONO, a.LEGALE_RAPPRESENTANTE, "
                 "ut.UTENTE_APP AS USERNAME, ut.PASSWD, a.FORMATO_FILE "
                 "FROM AZIENDA a LEFT JOIN UTENTE ut ON ut.ID = a.ID_UTENTE_ACC_APP AND ut.ACCOUNT = a.ACCOUNT "
                 "WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = 'TERZISTA' ORDER BY a.NOME_BREVE, a.ID");
  return QList<QVariantMap>(rows.cbegin(), rows.cend());
}

}  // namespace att
