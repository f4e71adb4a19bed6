// The home panels' rules and queries: layout of the slots, the alert and
// deadline texts, message colours, the balance rows, and every panel's query
// against a database holding two accounts.
#include <gtest/gtest.h>

#include <QMap>
#include <QSqlQuery>

#include "DBData.h"
#include "HomePanels.h"
#include "LockWait.h"
#include "Seed.h"
#include "SeedRows.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// ---------------------------------------------------------------- layout

struct LayoutCase {
  // Streamed with the slot number into a failure, since all the cases run in one test.
  const char* name;
  // An invalid QVariant is an option never set, and an empty string is one set to nothing; the two
  // lead to different layouts, so a case must not swap one for the other.
  QList<QVariant> options;  // cbH1..cbH8
  // QMap::value() gives a null QString for a slot that is not listed, and Qt compares that equal
  // to an empty one. A case thus checks all eight slots while naming the filled ones only.
  QMap<int, QString> expected;  // slot → panel; slots not listed are empty
};

// An invalid QVariant, short enough to keep the eight options of a case on one line.
QVariant U() { return QVariant(); }

TEST(HomeLayout, SlotsFollowTheOptions) {
  const QList<LayoutCase> cases = {
      {"all unset: every panel on its own tag (6 monitoring, 7 costs)",
       {U(), U(), U(), U(), U(), U(), U(), U()},
       {{1, "SUPERFICI"}, {2, "ALERT TRATTAMENTI"}, {3, "RACCOLTO"}, {4, "SCADENZE"},
        {5, "LAVORAZIONI"}, {6, "MONITORAGGI"}, {7, "COSTI"}, {8, "BILANCIO"}}},
      {"balance moved to 3, slot 8 unset: slot 8 stays empty",
       {U(), U(), "BILANCIO", U(), U(), U(), U(), U()},
       {{1, "SUPERFICI"}, {2, "ALERT TRATTAMENTI"}, {3, "BILANCIO"}, {4, "SCADENZE"},
        {5, "LAVORAZIONI"}, {6, "MONITORAGGI"}, {7, "COSTI"}}},
      {"an empty option leaves its slot empty",
       {U(), "", U(), U(), U(), U(), U(), U()},
       {{1, "SUPERFICI"}, {3, "RACCOLTO"}, {4, "SCADENZE"}, {5, "LAVORAZIONI"},
        {6, "MONITORAGGI"}, {7, "COSTI"}, {8, "BILANCIO"}}},
      {"the same panel twice ends in the later slot",
       {"COSTI", "", "", "", "", "", "COSTI", ""},
       {{7, "COSTI"}}},
      {"messages can take a slot",
       {"COMUNICAZIONI", "", "", "", "", "", "", ""},
       {{1, "COMUNICAZIONI"}}},
      {"an unknown name leaves the slot empty",
       {"PIPPO", "", "", "", "", "", "", ""},
       {}},
  };
  for (const LayoutCase& c : cases) {
    // Slots are read by their own number, 1 to 8, so the vector must hold at least nine entries;
    // entry 0 is not checked.
    const QVector<QString> got = HomeLayout(c.options);
    for (int s = 1; s <= 8; ++s) EXPECT_EQ(got[s], c.expected.value(s)) << c.name << " slot " << s;
  }
}

// ---------------------------------------------------------------- texts

TEST(HomePanelTexts, ProtectionDelta) {
  // A fixed day passed in as today keeps the expected texts independent of the day the test runs.
  const QDate today(2026, 6, 10);
  // The values sit on the edges of the wording: day 0 has its own text, 1 and 15 are the two ends
  // of the "In Scad." range, 16 is the first day past it, and a past date prints its distance
  // without the sign. The trailing blank of "Scade Oggi " is part of the text.
  const struct {
    int days;
    const char* text;
  } cases[] = {{0, "Scade Oggi "},          {1, "In Scad. fra gg 1"}, {15, "In Scad. fra gg 15"},
               {16, "Scade fra gg 16"},     {-3, "Scaduto da gg 3"}};
  for (const auto& c : cases) EXPECT_EQ(DescDeltaScadenza2(today.addDays(c.days), today), c.text) << c.days;
}

TEST(HomePanelTexts, TreatmentAlertLines) {
  const QDate today(2026, 6, 10);
  // No rows still give one line, the notice that nothing is due, so the panel is never blank. The
  // size is asserted first because the next checks index the list.
  const QList<RichLine> none = AlertTrattaLines({}, today);
  ASSERT_EQ(none.size(), 1);
  EXPECT_EQ(none[0].text, "NESSUN TRATTAMENTO IN SCAD.  A 5 GG");
  EXPECT_TRUE(none[0].bold);
  EXPECT_EQ(none[0].color, NothingColor());

  // Both rows share the end date and the pest, so they fall under one header with the two places
  // listed below it. The order is blank, header, distance to the deadline, blank, places.
  const QList<RichLine> l = AlertTrattaLines({{today, "VIGNA A", "PERONOSPORA"}, {today, "VIGNA B", "OIDIO"}}, today);
  QStringList texts;
  for (const RichLine& r : l) texts << r.text;
  EXPECT_EQ(texts, QStringList({"", "10/06/2026   PERONOSPORA", "Scade Oggi ", "", "VIGNA A", "VIGNA B"}));
  // Index 1 is the date and pest header and index 4 the first place, counting the blank lines.
  EXPECT_TRUE(l[1].bold);
  EXPECT_EQ(l[1].color, HeaderColor());
  EXPECT_EQ(l[4].color, ItemColor());
}

TEST(HomePanelTexts, DeadlineHint) {
  // A double @ parts the title from the descriptions and a single @ parts one description from the
  // next. The lines gain a blank after the title and another at the end.
  const QList<RichLine> l = DeadlineHintLines("SCADENZA DOCUMENTO@@A@B");
  QStringList texts;
  for (const RichLine& r : l) texts << r.text;
  EXPECT_EQ(texts, QStringList({"SCADENZA DOCUMENTO", "", " - A", " - B", ""}));
  EXPECT_EQ(l[0].color, QColor(255, 0, 0));
  EXPECT_TRUE(l[0].bold);
  EXPECT_FALSE(l[2].bold);
  EXPECT_EQ(l[2].color, ItemColor());
  // Pieces are cut to 25 characters.
  EXPECT_EQ(DeadlineHintLines(QString(30, 'X') + "@@" + QString(30, 'Y'))[2].text, " - " + QString(25, 'Y'));
}

