// The platform's grids and navigator, offscreen, over a real data set: sorting,
// the current row, painting hooks, legible colours and column widths.
#include "DbGridCells.h"
#include "WidgetsFixture.h"

using namespace widgets_test;

namespace {

class GridTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    grid.setObjectName("dbgProva");
    grid.setDataSource(&q);
    grid.setColumns({"NOME", "IMPORTO", "DATA"}, {"Nome", "Importo", "Data"});
    grid.resize(500, 300);
    grid.show();
    QApplication::processEvents();
  }
  void clickTitle(int column) {
    QHeaderView* h = grid.horizontalHeader();
    click(h->viewport(), QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
  }
  QStringList names() {
    QStringList r;
    for (int i = 0; i < grid.model()->rowCount(); ++i) r << grid.model()->index(i, 0).data().toString();
    return r;
  }
  DbGrid grid;
};

TEST_F(GridTest, TitleClicksSortAscendingDescendingAscending) {
  QList<int> clicked;
  QObject::connect(&grid, &DbGrid::titleClick, [&](DbGridColumn c) { clicked << c.index(); });
  q.Last();
  clickTitle(0);
  EXPECT_EQ(q.indexFieldNames(), "NOME");
  EXPECT_EQ(names(), (QStringList{"BIANCHI", "ROSSI", "VERDI"}));
  EXPECT_EQ(q.RecNo(), 1);  // back on the first row
  EXPECT_EQ(grid.currentIndex().row(), 0);
  clickTitle(0);
  EXPECT_EQ(q.indexFieldNames(), "NOME:D");
  EXPECT_EQ(names(), (QStringList{"VERDI", "ROSSI", "BIANCHI"}));
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  clickTitle(0);
  EXPECT_EQ(q.indexFieldNames(), "NOME");
  clickTitle(1);  // another title starts ascending on it
  EXPECT_EQ(q.indexFieldNames(), "IMPORTO");
  EXPECT_EQ(clicked, (QList<int>{0, 0, 0, 1}));

  grid.setSortOnTitleClick(false);
  clickTitle(0);
  EXPECT_EQ(q.indexFieldNames(), "IMPORTO");
  EXPECT_EQ(clicked.size(), 5);
}

TEST_F(GridTest, CurrentRowAndRecordFollowEachOther) {
  q.setRecNo(3);
  EXPECT_EQ(grid.currentIndex().row(), 2);
  grid.setCurrentIndex(grid.model()->index(1, 1));
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHI");

  // Refresh keeps the record and the window's column widths.
  grid.Columns(0).setWidth(123);
  grid.Columns(2).setVisible(false);
  q.Refresh();
  EXPECT_EQ(grid.currentIndex().row(), 1);
  EXPECT_EQ(grid.Columns(0).width(), 123);
  EXPECT_FALSE(grid.Columns(2).visible());

  // Moving off an edited row posts it; a failing post keeps the grid on the row.
  q.Edit();
  q.FieldByName("NOME").setValue("BIANCHI 2");
  grid.setCurrentIndex(grid.model()->index(0, 0));
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(dbValue("COUNT(*)", "BIANCHI 2"), "1");

  q.Edit();
  q.FieldByName("NOME").setValue(QString(200, 'X'));  // longer than the column
  grid.setCurrentIndex(grid.model()->index(2, 0));
  EXPECT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  q.Cancel();

  // An insert shows its row and makes it current.
  q.Insert();
  EXPECT_EQ(grid.model()->rowCount(), 4);
  EXPECT_EQ(grid.currentIndex().row(), q.RecNo() - 1);
  q.Cancel();
}

TEST_F(GridTest, MultiSelectionGivesTheValuesOfTheChosenRows) {
  grid.setMultiSelect(true);
  grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 2}));
  EXPECT_EQ(grid.selectedValues("NOME"), (QVariantList{"VERDI", "ROSSI"}));
  q.setRecNo(2);  // the record moves without dropping the selection
  EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 2}));
}

