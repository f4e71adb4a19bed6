// "Importa Ore da APP" of both attendance windows on a copied template with
// clockings of two accounts: the rows written, the clockings stamped, the
// filters, tolerances, failures and the messages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "AttendanceWindow.h"
#include "CFP.h"
#include "ClockImport.h"
#include "ClockImportData.h"
#include "DBData.h"
#include "DbQuery.h"
#include "MainRisorseUmane.h"
#include "Messages.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Terzisti.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Serves as the attendance code's "today" in the tests: clockings from this day on are not read,
// and it is the date written as the stamp. It lies after May, the range Import() asks for by
// default, so the ordinary cases are already past days.
const QDate kToday(2024, 6, 10);
const QDate kMon(2024, 5, 6);

// Fixture that seeds two accounts with the same registry data and drives a real window's import.
// Tests add clockings with ev(), run Import(), then compare whole tables through the text forms of
// Stamped() and Hours(), so an extra, missing or misplaced row fails as surely as a wrong value.
class ClockImportTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    // Must run before any window is used, since both the cut-off and the stamps depend on it.
    // Tests working on December nights call it again with a later date.
    FixAttendanceToday(kToday);
    for (int acc : {100, 200}) {
      // Account 200 repeats account 100's records with ids shifted by 1000: operator 1 becomes
      // 1001, user 40 becomes 1040, place 12 becomes 1012. A query that forgets the account would
      // therefore find plausible rows of the wrong one.
      const int o = acc == 100 ? 0 : 1000;
      // The app user is shifted along with the ids, but a null one stays null, because the
      // account's own firms have no app user. Contractors 31 and 32 point to users 41 and 42,
      // which point back to them.
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = name, .shortName = name,
            .kind = kind, .appUser = user.isNull() ? user : QVariant(user.toInt() + o)});
      };
      firm(7, "CASA", "PROPRIA", QVariant());
      firm(5, "VIGNA", "PROPRIA", QVariant());
      firm(31, "TERZOAPP", "TERZISTA", 41);
      firm(32, "TERZODUE", "TERZISTA", 42);
      auto user = [&](int id, const char* kind, int company) {
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = "U", .kind = kind, .company = company + o});
      };
      user(40, "OPERATORE", 7);
      // User 43 belongs to company 7 although BIANCHI, the operator tied to it, belongs to company
      // 5. This lets the filter test show that the employer filter goes by the operator's company
      // and not by the user's.
      user(43, "OPERATORE", 7);
      user(41, "AZIENDA", 31);
      user(42, "AZIENDA", 32);
      // The last argument fills LUN, which acts as a length of time and not as a clock time: 06:00
      // makes a Monday absence run from 08:00 to 14:00. BIANCHI has none.
      auto op = [&](int id, const char* surname, int company, int app, double cost, double pay, QVariant lun) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = company + o, .surname = surname,
            .name = "N", .kind = "DIP", .appUser = app + o, .costPerHour = cost, .payPerHour = pay,
            .more = {{"LUN", lun}}});
      };
      op(1, "ROSSI", 7, 40, 12.5, 9, QTime(6, 0));
      op(2, "BIANCHI", 5, 43, 10, 8, QVariant());
      // The three places cover three ways of finding the company worked for. Place 12 has estates
      // and gives that of the lowest estate id, 5; place 13 is a seat and gives the operator's
      // own; place 14 has no estates, so a contractor's row there carries the contractor itself.
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "CASCINA", .shortName = "C",
          .more = {{"SEDE", "FALSE"}}});
      seed::Add(main(), seed::Place{.id = 13 + o, .account = acc, .name = "UFFICIO", .shortName = "U",
          .more = {{"SEDE", "TRUE"}}});
      seed::Add(main(), seed::Place{.id = 14 + o, .account = acc, .name = "PRATO", .shortName = "P"});
      // Estates of place 12: the lowest belongs to company 5.
      for (auto [id, company] : {std::pair{8, 7}, {3, 5}})
        seed::Add(main(), seed::Estate{.id = id + o, .account = acc, .code = "P", .name = "P", .company = company + o,
            .place = 12 + o});
      // Plot 21 is inserted before plot 4 so that the expected list "0004,0021" shows the ids
      // being sorted. The areas add up to 25000, and the crop type expected later is 2, that of
      // the larger plot.
      for (auto [id, area, crop] : QList<std::tuple<int, int, int>>{{21, 15000, 2}, {4, 10000, 1}})
        seed::Add(main(), seed::Plot{.id = id + o, .account = acc, .code = "A", .name = "A", .company = 5 + o,
            .estate = 3 + o, .place = 12 + o, .cropType = crop, .area = area});
      // With these prices an 8.5 hour contractor day gives 8.5 x 40 = 340 and 8.5 x 200 = 1700,
      // the two amounts checked in ContractorsWorkDays.
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO", .pricePerHour = 40, .pricePerHa = 200});
    }
  }
  void TearDown() override {
    // The fixed date lives outside the fixture, so it is cleared with a null date; otherwise it
    // would carry over into whatever test runs next in the same process.
    FixAttendanceToday(QDate());
    CoreTest::TearDown();
  }
  // Numbers the clockings of both accounts in one sequence. Expected lists such as "1+" rely on
  // it, so a test that empties EVENTO and then compares literal ids must set it back to 0.
  int nextEvent_ = 0;
  // Adds one clocking and returns its id. Kind 900 is an entry and 901 an exit. Persons goes into
  // the multiplier, and a cancelled time marks the clocking as deleted. The latitude is filled in
  // here; tests that need a clocking typed by hand set LAT to null afterwards, which turns EAP
  // into EMA and UAP into UMA.
  int ev(int acc, int user, int kind, int place, const QDateTime& when, int persons = 1, QVariant work = QVariant(),
         QVariant cancelled = QVariant()) {
    const int id = ++nextEvent_;
    seed::Add(main(), seed::Event{.id = id, .account = acc, .user = user, .type = kind, .place = place, .at = when,
                                  .work = work, .multiplier = persons, .deleted = cancelled, .lat = 45.1});
    return id;
  }
  static QDateTime At(const QDate& d, int h, int m = 0, int s = 0) { return QDateTime(d, QTime(h, m, s)); }
  // Lists the clockings of both accounts by id, "+" when DATA_LAVORAZIONE is set and "-" when it
  // is null. The date itself is not shown, so tests that care about it query it separately.
  QStringList Stamped() {
    QSqlQuery q(main().db());
    q.exec("SELECT ID, DATA_LAVORAZIONE FROM EVENTO ORDER BY ID");
    QStringList out;
    while (q.next()) out << QString::number(q.value(0).toInt()) + (q.value(1).isNull() ? "-" : "+");
    return out;
  }
  // Gives one line per row in id order, for example "100 1 06.05 08:00:00-12:00:00 EAP|UAP @5":
  // account, operator, day, times, note and, after the @, the company worked for. Any other table
  // name reads LAVORAZIONI, where the second number is the contractor.
  QStringList Hours(const QString& table = "ORE_OPERATORI") {
    const bool emp = table == "ORE_OPERATORI";
    QSqlQuery q(main().db());
    // Both queries return their columns in the same order so that one formatting serves both
    // tables. A null company prints as @0, which is how seeded rows without AZIENDA appear.
    q.exec(emp ? "SELECT ACCOUNT, OPERATORE, DATA, ORA_IN, ORA_OUT, NOTE, AZIENDA FROM ORE_OPERATORI ORDER BY ID"
               : "SELECT ACCOUNT, AZIENDA_CHE_ESEGUE, DATA_ESEC_PREVISTA, ORA_IN, ORA_OUT, NOTE, AZIENDA "
                 "FROM LAVORAZIONI ORDER BY ID");
    QStringList out;
    while (q.next())
      out << QStringLiteral("%1 %2 %3 %4-%5 %6 @%7")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().toString("dd.MM"), q.value(3).toTime().toString("HH:mm:ss"),
                      q.value(4).toTime().toString("HH:mm:ss"), q.value(5).toString())
                 .arg(q.value(6).toInt());
    return out;
  }
  // For days that are imported twice: rows can be cleared and written again with new ids, so id
  // order says nothing there and the text order is compared instead.
  QStringList sortedHours() {
    QStringList l = Hours();
    l.sort();
    return l;
  }
  // Returns the first row as a map from column name to value. If no row matches, the map is empty
  // and its lookups give invalid values, which also count as null or zero.
  QVariantMap Row(const QString& sql) {
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec(sql));
    QVariantMap m;
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i), q.value(i));
    return m;
  }
  // Runs the window's import on May with the answer given.
  void Import(TfrmAttendance& w, int answer = plat::mbYes, const QDate& to = QDate(2024, 5, 31)) {
    w.findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2024, 5, 1));
    w.findChild<QDateEdit*>("dtpAData")->setDate(to);
    // Drops the messages of earlier runs, so index 0 of msgs.texts() is this run's confirmation
    // question and last() its outcome.
    msgs.clear();
    // The answer has to be queued before the click, because the import asks its question inside
    // Button1Click().
    msgs.dialogAnswers = {answer};
    w.Button1Click();
  }
  static void Choose(TfrmAttendance& w, const char* combo, int id) {
    auto* cb = w.findChild<QComboBox*>(combo);
    ASSERT_NE(cb, nullptr) << combo;
    // findData() gives -1 for an id that is not in the list, and index 0 is not accepted as a
    // choice either; both fail the assertion below. A failed ASSERT leaves this helper but not the
    // calling test, which goes on without the filter.
    cb->setCurrentIndex(cb->findData(id));
    ASSERT_GT(cb->currentIndex(), 0) << combo << " " << id;
  }
};

