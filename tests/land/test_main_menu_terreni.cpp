// The land browser over two accounts: the combos filter the shared queries,
// the summary counts the current account only, and deletions are refused
// while something names the record, or go whole with rows and documents.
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
#include "RowCheck.h"
#include "MainMenuTerreni.h"
#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "StatisticheTerreni.h"
#include "WorkSeed.h"
#include "Storage.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

const QString kBusy = "ID movimentato.\r\nEliminazione Impossibile.";

class TerreniTest : public LandTest {
 protected:
  void SetUp() override {
    LandTest::SetUp();
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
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
      for (const auto& e : estates)
        seed::Add(main(), seed::Estate{.id = e[0] + b, .account = account, .code = "PO", .name = QString("P%1").arg(e[0]),
                                       .company = e[1] + b, .place = e[2] + b});
      // plot: company, place, estate, crop, cultivated, cadastral
      const double plots[][6] = {{11, 1, 1, 1, 10, 1000}, {12, 2, 2, 2, 11, 2000}, {13, 1, 2, 3, 10, 500}};
      for (const auto& p : plots)
        seed::Add(main(), seed::Plot{.id = int(p[0]) + b, .account = account, .code = "AP",
                                     .name = QString("APZ%1").arg(p[0]), .company = int(p[1]) + b,
                                     .estate = int(p[3]) + b, .place = int(p[2]) + b, .cropType = int(p[4]) + b,
                                     .area = p[5] * big, .more = {{"SUPERFICIE_CAT", p[5] * big + 500}}});
      // row pieces: plot, master
      const int pieces[][2] = {{11, 1}, {11, 0}, {11, 1}, {12, 1}, {12, 1}, {13, 1}};
      int n = 0;
      for (const auto& r : pieces) {
        const auto& p = *std::find_if(std::begin(plots), std::end(plots), [&](auto& x) { return x[0] == r[0]; });
        ++n;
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
  QString line(int k) { return child<QPlainTextEdit>("mmRAppezza")->toPlainText().remove('\r').split('\n').value(k); }
  QList<int> account200() {
    return {Count("AZIENDA", "ACCOUNT = 200"), Count("LUOGO", "ACCOUNT = 200"), Count("PODERE", "ACCOUNT = 200"),
            Count("APPEZZAMENTO", "ACCOUNT = 200"), Count("SUBFILARE", "ACCOUNT = 200"),
            Count("DOCUMENTI", "ACCOUNT = 200")};
  }
  // The registry filters act on the registry tabs; on the plan tab they filter the plan alone.
  void toRegistries() { child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsAzienda")); }
  std::unique_ptr<TfrmMainMenuTerreni> w;
};

TEST_F(TerreniTest, OpensOnThePlanWithNoFilter) {
  EXPECT_EQ(child<QTabWidget>("pgArchivi")->currentWidget()->objectName(), "tsPianoColturale");
  for (const char* q : {"SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"}) EXPECT_FALSE(Q(q).filtered());
  EXPECT_EQ(Q("SQLAzienda").RecordCount(), 2);
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 3);
}

TEST_F(TerreniTest, ACompanyAfterAnEstateEmptiesEstateAndPlot) {
  toRegistries();
  combo("cbFilterByPodere")->setKeyValue(3);
  combo("cbFilterByAzienda")->setKeyValue(2);
  EXPECT_TRUE(combo("cbFilterByPodere")->keyValue().isNull());
  EXPECT_TRUE(combo("cbFilterByAppezzamento")->keyValue().isNull());
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 1);
  EXPECT_EQ(Q("SQLPodere").FieldByName("ID").asInteger(), 2);
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 1);
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 2);
}

TEST_F(TerreniTest, PlaceThenEstateFiltersPlotsByEstateAndShowsThePlots) {
  toRegistries();
  combo("cbFilterByLuogo")->setKeyValue(2);
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 2);
  combo("cbFilterByPodere")->setKeyValue(3);
  EXPECT_EQ(Q("SQLAppezzamento").filter(), "TRUE and PODERE=3");
  EXPECT_EQ(Q("SQLSubfilare").filter(), "TRUE and PODERE=3");
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 1);
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 1);
  EXPECT_EQ(child<QTabWidget>("pgArchivi")->currentWidget()->objectName(), "tsAppezzamento");
}

TEST_F(TerreniTest, ACropAloneLeavesEstatesUnfiltered) {
  toRegistries();
  combo("cbColtura")->setKeyValue(10);
  EXPECT_FALSE(Q("SQLPodere").filtered());
  EXPECT_EQ(Q("SQLAppezzamento").filter(), "TRUE and TIPO_COLTURA =10");
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 2);
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 4);
  // Emptying the crop with a company chosen: estates by company, plots unfiltered.
  combo("cbFilterByAzienda")->setKeyValue(1);
  combo("cbColtura")->setKeyValue(-1);
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 2);
  EXPECT_FALSE(Q("SQLAppezzamento").filtered());
}

TEST_F(TerreniTest, TabChangeAndClosingClearTheFilters) {
  toRegistries();
  auto* tabs = child<QTabWidget>("pgArchivi");
  combo("cbFilterByAzienda")->setKeyValue(1);
  ASSERT_TRUE(Q("SQLPodere").filtered());
  tabs->setCurrentWidget(child<QWidget>("tsPodere"));
  EXPECT_FALSE(Q("SQLPodere").filtered());
  EXPECT_TRUE(combo("cbFilterByAzienda")->keyValue().isNull());
  EXPECT_TRUE(combo("cbFilterByAzienda")->isVisible());
  EXPECT_FALSE(combo("cbFilterByPodere")->isVisible());
  combo("cbFilterByAzienda")->setKeyValue(1);
  w->close();
  for (const char* q : {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"})
    EXPECT_FALSE(Q(q).filtered()) << q;
}

TEST_F(TerreniTest, ShiftEscEmptiesAComboAndItsFilterFollows) {
  child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsAppezzamento"));
  // A sent key press leaves its modifiers as the application's until the
  // next plain key, and the selection of later grids reads them.
  auto press = [this](QWidget* to, Qt::KeyboardModifiers mods) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, mods);
    QApplication::sendEvent(to, &down);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &plain);
  };
  combo("cbFilterByAzienda")->setKeyValue(2);
  combo("cbColtura")->setKeyValue(10);
  ASSERT_EQ(Q("SQLAppezzamento").RecordCount(), 0);
  // Another modifier leaves the choice.
  press(combo("cbColtura"), Qt::ControlModifier);
  EXPECT_EQ(combo("cbColtura")->keyValue().toInt(), 10);
  // The crop emptied with a company chosen: estates by company, plots unfiltered.
  press(combo("cbColtura"), Qt::ShiftModifier);
  EXPECT_TRUE(combo("cbColtura")->keyValue().isNull());
  EXPECT_FALSE(Q("SQLAppezzamento").filtered());
  EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 3);
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 1);
  EXPECT_EQ(line(7), " Appezzamenti: 3");
  // The company emptied: no filter left.
  press(combo("cbFilterByAzienda"), Qt::ShiftModifier);
  EXPECT_TRUE(combo("cbFilterByAzienda")->keyValue().isNull());
  EXPECT_FALSE(Q("SQLPodere").filtered());
  EXPECT_EQ(Q("SQLPodere").RecordCount(), 3);
  EXPECT_TRUE(w->isVisible());

  // Every combo of the filter panel empties the same way.
  for (const char* name : {"cbFilterByLuogo", "cbFilterByAzienda", "cbFilterByPodere", "cbFilterByAppezzamento",
                           "cbColtura", "cbFiltraVarieta", "cbFiltraComune"}) {
    SCOPED_TRACE(name);
    combo(name)->setKeyValue(name == QString("cbFiltraComune") ? QVariant("1272") : QVariant(1));
    ASSERT_FALSE(combo(name)->keyValue().isNull());
    press(combo(name), Qt::ShiftModifier);
    EXPECT_TRUE(combo(name)->keyValue().isNull());
  }
}

