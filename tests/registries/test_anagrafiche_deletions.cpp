// The registry hub's deletions over two accounts: rows other tables name are
// refused before any write, free rows go with what belongs to them.
#include "AnagraficheFixture.h"
#include "RowCheck.h"
#include "WorkSeed.h"
#include "SeedRows.h"
#include "Seed.h"
#include "SeedTreatments.h"

using namespace anagrafiche_test;

namespace {

// The tests compare the whole list of messages with this text, so a refusal that also asks a
// question, or shows a second message, fails them as well.
const QString kBusy = "ID movimentato.\r\nEliminazione Impossibile.";

// Only company 3 is added here; 1, 2, 51 and 52 must already be there from the fixture, as the
// count of four further down expects. Company 2 is held by its app login, company 1 by its
// operators, and company 3 is free. Operators 1, 2 and 3 then play the same game on their own tab.
TEST_F(HubTest, CompanyAndOperatorDeletionRules) {
  // None of the operators added below belongs to company 2, so its refusal comes from this value,
  // and it has a message of its own instead of kBusy.
  Exec(main(), "UPDATE AZIENDA SET ID_UTENTE_ACC_APP = 900 WHERE ID = 2");
  seed::Add(main(), seed::Company{.id = 3, .account = 100, .code = "AZ", .name = "LIBERA", .shortName = "LIB",
      .kind = "PROPRIA"});
  AddOperatore(1, 100, 1, "CONAPP", "DIP", {}, 901);
  AddOperatore(2, 100, 1, "USATO", "DIP");
  AddOperatore(3, 100, 1, "LIBERO", "DIP");
  // Operator 2 is named second in a comma-separated list of zero-padded ids. The use is found only
  // by a search that goes past the first entry and matches 0002 with the number 2.
  workseed::Planned(100, {{"ID", 1}, {"OPERATORE_IDS", "0005,0002"}});
  Open();
  DbQuery& az = Q("SQLAzienda");
  ASSERT_TRUE(az.Locate("ID", 2));
  del("DBNavAziende");
  EXPECT_EQ(msgs.texts(), QStringList{"Record non Cancellabile xchè abilitato APP."});
  msgs.clear();
  ASSERT_TRUE(az.Locate("ID", 1));  // it has operators
  del("DBNavAziende");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.clear();
  // Answers are queued before the click and the question takes one from the queue. A delete that
  // is refused outright needs none, which is why the two refusals above queue nothing.
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(az.Locate("ID", 3));
  del("DBNavAziende");
  EXPECT_EQ(Count("AZIENDA", "ID = 3"), 0);
  // Companies 1 and 2 were refused and 51 and 52 were not touched, so all four must still be there
  // after company 3 has gone.
  EXPECT_EQ(Count("AZIENDA", "ID IN (1, 2, 51, 52)"), 4);

  toTab("tsOperatori");
  msgs.clear();
  DbQuery& ope = Q("SQLOperatori");
  ASSERT_TRUE(ope.Locate("ID", 2));
  del("DBNavOperatori");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ope.Locate("ID", 3));
  del("DBNavOperatori");
  EXPECT_EQ(msgs.texts().size(), 1);
  // Three operators less the free one: operator 1 with its login and operator 2 with its planned
  // work remain.
  EXPECT_EQ(Count("OPERATORI", "ACCOUNT = 100"), 2);
  // An operator with an app login goes; its login stays.
  seed::Add(main(), seed::User{.id = 901, .account = 100, .email = "a@b.it", .more = {{"ID_UTENTE_ACC_APP", 901}}});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ope.Locate("ID", 1));
  del("DBNavOperatori");
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Count("OPERATORI", "ID = 1"), 0);
  // The login is looked up by the same value the operator carried, 901, to show that deleting the
  // operator does not reach into UTENTE.
  EXPECT_EQ(Count("UTENTE", "ID_UTENTE_ACC_APP = 901"), 1);
  EXPECT_EQ(column("SQLOperatori", "ID"), QStringList{"2"});
}

