// The register window's product and fertiliser tabs: the account's lists, and
// the navigators that open the cards by name instead of inserting or editing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

#include "RegisterWindowQueries.h"
#include "CFP.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Modules.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "SeedTreatments.h"
#include "TreatmentQueries.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// Fixture that seeds the same register data for accounts 100 and 200 and replaces the two card
// factories with ones that log into opened. The tests look at the window as account 100, so a row
// of account 200 in a list, or a changed record of it, shows that an account condition was lost.
class QdcProductsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    // Ids of account 200 are 50 higher: crop types 3 and 53, products 5 and 55, fertilisers 12 and
    // 62. Registration 4321 and common crop 1169 are equal in both accounts, so a join on those
    // values alone would mix their rows.
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE " + QString::number(acc),
          .treatments = "TRUE", .common = 1169});
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "4321", .name = "ZOLFO " + QString::number(acc),
          .registration = 4321});
      // Ties registration 4321 to the account's own crop type. The tests expect the product's row
      // to carry that crop's name, and the card to receive 1169 and 3 from it.
      seed::Add(main(), seed::ProductRule{.account = acc, .registration = 4321, .cropType = 3 + o,
          .more = {{"TIPO_COLTURA_ID_COMUNE", 1169}}});
      seed::Add(main(), seed::Fertiliser{.id = 12 + o, .account = acc, .name = "UREA " + QString::number(acc)});
    }
    // The factories must be read before the calls below replace them; TearDown puts them back,
    // since the registry is not part of the fixture and would otherwise keep lambdas that capture
    // a destroyed this.
    for (const char* name : {"TfrmFitoColtura", "TfrmFertilizzanti"}) saved.insert(name, GetModuleFactory(name));
    // Stand-ins for the cards: they note how they were opened and close at once.
    SetModuleFactory("TfrmFitoColtura", [this](QWidget* owner) -> QDialog* {
      auto* d = new QDialog(owner);
      // The timer waits for the event loop, so the caller has time to set the title and properties
      // after this factory returns. With d as context object the call is dropped if the dialog is
      // destroyed first.
      QTimer::singleShot(0, d, [this, d] {
        opened << QString("%1 %2 %3 %4 %5")
                      .arg(d->property("frmSTATO").toString(), d->windowTitle())
                      .arg(d->property("FitoNReg").toInt())
                      .arg(d->property("ColturaComuneID").toInt())
                      .arg(d->property("colturaID").toInt());
        // Rejecting leaves the product data as it was, which the navigator test confirms by
        // counting the records.
        d->reject();
      });
      return d;
    });
    SetModuleFactory("TfrmFertilizzanti", [this](QWidget* owner) -> QDialog* {
      auto* d = new QDialog(owner);
      QTimer::singleShot(0, d, [this, d] {
        // The card shares this query with the window. Its state is noted before the fields are
        // written, because it tells whether the navigator had started a new record or opened the
        // current one.
        plat::DbQuery& q = data->Q("SQLFertilizzanti");
        opened << QString("FERTI %1").arg(q.state() == plat::DbQuery::dsInsert ? "insert" : "edit");
        q.FieldByName("ACCOUNT").setValue(AccountUtente);
        q.FieldByName("DESCRIZIONE").setValue("NUOVO");
        // The record is not posted here. The tests find it in the database and the query back in
        // browse state, so posting is left to the code that opened the card and follows from the
        // accepted result.
        d->accept();
      });
      return d;
    });
  }
  void TearDown() override {
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) SetModuleFactory(it.key(), it.value());
    CoreTest::TearDown();
  }
  // Finds a widget by object name at any depth. A missing one is reported with EXPECT and comes
  // back as null, because the ASSERT macros can only be used in functions that return void.
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A press and release on the tab's label, as a person clicks it.
  static void clickTab(QWidget& w, const char* page) {
    auto* tabs = child<QTabWidget>(w, "pgQDC");
    QTabBar* bar = tabs->tabBar();
    // tabRect is in the tab bar's own coordinates, which is why the event goes to the bar and not
    // to the tab widget.
    const QPoint at = bar->tabRect(tabs->indexOf(child<QWidget>(w, page))).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The last but one argument is the set of buttons held after the event: the left one on the
      // press, none on the release.
      QMouseEvent e(t, at, bar->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(bar, &e);
    }
    // Lets the events queued by the page change, layout among them, run before the caller looks at
    // the widgets.
    QCoreApplication::processEvents();
  }
  QHash<QString, ModuleFactory> saved;
  QStringList opened;
};