TEST_F(TerreniTest, ColumnsKeepTheirShareOfTheGridAndTheWindowStateIsKept) {
  const Qt::WindowState before = FormSize;
  struct Restore {
    Qt::WindowState s;
    ~Restore() { FormSize = s; }
  } restore{before};
  auto* tabs = child<QTabWidget>("pgArchivi");
  auto widths = [](plat::DbGrid* g) {
    QList<int> ws;
    for (int c = 0; c < g->columnCount(); ++c)
      if (g->Columns(c).visible()) ws << g->Columns(c).width();
    return ws;
  };
  // Grown, the columns keep their shares and fill the grid's viewport to the
  // pixel, even those that scrolled in the narrower grid.
  auto expectScaled = [&](plat::DbGrid* g, const QList<int>& was, int from) {
    ASSERT_GT(g->width() - from, 5);
    const QList<int> now = widths(g);
    ASSERT_EQ(now.size(), was.size());
    const int room = g->viewport()->width();
    EXPECT_EQ(std::accumulate(now.begin(), now.end(), 0), room);
    const int before = std::accumulate(was.begin(), was.end(), 0);
    for (int c = 0; c < was.size(); ++c) EXPECT_NEAR(now[c], double(was[c]) * room / before, 1.0) << c;
  };
  w->resize(900, 600);
  // The grid on view follows the window.
  tabs->setCurrentWidget(child<QWidget>("tsAzienda"));
  auto* aziende = child<plat::DbGrid>("DBGAziende");
  QList<int> was = widths(aziende);
  int from = aziende->width();
  w->resize(1300, 600);
  expectScaled(aziende, was, from);
  // A grid whose tab was hidden while the window grew catches up when shown.
  w->resize(900, 600);
  tabs->setCurrentWidget(child<QWidget>("tsLuogo"));
  auto* luoghi = child<plat::DbGrid>("DBGLuogo");
  was = widths(luoghi);
  from = luoghi->width();
  tabs->setCurrentWidget(child<QWidget>("tsAzienda"));
  w->resize(1300, 600);
  EXPECT_EQ(widths(luoghi), was);
  tabs->setCurrentWidget(child<QWidget>("tsLuogo"));
  expectScaled(luoghi, was, from);

  // The platform resizes a maximized window later.
  w->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(FormSize, Qt::WindowMaximized);
  TfrmMainMenuTerreni next;
  EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
  w->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(FormSize, Qt::WindowNoState);
}

// Surfaces are whole square metres with thousands separators on every tab,
// and each tab paints its grid when it comes to view.
TEST_F(TerreniTest, SurfacesShowAsWholeSquareMetresWithThousands) {
  Exec(main(), "UPDATE AZIENDA SET SUPERFICIE_MQ = 1234567.8 WHERE ID = 1");
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_BUFFER = 1234.4 WHERE ID = 11");
  for (const char* q : {"SQLAzienda", "SQLAppezzamento"}) Q(q).Refresh();
  struct Case {
    const char *tab, *grid, *title, *shown;
  } cases[] = {{"tsAzienda", "DBGAziende", "Sup.Coltivata mq", "1.234.568"},
               {"tsAppezzamento", "DBGAppezza", "Catastale", "1.500"},
               {"tsAppezzamento", "DBGAppezza", "Coltivato", "1.000"},
               {"tsAppezzamento", "DBGAppezza", "Buffer", "1.234"},
               {"tsPodere", "DBGPodere", "Sup. Coltivata mq", "1.000"},
               {"tsLuogo", "DBGLuogo", "Sup. Coltivata mq", "2.500"}};
  for (const Case& c : cases) {
    child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>(c.tab));
    auto* g = child<plat::DbGrid>(c.grid);
    int col = -1;
    for (int i = 0; i < g->columnCount(); ++i)
      if (g->Columns(i).title() == c.title) col = i;
    ASSERT_GE(col, 0) << c.title;
    QStringList shown;
    for (int r = 0; r < g->model()->rowCount(); ++r) shown << g->model()->index(r, col).data().toString();
    EXPECT_TRUE(shown.contains(c.shown)) << c.grid << " " << c.title << ": " << shown.join('|').toStdString();
    for (const QString& t : shown) EXPECT_FALSE(t.contains(',')) << c.grid << " " << t.toStdString();
    // A tab shown after the window was laid out paints its grid.
    const QImage shot = testsupport::Painted(w.get());
    const QRect first = g->visualRect(g->model()->index(0, 0)).translated(g->viewport()->mapTo(w.get(), QPoint()));
    EXPECT_GE(testsupport::PaintedContrast(shot, first), 1.5) << c.tab;
  }
}

// At the window's opening size each list has the room for every column's
// title: the surface titles read whole and nothing scrolls sideways.
TEST_F(TerreniTest, ListsShowEveryColumnTitleWholeAtTheOpeningSize) {
  w->resize(1100, 700);
  struct Case {
    const char *tab, *grid;
  } cases[] = {{"tsAzienda", "DBGAziende"}, {"tsPodere", "DBGPodere"}, {"tsLuogo", "DBGLuogo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    testsupport::ClickTab(child<QTabWidget>("pgArchivi"), child<QWidget>(c.tab));
    QApplication::processEvents();
    auto* g = child<plat::DbGrid>(c.grid);
    for (int i = 0; i < g->columnCount(); ++i)
      if (g->Columns(i).visible())
        EXPECT_GE(g->columnWidth(i), g->horizontalHeader()->sectionSizeHint(i)) << g->Columns(i).title().toStdString();
    EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
  }
}

TEST_F(TerreniTest, ResetIconChangesPictureUnderTheMouse) {
  auto* reset = child<QToolButton>("imgResetFiltro");
  auto picture = [&] { return reset->property("pictureFile").toString(); };
  ASSERT_NE(StileIcone, StileIconeSEL);
  EXPECT_TRUE(picture().endsWith("ProgramImages/IconeProgramma/116_" + StileIcone + ".png"))
      << picture().toStdString();
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(reset, &enter);
  EXPECT_TRUE(picture().endsWith("/116_" + StileIconeSEL + ".png")) << picture().toStdString();
  QApplication::sendEvent(reset, &leave);
  EXPECT_TRUE(picture().endsWith("/116_" + StileIcone + ".png")) << picture().toStdString();
}

TEST_F(TerreniTest, SummaryCountsTheAccountOnly) {
  toRegistries();
  w->imgResetFiltroClick();
  EXPECT_EQ(line(0), "RIEPILOGO");
  EXPECT_EQ(line(4), " Aziende     : 2");
  EXPECT_EQ(line(7), " Appezzamenti: 3");
  EXPECT_EQ(line(11), " Catastale   : 5.000");
  EXPECT_EQ(line(12), " SI Coltivata: 3.500");
  EXPECT_EQ(line(13), " NO Coltivata: 1.500");
  EXPECT_EQ(line(17), " M. Filari   : 600");
  EXPECT_EQ(line(18), " N. Filari   : 5");
  EXPECT_EQ(line(19), " N. Piante   : 60");
  // A chosen plot: its own surfaces and the count of its pieces.
  combo("cbFilterByAppezzamento")->setKeyValue(11);
  EXPECT_EQ(line(11), " Catastale   : 1.500");
  EXPECT_EQ(line(12), " SI Coltivata: 1.000");
  EXPECT_EQ(line(18), " N. Filari   : 3");
  // A filter that leaves no plot.
  combo("cbFilterByAzienda")->setKeyValue(2);
  combo("cbColtura")->setKeyValue(10);
  EXPECT_EQ(line(7), " Appezzamenti: 0");
  for (int k : {11, 12, 13, 17, 18, 19}) EXPECT_TRUE(line(k).endsWith(": 0")) << line(k).toStdString();
}

// On each screen and font of the run.
class TerreniScreen : public TerreniTest {};

// The summary lines its colons up with spaces: as painted, every colon
// stands at the same place; the plot and estate tabs show the whole summary at once.
TEST_F(TerreniScreen, SummaryColonsStandInOneColumnAndThePlotAndEstateSummariesShowWhole) {
  toRegistries();
  w->resize(1400, 850);
  w->imgResetFiltroClick();
  for (const char* name : {"mmRAzienda", "mmRLocalita", "mmRPoderi", "mmRAppezza"}) {
    auto* mm = child<QPlainTextEdit>(name);
    const QFontMetricsF fm(mm->font());
    QSet<int> colons;
    for (const QString& l : mm->toPlainText().remove('\r').split('\n'))
      if (l.contains(':')) colons << qRound(fm.horizontalAdvance(l.left(l.indexOf(':'))));
    EXPECT_EQ(colons.size(), 1) << name;
  }
  for (auto [tab, memo] : {std::pair{"tsAppezzamento", "mmRAppezza"}, std::pair{"tsPodere", "mmRPoderi"}}) {
    child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>(tab));
    QCoreApplication::processEvents();
    auto* mm = child<QPlainTextEdit>(memo);
    EXPECT_FALSE(mm->verticalScrollBar()->isVisible()) << memo;
    EXPECT_EQ(mm->verticalScrollBar()->maximum(), 0) << memo;
  }
}

