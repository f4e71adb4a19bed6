// The needs simulator of the register window on a database of two accounts:
// the panel "DOVE", FITO_APPO per farm and for a contractor, the availability
// print, the needs-versus-stock chart.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "RegisterWindowQueries.h"
#include "FitoAppoRows.h"
#include "CFP.h"
#include "DbEdits.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Dosaggi.h"
#include "OrdineFitoFerti.h"
#include "QdcOrdini.h"
#include "QdcSimulatore.h"
#include "RegisterRegister.h"
#include "Report.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"
#include "SeedRows.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// Fixture with three farms on three places, one estate or two each, and planned treatments for
// crop 3. The numbers are chosen so that totals can be checked by hand: farm 1 has 20000 square
// metres of vines in two plots, farm 2 has olives, and farm 3 lies on a place the model does not
// name.
class QdcSimulatoreTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    // Account 100 is the one under test; rows of account 200 are seeded beside it to show that
    // runs keep to their own account.
    AccountUtente = 100;
    seed::Add(main(), seed::CropType{.id = 3, .name = "VITE", .treatments = "TRUE"});
    seed::Add(main(), seed::CropType{.id = 4, .name = "OLIVO", .treatments = "TRUE"});
    for (auto [id, name] : {std::pair{1, "UNO"}, {2, "DUE-BIS"}, {3, "TRE"}})
      seed::Add(main(), seed::Company{.id = id, .code = "A", .name = name, .shortName = name});
    // Model 901 below names places 12 and 13. Place 14, and farm 3 with it, is left out until a
    // test clears the model's list.
    for (int l : {12, 13, 14}) seed::Add(main(), seed::Place{.id = l, .name = "L", .shortName = "L"});
    //   estate farm place name
    for (auto [id, az, lu, name] : {std::tuple{21, 1, 12, "NORD"}, {22, 1, 12, "SUD"}, {23, 2, 13, "EST"},
                                    {24, 3, 14, "OVEST"}})
      seed::Add(main(), seed::Estate{.id = id, .code = "P", .name = name, .company = az, .place = lu});
    //   plot estate farm place crop surface buffer
    plot(31, 21, 1, 12, 3, 12000, 2000);
    // Plot 32 has no buffer and plot 31 has 2000 of its 12000, so the three buffer choices give
    // three different surfaces: 2000, 8000 and 20000.
    plot(32, 22, 1, 12, 3, 8000, {});
    plot(33, 23, 2, 13, 4, 5000, {});
    plot(34, 24, 3, 14, 3, 7000, {});
    seed::Add(main(), seed::TreatmentType{.id = 901, .name = "VIGNA", .more = {{"LUOGHI_IDS", "\"0012\",\"0013\""}}});
    seed::Add(main(), seed::Product{.id = 5, .code = "1", .name = "ZOLFO VENTILATO", .registration = 77, .unit = "KG",
        .cost = 2, .more = {{"GIACENZA_INIZIALE", 10}}});
    // The product's highest dose comes from this rule, found by registration 77 and crop 3. The
    // fertiliser below has its dose on its own row.
    seed::Add(main(), seed::ProductRule{.registration = 77, .cropType = 3, .more = {{"DOSE_HA_MAX", 3}}});
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "KG", .cost = 1,
        .more = {{"DOSE_HA_MAX", 50}, {"GIACENZA_INIZIALE", 5}}});
    seed::Add(main(), seed::Equipment{.id = 41, .company = 1, .code = "B1", .name = "ATOMIZZATORE GRANDE",
        .kind = "ATOMIZZATORE", .more = {{"VOLUME_ACQUA_LT_HA", 400}}});
    // This sprayer has a sale date in the past, so the panel's list must not offer it.
    seed::Add(main(), seed::Equipment{.id = 42, .company = 1, .code = "B2", .name = "VENDUTO", .kind = "ATOMIZZATORE",
        .more = {{"VOLUME_ACQUA_LT_HA", 300}, {"DATA_VENDITA", QDate(2020, 1, 1)}}});
    //   id  date          fito ferti qtaHa
    tp(1, {2021, 6, 15}, 5, {}, 2);
    // Rows 1 and 2 share a day, one with a product and one with a fertiliser. Row 3 is in the same
    // month, and row 4 in June of the year before, so that day, month and year each select a
    // different set.
    tp(2, {2021, 6, 15}, {}, 12, 10);
    tp(3, {2021, 6, 20}, 5, {}, 1);
    tp(4, {2020, 6, 10}, 5, {}, 1);
    // Account 200's scratch rows must survive account 100's runs.
    {
      testsupport::AsAccount as(200);
      fitoapporows::Insert({{"ID", 9001}, {"FITO_NOME", "ALTRO"}});
    }
    // Three chart rows of the other account: the chart tests expect a count of 3 after their runs.
    for (int i : {1, 2, 3}) seed::AddChart(main(), 200, {{"ID", i}, {"NOMECH", "ALTRO"}});
  }
  // A null buf means a plot without a buffer. The name is built from the id, so plot 31 is AP31 in
  // the lists.
  void plot(int id, int pod, int az, int lu, int crop, double sup, const QVariant& buf) {
    seed::Add(main(), seed::Plot{.id = id, .code = "X", .name = "AP" + QString::number(id), .company = az, .estate = pod,
        .place = lu, .cropType = crop, .area = sup, .more = {{"SUPERFICIE_BUFFER", buf}}});
  }
  // One of fito and ferti is null in each planned row. AZIENDA holds the model's name here, not a
  // farm.
  void tp(int id, const QDate& d, const QVariant& fito, const QVariant& ferti, double qtaHa) {
    seed::AddPlanned(main(), 100, {{"ID", id}, {"DATA", d}, {"MESE", "GIUGNO"}, {"TIPO_TRATTAMENTO", 901},
        {"TIPO_COLTURA", 3}, {"FITOFARMACO", fito}, {"FERTILIZZANTE", ferti}, {"QTA_HA", qtaHa},
        {"PERC_FITO_EROGATA", 100}, {"AVVERSITA", "OIDIO"}, {"AZIENDA", "VIGNA"}});
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    // A wrong object name is reported here, but the null pointer is still returned, so a caller
    // that uses it at once will crash after the message.
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Opens the simulator on planned row id.
  QdcSimulatore* open(TfrmMainQDC& w, int id = 1) {
    w.show();
    // The simulator's tab is made current and the planned row located before updatePnlOrdini,
    // because the panel is filled from the row that is current at that moment.
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsProiezioneFito"));
    auto* sim = child<QdcSimulatore>(w, "simulatore");
    EXPECT_TRUE(data->Q("SQLTrattamenti_Program").Locate("ID", id));
    sim->updatePnlOrdini();
    // The print templates are read from the sources.
    savedDir = QDir::currentPath();
    // TearDown goes back to the directory saved just above. Call open once per test: a second call
    // would save the source directory as the one to return to.
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    // Printing is replaced by noting the template's name and preparing the report, so a broken
    // template or query fails the test without any output.
    sim->stampa = [this](plat::Report& r, const QString& name) {
      printed << name;
      EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
    };
    return sim;
  }
  QStringList items(TfrmMainQDC& w, const char* list) {
    // Ticked items come back with "+" and the others with "-", so one comparison covers content,
    // order and ticks.
    auto* clb = child<plat::CheckListBox>(w, list);
    QStringList out;
    for (int i = 0; i < clb->count(); ++i) out << (clb->Checked(i) ? "+" : "-") + clb->itemText(i);
    return out;
  }
  void tick(TfrmMainQDC& w, const char* list, const QString& item, bool on) {
    auto* clb = child<plat::CheckListBox>(w, list);
    // The item is found by the start of its text, normally the four-digit code. The signal is
    // emitted by hand so that the panel reacts as it does to a person's click; the first match
    // ends the search.
    for (int i = 0; i < clb->count(); ++i)
      if (clb->itemText(i).startsWith(item)) {
        clb->setChecked(i, on);
        emit clb->clickCheck(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  // FITO_APPO rows of account 100, one text each, in print order.
  QStringList fitoAppo(const QString& cols) {
    // FITOFARMACO also holds the fertiliser's id in this table, so the rows of sulphur (5) come
    // before those of urea (12).
    QStringList out;
    plat::DbQuery q(&data->FDConnection, nullptr);
    q.setSQL("SELECT " + cols + " FROM FITO_APPO WHERE ACCOUNT = 100 ORDER BY FITOFARMACO, AZIENDA, DATA");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList f;
      for (int i = 0; i < q.FieldCount(); ++i) f << q.Fields(i).asString();
      out << f.join('|');
    }
    return out;
  }
  void TearDown() override {
    // A test that never called open has nothing to restore.
    if (!savedDir.isEmpty()) QDir::setCurrent(savedDir);
    CoreTest::TearDown();
  }
  QString savedDir;
  void menu(QdcSimulatore* sim, const char* entry) { sim->pmGestFito->findChild<QAction*>(entry)->trigger(); }
  QStringList printed;
};

// Lists are compared as one text with line breaks, which gtest prints readably when they differ.
std::string s(const QStringList& l) { return l.join("\n").toStdString(); }

TEST_F(QdcSimulatoreTest, PanelListsTheModelsPlacesTicked) {
  TfrmMainQDC w;
  open(w);
  // Lists are sorted by name, not by code, so 0002-DUE-BIS comes first.
  EXPECT_EQ(s(items(w, "clbAziende")), s({"+0002-DUE-BIS", "+0001-UNO"}));
  EXPECT_EQ(s(items(w, "clbPoderi")), s({"+0023-EST", "+0021-NORD", "+0022-SUD"}));
  EXPECT_EQ(s(items(w, "clbAppezza")).substr(0, 9), "+0031-AP3");
  EXPECT_EQ(items(w, "clbAppezza").size(), 3);
  // The name is cut to 15 characters and followed by the water per hectare. Sprayers start
  // unticked, unlike the land.
  EXPECT_EQ(s(items(w, "clbAttrezza")), s({"-0041-ATOMIZZATORE GR - 400"}));
  // Three plots are listed, but the surface is that of the vines: 12000 + 8000. The 5000 of olives
  // on plot 33 is not counted.
  EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), "20.000");
  EXPECT_EQ(child<QLabel>(w, "lbColture")->text().toStdString(), "VITE");
  // Buffer choice: the marked plot alone, the others, then all.
  child<QRadioButton>(w, "rbBuffer")->click();
  // The buffer choice counts the 2000 marked on plot 31, not its whole 12000. The opposite choice
  // leaves that plot out entirely and keeps the 8000 of plot 32.
  EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), "2.000");
  child<QRadioButton>(w, "rbNoBuffer")->click();
  EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), "8.000");
  child<QRadioButton>(w, "rbTuttiBuffer")->click();
  EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), "20.000");
  // No plot ticked: one hectare and its rows.
  child<QPushButton>(w, "btNAppezza")->click();
  EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), "10.000");
  EXPECT_EQ(child<QLabel>(w, "lbFilari")->text().toStdString(), "3.100");
  // Unticking an estate rebuilds the plots of the crop from the ticked ones.
  child<QPushButton>(w, "btTPoderi")->click();
  tick(w, "clbPoderi", "0022", false);
  // Two plots go at once: AP32 with its estate, and AP33 because the rebuilt list takes the crop's
  // plots alone, even though its estate is still ticked.
  ASSERT_EQ(items(w, "clbAppezza").size(), 1);
  EXPECT_TRUE(items(w, "clbAppezza")[0].startsWith("+0031-AP31"));
  EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), "12.000");
}