// Every registry whose rows other tables name refuses a named row before any
// write, through the one rule of its table; the free row goes.
TEST_F(HubTest, NamedRowsAreRefusedFromEveryTab) {
  seed::Add(main(), seed::MainAccount{.id = 100});
  AddOperatore(1, 100, 1, "ORE", "DIP");
  AddOperatore(2, 100, 1, "LIBERO", "DIP");
  // One row of hours names both operator 1 and work type 130, so it provides the use for two of
  // the four registries tried below.
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 1}, {"TIPOLAVO", 130}});
  for (int id : {130, 131})
    seed::Add(main(), seed::WorkType{.id = id, .account = 100, .code = "T", .name = QString("LAVORO%1").arg(id),
        .kind = "MANUALE", .tractor = "NO"});
  AddMacchina(12, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(13, 100, 1, "TRATTORE", "PROPRIETA");
  // The last value, 12, is the machine and makes number 12 a used one. The earlier 12 is the
  // number of payments a year and has no part in the rule.
  Exec(main(),
       "INSERT INTO PIANO_FINANZIARIO (ID, ACCOUNT, AZIENDA, DESCRIZIONE, TIPO_SCADENZA, NUMERO_DOC_INTERNO,"
       " NUMERO_PAGAMENTI_ANNO, DATA_SCADENZA, IMPORTO_RATA, ATTREZZATURA) VALUES (1, 100, 1, 'LEASING', 'MUTUO',"
       " 'M1', 12, '2026-01-31', 100, 12)");
  AddHardware(1, 100, 7, "TRUE");
  AddHardware(2, 100, 7, "TRUE");
  AddHardware(3, 100, 7, "TRUE");
  // Here the use lies in the same table: device 2 refers to device 1. Device 1 is therefore
  // refused, while device 3, which no row refers to, can go.
  Exec(main(), "UPDATE HARDWARE SET HDW_DI_RIF = 1 WHERE ID = 2");
  Open();
  // One line per registry: the tab to show, the query behind its grid, the navigator to press, the
  // table to count in, then the id that must stay and the id that must go. A new registry under
  // the same rule needs a line here and seed rows for both ids.
  struct Case {
    const char* tab;
    const char* query;
    const char* nav;
    const char* table;
    int used, free;
  } cases[] = {
      {"tsOperatori", "SQLOperatori", "DBNavOperatori", "OPERATORI", 1, 2},
      {"tsTipoLavo", "SQLTipoLavo", "DBNavTipoLavo", "TIPOLAVO", 130, 131},
      {"tsAttrezzature", kSQLAttrezzature, "DBNavAttrezzatura", "ATTREZZATURE", 12, 13},
      {"tsHardware", kSQLHardware, "DBNavHdw", "HARDWARE", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    toTab(c.tab);
    DbQuery& q = Q(c.query);
    q.Refresh();
    msgs.clear();
    ASSERT_TRUE(q.Locate("ID", c.used));
    del(c.nav);
    // Equality with a list of one text also proves that no confirmation was asked before the
    // refusal.
    EXPECT_EQ(msgs.texts(), QStringList{kBusy});
    EXPECT_EQ(Count(c.table, "ID = ?", {c.used}), 1);
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    ASSERT_TRUE(q.Locate("ID", c.free));
    del(c.nav);
    EXPECT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(Count(c.table, "ID = ?", {c.free}), 0);
    // The count above looks at the table; this looks at the list the user has in front of him,
    // which must have dropped the row too.
    EXPECT_FALSE(q.Locate("ID", c.free));
  }
  // One row of hours, one financial plan and one device referring to device 1 make 3. A lower sum
  // would mean that a delete had removed or unlinked the rows that name the used ones.
  EXPECT_EQ(Count("ORE_OPERATORI") + Count("PIANO_FINANZIARIO") + Count("HARDWARE", "HDW_DI_RIF = 1"), 3);
}

TEST_F(HubTest, CustomerMachineAndDeviceDeletions) {
  AddCliFor(2001, 100, "MOVIMENTATO");
  AddCliFor(2002, 100, "LIBERO");
  // This document names customer 2001, which is enough to hold him. Customer 2002 has just an
  // attachment, which belongs to him and so goes with him instead of blocking the delete.
  seed::AddColumns(main(), "DOCUMENTI_GEST", 1, 100, {{"CLI_FOR", 2001}});
  seed::Add(main(), seed::Attachment{.id = 10, .account = 100, .company = 0, .table = "ANACLIFOR", .record = 2002});
  Open();
  toTab("tsCliFor");
  DbQuery& clf = Q("SQLCliFor");
  ASSERT_TRUE(clf.Locate("ID", 2001));
  del("DBNavCliFor");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  ASSERT_TRUE(clf.Locate("ID", 2002));
  del("DBNavCliFor");
  EXPECT_EQ(msgs.texts(), QStringList{"VUOI CANCELLARE \r\nIl Cliente Fornitore LIBERO?"});
  EXPECT_EQ(Count("ANACLIFOR", "ID = 2002"), 1);
  // There is no new Locate: after the answer No the list must still stand on customer 2002, and
  // the second press deletes him.
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavCliFor");
  EXPECT_EQ(Count("ANACLIFOR", "ID = 2002"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 10"), 0);
  // The queued Yes has been used up, so the question was really asked before the customer and his
  // attachment went.
  EXPECT_TRUE(msgs.dialogAnswers.isEmpty());

  // Machines: one in a planned work, one free with a cached picture and a document.
  AddMacchina(12, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(13, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(14, 200, 51, "TRATTORE", "PROPRIETA");
  // Machine 12 is the second entry of the list, as operator 2 was in the first test. The next row
  // belongs to account 200 and names 0013: it must not hold machine 13 of account 100, although
  // the number is the same.
  workseed::Planned(100, {{"ID", 1}, {"ATTREZZATURA_IDS", "0003,0012"}});
  workseed::Planned(200, {{"ID", 2}, {"ATTREZZATURA_IDS", "0013"}});
  seed::Add(main(), seed::Attachment{.id = 11, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = 13});
  // The alert hangs on document 11, which hangs on machine 13. Deleting the machine has to follow
  // the chain down both steps, and the sum of the two counts must come to 0.
  seed::AddAlert(main(), 100, {{"ID", 5}, {"ID_DOCUMENTO", 11}});
  const QString pic = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 13, "png", "IMG1");
  // QImage::save does not create folders, so without this step no picture would be written, and
  // the check that the file is gone would pass without proving anything.
  QDir().mkpath(QFileInfo(pic).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(pic);
  DbQuery& atr = Q(kSQLAttrezzature);
  // The machines were added after Open had run, so the list has to be read again before Locate can
  // find them.
  atr.Refresh();
  toTab("tsAttrezzature");
  msgs.clear();
  ASSERT_TRUE(atr.Locate("ID", 12));
  del("DBNavAttrezzatura");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(atr.Locate("ID", 13));
  del("DBNavAttrezzatura");
  EXPECT_EQ(Count("ATTREZZATURE", "ID IN (12, 14)"), 2);
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 13"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 11") + Count("ALERT", "ID = 5"), 0);
  EXPECT_FALSE(QFile::exists(pic));

  AddHardware(1, 100, 7, "TRUE");
  Q(kSQLHardware).Refresh();
  toTab("tsHardware");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  // No Locate is made here: the refreshed list is expected to stand on device 1, and the name
  // STAZIONE 1 in the question confirms it.
  del("DBNavHdw");
  EXPECT_EQ(msgs.texts(), QStringList{"Vuoi cancellare \r\nSTAZIONE 1?"});
  EXPECT_EQ(Count("HARDWARE", "ID = 1"), 1);
}

TEST_F(HubTest, PhasesBulkDeleteKeepsOtherCropsAndAccounts) {
  for (int account : {100, 200}) {
    // The offset gives account 200 its own crop types 60 and 61 beside 10 and 11 of account 100.
    const int b = account == 100 ? 0 : 50;
    seed::Add(main(), seed::CropType{.id = 10 + b, .account = account, .name = "VITE"});
    seed::Add(main(), seed::CropType{.id = 11 + b, .account = account, .name = "OLIVO"});
  }
  int id = 1;
  // Phases 1 and 2 go under crop 10, phase 3 under crop 11 and phase 4 under crop 60, the last for
  // account 200. The braces evaluate from left to right, so id++ gives each row the next number.
  for (int tipo : {10, 10, 11, 60})
    Exec(main(), "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
                 " VALUES (?, ?, ?, 1, 'F', '01/03', '31/03')", {id++, tipo == 60 ? 200 : 100, tipo});
  // Account 200 holding phases under account 100's crop number must keep them.
  Exec(main(), "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
               " VALUES (9, 200, 11, 1, 'F', '01/03', '31/03')");
  Open();
  toTab("tsColtura");
  DbQuery& tipi = Q("SQLTipoColtura");
  ASSERT_TRUE(tipi.Locate("ID", 11));
  // After the move the phases are brought to the current crop by hand. Crop 11 then shows one
  // phase, number 3; phase 9 has the same crop number but belongs to account 200.
  w->RefreshTipoColtura();
  EXPECT_EQ(Q("SQLFasiFenologiche").RecordCount(), 1);
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavFasiF");
  EXPECT_EQ(msgs.texts(), QStringList{"Sei SICURO di voler cancellare\r\nTUTTE LE FASI FENOLOGICHE \r\ndel Tipo Coltura OLIVO ?"});
  EXPECT_EQ(Q("SQLFasiFenologiche").RecordCount(), 0);
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "TIPO_COLTURA = 10"), 2);
  // Phases 4 and 9 remain. Number 9 is the telling one: a delete by crop number without the
  // account would have taken it.
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "ACCOUNT = 200"), 2);
}