// Each list, at the window's opening size and maximised, shows every column
// whole with the columns filling the grid to the pixel, or scrolls sideways
// only because its columns need the room: then no column is wider than its
// title and texts. Maximised, the plots show all their columns.
TEST_F(TerreniScreen, ListsShowTheirColumnsWholeOrScrollOnlyForRoom) {
  Exec(main(), "UPDATE AZIENDA SET NOME = 'AZIENDA AGRICOLA POGGIO ALTO DI MONTALCINO' WHERE ID = 1");
  Exec(main(), "UPDATE APPEZZAMENTO SET NOME = 'VIGNA SANGIOVESE ALTA', SUPERFICIE_BUFFER = 1234"
               " WHERE ID = 11");
  for (const char* q : {"SQLAzienda", "SQLAppezzamento"}) Q(q).Refresh();
  auto* tabs = child<QTabWidget>("pgArchivi");
  struct Case {
    const char *tab, *grid;
  } cases[] = {{"tsAzienda", "DBGAziende"}, {"tsAppezzamento", "DBGAppezza"}, {"tsFilari", "DBGFilari"},
               {"tsPodere", "DBGPodere"},   {"tsLuogo", "DBGLuogo"}};
  for (const bool maximised : {false, true}) {
    if (maximised) w->showMaximized();
    QApplication::processEvents();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.tab) + (maximised ? " maximised" : " at the opening size"));
      testsupport::ClickTab(tabs, child<QWidget>(c.tab));
      QApplication::processEvents();
      auto* g = child<plat::DbGrid>(c.grid);
      const QImage shot = testsupport::Painted(w.get());
      const int room = g->viewport()->width();
      int length = 0;
      bool wider = false;
      for (int i = 0; i < g->columnCount(); ++i) {
        if (g->isColumnHidden(i)) continue;
        length += g->columnWidth(i);
        EXPECT_GE(g->columnWidth(i), g->horizontalHeader()->sectionSizeHint(i)) << g->Columns(i).title().toStdString();
        int texts = 0;
        for (int r = 0; r < g->model()->rowCount(); ++r)
          texts = std::max(texts, g->fontMetrics().horizontalAdvance(g->model()->index(r, i).data().toString()) + 8);
        // A title keeps room for the sort arrow a click on it shows.
        const int title = g->horizontalHeader()->sectionSizeHint(i) +
                          g->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, g->horizontalHeader()) + 2;
        wider = wider || g->columnWidth(i) > std::max(texts, title) + 1;
      }
      const bool scrolls = g->horizontalScrollBar()->isVisible();
      if (scrolls) {
        EXPECT_GT(length, room);
        EXPECT_FALSE(wider) << "scrolls with a column wider than its texts";
      } else {
        EXPECT_EQ(length, room);
      }
      if (maximised && QString(c.grid) == "DBGAppezza") EXPECT_FALSE(scrolls);
      // The last title reads whole where the grid is painted.
      int last = g->columnCount() - 1;
      while (last > 0 && g->isColumnHidden(last)) --last;
      if (!scrolls) {
        const QRect title(g->horizontalHeader()->sectionViewportPosition(last), 0, g->columnWidth(last),
                          g->horizontalHeader()->height());
        EXPECT_GE(testsupport::PaintedContrast(shot, title.translated(g->horizontalHeader()->viewport()->mapTo(w.get(), QPoint()))), 1.5);
      }
      for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(w.get(), false))
        if (f.widget == c.grid) ADD_FAILURE() << f.line().toStdString();
    }
  }
}

// Lists read for the browser alone are let go when it closes, whoever closes
// it; lists another window had open stay open.
TEST_F(TerreniTest, ListsReadForTheWindowAloneAreClosedWithIt) {
  w.reset();
  const QStringList lists = {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"};
  for (const QString& n : lists) Q(qPrintable(n)).Close();
  {
    TfrmMainMenuTerreni win;
    win.show();
    QApplication::processEvents();
    for (const QString& n : lists) EXPECT_TRUE(Q(qPrintable(n)).Active()) << n.toStdString();
    EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 3);
    win.close();
    for (const QString& n : lists) EXPECT_FALSE(Q(qPrintable(n)).Active()) << n.toStdString();
  }
  CustomOpenQuery(Q("SQLAzienda"));
  {
    TfrmMainMenuTerreni win;
    win.show();
    QApplication::processEvents();
    win.close();
  }
  EXPECT_TRUE(Q("SQLAzienda").Active());
  EXPECT_FALSE(Q("SQLPodere").Active());
}

TEST_F(TerreniTest, SelectionSumNeedsTheModeOn) {
  auto* grid = child<plat::DbGrid>("DBGAppezza");
  auto* label = child<QLabel>("eRiepilogoAppezzamento");
  grid->selectAll();
  w->multiSelectRow(grid, label);
  EXPECT_EQ(label->text(), "..");
  w->AttivaDisattivaSelezioneMultipla(child<QPushButton>("btnSelMultiplaAppezza"), grid, label);
  EXPECT_EQ(w->btMultiCaption, "- Selezione Multipla");
  grid->selectAll();
  w->multiSelectRow(grid, label);
  EXPECT_EQ(label->text(), "(3)Sup.Coltivata  3.500");
}

// A summary label is on screen only while it shows a sum: never its bare "..".
TEST_F(TerreniTest, TheSelectionSumLabelShowsOnlyASum) {
  for (const char* name :
       {"eRiepilogoAziende", "eRiepilogoLocalita", "eRiepilogoPodere", "eRiepilogoAppezzamento", "eRiepilogoPC"})
    EXPECT_TRUE(child<QLabel>(name)->isHidden()) << name;

  auto* tabs = child<QTabWidget>("pgArchivi");
  tabs->setCurrentWidget(child<QWidget>("tsAppezzamento"));
  QCoreApplication::processEvents();
  auto* grid = child<plat::DbGrid>("DBGAppezza");
  auto* label = child<QLabel>("eRiepilogoAppezzamento");
  auto* button = child<QPushButton>("btnSelMultiplaAppezza");
  grid->selectRow(0);
  button->click();
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(label->text().startsWith("(1)Sup.Coltivata  ")) << label->text().toStdString();
  const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(label->text().startsWith("(2)Sup.Coltivata  ")) << label->text().toStdString();
  EXPECT_TRUE(label->isVisible());
  button->click();
  EXPECT_TRUE(label->isHidden());
}

TEST_F(TerreniTest, APlotNamedByPlannedWorkStays) {
  workseed::Planned(100, {{"ID", 1}, {"APPEZZAMENTI_IDS", "0013,0011"}});
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 11));
  EXPECT_FALSE(w->deleteAppezzamento());
  EXPECT_EQ(Shown(), QStringList{kBusy});
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11"), 1);
  EXPECT_EQ(Count("SUBFILARE", "APPEZZAMENTO = 11"), 3);
}

