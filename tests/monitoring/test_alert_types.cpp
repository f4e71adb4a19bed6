// Alert types and sensor alert rules: the rules as values and the two tabs of
// the alerts window over two accounts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "AlertSensoriTab.h"
#include "AlertTipiTab.h"
#include "AlertTypeRules.h"
#include "DBData.h"
#include "DbGrid.h"
#include "RegistryEdit.h"
#include "RowCheck.h"
#include "Seed.h"
#include "StorageQueries.h"
#include "TestSupport.h"
#include "Widgets.h"

using plat::DbNavigator;
using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

// Being a system type and being deletable are separate rules: 1070 is not a system type, yet it
// can't be deleted. The first id here that can be is 1071.
TEST(AlertTypeRules, SystemTypesDeletionIdsAndMissingValues) {
  for (int id : {900, 901, 1016, 1055, 1032, 1065, 1058, 1057, 1046, 1038, 1059, 1060}) EXPECT_TRUE(alerts::IsSystemType(id)) << id;
  EXPECT_FALSE(alerts::IsSystemType(1070));
  EXPECT_FALSE(alerts::CanDeleteType(1070));
  EXPECT_TRUE(alerts::CanDeleteType(1071));
  // The two flags tell whether the id and the days are there; the description and the table are
  // judged by their text.
  EXPECT_EQ(alerts::TipoAlertMissing("", false, "", false),
            "- Descrizione\r\n- ID\r\n- Tabella di Riferimento\r\n- Quanti giorni Prima\r\n");
  EXPECT_EQ(alerts::TipoAlertMissing("BOLLO", true, "ALERT", true), "");
}

// The picture numbers don't follow the ids by a fixed distance (900 gives 101, 903 gives 102, 907
// gives 108), and an id without a picture gives an empty name. A period is kept as day and month
// only, so reading one back needs a year from the caller, and unreadable text gives an invalid
// date.
TEST(AlertTypeRules, SensorPicturesPeriodsAndNotices) {
  EXPECT_EQ(alerts::SensorPicture(900), "101.png");
  EXPECT_EQ(alerts::SensorPicture(903), "102.png");
  EXPECT_EQ(alerts::SensorPicture(907), "108.png");
  EXPECT_EQ(alerts::SensorPicture(908), "");
  EXPECT_EQ(alerts::GgMese(QDate(2026, 4, 15)), "15/04");
  EXPECT_EQ(alerts::GgMeseDate("01/03", 2026), QDate(2026, 3, 1));
  EXPECT_EQ(alerts::GgMeseDate("30/09", 2026), QDate(2026, 9, 30));
  EXPECT_FALSE(alerts::GgMeseDate("xx", 2026).isValid());
  struct Case {
    int value;
    bool up;
    int result;
  };
  // The steps stop at both ends: 23 goes up to 24 and stays there, 1 goes down to 0 and stays
  // there.
  for (const Case& c : {Case{24, true, 24}, Case{23, true, 24}, Case{1, false, 0}, Case{0, false, 0}})
    EXPECT_EQ(alerts::StepNotices(c.value, c.up), c.result) << c.value << c.up;
}

// Titles whole first, then the texts, then the rest of the room in proportion.
TEST(AlertTypeRules, ColumnsShareTheRoomWithTheirTitlesWhole) {
  // A column's need is the larger of its title and its text, here 150, 30 and 100, 280 in all. The
  // titles alone take 60 + 30 + 100 = 190.
  const std::vector<int> least = {60, 30, 100}, want = {150, 20, 40};
  const struct {
    int room;
    std::vector<int> widths;
  } cases[] = {
      {560, {300, 60, 200}},  // room to spare: each need grown in proportion
      {281, {150, 30, 101}},  // what rounding leaves goes to the last
      {280, {150, 30, 100}},  // exactly the needs
      {235, {105, 30, 100}},  // texts cut, titles whole
      {150, {60, 30, 100}},   // less than the titles: titles whole, the grid scrolls
  };
  // With room 560 each need doubles. With 281 the shares round down to 150 and 30, and the last
  // column takes the remaining 101. With 235 there are 45 left over the titles, and they all go to
  // the first column, the only one whose text is wider than its title: 60 + 45 = 105.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    const std::vector<int> w = alerts::ShareColumnWidths(least, want, c.room);
    EXPECT_EQ(w, c.widths);
    // 190 is the sum of the titles. Below it the widths no longer add up to the room, so the total
    // is checked only from there up.
    if (c.room >= 190) { EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), c.room); }
  }
  EXPECT_TRUE(alerts::ShareColumnWidths({}, {}, 500).empty());
}

