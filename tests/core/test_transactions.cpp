// All-or-nothing work on the main database: nested work inside a caller's
// transaction, the commit wrapper, texts longer than their columns, and the
// accounts database read by one account. Seen from a second connection.
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "Options.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

class Transactions : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    testsupport::ConnectLocal(other, mainPath);
  }
  void TearDown() override {
    other.Disconnect();
    CoreTest::TearDown();
  }
  // Rows another computer sees: only what was committed.
  int committed(const QString& nome) {
    return Scalar(other, "SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = 100 AND NOME = ?", {nome}).toInt();
  }
  void insertLuogo(const QString& nome) {
    QSqlQuery q(main().db());
    ASSERT_TRUE(q.prepare("INSERT INTO LUOGO (ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (100, 'LU0001', ?, 'X')"));
    q.addBindValue(nome);
    ASSERT_TRUE(q.exec());
  }
  // A helper that stands or falls by itself, as the save routines do.
  bool helper(const QString& nome, bool fail) {
    try {
      AtomicWork work;
      insertLuogo(nome);
      if (fail) throw plat::DbError("errore di prova");
      work.commit();
      return true;
    } catch (const plat::DbError&) {
      return false;
    }
  }
  plat::DbConnection other{"transactions_other"};
};

TEST_F(Transactions, NestedWorkNeverEndsTheCallersTransaction) {
  struct Case {
    bool callerCommits;
    bool helperFails;
    int callerRows, helperRows;
  };
  const Case cases[] = {
      {false, false, 0, 0},  // the caller's rollback takes the helper's rows too
      {true, false, 1, 1},
      {true, true, 1, 0},    // a failed helper undoes only its own rows
      {false, true, 0, 0},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    const QString mine = "CALLER" + QString::number(k), theirs = "HELPER" + QString::number(k);
    ++k;
    AtomicWork caller;
    insertLuogo(mine);
    EXPECT_EQ(helper(theirs, c.helperFails), !c.helperFails);
    // Nested twice: the inner levels keep their own savepoints.
    EXPECT_TRUE(helper(theirs + "B", false));
    EXPECT_TRUE(data->FDTransaction.Active());
    EXPECT_EQ(committed(mine), 0);
    EXPECT_EQ(committed(theirs), 0);
    if (c.callerCommits)
      caller.commit();
    else
      caller.undo();
    EXPECT_FALSE(data->FDTransaction.Active());
    EXPECT_EQ(committed(mine), c.callerRows);
    EXPECT_EQ(committed(theirs), c.helperRows);
    EXPECT_EQ(committed(theirs + "B"), c.callerCommits ? 1 : 0);
  }
}

