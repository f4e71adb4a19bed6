// Rules of the work Gantt chart on plain values: chart type, id lists, bars,
// levels, series and the texts around the chart.
#include <gtest/gtest.h>

#include "GanttRules.h"

using namespace gantt;

namespace {

// These tests check the chart rules on values made in memory, with no database or window. Most
// follow the path of the data: source rows become one bar per operator in BuildBars, reorderSL
// numbers the levels in place, and SeriesOf picks out and merges the bars of one series. reorderSL
// has to run before any level is read. The others cover the small texts around that path: the
// chart type, id lists, equipment labels, titles and the widened date range.
const QDate kDay(2024, 5, 6);
const QHash<int, QString> kOperators{{3, "ROSSI"}, {7, "BIANCHI"}, {9, "VERDI"}};
const QHash<int, QString> kEquipment{{1, "TRATTORE"}, {2, "ATOMIZZATORE"}, {17, "RIMORCHIO"}};

// Shortens a source row to what a test cares about. Equipment and tractors are empty unless given,
// and the operator count is a QVariant so that it can be null.
SourceRow Row(const QString& type, const QDate& day, QVariant ops, const QString& opIds,
              const QString& atr = {}, const QString& tr = {}) {
  return {type, day, ops, opIds, atr, tr};
}

}  // namespace

TEST(GanttRules, ChartTypeTextBothWays) {
  struct Case {
    ChartType t;
    const char* text;
  };
  // Each flag is set alone once and then all together, so two flags mixed up in either direction
  // would show.
  const Case cases[] = {{{false, false, false}, "PROGRAMMATE-NO_LAVO-AZ_CHE"},
                        {{true, false, false}, "ESEGUITE-NO_LAVO-AZ_CHE"},
                        {{false, true, false}, "PROGRAMMATE-CON_LAVO-AZ_CHE"},
                        {{false, false, true}, "PROGRAMMATE-NO_LAVO-AZ_DOVE"},
                        {{true, true, true}, "ESEGUITE-CON_LAVO-AZ_DOVE"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChartTypeText(c.t), c.text);
    const ChartType back = ParseChartType(c.text);
    EXPECT_EQ(back.eseguite, c.t.eseguite) << c.text;
    EXPECT_EQ(back.conLavo, c.t.conLavo) << c.text;
    EXPECT_EQ(back.azDove, c.t.azDove) << c.text;
  }
  EXPECT_EQ(ChartTypeText({}), kDefaultChartType);
}

TEST(GanttRules, IdListsAreMatchedIdByIdNotAsText) {
  struct Case {
    const char* list;
    int id;
    bool holds;
  };
  // Ids are compared as numbers after splitting at the commas. Spaces around an id do not matter,
  // a part that is no number is skipped without spoiling the rest, and id 0 is never held.
  const Case cases[] = {{"0007", 7, true},        {"0017", 7, false},      {"0070", 7, false},
                        {"0003,0007", 7, true},   {"0017,0070", 7, false}, {" 7 , 12", 12, true},
                        {"", 7, false},           {"0007", 0, false},      {"abc,0007", 7, true},
                        {"0001,0017", 17, true}};
  for (const Case& c : cases) EXPECT_EQ(ListHolds(c.list, c.id), c.holds) << c.list << " " << c.id;
  // Only positive numbers are kept: the empty part, x, -2 and 0 all drop out.
  EXPECT_EQ(SplitIds("0003,,x,-2,0,0007"), QList<int>({3, 7}));
  struct IdCase {
    const char* text;
    int id;
  };
  // The id is the number in front of the name, as in the entries of the combo boxes. 0 means no
  // id, and -1, the value for every company, gives 0 as well.
  const IdCase ids[] = {{"0007-CASCINA", 7}, {"7", 7}, {"-1", 0}, {"", 0}, {"ABC", 0}, {"0000", 0}};
  for (const IdCase& c : ids) EXPECT_EQ(IdOfText(c.text), c.id) << c.text;
}

