// Totals of the hours tab and the deletion of hours with the release of the
// app's clockings, on a copied template with two accounts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include "AttendanceHours.h"
#include "AttendanceToday.h"
#include "AttendanceWindow.h"
#include "CFP.h"
#include "ClockImportData.h"
#include "MainRisorseUmane.h"
#include "Messages.h"
#include "OreRules.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Seed.h"
#include "Terzisti.h"
#include "TestSupport.h"
#include "SeedRows.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// SetUp pins this as the current date, so the expected June filters and the up-to-yesterday limit
// don't move with the calendar.
const QDate kToday(2024, 6, 10);
const QDate kMay(2024, 5, 1);

// Hours run past 24 without wrapping, and a half hour rounds to the even neighbour: 7:30 gives 8,
// but 6:30 gives 6.
TEST(AttendanceHoursRules, HoursTextAndRounding) {
  struct Case {
    int minutes;
    const char* text;
    int rounded;
  };
  // 31 * 8 * 60 is 14880 minutes, which must read 248:00. The pair 8:29 and 8:31 pins ordinary
  // rounding on either side of the half hour.
  const Case cases[] = {{0, "0:00", 0},         {31 * 8 * 60, "248:00", 248}, {65, "1:05", 1},
                        {7 * 60 + 30, "7:30", 8}, {6 * 60 + 30, "6:30", 6},     {8 * 60 + 29, "8:29", 8},
                        {8 * 60 + 31, "8:31", 9}, {25 * 60, "25:00", 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(att::TotalsHoursText(c.minutes), c.text) << c.minutes;
    EXPECT_EQ(att::RoundedHours(c.minutes), c.rounded) << c.minutes;
  }
}

TEST(AttendanceHoursRules, ChartRowsAndQuestion) {
  // 450 minutes are 7:30, so the chart's value for the hours is 8 while its mark keeps the exact
  // 7:30.
  const att::TabTotals t{450, 120.5, 80};
  // The flag chooses the captions of the two amounts: the employees' names when true, the
  // contractors' when false. ORE is the third row in both.
  const QList<att::TotalsChartRow> emp = att::TotalsChartRows(true, t), terz = att::TotalsChartRows(false, t);
  ASSERT_EQ(emp.size(), 3);
  EXPECT_EQ(QStringList({emp[0].name, emp[1].name, emp[2].name}), QStringList({"COSTO", "RETRIBUZIONE", "ORE"}));
  EXPECT_EQ(QStringList({terz[0].name, terz[1].name, terz[2].name}), QStringList({"COSTO HA", "COSTO ORA", "ORE"}));
  EXPECT_EQ(QList<int>({emp[0].level, emp[1].level, emp[2].level}), QList<int>({1, 2, 3}));
  EXPECT_DOUBLE_EQ(emp[0].value, 120.5);
  EXPECT_DOUBLE_EQ(emp[2].value, 8);
  // The bars' marks: amounts at two decimals, the hours with their minutes.
  EXPECT_EQ(QStringList({emp[0].mark, emp[1].mark, emp[2].mark}), QStringList({"120,50", "80,00", "7:30"}));
  // 4830 minutes are 80:30, a half that rounds down to the even 80. The amount adds the thousands
  // separator, which the first totals were too small to show.
  const QList<att::TotalsChartRow> big = att::TotalsChartRows(true, {80 * 60 + 30, 1431.5, 0});
  EXPECT_EQ(big[0].mark, "1.431,50");
  EXPECT_EQ(big[2].mark, "80:30");
  EXPECT_DOUBLE_EQ(big[2].value, 80);
  // Names are given in mixed case and come out in capitals. With both a company and a person, each
  // gets its own paragraph.
  EXPECT_EQ(att::DeleteHoursQuestion(true, "Casa", "Rossi N", kMay, QDate(2024, 5, 31)),
            "Sei SICURO di voler *** CANCELLARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n - Dell'Azienda  CASA\r\n\r\n"
            " - Dell'Operatore  ROSSI N\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?");
  // With neither name, a single paragraph for all companies takes the place of both.
  EXPECT_EQ(att::DeleteHoursQuestion(false, {}, {}, kMay, kMay),
            "Sei SICURO di voler *** CANCELLARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTE LE AZIENDE  \r\n\r\n"
            " - Da data 01.05.2024\r\n - A  data 01.05.2024 ?");
  // With the flag false, the third argument is worded as a company, not as an operator. Splitting
  // on the blank lines leaves the heading in sections 0 and 1, so section 2 is the first
  // condition.
  EXPECT_EQ(att::DeleteHoursQuestion(false, {}, "Terzo", kMay, kMay).section("\r\n\r\n", 2, 2),
            " - Dell'Azienda  TERZO");
}

// Both accounts get the same people, firms and land, so a statement that forgets its account
// condition touches a twin row and shows up in the results.
class AttendanceHoursTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    FixAttendanceToday(kToday);
    // Account 200 repeats the ids of account 100 shifted by 1000: operator 1 becomes 1001, firm 7
    // becomes 1007.
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      // A firm without an app user must keep a null here. Adding the offset to it would store a
      // number, 0 or 1000, as if it were a user.
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = name, .shortName = name,
            .kind = kind, .appUser = user.isNull() ? user : QVariant(user.toInt() + o)});
      };
      firm(7, "CASA", "PROPRIA", QVariant());
      firm(5, "VIGNA", "PROPRIA", QVariant());
      firm(31, "TERZOAPP", "TERZISTA", 41);
      // Users 40 and 43 clock as operators, while 41 clocks for the contractor firm 31. Clockings
      // carry these user ids and not those of the operators.
      auto user = [&](int id, const char* kind, int company) {
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = "U", .kind = kind, .company = company + o});
      };
      user(40, "OPERATORE", 7);
      user(43, "OPERATORE", 5);
      user(41, "AZIENDA", 31);
      // Ties operator 1 to user 40 and operator 2 to user 43, which is how a clocking of user 40
      // ends up as hours of ROSSI.
      auto op = [&](int id, const char* surname, int company, int app) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = company + o, .surname = surname,
            .name = "N", .kind = "DIP", .appUser = app + o, .costPerHour = 12.5, .payPerHour = 9});
      };
      op(1, "ROSSI", 7, 40);
      op(2, "BIANCHI", 5, 43);
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "CASCINA", .shortName = "C",
          .more = {{"SEDE", "FALSE"}}});
      seed::Add(main(), seed::Estate{.id = 3 + o, .account = acc, .code = "P", .name = "P", .company = 5 + o,
          .place = 12 + o});
      seed::Add(main(), seed::Plot{.id = 4 + o, .account = acc, .code = "A", .name = "A", .company = 5 + o,
          .estate = 3 + o, .place = 12 + o, .area = 1000});
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO", .pricePerHour = 40, .pricePerHa = 200});
    }
  }
  // The pinned date lives outside the fixture object, so it is handed back as a null date before
  // the base class tears down.
  void TearDown() override {
    FixAttendanceToday(QDate());
    CoreTest::TearDown();
  }
  // Googletest builds a new fixture object for each test, so event ids restart at 1. The release
  // tests rely on that when they name clockings by number.
  int nextEvent_ = 0, nextRow_ = 5000;
  // Takes the user id as stored, so account 200 needs 1040 and not 40. Row differs: it adds the
  // offset itself.
  void ev(int acc, int user, int kind, const QDateTime& when, QVariant cancelled = QVariant()) {
    seed::Add(main(), seed::Event{.id = ++nextEvent_, .account = acc, .user = user, .type = kind,
                                  .place = acc == 100 ? 12 : 1012, .at = when, .work = acc == 100 ? 110 : 1110,
                                  .multiplier = 1, .deleted = cancelled, .lat = 45.1});
  }
  // A clocked day: entry at 8, exit at 12.
  void Day(int acc, int user, const QDate& d) {
    // Each call uses two consecutive event ids, the entry first, so the order of the Day calls in
    // a test decides which ids belong to whom.
    ev(acc, user, 900, QDateTime(d, QTime(8, 0)));
    ev(acc, user, 901, QDateTime(d, QTime(12, 0)));
  }
  // A row of hours written in the office (or with another NOTE).
  void Row(int acc, int op, const QDate& d, QVariant note, int tipo = 110, int minutes = 8 * 60, int az = 7,
           int azDove = 5) {
    // Callers pass account 100's ids and the offset is added below; work types from 950 up keep
    // their number in either account. Times are fixed at 08:00 to 16:00 whatever the minutes, and
    // cost and pay at 100 and 72, from which the expected totals follow. Minutes must stay under
    // 1440, since QTime wraps at midnight.
    const int o = acc == 100 ? 0 : 1000;
    // Amounts without rates, which the hours' writer would price to null.
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, ORA_IN, ORA_OUT, AZIENDA_CHE_ESEGUE, AZIENDA, "
         "TIPOLAVO, ORE_GIORNO_TOT, ORE_GIORNO_ALL_TOT_DT, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT, NOTE) "
         "VALUES (?, ?, ?, ?, '08:00', '16:00', ?, ?, ?, ?, ?, 100, 72, ?)",
         {++nextRow_, acc, op + o, d, az + o, azDove + o, tipo + (tipo >= 950 ? 0 : o),
          QTime(0, 0).addSecs(minutes * 60), ore::AllPersonsSpan(minutes, 1), note});
  }
  // Gives one mark per clocking of both accounts in id order: "1+" when DATA_LAVORAZIONE is
  // filled, "1-" when it is null. The import fills that column and the release empties it.
  QStringList Stamped() {
    QSqlQuery q(main().db());
    q.exec("SELECT ID, DATA_LAVORAZIONE FROM EVENTO ORDER BY ID");
    QStringList out;
    while (q.next()) out << QString::number(q.value(0).toInt()) + (q.value(1).isNull() ? "-" : "+");
    return out;
  }
  // Reads both accounts and leaves out the row ID, so a row deleted and imported again compares
  // equal to the earlier one. A null NOTE leaves the text ending in a blank.
  QStringList Hours(const QString& table = "ORE_OPERATORI") {
    const bool emp = table == "ORE_OPERATORI";
    QSqlQuery q(main().db());
    q.exec(emp ? "SELECT ACCOUNT, OPERATORE, DATA, ORA_IN, ORA_OUT, NOTE FROM ORE_OPERATORI "
                 "ORDER BY ACCOUNT, DATA, OPERATORE, NOTE"
               : "SELECT ACCOUNT, AZIENDA_CHE_ESEGUE, DATA_ESEC_PREVISTA, ORA_IN, ORA_OUT, NOTE FROM LAVORAZIONI "
                 "ORDER BY ACCOUNT, DATA_ESEC_PREVISTA, AZIENDA_CHE_ESEGUE, NOTE");
    QStringList out;
    while (q.next())
      out << QStringLiteral("%1 %2 %3 %4-%5 %6")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().toString("dd.MM"), q.value(3).toTime().toString("HH:mm"),
                      q.value(4).toTime().toString("HH:mm"), q.value(5).toString());
    return out;
  }
  // Values pass through a double and print without trailing zeros: 3100.00 reads 3100.
  QStringList ChartRows(int acc) {
    QSqlQuery q(main().db());
    q.prepare("SELECT LEVELCH, NOMECH, VALORE FROM CHART_APPO WHERE ACCOUNT = ? ORDER BY LEVELCH");
    q.addBindValue(acc);
    q.exec();
    QStringList out;
    while (q.next()) out << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
    return out;
  }
  // A failed ASSERT returns from this helper alone; the calling test carries on with its next
  // line.
  static void Choose(TfrmAttendance& w, const char* combo, int id) {
    auto* cb = w.findChild<QComboBox*>(combo);
    ASSERT_NE(cb, nullptr) << combo;
    // findData gives -1 for an id that isn't in the list. Index 0 is the entry without a choice,
    // so a real selection has to be above 0.
    cb->setCurrentIndex(cb->findData(id));
    ASSERT_GT(cb->currentIndex(), 0) << combo << " " << id;
  }
  // Sets the two editors and nothing more; tests that read totals afterwards call filtraOre
  // themselves.
  static void Period(TfrmAttendance& w, const QDate& from, const QDate& to) {
    w.findChild<QDateEdit*>("dtpDaData")->setDate(from);
    w.findChild<QDateEdit*>("dtpAData")->setDate(to);
  }
  // The answer is queued beforehand because the question comes up inside Button1Click.
  void Import(TfrmAttendance& w) {
    msgs.dialogAnswers = {plat::mbYes};
    w.Button1Click();
  }
  // Older messages are dropped first, so a test can compare msgs.texts() with exactly what this
  // deletion said.
  void Delete(TfrmAttendance& w, const char* button, int answer = plat::mbYes) {
    msgs.clear();
    msgs.dialogAnswers = {answer};
    w.findChild<QPushButton*>(button)->click();
  }
};