// The estates a person ticks give the plots listed, their count and surface,
// and the simulation runs on those alone.
TEST_F(QdcSimulatoreTest, TickedEstatesGiveThePlotsTheSimulationUses) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  // These helpers return the action instead of running it, so the table can be built before the
  // first step. They hold w by reference and must not outlive it.
  auto press = [&](const char* name) { return [&w, name] { child<QPushButton>(w, name)->click(); }; };
  auto estate = [&](const char* code, bool on) { return [this, &w, code, on] { tick(w, "clbPoderi", code, on); }; };
  // The steps build on each other and cannot be reordered. "The buffer alone" unticks AP32, which
  // has no buffer; "every plot" ticks it again, so the count goes from 1 to 2 while the surface
  // stays 2.000.
  const struct {
    const char* what;
    std::function<void()> act;
    QStringList plots;
    const char* count;
    const char* area;
    bool nonePressed;
  } steps[] = {
      {"no estate", press("btNPoderi"), {}, "0", "10.000", true},
      {"NORD", estate("0021", true), {"+0031-AP31 *B* "}, "1", "12.000", false},
      {"and SUD", estate("0022", true), {"+0031-AP31 *B* ", "+0032-AP32"}, "2", "20.000", false},
      {"the buffer alone", [&] { child<QRadioButton>(w, "rbBuffer")->click(); }, {"+0031-AP31 *B* ", "-0032-AP32"},
       "1", "2.000", false},
      // "All" of the plots ticks every one, the buffer choice as it stands.
      {"every plot", press("btTAppezza"), {"+0031-AP31 *B* ", "+0032-AP32"}, "2", "2.000", false},
      {"the whole area", [&] { child<QRadioButton>(w, "rbTuttiBuffer")->click(); },
       {"+0031-AP31 *B* ", "+0032-AP32"}, "2", "20.000", false},
      {"SUD left out", estate("0022", false), {"+0031-AP31 *B* "}, "1", "12.000", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(s(items(w, "clbAppezza")), s(step.plots));
    EXPECT_EQ(child<QLabel>(w, "lbNumAppezza")->text().toStdString(), step.count);
    EXPECT_EQ(child<QLabel>(w, "lbSuperficie")->text().toStdString(), step.area);
    // The "none" button must stay pressed just as long as no estate is ticked.
    EXPECT_EQ(child<QPushButton>(w, "btNPoderi")->isChecked(), step.nonePressed);
  }
  // Farm 2 keeps its tick but has no estate left: no row.
  ASSERT_TRUE(sim->CaricaFitoAppo("AZIENDA"));
  // Two rows for one farm, because the day of planned row 1 also has the fertiliser of row 2.
  EXPECT_EQ(s(fitoAppo("AZIENDA, FITO_NOME, SUPERFICE, PODERI_NOMI, APPEZZAMENTI_IDS")),
            s({"1|ZOLFO VENTILATO|12000|NORD|31", "1|UREA|12000|NORD|31"}));
}

