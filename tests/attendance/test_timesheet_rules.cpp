// The timesheet's layout and day rules, and the print selection of the
// attendance windows, on plain values.
#include <gtest/gtest.h>

#include "AttendancePrints.h"
#include "TimesheetExport.h"

namespace {

// Worked and contract times are held in seconds, so 8 * H is an eight hour day.
constexpr int H = 3600;

// LUN-VEN 08:00 in May 2024 (starts on a Wednesday, 31 days, 23 weekdays).
att::TimesheetOperator Rossi() {
  att::TimesheetOperator op;
  op.id = 1;
  op.azienda = "Casa";
  op.nome = "Rossi Anna";
  op.tipo = "dip";
  op.livello = "3";
  op.assunto = QDate(2020, 2, 1);
  // Index 0 is Monday. Saturday and Sunday stay at zero, which makes them days without contract
  // hours.
  for (int d = 0; d < 5; ++d) op.weekSecs[d] = 8 * H;
  // One day for each outcome: the 2nd above the contract's eight hours, the 3rd below, the 4th a
  // Saturday with no contract, the 7th exactly equal.
  op.workedSecs = {{2, 9 * H}, {3, 6 * H}, {4, 4 * H}, {7, 8 * H}};
  op.malattia = {6, 12};  // a Monday and a Sunday
  return op;
}

// Fields of a block row: 3 head fields, 31 cells, then the totals.
QStringList Cells(const QString& row) { return row.split(';').mid(3, 31); }

QStringList Block(const QStringList& lines, int op = 0) {
  // 14 head lines, then 9 lines per block and two empty lines between blocks.
  return lines.mid(14 + op * 11, 9);
}

TEST(TimesheetRules, HeadLinesOfMay2024) {
  const QStringList l = att::TimesheetLines(2024, 5, {Rossi()}, {});
  ASSERT_GE(l.size(), 14);
  EXPECT_EQ(l[0], "MAGGIO;2024");
  EXPECT_EQ(l[1], "LEGENDA");
  EXPECT_EQ(l[2], ";CONTR : Ore da Anagrafica Operatore");
  EXPECT_EQ(l[9], ";MALAT : Malattia");
  EXPECT_EQ(l[10], "");
  // 1 May 2024 is a Wednesday and the 31st a Friday, so the day names run from MER to VEN.
  EXPECT_TRUE(l[11].startsWith("AZIENDA;DIPENDENTE;;MER;GIO;VEN;SAB;DOM;LUN;")) << l[11].toStdString();
  EXPECT_TRUE(l[11].endsWith(";VEN;;TOTALI;h;gg lav")) << l[11].toStdString();
  // Three head fields, 31 days, then an empty field, TOTALI, h and gg lav.
  EXPECT_EQ(l[11].split(';').size(), 3 + 31 + 4);
  QString numbers = ";;;";
  for (int d = 1; d <= 31; ++d) numbers += QString::number(d) + ";";
  EXPECT_EQ(l[12], numbers);
  EXPECT_EQ(l[13], "");
  EXPECT_EQ(att::TimesheetFileName(2024, 5), "mag 2024.csv");
}

TEST(TimesheetRules, CompletionSplitsTheDays) {
  const QStringList b = Block(att::TimesheetLines(2024, 5, {Rossi()}, att::ModeOf("EXC CON COMPLETAMENTO")));
  ASSERT_EQ(b.size(), 9);
  EXPECT_TRUE(b[0].startsWith("CASA;ROSSI ANNA;CONTR;"));
  EXPECT_TRUE(b[1].startsWith(";DIP;LAVOR;"));
  EXPECT_EQ(b[2], "");
  EXPECT_TRUE(b[3].startsWith(";Livello:    3;ORDIN;"));
  EXPECT_TRUE(b[8].startsWith(";;MALAT;"));
  const char* codes[] = {"CONTR", "LAVOR", "", "ORDIN", "STRAO", "PERME", "FERIE", "CASSA", "MALAT"};
  for (int r : {0, 1, 3, 4, 5, 6, 7, 8}) {
    // After the cells come an empty field, the code and the hours. A count of days follows for
    // contract, worked and the three absence rows, but not for ordinary, overtime and leave, so
    // those have 37 fields and the others 38.
    EXPECT_EQ(b[r].split(';').size(), 3 + 31 + 1 + 2 + (r <= 1 || r >= 6 ? 1 : 0)) << codes[r];
    EXPECT_EQ(b[r].split(';').at(2), codes[r]);
  }
  // row is the line within the block, with 2 the empty one; day counts from 1, so the look-up
  // takes one off.
  struct Case {
    int row, day;
    const char* cell;
  };
  const Case cases[] = {
      {0, 1, "08:00"}, {0, 4, ""},      // contract hours on a weekday, none on Saturday
      {3, 2, "08:00"}, {4, 2, "01:00"},  // 9 h: ordinary and overtime
      {3, 3, "06:00"}, {5, 3, "02:00"},  // 6 h: ordinary and leave
      {4, 4, "04:00"}, {3, 4, ""},       // Saturday: all overtime
      {6, 1, "08:00"}, {6, 8, "08:00"},  // weekdays without hours: holidays
      {6, 5, ""},                         // a Sunday without hours is nothing
      {8, 6, "08:00"}, {6, 6, ""},       // sick on a Monday: no holiday besides
      {8, 12, "08:00"},                   // sick on a Sunday: a full day
      {3, 7, "08:00"}, {4, 7, ""}, {5, 7, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cells(b[c.row]).at(c.day - 1), c.cell) << codes[c.row] << " day " << c.day;
  // 23 weekdays of eight hours make 184.
  EXPECT_TRUE(b[0].endsWith(";;CONTR;184:00;23")) << b[0].toStdString();
  // 9 + 6 + 4 + 8 hours. The worked Saturday counts as a day too.
  EXPECT_TRUE(b[1].endsWith(";;LAVOR;27:00;4")) << b[1].toStdString();
  // The sick Sunday has no contract hours and still adds a full eight to the Monday's.
  EXPECT_TRUE(b[8].endsWith(";;MALAT;16:00;2")) << b[8].toStdString();
  // 23 weekdays: 4 worked or partly worked (2, 3, 7), 1 sick (6): 19 holidays.
  EXPECT_TRUE(b[6].endsWith(";;FERIE;152:00;19")) << b[6].toStdString();
}

TEST(TimesheetRules, WithoutCompletionAndWithoutStandardCells) {
  const QStringList plain = Block(att::TimesheetLines(2024, 5, {Rossi()}, att::ModeOf("EXC SENZA COMPLETAMENTO")));
  // Days 2 to 4 show the hours as worked; without completion none are divided into the ordinary,
  // overtime, leave and holiday rows.
  EXPECT_EQ(Cells(plain[1]).mid(1, 3), QStringList({"09:00", "06:00", "04:00"}));
  EXPECT_EQ(Cells(plain[0]).at(0), "08:00");
  for (int r : {3, 4, 5, 6}) EXPECT_EQ(Cells(plain[r]).join(""), "") << r;
  EXPECT_EQ(Cells(plain[8]).at(5), "08:00");  // absences are written in every mode
  const QStringList noStd =
      Block(att::TimesheetLines(2024, 5, {Rossi()}, att::ModeOf("EXC CON COMPLETAMENTO NO STANDARD")));
  // NO STANDARD blanks the daily contract cells only. Their total remains, and the contract still
  // divides the days: the 9 hours of the 2nd give one of overtime.
  EXPECT_EQ(Cells(noStd[0]).join(""), "");
  EXPECT_TRUE(noStd[0].endsWith(";;CONTR;184:00;23"));
  EXPECT_EQ(Cells(noStd[4]).at(1), "01:00");
  // An operator without contract hours is never completed.
  att::TimesheetOperator free = Rossi();
  free.weekSecs = {};
  const QStringList f = Block(att::TimesheetLines(2024, 5, {free}, att::ModeOf("EXC CON COMPLETAMENTO")));
  // With zero contract hours a day without work is no holiday, while a sick day still counts eight
  // hours, as on a Sunday.
  EXPECT_EQ(Cells(f[6]).join(""), "");
  EXPECT_EQ(Cells(f[8]).at(5), "08:00");
}

TEST(TimesheetRules, BlocksAreSeparatedByTwoEmptyLines) {
  att::TimesheetOperator second = Rossi();
  second.nome = "Verdi Bruno";
  second.workedSecs = {{10, 2 * H}};
  const QStringList l = att::TimesheetLines(2024, 2, {Rossi(), second}, {});
  // The two empty lines stand between blocks only; the last line of the file is the second block's
  // MALAT row.
  ASSERT_EQ(l.size(), 14 + 9 + 2 + 9);
  EXPECT_EQ(l[23], "");
  EXPECT_EQ(l[24], "");
  EXPECT_TRUE(l[25].startsWith("CASA;VERDI BRUNO;CONTR;"));
  EXPECT_EQ(l[25].split(';').size(), 3 + 29 + 4);  // February 2024 has 29 days
  // l[26] is the second block's LAVOR row and index 9 is the 10th. Cells takes 31 fields whatever
  // the month, so in February its last two are already part of the totals.
  EXPECT_EQ(Cells(l[26]).at(9), "02:00");
  EXPECT_TRUE(l.last().startsWith(";;MALAT;"));
}

TEST(TimesheetRules, CellsTotalsAndCodePage) {
  struct Case {
    int secs;
    const char* cell;
    const char* total;
  };
  // Hours do not wrap at 24, so a week's 168 hours stay 168:00. A cell pads the hours to two
  // digits, a total does not: 08:05 against 8:05.
  const Case cases[] = {{0, "00:00", "0:00"},
                        {8 * H + 5 * 60, "08:05", "8:05"},
                        {168 * H, "168:00", "168:00"},
                        {24 * H + 30 * 60, "24:30", "24:30"}};
  for (const Case& c : cases) {
    EXPECT_EQ(att::DayCell(c.secs), c.cell);
    EXPECT_EQ(att::TotalText(c.secs), c.total);
  }
  // The euro sign has a place in this code page, at 0x80. Omega has none and becomes a question
  // mark.
  EXPECT_EQ(att::ToWindows1252(QString::fromUtf8("à€;Ω")), QByteArray("\xe0\x80;?"));
}

TEST(TimesheetRules, RangeWithinOneMonth) {
  struct Case {
    QDate from, to;
    bool ok;
  };
  // Both dates must share month and year, in order. May 2023 to May 2024 fails although the month
  // number is the same, and the 20th to the 2nd fails within one month. An empty error text means
  // the range is accepted.
  const Case cases[] = {{QDate(2024, 5, 1), QDate(2024, 5, 31), true},
                        {QDate(2024, 5, 10), QDate(2024, 5, 10), true},
                        {QDate(2024, 5, 10), QDate(2024, 6, 2), false},
                        {QDate(2023, 5, 1), QDate(2024, 5, 31), false},
                        {QDate(2024, 5, 20), QDate(2024, 5, 2), false}};
  for (const Case& c : cases)
    EXPECT_EQ(att::TimesheetRangeError(c.from, c.to).isEmpty(), c.ok) << c.from.toString().toStdString();
}

TEST(AttendancePrintRules, SelectionOfEachTab) {
  att::OperatoriPrintChoice o;
  o.currentOperator = 4;
  o.currentCompany = 7;
  o.aziendaDove = 5;
  o.tipoLavo = 110;
  o.tipoLavoText = "POTATURA";
  o.escludiMansione = "TRATTORISTA";
  att::PrintSelection s = att::SelectionFromOperatori(o);
  EXPECT_EQ(QList<int>({s.azChe, s.azDove, s.operatore, s.tipoLavo}), QList<int>({7, 5, 4, 110}));
  EXPECT_EQ(s.titolo, "POTATURA");
  EXPECT_EQ(s.tipoOperatore, "TRATTORISTA");
  // The flags win over the current operator 4 and company 7, which are still set; 0 stands for no
  // restriction.
  o.tuttiOperatori = o.tutteAziende = true;
  s = att::SelectionFromOperatori(o);
  EXPECT_EQ(QList<int>({s.azChe, s.operatore}), QList<int>({0, 0}));

  struct Case {
    const char* kind;
    const char* title;
  };
  // Tutte and an empty kind both mean no restriction, so title and kind come out empty.
  const Case cases[] = {{"LAV", "ORE LAVORATE"}, {"CAS", "CASSA INTEGRAZIONE"}, {"MAL", "MALATTIA"},
                        {"FER", "FERIE"},        {"Tutte", ""},                    {"", ""}};
  for (const Case& c : cases) {
    att::EntrateUscitePrintChoice e;
    e.azienda = 7;
    e.kind = c.kind;
    s = att::SelectionFromEntrateUscite(e);
    EXPECT_EQ(s.titolo, c.title) << c.kind;
    EXPECT_EQ(s.kind.isEmpty(), QString(c.title).isEmpty()) << c.kind;
    EXPECT_EQ(s.azChe, 7);
    EXPECT_EQ(s.azDove, 0);
  }
  att::EntrateUscitePrintChoice dove;
  dove.azienda = 5;
  // The same company id moves from azChe to azDove, and azChe must then be 0 or both filters would
  // apply.
  dove.aziendaDove = true;
  s = att::SelectionFromEntrateUscite(dove);
  EXPECT_EQ(QList<int>({s.azChe, s.azDove}), QList<int>({0, 5}));
}

}  // namespace
