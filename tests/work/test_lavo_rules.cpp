// Rules of the field work and planning windows on plain values.
#include <gtest/gtest.h>

#include "LavoRules.h"

using namespace lavo;

// The cases sit on the edges of the reserved ids: 101 is reserved and 102 is not, 123 is and 124
// is not, 952 is and 953 is not.
TEST(LavoRules, ReservedWorkTypes) {
  struct Case {
    int id;
    bool reserved;
  } cases[] = {{100, true}, {101, true}, {105, true}, {120, true},  {122, true},  {123, true},
               {950, true}, {951, true}, {952, true}, {102, false}, {124, false}, {953, false}};
  for (const Case& c : cases) EXPECT_EQ(IsReservedWorkType(c.id), c.reserved) << c.id;
}

TEST(LavoRules, ColoursOfNamesAndPalette) {
  EXPECT_EQ(ColourOfName("brown"), QColor(139, 69, 19));
  EXPECT_EQ(ColourOfName("red"), QColor(255, 0, 0));
  EXPECT_EQ(ColourOfName("clRed"), QColor(255, 0, 0));
  // Having no colour is an invalid QColor, not black. "clWindowText" counts as no colour although
  // it has the same prefix as "clRed", which is a colour.
  for (const char* none : {"", "null", "NULL", "clWindowText"}) EXPECT_FALSE(ColourOfName(none).isValid()) << none;
  EXPECT_EQ(PaletteValue("Brown"), QVariant("brown"));
  // The caption "Null" becomes a null variant, so the database column is emptied instead of
  // holding the word.
  EXPECT_TRUE(PaletteValue("Null").isNull());
  EXPECT_EQ(KindColour("MANUALE"), QColor(0, 128, 0));
  EXPECT_EQ(KindColour("MECCANICA"), QColor(255, 255, 0));
  EXPECT_EQ(KindColour("COMUNICAZIONE"), QColor(0, 255, 255));
  EXPECT_EQ(KindColour("GENERICA"), QColor(255, 0, 0));
  EXPECT_EQ(SourceColour("OPERATORI"), QColor(0, 128, 0));
  EXPECT_EQ(SourceColour("TERZISTI"), QColor(255, 0, 0));
  EXPECT_EQ(SourceColour("TRATTAMENTI"), QColor(255, 255, 0));
}