TEST(GanttRules, EquipmentLabels) {
  struct Case {
    const char* ids;
    const char* label;
  };
  // An id of 0 or one that is not in the table counts as no equipment, so 0099 gives the same
  // label as an empty list.
  const Case cases[] = {{"", "No Atr."},
                        {"0", "No Atr."},
                        {"0099", "No Atr."},
                        {"0002", "ATOMIZZATORE"},
                        // several ids give every name, in text order, each once
                        {"0017,0002,0001,0002", "ATOMIZZATORE,RIMORCHIO,TRATTORE"}};
  for (const Case& c : cases) EXPECT_EQ(EquipmentLabel(c.ids, kEquipment, kNoAtr), c.label) << c.ids;
  EXPECT_EQ(EquipmentLabel("", kEquipment, kNoTratt), "No Tratt.");
}

TEST(GanttRules, TwoOperatorsOnThreeDays) {
  QList<SourceRow> rows;
  for (int d = 0; d < 3; ++d) rows << Row("POTATURA", kDay.addDays(d), 2, "0003,0007");
  QList<Bar> bars = BuildBars(rows, kOperators, kEquipment, false);
  // Numbers the levels in the list itself; the level checks below depend on it.
  reorderSL(bars);
  ASSERT_EQ(bars.size(), 6);
  for (const Bar& b : bars) {
    EXPECT_EQ(b.end, b.start.addDays(1));
    EXPECT_EQ(b.attrezzatura, "No Atr.");
    EXPECT_EQ(b.trattrici, "No Tratt.");
    EXPECT_EQ(b.level, 1);
  }
  const QList<SeriesBar> works = SeriesOf(bars, kLavorazioni);
  // Six bars give three works, because the two operators of a day share the same work and dates.
  EXPECT_EQ(works.size(), 3);
  for (const SeriesBar& s : works) EXPECT_EQ(s.level, 1);
  const QList<SeriesBar> ops = SeriesOf(bars, kOperatori);
  ASSERT_EQ(ops.size(), 6);
  QSet<QString> names;
  for (const SeriesBar& s : ops) names.insert(s.label);
  EXPECT_EQ(names, QSet<QString>({"ROSSI", "BIANCHI"}));
  EXPECT_EQ(ops.first().label, "BIANCHI");  // ordered by label
  EXPECT_EQ(ops.first().level, 2);  // one work type below
  EXPECT_EQ(SeriesOf(bars, kAttrezzatura).first().label, "No Atr.");
  EXPECT_EQ(SeriesOf(bars, kTrattrici).first().label, "No Tratt.");
}

// The operator count, not the id list, decides how many bars a row gives. Null, 0 and -1 give none
// although an operator is named, while B has a count of 1 and an empty list and gives one bar
// without a name.
TEST(GanttRules, RowsWithoutOperatorsGiveNoBar) {
  const QList<SourceRow> rows{Row("A", kDay, QVariant(), "0003"), Row("A", kDay, 0, "0003"),
                              Row("A", kDay, -1, "0003"), Row("B", kDay, 1, "")};
  const QList<Bar> bars = BuildBars(rows, kOperators, kEquipment, false);
  ASSERT_EQ(bars.size(), 1);
  EXPECT_EQ(bars[0].nomech, "B");
  EXPECT_TRUE(bars[0].operatori.isEmpty());  // no list: no operator label
}

TEST(GanttRules, OperatorLabelWithWorkName) {
  // The count is 3 but only two ids are listed, so the third bar has no name in front of the work.
  // Labels follow the list order, 7 before 3, and each bar carries the full equipment and tractor
  // lists of its row.
  const QList<SourceRow> rows{Row("VENDEMMIA", kDay, 3, "0007,0003", "0001", "0002,0017")};
  const QList<Bar> bars = BuildBars(rows, kOperators, kEquipment, true);
  ASSERT_EQ(bars.size(), 3);
  EXPECT_EQ(bars[0].operatori, "BIANCHI (VENDEMMIA)");
  EXPECT_EQ(bars[1].operatori, "ROSSI (VENDEMMIA)");
  EXPECT_EQ(bars[2].operatori, " (VENDEMMIA)");  // more operators than ids
  EXPECT_EQ(bars[0].attrezzatura, "TRATTORE");
  EXPECT_EQ(bars[0].trattrici, "ATOMIZZATORE,RIMORCHIO");
}