// Crop types 10 and 11 of account 100, each with a variety and a phase, and
// account 200's own pair with rows under account 100's number 11.
void SeedCropTypes(plat::DbConnection& c) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    seed::Add(c, seed::CropType{.id = 10 + b, .account = account, .name = "VITE"});
    seed::Add(c, seed::CropType{.id = 11 + b, .account = account, .name = "OLIVO"});
  }
  int id = 1;
  // The first element fixes the tuple type and the other brace lists are converted to it. Each
  // turn writes a variety and a phase under the same id, so ids 2 and 3 are what crop 11 of
  // account 100 owns, and id 4 is account 200's row under that same number.
  for (auto [account, tipo, nome] : {std::tuple{100, 10, "SANGIOVESE"}, {100, 11, "LECCINO"}, {100, 11, "FRANTOIO"},
                                     {200, 11, "MORAIOLO"}, {200, 61, "PENDOLINO"}}) {
    seed::Add(c, seed::Variety{.id = id, .account = account, .name = nome, .cropType = tipo});
    Exec(c, "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
            " VALUES (?, ?, ?, 1, 'F', '01/03', '31/03')", {id, account, tipo});
    ++id;
  }
}

// What another user sees: every crop type, variety and phase, by account.
QString CropRows(plat::DbConnection& other) {
  // Each row becomes a short text such as T100:10:VITE, V100:10:SANGIOVESE or F100:10:1, and the
  // texts are sorted into one string. Comparing two strings thus covers three tables at once.
  // Reading through a second connection shows what has been committed, not what the hub still
  // holds in its own transaction.
  return testsupport::Scalar(
             other,
             "SELECT LIST(R, ' ') FROM (SELECT R FROM ("
             " SELECT 'T' || ACCOUNT || ':' || ID || ':' || NOME AS R FROM TIPO_COLTURA"
             " UNION ALL SELECT 'V' || ACCOUNT || ':' || TIPO_COLTURA || ':' || NOME_VARIETA FROM VARIETA_COLTURA"
             " UNION ALL SELECT 'F' || ACCOUNT || ':' || TIPO_COLTURA || ':' || ID FROM FASI_FENOLOGICHE)"
             " ORDER BY R)")
      .toString();
}

