/*
 * Carries out the small database jobs shared by the rest of the program: ending transactions,
 * building simple statements, drawing identifiers and codes, reading and writing options, and
 * filtering data sets. The statement builders confine their work to the current account and put
 * the caller's condition through scopedCondition. They reuse the shared query MDBData->SQL2 and
 * close what was open there, so a result left in it does not survive the next call. The commit and
 * rollback helpers report failure by their return value, while the builders let database errors
 * rise to the caller.
 */
#include "CFP.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CodeProposals.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "OpzioniRows.h"

TMCFP* MCFP = nullptr;

using plat::DbError;
using plat::DbQuery;

// ---------------------------------------------------------------- wrappers

bool CustomCommit(DbQuery& SQLToCommit) {
  plat::DbTransaction& main = MDBData->FDTransaction;
  // May be null or the main transaction itself, so each later use tests for both before treating
  // it as a second transaction.
  plat::DbTransaction* own = SQLToCommit.transaction();
  // A refused value keeps the record as typed only when it was all there
  // was to write: rows the caller wrote before it go with the rollback.
  const bool alone = !main.Active() && (!own || own == &main || !own->Active());
  bool refused = false;
  const bool stored = Guard(
      [&] {
        // Must come after alone is worked out: once started here, the main transaction would look
        // like work the caller had pending.
        if (!main.Active()) main.StartTransaction();
        // The pending change is written inside the transaction, before anything
        // is committed: a row that fails to post takes the others with it.
        if (own && own != &main && !own->Active()) own->StartTransaction();
        // The refusal is noted and thrown on, so that Guard still takes its failure path and the
        // rollback below runs before the flag is read.
        try {
          if (SQLToCommit.modified()) SQLToCommit.Post();
        } catch (const plat::ValueRangeError&) {
          refused = alone;
          throw;
        }
        if (own && own != &main) own->Commit();
        main.Commit();
      },
      "Errore ",
      [&] {
        // A rollback that fails is swallowed, so the steps that bring the data set back in line
        // still run.
        try {
          if (own && own != &main) own->Rollback();
          main.Rollback();
        } catch (const DbError&) {
        }
        // A value refused wrote nothing: the record keeps what the person
        // typed, new row included, to be put right and saved again.
        if (refused) return;
        // What the data set shows must be what the database holds.
        if (SQLToCommit.modified()) SQLToCommit.Cancel();
        // Comes after the rollback and after Cancel: the reread then shows stored values, with no
        // pending edit left over them.
        SQLToCommit.Refresh();
      });
  // The reread is part of the result, so false can also mean that the commit went through and only
  // the refresh failed.
  return stored && Guard([&] { SQLToCommit.Refresh(); });
}

// Commits whatever is pending in the transaction, the caller's earlier statements included. An
// idle one is started first, so the call also works with nothing to commit.
bool CustomCommitTransaction(plat::DbTransaction& TRS) {
  if (!Guard([&] {
    if (!TRS.Active()) TRS.StartTransaction();
    TRS.Commit();
  })) return false;
  return true;
}

bool CustomRollBackTransaction(plat::DbTransaction& TRS) {
  if (!Guard([&] {
    if (!TRS.Active()) TRS.StartTransaction();
    // The retaining form undoes the work but leaves the transaction open, so data sets reading
    // through it need not be opened again.
    TRS.RollbackRetaining();
  })) return false;
  return true;
}

// ---------------------------------------------------------------- builders

