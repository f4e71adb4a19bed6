// The statistics and presence charts of the attendance windows: grouping and
// numbering of the bars, titles, pickers, and the presence counts, on a copied
// template with two accounts.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

#include "AttendanceCharts.h"
#include "AttendanceToday.h"
#include "AttendanceWindow.h"
#include "CFP.h"
#include "ChartPageCheck.h"
#include "MainRisorseUmane.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Terzisti.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

const QDate kToday(2024, 6, 10);

// Writes a bar as "number label=value", for example "2 BRUNO VER=null", so that an amount left
// null is told apart from a zero.
QStringList Labels(const QList<att::ChartBarRow>& rows) {
  QStringList out;
  for (const att::ChartBarRow& r : rows)
    out << QStringLiteral("%1 %2=%3").arg(r.prog).arg(r.label, r.value.isNull() ? "null" : r.value.toString());
  return out;
}

// Months sort by year first, so 12 - 2023 precedes 1 - 2024, whose 7 is 5 + 2 with the null amount
// adding nothing. BRUNO VER has a null amount as his sole row and keeps a null bar instead of 0.
// The row without an operator gives no bar by person, and the one without a work type gives none
// by type: POTATURA is 10 + 1 + 2 = 13.
TEST(AttendanceChartRules, GroupingOrderAndNumbering) {
  const QList<att::StatsSource> rows{
      {QDate(2024, 3, 5), 10, "0012", 2, "ANNA BIA", "ANNA", 110, "POTATURA"},
      {QDate(2024, 1, 5), 5, "0012,0014", 1, "ZENO ROS", "ZENO", 111, "FALCIATURA"},
      {QDate(2023, 12, 5), 1, "0014", 1, "ZENO ROS", "ZENO", 110, "POTATURA"},
      {QDate(2024, 1, 9), QVariant(), "0017", 3, "BRUNO VER", "BRUNO", QVariant(), {}},
      {QDate(2024, 1, 9), 2, "", QVariant(), {}, {}, 110, "POTATURA"}};
  // Place 0 stands for no place filter; any other number is looked for in the row's list of ids.
  struct Case {
    att::StatsGrouping g;
    int place;
    QStringList bars;
  };
  const QList<Case> cases{
      {att::StatsGrouping::Mese, 0, {"1 12 - 2023=1", "2 1 - 2024=7", "3 3 - 2024=10"}},
      {att::StatsGrouping::Persone, 0, {"1 ANNA BIA=10", "2 BRUNO VER=null", "3 ZENO ROS=6"}},
      {att::StatsGrouping::TipoLavoro, 0, {"1 FALCIATURA=5", "2 POTATURA=13"}},
      // A place is matched id by id in the lists: 14 is in "0012,0014", 1 in none.
      {att::StatsGrouping::Persone, 14, {"1 ZENO ROS=6"}},
      {att::StatsGrouping::Persone, 1, {}},
      {att::StatsGrouping::Mese, 12, {"1 1 - 2024=5", "2 3 - 2024=10"}}};
  for (const Case& c : cases) EXPECT_EQ(Labels(att::GroupStats(rows, c.g, c.place)), c.bars) << c.place;
}

