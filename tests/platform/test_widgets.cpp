// The platform's controls, offscreen, over a real data set.
#include <gtest/gtest.h>

#include <numeric>

#include <QLineEdit>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "Contrast.h"
#include "Styles.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DbScript.h"
#include "ElidedLabel.h"
#include "LegibleItems.h"
#include "Messages.h"
#include "TestSupport.h"
#include "PaintCheck.h"
#include "Widgets.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

const char* kSchema = R"(
CREATE TABLE PROVA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NOME VARCHAR(60),
  IMPORTO DECIMAL(18,4), DATA DATE, ATTIVO VARCHAR(5), NOTE BLOB SUB_TYPE TEXT, TIPO INTEGER);
CREATE GENERATOR GEN_PROVA_ID;
CREATE TABLE TIPI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, DESCRIZIONE VARCHAR(40));
SET TERM ^ ;
CREATE TRIGGER PROVA_BI FOR PROVA BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(GEN_PROVA_ID, 1);
END^
SET TERM ; ^
)";

void click(QWidget* w, const QPoint& p) {
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& s) {
  for (QChar c : s) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &k);
  }
}

void pressKey(QWidget* w, int key) {
  QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &k);
  QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &r);
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    SetMessages(&msgs);
    path = CopyTemplate(dir, "storage.fdb", "prova.fdb");
    ConnectLocal(conn, path);
    DbScript(&conn, nullptr).ExecuteScript(kSchema);
    const QVariantList rows[] = {
        {100, "VERDI", 10.5, QDate(2026, 1, 10), "TRUE", 1},
        {100, "BIANCHI", 20.25, QDate(2026, 3, 5), "FALSE", 2},
        {100, "ROSSI", QVariant(), QVariant(), "TRUE", QVariant()},
        {200, "ALTRO ACCOUNT", 99.0, QDate(2026, 1, 1), "TRUE", 1},
    };
    for (const auto& r : rows)
      Exec(conn, "INSERT INTO PROVA (ACCOUNT, NOME, IMPORTO, DATA, ATTIVO, TIPO) VALUES (?, ?, ?, ?, ?, ?)", r);
    Exec(conn, "INSERT INTO TIPI (ID, ACCOUNT, DESCRIZIONE) VALUES (1, 100, 'UNO')");
    Exec(conn, "INSERT INTO TIPI (ID, ACCOUNT, DESCRIZIONE) VALUES (2, 100, 'DUE')");
    q.setConnection(&conn, &trans);
    q.setSQL("SELECT ID, ACCOUNT, NOME, IMPORTO, DATA, ATTIVO, NOTE, TIPO FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.setUpdateTable("PROVA");
    q.setGeneratorName("GEN_PROVA_ID");
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.Open();
  }
  void TearDown() override { SetMessages(nullptr); }

  QString dbValue(const QString& col, const QString& nome) {
    return Scalar(conn, "SELECT " + col + " FROM PROVA WHERE NOME = ?", {nome}).toString();
  }

  ScriptedMessages msgs;
  QTemporaryDir dir;
  QString path;
  DbConnection conn{"widgets"};
  DbTransaction trans{&conn};
  DbQuery q;
};

// ---------------------------------------------------------------- grid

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

// Company colours (dark red, navy, dark green) painted on the dark grid base:
// the text keeps legible, light cells are left as they are.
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
    EXPECT_GE(best, 3.0) << c.font.name().toStdString() << " on " << c.base.name().toStdString();
    if (plat::ContrastRatio(c.font, c.base) >= 3)
      EXPECT_EQ(plat::LegibleOn(c.font, c.base), c.font) << "a readable colour stays as it is";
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
    if (c.colour.hslSaturation() > 0 && l != QColor(Qt::white) && l != QColor(Qt::black))
      EXPECT_NEAR(l.hslHue(), c.colour.hslHue(), 2) << c.colour.name().toStdString();
  }
  EXPECT_NEAR(plat::ContrastRatio(Qt::white, Qt::black), 21.0, 0.01);
  EXPECT_NEAR(plat::ContrastRatio(Qt::white, Qt::white), 1.0, 0.01);
}

