// Copy of crop types, products, rules and planned treatments into the main
// database of an associated account.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "CFP.h"
#include "DbQuery.h"
#include "QdcEsporta.h"
#include "RegisterLand.h"
#include "SeedTreatments.h"
#include "TestSupport.h"

namespace {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

// The entries keep the order of the accounts and read code, dash, name. With only the current
// account in the list, the result is empty rather than an error.
TEST(QdcEsportaRules, TheListLeavesOutTheCurrentAccount) {
  const QList<AccountAssociato> a = {{100, "CASA"}, {300, "PODERE"}, {600, "VIGNA"}};
  EXPECT_EQ(EsportaElenco(a, 100), (QStringList{"300-PODERE", "600-VIGNA"}));
  EXPECT_EQ(EsportaElenco({{100, "CASA"}}, 100), QStringList{});
}

// The whole text has to be the code of a listed account other than the current one, and 0 stands
// for a refusal. So "300" gives 300, while "300a", "30 0" and "3OO" (letters for the zeros) give 0
// instead of being cut to a leading number, and "100" gives 0 because it is the current account.
TEST(QdcEsportaRules, OnlyAListedAccountIsATarget) {
  const QList<AccountAssociato> a = {{100, "CASA"}, {300, "PODERE"}};
  const struct {
    const char* typed;
    int target;
  } cases[] = {{"300", 300}, {"100", 0}, {"400", 0}, {"30 0", 0}, {"3OO", 0}, {"", 0}, {"-300", 0}, {"300a", 0}};
  for (const auto& c : cases) EXPECT_EQ(EsportaAccountScelto(c.typed, a, 100), c.target) << c.typed;
}

// An empty result means the copy may go on. The problems add up: no model and no rows give both
// lines, in that order. A model with a dash but an unknown name after it, such as "0005-VIGNA
// NORD", gets the list of allowed names, while one without a dash counts as no model chosen.
TEST(QdcEsportaRules, ProblemsOfTheTreatmentCopy) {
  const QString aziende = QString("- Le Azienda selezionabili sono:\r\n") + "   - CONVENZIONALE\r\n" +
                          "   - BUFFER\r\n" + "   - SQNPI\r\n" + "   - BIO\r\n";
  const struct {
    const char* modello;
    int righe;
    QString problemi;
  } cases[] = {
      {"0003-BIO", 2, ""},
      {"0004-CONVENZIONALE", 1, ""},
      {"0005-VIGNA NORD", 1, aziende},
      {"TUTTI TR PROGR.", 1, "- Modello che si vuole Copiare\r\n"},
      {"", 0, "- Modello che si vuole Copiare\r\n- Nessun Trattamento Programmato Inserito\r\n"},
      {"0003-SQNPI", 0, "- Nessun Trattamento Programmato Inserito\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(EsportaProblemiTrattamento(c.modello, c.righe), c.problemi) << c.modello;
}

// Works with three databases: the main one as the source, target.fdb as the destination, and
// accounts.fdb, which links a supervisor to accounts and each account to the path of its database.
// The tests type an account code, run the export and count rows through a connection of their own.
class QdcEsportaTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    RegisterLand();  // the crop types' copy is land's
    savedSupervisor = SupervisorID;
    // Matches the supervisor of the associations inserted below; the variable is global, so
    // TearDown puts the saved value back.
    SupervisorID = "7";
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
    targetPath = CopyTemplate(dir, "main-upgraded.fdb", "target.fdb");
    target.setParam("Database", targetPath);
    target.setParam("Protocol", "Local");
    target.setParam("Server", "");
    target.Connect();
    // Accounts 300 and 400 share the target file, so 400 can be refused only for its association
    // and not for its database. Account 600 points to a file that is not created here, for the
    // case of an unreachable database.
    for (auto [id, cod, nome, path] :
         {std::tuple{1, 100, "CASA", mainPath}, {2, 300, "PODERE", targetPath}, {3, 400, "ESTRANEO", targetPath},
          {4, 600, "SENZA DB", dir.filePath("manca.fdb")}})
      Exec(data->FDConnACCOUNTDB,
           "INSERT INTO ACCOUNT (ID, COD_ACCOUNT, NOME_BREVE, ATTIVO, PROTOCOL, DB_MAIN_PATH, DB_MAIN_USERNAME)"
           " VALUES (?, ?, ?, 'TRUE', 'Local', ?, 'SYSDBA')",
           {id, cod, nome, path});
    for (int acc : {100, 300, 600})
      Exec(data->FDConnACCOUNTDB, "INSERT INTO ASSOCIAZIONI (SUPERVISOR_ID, ACCOUNT_ID) VALUES (7, ?)", {acc});
    // Account 400 is tied to supervisor 8 alone: a stranger to supervisor 7, and the sole account
    // of supervisor 8.
    Exec(data->FDConnACCOUNTDB, "INSERT INTO ASSOCIAZIONI (SUPERVISOR_ID, ACCOUNT_ID) VALUES (8, 400)");

    // Source: account 100; account 200 in the same database must not travel.
    for (int acc : {100, 200}) {
      // Shifts the ids of account 200 by 50, so its crop type is 53 and its product 55 beside 3
      // and 5 of account 100.
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE", .common = 11,
          .more = {{"DISTANZA_PIANTE", 90}}});
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO " + QString::number(acc),
          .registration = 77, .cost = 4});
      seed::Add(main(), seed::ProductRule{.id = 1 + o, .account = acc, .registration = 77, .cropType = 3 + o,
          .more = {{"TIPO_COLTURA_ID_COMUNE", 11}, {"TEMPO_DI_RIENTRO", 2}}});
    }
    // This product gets no rule, so a full copy leaves two products but one rule in the target.
    seed::Add(main(), seed::Product{.id = 8, .code = "9", .name = "RAME", .registration = 99});
    // Two rows use product 5 and the last uses product 8. Rows 102 and 103 share date and crop and
    // differ in product and quantity, so a lookup by date alone would not tell them apart.
    planned(101, {2024, 5, 1}, 5, 3, 10);
    planned(102, {2024, 5, 8}, 5, 3, 12);
    planned(103, {2024, 5, 8}, 8, 3, 2);
    // Target: a third account's rows stay as they are.
    seed::Add(target, seed::CropType{.id = 1, .account = 500, .name = "VITE", .common = 11});
    // Same registration number 77 as the product being copied, as the crop type above shares the
    // common id 11: a match that ignored the account would overwrite these rows.
    seed::Add(target, seed::Product{.id = 1, .account = 500, .code = "1", .name = "TERZO", .registration = 77});
    // Stands for the list on screen: the export receives this open query and copies the rows it
    // shows, in id order.
    lista.setConnection(&data->FDConnection, &data->FDTransaction);
    lista.setSQL("SELECT * FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    lista.ParamByName("ACCOUNT").setAsInteger(100);
    lista.Open();
  }
  void TearDown() override {
    SupervisorID = savedSupervisor;
    // The query and the target connection are members, destroyed only after TearDown returns, so
    // they are closed here while the base fixture is still set up.
    lista.Close();
    data->FDConnection2.Disconnect();
    target.Disconnect();
    CoreTest::TearDown();
  }
  // The product and crop ids are those of the source database; the export has to translate them
  // for the target.
  void planned(int id, QDate d, int fito, int coltura, double qta) {
    seed::AddPlanned(main(), 100, {{"ID", id}, {"DATA", d}, {"AZIENDA_ID", 1}, {"FITOFARMACO", fito},
        {"TIPO_COLTURA", coltura}, {"QTA_TOT", qta}, {"TIPO_TRATTAMENTO", 901}});
  }
  // The table name is joined into the text because SQL takes no parameter in that place; callers
  // pass fixed names.
  int conta(const QString& tabella, int acc) {
    return Scalar(target, "SELECT COUNT(*) FROM " + tabella + " WHERE ACCOUNT = ?", {acc}).toInt();
  }
  // Runs the three steps as "Esporta Trattamento" does, typing the target.
  void esporta(const QString& digitato) {
    // One Yes and one typed code serve a single run. They are set on each call, so a second run
    // starts with fresh answers.
    msgs.dialogAnswers = {plat::mbYes};
    msgs.inputs = {digitato};
    EsportaTrattamento(&progress, "0003-BIO", lista);
  }
  QString savedSupervisor;
  QString targetPath;
  plat::DbConnection target{"qdc_esporta_target"};
  plat::DbQuery lista;
  QLabel progress;
};

