/*
 * Does the registry window's work on data: it declares queries, deletes records, sums up the
 * operators, fills the prints and copies a document's deadline into a machine. A deletion takes
 * the current row of the query it is given, hands the removal to the functions that own the table
 * and has the list read again. A print prepares its query and filter, stops with a message if no
 * row is left, and only then loads its template. The functions answer with a bool that is false
 * when nothing was deleted, printed or stored, be it by refusal, lack of rows or error.
 */
#include "AnagraficheData.h"

#include <QDir>
#include <QFile>

#include "DBReport.h"
#include "EditedRows.h"
#include "AccountSql.h"
#include "AtomicWork.h"
#include "AvversitaRows.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Guard.h"
#include "HardwareRows.h"
#include "InUse.h"
#include "LandRegistryRows.h"
#include "Messages.h"
#include "Modules.h"
#include "RegistryEdit.h"
#include "RegistryRows.h"
#include "Report.h"
#include "Storage.h"
#include "VCLEdit.h"

using plat::DbError;
using plat::DbQuery;

namespace {

const QString kAppEnabled = QStringLiteral("Record non Cancellabile xchè abilitato APP.");

// The machines a company owns, then those lent to it; DATA_VENDITA lets the
// tab's "Attive" choice filter the print too.
const char* kAtrSql =
    "SELECT a.AZIENDA, b.NOME_BREVE AS NOME_AZIENDA, a.DESCRIZIONE, a.MARCA, a.MODELLO, a.TARGA,"
    " a.TIPO_ATTREZZATURA, a.DATA_ACQUISTO, a.PREZZO_ACQUISTO, a.TIPO_POSSESSO,"
    " CAST(NULL AS VARCHAR(40)) AS CONCESSA_DA, c.NOME_BREVE AS CONCESSA_A, a.DATA_VENDITA"
    " FROM ATTREZZATURE a JOIN AZIENDA b ON a.AZIENDA = b.ID AND b.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN AZIENDA c ON c.ID = a.CONCESSO_IN_USO_A AND c.ACCOUNT = a.ACCOUNT"
    " WHERE a.ACCOUNT = :ACCOUNT"
    " UNION ALL"
    " SELECT a.CONCESSO_IN_USO_A, b.NOME_BREVE, a.DESCRIZIONE, a.MARCA, a.MODELLO, a.TARGA,"
    " a.TIPO_ATTREZZATURA, a.DATA_ACQUISTO, CAST(0 AS DECIMAL(18,4)),"
    " CAST('CONCESSO IN USO DA ' || o.NOME_BREVE AS VARCHAR(80)), o.NOME_BREVE, CAST(NULL AS VARCHAR(40)),"
    " a.DATA_VENDITA"
    " FROM ATTREZZATURE a JOIN AZIENDA b ON a.CONCESSO_IN_USO_A = b.ID AND b.ACCOUNT = a.ACCOUNT"
    " JOIN AZIENDA o ON o.ID = a.AZIENDA AND o.ACCOUNT = a.ACCOUNT"
    " WHERE a.ACCOUNT = :ACCOUNT AND a.CONCESSO_IN_USO_A IS NOT NULL"
    " ORDER BY 1, 10, 7";

DbQuery& Q(const char* name) { return MDBData->Q(name); }

// A closed query stays closed, and a failed read is swallowed: by then the deletion has already
// succeeded or reported its own error, and this must not add a second one.
void reread(DbQuery& q) {
  try {
    if (q.Active()) q.Refresh();
  } catch (const DbError&) {
  }
}

// The current row through the one in-use rule and deletion of its table;
// the list is read again when it went.
bool deleteCurrent(DbQuery& q, const QString& table, const QString& description, const QString& question = {},
                   std::function<void()> remove = {}) {
  // The row goes along as the list shows it, next to its ID, so that it can be compared with the
  // stored one. The callers here give either a description or a whole question and leave the other
  // empty; remove holds what is particular to the table. The ID is read from the query, so the
  // caller must have made sure that there is a current row.
  const bool done = inuse::DeleteRecord(
      {table, q.FieldByName("ID").asInteger(), description, question, editedrows::Shown(q, table), std::move(remove)});
  if (done) reread(q);
  return done;
}

// Null and 0 both mean no login. The column is looked up first because a query without it has to
// give false rather than an error.
bool hasAppLogin(DbQuery& q) {
  return q.fieldIndex("ID_UTENTE_ACC_APP") >= 0 && !q.FieldByName("ID_UTENTE_ACC_APP").isNull() &&
         q.FieldByName("ID_UTENTE_ACC_APP").asInteger() != 0;
}

}  // namespace