// A plain grid that colours its items: the text reads on the background each
// cell really paints, and a colour that already reads stays as it is.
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
    EXPECT_GE(testsupport::PaintedContrast(img), 3.0) << c.what << " behind " << behind.name().toStdString();
    if (plat::ContrastRatio(c.foreground.isValid() ? c.foreground : c.text, behind) >= 3) {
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
    if (!c.fits) EXPECT_LT(testsupport::PaintedContrast(img, QRect(img.width() - 2, 0, 2, img.height())), 1.5);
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
      if (room >= 460) EXPECT_NEAR(w[c], start[c] * room / 460.0, 1.0) << room << " column " << c;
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

// ---------------------------------------------------------------- bound edits

TEST_F(WidgetTest, BoundEditShowsTheRecordAndWritesWhatIsTyped) {
  DbEdit eNome, eData, eImporto;
  eNome.setDataField("NOME");
  eData.setDataField("DATA");
  eImporto.setDataField("IMPORTO");
  for (DbEdit* e : {&eNome, &eData, &eImporto}) e->setDataSource(&q);
  EXPECT_EQ(eNome.text(), "VERDI");
  EXPECT_EQ(eData.text(), "10/01/2026");
  EXPECT_EQ(eImporto.text(), "10,5");
  q.Next();
  EXPECT_EQ(eNome.text(), "BIANCHI");

  eNome.setText("DAL CODICE");  // shown only: the record is not being edited
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHI");
  eNome.setText("BIANCHI");
  eNome.end(false);
  typeText(&eNome, "X");
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHIX");
  EXPECT_EQ(eNome.text(), "BIANCHIX");  // not reset by the data set going into Edit
  eData.setText("05/11/2027");          // day first, whatever the server's habits
  eImporto.setText("1234,75");
  q.Post();
  EXPECT_EQ(Scalar(conn, "SELECT DATA FROM PROVA WHERE NOME = 'BIANCHIX'").toDate(), QDate(2027, 11, 5));
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT IMPORTO FROM PROVA WHERE NOME = 'BIANCHIX'").toDouble(), 1234.75);

  // A text that is not a date is refused when the user leaves the edit.
  q.Edit();
  eData.setText("31/02/2027");
  EXPECT_EQ(q.FieldByName("DATA").asDate(), QDate(2027, 11, 5));
  emit eData.editingFinished();
  EXPECT_EQ(msgs.last(), "'31/02/2027' non è un valore valido");
  EXPECT_EQ(eData.text(), "05/11/2027");
  eData.clear();
  EXPECT_TRUE(q.FieldByName("DATA").isNull());
  q.Cancel();
  EXPECT_EQ(eData.text(), "05/11/2027");

  // A new row: the column's type comes from the table.
  q.Insert();
  EXPECT_EQ(eNome.text(), "");
  eNome.setText("NUOVO");
  eData.setText("01/02/2026");
  q.FieldByName("ACCOUNT").setValue(100);
  q.Post();
  EXPECT_EQ(Scalar(conn, "SELECT DATA FROM PROVA WHERE NOME = 'NUOVO'").toDate(), QDate(2026, 2, 1));
}

// A number edit takes no more than its column holds, says so, and the
// largest figure typed goes in whole.
TEST_F(WidgetTest, BoundNumberEditTakesWhatItsColumnHolds) {
  DbEdit eImporto, eTipo, eNome;
  eImporto.setDataField("IMPORTO");  // DECIMAL(18,4)
  eTipo.setDataField("TIPO");        // INTEGER
  eNome.setDataField("NOME");        // VARCHAR(60)
  for (DbEdit* e : {&eImporto, &eTipo, &eNome}) e->setDataSource(&q);
  EXPECT_EQ(eImporto.toolTip(),
            QString::fromUtf8("Ammessi numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo "
                              "4 decimali"));
  EXPECT_EQ(eTipo.toolTip(), "Ammessi numeri interi da -2.147.483.648 a 2.147.483.647");
  EXPECT_EQ(eNome.toolTip(), "Al massimo 60 caratteri");
  struct Case {
    DbEdit* edit;
    const char* typed;
    const char* kept;
  } cases[] = {
      {&eImporto, "99999999999999999999,99", "99999999999999,99"},  // the 15th whole digit is refused
      {&eImporto, "1,234567", "1,2345"},
      {&eImporto, "-12.5", "-12.5"},
      {&eTipo, "2147483648", "214748364"},  // the last digit would pass the range
      {&eTipo, "-2147483648", "-2147483648"},
      {&eTipo, "3,5", "35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    c.edit->clear();
    typeText(c.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.kept));
  }
  eImporto.clear();
  typeText(&eImporto, "99999999999999,9999");
  eTipo.clear();
  typeText(&eTipo, "2147483647");
  q.Post();
  DbConnection other("widgets-other");
  ConnectLocal(other, path);
  EXPECT_EQ(Scalar(other, "SELECT CAST(IMPORTO AS VARCHAR(30)) || ' ' || TIPO FROM PROVA WHERE ID = ?",
                   {q.FieldByName("ID").value()})
                .toString(),
            "99999999999999.9999 2147483647");
}

// A surface shows its thousands points while it is only read; typed in, it
// is the plain number again, and what is typed is stored as a number.
TEST_F(WidgetTest, ABoundEditWithADisplayFormatShowsItUnlessTypedIn) {
  Exec(conn, "UPDATE PROVA SET IMPORTO = 12000 WHERE NOME = 'VERDI'");
  q.Refresh();
  QWidget w;
  auto* e = new DbEdit(&w);
  auto* other = new QLineEdit(&w);
  auto* lay = new QVBoxLayout(&w);
  lay->addWidget(e);
  lay->addWidget(other);
  e->setDataField("IMPORTO");
  e->setDataSource(&q);
  e->setDisplayFormat("###,###,###");
  w.show();
  QApplication::setActiveWindow(&w);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(e->text(), "12.000");
  e->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(e->hasFocus());
  EXPECT_EQ(e->text(), "12000");
  e->selectAll();
  typeText(e, "15500");
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(e->text(), "15.500");
  q.Post();
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT IMPORTO FROM PROVA WHERE NOME = 'VERDI'").toDouble(), 15500);
  q.Next();
  EXPECT_EQ(e->text(), "20");  // 20,25 whole, as the format has no decimals
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(WidgetTest, BoundMemoCheckBoxAndLookup) {
  DbMemo memo;
  memo.setDataField("NOTE");
  memo.setDataSource(&q);
  DbCheckBox attivo;
  attivo.setDataField("ATTIVO");
  attivo.setDataSource(&q);
  DbQuery tipi(&conn, &trans);
  tipi.setSQL("SELECT ID, DESCRIZIONE FROM TIPI WHERE ACCOUNT = 100 ORDER BY ID");
  tipi.Open();
  DbLookupCombo tipo;
  tipo.setListSource(&tipi);
  tipo.setListField("DESCRIZIONE");
  tipo.setDataField("TIPO");
  tipo.setDataSource(&q);

  EXPECT_TRUE(attivo.isChecked());
  EXPECT_EQ(tipo.currentText(), "UNO");
  q.Next();
  EXPECT_FALSE(attivo.isChecked());
  EXPECT_EQ(tipo.currentText(), "DUE");
  q.Next();
  EXPECT_EQ(tipo.currentIndex(), -1);  // no type
  EXPECT_TRUE(tipo.keyValue().isNull());

  // Code changes nothing while the record is only shown; the user's click does.
  memo.setPlainText("scritto dal codice");
  attivo.setChecked(false);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  attivo.setChecked(true);
  attivo.click();
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  memo.selectAll();
  typeText(&memo, "riga uno");
  pressKey(&memo, Qt::Key_Return);
  typeText(&memo, "riga due");
  emit tipo.activated(0);
  EXPECT_EQ(tipi.FieldByName("DESCRIZIONE").asString(), "UNO");
  q.Post();
  EXPECT_EQ(Scalar(conn, "SELECT ATTIVO FROM PROVA WHERE NOME = 'ROSSI'").toString(), "FALSE");
  EXPECT_EQ(Scalar(conn, "SELECT TIPO FROM PROVA WHERE NOME = 'ROSSI'").toInt(), 1);
  EXPECT_EQ(QString::fromUtf8(Scalar(conn, "SELECT NOTE FROM PROVA WHERE NOME = 'ROSSI'").toByteArray()),
            "riga uno\nriga due");

  tipo.setKeyValue(-1);
  EXPECT_EQ(tipo.currentIndex(), -1);
  tipo.setKeyValue(2);
  EXPECT_EQ(tipo.currentText(), "DUE");
  EXPECT_EQ(tipo.listValue("DESCRIZIONE").toString(), "DUE");
}

TEST_F(WidgetTest, BoundComboAndSwitchFollowTheRecordAndWriteOnlyTheUsersChoice) {
  DbComboBox nome;  // texts that are their own values, with an empty item
  nome.setItems({"", "VERDI", "BIANCHI"});
  nome.setDataField("NOME");
  nome.setDataSource(&q);
  DbQuery tipi(&conn, &trans);
  tipi.setSQL("SELECT ID, DESCRIZIONE FROM TIPI WHERE ACCOUNT = 100 ORDER BY ID");
  tipi.Open();
  DbComboBox tipo;  // names shown, identifiers written
  tipo.setItemsFrom(tipi, "ID", "DESCRIZIONE");
  tipo.setDataField("TIPO");
  tipo.setDataSource(&q);
  DbToggleSwitch attivo;
  attivo.setDataField("ATTIVO");
  attivo.setDataSource(&q);

  const struct {
    int nome, tipo;
    bool attivo;
  } rows[] = {{1, 0, true}, {2, 1, false}, {-1, -1, true}};  // ROSSI is no item; no type
  for (const auto& r : rows) {
    SCOPED_TRACE(q.RecNo());
    EXPECT_EQ(nome.currentIndex(), r.nome);
    EXPECT_EQ(tipo.currentIndex(), r.tipo);
    EXPECT_EQ(attivo.isOn(), r.attivo);
    q.Next();
  }
  EXPECT_EQ(tipo.value(), QVariant());

  // Code that shows something leaves the record alone; the user's choices write.
  attivo.setOn(false);
  nome.setCurrentIndex(1);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  attivo.setOn(true);
  attivo.click();
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  tipo.setCurrentIndex(1);
  emit tipo.activated(1);
  EXPECT_EQ(tipo.value().toInt(), 2);
  nome.setCurrentIndex(2);
  emit nome.activated(2);
  const int id = q.FieldByName("ID").asInteger();
  q.Post();
  const QVariantList got = {Scalar(conn, "SELECT NOME FROM PROVA WHERE ID = ?", {id}),
                            Scalar(conn, "SELECT TIPO FROM PROVA WHERE ID = ?", {id}),
                            Scalar(conn, "SELECT ATTIVO FROM PROVA WHERE ID = ?", {id})};
  EXPECT_EQ(got[0].toString(), "BIANCHI");
  EXPECT_EQ(got[1].toInt(), 2);
  EXPECT_EQ(got[2].toString(), "FALSE");

  // The empty item writes null.
  nome.setCurrentIndex(0);
  emit nome.activated(0);
  q.Post();
  EXPECT_TRUE(Scalar(conn, "SELECT NOME FROM PROVA WHERE ID = ?", {id}).isNull());
  q.First();
  EXPECT_EQ(nome.currentText(), "VERDI");
  EXPECT_TRUE(attivo.isOn());
}

// ---------------------------------------------------------------- controls

TEST(CheckList, TickedGreyedAndDisabledItems) {
  CheckListBox clb;
  clb.resize(200, 200);
  clb.show();
  clb.Add("0001-A");
  clb.Add("0002-B", Qt::PartiallyChecked);
  clb.addItem("0003-C");  // the plain call gets a tick too
  clb.setItemEnabled(2, false);
  QApplication::processEvents();
  QList<int> clicks;
  QObject::connect(&clb, &CheckListBox::clickCheck, [&](int i) { clicks << i; });

  auto clickTick = [&](int row) {
    QStyleOptionViewItem opt;
    opt.initFrom(&clb);
    opt.rect = clb.visualItemRect(clb.item(row));
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect r = clb.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &clb);
    click(clb.viewport(), r.center());
  };
  clickTick(0);
  clickTick(1);
  clickTick(2);
  EXPECT_EQ(clb.State(0), Qt::Checked);
  EXPECT_EQ(clb.State(1), Qt::Checked);  // a greyed item ticks
  EXPECT_EQ(clb.State(2), Qt::Unchecked);  // a disabled one does not
  EXPECT_EQ(clicks, (QList<int>{0, 1}));

  clb.setChecked(2, true);  // code reaches a disabled item, silently
  EXPECT_TRUE(clb.Checked(2));
  EXPECT_EQ(clicks.size(), 2);
  EXPECT_EQ(clb.checkedCount(), 3);
  EXPECT_EQ(clb.Items(), (QStringList{"0001-A", "0002-B", "0003-C"}));
}

TEST(Controls, DatePickerBlankSwitchSpinAndImage) {
  DatePicker dtp;
  EXPECT_EQ(dtp.date(), QDate::currentDate());
  EXPECT_EQ(dtp.format(), "dd/MM/yyyy");
  dtp.setFormat("");
  EXPECT_TRUE(dtp.isBlank());
  EXPECT_FALSE(dtp.date().isValid());
  EXPECT_EQ(dtp.text().trimmed(), "");
  dtp.setDate(QDate(2026, 4, 30));
  EXPECT_FALSE(dtp.isBlank());
  EXPECT_EQ(dtp.text(), "30/04/2026");
  dtp.setDate(QDate());
  EXPECT_TRUE(dtp.isBlank());

  ToggleSwitch ts;
  int toggles = 0;
  QObject::connect(&ts, &ToggleSwitch::toggled, [&] { ++toggles; });
  ts.setOn(true);
  EXPECT_TRUE(ts.isOn());
  ts.click();
  EXPECT_FALSE(ts.isOn());
  EXPECT_EQ(toggles, 2);

  SpinButton spin;
  int ups = 0, downs = 0;
  QObject::connect(&spin, &SpinButton::upClick, [&] { ++ups; });
  QObject::connect(&spin, &SpinButton::downClick, [&] { ++downs; });
  spin.clickUp();
  spin.clickUp();
  spin.clickDown();
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(downs, 1);

  QTemporaryDir tmp;
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(tmp.filePath("a.png")));
  ASSERT_TRUE(img.save(tmp.filePath("b.jpg")));
  QFile bad(tmp.filePath("c.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<html>not a picture</html>");
  bad.close();
  ImageBox box;
  EXPECT_TRUE(box.loadFromFile(tmp.filePath("a.png")));
  EXPECT_EQ(box.image().size(), QSize(40, 30));
  EXPECT_TRUE(box.loadFromFile(tmp.filePath("b.jpg")));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_FALSE(box.loadFromFile(tmp.filePath("c.png")));
  EXPECT_TRUE(box.isEmpty());
  EXPECT_FALSE(box.loadFromFile(tmp.filePath("missing.png")));
}

const QString kLongName = "VIGNETI DI MONTALCINO E PODERE IL POGGIO DELLA TENUTA DI GREVE IN CHIANTI";

// A combo of long names keeps to a bounded width; one of short names shows
// them whole; either way its list opens wide enough for every item.
TEST(ComboBound, LongItemsAreBoundedShortOnesNotAndTheListShowsThemWhole) {
  InstallComboBound(qApp);
  InstallComboBound(qApp);  // once is enough
  struct Case {
    const char* what;
    QStringList items;
    bool filledBeforeShow;
    bool measuredBeforeBound;  // polished empty, filled, then sized by its layout
    bool shrinks;
  };
  const Case cases[] = {
      {"long names filled by the window's query", {"TUTTI", kLongName}, false, false, true},
      {"long names there from the start", {kLongName, "TUTTI"}, true, false, true},
      {"long names measured before they are bounded", {kLongName, "TUTTI"}, true, true, true},
      {"short names", {"2026", "2025"}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    auto* cb = new QComboBox(&w);
    lay->addWidget(cb);
    if (c.measuredBeforeBound) cb->ensurePolished();
    if (c.filledBeforeShow) cb->addItems(c.items);
    if (c.measuredBeforeBound) lay->activate();
    w.show();
    QApplication::processEvents();
    if (!c.filledBeforeShow) cb->addItems(c.items);
    int widest = 0;
    for (const QString& t : c.items) widest = std::max(widest, cb->fontMetrics().horizontalAdvance(t));
    QApplication::processEvents();
    EXPECT_EQ(w.sizeHint().width() < widest, c.shrinks) << w.sizeHint().width() << " " << widest;
    EXPECT_EQ(w.minimumSizeHint().width() < widest, c.shrinks) << w.minimumSizeHint().width() << " " << widest;
    w.resize(w.minimumSizeHint());
    cb->showPopup();
    QApplication::processEvents();
    EXPECT_GE(cb->view()->viewport()->width(), widest);
    cb->hidePopup();
  }
}

// However its window is squeezed, a combo of short items shows the chosen
// one whole and keeps the length its window gave it.
TEST(ComboBound, ShortItemsStayWholeAtTheWindowsMinimum) {
  InstallComboBound(qApp);
  struct Case {
    const char* what;
    int designed;  // the window's own minimum contents length
    QStringList items;
    bool filledAfterShow;  // measured empty first
    QString chosen;        // chosen after the window is shown
  };
  const Case cases[] = {
      {"years with room for four digits", 4, {"2025", "2026"}, false, "2026"},
      {"short names filled after the window opened", 0, {"TUTTI", "PODERE IL POGGIO"}, true, "PODERE IL POGGIO"},
      {"a longer name chosen later", 0, {"SI", "PODERE IL POGGIO"}, false, "PODERE IL POGGIO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    auto* cb = new QComboBox(&w);
    cb->setMinimumContentsLength(c.designed);
    lay->addWidget(cb);
    auto* wide = new QLineEdit(&w);
    wide->setMinimumWidth(50);
    lay->addWidget(wide, 1);
    if (!c.filledAfterShow) cb->addItems(c.items);
    w.show();
    QApplication::processEvents();
    if (c.filledAfterShow) cb->addItems(c.items);
    cb->setCurrentText(c.chosen);
    QApplication::processEvents();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    QStyleOptionComboBox opt;
    opt.initFrom(cb);
    const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
    EXPECT_EQ(cb->currentText(), c.chosen);
    EXPECT_GE(field.width(), cb->fontMetrics().horizontalAdvance(c.chosen)) << cb->width();
    EXPECT_GE(field.width(), c.designed * cb->fontMetrics().horizontalAdvance(QLatin1Char('X'))) << cb->width();
  }
}

// A value label asks for its whole text; squeezed, it elides it and its
// tooltip gives the whole; text() is always the whole text.
TEST(ElidedLabel, AValueElidedOnlyWhenSqueezedWithTheWholeTextInItsTooltip) {
  struct Case {
    const char* what;
    QString text;
    bool squeezed;
    bool elided;
  };
  const Case cases[] = {
      {"long name, room for it", kLongName, false, false},
      {"long name, window at its minimum", kLongName, true, true},
      {"short name, window at its minimum", "PODERE IL POGGIO", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    lay->addWidget(new QLabel("Prodotto", &w));
    auto* v = new ElidedLabel(&w);
    v->setText(c.text);
    lay->addWidget(v);
    w.show();
    w.resize(c.squeezed ? w.minimumSizeHint() : w.sizeHint());
    QApplication::processEvents();
    EXPECT_EQ(v->isElided(), c.elided);
    EXPECT_EQ(v->width() < v->fontMetrics().horizontalAdvance(c.text), c.elided) << v->width();
    EXPECT_EQ(v->text(), c.text);
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), v->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(v, &tip);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.elided ? c.text : QString());
    QToolTip::hideText();
  }
}

TEST(EnterAsTab, EnterInAnEditMovesOnMemoKeepsIt) {
  InstallEnterAsTab(qApp);
  InstallEnterAsTab(qApp);  // once is enough
  QWidget w;
  auto* lay = new QVBoxLayout(&w);
  auto* e1 = new QLineEdit(&w);
  auto* e2 = new DbEdit(&w);
  auto* e3 = new QLineEdit(&w);
  auto* memo = new QPlainTextEdit(&w);
  for (QWidget* c : {static_cast<QWidget*>(e1), static_cast<QWidget*>(e2), static_cast<QWidget*>(e3),
                     static_cast<QWidget*>(memo)})
    lay->addWidget(c);
  w.show();
  QApplication::setActiveWindow(&w);
  e1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), e1);

  pressKey(e1, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), e2);
  pressKey(e2, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), e3);

  memo->setFocus();
  QApplication::processEvents();
  pressKey(memo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), memo);
  EXPECT_EQ(memo->toPlainText(), "\n");
}

}  // namespace