TEST(HomePanelTexts, MessageColours) {
  // Each input is checked twice, for the name it is turned into and for the colour finally drawn.
  // The digits after $ run blue, green, red: $008CFF is blue 00, green 8C (140) and red FF (255),
  // hence QColor(255, 140, 0), and $0000FF is red, not blue.
  const struct {
    // A QVariant rather than a string, so that a colour never set can be a case too.
    QVariant in;
    const char* name;
    QColor color;
  } cases[] = {
      {QVariant("clblue"), "clAqua", QColor(0, 255, 255)},
      {QVariant("blue"), "clAqua", QColor(0, 255, 255)},
      {QVariant("orange"), "$008CFF", QColor(255, 140, 0)},
      {QVariant(), "clCream", ItemColor()},
      {QVariant("red"), "clred", QColor(255, 0, 0)},
      {QVariant("$0000FF"), "$0000FF", QColor(255, 0, 0)},
      // Texts that name no colour fall back to the default.
      {QVariant("violetto"), "clvioletto", ItemColor()},
      {QVariant("$ZZ"), "$ZZ", ItemColor()},
  };
  for (const auto& c : cases) {
    // The name is made even for texts that are no colour, as "violetto" becomes "clvioletto"; the
    // fallback to the default happens in MessageColor().
    EXPECT_EQ(MessageColorName(c.in), c.name) << c.in.toString().toStdString();
    EXPECT_EQ(MessageColor(c.in), c.color) << c.in.toString().toStdString();
  }
}

TEST(HomePanelTexts, MessageLines) {
  // The two messages differ in type: 905 is written with "--> ... DA" and 906 with "<-- ... PER".
  // They share a day, so the date heads the list once and a blank line parts them.
  const QList<RichLine> l = MsgLines({{QDate(2026, 6, 10), "09:15", 905, "ROSSI", "ciao", QVariant("clred")},
                                      {QDate(2026, 6, 10), "08:00", 906, "BIANCHI", "ok", QVariant()}});
  QStringList texts;
  for (const RichLine& r : l) texts << r.text;
  EXPECT_EQ(texts, QStringList({"10/06/2026", "", "--> 09:15  DA  ROSSI\r\n", "ciao", "", "<-- 08:00  PER  BIANCHI\r\n",
                                "ok"}));
  EXPECT_EQ(l[3].color, QColor(255, 0, 0));
  EXPECT_EQ(l[6].color, ItemColor());
}

TEST(HomePanelTexts, BalanceRows) {
  // The sums left unset count as zero, which the checks on the first two amounts rely on.
  BalanceSums s;
  s.operators = 100;
  s.maintenance = 50;
  const QList<BalanceRow> rows = BalanceRows(s, false);
  ASSERT_EQ(rows.size(), 7);
  const QStringList labels = {"€ CONSEGNATI", "DELTA", "AFFITTI", "OPERATORI", "FITO", "FERTI", "MANUTENZIONI"};
  for (int i = 0; i < 7; ++i) {
    // Row ids run from 1 while the list runs from 0. The order matters, as the rows are later read
    // back by position.
    EXPECT_EQ(rows[i].id, i + 1);
    EXPECT_EQ(rows[i].label, labels[i]);
  }
  EXPECT_EQ(rows[0].amount, 0);
  // DELTA is the revenue less the costs: 0 - 100 - 50 = -150.
  EXPECT_EQ(rows[1].amount, -150);
  // The flag selects planned or delivered figures and here changes the label of the first row.
  EXPECT_EQ(BalanceRows(s, true)[0].label, "€ PREVISTI");
  // Halves go to the even whole number.
  BalanceSums h;
  // Both values are needed to pin the rule: rounding halves up would also turn 3.5 into 4, and
  // rounding them down would also turn 2.5 into 2.
  h.rents = 2.5;
  h.fito = 3.5;
  EXPECT_EQ(BalanceRows(h, true)[2].amount, 2);
  EXPECT_EQ(BalanceRows(h, true)[4].amount, 4);
}

// ---------------------------------------------------------------- queries

class HomePanelQueries : public testsupport::CoreTest {
 protected:
  // gtest builds a new fixture for each test, so the day is read once per test and the rows and
  // the queries of that test agree on it.
  const QDate today = QDate::currentDate();
  const int year = QDate::currentDate().year();
  // One counter serves all the tables, so ids made by the helpers start at 9001 and do not meet
  // the small fixed ids that the tests write themselves.
  int nextId = 9000;