TEST_F(ClockImportTest, EmployeesDayIntoHoursAndStamps) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 12, At(kToday, 8));                             // today: not yet
  ev(100, 40, 900, 12, At(kMon, 14), 1, QVariant(), At(kMon, 15));  // cancelled
  ev(200, 1040, 900, 1012, At(kMon, 8));                           // the other account
  ev(200, 1040, 901, 1012, At(kMon, 12));
  // Account 200's identical hours do not stop the pair.
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 1}, {"DATA", kMon}, {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)},
      {"AZIENDA_CHE_ESEGUE", 7}, {"ORE_GIORNO_TOT", QTime(4, 0)}});
  TfrmMainRisorseUmane w;
  // The range reaches past the fixed today on purpose: clocking 3 falls inside the chosen dates,
  // so it is the cut-off at today that keeps it out and not the filter.
  Import(w, plat::mbYes, QDate(2024, 6, 30));
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTE LE AZIENDE  "
                         "\r\n\r\n DI TUTTI GLI OPERATORI  \r\n\r\n - Da data 01.05.2024\r\n - A  data 30.06.2024 ?",
                         "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite."}));
  // The label shows clockings handled over clockings found. The cancelled one, today's and those
  // of account 200 are in neither number.
  EXPECT_EQ(w.findChild<QLabel*>("lbInfo")->text(), "2/2");
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3-", "4-", "5-", "6-"}));
  // MIN skips nulls, so this reads the stamps that were set: they carry the day of the import and
  // not the day worked.
  EXPECT_EQ(Scalar(main(), "SELECT MIN(DATA_LAVORAZIONE) FROM EVENTO").toDate(), kToday);
  // The seeded row has id 900 and comes first, so the imported row must get a higher id. It is
  // written although account 200 holds identical times, because the search for an existing row
  // stays within the account.
  EXPECT_EQ(Hours(), QStringList({"200 1 06.05 08:00:00-12:00:00  @0", "100 1 06.05 08:00:00-12:00:00 EAP|UAP @5"}));
  const QVariantMap r = Row("SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = 100");
  // Company, place, two-digit year and month, with ids padded to four digits. The company is that
  // of the app user, 7, and not company 5 where the work was done.
  EXPECT_EQ(r["LAVO_RAGGRUPPAMENTO"].toString(), "0007.0012.24.05");
  EXPECT_EQ(r["AZIENDA_CHE_ESEGUE"].toInt(), 7);
  EXPECT_EQ(r["LUOGHI_IDS"].toString(), "0012");
  // Both estates of the place are listed, including 8, which belongs to another company than the
  // one the row is charged to.
  EXPECT_EQ(r["PODERI_IDS"].toString(), "0003,0008");
  EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString(), "0004,0021");
  EXPECT_EQ(r["NOME_LUOGHI"].toString(), "CASCINA");
  // Four hours at ROSSI's cost of 12.5 give 50, and at his pay of 9 give 36 on the next line.
  EXPECT_DOUBLE_EQ(r["COSTO_GG"].toDouble(), 50);
  EXPECT_DOUBLE_EQ(r["RETRIBUZIONE_GG_ALL_TOT"].toDouble(), 36);
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(4, 0));
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "4:00");
  EXPECT_TRUE(r["NDOC_INT_TER"].isNull());
  EXPECT_TRUE(r["ORA_IN2"].isNull());
  // A second import finds nothing left.
  Import(w);
  // Stamped clockings are not selected again, so the second run handles none and the row count
  // below stays at the seeded row plus the imported one.
  EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 0 Entrate/Uscite.");
  EXPECT_EQ(w.findChild<QLabel*>("lbInfo")->text(), "0/0");
  EXPECT_EQ(Hours().size(), 2);
}

TEST_F(ClockImportTest, AnswerNoChangesNothing) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  TfrmMainRisorseUmane w;
  // Choosing both filters makes the question name them, in place of the "all companies" and "all
  // operators" wording of the unfiltered run.
  Choose(w, "cbAzienda", 7);
  Choose(w, "cbOperatore", 1);
  Import(w, plat::mbNo);
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n - Dell'Azienda  CASA"
                         "\r\n\r\n - Dell'Operatore  ROSSI N\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?"}));
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-"}));
  EXPECT_TRUE(Hours().isEmpty());
}