namespace {

// Sets up the alert types and sensor rules of two accounts, with account 100 as the one the tabs
// work for. Both accounts hold sensor rules with the same ids, so a write that forgot the account
// would show up in the rows of account 200.
class AlertTabsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterStorageQueries();
    CoreTest::SetUp();
    // The tests build their tabs after this, so the lists show this account's rows and new types
    // are stored under it.
    AccountUtente = 100;
    // The tab's cases are these types alone, not the ones the upgrade gave account 100.
    Exec(main(), "DELETE FROM TIPO_ALERT");
    // Four types belong to account 100. The fifth, of account 200, must stay out of the list, yet
    // its id is the highest in the table and so decides the next new one.
    const seed::AlertType types[] = {{900, 100, "SENSORI", "SENSORI", 0},   {1055, 100, "SCAD. CONTRATTO", "OPERATORI", 30},
                                     {1070, 100, "RISERVATO", "ALERT", 5},  {1071, 100, "BOLLO", "ALERT", 10},
                                     {1300, 200, "ALTRUI", "ALERT", 10}};
    // Taken by copy, because the array is const and each type still gets its first mail tick.
    for (auto t : types) {
      t.more = {{"SEND_MAIL1", "TRUE"}};
      seed::Add(main(), t);
    }
    // MAX_VALUE_ALERT is not among the columns, so it starts out null. The values are bound in the
    // order id, account, name.
    for (int acc : {100, 200})
      for (int id = 900; id <= 906; ++id)
        Exec(main(),
             "INSERT INTO SENSORI (ID, ACCOUNT, NOME, UM, MIN_VALUE_ALERT, ATTUALE_O_AVG, N_AVVISI_GG_ALERT, DA_GG_MESE,"
             " A_GG_MESE, SEND_CALL, ATTIVO) VALUES (?, ?, ?, 'C', 1, 'CORRENTE', 1, '01/03', '30/09', 'TRUE', 'TRUE')",
             {id, acc, QString("S%1").arg(id)});
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  // Finds a widget of the tab by its object name, so renaming a widget breaks the tests that use
  // it. The check is an EXPECT because gtest's ASSERT macros can't be used in a function that
  // returns a value.
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

}  // namespace

// Moving the query's current row is what changes the panel: a system type locks the name and shows
// the note about the days, and a sensor type swaps one group of ticks for the other.
TEST_F(AlertTabsTest, TypesPanelFollowsTheTypeAndWritesOnlyWhatTheUserTicks) {
  AlertTipiTab tab;
  DbQuery& q = data->Q("SQLTipoAlert");
  // Five types are seeded, but 1300 belongs to the other account.
  EXPECT_EQ(q.RecordCount(), 4);
  ASSERT_TRUE(q.Locate("ID", 1055));
  EXPECT_FALSE(C<QLabel>(&tab, "lbSoloGG")->isHidden());
  EXPECT_EQ(C<QLabel>(&tab, "lbSoloGG")->text(), "Per questo Alert puoi  modificare solo i  GG");
  EXPECT_FALSE(C<QWidget>(&tab, "eNomeTA")->isEnabled());
  EXPECT_TRUE(C<QCheckBox>(&tab, "cbMail1")->isChecked());
  // Loading never writes: moving to 900 leaves both rows as they were.
  ASSERT_TRUE(q.Locate("ID", 900));
  // Still browsing after two moves: filling the ticks from the row must not be taken for a click
  // by the user, or every move would open an edit.
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_TRUE(C<QWidget>(&tab, "gbAvvisiTA")->isHidden());
  EXPECT_FALSE(C<QWidget>(&tab, "gbSensoreTA")->isHidden());
  // These three start unticked, since the seed sets only SEND_MAIL1, so one click each means TRUE.
  // The sensor group has its own mail and message ticks, stored in SEND_MAIL2 and SEND_MSG2.
  C<QCheckBox>(&tab, "cbChiamata")->click();
  C<QCheckBox>(&tab, "cbMailSens")->click();
  C<QCheckBox>(&tab, "cbMsgSens")->click();
  tab.conferma();
  EXPECT_EQ(Value("SELECT SEND_CALL FROM TIPO_ALERT WHERE ID = 900").toString(), "TRUE");
  EXPECT_EQ(Value("SELECT SEND_MAIL2 FROM TIPO_ALERT WHERE ID = 900").toString(), "TRUE");
  EXPECT_EQ(Value("SELECT SEND_MSG2 FROM TIPO_ALERT WHERE ID = 900").toString(), "TRUE");

  // A system type's days can still change; unticking stores null.
  ASSERT_TRUE(q.Locate("ID", 1055));
  C<QCheckBox>(&tab, "cbMail1")->click();
  // One click is a step of ten days: 30 becomes 40.
  C<plat::SpinButton>(&tab, "SpinGGPrima")->clickUp();
  tab.conferma();
  EXPECT_TRUE(Value("SELECT SEND_MAIL1 FROM TIPO_ALERT WHERE ID = 1055").isNull());
  EXPECT_EQ(Value("SELECT GG_PRIMA FROM TIPO_ALERT WHERE ID = 1055").toInt(), 40);
  // A row nobody edited keeps its tick, so unticking 1055 changed that row alone.
  EXPECT_EQ(Value("SELECT SEND_MAIL1 FROM TIPO_ALERT WHERE ID = 1071").toString(), "TRUE");
}

