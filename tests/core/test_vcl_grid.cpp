// The cell painter's rules, title sorting, column widths and the chart hint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Seed.h"
#include "TestSupport.h"
#include "VCLGrid.h"

using plat::DbGrid;
using plat::DbQuery;
using plat::GridCell;
using testsupport::Exec;

namespace {

const QColor kWhite(255, 255, 255), kYellow(255, 255, 0), kRed(255, 0, 0), kGreen(0, 128, 0), kLime(0, 255, 0),
    kBlack(0, 0, 0);

class VclGrid : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    q.setConnection(&data->FDConnection, &data->FDTransaction);
  }
  // A grid named name over sql, with one column per field and these titles.
  void show(const QString& name, const QString& sql, const QStringList& fields, const QStringList& titles,
            const QVariantMap& params = {}) {
    if (accsql::NamesAccount(sql)) {
      accsql::Prepare(q, sql, params);
    } else {
      q.setSQL(sql);
      for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
    }
    CustomOpenQuery(q);
    grid.setObjectName(name);
    grid.setDataSource(&q);
    grid.setColumns(fields, titles);
    grid.resize(600, 300);
  }
  GridCell paint(int row, int col, const QString& judged = {}, const QString& mode = {}, const QString& table = {}) {
    GridCell cell = grid.cellAt(row, col);
    ColorGrid(judged, mode, table, cell);
    return cell;
  }
  QColor colour(int row, int col, const QString& judged = {}, const QString& mode = {}, const QString& table = {}) {
    return paint(row, col, judged, mode, table).fontColor;
  }

  DbQuery q;
  DbGrid grid;
};

TEST_F(VclGrid, ProductColoursFollowRevocationAuthorisationAndDisposalDates) {
  const QDate t = QDate::currentDate(), past = t.addDays(-3), future = t.addDays(30);
  const QDate none(2100, 12, 31);
  const QVariantList rows[] = {
      {1, QVariant(), future, QVariant()},  // only a future authorisation
      {2, QVariant(), past, future},        // expired, stock may still be used
      {3, QVariant(), past, past},          // all past
      {4, QVariant(), QVariant(), QVariant()},
      {5, none, future, none},              // 31/12/2100 stands for no date
      {6, past, QVariant(), QVariant()},
  };
  for (const QVariantList& r : rows)
    seed::Add(main(), seed::Product{.id = r[0].toInt(), .account = 100, .name = "P", .unit = r[0].toInt() % 2 ? "PR" : "ZZ",
        .more = {{"DATA_REVOCA", r[1]}, {"SCADENZA_AUTORIZZAZIONE", r[2]}, {"DATA_SMALTIMENTO_SCORTE", r[3]}}});
  show("DBGFito",
       "SELECT ID, DESCRIZIONE, DATA_REVOCA, SCADENZA_AUTORIZZAZIONE, DATA_SMALTIMENTO_SCORTE, UM_FITO AS UTILIZZO "
       "FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY ID",
       {"DESCRIZIONE", "UTILIZZO"}, {"Prodotto", "UC"});
  const QColor expected[] = {kWhite, kYellow, kRed, kRed, kWhite, kRed};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(colour(r, 0), expected[r]) << "row " << r;
  // The use code colours its column; an unknown code keeps the product colour.
  EXPECT_EQ(colour(0, 1), QColor(0x7F, 0xFF, 0x00));
  EXPECT_EQ(colour(1, 1), kYellow);
  EXPECT_EQ(colour(3, 1), kRed);

  // The table rule of the products: expired or revoked is red whatever the mode.
  grid.setObjectName("dbgAltro");
  EXPECT_EQ(colour(0, 0, "DESCRIZIONE", "NOT NULL", "FITOFARMACI"), kGreen);
  EXPECT_EQ(colour(1, 0, "DESCRIZIONE", "NOT NULL", "FITOFARMACI"), kRed);
  EXPECT_EQ(colour(3, 0, "DESCRIZIONE", "NOT NULL", "FITOFARMACI"), kRed);
  EXPECT_EQ(colour(0, 1), QColor(0x7F, 0xFF, 0x00));  // PR everywhere; an unknown code is black elsewhere
  EXPECT_EQ(colour(1, 1), kBlack);
}