// A crop type still named anywhere stays, with everything of it, and no
// question is asked; a use in the other account does not count.
TEST_F(HubTest, CropTypeInUseIsRefusedBeforeAnyQuestion) {
  SeedCropTypes(main());
  seed::Add(main(), seed::Plot{.id = 9, .account = 200, .company = 51, .estate = 0, .cropType = 10});
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  const QString before = CropRows(other);
  // Each case adds one use of crop 11, and its table is emptied for account 100 at the end of the
  // turn. The uses are therefore tried one by one, and a check that misses one of them cannot hide
  // behind another.
  struct Case {
    const char* use;
    std::function<void()> add;
    const char* table;
  } cases[] = {
      {"a plot", [&] { seed::Add(main(), seed::Plot{.id = 1, .company = 1, .cropType = 11}); }, "APPEZZAMENTO"},
      {"a treatment", [&] { seed::AddDone(main(), 100, {{"ID", 1}, {"TIPO_COLTURA", 11}}); },
       "TRATTAMENTI"},
      {"a planned treatment",
       [&] { Exec(main(), "INSERT INTO TRATTAMENTI_PROG (ID, ACCOUNT, TIPO_COLTURA) VALUES (1, 100, 11)"); },
       "TRATTAMENTI_PROG"},
      {"a work", [&] { workseed::ContractorDay(100, {{"ID", 1}, {"TIPO_COLTURA", 11}}); },
       "LAVORAZIONI"},
  };
  Open();
  toTab("tsColtura");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    c.add();
    ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    del("DBNavTipoColtura");
    EXPECT_EQ(msgs.texts(), QStringList{kBusy});
    // The Yes is still in the queue, so the refusal came without a question. Had one been asked,
    // the answer would have been taken.
    EXPECT_EQ(msgs.dialogAnswers.size(), 1);
    EXPECT_EQ(CropRows(other), before);
    // The condition on the account matters: plot 9 of account 200 must survive the first turn,
    // because the check after the loop needs it.
    Exec(main(), QString("DELETE FROM %1 WHERE ACCOUNT = 100").arg(c.table));
  }
  // Account 200's plot naming number 10 does not hold account 100's type.
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 10));
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavTipoColtura");
  // The first 34 characters are 12 for the opening word and its space, 2 for the line break and 20
  // for the type with its name. The rest of the question is compared in full in the next test.
  EXPECT_EQ(msgs.texts().value(0).left(34), "Cancellando \r\nIL TIPO COLTURA VITE");
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM TIPO_COLTURA WHERE ACCOUNT = 100").toInt(), 1);
  other.Disconnect();
}