// Follows one list through a refused deletion, a confirmed one, an insertion and the filter by
// table. The steps build on each other: the counts at the end depend on the rows deleted and added
// before.
TEST_F(AlertTabsTest, TypesDeletionInsertionAndFilter) {
  AlertTipiTab tab;
  DbQuery& q = data->Q("SQLTipoAlert");
  auto* nav = C<DbNavigator>(&tab, "dbNavTipoAlert");
  ASSERT_TRUE(q.Locate("ID", 1070));
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID non cancellabile");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TIPO_ALERT WHERE ID = 1070").toInt(), 1);
  ASSERT_TRUE(q.Locate("ID", 1071));
  // The answer is queued before the click because the question is asked, and has to be answered,
  // while BtnClick is still running.
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TIPO_ALERT WHERE ID = 1071").toInt(), 0);

  // A new type takes an id above every account's, never below 1071; gaps are listed.
  nav->BtnClick(DbNavigator::nbInsert);
  // The highest id in the table is 1300, in account 200, so the new one is 1301 although account
  // 100 has nothing above 1070 left.
  EXPECT_EQ(reg::FieldNumber(q, "ID").value_or(0), 1301);
  msgs.dialogAnswers << plat::mbOK;
  tab.conferma();
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Tabella di Riferimento\r\n"
                         "- Quanti giorni Prima\r\n");
  // The refused row stays in insertion, so the fields set next complete it and the second conferma
  // stores it under the same id.
  EXPECT_EQ(q.state(), DbQuery::dsInsert);
  reg::SetField(q, "NOME", "REVISIONE CALDAIA");
  reg::SetField(q, "GG_PRIMA", 15);
  auto* tabella = C<QComboBox>(&tab, "cbTabellaTA");
  tabella->setCurrentIndex(tabella->findText("ATTREZZATURE"));
  // Qt sends activated only when a person picks an entry, not after setCurrentIndex, so the test
  // sends it. Without it the tab would not hear of the choice.
  emit tabella->activated(tabella->currentIndex());
  tab.conferma();
  EXPECT_EQ(Value("SELECT ACCOUNT FROM TIPO_ALERT WHERE ID = 1301").toInt(), 100);
  EXPECT_EQ(Value("SELECT TABELLA FROM TIPO_ALERT WHERE ID = 1301").toString(), "ATTREZZATURE");

  auto* rif = C<QComboBox>(&tab, "cbRiferimento");
  rif->setCurrentIndex(rif->findText("OPERATORI"));
  emit rif->activated(rif->currentIndex());
  // Of the account's types only 1055 refers to OPERATORI.
  EXPECT_EQ(q.RecordCount(), 1);
  rif->setCurrentIndex(0);
  emit rif->activated(0);
  // The first entry lifts the filter. What remains is 900, 1055, 1070 and the new 1301.
  EXPECT_EQ(q.RecordCount(), 4);
}

