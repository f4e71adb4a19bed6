// Planned work written and deleted, the done and planned lists, free and
// booked resources, on a copy of the main template with accounts 100 and 200.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>

#include "CFP.h"
#include "LavoData.h"
#include "LavoRules.h"
#include "RisorseLibere.h"
#include "Seed.h"
#include "LavoFixture.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "HoursRows.h"
#include "WorkSeed.h"
#include "SeedTreatments.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// The tests share the rows put in by InsertLavoFixture, so the IDs and names they expect (operator
// 3, estates 12 to 14, places 7 and 8) go back to that fixture or to rows a test adds itself.
class LavoDataTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    InsertLavoFixture(main());
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  // The condition goes into the statement as it is and no account is added: a count covers both
  // accounts unless the condition names one.
  int Count(const QString& where) {
    return Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE " + where).toInt();
  }
  // A complete plan for company 1, which tests change in one or two fields. Code and period are
  // left to the caller, since they decide which rows are replaced and how many are written.
  static lavo::PlanWork Plan(const QString& code, QDate from, QDate to) {
    lavo::PlanWork w;
    w.code = code;
    w.aziendaChe = 1;
    w.aziendaDove = 1;
    w.tipoColtura = 3;
    w.tipoLavo = 110;
    w.operatore = 3;
    w.from = from;
    w.to = to;
    w.poderi = {12, 13};
    w.tuttiApz = "PARZIALE-2-3";
    w.nomePoderi = "NORD,SUD";
    // The same surface and row length that PlantationArea gives for crop 3 on estates 12 and 13.
    w.superficie = 25000;
    w.lunghezzaFilari = 7675;
    return w;
  }
  // The company follows the account, 1 for account 100 and 9 otherwise, while the operator is 3
  // for both, so an operator's ID alone doesn't separate the accounts.
  void Hours(int id, int account, int tipo, QDate day, double cost, const QString& luoghi = "0007") {
    // A day amount with no rate, which the hours' writer would price to null.
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO, LUOGHI_IDS,"
         " COSTO_GG_ALL_TOT) VALUES (?, ?, 3, ?, ?, ?, ?, ?, ?)",
         {id, account, day, account == 100 ? 1 : 9, account == 100 ? 1 : 9, tipo, luoghi, cost});
  }
};

TEST_F(LavoDataTest, PlanningThreeDaysWritesOneRowPerDay) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000012", QDate(2026, 6, 10), QDate(2026, 6, 12))), "");
  EXPECT_EQ(Count("ACCOUNT = 100 AND RAGGRUPPAMENTO = 'L000012'"), 3);
  // Every day row repeats the whole period and its length, here 10 to 12 June and 3 days. A plan
  // without products stores a count of 0 and the id text '0', and operator 3 becomes the
  // four-digit '0003'.
  EXPECT_EQ(Count("DATA_INS = '2026-06-10' AND DATA_FINE = '2026-06-12' AND GG_PREV = 3 AND PRODOTTI = 0"
                  " AND PRODOTTI_IDS = '0' AND TUTTI_APZ = 'PARZIALE-2-3' AND OPERATORE_IDS = '0003'"),
            3);
  for (int d : {10, 11, 12})
    EXPECT_EQ(Count(QStringLiteral("DATA_ESEC_PREVISTA = '2026-06-%1'").arg(d)), 1) << d;
  // Both estates lie on place 7: it counts twice; the plots of both estates, any crop.
  EXPECT_EQ(Value("SELECT FIRST 1 LUOGHI_IDS || '|' || LUOGHI || '|' || APPEZZAMENTI_IDS || '|' || APPEZZAMENTI"
                  " || '|' || PODERI_IDS || '|' || PODERI FROM LAVORAZIONI_PROG")
                .toString(),
            "0007,0007|2|0021,0022|2|0012,0013|2");
  // A note and a tractor that were not given are stored as NULL, not as empty text.
  EXPECT_TRUE(Value("SELECT FIRST 1 NOTE FROM LAVORAZIONI_PROG").isNull());
  EXPECT_TRUE(Value("SELECT FIRST 1 TRATTRICE_IDS FROM LAVORAZIONI_PROG").isNull());
}

