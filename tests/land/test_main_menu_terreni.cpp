// The land browser over two accounts: the combos filter the shared queries,
// the columns and summaries read whole, the summary and the selection sum
// count the current account only, and the lists read for it close with it.
#include "MainMenuTerreniFixture.h"

#include "EditorCatalogue.h"
#include "LandEditors.h"

using namespace main_menu_terreni_test;

namespace {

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
      if (g->Columns(i).visible()) {
        EXPECT_GE(g->columnWidth(i), g->horizontalHeader()->sectionSizeHint(i)) << g->Columns(i).title().toStdString();
      }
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
      if (maximised && QString(c.grid) == "DBGAppezza") { EXPECT_FALSE(scrolls); }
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
// it; lists another window had open stay open. The row pieces are read when
// their tab is first shown, not at the opening.
TEST_F(TerreniTest, ListsReadForTheWindowAloneAreClosedWithIt) {
  w.reset();
  const QStringList lists = {"SQLAzienda", "SQLLuogo", "SQLPodere", "SQLAppezzamento", "SQLSubfilare"};
  for (const QString& n : lists) Q(qPrintable(n)).Close();
  {
    TfrmMainMenuTerreni win;
    win.show();
    QApplication::processEvents();
    for (const QString& n : lists) EXPECT_EQ(Q(qPrintable(n)).Active(), n != "SQLSubfilare") << n.toStdString();
    EXPECT_EQ(Q("SQLAppezzamento").RecordCount(), 3);
    win.findChild<QTabWidget*>("pgArchivi")->setCurrentWidget(win.findChild<QWidget*>("tsFilari"));
    EXPECT_TRUE(Q("SQLSubfilare").Active());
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

// The row pieces are read by whatever first shows or needs them: their tab,
// the summary's row totals on a registry tab, their editor opened on one of
// them. Each works as when they were read at the opening.
TEST_F(TerreniTest, TheRowPiecesAreReadWhenFirstNeeded) {
  w.reset();
  if (std::none_of(editors::Editors().cbegin(), editors::Editors().cend(),
                   [](const editors::Editor& e) { return e.name == "Filare"; }))
    RegisterLandEditors();
  const int piece = Value("SELECT MIN(ID) FROM SUBFILARE WHERE ACCOUNT = 100 AND APPEZZAMENTO = 12").toInt();
  struct Case {
    const char* what;
    std::function<TfrmMainMenuTerreni*()> need;
    std::function<void(TfrmMainMenuTerreni&)> check;
  };
  auto shown = [] {
    auto* win = new TfrmMainMenuTerreni;
    win->show();
    return win;
  };
  auto page = [](TfrmMainMenuTerreni& win, const char* name) {
    win.findChild<QTabWidget*>("pgArchivi")->setCurrentWidget(win.findChild<QWidget*>(name));
  };
  auto summaryLine = [](TfrmMainMenuTerreni& win, const char* box, int k) {
    return win.findChild<QPlainTextEdit*>(box)->toPlainText().remove('\r').split('\n').value(k);
  };
  const Case cases[] = {
      {"their tab", [&] { auto* win = shown(); page(*win, "tsFilari"); return win; },
       [](TfrmMainMenuTerreni& win) {
         EXPECT_EQ(win.findChild<plat::DbGrid*>("DBGFilari")->model()->rowCount(), 6);
       }},
      {"the summary", [&] { auto* win = shown(); page(*win, "tsAzienda"); return win; },
       [&](TfrmMainMenuTerreni& win) {
         EXPECT_EQ(summaryLine(win, "mmRAzienda", 17), " M. Filari   : 600");
         EXPECT_EQ(summaryLine(win, "mmRAzienda", 18), " N. Filari   : 5");
         // A filter chosen there narrows them as it narrows the plots.
         win.findChild<plat::DbLookupCombo*>("cbFilterByAzienda")->setKeyValue(2);
         EXPECT_EQ(summaryLine(win, "mmRAzienda", 18), " N. Filari   : 2");
       }},
      {"their editor", [&] {
         const auto& all = editors::Editors();
         const auto e = std::find_if(all.cbegin(), all.cend(), [](const editors::Editor& x) { return x.name == "Filare"; });
         return qobject_cast<TfrmMainMenuTerreni*>(e->open(nullptr, piece));
       },
       [&](TfrmMainMenuTerreni& win) {
         EXPECT_EQ(win.findChild<QTabWidget*>("pgArchivi")->currentWidget()->objectName(), "tsFilari");
         EXPECT_EQ(Q("SQLSubfilare").FieldByName("ID").asInteger(), piece);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Q("SQLSubfilare").Close();
    std::unique_ptr<TfrmMainMenuTerreni> opened(shown());
    QApplication::processEvents();
    EXPECT_FALSE(Q("SQLSubfilare").Active()) << "read at the opening";
    opened.reset();
    std::unique_ptr<TfrmMainMenuTerreni> win(c.need());
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(Q("SQLSubfilare").Active());
    c.check(*win);
  }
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

}  // namespace