// Walks through the sensor tab in three parts: an edit saved with conferma, a step refused at the
// upper limit and dropped with annulla, and an edit saved by moving to another row. Account 200
// holds the same ids throughout as a control.
TEST_F(AlertTabsTest, SensorRulesOfTheAccountOnly) {
  AlertSensoriTab tab;
  DbQuery& q = tab.regole();
  ASSERT_EQ(q.RecordCount(), 8);  // 900–906 and the battery rule the upgrade adds
  ASSERT_TRUE(q.Locate("ID", 902));
  tab.loadImgSensori();
  // The rule stores '01/03' without a year, so the picker shows it in the current one.
  EXPECT_EQ(C<plat::DatePicker>(&tab, "dtpDaDataSens")->date(), QDate(QDate::currentDate().year(), 3, 1));
  EXPECT_EQ(C<plat::DatePicker>(&tab, "dtpADataSens")->date(), QDate(QDate::currentDate().year(), 9, 30));
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);

  // The seed has SEND_CALL at TRUE, so this click turns the call off; the radio button replaces
  // CORRENTE with MEDIA GG.
  C<QCheckBox>(&tab, "cbChiamataSens")->click();
  C<QRadioButton>(&tab, "rbMedia")->click();
  auto* da = C<plat::DatePicker>(&tab, "dtpDaDataSens");
  da->setDate(QDate(2026, 4, 15));
  // The test sends closeUp after setDate, as when a person closes the calendar. Only day and month
  // are kept, so 15 April 2026 is stored as 15/04.
  emit da->closeUp();
  auto* spin = C<plat::SpinButton>(&tab, "SpinNAvvisi");
  // One notice a day goes down to 0, the lowest value allowed.
  spin->clickDown();
  C<plat::ToggleSwitch>(&tab, "tsAttivo")->click();
  tab.conferma();
  const QString w = "FROM SENSORI WHERE ACCOUNT = ? AND ID = 902";
  EXPECT_EQ(Value("SELECT SEND_CALL " + w, {100}).toString(), "FALSE");
  EXPECT_EQ(Value("SELECT ATTUALE_O_AVG " + w, {100}).toString(), "MEDIA GG");
  EXPECT_EQ(Value("SELECT DA_GG_MESE " + w, {100}).toString(), "15/04");
  EXPECT_EQ(Value("SELECT N_AVVISI_GG_ALERT " + w, {100}).toInt(), 0);
  EXPECT_EQ(Value("SELECT ATTIVO " + w, {100}).toString(), "FALSE");
  // The other account's rule of the same id is untouched.
  EXPECT_EQ(Value("SELECT SEND_CALL " + w, {200}).toString(), "TRUE");
  EXPECT_EQ(Value("SELECT ATTIVO " + w, {200}).toString(), "TRUE");

  // At 24 notices a day the up button stops.
  ASSERT_TRUE(q.Locate("ID", 903));
  // The 24 is put straight into the field and not saved. That leaves an edit open, and annulla
  // must drop it: the stored value is still 1 afterwards.
  reg::SetField(q, "N_AVVISI_GG_ALERT", 24);
  spin->clickUp();
  EXPECT_EQ(reg::FieldNumber(q, "N_AVVISI_GG_ALERT").value_or(0), 24);
  tab.annulla();
  EXPECT_EQ(Value("SELECT N_AVVISI_GG_ALERT FROM SENSORI WHERE ACCOUNT = 100 AND ID = 903").toInt(), 1);

  // A rule edited and left with the arrow key is saved, as before, by its owner.
  ASSERT_TRUE(q.Locate("ID", 904));
  tab.loadImgSensori();
  // The value before the click is kept so that the check at the end holds whichever way the tick
  // moves.
  const QString prima = Value("SELECT SEND_CALL FROM SENSORI WHERE ACCOUNT = 100 AND ID = 904").toString();
  C<QCheckBox>(&tab, "cbChiamataSens")->click();
  auto* grid = C<plat::DbGrid>(&tab, "dbgSensori");
  QKeyEvent giu(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // sendEvent returns only after the grid has handled the key, so the move and the save it brings
  // are done when the next line reads the row.
  QCoreApplication::sendEvent(grid, &giu);
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 905);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  // No conferma was called: leaving the row was enough to store the edit.
  EXPECT_NE(Value("SELECT SEND_CALL FROM SENSORI WHERE ACCOUNT = 100 AND ID = 904").toString(), prima);
  EXPECT_EQ(Value("SELECT SEND_CALL FROM SENSORI WHERE ACCOUNT = 200 AND ID = 904").toString(), "TRUE");
}

namespace {

// The rules tab saving through the rules' owner, while another computer works
// on the same database: every rule row as that second connection sees it.
class SensorRulesOwnerTest : public AlertTabsTest {
 protected:
  // The second connection opens after the base has set up the database and is closed before the
  // base tears it down.
  void SetUp() override {
    AlertTabsTest::SetUp();
    other = std::make_unique<plat::DbConnection>("sensori-altro-pc");
    testsupport::ConnectLocal(*other, mainPath);
  }
  void TearDown() override {
    other.reset();
    AlertTabsTest::TearDown();
  }
  // Every rule of every account, "account/id: columns", as the other computer reads them.
  QStringList Stored() {
    QStringList out;
    QSqlQuery q(other->db());
    other->db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM SENSORI ORDER BY ACCOUNT, ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList cols;
      // A null is written as NULL, so that it differs from an empty text when two snapshots are
      // compared.
      for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
      out << q.value(rec.indexOf("ACCOUNT")).toString() + "/" + q.value(rec.indexOf("ID")).toString() + ": " +
                 cols.join('|');
    }
    other->db().commit();
    return out;
  }
  // Rows as a failure prints them readably.
  static std::string Text(const QStringList& rows) { return rows.join('\n').toStdString(); }
  std::unique_ptr<plat::DbConnection> other;
};

}  // namespace

