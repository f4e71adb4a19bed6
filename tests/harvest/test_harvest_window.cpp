// The harvest window on a copied database: delivery list and its summary,
// its place after the editor, document deletion, the three prints and the app weights.
#include "DBReport.h"
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QApplication>
#include <functional>
#include <QToolButton>
#include <tuple>

#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "HarvestFixture.h"
#include "MainRaccolta.h"
#include "Raccolta.h"
#include "Seed.h"
#include "Storage.h"
#include "Widgets.h"

using harvesttest::HarvestTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

// Runs the external pdftotext and returns what it prints. The "-" as output name sends the text to
// standard output, and -layout keeps the figures of one printed row on one line. The result is
// empty when the tool gives nothing, so a caller that checks for the absence of a text also needs
// a check for one that must be there.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds to the harvest fixture a run from the source folder and two short ways to put a delivery or
// an app weight in the database.
class HarvestWindowTest : public HarvestTest {
 protected:
  // The base is set up first. The current directory belongs to the whole process, so the old one
  // is noted before it changes, for TearDown to put back.
  void SetUp() override {
    HarvestTest::SetUp();
    workDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  }
  // Undoes SetUp in reverse. Without the first line the tests that follow in the same process
  // would run from the source folder.
  void TearDown() override {
    QDir::setCurrent(workDir);
    HarvestTest::TearDown();
  }
  // Stores through harvest::SaveDelivery, so the row holds what the program itself would write.
  // Quintals are text with a decimal comma, as typed. Two calls with the same code and the default
  // company and number make two rows of one document. The ASSERT leaves only this helper: the
  // calling test carries on after a refused save.
  void Save(const QString& rag, const QString& qli, int azienda = 9001, const QString& numero = "15") {
    harvest::RaccoltaForm f = Form(rag, qli);
    f.proprietaria = azienda;
    f.numeroDoc = numero;
    int id = 0;
    ASSERT_EQ(harvest::SaveDelivery(f, id), "");
  }
  // Seeds the event directly, timed at the present moment. An omitted note is passed as a null
  // QVariant, not as an empty text, so both kinds of row can be tried.
  void Weight(int id, double kg, const QString& note = {}) {
    seed::Add(main(), seed::Event{.id = id, .type = 905, .place = 9001, .at = QDateTime::currentDateTime(),
                                  .work = 105, .quantity = kg, .note = note.isEmpty() ? QVariant() : QVariant(note)});
  }
  QString workDir;
};

// The window is built after the rows are stored, so the counts are those of its first load, before
// any filter is touched.
TEST_F(HarvestWindowTest, OpensOnStatisticsWithTheYearsDeliveriesAndTheirSummary) {
  Save("R000001", "10");
  Save("R000001", "20,5");
  // 1 January 2000 lies before the start of the opening range, so this row must be missing from
  // the count of 2.
  Delivery(100, {.dataDoc = {2000, 1, 1}, .raggruppamento = "R000009"});
  TfrmMainRaccolta w;
  EXPECT_EQ(w.pcRaccolta->tabText(w.pcRaccolta->currentIndex()), "Statistiche");
  EXPECT_EQ(w.pcRaccolta->count(), 6);
  EXPECT_EQ(w.dtpDaRAC->date(), QDate(QDate::currentDate().year(), 1, 1));
  // The range ends tomorrow, so a delivery of today falls inside it whichever way the upper bound
  // is compared.
  EXPECT_EQ(w.dtpARAC->date(), QDate::currentDate().addDays(1));
  EXPECT_EQ(data->Q("SQLRaccolta").RecordCount(), 2);
  // 10 + 20,5 gives 30,50, shown with two decimals and a comma.
  EXPECT_EQ(w.lbRiepRAC->text(), "QUINTALI:  30,50    -    MEDIA BABO: 18,50");
}

