// Wrappers, statement builders, identifiers, options and data-set filters on
// a real main database holding two accounts.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "AccountSql.h"
#include "Alerts.h"
#include "CFP.h"
#include "Seed.h"
#include "VCLEdit.h"
#include "DBData.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Runs the shared data helpers against a real main database: the statement builders, the code and
// id generators, the options, the commit wrapper, the list filters and the declared queries. The
// helpers take the account from the session, held in AccountUtente, which is 100 until a test
// changes it. SetUp gives account 100 two places and account 200 three, and the expected counts
// follow from that. count() adds no account of its own, so it shows whether a helper reached rows
// of the other one.
class CfpData : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Both accounts get the same two codes, so a statement that lost its account would also hit
    // account 200's rows. LU0500 exists in account 200 only: seeing it in a result proves a leak.
    for (int acc : {100, 200}) {
      seed::Add(main(), seed::Place{.account = acc, .name = "Vigna Alta", .shortName = "VA", .code = "LU0007"});
      seed::Add(main(), seed::Place{.account = acc, .name = "Poggio", .shortName = "PG", .code = "LU0012"});
    }
    seed::Add(main(), seed::Place{.account = 200, .name = "Altrove", .shortName = "AL", .code = "LU0500"});
  }
  int count(const QString& where) { return Scalar(main(), "SELECT COUNT(*) FROM LUOGO WHERE " + where).toInt(); }
  // A data set that posts its own rows, as the shared lists do, opened on the
  // account's options.
  void openPosting(plat::DbQuery& q) {
    // The posting table, the generator and the hook are set before the open. No value for :ACCOUNT
    // is given here, so the hook has to be in place by then.
    q.setSQL("SELECT * FROM OPZIONI WHERE ACCOUNT = :ACCOUNT ORDER BY PARAM_NAME");
    q.setUpdateTable("OPZIONI");
    q.setGeneratorName("GEN_OPZIONI_ID");
    q.setBeforeRead(BindSessionAccount);
    CustomOpenQuery(q);
  }
};

TEST_F(CfpData, AFragmentNeverReachesPastTheAccount) {
  // What a careless caller could pass: each stays inside the account or is refused.
  const struct {
    const char* fragment;
    int inAccount;  // the account's rows it meets
  } widening[] = {{" AND NOME_BREVE = 'X' OR 1=1", 2}, {" AND CODICE = 'LU0007' OR ACCOUNT = 200", 1}};
  // In the first fragment no short name is X but 1=1 meets every row, so the count is account
  // 100's two rows and not all five. In the second, ACCOUNT = 200 can match nothing inside account
  // 100, which leaves LU0007 alone.
  for (const auto& [f, inAccount] : widening) {
    SCOPED_TRACE(f);
    EXPECT_DOUBLE_EQ(getValueFieldsWhere("COUNT", "ID", "LUOGO", f), inAccount);
    EXPECT_FALSE(getFieldsWhere("CODICE", "LUOGO", f).contains("LU0500"));
    QStringList sl;
    getFieldsWhereToSL("CODICE", "LUOGO", f, sl);
    EXPECT_FALSE(sl.contains("LU0500"));
  }
  // Deleting has its own loop because the reads above need the rows intact. The first fragment
  // already removes both of account 100's places; account 200 must keep its three after each pass.
  for (const auto& w : widening) {
    SCOPED_TRACE(w.fragment);
    deleteWhere("LUOGO", w.fragment);
    EXPECT_EQ(count("ACCOUNT = 200"), 3);
  }
  EXPECT_EQ(count("ACCOUNT = 100"), 0);
  // Closing a bracket early, leaving a quote open, adding a second statement or a comment, or
  // starting with OR must throw from delete, update and read alike.
  const char* refused[] = {" AND ID = 1) OR (1=1", " AND NOME = 'a", " AND ID = 1; DELETE FROM LUOGO",
                           " AND ID = 1 -- x", " OR 1=1"};
  for (const char* f : refused) {
    SCOPED_TRACE(f);
    EXPECT_THROW(deleteWhere("LUOGO", f), plat::DbError);
    EXPECT_THROW(updateWhere("LUOGO", "NOME = 'Z'", f), plat::DbError);
    EXPECT_THROW(getValueFieldsWhere("COUNT", "ID", "LUOGO", f), plat::DbError);
  }
  EXPECT_EQ(count("ACCOUNT = 200"), 3);
  EXPECT_EQ(count("NOME = 'Z'"), 0);
}