  // Returns the id that plots and events refer to. Name and short name are alike, so a test can
  // compare a label with the name it gave, and two places may share a name because the id tells
  // them apart.
  int luogo(int account, const QString& shortName) {
    const int id = ++nextId;
    seed::Add(main(), seed::Place{.id = id, .account = account, .name = shortName, .shortName = shortName});
    return id;
  }
  // The defaults describe a plot that is held and has no variety: no sale date, a null variety for
  // 0 and a null TIPO_POSSESSO for an empty text. The area is in square metres, so 10000 is one
  // hectare.
  int plot(int account, int place, double area, const QVariant& sold = {}, int variety = 0,
           const QString& possesso = {}, double rent = 0) {
    const int id = ++nextId;
    seed::Add(main(), seed::Plot{.id = id, .account = account, .code = QString::number(id),
        .name = QString::number(id), .company = 1, .estate = 1, .place = place,
        .variety = variety ? QVariant(variety) : QVariant(), .area = area, .more = {{"DATA_VENDITA", sold},
        {"TIPO_POSSESSO", possesso.isEmpty() ? QVariant() : QVariant(possesso)}, {"IMPORTO_A_PAGARE", rent}}});
    return id;
  }
  // A day's cost alone, with no rate: a row the hours' writer would price to null.
  void dayCost(int id, int account, const QDate& day, const QVariant& cost) {
    // The id comes from the caller and not from nextId, so a test must give each day's cost of its
    // own a different one.
    Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, DATA, COSTO_GG) VALUES (?, ?, ?, ?)", {id, account, day, cost});
  }
  // Writes a product, a crop rule and the treatment itself. The rule meets the product through the
  // registration number nreg, and the treatment points to the product by id. The cover ends on d
  // plus days, and the amount is cost times qty: 2.5 and 4 give 10.
  void treatment(int account, const QDate& d, const QString& places, const QString& pest, int nreg, int days,
                 double cost = 0, double qty = 0, bool ferti = false) {
    // Kept in a variable because the product row and the treatment row both need it; the other two
    // rows take fresh ids that nobody reads again.
    const int fito = ++nextId;
    seed::Add(main(), seed::Product{.id = fito, .account = account, .registration = nreg});
    Exec(main(), "INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TEMPO_DI_COPERTURA) VALUES (?, ?, ?, ?)",
         {++nextId, account, nreg, days});
    // Exactly one of FITOFARMACO and FERTILIZZANTE is filled, and this is what later puts the
    // amount under products or under fertilisers. For a fertiliser the product and its rule are
    // still written, but the treatment does not point to them.
    seed::AddColumns(main(), "TRATTAMENTI", ++nextId, account, {{"DATA", d}, {"NOME_LUOGHI", places},
        {"AVVERSITA", pest}, {"FITOFARMACO", ferti ? QVariant() : QVariant(fito)},
        {"FERTILIZZANTE", ferti ? QVariant(1) : QVariant()}, {"COSTO_FITO_UM", cost}, {"QTA_TOT", qty}});
  }
  // The alerts are written active. The source table is a parameter because the deadline bars are
  // split by it as well as by type.
  void alert(int account, const QString& tipo, const QString& desc, const QDate& due, const QString& from = "DOC") {
    seed::AddAlert(main(), account, {{"ID", ++nextId}, {"TIPO_ALERT", tipo}, {"DESCRIZIONE", desc},
        {"FROM_TABLE", from}, {"DATA_SCADENZA", due}, {"ATTIVO", "TRUE"}});
  }
  // Serves monitoring, work and messages alike: work fills lavo, a message fills note and utente,
  // and whatever is left out stays an invalid QVariant.
  void evento(int account, int tipo, int place, const QDateTime& at, const QVariant& lavo = {},
              const QVariant& note = {}, const QVariant& utente = {}) {
    seed::Add(main(), seed::Event{.id = ++nextId, .account = account, .user = utente, .type = tipo, .place = place,
        .at = at, .work = lavo, .note = note});
  }
};

TEST_F(HomePanelQueries, AreaDonutKeepsPlotsSoldAfterTheYearAndSkipsTenSquareMetres) {
  // The other account has a place named ALFA too, so a query that joined on names without the
  // account would add its 99999 to the slice.
  const int a = luogo(100, "ALFA"), b = luogo(100, "BETA"), other = luogo(200, "ALFA");
  plot(100, a, 1000, {}, 801);
  plot(100, a, 10);                                  // exactly 10 m²: left out
  plot(100, a, 500, QDate(year + 1, 3, 1), 802);     // sold after the year, of another variety: still counted
  plot(100, b, 700, QDate(year, 3, 1));              // sold within the year: gone
  plot(100, b, 300);
  plot(200, other, 99999);                           // the other account
  plot(100, luogo(100, "ALFA"), 200);                // another place of the same short name: one slice
  plot(100, luogo(100, "AAA"), 5);                   // a place with nothing counted: no slice
  luogo(100, "AAB");                                 // nor one without plots
  const QList<ChartBar> bars = LoadSuperfici(100, year);
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0].label, "ALFA");
  // 1000 + 500 + 200: the plots of the two places called ALFA, without the one of exactly 10
  // square metres.
  EXPECT_DOUBLE_EQ(bars[0].value, 1700);
  EXPECT_EQ(bars[1].label, "BETA");
  // Only the unsold plot is left this year; asked for the year before, the same place gives 700 +
  // 300 = 1000.
  EXPECT_DOUBLE_EQ(bars[1].value, 300);
  // The year before the sale still sees the plot sold this year.
  EXPECT_DOUBLE_EQ(LoadSuperfici(100, year - 1)[1].value, 1000);
}

TEST_F(HomePanelQueries, TreatmentAlertsWithinTheWindowOfTheAccount) {
  treatment(100, today.addDays(-7), "VIGNA A", "PERONOSPORA", 111, 7);   // ends today
  treatment(100, today.addDays(-100), "VIGNA B", "OIDIO", 112, 10);     // long expired
  // It has the same registration number and dates as the first treatment, so the account alone
  // keeps it out.
  treatment(200, today.addDays(-7), "VIGNA Z", "PERONOSPORA", 111, 7);  // other account
  // The expected row needs a treatment dated in the current year, and from the 1st to the 7th of
  // January seven days ago is still the year before.
  if (today.addDays(-7).year() != year) GTEST_SKIP() << "the first days of January";
  const QList<AlertTrattaRow> rows = LoadAlertTratta(100, today);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].luoghi, "VIGNA A");
  EXPECT_EQ(rows[0].fineCop, today);
  EXPECT_EQ(AlertTrattaLines(rows, today)[2].text, "Scade Oggi ");
  // Sixty days on, the cover that ends today is long over, so the query gives no row and the text
  // falls back to the single notice.
  EXPECT_EQ(AlertTrattaLines(LoadAlertTratta(100, today.addDays(60)), today.addDays(60))[0].text,
            "NESSUN TRATTAMENTO IN SCAD.  A 5 GG");
}