// The grids on view when their tab opens keep their columns' share of their
// width when the window grows, and paint their rows when their tab comes back.
TEST_F(HarvestWindowTest, TheGridsFollowTheWindowWidth) {
  Save("R000001", "10");
  TfrmMainRaccolta w;
  w.show();
  // The check returns one text for each fault, so an empty list passes and the joined texts say
  // what went wrong while the window grew from 1200x700 to 1550x900.
  const QStringList faults = testsupport::GridsFollowTheWindow(
      &w, {"dbgDisciplinare", "dbgDisciplinareVAR", "dbgRaccolta"}, {1200, 700}, {1550, 900});
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// On each screen and font of the run.
class HarvestWindowScreen : public HarvestWindowTest {};

// Opened as the main window opens it, the lists have room for a season's
// rows and every year list shows its whole year.
TEST_F(HarvestWindowScreen, OpensWithRoomForTheListsAndWholeYears) {
  // Comes before the window is built, so its combos are created under the same rule as in the
  // running program.
  plat::InstallComboBound(qApp);  // as the program starts
  TfrmMainRaccolta w;
  w.show();
  w.pcRaccolta->setCurrentWidget(w.findChild<QWidget*>("tsDisciplinare"));
  // The tab just made current is laid out when its events run; measured earlier, the grid could
  // still have its old size.
  QCoreApplication::processEvents();
  auto* grid = w.findChild<QTableView*>("dbgDisciplinare");
  ASSERT_NE(grid, nullptr);
  EXPECT_LE(w.width(), testsupport::WindowRoom(&w).width());
  EXPECT_LE(w.height(), testsupport::WindowRoom(&w).height());
  // Room for 20 rows at the default height: with rows of 24 pixels the viewport must be at least
  // 480 high.
  EXPECT_GE(grid->viewport()->height(), 20 * grid->verticalHeader()->defaultSectionSize());
  // Whole at the opening size and at the smallest the window takes.
  const QSize opening = w.size();
  // Both sizes are worked out before the first resize, so the opening size is the one the window
  // chose for itself.
  for (const QSize size : {opening, w.minimumSizeHint()}) {
    w.resize(size);
    for (const char* name : {"cbAnnoDisc", "cbAnnoStDisc", "cbAnnoCHART"}) {
      auto* cb = w.findChild<QComboBox*>(name);
      ASSERT_NE(cb, nullptr) << name;
      // Climbs from the combo through its parents to the page of pcRaccolta that holds it. indexOf
      // gives -1 for a widget that is not a page, so just that page is brought to the front and
      // the combo is laid out before it is measured.
      for (QWidget* p = cb; p; p = p->parentWidget())
        if (w.pcRaccolta->indexOf(p) >= 0) w.pcRaccolta->setCurrentWidget(p);
      QCoreApplication::processEvents();
      // Asks the style for the part of the combo left to the text, without frame and arrow. The
      // whole widget's width would pass even with the last digit hidden.
      QStyleOptionComboBox opt;
      opt.initFrom(cb);
      opt.currentText = cb->currentText();
      const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
      // Four characters mean that a year is really selected. An empty text has no width and would
      // pass the next check at any size.
      EXPECT_EQ(cb->currentText().size(), 4) << name;
      EXPECT_GE(field.width(), cb->fontMetrics().horizontalAdvance(cb->currentText())) << name << " " << size.width();
      // Pictures are kept only when SCREENCHECK_DIR is set. The name carries the combo and the
      // window width, so the two sizes do not overwrite each other.
      if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
        w.grab().save(QString("%1/raccolta-%2-%3.png").arg(keep, name).arg(size.width()));
    }
  }
}

// Deleting from one row takes the whole document: of the four rows of account 100 the three of
// R000001 go and the one of R000002 stays.
TEST_F(HarvestWindowTest, DeletingADocumentRemovesItsThreeRowsOnly) {
  for (const char* q : {"1", "2", "3"}) Save("R000001", q);
  Save("R000002", "4", 9001, "16");
  // The same code under another account, to show that the delete is bound by the account and not
  // by the code alone.
  Delivery(200, {.raggruppamento = "R000001"});
  TfrmMainRaccolta w;
  DbQuery& q = data->Q("SQLRaccolta");
  // The middle row is made current, so the delete has to reach the rows on both sides of it.
  ASSERT_TRUE(q.Locate("QLI_CONSEGNATI", 2.0));
  // The answer is queued before the call, because the question is asked and answered while
  // EliminaDocumento runs.
  msgs.dialogAnswers << plat::mbNo;
  w.EliminaDocumento();
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 4);
  // The row is located afresh, so the second attempt does not depend on where the refused one left
  // the list.
  ASSERT_TRUE(q.Locate("QLI_CONSEGNATI", 2.0));
  msgs.dialogAnswers << plat::mbYes;
  w.EliminaDocumento();
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler cancellare\r\nil Documento di Carico\r\n - Numero Doc  15"));
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 200 AND RAGGRUPPAMENTO = 'R000001'"), 1);
  EXPECT_EQ(q.RecordCount(), 1);
}

