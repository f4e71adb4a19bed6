// The work Gantt on a copied template with two accounts: the CHART_APPO rows
// written, the filters, the series the chart receives and the analysis page of
// the field work window.
#include <QLayout>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>

#include "ChartPageCheck.h"
#include "GanttChart.h"
#include "GanttData.h"
#include "Operativita.h"
#include "OperativitaToday.h"
#include "Seed.h"
#include "TestSupport.h"
#include "SeedRows.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// These tests run the work Gantt from end to end on a seeded database. Planned or done work goes
// into a plan table, filterChartLavoProg2 turns it into CHART_APPO rows for the current account,
// and the checks read those rows back as text, as bars and series, or through the analysis page of
// the window. Account 100 is the one being charted; account 200 holds the same data with ids
// shifted by 1000 and a chart row that must survive each build. Tests that open the window fix its
// idea of today first, because its default period is counted from that day.
const QDate kFrom(2024, 5, 6), kTo(2024, 5, 20);

// Gives each test two companies, two work types, two operators and two machines per account, with
// helpers to add a plan, run the build and read the chart back. Company 5 is where the work
// happens and company 6 carries it out, unless a test says otherwise.
class GanttDataTest : public testsupport::CoreTest {
 protected:
  // The base set-up comes first, since all the seeding after it writes through main().
  void SetUp() override {
    CoreTest::SetUp();
    for (int acc : {100, 200}) {
      // Account 200 gets the same names under ids 1000 higher, so operator 3 of account 100 is
      // 1003 there. A query that forgets the account then shows up as an extra row or a foreign
      // id.
      const int o = acc == 100 ? 0 : 1000;
      seed::Add(main(), seed::Company{.id = 5 + o, .account = acc, .code = "A", .name = "Vigna",
          .shortName = "Vigna"});
      seed::Add(main(), seed::Company{.id = 6 + o, .account = acc, .code = "B", .name = "Terzo",
          .shortName = "Terzo"});
      for (auto [id, name] : QList<std::pair<int, const char*>>{{110, "POTATURA"}, {111, "SFALCIO"}})
        seed::Add(main(), seed::WorkType{.id = id + o, .account = acc, .code = "C", .name = name, .kind = "MANUALE",
            .tractor = "NO"});
      for (auto [id, name] : QList<std::pair<int, const char*>>{{3, "ROSSI"}, {7, "BIANCHI"}})
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = 5 + o, .surname = "X", .name = name,
            .kind = "DIP"});
      for (auto [id, name] : QList<std::pair<int, const char*>>{{1, "TRATTORE"}, {2, "ATOMIZZATORE"}})
        seed::Add(main(), seed::Equipment{.id = id + o, .account = acc, .company = 5 + o, .code = name, .name = name,
            .kind = "X"});
    }
    // Account 200 has a chart of its own.
    seed::AddChart(main(), 200, {{"ID", 1}, {"NOMECH", "ALTRO"}, {"DATA_INIZIO", kFrom}});
    // The chart row above was written with an explicit ID of 1, which does not move the generator.
    // Setting it to 1 makes the next generated id 2, so the first build does not collide with that
    // row.
    Exec(main(), "SET GENERATOR GEN_CHART_APPO_ID TO 1");
  }
  // One counter serves both plan tables, so ids stay unique whichever table a test writes to.
  int nextPlan_ = 0;
  // Adds one piece of work lasting one day (GG_PREV is fixed at 1), which is why the expected bars
  // end the day after they start. The table name is joined into the statement because a table
  // cannot be a bound parameter: LAVORAZIONI_PROG holds planned work, LAVORAZIONI done work. ops
  // is a QVariant so that a null operator count can be stored as well as 0.
  void Plan(const QString& table, int acc, int tipo, const QDate& day, QVariant ops, const QString& opIds,
            const QString& luoghi = {}, int az = 5, int azChe = 6, const QString& atr = {}, const QString& tr = {}) {
    Exec(main(),
         "INSERT INTO " + table +
             " (ID, ACCOUNT, TIPOLAVO, DATA_ESEC_PREVISTA, GG_PREV, OPERATORI, OPERATORE_IDS, LUOGHI_IDS, AZIENDA, "
             "AZIENDA_CHE_ESEGUE, ATTREZZATURA_IDS, TRATTRICE_IDS) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
         {++nextPlan_, acc, tipo, day, ops, opIds, luoghi, az, azChe, atr, tr});
  }
  // Reads an account's chart rows in ID order, which is the order they were written, as one line
  // each: name, start-end, operator, equipment, tractors, level. Null columns come out as empty
  // text and a null level as L0.
  QStringList Chart(int acc = 100) {
    QSqlQuery q(main().db());
    q.prepare(
        "SELECT NOMECH, DATA_INIZIO, DATA_FINE, OPERATORI, ATTREZZATURA, TRATTRICI, LEVELCH FROM CHART_APPO "
        "WHERE ACCOUNT = ? ORDER BY ID");
    q.addBindValue(acc);
    q.exec();
    QStringList out;
    while (q.next())
      out << QStringLiteral("%1 %2-%3 %4 %5 %6 L%7")
                 .arg(q.value(0).toString(), q.value(1).toDate().toString("dd.MM"),
                      q.value(2).toDate().toString("dd.MM"), q.value(3).toString(), q.value(4).toString(),
                      q.value(5).toString())
                 .arg(q.value(6).toInt());
    return out;
  }
  // Runs the build for the fixed period kFrom to kTo. The result is false when no row was written,
  // which the Filters test checks against the row counts.
  bool Build(const QString& az = {}, const QString& tipo = {}, const QString& kind = {}, const QString& place = {},
             const QString& type = gantt::kDefaultChartType) {
    return filterChartLavoProg2(nullptr, az, tipo, kFrom, kTo, {}, kind, place, type);
  }
};

