// The reasons and payment terms tabs saving through their owners while
// another computer works on the same database: a row that computer changed
// or deleted after the tab read it is not overwritten, and a save changes
// only its own row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include "AccountingFixture.h"
#include "ContaCausali.h"
#include "DbGrid.h"
#include "MainContabilita.h"
#include "RowCheck.h"

using plat::DbNavigator;
using plat::RowChanged;

namespace {

// Gives the tests a second connection to the same database, which plays the other computer. Edits
// by the other user and the checks on stored rows go through it, so the checks see what was
// committed and not what the window holds in memory.
class OwnersTest : public AccountingFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because the path used by the second connection comes from it.
    AccountingFixture::SetUp();
    other = std::make_unique<plat::DbConnection>("conta-altro-pc");
    testsupport::ConnectLocal(*other, mainPath);
  }
  void TearDown() override {
    // Closes the second connection before the base fixture takes its own part down, so it does not
    // outlive the database set-up it depends on.
    other.reset();
    AccountingFixture::TearDown();
  }
  // Shows the main window on the tab with the given object name. The caller owns the window and
  // must keep it alive while it uses the widgets found in it.
  std::unique_ptr<TfrmMainContabilita> Open(const char* tab) {
    auto w = std::make_unique<TfrmMainContabilita>();
    w->show();
    auto* pc = w->findChild<QTabWidget*>("PageControl1");
    pc->setCurrentWidget(pc->findChild<QWidget*>(tab));
    return w;
  }
  // Every row of every account, "account/id: columns", as the other computer reads them.
  QStringList Stored(const QString& table) {
    QStringList out;
    QSqlQuery q(other->db());
    // Each read has its own transaction, closed by the commit below, so a later call does not go
    // on reading from the view of an earlier one.
    other->db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM " + table + " ORDER BY ACCOUNT, ID"));
    // The column names come from the result's description, so they are known before any row is
    // fetched.
    const QSqlRecord rec = q.record();
    while (q.next()) {
      // A null is spelled NULL, which keeps it apart from an empty text when two snapshots are
      // compared.
      QStringList cols;
      for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
      out << q.value(rec.indexOf("ACCOUNT")).toString() + "/" + q.value(rec.indexOf("ID")).toString() + ": " +
                 cols.join('|');
    }
    other->db().commit();
    return out;
  }
  // The rows of after that are not in before.
  static QStringList Changed(const QStringList& before, const QStringList& after) {
    // The comparison goes one way: a changed row appears in its new form, but a deleted one does
    // not appear at all. That is why the tests also compare the row counts.
    QStringList out;
    for (const QString& r : after)
      if (!before.contains(r)) out << r;
    return out;
  }
  static std::string Text(const QStringList& rows) { return rows.join('\n').toStdString(); }
  std::unique_ptr<plat::DbConnection> other;
};

}  // namespace

// Each case lets the tab read a row, has the other connection change or delete it, then saves or
// deletes from the tab. The tab must report the conflict and leave the table exactly as the other
// user left it.
TEST_F(OwnersTest, AReasonAnotherUserChangedOrDeletedIsNotOverwritten) {
  const struct {
    const char* name;
    const char* otherUser;
    RowChanged::Kind kind;
    RowChanged::Action action;
  } cases[] = {
      {"renamed after a change", "UPDATE CAUSALI SET DESCRIZIONE = 'NOLEGGIO ESTERO' WHERE ID = 1200",
       RowChanged::Changed, RowChanged::Saving},
      {"renamed after a deletion", "DELETE FROM CAUSALI WHERE ID = 1200", RowChanged::Deleted, RowChanged::Saving},
      {"deleted after a change", "UPDATE CAUSALI SET DESCRIZIONE = 'NOLEGGIO ESTERO' WHERE ID = 1200",
       RowChanged::Changed, RowChanged::Deleting},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, since one case deletes the row and the others change it.
    testsupport::Exec(*other, "DELETE FROM CAUSALI WHERE ID IN (1200, 2200)");
    testsupport::Exec(*other, "INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (1200, 100, 'NOLEGGIO')");
    // The twin row in account 200 has the same description, so a write that searched by text and
    // not by key and account would show in the snapshot.
    testsupport::Exec(*other, "INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (2200, 200, 'NOLEGGIO')");
    auto w = Open("tsCausali");
    auto* ca = w->findChild<ContaCausali*>();
    ca->FormShow();
    ASSERT_TRUE(ca->SQLCausali.Locate("ID", 1200));
    // Loads the row into the edit box. From here on the tab works on the values it read, which the
    // other connection is about to make stale.
    ca->dbgCausaliDblClick();
    auto* edit = w->findChild<QLineEdit*>("eDescCausale");
    ASSERT_EQ(edit->text(), "NOLEGGIO");
    edit->setText("NOLEGGIO MEZZI");
    // Must come after the tab has read the row and before it saves; at any other point there would
    // be no conflict to detect.
    testsupport::Exec(*other, c.otherUser);
    // Taken after the other user's write and before the tab's attempt, so it is the state that has
    // to survive.
    const QStringList theirs = Stored("CAUSALI");
    msgs.clear();
    if (c.action == RowChanged::Saving) {
      ca->btModificaCausaleClick();
    } else {
      // The answer must be queued before the click, because the delete asks for confirmation while
      // BtnClick is running.
      msgs.dialogAnswers = {plat::mbYes};
      w->findChild<DbNavigator*>("dbNavCausali")->BtnClick(DbNavigator::nbDelete);
    }
    // The message depends on both what happened to the row and what the tab was doing, so a
    // deletion met while saving reads differently from a change met while deleting.
    EXPECT_TRUE(msgs.last().contains(RowChanged::Text(c.kind, c.action))) << msgs.last().toStdString();
    EXPECT_EQ(Text(Stored("CAUSALI")), Text(theirs));
  }
}

