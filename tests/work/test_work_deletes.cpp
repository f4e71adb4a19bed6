// Every delete of the field work windows checks what it read: user B reads a
// row or a work's rows in a window and asks to delete them; while B's question
// is open user A changes one of them, or deletes them, from another program
// (its own connection). B's delete is then refused and told, and every row
// stays as A left it; untouched, the rows go. Read from a third connection;
// account 200's rows under the same codes are never reached. With the
// database embedded and on a Firebird server.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>

#include "CFP.h"
#include "HoursList.h"
#include "LavoFixture.h"
#include "Lavorazione.h"
#include "Messages.h"
#include "Operativita.h"
#include "OperativitaToday.h"
#include "OreOperatore.h"
#include "RegistriesQueries.h"
#include "RowCheck.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"

using plat::RowChanged;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Every question is answered yes; the first one first lets user A act.
class AnsweringMessages : public plat::ScriptedMessages {
 public:
  // User A's action, run once while B's first yes/no question is open. It is empty again
  // afterwards, which the test uses to tell that a question was asked at all.
  std::function<void()> whileAsked;
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    log.append({"dialog", text, type, buttons});
    // A message without a Yes button is only a notice, such as a refusal. It is logged and gets
    // OK, and does not set off user A.
    if (!(buttons & plat::mbYes)) return plat::mbOK;
    // The action is taken out before it runs, so further questions in the same delete are simply
    // answered yes.
    if (auto act = std::exchange(whileAsked, nullptr)) act();
    return plat::mbYes;
  }
};