TEST_F(AttendanceHoursTest, MonthTotalsAndTheirChartRows) {
  // A chart row of the other account, which must survive each rewrite of account 100's rows below.
  seed::AddChart(main(), 200, {{"ID", 1}, {"NOMECH", "ALTRO"}, {"LEVELCH", 1}, {"VALORE", 5}});
  // 31 rows of 8 hours make 248 hours, 31 * 100 makes 3100 of cost and 31 * 72 makes 2232 of pay.
  for (int d = 0; d < 31; ++d) Row(100, 1, kMay.addDays(d), "EUF|UUF");
  Row(100, 2, kMay, "EUF|UUF", 952, 7 * 60 + 30);   // a holiday of 7:30
  Row(200, 1, kMay, "EUF|UUF");                     // the other account
  TfrmMainRisorseUmane w;
  Choose(w, "cbOperatore", 1);
  Period(w, kMay, QDate(2024, 5, 31));
  // Recomputes the totals boxes and replaces the account's rows in CHART_APPO, so both are checked
  // after each call.
  w.filtraOre();
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "248:00");
  EXPECT_EQ(w.findChild<QLabel*>("lbTotOreVal")->text(), "248:00");  // beside the reset
  EXPECT_EQ(w.findChild<QLineEdit*>("eCostoTotMese")->text(), ftos(3100));
  EXPECT_EQ(w.findChild<QLineEdit*>("eRetriMese")->text(), ftos(31 * 72));
  EXPECT_EQ(ChartRows(100), QStringList({"1 COSTO 3100", "2 RETRIBUZIONE 2232", "3 ORE 248"}));
  EXPECT_EQ(ChartRows(200), QStringList({"1 ALTRO 5"}));
  // "FER" restricts the totals: 7:30 gives 8.
  w.findChild<QComboBox*>("cbOperatore")->setCurrentIndex(0);
  w.findChild<QComboBox*>("cbTipoOre")->setCurrentText("FER");
  // With no operator chosen, BIANCHI's row of kind 952 is the one of account 100 that matches, and
  // the 31 working days drop out.
  w.filtraOre();
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "7:30");
  EXPECT_EQ(w.findChild<QLabel*>("lbTotOreVal")->text(), "7:30");  // beside the reset
  EXPECT_EQ(ChartRows(100).last(), "3 ORE 8");
  // Nothing in the period: zeros and three rows.
  Period(w, QDate(2023, 1, 1), QDate(2023, 1, 31));
  // An empty result must still overwrite the previous figures; otherwise the 7:30 of the last
  // filter would stay on show.
  w.filtraOre();
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "0:00");
  EXPECT_EQ(w.findChild<QLineEdit*>("eCostoTotMese")->text(), "0,00");
  EXPECT_EQ(w.findChild<QLabel*>("lbTotOreVal")->text(), "0:00");
  EXPECT_EQ(ChartRows(100), QStringList({"1 COSTO 0", "2 RETRIBUZIONE 0", "3 ORE 0"}));
  EXPECT_EQ(ChartRows(200), QStringList({"1 ALTRO 5"}));
}