TEST_F(Transactions, CommitWrapperWritesAllOrNothing) {
  // A data set that posts its own rows, as the shared lists do.
  plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
  q.setSQL("SELECT * FROM OPZIONI WHERE ACCOUNT = :ACCOUNT ORDER BY PARAM_NAME");
  q.setUpdateTable("OPZIONI");
  q.setGeneratorName("GEN_OPZIONI_ID");
  q.setBeforeRead(BindSessionAccount);
  CustomOpenQuery(q);
  // The caller's save: one row posted, a second one pending that fails.
  data->FDTransaction.StartTransaction();
  q.Insert();
  q.FieldByName("PARAM_NAME").setValue("Primo");
  q.Post();
  q.Insert();
  q.FieldByName("PARAM_NAME").setValue(QString(300, 'x'));  // longer than the column
  EXPECT_FALSE(CustomCommit(q));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_FALSE(q.modified());
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM OPZIONI").toInt(), 0);
  EXPECT_EQ(q.RecordCount(), 0);  // the data set shows what the database holds

  msgs.clear();
  data->FDTransaction.StartTransaction();
  q.Insert();
  q.FieldByName("PARAM_NAME").setValue("Primo");
  q.Post();
  q.Insert();
  q.FieldByName("PARAM_NAME").setValue("Secondo");
  EXPECT_TRUE(CustomCommit(q));
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM OPZIONI WHERE PARAM_NAME IN ('Primo', 'Secondo')").toInt(), 2);
  EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(Transactions, OverLongTextsAreRefusedNamingTheField) {
  // A record's text: the data layer names the column, the driver is never asked.
  plat::DbQuery q(&main(), &data->FDTransaction);
  accsql::Prepare(q, "SELECT ID, ACCOUNT, CODICE, DENOMINAZIONE, TIPO, NOME_BREVE, PARTITA_IVA FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT");
  q.setUpdateTable("ANACLIFOR");
  q.setGeneratorName("GEN_ANACLIFOR_ID");
  CustomOpenQuery(q);
  q.Insert();
  q.FieldByName("NOME_BREVE").setValue("ROSSI");
  q.FieldByName("CODICE").setValue("FOR0001");
  q.FieldByName("DENOMINAZIONE").setValue("ROSSI");
  q.FieldByName("TIPO").setValue("FOR");
  q.FieldByName("PARTITA_IVA").setValue("01234567897123");  // 14 characters
  EXPECT_FALSE(CustomCommit(q));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().contains("PARTITA_IVA")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("13 caratteri")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.last().contains("truncation", Qt::CaseInsensitive));
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM ANACLIFOR WHERE NOME_BREVE = 'ROSSI'").toInt(), 0);
  // Nothing else was pending: the new row stays as typed, to be put right.
  EXPECT_EQ(q.state(), plat::DbQuery::dsInsert);
  EXPECT_EQ(q.FieldByName("PARTITA_IVA").asString(), "01234567897123");
  q.Cancel();

  // The same for an edit of a stored row.
  seed::Add(main(), seed::Party{.id = 5000, .account = 100, .code = "FOR0002", .name = "VERDI", .kind = "FOR",
      .shortName = "VERDI", .more = {{"PARTITA_IVA", "00743110157"}}});
  q.Close();
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 5000));
  q.Edit();
  q.FieldByName("PARTITA_IVA").setValue(QString(14, '1'));
  EXPECT_THROW(q.Post(), plat::DbError);
  q.Cancel();

  // Options: a name or a value longer than its column, with the option named.
  struct Case {
    QString name, value, says;
  };
  const Case cases[] = {
      {QString(101, 'n'), "x", "nome dell'opzione supera 100 caratteri"},
      {"KgRame7Anni", QString(1001, '9'), "Opzione KgRame7Anni NON salvata: il valore supera 1000 caratteri"},
  };
  for (const Case& c : cases) {
    msgs.clear();
    EXPECT_FALSE(MCFP->SetOptionToDatabase(c.name, c.value));
    ASSERT_EQ(msgs.log.size(), 1);
    EXPECT_TRUE(msgs.last().contains(c.says)) << msgs.last().toStdString();
  }
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM OPZIONI").toInt(), 0);
  // Reading a name no column can hold is simply unset.
  msgs.clear();
  EXPECT_TRUE(MCFP->GetOptionFromDatabase(QString(101, 'n')).isNull());
  EXPECT_TRUE(msgs.log.isEmpty());
  // Exactly at the limit is fine.
  EXPECT_TRUE(MCFP->SetOptionToDatabase(QString(100, 'n'), QString(1000, 'v')));
}

