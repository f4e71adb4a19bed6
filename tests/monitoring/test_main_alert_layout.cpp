// The alerts window as a person sees it: the type and sensor pages' arrows
// and captions, texts shown whole, the lists' columns at the opening size and
// a cut bar caption told under the mouse.
#include "MainAlertFixture.h"

using namespace main_alert_test;

namespace {

// The up/down arrows beside an edit keep its height however tall the page
// lays out, and a click on the upper arrow still steps the value.
TEST_F(MainAlertTest, TheSpinArrowsOnTheTypeAndSensorPagesKeepTheHeightOfTheirEdit) {
  open();
  w->resize(1600, 1000);
  auto* tabs = child<QTabWidget>("pgAlert");
  const struct {
    int tab;
    const char* spin;
    const char* edit;
  } cases[] = {{1, "SpinGGPrima", "eGGPrima"},
               {1, "SpinGGUltimo", "eGGUltimo"},
               {2, "SpinMinore", "eMinore"},
               {2, "SpinMaggiore", "eMaggiore"},
               {2, "SpinNAvvisi", "eNAvvisi"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spin);
    LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(c.tab).center());
    QCoreApplication::processEvents();
    auto* spin = child<plat::SpinButton>(c.spin);
    auto* edit = child<QLineEdit>(c.edit);
    ASSERT_TRUE(spin->isVisible() && edit->isVisible());
    EXPECT_NEAR(spin->height(), edit->height(), 2);
    const int spinMiddle = spin->mapTo(w.get(), spin->rect().center()).y();
    EXPECT_NEAR(spinMiddle, edit->mapTo(w.get(), edit->rect().center()).y(), 2);
    if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
      w->grab().save(QString("%1/alert-%2.png").arg(keep).arg(c.tab));
  }

  LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
  auto* up = child<plat::SpinButton>("SpinGGPrima")->findChild<QToolButton*>("btUp");
  const int before = child<QLineEdit>("eGGPrima")->text().toInt();
  LeftClick(up, up->rect().center());
  EXPECT_EQ(child<QLineEdit>("eGGPrima")->text().toInt(), before + 10);
  child<QPushButton>("btAnnullaTA")->click();
}

// However tall the window, each caption stays beside its field and the
// fields keep together in the top part of their panel.
TEST_F(MainAlertTest, OnTheTypeAndSensorPagesCaptionsStayBesideTheirFieldsAtTheTop) {
  open();
  w->resize(1600, 1000);
  auto* tabs = child<QTabWidget>("pgAlert");
  const struct {
    int tab;
    const char* caption;
    const char* field;
  } cases[] = {{1, "label_2", "eNomeTA"},       {1, "label_3", "cbTabellaTA"},     {1, "label_4", "eGGPrima"},
               {1, "label_5", "eGGUltimo"},     {2, "label_6", "eNomeSens"},       {2, "label_8", "eMinore"},
               {2, "label_11", "dtpADataSens"}, {2, "label_13", "eNAvvisi"},       {2, "label_14", "tsAttivo"},
               {2, "label_15", "tsAttivo"}};
  auto inWindow = [this](QWidget* c) { return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(c.tab).center());
    QCoreApplication::processEvents();
    auto* caption = child<QWidget>(c.caption);
    auto* field = child<QWidget>(c.field);
    ASSERT_TRUE(caption->isVisible() && field->isVisible());
    const QRect a = inWindow(caption), b = inWindow(field);
    const int dy = std::max(0, std::max(a.top(), b.top()) - std::min(a.bottom(), b.bottom()));
    const int dx = std::max(0, std::max(a.left(), b.left()) - std::min(a.right(), b.right()));
    EXPECT_LE(dy, 12) << c.caption;
    EXPECT_LE(dx, 24) << c.caption;
    const QRect page = inWindow(tabs->currentWidget());
    EXPECT_LT(b.bottom(), page.top() + page.height() / 2) << c.field;
  }
}

