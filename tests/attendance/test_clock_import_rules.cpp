// The clocking import as plain values: pairing of entries and exits, the
// stamps, time adjustments and the rows of employees and contractors.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstdlib>
#include <ctime>

#include "ClockImport.h"
#include "DayAmount.h"

using namespace att;

namespace {

// The weekday matters to the absence tests: the fixture fills the operator's hours for Monday,
// week[0].
const QDate kD1(2024, 5, 6);  // a Monday

// "u A 08:00" style steps: kind E/U, place A/B (1/2), time, day offset, position, user, work type.
struct Ev {
  // Anything but 'E' becomes an exit and anything but 'A' place 2, so a mistyped letter gives
  // another clocking and no error. lat set to false stands for a clocking typed in the app.
  char kind;
  char place;
  const char* time;
  int day = 0;
  bool lat = true;
  int user = 40;
  int work = kNoWorkType;
  int persons = 1;
};

// Ids run from 1 in list order, so an expected list such as {1, 2, 3} reads as positions in the
// steps. The company is fixed at 7; tests that need another one overwrite it afterwards.
QList<ImportEvent> Events(const QList<Ev>& steps) {
  QList<ImportEvent> out;
  int id = 0;
  for (const Ev& s : steps) {
    ImportEvent e;
    e.id = ++id;
    e.company = 7;
    e.user = s.user;
    // The length of the text picks the format: \"08:00\" has five characters and is read without
    // seconds, \"08:04:59\" has eight and is read with them.
    e.when = QDateTime(kD1.addDays(s.day), QTime::fromString(s.time, QString(s.time).size() > 5 ? "HH:mm:ss" : "HH:mm"));
    e.place = s.place == 'A' ? 1 : 2;
    e.kind = s.kind == 'E' ? kEventEntry : kEventExit;
    e.position = s.lat;
    e.workType = s.work;
    e.persons = s.persons;
    out << e;
  }
  return out;
}

// The day is counted from kD1, so d1 is kD1 itself. It is the pair's own day: a night from 22:00
// to 06:00 shows as d1 although its exit is on the next date.
QStringList Rows(const Pairing& p) {
  QStringList out;
  for (const ClockPair& c : p.pairs)
    out << QStringLiteral("%1 %2 d%3 %4-%5 %6")
               .arg(c.user)
               .arg(c.place == 1 ? "A" : "B")
               .arg(kD1.daysTo(c.day) + 1)
               .arg(c.in.toString("HH:mm:ss"), c.out.toString("HH:mm:ss"), c.note);
  return out;
}

// The events are given in the order in which the pairing reads them; one text is expected for each
// pair, also for those left open.
struct PairCase {
  const char* name;
  QList<Ev> events;
  QStringList rows;
};

TEST(ClockPairing, SequencesGiveTheirRows) {
  // A clocking of the same person, place and kind less than 5 minutes after the last one taken is
  // skipped. With 08:00, 08:03 and 08:06 the second is dropped, and the third is measured from
  // 08:00, not from 08:03: 6 minutes, so it is taken. The first entry then stays open as EAP|XXX.
  // A pair still open when the clockings run out ends in EAPXXX instead.
  const QList<PairCase> cases = {
      {"entry and exit", {{'E', 'A', "08:00"}, {'U', 'A', "12:00"}}, {"40 A d1 08:00:00-12:00:00 EAP|UAP"}},
      {"repeated entries: 3 minutes skipped, 6 not",
       {{'E', 'A', "08:00"}, {'E', 'A', "08:03"}, {'E', 'A', "08:06"}, {'U', 'A', "12:00"}},
       {"40 A d1 08:00:00-08:00:00 EAP|XXX", "40 A d1 08:06:00-12:00:00 EAP|UAP"}},
      {"4:59 is skipped",
       {{'E', 'A', "08:00:00"}, {'E', 'A', "08:04:59"}, {'U', 'A', "12:00"}},
       {"40 A d1 08:00:00-12:00:00 EAP|UAP"}},
      {"5:00 is taken",
       {{'E', 'A', "08:00:00"}, {'E', 'A', "08:05:00"}, {'U', 'A', "12:00"}},
       {"40 A d1 08:00:00-08:00:00 EAP|XXX", "40 A d1 08:05:00-12:00:00 EAP|UAP"}},
      {"two pairs on a day",
       {{'E', 'A', "08:00"}, {'U', 'A', "12:00"}, {'E', 'A', "13:00"}, {'U', 'A', "17:00"}},
       {"40 A d1 08:00:00-12:00:00 EAP|UAP", "40 A d1 13:00:00-17:00:00 EAP|UAP"}},
      {"entry at another place closes the pair there",
       {{'E', 'A', "08:00"}, {'E', 'B', "10:00"}, {'U', 'B', "12:00"}},
       {"40 A d1 08:00:00-10:00:00 EAP|EAP", "40 B d1 10:00:00-12:00:00 EAP|UAP"}},
      {"exit at another place as the last clocking",
       {{'E', 'A', "08:00"}, {'U', 'B', "12:00"}},
       {"40 A d1 08:00:00-12:00:00 EAP|UAP"}},
      {"a day opened by an exit",
       {{'U', 'A', "07:00"}, {'E', 'A', "08:00"}, {'U', 'A', "12:00"}},
       {"40 A d1 07:00:00-07:00:00 UAP|XXX", "40 A d1 08:00:00-12:00:00 EAP|UAP"}},
      {"one entry only", {{'E', 'A', "07:55"}}, {"40 A d1 07:55:00-07:55:00 EAP|EAPXXX"}},
      {"entry typed in the app", {{'E', 'A', "08:00", 0, false}, {'U', 'A', "12:00"}},
       {"40 A d1 08:00:00-12:00:00 EMA|UAP"}},
      {"exit typed in the app", {{'E', 'A', "08:00"}, {'U', 'A', "12:00", 0, false}},
       {"40 A d1 08:00:00-12:00:00 EAP|UMA"}},
      {"night shift over midnight",
       {{'E', 'A', "22:00"}, {'U', 'A', "06:00", 1}},
       {"40 A d1 22:00:00-06:00:00 EAP|UAP"}},
      {"an exit soon after an entry is no repeat",
       {{'E', 'A', "08:00"}, {'U', 'A', "08:03"}},
       {"40 A d1 08:00:00-08:03:00 EAP|UAP"}},
      {"another person's clocking 3 minutes later is taken",
       {{'U', 'A', "12:00", 0, true, 40}, {'E', 'A', "12:03", 0, true, 41}},
       {"40 A d1 12:00:00-12:00:00 UAP|XXX", "41 A d1 12:03:00-12:03:00 EAP|EAPXXX"}},
      {"a repeated entry as the last clocking read",
       {{'E', 'A', "08:00"}, {'E', 'A', "08:02"}},
       {"40 A d1 08:00:00-08:00:00 EAP|EAPXXX"}},
      {"a repeated exit after the pair closed",
       {{'E', 'A', "08:00"}, {'U', 'A', "12:00"}, {'U', 'A', "12:02"}},
       {"40 A d1 08:00:00-12:00:00 EAP|UAP"}},
  };
  for (const PairCase& c : cases) {
    const Pairing p = PairClockings(Events(c.events));
    EXPECT_EQ(Rows(p), c.rows) << c.name;
    // Skipped repeats count as read too. A clocking missing here could never be stamped, and each
    // later import would meet it again.
    EXPECT_EQ(p.read.size(), c.events.size()) << c.name;
  }
}

TEST(ClockPairing, PairsKeepTheirOpeningEventAndClockings) {
  // Persons and work type come from the opening event; skipped clockings belong to the pair.
  const Pairing p = PairClockings(Events({{'E', 'A', "08:00", 0, true, 40, 110, 3},
                                          {'E', 'A', "08:02", 0, true, 40, 120, 5},
                                          {'U', 'A', "10:00", 0, true, 40, 130, 2}}));
  // The test stops here on a wrong count, since the checks below index the first pair.
  ASSERT_EQ(p.pairs.size(), 1);
  EXPECT_EQ(p.pairs[0].persons, 3);
  EXPECT_EQ(p.pairs[0].workType, 110);
  // The repeat at 08:02 opened nothing, yet its id stays with the pair, so it is stamped together
  // with the entry and the exit. Its 5 persons and work type 120 have no effect.
  EXPECT_EQ(p.pairs[0].events, (QList<int>{1, 2, 3}));
}

TEST(ClockPairing, ClockingsOfAPairNotWrittenStayUnstamped) {
  // The pairs hold events {1, 2}, {2, 3, 4} and {5, 6}. Event 2, the entry at B, closes the first
  // pair and opens the second; event 3 is a repeat one minute later and goes with the second.
  const Pairing p = PairClockings(Events({{'E', 'A', "08:00"}, {'E', 'B', "10:00"}, {'E', 'B', "10:01"},
                                          {'U', 'B', "12:00"}, {'E', 'A', "13:00"}, {'U', 'A', "17:00"}}));
  ASSERT_EQ(p.pairs.size(), 3);
  // A clocking is stamped when no pair that uses it was left unwritten. With the first pair
  // refused, event 2 stays open although the second pair was written; with the second refused,
  // events 2, 3 and 4 stay open and 1 is stamped.
  struct Case {
    QList<bool> written;
    QList<int> stamped;
  } cases[] = {
      {{true, true, true}, {1, 2, 3, 4, 5, 6}},
      {{false, true, true}, {3, 4, 5, 6}},  // the entry at B also closed the first pair
      {{true, false, true}, {1, 5, 6}},
      {{true, true, false}, {1, 2, 3, 4}},
      {{false, false, false}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EventsToStamp(p, c.written), c.stamped) << c.written.size();
}

TEST(ClockImportRules, TimeAdjustments) {
  // Cutting goes down to the full step, rounding to the nearest one with a half going up: at 15
  // minutes 08:07:29 gives 08:00 and 08:07:30 gives 08:15. A time is never rounded into the next
  // day: 23:53 would reach 24:00, so it gets the last step before it, 23:45.
  struct Case {
    const char* in;
    int minutes;
    bool nearest;
    const char* out;
  } cases[] = {
      {"08:14:50", 15, false, "08:00:00"}, {"08:16:00", 15, false, "08:15:00"}, {"17:29:59", 30, false, "17:00:00"},
      {"08:07:29", 15, true, "08:00:00"},  {"08:08:00", 15, true, "08:15:00"},  {"08:07:30", 15, true, "08:15:00"},
      {"23:53:00", 15, true, "23:45:00"},  {"12:00:00", 15, true, "12:00:00"},  {"23:59:59", 1, true, "23:59:00"},  {"09:59:59", 60, false, "09:00:00"},
  };
  for (const Case& c : cases) {
    const QTime t = QTime::fromString(c.in, "HH:mm:ss");
    // The two functions take different units: RoundTime a step in seconds, CutTime one in minutes.
    const QTime got = c.nearest ? RoundTime(t, c.minutes * 60) : CutTime(t, c.minutes);
    EXPECT_EQ(got.toString("HH:mm:ss"), c.out) << c.in << " " << c.minutes << " " << c.nearest;
  }
}

// An empty option is valid and means 0, no tolerance, and outer blanks are ignored. Fractions and
// trailing letters are refused as a whole, so \"15m\" is not read as 15.
TEST(ClockImportRules, ToleranceOptionsMustBeWholeNumbers) {
  struct Case {
    const char* value;
    bool ok;
    int minutes;
  } cases[] = {{"", true, 0}, {"15", true, 15}, {" 30 ", true, 30}, {"0", true, 0},
               {"abc", false, 0}, {"1.5", false, 0}, {"15m", false, 0}};
  for (const Case& c : cases) {
    // The start value of -1 shows whether the function stored a result, since 0 is a valid one.
    // After a refusal the value is not looked at.
    int m = -1;
    EXPECT_EQ(ParseToleranceOption(c.value, m), c.ok) << c.value;
    if (c.ok) { EXPECT_EQ(m, c.minutes) << c.value; }
  }
}

TEST(ClockImportRules, SmallComputations) {
  // Company and place are padded to four digits but longer numbers are not shortened, then come
  // the year in two digits and the month. Five-digit numbers give 17 characters, within the 24
  // checked here.
  EXPECT_EQ(GroupCode(7, 12, QDate(2024, 5, 31)), "0007.0012.24.05");
  EXPECT_EQ(GroupCode(12345, 67890, QDate(2031, 12, 1)), "12345.67890.31.12");
  EXPECT_LE(GroupCode(99999, 99999, QDate(2031, 12, 1)).size(), 24);
  // These values agree with the area divided by 3000 and rounded with halves going to the even
  // number: 7500 gives 2.5 and so 2, 4500 gives 1.5 and so 2, 1500 gives 0.5 and so 0.
  for (auto [area, rows] : QList<QPair<double, int>>{{25000, 8}, {10000, 3}, {7500, 2}, {4500, 2}, {1500, 0}, {0, 0}})
    EXPECT_EQ(RowLengthOf(area), rows) << area;
  struct Cost {
    double rate;
    int minutes;
    double value;
  } costs[] = {{12.5, 240, 50.0}, {10.01, 90, 15.02}, {0.03, 30, 0.02}, {9, 0, 0}, {40, 510, 340.0}, {7.77, 61, 7.9}};
  // Amounts are rounded to cents after the multiplication, halves upwards: 90 minutes at 10.01
  // make 15.015 and so 15.02. Such halves are not exact in binary, so a plain rounding of the
  // product could end one cent lower.
  for (const Cost& c : costs) EXPECT_DOUBLE_EQ(DayAmount(c.minutes, c.rate), c.value) << c.rate << " " << c.minutes;
  // Seconds never count in the costs.
  EXPECT_EQ(PairMinutes(QTime(8, 0, 50), QTime(9, 30, 10)), 89);
  // The span is cut to full minutes, so 1:29:20 counts as 89. An exit earlier in the clock than
  // the entry gives 0, not a negative number, so two bare times are not enough for the hours of a
  // night shift.
  EXPECT_EQ(PairMinutes(QTime(9, 0), QTime(8, 0)), 0);
  EXPECT_EQ(AllPersonsHours(2 * 3600, 3), "6:00");
  EXPECT_EQ(AllPersonsSpanText(2 * 3600, 3), "06:00:00");
  // Four times 9:30 are 38 hours. This text lets the hours run past 24, while the span text splits
  // off days: four times 9:30:15 are 38:01:00, written as 1.14:01:00.
  EXPECT_EQ(AllPersonsHours(9 * 3600 + 30 * 60, 4), "38:00");
  EXPECT_EQ(AllPersonsSpanText(9 * 3600 + 30 * 60 + 15, 4), "1.14:01:00");
  // A day before today is used as asked; today or a later day is replaced by yesterday, so a day
  // that is still running is not imported.
  EXPECT_EQ(ImportUpperDate(QDate(2024, 5, 31), QDate(2024, 6, 10)), QDate(2024, 5, 31));
  EXPECT_EQ(ImportUpperDate(QDate(2024, 6, 10), QDate(2024, 6, 10)), QDate(2024, 6, 9));
  EXPECT_EQ(ImportUpperDate(QDate(2024, 6, 30), QDate(2024, 6, 10)), QDate(2024, 6, 9));
}

TEST(ClockImportRules, CompanyWhereAnEmployeeWorked) {
  // Three companies compete: 3 is the operator's, 7 the clocking's, and the place may bring that
  // of its estates. A seat gives 3, and any text other than empty or FALSE makes it one. Otherwise
  // the estates' company counts, and with 0 there, or no known place, the clocking's.
  struct Case {
    const char* name;
    bool placeKnown;
    const char* sede;
    int estateCompany;
    int expected;
  } cases[] = {
      {"seat", true, "TRUE", 5, 3},        {"seat, any text", true, "SI", 0, 3},
      {"not a seat", true, "FALSE", 5, 5}, {"no seat given", true, "", 5, 5},
      {"no estates", true, "FALSE", 0, 7}, {"unknown place", false, "", 0, 7},
  };
  for (const Case& c : cases) {
    ImportPlace p;
    p.sede = c.sede;
    p.estateCompany = c.estateCompany;
    // An unknown place is passed as a null pointer, which the function has to accept.
    EXPECT_EQ(EmployeeCompanyWhere(c.placeKnown ? &p : nullptr, 3, 7), c.expected) << c.name;
  }
}

TEST(ClockImportRules, Messages) {
  const QDate from(2024, 5, 1), to(2024, 5, 31);
  // Names are put in capitals, and an empty name turns its line into the one for all. The question
  // about contractors has no line for the company.
  EXPECT_EQ(ImportQuestion(true, "Casa", "Rossi n", from, to),
            "Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n - Dell'Azienda  CASA\r\n\r\n"
            " - Dell'Operatore  ROSSI N\r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?");
  EXPECT_EQ(ImportQuestion(true, "", "", from, to),
            "Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTE LE AZIENDE  \r\n\r\n"
            " DI TUTTI GLI OPERATORI  \r\n\r\n - Da data 01.05.2024\r\n - A  data 31.05.2024 ?");
  EXPECT_EQ(ImportQuestion(false, "", "Terzo", from, to),
            "Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n - DEL TERZISTA  TERZO\r\n\r\n"
            " - Da data 01.05.2024\r\n - A  data 31.05.2024 ?");
  EXPECT_EQ(ImportQuestion(false, "", "", from, to),
            "Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n DI TUTTI I TERZISTI  \r\n\r\n"
            " - Da data 01.05.2024\r\n - A  data 31.05.2024 ?");
  EXPECT_EQ(ImportDoneMessage(true, 2, 0), "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite.");
  EXPECT_EQ(ImportDoneMessage(false, 0, 0), "Importazione ORE TERZISTI completata\r\nGestite 0 Entrate/Uscite.");
  // The line about pairs not imported appears when their number is above 0; with 0 the message
  // ends after the count of clockings.
  EXPECT_EQ(ImportDoneMessage(true, 6, 2),
            "Importazione ORE OPERATORI completata\r\nGestite 6 Entrate/Uscite.\r\n"
            "Coppie Entrata/Uscita NON importate: 2.");
  EXPECT_EQ(ContractorFailure(31, "TERZOAPP", QDate(2024, 5, 6), "violazione"),
            "Errore inserimento ore AZIENDA:\r\nAzienda : 31 TERZOAPP\r\nData: 06.05.2024\r\nviolazione");
}

// ---- rows

class ClockPlanTest : public ::testing::Test {
 protected:
  // The company numbers are all different, so a row shows where its value came from: 3 is the
  // operator's, 5 that of the estates at place 1, and 7 the one Events gives the clockings. Place
  // 2 is a seat without estates, plots or area, for the fallback values. Work type 120 lacks its
  // second price, so null prices can be tested.
  void SetUp() override {
    ImportOperator op;
    op.id = 1;
    op.company = 3;
    op.costo = 12.5;
    op.retribuzione = 9.0;
    op.week[0] = QTime(6, 0);  // Monday
    lk.operatorsByUser.insert(40, op);
    ImportPlace a;
    a.name = "CASCINA";
    a.sede = "FALSE";
    a.estates = {3, 8};
    a.estateCompany = 5;
    a.plots = {4, 21};
    a.area = 25000;
    a.cropType = 2;
    lk.places.insert(1, a);
    ImportPlace b;
    b.name = "SEDE";
    b.sede = "TRUE";
    lk.places.insert(2, b);
    lk.workTypes.insert(110, {40.0, 200.0});
    lk.workTypes.insert(120, {30.0, QVariant()});
  }
  // Each test gets a fresh fixture, so lookups and options changed in one test do not reach the
  // next.
  ImportLookups lk;
  ImportOptions opt;
};

TEST_F(ClockPlanTest, EmployeeRow) {
  const ImportPlan plan = PlanEmployeeImport(Events({{'E', 'A', "08:00"}, {'U', 'A', "12:00"}}), lk, opt);
  ASSERT_EQ(plan.rows.size(), 1);
  const QVariantMap& c = plan.rows[0].cols;
  EXPECT_TRUE(plan.rows[0].failure.isEmpty());
  // The group code uses the clocking's company, 7, while AZIENDA below is 5, the company of the
  // estates, because the place is not a seat.
  EXPECT_EQ(c["LAVO_RAGGRUPPAMENTO"].toString(), "0007.0001.24.05");
  EXPECT_EQ(c["AZIENDA_CHE_ESEGUE"].toInt(), 7);
  EXPECT_EQ(c["AZIENDA"].toInt(), 5);
  EXPECT_EQ(c["OPERATORE"].toInt(), 1);
  EXPECT_EQ(c["DATA"].toDate(), kD1);
  EXPECT_EQ(c["NOME_LUOGHI"].toString(), "CASCINA");
  EXPECT_EQ(c["LUOGHI"].toInt(), 1);
  EXPECT_EQ(c["LUOGHI_IDS"].toString(), "0001");
  // Id lists are joined with commas, each number padded to four digits.
  EXPECT_EQ(c["PODERI_IDS"].toString(), "0003,0008");
  EXPECT_EQ(c["APPEZZAMENTI_IDS"].toString(), "0004,0021");
  EXPECT_EQ(c["ORE_GIORNO_TOT"].toTime(), QTime(4, 0));
  // Four hours at 12.50 cost 50, and four hours at 9 pay 36.
  EXPECT_DOUBLE_EQ(c["COSTO_GG"].toDouble(), 50.0);
  EXPECT_DOUBLE_EQ(c["RETRIBUZIONE_GG"].toDouble(), 36.0);
  EXPECT_EQ(c["NOTE"].toString(), "EAP|UAP");
  EXPECT_EQ(c["ORA_IN3"].toTime(), QTime(8, 0));
  // The column must be absent from the map, which is more than being null.
  EXPECT_FALSE(c.contains("NDOC_INT_TER"));
  EXPECT_EQ(plan.written, QList<bool>{true});
}

TEST_F(ClockPlanTest, EmployeePersonsAndSeat) {
  // The 3 persons stand on the entry; the exit has the default of 1, which is ignored. Each of
  // them worked 2 hours, so the GG columns hold one person's amount and the ALL_TOT columns three
  // times that: 25 and 75 for the cost, 18 and 54 for the pay.
  const ImportPlan plan =
      PlanEmployeeImport(Events({{'E', 'B', "08:00", 0, true, 40, 110, 3}, {'U', 'B', "10:00"}}), lk, opt);
  ASSERT_EQ(plan.rows.size(), 1);
  const QVariantMap& c = plan.rows[0].cols;
  EXPECT_EQ(c["AZIENDA"].toInt(), 3);  // a seat: the operator's own company
  EXPECT_EQ(c["OPERATORI"].toInt(), 3);
  EXPECT_EQ(c["ORE_GIORNO_ALL_TOT_S"].toString(), "6:00");
  EXPECT_EQ(c["ORE_GIORNO_ALL_TOT_DT"].toString(), "06:00:00");
  EXPECT_DOUBLE_EQ(c["COSTO_GG"].toDouble(), 25.0);
  EXPECT_DOUBLE_EQ(c["COSTO_GG_ALL_TOT"].toDouble(), 75.0);
  EXPECT_DOUBLE_EQ(c["RETRIBUZIONE_GG_ALL_TOT"].toDouble(), 54.0);
  // A place without estates gives an empty id list, yet this column still gets 1.
  EXPECT_EQ(c["PODERI"].toInt(), 1);
  EXPECT_EQ(c["PODERI_IDS"].toString(), "");
}

TEST_F(ClockPlanTest, OfficePlaceOverride) {
  // Place 99 is a copy of place 1, so its estates stay recognisable. For company 201 the name and
  // LUOGHI_IDS are replaced, while the estates and the group code, with its 0099, still come from
  // the place that was clocked.
  lk.places.insert(99, lk.places.value(1));
  QList<ImportEvent> ev = Events({{'E', 'A', "08:00"}, {'U', 'A', "12:00"}});
  for (ImportEvent& e : ev) e.place = 99, e.company = 201;
  const ImportPlan plan = PlanEmployeeImport(ev, lk, opt);
  ASSERT_EQ(plan.rows.size(), 1);
  EXPECT_EQ(plan.rows[0].cols["NOME_LUOGHI"].toString(), "UFFICIO SOL");
  EXPECT_EQ(plan.rows[0].cols["LUOGHI_IDS"].toString(), "1005");
  EXPECT_EQ(plan.rows[0].cols["PODERI_IDS"].toString(), "0003,0008");
  EXPECT_EQ(plan.rows[0].cols["LAVO_RAGGRUPPAMENTO"].toString(), "0201.0099.24.05");
}

// For these work types the clocked times are dropped: the row begins at 08:00 and lasts the
// operator's hours for that weekday, so 6 hours end at 14:00. Without hours for the day 8 are
// taken, to 16:00. A missing exit is made up as well, with UMA in the note, instead of leaving the
// row open.
TEST_F(ClockPlanTest, AbsenceKinds) {
  struct Case {
    const char* name;
    QList<Ev> events;
    bool lunSet;
    const char* in;
    const char* out;
    const char* note;
  } cases[] = {
      {"Monday 06:00", {{'E', 'A', "07:13", 0, true, 40, 952}, {'U', 'A', "09:00"}}, true, "08:00", "14:00", "EAP|UAP"},
      {"no Monday hours", {{'E', 'A', "07:13", 0, true, 40, 952}, {'U', 'A', "09:00"}}, false, "08:00", "16:00",
       "EAP|UAP"},
      {"exit missing", {{'E', 'A', "07:13", 0, true, 40, 951}, {'E', 'A', "07:00", 1}}, true, "08:00", "14:00",
       "EAP|UMA"},
  };
  // Tolerances are switched on to show that they play no part here: 07:13 cut to 15 minutes would
  // give 07:00, not 08:00.
  opt.entMinutes = 15;
  opt.uscMinutes = 30;
  for (const Case& c : cases) {
    lk.operatorsByUser[40].week[0] = c.lunSet ? QTime(6, 0) : QTime();
    const ImportPlan plan = PlanEmployeeImport(Events(c.events), lk, opt);
    // The case without an exit has a second entry on the next day, which gives a row of its own,
    // so the count may be above 1. The absence is the first row.
    ASSERT_GE(plan.rows.size(), 1) << c.name;
    const QVariantMap& r = plan.rows[0].cols;
    EXPECT_EQ(r["ORA_IN"].toTime().toString("HH:mm"), c.in) << c.name;
    EXPECT_EQ(r["ORA_OUT"].toTime().toString("HH:mm"), c.out) << c.name;
    EXPECT_EQ(r["NOTE"].toString(), c.note) << c.name;
    // The clocked times are left null because the row's hours do not come from them.
    EXPECT_TRUE(r["ORA_IN3"].isNull()) << c.name;
    EXPECT_TRUE(r["ORA_OUT3"].isNull()) << c.name;
  }
}

TEST_F(ClockPlanTest, Tolerances) {
  // Entry and exit have separate steps, and 0 leaves the time alone down to the seconds: 08:00:10
  // stays 08:00:10. nearest chooses rounding instead of cutting.
  struct Case {
    int ent, usc;
    bool nearest;
    const char* in;
    const char* out;
    const char* rowIn;
    const char* rowOut;
  } cases[] = {
      {15, 0, false, "08:14:50", "12:00:00", "08:00:00", "12:00:00"},
      {15, 0, false, "08:16:00", "12:00:00", "08:15:00", "12:00:00"},
      {15, 0, true, "08:07:29", "12:00:00", "08:00:00", "12:00:00"},
      {15, 0, true, "08:08:00", "12:00:00", "08:15:00", "12:00:00"},
      {15, 0, true, "08:07:30", "12:00:00", "08:15:00", "12:00:00"},
      {0, 30, false, "08:00:00", "17:29:00", "08:00:00", "17:00:00"},
      {0, 0, false, "08:00:10", "17:29:00", "08:00:10", "17:29:00"},
  };
  for (const Case& c : cases) {
    opt = {c.ent, c.usc, c.nearest};
    const ImportPlan plan = PlanEmployeeImport(Events({{'E', 'A', c.in}, {'U', 'A', c.out}}), lk, opt);
    ASSERT_EQ(plan.rows.size(), 1);
    const QVariantMap& r = plan.rows[0].cols;
    EXPECT_EQ(r["ORA_IN"].toTime().toString("HH:mm:ss"), c.rowIn) << c.in;
    EXPECT_EQ(r["ORA_OUT"].toTime().toString("HH:mm:ss"), c.rowOut) << c.out;
    EXPECT_EQ(r["ORA_IN3"].toTime().toString("HH:mm:ss"), c.in);
    EXPECT_EQ(r["ORA_OUT3"].toTime().toString("HH:mm:ss"), c.out);
  }
  // A 0-hour pair is neither adjusted nor given its clocked times.
  opt = {15, 30, false};
  // Adjusting an open pair could put its exit before its entry: 08:20 cut to 15 minutes is 08:15,
  // cut to 30 it is 08:00. Both times therefore stay as clocked.
  const ImportPlan plan = PlanEmployeeImport(Events({{'E', 'A', "08:14:50"}}), lk, opt);
  ASSERT_EQ(plan.rows.size(), 1);
  EXPECT_EQ(plan.rows[0].cols["ORA_IN"].toTime(), QTime(8, 14, 50));
  EXPECT_EQ(plan.rows[0].cols["ORA_OUT"].toTime(), QTime(8, 14, 50));
  EXPECT_TRUE(plan.rows[0].cols["ORA_IN3"].isNull());
}

TEST_F(ClockPlanTest, DuplicatesUnknownOperatorsAndTheCompanyWhere) {
  // The key describes the first pair as a row already in the database: company, operator, day and
  // both times.
  lk.existing.insert(EmployeeKey(7, 1, kD1, QTime(8, 0), QTime(12, 0)));
  const QList<ImportEvent> ev = Events({{'E', 'A', "08:00"}, {'U', 'A', "12:00"}, {'E', 'B', "13:00"},
                                        {'U', 'B', "17:00"}, {'E', 'A', "08:00", 0, true, 41}});
  ImportPlan plan = PlanEmployeeImport(ev, lk, opt);
  // A duplicate adds no row but counts as written, so rows and pairs do not share their index:
  // rows[0] is the second pair. written has one entry for each pair, in pair order, and that is
  // what the stamping relies on.
  EXPECT_EQ(plan.duplicates, 1);
  ASSERT_EQ(plan.rows.size(), 2);
  EXPECT_EQ(plan.rows[0].cols["ORA_IN"].toTime(), QTime(13, 0));
  // User 41 has no operator. The row stays in the plan with its failure text, and its pair counts
  // as not written, so its clocking is kept for a later import.
  EXPECT_EQ(plan.rows[1].failure, "Operatore non trovato");
  EXPECT_EQ(plan.written, (QList<bool>{true, true, false}));
  // Only the pairs worked for company 5 (place A): the seat's pair stays for later.
  plan = PlanEmployeeImport(ev, lk, opt, 5);
  EXPECT_EQ(plan.rows.size(), 1);
  EXPECT_EQ(plan.rows[0].failure, "Operatore non trovato");
  // The seat's pair was worked for company 3, so it gives no row and no failure but stays
  // unwritten. Its clockings 3 and 4 are therefore missing from the stamps below.
  EXPECT_EQ(plan.written, (QList<bool>{true, false, false}));
  EXPECT_EQ(EventsToStamp(plan.pairing, plan.written), (QList<int>{1, 2}));
}

TEST_F(ClockPlanTest, TotalsTooLargeForTheirColumnsAreNotWritten) {
  // 100000 persons for 2 hours at 12.50 (employees) or 40 an hour (contractors).
  const QList<ImportEvent> ev = Events({{'E', 'A', "08:00", 0, true, 40, 110, 100000}, {'U', 'A', "10:00"},
                                        {'E', 'A', "11:00", 0, true, 40, 110, 20}, {'U', 'A', "12:00"}});
  // Both plans must treat a total that is too large as a failure of that one row: 100000 persons
  // for 2 hours make 2500000 at 12.50 and 8000000 at 40. The second pair, with 20 persons, goes
  // through.
  for (const ImportPlan& plan : {PlanEmployeeImport(ev, lk, opt), PlanContractorImport(ev, lk, kD1)}) {
    ASSERT_EQ(plan.rows.size(), 2);
    EXPECT_EQ(plan.rows[0].failure, kTotalTooLarge);
    EXPECT_TRUE(plan.rows[1].failure.isEmpty());
    EXPECT_EQ(plan.written, (QList<bool>{false, true}));
  }
  // A refused work day does not make the same day of another app user of the firm a duplicate.
  QList<ImportEvent> two = Events({{'E', 'A', "08:00", 0, true, 41, 110, 100000}, {'U', 'A', "10:00", 0, true, 41},
                                   {'E', 'A', "08:00", 0, true, 43, 110, 2}, {'U', 'A', "10:00", 0, true, 43}});
  // With the same firm, both users' days have the same firm, place, day and times. The key may be
  // remembered only once a row is accepted; otherwise user 43's day would pass as a duplicate of
  // the refused one and be stamped without a row.
  for (ImportEvent& e : two) e.company = 31;
  const ImportPlan plan = PlanContractorImport(two, lk, kD1);
  EXPECT_EQ(plan.duplicates, 0);
  EXPECT_EQ(plan.written, (QList<bool>{false, true}));
}

TEST_F(ClockPlanTest, ContractorRow) {
  QList<ImportEvent> ev = Events({{'E', 'A', "07:30", 0, true, 41, 110}, {'U', 'A', "16:00"},
                                  {'E', 'B', "08:00", 1, true, 41, 120, 4}, {'U', 'B', "10:00", 1},
                                  {'E', 'B', "08:00", 2, true, 41, 999}, {'U', 'B', "09:00", 2},
                                  {'E', 'A', "07:00", 3, true, 41, 950}});
  // Some steps leave the user at the default 40, which would tear entries and exits apart, so firm
  // and user are set for the whole list.
  for (ImportEvent& e : ev) e.company = 31, e.user = 41;
  // The last argument is the day of the import. It goes to DATA_INS, while the day worked goes to
  // DATA_ESEC_PREVISTA.
  const ImportPlan plan = PlanContractorImport(ev, lk, QDate(2024, 6, 1));
  ASSERT_EQ(plan.rows.size(), 4);
  const QVariantMap& a = plan.rows[0].cols;
  EXPECT_EQ(a["AZIENDA_CHE_ESEGUE"].toInt(), 31);
  EXPECT_EQ(a["AZIENDA"].toInt(), 5);
  // Here the group code takes the company the work was done for, 5, and not the firm that clocked,
  // unlike an employee's row.
  EXPECT_EQ(a["RAGGRUPPAMENTO"].toString(), "0005.0001.24.05");
  EXPECT_EQ(a["DATA_INS"].toDate(), QDate(2024, 6, 1));
  EXPECT_EQ(a["DATA_ESEC_PREVISTA"].toDate(), kD1);
  EXPECT_EQ(a["TIPO_COLTURA"].toInt(), 2);
  EXPECT_DOUBLE_EQ(a["SUPERFICIE"].toDouble(), 25000);
  EXPECT_EQ(a["LUNGHEZZA_FILARI"].toInt(), 8);
  EXPECT_EQ(a["ORE_GIORNO_TOT"].toTime(), QTime(8, 30));
  EXPECT_EQ(a["ORA_IN2"].toTime(), QTime(7, 30));
  EXPECT_EQ(a["ORA_OUT2"].toTime(), QTime(16, 0));
  EXPECT_DOUBLE_EQ(a["PREZZO_ORA_GG"].toDouble(), 340.0);
  // Both prices are multiplied by the hours: 8.5 times 40 is 340, and 8.5 times 200 is 1700. The
  // area of 25000 does not enter.
  EXPECT_DOUBLE_EQ(a["PREZZO_HA_GG"].toDouble(), 1700.0);
  for (const char* k : {"TRATTRICE", "ATTREZZATURA", "PRODOTTI"}) EXPECT_EQ(a[k].toInt(), 1) << k;
  for (const char* k : {"OPERATORE_IDS", "TRATTRICE_IDS", "ATTREZZATURA_IDS", "PRODOTTI_IDS"})
    EXPECT_EQ(a[k].toString(), "") << k;
  EXPECT_EQ(a["PODERI_IDS"].toString(), "0003,0008");
  // A place without estates or plots, 4 persons for 2 hours at 30 an hour.
  const QVariantMap& b = plan.rows[1].cols;
  // Without estates the firm itself is taken as the company, also at a seat. A place without an
  // area gets 10000, from which the row length of 3 follows.
  EXPECT_EQ(b["AZIENDA"].toInt(), 31);
  EXPECT_DOUBLE_EQ(b["SUPERFICIE"].toDouble(), 10000);
  EXPECT_EQ(b["LUNGHEZZA_FILARI"].toInt(), 3);
  EXPECT_TRUE(b["TIPO_COLTURA"].isNull());
  EXPECT_EQ(b["OPERATORI"].toInt(), 4);
  EXPECT_EQ(b["ORE_GIORNO_ALL_TOT_S"].toString(), "8:00");
  // 30 an hour for 2 hours and 4 persons make 240. Work type 120 has no second price, so that
  // column stays null instead of becoming 0.
  EXPECT_DOUBLE_EQ(b["PREZZO_ORA_GG_ALL_TOT"].toDouble(), 240.0);
  EXPECT_TRUE(b["PREZZO_HA"].isNull());
  // Unknown work type: no prices.
  const QVariantMap& c = plan.rows[2].cols;
  for (const char* k : {"PREZZO_ORA", "PREZZO_HA", "PREZZO_ORA_GG", "PREZZO_HA_GG"}) EXPECT_TRUE(c[k].isNull()) << k;
  // An absence kind keeps its clocked times.
  EXPECT_EQ(plan.rows[3].cols["ORA_IN"].toTime(), QTime(7, 0));
  // For an employee an absence gets 08:00 and made-up hours. A contractor's row keeps 07:00 and
  // stays open, as for any other work type.
  EXPECT_EQ(plan.rows[3].cols["NOTE"].toString(), "EAP|EAPXXX");
}

TEST_F(ClockPlanTest, ContractorDuplicatesAreKeptPerFirm) {
  // Three users clock the same times at the same place. Users 41 and 43 end up with firm 31 and
  // user 42 with firm 32.
  QList<ImportEvent> ev = Events({{'E', 'A', "07:30", 0, true, 41}, {'U', 'A', "16:00", 0, true, 41},
                                  {'E', 'A', "07:30", 0, true, 42}, {'U', 'A', "16:00", 0, true, 42},
                                  {'E', 'A', "07:30", 0, true, 43}, {'U', 'A', "16:00", 0, true, 43}});
  // 43 is a second app user of firm 31.
  for (int i = 0; i < ev.size(); ++i) ev[i].company = i < 2 ? 31 : i < 4 ? 32 : 31, ev[i].user = 41 + i / 2;
  // The existing row belongs to firm 33, so it blocks none of the three. In the key the place is
  // given without padding.
  lk.existing.insert(ContractorKey(33, 5, "1", kD1, QTime(7, 30), QTime(16, 0)));
  const ImportPlan plan = PlanContractorImport(ev, lk, kD1);
  ASSERT_EQ(plan.rows.size(), 2);
  EXPECT_EQ(plan.rows[0].cols["AZIENDA_CHE_ESEGUE"].toInt(), 31);
  EXPECT_EQ(plan.rows[1].cols["AZIENDA_CHE_ESEGUE"].toInt(), 32);
  // The second user of firm 31 repeats a day planned a moment earlier in this same run, so new
  // rows must join the known keys as they are planned. The pair still counts as written, and its
  // clockings are stamped.
  EXPECT_EQ(plan.duplicates, 1);
  EXPECT_EQ(plan.written, (QList<bool>{true, true, true}));
}

TEST_F(ClockPlanTest, ClockingsThatCannotBeTrueAreTakenOut) {
  // The first day of 1900 is refused and the second kept; at the other end today is still accepted
  // and tomorrow is not. Persons must be above 0. The lowest int is written as a subtraction
  // because 2147483648 by itself does not fit an int.
  struct Case {
    const char* name;
    QDate day;
    int place, persons;
    const char* refused;  // empty: kept
    // A clocking from an earlier run that no longer passes is taken out without a line in the
    // message: outWithoutLine expects an empty list and no refusal text.
    bool imported = false;  // an earlier run's clocking read again
    bool outWithoutLine = false;
  } cases[] = {
      {"a plain clocking", kD1, 1, 1, ""},
      {"today", QDate(2024, 5, 31), 2, 4, ""},
      {"the first of 1900", QDate(1900, 1, 1), 1, 1, "Evento 1 del 01.01.1900 08:00: DATA_EVENTO non plausibile"},
      {"the second of 1900", QDate(1900, 1, 2), 1, 1, ""},
      {"the last day of 9999", QDate(9999, 12, 31), 1, 1, "Evento 1 del 31.12.9999 08:00: DATA_EVENTO non plausibile"},
      {"tomorrow", QDate(2024, 6, 1), 1, 1, "Evento 1 del 01.06.2024 08:00: DATA_EVENTO non plausibile"},
      {"an unknown place", kD1, 3, 1, "Evento 1 del 06.05.2024 08:00: LUOGO 3 sconosciuto"},
      {"no persons", kD1, 1, 0, "Evento 1 del 06.05.2024 08:00: MOLTIPLICATORE 0 non plausibile"},
      {"persons below zero", kD1, 1, -2147483647 - 1,
       "Evento 1 del 06.05.2024 08:00: MOLTIPLICATORE -2147483648 non plausibile"},
      {"an unknown place, imported before", kD1, 3, 1, "", true, true},
      {"a plain clocking, imported before", kD1, 1, 1, "", true},
  };
  for (const Case& c : cases) {
    ImportEvent e;
    e.id = 1;
    e.when = QDateTime(c.day, QTime(8, 0));
    e.place = c.place;
    e.persons = c.persons;
    e.kept = c.imported;
    QList<ImportEvent> events{e};
    // The function shortens the list it is given and returns one line for each clocking it names,
    // so both results are checked.
    const QStringList refused = TakeOutImplausible(events, lk, QDate(2024, 5, 31));
    EXPECT_EQ(refused.join(""), QString(c.refused)) << c.name;
    EXPECT_EQ(events.size(), refused.isEmpty() && !c.outWithoutLine ? 1 : 0) << c.name;
  }
  // With nothing refused the text is empty and can be appended to the closing message as it is;
  // otherwise it brings its own line break at the start.
  EXPECT_EQ(RefusedClockingsMessage({}), "");
  QStringList many;
  for (int i = 1; i <= 12; ++i) many << QString("Evento %1").arg(i);
  const QString m = RefusedClockingsMessage(many);
  EXPECT_TRUE(m.startsWith("\r\nEntrate/Uscite NON importate, da correggere nella APP: 12\r\nEvento 1\r\n"))
      << m.toStdString();
  // At most ten clockings are listed. Of 12 the last two are summed up as a number, while the
  // heading still gives the full count.
  EXPECT_TRUE(m.endsWith("Evento 10\r\n... e altre 2.")) << m.toStdString();
}

// The local time zone for the life of the object.
class LocalZone {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer that getenv
  // returned. The zone belongs to the whole process, so no other thread should use local time
  // meanwhile.
  explicit LocalZone(const char* zone) : had_(std::getenv("TZ") != nullptr), old_(had_ ? std::getenv("TZ") : "") {
    setenv("TZ", zone, 1);
    tzset();
  }
  // A variable that was not set is removed again: an empty TZ is not the same as none, as it would
  // select UTC instead of the system's zone.
  ~LocalZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // had_ has to stay declared before old_, since members are initialised in this order and old_
  // reads had_.
  bool had_;
  std::string old_;
};

TEST_F(ClockPlanTest, MidnightAndDaylightSavingChanges) {
  // The zone holds to the end of the test. In Rome the clock skips from 02:00 to 03:00 on 29 March
  // 2026 and repeats the hour from 02:00 on 25 October 2026; on a machine in another zone the
  // expected hours would not come out.
  LocalZone rome("Europe/Rome");
  // Hours are the time that really passed: 00:30 to 04:30 is 3 hours in the spring night and 5 in
  // the autumn one, and the cost follows, 37.50 and 62.50. Rounding must not leave the day, so
  // 23:55 gives 23:45. After 25 hours an exit no longer closes its entry, and both get a row of 0
  // hours.
  struct Case {
    const char* name;
    QList<QPair<char, const char*>> clockings;  // kind, "yyyy-MM-dd HH:mm"
    ImportOptions opt;
    QStringList rows;  // day, times, hours, note, cost at 12.50 an hour
  } cases[] = {
      {"night shift on its entry's day", {{'E', "2024-05-06 22:00"}, {'U', "2024-05-07 06:00"}}, {},
       {"2024-05-06 22:00-06:00 08:00 EAP|UAP 100.00"}},
      {"an exit rounded to 15 minutes stays on its day", {{'E', "2024-05-06 22:00"}, {'U', "2024-05-06 23:55"}},
       {0, 15, true}, {"2024-05-06 22:00-23:45 01:45 EAP|UAP 21.88"}},
      {"an entry rounded to 15 minutes stays on its day", {{'E', "2024-05-06 23:53"}, {'U', "2024-05-06 23:59"}},
       {15, 0, true}, {"2024-05-06 23:45-23:59 00:14 EAP|UAP 2.92"}},
      {"23:58 to 00:01 is a pair", {{'E', "2024-05-06 23:58"}, {'U', "2024-05-07 00:01"}}, {},
       {"2024-05-06 23:58-00:01 00:03 EAP|UAP 0.63"}},
      {"a repeated entry after midnight is still a repeat",
       {{'E', "2024-05-06 23:58"}, {'E', "2024-05-07 00:01"}, {'U', "2024-05-07 06:00"}}, {},
       {"2024-05-06 23:58-06:00 06:02 EAP|UAP 75.42"}},
      {"spring night: 3 hours pass", {{'E', "2026-03-29 00:30"}, {'U', "2026-03-29 04:30"}}, {},
       {"2026-03-29 00:30-04:30 03:00 EAP|UAP 37.50"}},
      {"autumn night: 5 hours pass", {{'E', "2026-10-25 00:30"}, {'U', "2026-10-25 04:30"}}, {},
       {"2026-10-25 00:30-04:30 05:00 EAP|UAP 62.50"}},
      {"a night shift over the spring change", {{'E', "2026-03-28 22:00"}, {'U', "2026-03-29 06:00"}}, {},
       {"2026-03-28 22:00-06:00 07:00 EAP|UAP 87.50"}},
      {"an entry inside the spring gap is kept", {{'E', "2026-03-29 02:30"}, {'U', "2026-03-29 04:30"}}, {},
       {"2026-03-29 02:30-04:30 01:00 EAP|UAP 12.50"}},
      {"an exit a day and more later does not close the entry",
       {{'E', "2024-05-06 08:00"}, {'U', "2024-05-07 09:00"}}, {},
       {"2024-05-06 08:00-08:00 00:00 EAP|XXX 0.00", "2024-05-07 09:00-09:00 00:00 UAP|UAPXXX 0.00"}},
      {"an entry the next morning does not close the night",
       {{'E', "2024-05-06 22:00"}, {'E', "2024-05-07 06:00"}, {'U', "2024-05-07 07:00"}}, {},
       {"2024-05-06 22:00-22:00 00:00 EAP|XXX 0.00", "2024-05-07 06:00-07:00 01:00 EAP|UAP 12.50"}},
  };
  for (const Case& c : cases) {
    QList<ImportEvent> ev;
    for (const auto& [kind, at] : c.clockings) {
      ImportEvent e;
      e.id = ev.size() + 1;
      e.company = 7;
      e.user = 40;
      const QDateTime wall = QDateTime::fromString(at, "yyyy-MM-dd HH:mm");
      // Only date and time are taken from the parsed text, and the local moment is built from them
      // under the zone set above.
      e.when = QDateTime(wall.date(), wall.time());
      e.place = 1;
      e.kind = kind == 'E' ? kEventEntry : kEventExit;
      ev << e;
    }
    const ImportPlan plan = PlanEmployeeImport(ev, lk, c.opt);
    QStringList rows;
    for (const PlannedRow& r : plan.rows)
      rows << QStringLiteral("%1 %2-%3 %4 %5 %6")
                  .arg(r.cols["DATA"].toDate().toString(Qt::ISODate), r.cols["ORA_IN"].toTime().toString("HH:mm"),
                       r.cols["ORA_OUT"].toTime().toString("HH:mm"), r.cols["ORE_GIORNO_TOT"].toTime().toString("HH:mm"),
                       r.cols["NOTE"].toString(), QString::number(r.cols["COSTO_GG"].toDouble(), 'f', 2));
    EXPECT_EQ(rows.join(" / "), c.rows.join(" / ")) << c.name;
    // Skipped repeats and clockings left alone are among those read, so the number has to equal
    // the input even where a pair is missing.
    EXPECT_EQ(plan.pairing.read.size(), c.clockings.size()) << c.name;
  }
  // A contractor's night shift counts its hours and prices the same way.
  QList<ImportEvent> night = Events({{'E', 'A', "22:00", 0, true, 41, 110}, {'U', 'A', "06:00", 1, true, 41}});
  // Events gives company 7, so the firm is set here. Eight hours at 40 make 320, all on the day of
  // the entry.
  for (ImportEvent& e : night) e.company = 31;
  const ImportPlan plan = PlanContractorImport(night, lk, kD1);
  ASSERT_EQ(plan.rows.size(), 1);
  EXPECT_EQ(plan.rows[0].cols["DATA_ESEC_PREVISTA"].toDate(), kD1);
  EXPECT_EQ(plan.rows[0].cols["ORE_GIORNO_TOT"].toTime(), QTime(8, 0));
  EXPECT_DOUBLE_EQ(plan.rows[0].cols["PREZZO_ORA_GG"].toDouble(), 320.0);
}

// A clocking read from the database is the local clock's moment of its day and
// time, on the days the clock changes too, and after the zone is changed.
TEST(ClockReadingTest, IsTheLocalMomentOfItsDayAndTime) {
  // 02:30 on 25 October 2026 happens twice in Rome, one hour apart. Both moments have the same
  // date and time, so for this reading the absolute moment is not compared.
  const struct {
    const char* at;
    bool once;  // false: the autumn hour the clock shows twice, either moment
  } readings[] = {
      {"2024-01-15 08:00:00", true}, {"2024-07-15 23:59:59", true}, {"2026-03-28 23:30:00", true},
      {"2026-03-29 01:59:59", true}, {"2026-03-29 02:30:00", true},  // inside the spring gap
      {"2026-03-29 03:00:00", true}, {"2026-10-25 02:30:00", false}, {"2026-10-25 23:00:00", true},
      {"2026-10-26 00:00:00", true},
  };
  // Rome comes again after New York so that an offset remembered from the zone before, or from the
  // first round, would give a wrong moment.
  for (const char* zone : {"Europe/Rome", "America/New_York", "Europe/Rome"}) {
    LocalZone z(zone);
    for (const auto& r : readings) {
      SCOPED_TRACE(std::string(zone) + " " + r.at);
      const QDateTime wall = QDateTime::fromString(r.at, "yyyy-MM-dd HH:mm:ss");
      // Qt's own local date and time serve as the measure, so the test needs no table of offsets.
      const QDateTime local(wall.date(), wall.time()), read = ClockReading(wall.date(), wall.time());
      // Validity is compared, not demanded, because of the reading inside the spring gap. The
      // moments are compared further down only where the local one is valid.
      EXPECT_EQ(read.isValid(), local.isValid());
      EXPECT_EQ(read.date(), local.date());
      EXPECT_EQ(read.time(), local.time());
      if (local.isValid() && r.once) { EXPECT_EQ(read.toMSecsSinceEpoch(), local.toMSecsSinceEpoch()); }
    }
  }
}

}  // namespace