// Three days times two operators give six rows, in the order of the ids in the list: ROSSI (3)
// before BIANCHI (7). The operator count decides whether work is drawn at all, so the rows with 0
// or null add nothing even though they name an operator.
TEST_F(GanttDataTest, TwoOperatorsOnThreeDaysGiveSixRows) {
  for (int d = 0; d < 3; ++d) Plan("LAVORAZIONI_PROG", 100, 110, kFrom.addDays(d), 2, "0003,0007");
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, 0, "0003");                // no operators: no bar
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, QVariant(), "0003");       // null: no bar
  Plan("LAVORAZIONI_PROG", 200, 1110, kFrom, 2, "1003,1007");          // the other account
  ASSERT_TRUE(Build());
  EXPECT_EQ(Chart(), QStringList({"POTATURA 06.05-07.05 ROSSI No Atr. No Tratt. L1",
                                  "POTATURA 06.05-07.05 BIANCHI No Atr. No Tratt. L1",
                                  "POTATURA 07.05-08.05 ROSSI No Atr. No Tratt. L1",
                                  "POTATURA 07.05-08.05 BIANCHI No Atr. No Tratt. L1",
                                  "POTATURA 08.05-09.05 ROSSI No Atr. No Tratt. L1",
                                  "POTATURA 08.05-09.05 BIANCHI No Atr. No Tratt. L1"}));
  // The build replaces the rows of its own account only: the plan just added for account 200 is
  // not charted, and its seeded row is still there.
  ASSERT_EQ(Chart(200).size(), 1);
  EXPECT_TRUE(Chart(200)[0].startsWith("ALTRO 06.05-")) << Chart(200)[0].toStdString();
  // Ids from the generator, above account 200's row.
  EXPECT_GT(Scalar(main(), "SELECT MIN(ID) FROM CHART_APPO WHERE ACCOUNT = 100").toInt(), 1);
  const QList<gantt::Bar> bars = LoadChartBars();
  EXPECT_EQ(gantt::SeriesOf(bars, gantt::kOperatori).size(), 6);
  QSet<int> opLevels;
  for (const gantt::SeriesBar& s : gantt::SeriesOf(bars, gantt::kOperatori)) opLevels.insert(s.level);
  // The single work type takes level 1, so the two operators stand on levels 2 and 3, whatever the
  // number of days.
  EXPECT_EQ(opLevels, QSet<int>({2, 3}));
}