TEST_F(ClockImportTest, FiltersLimitWhatIsImportedAndStamped) {
  ev(100, 40, 900, 12, At(kMon, 8));   // ROSSI of CASA at place 12 (company where 5)
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 13, At(kMon, 14));  // ROSSI at the seat (company where 7)
  ev(100, 40, 901, 13, At(kMon, 16));
  ev(100, 43, 900, 13, At(kMon, 8));   // BIANCHI of VIGNA at the seat (company where 5)
  ev(100, 43, 901, 13, At(kMon, 9));
  // One run of the import with its filters; 0 leaves a filter unset. With dove the company filter
  // applies to where the work was done, otherwise to the employer. Company 5 with dove takes
  // ROSSI's morning at place 12 and BIANCHI's hour at the seat, but not ROSSI's afternoon, which
  // falls to company 7.
  struct Case {
    const char* name;
    int azienda;
    bool dove;
    int operatore;
    QStringList stamped;
    QStringList hours;
  } cases[] = {
      {"operator", 0, false, 2, {"1-", "2-", "3-", "4-", "5+", "6+"}, {"100 2 06.05 08:00:00-09:00:00 EAP|UAP @5"}},
      {"employer", 7, false, 0, {"1+", "2+", "3+", "4+", "5-", "6-"},
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5", "100 1 06.05 14:00:00-16:00:00 EAP|UAP @7"}},
      {"company where worked", 5, true, 0, {"1+", "2+", "3-", "4-", "5+", "6+"},
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5", "100 2 06.05 08:00:00-09:00:00 EAP|UAP @5"}},
  };
  for (const Case& c : cases) {
    // The stamps are cleared instead of adding the clockings again, so ids 1 to 6 stay valid for
    // the expected lists of all the cases.
    Exec(main(), "UPDATE EVENTO SET DATA_LAVORAZIONE = NULL");
    Exec(main(), "DELETE FROM ORE_OPERATORI");
    // A new window for each case, so that no filter chosen in the one before remains set.
    TfrmMainRisorseUmane w;
    if (c.azienda) Choose(w, "cbAzienda", c.azienda);
    if (c.operatore) Choose(w, "cbOperatore", c.operatore);
    w.findChild<QRadioButton*>(c.dove ? "rbLavorato" : "rbDipendente")->setChecked(true);
    Import(w);
    EXPECT_EQ(Stamped(), c.stamped) << c.name;
    EXPECT_EQ(Hours(), c.hours) << c.name;
  }
}

TEST_F(ClockImportTest, OfficeRowStopsThePairAndFilteredListsDoNotHideOperators) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 12, At(kMon, 13));
  ev(100, 40, 901, 12, At(kMon, 17));
  // The office has already entered the morning with the same times. The app's morning pair must
  // not become a second row, yet its two clockings are stamped so that they do not come back at
  // the next import; the afternoon pair is written as usual.
  workseed::Hours(100, {{"ID", 900}, {"OPERATORE", 1}, {"DATA", kMon}, {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)},
      {"AZIENDA_CHE_ESEGUE", 7}, {"ORE_GIORNO_TOT", QTime(4, 0)}, {"NOTE", "EUF|UUF"}});
  // The shared operators list filtered to another company.
  plat::DbQuery& ops = MDBData->Q("SQLOperatori");
  ops.Open();
  // This query object is shared through MDBData, and the filter hides ROSSI, who belongs to
  // company 7. The import must still find him, or the afternoon row would lack his cost.
  ops.setFilter("AZIENDA = 5");
  ops.setFiltered(true);
  TfrmMainRisorseUmane w;
  Import(w);
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3+", "4+"}));
  EXPECT_EQ(Hours(), QStringList({"100 1 06.05 08:00:00-12:00:00 EUF|UUF @0",
                                  "100 1 06.05 13:00:00-17:00:00 EAP|UAP @5"}));
  // ROSSI's own hourly cost on the imported row shows that he was found despite the filter.
  EXPECT_DOUBLE_EQ(Scalar(main(), "SELECT COSTO_ORA FROM ORE_OPERATORI WHERE ID <> 900").toDouble(), 12.5);
}

TEST_F(ClockImportTest, TolerancesFromTheOptions) {
  // The entry is 14 minutes 50 seconds past the hour, just inside the 15 set below, and the exit
  // 29 minutes past, just inside 30. Both go back to the full hour, so the day counts 08:00 to
  // 17:00, 9 hours.
  ev(100, 40, 900, 12, At(kMon, 8, 14, 50));
  ev(100, 40, 901, 12, At(kMon, 17, 29));
  cfp->SetOptionToDatabase(att::kOptEnt, "15");
  cfp->SetOptionToDatabase(att::kOptUsc, "30");
  TfrmMainRisorseUmane w;
  Import(w);
  const QVariantMap r = Row("SELECT * FROM ORE_OPERATORI");
  EXPECT_EQ(r["ORA_IN"].toTime(), QTime(8, 0));
  EXPECT_EQ(r["ORA_OUT"].toTime(), QTime(17, 0));
  // The times as clocked are kept in the "3" columns, next to the adjusted ones the hours are
  // computed from.
  EXPECT_EQ(r["ORA_IN3"].toTime(), QTime(8, 14, 50));
  EXPECT_EQ(r["ORA_OUT3"].toTime(), QTime(17, 29));
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(9, 0));
}

TEST_F(ClockImportTest, AnOptionThatIsNotANumberStopsBeforeAnyStamp) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  // The options are read after the question is answered but before anything is written, so a value
  // that cannot be converted ends the run with an error naming the option, and the same clockings
  // can be imported once it is corrected.
  cfp->SetOptionToDatabase(att::kOptEnt, "abc");
  TfrmMainRisorseUmane w;
  Import(w);
  // The question and the error; there is no closing message, since the run did not complete.
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_TRUE(msgs.texts()[1].contains("MinTolleranzaENT")) << msgs.texts()[1].toStdString();
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-"}));
  EXPECT_TRUE(Hours().isEmpty());
}

TEST_F(ClockImportTest, ARowThatCannotBeWrittenLeavesItsClockings) {
  // The database refuses the first day's row.
  Exec(main(), "CREATE EXCEPTION E_RIFIUTO 'rifiutato'");
  // The date literal has to stay equal to kMon. The trigger refuses that day alone, so the next
  // day shows whether the import goes on after a failed row.
  Exec(main(), "CREATE TRIGGER ORE_RIFIUTO FOR ORE_OPERATORI BEFORE INSERT AS BEGIN "
               "IF (NEW.DATA = DATE '2024-05-06') THEN EXCEPTION E_RIFIUTO; END");
  ev(100, 40, 900, 12, At(kMon, 6));
  ev(100, 40, 901, 12, At(kMon, 18));
  ev(100, 40, 900, 12, At(kMon.addDays(1), 8));
  ev(100, 40, 901, 12, At(kMon.addDays(1), 12));
  TfrmMainRisorseUmane w;
  Import(w);
  // The count of 4 covers the clockings handled, including the failed pair; the pair itself is
  // reported on a line of its own.
  EXPECT_EQ(msgs.last(),
            "Importazione ORE OPERATORI completata\r\nGestite 4 Entrate/Uscite.\r\nCoppie Entrata/Uscita NON importate: 1.");
  // The failed pair stays unstamped so that a later import can try it again. Stamping it would
  // lose the hours without a trace in the table.
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-", "3+", "4+"}));
  EXPECT_EQ(Hours(), QStringList({"100 1 07.05 08:00:00-12:00:00 EAP|UAP @5"}));
}