TEST_F(LavoDataTest, ChangingFiveDaysToTwoLeavesTwoRows) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000006", QDate(2026, 6, 1), QDate(2026, 6, 1))), "");
  ASSERT_EQ(Count("RAGGRUPPAMENTO = 'L000005'"), 5);
  // Saving under a code already in use replaces the group: its five days go and the two new ones
  // come in, while L000006, which shares 1 June with the old days, is left alone.
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 8), QDate(2026, 6, 9))), "");
  EXPECT_EQ(Count("RAGGRUPPAMENTO = 'L000005'"), 2);
  // Both remaining rows lie in the new period, so none of the days from 1 to 5 June survived.
  EXPECT_EQ(Count("RAGGRUPPAMENTO = 'L000005' AND DATA_ESEC_PREVISTA >= '2026-06-08'"), 2);
  EXPECT_EQ(Count("RAGGRUPPAMENTO = 'L000006'"), 1);
}

TEST_F(LavoDataTest, FailedSaveKeepsTheOldDays) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  lavo::PlanWork w = Plan("L000005", QDate(2026, 6, 8), QDate(2026, 6, 9));
  w.note = QString(700, 'x');  // longer than the column
  // Replacing a group means removing its old days and inserting new ones. When an insert fails,
  // the removal must not remain either: the five old days are still there and no new day is.
  const QString err = lavo::SavePlannedWork(w);
  EXPECT_TRUE(err.startsWith(lavo::kInsertError)) << err.toStdString();
  EXPECT_EQ(Count("RAGGRUPPAMENTO = 'L000005'"), 5);
  EXPECT_EQ(Count("DATA_ESEC_PREVISTA >= '2026-06-08'"), 0);
}

TEST_F(LavoDataTest, DeletingAGroupLeavesTheOtherAccount) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  // Same code and a date inside the group's period, so only the account keeps this row out of the
  // list and out of the delete.
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-06-02"},
      {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
  // The five day rows come back as one line, whose read list has an entry for each of them. That
  // list is handed to the delete along with the code.
  const QList<lavo::PlanLine> lines = lavo::LoadPlannedWork({QDate(2026, 6, 1), QDate(2026, 6, 30)});
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].read.size(), 5);
  lavo::DeletePlannedGroup("L000005", lines[0].read);
  EXPECT_EQ(Count("ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("ACCOUNT = 200 AND RAGGRUPPAMENTO = 'L000005'"), 1);
  // A code with a quote is a value, not part of the statement.
  lavo::DeletePlannedGroup("L0' OR ''='", {});
  // Row 900 is the only one left in the table by now, so its count tells whether the odd code
  // matched more than it should.
  EXPECT_EQ(Count("ACCOUNT = 200"), 1);
}

TEST_F(LavoDataTest, PlannedListOneLinePerGroupAndPlaceFilter) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000001", QDate(2026, 6, 10), QDate(2026, 6, 12))), "");
  lavo::PlanWork other = Plan("L000002", QDate(2026, 6, 11), QDate(2026, 6, 11));
  other.poderi = {14};
  other.tuttiApz = "TUTTI-1-1";
  ASSERT_EQ(lavo::SavePlannedWork(other), "");
  // The ids are set to look alike: 0112 ends in the same digits as 0012, so a filter that searched
  // for 12 as plain text would take both groups.
  Exec(main(), "UPDATE LAVORAZIONI_PROG SET PODERI_IDS = '0112', OPERATORE_IDS = '0004,0007' WHERE RAGGRUPPAMENTO = 'L000002'");
  Exec(main(), "UPDATE LAVORAZIONI_PROG SET PODERI_IDS = '0012,0030' WHERE RAGGRUPPAMENTO = 'L000001'");
  // It has estate 12 and a day inside both periods, so it would turn up in the lists below if the
  // account were not checked.
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000003"}, {"DATA_ESEC_PREVISTA", "2026-06-11"},
      {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"},
      {"PODERI_IDS", "0012"}});
  // The filter is shared with the lambda by reference: each change to f below applies to the next
  // call of codes().
  lavo::PlanFilter f{QDate(2026, 6, 12), QDate(2026, 6, 30)};
  auto codes = [&] {
    QStringList c;
    for (const lavo::PlanLine& l : lavo::LoadPlannedWork(f)) c << l.raggruppamento;
    return c;
  };
  // Only the last day of L000001 is in the period: still one line.
  EXPECT_EQ(codes(), QStringList{"L000001"});
  f.from = QDate(2026, 6, 1);
  const QList<lavo::PlanLine> lines = lavo::LoadPlannedWork(f);
  ASSERT_EQ(lines.size(), 2);
  // The line shows the group's first and last day and its planned length, not a single day row.
  EXPECT_EQ(lines[0].dataInizio, QDate(2026, 6, 10));
  EXPECT_EQ(lines[0].dataFine, QDate(2026, 6, 12));
  EXPECT_EQ(lines[0].ggPrev, 3);
  EXPECT_EQ(lines[0].nomeOperatore, "MARIO ROS");
  // A multi-id operator row shows under its first operator.
  EXPECT_EQ(lines[1].nomeOperatore, "LUCA BIA");
  f.placeKind = "Podere";
  // Estate 12 is one element of '0012,0030' and no element of '0112', so only L000001 is found;
  // 112 gives the opposite result.
  f.placeId = 12;
  EXPECT_EQ(codes(), QStringList{"L000001"});
  f.placeId = 112;
  EXPECT_EQ(codes(), QStringList{"L000002"});
  // The place filter is switched off by its kind, so the empty result below comes from the work
  // type alone: both groups have type 110.
  f.placeKind.clear();
  f.tipoLavo = 111;
  EXPECT_TRUE(codes().isEmpty());
}