TEST_F(CfpData, BuildersActOnlyOnTheCurrentAccount) {
  // The word TUTTI asks for all rows of the account. It has to be written out, because an empty
  // condition makes updates and deletes do nothing, while the reading functions below take it as
  // the whole account.
  updateWhere("LUOGO", "NOME = :NOME", " TUTTI ", {{"NOME", "X'Y"}});
  EXPECT_EQ(count("ACCOUNT = 100 AND NOME = 'X''Y'"), 2);
  EXPECT_EQ(count("ACCOUNT = 200 AND NOME = 'X''Y'"), 0);

  EXPECT_DOUBLE_EQ(getValueFieldsWhere("COUNT", "ID", "LUOGO", ""), 2);
  EXPECT_DOUBLE_EQ(getValueFieldsWhere("COUNT", "a.ID", "LUOGO a", " AND a.CODICE = :C", {{"C", "LU0012"}}), 1);
  // MAX over no rows is NULL in SQL; the caller gets 0.
  EXPECT_DOUBLE_EQ(getValueFieldsWhere("MAX", "ID", "LUOGO", " AND CODICE = 'NONE'"), 0);

  const QString codes = getFieldsWhere("CODICE", "LUOGO", "");
  EXPECT_EQ(codes.split(',').size(), 2);
  EXPECT_FALSE(codes.contains("LU0500"));
  EXPECT_EQ(getFieldsWhere("CODICE", "LUOGO", " AND CODICE = 'NONE'"), "");

  QStringList sl;
  // Several columns become one entry per row, joined with a semicolon.
  getFieldsWhereToSL("DISTINCT CODICE, NOME_BREVE", "LUOGO", "", sl);
  EXPECT_EQ(sl, (QStringList{"LU0007;VA", "LU0012;PG"}));

  // A hostile value is only ever data.
  deleteWhere("LUOGO", " AND NOME_BREVE = :NB", {{"NB", "' OR 1=1 --"}});
  // The bound text was compared with NOME_BREVE as a whole and matched nothing, so all five places
  // remain.
  EXPECT_EQ(count("TRUE"), 5);
  deleteWhere("LUOGO", " AND CODICE = :C", {{"C", "LU0007"}});
  EXPECT_EQ(count("ACCOUNT = 100"), 1);
  EXPECT_EQ(count("ACCOUNT = 200"), 3);
  // An empty condition does nothing at all.
  deleteWhere("LUOGO", "");
  updateWhere("LUOGO", "NOME = 'Z'", "");
  EXPECT_EQ(count("NOME = 'Z'"), 0);
  EXPECT_EQ(count("TRUE"), 4);
  // The table name is checked as well: here the condition is harmless and the throw comes from the
  // second statement in the name.
  EXPECT_THROW(deleteWhere("LUOGO; DROP TABLE LUOGO", " AND ID = 1"), plat::DbError);
}

// An update can still be undone by the caller's rollback. A delete closes the transaction it finds
// open, so whatever the caller had pending in it can no longer be rolled back.
TEST_F(CfpData, UpdateWhereLeavesTheCommitToTheCallerDeleteWhereCommits) {
  data->FDTransaction.StartTransaction();
  updateWhere("LUOGO", "NOME = 'PROVVISORIO'", " TUTTI ");
  data->FDTransaction.Rollback();
  EXPECT_EQ(count("NOME = 'PROVVISORIO'"), 0);

  data->FDTransaction.StartTransaction();
  deleteWhere("LUOGO", " AND CODICE = 'LU0012'");
  EXPECT_FALSE(data->FDTransaction.Active());
  // Rolling back a new transaction must not bring the row back, which shows that the delete was
  // committed and not merely left without a transaction.
  data->FDTransaction.StartTransaction();
  data->FDTransaction.Rollback();
  EXPECT_EQ(count("ACCOUNT = 100 AND CODICE = 'LU0012'"), 0);
}