// The database refuses one row of the document: its error is shown, every row
// stays for the other users, and the delete goes through once it is allowed.
TEST_F(HarvestWindowTest, ARefusedDocumentDeleteKeepsEveryRow) {
  for (const char* q : {"1", "2", "3"}) Save("R000001", q);
  Exec(main(), "CREATE EXCEPTION E_GUASTO 'consegna bloccata'");
  // Only the row with 2 quintals is refused. Those with 1 and 3 could go by themselves, so a count
  // of 3 afterwards shows that the document is deleted as a whole or not at all.
  Exec(main(), "CREATE TRIGGER T_GUASTO FOR RACCOLTA BEFORE DELETE AS BEGIN"
               " IF (OLD.QLI_CONSEGNATI = 2) THEN EXCEPTION E_GUASTO; END");
  // A second connection sees just what has been committed, which is what another user would see.
  // Counting on the program's own connection could include changes still pending.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto rows = [&] { return testsupport::Scalar(other, "SELECT COUNT(*) FROM RACCOLTA WHERE ACCOUNT = 100").toInt(); };
  TfrmMainRaccolta w;
  DbQuery& q = data->Q("SQLRaccolta");
  ASSERT_TRUE(q.Locate("QLI_CONSEGNATI", 1.0));
  msgs.dialogAnswers << plat::mbYes;
  w.dbNavRaccolta->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("consegna bloccata")) << msgs.last().toStdString();
  EXPECT_EQ(rows(), 3);
  // The failed delete must also end its transaction; left open, it would still be running when the
  // next attempt starts.
  EXPECT_FALSE(data->FDTransaction.Active());

  // With the trigger gone the same steps take the count from 3 to 0, so the earlier failure left
  // nothing behind that blocks the document.
  Exec(main(), "DROP TRIGGER T_GUASTO");
  ASSERT_TRUE(q.Locate("QLI_CONSEGNATI", 1.0));
  msgs.dialogAnswers << plat::mbYes;
  w.dbNavRaccolta->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(rows(), 0);
  other.Disconnect();
}

// Company 9001 has one document of 10 + 5 quintals, company 9002 another, number 99, of 7. With
// 9001 chosen, each of the three templates must print the first and leave out the second.
TEST_F(HarvestWindowTest, PrintsGroupPerDocumentAndFollowTheChosenCompany) {
  seed::Add(main(), seed::Company{.id = 9002, .account = 100, .code = "A2", .name = "ALTRA", .shortName = "ALTRA"});
  Save("R000001", "10");
  Save("R000001", "5");
  Save("R000002", "7", 9002, "99");
  TfrmMainRaccolta w;
  w.cbAziendaRAC->setCurrentIndex(w.cbAziendaRAC->findText(harvest::Id4(9001) + "-PROVA"));
  // findText gives -1 for a missing entry, and a combo may also rest on its first entry, 0. Either
  // would leave the print without the company wanted, so both stop the test.
  ASSERT_GT(w.cbAziendaRAC->currentIndex(), 0);
  // The list is filtered before printing, since the prints are expected to follow the company
  // chosen there.
  w.FiltraRaccolta();
  for (const char* t :
       {"DocumentiRaccolta.rtm", "DocRaccoltaConDisciplinareeNote.rtm", "DocumentiRaccoltaConDisciplinare.rtm"}) {
    const QString pdf = dir.filePath(QString(t) + ".pdf");
    w.StampaDocRaccolto(t, pdf);
    EXPECT_EQ(TemplateFilename, t);
    EXPECT_TRUE(MDBReport->report("ppDocRaccolto").TemplateFile().endsWith(t)) << t;
    const QString text = PdfText(pdf);
    // 15,00 is in no stored row, so finding it proves that the 10 and the 5 were added up per
    // document. It also proves that text was read from the PDF, without which the two absence
    // checks below would pass on nothing.
    EXPECT_TRUE(text.contains("15,00")) << t << text.toStdString();
    // A plain search for the digits: whatever else the templates print from the seeded rows must
    // not contain 99 or end a figure in 7,00.
    EXPECT_FALSE(text.contains("99")) << t;
    EXPECT_FALSE(text.contains("7,00")) << t;
  }
}