// Of a product's crop rules, the longest cover counts; a rule without a cover
// or of the other account does not.
TEST_F(HomePanelQueries, TreatmentCoverIsTheLongestOfItsProductsCrops) {
  if (today.addDays(-10).year() != year) GTEST_SKIP() << "the first days of January";
  treatment(100, today.addDays(-10), "VIGNA C", "OIDIO", 113, 7);  // 7 days: ended three days ago
  // The 12 days must win over the 7 already there. If the 40 of account 200 counted, the cover
  // would end thirty days from now, and the row would drop out of the window.
  const struct {
    int account;
    QVariant days;
  } rules[] = {{100, 12}, {100, QVariant()}, {200, 40}};
  // Only crop rules are added, under registration 113, so the one treatment above now meets
  // several of them.
  for (const auto& r : rules)
    Exec(main(), "INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TEMPO_DI_COPERTURA) VALUES (?, ?, 113, ?)",
         {++nextId, r.account, r.days});
  const QList<AlertTrattaRow> rows = LoadAlertTratta(100, today);
  ASSERT_EQ(rows.size(), 1);
  // Begun ten days ago with a cover of 12 days: it ends in two.
  EXPECT_EQ(rows[0].fineCop, today.addDays(2));
}

// A group's cover ends with its latest ending treatment, however long ago it
// began: a long cover begun months ago counts, in or out of the window.
TEST_F(HomePanelQueries, ALongCoverBegunMonthsAgoStillDecidesItsGroup) {
  // The treatment of 200 days ago must still fall in the current year, which holds from the 201st
  // day of the year on.
  if (today.addDays(-200).year() != year) GTEST_SKIP() << "the first half of the year";
  treatment(100, today.addDays(-200), "VIGNA D", "PERONOSPORA", 114, 202);  // ends in two days: shown
  treatment(100, today.addDays(-100), "VIGNA E", "OIDIO", 115, 120);        // ends in twenty days
  // Taken alone this one would be shown, but it shares place and pest with the treatment above,
  // whose later end sets the date of the group and takes it out of the window.
  treatment(100, today.addDays(-7), "VIGNA E", "OIDIO", 116, 7);            // ends today, not the latest
  treatment(100, today.addDays(-150), "VIGNA F", "BOTRITE", 117, 7);        // ended long ago
  const QList<AlertTrattaRow> rows = LoadAlertTratta(100, today);
  // D alone remains: E ends in twenty days and F ended 143 days ago.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].luoghi, "VIGNA D");
  EXPECT_EQ(rows[0].fineCop, today.addDays(2));
}

TEST_F(HomePanelQueries, DeadlinesGroupByTypeWithTheirDescriptions) {
  alert(100, "SCADENZA DOCUMENTO", "A", today);
  alert(100, "SCADENZA DOCUMENTO", "B", today.addDays(3));
  alert(100, "REVISIONE", "C", today.addDays(40));  // beyond 15 days
  alert(200, "SCADENZA DOCUMENTO", "Z", today);
  const QList<ChartBar> bars = LoadScadenze(100, today);
  ASSERT_EQ(bars.size(), 1);
  // The label is the first five characters of the type; the whole type opens the hint.
  EXPECT_EQ(bars[0].label, "SCADE");
  EXPECT_EQ(bars[0].value, 2);
  EXPECT_EQ(bars[0].prog, 1);
  QStringList texts;
  // The hint made by the query goes through the function that splits it, so both must keep to the
  // same @ separators.
  for (const RichLine& r : DeadlineHintLines(bars[0].hint)) texts << r.text;
  EXPECT_EQ(texts, QStringList({"SCADENZA DOCUMENTO", "", " - A", " - B", ""}));
}

TEST_F(HomePanelQueries, DeadlineDescriptionsRepeatedAreListedOnce) {
  // Written out of order and with repeats, so that neither the sorting nor the removal of doubles
  // can come from the order of writing.
  for (const char* d : {"B", "A", "B", "A", "C"}) alert(100, "SCADENZA DOCUMENTO", d, today);
  alert(100, "SCADENZA DOCUMENTO", "A", today, "RATA");  // another table: its own bar
  const QList<ChartBar> bars = LoadScadenze(100, today);
  ASSERT_EQ(bars.size(), 2);
  // The bar counts the alerts, repeats included, while the hint lists the three different
  // descriptions.
  EXPECT_EQ(bars[0].value, 5);
  EXPECT_EQ(bars[0].hint, "SCADENZA DOCUMENTO@@A@B@C");
  EXPECT_EQ(bars[1].value, 1);
  EXPECT_EQ(bars[1].hint, "SCADENZA DOCUMENTO@@A");
}

// The hint holds the first 500 characters of the descriptions in order,
// whatever order the alerts were written in; a null description is counted only.
TEST_F(HomePanelQueries, DeadlineHintIsCutAfterTheFirstDescriptionsInOrder) {
  // The number is padded to two digits so that alphabetical order is also numeric order; without
  // it 10 would sort before 2.
  QStringList descs;
  for (int i = 0; i < 40; ++i) descs << QString("FATTURA %1 FORNITORE CON UN NOME LUNGO").arg(i, 2, 10, QChar('0'));
  // One table each: written last to first, first to last, and first to last
  // with the first written after all the others.
  QList<int> ascending;
  for (int i = 0; i < descs.size(); ++i) ascending << i;
  // Built from the reverse iterators: 39 down to 0.
  QList<int> reversed(ascending.rbegin(), ascending.rend());
  // Drops the leading 0 and puts it back at the end: 1, 2, ... 39, 0.
  QList<int> firstLast = ascending.mid(1) << 0;
  const QList<QPair<QString, QList<int>>> orders = {{"DOC1", reversed}, {"DOC2", ascending}, {"DOC3", firstLast}};
  for (const auto& [from, order] : orders) {
    for (int i : order) alert(100, "SCADENZA DOCUMENTO", descs[i], today, from);
    // Written without DESCRIZIONE, which the alert() helper would fill, so the column stays null.
    seed::AddAlert(main(), 100, {{"ID", ++nextId}, {"TIPO_ALERT", "SCADENZA DOCUMENTO"}, {"FROM_TABLE", from},
        {"DATA_SCADENZA", today}, {"ATTIVO", "TRUE"}});
  }
  const QList<ChartBar> bars = LoadScadenze(100, today);
  ASSERT_EQ(bars.size(), orders.size());
  // The three bars must be alike, so the loop needs no assumption about which table comes first.
  for (const ChartBar& b : bars) {
    SCOPED_TRACE(b.prog);
    // Forty described alerts and the one without a description.
    EXPECT_EQ(b.value, 41);
    // The limit applies to the descriptions, not to the title before them. Each takes 38
    // characters plus a separator, so 500 hold twelve whole ones (468 characters) and the first 32
    // characters of the thirteenth.
    EXPECT_EQ(b.hint, "SCADENZA DOCUMENTO@@" + descs.join('@').left(500));
  }
}