TEST_F(AttendanceHoursTest, ContractorsTotals) {
  // Totals without rates, which the writer would price to null.
  Exec(main(),
       "INSERT INTO LAVORAZIONI (ID, ACCOUNT, AZIENDA_CHE_ESEGUE, AZIENDA, DATA_ESEC_PREVISTA, TIPOLAVO, "
       "ORE_GIORNO_ALL_TOT_DT, PREZZO_HA_GG_ALL_TOT, PREZZO_ORA_GG_ALL_TOT) VALUES (1, 100, 31, 5, ?, 110, '6:30:00', 50, 20)",
       {kMay});
  // The contractors' window sums LAVORAZIONI instead of ORE_OPERATORI but fills the same chart
  // table under its own captions.
  TfrmTerzisti w;
  Period(w, kMay, QDate(2024, 5, 31));
  w.filtraOre();
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "6:30");
  EXPECT_EQ(w.findChild<QLabel*>("lbTotOreVal")->text(), "6:30");
  EXPECT_EQ(w.findChild<QLineEdit*>("ePrezzoHATotMese")->text(), "50,00");
  // 6:30 is a half hour again and goes to the even 6, while the box above keeps the minutes.
  EXPECT_EQ(ChartRows(100), QStringList({"1 COSTO HA 50", "2 COSTO ORA 20", "3 ORE 6"}));
}