// Follows one weight through 1200, 1150 and 1100. The first correction writes the starting weight
// in the note, and the later one must leave that note alone.
TEST_F(HarvestWindowTest, WeightCorrectionAsksAndKeepsTheOriginalWeight) {
  Weight(9001, 1200, "cassa 3");
  TfrmMainRaccolta w;
  DbQuery& q = data->Q("SQLQta");
  ASSERT_TRUE(q.Locate("ID", 9001));
  EXPECT_EQ(w.ePesoRAC->text(), "1200");
  // Unchanged: nothing asked.
  w.ePesoRACEnter();
  // Leaving the edit with the text it had on entry is no correction, so no question is logged and
  // no answer is queued for one.
  w.ePesoRACExit();
  EXPECT_TRUE(msgs.log.isEmpty());

  // Enter, new text, exit is the order in which a user's focus calls these handlers, and each
  // attempt repeats all of it.
  w.ePesoRACEnter();
  w.ePesoRAC->setText("1150");
  msgs.dialogAnswers << plat::mbNo;
  w.ePesoRACExit();
  // A refused correction puts the old weight back in the edit, so the screen agrees with the row,
  // which still holds 1200.
  EXPECT_EQ(w.ePesoRAC->text(), "1200");
  EXPECT_EQ(Value("SELECT QUANTITA FROM EVENTO WHERE ID = 9001").toDouble(), 1200);

  w.ePesoRACEnter();
  w.ePesoRAC->setText("1150");
  msgs.dialogAnswers << plat::mbYes;
  w.ePesoRACExit();
  EXPECT_TRUE(msgs.last().contains(" - Vecchio Peso  1200\r\n - Nuovo Peso    1150"));
  // The original weight is added after the existing note, which is kept.
  EXPECT_EQ(Value("SELECT NOTE FROM EVENTO WHERE ID = 9001").toString(), "cassa 3 PESO ORIGINALE 1200");
  ASSERT_TRUE(q.Locate("ID", 9001));
  w.ePesoRACEnter();
  w.ePesoRAC->setText("1100");
  msgs.dialogAnswers << plat::mbYes;
  w.ePesoRACExit();
  // The weight went from 1150 to 1100, but the note still says 1200: it keeps the first weight,
  // not the previous one, and gets no second mark.
  EXPECT_EQ(Value("SELECT NOTE FROM EVENTO WHERE ID = 9001").toString(), "cassa 3 PESO ORIGINALE 1200");
  EXPECT_EQ(Value("SELECT QUANTITA FROM EVENTO WHERE ID = 9001").toDouble(), 1100);
}

// The cancelled state lives in the note: cancelling puts ANNULLATO before the text and
// reactivating takes it away, so "cassa 3" comes back as it was.
TEST_F(HarvestWindowTest, CancelledWeightsLeaveTheNotCancelledList) {
  Weight(9001, 1200, "cassa 3");
  // This weight has no note. A null note must count as not cancelled, although a plain negative
  // comparison in SQL would drop it.
  Weight(9002, 900);
  TfrmMainRaccolta w;
  w.rbNonAnnullati->setChecked(true);
  w.filtrainfoAPP();
  DbQuery& q = data->Q("SQLQta");
  EXPECT_EQ(q.RecordCount(), 2);
  ASSERT_TRUE(q.Locate("ID", 9001));
  msgs.dialogAnswers << plat::mbYes;
  // The same method cancels and reactivates, choosing by the state of the current row; the opening
  // of its question tells which way it went.
  w.AttivaDisattiva();
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler ANNULLARE\r\nla Segnalazione APP "));
  EXPECT_EQ(Value("SELECT NOTE FROM EVENTO WHERE ID = 9001").toString(), "ANNULLATO cassa 3");
  // The list is filtered again by hand here, and the weight just cancelled leaves it: 2 rows
  // become 1.
  w.filtrainfoAPP();
  EXPECT_EQ(q.RecordCount(), 1);
  w.rbAnnullati->setChecked(true);
  w.filtrainfoAPP();
  ASSERT_EQ(q.RecordCount(), 1);
  msgs.dialogAnswers << plat::mbYes;
  w.AttivaDisattiva();
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler RIATTIVARE"));
  EXPECT_EQ(Value("SELECT NOTE FROM EVENTO WHERE ID = 9001").toString(), "cassa 3");
  // A place with no weights: the grid hides.
  w.rbTutti->setChecked(true);
  // With every state admitted, only the two days of the year 2000 can empty the list.
  w.dtpDaAPP->setDate(QDate(2000, 1, 1));
  w.dtpAAPP->setDate(QDate(2000, 1, 2));
  w.filtrainfoAPP();
  EXPECT_EQ(w.lbInfoAPP->text(), "NESSUNA INFORMAZIONE DA APP");
}

}  // namespace

