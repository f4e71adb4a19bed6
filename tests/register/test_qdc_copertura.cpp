// The coverage tab: bars per day, place and adversity, the default period,
// the hint of the nearest bar, and the tab on a database of two accounts.
#include <gtest/gtest.h>

#include <QApplication>

#include <QEnterEvent>

#include <QChartView>
#include <QDateEdit>
#include <QLabel>

#include "CFP.h"
#include "DbEdits.h"
#include "Modules.h"
#include "QdcCopertura.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include <QCheckBox>
#include <QRadioButton>

namespace {

using testsupport::Exec;

// A missing child records a failure with its name, but null is still returned. Most callers use
// the pointer at once, so the object names here must match those in the form.
template <class T>
T* c(QWidget& w, const char* name) {
  T* x = w.findChild<T*>(name);
  EXPECT_NE(x, nullptr) << name;
  return x;
}

CoperturaRiga riga(QDate d, const QString& luogo, const QString& avv, const QString& prodotto, int cop) {
  return {d, luogo, avv, prodotto, cop};
}

// The final point is added whether or not the adversity was shortened: OIDIO has exactly five
// letters and still gets it, and an empty adversity leaves the point alone.
TEST(QdcCoperturaRules, LabelTakesTenCharactersOfThePlaceAndFiveOfTheAdversity) {
  EXPECT_EQ(CoperturaEtichetta("POGGIO ALTO NORD", "PERONOSPORA"), "POGGIO ALT - PERON.");
  EXPECT_EQ(CoperturaEtichetta("VIGNA", "OIDIO"), "VIGNA - OIDIO.");
  EXPECT_EQ(CoperturaEtichetta("VIGNA", ""), "VIGNA - .");
}

// A bar ends on its day plus the coverage days, and shows when that end is not before the start of
// the period: 24 February + 10 is 5 March and counts, 23 February + 10 is 4 March and does not.
// The end of the period excludes nothing, as the row of 10 April shows.
TEST(QdcCoperturaRules, WhichTreatmentsShowInAPeriod) {
  const QDate da(2024, 3, 5), a(2024, 3, 20);
  const struct {
    const char* name;
    CoperturaRiga r;
    bool shown;
    QDate fine;
  } cases[] = {
      {"coverage reaches into the period", riga({2024, 3, 1}, "V", "P", "X", 10), true, {2024, 3, 11}},
      {"coverage ends the day the period starts", riga({2024, 2, 24}, "V", "P", "X", 10), true, {2024, 3, 5}},
      {"coverage ends before the period", riga({2024, 2, 23}, "V", "P", "X", 10), false, {}},
      {"inside the period", riga({2024, 3, 10}, "V", "P", "X", 0), true, {2024, 3, 10}},
      {"after the period's end", riga({2024, 4, 10}, "V", "P", "X", 3), true, {2024, 4, 13}},
      {"150 days or more take no part", riga({2024, 3, 10}, "V", "P", "X", 150), false, {}},
      {"149 days do", riga({2024, 3, 10}, "V", "P", "X", 149), true, {2024, 8, 6}},
  };
  for (const auto& c : cases) {
    const QList<CoperturaBarra> b = CoperturaBarre({c.r}, da, a);
    // This stops the test on a wrong count, so that b[0] is not read from an empty list.
    ASSERT_EQ(b.size(), c.shown ? 1 : 0) << c.name;
    if (c.shown) {
      EXPECT_EQ(b[0].data, c.r.data) << c.name;
      EXPECT_EQ(b[0].fine, c.fine) << c.name;
    }
  }
}

// Seven rows give four bars. The three usable products of the first group last 7, 12 and 9 days,
// so the bar takes 12 and ends on 13 March. The row of 200 days is dropped before grouping, so it
// neither stretches the bar nor appears in the hint, and RAME is named once. Bars with equal
// labels follow by day.
TEST(QdcCoperturaRules, ProductsOfOneDayPlaceAndAdversityMakeOneBar) {
  const QDate d(2024, 3, 1);
  const QList<CoperturaBarra> b = CoperturaBarre(
      {riga(d, "VIGNA", "PERONOSPORA", "RAME", 7), riga(d, "VIGNA", "PERONOSPORA", "ZOLFO", 12),
       riga(d, "VIGNA", "PERONOSPORA", "RAME", 9), riga(d, "VIGNA", "PERONOSPORA", "LUNGO", 200),
       riga(d, "VIGNA", "OIDIO", "ZOLFO", 5), riga(d, "ALTRA", "PERONOSPORA", "RAME", 7),
       riga(d.addDays(1), "VIGNA", "PERONOSPORA", "RAME", 7)},
      {2024, 3, 1}, {2024, 3, 31});
  ASSERT_EQ(b.size(), 4);
  // Ordered by label and numbered in that order.
  QStringList etichette;
  for (int i = 0; i < b.size(); ++i) {
    etichette << b[i].etichetta;
    EXPECT_EQ(b[i].prog, i);
  }
  EXPECT_EQ(etichette, (QStringList{"ALTRA - PERON.", "VIGNA - OIDIO.", "VIGNA - PERON.", "VIGNA - PERON."}));
  EXPECT_EQ(b[2].fine, QDate(2024, 3, 13));
  EXPECT_EQ(b[2].hint, "RAME,ZOLFO VIGNA - PERON.");
  EXPECT_EQ(b[3].data, QDate(2024, 3, 2));
}

// Forty names of at least 12 characters make about 500, well over the limit, so the cut also
// removes the label that normally ends the hint.
TEST(QdcCoperturaRules, HintIsCutAt260Characters) {
  QList<CoperturaRiga> righe;
  for (int i = 0; i < 40; ++i) righe << riga({2024, 3, 1}, "V", "P", "PRODOTTO N." + QString::number(i), 5);
  EXPECT_EQ(CoperturaBarre(righe, {2024, 3, 1}, {2024, 3, 2})[0].hint.size(), 260);
}

// The period runs from 5 days before the reference day to 10 days after it. An invalid last
// treatment date means there is none, and the second argument, today, takes its place.
TEST(QdcCoperturaRules, DefaultPeriodAroundTheLastTreatmentOrToday) {
  QDate da, a;
  CoperturaPeriodo({2024, 3, 1}, {2026, 1, 1}, da, a);
  EXPECT_EQ(da, QDate(2024, 2, 25));
  EXPECT_EQ(a, QDate(2024, 3, 11));
  CoperturaPeriodo({}, {2026, 1, 1}, da, a);
  EXPECT_EQ(da, QDate(2025, 12, 27));
  EXPECT_EQ(a, QDate(2026, 1, 11));
}

// Quotes and leading zeros go, a repeated place is kept once in its first position, and text that
// is not a number yields no place rather than 0.
TEST(QdcCoperturaRules, PlacesOfATreatmentList) {
  EXPECT_EQ(CoperturaLuoghi("0012"), (QList<int>{12}));
  EXPECT_EQ(CoperturaLuoghi("0012,0112"), (QList<int>{12, 112}));
  EXPECT_EQ(CoperturaLuoghi("\"0012\",\"0013\",\"0012\""), (QList<int>{12, 13}));
  EXPECT_EQ(CoperturaLuoghi(""), QList<int>{});
  EXPECT_EQ(CoperturaLuoghi("AB"), QList<int>{});
}

// The result is an index into the list. A point need not touch a bar: x 90 is 10 away from the
// second bar and 30 from the first, so the second wins. Only an empty list gives -1.
TEST(QdcCoperturaRules, NearestBar) {
  const QList<QRectF> barre = {QRectF(10, 10, 50, 10), QRectF(100, 30, 20, 10)};
  EXPECT_EQ(CoperturaBarraVicina(barre, {20, 15}), 0);
  EXPECT_EQ(CoperturaBarraVicina(barre, {90, 36}), 1);
  EXPECT_EQ(CoperturaBarraVicina(barre, {70, 12}), 0);
  EXPECT_EQ(CoperturaBarraVicina({}, {70, 12}), -1);
}

class QdcCoperturaTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // The station function is global to the program; clearing it keeps one left by another test
    // from being called here.
    SetStationChartFunction(nullptr);
    // Registration 77 has 60 days in account 200, which would win if accounts were mixed.
    // Registration 78 has a rule of 200 days next to one of 7. The long rule must be left out
    // before the largest is taken, or the product would vanish from the bars instead of counting
    // 7.
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "L", .shortName = "POGGIO"});
      seed::Add(main(), seed::Place{.id = 13 + o, .account = acc, .name = "L", .shortName = "PIANO"});
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO", .registration = 77});
      seed::Add(main(), seed::Product{.id = 6 + o, .account = acc, .code = "2", .name = "RAME", .registration = 78});
      seed::Add(main(), seed::Device{.id = 7 + o, .account = acc, .company = 1, .code = "S", .kind = "STAZIONE",
          .name = "STAZIONE", .place = 12 + o, .more = {{"ATTIVO", "TRUE"}}});
    }
    // Zolfo covers 10 days for vines, 14 for olives; account 200 gives 60.
    for (auto [id, acc, nreg, coltura, cop] : {std::tuple{1, 100, 77, 3, 10}, {2, 100, 77, 4, 14},
                                               {3, 100, 78, 3, 7}, {4, 200, 77, 53, 60}, {5, 100, 78, 4, 200}})
      seed::Add(main(), seed::ProductRule{.id = id, .account = acc, .registration = nreg, .cropType = coltura,
          .more = {{"TEMPO_DI_COPERTURA", cop}}});
  }
  // The product and place ids are stored as given, without adding the offset, so callers for
  // account 200 pass 55 and 0062 themselves.
  void tratta(int acc, QDate d, int fito, const QString& luoghi, const QString& avv) {
    seed::AddDone(main(), acc, {{"DATA", d}, {"FITOFARMACO", fito}, {"LUOGHI_IDS", luoghi}, {"AVVERSITA", avv}});
  }
};