TEST_F(AttendanceHoursTest, DeletingAppHoursReleasesTheClockingsForANewImport) {
  // Ids are handed out in this order: 1 and 2 ROSSI, 3 and 4 BIANCHI, 5 and 6 account 200, then 7
  // to 12 likewise for the second day.
  for (const QDate& d : {QDate(2024, 5, 6), QDate(2024, 5, 7)}) {
    Day(100, 40, d);   // ROSSI
    Day(100, 43, d);   // BIANCHI
    Day(200, 1040, d);
  }
  // Clockings 13 and 14. The import from 1 April covers them, but the deletion over May must leave
  // both them and their hours alone.
  Day(100, 40, QDate(2024, 4, 30));  // outside the month
  TfrmMainRisorseUmane w;
  Period(w, QDate(2024, 4, 1), QDate(2024, 5, 31));
  Import(w);
  // Account 200 imports too.
  AccountUtente = 200;
  {
    // The second window lives in its own block, so it is gone before the account changes back. The
    // first one stays open throughout.
    TfrmMainRisorseUmane w200;
    Period(w200, QDate(2024, 4, 1), QDate(2024, 5, 31));
    Import(w200);
  }
  // The account is a global, so it has to be 100 again before the first window deletes anything.
  AccountUtente = 100;
  // Neither this row nor the next carries the NOTE of an app import, so both must outlive the
  // deletion although operator and period match.
  Row(100, 1, QDate(2024, 5, 8), "EUF|UUF");  // office row
  Row(100, 1, QDate(2024, 5, 9), QVariant());  // no NOTE
  const QStringList hours = Hours();
  const QStringList stamped = Stamped();
  // Three people with two days of two clockings make 12, and the April day adds 2.
  ASSERT_EQ(stamped.filter("+").size(), 14);
  Period(w, kMay, QDate(2024, 5, 31));
  Choose(w, "cbOperatore", 1);
  // The imported rows are of work type 110, so a deletion that honoured this choice would find
  // nothing to remove.
  w.findChild<QComboBox*>("cbTipoOre")->setCurrentText("FER");  // the hour kind is no condition
  Delete(w, "btEliminaOreAPP");
  EXPECT_EQ(msgs.texts(),
            QStringList({"Sei SICURO di voler *** CANCELLARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTE LE AZIENDE  "
                         "\r\n\r\n - Dell'Operatore  " +
                         w.findChild<QComboBox*>("cbOperatore")->currentText().toUpper() +
                         "\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?"}));
  const QStringList after = Hours();
  // The character class covers 6 and 7 May, the two days imported for ROSSI.
  EXPECT_EQ(after.filter(QRegularExpression("^100 1 0[67]\\.05")).size(), 0);
  EXPECT_EQ(after.filter(QRegularExpression("^100 2 ")).size(), 2);             // BIANCHI kept
  EXPECT_EQ(after.filter(QRegularExpression("^100 1 30\\.04")).size(), 1);       // April kept
  EXPECT_EQ(after.filter(QRegularExpression("^100 1 08\\.05 .* EUF\\|UUF$")).size(), 1);
  EXPECT_EQ(after.filter(QRegularExpression("^100 1 09\\.05 ")).size(), 1);
  // Compared as whole rows with the earlier snapshot, so a change in the other account would show
  // as well as a loss.
  EXPECT_EQ(after.filter(QRegularExpression("^200 ")), hours.filter(QRegularExpression("^200 ")));
  // ROSSI's May clockings (ids 1, 2, 7, 8) are released, nothing else.
  QStringList expected = stamped;
  // Works as an index because Stamped sorts by id and the ids run from 1 without gaps.
  for (int id : {1, 2, 7, 8}) expected[id - 1] = QString::number(id) + "-";
  EXPECT_EQ(Stamped(), expected);
  // A new import rebuilds the same rows.
  w.findChild<QComboBox*>("cbTipoOre")->setCurrentIndex(0);
  // The April row and its stamped clockings are still there, so repeating the import over May is
  // enough to get back to the first state.
  Period(w, kMay, QDate(2024, 5, 31));
  Import(w);
  // Also shows that the rows which were never deleted were not imported a second time.
  EXPECT_EQ(Hours(), hours);
  EXPECT_EQ(Stamped(), stamped);
}