// Names are joined in alphabetical order, not in the order of the ids: 0001,0002 is
// TRATTORE,ATOMIZZATORE by id but comes out the other way round. Tractors are looked up among the
// same machines as the other equipment.
TEST_F(GanttDataTest, EquipmentNamesOfSeveralIds) {
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, 1, "0003", {}, 5, 6, "0001,0002", "0002");
  ASSERT_TRUE(Build());
  EXPECT_EQ(Chart(), QStringList({"POTATURA 06.05-07.05 ROSSI ATOMIZZATORE,TRATTORE ATOMIZZATORE L1"}));
}

// Each case rebuilds the chart over the one before, so the counts also show that old rows are
// removed, even when the new filter finds nothing.
TEST_F(GanttDataTest, Filters) {
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, 1, "0003", "0007", 5, 6);
  Plan("LAVORAZIONI_PROG", 100, 111, kFrom, 1, "0003", "0017", 6, 5);
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom.addDays(1), 1, "0003", "0070", 5, 6);
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom.addDays(2), 1, "0003", "0003,0007", 5, 6);
  // This is 01.05, earlier than 04.05, where the period starts once it is widened by two days. A
  // day nearer to kFrom could fall inside the widened period and change the counts below.
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom.addDays(-5), 1, "0003", "0007", 5, 6);  // before the period
  struct Case {
    const char* az;
    const char* tipo;
    const char* kind;
    const char* place;
    const char* type;
    int rows;
  };
  // The counts follow from the first four plans. Place 7 is in the first and the fourth, giving 2.
  // Company 6 carries out three of them but is the place of work of the second only, giving 3 or 1
  // depending on the AZ_CHE or AZ_DOVE ending. Podere finds nothing because Plan fills in no
  // estate, and -1 stands for every company.
  const Case cases[] = {
      {"", "", "", "", "PROGRAMMATE-NO_LAVO-AZ_CHE", 4},
      {"", "", "Luogo", "0007-CASCINA", "PROGRAMMATE-NO_LAVO-AZ_CHE", 2},  // 7, not 17 or 70
      {"", "", "Luogo", "", "PROGRAMMATE-NO_LAVO-AZ_CHE", 4},              // a kind without a name
      {"", "", "", "0007", "PROGRAMMATE-NO_LAVO-AZ_CHE", 4},               // a name without a kind
      {"", "", "Podere", "0007", "PROGRAMMATE-NO_LAVO-AZ_CHE", 0},
      {"6", "", "", "", "PROGRAMMATE-NO_LAVO-AZ_CHE", 3},                  // executing company
      {"6", "", "", "", "PROGRAMMATE-NO_LAVO-AZ_DOVE", 1},                 // company where
      {"-1", "", "", "", "PROGRAMMATE-NO_LAVO-AZ_CHE", 4},
      {"", "0111-SFALCIO", "", "", "PROGRAMMATE-NO_LAVO-AZ_CHE", 1},
      {"", "", "", "", "ESEGUITE-NO_LAVO-AZ_CHE", 0},                      // nothing done
  };
  for (const Case& c : cases) {
    const bool found = Build(c.az, c.tipo, c.kind, c.place, c.type);
    EXPECT_EQ(found, c.rows > 0) << c.az << " " << c.kind << " " << c.place << " " << c.type;
    EXPECT_EQ(Chart().size(), c.rows) << c.az << " " << c.kind << " " << c.place << " " << c.type;
  }
  EXPECT_EQ(Chart(200).size(), 1);
}

TEST_F(GanttDataTest, DoneWorkWithWorkNames) {
  // The work goes into LAVORAZIONI, since an ESEGUITE chart type reads done work; CON_LAVO then
  // puts the work name in brackets after each operator.
  Plan("LAVORAZIONI", 100, 110, kFrom, 2, "0003,0007");
  ASSERT_TRUE(Build({}, {}, {}, {}, "ESEGUITE-CON_LAVO-AZ_CHE"));
  EXPECT_EQ(Chart(), QStringList({"POTATURA 06.05-07.05 ROSSI (POTATURA) No Atr. No Tratt. L1",
                                  "POTATURA 06.05-07.05 BIANCHI (POTATURA) No Atr. No Tratt. L1"}));
}