// The hub's delete of a crop type is the list window's: one question, then
// the type goes with its varieties and phases, nothing else and nothing of
// account 200; after another user's change it is refused with the owner's
// message and nothing of it goes.
TEST_F(HubTest, CropTypeDeleteTakesItsRowsAsRead) {
  SeedCropTypes(main());
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // The question carries the name OLIVO BIO, which another user gives the type later in the test,
  // so it can match only once the hub has read the row again.
  const QString question =
      "Cancellando \r\nIL TIPO COLTURA OLIVO BIO\r\nVerranno CANCELLATI anche\r\ni Documenti e Immagini Correlati.\r\n"
      "Vuoi eliminarla lo stesso ?";
  // This is what must be left: everything except type 11 of account 100 with its varieties LECCINO
  // and FRANTOIO and phases 2 and 3. F200:11:4 and V200:11:MORAIOLO stay although they carry the
  // number 11.
  const QString others = "F100:10:1 F200:11:4 F200:61:5 T100:10:VITE T200:60:VITE T200:61:OLIVO"
                         " V100:10:SANGIOVESE V200:11:MORAIOLO V200:61:PENDOLINO";
  Open();
  toTab("tsColtura");
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
  // The change is made after the hub has read the row, so the hub still holds the old name when it
  // tries to delete.
  Exec(other, "UPDATE TIPO_COLTURA SET NOME = 'OLIVO BIO' WHERE ID = 11");
  const QString changed = CropRows(other);
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavTipoColtura");
  // Only the last message is compared here, so the check holds whether or not a question came
  // before it.
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting).toStdString());
  EXPECT_EQ(CropRows(other), changed);

  Q("SQLTipoColtura").Refresh();
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
  w->RefreshTipoColtura();
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  del("DBNavTipoColtura");
  EXPECT_EQ(msgs.texts(), QStringList{question});
  EXPECT_EQ(CropRows(other), changed);

  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavTipoColtura");
  EXPECT_EQ(msgs.texts(), QStringList{question});
  EXPECT_EQ(CropRows(other), others);
  EXPECT_FALSE(Q("SQLTipoColtura").Locate("ID", 11));
  // The hub's lists follow the type now current.
  EXPECT_EQ(column("SQLVarietaColt", "NOME_VARIETA"), QStringList{"SANGIOVESE"});

  // One another user deleted meanwhile is told, without a question.
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 10));
  Exec(other, "DELETE FROM TIPO_COLTURA WHERE ID = 10");
  msgs.clear();
  del("DBNavTipoColtura");
  EXPECT_EQ(msgs.texts(),
            QStringList{plat::RowChanged::Text(plat::RowChanged::Deleted, plat::RowChanged::Deleting)});
  other.Disconnect();
}