TEST_F(VclGrid, StockJudgedColumnsAndReportColours) {
  show("dbgMagazzino",
       "SELECT 1 AS ID, CAST(0 AS DECIMAL(18,4)) AS GIACENZA, CAST(NULL AS DATE) AS SCADENZA, 'FALSE' AS FLAG, "
       "'brown' AS COLOR, 'clRed' AS COLORE FROM RDB$DATABASE UNION ALL "
       "SELECT 2, -0.5, CURRENT_DATE - 1, '0', 'red', '$00FF00' FROM RDB$DATABASE UNION ALL "
       "SELECT 3, NULL, CURRENT_DATE + 1, 'TRUE', 'non un colore', '' FROM RDB$DATABASE UNION ALL "
       "SELECT 4, 7, CURRENT_DATE, NULL, NULL, 'clWindowText' FROM RDB$DATABASE UNION ALL "
       "SELECT 5, 1, NULL, NULL, 'orange', 'rosso mattone' FROM RDB$DATABASE",
       {"GIACENZA", "SCADENZA", "FLAG", "COLOR", "COLORE", "COLORE"},
       {"Giacenza", "Scadenza", "Attivo", "Segnalazione", "Azienda", "Luogo"});
  EXPECT_EQ(colour(0, 0), kLime);
  EXPECT_EQ(colour(1, 0), kRed);
  EXPECT_FALSE(colour(2, 0).isValid());  // no stock figure: the style's colour
  EXPECT_EQ(colour(3, 0), kLime);

  EXPECT_FALSE(colour(0, 1, "SCADENZA", "DEADLINE").isValid());
  EXPECT_EQ(colour(1, 1, "SCADENZA", "DEADLINE"), kRed);
  EXPECT_FALSE(colour(2, 1, "SCADENZA", "DEADLINE").isValid());
  EXPECT_FALSE(colour(3, 1, "SCADENZA", "DEADLINE").isValid());  // today is not past
  EXPECT_EQ(colour(1, 1, "SCADENZA", "NULL"), kRed);
  EXPECT_EQ(colour(2, 1, "SCADENZA", "NOT NULL"), kGreen);
  EXPECT_EQ(colour(0, 2, "FLAG", "BOOLEAN"), kRed);
  EXPECT_EQ(colour(1, 2, "FLAG", "BOOLEAN"), kRed);
  EXPECT_FALSE(colour(2, 2, "FLAG", "BOOLEAN").isValid());

  EXPECT_EQ(colour(0, 3), QColor(0x8B, 0x45, 0x13));
  EXPECT_EQ(colour(1, 3), kRed);
  EXPECT_FALSE(colour(2, 3).isValid());  // not a colour: the default, never an error
  EXPECT_EQ(colour(4, 3), QColor(0xFF, 0x8C, 0x00));

  EXPECT_EQ(colour(0, 4), kRed);
  EXPECT_EQ(colour(1, 4), kLime);
  EXPECT_EQ(colour(2, 4), kWhite);
  EXPECT_EQ(colour(3, 4), kWhite);
  EXPECT_FALSE(colour(4, 4).isValid());
  EXPECT_FALSE(colour(2, 5).isValid());  // a land column without colour keeps the default
  EXPECT_EQ(colour(0, 5), kRed);

  // The orders grid judges only its "Ordine" column.
  grid.setObjectName("dbgOP");
  EXPECT_FALSE(colour(1, 1, "SCADENZA", "NOT NULL").isValid());

  // Painting the real grid with every rule never fails.
  SetColorGrid(&grid, "SCADENZA", "DEADLINE", "");
  grid.show();
  QPixmap pm(grid.size());
  grid.render(&pm);
}