TEST_F(TerreniTest, DeletingAPlotTakesItsRowsAndDocumentsOnYesOnly) {
  for (int account : {100, 200})
    seed::Add(main(), seed::Attachment{.account = account, .table = "APPEZZAMENTO", .record = 12, .kind = "CONTRATTO"});
  const QList<int> before200 = account200();
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(w->deleteAppezzamento());
  EXPECT_TRUE(Shown().value(0).startsWith("Cancellando \r\nL'APPEZZAMENTO APZ12\r\n")) << Shown().value(0).toStdString();
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 12"), 1);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND APPEZZAMENTO = 12"), 2);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 1);

  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(w->deleteAppezzamento());
  EXPECT_FALSE(Q("SQLAppezzamento").Locate("ID", 12));
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND ID = 12"), 0);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND APPEZZAMENTO = 12"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100"), 4);
  EXPECT_EQ(account200(), before200);
}

TEST_F(TerreniTest, RecordsWithDependantsStay) {
  struct Case {
    const char* name;
    const char* query;
    int id;
    bool (TfrmMainMenuTerreni::*remove)();
    const char* table;
    std::function<void()> use;  // the only thing naming a record with no land
  };
  const Case cases[] = {
      {"company with estates", "SQLAzienda", 1, &TfrmMainMenuTerreni::deleteAzienda, "AZIENDA"},
      {"place with estates", "SQLLuogo", 2, &TfrmMainMenuTerreni::deleteLuogo, "LUOGO"},
      {"estate with plots", "SQLPodere", 3, &TfrmMainMenuTerreni::deletePodere, "PODERE"},
      {"company with a device only", "SQLAzienda", 3, &TfrmMainMenuTerreni::deleteAzienda, "AZIENDA",
       [&] { seed::Add(main(), seed::Device{.id = 1, .company = 3, .code = "HUB0001"}); }},
      {"company with a machine only", "SQLAzienda", 4, &TfrmMainMenuTerreni::deleteAzienda, "AZIENDA",
       [&] { seed::Add(main(), seed::Equipment{.id = 1, .company = 4, .code = "TRA0001", .name = "T"}); }},
      {"place with a device only", "SQLLuogo", 3, &TfrmMainMenuTerreni::deleteLuogo, "LUOGO",
       [&] { seed::Add(main(), seed::Device{.id = 2, .company = 1, .code = "HUB0002", .place = 3}); }}};
  for (int az : {3, 4})
    seed::Add(main(), seed::Company{.id = az, .name = "SOLA", .shortName = "SOLA", .kind = "PROPRIA"});
  seed::Add(main(), seed::Place{.id = 3, .name = "SOLO", .shortName = "SOLO", .code = "LU"});
  for (const Case& c : cases)
    if (c.use) c.use();
  for (const char* q : {"SQLAzienda", "SQLLuogo"}) Q(q).Refresh();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgs.clear();
    ASSERT_TRUE(Q(c.query).Locate("ID", c.id));
    EXPECT_FALSE((w.get()->*c.remove)());
    EXPECT_EQ(Shown(), QStringList{kBusy});
    EXPECT_EQ(Count(c.table, QString("ACCOUNT = 100 AND ID = %1").arg(c.id)), 1);
  }
}

// A company, place or estate that nothing names goes after yes through its
// owner: exactly that row is gone, as another connection reads it, and the
// row of account 200 under the same name stays.
TEST_F(TerreniTest, AnUnusedRecordGoesAloneThroughItsOwner) {
  seed::Add(main(), seed::Company{.id = 9, .name = "SOLA", .shortName = "SOLA", .kind = "PROPRIA"});
  seed::Add(main(), seed::Company{.id = 59, .account = 200, .name = "SOLA", .shortName = "SOLA", .kind = "PROPRIA"});
  seed::Add(main(), seed::Place{.id = 9, .name = "SOLO", .shortName = "SOLO", .code = "LU"});
  seed::Add(main(), seed::Place{.id = 59, .account = 200, .name = "SOLO", .shortName = "SOLO", .code = "LU"});
  seed::Add(main(), seed::Estate{.id = 9, .code = "PO", .name = "VUOTO", .company = 1, .place = 1});
  seed::Add(main(), seed::Estate{.id = 59, .account = 200, .code = "PO", .name = "VUOTO", .company = 51, .place = 51});
  const struct {
    const char* query;
    const char* table;
    bool (TfrmMainMenuTerreni::*remove)();
  } cases[] = {{"SQLAzienda", "AZIENDA", &TfrmMainMenuTerreni::deleteAzienda},
               {"SQLLuogo", "LUOGO", &TfrmMainMenuTerreni::deleteLuogo},
               {"SQLPodere", "PODERE", &TfrmMainMenuTerreni::deletePodere}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Q(c.query).Refresh();
    ASSERT_TRUE(Q(c.query).Locate("ID", 9));
    const QStringList before = Committed(c.table);
    msgs.dialogAnswers = {plat::mbYes};
    EXPECT_TRUE((w.get()->*c.remove)());
    const QStringList gone = Changed(Committed(c.table), before);
    ASSERT_EQ(gone.size(), 1) << gone.join('\n').toStdString();
    EXPECT_TRUE(gone[0].startsWith("ID=9|ACCOUNT=100|")) << gone[0].toStdString();
    EXPECT_EQ(Committed(c.table).size(), before.size() - 1);
    EXPECT_FALSE(Q(c.query).Locate("ID", 9));
  }
}

TEST_F(TerreniTest, AnEmptyEstateGoesAfterYes) {
  seed::Add(main(), seed::Estate{.id = 9, .code = "PO", .name = "VUOTO", .company = 1, .place = 1});
  seed::Add(main(), seed::Estate{.id = 59, .account = 200, .code = "PO", .name = "VUOTO", .company = 51, .place = 51});
  Q("SQLPodere").Refresh();
  ASSERT_TRUE(Q("SQLPodere").Locate("ID", 9));
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(w->deletePodere());
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 100 AND ID = 9"), 0);
  EXPECT_EQ(Count("PODERE", "ACCOUNT = 200 AND ID = 59"), 1);
}

}  // namespace

