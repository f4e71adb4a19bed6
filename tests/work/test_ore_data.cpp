// Hours rows written, totalled and deleted on a copy of the main template, two accounts.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QTime>
#include <vector>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "HoursList.h"
#include "IndexStatistics.h"
#include "OreData.h"
#include "OreRules.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Each test saves hours entries through the ore functions and then reads the tables back with
// plain SQL, so what was stored is checked apart from the code that stored it. The entry carries
// no account: the global AccountUtente decides whose rows are written, totalled or deleted, and a
// test that switches it must set it back before going on. Employee entries land in ORE_OPERATORI,
// contractor entries in LAVORAZIONI. SaveHours answers with an empty string on success and with
// the message for the user otherwise, which is why the tests compare strings.
class OreDataTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // Place 7 belongs to account 100 and place 8 to account 200, with different names, so a name
    // taken from the wrong account would show in NOME_LUOGHI.
    for (int acc : {100, 200})
      seed::Add(main(), seed::Place{.id = acc == 100 ? 7 : 8, .account = acc,
          .name = acc == 100 ? "CASCINA" : "ALTRO", .shortName = "L"});
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  // The condition is pasted into the SQL as it stands, and the default counts the rows of every
  // account. A test that wrote for both accounts has to name the one it means.
  int Count(const QString& table, const QString& where = "TRUE") {
    return Value("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
  }
  // The baseline entry: 08:00-12:00 and 13:00-17:00 make 8 hours for each of 3 persons. The first
  // rate is typed with a decimal comma, as a user would, so the parsing is exercised too. Other
  // tests change a field or two of this copy, and changing a time, a rate or the persons here
  // alters the figures they expect.
  static ore::HoursEntry Employee() {
    ore::HoursEntry e;
    e.chi = 10;
    e.aziendaCheEsegue = 3;
    e.aziendaDove = 4;
    e.tipoLavo = 110;
    e.day = QDate(2026, 3, 5);
    e.in = "08:00";
    e.out = "12:00";
    e.in2 = "13:00";
    e.out2 = "17:00";
    e.persons = 3;
    e.rate1 = "12,50";
    e.rate2 = "9";
    e.raggruppa = "L000001";
    e.luoghi = {7};
    e.poderi = {12};
    e.appezzamenti = {21, 22};
    return e;
  }
  // Starts from the employee entry and so keeps its day, place, plot and plots' parent. The person
  // and the executing firm are the same id here, and the single pair 08:00-14:00 gives 6 hours.
  static ore::HoursEntry Contractor() {
    ore::HoursEntry e = Employee();
    e.contractors = true;
    e.chi = e.aziendaCheEsegue = 30;
    e.in2 = e.out2 = "";
    e.in = "08:00";
    e.out = "14:00";
    e.persons = 1;
    e.rate1 = "80";
    e.rate2 = "40";
    return e;
  }
};