TEST_F(OwnersTest, ARenamedOrNewReasonIsItsOwnRowOfTheAccount) {
  testsupport::Exec(*other, "INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (1200, 100, 'NOLEGGIO')");
  testsupport::Exec(*other, "INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (2200, 200, 'NOLEGGIO')");
  auto w = Open("tsCausali");
  auto* ca = w->findChild<ContaCausali*>();
  ca->FormShow();
  auto* edit = w->findChild<QLineEdit*>("eDescCausale");

  QStringList before = Stored("CAUSALI");
  ASSERT_TRUE(ca->SQLCausali.Locate("ID", 1200));
  ca->dbgCausaliDblClick();
  edit->setText("NOLEGGIO MEZZI");
  ca->btModificaCausaleClick();
  EXPECT_EQ(msgs.texts().join('\n').toStdString(), "");
  EXPECT_EQ(Text(Changed(before, Stored("CAUSALI"))), "100/1200: ID=1200|ACCOUNT=100|DESCRIZIONE=NOLEGGIO MEZZI");
  // The list of changed rows cannot show a lost row, so the count rules out a rename that also
  // removed one.
  EXPECT_EQ(Stored("CAUSALI").size(), before.size());

  before = Stored("CAUSALI");
  edit->setText("TRASPORTO");
  ca->btInserisciCausaleClick();
  const QStringList added = Changed(before, Stored("CAUSALI"));
  ASSERT_EQ(added.size(), 1);
  EXPECT_TRUE(added[0].startsWith("100/")) << Text(added);
  EXPECT_TRUE(added[0].endsWith("|ACCOUNT=100|DESCRIZIONE=TRASPORTO")) << Text(added);
  EXPECT_EQ(Stored("CAUSALI").size(), before.size() + 1);
  // The list holds the new row under its stored identifier: renamed at once, it is the same row.
  const int id = added[0].section('/', 1).section(':', 0, 0).toInt();
  // The key cut from the snapshot, for example 1201 out of "100/1201: ID=1201", must be the one
  // the list holds. With any other key the rename below would miss the row.
  EXPECT_EQ(ca->SQLCausali.FieldByName("ID").asInteger(), id);
  before = Stored("CAUSALI");
  // No search comes first: after the insert the list is still on the new row, and the double click
  // takes that one.
  ca->dbgCausaliDblClick();
  edit->setText("TRASPORTO MERCI");
  ca->btModificaCausaleClick();
  EXPECT_EQ(Text(Changed(before, Stored("CAUSALI"))),
            Text({QString("100/%1: ID=%1|ACCOUNT=100|DESCRIZIONE=TRASPORTO MERCI").arg(id)}));
}