TEST_F(AttendanceHoursTest, DeletingAllHoursOfTheFilter) {
  Day(100, 40, QDate(2024, 5, 6));
  TfrmMainRisorseUmane w;
  Period(w, kMay, QDate(2024, 5, 31));
  Import(w);
  Row(100, 1, QDate(2024, 5, 8), "EUF|UUF");
  // BIANCHI's row has company 5 as the one that carries out the work, so the filter on company 7
  // below must pass it by.
  Row(100, 2, QDate(2024, 5, 8), "EUF|UUF", 110, 480, 5, 5);
  Row(200, 1, QDate(2024, 5, 8), "EUF|UUF");
  // The list shows the rows written since the import: a deletion takes only what was seen.
  w.filtraOre();
  // Answer No: nothing changes.
  const QStringList hours = Hours();
  // The question is answered No here, so the snapshot taken just before has to match row for row.
  Delete(w, "btEliminaOreTUTTE", plat::mbNo);
  EXPECT_EQ(Hours(), hours);
  // Without rbLavorato checked, the company chosen is compared with the one that carries out the
  // work.
  Choose(w, "cbAzienda", 7);  // ROSSI's employer
  Delete(w, "btEliminaOreTUTTE");
  // ROSSI loses both the imported row and the office row, since this button doesn't look at the
  // NOTE.
  EXPECT_EQ(Hours(), QStringList({"100 2 08.05 08:00-16:00 EUF|UUF", "200 1001 08.05 08:00-16:00 EUF|UUF"}));
  // The two clockings stay stamped although their hours are gone; releasing them belongs to
  // btEliminaOreAPP.
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+"}));  // nothing released
}