// A fault while the import stamps the clockings or clears an earlier run's
// rows: from a second connection the hours and stamps are as before the import.
TEST_F(ClockImportTest, AFaultAtStampingOrClearingKeepsNothingOfTheRun) {
  // The exception is created once, ahead of the cases, because each trigger below refers to it and
  // could not be created without it.
  Exec(main(), "CREATE EXCEPTION E_CLOCK_FAULT 'guasto simulato'");
  // In the late cases the first import leaves the morning row and stamps 1 and 2. The faulty
  // second run must bring back exactly that state: the morning row still there, 3 and 4 unstamped,
  // and no row for the afternoon, even though the day is rebuilt from all its clockings.
  struct Case {
    const char* name;
    bool lateRun;  // the fault hits the import of late clockings of a day already imported
    const char* table;
    const char* event;
    QStringList hours, stamped;
  } cases[] = {
      {"stamping", false, "EVENTO", "UPDATE", {}, {"1-", "2-", "3-", "4-"}},
      {"stamping the late clockings", true, "EVENTO", "UPDATE",
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5"}, {"1+", "2+", "3-", "4-"}},
      {"clearing the day's earlier row", true, "ORE_OPERATORI", "DELETE",
       {"100 1 06.05 08:00:00-12:00:00 EAP|UAP @5"}, {"1+", "2+", "3-", "4-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(main(), "DELETE FROM EVENTO");
    Exec(main(), "DELETE FROM ORE_OPERATORI");
    nextEvent_ = 0;
    ev(100, 40, 900, 12, At(kMon, 8));
    ev(100, 40, 901, 12, At(kMon, 12));
    TfrmMainRisorseUmane w;
    // This run comes before the trigger exists, so it succeeds and leaves a committed row for the
    // second run to clear.
    if (c.lateRun) Import(w);
    ev(100, 40, 900, 12, At(kMon, 13));
    ev(100, 40, 901, 12, At(kMon, 17));
    // The trigger fires on the statement named by the case: UPDATE on EVENTO is the stamping,
    // DELETE on ORE_OPERATORI the clearing of the day's earlier row before it is written anew.
    Exec(main(), QString("CREATE TRIGGER T_CLOCK_FAULT FOR %1 BEFORE %2 AS BEGIN EXCEPTION E_CLOCK_FAULT; END")
                     .arg(c.table, c.event));
    Import(w);
    // The error shown must carry the database's own text, which shows that the run failed on the
    // planned fault and not on something else.
    EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("guasto simulato"))
        << msgs.last().toStdString();
    EXPECT_EQ(Hours(), c.hours);
    EXPECT_EQ(Stamped(), c.stamped);
    // Removed before the next case, whose cleanup and first import have to go through without the
    // fault.
    Exec(main(), "DROP TRIGGER T_CLOCK_FAULT");
  }
}

// The clockings are stamped in batches: none, part of one, one whole and one
// and a bit each stamp every clocking of the run once, and account 200's
// clockings, numbered among them, never.
TEST_F(ClockImportTest, EveryClockingIsStampedOnceWhateverTheBatches) {
  Exec(main(), "CREATE TABLE STAMP_LOG (ID INTEGER)");
  // Logs every update of a clocking. Stamping one twice with the same date would leave EVENTO
  // looking correct, but it adds a second line here.
  Exec(main(), "CREATE TRIGGER T_STAMP_LOG FOR EVENTO AFTER UPDATE AS BEGIN INSERT INTO STAMP_LOG VALUES (NEW.ID); END");
  // The sizes follow a batch of 100. With 102 the clockings fill 25 days and half of the next,
  // ending on 26 May, which is still inside Import()'s default range.
  for (const int n : {0, 2, 100, 102}) {
    SCOPED_TRACE(n);
    for (const char* table : {"EVENTO", "ORE_OPERATORI", "STAMP_LOG"}) Exec(main(), QString("DELETE FROM ") + table);
    nextEvent_ = 0;
    const int hours[] = {8, 12, 13, 17};
    // Four clockings make a day, 8-12 and 13-17, with even i an entry and odd i an exit. Adding
    // the same one for account 200 each time alternates the ids, so a batch that took a range of
    // ids would stamp the other account too.
    for (int i = 0; i < n; ++i) {
      const QDateTime when = At(QDate(2024, 5, 1).addDays(i / 4), hours[i % 4]);
      ev(100, 40, i % 2 ? 901 : 900, 12, when);
      ev(200, 1040, i % 2 ? 901 : 900, 1012, when);
    }
    TfrmMainRisorseUmane w;
    Import(w);
    EXPECT_EQ(msgs.last(), QString("Importazione ORE OPERATORI completata\r\nGestite %1 Entrate/Uscite.").arg(n));
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE = ?", {kToday}).toInt(),
              n);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200 AND DATA_LAVORAZIONE IS NOT NULL").toInt(),
              0);
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM STAMP_LOG").toInt(), n);
    // The total above and the distinct count here are both n, so no clocking was updated twice and
    // none was missed; the join shows that all of them belong to account 100.
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(DISTINCT l.ID) FROM STAMP_LOG l JOIN EVENTO e ON e.ID = l.ID"
                             " WHERE e.ACCOUNT = 100").toInt(),
              n);
    // Each pair gives one row: 102 clockings make 51.
    EXPECT_EQ(Hours().size(), n / 2);
  }
}