namespace {

// The account condition of the selecting builders: aliased when the caller's
// condition names its first table "a".
QString accountCondition(const QString& andExpression) {
  return andExpression.contains("a.") ? "  WHERE a.ACCOUNT = :ACCOUNT" : "  WHERE ACCOUNT = :ACCOUNT";
}

// The caller's condition, " AND ...", in parentheses: an OR inside it can
// never reach past the account. A fragment that could close the parentheses
// itself is refused.
QString scopedCondition(const QString& fragment) {
  QString rest = fragment.trimmed();
  // A blank condition adds nothing, which leaves the account as the sole limit; updateWhere relies
  // on this for its TUTTI case.
  if (rest.isEmpty()) return {};
  if (!rest.startsWith("AND ", Qt::CaseInsensitive) && !rest.startsWith("AND(", Qt::CaseInsensitive))
    throw DbError("Condizione non valida: " + fragment);
  // Drops the leading AND in either accepted spelling. For example " AND X = 1 OR Y = 2" becomes
  // "X = 1 OR Y = 2" and is returned as " AND (X = 1 OR Y = 2)".
  rest = rest.mid(3).trimmed();
  // The depth may not fall below zero at any point, not just at the end: "A = 1) OR (B = 2" has
  // matching counts, yet its first parenthesis takes the depth to -1 and it is refused.
  int depth = 0;
  QChar quote;
  for (const QChar c : rest) {
    // Inside quotes, parentheses and semicolons are plain text. A doubled quote, as in
    // 'L''Aquila', closes and reopens at once, so the scan ends up in the right state.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')' && --depth < 0) break;
    else if (c == ';') depth = -1;
    if (depth < 0) break;
  }
  // An unclosed parenthesis or quote would swallow the closing parenthesis added below, and so
  // would a comment mark. The marks are searched for in the whole text, so a quoted value
  // containing "--" is refused too.
  if (depth != 0 || !quote.isNull() || rest.contains("--") || rest.contains("/*"))
    throw DbError("Condizione non valida: " + fragment);
  return " AND (" + rest + ")";
}

}  // namespace

// An empty condition deletes nothing, so a forgotten one cannot empty the account's table. The
// delete is followed by a commit of the main transaction, which also ends any work the caller had
// pending there; updateWhere leaves the commit to its caller.
void deleteWhere(const QString& FromTable, const QString& andExpression, const QVariantMap& params) {
  if (andExpression.isEmpty()) return;
  DbQuery& q = MDBData->SQL2;
  q.Close();
  accsql::Prepare(
      q, " DELETE FROM " + plat::CheckIdent(FromTable) + " WHERE ACCOUNT = :ACCOUNT" + scopedCondition(andExpression),
      params);
  q.ExecSQL();
  CustomCommitTransaction(MDBData->FDTransaction);
}

void updateWhere(const QString& UPDTable, const QString& setExpression, const QString& andExpression,
                 const QVariantMap& params) {
  if (andExpression.isEmpty()) return;
  QString cond = andExpression;
  // The marker is how a caller asks for the whole account: " TUTTI " alone passes the empty check
  // above, is removed here, and leaves an UPDATE limited by ACCOUNT only.
  cond.remove(" TUTTI ");
  DbQuery& q = MDBData->SQL2;
  q.Close();
  accsql::Prepare(q,
                  " UPDATE " + plat::CheckIdent(UPDTable) + "    SET " + setExpression + " WHERE ACCOUNT = :ACCOUNT" +
                      scopedCondition(cond),
                  params);
  q.ExecSQL();
}

// KindValue is the aggregate function: SUM with IMPORTO gives "SELECT SUM (IMPORTO) FROM ...". A
// SUM over no rows is null and comes back as 0, so the caller cannot tell it from a true zero.
double getValueFieldsWhere(const QString& KindValue, const QString& NFields, const QString& FromTables,
                           const QString& AndExpression, const QVariantMap& params) {
  DbQuery& q = MDBData->SQL2;
  q.Close();
  QString sql = "SELECT " + plat::CheckIdent(KindValue) + " (" + NFields + ")" + " FROM " + " " + FromTables +
                accountCondition(AndExpression) + scopedCondition(AndExpression);
  accsql::Prepare(q, sql, params);
  q.Open();
  double r = 0;
  if (!q.IsEmpty() && !q.Fields(0).isNull()) r = q.Fields(0).asFloat();
  q.Close();
  return r;
}

bool FitsColumn(const QString& table, const QString& column, const QString& text) {
  const QHash<QString, int>& lengths = MDBData->FDConnection.textColumnLengths(table);
  const auto it = lengths.constFind(column.toUpper());
  // A column with no known length counts as fitting. The limit itself fits: 10 characters pass in
  // a column of 10, 11 do not.
  return it == lengths.constEnd() || text.size() <= *it;
}