TEST_F(AttendanceHoursTest, UpToYesterdayWhenTheToDateIsTodayOrLater) {
  // 9 June is the last day a deletion may reach while today is 10 June.
  Row(100, 1, kToday.addDays(-1), "EAP|UAP");
  Row(100, 1, kToday, "EAP|UAP");
  TfrmMainRisorseUmane w;
  // The period runs to 30 June, past today, so the upper limit is pulled back to 9 June and the
  // row of the 10th stays.
  Period(w, QDate(2024, 6, 1), QDate(2024, 6, 30));
  Delete(w, "btEliminaOreAPP");
  EXPECT_EQ(Hours(), QStringList({"100 1 10.06 08:00-16:00 EAP|UAP"}));
}

TEST_F(AttendanceHoursTest, CompanyWhereWorked) {
  // Same operator and employer on both rows; they differ in the company where the work was done, 5
  // here and 7 on the next.
  Row(100, 1, QDate(2024, 5, 8), "EAP|UAP", 110, 480, 7, 5);
  Row(100, 1, QDate(2024, 5, 9), "EAP|UAP", 110, 480, 7, 7);
  Day(100, 40, QDate(2024, 5, 8));
  // Stamps both clockings by hand in place of an import, so that a wrong release would be visible.
  Exec(main(), "UPDATE EVENTO SET DATA_LAVORAZIONE = ?", {kToday});
  TfrmMainRisorseUmane w;
  Period(w, kMay, QDate(2024, 5, 31));
  Choose(w, "cbAzienda", 5);
  // Switches the meaning of the company combo from who carries out the work to where it was done.
  w.findChild<QRadioButton*>("rbLavorato")->setChecked(true);
  // The app's clockings carry no company where: refused, nothing asked.
  const QStringList hours = Hours();
  Delete(w, "btEliminaOreAPP");
  // The refusal is the single message: no confirmation was asked, so the queued Yes was not
  // needed.
  EXPECT_EQ(msgs.texts(), QStringList({att::kDeleteAppDove}));
  EXPECT_EQ(Hours(), hours);
  // All hours: only those where the company is the one chosen.
  Delete(w, "btEliminaOreTUTTE");
  // The row of 8 May was worked at company 5 and goes; the one of the 9th was worked at company 7
  // and stays.
  EXPECT_EQ(Hours(), QStringList({"100 1 09.05 08:00-16:00 EAP|UAP"}));
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+"}));
}