// The next code is the highest number found after the prefix in this account, plus one, padded to
// four digits: LU0012 gives LU0013, and a prefix without rows starts at 0001.
TEST_F(CfpData, GetCodiceCountsNumericallyPerAccount) {
  EXPECT_EQ(GetCodice("LUOGO", "LU", "CODICE"), "LU0013");
  EXPECT_EQ(GetCodice("LUOGO", "AZ", "CODICE"), "AZ0001");
  seed::Add(main(), seed::Place{.account = 100, .name = "n", .shortName = "n", .code = "LU9999"});
  // Four digits are a minimum, so 9999 is followed by a five-digit code.
  EXPECT_EQ(GetCodice("LUOGO", "LU", "CODICE"), "LU10000");
  seed::Add(main(), seed::Place{.account = 100, .name = "n", .shortName = "n", .code = "LU10000"});
  seed::Add(main(), seed::Place{.account = 100, .name = "n", .shortName = "n", .code = "LUXYZ"});
  // As text LU9999 sorts after LU10000 and would give LU10000 a second time; compared as numbers,
  // 10000 is the highest. LUXYZ has no number and is passed over.
  EXPECT_EQ(GetCodice("LUOGO", "LU", "CODICE"), "LU10001");
  AccountUtente = 200;
  // Account 200 counts from its own LU0500, untouched by the codes just added to account 100.
  EXPECT_EQ(GetCodice("LUOGO", "LU", "CODICE"), "LU0501");
  EXPECT_EQ(GetCodice("LUOGO", "NO_ACCOUNT", "CODICE"), "NO_ACCOUNT0001");
}

TEST_F(CfpData, IdentifiersComeFromTheGenerator) {
  const int a = getUniqueID(), b = getUniqueID();
  EXPECT_EQ(b, a + 1);
  plat::DbQuery opt(&data->FDConnection, &data->FDTransaction);
  openPosting(opt);
  opt.Insert();
  opt.FieldByName("PARAM_NAME").setValue("X");
  opt.Post();
  const int mine = opt.FieldByName("ID").asInteger();
  // Another computer inserting right after does not change what we read back.
  plat::DbConnection other("other-pc");
  testsupport::ConnectLocal(other, mainPath);
  seed::Add(other, seed::Option{.account = 100, .name = "Y"});
  // The id must be that of the row posted here, although another connection has inserted since.
  // The account was never set on the row by this test, yet it has to be stored as 100.
  EXPECT_EQ(getTempID("GEN_OPZIONI_ID"), mine);
  EXPECT_EQ(Scalar(main(), "SELECT ACCOUNT FROM OPZIONI WHERE ID = ?", {mine}).toInt(), 100);
}