// The first run inserts and the second has to find those same rows again and update them, which is
// why the row counts are checked to be equal after both.
TEST_F(QdcEsportaTest, CopyingTwiceChangesTheRowsOfTheFirstRun) {
  esporta("300");
  const QStringList attesi = {"Esportate 1 Colture nell'Account 300 CON SUCCESSO",
                              "Esportati 1 Fito nell'Account 300 CON SUCCESSO",
                              "Esportati 3 Trattamenti Programmati nell'Account 300 CON SUCCESSO"};
  QStringList shown;
  for (const auto& e : msgs.log)
    if (e.kind == "message") shown << e.text;
  // The three results come as one message with three lines, not as three messages; the other kinds
  // of log entry, such as questions, are left out of the comparison.
  EXPECT_EQ(shown, QStringList{attesi.join("\r\n")});
  EXPECT_EQ(conta("TIPO_COLTURA", 300), 1);
  EXPECT_EQ(conta("FITOFARMACI", 300), 2);
  EXPECT_EQ(conta("FITO_COLTURA", 300), 1);
  EXPECT_EQ(conta("TRATTAMENTI_PROG", 300), 3);
  EXPECT_EQ(Scalar(target, "SELECT DESCRIZIONE FROM FITOFARMACI WHERE ACCOUNT = 300 AND NUMERO_REGISTRAZIONE = 77")
                .toString(),
            "ZOLFO 100");
  // Rules and planned rows point at the target's own crop type and product.
  const int tc = Scalar(target, "SELECT ID FROM TIPO_COLTURA WHERE ACCOUNT = 300").toInt();
  EXPECT_EQ(Scalar(target, "SELECT TIPO_COLTURA FROM FITO_COLTURA WHERE ACCOUNT = 300").toInt(), tc);
  const int fito = Scalar(target, "SELECT ID FROM FITOFARMACI WHERE ACCOUNT = 300 AND NUMERO_REGISTRAZIONE = 77").toInt();
  // Rows 101 and 102 use the product with registration 77; row 103 points to the other product, so
  // two rows match and not three.
  EXPECT_EQ(Scalar(target, "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 300 AND FITOFARMACO = ? AND"
                           " TIPO_COLTURA = ?",
                   {fito, tc})
                .toInt(),
            2);

  // Second run with changed values: same number of rows, values changed.
  Exec(main(), "UPDATE TIPO_COLTURA SET DISTANZA_PIANTE = 120 WHERE ID = 3");
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET QTA_TOT = 99 WHERE ID = 102");
  Exec(main(), "UPDATE FITOFARMACI SET DESCRIZIONE = 'ZOLFO NUOVO' WHERE ID = 5");
  // The list was opened before the updates, so it is read again for the export to see 99 instead
  // of 12 on row 102.
  lista.Refresh();
  msgs.log.clear();
  esporta("300");
  EXPECT_EQ(conta("TIPO_COLTURA", 300), 1);
  EXPECT_EQ(conta("FITOFARMACI", 300), 2);
  EXPECT_EQ(conta("FITO_COLTURA", 300), 1);
  EXPECT_EQ(conta("TRATTAMENTI_PROG", 300), 3);
  EXPECT_DOUBLE_EQ(Scalar(target, "SELECT DISTANZA_PIANTE FROM TIPO_COLTURA WHERE ACCOUNT = 300").toDouble(), 120);
  // Date and product together pick the copy of row 102, since row 103 has the same date.
  EXPECT_DOUBLE_EQ(
      Scalar(target, "SELECT QTA_TOT FROM TRATTAMENTI_PROG WHERE ACCOUNT = 300 AND DATA = '2024-05-08' AND"
                     " FITOFARMACO = ?",
             {fito})
          .toDouble(),
      99);
  // The third account in the target and the source are untouched.
  EXPECT_EQ(conta("TIPO_COLTURA", 500), 1);
  EXPECT_EQ(Scalar(target, "SELECT DESCRIZIONE FROM FITOFARMACI WHERE ACCOUNT = 500").toString(), "TERZO");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100").toInt(), 3);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_COLTURA").toInt(), 2);
  EXPECT_EQ(SupervisorID, "7");
}

