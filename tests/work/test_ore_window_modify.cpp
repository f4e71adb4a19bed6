// Modifying hours in the editor: the question first, the note rule, the row
// reached by keys or mouse, a day another user holds, and the attendance
// button.
#include "OreWindowFixture.h"

#include <QSqlRecord>

using namespace ore_window_test;

namespace {

// The seeded row has no ORA_OUT, so it is an open entry with a note of XXX|UAP. Typing 12 and
// confirming the change must complete that same row: the checks below cover the note, the exit
// time and the row count.
TEST_F(OreWindowTest, ModifyAsksFirstAndFollowsTheNoteRule) {
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3},
      {"DATA", QDate::currentDate()}, {"ORA_IN", "08:00"}, {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "XXX|UAP"},
      {"OPERATORI", 1}, {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}});
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  ASSERT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbAppezza")->checkedCount(), 1);
  Type(C<QLineEdit>(w.get(), "eOUT"), "12");
  // One answer is used for each press of the button: the first press meets No and must leave the
  // note as seeded, the second meets Yes and writes.
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  emit C<QPushButton>(w.get(), "btModifica")->clicked();
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI").toString(), "XXX|UAP");
  emit C<QPushButton>(w.get(), "btModifica")->clicked();
  EXPECT_TRUE(msgs.texts().contains("Vuoi MODIFICARE il record selezionato"));
  // Only the half before the bar moves, from XXX to EUX; UAP after it is kept.
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI").toString(), "EUX|UAP");
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI").toTime(), QTime(12, 0));
  // Still one row, so the change went into the stored entry and was not added beside it.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1);
}