namespace {

// Two accounts hold a document with the same code. The account in use decides which one the list
// shows, the summary counts and the delete removes.
TEST_F(HarvestWindowTest, EachAccountSeesAndCountsOnlyItsOwnDocuments) {
  Save("R000001", "10");
  // A global that the window and the save both depend on. It is set back to 100 at the end, since
  // it outlives this test.
  AccountUtente = 200;
  // R000001 is already taken under account 100, yet it is also the first code here: each account
  // numbers its own documents.
  EXPECT_EQ(harvest::NewDocCode(), "R000001");
  harvest::RaccoltaForm f = Form("R000001", "3");
  // The fields that name other records are all replaced before saving, so the row of account 200
  // points at the records meant for it.
  f.proprietaria = f.cheEsegue = f.disciplinare = 9051;
  f.destinatario = 9053;
  f.trasporta = 0;
  f.varieta = f.tipoColtura = 9051;
  f.luoghiIds = f.poderiIds = harvest::Id4(9051);
  int id = 0;
  ASSERT_EQ(harvest::SaveDelivery(f, id), "");
  {
    // The window lives only inside this block, so it is destroyed before the account changes back.
    TfrmMainRaccolta w;
    DbQuery& q = data->Q("SQLRaccolta");
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 200);
    EXPECT_EQ(w.lbRiepRAC->text(), "QUINTALI:  3,00    -    MEDIA BABO: 18,50");
    msgs.dialogAnswers << plat::mbYes;
    w.EliminaDocumento();
  }
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 200"), 0);
  EXPECT_EQ(Count("RACCOLTA", "ACCOUNT = 100 AND RAGGRUPPAMENTO = 'R000001'"), 1);
  AccountUtente = 100;
}

}  // namespace

namespace {

TEST_F(HarvestWindowTest, EditOpensTheEditorOnTheCurrentDocument) {
  Save("R000003", "10");
  TfrmMainRaccolta w;
  DbQuery& q = data->Q("SQLRaccolta");
  ASSERT_EQ(q.RecordCount(), 1);
  bool ran = false;
  // The edit button does not return until the editor closes. The timer is queued first and fires
  // inside the editor's own event loop, where the editor is the active modal window.
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TfrmRaccolta*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only the lambda; ran then stays false, and the check after the click
    // reports it in the test itself.
    ASSERT_NE(f, nullptr);
    ran = true;
    EXPECT_EQ(f->frmSTATO, "MODIFICA");
    EXPECT_EQ(f->windowTitle(), "MODIFICA");
    EXPECT_EQ(f->eRaggruppa->text(), "R000003");
    msgs.dialogAnswers << plat::mbYes;  // leave without changes
    f->reject();
  });
  w.dbNavRaccolta->BtnClick(plat::DbNavigator::nbEdit);
  EXPECT_TRUE(ran);
  // Opening the editor must not leave the list's query in edit state, nor add a row to it.
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(q.RecordCount(), 1);
}

}  // namespace