// Each table holds one row per account, so a count of 1 together with the name ending in 100
// proves the account condition; without it the count would be 2.
TEST_F(QdcProductsTest, TheListsHoldTheAccountsProductsAndFertilisers) {
  TfrmMainQDC w;
  w.show();
  // The fertilisers with their stock are read when their tab is shown.
  EXPECT_FALSE(data->Q("SQLFertilizzanti").Active());
  // Both pages are visited in turn because their lists are filled by the page change, not by the
  // window's opening.
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFertilizzanti"));
  plat::DbQuery& fito = data->Q("SQLFitoCON_TC");
  ASSERT_EQ(fito.RecordCount(), 1);
  EXPECT_EQ(fito.FieldByName("DESCRIZIONE").asString(), "ZOLFO 100");
  EXPECT_EQ(fito.FieldByName("NOME_COLTURA").asString(), "VITE 100");
  plat::DbQuery& ferti = data->Q("SQLFertilizzanti");
  ASSERT_EQ(ferti.RecordCount(), 1);
  EXPECT_EQ(ferti.FieldByName("DESCRIZIONE").asString(), "UREA 100");
  // Compares addresses: the grids must show the very query objects checked above, not others with
  // equal rows.
  EXPECT_EQ(child<plat::DbGrid>(w, "DBGFito")->dataSource(), &fito);
  EXPECT_EQ(child<plat::DbGrid>(w, "dbgFerti")->dataSource(), &ferti);
}

// The grouped pass over the stock movements is paid only by a person who
// clicks the products' tab, not by every opening of the window.
TEST_F(QdcProductsTest, TheProductListIsReadWhenItsTabIsFirstClicked) {
  TfrmMainQDC w;
  w.show();
  plat::DbQuery& fito = data->Q("SQLFitoCON_TC");
  auto* grid = child<plat::DbGrid>(w, "DBGFito");
  // Checked before any click, so that the later load can only come from the tabs.
  EXPECT_FALSE(fito.Active());
  EXPECT_EQ(grid->model()->rowCount(), 0);
  // Another tab does not read it.
  clickTab(w, "tsFertilizzanti");
  EXPECT_FALSE(fito.Active());
  clickTab(w, "tsFito");
  // Makes sure the click landed on the right tab; a missed click would otherwise look like a query
  // that failed to open.
  ASSERT_EQ(child<QTabWidget>(w, "pgQDC")->currentWidget()->objectName(), "tsFito");
  ASSERT_TRUE(fito.Active());
  ASSERT_EQ(fito.RecordCount(), 1);
  EXPECT_EQ(fito.FieldByName("DESCRIZIONE").asString(), "ZOLFO 100");
  ASSERT_EQ(grid->model()->rowCount(), 1);
  QStringList shown;
  // Gathers the row's cells from the grid's model, so the names are looked for wherever their
  // columns stand. This checks what the grid offers, beyond what the query holds.
  for (int c = 0; c < grid->model()->columnCount(); ++c) shown << grid->model()->index(0, c).data().toString();
  EXPECT_TRUE(shown.contains("ZOLFO 100")) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains("VITE 100")) << shown.join('|').toStdString();
}