TEST_F(QdcSimulatoreTest, AModelWithoutPlacesOffersAllTheLand) {
  // The list is cleared before the window is opened, so the panel is built without a filter on
  // places, and farm 3 appears.
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET LUOGHI_IDS = NULL WHERE ID = 901");
  TfrmMainQDC w;
  open(w);
  EXPECT_EQ(s(items(w, "clbAziende")), s({"+0002-DUE-BIS", "+0003-TRE", "+0001-UNO"}));
  EXPECT_EQ(items(w, "clbPoderi").size(), 4);
  EXPECT_EQ(items(w, "clbAppezza").size(), 4);
  // A sprayer picked shows its water per hectare.
  child<plat::CheckListBox>(w, "clbAttrezza")->setCurrentRow(0);
  // Making the row current is enough to show the water; the sprayer is not ticked.
  EXPECT_EQ(child<QLabel>(w, "lbErogazioneBotte")->text().toStdString(), "Erogazione Botte 400 LT/HA");
}

TEST_F(QdcSimulatoreTest, PerFarmRowsOfTheDayWithCoverageAndOrders) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  ASSERT_TRUE(sim->CaricaFitoAppo("AZIENDA"));
  // For farm 1, sulphur is 2 per hectare on 2 hectares: 4 needed, 10 in stock, nothing to order,
  // cost 4 x 2 = 8. Urea is 10 x 2 = 20 against 5, so 15 to order. Each farm is set against the
  // full stock: farm 2 needs 10 of urea and also takes off the same 5.
  EXPECT_EQ(s(fitoAppo("TITOLO, AZIENDA, NOME_AZIENDA, SUPERFICE, FITO_NOME, AVVERSITA, QTA_MAX_HA, QTA_TOT,"
                       " QTA_A_MAGAZZINO, QTA_DA_ORDINARE, VALORE_ORDINE, COSTO_TOTALE, TUTTI_POD, TUTTI_APZ,"
                       " PODERI_NOMI, APPEZZA_NOMI, N_PODERI, LUOGHI_IDS")),
            s({// farm 2 has no vines among its ticked plots: one hectare
               "GIORNO 15.06.2021|1|UNO|20000|ZOLFO VENTILATO|OIDIO|3|4|10|0|0|8|TUTTI-2-2|TUTTI-2-2|TUTTI|TUTTI|2|12",
               "GIORNO 15.06.2021|2|DUE|10000|ZOLFO VENTILATO|OIDIO|3|2|10|0|0|4|TUTTI-1-0|TUTTI-1-0|TUTTI|TUTTI|1|13",
               "GIORNO 15.06.2021|1|UNO|20000|UREA|FERTILIZZANTE|50|20|5|15|15|20|TUTTI-2-2|TUTTI-2-2|TUTTI|TUTTI|2|12",
               "GIORNO 15.06.2021|2|DUE|10000|UREA|FERTILIZZANTE|50|10|5|5|5|10|TUTTI-1-0|TUTTI-1-0|TUTTI|TUTTI|1|13"}));
  // The run must close its own transaction, or later work on this connection would join it.
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_EQ(Scalar(main(), "SELECT FITO_NOME FROM FITO_APPO WHERE ACCOUNT = 200").toString(), "ALTRO");
  // Some estates: partial coverage with names; a farm left with no plot gets no row.
  tick(w, "clbPoderi", "0022", false);
  // Unticking SUD rebuilds the plots from the vines alone, so farm 2 loses its olive plot and its
  // row. PARZIALE-1-2 reads as one chosen out of two.
  ASSERT_TRUE(sim->CaricaFitoAppo("AZIENDA"));
  EXPECT_EQ(s(fitoAppo("AZIENDA, SUPERFICE, TUTTI_POD, PODERI_NOMI, TUTTI_APZ, APPEZZA_NOMI, APPEZZAMENTI_IDS")),
            s({"1|12000|PARZIALE-1-2|NORD|PARZIALE-1-2|AP31|31", "1|12000|PARZIALE-1-2|NORD|PARZIALE-1-2|AP31|31"}));
}