// The area loses its fraction without rounding: 12500.75 is written 12.500, and 0.6 falls to zero
// and gives no text at all. The spacing in the expected subtitles is part of the check, down to
// the extra blank after the "TUTTI" pieces.
TEST(AttendanceChartRules, TitlePieces) {
  struct AreaCase {
    double area;
    const char* text;
  };
  const AreaCase areas[] = {{0, ""}, {0.6, ""}, {12500, "     - MQ. 12.500"}, {12500.75, "     - MQ. 12.500"}, {7, "     - MQ. 7"}};
  for (const AreaCase& c : areas) EXPECT_EQ(att::AreaText(c.area), c.text) << c.area;
  // With nothing chosen, each filter has its own "all" wording, and the operator piece is there
  // because the filter starts out as one for employees.
  att::StatsFilter f;
  f.from = QDate(2024, 1, 1);
  f.to = QDate(2024, 3, 31);
  EXPECT_EQ(att::StatsSubtitle(f),
            "     -    TUTTE LE AZIENDE      -    TUTTI I LUOGHI      -    TUTTI GLI OPERATORI      01/01/2024  <-->  31/03/2024");
  // Names are put in capitals by the subtitle, and azDove decides the (AZ.DOVE) mark before the
  // company.
  f.azienda = 5;
  f.aziendaName = "Vigna";
  f.azDove = true;
  f.luogo = 12;
  f.luogoName = "Cascina";
  f.operatore = 1;
  f.operatoreName = "Rossi";
  EXPECT_EQ(att::StatsSubtitle(f),
            "     - (AZ.DOVE)    VIGNA     -    CASCINA     -    ROSSI     01/01/2024  <-->  31/03/2024");
  // Contractors can have two companies at once, the one doing the work and the one where it is
  // done, each with its mark. The operator piece drops out, and a one-day period still shows both
  // dates.
  att::StatsFilter t;
  t.employees = false;
  t.from = t.to = QDate(2024, 1, 1);
  t.aziendaChe = 31;
  t.aziendaCheName = "Terzo";
  t.aziendaDove = 5;
  t.aziendaDoveName = "Vigna";
  EXPECT_EQ(att::StatsSubtitle(t),
            "     - (AZ.CHE ESEGUE)    TERZO     - (AZ.DOVE)    VIGNA     -    TUTTI I LUOGHI      01/01/2024  <-->  01/01/2024");
  EXPECT_EQ(att::StatsTitleLine1(true), "DISTRIBUZIONE RISORSE UMANE");
  EXPECT_EQ(att::StatsTitleLine1(false), "DISTRIBUZIONE LAVORO TERZISTI");
  // Over a single day the value is the count itself, 3 for 3. Over several days anyone present
  // gets a flat 10, whether the count is 1 or 3. A count of zero becomes null in both cases, not
  // 0.
  struct PresenceCase {
    int n;
    QDate from, to;
    QVariant value;
  };
  const PresenceCase pc[] = {{3, kToday, kToday, 3}, {0, kToday, kToday, QVariant()}, {3, kToday, kToday.addDays(6), 10},
                             {1, kToday, kToday.addDays(6), 10}, {0, kToday, kToday.addDays(6), QVariant()}};
  for (const PresenceCase& c : pc) EXPECT_EQ(att::PresenceValue(c.n, c.from, c.to), c.value) << c.n;
}