namespace {

TEST_F(TerreniTest, NameBoxesShowTheCurrentRowOfEachTab) {
  struct Case {
    const char* query;
    int id;
    QList<QPair<const char*, QString>> boxes;
  };
  const Case cases[] = {
      {"SQLAzienda", 2, {{"NOME_AZ", "AZ2"}}},
      {"SQLLuogo", 2, {{"NOME_LU", "LUOGO2"}}},
      {"SQLPodere", 3, {{"NOME_PO", "P3"}, {"LUOGO_NOME_PO", "LUOGO2"}, {"AZIENDA_NOME_PO", "A1"}}},
      {"SQLAppezzamento",
       13,
       {{"NOME_APZ", "APZ13"}, {"LUOGO_NOME_APZ", "LUOGO2"}, {"PODERE_NOME_APZ", "P3"}, {"AZIENDA_NOME_APZ", "A1"}}},
      {"SQLAppezzamento",
       12,
       {{"NOME_APZ", "APZ12"}, {"LUOGO_NOME_APZ", "LUOGO2"}, {"PODERE_NOME_APZ", "P2"}, {"AZIENDA_NOME_APZ", "A2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.query).arg(c.id).toStdString());
    ASSERT_TRUE(Q(c.query).Locate("ID", c.id));
    for (const auto& [box, text] : c.boxes) {
      auto* e = child<plat::DbEdit>(box);
      EXPECT_EQ(e->text(), text) << box;
      EXPECT_TRUE(e->isReadOnly()) << box;
    }
  }
}

TEST_F(TerreniTest, PicturesFollowTheRowClickedOrReachedByTheArrowKeys) {
  SetProgramFolder(dir.filePath("Programma"));
  struct Restore {
    ~Restore() { SetProgramFolder({}); }
  } restore;
  // Only LUOGO1 has its picture in the cache.
  const QString path = getFileNameEPathImgDB(100, "LUOGO", 0, 1, "png", "IMG1");
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(path, "PNG"));

  auto* tabs = child<QTabWidget>("pgArchivi");
  tabs->setCurrentWidget(child<QWidget>("tsLuogo"));
  auto* grid = child<plat::DbGrid>("DBGLuogo");
  auto* pic = child<QLabel>("imgLocalita");
  DbQuery& q = Q("SQLLuogo");
  auto release = [&](Qt::Key key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(grid, &e);
  };
  struct Step {
    int place;
    std::function<void()> act;
    bool shown;
  };
  const Step steps[] = {
      {1, [&] { emit grid->clicked(grid->model()->index(grid->currentIndex().row(), 0)); }, true},
      {2, [&] { release(Qt::Key_Down); }, false},
      {1, [&] { release(Qt::Key_Up); }, true},
      {2, [&] { release(Qt::Key_Left); }, true},  // other keys leave the picture
      {2, [&] { emit grid->clicked(grid->model()->index(grid->currentIndex().row(), 0)); }, false},
  };
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(k++);
    ASSERT_TRUE(q.Locate("ID", s.place));
    s.act();
    EXPECT_EQ(!pic->pixmap().isNull(), s.shown);
  }
  // A move of the place navigator clears it.
  ASSERT_TRUE(q.Locate("ID", 1));
  release(Qt::Key_Down);
  ASSERT_FALSE(pic->pixmap().isNull());
  child<plat::DbNavigator>("dbNavLuogo")->BtnClick(plat::DbNavigator::nbLast);
  EXPECT_TRUE(pic->pixmap().isNull());
}

TEST_F(TerreniTest, ImportFromTheBrowserAsksFileAndConfirmation) {
  const QString file = dir.filePath("registro_i12.csv");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("");
  f.close();
  msgs.files = {file};
  msgs.dialogAnswers = {plat::mbNo};
  w->findChild<QToolButton*>("imgImportaPC")->click();
  EXPECT_EQ(msgs.last(), "Vuoi importare il Piano Colturale Selezionato ?\r\nregistro_i12.csv");
  msgs.clear();
  msgs.files = {file};
  msgs.dialogAnswers = {plat::mbYes};
  w->findChild<QToolButton*>("imgImportaPC")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Il file selezionato è vuoto."));
}

}  // namespace

namespace {

// The plan tab over two accounts: rows of two groups, one row without a group,
// one inactive row; account 200 has a row in the same municipality.
class TerreniPlanTest : public TerreniTest {
 protected:
  void SetUp() override {
    TerreniTest::SetUp();
    for (int account : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = account});
    seed::Add(main(), seed::Variety{.id = 700, .name = "NEBBIOLO", .cropType = 10, .more = {{"CODICE_NAZIONALE", "123"}}});
    // id, account, group, company, municipality, variety, plot, active, surface
    const QVariantList rows[] = {{1, 100, "G2", 1, 1272, 123, 11, "TRUE", 100},
                                 {2, 100, "G1", 2, 1272, QVariant(), QVariant(), "FALSE", 200},
                                 {3, 100, "G2", 1, 5000, 123, 11, "TRUE", 300},
                                 {4, 100, QVariant(), 2, 5000, QVariant(), QVariant(), QVariant(), 400},
                                 {51, 200, "G9", 51, 1272, 123, 61, "TRUE", 5000}};
    for (const QVariantList& r : rows)
      Exec(main(),
           "INSERT INTO PIANO_COLTURALE (ID, ACCOUNT, CODICE, RAGGRUPPAMENTO, AZIENDA, COD_ISTAT, NOME_COMUNE,"
           " COD_NAZIONALE_COMUNE, SIGLA_PROV, NOME, VARIETA_NAZIONALE_COLTURA, APPEZZAMENTO, ATTIVO,"
           " SUPERFICIE_VITATA) VALUES (?, ?, ?, ?, ?, ?, ?, 'Z999', 'XX', ?, ?, ?, ?, ?)",
           {r[0], r[1], QString("C%1").arg(r[0].toInt()), r[2], r[3], r[4],
            r[4].toInt() == 1272 ? "ALBA" : "BRA", QString("RIGA%1").arg(r[0].toInt()), r[5], r[6], r[7], r[8]});
    CustomOpenQuery(Q("SQLVarietaColtura"));
    Q("SQLVarietaColtura").Refresh();
    Q("SQLPianoColturale").Refresh();
    // The municipalities combo is read when the window is made.
    w = std::make_unique<TfrmMainMenuTerreni>();
    w->show();
  }
  QList<int> planIds() {
    QList<int> ids;
    DbQuery& pc = Q("SQLPianoColturale");
    for (pc.First(); !pc.Eof(); pc.Next()) ids << pc.FieldByName("ID").asInteger();
    return ids;
  }
};

TEST_F(TerreniPlanTest, ListsTheAccountRowsByGroupWithTheirNames) {
  DbQuery& pc = Q("SQLPianoColturale");
  EXPECT_EQ(child<plat::DbGrid>("dbgPC")->model()->rowCount(), 4);
  // Rows without a group come first, as the database orders empty keys.
  EXPECT_EQ(planIds(), (QList<int>{4, 2, 1, 3}));
  ASSERT_TRUE(pc.Locate("ID", 1));
  EXPECT_EQ(pc.FieldByName("AZIENDA_NOME").asString(), "A1");
  EXPECT_EQ(pc.FieldByName("APPEZZA_NOME").asString(), "APZ11");
  EXPECT_DOUBLE_EQ(pc.aggregateValue("SUM_SUPERFICIE_VITATA").toDouble(), 1000);
}

// The plan's navigator hands its rows to their owner: a deletion after
// another user's change is refused with the owner's message and keeps that
// change, then takes exactly its row; a value past its column that reaches
// the row is refused with nothing written; account 200's row stays.
TEST_F(TerreniPlanTest, TheNavigatorWritesOnlyOverWhatTheListRead) {
  DbQuery& pc = Q("SQLPianoColturale");
  auto* del = child<plat::DbNavigator>("dbNavPC");
  ASSERT_TRUE(pc.Locate("ID", 1));
  pc.Edit();
  pc.FieldByName("SUPERFICIE_VITATA").setValue(1e9);
  EXPECT_THROW(pc.Post(), plat::ValueRangeError);
  pc.Cancel();
  const QStringList before = Committed("PIANO_COLTURALE");

  ASSERT_TRUE(pc.Locate("ID", 3));
  Exec(other(), "UPDATE PIANO_COLTURALE SET NOME = 'ALTRO PC' WHERE ID = 3");
  msgs.dialogAnswers << plat::mbYes;
  del->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting).toStdString());
  const QStringList changed = Changed(before, Committed("PIANO_COLTURALE"));
  ASSERT_EQ(changed.size(), 1);
  EXPECT_TRUE(changed.first().startsWith("ACCOUNT=100|ID=3|")) << changed.first().toStdString();
  EXPECT_TRUE(changed.first().contains("|NOME=ALTRO PC|")) << changed.first().toStdString();

  pc.Refresh();
  ASSERT_TRUE(pc.Locate("ID", 3));
  msgs.dialogAnswers << plat::mbYes;
  del->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(planIds(), (QList<int>{4, 2, 1}));
  QStringList left = before;
  left.removeIf([](const QString& r) { return r.startsWith("ACCOUNT=100|ID=3|"); });
  EXPECT_EQ(Committed("PIANO_COLTURALE"), left);
}