TEST_F(ClockImportTest, TypedEntryPersonsAndAbsence) {
  const int typed = ev(100, 40, 900, 12, At(kMon, 8), 3);
  ev(100, 40, 901, 12, At(kMon, 10));
  // For the absence the clocked times do not count: 07:40 to 09:00 becomes 08:00 to 14:00, the six
  // hours LUN gives for a Monday.
  ev(100, 40, 900, 12, At(kMon.addDays(7), 7, 40), 1, 952);  // holiday on the next Monday, LUN 06:00
  ev(100, 40, 901, 12, At(kMon.addDays(7), 9));
  // A clocking without a latitude counts as typed by hand. Only the entry is changed, so the note
  // becomes EMA|UAP.
  Exec(main(), "UPDATE EVENTO SET LAT = NULL WHERE ID = ?", {typed});
  TfrmMainRisorseUmane w;
  Import(w);
  EXPECT_EQ(Hours(), QStringList({"100 1 06.05 08:00:00-10:00:00 EMA|UAP @5",
                                  "100 1 13.05 08:00:00-14:00:00 EAP|UAP @5"}));
  const QVariantMap r = Row("SELECT * FROM ORE_OPERATORI WHERE NOTE = 'EMA|UAP'");
  EXPECT_EQ(r["OPERATORI"].toInt(), 3);
  // Two hours for three persons make 6:00, and the cost is 2 x 12.5 x 3 = 75.
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "6:00");
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_DT"].toString(), "06:00:00");
  EXPECT_DOUBLE_EQ(r["COSTO_GG_ALL_TOT"].toDouble(), 75);
  // The entry was sent without a work type, and the row gets type 100.
  EXPECT_EQ(r["TIPOLAVO"].toInt(), 100);
  EXPECT_TRUE(Row("SELECT ORA_IN3 FROM ORE_OPERATORI WHERE TIPOLAVO = 952")["ORA_IN3"].isNull());
}

TEST_F(ClockImportTest, FiveDigitIdsFitTheGroupCode) {
  seed::Add(main(), seed::Company{.id = 12345, .code = "A", .name = "G", .shortName = "G"});
  // The code takes its company from the app user, so it is the user's company that changes here;
  // the operator stays in company 7.
  Exec(main(), "UPDATE UTENTE SET AZIENDA = 12345 WHERE ID = 40");
  seed::Add(main(), seed::Place{.id = 67890, .name = "LONTANO", .shortName = "L"});
  ev(100, 40, 900, 67890, At(kMon, 8));
  ev(100, 40, 901, 67890, At(kMon, 12));
  TfrmMainRisorseUmane w;
  Import(w);
  // Ids are padded to at least four digits and never cut, so the code grows to 17 characters and
  // the column must hold it.
  EXPECT_EQ(Scalar(main(), "SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI").toString(), "12345.67890.24.05");
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+"}));
}

TEST_F(ClockImportTest, ContractorsWorkDays) {
  ev(100, 41, 900, 12, At(kMon, 7, 30), 1, 110);
  ev(100, 41, 901, 12, At(kMon, 16));
  ev(100, 42, 900, 12, At(kMon, 7, 30), 1, 110);  // a second firm, same day and times
  ev(100, 42, 901, 12, At(kMon, 16));
  // Tests what the row gets when nothing can be looked up: place 14 has neither estates nor plots,
  // and work type 999 does not exist. The pair is still imported, with fallback values and no
  // price.
  ev(100, 41, 900, 14, At(kMon.addDays(1), 8), 4, 999);  // unknown type, no estates nor plots
  ev(100, 41, 901, 14, At(kMon.addDays(1), 10));
  ev(200, 1041, 900, 1012, At(kMon, 7, 30), 1, 1110);
  ev(200, 1041, 901, 1012, At(kMon, 16));
  // The 07:30 entry is 30 minutes past the hour, outside the 15 allowed, so it stays as clocked.
  cfp->SetOptionToDatabase(att::kOptEnt, "15");
  TfrmTerzisti w;
  Import(w);
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTI I TERZISTI  "
                         "\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?",
                         "Importazione ORE TERZISTI completata\r\nGestite 6 Entrate/Uscite."}));
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3+", "4+", "5+", "6+", "7-", "8-"}));
  // The rows are written firm by firm and then by day, not in the order the clockings were sent:
  // the second day of 31 comes before the first day of 32.
  EXPECT_EQ(Hours("LAVORAZIONI"), QStringList({"100 31 06.05 07:30:00-16:00:00 EAP|UAP @5",
                                              "100 31 07.05 08:00:00-10:00:00 EAP|UAP @31",
                                              "100 32 06.05 07:30:00-16:00:00 EAP|UAP @5"}));
  QVariantMap r = Row("SELECT * FROM LAVORAZIONI WHERE AZIENDA_CHE_ESEGUE = 31 AND AZIENDA = 5");
  // The sum of the two plots of the place, 15000 + 10000.
  EXPECT_DOUBLE_EQ(r["SUPERFICIE"].toDouble(), 25000);
  EXPECT_DOUBLE_EQ(r["LUNGHEZZA_FILARI"].toDouble(), 8);
  EXPECT_EQ(r["TIPO_COLTURA"].toInt(), 2);
  EXPECT_EQ(r["ORE_GIORNO_TOT"].toTime(), QTime(8, 30));
  EXPECT_EQ(r["ORA_IN2"].toTime(), QTime(7, 30));
  EXPECT_EQ(r["ORA_OUT2"].toTime(), QTime(16, 0));
  // The day lasts 8.5 hours: at 40 per hour this is 340. The price per hectare is multiplied by
  // the hours as well, 8.5 x 200 = 1700, and not by the area.
  EXPECT_DOUBLE_EQ(r["PREZZO_ORA_GG"].toDouble(), 340);
  EXPECT_DOUBLE_EQ(r["PREZZO_HA_GG"].toDouble(), 1700);
  // Here the code begins with the company worked for, 5, whereas the employees' code begins with
  // the app user's company.
  EXPECT_EQ(r["RAGGRUPPAMENTO"].toString(), "0005.0012.24.05");
  EXPECT_EQ(r["DATA_INS"].toDate(), kToday);
  EXPECT_EQ(r["TRATTRICE"].toInt(), 1);
  EXPECT_EQ(r["OPERATORE_IDS"].toString(), "");
  r = Row("SELECT * FROM LAVORAZIONI WHERE AZIENDA = 31");
  // With no plots to add up, the area falls back to 10000, and the crop type stays null.
  EXPECT_DOUBLE_EQ(r["SUPERFICIE"].toDouble(), 10000);
  EXPECT_DOUBLE_EQ(r["LUNGHEZZA_FILARI"].toDouble(), 3);
  EXPECT_TRUE(r["TIPO_COLTURA"].isNull());
  EXPECT_TRUE(r["PREZZO_ORA_GG"].isNull());
  EXPECT_EQ(r["OPERATORI"].toInt(), 4);
  // Two hours for four persons.
  EXPECT_EQ(r["ORE_GIORNO_ALL_TOT_S"].toString(), "8:00");
}