TEST_F(QdcEsportaTest, OnlyTheRowsTheListShowsAreCopied) {
  // Of the quantities 10, 12 and 2 the filter keeps the first two, so row 103 must not travel.
  lista.setFilter("QTA_TOT > 5");
  lista.setFiltered(true);
  esporta("300");
  EXPECT_TRUE(msgs.last().endsWith("Esportati 2 Trattamenti Programmati nell'Account 300 CON SUCCESSO"))
      << msgs.last().toStdString();
  EXPECT_EQ(conta("TRATTAMENTI_PROG", 300), 2);
}

// The function returns 0 for each refusal, and the message tells the reason: a code that is not
// among the associated accounts is repeated as typed, while 600 is associated and fails later, on
// its missing database file.
TEST_F(QdcEsportaTest, AnUnlistedOrUnreachableTargetIsRefused) {
  const struct {
    const char* typed;
    QString message;
  } cases[] = {
      {"400", "COPIA NON POSSIBILE:\r\nL'Account 400 non è associato al SUPERVISOR 7\r\n"},
      {"100", "COPIA NON POSSIBILE:\r\nL'Account 100 non è associato al SUPERVISOR 7\r\n"},
      {"3 00", "COPIA NON POSSIBILE:\r\nL'Account 3 00 non è associato al SUPERVISOR 7\r\n"},
      {"abc", "COPIA NON POSSIBILE:\r\nL'Account abc non è associato al SUPERVISOR 7\r\n"},
      {"600", ""},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so after the loop the log holds the case of 600 alone, with the
    // prompt as its first entry.
    msgs.log.clear();
    msgs.inputs = {c.typed};
    EXPECT_EQ(checkAssociazioniesportaFITO(), 0) << c.typed;
    if (QString(c.typed) == "600")
      EXPECT_TRUE(msgs.last().startsWith("COPIA NON POSSIBILE:\r\nNon trovo il DB ") &&
                  msgs.last().contains("manca.fdb"))
          << msgs.last().toStdString();
    else
      EXPECT_EQ(msgs.last(), c.message) << c.typed;
  }
  EXPECT_EQ(conta("TIPO_COLTURA", 300), 0);
  // The prompt lists the associated accounts other than the current one, the first proposed.
  EXPECT_TRUE(msgs.log[0].text.endsWith("ACCOUNT DISPONIBILI :\r\n\r\n300-PODERE\r\n600-SENZA DB"));
  // Without a supervisor nothing is asked.
  SupervisorID.clear();
  msgs.log.clear();
  EXPECT_EQ(checkAssociazioniesportaFITO(), 0);
  EXPECT_TRUE(msgs.log.isEmpty());
  // A supervisor without other accounts.
  SupervisorID = "8";
  // Makes the only account of supervisor 8 the current one, which leaves nothing to choose from.
  AccountUtente = 400;
  EXPECT_EQ(checkAssociazioniesportaFITO(), 0);
  EXPECT_EQ(msgs.last(), "COPIA NON POSSIBILE:\r\nNessun altro Account Associato al SUPERVISOR 8\r\n");
}

