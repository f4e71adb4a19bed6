// The land browser's current record: its name boxes, pictures and row pieces,
// the import, and deletions refused while something names the record or
// gone whole with rows and documents.
#include "MainMenuTerreniFixture.h"

using namespace main_menu_terreni_test;

namespace {

// The whole text of a refusal. Tests compare it with everything shown, so a refused deletion must
// give this one message and may not ask its yes/no question first.
const QString kBusy = "ID movimentato.\r\nEliminazione Impossibile.";

// The work names its plots in one text of ids padded to four digits. Plot 11 is second in
// "0013,0011", so a check that looked only at the start of the list, or for the whole text, would
// let the plot go.
TEST_F(TerreniTest, APlotNamedByPlannedWorkStays) {
  workseed::Planned(100, {{"ID", 1}, {"APPEZZAMENTI_IDS", "0013,0011"}});
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 11));
  EXPECT_FALSE(w->deleteAppezzamento());
  EXPECT_EQ(Shown(), QStringList{kBusy});
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 11"), 1);
  EXPECT_EQ(Count("SUBFILARE", "APPEZZAMENTO = 11"), 3);
}

TEST_F(TerreniTest, DeletingAPlotTakesItsRowsAndDocumentsOnYesOnly) {
  // Both accounts get a document for the same table and record number, so matching documents by
  // those two alone would reach into account 200.
  for (int account : {100, 200})
    seed::Add(main(), seed::Attachment{.account = account, .table = "APPEZZAMENTO", .record = 12, .kind = "CONTRATTO"});
  // Read after the seeding, so that account 200's new document does not count as a change made by
  // the deletion.
  const QList<int> before200 = account200();
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(w->deleteAppezzamento());
  // value(0) gives an empty text when nothing was shown, so a missing question fails the check
  // instead of reading past the end of the list.
  EXPECT_TRUE(Shown().value(0).startsWith("Cancellando \r\nL'APPEZZAMENTO APZ12\r\n")) << Shown().value(0).toStdString();
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 12"), 1);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND APPEZZAMENTO = 12"), 2);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 1);

  // The deletion works on the list's current row, so the row is located again rather than counting
  // on the refused attempt to have left it in place.
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(w->deleteAppezzamento());
  EXPECT_FALSE(Q("SQLAppezzamento").Locate("ID", 12));
  EXPECT_EQ(Count("APPEZZAMENTO", "ACCOUNT = 100 AND ID = 12"), 0);
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100 AND APPEZZAMENTO = 12"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 0);
  // Of six row pieces, plot 12 takes its two: plot 11's three and one other remain.
  EXPECT_EQ(Count("SUBFILARE", "ACCOUNT = 100"), 4);
  EXPECT_EQ(account200(), before200);
}

// A plot deleted from its list with the navigator: the estate and place
// lists show their surfaces without it at once.
TEST_F(TerreniTest, DeletingAPlotUpdatesTheSurfacesOfItsEstateAndPlace) {
  // The surface a list's grid shows for one of its rows.
  // Estate 2 has only plot 12 (2.000 m²): then none, and no surface; place 2
  // has plot 13's 500 m² too.
  const struct {
    const char* grid;
    const char* query;
    const char* field;
    // Texts as the grid displays them, with a point between thousands. An estate left without
    // plots must show an empty cell, not 0.
    QString before, after;
  } lists[] = {
      {"DBGPodere", "SQLPodere", "SUPERFICIE_VITATA", "2.000", ""},
      {"DBGLuogo", "SQLLuogo", "SUPERFICIE_VITATA", "2.500", "500"},
  };
  // The surface a list's grid shows for its row 2.
  auto shown = [&](const auto& l) {
    auto* g = child<plat::DbGrid>(l.grid);
    DbQuery& q = Q(l.query);
    EXPECT_TRUE(q.Locate("ID", 2)) << l.query;
    // RecNo counts from 1 and model rows from 0. The column is looked up by its field, so the
    // order of the grid's columns does not matter.
    return g->model()->index(q.RecNo() - 1, g->columnByField(l.field).index()).data().toString();
  };
  for (const auto& l : lists) EXPECT_EQ(shown(l), l.before) << l.query;
  ASSERT_TRUE(Q("SQLAppezzamento").Locate("ID", 12));
  msgs.dialogAnswers = {plat::mbYes};
  // Pressing the navigator's own button also tests that it leads to the plot's deletion, which a
  // direct call to deleteAppezzamento would skip.
  child<plat::DbNavigator>("DBNavAppezzamento")->button(plat::DbNavigator::nbDelete)->click();
  EXPECT_EQ(Count("APPEZZAMENTO", "ID = 12"), 0);
  // The test refreshes neither list, so the new surfaces can show only if the deletion itself
  // brought them up to date.
  for (const auto& l : lists) EXPECT_EQ(shown(l), l.after) << l.query;
}