TEST_F(GanttDataTest, AnalysisPage) {
  // Has to come before the window is built: the default end date checked below, 16.05, is ten days
  // after this fixed today. The setting does not belong to the window, so the test ends by passing
  // a null date.
  FixOperativitaToday(kFrom);
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, 2, "0003,0007");
  Plan("LAVORAZIONI_PROG", 100, 111, kFrom.addDays(1), 1, "0003");
  TfrmOperativita w;
  // The window opens on the done-work page; the user goes to the analysis page.
  w.findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(w.findChild<QWidget*>("tsAnalisiProgrammazione"));
  auto* chart = w.findChild<GanttChart*>("dbc");
  auto* info = w.findChild<QLabel*>("lbInfoChart");
  ASSERT_TRUE(chart && info);
  // isVisibleTo tells whether the chart would be seen if the window were. The window is never
  // shown in this test, so isVisible would be false throughout.
  EXPECT_TRUE(chart->isVisibleTo(&w));  // drawn with the defaults when the page first shows
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpaDataChart")->date(), kFrom.addDays(10));
  w.findChild<QToolButton*>("imgRefreshChart")->click();
  EXPECT_TRUE(chart->isVisibleTo(&w));
  EXPECT_EQ(chart->titleText(),
            "LAVORAZIONI PROGRAMMATE     da Data 06.05.2024 a Data 16.05.2024     Azienda: TUTTE     Coltura: TUTTE");
  // The axis starts two days before the period and ends ten days after it: 06.05 to 16.05 becomes
  // 04.05 to 26.05.
  EXPECT_EQ(chart->axisFrom(), QDate(2024, 5, 4));
  EXPECT_EQ(chart->axisTo(), QDate(2024, 5, 26));
  // Only "Lavorazioni" checked at start.
  EXPECT_TRUE(chart->series(gantt::kLavorazioni).active);
  // Two bars from three chart rows: the two operators on POTATURA share one work bar for that day,
  // and SFALCIO adds the second.
  EXPECT_EQ(chart->series(gantt::kLavorazioni).bars.size(), 2);
  for (int s : {gantt::kOperatori, gantt::kTrattrici, gantt::kAttrezzatura}) EXPECT_FALSE(chart->series(s).active);
  // Operators with their work names and marks.
  auto* ops = w.findChild<QCheckBox*>("cbOperatori");
  auto* conLavo = w.findChild<QCheckBox*>("cbConLavo");
  // The work name is an addition to the operator labels, so its box can be used only while the
  // operators box is checked; unchecking that one further down clears it too.
  EXPECT_FALSE(conLavo->isEnabled());
  ops->setChecked(true);
  conLavo->setChecked(true);
  w.FiltraChart();
  const GanttChart::SeriesData& op = chart->series(gantt::kOperatori);
  EXPECT_TRUE(op.active);
  EXPECT_TRUE(op.marks);
  // Operators are not merged as works are: ROSSI has a bar on each of the two days and BIANCHI
  // one. Bars come sorted by label, so BIANCHI is first.
  ASSERT_EQ(op.bars.size(), 3);
  EXPECT_EQ(op.bars[0].label, "BIANCHI (POTATURA)");
  EXPECT_EQ(op.bars[0].start, kFrom);
  EXPECT_EQ(op.bars[0].end, kFrom.addDays(1));
  // The chart gets a size of its own because no shown window has laid it out; grab() then runs the
  // real painting into a pixmap.
  chart->resize(800, 400);
  EXPECT_FALSE(chart->grab().isNull());  // drawn without fault
  ops->setChecked(false);
  EXPECT_FALSE(conLavo->isChecked());
  // Every series unchecked: the chart is hidden.
  w.findChild<QCheckBox*>("cbLavorazioni")->setChecked(false);
  w.FiltraChart();
  EXPECT_FALSE(chart->isVisibleTo(&w));
  // Nothing done in the period: the message with the widened dates.
  w.findChild<QCheckBox*>("cbLavorazioni")->setChecked(true);
  w.findChild<QRadioButton*>("rbEseguite")->setChecked(true);
  w.FiltraChart();
  EXPECT_FALSE(chart->isVisibleTo(&w));
  EXPECT_EQ(info->text(), "NESSUNA LAVORAZIONE EFFETTUATA   da Data 04.05.2024 a Data 26.05.2024");
  // Reset: today and today + 15, filters cleared, refreshed.
  w.findChild<QRadioButton*>("rbProgrammate")->setChecked(true);
  auto* az = w.findChild<QComboBox*>("cbAziendaChart");
  // The company box keeps the id as item data, so the company is picked by id and not by its
  // position in the list.
  az->setCurrentIndex(az->findData(6));
  auto* kind = w.findChild<QComboBox*>("cbTipoTerrenoChart");
  kind->setCurrentIndex(1);
  w.FiltraTerreniChart();
  EXPECT_TRUE(w.findChild<QComboBox*>("cbNomeTerrenoChart")->isEnabled());
  w.findChild<QToolButton*>("imgResetChart")->click();
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpDaDataChart")->date(), kFrom);
  // The reset uses a longer period than the window opens with: 15 days instead of 10.
  EXPECT_EQ(w.findChild<QDateEdit*>("dtpaDataChart")->date(), kFrom.addDays(15));
  EXPECT_EQ(az->currentData().toInt(), -1);
  EXPECT_EQ(kind->currentText(), "");
  EXPECT_FALSE(w.findChild<QComboBox*>("cbNomeTerrenoChart")->isEnabled());
  EXPECT_TRUE(chart->isVisibleTo(&w));
  // The empty period above was reported in the label on the page, with no message box.
  EXPECT_TRUE(msgs.texts().isEmpty());
  FixOperativitaToday(QDate());
}