// A rule another user changed or deleted after the tab read it is not
// overwritten: the save is refused with the owner's message and the other
// user's work stays as it is.
TEST_F(SensorRulesOwnerTest, ARuleAnotherUserChangedOrDeletedIsNotOverwritten) {
  const struct {
    const char* name;
    const char* otherUser;
    plat::RowChanged::Kind kind;
  } cases[] = {
      {"changed", "UPDATE SENSORI SET MIN_VALUE_ALERT = 4.25, ATTIVO = 'FALSE' WHERE ACCOUNT = 100 AND ID = 902",
       plat::RowChanged::Changed},
      {"deleted", "DELETE FROM SENSORI WHERE ACCOUNT = 100 AND ID = 903", plat::RowChanged::Deleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlertSensoriTab tab;
    DbQuery& q = tab.regole();
    // Each case has a rule of its own, so the first one's change doesn't reach the second.
    ASSERT_TRUE(q.Locate("ID", c.kind == plat::RowChanged::Changed ? 902 : 903));
    tab.loadImgSensori();
    C<QCheckBox>(&tab, "cbChiamataSens")->click();
    C<plat::SpinButton>(&tab, "SpinNAvvisi")->clickUp();
    ASSERT_EQ(q.state(), DbQuery::dsEdit);
    testsupport::Exec(*other, c.otherUser);
    // Taken after the other user's write and before the save, so it is exactly what the refusal
    // has to leave in place.
    const QStringList theirs = Stored();
    msgs.clear();
    tab.conferma();
    EXPECT_EQ(msgs.last().toStdString(), plat::RowChanged::Text(c.kind, plat::RowChanged::Saving).toStdString());
    EXPECT_EQ(Text(Stored()), Text(theirs));
    // The refused edit is still open. Dropping it must write nothing either, hence the second
    // comparison.
    tab.annulla();
    EXPECT_EQ(Text(Stored()), Text(theirs));
  }
}

// A rule saved changes its own row of the account and only the columns the
// person edited: the other rules, the other account's rule of the same id and
// the series name the rule reads stay as they were.
TEST_F(SensorRulesOwnerTest, ASavedRuleChangesOnlyItsRowOfTheAccount) {
  // The series name is set on both accounts' rule 905 before the first snapshot and before the tab
  // reads it, so it counts neither as a change nor as a conflict.
  testsupport::Exec(*other, "UPDATE SENSORI SET NOME_IN_DATA_SERIES = 'soilmoisture' WHERE ID = 905");
  const QStringList before = Stored();
  AlertSensoriTab tab;
  DbQuery& q = tab.regole();
  ASSERT_TRUE(q.Locate("ID", 905));
  tab.loadImgSensori();
  auto* da = C<plat::DatePicker>(&tab, "dtpDaDataSens");
  // The two dates lie in different years, but only day and month are kept: the period 01/11 to
  // 28/02 runs over the end of the year.
  da->setDate(QDate(2025, 11, 1));
  emit da->closeUp();
  auto* a = C<plat::DatePicker>(&tab, "dtpADataSens");
  a->setDate(QDate(2026, 2, 28));
  emit a->closeUp();
  // The upper limit is null in the seed, and one step up makes it 1.
  C<plat::SpinButton>(&tab, "SpinMaggiore")->clickUp();
  tab.conferma();
  EXPECT_EQ(msgs.texts().join('\n').toStdString(), "");
  const QStringList after = Stored();
  // The rows are compared by position below, which holds only while none is added or removed.
  ASSERT_EQ(after.size(), before.size());
  QStringList changed;
  // Keeps the part before the colon, so a failure names the rows that changed as account/id.
  for (qsizetype i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) changed << after[i].section(':', 0, 0);
  EXPECT_EQ(changed.join(" ").toStdString(), "100/905");
  // The pattern is anchored and takes in the colon, so it picks this one row. With no match,
  // value(0) gives an empty text and the checks below fail without a crash.
  const QString mine = after.filter(QRegularExpression("^100/905:")).value(0);
  // The bars on both sides make the match cover whole values: "|MAX_VALUE_ALERT=1|" would not be
  // found in a row holding 10.
  EXPECT_TRUE(mine.contains("|DA_GG_MESE=01/11|A_GG_MESE=28/02|")) << mine.toStdString();
  EXPECT_TRUE(mine.contains("|MAX_VALUE_ALERT=1|")) << mine.toStdString();
  EXPECT_TRUE(mine.contains("|NOME=S905|UM=C|MIN_VALUE_ALERT=1|")) << mine.toStdString();
  EXPECT_TRUE(mine.contains("|NOME_IN_DATA_SERIES=soilmoisture")) << mine.toStdString();
}

// A value its column cannot hold is refused with the field's name before
// anything of the rule is written, the person's other edits included.
TEST_F(SensorRulesOwnerTest, AValuePastItsColumnIsRefusedWithNothingOfTheRuleWritten) {
  // Each value is just past its column or clearly beyond it: 129 characters for 128, 17 for 16,
  // fifteen zeros where fourteen whole digits fit, 10 characters for 5. The name is made of è, two
  // bytes in UTF-8, and the message still says 129, so the limit counts characters and not bytes.
  const struct {
    const char* column;
    QVariant value;
    const char* message;
  } cases[] = {
      {"NOME", QString(129, QChar(u'è')),
       "Il campo Sensore accetta al massimo 128 caratteri (ne sono stati scritti 129): nulla è stato salvato"},
      {"UM", "gradi centigradi.",
       "Il campo Unità di Misura accetta al massimo 16 caratteri (ne sono stati scritti 17): nulla è stato salvato"},
      {"MIN_VALUE_ALERT", 1e15,
       "Il campo Minore di accetta numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo 4 "
       "decimali (è stato scritto 1.000.000.000.000.000): nulla è stato salvato"},
      {"DA_GG_MESE", "01/03/2026",
       "Il campo Da Data accetta al massimo 5 caratteri (ne sono stati scritti 10): nulla è stato salvato"},
  };
  // One snapshot serves all the cases, because no refusal may change a row.
  const QStringList before = Stored();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    AlertSensoriTab tab;
    DbQuery& q = tab.regole();
    ASSERT_TRUE(q.Locate("ID", 901));
    tab.loadImgSensori();
    // A valid edit goes along with the bad value, to show that it isn't stored on its own.
    C<QCheckBox>(&tab, "cbChiamataSens")->click();
    // Set on the field itself and not through the panel, so the refusal has to come from the save.
    q.FieldByName(c.column).setValue(c.value);
    msgs.clear();
    tab.conferma();
    EXPECT_EQ(msgs.last().toStdString(), ("Errore " + QString::fromUtf8(c.message)).toStdString());
    tab.annulla();
    EXPECT_EQ(Text(Stored()), Text(before));
  }
}