TEST_F(CfpData, OptionsReadWriteAndPerComputerRows) {
  EXPECT_TRUE(MCFP->GetOptionFromDatabase("StileIcone").isNull());
  ASSERT_TRUE(MCFP->SetOptionToDatabase("MailAccount", ""));
  // An empty value must come back as empty and not as null, so that a caller can tell it from an
  // option that was never set.
  const QVariant empty = MCFP->GetOptionFromDatabase("MailAccount");
  EXPECT_FALSE(empty.isNull());
  EXPECT_EQ(empty.toString(), "");

  // The third argument binds the row to this computer, whose network name goes into PC_NAME.
  ASSERT_TRUE(MCFP->SetOptionToDatabase("StileIcone", "B", "PC"));
  EXPECT_EQ(Scalar(main(), "SELECT PC_NAME FROM OPZIONI WHERE PARAM_NAME = 'StileIcone'").toString(),
            GetComputerNetName());
  EXPECT_EQ(MCFP->GetOptionFromDatabase("StileIcone", "PC").toString(), "B");
  // Account-wide read finds a computer-bound row; an account-wide write updates it.
  EXPECT_EQ(MCFP->GetOptionFromDatabase("StileIcone").toString(), "B");
  ASSERT_TRUE(MCFP->SetOptionToDatabase("StileIcone", "C"));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM OPZIONI WHERE PARAM_NAME = 'StileIcone'").toInt(), 1);
  EXPECT_EQ(MCFP->GetOptionFromDatabase("StileIcone", "PC").toString(), "C");

  // A row with a null value is updated, not duplicated.
  seed::Add(main(), seed::Option{.account = 100, .name = "GGMeteo", .more = {{"PARAM_VALUE", QVariant()}}});
  EXPECT_TRUE(MCFP->GetOptionFromDatabase("GGMeteo").isNull());
  // A null read can mean a missing row or a row whose value is null. The writer therefore has to
  // look for the row itself, or it would add a second GGMeteo here.
  ASSERT_TRUE(MCFP->SetOptionToDatabase("GGMeteo", "OGGI"));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM OPZIONI WHERE PARAM_NAME = 'GGMeteo'").toInt(), 1);
  EXPECT_EQ(MCFP->GetOptionFromDatabase("GGMeteo").toString(), "OGGI");

  // The other account neither sees nor changes these options.
  AccountUtente = 200;
  EXPECT_TRUE(MCFP->GetOptionFromDatabase("GGMeteo").isNull());
  // Account 200 gets a row of its own, so account 100 must still read OGGI afterwards.
  ASSERT_TRUE(MCFP->SetOptionToDatabase("GGMeteo", "DOMANI"));
  AccountUtente = 100;
  EXPECT_EQ(MCFP->GetOptionFromDatabase("GGMeteo").toString(), "OGGI");
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(CfpData, CommitFailureIsShownAndTheCallerGoesOn) {
  plat::DbQuery opt(&data->FDConnection, &data->FDTransaction);
  openPosting(opt);
  opt.Insert();
  opt.FieldByName("PARAM_NAME").setValue(QString(300, 'x'));  // too long for the column
  // The refusal does not reach the caller as an exception: CustomCommit shows one message and
  // returns false, so callers have to test the result.
  EXPECT_FALSE(CustomCommit(opt));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  // Drops the rejected row, which would otherwise still be pending at the next commit.
  opt.Cancel();
  EXPECT_TRUE(CustomCommit(opt));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM OPZIONI").toInt(), 0);
}

// A text longer than its column, through each shared function that writes a
// row: refused before anything is written, with the field and its length.
TEST_F(CfpData, OverLongTextsThroughTheSharedWritersAreRefusedByName) {
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // Covers the three tables the cases write to, read through a second connection, so that only
  // committed changes count.
  auto stored = [&] {
    return QStringList{
        Scalar(other, "SELECT LIST(NOME, '|') FROM (SELECT NOME FROM LUOGO ORDER BY ID)").toString(),
        Scalar(other, "SELECT COUNT(*) FROM OPZIONI").toString(), Scalar(other, "SELECT COUNT(*) FROM ALERT").toString()};
  };
  const QStringList before = stored();
  const QString name(200, 'N');
  struct Case {
    const char* helper;
    // Brings the different ways of failing to one text: updateWhere throws, while the other
    // helpers show a message that is read from msgs.
    std::function<QString()> run;  // what the user reads
    QString refusal;
  } cases[] = {
      {"updateWhere",
       [&] {
         try {
           updateWhere("LUOGO", "NOME = :NOME", " AND CODICE = :C", {{"NOME", name}, {"C", "LU0007"}});
         } catch (const plat::DbError& e) {
           return "Errore " + e.text();  // as the callers' guard shows it
         }
         return QString();
       },
       "Errore Il campo NOME accetta al massimo 128 caratteri (ne sono stati scritti 200): nulla è stato salvato"},
      {"copiaValueEdit_ToSQL and CustomCommit",
       [&] {
         plat::DbQuery q(&main(), &data->FDTransaction);
         accsql::Prepare(q, "SELECT * FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
         q.setUpdateTable("LUOGO");
         q.Open();
         EXPECT_TRUE(q.Locate("CODICE", "LU0012"));
         // The copy writes into the current row, so the place is located and put into edit mode
         // first.
         q.Edit();
         QLineEdit e(name);
         copiaValueEdit_ToSQL(&e, "NOME", q, "");
         EXPECT_FALSE(CustomCommit(q));
         return msgs.last();
       },
       "Errore Il campo NOME accetta al massimo 128 caratteri (ne sono stati scritti 200): nulla è stato salvato"},
      {"SetOptionToDatabase",
       [&] {
         // One character over the limit of 1000; the alert below is one over 256 in the same way.
         EXPECT_FALSE(MCFP->SetOptionToDatabase("FirmaMail", QString(1001, 'F')));
         return msgs.last();
       },
       "Opzione FirmaMail NON salvata: il valore supera 1000 caratteri"},
      {"InserisciAggiornaAlert",
       [&] {
         InserisciAggiornaAlert({.Descrizione = QString(257, 'D'),
                                 .FromTable = "OPERATORI",
                                 .DataScadenza = QDate(2026, 1, 1),
                                 .FromId = 7,
                                 .IDTipoAlert = 1016,
                                 .Azienda = 5});
         return msgs.last();
       },
       "Errore inserimento / modifica Alert\r\nIl campo DESCRIZIONE accetta al massimo 256 caratteri (ne sono stati "
       "scritti 257): nulla è stato salvato"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helper);
    msgs.clear();
    EXPECT_EQ(c.run(), c.refusal);
    EXPECT_EQ(stored(), before);
  }
}

TEST_F(CfpData, FiltersOfTheRegistryLists) {
  Exec(main(), "UPDATE LUOGO SET NOME = 'D''Angelo' WHERE CODICE = 'LU0012'");
  plat::DbQuery q(&main(), &data->FDTransaction);
  accsql::Prepare(q, "SELECT * FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 2);
  // The apostrophe in the value must not end the text inside the filter.
  MCFP->FilterByFields(q, "NOME", "D'Angelo", "", "", "", "", "", "", false, "", false, "");
  EXPECT_TRUE(q.filtered());
  EXPECT_EQ(q.RecordCount(), 1);
  // An empty value switches the filter off instead of looking for empty names.
  MCFP->FilterByFields(q, "NOME", "", "", "", "", "", "", "", false, "", false, "");
  EXPECT_FALSE(q.filtered());
  EXPECT_EQ(q.RecordCount(), 2);
  // The text NULL becomes IS NULL and not a comparison with a word. The filter starts with TRUE,
  // so each condition can be appended with AND.
  MCFP->FilterByCompanyAndState(q, "KM_DA_SEDE", "NULL", "NOME_BREVE", "VA", QVariant(), true, false, false);
  EXPECT_EQ(q.filter(), "TRUE  AND KM_DA_SEDE IS NULL  AND NOME_BREVE = 'VA'");
  EXPECT_EQ(q.RecordCount(), 1);
  // With the first flag false and no short name no condition is left, so the filter goes off
  // altogether.
  MCFP->FilterByCompanyAndState(q, "KM_DA_SEDE", "NULL", "", "", QVariant(), false, false, false);
  EXPECT_FALSE(q.filtered());
}

TEST_F(CfpData, EveryDeclaredQueryOpensOnItsDatabase) {
  // Accounts database beside the main one.
  const QString accPath = testsupport::CopyTemplate(dir, "accounts.fdb");
  testsupport::ConnectLocal(data->FDConnACCOUNTDB, accPath);
  // Walks the declared names, so a query added later is tried without changing this test. Those on
  // other connections are skipped, since only two databases are open here.
  for (const QString& name : data->queryNames()) {
    const QueryDecl* d = data->declOf(name);
    if (d->conn != DbConn::Main && d->conn != DbConn::AccountDB) continue;
    plat::DbQuery& q = data->Q(name);
    if (q.hasParam("SUPERVISOR_ID")) q.ParamByName("SUPERVISOR_ID").setAsInteger(7);
    EXPECT_NO_THROW(CustomOpenQuery(q)) << name.toStdString();
    q.Close();
  }
  // An undeclared name throws and does not hand back an empty query.
  EXPECT_THROW(data->Q("SQLNonDichiarata"), plat::DbError);
}

}  // namespace