TEST_F(TerreniPlanTest, CombosFilterThePlan) {
  struct Case {
    const char* combo;
    QVariant key;
    QString filter;
    QList<int> ids;
  };
  const Case cases[] = {
      {"cbFiltraComune", 1272, "TRUE  and COD_ISTAT =1272", {2, 1}},
      {"cbFilterByAzienda", 1, "TRUE  and AZIENDA=1", {1, 3}},
      {"cbFiltraVarieta", "123", "TRUE  and VARIETA_NAZIONALE_COLTURA =123", {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    combo(c.combo)->setKeyValue(c.key);
    EXPECT_EQ(Q("SQLPianoColturale").filter(), c.filter);
    EXPECT_TRUE(Q("SQLPianoColturale").filtered());
    EXPECT_EQ(planIds(), c.ids);
    child<QToolButton>("imgResetFiltro")->click();
    EXPECT_FALSE(Q("SQLPianoColturale").filtered());
    EXPECT_EQ(planIds().size(), 4);
  }
}

TEST_F(TerreniPlanTest, PlanFilterOutlivesTheBrowser) {
  combo("cbFiltraComune")->setKeyValue(5000);
  w->close();
  EXPECT_TRUE(Q("SQLPianoColturale").filtered());
  EXPECT_EQ(planIds(), (QList<int>{4, 3}));
  for (const char* q : {"SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"}) EXPECT_FALSE(Q(q).filtered());
}

TEST_F(TerreniPlanTest, GroupColoursOnePerGroupOfTheList) {
  child<QToolButton>("imgEvidenziaPC")->click();
  EXPECT_EQ(w->slPCRag, (QStringList{"G1", "G2"}));
  ASSERT_EQ(w->AColors.size(), 2);
  for (const QColor& c : w->AColors) EXPECT_TRUE(c.isValid());
  // The scan leaves the current row where it was.
  DbQuery& pc = Q("SQLPianoColturale");
  ASSERT_TRUE(pc.Locate("ID", 3));
  child<QToolButton>("imgEvidenziaPC")->click();
  EXPECT_EQ(pc.FieldByName("ID").asInteger(), 3);
  // A filtered list colours its own groups; an empty one keeps the last ones.
  combo("cbFiltraComune")->setKeyValue(5000);
  child<QToolButton>("imgEvidenziaPC")->click();
  EXPECT_EQ(w->slPCRag, QStringList{"G2"});
  EXPECT_EQ(w->AColors.size(), 1);
  pc.setFilter("ID = 999");
  child<QToolButton>("imgEvidenziaPC")->click();
  EXPECT_EQ(w->slPCRag, QStringList{"G2"});
}

TEST_F(TerreniPlanTest, NavigatorMovesTheNameBoxesAlongThePlan) {
  auto* nav = child<plat::DbNavigator>("dbNavPC");
  auto names = [&] {
    QStringList out;
    for (const char* box : {"APPEZZA_NOME", "AZIENDA_NOME", "NOME_COMUNE"}) out << child<plat::DbEdit>(box)->text();
    return out;
  };
  // Rows in list order: id, plot, company, municipality.
  struct Row {
    int id;
    QStringList names;
  };
  const Row rows[] = {{4, {"", "A2", "BRA"}}, {2, {"", "A2", "ALBA"}}, {1, {"APZ11", "A1", "ALBA"}},
                      {3, {"APZ11", "A1", "BRA"}}};
  nav->BtnClick(plat::DbNavigator::nbFirst);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(Q("SQLPianoColturale").FieldByName("ID").asInteger(), r.id);
    EXPECT_EQ(names(), r.names);
    nav->BtnClick(plat::DbNavigator::nbNext);
  }
  nav->BtnClick(plat::DbNavigator::nbPrior);
  EXPECT_EQ(names(), rows[2].names);
  for (plat::DbEdit* e : w->findChildren<plat::DbEdit*>())
    if (QStringList{"APPEZZA_NOME", "AZIENDA_NOME", "NOME_COMUNE"}.contains(e->objectName()))
      EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
}

TEST_F(TerreniPlanTest, NavigatorDeletesOnePlanRowAfterItsQuestion) {
  auto* nav = child<plat::DbNavigator>("dbNavPC");
  DbQuery& pc = Q("SQLPianoColturale");
  ASSERT_TRUE(pc.Locate("ID", 1));
  msgs.dialogAnswers = {plat::mbNo};
  nav->BtnClick(plat::DbNavigator::nbDelete);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(msgs.log[0].kind, "dialog");
  EXPECT_EQ(Count("PIANO_COLTURALE", "ID = 1"), 1);
  EXPECT_EQ(planIds().size(), 4);

  ASSERT_TRUE(pc.Locate("ID", 1));
  msgs.dialogAnswers = {plat::mbYes};
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(Count("PIANO_COLTURALE", "ID = 1"), 0);
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 100"), 3);
  EXPECT_EQ(Count("PIANO_COLTURALE", "ACCOUNT = 200"), 1);
  // The boxes follow the row that takes its place.
  EXPECT_EQ(child<plat::DbEdit>("NOME_COMUNE")->text(), pc.FieldByName("NOME_COMUNE").asString());
  EXPECT_EQ(planIds(), (QList<int>{4, 2, 3}));
}

TEST_F(TerreniPlanTest, OnThePlanTabTheFiltersNarrowThePlanAndStayThere) {
  auto* tabs = child<QTabWidget>("pgArchivi");
  ASSERT_EQ(tabs->currentWidget()->objectName(), "tsPianoColturale");
  combo("cbFilterByAzienda")->setKeyValue(2);
  EXPECT_EQ(planIds(), (QList<int>{4, 2}));
  combo("cbFilterByPodere")->setKeyValue(3);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "tsPianoColturale");
  EXPECT_EQ(Q("SQLPianoColturale").filter(), "TRUE  and AZIENDA=2 and PODERE=3");
  // The registry lists are left as they were.
  for (const char* q : {"SQLPodere", "SQLAppezzamento", "SQLSubfilare"}) EXPECT_FALSE(Q(q).filtered()) << q;
  combo("cbFilterByPodere")->setKeyValue({});
  EXPECT_EQ(planIds(), (QList<int>{4, 2}));
}

// The plan opens with every text whole and its columns ending at the grid's
// right edge: no column far wider than its values while another is cut.
TEST_F(TerreniPlanTest, ThePlanColumnsShowTheirTextsWholeAndFillTheGrid) {
  auto* grid = child<plat::DbGrid>("dbgPC");
  ASSERT_TRUE(grid->isVisible());
  ASSERT_GT(grid->model()->rowCount(), 2);
  if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
    w->grab().save(keep + "/terreni-piano.png");
  const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  QStringList cut;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      const QString text = grid->model()->index(r, c).data().toString();
      if (grid->isColumnHidden(c) || text.isEmpty()) continue;
      if (grid->fontMetrics().horizontalAdvance(text) + margin > grid->columnWidth(c))
        cut << QString("%1 (%2 px)").arg(text).arg(grid->columnWidth(c));
    }
  EXPECT_EQ(cut.join(", ").toStdString(), "");
  EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
  // A wider window leaves no band at the right either.
  w->resize(w->width() + 300, w->height());
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
}

// The sum follows the rows chosen with the mouse, read when the button is released.
TEST_F(TerreniPlanTest, TheSelectionSumFollowsTheMouse) {
  auto* grid = child<plat::DbGrid>("dbgPC");
  auto* sum = child<QLabel>("eRiepilogoPC");
  child<QToolButton>("imgSelezioneMultiPC")->click();
  auto click = [&](int row, Qt::KeyboardModifiers mods) {
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
      QApplication::sendEvent(grid->viewport(), &e);
    }
    QCoreApplication::processEvents();
  };
  click(0, Qt::NoModifier);
  EXPECT_EQ(sum->text(), "(1)Sup.Coltivata  400");
  click(1, Qt::ControlModifier);
  EXPECT_EQ(sum->text(), "(2)Sup.Coltivata  600");
  click(0, Qt::ControlModifier);
  EXPECT_EQ(sum->text(), "(1)Sup.Coltivata  200");
}

TEST_F(TerreniPlanTest, SelectionModeSumsTheChosenRows) {
  auto* grid = child<plat::DbGrid>("dbgPC");
  auto* sum = child<QLabel>("eRiepilogoPC");
  child<QToolButton>("imgSelezioneMultiPC")->click();
  EXPECT_TRUE(w->multiSelPC);
  EXPECT_FALSE(child<QLabel>("lbMPPC")->isHidden());
  grid->selectRow(0);
  grid->selectionModel()->select(grid->model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w->multiSelectRow(grid, sum);
  EXPECT_EQ(sum->text(), "(2)Sup.Coltivata  600");
  EXPECT_TRUE(sum->isVisible());
  child<QToolButton>("imgSelezioneMultiPC")->click();
  EXPECT_EQ(sum->text(), "...");
  EXPECT_TRUE(sum->isHidden());
  EXPECT_TRUE(child<QLabel>("lbMPPC")->isHidden());
}

}  // namespace