TEST_F(QdcSimulatoreTest, PeriodTakesTheMonthWhateverTheYearOrTheYear) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  // With one farm left, each planned row gives one result row, so the lists below show exactly
  // which dates were taken.
  tick(w, "clbAziende", "0002", false);
  struct Case {
    const char* radio;
    QStringList rows;
  };
  // The month choice takes June 2020 together with June 2021; the year choice drops the row of
  // 2020. Both keep the fertiliser.
  const Case cases[] = {
      {"rbMeseSel", {"MESE DI 6|12|15.6.2021", "MESE DI 6|5|10.6.2020", "MESE DI 6|5|15.6.2021", "MESE DI 6|5|20.6.2021"}},
      {"rbAnnoSel", {"ANNO 2021|12|15.6.2021", "ANNO 2021|5|15.6.2021", "ANNO 2021|5|20.6.2021"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    child<QRadioButton>(w, c.radio)->click();
    ASSERT_TRUE(sim->CaricaFitoAppo("AZIENDA"));
    QStringList rows = fitoAppo(
        "TITOLO, FITOFARMACO, EXTRACT(DAY FROM DATA) || '.' || EXTRACT(MONTH FROM DATA) || '.' || EXTRACT(YEAR FROM DATA)");
    // Both sides are sorted as text, because the query orders by number: 5 comes before 12 there,
    // but "12" before "5" here.
    rows.sort();
    QStringList expected = c.rows;
    expected.sort();
    EXPECT_EQ(s(rows), s(expected));
  }
}

TEST_F(QdcSimulatoreTest, ContractorModeTotalsOverTheChosenSurface) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  // The contractor must be chosen before the menu entry runs; without it the entry stops with a
  // message.
  child<plat::DbLookupCombo>(w, "cbAziendaTER")->setKeyValue(1);
  menu(sim, "miMagTerzista");
  EXPECT_EQ(s(printed), "VerificaOrdineTerzista.rtm");
  // 2 ha chosen: urea needs 20, 5 in stock, 15 to order at 1; sulphur 4 against 10.
  EXPECT_EQ(s(fitoAppo("AZIENDA, FITO_NOME, QTA_TOT_TERZ, QTA_A_MAGAZZINO, QTA_DA_ORDINARE_TERZ, COSTO_TOT_TERZ,"
                       " COSTO_TOT_ORD_TERZ, AZIENDA_TERZISTA, AZIENDA_TERZISTA_NOME")),
            s({"1|ZOLFO VENTILATO|4|10|0|0|15|1|UNO", "2|ZOLFO VENTILATO|4|10|0|0|15|1|UNO",
               "1|UREA|20|5|15|15|15|1|UNO", "2|UREA|20|5|15|15|15|1|UNO"}));
  // The choice in the combo is still farm 1, yet this entry must write the name for all farms.
  // LIST(DISTINCT) gives a single name only if every named row carries the same one.
  menu(sim, "miMagTutti");
  EXPECT_EQ(printed.last(), "VerificaOrdineTerzista.rtm");
  EXPECT_EQ(Scalar(main(), "SELECT LIST(DISTINCT AZIENDA_TERZISTA_NOME) FROM FITO_APPO WHERE ACCOUNT = 100").toString(),
            "TUTTE LE AZIENDE");
  menu(sim, "miMagAzienda");
  EXPECT_EQ(printed.last(), "VerificaOrdine.rtm");
  // Going back to the per-farm print must leave no contractor totals from the run before.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 100 AND QTA_TOT_TERZ IS NOT NULL").toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 200").toInt(), 1);
}