TEST_F(LavoDataTest, DoneWorkSourcesFiltersAndTotal) {
  const QDate d(2026, 3, 5);
  // Only rows 1, 2, 4 and 6 are to be listed. The others each fail one test: an absence, a day in
  // April, another account.
  Hours(1, 100, 110, d, 100.25);
  Hours(2, 100, 110, d, 100.25);  // equal to the first: both count
  Hours(3, 100, 950, d, 50);      // absence
  Hours(4, 100, 111, d, 10);      // not in the register
  Hours(5, 100, 110, d.addDays(40), 10);  // outside the period
  Hours(6, 100, 110, d, 20, "0007,0008");
  Hours(7, 200, 210, d, 999);
  // A day total with no rate, which the hours' writer would price to null.
  Exec(main(), "INSERT INTO LAVORAZIONI (ID, ACCOUNT, DATA_ESEC_PREVISTA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO,"
               " LUOGHI_IDS, PREZZO_ORA_GG_ALL_TOT) VALUES (1, 100, ?, 1, 2, 111, '0008', 4)",
       {d.addDays(-1)});
  seed::AddDone(main(), 100, {{"ID", 1}, {"DATA_QDC", d}, {"AZIENDA_ID", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"LUOGHI_IDS", "0007"}, {"COSTO_TOTALE", 1000}});
  seed::AddDone(main(), 200, {{"ID", 2}, {"DATA_QDC", d}, {"AZIENDA_ID", 9}, {"AZIENDA_CHE_ESEGUE", 9},
      {"LUOGHI_IDS", "0090"}, {"COSTO_TOTALE", 1000}});
  // Check-ins on place 8, whose estates belong to companies 1 and 2.
  const QDateTime at(d, QTime(9, 30));
  // Each check-in is on place 8 on the same day. A work day marks it as already imported and a
  // deletion time as cancelled, and either one keeps it out of the list.
  auto checkIn = [&](int id, int account, int work, const QVariant& workDay, const QVariant& deleted) {
    seed::Add(main(), seed::Event{.id = id, .account = account, .user = 5, .type = 900, .place = 8, .at = at,
                                  .work = work, .deleted = deleted, .workDay = workDay});
  };
  // The only check-in to be listed, yet it gives two lines, one for each company that has an
  // estate on place 8.
  checkIn(1, 100, 105, {}, {});
  checkIn(2, 100, 110, d, {});  // imported
  checkIn(3, 100, 110, {}, at);  // cancelled
  checkIn(4, 200, 105, {}, {});

  lavo::DoneFilter f{QDate(2026, 3, 1), QDate(2026, 3, 31)};
  // Reduces each line to source, work type and place name, so the checks cover which lines come
  // and in what order, while costs are checked apart.
  auto sources = [&](const lavo::DoneFilter& filter) {
    QStringList s;
    for (const lavo::DoneLine& l : lavo::SQLLavoUnion(filter))
      s << l.fonte + ":" + QString::number(l.tipoLavo) + ":" + l.nomeLuoghi;
    return s;
  };
  const QList<lavo::DoneLine> all = lavo::SQLLavoUnion(f);
  EXPECT_EQ(sources(f), (QStringList{"TRATTAMENTI:101:CAS", "EVENTI DA IMP.:105:COL", "EVENTI DA IMP.:105:COL",
                                     "OPERATORI:110:CAS", "OPERATORI:110:CAS", "OPERATORI:110:CAS",
                                     "OPERATORI:111:CAS", "TERZISTI:111:COL"}))
      << sources(f).join(" ").toStdString();
  // 200,50 for the two equal rows, then 20, 10, 1000 and 4, make 1234,50. The check-ins add
  // nothing.
  EXPECT_DOUBLE_EQ(lavo::SumCost(all), 100.25 * 2 + 20 + 10 + 1000 + 4);
  EXPECT_EQ(lavo::CostLabel(lavo::SumCost(all)), "Costi Sostenuti € 1.234,50");

  lavo::DoneFilter only101 = f;
  only101.tipoLavo = 101;
  EXPECT_EQ(sources(only101), QStringList{"TRATTAMENTI:101:CAS"});
  lavo::DoneFilter other = f;
  other.tipoLavo = 110;
  EXPECT_EQ(sources(other), (QStringList{"OPERATORI:110:CAS", "OPERATORI:110:CAS", "OPERATORI:110:CAS"}));
  lavo::DoneFilter reg = f;
  // The register leaves out work type 111 from both sources that have it, the operators' hours and
  // the contractor's day; the other six lines stay.
  reg.registro = true;
  EXPECT_EQ(sources(reg), (QStringList{"TRATTAMENTI:101:CAS", "EVENTI DA IMP.:105:COL", "EVENTI DA IMP.:105:COL",
                                       "OPERATORI:110:CAS", "OPERATORI:110:CAS", "OPERATORI:110:CAS"}));
  // Place 8 matches the multi-place hours row by element, and the contractor's day.
  lavo::DoneFilter place = f;
  place.luogo = 8;
  // The contractor's day on place 8 has type 111 and the open check-in 105, so with type 110 only
  // the hours row on places 7 and 8 is left.
  place.tipoLavo = 110;
  const QList<lavo::DoneLine> at8 = lavo::SQLLavoUnion(place);
  ASSERT_EQ(at8.size(), 1);
  EXPECT_DOUBLE_EQ(at8[0].costo, 20);
  lavo::DoneFilter dove2 = f;
  // The contractor's row has company 2 as the one doing the work and company 1 as the place of
  // work. It isn't listed, so the filter goes by where the work is done.
  dove2.aziendaDove = 2;
  EXPECT_EQ(sources(dove2), QStringList{"EVENTI DA IMP.:105:COL"});
  lavo::DoneFilter empty{QDate(2027, 1, 1), QDate(2027, 1, 31)};
  // With no lines the sum is zero, and the label shows dots in place of an amount.
  EXPECT_EQ(lavo::CostLabel(lavo::SumCost(lavo::SQLLavoUnion(empty))), "....");
}