// Calls the steps one by one instead of through EsportaTrattamento, so that the target can be
// changed between the second and the third.
TEST_F(QdcEsportaTest, AProductMissingInTheTargetStopsItsStepWhole) {
  // The copy of products is done; a planned row's product then disappears from the target.
  msgs.inputs = {"300"};
  const int t = checkAssociazioniesportaFITO();
  ASSERT_EQ(t, 300);
  ASSERT_TRUE(esportaCOLTURE(&progress, t));
  ASSERT_TRUE(esportaFITO(&progress, t));
  // Registration 99 is used by row 103 alone, the last in id order: two rows can be written before
  // the failure, and the count of 0 below proves they were taken back.
  Exec(target, "DELETE FROM FITOFARMACI WHERE ACCOUNT = 300 AND NUMERO_REGISTRAZIONE = 99");
  msgs.log.clear();
  EXPECT_FALSE(esportaTrProg(&progress, t, lista));
  ASSERT_EQ(msgs.log.size(), 2);
  EXPECT_TRUE(msgs.log[0].text.startsWith("Errore inserimento Trattamento \r\n"));
  EXPECT_TRUE(msgs.log[0].text.contains("RAME"));
  EXPECT_EQ(msgs.log[1].text, "Esportazione Trattamenti Programmati NON EFFETTUATA nell'Account 300");
  // The rows before the failing one are not left behind; earlier steps stay.
  EXPECT_EQ(conta("TRATTAMENTI_PROG", 300), 0);
  // Steps called on their own keep their results when a later one fails; a run through
  // EsportaTrattamento takes everything back, as the next tests check.
  EXPECT_EQ(conta("TIPO_COLTURA", 300), 1);
}