// Checks one saved row column by column, then a second row whose afternoon pair is empty.
TEST_F(OreDataTest, EmployeeRowHoldsEveryColumn) {
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  ASSERT_EQ(Count("ORE_OPERATORI"), 1);
  auto v = [&](const char* col) { return Value(QString("SELECT ") + col + " FROM ORE_OPERATORI"); };
  EXPECT_EQ(v("ORE_GIORNO_TOT").toTime(), QTime(8, 0));
  // 8 hours at 12.50 make 100.00, and the next line's 8 hours at 9 make 72.00. These are the
  // figures of one person; the ALL_TOT columns further down multiply them by the 3 persons.
  EXPECT_DOUBLE_EQ(v("COSTO_GG").toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(v("RETRIBUZIONE_GG").toDouble(), 72.0);
  EXPECT_DOUBLE_EQ(v("COSTO_ORA").toDouble(), 12.5);
  // 3 persons at 8 hours make exactly 24:00, a value QTime cannot hold. The crew's total is
  // therefore stored as text, once as hours and minutes and once with the days in front,
  // 1.00:00:00.
  EXPECT_EQ(v("ORE_GIORNO_ALL_TOT_S").toString(), "24:00");
  EXPECT_EQ(v("ORE_GIORNO_ALL_TOT_DT").toString(), "1.00:00:00");
  // 100.00 for each of 3 persons, and 72.00 for each on the next line.
  EXPECT_DOUBLE_EQ(v("COSTO_GG_ALL_TOT").toDouble(), 300.0);
  EXPECT_DOUBLE_EQ(v("RETRIBUZIONE_GG_ALL_TOT").toDouble(), 216.0);
  EXPECT_EQ(v("NOTE").toString(), "EUF|UUF");
  EXPECT_EQ(v("LAVO_RAGGRUPPAMENTO").toString(), "L000001");
  // Ids are padded to four digits and joined with commas, so plots 21 and 22 become 0021,0022. The
  // APPEZZAMENTI and LUOGHI columns hold how many ids there are, not the ids.
  EXPECT_EQ(v("LUOGHI_IDS").toString(), "0007");
  EXPECT_EQ(v("APPEZZAMENTI_IDS").toString(), "0021,0022");
  EXPECT_EQ(v("APPEZZAMENTI").toInt(), 2);
  EXPECT_EQ(v("LUOGHI").toInt(), 1);
  EXPECT_EQ(v("NOME_LUOGHI").toString(), "CASCINA");
  EXPECT_EQ(v("AZIENDA_CHE_ESEGUE").toInt(), 3);
  EXPECT_EQ(v("OPERATORI").toInt(), 3);
  EXPECT_EQ(v("ACCOUNT").toInt(), 100);

  ore::HoursEntry one = Employee();
  one.in2 = one.out2 = "";
  // The day has to change: the duplicate check looks at the first pair of times and not at the
  // second, so on 5 March this entry would be refused as a repeat of the one above.
  one.day = QDate(2026, 3, 6);
  ASSERT_EQ(ore::SaveHours(one), "");
  // An empty pair must reach the table as NULL. Stored as 00:00 it would read as a real entry and
  // exit at midnight.
  EXPECT_EQ(Count("ORE_OPERATORI", "ORA_IN2 IS NULL AND ORA_OUT2 IS NULL AND DATA = '2026-03-06'"), 1);
}

TEST_F(OreDataTest, ContractorRowHoldsPricesAndEmptyResources) {
  // A contractor row is already there with GG_PREV set. The test reads the new row by excluding id
  // 500, and at the end checks that neither row took the other's value.
  workseed::ContractorDay(100, {{"ID", 500}, {"GG_PREV", 3}});
  ASSERT_EQ(ore::SaveHours(Contractor()), "");
  const QString w = " FROM LAVORAZIONI WHERE ID <> 500";
  auto v = [&](const char* col) { return Value(QString("SELECT ") + col + w); };
  // 6 hours at 80 make 480, and 6 hours at 40 make 240 on the next line.
  EXPECT_DOUBLE_EQ(v("PREZZO_HA_GG").toDouble(), 480.0);
  EXPECT_DOUBLE_EQ(v("PREZZO_ORA_GG").toDouble(), 240.0);
  // The day of typing and the day of the work are separate columns: the first is today, the second
  // comes from the entry.
  EXPECT_EQ(v("DATA_INS").toDate(), QDate::currentDate());
  EXPECT_EQ(v("DATA_ESEC_PREVISTA").toDate(), QDate(2026, 3, 5));
  for (const char* c : {"OPERATORE_IDS", "TRATTRICE_IDS", "ATTREZZATURA_IDS", "PRODOTTI_IDS", "RAGGRUPPAMENTO"})
    EXPECT_EQ(v(c).toString(), "") << c;
  for (const char* c : {"TRATTRICE", "ATTREZZATURA", "PRODOTTI"}) EXPECT_EQ(v(c).toInt(), 0) << c;
  EXPECT_TRUE(v("GG_PREV").isNull());
  EXPECT_EQ(Value("SELECT GG_PREV FROM LAVORAZIONI WHERE ID = 500").toInt(), 3);
}

// Some cases break two rules at once to pin the order of the checks. The first lacks both operator
// and entry time and must get the operator message; the third lacks both exit time and plots and
// must get the message about hours. The last has pairs of 13 and 12 hours, 25 in all.
TEST_F(OreDataTest, RefusalsInOrderWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(ore::HoursEntry&)> spoil;
    const char* message;
  } cases[] = {
      {"no operator", [](ore::HoursEntry& e) { e.chi = 0; e.in = ""; },
       "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile."},
      {"no type", [](ore::HoursEntry& e) { e.tipoLavo = 0; },
       "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile."},
      {"no times", [](ore::HoursEntry& e) { e.out = ""; e.appezzamenti = {}; },
       "Non sono state inserite ORE\n\rInserimento Impossibile."},
      {"no plots", [](ore::HoursEntry& e) { e.appezzamenti = {}; },
       "Non è stato selezionato nessun APPEZZAMENTO\n\rInserimento Impossibile."},
      {"25 hours", [](ore::HoursEntry& e) { e.in = "00:00"; e.out = "13:00"; e.in2 = "11:00"; e.out2 = "23:00"; },
       "Il totale delle ore del giorno deve essere inferiore a 24:00\r\nInserimento Impossibile."},
  };
  for (const Case& c : cases) {
    // A fresh entry for each case, so that one case's damage does not carry into the next.
    ore::HoursEntry e = Employee();
    c.spoil(e);
    EXPECT_EQ(ore::SaveHours(e), c.message) << c.what;
  }
  EXPECT_EQ(Count("ORE_OPERATORI"), 0);
}