TEST_F(TerreniTest, RecordsWithDependantsStay) {
  struct Case {
    const char* name;
    const char* query;
    int id;
    // The deletion to try, as a member pointer, so that one loop can run companies, places and
    // estates.
    bool (TfrmMainMenuTerreni::*remove)();
    const char* table;
    std::function<void()> use{};  // the only thing naming a record with no land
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
  // New companies and a new place without estates, so that the device or machine added by a case
  // is the only reason left to refuse.
  for (int az : {3, 4})
    seed::Add(main(), seed::Company{.id = az, .name = "SOLA", .shortName = "SOLA", .kind = "PROPRIA"});
  seed::Add(main(), seed::Place{.id = 3, .name = "SOLO", .shortName = "SOLO", .code = "LU"});
  for (const Case& c : cases)
    if (c.use) c.use();
  // These rows were added behind lists already open, and Locate would not find them without a
  // refresh. The estate case uses a row that was there from the start.
  for (const char* q : {"SQLAzienda", "SQLLuogo"}) Q(q).Refresh();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's refusal, since the check below expects exactly one message.
    msgs.clear();
    ASSERT_TRUE(Q(c.query).Locate("ID", c.id));
    // unique_ptr has no ->* operator, hence get(); the outer parentheses are needed because a call
    // binds tighter than ->*.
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
  // The new estate belongs to company 1 and place 1, not to the new company 9 and place 9. Those
  // two therefore stay unnamed and can be deleted in their own cases.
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
    // Changed lists the rows of its second argument that the first lacks. With the later state
    // first, it gives the rows that disappeared.
    const QStringList gone = Changed(Committed(c.table), before);
    ASSERT_EQ(gone.size(), 1) << gone.join('\n').toStdString();
    EXPECT_TRUE(gone[0].startsWith("ID=9|ACCOUNT=100|")) << gone[0].toStdString();
    // One row gone and a total lower by one leave no room for another change: a rewritten row
    // would also count as gone, and an added one would raise the total.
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

TEST_F(TerreniTest, NameBoxesShowTheCurrentRowOfEachTab) {
  struct Case {
    const char* query;
    int id;
    QList<QPair<const char*, QString>> boxes;
  };
  // Plots 13 and 12 share LUOGO2 but differ in estate and company, P3 of A1 against P2 of A2, so a
  // box that kept the previous row's names would be caught.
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
  // Puts the program folder back however the test ends, also when a failed ASSERT returns early,
  // so that later tests do not inherit this one.
  struct Restore {
    ~Restore() { SetProgramFolder({}); }
  } restore;
  // Only LUOGO1 has its picture in the cache.
  const QString path = getFileNameEPathImgDB(100, "LUOGO", 0, 1, "png", "IMG1");
  // QImage::save does not create folders, so the path must exist first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(path, "PNG"));

  auto* tabs = child<QTabWidget>("pgArchivi");
  tabs->setCurrentWidget(child<QWidget>("tsLuogo"));
  auto* grid = child<plat::DbGrid>("DBGLuogo");
  auto* pic = child<QLabel>("imgLocalita");
  DbQuery& q = Q("SQLLuogo");
  // Sends only the release of the key, which does not move the grid. Locate has already chosen the
  // row, so a step tests just what the release does to the picture.
  auto release = [&](Qt::Key key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(grid, &e);
  };
  struct Step {
    int place;
    std::function<void()> act;
    bool shown;
  };
  // The order matters, as each step starts from the picture the one before left. In the fourth,
  // place 2 is current but LUOGO1's picture from the third stays, because Left does not reload it;
  // the click in the fifth then clears it.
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
  // The last step left no picture, so LUOGO1's is loaded again; otherwise the clearing below would
  // prove nothing.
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
  // No stops at the question, which names the file without its folder. Yes, further down, goes on
  // to read the file and ends at the message for an empty one.
  msgs.dialogAnswers = {plat::mbNo};
  w->findChild<QToolButton*>("imgImportaPC")->click();
  EXPECT_EQ(msgs.last(), "Vuoi importare il Piano Colturale Selezionato ?\r\nregistro_i12.csv");
  msgs.clear();
  msgs.files = {file};
  msgs.dialogAnswers = {plat::mbYes};
  w->findChild<QToolButton*>("imgImportaPC")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Il file selezionato è vuoto."));
}

TEST_F(TerreniTest, RowPiecesFollowThePlotAndADoubleClickEditsThePiece) {
  // Fixed distances let the piece's expected length, area and poles be worked out by hand.
  Exec(main(), "UPDATE APPEZZAMENTO SET DISTANZA_VITI = 110, DISTANZA_FILARI = 280, DISTANZA_PALI = 440 WHERE ID = 11");
  plat::DbConnection other("terreni_rows_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Reads the pieces of both accounts over a separate connection, so the values come from the
  // database and not from the window's lists. The order by ID lets two readings be compared
  // position by position.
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
  // The click made the second row current, so the list's own record tells which piece the double
  // click will open.
  const int id = Q("SQLSubfilare").FieldByName("ID").asInteger();
  bool edited = false;
  // The piece's form is modal and holds up the double click below until it closes. The timer is
  // therefore set beforehand and fires inside the form's own event loop.
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TfrmFilare*>(QApplication::activeModalWidget());
    // A failed ASSERT here leaves only this lambda, so the test itself checks the edited flag
    // afterwards.
    ASSERT_NE(f, nullptr);
    edited = true;
    f->eNViti->setText("92");
    // setText does not emit editingFinished, so the signal is sent by hand to make the form react
    // to the new count.
    emit f->eNViti->editingFinished();
    f->findChild<QPushButton*>("Button2")->click();
    // If the button did not close the form, this does, or the test would hang. The QDialog::
    // prefix bypasses any done of the form's own.
    if (f->isVisible()) f->QDialog::done(QDialog::Rejected);
  });
  mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  ASSERT_TRUE(edited);
  QStringList after = before;
  const int k = before.indexOf(QRegularExpression(QStringLiteral("^%1 100 .*").arg(id)));
  ASSERT_GE(k, 0);
  // 92 vines have 91 gaps of 1.10 m, 100.1 m in all; times 2.80 m between rows this is 280.28 m².
  // A pole every 4.40 m gives 22.75, kept as 22, and 92 - 22 leaves 70.
  after[k] = QStringLiteral("%1 100 92 100.1 280.28 22 70").arg(id);
  // Comparing the full list also shows that no other piece, of either account, was touched.
  EXPECT_EQ(pieces(), after) << msgs.texts().join("|").toStdString();
  // Still three rows: the list keeps its filter on plot 11 after the edit.
  EXPECT_EQ(Q("SQLSubfilare").RecordCount(), 3);
}

TEST_F(TerreniTest, AnEstateChosenOnTheRowPiecesKeepsThatTab) {
  auto* tabs = child<QTabWidget>("pgArchivi");
  tabs->setCurrentWidget(child<QWidget>("tsFilari"));
  combo("cbFilterByPodere")->setKeyValue(3);
  EXPECT_EQ(tabs->currentWidget()->objectName(), "tsFilari");
  // Estate 3 has a single row piece, so one row shows that the estate filter reached this list
  // too.
  EXPECT_EQ(child<plat::DbGrid>("DBGFilari")->model()->rowCount(), 1);
}

}  // namespace