// Costs and balance take the days of the year and of each month, first and
// last included, and nothing of the days around them.
TEST_F(HomePanelQueries, CostsAndBalanceTakeTheYearToItsEdges) {
  struct Case {
    QDate day;
    bool inYear;
  };
  // Each day that belongs has a neighbour that does not, and the turn from January to February
  // checks the edge between two months.
  const std::vector<Case> cases = {{QDate(year - 1, 12, 31), false}, {QDate(year, 1, 1), true},
                                   {QDate(year, 1, 31), true},        {QDate(year, 2, 1), true},
                                   {QDate(year, 12, 31), true},       {QDate(year + 1, 1, 1), false}};
  // The id is also the amount of its day, so a wrong total hints at which day was added or lost.
  int id = 0;
  for (const Case& c : cases) {
    ++id;
    dayCost(id, 100, c.day, id);
    // A cost of id times a quantity of 1 gives the amount id again; 400 + id keeps the
    // registration numbers apart.
    treatment(100, c.day, "ALFA", "X", 400 + id, 1, id, 1);
    // Documents that carry an ATTREZZATURA make up the maintenance sum.
    seed::AddColumns(main(), "DOCUMENTI_GEST", id, 100, {{"DATA_DOC", c.day}, {"ATTREZZATURA", 3}, {"IMPORTO_E_IMPOSTA_ART", id}});
  }
  double expected = 0;
  QMap<int, double> byMonth;
  // The second pass repeats the numbering of the first, so the order of the cases must stay the
  // same in both.
  id = 0;
  for (const Case& c : cases) {
    // Counted before the skip, or the ids would no longer match the rows written above.
    ++id;
    if (!c.inYear) continue;
    expected += id;
    byMonth[c.day.month()] += id;
  }
  const QList<CostiRow> costs = LoadCostiRicavi(100, year);
  // There is a row for each month with costs and none for the others: January with 2 + 3 = 5,
  // February with 4, December with 5.
  ASSERT_EQ(costs.size(), byMonth.size());
  for (const CostiRow& r : costs) {
    SCOPED_TRACE(r.mese);
    EXPECT_DOUBLE_EQ(r.operatori, byMonth.value(r.mese));
    EXPECT_DOUBLE_EQ(r.fito, byMonth.value(r.mese));
  }
  const BalanceSums s = LoadBalanceSums(100, year, false);
  // The year's total is 2 + 3 + 4 + 5 = 14; ids 1 and 6 lie outside it.
  EXPECT_DOUBLE_EQ(s.operators, expected);
  EXPECT_DOUBLE_EQ(s.fito, expected);
  EXPECT_DOUBLE_EQ(s.maintenance, expected);
}