namespace {

TEST_F(HarvestWindowTest, DisciplinareListFiltersAndRefusesDeletingAUsedOne) {
  seed::Add(main(), seed::Disciplinare{.id = 9300, .account = 100, .name = "IGT VECCHIO", .cropType = 9001,
      .variety = 9001, .year = 2023});
  // Same year as 9001 but another account: it must not raise the count of 1 for 2024.
  seed::Add(main(), seed::Disciplinare{.id = 9301, .account = 200, .name = "ALTRO", .year = 2024});
  Save("R000001", "10");
  TfrmMainRaccolta w;
  DbQuery& q = data->Q("SQLDisciplinare");
  ASSERT_TRUE(harvesttest::Choose(w.cbAnnoDisc, "2024"));
  // The two year lists mirror each other. A choice in either one sets the other and filters the
  // list, so both directions are tried.
  EXPECT_EQ(w.cbAnnoStDisc->currentText(), "2024");
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 9001);
  ASSERT_TRUE(harvesttest::Choose(w.cbAnnoStDisc, "2023"));
  EXPECT_EQ(w.cbAnnoDisc->currentText(), "2023");
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 9300);
  w.ResetDisciplinare();
  // With the year cleared, only the variety filters. 9001 of 2024 and 9300 of 2023 share it, which
  // makes 2 rows.
  w.cbAnnoDisc->setCurrentIndex(-1);  // no year
  ASSERT_TRUE(harvesttest::Choose(w.cbVarietaColtura, harvest::Id4(9001) + "-PROVA N."));
  EXPECT_EQ(q.RecordCount(), 2);

  ASSERT_TRUE(q.Locate("ID", 9001));
  // The saved delivery uses 9001, so the delete is refused by a message. No question comes first,
  // hence no queued answer; the unused 9300 below is asked about and goes.
  w.dbNavDisciplinare->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9001"), 1);
  ASSERT_TRUE(q.Locate("ID", 9300));
  msgs.dialogAnswers << plat::mbYes;
  w.dbNavDisciplinare->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9300"), 0);
  EXPECT_EQ(Count("DISCIPLINARE", "ID = 9301"), 1);
}

}  // namespace

namespace {

// After the delivery editor the list stays on the document chosen (by mouse
// or key) and changed, so the delete that follows acts on the row shown.
TEST_F(HarvestWindowTest, AfterTheEditorTheDeliveryListStaysOnTheRowShown) {
  // Both moves end on the second row: the click goes straight to row 1, the Down key gets there
  // from row 0.
  const std::vector<std::pair<const char*, std::function<void(plat::DbGrid*)>>> moves = {
      {"mouse", [](plat::DbGrid* g) { harvesttest::ClickCell(g, 1, 2); }},
      {"keys", [](plat::DbGrid* g) { harvesttest::PressKey(g, Qt::Key_Down); }},
  };
  Plot(1, 10000, 2015);  // the plot the saved rows name
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // Gives the quintals of account 100's rows with that number as one text, read outside the
  // program's connection. Two rows would give both figures parted by a comma, and no row gives an
  // empty text, which the check after the delete relies on.
  auto qli = [&](const char* numero) {
    return testsupport::Scalar(other, "SELECT LIST(CAST(QLI_CONSEGNATI AS INTEGER)) FROM RACCOLTA WHERE ACCOUNT = 100 AND NUMERO_DOC = ?",
                               {numero}).toString();
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    Exec(main(), "DELETE FROM RACCOLTA");
    Save("R000001", "10", 9001, "15");
    Save("R000002", "20", 9001, "16");
    // Same number and code under account 200, so a change that matched only on those would show up
    // here as something other than 5.
    const int altrui = Delivery(200, {.numeroDoc = "15", .qliConsegnati = 5, .raggruppamento = "R000001"});
    TfrmMainRaccolta w;
    // The page holding the grid is brought to the front, because mouse and key events need a grid
    // in view.
    w.pcRaccolta->setCurrentWidget(w.dbgRaccolta->parentWidget());
    w.show();
    DbQuery& q = data->Q("SQLRaccolta");
    ASSERT_EQ(q.RecordCount(), 2);
    ASSERT_EQ(q.FieldByName("NUMERO_DOC").asString().trimmed(), "16");  // newest number first
    move(w.dbgRaccolta);
    ASSERT_EQ(q.FieldByName("NUMERO_DOC").asString().trimmed(), "15");

    bool ran = false;
    // Queued before the double click, which stays inside the editor until it closes. The timer
    // then types 11, saves and closes it.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TfrmRaccolta*>(QApplication::activeModalWidget());
      ASSERT_NE(f, nullptr);
      ran = true;
      EXPECT_EQ(f->eNDoc->text(), "15");
      harvesttest::Type(f->eQli, "11");
      f->btModifica->click();
      f->reject();
    });
    harvesttest::DoubleClickCell(w.dbgRaccolta, 1, 2);
    ASSERT_TRUE(ran);
    EXPECT_EQ(qli("15"), "11");
    EXPECT_EQ(qli("16"), "20");
    EXPECT_EQ(testsupport::Scalar(other, "SELECT QLI_CONSEGNATI FROM RACCOLTA WHERE ID = ?", {altrui}).toInt(), 5);
    // The query's row and the grid's row are checked apart: the delete works on the first, the
    // user sees the second, and the two must agree.
    EXPECT_EQ(q.FieldByName("NUMERO_DOC").asString().trimmed(), "15");
    EXPECT_EQ(w.dbgRaccolta->currentIndex().row(), 1);