TEST_F(LavoDataTest, FreeOperatorsOfAPeriod) {
  // Two days from 2 May reach 3 May, the first day asked for, so operator 4 is busy. Operator 3's
  // two days from 1 May end on 2 May, which leaves him free.
  workseed::Planned(100, {{"ID", 1}, {"DATA_ESEC_PREVISTA", "2026-05-02"}, {"GG_PREV", 2}, {"AZIENDA_CHE_ESEGUE", 1},
      {"OPERATORE_IDS", "0004"}});
  workseed::Planned(100, {{"ID", 2}, {"DATA_ESEC_PREVISTA", "2026-05-01"}, {"GG_PREV", 2}, {"AZIENDA_CHE_ESEGUE", 1},
      {"OPERATORE_IDS", "0003"}});
  workseed::Planned(200, {{"ID", 3}, {"DATA_ESEC_PREVISTA", "2026-05-04"}, {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"OPERATORE_IDS", "0007"}});
  // The last day row of a planned work from 30 April to 2 May: Anna is free after it.
  workseed::Planned(100, {{"ID", 5}, {"DATA_ESEC_PREVISTA", "2026-05-02"}, {"GG_PREV", 3},
      {"DATA_FINE", "2026-05-02"}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0007"}});
  QComboBox cb;
  plat::CheckListBox clb;
  QString free;
  int n = FillCBCBLWithResourcesFreeLav("OPERATORI", "OPERATORE_IDS", "NOME", "1", "DATA_FINE_RAPPORTO", "",
                                        QDate(2026, 5, 3), QDate(2026, 5, 5), &cb, &clb, true, "LAVORAZIONI_PROG", free);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(free, "Anna,Mario");
  // Two names and the blank entry that comes first. The check list has no blank and shows each
  // operator as a four-digit id and a name.
  EXPECT_EQ(cb.count(), 3);
  EXPECT_EQ(cb.itemText(0), "");
  EXPECT_EQ(clb.Items(), (QStringList{"0007-Anna", "0003-Mario"}));
  // One row books both operators, on the last day of the period, so the end day counts as part of
  // it and each id in the list is looked at.
  workseed::Planned(100, {{"ID", 4}, {"DATA_ESEC_PREVISTA", "2026-05-05"}, {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"OPERATORE_IDS", "0003,0007"}});
  n = FillCBCBLWithResourcesFreeLav("OPERATORI", "OPERATORE_IDS", "NOME", "1", "DATA_FINE_RAPPORTO", "",
                                    QDate(2026, 5, 3), QDate(2026, 5, 5), &cb, &clb, true, "LAVORAZIONI_PROG", free);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(free, "Nessun OPERATORE Disponibile.");
  // With nobody free the combo box is emptied altogether: the names from the first call are gone,
  // and no blank entry is put in.
  EXPECT_EQ(cb.count(), 0);
}

TEST_F(LavoDataTest, AreaPlacesAndBookedResources) {
  const lavo::Area a = lavo::PlantationArea(3, {12, 13});
  EXPECT_EQ(a.surface, 25000);
  EXPECT_EQ(a.rowLength, 7675);
  // An empty list of estates means no area, not the area of all estates.
  EXPECT_EQ(lavo::PlantationArea(3, {}).surface, 0);
  lavo::PlanLine line;
  line.azienda = 1;
  line.poderiIds = "0012";
  line.luoghiIds = "0007";
  // False asks for the company's estates that the line leaves out, true for those it includes. The
  // line holds estate 12, NORD, so SUD and EST are the ones left out.
  EXPECT_EQ(lavo::InclExclNames("Poderi", false, line), (QStringList{"SUD", "EST"}));
  EXPECT_EQ(lavo::InclExclNames("Poderi", true, line), QStringList{"NORD"});
  EXPECT_EQ(lavo::InclExclNames("Luoghi", false, line), QStringList{"COLLE"});
  // With all three estates on the line, nothing remains to be listed as left out.
  line.poderiIds = "0012,0013,0014";
  EXPECT_TRUE(lavo::InclExclNames("Poderi", false, line).isEmpty());

  EXPECT_TRUE(lavo::BookedResources("OPERATORE", 1, QDate(2026, 6, 1), QDate(2026, 6, 30)).isEmpty());
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000001", QDate(2026, 6, 10), QDate(2026, 6, 11))), "");
  const QList<lavo::BookedBar> bars = lavo::BookedResources("OPERATORE", 1, QDate(2026, 6, 1), QDate(2026, 6, 30));
  // One bar for each planned day. The bar for 11 June ends on 12 June, so the end is the day after
  // the work, not its last day.
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0].level, 3);
  EXPECT_EQ(bars[0].label, "Mario");
  EXPECT_EQ(bars[1].end, QDate(2026, 6, 12));
  EXPECT_TRUE(lavo::BookedResources("OPERATORE", 2, QDate(2026, 6, 1), QDate(2026, 6, 30)).isEmpty());
}