TEST_F(HomePanelQueries, MonitoringAndHarvestBarsNumberedInRowOrder) {
  const int p = luogo(100, "ALFA");
  seed::Add(main(), seed::EventType{.id = 991, .account = 100, .name = "PERONOSPORA"});
  seed::Add(main(), seed::EventType{.id = 992, .account = 100, .name = "CICALINA"});
  const QDateTime now = QDateTime::currentDateTime();
  evento(100, 991, p, now);
  evento(100, 991, p, now);
  evento(100, 992, p, now);
  // Of the same type and place as the event before it, so only the account keeps CICALINA from
  // counting two.
  evento(200, 992, p, now);
  const QList<ChartBar> mon = LoadMonitoraggi(100);
  ASSERT_EQ(mon.size(), 2);
  EXPECT_EQ(mon[0].prog, 1);
  // CICALINA comes first although its type and its event were written last: the bars follow the
  // name, and prog numbers them in that order.
  EXPECT_EQ(mon[0].label, "CICAL");
  EXPECT_EQ(mon[0].hint, "1 - CICALINA");
  EXPECT_EQ(mon[1].prog, 2);
  EXPECT_EQ(mon[1].value, 2);

  for (const auto& [id, name] : {std::pair{701, "SANGIOVESE"}, std::pair{702, "MERLOT"}, std::pair{703, "CABERNET"}})
    seed::Add(main(), seed::Variety{.id = id, .account = 100, .name = name});
  for (int v : {701, 702, 703}) {
    // Each variety gets a disciplinare with its own id, so one number links the plot, the variety
    // and the rule.
    seed::Add(main(), seed::Disciplinare{.id = v, .account = 100, .name = "DISC " + QString::number(v), .variety = v,
        .year = year, .more = {{"RESA_QLI_HA_TOTALE", 100}, {"EURO_AVG_QLE_HA", 50}}});
    // 10000 square metres are one hectare, so a yield of 100 per hectare plans exactly 100.
    plot(100, p, 10000, {}, v);
  }
  const QList<ChartBar> planned = LoadRaccolta(100, year, true);
  ASSERT_EQ(planned.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(planned[i].prog, i + 1);
  EXPECT_EQ(planned[0].label, "CABER");
  EXPECT_DOUBLE_EQ(planned[0].value, 100);
  // Planned quantities are written with two decimals, whereas the delivered ones below are written
  // as plain numbers.
  EXPECT_EQ(planned[0].hint, " QLI  100.00  DI  DISC 703");

  // Delivered: each disciplinare of the year with its deliveries, summed;
  // last year's disciplinare and account 200's deliveries stay out.
  seed::Add(main(), seed::Disciplinare{.id = 704, .account = 100, .name = "DISC 704", .variety = 701,
      .year = year - 1});
  const char* delivery = "INSERT INTO RACCOLTA (ID, ACCOUNT, DISCIPLINARE, VARIETA_COLTURA, QLI_CONSEGNATI) "
                         "VALUES (?, ?, ?, ?, ?)";
  // The two deliveries of disciplinare 701 must give one bar of 12.5 + 7.5 = 20.
  Exec(main(), delivery, {801, 100, 701, 701, 12.5});
  Exec(main(), delivery, {802, 100, 701, 701, 7.5});
  Exec(main(), delivery, {803, 100, 702, 702, 30});
  // Its variety is a current one, but its disciplinare is last year's, so the 99 must not reach
  // the SANGIOVESE bar.
  Exec(main(), delivery, {804, 100, 704, 701, 99});
  Exec(main(), delivery, {805, 200, 702, 702, 1000});
  const QList<ChartBar> actual = LoadRaccolta(100, year, false);
  // CABERNET had a planned bar but has no delivery, so it drops out here.
  ASSERT_EQ(actual.size(), 2);
  EXPECT_EQ(actual[0].label, "MERLO");
  EXPECT_DOUBLE_EQ(actual[0].value, 30);
  EXPECT_EQ(actual[0].hint, " QLI 30  DI  DISC 702");
  EXPECT_EQ(actual[1].label, "SANGI");
  EXPECT_DOUBLE_EQ(actual[1].value, 20);
  EXPECT_EQ(actual[1].prog, 2);
}

TEST_F(HomePanelQueries, WorkMessagesAndCostsOfTheAccountOnly) {
  const int p = luogo(100, "ALFA"), q = luogo(200, "ZETA");
  // Work is listed only for places planted over 10 square metres. Both places get a plot, so the
  // account is the only thing that keeps the second one out.
  plot(100, p, 1000);
  plot(200, q, 1000);
  seed::Add(main(), seed::WorkType{.id = 101, .account = 100, .code = "P", .name = "POTATURA", .kind = "MANUALE",
      .tractor = "NO"});
  seed::Add(main(), seed::EventType{.id = 905, .account = 100, .name = "MSG", .colour = "clblue"});
  seed::Add(main(), seed::User{.id = 1, .account = 100, .name = "ROSSI"});
  const QDateTime now = QDateTime::currentDateTime();
  evento(100, 101, p, now.addDays(-1), 101);
  evento(200, 101, q, now.addDays(-1), 101);
  // A minute before the moment passed to LoadMsg(), so the message is already past when it is
  // read.
  evento(100, 905, p, now.addSecs(-60), {}, "ciao", 1);
  evento(200, 905, q, now.addSecs(-60), {}, "altro", 1);
  const QList<LavorazioneRow> work = LoadLavorazioni(100, today);
  ASSERT_EQ(work.size(), 1);
  EXPECT_EQ(work[0].luogo, "ALFA");
  EXPECT_EQ(work[0].lavorazione, "POTATURA");
  const QList<MsgRow> msgs = LoadMsg(100, now);
  ASSERT_EQ(msgs.size(), 1);
  EXPECT_EQ(msgs[0].note, "ciao");
  // The colour set on the event type reaches the row, where "clblue" is drawn as aqua.
  EXPECT_EQ(MessageColorName(msgs[0].color), "clAqua");

  dayCost(1, 100, QDate(year, 3, 5), 80);
  dayCost(2, 200, QDate(year, 3, 6), 999);
  treatment(100, QDate(year, 3, 7), "ALFA", "X", 300, 1, 2, 10);
  treatment(200, QDate(year, 3, 7), "ZETA", "X", 301, 1, 5, 100);
  const QList<CostiRow> costs = LoadCostiRicavi(100, year);
  // All the costs lie in March, so there is one row, and the 999 of the other account must not
  // show in it.
  ASSERT_EQ(costs.size(), 1);
  EXPECT_EQ(costs[0].nomeMese, "MAR");
  EXPECT_DOUBLE_EQ(costs[0].operatori, 80);
  // A unit cost of 2 times a quantity of 10.
  EXPECT_DOUBLE_EQ(costs[0].fito, 20);
}

// Work is listed where the account's plots of the place are planted over 10
// square metres in all: another account's plots of the same place do not count.
TEST_F(HomePanelQueries, WorkDoneWherePlacesArePlantedOverTenSquareMetres) {
  seed::Add(main(), seed::WorkType{.id = 101, .account = 100, .code = "P", .name = "POTATURA", .kind = "MANUALE",
      .tractor = "NO"});
  struct Case {
    const char* place;
    QList<double> plots, otherAccountPlots;
    bool listed;
  };
  const Case cases[] = {
      {"DIECI", {4, 6}, {}, false},
      {"UNDICI", {5, 6}, {}, true},
      {"SENZA", {}, {}, false},
      {"ALTRUI", {}, {1000}, false},
      {"GRANDE", {1000}, {1000}, true},
      // Varieties of one place add up, to the ten-thousandth.
      {"MILLESIMI", {5.0001, 5}, {}, true},
      {"DIECI VARIETA", {2.5, 2.5, 2.5, 2.5}, {}, false},
  };
  const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
  for (const Case& c : cases) {
    const int p = luogo(100, c.place);
    // Each plot of a place gets a different variety, so a sum kept per variety would fall short: 5
    // + 6 would not pass 10.
    for (int i = 0; i < c.plots.size(); ++i) plot(100, p, c.plots[i], {}, 801 + i);
    // These plots belong to account 200 but lie on the place of account 100, so the place alone
    // cannot tell them apart.
    for (double a : c.otherAccountPlots) plot(200, p, a);
    // The work is the same everywhere; what decides the listing is the planted area alone.
    evento(100, 101, p, yesterday, 101);
  }
  QStringList listed, expected;
  for (const LavorazioneRow& r : LoadLavorazioni(100, today)) listed << r.luogo;
  for (const Case& c : cases)
    if (c.listed) expected << c.place;
  // Both lists are sorted because the test is about which places appear, not in which order.
  listed.sort();
  expected.sort();
  EXPECT_EQ(listed, expected);
}

TEST_F(HomePanelQueries, BalanceSplitsProductsFromFertilisersAndTakesTheRentsStillHeld) {
  const int place = luogo(100, "L");
  treatment(100, QDate(year, 3, 1), "L", "X", 501, 1, 2.5, 4);         // product: 10
  treatment(100, QDate(year, 5, 1), "L", "X", 502, 1, 3, 2, true);     // fertiliser: 6
  treatment(100, QDate(year, 6, 1), "L", "X", 503, 1, 1, 7, true);     // fertiliser: 7
  // It would add 10000 if the account were not looked at.
  treatment(200, QDate(year, 5, 1), "L", "X", 504, 1, 100, 100, true);
  plot(100, place, 500, {}, 0, "AFFITTO", 120);
  plot(100, place, 500, QDate(year, 1, 10), 0, "AFFITTO", 1000);  // sold
  plot(100, place, 500, {}, 0, "PROPRIETA", 2000);
  plot(200, place, 500, {}, 0, "AFFITTO", 3000);
  const BalanceSums s = LoadBalanceSums(100, year, false);
  EXPECT_DOUBLE_EQ(s.fito, 10);
  // 3 x 2 + 1 x 7 from the two fertiliser treatments.
  EXPECT_DOUBLE_EQ(s.ferti, 13);
  // Only the first plot counts: the others are sold, owned or of account 200.
  EXPECT_DOUBLE_EQ(s.rents, 120);

  // Without treatments nothing is summed.
  EXPECT_DOUBLE_EQ(LoadBalanceSums(100, year - 1, false).ferti, 0);
  EXPECT_DOUBLE_EQ(LoadBalanceSums(100, year - 1, false).fito, 0);
}

// The dashboard reads the harvest chart and the balance together: what it
// gets is what each gives read alone, planned and delivered. A disciplinare
// whose variety is gone has no bar but its price still counts; sold plots,
// last year's disciplinari and account 200 count for nothing.
TEST_F(HomePanelQueries, HarvestAndBalanceReadTogetherGiveWhatEachGivesAlone) {
  const int place = luogo(100, "L"), other = luogo(200, "Z");
  for (const auto& [id, name] : {std::pair{711, "SANGIOVESE"}, std::pair{712, "MERLOT"}})
    Exec(main(), "INSERT INTO VARIETA_COLTURA (ID, ACCOUNT, NOME_VARIETA) VALUES (?, 100, ?)", {id, name});
  const char* disc = "INSERT INTO DISCIPLINARE (ID, ACCOUNT, NOME, VARIETA_COLTURA, ANNO_DISCIPLINARE, "
                     "RESA_QLI_HA_TOTALE, EURO_AVG_QLE_HA) VALUES (?, ?, ?, ?, ?, ?, ?)";
  Exec(main(), disc, {721, 100, "DISC A", 711, year, 90, 40.5});
  Exec(main(), disc, {722, 100, "DISC B", 712, year, 120, 55});
  Exec(main(), disc, {723, 100, "DISC GONE", 719, year, 100, 30});  // its variety is not there
  Exec(main(), disc, {724, 100, "DISC OLD", 711, year - 1, 500, 500});
  Exec(main(), disc, {725, 100, "DISC NO PRICE", 712, year, 80, QVariant()});
  Exec(main(), disc, {726, 200, "DISC 200", 711, year, 999, 999});
  plot(100, place, 12500, {}, 711);
  plot(100, place, 7300, {}, 711);
  plot(100, place, 4000, QDate(year, 2, 1), 711);  // sold
  plot(100, place, 20000, {}, 712);
  plot(100, place, 3000, {}, 719);
  plot(200, other, 50000, {}, 711);
  // It has no variety, so it adds a rent without touching the harvest.
  plot(100, place, 500, {}, 0, "AFFITTO", 250);
  dayCost(1, 100, QDate(year, 3, 1), 80);
  Exec(main(), "INSERT INTO RACCOLTA (ID, ACCOUNT, DISCIPLINARE, VARIETA_COLTURA, QLI_CONSEGNATI) "
               "VALUES (731, 100, 721, 711, 40)");

  // Both modes are run because planned figures come from areas and yields and delivered ones from
  // the RACCOLTA rows.
  for (const bool planned : {true, false}) {
    SCOPED_TRACE(planned ? "planned" : "delivered");
    const HarvestAndBalance both = LoadHarvestAndBalance(100, year, planned);
    const QList<ChartBar> bars = LoadRaccolta(100, year, planned);
    const BalanceSums alone = LoadBalanceSums(100, year, planned);
    // Asserted before the loop, which indexes both lists with one counter.
    ASSERT_EQ(both.bars.size(), bars.size());
    for (int i = 0; i < bars.size(); ++i) {
      EXPECT_EQ(both.bars[i].label, bars[i].label);
      EXPECT_DOUBLE_EQ(both.bars[i].value, bars[i].value);
      EXPECT_EQ(both.bars[i].hint, bars[i].hint);
    }
    EXPECT_DOUBLE_EQ(both.sums.revenue, alone.revenue);
    EXPECT_DOUBLE_EQ(both.sums.rents, alone.rents);
    EXPECT_DOUBLE_EQ(both.sums.operators, alone.operators);
  }
  // Planned: 1.98 ha x 90 x 40.5 + 2 ha x 120 x 55 + 0.3 ha x 100 x 30, in
  // bars for the two varieties there are.
  const HarvestAndBalance planned = LoadHarvestAndBalance(100, year, true);
  // The two unsold plots of variety 711 are 12500 + 7300 square metres, or 1.98 hectares. The
  // three terms are 7217.1 + 13200 + 900 = 21317.1; the disciplinare without a price adds nothing.
  // The tolerance allows for the rounding of the sums in floating point.
  EXPECT_NEAR(planned.sums.revenue, 1.98 * 90 * 40.5 + 2 * 120 * 55 + 0.3 * 100 * 30, 1e-6);
  // DISC A, DISC B and DISC NO PRICE: a missing price does not take away a bar, a missing variety
  // does.
  EXPECT_EQ(planned.bars.size(), 3);
  EXPECT_DOUBLE_EQ(planned.sums.rents, 250);
  EXPECT_DOUBLE_EQ(planned.sums.operators, 80);
}

TEST_F(HomePanelQueries, BalanceReplacesTheAccountsRowsOnly) {
  Exec(main(), "INSERT INTO DISCIPLINARE_RESE_APPO (ID, ACCOUNT, DISCIPLINARE, EUR_AVG_QLE) VALUES (1, 200, 'X', 5)");
  // An earlier row of the account itself, which the write must remove: if it stayed there would be
  // eight rows.
  Exec(main(), "INSERT INTO DISCIPLINARE_RESE_APPO (ID, ACCOUNT, DISCIPLINARE, EUR_AVG_QLE) VALUES (2, 100, 'OLD', 7)");
  dayCost(1, 100, QDate(year, 2, 1), 100);
  dayCost(2, 200, QDate(year, 2, 1), 999);
  for (auto [id, account, amount] : {std::tuple{1, 100, 50}, {2, 200, 777}})
    seed::AddColumns(main(), "DOCUMENTI_GEST", id, account, {{"DATA_DOC", QDate(year, 4, 1)}, {"ATTREZZATURA", 3},
        {"IMPORTO_E_IMPOSTA_ART", amount}});
  const BalanceSums s = LoadBalanceSums(100, year, false);
  // No delivery was written, so the delivered revenue is zero and DELTA is the costs alone: -150.
  EXPECT_DOUBLE_EQ(s.revenue, 0);
  EXPECT_DOUBLE_EQ(s.operators, 100);
  EXPECT_DOUBLE_EQ(s.maintenance, 50);
  WriteBalanceRows(100, BalanceRows(s, false));
  const QList<ChartBar> rows = LoadBilancio(100);
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(rows[0].label, "€ CONSEGNATI");
  EXPECT_EQ(rows[1].label, "DELTA");
  EXPECT_DOUBLE_EQ(rows[1].value, -150);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 200").toInt(), 1);
  // The row of the other account keeps its id and its text, so it was neither deleted nor
  // overwritten.
  EXPECT_EQ(Scalar(main(), "SELECT DISCIPLINARE FROM DISCIPLINARE_RESE_APPO WHERE ID = 1").toString(), "X");
  // Again: still seven rows.
  WriteBalanceRows(100, BalanceRows(LoadBalanceSums(100, year, true), true));
  // A second write replaces the first seven rows, and the new first label shows that the planned
  // figures took their place.
  EXPECT_EQ(LoadBilancio(100).size(), 7);
  EXPECT_EQ(LoadBilancio(100)[0].label, "€ PREVISTI");
}

// Another computer of the account refreshing its balance holds the account
// until its rows are stored: ours is refused meanwhile with the message of data
// in use, and the rows are the other computer's seven alone, never fourteen.
// An amount past its column is refused before anything is written.
TEST_F(HomePanelQueries, BalanceNeitherMixesAnotherComputersNorStoresAFigurePastItsColumn) {
  AccountUtente = 100;
  // Makes seven rows in which only the first amount varies, so the stored text shows which write
  // it came from; the others hold their own number.
  const auto rows = [](qlonglong first) {
    QList<BalanceRow> r;
    for (int i = 1; i <= 7; ++i) r.append({i, QString("RIGA %1").arg(i), i == 1 ? first : i});
    return r;
  };
  WriteBalanceRows(100, rows(10));
  // Gives an account's rows in id order as one line of label=amount, so that two states of the
  // table can be compared as a whole.
  const auto stored = [&](int account) {
    QStringList out;
    QSqlQuery q(main().db());
    q.exec(QString("SELECT DISCIPLINARE, EUR_AVG_QLE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = %1 ORDER BY ID")
               .arg(account));
    while (q.next()) out << q.value(0).toString() + "=" + QString::number(q.value(1).toDouble());
    return out.join(' ');
  };
  const QString before = stored(100);
  // Makes sure there is something to lose: with nothing stored, the later comparison with before
  // would pass on two empty texts.
  ASSERT_TRUE(before.startsWith("RIGA 1=10 RIGA 2=2")) << before.toStdString();

  try {
    WriteBalanceRows(100, rows(qlonglong(1e17)));
    // Reached only if the write throws nothing, so a missing exception fails the test too.
    ADD_FAILURE() << "a figure past its column was stored";
  } catch (const plat::ValueRangeError& e) {
    EXPECT_TRUE(e.text().startsWith("Il campo EUR_AVG_QLE accetta numeri")) << e.text().toStdString();
  }
  // The refusal must not leave a transaction open on the shared connection, where the next write
  // would find it.
  EXPECT_FALSE(MDBData->FDTransaction.Active());
  // The old rows are still all there, so the refused write did not first delete them.
  EXPECT_EQ(stored(100), before);

  // The account's first balance: no rows of ours for the other computer to hold.
  Exec(main(), "DELETE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100");
  // A second connection under its own name is a separate session of the database, so its locks
  // hold against the main one.
  plat::DbConnection other("bilancio-altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // Shortens the wait on a lock so that the refusal comes after about a second; it is set to 10
  // again further down.
  plat::SetLockWaitSeconds(1);
  {
    plat::DbTransaction held(&other);
    held.StartTransaction();
    QSqlQuery q(other.db());
    // With no balance rows stored, the delete below has nothing to lock. Writing the ACCOUNT row
    // gives both sides one record to contend for, and it stays held until the commit.
    ASSERT_TRUE(q.exec("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (100) MATCHING (ID)"));
    ASSERT_TRUE(q.exec("DELETE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = 100"));
    ASSERT_TRUE(q.exec("INSERT INTO DISCIPLINARE_RESE_APPO (ID, ACCOUNT, DISCIPLINARE, EUR_AVG_QLE)"
                       " VALUES (1, 100, 'ALTRO PC', 5)"));
    try {
      // Runs while the other transaction is still open, so it must end with the exception and not
      // with a stored balance.
      WriteBalanceRows(100, rows(20));
      ADD_FAILURE() << "accepted while another computer held the account";
    } catch (const plat::DbError& e) {
      EXPECT_TRUE(e.text().startsWith("Dati in uso da un altro utente: nulla è stato salvato")) << e.text().toStdString();
    }
    EXPECT_FALSE(MDBData->FDTransaction.Active());
    // Committed only after our write was refused; an earlier commit would free the account and let
    // that write through.
    held.Commit();
  }
  plat::SetLockWaitSeconds(10);
  // Just the other computer's row, with no RIGA among it: the refused write left nothing behind to
  // mix in.
  EXPECT_EQ(stored(100), "ALTRO PC=5");
  // Done after the inner block, so the transaction on this connection is already gone.
  other.Disconnect();
}

}  // namespace