// A planned work's days come from its rows, whatever day it was entered on.
TEST(LavoRules, PlannedPeriodFromTheDayRows) {
  // A count includes the row's own day, so {d, 3} alone runs from the 10th to the 12th. Three rows
  // that each carry 3 also end on the 12th, not the 14th: the count is not added to every row.
  // With counts of 0 the days alone decide, here the 10th to the 14th, and no rows give two
  // invalid dates.
  const QDate d(2026, 6, 10);
  struct Case {
    const char* what;
    QList<PlanDayRow> rows;
    QDate from, to;
  } cases[] = {
      {"a row a day, in any order", {{d.addDays(2), 3}, {d, 3}, {d.addDays(1), 3}}, d, d.addDays(2)},
      {"one row standing for three days", {{d, 3}}, d, d.addDays(2)},
      {"one row of one day", {{d, 1}}, d, d},
      {"days without a count", {{d, 0}, {d.addDays(4), 0}}, d, d.addDays(4)},
      {"no rows", {}, QDate(), QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlanPeriod p = PlanPeriodOf(c.rows);
    EXPECT_EQ(p.from, c.from);
    EXPECT_EQ(p.to, c.to);
  }
}

// Done work starts on the first of the month before today, which in January falls in the previous
// year. Planned work starts on 1 January of today's year. 31 March must give 1 February, although
// February has no 31st.
TEST(LavoRules, PeriodStarts) {
  struct Case {
    QDate today, done, planned;
  } cases[] = {
      {QDate(2026, 1, 5), QDate(2025, 12, 1), QDate(2026, 1, 1)},
      {QDate(2026, 1, 31), QDate(2025, 12, 1), QDate(2026, 1, 1)},
      {QDate(2026, 3, 31), QDate(2026, 2, 1), QDate(2026, 1, 1)},
      {QDate(2026, 12, 12), QDate(2026, 11, 1), QDate(2026, 1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoneFromDate(c.today), c.done) << c.today.toString().toStdString();
    EXPECT_EQ(PlannedFromDate(c.today), c.planned);
  }
}

TEST(LavoRules, CostLabel) {
  EXPECT_EQ(CostLabel(1234.5), "Costi Sostenuti € 1.234,50");
  // This amount is held exactly in binary, so it is a true tie: it must round up to 13 cents,
  // where rounding to even would give 12.
  EXPECT_EQ(CostLabel(1234567.125), "Costi Sostenuti € 1.234.567,13");
  // Zero and negative totals show four dots in place of an amount.
  EXPECT_EQ(CostLabel(0), "....");
  EXPECT_EQ(CostLabel(-3), "....");
}

// With firstClosed true the first date wins and pulls a too early last date up to it. With false,
// a last date before the first is an error: both become today and incongruent is set. The days
// count both ends, so 27 February to 2 March 2026 is 4.
TEST(LavoRules, PlanDates) {
  const QDate today(2026, 6, 20);
  struct Case {
    QDate from, to;
    bool firstClosed;
    QDate wantFrom, wantTo;
    int days;
    bool incongruent;
  } cases[] = {
      {QDate(2026, 6, 10), QDate(2026, 6, 12), true, QDate(2026, 6, 10), QDate(2026, 6, 12), 3, false},
      {QDate(2026, 6, 10), QDate(2026, 6, 10), false, QDate(2026, 6, 10), QDate(2026, 6, 10), 1, false},
      // The first day moved past the last: the last follows it.
      {QDate(2026, 6, 15), QDate(2026, 6, 12), true, QDate(2026, 6, 15), QDate(2026, 6, 15), 1, false},
      // The last day moved before the first.
      {QDate(2026, 6, 15), QDate(2026, 6, 12), false, today, today, 1, true},
      {QDate(2026, 2, 27), QDate(2026, 3, 2), false, QDate(2026, 2, 27), QDate(2026, 3, 2), 4, false},
  };
  for (const Case& c : cases) {
    const PlanDates d = FixDates(c.from, c.to, c.firstClosed, today);
    EXPECT_EQ(d.from, c.wantFrom);
    EXPECT_EQ(d.to, c.wantTo);
    EXPECT_EQ(d.days, c.days);
    EXPECT_EQ(d.incongruent, c.incongruent);
  }
}

TEST(LavoRules, MissingInformationInOrder) {
  EXPECT_EQ(MissingInfo(PlanChoices{}),
            "Attenzione, ci sono delle informazioni mancanti \r\n- Azienda che Esegue i Lavori\r\n"
            "- Azienda per cui eseguire i Lavori\r\n- Coltura soggetta a Lavorazione\r\n- Tipo Lavorazione\r\n"
            "- Operatore\r\n- Poderi dove Lavorare\r\n");
  // The braces fill the fields in declared order, five flags and then a number, so reordering
  // PlanChoices changes what this line says.
  PlanChoices all{true, true, true, true, true, 2};
  // When nothing is missing even the heading is left out, so an empty text means the plan is
  // complete.
  EXPECT_EQ(MissingInfo(all), "");
  all.operatore = false;
  EXPECT_EQ(MissingInfo(all), "Attenzione, ci sono delle informazioni mancanti \r\n- Operatore\r\n");
}

// The tuttiApz text holds the checked count and then the listed count: 2 of 3 gives
// "PARZIALE-2-3". More checked than listed is an error, and on any error here the other two texts
// stay empty.
TEST(LavoRules, EstatesChosen) {
  struct Case {
    QStringList checked;
    int listed;
    QString tutti, nomi, error;
  } cases[] = {
      {{"A", "B", "C"}, 3, "TUTTI-3-3", "TUTTI I PODERI", ""},
      {{"A", "C"}, 3, "PARZIALE-2-3", "A,C", ""},
      {{}, 3, "", "", kNoEstate},
      {{"A", "B"}, 1, "", "", "TUTTI o PARZIALE non CORRETTO "},
  };
  for (const Case& c : cases) {
    const Estates e = ChooseEstates(c.checked, c.listed);
    EXPECT_EQ(e.tuttiApz, c.tutti);
    EXPECT_EQ(e.nomePoderi, c.nomi);
    EXPECT_EQ(e.error, c.error);
  }
}

TEST(LavoRules, RowLengthAndCodes) {
  EXPECT_EQ(RowLength(25000, 0), 7675);
  // A second argument other than zero is returned as it is; only at zero is the length worked out
  // from the first.
  EXPECT_EQ(RowLength(25000, 1200), 1200);
  EXPECT_EQ(RowLength(0, 0), 0);
  EXPECT_EQ(InsertedText("L000012"), "INSERITA la Lavorazione  L000012\r\nInserimento Concluso");
  EXPECT_EQ(ShortOperatorName("Mario", "Rossi"), "MARIO Ros");
}

// Without a closing date a booking ends at its day plus its count, and must end after the first
// day of the period: 1 May plus 2 is the 3rd, so it is free. With a closing date the count is
// ignored and that last day is included: closing on the 3rd is busy. The row of 30 April with 4
// days would reach 4 May by its count, but it closes on the 2nd and is free.
TEST(LavoRules, BusyResourcesOfAPeriod) {
  const QDate from(2026, 5, 3), to(2026, 5, 5);
  struct Case {
    Booking row;
    QSet<int> busy;
  } cases[] = {
      {{"0004", QDate(2026, 5, 2), 2}, {4}},         // ends on the 4th
      {{"0004", QDate(2026, 5, 1), 2}, {}},          // ends on the 3rd, not after the first day
      {{"0003,0007", QDate(2026, 5, 5), 1}, {3, 7}}, // every id of the list
      {{"\"0008\"", QDate(2026, 5, 4), 0}, {8}},
      {{"0009", QDate(2026, 5, 6), 3}, {}},          // after the period
      {{"", QDate(2026, 5, 4), 1}, {}},
      // Day rows of a planned work of 4 days ending on the 2nd: each carries the 4 days.
      {{"0005", QDate(2026, 4, 30), 4, QDate(2026, 5, 2)}, {}},
      {{"0005", QDate(2026, 5, 2), 4, QDate(2026, 5, 2)}, {}},
      {{"0005", QDate(2026, 5, 3), 4, QDate(2026, 5, 6)}, {5}},
      {{"0005", QDate(2026, 5, 1), 4, QDate(2026, 5, 3)}, {5}},
  };
  // Each booking is passed alone, so one busy row cannot hide another that was missed.
  for (const Case& c : cases) EXPECT_EQ(BusyIds({c.row}, from, to), c.busy) << c.row.ids.toStdString();
  EXPECT_EQ(NoFreeText("OPERATORE_IDS"), "Nessun OPERATORE Disponibile.");
  EXPECT_EQ(NoFreeText("TRATTRICE_IDS"), "Nessun TRATTRICE Disponibile.");
}

TEST(LavoRules, PlannedLineTexts) {
  EXPECT_EQ(ChkLIcon("PARZIALE-2-3"), 6);
  EXPECT_EQ(ChkLIcon("TUTTI-3-3"), 7);
  // An empty text gets the same icon as all the estates; only the partial one differs.
  EXPECT_EQ(ChkLIcon(""), 7);
  EXPECT_EQ(DeleteQuestion("POTATURA", "AZ1", "AZ2"),
            "SEI SICURO DI VOLER CANCELLARE\r\nLE LAVORAZIONI PROGRAMMATE\r\n\r\n\t- Lavorazione \tPOTATURA\r\n"
            "\t- Azienda CHE \tAZ1\r\n\t- Azienda DOVE\tAZ2 ?");
  EXPECT_EQ(InclExclText("PODERI ", "ESCLUSI", {}), "NESSUN PODERI  ESCLUSI");
  // Names are cut at 25 characters, which here leaves just the S of the last word that fits.
  EXPECT_EQ(InclExclText("LUOGHI ", "INCLUSI", {"CASCINA", "UN NOME MOLTO LUNGO CHE SUPERA I 25"}),
            "LUOGHI  INCLUSI\n\n  - CASCINA\n  - UN NOME MOLTO LUNGO CHE S");
}
