// The harvest window's inspection variants and disciplinari on a copied
// database: the variant editor and list, the copy, and the disciplinare list
// after its editor.
#include "YieldWindowFixture.h"

using namespace yield_window_test;

namespace {

// The form edits whatever row SQLDisciplinaVAR stands on, so the test follows one record from
// insert to commit to reopening. Ticked land gives the surface, the surface gives the quintals,
// and the results are checked on the open form first and in the table afterwards.
TEST_F(YieldWindowTest, VariantEditorGrantsYieldsOnTheTickedPlotsAndReopensThem) {
  DbQuery& var = data->Q("SQLDisciplinaVAR");
  CustomOpenQuery(var);
  // The insert has to come before the editor is built: its constructor receives no record, so the
  // new row must already be the current one.
  var.Insert();
  {
    TfrmDisciplinareVAR e;
    e.show();
    EXPECT_FALSE(e.gbDisciplinare->isVisible());
    Pick(e.cbFilterByAziendaMP, 9001);
    Pick(e.cbDisciplinare, 9001);
    EXPECT_EQ(reg::FieldText(var, "ANNO_DISCIPLINARE"), "2024");
    ASSERT_EQ(e.clbLuoghi->count(), 1);
    // Ticking the place is enough to fill the lists below it, and the two plots arrive already
    // ticked, since the surface counts both without another tick.
    Tick(e.clbLuoghi, 0, true);
    ASSERT_EQ(e.clbPoderi->count(), 1);
    ASSERT_EQ(e.clbAppezza->count(), 2);
    EXPECT_DOUBLE_EQ(e.superficie(), 5000);
    EXPECT_EQ(e.lbSuperficie->text(), "5.000");
    // 100 + 20 gives 120 quintals per hectare; 5000 square metres are half a hectare, so the total
    // is 60. A difference of 0 therefore means the disciplinare allows the same 60 on this land,
    // that is 120 per hectare.
    reg::SetField(var, "QLI_HA_VERBALE", 100);
    reg::SetField(var, "QLI_HA_VERBALE_SUPERO", 20);
    e.calcola2();
    EXPECT_DOUBLE_EQ(*reg::FieldNumber(var, "QLI_HA_VERBALE_TOT"), 120);
    EXPECT_DOUBLE_EQ(*reg::FieldNumber(var, "QLI_SEL_VERBALE_TOT"), 60);
    EXPECT_DOUBLE_EQ(*reg::FieldNumber(var, "QLI_DIFFERENZA_TOT"), 0);
    EXPECT_TRUE(e.gbResaDiff->isVisible());

    // Unticking every plot empties the grant: confirming lists it as missing.
    Tick(e.clbAppezza, 0, false);
    Tick(e.clbAppezza, 1, false);
    EXPECT_TRUE(reg::FieldBlank(var, "QLI_HA_VERBALE"));
    EXPECT_FALSE(e.gbResaBase->isVisible());
    // The answer is queued before Confirm because the message is raised and answered inside that
    // call. The form must then stay open, so that the missing yield can be filled in on the same
    // row.
    msgs.dialogAnswers << plat::mbOK;
    e.Confirm();
    EXPECT_TRUE(msgs.last().contains("- Resa Concessa")) << msgs.last().toStdString();
    EXPECT_TRUE(e.isVisible());

    // The order of the plots in the list is not assumed: plot 2 is found by its id, and with two
    // items it is at position 1 whenever it is not at 0.
    const int second = reg::ItemId(e.clbAppezza->itemText(0)) == 2 ? 0 : 1;
    Tick(e.clbAppezza, second, true);
    EXPECT_DOUBLE_EQ(e.superficie(), 2000);
    // Unticking all the plots blanked the yield, so it is entered again. On 2000 square metres 90
    // per hectare makes 18 quintals against the 24 allowed, hence the -6 expected in the table.
    reg::SetField(var, "QLI_HA_VERBALE", 90);
    reg::SetField(var, "QLI_HA_VERBALE_SUPERO", 0);
    e.Confirm();
    EXPECT_FALSE(e.isVisible());
  }
  // ASSERT rather than EXPECT: without a committed row none of the values read below would mean
  // anything.
  ASSERT_TRUE(CustomCommit(var));
  EXPECT_EQ(Count("DISCIPLINARE_VAR", "ACCOUNT = 100"), 1);
  // Ids are kept as text padded to four digits: plot 2 becomes 0002, while 9001 already fills the
  // width.
  EXPECT_EQ(Value("SELECT APPEZZAMENTI_IDS FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toString(), "0002");
  EXPECT_EQ(Value("SELECT PODERI_IDS FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toString(), "9001");
  EXPECT_DOUBLE_EQ(Value("SELECT SUPERFICIE FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toDouble(), 2000);
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_DIFFERENZA_TOT FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toDouble(), -6);
  EXPECT_EQ(Value("SELECT TIPO_COLTURA FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toInt(), 9001);

  // The list adds the disciplinare's values on the variant's surface.
  var.Close();
  CustomOpenQuery(var);
  ASSERT_EQ(var.RecordCount(), 1);
  // 120 quintals per hectare on 2000 square metres are 24; the 18 granted less those 24 give -6,
  // the same figure the editor stored.
  EXPECT_DOUBLE_EQ(var.FieldByName("QLI_SEL_NORMALE_TOT").asFloat(), 24);
  EXPECT_DOUBLE_EQ(var.FieldByName("DIFF_QLI_TOT").asFloat(), -6);
  EXPECT_EQ(var.FieldByName("AZ_NOME").asString(), "PROVA");

  // Reopening shows exactly the saved land.
  TfrmDisciplinareVAR again;
  again.show();
  ASSERT_EQ(again.clbAppezza->count(), 2);
  // Each tick is compared with whether the item is plot 2, so a tick too many fails as well as a
  // missing one.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(again.clbAppezza->Checked(i), reg::ItemId(again.clbAppezza->itemText(i)) == 2) << i;
  EXPECT_TRUE(again.clbLuoghi->Checked(0));
  EXPECT_DOUBLE_EQ(again.superficie(), 2000);
  // Left untouched, it closes without a question and keeps its row as stored.
  msgs.clear();
  again.Cancel();
  EXPECT_FALSE(again.isVisible());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(var.modified());
  // Once a value is changed, leaving asks first.
  TfrmDisciplinareVAR changed;
  changed.show();
  // The tick is inverted instead of set, so the row changes whichever plot comes first in the
  // list.
  Tick(changed.clbAppezza, 0, !changed.clbAppezza->Checked(0));
  msgs.dialogAnswers << plat::mbYes;
  changed.Cancel();
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate?");
  EXPECT_DOUBLE_EQ(Value("SELECT SUPERFICIE FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toDouble(), 2000);
}

// The variants' list hands its rows to their owner: an edit over another
// user's change is refused with the owner's message and keeps that change; a
// value past its column is refused with nothing written; a deletion after
// another's change is refused too, and then takes exactly its row, nothing of
// account 200.
TEST_F(YieldWindowTest, VariantListWritesOnlyOverWhatItRead) {
  // Variants 1 and 2 belong to account 100 and variant 3 to account 200. The offset of 50 turns
  // 9001 into 9051, so the second account refers to ids of its own.
  for (const auto& [id, acc] : std::vector<std::pair<int, int>>{{1, 100}, {2, 100}, {3, 200}}) {
    const int o = acc == 100 ? 0 : 50;
    seed::AddVariant(main(), acc, {{"ID", id}, {"AZIENDA", 9001 + o}, {"DISCIPLINARE", 9001 + o},
        {"ANNO_DISCIPLINARE", 2024}, {"TIPO_COLTURA", 9001 + o}, {"LUOGHI_IDS", harvest::Id4(9001 + o)},
        {"PODERI_IDS", harvest::Id4(9001 + o)}, {"APPEZZAMENTI_IDS", "0002"}, {"SUPERFICIE", 2000},
        {"QLI_HA_VERBALE", 90}, {"NOTE", "verbale"}});
  }
  // This connection plays the other user and also does the reading for the checks, which therefore
  // see what was committed and not what the window's query still holds.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // Note and yield are joined into one string so that a single comparison covers both. Both are
  // seeded, because a null in either would make the whole result null.
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT NOTE || '|' || QLI_HA_VERBALE FROM DISCIPLINARE_VAR WHERE ID = ?", {id})
        .toString();
  };
  const QString of200 = stored(3);
  TfrmMainRaccolta w;
  w.pcRaccolta->setCurrentIndex(1);
  w.show();
  DbQuery& var = data->Q("SQLDisciplinaVAR");
  ASSERT_EQ(var.RecordCount(), 2);
  plat::DbGrid* g = w.dbgDisciplinareVAR;

  harvesttest::ClickCell(g, 0, 1);
  // The ids are 1 and 2, whose sum is 3, so the subtraction gives the other row whichever one the
  // grid lists first: with 2 edited, 1 is kept.
  const int edited = var.FieldByName("ID").asInteger(), kept = 3 - edited;
  bool ran = false;
  // The double click below does not return while the modal editor is open. The timer must be set
  // first, so that its function runs inside the dialog's own event loop; the flag proves that it
  // did.
  QTimer::singleShot(0, [&] {
    auto* e = qobject_cast<TfrmDisciplinareVAR*>(QApplication::activeModalWidget());
    ASSERT_NE(e, nullptr);
    ran = true;
    harvesttest::Type(e->eNote, "rifatto");
    // The other user's change falls after the editor has opened on the row and before Confirm,
    // which is the moment the owner has to detect.
    Exec(other, "UPDATE DISCIPLINARE_VAR SET NOTE = 'altro pc' WHERE ID = ?", {edited});
    e->Confirm();
    // An editor left open would keep the double click from ever returning, so the failure is
    // recorded and the form is closed by answering yes to its question.
    if (e->isVisible()) {
      ADD_FAILURE() << msgs.texts().join('|').toStdString();
      msgs.dialogAnswers << plat::mbYes;
      e->Cancel();
    }
  });
  harvesttest::DoubleClickCell(g, 0, 1);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(edited), "altro pc|90.0000");

  // A value past its column that reaches the row is refused with nothing written.
  var.Refresh();
  ASSERT_TRUE(var.Locate("ID", kept));
  // Setting the field on the query goes round the editor, so Post is the only barrier tested.
  // Cancel then drops the pending value before the next Refresh.
  var.Edit();
  var.FieldByName("QLI_HA_VERBALE").setValue(1e15);
  EXPECT_THROW(var.Post(), plat::ValueRangeError);
  var.Cancel();

  QToolButton* del = w.dbNavDisciplinareVAR->button(plat::DbNavigator::nbDelete);
  var.Refresh();
  ASSERT_TRUE(var.Locate("ID", edited));
  // The list has just been refreshed, so it holds the earlier note but not this yield of 80: what
  // it read is out of date again when the deletion is confirmed.
  Exec(other, "UPDATE DISCIPLINARE_VAR SET QLI_HA_VERBALE = 80 WHERE ID = ?", {edited});
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(edited), "altro pc|80.0000");

  // Reading the row again brings the 80 into the list. The same click and the same answer now go
  // through, which shows that the stale copy alone caused the refusal.
  var.Refresh();
  ASSERT_TRUE(var.Locate("ID", edited));
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM DISCIPLINARE_VAR WHERE ID = ?", {edited}).toInt(), 0);
  // The kept row also went through the refused 1e15, so its original 90 confirms that nothing of
  // that attempt was written.
  EXPECT_EQ(stored(kept), "verbale|90.0000");
  EXPECT_EQ(stored(3), of200);
  EXPECT_EQ(var.RecordCount(), 1);
  other.Disconnect();
}

// The lists run upwards and open on the current year, not on their first or last entry: in 2025
// they would start at 2019, end at 2026 and show 2025.
TEST_F(YieldWindowTest, YearListsHoldTheCurrentYearAndTheNext) {
  TfrmMainRaccolta w;
  const int y = QDate::currentDate().year();
  for (QComboBox* cb : {w.cbAnnoDisc, w.cbAnnoStDisc, w.cbAnnoCHART}) {
    EXPECT_EQ(cb->currentText(), QString::number(y)) << cb->objectName().toStdString();
    EXPECT_EQ(cb->itemText(cb->count() - 1), QString::number(y + 1)) << cb->objectName().toStdString();
    EXPECT_EQ(cb->itemText(0), "2019") << cb->objectName().toStdString();
  }
}

TEST_F(YieldWindowTest, VariantsOfOneDisciplinareShareTheReportPdf) {
  for (int id : {1, 2})
    seed::AddVariant(main(), 100, {{"ID", id}, {"AZIENDA", 9001}, {"DISCIPLINARE", 9001}, {"QLI_HA_VERBALE", 100}});
  QTemporaryDir dir;
  const QString source = dir.filePath("verbale.pdf");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 verbale");
  }
  // The path is built from the disciplinare's id 9001 and not from a variant's id, which is why
  // both variants reach the same file. A copy left by an earlier run is removed, or the button
  // would be visible before anything was loaded.
  const QString cached = getFileNameEPathImgDB(100, "DISCIPLINARE_VAR", 0, 9001, "pdf", "IMG1");
  QFile::remove(cached);
  DbQuery& var = data->Q("SQLDisciplinaVAR");
  CustomOpenQuery(var);
  ASSERT_TRUE(var.Locate("ID", 1));
  {
    TfrmDisciplinareVAR e;
    e.show();
    EXPECT_FALSE(e.btApriPdf->isVisible());
    msgs.files = {source};
    e.Carica();
    EXPECT_TRUE(e.btApriPdf->isVisible());
  }
  // Any edit still pending on variant 1 is dropped before moving to variant 2, so the second form
  // finds the PDF without depending on that edit being saved.
  if (var.modified()) var.Cancel();
  ASSERT_TRUE(var.Locate("ID", 2));
  TfrmDisciplinareVAR other;
  other.show();
  EXPECT_TRUE(other.btApriPdf->isVisible());
  EXPECT_TRUE(QFile::exists(cached));
  // The stored name is looked up in lower case, whatever case the local file name has.
  EXPECT_TRUE(stub.hasFile(storageTarget(QFileInfo(cached).fileName().toLower())));
}

// Each copy takes two queued replies, the yes to the question and the text for the year, and both
// must be in place before the call.
TEST_F(YieldWindowTest, CopyAsksTheYearAndRefusesLetters) {
  TfrmMainRaccolta w;
  // The list opens on the current year; the disciplinare is of 2024.
  ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
  // SELEZIONATO copies the row the shared query stands on, so that row is chosen explicitly.
  ASSERT_TRUE(data->Q("SQLDisciplinare").Locate("ID", 9001));
  msgs.dialogAnswers << plat::mbYes;
  // The second character is the letter O, not a zero, so the text looks like a year but is not a
  // number.
  msgs.inputs << "2O24";
  w.DuplicaDisciplinare("SELEZIONATO");
  EXPECT_EQ(msgs.last(), "ANNO NON VALIDO 2O24");
  msgs.dialogAnswers << plat::mbYes;
  msgs.inputs << "2025";
  w.DuplicaDisciplinare("SELEZIONATO");
  EXPECT_EQ(Value("SELECT NOME FROM DISCIPLINARE WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = 2025").toString(),
            "DOC PROVA 2025");
  EXPECT_EQ(w.cbAnnoDisc->currentText(), "2025");
  msgs.dialogAnswers << plat::mbYes;
  msgs.inputs << "\x1b";
  w.DuplicaDisciplinare("TUTTI");
  // Two rows are the 2024 original and its 2025 copy. Neither the refused year nor the escape
  // character given for TUTTI added another.
  EXPECT_EQ(Count("DISCIPLINARE", "ACCOUNT = 100"), 2);
}

// The disciplinare list after its editor closes stays on the row the user
// chose (by mouse or key), so "- Selezionato" copies that one.
TEST_F(YieldWindowTest, AfterTheEditorTheListStaysOnTheRowShown) {
  seed::Add(main(), seed::Disciplinare{.id = 9302, .account = 100, .name = "ZETA", .cropType = 9001, .variety = 9001,
      .year = 2024, .yield = 90, .price = 12, .more = {{"CONSORZIO", "CONS"}, {"DENOMINAZIONE", "DOC"},
      {"RESA_QLI_HA_ANNO1", 45}, {"RESA_QLI_HA_TOTALE", 90}}});
  seed::Add(main(), seed::Disciplinare{.id = 9303, .account = 200, .name = "ZETA", .year = 2024,
      .more = {{"CONSORZIO", "CONS"}}});
  // Both moves lead from the first row to the second, one by a click on the cell and one by the
  // down arrow, so the same checks serve for either.
  const std::vector<std::pair<const char*, std::function<void(plat::DbGrid*)>>> moves = {
      {"mouse", [](plat::DbGrid* g) { harvesttest::ClickCell(g, 1, 2); }},
      {"keys", [](plat::DbGrid* g) { harvesttest::PressKey(g, Qt::Key_Down); }},
  };
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto consorzio = [&](int id) {
    return testsupport::Scalar(other, "SELECT CONSORZIO FROM DISCIPLINARE WHERE ID = ?", {id}).toString();
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    // Each pass starts from the same data: the previous one renamed the consorzio and left a 2025
    // copy, which would spoil the comparisons below.
    Exec(main(), "UPDATE DISCIPLINARE SET CONSORZIO = 'CONS' WHERE ID = 9302");
    Exec(main(), "DELETE FROM DISCIPLINARE WHERE ANNO_DISCIPLINARE = 2025");
    TfrmMainRaccolta w;
    w.pcRaccolta->setCurrentIndex(0);
    w.show();
    ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
    DbQuery& q = data->Q("SQLDisciplinare");
    ASSERT_EQ(q.RecordCount(), 2);
    // The list opens on 9001, so reaching 9302 after the move is due to the move itself.
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9001);
    move(w.dbgDisciplinare);
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);

    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<TfrmDisciplinare*>(QApplication::activeModalWidget());
      ASSERT_NE(e, nullptr);
      ran = true;
      EXPECT_EQ(e->eDescrizione->text(), "ZETA");
      harvesttest::Type(e->eConsorzio, "NUOVO");
      e->btConferma->click();
    });
    harvesttest::DoubleClickCell(w.dbgDisciplinare, 1, 2);
    ASSERT_TRUE(ran);
    EXPECT_EQ(consorzio(9302), "NUOVO");
    EXPECT_EQ(consorzio(9001), "");
    EXPECT_EQ(consorzio(9303), "CONS");
    // Query and grid are checked separately, because the copy follows the query's row while the
    // user sees the grid's.
    EXPECT_EQ(q.FieldByName("ID").asInteger(), 9302);
    EXPECT_EQ(w.dbgDisciplinare->currentIndex().row(), 1);

    msgs.dialogAnswers << plat::mbYes;
    msgs.inputs << "2025";
    w.DuplicaDisciplinare("SELEZIONATO");
    // LIST joins the names of all 2025 rows, so this exact text also proves that a single copy was
    // made, and from the chosen row.
    EXPECT_EQ(testsupport::Scalar(other, "SELECT LIST(NOME) FROM DISCIPLINARE WHERE ANNO_DISCIPLINARE = 2025").toString(),
              "ZETA 2025");
  }
  other.Disconnect();
}

// The editor's row and the list's deletion go to the disciplinari's owner:
// another user's change since the list read the row is kept, the save or the
// deletion refused with the owner's message; a yield its column cannot hold
// keeps the editor open with nothing written; a deletion takes exactly its
// row, and nothing of account 200.
TEST_F(YieldWindowTest, DisciplinareWritesOnlyOverWhatTheListRead) {
  seed::Add(main(), seed::Disciplinare{.id = 9302, .account = 100, .name = "ZETA", .cropType = 9001, .variety = 9001,
      .year = 2024, .yield = 90, .price = 12, .more = {{"CONSORZIO", "CONS"}, {"DENOMINAZIONE", "DOC"},
      {"RESA_QLI_HA_ANNO1", 45}, {"RESA_QLI_HA_TOTALE", 90}}});
  seed::Add(main(), seed::Disciplinare{.id = 9303, .account = 200, .name = "ZETA", .year = 2024,
      .more = {{"CONSORZIO", "CONS"}}});
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // COALESCE turns a missing consorzio or yield into empty text; otherwise one null would blank
  // the whole string and hide the other value.
  auto stored = [&](int id) {
    return testsupport::Scalar(other,
                               "SELECT COALESCE(CONSORZIO, '') || '|' || COALESCE(RESA_QLI_HA_ANNO, '') FROM DISCIPLINARE"
                               " WHERE ID = ?",
                               {id})
        .toString();
  };
  const QString first = stored(9001), of200 = stored(9303);
  TfrmMainRaccolta w;
  w.pcRaccolta->setCurrentIndex(0);
  w.show();
  ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
  DbQuery& q = data->Q("SQLDisciplinare");
  ASSERT_EQ(q.RecordCount(), 2);
  // Opens the editor on row 9302 and runs the given steps inside it, from a timer set before the
  // blocking double click. An ASSERT in here leaves only the lambda, not the test.
  auto edit = [&](const std::function<void(TfrmDisciplinare*)>& inEditor) {
    harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<TfrmDisciplinare*>(QApplication::activeModalWidget());
      ASSERT_NE(e, nullptr);
      ran = true;
      inEditor(e);
    });
    harvesttest::DoubleClickCell(w.dbgDisciplinare, 1, 2);
    ASSERT_TRUE(ran);
  };