// At the window's own size the chart takes the page from its top down to the
// filter group, whose captions sit right on their controls; the message of an
// empty period stands in the chart's place.
TEST_F(GanttDataTest, TheChartTakesThePageDownToTheFilters) {
  FixOperativitaToday(kFrom);
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, 2, "0003,0007");
  TfrmOperativita w;
  w.show();
  w.findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(w.findChild<QWidget*>("tsAnalisiProgrammazione"));
  w.findChild<QToolButton*>("imgRefreshChart")->click();
  // Layout and resize events have to be handled before any position is read, or the checks would
  // measure the widgets before they are placed.
  QApplication::processEvents();
  auto* page = w.findChild<QWidget*>("tsAnalisiProgrammazione");
  auto* chart = w.findChild<GanttChart*>("dbc");
  auto* filters = w.findChild<QWidget*>("gbFiltroChart");
  auto* info = w.findChild<QLabel*>("lbInfoChart");
  ASSERT_TRUE(chart->isVisible());
  EXPECT_FALSE(info->isVisible());
  // QRect::bottom() is the last row inside the widget, so a neighbour placed right after the
  // layout spacing starts spacing + 1 below it. With a spacing of 6 that is 7, and the limit of 8
  // leaves one pixel to spare.
  const int gap = page->layout()->spacing() + 2;
  EXPECT_LE(chart->y(), page->layout()->contentsMargins().top()) << "band above the chart";
  EXPECT_LE(filters->y() - chart->geometry().bottom(), gap) << "band between chart and filters";
  EXPECT_GE(chart->height(), page->height() / 2);
  const struct {
    const char* caption;
    const char* control;
  } pairs[] = {{"lbAziendaChart", "cbAziendaChart"}, {"lbDaDataChart", "dtpDaDataChart"},
               {"lbaDataChart", "dtpaDataChart"}, {"lbNomeTerrenoChart", "cbNomeTerrenoChart"}};
  for (const auto& p : pairs) {
    const QWidget* caption = w.findChild<QWidget*>(p.caption);
    const QWidget* control = w.findChild<QWidget*>(p.control);
    EXPECT_LE(control->y() - caption->geometry().bottom(), gap) << p.caption;
  }
  // Spare height must go to the chart: the filter group may not grow beyond the height it asks
  // for.
  EXPECT_LE(filters->height(), filters->sizeHint().height()) << "filters stretched";
  // Nothing in the period: the message where the chart was.
  w.findChild<QDateEdit*>("dtpDaDataChart")->setDate(kFrom.addDays(40));
  w.findChild<QDateEdit*>("dtpaDataChart")->setDate(kFrom.addDays(50));
  w.FiltraChart();
  QApplication::processEvents();
  EXPECT_FALSE(chart->isVisible());
  ASSERT_TRUE(info->isVisible());
  EXPECT_TRUE(info->text().startsWith("NESSUNA LAVORAZIONE PROGRAMMATA")) << info->text().toStdString();
  EXPECT_LE(info->y(), page->layout()->contentsMargins().top());
  EXPECT_GE(info->height(), page->height() / 2);
  FixOperativitaToday(QDate());
}