// The group text is too long for its column, so the entry passes the checks made beforehand and
// fails in the database itself. The message begins with INSERIMENTO or MODIFICA according to
// whether a row id was given.
TEST_F(OreDataTest, ADatabaseErrorIsReportedAndLeavesNoRow) {
  ore::HoursEntry e = Employee();
  e.raggruppa = QString(40, 'L');  // longer than the column
  const QString msg = ore::SaveHours(e);
  EXPECT_TRUE(msg.startsWith("INSERIMENTO: Errore  inserimento ORE \r\n")) << msg.toStdString();
  EXPECT_EQ(Count("ORE_OPERATORI"), 0);
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  const int id = Value("SELECT ID FROM ORE_OPERATORI").toInt();
  // The day and times are those of the row being modified, yet the call gets as far as the
  // database error: a row does not count as a duplicate of itself.
  EXPECT_TRUE(ore::SaveHours(e, id).startsWith("MODIFICA: Errore  inserimento ORE \r\n"));
  // The failed update left the earlier group in place.
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI").toString(), "L000001");
}

// An entry is a duplicate when the same account already holds its first entry and exit time for
// that person and day.
TEST_F(OreDataTest, DuplicateIsCheckedInTheDatabaseOfTheAccount) {
  // account 200's identical row is no duplicate
  AccountUtente = 200;
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  AccountUtente = 100;
  ASSERT_EQ(ore::SaveHours(Employee()), "");
  EXPECT_EQ(ore::SaveHours(Employee()),
            "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'");
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100"), 1);
  ore::HoursEntry other = Employee();
  other.out2 = "18:00";  // a different second pair is still the same entry and exit
  EXPECT_NE(ore::SaveHours(other), "");
  // Moving the first exit from 12:00 to 12:30 is enough to make it a new entry, whereas the
  // changed second exit above was not.
  other.out = "12:30";
  EXPECT_EQ(ore::SaveHours(other), "");
}