// Matches the end of the entry, so text in front of the name does not matter. The activated signal
// is emitted by hand because setCurrentIndex does not send it, and a window listening for the
// user's choice would otherwise not react.
void Choose(QComboBox* cb, const QString& text) {
  const int i = cb->findText(text, Qt::MatchEndsWith);
  ASSERT_GE(i, 0) << text.toStdString();
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

// A missing child fails the test under its own name, so a renamed widget is easy to trace.
template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Three connections meet on one database file: the windows use the program's own as user B, userA
// makes the competing change, and third only counts. The server variant differs just in
// serverHost(), which decides how all three connect.
class WorkDeletes : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  // The server's address; empty for the embedded file.
  virtual QString serverHost() const { return {}; }

  void SetUp() override {
    RegisterRegistriesQueries();
    CoreTest::SetUp();
    plat::SetMessages(&answers);
    answers.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    if (!serverHost().isEmpty()) {
      // The same file on the server, in a folder its own user can enter.
      data->FDConnection.Disconnect();
      // The program's connection is closed before the file is copied and then opened on the copy.
      // From here on the windows, user A and the third reader must all use serverFile, or they
      // would not see each other's rows.
      serverFile = testsupport::CopyForServer(dir, mainPath, "work-deletes");
      ASSERT_FALSE(serverFile.isEmpty());
      connect(data->FDConnection, serverFile);
    }
    connect(userA, serverFile.isEmpty() ? mainPath : serverFile);
    connect(third, serverFile.isEmpty() ? mainPath : serverFile);
    InsertLavoFixture(main());
    // Today is held at 20 June 2026, so the planned days seeded for 24 to 26 June lie ahead and
    // the hours of 18 June lie behind, whenever the test runs.
    FixOperativitaToday(QDate(2026, 6, 20));
  }
  // The fixed date is cleared so it does not reach other tests. The extra connections close before
  // the base class cleans up, and the server copy is removed last, when they no longer use it.
  void TearDown() override {
    FixOperativitaToday(QDate());
    userA.Disconnect();
    third.Disconnect();
    CoreTest::TearDown();
    if (!serverFile.isEmpty()) QFile::remove(serverFile);
  }
  // With no server the file is opened locally. Otherwise the connection goes over TCP to
  // Firebird's usual port, with the password taken from the environment.
  void connect(plat::DbConnection& c, const QString& file) {
    if (serverHost().isEmpty()) return testsupport::ConnectLocal(c, file);
    c.setParam("Server", serverHost());
    c.setParam("Protocol", "TCPIP");
    c.setParam("Port", "3050");
    c.setParam("Database", file);
    c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    c.Connect();
  }

  // B's rows of one kind: where they are, and account 200's under the same code.
  struct Rows {
    QString table, where;
  };
  // One kind of delete, described as data for everyDelete(): seed writes the rows, open lets B's
  // window read them, remove starts the delete, and change is what A does while B's question is
  // open. A new delete is covered by adding one more entry.
  struct Kind {
    const char* name;
    std::function<void()> seed;
    QList<Rows> rows;       // B's rows of account 100, each table with its condition
    QString change;         // A's change of one of them
    // B's window reading the rows, and B's delete there, as B does it.
    std::function<std::shared_ptr<QWidget>()> open;
    std::function<void(QWidget*)> remove;
  };
  // Adds up the rows over all tables of the kind, for one account. For the abandoned done work,
  // account 100 starts with 2 hours, 1 product and 1 movement, so 4, while account 200 has 2.
  int count(const Kind& k, int account) {
    int n = 0;
    for (const Rows& r : k.rows)
      n += Scalar(third, "SELECT COUNT(*) FROM " + r.table + " WHERE ACCOUNT = ? AND " + r.where, {account}).toInt();
    return n;
  }
  // Counts both refusal texts, so one of the wrong kind still counts here; the caller checks
  // separately that the right one was shown.
  int refusals() const {
    int n = 0;
    for (const QString& t : answers.texts())
      for (RowChanged::Kind k : {RowChanged::Changed, RowChanged::Deleted}) n += t == RowChanged::Text(k, RowChanged::Deleting);
    return n;
  }

  // The editor of a new done (or planned) work, complete and not saved: closed, it deletes what
  // was recorded under its code.
  static std::shared_ptr<QWidget> WorkEditor(bool done) {
    auto f = std::make_shared<TfrmLavorazione>();
    // The state and the two opposite flags are set before Start(), which is when the editor sets
    // itself up as a done or a planned work.
    f->frmSTATO = done ? "INSERIMENTO LAVO" : "INSERIMENTO LAVO PROG";
    f->fgLavo = done;
    f->fgLavoPROG = !done;
    f->Start();
    f->show();
    // The seeds file their rows under L000001, so the case only means something if the new work
    // receives exactly this code.
    EXPECT_EQ(Child<QLineEdit>(f.get(), "eRaggruppamento")->text(), "L000001");
    Choose(Child<QComboBox>(f.get(), "cbTipoLavo"), "POTATURA");
    Choose(Child<QComboBox>(f.get(), "cbAzCHE"), "UNO");
    Choose(Child<QComboBox>(f.get(), "cbAzDove"), "UNO");
    Choose(Child<QComboBox>(f.get(), "cbColtura"), "VITE");
    Choose(Child<QComboBox>(f.get(), "cbOperatore"), "ROSSI");
    // An enabled insert button shows that the work is complete. It is never pressed, so closing
    // the window abandons the work.
    EXPECT_TRUE(Child<QPushButton>(f.get(), "btInserisciLavorazione")->isEnabled());
    return f;
  }

  void everyDelete();

  AnsweringMessages answers;
  QString serverFile;
  plat::DbConnection userA{"utente-a"};
  plat::DbConnection third{"terzo"};
};