// The flag makes later calls return at once, so the names are declared a single time.
void RegisterAnagraficheQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  // kSQLATR shows a lent machine twice: under its owner with CONCESSA_A filled, and under the
  // borrower with "CONCESSO IN USO DA" and the owner's name as TIPO_POSSESSO. The borrower's row
  // has price 0, so a machine bought for 5000 adds 5000 to a total and not 10000. The columns of a
  // UNION match by position, so both halves must change together; ORDER BY 1, 10, 7 means company,
  // TIPO_POSSESSO, TIPO_ATTREZZATURA.
  RegisterQueryDecls({
      {.name = kSQLAtr40,
       .sql = "SELECT a.ID, a.AZIENDA, b.NOME_BREVE AS NOME_AZIENDA, a.DESCRIZIONE, a.MARCA, a.MODELLO, a.TARGA,"
              " a.TIPO_ATTREZZATURA, a.DATA_ACQUISTO, a.PREZZO_ACQUISTO, a.TIPO_POSSESSO,"
              " CAST(NULL AS VARCHAR(40)) AS CONCESSA_DA, a.FORMATO_FILE, a.FORMATO_FILE2,"
              " c.NOME_BREVE AS CONCESSA_A"
              " FROM ATTREZZATURE a JOIN AZIENDA b ON a.AZIENDA = b.ID AND b.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN AZIENDA c ON c.ID = a.CONCESSO_IN_USO_A AND c.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT AND (a.USER_40 <> '' AND a.USER_40 IS NOT NULL)"
              " ORDER BY a.AZIENDA, a.TIPO_POSSESSO, a.TIPO_ATTREZZATURA"},
      {.name = kSQLATR, .sql = kAtrSql},
      {.name = kSQLAnaOpe,
       .sql = "SELECT a.*, b.COLORE, b.NOME_BREVE AS NOME_AZ, u.EMAIL AS USERNAME, u.PASSWD,"
              " u.DATA_SOSPENSIONE_APP, u.DATA_ATTIVAZIONE_APP, l.NOME_BREVE AS NOME_STABILIMENTO"
              " FROM OPERATORI a JOIN AZIENDA b ON a.AZIENDA = b.ID AND b.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN UTENTE u ON u.ID = a.ID_UTENTE_ACC_APP AND u.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN LUOGO l ON l.ID = a.STABILIMENTO AND l.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.AZIENDA, a.COGNOME"},
      {.name = kSQLCliForStampa,
       .sql = "SELECT a.* FROM ANACLIFOR a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.TIPO, a.DENOMINAZIONE"},
  });
}