TEST_F(GridTest, PainterHookReadsThePaintedRowAndAFailingRuleStillDraws) {
  int calls = 0;
  QSet<QString> seen;
  grid.setOnDrawColumnCell([&](GridCell& cell) {
    ++calls;
    seen << cell.value("NOME").toString();
    if (cell.column.fieldName() == "IMPORTO") throw DbError("Campo 'MANCANTE' non trovato");
    cell.fontColor = Qt::red;
    cell.DefaultDrawColumnCell();
  });
  QPixmap pm(grid.size());
  grid.render(&pm);
  EXPECT_GE(calls, 9);
  EXPECT_EQ(seen, (QSet<QString>{"VERDI", "BIANCHI", "ROSSI"}));

  q.First();
  GridCell cell = grid.cellAt(2, 0);
  EXPECT_EQ(cell.value("NOME").toString(), "ROSSI");  // not the current record
  EXPECT_EQ(cell.text(), "ROSSI");
  EXPECT_EQ(cell.column.title(), "Nome");
  EXPECT_THROW(cell.value("NON_ESISTE"), DbError);
}

// A flag kept as "TRUE"/"FALSE" reads "Sì"/"No" in the cell, painted with or
// without a hook; the hook and the data set still see the stored value.
TEST_F(GridTest, AFlagReadsSiOrNoWhileItsValueStaysAsStored) {
  grid.setColumns({"NOME", "ATTIVO"}, {"Nome", "Attivo"});
  QStringList painted, stored;
  grid.setOnDrawColumnCell([&](GridCell& cell) {
    if (cell.column.fieldName() != "ATTIVO") return;
    painted << cell.text();
    stored << cell.value("ATTIVO").toString();
  });
  QPixmap pm(grid.size());
  grid.render(&pm);
  ASSERT_GE(painted.size(), 3);
  EXPECT_EQ(painted.mid(0, 3), (QStringList{"S\u00ec", "No", "S\u00ec"}));
  EXPECT_EQ(stored.mid(0, 3), (QStringList{"TRUE", "FALSE", "TRUE"}));
  EXPECT_EQ(grid.cellAt(1, 1).text(), "No");
  EXPECT_EQ(grid.cellAt(1, 0).text(), "BIANCHI");

  const struct {
    QVariant value;
    QString text, shown;
  } cases[] = {{true, "true", "S\u00ec"}, {false, "false", "No"}, {"TRUE", "TRUE", "S\u00ec"},
               {"True", "True", "True"}, {"TRUEX", "TRUEX", "TRUEX"}, {QVariant(), "", ""}};
  for (const auto& c : cases) EXPECT_EQ(ShownCellText(c.value, c.text), c.shown) << c.text.toStdString();
}

// Company colours (dark red, navy, dark green) painted on the dark grid base:
// the text reads at 4.5:1, light cells are left as they are.
TEST_F(GridTest, AColourHookStillPaintsTextThatReadsOnTheCell) {
  const struct {
    QColor base, font;
  } cases[] = {{QColor("#2c343f"), QColor("#800000")},
               {QColor("#2c343f"), QColor("#000080")},
               {QColor("#2c343f"), QColor("#008000")},
               {QColor(Qt::white), QColor("#800000")}};
  for (const auto& c : cases) {
    QPalette pal = grid.palette();
    pal.setColor(QPalette::Base, c.base);
    grid.setPalette(pal);
    grid.clearSelection();
    grid.setCurrentIndex({});
    grid.setOnDrawColumnCell([&](GridCell& cell) {
      cell.fontColor = c.font;
      cell.DefaultDrawColumnCell();
    });
    const QRect r = grid.visualRect(grid.model()->index(1, 0));
    const QImage img = grid.viewport()->grab(r).toImage();
    double best = 1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) best = std::max(best, plat::ContrastRatio(img.pixelColor(x, y), c.base));
    EXPECT_GE(best, 4.5) << c.font.name().toStdString() << " on " << c.base.name().toStdString();
    if (plat::ContrastRatio(c.font, c.base) >= 3) {
      EXPECT_EQ(plat::LegibleOn(c.font, c.base), c.font) << "a readable colour stays as it is";
    }
  }
}