// A person clicking the analysis page sees the planned work of the default
// period at once, every bar inside the date axis; nothing is drawn before,
// and the other account's chart rows stay.
TEST_F(GanttDataTest, TheAnalysisPageClickedFirstDrawsThePlannedWork) {
  FixOperativitaToday(kFrom);
  Plan("LAVORAZIONI_PROG", 100, 110, kFrom, 2, "0003,0007");
  Plan("LAVORAZIONI_PROG", 100, 111, kFrom.addDays(3), 1, "0003");
  Plan("LAVORAZIONI_PROG", 200, 1110, kFrom, 1, "1003", {}, 1005, 1006);
  TfrmOperativita w;
  w.show();
  QApplication::processEvents();
  auto* chart = w.findChild<GanttChart*>("dbc");
  EXPECT_FALSE(chart->isVisibleTo(&w));
  // The chart table is filled only when the page is opened, so building the window and showing
  // another page writes nothing.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 100").toInt(), 0);
  testsupport::ClickTab(w.findChild<QTabWidget*>("pcLavorazioni"), w.findChild<QWidget*>("tsAnalisiProgrammazione"));
  ASSERT_TRUE(chart->isVisible());
  EXPECT_TRUE(w.findChild<QRadioButton*>("rbProgrammate")->isChecked());
  const QList<gantt::SeriesBar>& bars = chart->series(gantt::kLavorazioni).bars;
  // The first plan has two operators but counts as one work bar, and the plan of account 200 is
  // left out.
  EXPECT_EQ(bars.size(), 2);
  for (const gantt::SeriesBar& b : bars) {
    EXPECT_GE(b.start, chart->axisFrom()) << b.label.toStdString();
    EXPECT_LE(b.end, chart->axisTo()) << b.label.toStdString();
  }
  // The seeded row has only a name and a start date, hence the empty fields and L0. An exact match
  // shows that it was neither deleted nor renumbered.
  EXPECT_EQ(Chart(200), QStringList({"ALTRO 06.05-    L0"}));
  // Every date label whole, the first and last too, at the window's size and the chart's narrowest.
  for (int width : {chart->width(), chart->minimumWidth()}) {
    chart->resize(width, chart->height());
    const QList<GanttChart::DateLabel> dates = chart->dateLabels();
    ASSERT_GE(dates.size(), 2) << width;
    EXPECT_EQ(dates.first().text, chart->axisFrom().toString("dd/MM"));
    for (const GanttChart::DateLabel& d : dates)
      EXPECT_TRUE(chart->rect().contains(d.rect)) << width << " " << d.text.toStdString();
  }
  FixOperativitaToday(QDate());
}