namespace anag {

// ---------------------------------------------------------------- deletions

bool DeleteAzienda(DbQuery& q) {
  // The refusals come first: an app login, then rows in the tables that point at the company. One
  // machine is enough, since its count of 1 is above 0. Only a company that passes both reaches
  // deleteCurrent.
  if (!q.Active() || q.IsEmpty()) return false;
  if (hasAppLogin(q)) {
    plat::ShowMessage(kAppEnabled);
    return false;
  }
  // Copied out of the query because the lambda below captures it by value, so the removal does not
  // depend on where the query then stands.
  const int id = q.FieldByName("ID").asInteger();
  try {
    // Estates, plots, people and machines of the company would be left without it.
    for (const char* table : {"PODERE", "APPEZZAMENTO", "SUBFILARE", "OPERATORI", "ATTREZZATURE", "HARDWARE"})
      if (getValueFieldsWhere("COUNT", "ID", table, " AND AZIENDA = :ID", {{"ID", id}}) > 0) {
        plat::ShowMessage(inuse::kBusy);
        return false;
      }
  } catch (const DbError& e) {
    // A check that fails counts as a refusal: without the counts it is not known whether the
    // company is in use, so it stays.
    plat::ShowMessage("Errore Cancellazione azienda\r\n" + e.text());
    return false;
  }
  const bool done =
      deleteCurrent(q, "AZIENDA", "L'Azienda " + q.FieldByName("NOME").asString(), {},
                    [id] { landregistryrows::RemoveCompany(id); });
  // deleteCurrent reads the list again only after a deletion; here it is also read when the
  // company stayed, to show its present state.
  if (!done) reread(q);
  return done;
}

bool DeleteOperatore(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  // An app login stays: the accounts database keeps its user.
  const int id = q.FieldByName("ID").asInteger();
  return deleteCurrent(q, "OPERATORI", "L'Operatore " + q.FieldByName("NOME").asString(), {},
                       [id] { registryrows::RemoveOperatore(id); });
}

bool DeleteCliForHub(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  // This check can refuse the record before the user is asked anything.
  if (!checkModificabile(q.FieldByName("ID").asInteger())) return false;
  const int id = q.FieldByName("ID").asInteger();
  return deleteCurrent(q, "ANACLIFOR", {},
                       "VUOI CANCELLARE \r\nIl Cliente Fornitore " + q.FieldByName("DENOMINAZIONE").asString() + "?",
                       [id] { registryrows::RemoveCliFor(id); });
}

bool DeleteAttrezzatura(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  const int id = q.FieldByName("ID").asInteger();
  return deleteCurrent(q, "ATTREZZATURE", "L'Attrezzatura " + q.FieldByName("DESCRIZIONE").asString(), {},
                       [id] { registryrows::RemoveAttrezzatura(id); });
}

bool DeleteVarieta(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  if (plat::MessageDlg("Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\n" +
                           q.FieldByName("NOME_VARIETA").asString() + " ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return false;
  const int id = q.FieldByName("ID").asInteger();
  // Taken after the question but before the removal, and handed over with the ID, so that
  // RemoveVariety knows which values the user was looking at.
  const QVariantMap read = editedrows::Shown(q, "VARIETA_COLTURA");
  // The last argument runs on failure and reads the list again, so that it shows what is really
  // stored.
  return Guard([&] {
    landregistryrows::RemoveVariety(id, read);
    q.Refresh();
  }, "Errore ", [&] { reread(q); });
}

bool DeleteTipoColtura(DbQuery& q) {
  // Two answers are needed: Guard tells whether the call went through without an error, gone
  // whether the crop type was really deleted. A deletion that was declined raises no error and
  // leaves gone false, so the function returns false.
  bool gone = false;
  // Land owns crop types: its deletion asks, checks their use and takes their rows.
  if (!Guard([&] { gone = RunRowDeletion(kDeleteCropType, q); }) || !gone) return false;
  reread(q);
  // Lists still on the type that went show that it took its rows with it.
  for (const char* name : {"SQLVarietaColt", "SQLFasiFenologiche"}) reread(Q(name));
  return true;
}

bool DeleteAvversita(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  if (plat::MessageDlg("Sei SICURO di voler cancellare\r\nL'AVVERSITA' \r\n" + q.FieldByName("NOME").asString() + " ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return false;
  const int id = q.FieldByName("ID").asInteger();
  const QVariantMap read = editedrows::Shown(q, "AVVERSITA");
  return Guard([&] {
    // The comparison and the removal form one unit of work. If the row is no longer as the list
    // showed it, Unchanged throws, Remove and commit are not reached and the row is kept. The list
    // is refreshed after the commit, so it reads the stored result.
    AtomicWork work;
    editedrows::Unchanged("AVVERSITA", id, read, plat::RowChanged::Deleting);
    avversitarows::Remove(id);
    work.commit();
    q.Refresh();
  }, "Errore ", [&] { reread(q); });
}

bool DeleteFasiDelTipo(DbQuery& fasi, const QString& nomeTipoColtura) {
  if (!fasi.Active() || fasi.IsEmpty()) return false;
  const QString question = "Sei SICURO di voler cancellare\r\nTUTTE LE FASI FENOLOGICHE \r\ndel Tipo Coltura " +
                           nomeTipoColtura + " ?";
  if (plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;
  // The calendar as the list shows it: one another user changed, emptied or
  // grew since is kept.
  const QList<QVariantMap> read = editedrows::ShownRows(fasi, "FASI_FENOLOGICHE");
  if (!Guard([&] {
    // The crop type comes from the current phase, but the deletion covers all phases of that type,
    // not just the current one.
    const int tipo = fasi.FieldByName("TIPO_COLTURA").asInteger();
    {
      // The braces end the unit of work before the list is closed and opened again, so that
      // reading is not part of it.
      AtomicWork work;
      editedrows::GroupUnchanged("FASI_FENOLOGICHE", "TIPO_COLTURA", tipo, read, plat::RowChanged::Deleting);
      landregistryrows::RemovePhasesOf(tipo);
      work.commit();
    }
    fasi.Close();
    fasi.Open();
  }, "Errore ", [&] {
    reread(fasi);
  })) return false;
  return true;
}

bool DeleteHardware(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  const int id = q.FieldByName("ID").asInteger();
  return deleteCurrent(q, "HARDWARE", {}, "Vuoi cancellare \r\n" + q.FieldByName("DESCRIZIONE").asString().toUpper() + "?",
                       [id] { hardwarerows::Remove(id); });
}

// ---------------------------------------------------------------- summary

QStringList BuildOperatorSummary(std::optional<int> azienda, Stato stato, const QDate& today) {
  // The condition text and its parameters are built once and serve both queries below, so counts
  // and documents speak of the same operators. Without a company they cover the whole account. An
  // operator whose employment ends today still counts as active, because the test is >= for the
  // active and < for the others; a null end date is active too.
  QString cond;
  QVariantMap params{{"OGGI", today}};
  if (azienda) {
    cond += " AND a.AZIENDA = :AZIENDA";
    params["AZIENDA"] = *azienda;
  }
  // The same rule as the list: the end of employment, not of the contract.
  if (stato == Stato::Attivi) cond += " AND (a.DATA_FINE_RAPPORTO >= :OGGI OR a.DATA_FINE_RAPPORTO IS NULL)";
  if (stato == Stato::NonAttivi) cond += " AND a.DATA_FINE_RAPPORTO < :OGGI";
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The first query contains :OGGI only when a state was chosen, yet params holds it in each case,
  // so names that the prepared text lacks are skipped.
  auto bind = [&] {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
      if (q.hasParam(it.key())) q.ParamByName(it.key()).setValue(it.value());
  };
  accsql::Prepare(q, "SELECT a.TIPO_OPERATORE, COUNT(a.ID) AS NR FROM OPERATORI a WHERE a.ACCOUNT = :ACCOUNT" + cond +
                         " GROUP BY a.TIPO_OPERATORE");
  bind();
  q.Open();
  QList<TypeCount> counts;
  for (q.First(); !q.Eof(); q.Next())
    counts << TypeCount{q.FieldByName("TIPO_OPERATORE").asString(), q.FieldByName("NR").asInteger()};
  // Lists documents that have not expired, with those due today included, and leaves pictures out.
  // The GROUP BY has no aggregate and serves to drop duplicates: two documents of the same kind
  // and date for operators of the same name give one line.
  accsql::Prepare(
      q, "SELECT a.NOME, a.COGNOME, b.TIPO_DOCUMENTO, b.DATA_SCADENZA FROM OPERATORI a, DOCUMENTI b"
         " WHERE a.ACCOUNT = :ACCOUNT AND b.ACCOUNT = a.ACCOUNT AND a.ID = b.FROM_ID AND b.FROM_TABLE = 'OPERATORI'"
         " AND b.DATA_SCADENZA >= :OGGI AND b.TIPO_DOCUMENTO <> 'IMMAGINE'" +
             cond + " GROUP BY a.NOME, a.COGNOME, b.TIPO_DOCUMENTO, b.DATA_SCADENZA");
  bind();
  q.Open();
  QList<OperatorDoc> docs;
  for (q.First(); !q.Eof(); q.Next())
    docs << OperatorDoc{q.FieldByName("NOME").asString(), q.FieldByName("COGNOME").asString(),
                        q.FieldByName("TIPO_DOCUMENTO").asString(), q.FieldByName("DATA_SCADENZA").asDate()};
  q.Close();
  return OperatorSummaryLines(counts, docs);
}

// ---------------------------------------------------------------- prints

namespace {

bool printTo(plat::Report& r, const QString& pdf) {
  if (pdf.isEmpty()) return r.Preview();
  return r.PrintToPdf(pdf);
}

}  // namespace

// Runs on the report module's own query, so its filter does not touch the hub's declared query,
// from which just the SQL text is taken. The result is false alike for no rows, a template that
// does not load, or an error.
bool PrintOperatori(const OperatorPrintChoice& c, const QDate& today, const QString& pdf) {
  return GuardOr(false, [&] {
    DbQuery& q = MDBReport->Q("SQLAnaOpe");
    q.Close();
    accsql::Prepare(q, Q(kSQLAnaOpe).SQL());
    // Switched off first, or the filter of the previous print would narrow this one when no new
    // filter is set.
    q.setFiltered(false);
    QString f = OperatoriFilterText(c.stato, c.azienda, c.stabilimento, c.tipo, today);
    if (!c.tutti) f += " AND ID  = " + QString::number(c.selectedId);
    // The text starts as "TRUE " so that conditions can be added with AND. One selected operator
    // with ID 7 and no other choice gives "TRUE  AND ID  = 7". If nothing was added the filter
    // stays off; the comparison relies on the exact text, trailing space included.
    if (f != "TRUE ") {
      q.setFilter(f);
      q.setFiltered(true);
    }
    CustomOpenQuery(q);
    if (q.IsEmpty()) {
      plat::ShowMessage("Nessun record Rilevato");
      return false;
    }
    if (!MDBReport->LoadTemplate("ppAnaOpe", "RiepilogoOperatori.rtm")) return false;
    return printTo(MDBReport->report("ppAnaOpe"), pdf);
  });
}

// Works in two steps: a first query finds the company's picture and the suspension date, then both
// go as parameters into the query that is left open in q for the sheet. The first joins the login
// with a LEFT JOIN, the second requires it, so an operator without a login gives no row and the
// result is false.
bool OpenCredenziali(DbQuery& q, int operatorId) {
  DbQuery look(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(look,
                  "SELECT a.AZIENDA, az.FORMATO_FILE, u.DATA_SOSPENSIONE_APP FROM OPERATORI a"
                  " JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
                  " LEFT JOIN UTENTE u ON u.ID_UTENTE_ACC_APP = a.ID_UTENTE_ACC_APP"
                  " AND (u.ACCOUNT = a.ACCOUNT OR u.ACCOUNT IS NULL) WHERE a.ACCOUNT = :ACCOUNT AND a.ID = :ID",
                  {{"ID", operatorId}});
  look.Open();
  QString img;
  QDate sospensione;
  if (!look.IsEmpty()) {
    // The dots are taken out so that ".jpg" and "jpg" both give "jpg". An empty format leaves img
    // empty, which leads to the default picture below.
    QString fmt = look.FieldByName("FORMATO_FILE").asString().trimmed();
    fmt.remove('.');
    const int azienda = look.FieldByName("AZIENDA").asInteger();
    if (!fmt.isEmpty()) img = getFileNameEPathImgDB(AccountUtente, "AZIENDA", azienda, azienda, fmt, "IMG1");
    if (!look.FieldByName("DATA_SOSPENSIONE_APP").isNull())
      sospensione = look.FieldByName("DATA_SOSPENSIONE_APP").asDate();
  }
  // The default is also used when a format is stored but the file is not on disk, so the sheet is
  // not given the path of a missing picture.
  if (img.isEmpty() || !QFile::exists(img))
    img = QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/Solvarta.png");
  QString sql =
      " SELECT a.AZIENDA, a.COGNOME, a.NOME as NOME_OPE, a.ID_UTENTE_ACC_APP, ut.UTENTE_APP, ut.PASSWD,"
      " ut.DATA_ATTIVAZIONE_APP";
  // Always a column, null without a suspension: the sheet prints it.
  sql += ", CAST(:SOSPENSIONE AS VARCHAR(40)) AS DATA_SOSPENSIONE_APP";
  sql +=
      ", az.LOCALITA as LUOGHI_IDS, CAST(:IMG AS VARCHAR(1024)) AS IMG_AZIENDA"
      " FROM OPERATORI a, UTENTE ut, AZIENDA az"
      " WHERE a.ID_UTENTE_ACC_APP = ut.ID_UTENTE_ACC_APP AND a.AZIENDA = az.ID"
      " AND (ut.ACCOUNT = a.ACCOUNT OR ut.ACCOUNT IS NULL) AND az.ACCOUNT = a.ACCOUNT AND a.ACCOUNT = :ACCOUNT AND a.ID = :ID";
  q.Close();
  // An invalid QVariant is passed as null, which keeps the column in the result but empty. The
  // text fits the VARCHAR(40) of the cast: 19 characters before the date plus 10 for the date make
  // 29.
  accsql::Prepare(q, sql,
                  {{"SOSPENSIONE", sospensione.isValid()
                                       ? QVariant("VALIDA FINO A DATA " + sospensione.toString("dd/MM/yyyy"))
                                       : QVariant()},
                   {"IMG", img},
                   {"ID", operatorId}});
  q.Open();
  return !q.IsEmpty();
}

bool PrintCredenziali(int operatorId, const QString& pdf) {
  return GuardOr(false, [&] {
    // The report module's hours report, over its query holding the sheet.
    if (!OpenCredenziali(MDBReport->Q("SQLOre"), operatorId)) {
      plat::ShowMessage("Nessun record Rilevato");
      return false;
    }
    if (!MDBReport->LoadTemplate("ppOre", "CredenzialiUtenteAPP.rtm")) return false;
    return printTo(MDBReport->report("ppOre"), pdf);
  });
}

bool PrintRiepilogoATR(const QString& filter, const QString& pdf) {
  return GuardOr(false, [&] {
    DbQuery& q = Q(kSQLATR);
    q.Close();
    q.setFiltered(false);
    // A blank text and the bare kAttrezzatureStart both mean that no condition was chosen. The
    // filter is then left off, as it was switched off just above, and the print covers the whole
    // account.
    if (!filter.trimmed().isEmpty() && filter != kAttrezzatureStart) {
      q.setFilter(filter);
      q.setFiltered(true);
    }
    CustomOpenQuery(q);
    if (q.IsEmpty()) {
      plat::ShowMessage("Nessun Record Trovato");
      return false;
    }
    // This report exists just for the call and reads its rows from q, so q has to stay open and
    // filtered until printTo returns.
    plat::Report ppATR;
    if (!ppATR.LoadTemplate("Reports\\RiepilogoATR.rtm")) return false;
    ppATR.SetPipeline("dbpATR", &q);
    return printTo(ppATR, pdf);
  });
}

bool PrintCliFor(const QString& pdf) {
  return GuardOr(false, [&] {
    DbQuery& q = MDBReport->Q("SQLCliFor");
    q.Close();
    // The report module's query gets the print's own text, ordered by type and then by name,
    // whatever SQL it held before.
    accsql::Prepare(q, Q(kSQLCliForStampa).SQL());
    CustomOpenQuery(q);
    if (q.IsEmpty()) {
      plat::ShowMessage("Nessun Record Trovato");
      return false;
    }
    if (!MDBReport->LoadTemplate("ppCliFor", "ClientiFornitori.rtm")) return false;
    return printTo(MDBReport->report("ppCliFor"), pdf);
  });
}

// ---------------------------------------------------------------- documents

bool TransferMachineDeadline(DbQuery& docs, DbQuery& q) {
  // Both queries must stand on a row: the document gives the deadline, the machine receives it. A
  // document without an alert kind or a due date has nothing to hand over.
  if (!docs.Active() || docs.IsEmpty() || !q.Active() || q.IsEmpty()) return false;
  if (docs.FieldByName("ID_TIPO_ALERT").isNull() || docs.FieldByName("DATA_SCADENZA").isNull()) return false;
  // The kind of alert decides which date column of the machine is written and whether an amount
  // goes with it. A kind without a column gives no value, and the machine is left as it is.
  const auto cols = MachineDeadlineColumns(docs.FieldByName("ID_TIPO_ALERT").asInteger());
  if (!cols) return false;
  // Stored at once: a row left in edit would be lost by the next refresh.
  if (!Guard([&] {
    AtomicWork work;
    // The date is written whenever this point is reached, the amount only if the kind has a column
    // for it and the document states one. A document without an amount therefore leaves the
    // machine's earlier amount in place.
    reg::SetField(q, cols->dateField, docs.FieldByName("DATA_SCADENZA").asDate());
    if (!cols->amountField.isEmpty() && !docs.FieldByName("IMPORTO").isNull())
      reg::SetField(q, cols->amountField, docs.FieldByName("IMPORTO").asFloat());
    q.Post();
    work.commit();
  }, "Errore ", [&] {
    // If a field or the Post fails, the row may still hold unsaved changes; Cancel drops them so
    // that a later Post does not store half a transfer.
    if (q.modified()) q.Cancel();
  })) return false;
  return true;
}

}  // namespace anag