// Each pass makes one table refuse rows of account 300, so the failure falls at a different point
// of the run. With TRATTAMENTI_PROG the crop types, products and rules have already been written
// and must vanish as well.
TEST_F(QdcEsportaTest, AFailureOfAnyStepLeavesTheTargetAsItWas) {
  // The target refuses the n-th kind of row: crops and products written before it go too.
  const char* tables[] = {"FITOFARMACI", "FITO_COLTURA", "TRATTAMENTI_PROG"};
  Exec(target, "CREATE EXCEPTION E_RIFIUTO 'riga rifiutata'");
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    Exec(target, QString("CREATE OR ALTER TRIGGER T_RIFIUTO FOR %1 BEFORE INSERT AS BEGIN"
                         " IF (NEW.ACCOUNT = 300) THEN EXCEPTION E_RIFIUTO; END").arg(table));
    msgs.log.clear();
    esporta("300");
    EXPECT_EQ(msgs.last(), "Nulla è stato copiato nell'Account 300.");
    EXPECT_FALSE(msgs.texts().join("|").contains("CON SUCCESSO")) << msgs.texts().join("|").toStdString();
    for (const char* t : {"TIPO_COLTURA", "FITOFARMACI", "FITO_COLTURA", "TRATTAMENTI_PROG"}) EXPECT_EQ(conta(t, 300), 0) << t;
    EXPECT_EQ(conta("TIPO_COLTURA", 500), 1);
    // No transaction may stay open after a failed run; the next pass works on the same target.
    EXPECT_FALSE(MDBData->FDTransaction2.Active());
  }
}

// The target refuses a later row of a kind whose first rows went in: they go too.
TEST_F(QdcEsportaTest, ALaterRowRefusedLeavesTheTargetAsItWas) {
  // There is one crop type to copy, so its first row is refused. There are two products and three
  // planned rows, so refusing the second lets one go in first.
  const struct {
    const char* table;
    int nth;
  } cases[] = {{"TIPO_COLTURA", 1}, {"FITOFARMACI", 2}, {"TRATTAMENTI_PROG", 2}};
  Exec(target, "CREATE EXCEPTION E_RIFIUTO_N 'riga rifiutata'");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.nth));
    // Firebird sequences are not rolled back with a transaction, so the number of inserts counted
    // in one case would carry over to the next. A new sequence for each case starts the count
    // again, its first GEN_ID giving 1.
    Exec(target, "CREATE SEQUENCE S_RIFIUTO_N");
    Exec(target, QString("CREATE TRIGGER T_RIFIUTO_N FOR %1 BEFORE INSERT AS BEGIN IF (NEW.ACCOUNT = 300 AND"
                         " GEN_ID(S_RIFIUTO_N, 1) = %2) THEN EXCEPTION E_RIFIUTO_N; END")
                     .arg(c.table)
                     .arg(c.nth));
    msgs.log.clear();
    esporta("300");
    EXPECT_EQ(msgs.last(), QString::fromUtf8("Nulla è stato copiato nell'Account 300."));
    for (const char* t : {"TIPO_COLTURA", "FITOFARMACI", "FITO_COLTURA", "TRATTAMENTI_PROG"}) EXPECT_EQ(conta(t, 300), 0) << t;
    EXPECT_EQ(conta("TIPO_COLTURA", 500), 1);
    EXPECT_FALSE(MDBData->FDTransaction2.Active());
    // The trigger goes first because it uses the sequence, and Firebird refuses to drop an object
    // another one depends on.
    Exec(target, "DROP TRIGGER T_RIFIUTO_N");
    Exec(target, "DROP SEQUENCE S_RIFIUTO_N");
  }
}

// No answer or typed code is prepared: the single log entry shows that the check of the model ends
// the run before the confirmation and the account prompt.
TEST_F(QdcEsportaTest, ABadModelStopsBeforeAnyQuestion) {
  EsportaTrattamento(&progress, "0005-VIGNA NORD", lista);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Ci sono alcune informazioni mancanti o errate\r\n- Le Azienda selezionabili sono:"));
  EXPECT_EQ(SupervisorID, "7");
}

}  // namespace