// Two days of one operator; the list shows the later day first.
TEST_F(OreWindowTest, ModifyActsOnTheRowReachedByKeysOrMouse) {
  // Both days are counted from the first of the current month, so they share a month whatever day
  // the test runs on. The monthly total checked further down depends on that.
  const QDate d1(QDate::currentDate().year(), QDate::currentDate().month(), 1), d2 = d1.addDays(1);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", d1},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"},
      {"LAVO_RAGGRUPPAMENTO", "L000001"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", d2},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "04:00:00"},
      {"LAVO_RAGGRUPPAMENTO", "L000001"}});
  // Account 200 has a row with the same date, times and LAVO_RAGGRUPPAMENTO as ID 1. A modify that
  // forgot the account would show up here.
  workseed::Hours(200, {{"ID", 3}, {"OPERATORE", 1010}, {"AZIENDA_CHE_ESEGUE", 1003}, {"AZIENDA", 1003}, {"DATA", d1},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 1110}, {"LUOGHI_IDS", "1007"}, {"PODERI_IDS", "1012"}, {"APPEZZAMENTI_IDS", "1021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"},
      {"LAVO_RAGGRUPPAMENTO", "L000001"}});
  // Reading through a second connection shows only what the window has committed, not what it
  // still holds in a transaction of its own.
  plat::DbConnection other("ore_window_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Gives one line of text per row, for example "1 100 1 08:00-16:00 EUF|UUF". There is no
  // condition on ACCOUNT, so comparing two results also covers account 200's row.
  auto rows = [&] {
    QStringList out;
    QSqlQuery q(other.db());
    q.exec("SELECT ID, ACCOUNT, DATA, ORA_IN, ORA_OUT, NOTE FROM ORE_OPERATORI ORDER BY ID");
    while (q.next())
      out << QStringLiteral("%1 %2 %3 %4-%5 %6")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().day())
                 .arg(q.value(3).toTime().toString("hh:mm"), q.value(4).toTime().toString("hh:mm"),
                      q.value(5).toString());
    return out;
  };
  const QStringList before = rows();
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 2);
  auto* out = C<QLineEdit>(w.get(), "eOUT");
  auto* day = C<QDateEdit>(w.get(), "dtpData");
  // Sends a real press and release to the viewport, where an item view receives its mouse events,
  // at the centre of the row's cell in column 1. Going through events, not setCurrentIndex,
  // exercises the same path as a user's click.
  auto click = [&](int row) {
    const QPoint at = dbg->visualRect(dbg->model()->index(row, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, dbg->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, dbg->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dbg->viewport(), &press);
    QApplication::sendEvent(dbg->viewport(), &release);
  };
  // Keys go to the view itself, not to its viewport, and move the current row by one from wherever
  // it stands.
  auto arrow = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(dbg, &press);
  };
  // The answer is set again on each call, so every modify starts with exactly one Yes waiting.
  auto modify = [&] {
    msgs.dialogAnswers = {plat::mbYes};
    emit C<QPushButton>(w.get(), "btModifica")->clicked();
  };
  // The steps form a chain: an arrow step starts from the row the step before it reached, so their
  // order matters. Row 0 is d2 with 12:00 and row 1 is d1 with 16:00.
  struct Step {
    const char* how;
    std::function<void()> move;
    int row;
    QDate day;
    const char* shown;
  } steps[] = {
      {"click on the first row", [&] { click(0); }, 0, d2, "12:00"},
      {"arrow down", [&] { arrow(Qt::Key_Down); }, 1, d1, "16:00"},
      {"arrow up", [&] { arrow(Qt::Key_Up); }, 0, d2, "12:00"},
      {"click on the second row", [&] { click(1); }, 1, d1, "16:00"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    s.move();
    // A wrong row ends the test here, since the later arrow steps would start from the wrong
    // place.
    ASSERT_EQ(dbg->currentIndex().row(), s.row);
    EXPECT_EQ(day->date(), s.day);
    EXPECT_EQ(out->text(), s.shown);
  }
  // The first day, reached by keys, gets 17:00; the second keeps its 4 hours.
  click(0);
  // From row 0 one step down lands on row 1, which is ID 1, the 08:00-16:00 day.
  arrow(Qt::Key_Down);
  Type(out, "17");
  modify();
  QStringList after = before;
  // rows() sorts by ID, so index 0 is ID 1 although the grid shows it second. All other lines must
  // equal the earlier reading.
  after[0] = QStringLiteral("1 100 %1 08:00-17:00 EUF|UUF").arg(d1.day());
  EXPECT_EQ(rows(), after) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(dbg->currentIndex().row(), 1);
  // 08:00-17:00 makes 9 hours, and the other day's 4 bring the month to 13:00. Before the change
  // it was 8 + 4 = 12, so the total must have been worked out again.
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "13:00");
  // Moving it onto the other day's times would list that day twice: refused, nothing written.
  day->setDate(d2);
  // With the date already on d2, an exit at 12 turns the selected entry into 08:00-12:00 on d2,
  // exactly what ID 2 holds.
  Type(out, "12");
  modify();
  EXPECT_EQ(msgs.last(), ore::kDuplicateModify);
  EXPECT_EQ(rows(), after);
}