namespace {

// The types tab saving through the types' owner, while another computer works
// on the same database.
class AlertTypesOwnerTest : public SensorRulesOwnerTest {
 protected:
  // Every type of every account, "account/id: columns", as the other computer reads them.
  QStringList Types() {
    QStringList out;
    QSqlQuery q(other->db());
    other->db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM TIPO_ALERT ORDER BY ACCOUNT, ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
      out << q.value(rec.indexOf("ACCOUNT")).toString() + "/" + q.value(rec.indexOf("ID")).toString() + ": " +
                 cols.join('|');
    }
    other->db().commit();
    return out;
  }
  // Gives the rows of the later snapshot that aren't found word for word in the earlier one, so
  // both edited and new rows. A deleted row leaves no trace here; the tests that must notice one
  // compare the whole snapshots.
  static QStringList Changed(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (const QString& r : after)
      if (!before.contains(r)) out << r;
    return out;
  }
};

}  // namespace

// The same rule as for the sensors, with a deletion added: a type changed after it was read may
// not be deleted either, since the person would be removing something they haven't seen.
TEST_F(AlertTypesOwnerTest, ATypeAnotherUserChangedOrDeletedIsNotOverwritten) {
  const struct {
    const char* name;
    const char* otherUser;
    plat::RowChanged::Kind kind;
    plat::RowChanged::Action action;
  } cases[] = {
      {"saved after a change", "UPDATE TIPO_ALERT SET GG_PRIMA = 3 WHERE ID = 1071", plat::RowChanged::Changed,
       plat::RowChanged::Saving},
      {"saved after a deletion", "DELETE FROM TIPO_ALERT WHERE ID = 1071", plat::RowChanged::Deleted,
       plat::RowChanged::Saving},
      {"deleted after a change", "UPDATE TIPO_ALERT SET SEND_MSG1 = 'TRUE' WHERE ID = 1071", plat::RowChanged::Changed,
       plat::RowChanged::Deleting},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The earlier case leaves 1071 changed or gone, so each one deletes it and puts it back with
    // known values.
    testsupport::Exec(*other, "DELETE FROM TIPO_ALERT WHERE ID = 1071");
    testsupport::Exec(*other, "INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME, TABELLA, GG_PRIMA, SEND_MAIL1)"
                              " VALUES (1071, 100, 'BOLLO', 'ALERT', 10, 'TRUE')");
    AlertTipiTab tab;
    DbQuery& q = data->Q("SQLTipoAlert");
    // The query belongs to data and not to the tab, so it carries on from one case to the next. It
    // is read again here so that it holds the row just put back; otherwise the conflict would come
    // from the set-up and not from the other user's write.
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", 1071));
    // Only a save needs an open edit. The deletion starts from a row that is merely being looked
    // at.
    if (c.action == plat::RowChanged::Saving) {
      C<QCheckBox>(&tab, "cbMail2")->click();
      ASSERT_EQ(q.state(), DbQuery::dsEdit);
    }
    testsupport::Exec(*other, c.otherUser);
    const QStringList theirs = Types();
    msgs.clear();
    if (c.action == plat::RowChanged::Saving) {
      tab.conferma();
    } else {
      // The person confirms the deletion, so it is the check against the stored row that stops it,
      // not the answer.
      msgs.dialogAnswers << plat::mbYes;
      C<DbNavigator>(&tab, "dbNavTipoAlert")->BtnClick(DbNavigator::nbDelete);
    }
    EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(c.kind, c.action))) << msgs.last().toStdString();
    EXPECT_EQ(Text(Types()), Text(theirs));
    tab.annulla();
  }
}