// The type and sensor lists show each description and title whole.
TEST_F(MainAlertTest, TheTypeAndSensorListsShowTheirTextsWhole) {
  seed::Add(main(), seed::AlertType{.id = 1202, .account = 100, .name = "ASSICURAZIONE RESPONSABILITA CIVILE",
      .table = "ALERT", .daysBefore = 30});
  open();
  auto* tabs = child<QTabWidget>("pgAlert");
  const struct {
    QSize size;
    int tab;
    const char* grid;
    const char* field;
  } cases[] = {{{1600, 1000}, 1, "dbgTipoAlert", "NOME"},
               {{1600, 1000}, 2, "dbgSensori", "SEND_CALL"},
               {{1200, 813}, 1, "dbgTipoAlert", "NOME"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.size.width()));
    w->resize(c.size);
    QCoreApplication::processEvents();
    LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(c.tab).center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* grid = child<plat::DbGrid>(c.grid);
    const int col = grid->columnByField(c.field).index();
    ASSERT_GE(col, 0);
    EXPECT_GE(grid->columnWidth(col), grid->horizontalHeader()->sectionSizeHint(col));
    EXPECT_GE(grid->columnWidth(col), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(col));
  }
}

// At the window's opening size the alerts list takes most of the tab, the
// charts the rest, and each alert's type and description read whole.
TEST_F(MainAlertTest, TheAlertsListHasTheRoomForItsNames) {
  open();
  w->resize(1200, 813);
  QApplication::processEvents();
  QApplication::processEvents();
  auto* grid = child<plat::DbGrid>("DBGAlert");
  EXPECT_GT(grid->width(), w->width() / 2);
  for (const char* field : {"NOME_ALERT", "DESCRIZIONE"}) {
    const int col = grid->columnByField(field).index();
    EXPECT_GE(grid->columnWidth(col), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(col)) << field;
  }
}

// At the window's opening size the sensor rules' columns share the grid's
// width: every title whole, every column in view without scrolling sideways.
TEST_F(MainAlertTest, TheSensorRulesColumnsFitTheGridAtTheOpeningSize) {
  const char* names[] = {"TEMPERATURA ARIA",  "UMIDITA' RELATIVA", "BAGNATURA FOGLIARE", "PIOGGIA",
                         "VELOCITA' DEL VENTO", "TEMPERATURA SUOLO", "UMIDITA' SUOLO",    "RADIAZIONE SOLARE"};
  for (int acc : {100, 200})
    for (int id = 900; id <= 907; ++id)
      Exec(main(),
           "INSERT INTO SENSORI (ID, ACCOUNT, NOME, UM, MIN_VALUE_ALERT, MAX_VALUE_ALERT, ATTUALE_O_AVG,"
           " N_AVVISI_GG_ALERT, DA_GG_MESE, A_GG_MESE, SEND_CALL, ATTIVO) VALUES (?, ?, ?, 'mm', 1.5, 38,"
           " 'MEDIA GG', 3, '01/03', '30/09', 'TRUE', 'TRUE')",
           {id, acc, acc == 100 ? QString(names[id - 900]) : "ALTRO ACCOUNT " + QString::number(id)});
  open();
  QApplication::processEvents();
  auto* tabs = child<QTabWidget>("pgAlert");
  LeftClick(tabs->tabBar(), tabs->tabBar()->tabRect(2).center());
  QApplication::processEvents();
  QApplication::processEvents();
  auto* grid = child<plat::DbGrid>("dbgSensori");
  ASSERT_TRUE(grid->isVisible());
  ASSERT_EQ(grid->model()->rowCount(), 8);
  const QString png = qEnvironmentVariable("SOLVARTA_GRAB_DIR");
  if (!png.isEmpty()) w->grab().save(png + "/alert_sensori.png");
  QHeaderView* h = grid->horizontalHeader();
  const int room = grid->viewport()->width();
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
    SCOPED_TRACE(title.toStdString());
    EXPECT_GE(grid->columnWidth(c), h->sectionSizeHint(c));
    EXPECT_GE(h->sectionViewportPosition(c), 0);
    EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), room);
  }
  const int name = grid->columnByField("NOME").index();
  EXPECT_GE(grid->columnWidth(name), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(name));
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_F(MainAlertTest, ABarUnderTheMouseTellsTheWholeNameOfItsCutCaption) {
  open();
  w->resize(1600, 1000);
  QApplication::processEvents();
  QChartView* view = w->chartScaduti;
  ASSERT_TRUE(view->isVisible());
  auto* s = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
  ASSERT_NE(s, nullptr);
  const struct {
    int bar;
    const char* name;
  } cases[] = {{0, "PROMEMORIA"}, {1, "SCADENZA PATENTINO"}};
  for (const auto& c : cases) {
    // Half way up the bar, where a person points at it.
    const QPointF inScene = view->chart()->mapToPosition(QPointF(c.bar, 0.5), s);
    const QPoint at = view->mapFromScene(inScene);
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QApplication::processEvents();
    EXPECT_EQ(QToolTip::text(), c.name) << c.bar;
  }
}

}  // namespace