TEST_F(VclGrid, IconColumnsAndTheirTexts) {
  QTemporaryDir cwd;
  const QString oldCwd = QDir::currentPath();
  QDir::setCurrent(cwd.path());
  QDir().mkpath("Images_DB/FITOFARMACI");
  QFile f("Images_DB/FITOFARMACI/000100.FITOFARMACI.000000.000002.00.pdf");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  show("dbgFito",
       "SELECT 1 AS ID, 'TRUE' AS BIO_CONSENTITO, 'FALSE' AS SQNPI_CONSENTITO, 'PARZIALE 3/5' AS TUTTI_APZ, "
       "123 AS ETICHETTA, 'x' AS NOME, CAST(NULL AS DATE) AS DATA_REVOCA, CURRENT_DATE + 9 AS "
       "SCADENZA_AUTORIZZAZIONE, CAST(NULL AS DATE) AS DATA_SMALTIMENTO_SCORTE FROM RDB$DATABASE UNION ALL "
       "SELECT 2, 'T', 'TRUE', 'TUTTI', NULL, 'y', NULL, NULL, NULL FROM RDB$DATABASE UNION ALL "
       "SELECT 3, NULL, NULL, NULL, NULL, 'z', NULL, NULL, NULL FROM RDB$DATABASE",
       {"NOME", "NOME", "NOME", "NOME", "NOME"}, {"Bio", "SQNPI", "ChkL", "Chk", "Doc"});
  grid.show();
  auto icon = [&](int r, int c) { return paint(r, c, {}, {}, "FITOFARMACI").iconIndex; };
  EXPECT_EQ(icon(0, 0), 2);
  EXPECT_EQ(icon(1, 0), 2);  // a part of TRUE
  EXPECT_EQ(icon(2, 0), 3);
  EXPECT_EQ(icon(0, 1), -1);
  EXPECT_EQ(icon(1, 1), 8);
  EXPECT_EQ(icon(0, 2), 6);
  EXPECT_EQ(icon(1, 2), 7);
  EXPECT_EQ(icon(0, 3), 0);
  EXPECT_EQ(icon(0, 4), 0);  // document not in the cache
  EXPECT_EQ(icon(1, 4), 4);  // cached document of record 2
  grid.setObjectName("DBGFito");
  EXPECT_EQ(icon(0, 4), 4);  // a label
  EXPECT_EQ(icon(1, 4), -1);

  const GridCell c = paint(0, 1);
  EXPECT_EQ(c.iconRect.width(), c.rect().height());
  EXPECT_EQ(c.textRect.left(), c.rect().left() + c.rect().height());  // moved right even without icon
  EXPECT_TRUE(c.drawn);
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(GridIcon(i).size(), QSize(20, 20)) << i;
  QDir::setCurrent(oldCwd);
}

TEST_F(VclGrid, EmptyDataSetDrawsNothingAndMissingColumnsRaise) {
  show("dbgX", "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT", {"NOME"}, {"Giacenza"});
  GridCell cell = grid.cellAt(0, 0);
  ColorGrid("", "", "", cell);
  EXPECT_FALSE(cell.drawn);

  seed::Add(main(), seed::Place{.account = 100, .name = "A", .shortName = "A"});
  q.Refresh();
  GridCell c2 = grid.cellAt(0, 0);
  EXPECT_THROW(ColorGrid("", "", "", c2), plat::DbError);  // GIACENZA is not there
}

TEST_F(VclGrid, StringToColorReadsTheColourTexts) {
  struct Case {
    const char* text;
    QColor colour;
  } cases[] = {
      {"clRed", kRed},          {"clred", kRed},        {"$000000FF", kRed},   {"$00FF7F", QColor(0x7F, 0xFF, 0)},
      {"#00FF00", kLime},       {"255", kRed},          {"clWebOrange", QColor(255, 165, 0)},
      {"clNonEsiste", QColor()}, {"rosso", QColor()}, {"", QColor()},         {"$FF000008", QColor()},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(StringToColor(c.text, &ok), c.colour) << c.text;
    EXPECT_EQ(ok, c.colour.isValid()) << c.text;
  }
}