namespace {

// The statistics tab and the prints over the two accounts of the fixture.
class TerreniStatsTest : public TerreniTest {
 protected:
  void SetUp() override {
    TerreniTest::SetUp();
    workDir = QDir::currentPath();
    view = child<QChartView>("dbcStatistiche");
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    TerreniTest::TearDown();
  }
  void toStats() { child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsStatistiche")); }
  QList<QPair<QString, double>> bars() {
    QList<QPair<QString, double>> out;
    // A bar per category, whichever set (colour) and series (axis) draws it.
    auto* x = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    if (!x) return out;
    for (int i = 0; i < x->count(); ++i) {
      double v = 0;
      for (QAbstractSeries* series : view->chart()->series())
        if (auto* s = qobject_cast<QAbstractBarSeries*>(series))
          for (const QBarSet* set : s->barSets()) v += i < set->count() ? set->at(i) : 0;
      out.append({name(x->categories().value(i)), v});
    }
    return out;
  }
  // A category without the value a short bar writes beside it: "N. filari (5)".
  static QString name(const QString& category) {
    return QString(category).remove(QRegularExpression(" \\([0-9.]+\\)$"));
  }
  static QList<QPair<QString, double>> global(const QList<double>& v) {
    const QStringList names = {"Catastale m²", "Coltivata m²", "N. filari", "Filari m",
                               "N. piante",    "N. testate",   "N. pali",   "N. tondini"};
    QList<QPair<QString, double>> out;
    for (int i = 0; i < names.size(); ++i) out.append({names[i], v.value(i)});
    return out;
  }
  QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  QString workDir;
  QChartView* view = nullptr;
};

TEST_F(TerreniStatsTest, GlobalChartFollowsTheCombos) {
  toStats();
  EXPECT_TRUE(w->fgChart);
  // The first showing draws the global chart; a click draws it again.
  EXPECT_TRUE(child<QRadioButton>("rbGlobale")->isChecked());
  child<QRadioButton>("rbGlobale")->click();
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(child<QWidget>("pnlFiltri")->isHidden());
  EXPECT_EQ(bars(), global({5000, 3500, 5, 600, 60, 0, 0, 0}));
  // As drawn: two lines, and the runs of spaces between the filters kept.
  EXPECT_EQ(ShownChartTitle(view->chart()),
            "RIEPILOGO TERRENI\n   LUOGO :   TUTTI   AZIENDE :   TUTTE   PODERE :   TUTTI   APPEZZAMENTO :   TUTTI"
            "   COLTURA :   TUTTE");
  // A plot: its surfaces, its rows; the land lists are not filtered.
  combo("cbFilterByAppezzamento")->setKeyValue(11);
  EXPECT_EQ(bars(), global({1500, 1000, 2, 300, 30, 0, 0, 0}));
  EXPECT_TRUE(ShownChartTitle(view->chart()).contains("   APPEZZAMENTO :   APZ11"));
  EXPECT_FALSE(Q("SQLSubfilare").filtered());
  // A crop and a company.
  child<QToolButton>("imgResetFiltro")->click();
  EXPECT_EQ(bars(), global({5000, 3500, 5, 600, 60, 0, 0, 0}));
  combo("cbColtura")->setKeyValue(10);
  combo("cbFilterByAzienda")->setKeyValue(1);
  EXPECT_EQ(bars(), global({2500, 1500, 3, 400, 40, 0, 0, 0}));
}

// Surfaces of thousands of m² beside a handful of rows: every bar still stands
// clear of the axis, the surfaces read on the left and the counts on the right.
TEST_F(TerreniStatsTest, EveryGlobalBarIsTallEnoughToSee) {
  w->resize(1100, 710);
  QCoreApplication::processEvents();
  testsupport::ClickTab(child<QTabWidget>("pgArchivi"), child<QWidget>("tsStatistiche"));
  ASSERT_TRUE(view->isVisible());
  QChart* ch = view->chart();
  QMap<QString, double> heights;
  QMap<QString, Qt::Alignment> side;
  for (QAbstractSeries* series : ch->series()) {
    auto* s = qobject_cast<QAbstractBarSeries*>(series);
    ASSERT_NE(s, nullptr);
    const auto* x = qobject_cast<QBarCategoryAxis*>(ch->axes(Qt::Horizontal).value(0));
    for (int i = 0; i < x->count(); ++i) {
      double v = 0;
      for (const QBarSet* set : s->barSets()) v += i < set->count() ? set->at(i) : 0;
      if (v == 0) continue;
      heights[name(x->at(i))] = ch->mapToPosition({double(i), 0}, s).y() - ch->mapToPosition({double(i), v}, s).y();
      for (QAbstractAxis* a : s->attachedAxes())
        if (a->orientation() == Qt::Vertical) side[name(x->at(i))] = a->alignment();
    }
  }
  EXPECT_EQ(heights.keys(), (QStringList{"Catastale m²", "Coltivata m²", "Filari m", "N. filari", "N. piante"}));
  for (auto it = heights.cbegin(); it != heights.cend(); ++it)
    EXPECT_GE(it.value(), 2) << it.key().toStdString();  // 5 rows beside 5000 m² had a third of a pixel
  EXPECT_EQ(side.value("Catastale m²"), Qt::AlignLeft);
  EXPECT_EQ(side.value("Coltivata m²"), Qt::AlignLeft);
  EXPECT_EQ(side.value("N. filari"), Qt::AlignRight);
  EXPECT_EQ(side.value("N. piante"), Qt::AlignRight);
  // Each axis says what it measures; the 5 rows, a bar too short to hold its
  // value, say it beside their name and draw no label over the plot.
  QMap<int, QString> titles;
  for (QAbstractAxis* a : ch->axes(Qt::Vertical)) titles[int(a->alignment())] = a->titleText();
  EXPECT_EQ(titles.value(Qt::AlignLeft), "Superfici (m²)");
  EXPECT_EQ(titles.value(Qt::AlignRight), "Filari: numero e metri");
  auto* categories = qobject_cast<QBarCategoryAxis*>(ch->axes(Qt::Horizontal).value(0));
  EXPECT_TRUE(categories->categories().contains("N. filari (5)")) << categories->categories().join('|').toStdString();
  EXPECT_TRUE(categories->categories().contains("Catastale m²"));
  for (QAbstractSeries* series : ch->series())
    for (QBarSet* set : qobject_cast<QAbstractBarSeries*>(series)->barSets())
      if (set->label() == "N. filari") EXPECT_EQ(set->labelColor().alpha(), 0);
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) w->grab().save(keep + "/terreni-globale.png");
}

// A person clicking the tab sees the global chart at once, its bars in view,
// the radios on top and each filter caption just above its combo; shown
// again, the page keeps the statistic chosen last.
TEST_F(TerreniStatsTest, TheTabClickedFirstDrawsTheGlobalChart) {
  Exec(main(), "INSERT INTO CHART_APPO (ID, ACCOUNT, NOMECH, LEVELCH, DATA_INIZIO) VALUES (1, 200, 'ALTRO', 7, ?)",
       {QDate::currentDate()});
  w->resize(1100, 710);
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->isHidden());
  auto* tabs = child<QTabWidget>("pgArchivi");
  auto* page = child<QWidget>("tsStatistiche");
  testsupport::ClickTab(tabs, page);
  ASSERT_TRUE(view->isVisible());
  EXPECT_TRUE(child<QRadioButton>("rbGlobale")->isChecked());
  EXPECT_EQ(bars(), global({5000, 3500, 5, 600, 60, 0, 0, 0}));
  EXPECT_EQ(testsupport::BarsInView(view), 5);
  EXPECT_LT(child<QRadioButton>("rbGlobale")->mapTo(page, QPoint(0, 0)).y(), 60);
  const QList<QPair<const char*, const char*>> captions = {{"lbLuogo", "cbFilterByLuogo"},
                                                           {"lbAzienda", "cbFilterByAzienda"},
                                                           {"lbPodere", "cbFilterByPodere"},
                                                           {"lbAppezzamento", "cbFilterByAppezzamento"},
                                                           {"lbColtura", "cbColtura"}};
  for (const auto& [label, field] : captions) {
    ASSERT_TRUE(child<QWidget>(field)->isVisible()) << field;
    EXPECT_LE(testsupport::CaptionGap(child<QWidget>(label), child<QWidget>(field)), 8) << label;
  }
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 200 AND NOMECH = 'ALTRO' AND LEVELCH = 7")
                .toInt(), 1);
  child<QRadioButton>("rbSuperfici")->click();
  testsupport::ClickTab(tabs, child<QWidget>("tsPodere"));
  testsupport::ClickTab(tabs, page);
  EXPECT_TRUE(child<QRadioButton>("rbSuperfici")->isChecked());
  EXPECT_EQ(ShownChartTitle(view->chart()), "RIEPILOGO SUPERFICI MQ");
  EXPECT_TRUE(child<QWidget>("pnlFiltri")->isHidden());
}