// Fixture for the charts on real windows: two accounts with the same ids shifted by 1000, plus
// helpers that add hours and clockings and work the pickers. It includes people and firms at the
// edges of the filters: one operator without an app user, one whose employment ends on the fixed
// day, and one firm switched off.
class AttendanceChartsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    FixAttendanceToday(kToday);
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      // ATTIVA is left null unless given. TERZOSPENTO has "FALSE", which keeps it out of the
      // presence chart, while its past work still appears in the statistics.
      auto firm = [&](int id, const char* name, const char* kind, QVariant user, QVariant active = QVariant()) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = name, .name = name, .shortName = name,
            .kind = kind, .appUser = user.isNull() ? user : QVariant(user.toInt() + o), .more = {{"ATTIVA", active}}});
      };
      firm(7, "CASA", "PROPRIA", QVariant());
      firm(5, "VIGNA", "PROPRIA", QVariant());
      firm(31, "TERZOAPP", "TERZISTA", 41);
      firm(32, "TERZOSPENTO", "TERZISTA", 42, "FALSE");
      for (auto [id, kind] : QList<std::pair<int, const char*>>{{40, "OPERATORE"}, {43, "OPERATORE"}, {44, "OPERATORE"},
                                                                 {41, "AZIENDA"}, {42, "AZIENDA"}})
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = "U", .kind = kind, .company = 7 + o});
      // All operators share the surname ROSSI, so the first name is what tells their bars apart:
      // "ANNA ROS", "BRUNO ROS".
      auto op = [&](int id, const char* name, int company, QVariant app, QVariant end = QVariant()) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = company + o, .surname = "ROSSI",
            .name = name, .kind = "DIP", .appUser = app.isNull() ? app : QVariant(app.toInt() + o),
            .more = {{"DATA_FINE_RAPPORTO", end}}});
      };
      // Operator 1 has another name in account 200, so hours mixed in from there would show as a
      // bar of their own and not just as a larger sum.
      op(1, acc == 100 ? "ANNA" : "ALTRA", 7, 40);
      op(2, "BRUNO", 5, 43);
      op(3, "CARLO", 7, QVariant());          // no app user
      op(4, "DARIO", 7, 44, kToday);          // employment ended today
      for (auto [id, name] : QList<std::pair<int, const char*>>{{12, "CASCINA"}, {14, "PRATO"}, {15, "BOSCO"}})
        seed::Add(main(), seed::Place{.id = id + o, .account = acc, .name = name, .shortName = "L"});
      // CASCINA belongs to VIGNA through this estate and PRATO to CASA through the next; BOSCO has
      // no estate. The place picker follows these links: choosing CASA offers PRATO alone.
      seed::Add(main(), seed::Estate{.id = 3 + o, .account = acc, .code = "P", .name = "P", .company = 5 + o,
          .place = 12 + o});
      seed::Add(main(), seed::Estate{.id = 4 + o, .account = acc, .code = "Q", .name = "Q", .company = 7 + o,
          .place = 14 + o});
      // The sole plot of the account, on VIGNA's land. Its 12500 is the "MQ. 12.500" of the
      // titles, and the reason a title for CASA carries no area.
      seed::Add(main(), seed::Plot{.id = 21 + o, .account = acc, .code = "A", .name = "A", .company = 5 + o,
          .estate = 3 + o, .place = 12 + o, .area = 12500});
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO"});
    }
  }
  // Lets go of the fixed day before the base class closes down, so that later tests do not inherit
  // it.
  void TearDown() override {
    FixAttendanceToday(QDate());
    CoreTest::TearDown();
  }
  int nextId_ = 0;
  // Operator and companies are passed with account 100's ids and shifted here; the places text is
  // stored as written. Pay is half the cost, so a cost of 100 gives a pay of 50 and the two
  // amounts cannot be confused in a chart.
  void Hours(int acc, int op, const QDate& d, double cost, const QString& places = "0012", int az = 7, int dove = 5) {
    const int o = acc == 100 ? 0 : 1000;
    // Day amounts without rates, which the hours' writer would price to null.
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, TIPOLAVO, LUOGHI_IDS, AZIENDA_CHE_ESEGUE, AZIENDA, "
         "COSTO_GG, RETRIBUZIONE_GG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {++nextId_, acc, op + o, d, 110 + o, places, az + o, dove + o, cost, cost / 2});
  }
  // Takes account 100's user and place ids and shifts them for account 200. A date in cancelled
  // marks the clocking as deleted.
  void ev(int acc, int user, const QDateTime& when, int kind = 900, int place = 12, QVariant cancelled = QVariant()) {
    const int o = acc == 100 ? 0 : 1000;
    seed::Add(main(), seed::Event{.id = ++nextId_, .account = acc, .user = user + o, .type = kind, .place = place + o,
                                  .at = when, .deleted = cancelled});
  }
  // Only fills in the two fields. Tests follow it with a click or an explicit update before they
  // read the bars.
  static void Dates(TfrmAttendance& w, const char* from, const char* to, const QDate& a, const QDate& b) {
    w.findChild<QDateEdit*>(from)->setDate(a);
    w.findChild<QDateEdit*>(to)->setDate(b);
  }
  // Setting the index from code does not emit activated, which Qt keeps for a person's choice, so
  // tests that need the window to react emit it themselves.
  static void Choose(TfrmAttendance& w, const char* combo, int id) {
    auto* cb = w.findChild<QComboBox*>(combo);
    ASSERT_NE(cb, nullptr) << combo;
    cb->setCurrentIndex(cb->findData(id));
    ASSERT_GT(cb->currentIndex(), 0) << combo << " " << id;
  }
  // The blank first entry is part of the list, so an expected list starts with "".
  static QStringList Items(TfrmAttendance& w, const char* combo) {
    auto* cb = w.findChild<QComboBox*>(combo);
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out;
  }
};