  // The editor's edits and steps stay inside the column; a value past it,
  // should one reach the row, is refused by the owner with nothing written.
  harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
  ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
  q.Edit();
  q.FieldByName("RESA_QLI_HA_ANNO").setValue(1e15);
  EXPECT_THROW(q.Post(), plat::ValueRangeError);
  q.Cancel();
  EXPECT_EQ(stored(9302), "CONS|90.0000");

  edit([&](TfrmDisciplinare* e) {
    harvesttest::Type(e->eConsorzio, "NUOVO");
    // The commit from the other connection comes while the editor still holds the old row, so the
    // save must lose and ALTRO must remain.
    Exec(other, "UPDATE DISCIPLINARE SET CONSORZIO = 'ALTRO' WHERE ID = 9302");
    e->btConferma->click();
  });
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(9302), "ALTRO|90.0000");

  // This change follows the refused save, so the list has not read the 80 when the deletion is
  // tried. Clicking the cell only selects the row and does not read it again.
  Exec(other, "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO = 80 WHERE ID = 9302");
  QToolButton* del = w.dbNavDisciplinare->button(plat::DbNavigator::nbDelete);
  harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
  ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(9302), "ALTRO|80.0000");

  // After the refresh the list holds ALTRO and 80, matching the table, and the deletion is
  // accepted.
  q.Refresh();
  harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
  ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM DISCIPLINARE WHERE ID = 9302").toInt(), 0);
  EXPECT_EQ(stored(9001), first);
  EXPECT_EQ(stored(9303), of200);
  other.Disconnect();
}

}  // namespace