// A saved type is its own row of the account: an edited one changes only its
// row, a new one adds one row, a name past its column is refused with nothing
// written; the other account's types stay as they were.
TEST_F(AlertTypesOwnerTest, ASavedTypeIsItsOwnRowOfTheAccount) {
  AlertTipiTab tab;
  DbQuery& q = data->Q("SQLTipoAlert");
  QStringList before = Types();
  ASSERT_TRUE(q.Locate("ID", 1071));
  // One step takes the days from 10 to 20.
  C<plat::SpinButton>(&tab, "SpinGGPrima")->clickUp();
  tab.conferma();
  EXPECT_EQ(msgs.texts().join('\n').toStdString(), "");
  QStringList changed = Changed(before, Types());
  // Stops here unless there is exactly one row, because changed[0] is read next.
  ASSERT_EQ(changed.size(), 1) << Text(changed);
  EXPECT_TRUE(changed[0].startsWith("100/1071: ") && changed[0].contains("|GG_PRIMA=20|")) << Text(changed);

  const struct {
    const char* name;
    QString nome;
    int added;
  } cases[] = {{"a name past its column", QString(129, 'X'), 0}, {"a new type", "REVISIONE CALDAIA", 1}};
  // The refused name comes first. Its insertion is dropped with annulla, so the next pass begins a
  // new row and not a second try at the same one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    before = Types();
    msgs.clear();
    C<DbNavigator>(&tab, "dbNavTipoAlert")->BtnClick(DbNavigator::nbInsert);
    // The id is given as soon as the insertion starts, and the stored row must carry the same one.
    const int id = q.FieldByName("ID").asInteger();
    reg::SetField(q, "NOME", c.nome);
    reg::SetField(q, "GG_PRIMA", 15);
    auto* tabella = C<QComboBox>(&tab, "cbTabellaTA");
    tabella->setCurrentIndex(tabella->findText("ATTREZZATURE"));
    emit tabella->activated(tabella->currentIndex());
    tab.conferma();
    changed = Changed(before, Types());
    ASSERT_EQ(changed.size(), c.added) << Text(changed);
    if (c.added) {
      EXPECT_EQ(msgs.texts().join('\n').toStdString(), "");
      EXPECT_TRUE(changed[0].startsWith(QString("100/%1: ").arg(id))) << Text(changed);
      EXPECT_TRUE(changed[0].contains("|NOME=REVISIONE CALDAIA|TABELLA=ATTREZZATURE|GG_PRIMA=15|")) << Text(changed);
    } else {
      EXPECT_TRUE(msgs.last().contains("Il campo Descrizione accetta al massimo 128 caratteri")) << msgs.last().toStdString();
      EXPECT_EQ(Text(Types()), Text(before));
      tab.annulla();
    }
  }
  // The other account's type is compared with all its columns, nulls included, so a write to any
  // of them would show.
  EXPECT_TRUE(Types().contains("200/1300: ID=1300|ACCOUNT=200|NOME=ALTRUI|TABELLA=ALERT|GG_PRIMA=10|GG_ULTIMO_ALERT=NULL|"
                               "SEND_MAIL1=TRUE|SEND_MSG1=NULL|SEND_MAIL2=NULL|SEND_MSG2=NULL|SEND_CALL=NULL"));
}