// February is added before January to show that the bars follow the calendar and not the ids. The
// title's total of 200,50 is 100 + 40 + 60.5, without the April row and the other account.
TEST_F(AttendanceChartsTest, EmployeesStatisticsByMonth) {
  Hours(100, 2, QDate(2024, 2, 10), 40);
  Hours(100, 1, QDate(2024, 1, 10), 100);
  Hours(100, 1, QDate(2024, 3, 10), 60.5);
  Hours(100, 1, QDate(2024, 4, 1), 1000);  // after the range
  Hours(200, 1, QDate(2024, 1, 10), 999);   // the other account
  TfrmMainRisorseUmane w;
  auto* chart = w.findChild<QChartView*>("dbcOreLavo");
  EXPECT_TRUE(chart->isHidden());  // not built at opening
  // The period goes in before the radio button is clicked, because the click is what draws the
  // chart.
  Dates(w, "dtpDaDataChart", "dtpADataChart", QDate(2024, 1, 1), QDate(2024, 3, 31));
  w.findChild<QRadioButton*>("rbMese")->click();
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 1 - 2024=100", "2 2 - 2024=40", "3 3 - 2024=60.5"}));
  EXPECT_FALSE(chart->isHidden());
  // Each bar is marked with its amount as the window writes amounts, over its own bar.
  QStringList marks;
  // The mark just added has index marks.size() - 1, which is taken as its bar's position on the
  // axis. This holds as long as the chart's child items come in bar order, which the check on
  // marks below confirms. The centres may differ by 2 units at most.
  for (QGraphicsItem* i : chart->chart()->childItems())
    if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->objectName() == "barMark") {
      marks << t->toPlainText();
      const double x = t->mapToItem(chart->chart(), t->boundingRect().center()).x();
      const QPointF bar = chart->chart()->mapToPosition(QPointF(marks.size() - 1, 0), chart->chart()->series().first());
      EXPECT_NEAR(x, bar.x(), 2) << t->toPlainText().toStdString();
    }
  EXPECT_EQ(marks, QStringList({"100,00", "40,00", "60,50"}));
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "...");
  const QStringList title = w.statsTitle().split('\n');
  ASSERT_EQ(title.size(), 2);
  EXPECT_EQ(title[0], "DISTRIBUZIONE RISORSE UMANE");
  EXPECT_TRUE(title[1].startsWith("     -    TUTTE LE AZIENDE ")) << title[1].toStdString();
  EXPECT_TRUE(title[1].endsWith("     - MQ. 12.500     - €  200,50")) << title[1].toStdString();
  EXPECT_TRUE(title[1].contains("01/01/2024  <-->  31/03/2024")) << title[1].toStdString();
  // Without a company chosen, the place and operator pickers stay out of sight.
  for (const char* hidden : {"cbLuogoChart", "cbOperatoriChart"})
    EXPECT_TRUE(w.findChild<QWidget*>(hidden)->isHidden()) << hidden;
  // Per operator, by pay.
  w.findChild<QRadioButton*>("rbRetribuzione")->click();
  // By pay the amounts are halved: ANNA has (100 + 60.5) / 2 = 80.25 and BRUNO 40 / 2 = 20.
  w.findChild<QRadioButton*>("rbOperatori")->click();
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 ANNA ROS=80.25", "2 BRUNO ROS=20"}));
  // Nothing in the range.
  Dates(w, "dtpDaDataChart", "dtpADataChart", QDate(2020, 1, 1), QDate(2020, 1, 31));
  w.updateChart();
  EXPECT_TRUE(chart->isHidden());
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "Nessun record Trovato.");
}