// Writes two entries with IDs first and first + 1, for operators 3 and 4. Both accounts can be
// given the same group code; their AZIENDA and TIPOLAVO values differ, 1 and 110 against 9 and
// 210.
void TwoHours(int account, int first, const QString& group) {
  for (int i = 0; i < 2; ++i)
    workseed::Hours(account, {{"ID", first + i}, {"OPERATORE", 3 + i}, {"AZIENDA", account == 100 ? 1 : 9},
        {"AZIENDA_CHE_ESEGUE", account == 100 ? 1 : 9}, {"DATA", "2026-06-18"}, {"ORA_IN", "08:00"},
        {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"}, {"TIPOLAVO", account == 100 ? 110 : 210},
        {"NOTE", "EUF|UUF"}, {"LAVO_RAGGRUPPAMENTO", group}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
        {"APPEZZAMENTI_IDS", "0021"}});
}

// Runs each of the six kinds three times, with A changing a row, deleting the rows or doing
// nothing, so 18 rounds in all.
void WorkDeletes::everyDelete() {
  const QList<Kind> kinds = {
      {"lavorazione programmata",
       [] {
         // One work planned over three days: IDs 1 to 3 for 24, 25 and 26 June under one code. A
         // changes only ID 2, which must be enough to keep all three.
         for (int day = 0; day < 3; ++day)
           workseed::Planned(100, {{"ID", 1 + day}, {"RAGGRUPPAMENTO", "L000005"},
               {"DATA_ESEC_PREVISTA", QDate(2026, 6, 24).addDays(day)}, {"DATA_INS", "2026-06-24"},
               {"DATA_FINE", "2026-06-26"}, {"GG_PREV", 3}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
               {"TIPOLAVO", 110}, {"TIPO_COLTURA", 3}, {"OPERATORE_IDS", "0003"}, {"PODERI_IDS", "0012"}});
         workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-06-25"},
             {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
       },
       {{"LAVORAZIONI_PROG", "RAGGRUPPAMENTO = 'L000005'"}},
       "UPDATE LAVORAZIONI_PROG SET NOTE = 'DI A' WHERE ACCOUNT = 100 AND ID = 2",
       [] {
         auto w = std::make_shared<TfrmOperativita>();
         w->Start();
         // The grid shows the three days as a single line, so deleting that line means deleting
         // three rows.
         EXPECT_EQ(Child<QTableWidget>(w.get(), "dbgLavoProg")->rowCount(), 1);
         return w;
       },
       [](QWidget* w) {
         Child<QTableWidget>(w, "dbgLavoProg")->setCurrentCell(0, 1);
         Child<QToolButton>(w, "btProgDelete")->click();
       }},
      {"lavorazione effettuata abbandonata",
       [] {
         // This delete spans three tables. A touches only the hours row with ID 11, yet the
         // products and the stock movement must stay too, so it has to go through entirely or not
         // at all.
         TwoHours(100, 10, "L000001");
         TwoHours(200, 20, "L000001");
         testsupport::Exec(MDBData->FDConnection,
                           "INSERT INTO LAVO_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (10, 100, 'L000001')");
         seed::AddMove(100, {.id = 10, .azienda = 1, .raggruppaDoc = "L000001", .azione = "- SCARICO",
             .dataAzione = QDate(2026, 6, 18), .qtaProdotto = -2});
       },
       {{"ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO = 'L000001'"}, {"LAVO_PRODOTTI", "LAVO_RAGGRUPPAMENTO = 'L000001'"},
        {"MOVI_PRODOTTI", "RAGGRUPPA_DOC = 'L000001'"}},
       "UPDATE ORE_OPERATORI SET ORA_OUT = '13:00' WHERE ACCOUNT = 100 AND ID = 11",
       [] { return WorkEditor(true); },
       [](QWidget* w) { w->close(); }},
      {"prodotti di una lavorazione programmata abbandonata",
       [] {
         // Account 100 gets products 1 and 2, account 200 gets 3. A's insert uses ID 4, so B's
         // delete meets a row it never read, and three rows must remain.
         for (auto [id, account] : {std::pair{1, 100}, {2, 100}, {3, 200}})
           testsupport::Exec(MDBData->FDConnection,
                             "INSERT INTO LAVO_PROG_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (?, ?, 'L000001')",
                             {id, account});
       },
       {{"LAVO_PROG_PRODOTTI", "LAVO_RAGGRUPPAMENTO = 'L000001'"}},
       // A product row holds nothing but its work: A adds one to the work.
       "INSERT INTO LAVO_PROG_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (4, 100, 'L000001')",
       [] { return WorkEditor(false); },
       [](QWidget* w) { w->close(); }},
      {"ore di un dipendente",
       [] {
         // IDs 10 and 11 are written for account 100, but only 11 is selected, deleted and
         // counted.
         TwoHours(100, 10, "");
         TwoHours(200, 20, "");
       },
       {{"ORE_OPERATORI", "ID = 11"}},
       "UPDATE ORE_OPERATORI SET ORA_OUT = '13:00' WHERE ACCOUNT = 100 AND ID = 11",
       [] {
         auto w = std::make_shared<TfrmOreOperatore>();
         w->fromFORM = "RISORSE UMANE";
         w->show();
         // The range covers all of June, so the entries of 18 June are listed once FiltraGrid()
         // has run.
         Child<QDateEdit>(w.get(), "dtpDa")->setDate(QDate(2026, 6, 1));
         Child<QDateEdit>(w.get(), "dtpA")->setDate(QDate(2026, 6, 30));
         Child<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
         w->FiltraGrid();
         return w;
       },
       [](QWidget* w) {
         auto* dbg = Child<QTableView>(w, "dbg");
         // The row is looked up by ID, so the case does not depend on how the list is sorted.
         const int r = static_cast<ore::HoursListModel*>(dbg->model())->rowOfId(11);
         ASSERT_GE(r, 0);
         dbg->setCurrentIndex(dbg->model()->index(r, 0));
         // Setting the current index does not emit clicked, so the signal is sent by hand, as a
         // user's click would.
         emit dbg->clicked(dbg->currentIndex());
         Child<QPushButton>(w, "btCancella")->click();
       }},
      {"ore di un terzista",
       [] {
         // The contractor's day has the same ID 11 as the employee's case but lives in
         // LAVORAZIONI, so this reaches the other table behind the same window.
         for (auto [id, account] : {std::pair{11, 100}, {21, 200}})
           workseed::ContractorDay(account, {{"ID", id}, {"AZIENDA", account == 100 ? 1 : 9},
               {"AZIENDA_CHE_ESEGUE", account == 100 ? 1 : 9}, {"DATA_ESEC_PREVISTA", "2026-06-18"},
               {"DATA_INS", "2026-06-18"}, {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"},
               {"TIPOLAVO", account == 100 ? 110 : 210}, {"NOTE", "EUF|UUF"}, {"RAGGRUPPAMENTO", ""}});
       },
       {{"LAVORAZIONI", "ID = 11"}},
       "UPDATE LAVORAZIONI SET ORA_OUT = '13:00' WHERE ACCOUNT = 100 AND ID = 11",
       [] {
         auto w = std::make_shared<TfrmOreOperatore>();
         // The mode is set before the window is shown and decides that contractors' days are
         // listed instead of employees' hours.
         w->fromFORM = "TERZISTI";
         w->show();
         Child<QDateEdit>(w.get(), "dtpDa")->setDate(QDate(2026, 6, 1));
         Child<QDateEdit>(w.get(), "dtpA")->setDate(QDate(2026, 6, 30));
         Child<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
         w->FiltraGrid();
         return w;
       },
       [](QWidget* w) {
         auto* dbg = Child<QTableView>(w, "dbg");
         const int r = static_cast<ore::HoursListModel*>(dbg->model())->rowOfId(11);
         ASSERT_GE(r, 0);
         dbg->setCurrentIndex(dbg->model()->index(r, 0));
         emit dbg->clicked(dbg->currentIndex());
         Child<QPushButton>(w, "btCancella")->click();
       }},
      {"tipo di lavorazione",
       [] {
         // TIPOLAVO is not among the tables emptied before each round, and a refused delete leaves
         // type 111 behind. It is removed first so that it can be added again with its original
         // name.
         testsupport::Exec(MDBData->FDConnection, "DELETE FROM TIPOLAVO WHERE ID = 111");
         seed::Add(MDBData->FDConnection, seed::WorkType{.id = 111, .account = 100, .code = "F", .name = "FUORI REG",
             .kind = "MANUALE", .tractor = "NO", .more = {{"REGISTRO_LAVO", "FALSE"}}});
       },
       {{"TIPOLAVO", "ID = 111"}},
       "UPDATE TIPOLAVO SET NOME = 'FUORI REGISTRO DI A' WHERE ACCOUNT = 100 AND ID = 111",
       [] {
         auto w = std::make_shared<TfrmOperativita>();
         w->Start();
         return w;
       },
       [](QWidget* w) {
         // The type's ID is kept as user data in the first column; searching for it finds the line
         // whatever other types are listed.
         auto* g = Child<QTableWidget>(w, "dbgTipoLavo");
         for (int r = 0; r < g->rowCount(); ++r)
           if (g->item(r, 0)->data(Qt::UserRole).toInt() == 111) g->setCurrentCell(r, 0);
         Child<QToolButton>(w, "btTipoDelete")->click();
       }},
  };
  enum class ByA { Changed, Deleted, Untouched };
  for (const Kind& k : kinds) {
    for (ByA by : {ByA::Changed, ByA::Deleted, ByA::Untouched}) {
      SCOPED_TRACE(std::string(k.name) + (by == ByA::Changed ? ": changed by A" : by == ByA::Deleted ? ": deleted by A"
                                                                                                  : ": untouched"));
      // Emptied for all accounts, because the refused rounds leave their rows behind and the next
      // seed uses the same IDs again.
      for (const char* t : {"LAVORAZIONI_PROG", "ORE_OPERATORI", "LAVORAZIONI", "LAVO_PRODOTTI", "LAVO_PROG_PRODOTTI",
                            "MOVI_PRODOTTI"})
        Exec(main(), QString("DELETE FROM %1").arg(t));
      k.seed();
      const int others = count(k, 200);
      // Without this, a seed that wrote nothing would let the untouched round pass, as it expects
      // zero rows at the end.
      ASSERT_GT(count(k, 100), 0);
      answers.clear();
      int leftByA = 0;
      {
        // The window lives only in this block, so messages it raises while closing are already in
        // the log when the checks run.
        const std::shared_ptr<QWidget> b = k.open();
        // Runs inside B's question, after the window has read its rows and before the delete goes
        // on. The count is taken right after A's action, so it is the state B must leave: 0 if A
        // deleted, 3 in the planned products case if A added one.
        answers.whileAsked = [&] {
          if (by == ByA::Changed) testsupport::Exec(userA, k.change);
          if (by == ByA::Deleted)
            for (const Rows& r : k.rows) testsupport::Exec(userA, "DELETE FROM " + r.table + " WHERE ACCOUNT = 100 AND " + r.where);
          leftByA = count(k, 100);
        };
        k.remove(b.get());
        // The action is emptied when the first question comes, so one still set means the window
        // deleted without asking.
        EXPECT_FALSE(answers.whileAsked) << "no question asked";
      }
      const QString texts = answers.texts().join(" | ");
      if (by == ByA::Untouched) {
        EXPECT_EQ(refusals(), 0) << texts.toStdString();
        EXPECT_EQ(count(k, 100), 0) << texts.toStdString();
      } else {
        const RowChanged::Kind told = by == ByA::Changed ? RowChanged::Changed : RowChanged::Deleted;
        // Exactly one refusal, even where the delete covers several tables: the user is told once
        // for the whole work.
        EXPECT_EQ(refusals(), 1) << texts.toStdString();
        EXPECT_TRUE(answers.texts().contains(RowChanged::Text(told, RowChanged::Deleting))) << texts.toStdString();
        // The rows as A left them.
        EXPECT_EQ(count(k, 100), leftByA);
        // After a change by A something must remain; otherwise comparing 0 with 0 above would
        // prove nothing.
        if (by == ByA::Changed) { EXPECT_GT(leftByA, 0); }
      }
      EXPECT_EQ(count(k, 200), others);
    }
  }
}

TEST_F(WorkDeletes, ARowOrAWorkAnotherUserChangedOrDeletedIsNotDeleted) { everyDelete(); }

// The same with the main database on the Firebird server.
class WorkDeletesServer : public WorkDeletes {
 protected:
  QString serverHost() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  // With no server named in the environment the test is skipped before the base SetUp opens a
  // connection.
  void SetUp() override {
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    WorkDeletes::SetUp();
  }
};

TEST_F(WorkDeletesServer, ARowOrAWorkAnotherUserChangedOrDeletedIsNotDeleted) { everyDelete(); }

}  // namespace