// The last treatment of the account is on 2 March, hence 26 February to 12 March. The bar of 1
// March merges 14 days of ZOLFO, the larger of its two crops, with 7 of RAME, and so ends on 15
// March.
TEST_F(QdcCoperturaTest, BarsOfTheAccountWithTheLargestCoverageOverEveryCrop) {
  tratta(100, {2024, 3, 1}, 5, "0012", "PERONOSPORA");
  tratta(100, {2024, 3, 1}, 6, "0012", "PERONOSPORA");
  tratta(100, {2024, 3, 2}, 5, "0013", "OIDIO");
  tratta(200, {2024, 3, 1}, 55, "0062", "PERONOSPORA");
  // The shared counter other windows number their rows with is left alone.
  Exec(main(), "SET GENERATOR GEN_PROG_ID TO 42");
  QdcCopertura w;
  // Showing the tab sets the default dates, and the refresh below reads them, so this call has to
  // come first.
  w.tsAnalisiCoperturaShow();
  // The last treatment sets the default period.
  EXPECT_EQ(c<QDateEdit>(w, "dtpDaDataChart")->date(), QDate(2024, 2, 26));
  EXPECT_EQ(c<QDateEdit>(w, "dtpADataChart")->date(), QDate(2024, 3, 12));
  w.imgRefreshCopClick();
  const QList<CoperturaBarra>& b = w.dbcAvversita->barre();
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b[0].etichetta, "PIANO - OIDIO.");
  EXPECT_EQ(b[1].etichetta, "POGGIO - PERON.");
  EXPECT_EQ(b[1].fine, QDate(2024, 3, 15));
  EXPECT_EQ(b[1].hint, "ZOLFO,RAME POGGIO - PERON.");
  // The window is not shown in this test, so isVisible would be false for every child; isHidden
  // tells whether the chart itself was hidden.
  EXPECT_FALSE(w.dbcAvversita->isHidden());
  // Without a station only the coverage chart shows.
  EXPECT_TRUE(w.dbcTempUmidita->isHidden());
  // GEN_ID with a step of 0 reads the generator without moving it.
  EXPECT_EQ(testsupport::Scalar(main(), "SELECT GEN_ID(GEN_PROG_ID, 0) FROM RDB$DATABASE").toInt(), 42);
  // A chosen place narrows the bars.
  c<plat::DbLookupCombo>(w, "cbLuoghiChart")->setKeyValue(13);
  // Choosing a place redraws the bars by itself; no further refresh is needed before they are
  // read.
  w.cbLuoghiChartClick();
  ASSERT_EQ(w.dbcAvversita->barre().size(), 1);
  EXPECT_EQ(w.dbcAvversita->barre()[0].etichetta, "PIANO - OIDIO.");
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(QdcCoperturaTest, NoTreatmentHidesTheChartAndSaysSo) {
  QdcCopertura w;
  w.tsAnalisiCoperturaShow();
  EXPECT_EQ(c<QDateEdit>(w, "dtpDaDataChart")->date(), QDate::currentDate().addDays(-5));
  EXPECT_EQ(c<QDateEdit>(w, "dtpADataChart")->date(), QDate::currentDate().addDays(10));
  w.imgRefreshCopClick();
  EXPECT_EQ(msgs.last(), "Non ho trovato nessun Trattamento con questi parametri.");
  EXPECT_TRUE(w.dbcAvversita->isHidden());
}