// The two rows mirror each other: ANNA works for CASA on VIGNA's land, BRUNO for VIGNA on CASA's.
// The same company thus gives ANNA when read as the one doing the work, and BRUNO when read as the
// one where it is done.
TEST_F(AttendanceChartsTest, CompanyFillsPlaceAndOperatorPickers) {
  Hours(100, 1, QDate(2024, 6, 3), 100, "0012,0014", 7, 5);
  Hours(100, 2, QDate(2024, 6, 4), 30, "0014", 5, 7);
  TfrmMainRisorseUmane w;
  Choose(w, "cbAziendaChart", 7);
  // Choose has only moved the index; this signal is what makes the window fill the two pickers and
  // redraw.
  emit w.findChild<QComboBox*>("cbAziendaChart")->activated(w.findChild<QComboBox*>("cbAziendaChart")->currentIndex());
  EXPECT_EQ(Items(w, "cbLuogoChart"), QStringList({"", "0014-PRATO"}));
  // The picker lists the operators of CASA, with or without hours. DARIO is still offered although
  // his employment ends today, unlike in the presence chart, and BRUNO is missing because he
  // belongs to VIGNA.
  EXPECT_EQ(Items(w, "cbOperatoriChart"), QStringList({"", "0001-ANNA", "0003-CARLO", "0004-DARIO"}));
  EXPECT_FALSE(w.findChild<QWidget*>("cbLuogoChart")->isHidden());
  EXPECT_FALSE(w.findChild<QWidget*>("cbOperatoriChart")->isHidden());
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 ANNA ROS=100"}));
  EXPECT_TRUE(w.statsTitle().contains("     - (AZ.CHE ESEGUE)    CASA     -    TUTTI I LUOGHI ")) << w.statsTitle().toStdString();
  EXPECT_FALSE(w.statsTitle().contains("MQ."));  // no vines of CASA
  // A place of a list of several.
  w.findChild<QComboBox*>("cbLuogoChart")->setCurrentIndex(1);
  w.updateChart();
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 ANNA ROS=100"}));
  // The company where worked.
  w.findChild<QRadioButton*>("rbAzDoveChart")->click();
  // BRUNO's row passes with PRATO still chosen, since its place list is "0014".
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 BRUNO ROS=30"}));
}

TEST_F(AttendanceChartsTest, ContractorsStatistics) {
  // Company ids are stored as passed, so account 200 needs 1031 and 1005; the work type alone is
  // derived from the account.
  auto work = [&](int id, int acc, int che, int dove, const QDate& d, double ha, double ora) {
    // Day prices without rates, which the writer would price to null.
    Exec(main(),
         "INSERT INTO LAVORAZIONI (ID, ACCOUNT, AZIENDA_CHE_ESEGUE, AZIENDA, DATA_ESEC_PREVISTA, TIPOLAVO, "
         "PREZZO_HA_GG, PREZZO_ORA_GG, LUOGHI_IDS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0012')",
         {id, acc, che, dove, d, acc == 100 ? 110 : 1110, ha, ora});
  };
  work(1, 100, 31, 5, QDate(2024, 6, 3), 200, 40);
  work(2, 100, 32, 7, QDate(2024, 6, 4), 100, 30);
  work(3, 200, 1031, 1005, QDate(2024, 6, 3), 999, 999);
  TfrmTerzisti w;
  w.findChild<QRadioButton*>("rbAziendaTerzi")->click();
  // Bars show the price per hectare until another amount is chosen. TERZOSPENTO is there although
  // it is switched off, because its work exists.
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 TERZOAPP=200", "2 TERZOSPENTO=100"}));
  EXPECT_TRUE(w.statsTitle().startsWith("DISTRIBUZIONE LAVORO TERZISTI\n     -    TUTTE LE AZIENDE "));
  w.findChild<QRadioButton*>("rbPrezzoOra")->click();
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 TERZOAPP=40", "2 TERZOSPENTO=30"}));
  Choose(w, "cbAziendaDoveChart", 5);
  emit w.findChild<QComboBox*>("cbAziendaDoveChart")->activated(1);
  // Work 2 was done at company 7 and drops out. The place picker now offers CASCINA, the place of
  // VIGNA's estate.
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 TERZOAPP=40"}));
  EXPECT_EQ(Items(w, "cbLuogoChart"), QStringList({"", "0012-CASCINA"}));
  EXPECT_FALSE(w.findChild<QWidget*>("cbLuogoChart")->isHidden());
  // The reset: current month, no company, one build.
  w.findChild<QToolButton*>("Image3")->click();
  EXPECT_EQ(w.findChild<QComboBox*>("cbAziendaDoveChart")->currentIndex(), 0);
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpDaDataChart")->date(), QDate(2024, 6, 1));
  // The reset clears the company but keeps the hourly price: the bars read 40 and 30, not 200 and
  // 100.
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 TERZOAPP=40", "2 TERZOSPENTO=30"}));
  // The reset takes the print box's period, not the current month.
  Dates(w, "dtpDaDataOre", "dtpADataOre", QDate(2024, 6, 4), QDate(2024, 7, 15));
  Dates(w, "dtpDaDataChart", "dtpADataChart", QDate(2023, 1, 1), QDate(2023, 1, 31));
  // The month picker is moved away first, so that GIUGNO below has to come from the reset, which
  // takes the month of the period's first day.
  w.findChild<QComboBox*>("cbMeseChart")->setCurrentIndex(0);
  w.findChild<QToolButton*>("Image3")->click();
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpDaDataChart")->date(), QDate(2024, 6, 4));
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpADataChart")->date(), QDate(2024, 7, 15));
  EXPECT_EQ(w.findChild<QComboBox*>("cbMeseChart")->currentText(), "06- GIUGNO");
  // The period now starts on 4 June, one day after TERZOAPP's work, so that firm has no bar.
  EXPECT_EQ(Labels(w.statsRows()), QStringList({"1 TERZOSPENTO=30"}));
}