TEST_F(ClockImportTest, ContractorChosenAndFailuresNamed) {
  ev(100, 41, 900, 12, At(kMon, 7, 30), 1, 110);
  ev(100, 41, 901, 12, At(kMon, 16));
  // 100000 persons for 8.5 hours at 40 make 34,000,000, which the import refuses as out of scale
  // before keeping the row.
  ev(100, 42, 900, 12, At(kMon, 7, 30), 100000, 110);  // a price too large to keep
  ev(100, 42, 901, 12, At(kMon, 16));
  {
    TfrmTerzisti w;
    Choose(w, "cbAziendaCHE", 31);
    Import(w);
    // The question is split at its blank lines; part 2, counted from 0, is the one that names the
    // contractor chosen.
    EXPECT_EQ(msgs.texts().first().section("\r\n\r\n", 2, 2), " - DEL TERZISTA  TERZOAPP");
    EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3-", "4-"}));
  }
  TfrmTerzisti w;
  Import(w);
  // The question, the failed pair with firm, day and reason, and the summary. Firm 31 is already
  // stamped, so the 2 clockings handled are those of 32.
  ASSERT_EQ(msgs.texts().size(), 3);
  EXPECT_EQ(msgs.texts()[1],
            "Errore inserimento ore AZIENDA:\r\nAzienda : 32 TERZODUE\r\nData: 06.05.2024\r\nImporto totale fuori scala");
  EXPECT_EQ(msgs.texts()[2],
            "Importazione ORE TERZISTI completata\r\nGestite 2 Entrate/Uscite.\r\nCoppie Entrata/Uscita NON importate: 1.");
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3-", "4-"}));
  EXPECT_EQ(Hours("LAVORAZIONI").size(), 1);
}

// A day the office entered for a contractor stops the app's pair whatever form
// its place list has; another list does not.
TEST_F(ClockImportTest, ContractorOfficeDayStopsTheAppPairWhateverItsPlaceForm) {
  // The expected rows count the office's own: 1 means the app's pair was held back, 2 that it was
  // added beside it. "12" and " 0012 " name the same place as "0012", while "0012,0014" is a
  // different list even though it contains place 12.
  struct Case {
    const char* places;
    int rows;
  } cases[] = {{"0012", 1}, {"12", 1}, {" 0012 ", 1}, {"0012,0014", 2}, {"0014", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.places);
    Exec(main(), "DELETE FROM EVENTO");
    Exec(main(), "DELETE FROM LAVORAZIONI");
    ev(100, 41, 900, 12, At(kMon, 7, 30), 1, 110);
    ev(100, 41, 901, 12, At(kMon, 16));
    workseed::ContractorDay(100, {{"AZIENDA_CHE_ESEGUE", 31}, {"AZIENDA", 5}, {"DATA_ESEC_PREVISTA", kMon},
        {"ORA_IN", QTime(7, 30)}, {"ORA_OUT", QTime(16, 0)}, {"ORE_GIORNO_TOT", QTime(8, 30)}, {"LUOGHI_IDS", c.places},
        {"NOTE", "EUF|UUF"}, {"TIPOLAVO", 110}});
    TfrmTerzisti w;
    Import(w);
    EXPECT_EQ(Hours("LAVORAZIONI").size(), c.rows);
    // The pair is stamped whether or not it was written. The ids are worked out from nextEvent_
    // because this test does not restart the numbering between cases.
    EXPECT_EQ(Stamped(), QStringList({QString::number(nextEvent_ - 1) + "+", QString::number(nextEvent_) + "+"}));
  }
  // Left by the last case. The import itself writes the place list in the four-digit form.
  EXPECT_EQ(Scalar(main(), "SELECT LUOGHI_IDS FROM LAVORAZIONI WHERE NOTE = 'EAP|UAP'").toString(), "0012");
}

// Clockings the app sends late: a second import leaves the rows one import of
// all of them writes, for employees and contractors.
TEST_F(ClockImportTest, LateClockingsGiveTheRowsOfOneImport) {
  // A clocking of one case: late ones are sent after the first import, and day counts from kMon,
  // so the night shift's exit falls on the following day.
  struct Clock {
    int h, m, kind;
    bool late;
    int day = 0;
  };
  struct Case {
    const char* name;
    QList<Clock> clocks;
  } cases[] = {
      {"exit sent late", {{8, 0, 900, false}, {12, 0, 901, true}}},
      {"afternoon sent late", {{8, 0, 900, false}, {12, 0, 901, false}, {13, 0, 900, true}, {17, 0, 901, true}}},
      {"lunch break sent late", {{8, 0, 900, false}, {12, 0, 901, true}, {13, 0, 900, true}, {17, 0, 901, false}}},
      {"nothing late", {{8, 0, 900, false}, {12, 0, 901, false}}},
      {"night shift's exit sent late", {{22, 0, 900, false}, {6, 0, 901, true, 1}}},
  };
  auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  for (bool employees : {true, false}) {
    const QString table = employees ? "ORE_OPERATORI" : "LAVORAZIONI";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (employees ? " (employees)" : " (contractors)"));
      QStringList rows[2];
      // With 1 run all the clockings are imported together, which gives the rows to compare with;
      // with 2 the late ones arrive after a first import has already written rows for the day.
      for (int runs : {1, 2}) {
        Exec(main(), "DELETE FROM EVENTO");
        Exec(main(), "DELETE FROM " + table);
        // The next day, already imported, is not touched.
        ev(100, employees ? 40 : 41, 900, 12, At(kMon.addDays(1), 8), 1, 110);
        ev(100, employees ? 40 : 41, 901, 12, At(kMon.addDays(1), 12));
        auto add = [&](bool late) {
          for (const Clock& k : c.clocks)
            if (k.late == late) ev(100, employees ? 40 : 41, k.kind, 12, At(kMon.addDays(k.day), k.h, k.m), 1, 110);
        };
        add(false);
        if (runs == 1) add(true);
        auto import = [&] {
          if (employees) {
            TfrmMainRisorseUmane w;
            Import(w);
          } else {
            TfrmTerzisti w;
            Import(w);
          }
        };
        import();
        if (runs == 2) {
          add(true);
          import();
          import();  // and once more with nothing new
        }
        rows[runs - 1] = sorted(Hours(table));
        // Clockings must end up stamped even when their row was cleared and rebuilt, or the next
        // import would take them again.
        EXPECT_FALSE(Stamped().join(' ').contains('-')) << Stamped().join(' ').toStdString();
      }
      EXPECT_EQ(rows[1], rows[0]);
      // XXX stands in the note for the missing half of a pair. Comparing the two ways is not
      // enough, since both could leave the same half row, so a complete set of clockings must
      // leave none.
      EXPECT_FALSE(rows[0].join(' ').contains("XXX")) << rows[0].join('\n').toStdString();
    }
  }
}

// A second connection on the test's database: what another program sees once
// the import has committed.
class SecondConnection {
 public:
  explicit SecondConnection(const QString& path) : db_("clock_import_other") {
    testsupport::ConnectLocal(db_, path);
  }
  // The rows one per line, their columns apart by a blank (null: empty).
  std::string rows(const QString& sql) {
    QStringList out;
    // Each read has its own transaction, so it sees what was committed up to this moment and not
    // the state of an earlier read.
    db_.db().transaction();
    QSqlQuery q(db_.db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < q.record().count(); ++i) {
        // Dates and times get a fixed short form so that the expected text does not depend on Qt's
        // default conversion; seconds are dropped.
        const QVariant v = q.value(i);
        cols << (v.typeId() == QMetaType::QDate ? v.toDate().toString("dd.MM")
                 : v.typeId() == QMetaType::QTime ? v.toTime().toString("HH:mm")
                                                  : v.toString());
      }
      out << cols.join(' ');
    }
    db_.db().commit();
    return out.join('\n').toStdString();
  }

 private:
  plat::DbConnection db_;
};