// The database refuses the bulk delete: its error is shown, the crop keeps its
// phases in the list and for every other user, and the hub goes on working.
TEST_F(HubTest, ARefusedPhasesDeleteIsToldAndKeepsThem) {
  seed::Add(main(), seed::CropType{.id = 11, .account = 100, .name = "OLIVO"});
  for (int id : {1, 2})
    Exec(main(), "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
                 " VALUES (?, 100, 11, ?, 'F', '01/03', '31/03')", {id, id});
  // Deletes on the phases now fail in the database itself. The trigger is dropped by name further
  // down, and the same delete must then succeed in the same window.
  RefuseDeletes("FASI_FENOLOGICHE");
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  Open();
  toTab("tsColtura");
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
  w->RefreshTipoColtura();
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavFasiF");
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("cancellazione rifiutata"))
      << msgs.last().toStdString();
  EXPECT_EQ(Q("SQLFasiFenologiche").RecordCount(), 2);
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE ACCOUNT = 100").toInt(), 2);
  // The failed delete must have ended its transaction, otherwise whatever the hub did next would
  // run inside it.
  EXPECT_FALSE(data->FDTransaction.Active());

  Exec(main(), "DROP TRIGGER T_RIFIUTO");
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavFasiF");
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE ACCOUNT = 100").toInt(), 0);
  other.Disconnect();
}

TEST_F(HubTest, AFailedMachineDeletionKeepsItsDocumentsAndPictures) {
  AddMacchina(13, 100, 1, "TRATTORE", "PROPRIETA");
  seed::Add(main(), seed::Attachment{.id = 11, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = 13});
  seed::AddAlert(main(), 100, {{"ID", 5}, {"ID_DOCUMENTO", 11}});
  const QString pic = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 13, "png", "IMG1");
  QDir().mkpath(QFileInfo(pic).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(pic);
  Exec(main(), "CREATE EXCEPTION E_HUB_NO_DEL 'macchina bloccata'");
  // The trigger blocks the machine's own row and nothing else. Its document and alert could still
  // be deleted, so finding all three rows afterwards, 1 + 1 + 1, shows that they stand or fall
  // together.
  Exec(main(), "CREATE TRIGGER HUB_ATR_NO_DEL FOR ATTREZZATURE BEFORE DELETE AS BEGIN EXCEPTION E_HUB_NO_DEL; END");
  Open();
  toTab("tsAttrezzature");
  ASSERT_TRUE(Q(kSQLAttrezzature).Locate("ID", 13));
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavAttrezzatura");
  // The question comes first and the database's error second. This is an ASSERT because the next
  // line reads the second message and would run past the end of a shorter list.
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_TRUE(msgs.texts()[1].contains("macchina bloccata"));
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 13") + Count("DOCUMENTI", "ID = 11") + Count("ALERT", "ID = 5"), 3);
  // A file is not brought back by a rollback, so the picture may go only after the database has
  // accepted the deletion.
  EXPECT_TRUE(QFile::exists(pic));
  EXPECT_TRUE(Q(kSQLAttrezzature).Locate("ID", 13));
}