// Place rows carry no company here, so the company filter has to go through estates and plots.
// Company 5 reaches CASCINA through estate 3 and plot 21, while COLLE is tied only to plot 22 of
// company 6. The names are the same in both accounts, so an entry such as 1007-CASCINA would give
// away a missing account filter.
TEST_F(GanttDataTest, PlaceNamesOfTheCompany) {
  for (int acc : {100, 200}) {
    const int o = acc == 100 ? 0 : 1000;
    seed::Add(main(), seed::Place{.id = 7 + o, .account = acc, .name = "CASCINA", .shortName = "L"});
    seed::Add(main(), seed::Place{.id = 8 + o, .account = acc, .name = "COLLE", .shortName = "L"});
    seed::Add(main(), seed::Estate{.id = 3 + o, .account = acc, .code = "P", .name = "P", .company = 5 + o,
        .place = 7 + o});
    seed::Add(main(), seed::Plot{.id = 21 + o, .account = acc, .code = "A", .name = "VIGNA1", .company = 5 + o,
        .estate = 3 + o, .place = 7 + o});
    seed::Add(main(), seed::Plot{.id = 22 + o, .account = acc, .code = "A", .name = "VIGNA2", .company = 6 + o,
        .estate = 3 + o, .place = 8 + o});
  }
  QComboBox kind, name;
  kind.addItems({QString(), "Luogo", "Podere", "Appezzamento"});
  auto items = [&] {
    QStringList out;
    for (int i = 0; i < name.count(); ++i) out << name.itemText(i);
    return out;
  };
  struct Case {
    int kind;
    const char* az;
    QStringList items;
  };
  // A chosen kind gives a blank entry first, then the padded id and the name. With no kind the
  // list is empty, without even the blank, and the box is disabled. One combo box serves all
  // cases, so each call must also clear the entries of the last one.
  const QList<Case> cases{{1, "", {"", "0007-CASCINA", "0008-COLLE"}},
                          {1, "5", {"", "0007-CASCINA"}},
                          {2, "", {"", "0003-P"}},
                          {3, "6", {"", "0022-VIGNA2"}},
                          {0, "", {}}};
  for (const Case& c : cases) {
    kind.setCurrentIndex(c.kind);
    FiltraTerreni(&kind, &name, c.az, {}, "APPEZZAMENTO");
    EXPECT_EQ(items(), c.items) << c.kind << " " << c.az;
    EXPECT_EQ(name.isEnabled(), c.kind != 0);
  }
}

TEST_F(GanttDataTest, ThreeMonthsOfTwentyOperators) {
  QStringList ids;
  for (int i = 0; i < 20; ++i) {
    seed::Add(main(), seed::Operator{.id = 100 + i, .account = 100, .company = 5, .surname = "X",
        .name = QString("OP%1").arg(i, 2, 10, QChar('0')), .kind = "D"});
    // Padded to four digits, as in the id lists of the other plans: 100 becomes 0100.
    ids << QString::number(100 + i).rightJustified(4, '0');
  }
  const QDate from(2024, 3, 1);
  for (int d = 0; d < 100; ++d) Plan("LAVORAZIONI_PROG", 100, d % 2 ? 110 : 111, from.addDays(d), 20, ids.join(','), {}, 5, 6, "0001", "0002");
  // Only the build is timed, not the seeding. The time is recorded and printed but has no limit,
  // so a slow machine does not fail the test.
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(filterChartLavoProg2(nullptr, {}, {}, from, from.addDays(90), {}, {}, {}, gantt::kDefaultChartType));
  const qint64 ms = t.elapsed();
  RecordProperty("build_ms", int(ms));
  std::printf("Gantt of %d bars built in %lld ms\n", Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 100").toInt(),
              static_cast<long long>(ms));
  // 100 days times 20 operators. The last nine plans (days 91 to 99) lie after the given end, day
  // 90, and still count: the build reaches past the period as the axis does with its ten extra
  // days.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 100").toInt(), 2000);
  // Tractors come last in the level order: 2 work types, 20 operators, 1 equipment label and 1
  // tractor label put the tractor on level 24.
  EXPECT_EQ(Scalar(main(), "SELECT MAX(LEVELCH_TR) FROM CHART_APPO WHERE ACCOUNT = 100").toInt(), 2 + 20 + 1 + 1);
}

}  // namespace