// A night from 22:00 on 08/12 to 06:00 on 09/12 (its exit typed in the app)
// imported whole, then the morning of 09/12 sent late: the second import keeps
// the night's row as it is and adds the morning's; the night's exit is not
// taken again for 09/12.
TEST_F(ClockImportTest, NightShiftThenLateMorningClockings) {
  const QDate night(2024, 12, 8), morning(2024, 12, 9);
  // The December nights lie after the fixture's today, so without a later date none of these
  // clockings would be read.
  FixAttendanceToday(QDate(2024, 12, 20));
  ev(100, 40, 900, 12, At(night, 22));
  // Without a latitude the exit counts as typed, hence the UMA in the night's expected note.
  const int typedExit = ev(100, 40, 901, 12, At(morning, 6));
  Exec(main(), "UPDATE EVENTO SET LAT = NULL WHERE ID = ?", {typedExit});
  // Account 200: the same clockings, not imported, and a row of its own.
  ev(200, 1040, 900, 1012, At(night, 22));
  ev(200, 1040, 901, 1012, At(morning, 6));
  ev(200, 1040, 900, 1012, At(morning, 8));
  // Has the form of a row left by an exit without an entry, on the very morning the second import
  // works on. Clearing such rows without looking at the account would delete it.
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 1001}, {"DATA", morning}, {"ORA_IN", QTime(6, 0)},
      {"ORA_OUT", QTime(6, 0)}, {"AZIENDA_CHE_ESEGUE", 1007}, {"ORE_GIORNO_TOT", QTime(0, 0)}, {"NOTE", "UAP|XXX"}});
  TfrmMainRisorseUmane w;
  Import(w, plat::mbYes, QDate(2024, 12, 31));
  // The id is kept because equal contents would not be proof enough: a night deleted and written
  // again would look the same but have a new id.
  const QString nightRow = Scalar(main(), "SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100").toString();
  ev(100, 40, 900, 12, At(morning, 8));
  ev(100, 40, 901, 12, At(morning, 10));
  Import(w, plat::mbYes, QDate(2024, 12, 31));
  // Two clockings, the new morning pair. A count of 3 would mean that the night's exit at 06:00
  // had been read again as part of 09/12.
  EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite.");

  SecondConnection other(mainPath);
  EXPECT_EQ(other.rows("SELECT ID FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND DATA = '2024-12-08'"),
            nightRow.toStdString());
  const QString cols = "SELECT DATA, ORA_IN, ORA_OUT, ORE_GIORNO_TOT, NOTE, ORA_IN3, ORA_OUT3, COSTO_GG, "
                       "ORE_GIORNO_ALL_TOT_S FROM ORE_OPERATORI WHERE ACCOUNT = %1 ORDER BY DATA, ORA_IN";
  // The night counts on its first day and runs over midnight: 22:00 to 06:00 is 8 hours, costing 8
  // x 12.5 = 100. The morning's 2 hours cost 25.
  EXPECT_EQ(other.rows(cols.arg(100)),
            "08.12 22:00 06:00 08:00 EAP|UMA 22:00 06:00 100 8:00\n"
            "09.12 08:00 10:00 02:00 EAP|UAP 08:00 10:00 25 2:00");
  EXPECT_EQ(other.rows("SELECT ID FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE IS NULL"), "");
  EXPECT_EQ(other.rows("SELECT ID, DATA, ORA_IN, ORA_OUT, NOTE FROM ORE_OPERATORI WHERE ACCOUNT = 200"),
            "900 09.12 06:00 06:00 UAP|XXX");
  EXPECT_EQ(other.rows("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200 AND DATA_LAVORAZIONE IS NULL"), "3");
}