TEST_F(LavoDataTest, WhatTheEditorReadsIsTheAccountsOwn) {
  // Rows of account 200 name the same company, plot and group.
  Exec(main(), "UPDATE AZIENDA SET BIO = 'TRUE', SQNPI = 'FALSE' WHERE ID = 1");
  // This company has the scheme set to TRUE, so a read that forgot the account would return true
  // where the table below expects false.
  seed::Add(main(), seed::Company{.id = 8, .account = 200, .code = "A8", .name = "OTTO", .more = {{"SQNPI", "TRUE"}}});
  seed::Add(main(), seed::Operator{.id = 94, .account = 200, .company = 1, .surname = "ALTRUI"});
  seed::Add(main(), seed::Operator{.id = 95, .account = 100, .company = 2, .surname = "\"GIALLI\""});
  seed::Add(main(), seed::Equipment{.id = 40, .account = 100, .company = 1, .code = "E1",
      .name = "IRR", .kind = "IRRORATRICE", .more = {{"CAPACITA_LT", 1500.5}}});
  seed::Add(main(), seed::Equipment{.id = 41, .account = 100, .company = 1, .code = "E2",
      .name = "SENZA", .kind = "IRRORATRICE"});
  // Its 900 litres must not be read from account 100: the result is 0, the same as for equipment
  // 41, which has no capacity given.
  seed::Add(main(), seed::Equipment{.id = 98, .account = 200, .company = 1, .code = "E3",
      .name = "ALTRA", .kind = "IRRORATRICE", .more = {{"CAPACITA_LT", 900}}});
  // A third plot with company 1 and crop 3, which would raise the count below from 2 to 3 if the
  // account were ignored.
  seed::Add(main(), seed::Plot{.id = 91, .account = 200, .code = "Z", .name = "Z91", .company = 1, .estate = 12,
      .place = 7, .cropType = 3, .area = 2000});
  for (const auto& [id, account] : {std::pair{1, 100}, {2, 100}, {3, 200}})
    workseed::Planned(account, {{"ID", id}, {"RAGGRUPPAMENTO", "L000007"}, {"DATA_ESEC_PREVISTA", "2026-05-02"},
        {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}});

  struct Case {
    const char* what;
    QVariant got, want;
  };
  // The functions are called while this array is being built, so all rows they read must have been
  // added above it.
  const Case cases[] = {
      {"operators of company 1", lavo::OperatorCount(1), 3},
      {"operators of company 2", lavo::OperatorCount(2), 1},
      {"operators of another account's company", lavo::OperatorCount(9), 0},
      {"company 1 organic", lavo::SchemesOf(1).bio, true},
      {"company 1 integrated", lavo::SchemesOf(1).sqnpi, false},
      {"another account's company", lavo::SchemesOf(8).sqnpi, false},
      {"capacity", lavo::CapacitaLt(40), 1500.5},
      {"capacity not given", lavo::CapacitaLt(41), 0.0},
      {"another account's capacity", lavo::CapacitaLt(98), 0.0},
      {"vine plots of company 1", lavo::PlotCount(1, 3), 2},
      {"olive plots of company 1", lavo::PlotCount(1, 4), 1},
      {"plots of company 2", lavo::PlotCount(2, 3), 0},
      {"planned days of the group", lavo::GroupRowCount("LAVORAZIONI_PROG", "L000007"), 2},
      {"done days of the group", lavo::GroupRowCount("LAVORAZIONI", "L000007"), 0},
      {"operator's surname", lavo::ResourceName(true, 3), "ROSSI"},
      {"quotes left out of a surname", lavo::ResourceName(true, 95), "GIALLI"},
      {"another account's operator", lavo::ResourceName(true, 94), ""},
      {"equipment's description", lavo::ResourceName(false, 40), "IRR"},
      {"an operator id is no equipment", lavo::ResourceName(false, 3), ""},
  };
  // Values are compared as variants and the case's text is printed on a mismatch, so one wrong
  // answer doesn't hide the others.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(LavoDataTest, FreeResourcesOfEachKind) {
  // The equipment differs by one trait at a time: way of working, kind, sale date, company or
  // account. A filter that is dropped lets one known item into a list below.
  seed::Add(main(), seed::Equipment{.id = 40, .account = 100, .company = 1, .code = "E4",
      .name = "IRR MECC", .kind = "IRRORATRICE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
  seed::Add(main(), seed::Equipment{.id = 41, .account = 100, .company = 1, .code = "E5",
      .name = "IRR MAN", .kind = "IRRORATRICE", .more = {{"TIPO_LAVORAZIONE", "MANUALE"}}});
  seed::Add(main(), seed::Equipment{.id = 42, .account = 100, .company = 1, .code = "E6",
      .name = "ERPICE", .kind = "ERPICE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
  seed::Add(main(), seed::Equipment{.id = 43, .account = 100, .company = 1, .code = "E7",
      .name = "IRR VENDUTA", .kind = "IRRORATRICE",
      .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}, {"DATA_VENDITA", "2025-01-01"}}});
  seed::Add(main(), seed::Equipment{.id = 50, .account = 100, .company = 1, .code = "E8",
      .name = "TRATT MECC", .kind = "TRATTORE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
  seed::Add(main(), seed::Equipment{.id = 51, .account = 100, .company = 2, .code = "E9",
      .name = "TRATT DUE", .kind = "TRATTORE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
  seed::Add(main(), seed::Equipment{.id = 98, .account = 200, .company = 1, .code = "E10",
      .name = "TRATT ALTRUI", .kind = "TRATTORE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
  // His employment ended before the day asked for, so he is missing from the free operators
  // although nothing is booked for him.
  seed::Add(main(), seed::Operator{.id = 8, .account = 100, .company = 1, .surname = "GIALLI",
      .more = {{"DATA_FINE_RAPPORTO", "2025-01-01"}}});
  // Mario is booked on the day.
  workseed::Planned(100, {{"ID", 1}, {"DATA_ESEC_PREVISTA", "2026-05-02"}, {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"OPERATORE_IDS", "0003"}});
  struct Case {
    FreeKind kind;
    const char* tipoAttrezzatura;
    const char* tipoLavorazione;
    QStringList items;
  };
  // Operators 4 and 7 are left, as Mario is booked and operator 8 has gone. The harrow is
  // mechanical, so asking for a manual one gives an empty list, and the tractors leave out 51 and
  // 98.
  const Case cases[] = {
      {FreeKind::Operators, "", "", {"0004-BIANCHI", "0007-VERDI"}},
      {FreeKind::Implements, "IRRORATRICE", "MECCANICA", {"0040-IRR MECC"}},
      {FreeKind::Implements, "IRRORATRICE", "MANUALE", {"0041-IRR MAN"}},
      {FreeKind::Implements, "ERPICE", "MANUALE", {}},
      {FreeKind::Tractors, "", "MECCANICA", {"0050-TRATT MECC"}},
      {FreeKind::Tractors, "", "MANUALE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tipoAttrezzatura) + " " + c.tipoLavorazione);
    plat::CheckListBox clb;
    QString free;
    // The combo box is optional: with a null pointer only the check list is filled, and the
    // returned count must equal its entries.
    const int n = FillFreeResources(c.kind, "1", c.tipoAttrezzatura, c.tipoLavorazione, QDate(2026, 5, 2),
                                    QDate(2026, 5, 2), nullptr, &clb, true, "LAVORAZIONI_PROG", free);
    EXPECT_EQ(n, c.items.size());
    EXPECT_EQ(clb.Items(), c.items);
  }
}

TEST_F(LavoDataTest, ContractorRowsOfAGroup) {
  // Row 2 differs from row 1 in the code and row 3 in the account, so both conditions are needed
  // to end up with row 1 alone.
  for (const auto& [id, account, code] : {std::tuple{1, 100, "L000007"}, {2, 100, "L000008"}, {3, 200, "L000007"}})
    workseed::ContractorDay(account, {{"ID", id}, {"RAGGRUPPAMENTO", code}});
  const auto rows = hoursrows::ReadContractorGroup("L000007");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(hoursrows::Columns(rows.front()).value("ID").toInt(), 1);
  // An unknown code gives an empty result, not an error.
  EXPECT_TRUE(hoursrows::ReadContractorGroup("L000009").empty());
}

}  // namespace