TEST_F(QdcSimulatoreTest, MissingChoicesWriteAndPrintNothing) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  ASSERT_TRUE(sim->CaricaFitoAppo("AZIENDA"));
  // The rows of a good run are the reference: a refused entry must neither delete nor rewrite
  // them.
  const QStringList before = fitoAppo("ID");
  struct Case {
    const char* entry;
    bool untickFarms;
    QString message;
  };
  // Order matters, since the farms stay unticked after the second case. Without farms there are no
  // plots either, so both lines are asked for. The contractor is required by miMagTerzista alone.
  const Case cases[] = {
      {"miMagTerzista", false, "Per procedere sono devi completare con\r\n- Azienda TERZISTA\r\n"},
      {"miMagAzienda", true, "Per procedere sono devi completare con\r\n- Azienda\r\n- Appezzamenti\r\n"},
      {"miMagTerzista", true,
       "Per procedere sono devi completare con\r\n- Azienda\r\n- Appezzamenti\r\n- Azienda TERZISTA\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    if (c.untickFarms) child<QPushButton>(w, "btNAziende")->click();
    // Cleared after the unticking, so that the last message can come only from the menu entry.
    msgs.clear();
    menu(sim, c.entry);
    EXPECT_EQ(msgs.last().toStdString(), c.message.toStdString());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(fitoAppo("ID"), before);
  }
}

