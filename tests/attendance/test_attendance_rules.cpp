// Rules of the attendance windows on plain values: periods and combos, the
// operator filter, grid colours and the two boards.
#include <gtest/gtest.h>

#include "AttendanceRules.h"
#include "HoursTabModel.h"

using namespace att;

namespace {

// Each item text starts with the month's two-digit number, and MonthOfItem reads that number back
// from the long and the short form alike: "02- FEBBRAIO" gives 2, "12- DIC" gives 12. Months count
// from 1, so 0 is free to mean that the text names no month.
TEST(AttendanceCombos, MonthsYearsAndPeriods) {
  const QStringList full = MonthItems(false), abbr = MonthItems(true);
  ASSERT_EQ(full.size(), 12);
  EXPECT_EQ(full.first(), "01- GENNAIO");
  EXPECT_EQ(full.last(), "12- DICEMBRE");
  EXPECT_EQ(abbr.first(), "01- GEN");
  EXPECT_EQ(abbr.last(), "12- DIC");
  EXPECT_EQ(MonthOfItem("02- FEBBRAIO"), 2);
  EXPECT_EQ(MonthOfItem("12- DIC"), 12);
  EXPECT_EQ(MonthOfItem("xx"), 0);
  // The current year must be selectable, also past 2025.
  EXPECT_EQ(YearItems(2028), QStringList({"2028", "2027", "2026", "2025", "2024", "2023", "2022", "2021", "2020"}));
  // The list runs from the year given down to 2020, both ends included, so 2020 itself leaves one
  // item.
  EXPECT_EQ(YearItems(2020), QStringList({"2020"}));
  // A period runs from the first to the last day of the month, both included. 2028 is a leap year,
  // hence the 29th, while 2027 ends February on the 28th. December checks that finding the month's
  // end does not slip into the next year.
  const Period feb = MonthPeriod(QDate(2028, 2, 10));
  EXPECT_EQ(feb.from, QDate(2028, 2, 1));
  EXPECT_EQ(feb.to, QDate(2028, 2, 29));
  EXPECT_EQ(MonthPeriod(2027, 2).to, QDate(2027, 2, 28));
  EXPECT_EQ(MonthPeriod(2027, 12).to, QDate(2027, 12, 31));
}

// The new width is width * newSize / oldSize. On a narrower grid it does not fall below the
// title's width, or below the old width where the column was already narrower than its title.
TEST(AttendanceGrids, ColumnsScaleWithoutCuttingTheirTitle) {
  struct Case {
    const char* what;
    int width, oldSize, newSize, title, expected;
  };
  // Traced: 200 halves to 100, above the title's 60, and stays 100. 100 halves to 50, under the
  // title's 94, and stops at 94. 80 was already under 94, so it keeps its 80 instead of growing. 5
  // halves to 2.5 and rounds to 2; its title width is 0 so that the title limit cannot hide the
  // rounding.
  const Case cases[] = {
      {"wider grid, in proportion", 100, 1000, 1500, 60, 150},
      {"wider grid, column narrower than its title stays in proportion", 40, 1000, 1500, 60, 60},
      {"narrower grid, room above the title", 200, 1000, 500, 60, 100},
      {"narrower grid, stops at the title", 100, 1000, 500, 94, 94},
      {"narrower grid, a column already cut shrinks no further than it was", 80, 1000, 500, 94, 80},
      {"halves go to the even width", 5, 200, 100, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledColumnWidth(c.width, c.oldSize, c.newSize, c.title), c.expected) << c.what;
}

// An operator is active while the end date is unset, today or later, and no longer active from the
// day after it. The first eight cases walk that edge with today, tomorrow, yesterday and no date.
TEST(AttendanceOperatorFilter, Table) {
  const QDate today(2028, 2, 10);
  struct Case {
    OperatorFilter f;
    OperatorRow r;
    bool shown;
  };
  // This row has no end date and is used under Tutti, so in its cases just the company, the plant
  // or the type decides.
  const OperatorRow dip{QDate(), 3, 7, "DIP DETERMINATO"};
  // A 0 for company or plant and an empty type mean that the field does not narrow the list. The
  // type matches as a part of the text whatever the case: "dip" and "determ" both find "DIP
  // DETERMINATO". The apostrophe of "L'ALTRO" is an ordinary character.
  const Case cases[] = {
      {{OperatorState::Attivi}, {today, 3, 7, "X"}, true},
      {{OperatorState::Attivi}, {today.addDays(1), 3, 7, "X"}, true},
      {{OperatorState::Attivi}, {QDate(), 3, 7, "X"}, true},
      {{OperatorState::Attivi}, {today.addDays(-1), 3, 7, "X"}, false},
      {{OperatorState::NonAttivi}, {today.addDays(-1), 3, 7, "X"}, true},
      {{OperatorState::NonAttivi}, {today, 3, 7, "X"}, false},
      {{OperatorState::NonAttivi}, {QDate(), 3, 7, "X"}, false},
      {{OperatorState::Tutti}, {today.addDays(-1), 3, 7, "X"}, true},
      {{OperatorState::Tutti, 3}, dip, true},
      {{OperatorState::Tutti, 4}, dip, false},
      {{OperatorState::Tutti, 0, 7}, dip, true},
      {{OperatorState::Tutti, 0, 8}, dip, false},
      {{OperatorState::Tutti, 0, 0, "dip"}, dip, true},
      {{OperatorState::Tutti, 0, 0, "determ"}, dip, true},
      {{OperatorState::Tutti, 0, 0, "ALTRO"}, dip, false},
      {{OperatorState::Tutti, 0, 0, "L'ALTRO"}, {QDate(), 3, 7, "L'ALTRO"}, true},
      {{OperatorState::Tutti, 0, 0, "L'ALTRO"}, dip, false},
  };
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(OperatorShown(c.f, c.r, today), c.shown) << "case " << i++;
  // The reset clears company, plant and type but keeps the state chosen, so a user looking at
  // former operators stays among them.
  const OperatorFilter reset = ResetOperatorFilter({OperatorState::NonAttivi, 3, 7, "DIP"});
  EXPECT_EQ(reset.state, OperatorState::NonAttivi);
  EXPECT_EQ(reset.azienda, 0);
  EXPECT_EQ(reset.stabilimento, 0);
  EXPECT_TRUE(reset.tipo.isEmpty());
}

// The second argument of NoteColour says whether the details are shown. With it false the answer
// is white even for notes that carry codes. An invalid colour, as for empty notes, means that the
// cell asks for none.
TEST(AttendanceColours, HoursGrid) {
  EXPECT_EQ(NoteColour("EAP|XXX", true), kRed);  // the later code wins
  EXPECT_EQ(NoteColour("EAP", true), kAqua);
  EXPECT_EQ(NoteColour("EUF|UUF", true), kLime);
  EXPECT_EQ(NoteColour("MA", true), kSilver);
  EXPECT_EQ(NoteColour("UX", true), kFuchsia);
  EXPECT_FALSE(NoteColour("", true).isValid());
  EXPECT_EQ(NoteColour("EAP|XXX", false), kWhite);
  struct Day {
    const char* t;
    QColor c;
  };
  // With limits 1 and 10 the range includes both ends: "01:00" and "10:00" get no colour, "00:30"
  // and "10:30" are yellow. "00:00" is also below the minimum but turns red, so zero is told apart
  // first. An empty text gets no colour.
  for (const Day& d : {Day{"00:00", kRed}, Day{"00:30", kYellow}, Day{"10:30", kYellow}, Day{"01:00", QColor()},
                       Day{"10:00", QColor()}, Day{"05:00", QColor()}, Day{"", QColor()}})
    EXPECT_EQ(DayHoursColour(d.t, 1, 10), d.c) << d.t;
  EXPECT_EQ(HourKindColour("LAV"), kGreen);
  EXPECT_EQ(HourKindColour("CAS"), kAqua);
  EXPECT_EQ(HourKindColour("MAL"), kRed);
  EXPECT_EQ(HourKindColour("FER"), kYellow);
  // The indexes differ by one between the employees' grid (true) and the contractors' (false).
  // They must follow the places of the "Check" and "Dove" columns, which the window tests look up
  // by title.
  EXPECT_EQ(DetailColumns(true), QList<int>({6, 11}));
  EXPECT_EQ(DetailColumns(false), QList<int>({5, 10}));
}

// FERIE, MALATTIA and CASSA INTEGRAZIONE have colours of their own, the same three as the hour
// kinds FER, MAL and CAS; an ordinary work such as POTATURA is green.
TEST(AttendanceColours, EventsGrid) {
  EXPECT_EQ(EventKindColour(900), kLime);
  EXPECT_EQ(EventKindColour(901), kRed);
  EXPECT_EQ(EventKindColour(701), kOrange);
  EXPECT_EQ(SourceColour("AUT"), kGreen);
  EXPECT_EQ(SourceColour("MAN"), kRed);
  EXPECT_EQ(PersonsColour(1), kGreen);
  EXPECT_EQ(PersonsColour(2), kRed);
  EXPECT_EQ(WorkNameColour("FERIE"), kYellow);
  EXPECT_EQ(WorkNameColour("MALATTIA"), kRed);
  EXPECT_EQ(WorkNameColour("CASSA INTEGRAZIONE"), kAqua);
  EXPECT_EQ(WorkNameColour("POTATURA"), kGreen);
  EXPECT_EQ(ImportedIcon(true), 1);
  EXPECT_EQ(ImportedIcon(false), 0);
  struct V {
    Validity v;
    int kind;
    bool cancelled, listed;
  };
  // Validity decides on the cancelled flag, but the kind counts as well: 701 stays out even under
  // Tutti and not cancelled.
  for (const V& c : {V{Validity::SoloValidi, 900, false, true}, V{Validity::SoloValidi, 901, true, false},
                     V{Validity::SoloAnnullati, 901, true, true}, V{Validity::SoloAnnullati, 900, false, false},
                     V{Validity::Tutti, 900, true, true}, V{Validity::Tutti, 701, false, false}})
    EXPECT_EQ(EventListed(c.v, c.kind, c.cancelled), c.listed);
}

TEST(AttendanceColours, CompanyColumn) {
  struct C {
    QVariant colore;
    QColor expected;
  };
  // White is the answer for a missing, empty or unknown colour and for clWindowText. Names are
  // trimmed before the lookup. The hexadecimal form holds blue, green and red from high to low, so
  // $000080FF has red 255, green 128 and blue 0.
  for (const C& c : {C{QVariant(), kWhite}, C{QString(), kWhite}, C{QString("clWindowText"), kWhite},
                     C{QString("clRed"), QColor(255, 0, 0)}, C{QString(" clLime "), QColor(0, 255, 0)},
                     C{QString("$000080FF"), QColor(255, 128, 0)}, C{QString("nessuno"), kWhite}})
    EXPECT_EQ(CompanyColour(c.colore), c.expected) << c.colore.toString().toStdString();
}

QDateTime At(int h, int m) { return QDateTime(QDate(2028, 2, 10), QTime(h, m)); }

// Both boards start from the same list of events and group their lines by place. Presence gives
// each person one line, at the place of the last valid entry or exit of the day; passage gives a
// line for the last entry and one for the last exit at each place visited.
TEST(AttendanceBoards, PresenceAndPassage) {
  const QDate day(2028, 2, 10);
  // Person 5 enters A (7) at 07:30 and leaves from B (12) at 12:10.
  QList<ClockEvent> events{{5, "Squadra uno", 900, 7, At(7, 30)},
                           {5, "Squadra uno", 901, 12, At(12, 10)},
                           // Person 6: two entries and one exit at one place.
                           {6, "Bianchi", 900, 7, At(8, 0)},
                           {6, "Bianchi", 901, 7, At(12, 0)},
                           {6, "Bianchi", 900, 7, At(13, 0)},
                           // Never shown, never give a time.
                           {6, "Bianchi", 900, 7, At(17, 0), true},
                           {6, "Bianchi", 701, 9, At(18, 0)},
                           {6, "Bianchi", 702, 9, At(18, 0)},
                           {6, "Bianchi", 991, 9, At(18, 0)},
                           {5, "Squadra uno", 900, 7, QDateTime(day.addDays(1), QTime(6, 0))}};
  // Person 5 ends the day with the exit at 12, so nothing of them is left at 7. Person 6 ends with
  // the 13:00 entry at 7. If the cancelled 17:00 entry or the 18:00 events counted, that time or
  // place would change; the entry of the next day at 06:00 would do the same to person 5.
  const QList<BoardCard> pres = PresenceBoard(events, day);
  ASSERT_EQ(pres.size(), 2);
  EXPECT_EQ(pres[0].place, 7);
  ASSERT_EQ(pres[0].lines.size(), 1);
  EXPECT_EQ(pres[0].lines[0].text, "- BIANCHI  (13:00)");
  EXPECT_TRUE(pres[0].lines[0].entry);
  EXPECT_EQ(pres[1].place, 12);
  ASSERT_EQ(pres[1].lines.size(), 1);
  EXPECT_EQ(pres[1].lines[0].text, "- SQUADRA UNO  (12:10)");
  EXPECT_FALSE(pres[1].lines[0].entry);

  const QList<BoardCard> pass = PassageBoard(events, day);
  ASSERT_EQ(pass.size(), 2);
  EXPECT_EQ(pass[0].place, 7);
  QStringList a;
  for (const BoardLine& l : pass[0].lines) a << l.text + (l.entry ? " E" : " U");
  // Person 6 entered 7 at 08:00 and at 13:00 and only the later entry is listed. The entry stands
  // before the exit although the exit at 12:00 came earlier.
  EXPECT_EQ(a, QStringList({"- SQUADRA UNO  (07:30) E", "- BIANCHI  (13:00) E", "- BIANCHI  (12:00) U"}));
  ASSERT_EQ(pass[1].lines.size(), 1);
  EXPECT_EQ(pass[1].lines[0].text, "- SQUADRA UNO  (12:10)");
  EXPECT_FALSE(pass[1].lines[0].entry);

  // When nothing is left to show, the board has no cards at all, not a card without lines.
  EXPECT_TRUE(PresenceBoard({{1, "x", 900, 7, At(8, 0), true}}, day).isEmpty());
  EXPECT_TRUE(PassageBoard({{1, "x", 991, 7, At(8, 0)}}, day).isEmpty());
}

// The limit is the same as in the operator filter: a person whose last day is today still counts
// as employed, so red starts the day after.
TEST(AttendanceColours, EndOfEmploymentDeadline) {
  const QDate today(2028, 2, 10);
  const struct {
    QDate end;
    QColor expected;
  } cases[] = {
      {QDate(), QColor()},               // not set: grid colour
      {QDate(2028, 2, 9), kRed},         // ended yesterday
      {QDate(2020, 1, 1), kRed},
      {QDate(2028, 2, 10), QColor()},    // ends today: still employed
      {QDate(2028, 3, 1), QColor()},
  };
  for (const auto& c : cases) EXPECT_EQ(DeadlineColour(c.end, today), c.expected) << c.end.toString(Qt::ISODate).toStdString();
}

// Cards start at (5, 15) and step 350 pixels across and 223 down. A width of 1500 takes four in a
// row, since a fifth would start at 1405 and run past the edge; a width of 600 takes one, so card
// 1 already goes to the second row. Titles are put in capitals and cut at 20 characters.
TEST(AttendanceBoards, Layout) {
  const QPoint expected[] = {{5, 15}, {355, 15}, {705, 15}, {1055, 15}, {5, 238}, {355, 238}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CardPosition(i, 1500), expected[i]) << i;
  EXPECT_EQ(CardPosition(1, 600), QPoint(5, 238));
  EXPECT_EQ(CardTitle("Vigneto della collina alta"), "VIGNETO DELLA COLLIN");
  EXPECT_EQ(CardTitle("Poggio"), "POGGIO");
}

// A title click orders the hours list by the value behind the cell, not by
// its text; an empty value comes first; a list filled again keeps the order.
TEST(HoursTabList, TitleClickOrdersByValueEmptyFirst) {
  auto row = [](int id, const char* name, QTime hours, int persons, double cost) {
    ore::HoursRow r;
    r.id = id;
    r.nome = name;
    r.data = QDate(2028, 2, id);
    r.oreTot = hours;
    r.operatori = persons;
    r.costoGG = cost;
    return r;
  };
  // Each column type has its own empty value: an invalid QTime, kNull for the count of persons and
  // NaN for the cost. Row 2 lacks the hours and the persons, row 3 lacks the cost, so each case
  // has an empty cell to put first.
  std::vector<ore::HoursRow> rows = {row(1, "b", QTime(10, 0), 2, 100),
                                     row(2, "a", QTime(), ore::HoursRow::kNull, 9.5),
                                     row(3, "c", QTime(8, 30), 10, qQNaN())};
  // The hours of all persons pass 24: as text "120:00" would come before "9:30".
  rows[0].allTot = "120:00";
  rows[2].allTot = "9:30";
  HoursTabModel m;
  m.setRows(rows);
  auto col = [&](const QString& title) {
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
  };
  // The ids are read from the first column's user data in the order shown, which tells the rows
  // apart whatever the cells display.
  auto ids = [&] {
    QList<int> out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, 0).data(Qt::UserRole).toInt();
    return out;
  };
  struct Case {
    const char* title;
    Qt::SortOrder order;
    QList<int> ids;
  };
  // Persons are 2 for row 1 and 10 for row 3, which text order would turn round. The cost puts the
  // empty row 3 first, then 9.5, then 100. Descending hours put the empty row 2 last.
  for (const Case& c : {Case{"ORE GG", Qt::AscendingOrder, {2, 3, 1}}, Case{"ORE GG", Qt::DescendingOrder, {1, 3, 2}},
                        Case{"N.Persone", Qt::AscendingOrder, {2, 1, 3}}, Case{"Costo gg", Qt::AscendingOrder, {3, 2, 1}},
                        Case{"Ore TOT", Qt::AscendingOrder, {2, 3, 1}}, Case{"Operatore", Qt::AscendingOrder, {2, 1, 3}}}) {
    SCOPED_TRACE(c.title);
    ASSERT_GE(col(c.title), 0);
    m.sort(col(c.title), c.order);
    EXPECT_EQ(ids(), c.ids);
  }
  // The rows go in again as 1, 2, 3 and come out as 2, 1, 3, by "Operatore", the last title sorted
  // on.
  m.setRows(rows);
  EXPECT_EQ(ids(), QList<int>({2, 1, 3}));
  m.sort(col("Costo gg"), Qt::AscendingOrder);
  EXPECT_EQ(m.index(1, col("Costo gg")).data().toString(), "9,50");
  EXPECT_EQ(m.index(2, col("Costo gg")).data().toString(), "100,00");
  EXPECT_EQ(m.index(0, col("Costo gg")).data().toString(), "");
  // The office's "9:30" reads as the app's hours do.
  EXPECT_EQ(m.index(0, col("Ore TOT")).data().toString(), "09:30");
  EXPECT_EQ(m.index(2, col("Ore TOT")).data().toString(), "120:00");
}

}  // namespace