// NOTE has two halves, and XXX marks one not yet filled. One save fills one half: the left if it
// is XXX, otherwise the right, and a half already filled stays as it was. Row 1 goes from EAP|XXX
// to EAP|UUX in one save; row 2 needs two, XXX|XXX to EUX|XXX to EUX|UUX.
TEST_F(OreDataTest, ModifyFollowsTheNoteRuleAndLeavesOtherAccounts) {
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"DATA", "2026-03-05"}, {"ORA_IN", "08:00"},
      {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"DATA", "2026-03-05"}, {"ORA_IN", "08:00"},
      {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "XXX|XXX"}, {"OPERATORI", 1}});
  workseed::Hours(200, {{"ID", 3}, {"OPERATORE", 10}, {"DATA", "2026-03-05"}, {"ORA_IN", "08:00"},
      {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "XXX|XXX"}, {"OPERATORI", 1}});
  ore::HoursEntry e = Employee();
  e.in2 = e.out2 = "";
  e.in = "08:00";
  e.out = "17:30";
  e.persons = 1;
  ASSERT_EQ(ore::SaveHours(e, 1), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 1").toString(), "EAP|UUX");
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(17, 30));
  // 08:00 to 17:30 is 9:30, and 9.5 hours at 12.50 make the 118.75 of the next line. The seeded
  // total of 00:00 is worked out again, not kept.
  EXPECT_EQ(Value("SELECT ORE_GIORNO_TOT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(9, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE ID = 1").toDouble(), 118.75);
  // Row 1's day and times again would count them twice.
  EXPECT_EQ(ore::SaveHours(e, 2), ore::kDuplicateModify);
  // The refused save must not advance the note either.
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 2").toString(), "XXX|XXX");
  e.out = "17:00";
  ASSERT_EQ(ore::SaveHours(e, 2), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 2").toString(), "EUX|XXX");
  // The same values saved again on the same row are accepted, and this second save fills the right
  // half.
  ASSERT_EQ(ore::SaveHours(e, 2), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 2").toString(), "EUX|UUX");
  // An imported row without group keeps none; a typed group is stored.
  e.raggruppa.clear();
  // The exit must move away from 17:00, because row 2 now holds 08:00-17:00 on this day and row 1
  // would be refused as its duplicate.
  e.out = "16:00";
  ASSERT_EQ(ore::SaveHours(e, 1), "");
  EXPECT_TRUE(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI WHERE ID = 1").isNull());
  e.raggruppa = "L000002";
  e.out = "15:00";
  ASSERT_EQ(ore::SaveHours(e, 1), "");
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI WHERE ID = 1").toString(), "L000002");
  // another account's row is not found
  EXPECT_NE(ore::SaveHours(e, 3), "");
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 3").toString(), "XXX|XXX");
  EXPECT_TRUE(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 3").isNull());
}

// In March, account 100 has 8:00, 8:30 and 7:45, which make 24:15. The April row and the row of
// account 200 are there to be left out, and the latter shares its day, operator and times with the
// first row.
TEST_F(OreDataTest, TotalsAndDeleteStayInTheAccount) {
  struct Row {
    int account, operatore, tipo;
    QDate day;
    const char* in;
    const char* out;
    int persons;
  } rows[] = {
      {100, 10, 110, QDate(2026, 3, 2), "08:00", "16:00", 1},
      {100, 10, 110, QDate(2026, 3, 3), "08:00", "16:30", 1},
      {100, 11, 952, QDate(2026, 3, 4), "08:00", "15:45", 1},
      {100, 10, 110, QDate(2026, 4, 1), "08:00", "16:00", 1},  // other month
      {200, 10, 110, QDate(2026, 3, 2), "08:00", "16:00", 20},
  };
  for (const Row& r : rows) {
    // Set before the save, since the entry itself has no field for the account.
    AccountUtente = r.account;
    ore::HoursEntry e = Employee();
    e.chi = r.operatore;
    e.tipoLavo = r.tipo;
    e.day = r.day;
    e.in = r.in;
    e.out = r.out;
    e.in2 = e.out2 = "";
    e.persons = r.persons;
    ASSERT_EQ(ore::SaveHours(e), "");
  }
  AccountUtente = 100;
  // the editor stops at 20 persons, an imported row may stand for more
  Exec(main(), "UPDATE ORE_OPERATORI SET OPERATORI = 30, ORE_GIORNO_ALL_TOT_DT = '10.00:00:00' WHERE ACCOUNT = 200");
  const QDate from(2026, 3, 1), to(2026, 3, 31);
  // Formats by hand from the minutes, because totals go past 24 hours. An id of 0 means every
  // person, and an empty kind every type of work.
  auto hours = [&](int chi, const QString& kind) {
    const ore::HoursTotals t = ore::LoadHoursTotals(false, chi, from, to, kind);
    return QStringLiteral("%1:%2").arg(t.minutes / 60, 2, 10, QChar('0')).arg(t.minutes % 60, 2, 10, QChar('0'));
  };
  EXPECT_EQ(hours(0, ""), "24:15");
  EXPECT_EQ(hours(10, ""), "16:30");
  // Only the row of type 952 falls under FER; the two March rows of type 110 fall under LAV and
  // make 8:00 + 8:30 = 16:30.
  EXPECT_EQ(hours(0, "FER"), "07:45");
  EXPECT_EQ(hours(0, "LAV"), "16:30");
  // 16.5 hours at 12.50 make 206.25.
  EXPECT_DOUBLE_EQ(ore::LoadHoursTotals(false, 10, from, to, "").first, 206.25);
  AccountUtente = 200;
  // The total follows the stored crew text, 10 days or 240 hours, and not the row's clock times of
  // 08:00-16:00.
  EXPECT_EQ(hours(0, ""), "240:00");
  AccountUtente = 100;

  const int id200 = Value("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 200").toInt();
  // Run as account 100, so a row id of account 200 is refused with false and the row stays.
  EXPECT_FALSE(ore::DeleteHours(false, id200));
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 200"), 1);
  const int id = Value("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND TIPOLAVO = 952").toInt();
  EXPECT_TRUE(ore::DeleteHours(false, id));
  // 24:15 less the deleted 7:45.
  EXPECT_EQ(hours(0, ""), "16:30");
}

}  // namespace

namespace {

// The hours tab reads its rows once: the month's totals come from the rows it
// holds, its kind and origin (and a narrower person or period) filter them in
// memory. The figures and the rows listed are those of the statements they
// replace: the totals' own (LoadHoursTotals, every origin, rows of a missing
// person too) and the list's own with the filter.
TEST_F(OreDataTest, TotalsAndListFromTheRowsHeldAreThoseOfTheirStatements) {
  // Operators 10 and 11 and firm 30 get a record; operator 12 and firm 31, used in the rows below,
  // do not. Their rows count in the totals but must not appear in the list.
  for (int op : {10, 11}) seed::Add(main(), seed::Operator{.id = op, .account = 100, .name = QString("OP%1").arg(op)});
  seed::Add(main(), seed::Company{.id = 30, .account = 100, .shortName = "TERZ", .kind = "TERZISTA"});
  struct Row {
    const char* table;
    int account, chi;
    QVariant tipo;
    QDate day;
    const char* hours;  // the crew's day, as stored
    double first, second;
    const char* note;
  } rows[] = {
      {"ORE_OPERATORI", 100, 10, 110, QDate(2026, 3, 2), "08:00", 100.10, 80.05, "EUF|UUF"},
      {"ORE_OPERATORI", 100, 10, 110, QDate(2026, 3, 2), "01:30", 0.20, 0.15, "EAP|UAP"},
      {"ORE_OPERATORI", 100, 11, 952, QDate(2026, 3, 3), "07:45", 62.35, 50.01, "EUX|UUX"},
      {"ORE_OPERATORI", 100, 11, 950, QDate(2026, 3, 31), "16:30", 0.10, 0.10, "EUF|UUF"},
      {"ORE_OPERATORI", 100, 11, QVariant(), QDate(2026, 3, 15), "02:00", 10.05, 5.05, "EMA|UMA"},
      {"ORE_OPERATORI", 100, 12, 110, QDate(2026, 3, 4), "03:15", 33.33, 22.22, "EUF|UUF"},  // no such operator
      {"ORE_OPERATORI", 100, 10, 110, QDate(2026, 4, 1), "08:00", 1000, 1000, "EUF|UUF"},    // next month
      {"ORE_OPERATORI", 200, 10, 110, QDate(2026, 3, 2), "10.00:00:00", 5000, 5000, "EUF|UUF"},
      {"LAVORAZIONI", 100, 30, 110, QDate(2026, 3, 5), "06:00", 80.10, 40.20, "EUF|UUF"},
      {"LAVORAZIONI", 100, 30, 952, QDate(2026, 3, 6), "1.02:00:00", 0.30, 0.45, "EAP|UAP"},
      {"LAVORAZIONI", 100, 31, 110, QDate(2026, 3, 7), "04:00", 9.99, 9.99, "EUF|UUF"},  // no such firm
  };
  int id = 900;
  for (const Row& r : rows) {
    // The two tables differ in the names of the person, day and amount columns, so the table name
    // picks all of them. The rows go in by plain SQL because the test needs stored values, such as
    // a missing type or person, of its own choosing.
    const bool emp = QString(r.table) == "ORE_OPERATORI";
    Exec(main(),
         QString("INSERT INTO %1 (ID, ACCOUNT, %2, TIPOLAVO, %3, NOTE, ORA_IN, ORE_GIORNO_ALL_TOT_DT, %4) "
                 "VALUES (?, ?, ?, ?, ?, ?, '08:00', ?, ?, ?)")
             .arg(r.table, emp ? "OPERATORE" : "AZIENDA_CHE_ESEGUE", emp ? "DATA" : "DATA_ESEC_PREVISTA",
                  emp ? "COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT" : "PREZZO_HA_GG_ALL_TOT, PREZZO_ORA_GG_ALL_TOT"),
         {++id, r.account, r.chi, r.tipo, r.day, r.note, r.hours, r.first, r.second});
  }
  AccountUtente = 100;
  struct Case {
    bool contractors;
    int chi;
    QDate from, to;
    const char* kind;
    const char* origin;
  } cases[] = {
      {false, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), "", ""},
      {false, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), "LAV", ""},
      {false, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), "CAS", "UF"},
      {false, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), "", "AP"},
      {false, 10, QDate(2026, 3, 1), QDate(2026, 3, 31), "", ""},
      {false, 11, QDate(2026, 3, 3), QDate(2026, 3, 15), "", ""},
      {false, 0, QDate(2026, 3, 2), QDate(2026, 4, 30), "FER", "UX"},
      {true, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), "", ""},
      {true, 30, QDate(2026, 3, 6), QDate(2026, 3, 31), "", "AP"},
  };
  auto ids = [](const std::vector<ore::HoursRow>& rs) {
    QList<int> out;
    for (const ore::HoursRow& r : rs) out << r.id;
    return out;
  };
  // Both totals are compared as the text the user would see, so a difference too small to show
  // does not fail the test.
  auto shown = [](const ore::HoursTotals& t) {
    return (ore::TotalHoursText(t.minutes) + " " + ftos(t.first) + " " + ftos(t.second)).toStdString();
  };
  const ore::HoursFilter month{false, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}};
  // With true the rows of a missing person are loaded as well, marked as not listed, so that the
  // totals can count them.
  const std::vector<ore::HoursRow> monthRows = ore::LoadHoursRows(month, true);
  for (const Case& c : cases) {
    const ore::HoursFilter f{c.contractors, c.chi, c.from, c.to, c.kind, c.origin};
    SCOPED_TRACE(QString("%1 %2 %3..%4 %5 %6")
                     .arg(c.contractors).arg(c.chi).arg(c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate),
                                                        c.kind, c.origin).toStdString());
    const std::vector<ore::HoursRow> held = ore::LoadHoursRows(ore::ReadFilter(f), true);
    // The statement for the totals takes no origin, so TotalsOf has to ignore the one in the
    // filter: the AP case must give the same figures as the case without origin.
    EXPECT_EQ(shown(ore::TotalsOf(held, f)),
              shown(ore::LoadHoursTotals(c.contractors, c.chi, c.from, c.to, c.contractors ? "" : c.kind)));
    std::vector<ore::HoursRow> listed;
    for (const ore::HoursRow& r : held)
      if (r.listed && ore::Matches(r, f, true)) listed.push_back(r);
    // The ids are compared as ordered lists, so the filtered rows must also come in the order of
    // the list's own statement.
    EXPECT_EQ(ids(listed), ids(ore::LoadHoursRows(f)));
    // The month's rows, held, serve a narrower filter alike.
    if (ore::Holds(month, f)) {
      // For example operator 11 from 3 to 15 March, taken out of the month's rows: 7:45 + 2:00 =
      // 9:45, with the row of 31 March left out.
      EXPECT_EQ(shown(ore::TotalsOf(monthRows, f)), shown(ore::TotalsOf(held, f)));
    }
  }
  // The figures themselves: the cents added as decimals, the missing operator's row counted.
  EXPECT_EQ(shown(ore::TotalsOf(monthRows, month)), "39:00 206,13 157,58");
  // Rows held cannot serve a longer period, the other table or, when read for one person,
  // everybody. Answering true in such a case would show totals with rows missing.
  EXPECT_FALSE(ore::Holds(month, {false, 0, QDate(2026, 3, 1), QDate(2026, 4, 1), {}, {}}));
  EXPECT_FALSE(ore::Holds(month, {true, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}}));
  EXPECT_FALSE(ore::Holds(ore::ReadFilter({false, 10, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}}),
                          {false, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}}));
}

}  // namespace