    msgs.dialogAnswers << plat::mbYes;
    w.dbNavRaccolta->BtnClick(plat::DbNavigator::nbDelete);
    // Only the document shown is gone; number 16 keeps its 20 quintals.
    EXPECT_EQ(qli("15"), "");
    EXPECT_EQ(qli("16"), "20");
  }
  other.Disconnect();
}

}  // namespace

namespace {

// The app weight chosen in the list (by mouse or key) is the one the weight
// edit shows and corrects.
TEST_F(HarvestWindowTest, TheWeightCorrectedIsTheRowChosen) {
  const std::vector<std::pair<const char*, std::function<void(plat::DbGrid*)>>> moves = {
      {"mouse", [](plat::DbGrid* g) { harvesttest::ClickCell(g, 1, 2); }},
      {"keys", [](plat::DbGrid* g) { harvesttest::PressKey(g, Qt::Key_Down); }},
  };
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto kg = [&](int id) {
    return testsupport::Scalar(other, "SELECT CAST(QUANTITA AS INTEGER) FROM EVENTO WHERE ID = ?", {id}).toInt();
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    Exec(main(), "DELETE FROM EVENTO");
    // 9003 has the hour and the weight of 9001 but another account, so a correction matched on
    // those instead of the ID would reach it too. 9002, an hour later, heads the list and leaves
    // 9001 on the second row.
    for (const auto& [id, acc, ora, q] :
         {std::tuple{9001, 100, 8, 1200}, std::tuple{9002, 100, 9, 900}, std::tuple{9003, 200, 8, 1200}})
      seed::Add(main(), seed::Event{.id = id, .account = acc, .type = 905, .place = 9001,
          .at = QDateTime(QDate::currentDate(), QTime(ora, 0)), .work = 105, .quantity = q});
    TfrmMainRaccolta w;
    w.pcRaccolta->setCurrentWidget(w.dbgQta->parentWidget());
    w.show();
    w.activateWindow();
    QApplication::processEvents();  // active, so the edit gets its focus event
    DbQuery& q = data->Q("SQLQta");
    ASSERT_EQ(q.RecordCount(), 2);
    ASSERT_EQ(w.ePesoRAC->text(), "900");  // the latest first
    move(w.dbgQta);
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9001);
    EXPECT_EQ(w.ePesoRAC->text(), "1200");

    msgs.dialogAnswers << plat::mbYes;
    // Typing here includes leaving the edit, which raises the question, so the answer is queued
    // first and the weight is stored when the call returns.
    harvesttest::Type(w.ePesoRAC, "1150");
    EXPECT_TRUE(msgs.last().contains(" - Vecchio Peso  1200\r\n - Nuovo Peso    1150")) << msgs.last().toStdString();
    EXPECT_EQ(kg(9001), 1150);
    EXPECT_EQ(kg(9002), 900);
    EXPECT_EQ(kg(9003), 1200);
    // Saving the weight must not send the list back to its first row, or the next correction would
    // hit 9002.
    EXPECT_EQ(q.FieldByName("ID").asInteger(), 9001);
    EXPECT_EQ(w.dbgQta->currentIndex().row(), 1);
  }
  other.Disconnect();
}

}  // namespace