TEST(GanttRules, LevelsFollowBands) {
  // Two work types, three operators (one empty label), two machines, one tractor list.
  const QList<SourceRow> rows{Row("SFALCIO", kDay, 1, "0009", "0001"), Row("POTATURA", kDay, 2, "0003,0007", "0002"),
                              Row("POTATURA", kDay.addDays(1), 1, "0003", "0001")};
  QHash<int, QString> ops = kOperators;
  QList<Bar> bars = BuildBars(rows, ops, kEquipment, false);
  reorderSL(bars);
  // Returns the level of the first bar with that label, or -1 when the series has none, so a
  // missing label fails the check.
  auto levelOf = [&](int series, const QString& label) {
    for (const SeriesBar& s : SeriesOf(bars, series))
      if (s.label == label) return s.level;
    return -1;
  };
  // Levels run on from one series to the next, alphabetically within each: works take 1 and 2,
  // operators 3 to 5, equipment 6 and 7, tractors 8.
  EXPECT_EQ(levelOf(kLavorazioni, "POTATURA"), 1);
  EXPECT_EQ(levelOf(kLavorazioni, "SFALCIO"), 2);
  EXPECT_EQ(levelOf(kOperatori, "BIANCHI"), 3);
  EXPECT_EQ(levelOf(kOperatori, "ROSSI"), 4);
  EXPECT_EQ(levelOf(kOperatori, "VERDI"), 5);
  EXPECT_EQ(levelOf(kAttrezzatura, "ATOMIZZATORE"), 6);
  EXPECT_EQ(levelOf(kAttrezzatura, "TRATTORE"), 7);
  EXPECT_EQ(levelOf(kTrattrici, "No Tratt."), 8);
  // An empty label is a label of its own.
  QList<Bar> withEmpty = BuildBars({Row("A", kDay, 2, "0003,0099")}, ops, kEquipment, false);
  reorderSL(withEmpty);
  // Operator 99 is unknown, so its label is empty and sorts before ROSSI: work A is on 1, the
  // empty label on 2, ROSSI on 3 and No Atr. on 4. reorderSL leaves the bars where they were, so
  // index 1 is still the second id of the list.
  EXPECT_EQ(withEmpty[1].operatori, "");
  EXPECT_EQ(withEmpty[1].levelOp, 2);
  EXPECT_EQ(withEmpty[0].levelOp, 3);
  EXPECT_EQ(withEmpty[0].levelAtr, 4);
}

TEST(GanttRules, TextsAroundTheChart) {
  const QDate from(2024, 5, 10), to(2024, 5, 20);
  // The message for an empty chart gives the widened dates, two days earlier and ten days later:
  // 10.05 to 20.05 reads 08.05 to 30.05. The title keeps the dates as chosen, puts names in
  // capitals and writes TUTTE for an empty one.
  EXPECT_EQ(NoRowsInfo(false, from, to), "NESSUNA LAVORAZIONE PROGRAMMATA  da Data 08.05.2024 a Data 30.05.2024");
  EXPECT_EQ(NoRowsInfo(true, from, to), "NESSUNA LAVORAZIONE EFFETTUATA   da Data 08.05.2024 a Data 30.05.2024");
  EXPECT_EQ(ChartTitle(false, from, to, {}, {}),
            "LAVORAZIONI PROGRAMMATE     da Data 10.05.2024 a Data 20.05.2024     Azienda: TUTTE     Coltura: TUTTE");
  EXPECT_EQ(ChartTitle(true, from, to, "Vigna", "Vite"),
            "LAVORAZIONI EFFETTUATE     da Data 10.05.2024 a Data 20.05.2024     Azienda: VIGNA     Coltura: VITE");
  const Range r = AxisRange(from, to);
  EXPECT_EQ(r.from, QDate(2024, 5, 8));
  EXPECT_EQ(r.to, QDate(2024, 5, 30));
}