TEST_F(HubTest, TabsOpenTheirEditorsAndAskBeforeDeletingCropLists) {
  seed::Add(main(), seed::CropType{.id = 10, .account = 100, .name = "VITE"});
  seed::Add(main(), seed::Variety{.id = 5, .account = 100, .name = "SANGIOVESE", .cropType = 10});
  Exec(main(), "INSERT INTO AVVERSITA (ID, ACCOUNT, TIPO_COLTURA, NOME) VALUES (6, 100, 10, 'OIDIO')");
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  Open();
  // Runs the action, notes which dialog it opened and cancels it. A plain QDialog has no class
  // name worth comparing, so its window title is returned in that case, as for the placeholder
  // Attrezzatura.
  auto opened = [&](const std::function<void()>& open) {
    QString cls, title;
    WithModal(
        [&](QDialog* d) {
          cls = d->metaObject()->className();
          title = d->windowTitle();
          d->reject();
        },
        open);
    return cls == "QDialog" ? title : cls;
  };
  msgs.dialogAnswers = {plat::mbYes};  // the editor's cancel question
  EXPECT_EQ(opened([&] { child<DbNavigator>("DBNavAziende")->BtnClick(DbNavigator::nbEdit); }), "TfrmAzienda");
  // Cancelling the editor must also take the query out of its edit state, or the row would stay
  // open behind the closed dialog.
  EXPECT_EQ(Q("SQLAzienda").state(), DbQuery::dsBrowse);
  toTab("tsColtura");
  msgs.dialogAnswers = {plat::mbYes};  // the editor's cancel question
  EXPECT_EQ(opened([&] { child<DbNavigator>("DBNavAvversita")->BtnClick(DbNavigator::nbInsert); }), "TfrmAvversita");
  EXPECT_EQ(Q("SQLAvversitaANA").state(), DbQuery::dsBrowse);
  EXPECT_EQ(Count("AVVERSITA"), 1);
  // Equipment editors come from their own module; until then its placeholder.
  toTab("tsAttrezzature");
  if (!HasModuleOpener("Attrezzatura")) {
    EXPECT_EQ(opened([&] { child<DbNavigator>("DBNavAttrezzatura")->BtnClick(DbNavigator::nbEdit); }), "Attrezzatura");
  }
  EXPECT_EQ(Q(kSQLAttrezzature).state(), DbQuery::dsBrowse);

  msgs.clear();
  // The two answers serve two presses: No leaves the variety, and Yes on the same row removes it.
  // That is why its question appears twice in the list compared at the end.
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  del("DBNavVarieta");
  EXPECT_EQ(Count("VARIETA_COLTURA"), 1);
  del("DBNavVarieta");
  EXPECT_EQ(Count("VARIETA_COLTURA"), 0);
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavAvversita");
  EXPECT_EQ(Count("AVVERSITA"), 0);
  EXPECT_EQ(msgs.texts(), QStringList({"Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\nSANGIOVESE ?",
                                       "Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\nSANGIOVESE ?",
                                       "Sei SICURO di voler cancellare\r\nL'AVVERSITA' \r\nOIDIO ?"}));
}

}  // namespace