// A person clicking the statistics tab sees the default chart at once, the
// filters on top with each caption just above its field, with a chart or without.
TEST_F(AttendanceChartsTest, TheStatisticsTabDrawsItsDefaultChartWhenFirstClicked) {
  Hours(100, 1, QDate(2024, 6, 3), 100);
  Hours(100, 2, QDate(2024, 6, 4), 40);
  Hours(200, 1, QDate(2024, 6, 3), 999);  // the other account
  // The hectare price is 100 times the id, giving 100 and 200 for account 100, while the hourly
  // price is a flat 10. Bars of 100 and 200 therefore show that the hectare price is the default.
  for (const auto& [id, acc, che] : QList<std::tuple<int, int, int>>{{1, 100, 31}, {2, 100, 32}, {3, 200, 1031}})
    // Day prices without rates, which the writer would price to null.
    Exec(main(),
         "INSERT INTO LAVORAZIONI (ID, ACCOUNT, AZIENDA_CHE_ESEGUE, AZIENDA, DATA_ESEC_PREVISTA, TIPOLAVO, "
         "PREZZO_HA_GG, PREZZO_ORA_GG, LUOGHI_IDS) VALUES (?, ?, ?, ?, ?, ?, ?, 10, '0012')",
         {id, acc, che, acc == 100 ? 5 : 1005, QDate(2024, 6, 5), acc == 100 ? 110 : 1110, 100 * id});
  struct Case {
    bool employees;
    const char* grouping;
    QStringList bars;
  };
  const Case cases[] = {{true, "rbOperatori", {"1 ANNA ROS=100", "2 BRUNO ROS=40"}},
                        {false, "rbAziendaTerzi", {"1 TERZOAPP=100", "2 TERZOSPENTO=200"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grouping);
    std::unique_ptr<TfrmAttendance> w;
    if (c.employees)
      w = std::make_unique<TfrmMainRisorseUmane>();
    else
      w = std::make_unique<TfrmTerzisti>();
    // The window needs a real size and has to be shown, with its events processed, because the
    // checks below measure positions and visibility on screen.
    w->resize(1400, 800);
    w->show();
    QCoreApplication::processEvents();
    auto* chart = w->findChild<QChartView*>("dbcOreLavo");
    EXPECT_TRUE(chart->isHidden());  // nothing drawn before the tab is looked at
    auto* page = w->findChild<QWidget*>("tsStatistiche");
    // The tab widget has a different name in each window, while the page and the chart share
    // theirs.
    testsupport::ClickTab(w->findChild<QTabWidget*>(c.employees ? "pcRisorseUmane" : "PageControl1"), page);
    // isVisible is stricter than the isHidden check above: it also needs the page and the window
    // to be showing. The test stops here on failure, since counting bars in view makes no sense
    // without a chart.
    ASSERT_TRUE(chart->isVisible());
    EXPECT_TRUE(w->findChild<QRadioButton*>(c.grouping)->isChecked());
    EXPECT_EQ(Labels(w->statsRows()), c.bars);
    // statsRows gives the data behind the chart; this counts the bars that can be seen in the
    // view.
    EXPECT_EQ(testsupport::BarsInView(chart), c.bars.size());
    EXPECT_EQ(w->findChild<QLabel*>("lbStatus")->text(), "...");
    auto* from = w->findChild<QDateEdit*>("dtpDaDataChart");
    auto* to = w->findChild<QDateEdit*>("dtpADataChart");
    // Run once with the chart and once without it. Events are processed first so that the layout
    // has settled; a caption may then be at most 8 away from its field, and the first date field
    // has to start within the top 80 of the page.
    auto captionsStayByTheirFields = [&] {
      QCoreApplication::processEvents();
      for (QLabel* l : page->findChildren<QLabel*>()) {
        if (l->text() == "Da Data") { EXPECT_LE(testsupport::CaptionGap(l, from), 8); }
        if (l->text() == "a Data") { EXPECT_LE(testsupport::CaptionGap(l, to), 8); }
      }
      EXPECT_LT(from->mapTo(page, QPoint(0, 0)).y(), 80);
    };
    captionsStayByTheirFields();
    // A month without work: the chart goes, the filters stay where they were.
    w->findChild<QComboBox*>("cbMeseChart")->setCurrentIndex(0);
    // The index set from code is followed by the signal, as a person's pick would send it, and
    // that is what redraws the chart.
    emit w->findChild<QComboBox*>("cbMeseChart")->activated(0);
    EXPECT_TRUE(chart->isHidden());
    EXPECT_EQ(w->findChild<QLabel*>("lbStatus")->text(), "Nessun record Trovato.");
    captionsStayByTheirFields();
  }
}

// ANNA's 3 is made of the clockings at 8, 12 and 13, of both kinds; the cancelled one at 14 is
// left out. DARIO has a clocking today but no bar, because a contract that ends today already
// counts as over. CARLO has no app user, yet keeps his name on the axis with a null value.
TEST_F(AttendanceChartsTest, PresenceChart) {
  ev(100, 40, QDateTime(kToday, QTime(8, 0)));
  ev(100, 40, QDateTime(kToday, QTime(12, 0)), 901);
  ev(100, 40, QDateTime(kToday, QTime(13, 0)));
  ev(100, 40, QDateTime(kToday, QTime(14, 0)), 900, 12, QDateTime(kToday, QTime(15, 0)));  // cancelled
  // Three days back and at another place: outside the count for today, inside the week checked
  // later, and the reason PRATO gets a bar.
  ev(100, 43, QDateTime(kToday.addDays(-3), QTime(8, 0)), 900, 14);
  ev(100, 44, QDateTime(kToday, QTime(8, 0)));  // DARIO, no longer employed
  ev(200, 40, QDateTime(kToday, QTime(8, 0)));  // the other account
  TfrmMainRisorseUmane w;
  // "Presenze di Oggi": the four dates to today, one day of counts with marks.
  w.findChild<QPushButton*>("Button4")->click();
  for (const char* d : {"dtpDaDataPR", "dtpADataPR", "dtpDaDataDET", "dtpADataDET"})
    EXPECT_EQ(w.findChild<QDateEdit*>(d)->date(), kToday) << d;
  EXPECT_EQ(Labels(w.presenceRows()), QStringList({"1 ANNA=3", "2 BRUNO=null", "3 CARLO=null"}));
  EXPECT_FALSE(w.findChild<QChartView*>("dbcPresenze")->isHidden());
  EXPECT_EQ(w.findChild<QLabel*>("lbStatusPresenze")->text(), "...");
  // A week: the same height for everyone present.
  Dates(w, "dtpDaDataPR", "dtpADataPR", kToday.addDays(-6), kToday);
  // The new dates do not count until the chart is updated. ANNA with three clockings and BRUNO
  // with one then both stand at 10.
  w.updateChartTimbri();
  EXPECT_EQ(Labels(w.presenceRows()), QStringList({"1 ANNA=10", "2 BRUNO=10", "3 CARLO=null"}));
  // By place.
  w.findChild<QRadioButton*>("rbPresenzeLuoghi")->click();
  // BOSCO has no clockings and stays on the axis with null, as people without clockings do.
  EXPECT_EQ(Labels(w.presenceRows()), QStringList({"1 BOSCO=null", "2 CASCINA=10", "3 PRATO=10"}));
  // Contractors: active firms only.
  ev(100, 41, QDateTime(kToday, QTime(8, 0)));
  TfrmTerzisti t;
  t.findChild<QPushButton*>("Button4")->click();
  // TERZOAPP has its one clocking of today. TERZOSPENTO is missing altogether, not shown with
  // null, because its ATTIVA is "FALSE".
  EXPECT_EQ(Labels(t.presenceRows()), QStringList({"1 TERZOAPP=1"}));
}

}  // namespace