TEST_F(QdcSimulatoreTest, ChartOfNeedsAgainstStock) {
  // A treatment already done, dated long after the planned day, on farm 1 but unloaded from farm
  // 2. The difference between the two farms is what the warehouse checks below rely on.
  seed::AddDone(main(), 100, {{"DATA", QDate(2030, 1, 1)}, {"FERTILIZZANTE", 12}, {"QTA_TOT", 2}, {"AZIENDA_ID", 1},
      {"AZIENDA_CHE_SCARICA", 2}});
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  child<QPushButton>(w, "btMagRapido")->click();
  // VALORE is formatted from the number, so the texts do not depend on how the database shows
  // decimals. Ordering by ID puts urea's stock at index 4.
  auto rows = [this] {
    QStringList out;
    plat::DbQuery q(&data->FDConnection, nullptr);
    q.setSQL("SELECT ID, LEVELCH, NOMECH, VALORE FROM CHART_APPO WHERE ACCOUNT = 100 ORDER BY ID");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      out << QStringList{q.Fields(0).asString(), q.Fields(1).asString(), q.Fields(2).asString(),
                         QString::number(q.Fields(3).asFloat())}
                 .join('|');
    return out;
  };
  // 2 ha: sulphur 4 against 10; urea 20 against 5 - 2 (a later treatment counts too).
  EXPECT_EQ(s(rows()), s({"1|3|ZOLFO(N)|4", "2|4|ZOLFO(M)|10", "3|5|ZOLFO(D)|6", "4|8|UREA(N)|20", "5|9|UREA(M)|3",
                          "6|10|UREA(D)|-17"}));
  // One shortage is enough for the "Ko" picture: sulphur is covered, but urea lacks 17.
  EXPECT_TRUE(child<plat::ImageBox>(w, "imgOK")->property("pictureFile").toString().endsWith("Ko.png"));
  EXPECT_FALSE(child<QWidget>(w, "dbc")->isHidden());
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 200").toInt(), 3);
  // With a warehouse company the treatment counts where it unloaded.
  child<plat::DbLookupCombo>(w, "cbAziendaTER")->setKeyValue(1);
  sim->AttivaChart();
  // Farm 1 unloaded nothing, so the full stock of 5 remains. For farm 2 below it is 5 - 2 = 3.
  EXPECT_EQ(rows().value(4).toStdString(), "5|9|UREA(M)|5");
  child<plat::DbLookupCombo>(w, "cbAziendaTER")->setKeyValue(2);
  sim->AttivaChart();
  EXPECT_EQ(rows().value(4).toStdString(), "5|9|UREA(M)|3");
  // Still six rows after three runs: each run replaces the account's chart instead of adding to
  // it.
  EXPECT_EQ(rows().size(), 6);
}