TEST_F(AttendanceHoursTest, AFailingReleaseKeepsTheHours) {
  Row(100, 1, QDate(2024, 5, 8), "EAP|UAP");
  Day(100, 40, QDate(2024, 5, 8));
  // Has to come before the trigger is created, because from then on an update of EVENTO raises the
  // exception.
  Exec(main(), "UPDATE EVENTO SET DATA_LAVORAZIONE = ?", {kToday});
  Exec(main(), "CREATE EXCEPTION E_TEST_RELEASE 'release refused'");
  Exec(main(),
       "CREATE TRIGGER T_TEST_RELEASE FOR EVENTO BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_RELEASE; END");
  att::HoursTabFilter f;
  f.from = kMay;
  f.to = QDate(2024, 5, 31);
  // Called directly first, since the window catches the error and would hide its type. The flag
  // asks for the app's hours, the case that also updates EVENTO.
  EXPECT_THROW(att::DeleteHoursOfFilter(f, true, kToday), plat::DbError);
  // The hours and the release stand or fall together: had the row gone while the stamps stayed,
  // the clockings would count as processed with no hours to show for them.
  EXPECT_EQ(Hours().size(), 1);
  EXPECT_EQ(Stamped(), QStringList({"1+", "2+"}));
  // The window shows the error and keeps the rows.
  TfrmMainRisorseUmane w;
  Period(w, kMay, QDate(2024, 5, 31));
  Delete(w, "btEliminaOreAPP");
  // The first message is the confirmation, the second the error.
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_TRUE(msgs.texts()[1].startsWith("Errore ")) << msgs.texts()[1].toStdString();
  EXPECT_EQ(Hours().size(), 1);
}