TEST_F(VclGrid, TitleSortingAndColumnWidths) {
  for (const char* n : {"CARLO", "ANNA", "BRUNO"})
    seed::Add(main(), seed::Place{.account = 100, .name = n, .shortName = "X"});
  show("dbgLuoghi", "SELECT ID, NOME, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY ID",
       {"NOME", "NOME_BREVE", "ID"}, {"Nome", "Breve", "Id"});
  q.Last();
  OrderColumn(q, grid.Columns(0));
  EXPECT_EQ(q.indexFieldNames(), "NOME");
  EXPECT_EQ(q.FieldByName("NOME").asString(), "ANNA");
  OrderColumn(q, grid.Columns(0));
  EXPECT_EQ(q.indexFieldNames(), "NOME:D");
  EXPECT_EQ(q.FieldByName("NOME").asString(), "CARLO");
  OrderColumn(q, grid.Columns(0));
  EXPECT_EQ(q.indexFieldNames(), "NOME");
  OrderColumn(q, grid.Columns(1));
  EXPECT_EQ(q.indexFieldNames(), "NOME_BREVE");

  grid.horizontalHeader()->setMinimumSectionSize(1);
  grid.Columns(0).setWidth(100);
  grid.Columns(1).setWidth(50);
  grid.Columns(2).setWidth(30);
  q.setRecNo(3);
  FixDBGridColumnsWidth(&grid, 800, 805);
  EXPECT_EQ(grid.Columns(0).width(), 100);
  EXPECT_EQ(q.RecNo(), 3);
  FixDBGridColumnsWidth(&grid, 800, 1000);
  EXPECT_EQ(grid.Columns(0).width(), 125);
  EXPECT_EQ(grid.Columns(1).width(), 62);  // 62.5: halves go to even
  EXPECT_EQ(grid.Columns(2).width(), 38);  // 37.5
  EXPECT_EQ(q.RecNo(), 1);
  q.Close();
  FixDBGridColumnsWidth(&grid, 1000, 500);
  CustomOpenQuery(q);
  EXPECT_EQ(grid.Columns(0).width(), 125);  // unchanged, and kept across the reopening

  // A grid that keeps its proportions by itself.
  // Shown, it spreads the chosen widths over its own width first; resized,
  // its columns keep their shares and fill the viewport to the pixel, at
  // every width it passes through, by 5 pixels or less too.
  KeepColumnsProportion(&grid);
  grid.show();
  const int shownRoom = grid.viewport()->width(), shownColumn = grid.Columns(0).width();
  auto sum = [&] { return grid.Columns(0).width() + grid.Columns(1).width() + grid.Columns(2).width(); };
  ASSERT_EQ(sum(), shownRoom);
  for (int w : {1200, 1203, 1199, 977, 1301}) {
    grid.resize(w, 300);
    QApplication::processEvents();
    EXPECT_EQ(sum(), grid.viewport()->width()) << w;
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << w;
  }
  EXPECT_NEAR(grid.Columns(0).width(), double(shownColumn) * grid.viewport()->width() / shownRoom, 1.0);
}

// Whether every text of g is drawn whole: its width and the cell's margins.
QStringList CutTexts(const QTableWidget& g) {
  const int margin = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
  QStringList cut;
  for (int r = 0; r < g.rowCount(); ++r)
    for (int c = 0; c < g.columnCount(); ++c)
      if (!g.isColumnHidden(c) && g.fontMetrics().horizontalAdvance(g.item(r, c)->text()) + margin > g.columnWidth(c)) cut << g.item(r, c)->text();
  return cut;
}

int ColumnsWidth(const QTableWidget& g) {
  int w = 0;
  for (int c = 0; c < g.columnCount(); ++c) w += g.isColumnHidden(c) ? 0 : g.columnWidth(c);
  return w;
}

