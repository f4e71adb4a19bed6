/*
 * Opens the land browser on seeded rows of two accounts and offers shortcuts to its widgets and
 * queries. SetUp works in order: base fixture, rows, registry queries, then the form, which
 * therefore starts on open queries that already hold the rows. Account 200 repeats account 100's
 * structure with ids shifted by 50 and with far larger surfaces and lengths, so a total that mixes
 * the accounts stands out. The helpers reach the form through w, which lives from the end of SetUp
 * to the start of TearDown.
 */
#pragma once
// The land browser open on a copied database with two accounts: the fixture
// and helpers shared by the browser's tests.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QAbstractBarSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QScrollBar>
#include <QSet>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <functional>
#include <numeric>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include "ChartLook.h"
#include "DBData.h"
#include "ChartPageCheck.h"
#include "DBReport.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Filare.h"
#include "LandFixture.h"
#include "MainMenuTerreni.h"
#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "StatisticheTerreni.h"
#include "WorkSeed.h"
#include "Storage.h"

namespace main_menu_terreni_test {

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

class TerreniTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
      // Scales account 200's figures: plot 11 has an area of 1000, its twin 61 has 1000000.
      const double big = account == 100 ? 1 : 1000;
      for (int az : {1, 2})
        seed::Add(main(), seed::Company{.id = az + b, .account = account, .name = QString("AZ%1").arg(az),
                                        .shortName = QString("A%1").arg(az), .kind = "PROPRIA"});
      for (int lu : {1, 2})
        seed::Add(main(), seed::Place{.id = lu + b, .account = account, .name = QString("LUOGO%1").arg(lu),
                                      .shortName = QString("L%1").arg(lu), .code = "LU"});
      AddCrop(10 + b, account, "VITE");
      AddCrop(11 + b, account, "OLIVO");
      // estate: company, place
      const int estates[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 1, 2}};
      // Estate 3 joins company 1 to place 2, so the two filters select different sets: company 1
      // has estates 1 and 3, place 2 has estates 2 and 3.
      for (const auto& e : estates)
        seed::Add(main(), seed::Estate{.id = e[0] + b, .account = account, .code = "PO", .name = QString("P%1").arg(e[0]),
                                       .company = e[1] + b, .place = e[2] + b});
      // plot: company, place, estate, crop, cultivated, cadastral
      const double plots[][6] = {{11, 1, 1, 1, 10, 1000}, {12, 2, 2, 2, 11, 2000}, {13, 1, 2, 3, 10, 500}};
      // The cadastral surface is not in the array but computed as the cultivated one plus 500,
      // which is not scaled: 1500 for plot 11, 1000500 for plot 61.
      for (const auto& p : plots)
        seed::Add(main(), seed::Plot{.id = int(p[0]) + b, .account = account, .code = "AP",
                                     .name = QString("APZ%1").arg(p[0]), .company = int(p[1]) + b,
                                     .estate = int(p[3]) + b, .place = int(p[2]) + b, .cropType = int(p[4]) + b,
                                     .area = p[5] * big, .more = {{"SUPERFICIE_CAT", p[5] * big + 500}}});
      // row pieces: plot, master
      const int pieces[][2] = {{11, 1}, {11, 0}, {11, 1}, {12, 1}, {12, 1}, {13, 1}};
      // Row numbers run on across the plots of an account and restart for the next account, so
      // plot 12 holds rows 4 and 5.
      int n = 0;
      for (const auto& r : pieces) {
        // Finds the piece's plot to copy its company, place, estate and crop. The result is
        // dereferenced at once, so a new piece must name a plot listed above.
        const auto& p = *std::find_if(std::begin(plots), std::end(plots), [&](auto& x) { return x[0] == r[0]; });
        ++n;
        // In account 100 plot 11 adds up to 300 of length and 30 plants over its three pieces, or
        // 200 and 20 over the two masters alone.
        seed::Add(main(), seed::RowPiece{.account = account, .company = int(p[1]) + b, .place = int(p[2]) + b,
                                         .estate = int(p[3]) + b, .plot = r[0] + b, .row = n, .plotRow = n,
                                         .code = "000", .name = "F", .master = r[1], .cropType = int(p[4]) + b,
                                         .length = 100 * big, .more = {{"PIANTE", 10 * big}}});
      }
    }
    for (const char* q : {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare", "SQLTipoColtura"})
      CustomOpenQuery(data->Q(q));
    w = std::make_unique<TfrmMainMenuTerreni>();
    w->show();
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down, since it works on the data module's
    // queries.
    w.reset();
    LandTest::TearDown();
  }
  template <class T>
  T* child(const char* name) {
    auto* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  plat::DbLookupCombo* combo(const char* name) { return child<plat::DbLookupCombo>(name); }
  DbQuery& Q(const char* name) { return data->Q(name); }
  // Counts lines from 0 and gives an empty string past the last one, so a missing line shows up as
  // a failed comparison rather than a crash.
  QString line(int k) { return child<QPlainTextEdit>("mmRAppezza")->toPlainText().remove('\r').split('\n').value(k); }
  QList<int> account200() {
    // These are row counts, so they reveal rows added or removed in account 200 but not a value
    // edited in place.
    return {Count("AZIENDA", "ACCOUNT = 200"), Count("LUOGO", "ACCOUNT = 200"), Count("PODERE", "ACCOUNT = 200"),
            Count("APPEZZAMENTO", "ACCOUNT = 200"), Count("SUBFILARE", "ACCOUNT = 200"),
            Count("DOCUMENTI", "ACCOUNT = 200")};
  }
  // The registry filters act on the registry tabs; on the plan tab they filter the plan alone.
  void toRegistries() { child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsAzienda")); }
  std::unique_ptr<TfrmMainMenuTerreni> w;
};

}  // namespace main_menu_terreni_test