namespace {

// The rows come by day from the statement; within a day they keep the order
// the list has always had: an employee's by operator, then the latest entry
// first with no entry last; a contractor's by row.
TEST_F(OreDataTest, EachDayKeepsTheListsOrder) {
  for (int op : {10, 11, 12}) seed::Add(main(), seed::Operator{.id = op, .account = 100, .name = QString("OP%1").arg(op)});
  for (int az : {30, 31}) seed::Add(main(), seed::Company{.id = az, .account = 100, .shortName = "T", .kind = "TERZISTA"});
  struct Row {
    int id, chi;
    QDate day;
    QVariant in;
  } rows[] = {
      {901, 12, QDate(2026, 3, 2), QTime(8, 0)},  {902, 10, QDate(2026, 3, 2), QTime(7, 0)},
      {903, 10, QDate(2026, 3, 2), QVariant()},   {904, 11, QDate(2026, 3, 3), QTime(6, 0)},
      {905, 10, QDate(2026, 3, 2), QTime(14, 0)}, {906, 11, QDate(2026, 3, 3), QTime(13, 0)},
      {907, 12, QDate(2026, 3, 1), QTime(9, 0)},  {908, 10, QDate(2026, 3, 3), QVariant()},
  };
  for (const Row& r : rows) {
    Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, ORA_IN) VALUES (?, 100, ?, ?, ?)",
         {r.id, r.chi, r.day, r.in});
    // The contractor ids run backwards, 901 becoming 99, so the order by id within a day is the
    // reverse of the order of insertion and the two cannot be confused.
    Exec(main(), "INSERT INTO LAVORAZIONI (ID, ACCOUNT, AZIENDA_CHE_ESEGUE, DATA_ESEC_PREVISTA, ORA_IN) "
                 "VALUES (?, 100, ?, ?, ?)",
         {1000 - r.id, r.chi < 11 ? 30 : 31, r.day, r.in});
  }
  AccountUtente = 100;
  auto sqlOrder = [&](const QString& sql) {
    QList<int> out;
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec(sql));
    while (q.next()) out << q.value(0).toInt();
    return out;
  };
  const QList<int> employees = sqlOrder("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100 ORDER BY DATA DESC, OPERATORE, ORA_IN DESC");
  const QList<int> contractors = sqlOrder("SELECT ID FROM LAVORAZIONI WHERE ACCOUNT = 100 ORDER BY DATA_ESEC_PREVISTA DESC, ID");
  // Makes sure all eight rows were read, since two empty lists would compare equal.
  ASSERT_EQ(employees.size(), 8);
  for (const bool terz : {false, true}) {
    SCOPED_TRACE(terz);
    const ore::HoursFilter f{terz, 0, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}};
    QList<int> compact, mapped;
    // The compact rows and the maps come from two loaders, and both must keep the same order.
    for (const ore::HoursRow& r : ore::LoadHoursRows(f)) compact << r.id;
    for (const QVariantMap& m : ore::LoadHoursList(f)) mapped << m.value("ID").toInt();
    EXPECT_EQ(compact, terz ? contractors : employees);
    EXPECT_EQ(mapped, terz ? contractors : employees);
  }
}