// Gives the distinct values as one comma-separated text, such as "3,7", or an empty text when no
// row matches. NFields must be a single column, because IS NOT NULL is appended to it.
QString getFieldsWhere(const QString& NFields, const QString& FromTables, const QString& AndExpression,
                       const QVariantMap& params) {
  DbQuery& q = MDBData->SQL2;
  q.Close();
  const QString sql = "SELECT DISTINCT  " + NFields + " FROM " + " " + FromTables + accountCondition(AndExpression) +
                      "    AND " + NFields + " IS NOT NULL " + scopedCondition(AndExpression);
  accsql::Prepare(q, sql, params);
  q.Open();
  QStringList values;
  for (q.First(); !q.Eof(); q.Next()) values << q.Fields(0).asString().remove('"');
  q.Close();
  return values.join(",");
}

void getFieldsWhereToSL(const QString& NFields, const QString& FromTables, const QString& AndExpression,
                        QStringList& sl, const QVariantMap& params) {
  // Emptied before the query, so a query that fails leaves the caller an empty list and not the
  // old one.
  sl.clear();
  DbQuery& q = MDBData->SQL2;
  q.Close();
  QString order = NFields.toLower();
  // "DISTINCT NOME" may be selected but not sorted by, so the word is dropped and the rows are
  // ordered by "nome". The text was lowered first, so any letter case matches.
  order.remove("distinct");
  QString sql = "SELECT  " + NFields + " FROM " + " " + FromTables + accountCondition(AndExpression) +
                scopedCondition(AndExpression);
  sql += " ORDER BY " + order;
  accsql::Prepare(q, sql, params);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList fields;
    for (int i = 0; i < q.FieldCount(); ++i) fields << q.Fields(i).asString();
    sl << fields.join(";");
  }
  q.Close();
}

// ---------------------------------------------------------------- identifiers

int getUniqueID() {
  DbQuery& q = MDBData->SQL2;
  q.Close();
  // The step of 1 takes a new number on each call. Generators stand outside transactions, so a
  // rollback does not give the number back and gaps are normal.
  q.setSQL("select GEN_ID(GEN_UNIQUE_ID, 1) AS ID from RDB$DATABASE");
  q.Open();
  return q.FieldByName("ID").asInteger();
}

int getTempID(const QString& generatore) {
  // The ID this program just handed out through the generator; another
  // computer's insert in between must not change it.
  const qlonglong mine = MDBData->FDConnection.lastGeneratedId(generatore);
  if (mine > 0) return int(mine);
  DbQuery& q = MDBData->SQL;
  q.Close();
  // A step of 0 reads the generator without advancing it. This fallback gives the last number
  // drawn by anyone, not necessarily by this program.
  q.setSQL("select gen_id(" + plat::CheckIdent(generatore) + ", 0) from rdb$database");
  q.Open();
  return q.Fields(0).asInteger();
}

QString GetCodice(const QString& TableName, const QString& Prefisso, const QString& NField) {
  // The code an editor shows; the record takes its own at the save (Codes.h),
  // this one when still free.
  DbQuery& q = MDBData->SQL;
  q.Close();
  const QString field = plat::CheckIdent(NField);
  QString sql = "  SELECT " + field + " AS COD FROM " + plat::CheckIdent(TableName) + "  WHERE TRUE";
  if (!Prefisso.isEmpty()) sql += "  AND " + field + " STARTING WITH :PREFISSO";
  if (Prefisso != "NO_ACCOUNT") {
    sql += "  AND   ACCOUNT = :ACCOUNT";
    accsql::Prepare(q, sql);
  } else {
    q.setSQL(sql);
  }
  // Bound last, because the parameter exists only once the statement text has been set by one of
  // the two branches above.
  if (!Prefisso.isEmpty()) q.ParamByName("PREFISSO").setAsString(Prefisso);
  q.Open();
  QStringList used;
  for (q.First(); !q.Eof(); q.Next()) used << q.Fields(0).asString();
  q.Close();
  const QString code = codes::NextCode(Prefisso, used);
  codes::NoteProposed(TableName, code);
  return code;
}

bool EsisteUserNameUtente(const QString& userName) {
  // App user names are unique over all accounts: asked of the database by
  // the one name, so no other account's users are read.
  const int max = MDBData->FDConnACCOUNTDB.textColumnLengths("UTENTE").value("EMAIL", -1);
  // A name longer than the column cannot be stored, so nobody can hold it and no query is needed.
  // An unknown length is -1 and skips this test.
  if (userName.isEmpty() || (max >= 0 && userName.size() > max)) return false;
  DbQuery q(&MDBData->FDConnACCOUNTDB, nullptr);
  q.setSQL("SELECT EMAIL FROM UTENTE WHERE EMAIL = :EMAIL");
  q.ParamByName("EMAIL").setAsString(userName);
  q.Open();
  // The database may treat texts as equal that differ, for instance, in trailing spaces, so the
  // exact match is decided here. Letter case counts, whereas aggiornaUtenteAPP ignores it at the
  // save and may still refuse a name that passes here.
  for (q.First(); !q.Eof(); q.Next())
    if (q.Fields(0).asString() == userName) return true;
  return false;
}