// A new type refused keeps what was typed, in its edits and in the list,
// each refusal naming the caption the person reads; put right, it is stored
// whole, as the other computer reads it.
TEST_F(AlertTypesOwnerTest, ARefusedNewTypeStaysAsTypedUntilPutRight) {
  AlertTipiTab tab;
  tab.show();
  DbQuery& q = data->Q("SQLTipoAlert");
  const QStringList before = Types();
  auto* nav = C<DbNavigator>(&tab, "dbNavTipoAlert");
  auto* grid = C<plat::DbGrid>(&tab, "dbgTipoAlert");
  auto* nome = C<QLineEdit>(&tab, "eNomeTA");
  auto* gg = C<QLineEdit>(&tab, "eGGPrima");
  auto* conferma = C<QPushButton>(&tab, "btConfermaTA");
  // Selects the old text first, so that typing replaces it and isn't added to it.
  auto type = [](QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  nav->BtnClick(DbNavigator::nbInsert);
  const int id = q.FieldByName("ID").asInteger();
  // Counted once the insertion has begun, so the new row is included. A refusal may neither remove
  // it from the list nor add another.
  const int rows = grid->model()->rowCount();
  const QString longName(129, 'X');
  type(nome, longName);
  // Too large for a 32-bit integer, whose highest value is 2147483647. The refusal has to quote it
  // as typed.
  type(gg, "99999999999");
  auto* tabella = C<QComboBox>(&tab, "cbTabellaTA");
  tabella->setCurrentIndex(tabella->findText("ATTREZZATURE"));
  emit tabella->activated(tabella->currentIndex());

  // Both mistakes are there from the start, but the days are refused first and alone. Once they
  // are put right, the next click brings up the name.
  const struct {
    const char* step;
    std::function<void()> putRight;
    QString message;
  } refusals[] = {
      {"days past their column", [] {},
       QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Primo Avviso quanti gg Prima: accetta numeri "
                         "interi da -2.147.483.648 a 2.147.483.647 (è stato scritto 99999999999)\r\n")},
      {"a name past its column", [&] { type(gg, "15"); },
       QString::fromUtf8("Errore Il campo Descrizione accetta al massimo 128 caratteri (ne sono stati scritti 129): "
                         "nulla è stato salvato")},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.step);
    r.putRight();
    msgs.clear();
    msgs.dialogAnswers << plat::mbOK;
    QTest::mouseClick(conferma, Qt::LeftButton);
    // Compares the whole list of messages, so a second message beside the expected one would fail
    // too.
    EXPECT_EQ(msgs.texts(), QStringList{r.message});
    EXPECT_EQ(Text(Types()), Text(before));
    EXPECT_EQ(q.state(), DbQuery::dsInsert);
    EXPECT_EQ(q.FieldByName("ID").asInteger(), id);
    EXPECT_EQ(nome->text(), longName);
    EXPECT_EQ(grid->model()->rowCount(), rows);
    // Reads the first column of the grid's current row, which must show the refused name just as
    // the edit does.
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), longName);
  }
  // The days put right before the second refusal are kept through it, so the person has only the
  // name left to correct.
  EXPECT_EQ(gg->text(), "15");

  type(nome, "REVISIONE CALDAIA");
  msgs.clear();
  // The third click on the same insertion: it must store one row, with the id given at the start.
  QTest::mouseClick(conferma, Qt::LeftButton);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  const QStringList added = Changed(before, Types());
  ASSERT_EQ(added.size(), 1) << Text(added);
  EXPECT_TRUE(added[0].startsWith(QString("100/%1: ").arg(id))) << Text(added);
  EXPECT_TRUE(added[0].contains("|NOME=REVISIONE CALDAIA|TABELLA=ATTREZZATURE|GG_PRIMA=15|")) << Text(added);
}