TEST_F(QdcCoperturaTest, AStationFillsTheWeatherChartWithItsFiveDigitId) {
  tratta(100, {2024, 3, 1}, 5, "0012", "PERONOSPORA");
  // The callback copies the controls here, so they can be checked after the refresh has ended.
  StationChartControls visto;
  SetStationChartFunction([&](const StationChartControls& c) { visto = c; });
  QdcCopertura w;
  w.resize(900, 700);
  // The later isVisible checks can succeed only if the window is really shown.
  w.show();
  w.tsAnalisiCoperturaShow();
  c<plat::DbLookupCombo>(w, "cbLuoghiChart")->setKeyValue(12);
  w.cbLuoghiChartClick();
  c<plat::DbLookupCombo>(w, "cbStazioni")->setKeyValue(7);
  w.imgRefreshCopClick();
  // The callback holds a reference to the local visto, so it is removed before that variable goes
  // out of scope.
  SetStationChartFunction(nullptr);
  EXPECT_EQ(visto.idTLCF, "00007");
  EXPECT_EQ(visto.daData, QDate(2024, 2, 25));
  EXPECT_EQ(visto.dbcTempUmidita, w.dbcTempUmidita);
  EXPECT_EQ(visto.dbcPioggiaFoglia, nullptr);
  EXPECT_TRUE(w.dbcTempUmidita->isVisible());
  EXPECT_TRUE(w.dbcAvversita->isVisible());
  // The pointer entering the chart away from any bar shows no hint (it was
  // an empty square at the top left); over a bar, that bar's hint at the
  // chart's bottom left.
  {
    const QPointF away(w.dbcAvversita->width() - 2, w.dbcAvversita->height() - 2);
    // The event is built and sent by hand, so the test does not depend on where the real pointer
    // is.
    QEnterEvent enter(away, w.dbcAvversita->mapToGlobal(away), w.dbcAvversita->mapToGlobal(away));
    QApplication::sendEvent(w.dbcAvversita, &enter);
    EXPECT_FALSE(w.dbcAvversita->Panel_Hint->isVisible());
  }
  // The rectangles exist only after the bars are drawn, and index 0 relies on the single treatment
  // of this test.
  const QRectF r = w.dbcAvversita->rettangoli().at(0);
  w.dbcAvversita->mostraHint(r.center().toPoint());
  EXPECT_EQ(w.dbcAvversita->Panel_Hint->text(), "ZOLFO POGGIO - PERON.");
  EXPECT_EQ(w.dbcAvversita->Panel_Hint->x(), 5);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence the
  // + 1; the gap to the edge is 5 pixels, as on the left.
  EXPECT_EQ(w.dbcAvversita->Panel_Hint->geometry().bottom() + 1, w.dbcAvversita->height() - 5);
  // Reset: default period and sensors, no place nor station, the weather chart goes.
  c<QCheckBox>(w, "cbPioggia")->setChecked(true);
  c<QRadioButton>(w, "rbOra")->setChecked(true);
  w.imgResetACClick();
  EXPECT_FALSE(c<QCheckBox>(w, "cbPioggia")->isChecked());
  EXPECT_TRUE(c<QRadioButton>(w, "rbGiorno")->isChecked());
  EXPECT_TRUE(c<plat::DbLookupCombo>(w, "cbLuoghiChart")->keyValue().isNull());
  EXPECT_FALSE(w.dbcTempUmidita->isVisible());
}

}  // namespace
