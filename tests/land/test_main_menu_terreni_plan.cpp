// The land browser's plan tab over two accounts: groups, filters, colours,
// the navigator and the selection sum.
#include "MainMenuTerreniFixture.h"
#include "RowCheck.h"

using namespace main_menu_terreni_test;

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
    if (QStringList{"APPEZZA_NOME", "AZIENDA_NOME", "NOME_COMUNE"}.contains(e->objectName())) {
      EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    }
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