// A day entered in the editor whose crew hours the start-up upgrade wrote as
// "hh:mm", modified with nothing changed: every column stays as stored, but
// the day a contractor's row was last saved (read from a second connection).
TEST_F(OreWindowTest, AnUnchangedModifyOfAnUpgradedRowChangesNothing) {
  // The same check for employees and contractors, which are stored in different tables. The
  // stamped list names the columns a modify may rewrite, here DATA_INS for contractors only.
  struct Case {
    const char* mode;
    const char* table;
    int chi;
    QStringList stamped;
  } cases[] = {{"RISORSE UMANE", "ORE_OPERATORI", 10, {}}, {"TERZISTI", "LAVORAZIONI", 30, {"DATA_INS"}}};
  plat::DbConnection other("ore_window_upgraded");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Returns the row of account 100 as column name and value, or an empty map if there is none.
  // Each read has its own transaction, so the second call sees what the window committed after the
  // first.
  auto row = [&](const QString& table) {
    QVariantMap r;
    QSqlQuery q(other.db());
    other.db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM " + table + " WHERE ACCOUNT = 100"));
    const QSqlRecord rec = q.record();
    if (q.next())
      for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i));
    other.db().commit();
    return r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    {
      auto w = Open(c.mode);
      // The first editor lives only in this inner block, so the entry is saved and the window gone
      // before the stored values are altered below.
      Choose(w.get(), c.chi, 110);
      Times(w.get(), "8", "12", "13", "17");
      C<QPushButton>(w.get(), "btInserisci")->click();
    }
    // 8-12 and 13-17 make 8 hours, so the amount stays right and only its written form becomes the
    // short one, without seconds.
    Exec(main(), QString("UPDATE %1 SET ORE_GIORNO_ALL_TOT_S = '08:00', ORE_GIORNO_ALL_TOT_DT = '08:00'").arg(c.table));
    // A contractor's day saved three days ago.
    for (const QString& col : c.stamped)
      Exec(main(), QString("UPDATE %1 SET %2 = DATEADD(-3 DAY TO %2)").arg(c.table, col));
    // Read after both updates, so for a contractor DATA_INS is three days old here. Finding
    // today's date in it later proves that the modify really wrote the row.
    const QVariantMap before = row(c.table);
    ASSERT_FALSE(before.isEmpty());
    auto w = Open(c.mode);
    C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
    ASSERT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
    msgs.dialogAnswers = {plat::mbYes};
    msgs.clear();
    C<QPushButton>(w.get(), "btModifica")->click();
    // The whole list is compared: the question must be the only message, with no notice or error
    // after it.
    EXPECT_EQ(msgs.texts(), QStringList{"Vuoi MODIFICARE il record selezionato"});
    const QVariantMap after = row(c.table);
    for (auto it = before.begin(); it != before.end(); ++it)
      if (!c.stamped.contains(it.key())) {
        // Values are compared as text, so "08:00" rewritten as "08:00:00" counts as a change even
        // though the hours are equal.
        EXPECT_EQ(after.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
      }
    for (const QString& col : c.stamped) EXPECT_EQ(after.value(col).toDate(), QDate::currentDate());
  }
  other.Disconnect();
}

// Another user holds the day being corrected: the window says so within the
// lock wait and writes nothing.
TEST_F(OreWindowTest, ModifyOfADayAnotherUserHoldsWritesNothing) {
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3},
      {"DATA", QDate::currentDate()}, {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"},
      {"NOTE", "EUF|UUF"}, {"OPERATORI", 1}, {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}});
  // A wait of one second keeps the test short and leaves ample room under the 5000 ms limit
  // checked below.
  plat::SetLockWaitSeconds(1);
  plat::DbConnection other("ore_window_holder");
  testsupport::ConnectLocal(other, main().param("Database"));
  plat::DbTransaction held(&other);
  held.StartTransaction();
  // Setting NOTE to itself alters no value, but the row stays locked for other writers until this
  // transaction ends.
  QSqlQuery(other.db()).exec("UPDATE ORE_OPERATORI SET NOTE = NOTE WHERE ID = 1");
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  ASSERT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
  Type(C<QLineEdit>(w.get(), "eOUT"), "17");
  msgs.dialogAnswers = {plat::mbYes};
  QElapsedTimer t;
  t.start();
  emit C<QPushButton>(w.get(), "btModifica")->clicked();
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(msgs.last().startsWith(
      "MODIFICA: Errore  inserimento ORE \r\nDati in uso da un altro utente: nulla è stato salvato"))
      << msgs.last().toStdString();
  // The holder's update changed no value, so after the rollback an exit of 17:00 or a second row
  // could only have come from the window.
  held.Rollback();
  EXPECT_EQ(Scalar(other, "SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(12, 0));
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1);
  // The wait is set for the whole program, so it is raised to 10 seconds again for the tests that
  // follow.
  plat::SetLockWaitSeconds(10);
}

TEST_F(OreWindowTest, AttendanceButtonOpensTheEditorThroughTheFactory) {
  QDialog owner;
  QString title, mode, group;
  // OpenOreEditor does not return while its dialog is open, so this timer is set beforehand and
  // fires inside the dialog's own event loop. It copies what the checks need, then rejects the
  // dialog to let the call return.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    mode = d->property("fromFORM").toString();
    group = d->property("raggruppa").toString();
    d->reject();
  });
  // True is expected although the dialog was rejected, so the result does not tell whether hours
  // were entered.
  EXPECT_TRUE(OpenOreEditor(&owner, false));
  EXPECT_EQ(title, "Inserimento Ore Terzisti da ANAGRAFICHE");
  EXPECT_EQ(mode, "TERZISTI");
  EXPECT_EQ(group, "");  // hours typed in the office belong to no work
}

}  // namespace