// Opened as the program opens it, the window reads the planned treatments,
// the models, the cultivated places and the documents' movements only when
// a tab that shows them is first clicked (the register tab needs none), and
// then holds account 100's rows only.
TEST_F(QdcProductsTest, EachTabsListsAreReadWhenTheTabIsFirstClicked) {
  // One row of each kind per account, with ids again 50 apart. The planned treatment points at the
  // seeded model, crop type and product: 901, 3 and 5 for account 100, 951, 53 and 55 for account
  // 200.
  for (int acc : {100, 200}) {
    const int o = acc == 100 ? 0 : 50;
    const QString n = QString::number(acc);
    seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A", .name = "AZ " + n, .shortName = "AZ" + n});
    seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "LUOGO " + n, .shortName = "L" + n});
    seed::Add(main(), seed::TreatmentType{.id = 901 + o, .account = acc, .name = "MODELLO " + n,
        .more = {{"TIPO_COLTURA", 3 + o}}});
    seed::AddPlanned(main(), acc, {{"ID", 7 + o}, {"DATA", QDate(2021, 6, 15)}, {"MESE", "GIUGNO"},
        {"TIPO_TRATTAMENTO", 901 + o}, {"TIPO_COLTURA", 3 + o}, {"FITOFARMACO", 5 + o}, {"AZIENDA", "VIGNA"},
        {"QTA_HA", 1}, {"SUPERFICIE", 10000}, {"QTA_TOT", 1}, {"ATTIVO", "FALSE"}});
    seed::AddMove(acc, {.azienda = 1 + o, .dataDoc = QDate(2021, 5, 1), .prodotto = 5 + o, .qtaProdotto = 10});
  }
  struct Tab {
    const char* page;
    const char* query;
    const char* field;
    const char* shown;
  };
  // Each row names a page, the query it must open, and the one value expected in a field. The
  // order matters: a query has to be closed until its own page is clicked, so a tab that starts to
  // open a later row's query fails the test.
  const Tab tabs[] = {{"tsModelli", "SQLTipoTratta", "NOME", "MODELLO 100"},
                      {"tsTrattamentiProg", "SQLTrattamenti_Program", "MODELLO_TP", "MODELLO 100"},
                      {"tsAnalisiCopertura", "SQLLuoghiColtivati", "NOME", "LUOGO 100"},
                      {"tsMoviProd", "SQLMoviProd", "DESCRIZIONE_FITO", "ZOLFO 100"}};
  // Failures inside the lambda leave only the lambda, so this flag tells the outer test whether
  // the checks ran to their end.
  bool checked = false;
  // Queued before OpenModule because that call returns only once the window is closed; the lambda
  // runs inside the window's modal loop. The locals captured by reference are still alive then.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TfrmMainQDC*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    // Closes the window on each way out, also when an ASSERT returns early. Without it OpenModule
    // would wait forever.
    const auto close = qScopeGuard([w] { w->done(QDialog::Rejected); });
    clickTab(*w, "tsTrattamenti");
    // The register tab must not fill the crop list; that is expected only after the models tab was
    // clicked.
    EXPECT_EQ(child<QComboBox>(*w, "cbColturaModelli")->count(), 0);
    for (const Tab& t : tabs) {
      SCOPED_TRACE(t.page);
      plat::DbQuery& q = data->Q(t.query);
      EXPECT_FALSE(q.Active());
      clickTab(*w, t.page);
      ASSERT_TRUE(q.Active());
      QStringList rows;
      // Walks the whole query and compares the list with a single value, so a foreign row and a
      // duplicate both fail.
      for (q.First(); !q.Eof(); q.Next()) rows << q.FieldByName(t.field).asString();
      EXPECT_EQ(rows, QStringList{t.shown});
    }
    // What the models tab shows of the crop types and places.
    auto* colture = child<QComboBox>(*w, "cbColturaModelli");
    QStringList crops;
    for (int i = 0; i < colture->count(); ++i) crops << colture->itemText(i);
    // filter picks the items that contain the text, so other text around the crop name in an item
    // does not matter.
    EXPECT_TRUE(crops.filter("VITE 100").size() == 1 && crops.filter("VITE 200").isEmpty()) << crops.join('|').toStdString();
    checked = true;
  });
  ASSERT_TRUE(OpenModule("TfrmMainQDC", nullptr));
  EXPECT_TRUE(checked);
}