// ---------------------------------------------------------------- TMCFP

TMCFP::TMCFP(QObject* parent) : QObject(parent), SQL(&MDBData->FDConnection, &MDBData->FDTransaction) {}

TMCFP::~TMCFP() {
  // Clears the global pointer only when it points to this object, so destroying another instance
  // leaves it alone.
  if (MCFP == this) MCFP = nullptr;
}

QString FilterQuote(const QString& value) {
  // A copy, because replace works in place. The value L'Aquila becomes 'L''Aquila', one literal
  // inside a filter.
  QString v = value;
  return "'" + v.replace("'", "''") + "'";
}

namespace {
// Characters the option columns hold; a longer name cannot be stored.
int optionColumnLength(const char* column) {
  // Gives -1 when the length is not known, which both option methods take as no limit.
  return MDBData->FDConnection.textColumnLengths("OPZIONI").value(QString::fromLatin1(column), -1);
}
}  // namespace

// pc is only a switch: when it is not empty the row of this computer is read, whatever text it
// holds. A null result means no row, a null value, a name too long to exist or a database error,
// the last after its message.
QVariant TMCFP::GetOptionFromDatabase(const QString& Name, const QString& pc) {
  QVariant result;
  try {
    const int nameLength = optionColumnLength("PARAM_NAME");
    if (nameLength >= 0 && Name.size() > nameLength) return result;
    SQL.Close();
    QString sql = "select param_value from opzioni where param_name = :name and account = :account ";
    if (!pc.isEmpty()) sql += " and PC_NAME = :PC_NAME";
    accsql::Prepare(SQL, sql, {{"name", Name}});
    if (!pc.isEmpty()) SQL.ParamByName("PC_NAME").setAsString(GetComputerNetName());
    SQL.Open();
    SQL.First();
    if (!SQL.IsEmpty()) {
      const QVariant v = SQL.Fields(0).value();
      result = v.isNull() ? QVariant() : QVariant(SQL.Fields(0).asString());
    }
    SQL.Close();
  } catch (const DbError& e) {
    SQL.Close();
    plat::ShowMessage(e.text());
  }
  return result;
}

bool TMCFP::SetOptionToDatabase(const QString& Name, const QVariant& Value, const QString& pc) {
  try {
    // Over-long texts are refused with the option named, before any write.
    const QString text = Value.isNull() ? QString("") : Value.toString();
    const int nameLength = optionColumnLength("PARAM_NAME");
    const int valueLength = optionColumnLength("PARAM_VALUE");
    if (nameLength >= 0 && Name.size() > nameLength) {
      plat::ShowMessage("Opzione NON salvata: il nome dell'opzione supera " + QString::number(nameLength) +
                        " caratteri\r\n" + Name.left(40) + "...");
      return false;
    }
    if (valueLength >= 0 && text.size() > valueLength) {
      plat::ShowMessage("Opzione " + Name + " NON salvata: il valore supera " + QString::number(valueLength) +
                        " caratteri");
      return false;
    }
    // A row whose value is null is updated, not duplicated.
    AtomicWork work;
    // If this throws, work is destroyed before the catch block runs, so the write is already
    // undone when the message appears.
    opzionirows::Set(Name, text, pc.isEmpty() ? QString() : GetComputerNetName());
    work.commit();
  } catch (const DbError& e) {
    plat::ShowMessage(e.text());
    return false;
  }
  // Commits the main transaction even when AtomicWork only released a savepoint, so work the
  // caller had pending is committed too. With an SQLOpzioni data set, its own pending edit is
  // posted as well and its rows are reread.
  if (MDBData->hasQuery("SQLOpzioni")) return CustomCommit(MDBData->Q("SQLOpzioni"));
  return CustomCommitTransaction(MDBData->FDTransaction);
}