TEST_F(AttendanceHoursTest, ContractorsDeletionReleasesTheFirmsClockings) {
  // User 41 belongs to firm 31, so these clockings become a row of LAVORAZIONI and not of
  // ORE_OPERATORI.
  Day(100, 41, QDate(2024, 5, 6));
  Day(200, 1041, QDate(2024, 5, 6));
  TfrmTerzisti w;
  Period(w, kMay, QDate(2024, 5, 31));
  Import(w);
  AccountUtente = 200;
  {
    TfrmTerzisti w200;
    Period(w200, kMay, QDate(2024, 5, 31));
    Import(w200);
  }
  AccountUtente = 100;
  const QStringList rows = Hours("LAVORAZIONI");
  // One row per account, each made from an entry and an exit.
  ASSERT_EQ(rows.size(), 2);
  Choose(w, "cbAziendaCHE", 31);
  Delete(w, "btEliminaOreAPP");
  // In this window the firm chosen stands in the question where the employees' window names the
  // operator.
  EXPECT_EQ(msgs.texts().first().section("\r\n\r\n", 2, 2), " - Dell'Azienda  TERZOAPP");
  EXPECT_EQ(Hours("LAVORAZIONI"), rows.filter(QRegularExpression("^200 ")));
  // Clockings 1 and 2 are the firm's own; 3 and 4 belong to its twin in account 200.
  EXPECT_EQ(Stamped(), QStringList({"1-", "2-", "3+", "4+"}));
  Import(w);
  EXPECT_EQ(Hours("LAVORAZIONI"), rows);
}

TEST_F(AttendanceHoursTest, ContractorsResetFilter) {
  TfrmTerzisti w;
  Choose(w, "cbAziendaCHE", 31);
  Choose(w, "cbAziendaDove", 5);
  Period(w, QDate(2023, 1, 1), QDate(2023, 1, 2));
  // The reset clears both company combos and returns the period to the whole month of the pinned
  // date, here 1 to 30 June.
  w.findChild<QPushButton*>("Button3")->click();
  EXPECT_EQ(w.findChild<QComboBox*>("cbAziendaCHE")->currentIndex(), 0);
  EXPECT_EQ(w.findChild<QComboBox*>("cbAziendaDove")->currentIndex(), 0);
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpDaData")->date(), QDate(2024, 6, 1));
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpAData")->date(), QDate(2024, 6, 30));
  EXPECT_EQ(w.findChild<QLabel*>("lbMeseAnno")->text(), "GIUGNO  2024");
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "0:00");
}

TEST_F(AttendanceHoursTest, ShowingTheHoursTabResetsTheEmployeesFilter) {
  // The default 480 minutes inside the pinned month give the 8:00 expected at the end.
  Row(100, 1, QDate(2024, 6, 3), "EUF|UUF");
  TfrmMainRisorseUmane w;
  auto* tabs = w.findChild<QTabWidget*>("pcRisorseUmane");
  Choose(w, "cbOperatore", 2);
  Period(w, QDate(2023, 1, 1), QDate(2023, 1, 2));
  // Sets up a filter that matches nothing, so the later 8:00 can come only from the reset.
  w.filtraOre();
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "0:00");
  // Moves to another tab first, because QTabWidget signals a change only when the current tab
  // really changes.
  tabs->setCurrentIndex(0);
  tabs->setCurrentWidget(w.findChild<QWidget*>("tsEntrateUscite"));
  EXPECT_EQ(w.findChild<QComboBox*>("cbOperatore")->currentIndex(), 0);
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpDaData")->date(), QDate(2024, 6, 1));
  // No filtraOre call here: showing the tab both resets the filter and recomputes the totals.
  EXPECT_EQ(w.findChild<QLineEdit*>("eOreMese")->text(), "8:00");
}

}  // namespace