TEST_F(Transactions, OptionsTakeTheirDefaultsFromTheCatalogue) {
  EXPECT_EQ(ReadOption("KgRame7Anni").toString(), "28");
  EXPECT_EQ(ReadOption("VisibleRisorseUmane").toString(), "ON");
  EXPECT_EQ(ReadOption("StazioneDemo").toString(), "ON");
  EXPECT_EQ(ReadOption("StileIcone").toString(), "N");
  EXPECT_FALSE(ReadOption("LuogoMeteoDefLAT").isNull());
  EXPECT_FALSE(ReadOption("LuogoMeteoDefLNG").isNull());
  EXPECT_TRUE(ReadOption("PWDRisorseUmane").isNull());
  // The scope decides where the value is stored.
  ASSERT_TRUE(WriteOption("StileIcone", "B"));
  EXPECT_EQ(Scalar(main(), "SELECT PC_NAME FROM OPZIONI WHERE PARAM_NAME = 'StileIcone'").toString(),
            GetComputerNetName());
  ASSERT_TRUE(WriteOption("KgRame7Anni", "30"));
  EXPECT_TRUE(Scalar(main(), "SELECT PC_NAME FROM OPZIONI WHERE PARAM_NAME = 'KgRame7Anni'").isNull());
  EXPECT_EQ(ReadOption("KgRame7Anni").toString(), "30");
  // Another account's value is not this account's.
  AccountUtente = 200;
  EXPECT_EQ(ReadOption("KgRame7Anni").toString(), "28");
  // Every name once.
  QSet<QString> names;
  for (const OptionDecl& d : OptionCatalogue()) {
    EXPECT_FALSE(names.contains(d.name)) << d.name.toStdString();
    names.insert(d.name);
  }
}

// Two accounts in the accounts database: a session of account 100 reads none
// of account 200's rows, and never its password.
TEST_F(Transactions, AccountsDatabaseQueriesReadOnlyTheCurrentAccount) {
  testsupport::ConnectLocal(data->FDConnACCOUNTDB, testsupport::CopyTemplate(dir, "accounts.fdb"));
  plat::DbConnection& acc = data->FDConnACCOUNTDB;
  Exec(acc, "DELETE FROM ACCOUNT");
  Exec(acc, "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO) VALUES (100, 'cento', 'Pass.Cento', 'TRUE')");
  Exec(acc, "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO) VALUES (200, 'duecento', 'Pass.Duecento', 'TRUE')");
  for (int a : {100, 200}) {
    const QString tag = QString::number(a);
    Exec(acc, "INSERT INTO AZIENDA (ID, ACCOUNT, NOME, ID_UTENTE_ACC_APP) VALUES (?, ?, ?, ?)",
         {90000 + a, a, "AZ" + tag, 80000 + a});
    seed::Add(acc, seed::User{.id = 80000 + a, .email = "az" + tag + "@x.it", .password = "PwdAz" + tag});
    seed::Add(acc, seed::User{.id = 81000 + a, .email = "op" + tag + "@x.it", .password = "PwdOp" + tag});
    seed::Add(acc, seed::Permission{.id = 82000 + a, .account = a, .user = 81000 + a});
    Exec(acc, "INSERT INTO ASSOCIAZIONI (ID, SUPERVISOR_ID, ACCOUNT_ID) VALUES (?, 7, ?)", {83000 + a, a});
  }
  AccountUtente = 100;
  for (const char* name : {"SQLAccountsDB", "SQLUtenteACC", "SQLAziendaACC", "SQLPermessoACC", "SQLAssociazioni"}) {
    SCOPED_TRACE(name);
    plat::DbQuery& q = data->Q(name);
    q.Close();
    CustomOpenQuery(q);
    EXPECT_GT(q.RecordCount(), 0);
    for (q.First(); !q.Eof(); q.Next())
      for (int i = 0; i < q.FieldCount(); ++i) {
        const QString v = q.Fields(i).asString();
        EXPECT_FALSE(v.contains("200") || v.contains("Duecento") || v.contains("duecento"))
            << q.fieldNames()[i].toStdString() << " = " << v.toStdString();
      }
  }
  EXPECT_EQ(data->Q("SQLUtenteACC").RecordCount(), 2);  // the company's app user and the operator
  // User names are unique over all accounts: asked by name, not by reading them all.
  EXPECT_TRUE(EsisteUserNameUtente("op200@x.it"));
  EXPECT_FALSE(EsisteUserNameUtente("OP200@x.it"));
  EXPECT_FALSE(EsisteUserNameUtente(QString(500, 'x')));
}

}  // namespace