// The delivery list paints the owner company in its colour and the document
// icon where a file was loaded; the window's icons light up under the mouse.
TEST_F(HarvestWindowTest, DeliveryListColoursAndIconsUnderTheMouse) {
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clRed' WHERE ID = 9001");
  Save("R000001", "10");
  Save("R000002", "12", 9001, "16");
  // Only the first document gets a file name, so the icon must show on one row and be missing on
  // the other.
  Exec(main(), "UPDATE RACCOLTA SET NOME_FILE_DOC = 'r000001.pdf' WHERE RAGGRUPPAMENTO = 'R000001'");
  // The pictures the program ships.
  SetProgramFolder(SOLVARTA_SOURCE_DIR);
  // Puts the program folder back when the test ends, a failed ASSERT included. It is declared
  // before the window and so is destroyed after it.
  struct Restore {
    ~Restore() { SetProgramFolder({}); }
  } restore;
  TfrmMainRaccolta w;
  w.show();
  DbQuery& rac = data->Q("SQLRaccolta");
  ASSERT_EQ(rac.RecordCount(), 2);
  for (int row = 0; row < 2; ++row) {
    // The expected icon is worked out from each row's code, so the check does not depend on the
    // order of the list.
    const bool loaded = rac.valueAt(row, rac.fieldIndex("RAGGRUPPAMENTO")).toString() == "R000001";
    plat::GridCell doc = w.dbgRaccolta->cellAt(row, w.dbgRaccolta->columnByField("NOME_FILE_DOC").index());
    // The draw hook is run on a cell by hand, which gives its icon and colour without reading
    // pixels. An icon index of -1 means no icon.
    w.dbgRaccolta->runDrawHook(doc);
    EXPECT_EQ(doc.iconIndex, loaded ? 4 : -1) << row;
    plat::GridCell az = w.dbgRaccolta->cellAt(row, w.dbgRaccolta->columnByField("NOME_AZ_PROP").index());
    w.dbgRaccolta->runDrawHook(az);
    EXPECT_EQ(az.fontColor, QColor(Qt::red)) << row;
  }

  // Every icon the window has: the picture it paints is the file of the
  // hovered style while the mouse is over it, of the normal style after.
  const std::vector<std::pair<const char*, QString>> icons = {
      {"imgResetDIS", "116_"},   {"imgResetAPP", "116_"},          {"imgResetRAC", "116_"},
      {"imgResetCHART", "116_"}, {"imgResetMaturazione", "116_"},  {"imgAttiva", "118_"},
      {"imgRefreshMaturazione", "118_"}, {"imgUtility", "113_"},   {"imgStampaRac", "Stampa_"},
      {"imgStampaSuRac", "Stampa_"},     {"imgStampaDaDisc", "Stampa_"}};
  const QDir pictures(QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma"));
  // Both pictures are brought to the same size and pixel format, so that comparing two images
  // compares what is seen and not how it is stored.
  auto picture = [](QToolButton* b) {
    return b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  auto file = [&](QToolButton* b, const QString& name) {
    const QImage f(pictures.filePath(name));
    // A missing file loads as a null image; this names it, instead of leaving just an unequal
    // picture.
    EXPECT_FALSE(f.isNull()) << name.toStdString();
    return f.scaled(b->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
  };
  // With equal style names the hovered and the normal file would be the same, and the comparisons
  // below would say nothing about the mouse.
  ASSERT_NE(StileIcone, StileIconeSEL);
  for (const auto& [name, code] : icons) {
    SCOPED_TRACE(name);
    auto* b = w.findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr);
    const QImage normal = picture(b);
    EXPECT_EQ(normal, file(b, code + StileIcone + ".png"));
    // The events are sent straight to the button and handled before sendEvent returns, so no real
    // pointer is needed.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(picture(b), file(b, code + StileIconeSEL + ".png"));
    // Guards against two files with the same content, where the change under the mouse could not
    // be seen.
    EXPECT_NE(picture(b), normal);
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(picture(b), normal);
  }
}