TEST(Contrast, LegibleColoursKeepTheirHue) {
  const struct {
    QColor colour, background;
  } cases[] = {{QColor("#800000"), QColor("#2c343f")}, {QColor("#000080"), QColor("#2c343f")},
               {QColor(Qt::yellow), QColor(Qt::white)}, {QColor(Qt::white), QColor(Qt::yellow)},
               {QColor(Qt::black), QColor(Qt::black)}};
  for (const auto& c : cases) {
    const QColor l = plat::LegibleOn(c.colour, c.background);
    EXPECT_GE(plat::ContrastRatio(l, c.background), 3.0) << c.colour.name().toStdString();
    if (c.colour.hslSaturation() > 0 && l != QColor(Qt::white) && l != QColor(Qt::black)) {
      EXPECT_NEAR(l.hslHue(), c.colour.hslHue(), 2) << c.colour.name().toStdString();
    }
  }
  EXPECT_NEAR(plat::ContrastRatio(Qt::white, Qt::black), 21.0, 0.01);
  EXPECT_NEAR(plat::ContrastRatio(Qt::white, Qt::white), 1.0, 0.01);
}

// A plain grid that colours its items: the text reads (4.5:1) on the
// background each cell really paints, and a colour that already reads stays
// as it is.
TEST(LegibleItems, PlainGridTextReadsOnWhatTheCellPaints) {
  const QColor none;
  const struct {
    const char* what;
    QColor base, text, foreground, background;
    bool selected;
  } cases[] = {
      {"white rows on a white grid", Qt::white, Qt::black, Qt::white, none, false},
      {"dark red company on the dark grid", QColor("#2c343f"), QColor("#e6e9ed"), QColor("#800000"), none, false},
      {"light theme text on a yellow cell", QColor("#2c343f"), QColor("#e6e9ed"), none, Qt::yellow, false},
      {"yellow on the selected row", Qt::white, Qt::black, Qt::yellow, none, true},
      {"legible red kept", Qt::white, Qt::black, QColor("#c00000"), none, false},
  };
  for (const auto& c : cases) {
    QTableWidget g(1, 1);
    QPalette pal = g.palette();
    pal.setColor(QPalette::Base, c.base);
    pal.setColor(QPalette::Text, c.text);
    pal.setColor(QPalette::Highlight, QColor("#ffff80"));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    g.setPalette(pal);
    plat::MakeLegible(&g);
    auto* it = new QTableWidgetItem("MMMM WWWW");
    QFont f = g.font();
    f.setBold(true);
    it->setFont(f);
    if (c.foreground.isValid()) it->setForeground(c.foreground);
    if (c.background.isValid()) it->setBackground(c.background);
    g.setItem(0, 0, it);
    g.setColumnWidth(0, 160);
    g.resize(220, 80);
    g.show();
    if (c.selected) g.selectRow(0);
    else g.setCurrentItem(nullptr);
    QApplication::processEvents();
    const QImage img = g.viewport()->grab(g.visualItemRect(it)).toImage().convertToFormat(QImage::Format_RGB32);
    const QColor behind = testsupport::BackgroundOf(img);
    EXPECT_GE(testsupport::PaintedContrast(img), 4.5) << c.what << " behind " << behind.name().toStdString();
    if (plat::ContrastRatio(c.foreground.isValid() ? c.foreground : c.text, behind) >= 4.5) {
      bool kept = false;
      for (int y = 0; y < img.height() && !kept; ++y)
        for (int x = 0; x < img.width() && !kept; ++x) kept = img.pixelColor(x, y) == c.foreground;
      EXPECT_TRUE(kept || !c.foreground.isValid()) << c.what;
    }
  }
}

// A label with room shows its text as it is; narrower, it ends it with "…"
// and gives the whole text as its tip, until it has room again.
TEST(ElidedLabel, TipOnlyWhileTheTextIsCut) {
  QWidget w;
  auto* l = new plat::ElidedLabel("TENUTA DI GREVE - VIA DI PANZANO 24", &w, plat::ElidedLabel::kSlot);
  w.show();
  const int whole = l->sizeHint().width();
  const struct {
    int width;
    bool fits;
  } cases[] = {{whole, true}, {whole / 2, false}, {whole + 40, true}};
  for (const auto& c : cases) {
    l->resize(c.width, l->sizeHint().height());
    QApplication::processEvents();
    EXPECT_EQ(l->isElided(), !c.fits) << c.width;
    EXPECT_EQ(l->toolTip(), c.fits ? QString() : l->text()) << c.width;
    const QImage img = l->grab().toImage();
    // Cut, the text ends with "…" inside the label, not with half a letter at its edge.
    if (!c.fits) { EXPECT_LT(testsupport::PaintedContrast(img, QRect(img.width() - 2, 0, 2, img.height())), 1.5); }
    EXPECT_GE(testsupport::PaintedContrast(img), 3.0) << c.width;
  }
  EXPECT_LT(l->minimumSizeHint().width(), whole / 2);
}