TEST_F(QdcSimulatoreTest, ChartWithoutPlannedRowsSaysSo) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  // Both rows of 15 June go after the panel was filled from one of them. Rows 3 and 4 remain on
  // other days, so it is the day that is empty, not the table.
  Exec(main(), "DELETE FROM TRATTAMENTI_PROG WHERE ID IN (1, 2)");
  msgs.clear();
  sim->AttivaChart();
  EXPECT_EQ(msgs.last(), "Nessun Riscontro");
  // Counted over all accounts: the 3 are the seeded rows of account 200, so nothing was written
  // for account 100.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO").toInt(), 3);
}

}  // namespace

namespace {

// "CREA ORDINI" of the period opens the order editor on the lines written;
// the sprayer menu makes the sheet of the ticked sprayer and the planned row.
TEST_F(QdcSimulatoreTest, OrdersFromThePeriodAndSprayerSheets) {
  TfrmMainQDC w;
  QdcSimulatore* sim = open(w);
  auto* ordini = child<QdcOrdini>(w, "ordini");
  QStringList stati;
  // Starts at -1 so that an editor never opened cannot be taken for one opened without lines.
  int righeInfo = -1;
  // Stands in for the editor's dialogue, which would wait for a person. The lines are counted
  // between show and close, while the form is open.
  ordini->mostraEditor = [&](TfrmOrdineFitoFerti& f) {
    stati << f.frmSTATO;
    f.show();
    righeInfo = f.SQLInfo.RecordCount();
    f.close();
  };
  // One period, beside "CREA ORDINI", for the orders and the availability prints.
  for (const char* name : {"dtpDaDataGestFito", "dtpADataGestFito"})
    EXPECT_EQ(w.findChildren<QDateEdit*>(name).size(), 1) << name;
  child<QDateEdit>(w, "dtpDaDataGestFito")->setDate(QDate(2021, 6, 1));
  child<QDateEdit>(w, "dtpADataGestFito")->setDate(QDate(2021, 6, 30));
  sim->imgOrdiniGestFitoClick();
  EXPECT_EQ(stati, QStringList{"INSERIMENTO"});
  // Rows 1 and 3 are the same product and become one order line; row 2 is the fertiliser. Row 4 is
  // from 2020 and lies outside the period.
  EXPECT_EQ(righeInfo, 2);  // product and fertiliser of June
  EXPECT_EQ(Scalar(main(), "SELECT QTA_PRODOTTO FROM MOVI_PROD_APPO WHERE ACCOUNT = 100 AND PRODOTTO = 5").toDouble(),
            Scalar(main(), "SELECT SUM(QTA_TOT) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND FITOFARMACO = 5"
                           " AND DATA BETWEEN '2021-06-01' AND '2021-06-30'")
                .toDouble());
  // Nothing planned: the message, no editor.
  child<QDateEdit>(w, "dtpDaDataGestFito")->setDate(QDate(2019, 1, 1));
  child<QDateEdit>(w, "dtpADataGestFito")->setDate(QDate(2019, 1, 31));
  sim->imgOrdiniGestFitoClick();
  EXPECT_EQ(msgs.last(), "Nessun record Trovato\r\nDa Data 01.01.2019\r\nA  Data 31.01.2019");
  // The count is still 1 from the first order, so the editor did not open for the empty period.
  EXPECT_EQ(stati.size(), 1);

  int anteprime = 0;
  // The hook refers to a local counter, so it is cleared with nullptr before the test ends.
  SetDosaggiAnteprima([&](plat::Report&) { ++anteprime; });
  // The seeded sprayer has no tank capacity, and the tank sheet is made for a sprayer that has
  // one.
  Exec(main(), "UPDATE ATTREZZATURE SET CAPACITA_LT = 1000 WHERE ID = 41");
  tick(w, "clbAttrezza", "0041", true);
  sim->pmStampeATR->findChild<QAction*>("miComposizioneBotte")->trigger();
  // The place sheet is previewed; without "SI CLOUD" nothing is uploaded or recorded.
  child<plat::ToggleSwitch>(w, "tsFTP")->setOn(false);
  Exec(main(), "UPDATE TRATTAMENTI_PROG SET TP_T_RAGGRUPPAMENTO = 'G1' WHERE ACCOUNT = 100");
  // The group key was written straight to the table, so the planned rows are filtered again before
  // the place sheet is asked for.
  sim->FiltraTrattProgOP();
  sim->pmStampeATR->findChild<QAction*>("miQtaLuogo")->trigger();
  SetDosaggiAnteprima(nullptr);
  // One preview for the tank sheet and one for the place sheet; the messages are shown on failure,
  // since a refused print explains itself there.
  EXPECT_EQ(anteprime, 2) << testsupport::Joined(msgs.texts());
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND PDF_QTA_LUOGO IS NOT NULL")
                .toInt(),
            0);
  // The sprayer sheet writes one row per product, not per farm: two rows, with both farms joined
  // in AZIENDA_NOMI.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 100 AND NOME_ATR = 'ATOMIZZATORE GRANDE'")
                .toInt(),
            2);
  EXPECT_EQ(Scalar(main(), "SELECT AZIENDA_NOMI FROM FITO_APPO WHERE ACCOUNT = 100 AND FITOFARMACO = 5").toString(),
            "DUE-BIS,UNO");
}

}  // namespace