// An index made on a few rows keeps those rows' figures: with a season's rows
// since, the engine read the period by the narrow index on the day and sorted
// it all before the first row. With the statistics taken again it walks the
// index by day, and the list's latest rows come first.
TEST_F(OreDataTest, TheHoursListWalksItsIndexOnceTheStatisticsAreTakenAgain) {
  // Adds N rows in one statement, spread over 28 days from FIRST. 20000 rows give about 714 a day,
  // while the first call leaves only 2 rows on 2 days.
  const char* fill = R"(
EXECUTE BLOCK (N INTEGER = ?, FIRST DATE = ?) AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, TIPOLAVO)
    VALUES (100, 10, 3, 3, :FIRST + MOD(:I, 28), 110);
    I = I + 1;
  END
END)";
  Exec(main(), fill, {2, QDate(2026, 2, 1)});
  // Fixes the index's figures while the table has 2 rows. Firebird does not renew them as rows are
  // added, so the planner still relies on them after the next 20000.
  Exec(main(), "SET STATISTICS INDEX IDX_ORE_OPERATORI_GIORNI");
  Exec(main(), fill, {20000, QDate(2026, 3, 1)});
  ore::HoursFilter f;
  f.from = QDate(2026, 3, 1);
  f.to = QDate(2026, 3, 31);
  const QString sql = ore::HoursListStatement(f, true).sql;
  plat::DbConnection& conn = MDBData->FDConnection;
  // Only the plan is examined, so the test does not depend on how long the query takes. The sort
  // must be there at first, or its absence later would prove nothing.
  const QString before = testsupport::PlanOf(conn, sql);
  ASSERT_FALSE(before.isEmpty());
  EXPECT_TRUE(before.contains("SORT")) << before.toStdString();
  // As the program takes them: on an attachment of its own, the list's
  // attachment open meanwhile.
  {
    plat::DbConnection other("statistics");
    testsupport::ConnectLocal(other, conn.param("Database"));
    plat::DbTransaction tr(&other);
    tr.StartTransaction();
    RefreshIndexStatistics(other);
    // Committed, and the second attachment closed by the end of the block, before the plan is
    // asked for again on the first one.
    tr.Commit();
  }
  const QString after = testsupport::PlanOf(conn, sql);
  EXPECT_FALSE(after.contains("SORT")) << after.toStdString();
  // ORDER followed by the index name means the rows are read in index order, so the first ones can
  // be returned without reading the whole period.
  EXPECT_TRUE(after.contains("ORDER IDX_ORE_OPERATORI_GIORNI")) << after.toStdString();
}

}  // namespace