TEST_F(TerreniStatsTest, AnAccountWithoutPlotsHasEightZeroBars) {
  EXPECT_EQ(terreni::GlobalBars(300, {}).size(), 8);
  for (const ChartBar& b : terreni::GlobalBars(300, {})) EXPECT_EQ(b.value, 0) << b.label.toStdString();
  EXPECT_EQ(terreni::GlobalBars(300, {}).last().prog, 8);
}

TEST_F(TerreniStatsTest, EstateChartsHideTheFiltersAndLeavingShowsThem) {
  toStats();
  child<QRadioButton>("rbSuperfici")->click();
  EXPECT_TRUE(child<QWidget>("pnlFiltri")->isHidden());
  EXPECT_EQ(bars(), (QList<QPair<QString, double>>{{"P1", 1000}, {"P2", 2000}, {"P3", 500}}));
  EXPECT_EQ(ShownChartTitle(view->chart()), "RIEPILOGO SUPERFICI MQ");
  child<QRadioButton>("rbFilari")->click();
  EXPECT_EQ(bars(), (QList<QPair<QString, double>>{{"P1", 300}, {"P2", 200}, {"P3", 100}}));
  child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsPodere"));
  EXPECT_FALSE(w->fgChart);
  EXPECT_FALSE(child<QWidget>("pnlFiltri")->isHidden());
  EXPECT_FALSE(child<QWidget>("imgStampa")->isHidden());
}

TEST_F(TerreniStatsTest, SurfacesListPrintsPlotsAboveTenSquareMetresWithAVariety) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    seed::Add(main(), seed::Variety{.id = 800 + b, .account = account, .name = account == 100 ? "NEBBIOLO" : "ALTRO_ACCOUNT",
                                    .cropType = 10 + b});
    Exec(main(), "UPDATE APPEZZAMENTO SET VARIETA_COLTURA = ? WHERE ACCOUNT = ? AND ID IN (?, ?)",
         {800 + b, account, 11 + b, 13 + b});
  }
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 10 WHERE ID = 13");
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  const QString pdf = dir.filePath("superfici_f12.pdf");
  w->IncidenzaHA2Click(pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Riepilogo Superfici"));
  EXPECT_TRUE(text.contains("APZ11"));
  EXPECT_TRUE(text.contains("NEBBIOLO"));
  EXPECT_FALSE(text.contains("APZ13"));  // 10 m2
  EXPECT_FALSE(text.contains("APZ12"));  // no variety
  EXPECT_FALSE(text.contains("ALTRO_ACCOUNT"));
  // It ran in the report module's query and report.
  plat::DbQuery& q = MDBReport->Q("SQLSuperfici");
  QStringList printed;
  for (q.First(); !q.Eof(); q.Next())
    printed << q.FieldByName("NOME_APZ").asString() + " " + q.FieldByName("NOME_VARIETA").asString();
  EXPECT_EQ(printed, QStringList({"APZ11 NEBBIOLO"}));
  EXPECT_EQ(MDBReport->report("ppSuperfici").Pipelines().value("dbpSuperfici"), &q);
  EXPECT_EQ(TemplateFilename, "Superfici.rtm");
  // The olive plot has no variety: nothing to print.
  combo("cbColtura")->setKeyValue(11);
  QFile::remove(pdf);
  w->IncidenzaHA2Click(pdf);
  EXPECT_EQ(msgs.last(), "Nessun Record");
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TerreniStatsTest, SurfacesByMunicipalityOfTheAccount) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    Exec(main(), "UPDATE APPEZZAMENTO SET LOCALITA = 'ALBA' WHERE ACCOUNT = ? AND ID IN (?, ?)",
         {account, 11 + b, 12 + b});
    Exec(main(), "UPDATE APPEZZAMENTO SET LOCALITA = 'BRA' WHERE ACCOUNT = ? AND ID = ?", {account, 13 + b});
  }
  w->SuperficieAziendaleperComune1Click();
  const QString text = child<QPlainTextEdit>("mmRAppezza")->toPlainText().remove('\r');
  EXPECT_TRUE(text.startsWith("SUP.CE AZIENDALE PER COMUNE   \n   \nA1\n")) << text.toStdString();
  EXPECT_TRUE(text.contains(" ALBA\n Catastale : 1.500\n Coltivata : 1.000\n\n BRA\n Catastale : 1.000\n"));
  EXPECT_TRUE(text.contains("TOTALI AZIENDA  \n Catastale : 2.500\n Coltivata : 1.500\n"));
  EXPECT_TRUE(text.endsWith("TOTALI AZIENDE  \n Catastale :  5.000\n Coltivata :  3.500"));
}

}  // namespace

TEST_F(TerreniTest, RowPiecesFollowThePlotAndADoubleClickEditsThePiece) {
  Exec(main(), "UPDATE APPEZZAMENTO SET DISTANZA_VITI = 110, DISTANZA_FILARI = 280, DISTANZA_PALI = 440 WHERE ID = 11");
  plat::DbConnection other("terreni_rows_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto pieces = [&] {
    QStringList out;
    QSqlQuery q(other.db());
    q.exec("SELECT ID, ACCOUNT, PIANTE, LUNGHEZZA, AREA, PALI, TONDINI FROM SUBFILARE ORDER BY ID");
    while (q.next())
      out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toInt())
                 .arg(q.value(3).toDouble())
                 .arg(q.value(4).toDouble())
                 .arg(q.value(5).toString(), q.value(6).toString());
    return out;
  };
  const QStringList before = pieces();
  child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsFilari"));
  auto* plot = combo("cbFilterByAppezzamento");
  ASSERT_TRUE(plot->isVisible());
  plot->setKeyValue(11);
  auto* grid = child<plat::DbGrid>("DBGFilari");
  ASSERT_EQ(grid->model()->rowCount(), 3);  // the plot's pieces of account 100
  auto mouse = [&](QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  };
  const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  const int id = Q("SQLSubfilare").FieldByName("ID").asInteger();
  bool edited = false;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TfrmFilare*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    edited = true;
    f->eNViti->setText("92");
    emit f->eNViti->editingFinished();
    f->findChild<QPushButton*>("Button2")->click();
    if (f->isVisible()) f->QDialog::done(QDialog::Rejected);
  });
  mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  ASSERT_TRUE(edited);
  QStringList after = before;
  const int k = before.indexOf(QRegularExpression(QStringLiteral("^%1 100 .*").arg(id)));
  ASSERT_GE(k, 0);
  after[k] = QStringLiteral("%1 100 92 100.1 280.28 22 70").arg(id);
  EXPECT_EQ(pieces(), after) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 3);
}

TEST_F(TerreniTest, AnEstateChosenOnTheRowPiecesKeepsThatTab) {
  auto* tabs = child<QTabWidget>("pgArchivi");
  tabs->setCurrentWidget(child<QWidget>("tsFilari"));
  combo("cbFilterByPodere")->setKeyValue(3);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "tsFilari");
  EXPECT_EQ(child<plat::DbGrid>("DBGFilari")->model()->rowCount(), 1);
}