TEST_F(QdcProductsTest, TheProductNavigatorOpensTheCardInsteadOfInsertingOrEditing) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  auto* nav = child<plat::DbNavigator>(w, "DBNavFito");
  nav->BtnClick(plat::DbNavigator::nbInsert);
  nav->BtnClick(plat::DbNavigator::nbEdit);
  // On insert the three numbers are 0, which is also what an unset property converts to. On edit
  // they come from the current row: registration 4321, common crop 1169, crop type 3.
  EXPECT_EQ(opened, (QStringList{"INSERIMENTO **INSERIMENTO** FITOFARMACO 0 0 0",
                                 "MODIFICA **MODIFICA** FITOFARMACO 4321 1169 3"}));
  // Neither button may put the list's own query into insert or edit state. The count of 2 is one
  // seeded product per account.
  EXPECT_EQ(data->Q("SQLFitoCON_TC").state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITOFARMACI").toInt(), 2);
}

TEST_F(QdcProductsTest, TheFertiliserNavigatorOpensTheCardOnANewOrTheCurrentRecord) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFertilizzanti"));
  auto* nav = child<plat::DbNavigator>(w, "DBNavFerti");
  nav->BtnClick(plat::DbNavigator::nbInsert);
  EXPECT_EQ(opened, QStringList{"FERTI insert"});
  plat::DbQuery& ferti = data->Q("SQLFertilizzanti");
  EXPECT_EQ(ferti.state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FERTILIZZANTI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'NUOVO'").toInt(), 1);
  // The insert may have moved the current record, and edit works on the current one, so the seeded
  // fertiliser is selected again by id.
  ASSERT_TRUE(ferti.Locate("ID", 12));
  nav->BtnClick(plat::DbNavigator::nbEdit);
  EXPECT_EQ(opened.last(), "FERTI edit");
  EXPECT_EQ(Scalar(main(), "SELECT DESCRIZIONE FROM FERTILIZZANTI WHERE ID = 12").toString(), "NUOVO");
  // Id 62 is account 200's fertiliser (12 + 50) and must keep its name after the edit.
  EXPECT_EQ(Scalar(main(), "SELECT DESCRIZIONE FROM FERTILIZZANTI WHERE ID = 62").toString(), "UREA 200");
}

}  // namespace

// The window opens on another tab; a grab of it (as the screen check takes)
// lays the product grid out on its hidden page. Shown by a click on its tab,
// the grid keeps its narrow icon columns and the product names in view, and
// still widens its columns with the window.
TEST_F(QdcProductsTest, TheProductTabShowsItsNamesWithTheIconColumnsNarrow) {
  // Runs with and without the early grab, because laying out the hidden page first must not change
  // the widths found after the click.
  for (const bool grabFirst : {false, true}) {
    SCOPED_TRACE(grabFirst ? "grabbed first" : "not grabbed");
    TfrmMainQDC w;
    w.show();
    QCoreApplication::processEvents();
    auto* g = child<plat::DbGrid>(w, "DBGFito");
    ASSERT_FALSE(g->isVisible());
    // Must be measured before the grab, since these are the widths that the icon columns may later
    // exceed by at most 20 pixels.
    const QList<int> designed{g->columnWidth(0), g->columnWidth(1), g->columnWidth(2)};
    if (grabFirst) w.grab();
    auto* tabs = child<QTabWidget>(w, "pgQDC");
    QTabBar* bar = tabs->tabBar();
    const QPoint at = bar->tabRect(tabs->indexOf(child<QWidget>(w, "tsFito"))).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, bar->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(bar, &e);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(g->isVisible());
    for (int c = 0; c < 3; ++c) EXPECT_LE(g->columnWidth(c), designed[c] + 20) << c;
    // visualRect is relative to the viewport, so containment means the name cell in column 4 is
    // visible in full without scrolling.
    const QRect name = g->visualRect(g->model()->index(0, 4));
    EXPECT_TRUE(g->viewport()->rect().contains(name)) << name.x() << " " << g->viewport()->width();
    const int before = g->columnWidth(4);
    w.resize(w.width() + 300, w.height());
    // The new size reaches the grid's columns through events, so they must run before the width is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_GT(g->columnWidth(4), before);
  }
}