TEST_F(GridTest, ResizeReportsOldAndNewWidth) {
  QList<QPair<int, int>> sizes;
  QObject::connect(&grid, &DbGrid::widthChanged, [&](int o, int n) { sizes.append({o, n}); });
  grid.resize(800, 300);
  EXPECT_EQ(sizes, (QList<QPair<int, int>>{{500, 800}}));
}

// A title wider than the default column widens its column; one the window
// sized stays as it was set, across a reopening too.
TEST_F(GridTest, AColumnShowsItsWholeTitleUnlessTheWindowSizedIt) {
  const QString longTitle = "Data della Prima Registrazione";
  grid.setColumns({"NOME", "IMPORTO", "DATA"}, {"Nome", "Importo", longTitle});
  const QHeaderView* h = grid.horizontalHeader();
  EXPECT_GE(grid.columnWidth(2), h->fontMetrics().horizontalAdvance(longTitle) + 8);
  EXPECT_GE(grid.columnWidth(0), h->defaultSectionSize());  // not squeezed for the long title
  grid.Columns(2).setWidth(60);
  q.Close();
  q.Open();
  EXPECT_EQ(grid.columnWidth(2), 60);
}

// A name column is measured once per change of its rows, not at every resize:
// a longer name typed, posted or read again still widens it, and a resize
// after that keeps the width the names need.
TEST_F(GridTest, ANameColumnFollowsLongerNamesWhateverChangedThem) {
  grid.setNameColumns({"NOME"});
  grid.resize(640, 300);
  QApplication::processEvents();
  struct Case {
    const char* how;
    QString name;
    std::function<void(const QString&)> change;
  };
  const Case cases[] = {
      {"edited and posted", "SOCIETA AGRICOLA BIANCHI",
       [&](const QString& n) {
         q.setRecNo(2);
         q.Edit();
         q.FieldByName("NOME").setValue(n);
         q.Post();
       }},
      {"written elsewhere and read again", "AZIENDA VITIVINICOLA ROSSI E FIGLI",
       [&](const QString& n) {
         Exec(conn, "UPDATE PROVA SET NOME = ? WHERE ACCOUNT = 100 AND NOME = 'ROSSI'", {n});
         q.Close();
         q.Open();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    grid.resize(720, 300);
    QApplication::processEvents();
    // As narrow as the names shown so far need: spare room spread at the
    // first show would hide whether the longer name widened it.
    const int shortWidth = static_cast<QAbstractItemView&>(grid).sizeHintForColumn(0);
    grid.setColumnWidth(0, shortWidth);
    c.change(c.name);
    QApplication::processEvents();
    const int need = grid.fontMetrics().horizontalAdvance(c.name) + 6;
    ASSERT_GT(need, shortWidth);
    EXPECT_GE(grid.columnWidth(0), need);
    grid.resize(560, 300);
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(0), need);
  }
}

TEST(SpreadColumnWidths, FillsTheRoomKeepingShareAndNeeds) {
  struct Case {
    const char* what;
    QList<int> basis, need;
    int room;
    QList<int> widths;
  };
  const Case cases[] = {
      {"shares in proportion", {100, 100, 200}, {50, 50, 50}, 800, {200, 200, 400}},
      {"a cut column takes its need from the others", {100, 100}, {180, 20}, 300, {180, 120}},
      {"too little room: every text whole", {100, 100}, {150, 200}, 300, {150, 200}},
      {"a hidden column stays, rounding goes to the last", {-1, 100, 100}, {0, 10, 10}, 201, {-1, 100, 101}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpreadColumnWidths(c.basis, c.need, c.room), c.widths) << c.what;
}

// A grid's columns carried to a new width: together exactly that width, so
// the grid neither scrolls sideways by a few pixels nor shows a band, each
// keeping its share, none below its minimum.
TEST(RescaleColumnWidths, SumsExactlyToTheRoomKeepingSharesAndMinimums) {
  struct Case {
    const char* what;
    QList<int> widths, minimum;
    int total;
    QList<int> result;
  };
  const Case cases[] = {
      {"a half goes to the column it makes even", {100, 50, 30}, {1, 1, 1}, 225, {125, 62, 38}},
      {"rounding each column would overflow by one", {100, 100, 100}, {1, 1, 1}, 401, {134, 134, 133}},
      {"rounding each column would leave a band", {100, 100, 100}, {1, 1, 1}, 298, {100, 99, 99}},
      {"columns at their need, scrolling, fill a grid grown wide enough", {150, 100}, {150, 100}, 400, {240, 160}},
      {"a column held at its minimum, the others make up", {200, 20, 80}, {20, 20, 20}, 150, {93, 20, 37}},
      {"a hidden column stays hidden", {-1, 100, 100}, {20, 20, 20}, 301, {-1, 151, 150}},
      {"too narrow for the minimums: it scrolls, nothing is cut", {50, 50}, {20, 30}, 30, {20, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(RescaleColumnWidths(c.widths, c.minimum, c.total), c.result) << c.what;

  // Every width a window passes through, growing and shrinking.
  const QList<int> start = {37, 113, 58, 90, 22, 140}, least(6, 20);
  for (int room = 150; room <= 1500; room += 7) {
    const QList<int> w = RescaleColumnWidths(start, least, room);
    EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), room) << room;
    for (int c = 0; c < w.size(); ++c) {
      EXPECT_GE(w[c], 20) << room;
      if (room >= 460) { EXPECT_NEAR(w[c], start[c] * room / 460.0, 1.0) << room << " column " << c; }
    }
  }
}

// ---------------------------------------------------------------- navigator

TEST_F(WidgetTest, NavigatorHookCanTakeOverAButton) {
  DbNavigator nav;
  nav.setDataSource(&q);
  QList<DbNavigator::Btn> before, after;
  nav.setBeforeAction([&](DbNavigator::Btn b) {
    before << b;
    return b != DbNavigator::nbDelete && b != DbNavigator::nbInsert;
  });
  QObject::connect(&nav, &DbNavigator::clicked, [&](DbNavigator::Btn b) { after << b; });

  nav.BtnClick(DbNavigator::nbDelete);
  nav.BtnClick(DbNavigator::nbInsert);
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA").toInt(), 4);

  nav.button(DbNavigator::nbNext)->click();  // the real button goes the same way
  EXPECT_EQ(q.RecNo(), 2);
  nav.BtnClick(DbNavigator::nbEdit);
  EXPECT_FALSE(nav.button(DbNavigator::nbEdit)->isEnabled());
  EXPECT_TRUE(nav.button(DbNavigator::nbPost)->isEnabled());
  q.FieldByName("NOME").setValue("BIANCHI NUOVO");
  nav.BtnClick(DbNavigator::nbPost);
  EXPECT_EQ(dbValue("COUNT(*)", "BIANCHI NUOVO"), "1");
  EXPECT_EQ(before, (QList<DbNavigator::Btn>{DbNavigator::nbDelete, DbNavigator::nbInsert, DbNavigator::nbNext,
                                            DbNavigator::nbEdit, DbNavigator::nbPost}));
  EXPECT_EQ(after, (QList<DbNavigator::Btn>{DbNavigator::nbNext, DbNavigator::nbEdit, DbNavigator::nbPost}));

  // Its own deletion asks first.
  nav.setBeforeAction({});
  msgs.dialogAnswers = {mbNo, mbYes};
  nav.BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(q.RecordCount(), 3);
  nav.BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA WHERE ACCOUNT = 200").toInt(), 1);
}

TEST_F(WidgetTest, NavigatorShowsADatabaseErrorAndStays) {
  DbNavigator nav;
  nav.setDataSource(&q);
  nav.BtnClick(DbNavigator::nbEdit);
  q.FieldByName("NOME").setValue(QString(200, 'X'));
  nav.BtnClick(DbNavigator::nbPost);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  nav.BtnClick(DbNavigator::nbCancel);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "VERDI");
}

}  // namespace