namespace {

TEST(Controls, SwitchShowsItsOffStateAndTheKeyboardFocus) {
  QWidget window;
  auto* lay = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* ts = new ToggleSwitch(&window);
  lay->addWidget(before);
  lay->addWidget(ts);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  EXPECT_TRUE(ts->focusPolicy() & Qt::TabFocus);

  const QColor background = ts->palette().color(QPalette::Window);
  auto shot = [&] { return ts->grab().toImage(); };
  // Pixels clearly darker than the window: an "off" switch must not vanish into it.
  auto darkPixels = [&](const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (QColor(img.pixel(x, y)).lightness() < background.lightness() - 60) ++n;
    return n;
  };
  ts->setOn(false);
  const QImage off = shot();
  ts->setOn(true);
  const QImage on = shot();
  EXPECT_NE(off, on);
  EXPECT_GT(darkPixels(off), 20);

  before->setFocus();
  QApplication::processEvents();
  const QImage unfocused = shot();
  // Tab reaches the switch, and the switch shows it has the focus.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(before, &tab);
  QApplication::processEvents();
  ASSERT_TRUE(ts->hasFocus());
  EXPECT_NE(shot(), unfocused);
  // Space switches it as a click does.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(ts, &space);
  QApplication::sendEvent(ts, &spaceUp);
  EXPECT_FALSE(ts->isOn());
}

// An off switch on a dark theme drew a dark knob on a dark track: a bare
// oval that reads as a missing control. In every style the knob must stand out.
TEST(Controls, OffSwitchShowsItsKnobInEveryStyle) {
  for (const QString& style : VisualStyleNames()) {
    SCOPED_TRACE(style.toStdString());
    ToggleSwitch ts;
    ts.setPalette(VisualStylePalette(style));
    ts.resize(ts.sizeHint());
    ts.setOn(false);
    const QImage img = ts.grab().toImage();
    const QColor track = ts.palette().color(QPalette::Base);
    int knob = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < std::min(img.width(), img.height() * 2); ++x)
        if (plat::ContrastRatio(QColor(img.pixel(x, y)), track) >= 3.0) ++knob;
    const int d = ts.height() - 10;
    EXPECT_GT(knob, d * d / 2);
  }
}

}  // namespace

TEST(BoundEdit, MinimumDecimalsPadButNeverHideDigits) {
  struct Case {
    const char* in;
    int decimals;
    const char* out;
  } cases[] = {{"0,3", 2, "0,30"}, {"0", 2, "0,00"}, {"12,345", 2, "12,345"}, {"-1,5", 2, "-1,50"}, {"7,25", 2, "7,25"}};
  for (const Case& c : cases)
    EXPECT_EQ(plat::PadDecimals(QString::fromUtf8(c.in), c.decimals, ","), QString::fromUtf8(c.out)) << c.in;
}