// At the window's opening size the product list shows its longest adversity
// whole ("OCCHIO DI PAVONE" was cut), beside the whole product name.
TEST_F(QdcProductsTest, TheLongestAdversityReadsWholeAtTheOpeningSize) {
  // Both updates have to come before the click on the tab, which is when the list is read.
  Exec(main(), "UPDATE FITO_COLTURA SET AVVERSITA = 'OCCHIO DI PAVONE' WHERE ACCOUNT = 100");
  Exec(main(), "UPDATE FITO_COLTURA SET AVVERSITA = 'UN NOME DI AVVERSITA LUNGHISSIMO DELL ALTRO ACCOUNT' WHERE ACCOUNT = 200");
  TfrmMainQDC w;
  w.show();
  clickTab(w, "tsFito");
  auto* g = child<plat::DbGrid>(w, "DBGFito");
  ASSERT_EQ(g->model()->rowCount(), 1);
  const int adversity = 5, name = 4;
  ASSERT_EQ(g->model()->index(0, adversity).data().toString(), "OCCHIO DI PAVONE");
  for (int c : {name, adversity}) {
    const QString text = g->model()->index(0, c).data().toString();
    // The 6 pixels are room beyond the bare text width, so that a column exactly as wide as its
    // text does not pass.
    EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(text) + 6) << text.toStdString();
  }
  // Sized by account 100's values, not by the other account's.
  EXPECT_LT(g->columnWidth(adversity), g->fontMetrics().horizontalAdvance("UN NOME DI AVVERSITA LUNGHISSIMO"));
  // Saves a picture only when the variable names a folder; the result of the save does not affect
  // the test.
  if (const QString dir = qEnvironmentVariable("SCREENCHECK_DIR"); !dir.isEmpty())
    w.grab().save(dir + "/qdc-fito-avversita.png");
}

// The grids scroll sideways anyway: a product's name reads whole rather than
// leaving its room to the narrow flag columns.
TEST_F(QdcProductsTest, ProductNamesReadWholeInTheirLists) {
  Exec(main(), "UPDATE FITOFARMACI SET DESCRIZIONE = 'RAMEOK 20 WG EXTRA PLUS' WHERE ID = 5 AND ACCOUNT = 100");
  Exec(main(), "UPDATE FERTILIZZANTI SET DESCRIZIONE = 'CONCIME ORGANICO PELLETTATO' WHERE ID = 12 AND ACCOUNT = 100");
  struct Case {
    const char* tab;
    const char* grid;
    int column;
    QString name;
  };
  // The name stands in column 4 of the product grid but in column 2 of the fertiliser grid.
  const Case cases[] = {{"tsFito", "DBGFito", 4, "RAMEOK 20 WG EXTRA PLUS"},
                        {"tsFertilizzanti", "dbgFerti", 2, "CONCIME ORGANICO PELLETTATO"}};
  TfrmMainQDC w;
  // A fixed size before showing gives the upper limit below, half of the viewport, a known basis.
  w.resize(1110, 601);
  w.show();
  auto* tabs = child<QTabWidget>(w, "pgQDC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    QTabBar* bar = tabs->tabBar();
    const QPoint at = bar->tabRect(tabs->indexOf(child<QWidget>(w, c.tab))).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, bar->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(bar, &e);
    }
    QCoreApplication::processEvents();
    auto* g = child<plat::DbGrid>(w, c.grid);
    ASSERT_TRUE(g->isVisible());
    ASSERT_EQ(g->model()->rowCount(), 1);
    // Confirms that the column number still points at the name; otherwise the widths below would
    // be measured on another column.
    ASSERT_EQ(g->model()->index(0, c.column).data().toString(), c.name);
    EXPECT_GE(g->columnWidth(c.column), g->fontMetrics().horizontalAdvance(c.name) + 6);
    // The name may not win its room by pushing the other columns out: it gets half the visible
    // width at most.
    EXPECT_LE(g->columnWidth(c.column), g->viewport()->width() / 2);
  }
}