// The same conflict for payment terms, tried with a deletion: the confirmed delete must not remove
// a row that changed after it was read, and must report one that is already gone.
TEST_F(OwnersTest, ATermAnotherUserChangedOrDeletedIsNotDeletedOverIt) {
  const struct {
    const char* name;
    const char* otherUser;
    RowChanged::Kind kind;
  } cases[] = {
      {"changed", "UPDATE PAGAMENTI SET NOTE = 'rivisto' WHERE ID = 1400", RowChanged::Changed},
      {"deleted", "DELETE FROM PAGAMENTI WHERE ID = 1400", RowChanged::Deleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::Exec(*other, "DELETE FROM PAGAMENTI WHERE ID IN (1400, 2400)");
    // Writes the same term to both accounts, 1400 for account 100 and 2400 for account 200, so
    // that a delete by description would touch the wrong account too.
    for (auto [id, account] : {std::pair{1400, 100}, {2400, 200}})
      testsupport::Exec(*other, "INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE, NRATE, FINE_MESE, PERC_60GG)"
                                " VALUES (?, ?, 'AB 60 FM', 1, 'S', 100)", {id, account});
    auto w = Open("TabSheet1");
    plat::DbQuery& q = data->Q("SQLPagamenti");
    // The rows were written through the other connection, so the query has to read again before it
    // can find them.
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", 1400));
    testsupport::Exec(*other, c.otherUser);
    const QStringList theirs = Stored("PAGAMENTI");
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    w->findChild<DbNavigator*>("dbNavPagamenti")->BtnClick(DbNavigator::nbDelete);
    EXPECT_TRUE(msgs.last().contains(RowChanged::Text(c.kind, RowChanged::Deleting))) << msgs.last().toStdString();
    EXPECT_EQ(Text(Stored("PAGAMENTI")), Text(theirs));
  }
}

// The term is entered with the form's own controls, and its description comes from the choices
// made: AB, 60 and FM for the cheque, the 60 days and the end of the month.
TEST_F(OwnersTest, ANewTermIsItsOwnRowOfTheAccountAndGoesWhenDeleted) {
  auto w = Open("TabSheet1");
  const QStringList before = Stored("PAGAMENTI");
  w->findChild<QPushButton*>("Button2")->click();
  w->findChild<QRadioButton*>("rbAssegno")->click();
  w->findChild<QCheckBox*>("cb60")->click();
  w->findChild<QRadioButton*>("rbFineMese")->click();
  w->findChild<QPushButton*>("btInserisciPagamento")->click();
  EXPECT_EQ(msgs.texts().join('\n').toStdString(), "");
  const QStringList added = Changed(before, Stored("PAGAMENTI"));
  ASSERT_EQ(added.size(), 1);
  EXPECT_TRUE(added[0].startsWith("100/")) << Text(added);
  // One deadline carries the whole 100 percent at 60 days. The 30-day column that was not chosen
  // must be NULL and not 0.
  for (const char* col : {"|ACCOUNT=100|", "|DESCRIZIONE=AB 60 FM|", "|NRATE=1|", "|FINE_MESE=S|", "|PERC_60GG=100|",
                          "|PERC_30GG=NULL|"})
    EXPECT_TRUE(added[0].contains(col)) << col << " in " << Text(added);
  EXPECT_EQ(Stored("PAGAMENTI").size(), before.size() + 1);

  // The list holds the new term under its stored identifier: deleting it at once deletes that row.
  plat::DbQuery& q = data->Q("SQLPagamenti");
  ASSERT_TRUE(q.Locate("DESCRIZIONE", "AB 60 FM"));
  msgs.dialogAnswers = {plat::mbYes};
  w->findChild<DbNavigator*>("dbNavPagamenti")->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(Text(Stored("PAGAMENTI")), Text(before));
  // The confirmation is still the last message, so no conflict was reported after it.
  EXPECT_EQ(msgs.last(), "Eliminare il record?");
}

// A value its column cannot hold is refused by the owner before anything is
// written, whichever editor hands it the row.
TEST_F(OwnersTest, AValuePastItsColumnIsRefusedWithNothingWritten) {
  auto w = Open("TabSheet1");
  // Both values are one character too long: 2 in a column of 1, and 129 in a column of 128.
  const struct {
    const char* query;
    const char* table;
    const char* column;
    QVariant value;
    QString message;
  } cases[] = {
      {"SQLPagamenti", "PAGAMENTI", "FINE_MESE", "SI",
       QString::fromUtf8("Il campo Fine Mese accetta al massimo 1 caratteri (ne sono stati scritti 2)")},
      {"SQLCausali", "CAUSALI", "DESCRIZIONE", QString(129, 'X'),
       QString::fromUtf8("Il campo Descrizione accetta al massimo 128 caratteri (ne sono stati scritti 129)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    plat::DbQuery& q = data->Q(c.query);
    // A query may still be closed when no tab has needed it yet, and a row can be inserted only
    // into an open one.
    if (!q.Active()) CustomOpenQuery(q);
    const QStringList before = Stored(c.table);
    q.Insert();
    // Fills in a valid description first, so that in the first case the length of the other column
    // is what gets refused. In the second case the next line replaces it.
    q.FieldByName("DESCRIZIONE").setValue("NUOVO");
    q.FieldByName(c.column).setValue(c.value);
    try {
      q.Post();
      // Without this line a Post that succeeded would let the test pass unnoticed.
      ADD_FAILURE() << "saved";
    } catch (const plat::ValueRangeError& e) {
      EXPECT_TRUE(e.text().startsWith(c.message)) << e.text().toStdString();
    }
    // Drops the refused row, which is still pending in the query, so it cannot be posted later.
    q.Cancel();
    EXPECT_EQ(Text(Stored(c.table)), Text(before));
  }
}