// Night shifts and clockings sent late around them, for employees and
// contractors: each clocking goes in before the run that first sees it; after a
// third run with nothing new, exactly the rows of the case, every clocking
// stamped, and account 200's night and row as they were.
TEST_F(ClockImportTest, NightShiftsAndLateClockings) {
  const QDate d0(2024, 12, 8);
  FixAttendanceToday(QDate(2024, 12, 20));
  // Run is the import before which the clocking is sent, day counts from d0, and kind is 900 or
  // 901. {2, 1, 6, 901} is an exit at 06:00 on 09/12 that arrives after the first import.
  struct Clock {
    int run, day, h, kind;
  };
  // An exit goes to the night before only if that night is still open. In "the day's own exit",
  // the night of 08/12 closed at 06:00 on 09/12, so the 05:00 exit of 10/12 stays alone as "05:00
  // 05:00 00:00 UAP|XXX". Where the office closed the night, the late 06:00 exit is stamped
  // without a row of its own, and the hours stay 00:00 because the office's update does not touch
  // them.
  struct Case {
    const char* name;
    QList<Clock> clocks;
    bool officeCorrectsFirstRun;  // the office closes the first run's open night at 06:00
    QStringList rows;             // day, in, out, hours, note
  } cases[] = {
      {"late morning after the night",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {2, 1, 8, 900}, {2, 1, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"morning in the night's own run",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 1, 8, 900}, {1, 1, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"the night's exit first of the late ones",
       {{1, 0, 22, 900}, {2, 1, 6, 901}, {2, 1, 8, 900}, {2, 1, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"the night's exit late, its night closed by the office",
       {{1, 0, 22, 900}, {2, 1, 6, 901}, {2, 1, 8, 900}, {2, 1, 10, 901}},
       true,
       {"08.12 22:00 06:00 00:00 EAP|UUX", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"the night's entry late",
       {{1, 1, 6, 901}, {1, 1, 8, 900}, {1, 1, 10, 901}, {2, 0, 22, 900}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 08:00 10:00 02:00 EAP|UAP"}},
      {"late afternoon of the night's first day",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {2, 0, 14, 900}, {2, 0, 18, 901}},
       false,
       {"08.12 14:00 18:00 04:00 EAP|UAP", "08.12 22:00 06:00 08:00 EAP|UAP"}},
      {"a second night",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {2, 1, 22, 900}, {2, 2, 6, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 22:00 06:00 08:00 EAP|UAP"}},
      {"a second night, its exit late",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 1, 22, 900}, {2, 2, 6, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 22:00 06:00 08:00 EAP|UAP"}},
      {"the day's own exit after a night that ended the day before",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 2, 5, 901}, {2, 2, 8, 900}, {2, 2, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "10.12 05:00 05:00 00:00 UAP|XXX", "10.12 08:00 10:00 02:00 EAP|UAP"}},
      {"two nights, then the morning after late",
       {{1, 0, 22, 900}, {1, 1, 6, 901}, {1, 1, 22, 900}, {1, 2, 6, 901}, {2, 2, 8, 900}, {2, 2, 10, 901}},
       false,
       {"08.12 22:00 06:00 08:00 EAP|UAP", "09.12 22:00 06:00 08:00 EAP|UAP", "10.12 08:00 10:00 02:00 EAP|UAP"}},
  };
  for (bool employees : {true, false}) {
    const QString table = employees ? "ORE_OPERATORI" : "LAVORAZIONI";
    // Sorted by column position, because the date column has a different name in each table; rows
    // rewritten under new ids therefore still compare equal.
    const QString sql = QString("SELECT %1, ORA_IN, ORA_OUT, ORE_GIORNO_TOT, NOTE FROM %2 WHERE ACCOUNT = %3 "
                                "ORDER BY 1, 2")
                            .arg(employees ? "DATA" : "DATA_ESEC_PREVISTA", table);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (employees ? " (employees)" : " (contractors)"));
      Exec(main(), "DELETE FROM EVENTO");
      Exec(main(), "DELETE FROM " + table);
      nextEvent_ = 0;
      // The other account's night, never imported here.
      ev(200, employees ? 1040 : 1041, 900, 1012, At(d0, 22), 1, 1110);
      ev(200, employees ? 1040 : 1041, 901, 1012, At(d0.addDays(1), 6), 1, 1110);
      // A lone exit row of account 200 on the morning of the night's end, with the values an
      // unpaired exit gets; it must survive the clearing done for account 100.
      QVariantMap night{{"ORA_IN", QTime(6, 0)}, {"ORA_OUT", QTime(6, 0)}, {"ORE_GIORNO_TOT", QTime(0, 0)},
                        {"NOTE", "UAP|XXX"}};
      if (employees) {
        night.insert({{"OPERATORE", 1001}, {"DATA", d0.addDays(1)}});
        workseed::Hours(200, night);
      } else {
        night.insert({{"AZIENDA_CHE_ESEGUE", 1031}, {"DATA_ESEC_PREVISTA", d0.addDays(1)}});
        workseed::ContractorDay(200, night);
      }
      // Run 3 adds no clockings and must change nothing, which shows that importing again does not
      // duplicate or rebuild finished rows.
      for (int run : {1, 2, 3}) {
        for (const Clock& k : c.clocks)
          if (k.run == run) ev(100, employees ? 40 : 41, k.kind, 12, At(d0.addDays(k.day), k.h), 1, 110);
        if (employees) {
          TfrmMainRisorseUmane w;
          Import(w, plat::mbYes, QDate(2024, 12, 31));
        } else {
          TfrmTerzisti w;
          Import(w, plat::mbYes, QDate(2024, 12, 31));
        }
        // At this point account 100 has just the open night, so the update needs no date. The UUX
        // in the note tells the later runs that the office set the exit and that the row must be
        // kept.
        if (run == 1 && c.officeCorrectsFirstRun)
          Exec(main(), "UPDATE " + table + " SET ORA_OUT = '06:00', NOTE = 'EAP|UUX' WHERE ACCOUNT = 100");
      }
      SecondConnection other(mainPath);
      EXPECT_EQ(other.rows(sql.arg(100)), c.rows.join('\n').toStdString());
      EXPECT_EQ(other.rows("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE IS NULL"), "0");
      EXPECT_EQ(other.rows(sql.arg(200)), "09.12 06:00 06:00 00:00 UAP|XXX");
      EXPECT_EQ(other.rows("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200 AND DATA_LAVORAZIONE IS NULL"), "2");
    }
  }
}

// Clockings that cannot be true are named in the message and left unstamped
// for the app to correct; the rest of the import goes on.
TEST_F(ClockImportTest, ClockingsThatCannotBeTrueAreNamedAndLeftUnstamped) {
  // The range has to start this early for the 1900 clockings to be read at all, which is why the
  // dates are set by hand below instead of through Import().
  const QDate old(1900, 1, 1);
  ev(100, 40, 900, 12, At(old, 8));
  ev(100, 40, 901, 12, At(old, 12));
  ev(100, 40, 900, 999, At(kMon, 8));                  // no such place
  ev(100, 40, 900, 1012, At(kMon, 13));                // the other account's place
  ev(100, 40, 900, 12, At(kMon.addDays(1), 8), 0);     // nobody
  ev(100, 40, 900, 12, At(kMon.addDays(2), 8));
  ev(100, 40, 901, 12, At(kMon.addDays(2), 12));
  ev(100, 40, 900, 12, At(QDate(9999, 12, 31), 8));    // never read: after today
  TfrmMainRisorseUmane w;
  w.findChild<QDateEdit*>("dtpDaData")->setDate(old);
  w.findChild<QDateEdit*>("dtpAData")->setDate(QDate(2024, 5, 31));
  msgs.dialogAnswers = {plat::mbYes};
  w.Button1Click();
  // The 7 handled are the 5 refused and the good pair; the clocking of 9999 is in no count. Places
  // are looked up within the account, so 1012 is as unknown as 999.
  EXPECT_EQ(msgs.last(),
            "Importazione ORE OPERATORI completata\r\nGestite 7 Entrate/Uscite.\r\n"
            "Entrate/Uscite NON importate, da correggere nella APP: 5\r\n"
            "Evento 1 del 01.01.1900 08:00: DATA_EVENTO non plausibile\r\n"
            "Evento 2 del 01.01.1900 12:00: DATA_EVENTO non plausibile\r\n"
            "Evento 3 del 06.05.2024 08:00: LUOGO 999 sconosciuto\r\n"
            "Evento 4 del 06.05.2024 13:00: LUOGO 1012 sconosciuto\r\n"
            "Evento 5 del 07.05.2024 08:00: MOLTIPLICATORE 0 non plausibile");
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-", "3-", "4-", "5-", "6+", "7+", "8-"}));
  EXPECT_EQ(Hours(), QStringList({"100 1 08.05 08:00:00-12:00:00 EAP|UAP @5"}));
}

// A day the office has corrected keeps its rows: late clockings are paired alone.
TEST_F(ClockImportTest, LateClockingsLeaveADayCorrectedByTheOffice) {
  // An entry alone: the first import writes an open row and stamps it, and the office then closes
  // it at 12:00.
  ev(100, 40, 900, 12, At(kMon, 8));
  TfrmMainRisorseUmane w;
  Import(w);
  Exec(main(), "UPDATE ORE_OPERATORI SET ORA_OUT = '12:00', NOTE = 'EAP|UUX'");
  ev(100, 40, 900, 12, At(kMon, 13));
  ev(100, 40, 901, 12, At(kMon, 17));
  Import(w);
  // Rebuilding the day from all its clockings would pair the 08:00 entry anew and lose the
  // office's 12:00 exit. Because the row carries an office mark, it is left alone and the two late
  // clockings form a row of their own.
  EXPECT_EQ(sortedHours(), QStringList({"100 1 06.05 08:00:00-12:00:00 EAP|UUX @5",
                                        "100 1 06.05 13:00:00-17:00:00 EAP|UAP @5"}));
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+", "3+"}));
}

}  // namespace