TEST(PlainGrid, ColumnsFitTheirTextsShareTheRoomAndKeepTheWidthsSetElsewhere) {
  QTableWidget g(2, 4);
  g.setHorizontalHeaderLabels({"Data", "Lavorazione", "Luogo", "Nascosta"});
  const QStringList texts = {"13/12/2026", "POTATURA SECCA", "MONTALCINO", "X", "01/12/2026", "TRATTAMENTO", "GREVE", "Y"};
  for (int i = 0; i < texts.size(); ++i) g.setItem(i / 4, i % 4, new QTableWidgetItem(texts[i]));
  g.setColumnHidden(3, true);
  g.resize(900, 200);
  g.show();
  KeepGridColumnsFitted(&g);
  EXPECT_EQ(CutTexts(g).join(", ").toStdString(), "");
  EXPECT_EQ(ColumnsWidth(g), g.viewport()->width());  // no empty band on the right
  EXPECT_TRUE(g.isColumnHidden(3));

  // A longer text after a refill widens its column, still within the grid.
  const int dateWidth = g.columnWidth(0);
  g.item(1, 1)->setText("TRINCIATURA SARMENTI E POTATURA VERDE");
  QCoreApplication::processEvents();
  EXPECT_EQ(CutTexts(g).join(", ").toStdString(), "");
  EXPECT_LT(g.columnWidth(0), dateWidth);
  EXPECT_EQ(ColumnsWidth(g), g.viewport()->width());

  // A width the window sets (or the user drags) stays through resizes; the others share what is left.
  g.setColumnWidth(2, 300);
  g.resize(1200, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(g.columnWidth(2), 300);
  EXPECT_EQ(ColumnsWidth(g), g.viewport()->width());

  // Narrower than its texts: every text stays whole and the grid scrolls.
  g.resize(250, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(CutTexts(g).join(", ").toStdString(), "");
  EXPECT_GT(ColumnsWidth(g), g.viewport()->width());
}

// A tab shown after its window changed width: the grid rescales its columns
// while the tab switch holds updates off, and must paint again afterwards.
TEST_F(VclGrid, AGridRescaledWhileItsTabIsShownStillRepaints) {
  seed::Add(main(), seed::Place{.account = 100, .name = "ANNA", .shortName = "X"});
  show("dbgLuoghi", "SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT", {"NOME", "ID"}, {"Nome", "Id"});
  QTabWidget tabs;
  tabs.addTab(new QLabel("altro"), "Altro");
  tabs.addTab(&grid, "Luoghi");
  KeepColumnsProportion(&grid);
  tabs.resize(600, 300);
  tabs.show();
  tabs.setCurrentIndex(1);
  QCoreApplication::processEvents();
  tabs.setCurrentIndex(0);
  tabs.resize(900, 300);
  QCoreApplication::processEvents();
  const int before = grid.Columns(0).width();
  tabs.setCurrentIndex(1);
  QCoreApplication::processEvents();
  EXPECT_GT(grid.Columns(0).width(), before);
  EXPECT_TRUE(grid.updatesEnabled());
  tabs.removeTab(1);
  grid.setParent(nullptr);
}

TEST_F(VclGrid, ChartHintShowsTheRowOfTheBarUnderTheMouse) {
  show("dbgChart",
       "SELECT CAST('PRIMO' AS VARCHAR(20)) AS NOME, 3 AS V FROM RDB$DATABASE UNION ALL SELECT 'SECONDO', 5 FROM RDB$DATABASE "
       "UNION ALL SELECT 'TERZO', 2 FROM RDB$DATABASE",
       {}, {});
  auto* set = new QBarSet("v");
  *set << 3 << 5 << 2;
  auto* series = new QBarSeries;
  series->append(set);
  auto* chart = new QChart;
  chart->setTitle("Titolo del grafico");
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append({"A", "B", "C"});
  auto* y = new QValueAxis;
  y->setRange(0, 6);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  QWidget form;
  QChartView view(chart, &form);
  view.resize(400, 300);
  QLabel hint("prima", &form);
  hint.hide();
  form.resize(400, 300);
  form.show();
  QApplication::processEvents();

  // Over the title, outside the plotting area: nothing changes.
  customShowChartHINT(&view, series, q, "NOME", &hint, 200, 3, 0, 0, &form);
  EXPECT_EQ(hint.text(), "prima");
  EXPECT_TRUE(hint.isHidden());

  const QPoint bar = view.mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(1, 2), series)));
  customShowChartHINT(&view, series, q, "NOME", &hint, bar.x(), bar.y(), 10, 0, &form);
  EXPECT_EQ(hint.text(), "SECONDO");
  EXPECT_FALSE(hint.isHidden());
  EXPECT_EQ(q.RecNo(), 2);
  const int w = QFontMetrics(hint.font()).horizontalAdvance("SECONDO") + 8;
  EXPECT_EQ(hint.width(), w);
  const QPoint top = view.mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(1, 5), series)));
  EXPECT_EQ(hint.x(), top.x() + 10 - w / 2);
  EXPECT_EQ(hint.y(), top.y() - hint.height() - 2);

  set->remove(0, 3);
  customShowChartHINT(&view, series, q, "NOME", &hint, bar.x(), bar.y(), 0, 0, &form);
  EXPECT_TRUE(hint.isHidden());
}

}  // namespace