void TMCFP::FilterByCompanyAndState(DbQuery& SQLFilter, const QString& FToCheck, const QString& NullOrDeadlineOrBool,
                                    const QString& FExtraName, const QString& FExtraValue, const QVariant& IDAzienda,
                                    bool AttivoCHK, bool NONAttivoCHK, bool cbSospesi) {
  // Switched off before the early return, so a call with no criteria shows the whole data set
  // again.
  SQLFilter.setFiltered(false);
  if (IDAzienda.isNull() && !AttivoCHK && !NONAttivoCHK && FExtraValue.isEmpty() && !cbSospesi) return;
  QString f = "TRUE ";
  if (!IDAzienda.isNull()) f += " AND AZIENDA = " + QString::number(IDAzienda.toLongLong());
  const QString col = plat::CheckIdent(FToCheck);
  if (NullOrDeadlineOrBool == "NULL") {
    if (AttivoCHK) f += " AND " + col + " IS NULL ";
    if (NONAttivoCHK) f += " AND " + col + " IS NOT NULL ";
  } else if (NullOrDeadlineOrBool == "BOOLEAN") {
    if (AttivoCHK) f += " AND " + col + " = TRUE ";
    if (NONAttivoCHK) f += " AND " + col + " = FALSE ";
  } else if (NullOrDeadlineOrBool == "DEADLINE") {
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // The day itself still counts as in force, and a blank deadline never expires.
    if (AttivoCHK) f += " AND (" + col + " >= '" + today + "' OR  " + col + " IS NULL)";
    if (NONAttivoCHK) f += " AND (" + col + " < '" + today + "'  AND " + col + " IS NOT NULL)";
  }
  if (!FExtraName.isEmpty() && !FExtraValue.isEmpty())
    f += " AND " + plat::CheckIdent(FExtraName) + " = " + FilterQuote(FExtraValue);
  if (cbSospesi) f += " AND DATA_SOSPENSIONE IS NOT NULL";
  SQLFilter.setFilter(f);
  SQLFilter.setFiltered(true);
}

void TMCFP::FilterByFields(DbQuery& SQLFilter, const QString& FToCheck1, const QString& FToCheckValue1,
                           const QString& FToCheck2, const QString& FToCheckValue2, const QString& FToCheck3,
                           const QString& FToCheckValue3, const QString& FToCheck4, const QString& FToCheckValue4,
                           bool CHKTrue, const QString& FCHKTrue, bool CHKFalse, const QString& FCHKFalse) {
  SQLFilter.setFiltered(false);
  // Blank values mean no condition on that field, so a field cannot be filtered for being empty.
  if (FToCheckValue1.isEmpty() && FToCheckValue2.isEmpty() && FToCheckValue3.isEmpty() && FToCheckValue4.isEmpty() &&
      !CHKTrue && !CHKFalse)
    return;
  QString f = "TRUE ";
  const QString names[] = {FToCheck1, FToCheck2, FToCheck3, FToCheck4};
  const QString values[] = {FToCheckValue1, FToCheckValue2, FToCheckValue3, FToCheckValue4};
  for (int k = 0; k < 4; ++k)
    if (!values[k].isEmpty()) f += " AND " + plat::CheckIdent(names[k]) + " = " + FilterQuote(values[k]);
  if (CHKTrue) f += " AND " + plat::CheckIdent(FCHKTrue) + "  = 'TRUE'";
  // These fields are compared with the texts 'TRUE' and 'FALSE', unlike the BOOLEAN case of
  // FilterByCompanyAndState, which compares with the logical values.
  if (CHKFalse) f += " AND " + plat::CheckIdent(FCHKFalse) + "  = 'FALSE'";
  SQLFilter.setFilter(f);
  SQLFilter.setFiltered(true);
}

// Orders by character code, so "Z" comes before "a", and treats the shorter text as padded with
// spaces: "AB" equals "AB  ".
int CompareAsServer(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i)
    if (a.at(i) != b.at(i)) return a.at(i) < b.at(i) ? -1 : 1;
  const QString& longer = a.size() > b.size() ? a : b;
  for (qsizetype i = n; i < longer.size(); ++i)
    if (longer.at(i) != QChar(' ')) return (longer.at(i) < QChar(' ')) == (&longer == &a) ? -1 : 1;
  return 0;
}
