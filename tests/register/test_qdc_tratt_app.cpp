// The app treatments tab of the register window and the import window,
// offscreen, with scripted messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "AppFixture.h"
#include "DbGrid.h"
#include "ImportaTrattamentidaAPP.h"
#include "MainQDC.h"
#include "QdcAppRules.h"
#include "QdcTrattApp.h"
#include "Report.h"
#include "Widgets.h"

namespace {

using apptest::AppTest;
using apptest::kKey;
using testsupport::Exec;
using testsupport::Scalar;

// Drives the real register window offscreen against a seeded database: answers to questions and
// input boxes are scripted in msgs, widgets are reached by object name, and results are read back
// both from the window's data sets and with plain SQL. Most tests seed events with presenze() and
// ev(), build the window, call open() to put June 2026 in the date range, then act and check.
// Events added once the window is open show up after filtraEventi(). ImportWindow extends this
// fixture with a closed treatment already staged for import, so its tests start from the import
// window itself.
class TrattAppTab : public AppTest {
 protected:
  // Object names tie these tests to the window: a renamed widget makes findChild return null, and
  // the failure prints the name that was looked for.
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The window shown on the app tab, the list on June 2026.
  QdcTrattApp* open(TfrmMainQDC& w) {
    // The window opens on the current month, so the dates are replaced after show(). The seeded
    // presences are of 4 June 2026 and would be out of the list in another month.
    w.show();
    auto* tab = child<QdcTrattApp>(w, "trattApp");
    child<QDateEdit>(w, "dtpADataDET")->setDate(QDate(2026, 6, 30));
    child<QDateEdit>(w, "dtpDaDataDET")->setDate(QDate(2026, 6, 1));
    return tab;
  }
  // Triggers the action straight from the menu object, without opening the popup. The entry then
  // works on the current row of the list.
  void menu(QdcTrattApp* t, const char* entry) { t->pmUtilitaAPP->findChild<QAction*>(entry)->trigger(); }
  // Reads one column from top to bottom, then goes back to the first row, so a menu entry or
  // button used right afterwards acts on row one. An empty list gives an empty result.
  QStringList col(plat::DbQuery& q, const char* field) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(field).asString();
    q.First();
    return out;
  }
  // The condition is pasted into the SQL as it stands and no account is added to it, so rows of
  // all accounts and rows marked as deleted are counted too unless the caller excludes them.
  int count(const QString& where) { return Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE " + where).toInt(); }
};

TEST_F(TrattAppTab, OpensOnTheCurrentMonthAndTheMonthComboSetsItsRange) {
  TfrmMainQDC w;
  w.show();
  EXPECT_EQ(child<QTabWidget>(w, "pgQDC")->currentWidget(), child<QWidget>(w, "tsTrattaApp"));
  const QDate oggi = QDate::currentDate();
  EXPECT_EQ(child<QDateEdit>(w, "dtpDaDataDET")->date(), QDate(oggi.year(), oggi.month(), 1));
  // The last day of the month comes from the first of the next month less one day, which needs no
  // table of month lengths: 1 June, 1 July, 30 June.
  EXPECT_EQ(child<QDateEdit>(w, "dtpADataDET")->date(),
            QDate(oggi.year(), oggi.month(), 1).addMonths(1).addDays(-1));
  auto* mese = child<QComboBox>(w, "cbMeseDET");
  mese->setCurrentIndex(mese->findText("02"));
  // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user, so
  // the test emits it to run the window's handler.
  emit mese->activated(mese->currentIndex());
  EXPECT_EQ(child<QDateEdit>(w, "dtpDaDataDET")->date(), QDate(oggi.year(), 2, 1));
  // One day before 1 March is 28 or 29 February, so the check also holds in leap years.
  EXPECT_EQ(child<QDateEdit>(w, "dtpADataDET")->date(), QDate(oggi.year(), 3, 1).addDays(-1));
  emit child<plat::ImageBox>(w, "imgResetAPP")->clicked();
  EXPECT_EQ(child<QDateEdit>(w, "dtpDaDataDET")->date(), QDate(oggi.year(), oggi.month(), 1));
  // The reset puts the dates back on the current month and leaves the month combo with nothing
  // chosen, not on the current month's entry.
  EXPECT_EQ(mese->currentIndex(), -1);
  // Users and places of the account; choosing a company narrows them.
  auto* utenti = child<QComboBox>(w, "cbUtenteDET");
  EXPECT_EQ(utenti->count(), 2);
  auto* az = child<QComboBox>(w, "cbAziendaDET");
  // The company is found by its number in the item data, not by the text shown. Of the two users
  // only 502 belongs to 1001, and no place is left for it.
  az->setCurrentIndex(az->findData(1001));
  emit az->activated(az->currentIndex());
  EXPECT_EQ(utenti->count(), 1);
  EXPECT_EQ(utenti->itemData(0).toInt(), 502);
  EXPECT_EQ(child<QComboBox>(w, "cbLuogoDET")->count(), 0);
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(TrattAppTab, ConcludeThenBackInProgressFromTheMenu) {
  presenze();
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  // The menu entries below need a current row, so the test stops here if the line is missing.
  ASSERT_EQ(col(t->SQLEventi, "STATO"), QStringList{"IN CORSO"});
  menu(t, "miImpostaInCorso");
  EXPECT_EQ(msgs.last(), kAppGiaInCorso);
  // The answer must be queued before the entry is triggered, because the question is asked while
  // trigger() is running.
  msgs.dialogAnswers = {plat::mbYes};
  menu(t, "miImpostaConcluso");
  EXPECT_TRUE(msgs.last().startsWith("VUOI IMPOSTARE COME \"CONCLUSO\"\r\n\r\n\t - Trattamento\tBIO 4/6"));
  // Concluding writes a closing event, type 702, for the user of the treatment with a fixed note.
  // The state in the list follows from that event: with it the line reads CONCLUSO, without it IN
  // CORSO.
  EXPECT_EQ(count("TIPO_EVENTO = 702 AND NOTE = 'Chiuso da PC' AND UTENTE = 501"), 1);
  EXPECT_EQ(col(t->SQLEventi, "STATO"), QStringList{"CONCLUSO"});
  menu(t, "miImpostaConcluso");
  EXPECT_EQ(msgs.last(), "Il Trattamento selezionato è già in stato \"CONCLUSO\".");
  // The refused second attempt must not add another closing event.
  EXPECT_EQ(count("TIPO_EVENTO = 702"), 1);
  msgs.dialogAnswers = {plat::mbYes};
  menu(t, "miImpostaInCorso");
  // Going back in progress leaves no 702 row at all, not even one with a deletion date, unlike a
  // cancelled withdrawal, which stays in the table.
  EXPECT_EQ(count("TIPO_EVENTO = 702"), 0);
  EXPECT_EQ(col(t->SQLEventi, "STATO"), QStringList{"IN CORSO"});
}

TEST_F(TrattAppTab, ManualMarksFromTheMenu) {
  presenze();
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  // No number yet: nothing to make "NON IMPORTATO".
  menu(t, "miRendiNonImportato");
  EXPECT_EQ(msgs.last(), kAppNonImportatoSenzaNumero);
  msgs.dialogAnswers = {plat::mbNo};
  menu(t, "miRendiImportato");
  // A "No" must leave both presences without a number.
  EXPECT_EQ(count("NUMERO_DOC_INTERNO IS NOT NULL"), 0);
  msgs.dialogAnswers = {plat::mbYes};
  menu(t, "miRendiImportato");
  EXPECT_TRUE(msgs.last().startsWith("SEI SICURO DI VOLER MODIFICARE\r\nCOME IMPORTATO IL TRATTAMENTO "));
  // One line of the list stands for several events: the mark goes on both presences behind it,
  // while the list still shows a single line.
  EXPECT_EQ(count("NUMERO_DOC_INTERNO IS NOT NULL"), 2);
  ASSERT_EQ(t->SQLEventi.RecordCount(), 1);
  EXPECT_FALSE(t->SQLEventi.FieldByName("NUMERO_DOC_INTERNO").isNull());
  // The filters on the stamp.
  child<QRadioButton>(w, "rbNonImportatiAPP")->click();
  // The line now has a number, so the "not imported" filter hides it and the "imported" one brings
  // it back.
  EXPECT_TRUE(t->SQLEventi.IsEmpty());
  child<QRadioButton>(w, "rbImportatiAPP")->click();
  EXPECT_EQ(t->SQLEventi.RecordCount(), 1);
  msgs.dialogAnswers = {plat::mbYes};
  menu(t, "miRendiNonImportato");
  EXPECT_EQ(count("NUMERO_DOC_INTERNO IS NOT NULL"), 0);
  // The "imported" filter is still on, so clearing the number takes the line out of the list at
  // once.
  EXPECT_TRUE(t->SQLEventi.IsEmpty());
}

TEST_F(TrattAppTab, ImportRefusalsAndStart) {
  presenze();
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  int aperture = 0;
  // Replaces the opening of the import window with a counter, so the test can tell a refusal from
  // a start without a second window.
  t->apriImportazione = [&] { ++aperture; };
  auto* importa = child<plat::ImageBox>(w, "imgImportaAPP");
  emit importa->clicked();
  EXPECT_EQ(msgs.last(), "IMPOSSIBILE IMPORTARE\r\n\r\nUN TRATTAMENTO \r\n\r\n ANCORA IN CORSO");
  // The closing event is written straight to the database, so the list has to be read again before
  // the window can see that the treatment is over.
  ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1);
  t->filtraEventi();
  emit importa->clicked();
  EXPECT_EQ(aperture, 1);
  // A start that is accepted fills FITO_APPO with the products to import, here two of them, before
  // the import window is opened.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FITO_APPO WHERE ACCOUNT = 100").toInt(), 2);
  // Stamps the events by hand as an import would, with both the time and the number, so the third
  // click meets an imported treatment.
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = '01.01.2026 10:00', NUMERO_DOC_INTERNO = '5'");
  t->filtraEventi();
  emit importa->clicked();
  EXPECT_EQ(msgs.last(), "IMPOSSIBILE IMPORTARE\r\n\r\nUN TRATTAMENTO \r\n\r\n GIA' IMPORTATO");
  // Still one: the refusal came before the opening.
  EXPECT_EQ(aperture, 1);
}

// A check-in arriving after the import: its line is told apart, and importing
// it again finds nothing the register lacks.
TEST_F(TrattAppTab, LateCheckInOfAnImportedTreatment) {
  presenze();
  ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1);
  // Same order as in the window: first the staging rows are prepared, then AppImporta() turns them
  // into register rows.
  ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
  ASSERT_TRUE(AppImporta(kKey, QDate(2026, 6, 4), "T", 1, QDateTime::currentDateTime()).ok);
  // Same treatment, one day later and without an import stamp. The list shows it as a second line
  // dated 5 June, above the one of the 4th.
  ev(900, 501, QDateTime(QDate(2026, 6, 5), QTime(8, 0)), tp1);
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  int aperture = 0;
  t->apriImportazione = [&] { ++aperture; };
  auto* grid = child<plat::DbGrid>(w, "dbgEventi");
  ASSERT_EQ(col(t->SQLEventi, "DATA"), (QStringList{"2026-06-05", "2026-06-04"}));
  const QModelIndex giu = grid->model()->index(1, 1);
  grid->selectionModel()->setCurrentIndex(giu, QItemSelectionModel::ClearAndSelect);
  // Moving the selection and sending clicked() together imitate a mouse click on the second line,
  // after which the data set must stand on 4 June.
  emit grid->clicked(giu);
  EXPECT_EQ(t->SQLEventi.FieldByName("IMPORTAZIONE").asString(), "SI");
  QKeyEvent su(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  // The arrow key must move the data set along with the highlighted line. If only the grid moved,
  // the import button would act on the wrong day.
  QCoreApplication::sendEvent(grid, &su);
  ASSERT_EQ(t->SQLEventi.FieldByName("DATA").asDate(), QDate(2026, 6, 5));
  // PARZIALE marks a line whose treatment is already in the register while its own check-in has no
  // stamp.
  EXPECT_EQ(t->SQLEventi.FieldByName("IMPORTAZIONE").asString(), "PARZIALE");
  emit child<plat::ImageBox>(w, "imgImportaAPP")->clicked();
  EXPECT_EQ(msgs.last(), kAppNienteDaAggiungere);
  EXPECT_EQ(aperture, 0);
  // The two rows are those of the first import: the refused one added none, and the late check-in
  // is still the one event without a stamp.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 2);
  EXPECT_EQ(count("TP_IMPORTATO IS NULL"), 1);
}

TEST_F(TrattAppTab, WithdrawalsModeHidesThePlaceFilterChartAndIcons) {
  presenze();
  // The last two arguments are the product and the quantity withdrawn: 2.5 of product 5, RAME BLU.
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  child<QRadioButton>(w, "rbScarichiAPP")->click();
  EXPECT_FALSE(child<QWidget>(w, "cbLuogoDET")->isVisible());
  EXPECT_FALSE(child<QWidget>(w, "imgImportaAPP")->isVisible());
  EXPECT_FALSE(child<QWidget>(w, "gbChartAPP")->isVisible());
  // The menu belongs to the treatments list, so its state entries go away together with the icons
  // while withdrawals are shown.
  EXPECT_FALSE(t->pmUtilitaAPP->findChild<QAction*>("miImpostaConcluso")->isVisible());
  EXPECT_TRUE(child<QWidget>(w, "dbgScarico")->isVisible());
  EXPECT_EQ(col(t->SQLScarico, "PRODOTTO"), QStringList{"RAME BLU"});
  // Going back must restore what the other mode hid, otherwise the place filter would be lost
  // until the window is reopened.
  child<QRadioButton>(w, "rbTrattamentiAPP")->click();
  EXPECT_TRUE(child<QWidget>(w, "cbLuogoDET")->isVisible());
  EXPECT_FALSE(child<QWidget>(w, "dbgScarico")->isVisible());
}

TEST_F(TrattAppTab, ChartOfPlacesAndOperators) {
  // A second place with its own estate and plot, and a second operator, none of them touched by
  // the presences. They must still appear in the charts, as bars without a value.
  seed::Add(main(), seed::Place{.id = 13, .name = "VALLE", .shortName = "A VALLE"});
  seed::Add(main(), seed::Estate{.id = 22, .code = "F", .name = "F", .company = 1, .place = 13});
  seed::Add(main(), seed::Plot{.id = 41, .code = "X", .name = "V", .company = 1, .estate = 22, .place = 13, .cropType = 3,
      .area = 800});
  seed::Add(main(), seed::Operator{.id = 72, .company = 1, .surname = "BIANCHI", .name = "ANNA", .kind = "DIPENDENTE"});
  // GEN_ID with step 0 reads the generator without moving it. The same reading after the charts
  // shows that computing them used up no identifiers.
  const int gen = Scalar(main(), "SELECT GEN_ID(GEN_PROG_ID, 0) FROM RDB$DATABASE").toInt();
  presenze();
  const QList<AppBarra> luoghi = AppChartLuoghi(tp1, {}, QDate(2026, 6, 10));
  ASSERT_EQ(luoghi.size(), 2);
  // Bars carry the short name and are numbered from 1 in the order of that name, so A VALLE comes
  // before COLLE although it was added later.
  EXPECT_EQ(luoghi[0].nome, "A VALLE");
  EXPECT_EQ(luoghi[0].prog, 1);
  // A null cost means the place has no presence in this treatment. It is not the same as zero, and
  // the checks below rely on the difference.
  EXPECT_TRUE(luoghi[0].costo.isNull());
  EXPECT_EQ(luoghi[1].nome, "COLLE");
  EXPECT_EQ(luoghi[1].prog, 2);
  EXPECT_EQ(luoghi[1].costo.toInt(), 10);
  // Presences carrying another number belong to another line.
  EXPECT_TRUE(AppChartLuoghi(tp1, "77", QDate(2026, 6, 10))[1].costo.isNull());
  const QList<AppBarra> op = AppChartOperatori(tp1, {}, QDate(2026, 6, 10));
  ASSERT_EQ(op.size(), 2);
  EXPECT_EQ(op[0].nome, "ANNA");
  EXPECT_TRUE(op[0].costo.isNull());
  EXPECT_EQ(op[1].nome, "MARIO");
  EXPECT_EQ(op[1].costo.toInt(), 10);
  EXPECT_EQ(Scalar(main(), "SELECT GEN_ID(GEN_PROG_ID, 0) FROM RDB$DATABASE").toInt(), gen);

  // The twin chart of the register: places and operators its rows name, whole identifiers only.
  seed::AddDone(main(), 100, {{"TP_T_RAGGRUPPAMENTO", kKey}, {"LUOGHI_IDS", "0012"}, {"OPERATORI_IDS", "0712,0071"}});
  // A row of account 200 under the same key, naming the other place and operator. If the account
  // were not checked, ANNA would be marked below.
  seed::AddDone(main(), 200, {{"TP_T_RAGGRUPPAMENTO", kKey}, {"LUOGHI_IDS", "13"}, {"OPERATORI_IDS", "72"}});
  // Turns the bars into short text: number, name, and a star when there is a cost. The second bar,
  // COLLE, with a value becomes "2COLLE*".
  auto segnate = [](const QList<AppBarra>& b) {
    QStringList out;
    for (const AppBarra& x : b) out << QString::number(x.prog) + x.nome + (x.costo.isNull() ? "" : "*");
    return out;
  };
  EXPECT_EQ(segnate(RegChartLuoghi(kKey, false, QDate(2026, 6, 10))), (QStringList{"1A VALLE", "2COLLE*"}));
  // With true as second argument the marks are the other way round on this data: the place that
  // the row does not name gets the star.
  EXPECT_EQ(segnate(RegChartLuoghi(kKey, true, QDate(2026, 6, 10))), (QStringList{"1A VALLE*", "2COLLE"}));
  EXPECT_EQ(segnate(RegChartOperatori(kKey, QDate(2026, 6, 10))), (QStringList{"1ANNA", "2MARIO*"}));
  // An operator whose employment ended is no longer a bar.
  Exec(main(), "UPDATE OPERATORI SET DATA_FINE_RAPPORTO = '2026-06-01' WHERE ID = 72");
  EXPECT_EQ(segnate(RegChartOperatori(kKey, QDate(2026, 6, 10))), (QStringList{"1MARIO*"}));
  Exec(main(), "UPDATE OPERATORI SET DATA_FINE_RAPPORTO = NULL WHERE ID = 72");

  TfrmMainQDC w;
  open(w);
  auto* bt = child<QPushButton>(w, "btChartAPP");
  bt->click();
  EXPECT_EQ(bt->text(), "NASCONDI");
  EXPECT_TRUE(child<QWidget>(w, "chartAPP")->isVisible());
  bt->click();
  EXPECT_EQ(bt->text(), "VISUALIZZA");
  EXPECT_FALSE(child<QWidget>(w, "chartAPP")->isVisible());
  // The chart is hidden at this point. Changing to operators must leave the button working, so the
  // next click shows it again.
  child<QRadioButton>(w, "rbOperatoriTP")->click();
  bt->click();
  EXPECT_EQ(bt->text(), "NASCONDI");
}

TEST_F(TrattAppTab, PrintsBothLists) {
  presenze();
  ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2.5);
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  const QString saved = QDir::currentPath();
  // The working directory belongs to the whole process, so it is saved first and put back before
  // the last checks. Otherwise later tests would run from the source folder.
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  QStringList printed;
  // Takes the place of the real printing: it notes which report was asked for and still prepares
  // it, so a template that fails to load or run is caught.
  t->stampa = [&](plat::Report& r, const QString& name) {
    printed << name;
    EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
  };
  emit child<plat::ImageBox>(w, "imgStampaAPP")->clicked();
  child<QRadioButton>(w, "rbScarichiAPP")->click();
  emit child<plat::ImageBox>(w, "imgStampaAPP")->clicked();
  // Nothing in the range: nothing to print.
  child<QDateEdit>(w, "dtpDaDataDET")->setDate(QDate(2026, 6, 20));
  emit child<plat::ImageBox>(w, "imgStampaAPP")->clicked();
  QDir::setCurrent(saved);
  EXPECT_EQ(printed, (QStringList{"EventiTrattamenti.rtm", "EventiScarico.rtm"}));
  EXPECT_EQ(msgs.last(), "Nessun record Rilevato");
}

// ---------------------------------------------------------------- import window

class ImportWindow : public TrattAppTab {
 protected:
  // The order matters: withdrawals and closing event first, then the staging that reads them, then
  // the window that shows the staging. The withdrawals of RAME BLU add up to 2 + 0.5 = 2.5.
  void SetUp() override {
    TrattAppTab::SetUp();
    presenze();
    w1 = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 5)), tp1, 5, 2);
    w2 = ev(701, 501, QDateTime(QDate(2026, 6, 4), QTime(8, 6)), tp1, 5, 0.5);
    ev(702, 501, QDateTime(QDate(2026, 6, 4), QTime(13, 0)), tp1);
    ASSERT_TRUE(controllaCaricaScarichiAPP(kKey, QDate(2026, 6, 4)));
    win = std::make_unique<TfrmImportaTrattamentidaAPP>();
    win->show();
    // The withdrawals shown follow the current product, so the tests can find w1 and w2 only while
    // the window stands on RAME BLU.
    ASSERT_TRUE(win->SQLFitoAppoAPP.Locate("FITO_NOME", "RAME BLU"));
  }
  // Reads the stored quantity from the database, so a change made only in the window's data set
  // would not pass.
  double qta(int id) { return Scalar(main(), "SELECT QUANTITA FROM EVENTO WHERE ID = ?", {id}).toDouble(); }
  // Gives the total of the current product row, and so depends on where SQLFitoAppoAPP stands.
  double qtaTot() { return win->SQLFitoAppoAPP.FieldByName("QTA_TOT").asFloat(); }
  // Calls the handler that runs before a navigator button. It returns false also when the
  // operation succeeds, because the window does the work itself and the navigator must not repeat
  // it.
  bool nav(plat::DbNavigator::Btn b) { return win->dbNavScarichiBeforeAction(b); }
  int w1 = 0, w2 = 0;
  std::unique_ptr<TfrmImportaTrattamentidaAPP> win;
};

TEST_F(ImportWindow, ShowsTheProductsTheirWithdrawalsAndTheChecks) {
  EXPECT_EQ(win->SQLFitoAppoAPP.RecordCount(), 2);
  EXPECT_EQ(child<QDateEdit>(*win, "dtpDataTrattamento")->date(), QDate(2026, 6, 4));
  EXPECT_EQ(win->SQLScarichi.RecordCount(), 2);
  // The proposed name joins the treatment model and the date of the treatment.
  EXPECT_EQ(child<QLineEdit>(*win, "eNomeAtr")->text(), "VIGNA DEL 04.06.2026");
  // The fertiliser was never withdrawn: the app check fails, the stock one holds.
  EXPECT_TRUE(child<QWidget>(*win, "imgCheck")->property("pictureFile").toString().endsWith("Ko.png"));
  EXPECT_TRUE(child<QWidget>(*win, "imgCheckMag")->property("pictureFile").toString().endsWith("Ok.png"));
  // A failed app check is shown by its icon and does not take the import button away.
  EXPECT_TRUE(child<QPushButton>(*win, "btImporta")->isVisible());
  win->SQLFitoAppoAPP.Locate("FITO_NOME", "UREA");
  EXPECT_TRUE(win->SQLScarichi.IsEmpty());
}

TEST_F(ImportWindow, AddingAtTheMaximumIsRefusedBelowItProposesTheRest) {
  // 2 + 0.5 already makes the maximum of 2.5, so nothing can be added.
  EXPECT_FALSE(nav(plat::DbNavigator::nbInsert));
  EXPECT_TRUE(msgs.last().contains("Ha già un DOSAGGIO CORRETTO per ETTARO (KG 2,50)."));
  EXPECT_FALSE(child<QGroupBox>(*win, "gbInserisci")->isVisible());
  // Cancel the 0,5 withdrawal: 2 of 2,5, the rest proposed.
  win->SQLScarichi.Locate("ID", w2);
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_FALSE(nav(plat::DbNavigator::nbDelete));
  EXPECT_TRUE(msgs.last().startsWith("SEI SICURO DI VOLER ANNULLARE\r\nLO SCARICO DI \r\nData 04/06/2026\r\n"));
  // Cancelling sets a deletion date and keeps the row. The total and the list of withdrawals must
  // then leave it out.
  EXPECT_FALSE(Scalar(main(), "SELECT DATA_ELIMINAZIONE FROM EVENTO WHERE ID = ?", {w2}).isNull());
  // The reload after the cancellation must come back to the same product, or the insertion below
  // would go to another one.
  EXPECT_EQ(win->SQLFitoAppoAPP.FieldByName("FITO_NOME").asString(), "RAME BLU");
  EXPECT_DOUBLE_EQ(qtaTot(), 2);
  EXPECT_EQ(win->SQLScarichi.RecordCount(), 1);
  EXPECT_FALSE(nav(plat::DbNavigator::nbInsert));
  EXPECT_TRUE(child<QGroupBox>(*win, "gbInserisci")->isVisible());
  // Maximum less total, 2.5 - 2 = 0.5, written with a decimal comma and two digits.
  EXPECT_EQ(child<QLineEdit>(*win, "eQtaINS")->text(), "0,50");
  // Missing user.
  msgs.dialogAnswers = {plat::mbOK};
  win->btInserisciClick();
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Utente\r\n");
  auto* utente = child<QComboBox>(*win, "cbUtente");
  utente->setCurrentIndex(utente->findData(502));
  msgs.dialogAnswers = {plat::mbYes};
  win->btInserisciClick();
  // The text "0,50" has to reach the database as the number 0.5, for the product on which the
  // window stands.
  EXPECT_EQ(count("TIPO_EVENTO = 701 AND UTENTE = 502 AND FITOFARMACO = 5 AND QUANTITA = 0.5"), 1);
  EXPECT_DOUBLE_EQ(qtaTot(), 2.5);
  EXPECT_FALSE(child<QGroupBox>(*win, "gbInserisci")->isVisible());
  // The field is emptied with the group closed, so the next insertion does not start from an old
  // quantity.
  EXPECT_TRUE(child<QLineEdit>(*win, "eQtaINS")->text().isEmpty());
}

TEST_F(ImportWindow, QuantityFieldTakesDigitsAndADecimalComma) {
  auto* e = child<QLineEdit>(*win, "eQtaINS");
  e->clear();
  for (const QString k : {"1", ".", "a", "5", "-"}) {
    // The event has text but no key code, so the field must judge the character itself. The point
    // turns into a comma, while the letter and the minus sign are dropped.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, k);
    QCoreApplication::sendEvent(e, &press);
  }
  EXPECT_EQ(e->text(), "1,5");
}

TEST_F(ImportWindow, ChangingAQuantity) {
  win->SQLScarichi.Locate("ID", w1);
  // The proposal is (maximum - total) + q = 0 + 2.
  msgs.inputs = {"abc"};
  EXPECT_FALSE(nav(plat::DbNavigator::nbEdit));
  EXPECT_EQ(msgs.last(), "Quantità NON VALIDA abc");
  EXPECT_DOUBLE_EQ(qta(w1), 2);
  msgs.inputs = {""};
  // An empty answer and, below, an escape character both leave the quantity as it was.
  win->modificaScarico();
  EXPECT_DOUBLE_EQ(qta(w1), 2);
  msgs.inputs = {"\x1b"};
  win->modificaScarico();
  EXPECT_DOUBLE_EQ(qta(w1), 2);
  // A point is accepted here as decimal sign. The total becomes 1.5 + 0.5 = 2, which is 80% of the
  // maximum 2.5.
  msgs.inputs = {"1.5"};
  win->modificaScarico();
  EXPECT_DOUBLE_EQ(qta(w1), 1.5);
  EXPECT_DOUBLE_EQ(qtaTot(), 2);
  EXPECT_EQ(win->SQLFitoAppoAPP.FieldByName("PERC_FITO_EROGATA").asInteger(), 80);
}

TEST_F(ImportWindow, ImportWithSeveralCompaniesAndThenNoMoreChanges) {
  // User 502 belongs to company 1001 and the others to company 1, so the import now has to ask
  // which one withdraws. This event comes after the staging, hence the users are looked at when
  // the import runs.
  ev(900, 502, QDateTime(QDate(2026, 6, 4), QTime(9, 0)), tp1);
  msgs.dialogAnswers = {plat::mbYes};
  // 10 is the beginning of 1001 but not a company of the treatment: the answer must match a whole
  // number.
  msgs.inputs = {"10"};
  win->btImportaClick();
  EXPECT_EQ(msgs.last(), "Azienda non Coinvolta (10).\r\nImportazione Impossibile");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {"1001"};
  win->btImportaClick();
  EXPECT_EQ(msgs.last(), "Importazione Conclusa Correttamente.");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI WHERE AZIENDA_CHE_SCARICA = 1001").toInt(), 2);
  EXPECT_EQ(child<QLabel>(*win, "lbInfo")->text(), "TRATTAMENTO IMPORTATO");
  EXPECT_FALSE(child<QPushButton>(*win, "btImporta")->isVisible());
  for (auto b : {plat::DbNavigator::nbInsert, plat::DbNavigator::nbDelete, plat::DbNavigator::nbEdit}) {
    // Without clearing, last() could still return the message of the previous button and hide a
    // missing refusal.
    msgs.clear();
    EXPECT_FALSE(nav(b));
    EXPECT_EQ(msgs.last(), "Trattamento già Importato.\r\nNon è Possibile Effettuare Modifiche");
  }
  EXPECT_EQ(count("DATA_ELIMINAZIONE IS NOT NULL"), 0);
}

TEST_F(ImportWindow, AFailedImportSaysSoAndCanBeRunAgain) {
  Exec(main(), "CREATE EXCEPTION E_TEST_APP_WIN 'riga rifiutata'");
  // The trigger refuses just the row with a fertiliser, so one of the two products could be
  // written and the other not. The checks below show that neither row nor stamp survives.
  Exec(main(), "CREATE TRIGGER T_TEST_APP_WIN FOR TRATTAMENTI BEFORE INSERT AS BEGIN"
               " IF (NEW.FERTILIZZANTE IS NOT NULL) THEN EXCEPTION E_TEST_APP_WIN; END");
  msgs.dialogAnswers = {plat::mbYes};
  win->btImportaClick();
  EXPECT_EQ(msgs.last(), "Importazione NON Conclusa Correttamente.");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
  EXPECT_EQ(count("TP_IMPORTATO IS NOT NULL"), 0);
  EXPECT_TRUE(child<QPushButton>(*win, "btImporta")->isVisible());
  // With the cause gone, the same window must be able to import without being opened again.
  Exec(main(), "DROP TRIGGER T_TEST_APP_WIN");
  msgs.dialogAnswers = {plat::mbYes};
  win->btImportaClick();
  EXPECT_EQ(msgs.last(), "Importazione Conclusa Correttamente.");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 2);
}

// Four hundred more estates at the place: the import shows a bar, and
// "Interrompi" half-way keeps nothing of the run; the next run writes them all.
TEST_F(ImportWindow, StoppingALargeImportKeepsNothing) {
  // Makes estates 1000 to 1399, each with one plot at place 12. With the one already there they
  // are 401, and two products give 802 rows to write.
  Exec(main(), "EXECUTE BLOCK AS DECLARE i INTEGER = 1000; BEGIN WHILE (i < 1400) DO BEGIN"
               " INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (:i, 100, 'E', 'E', 1, 12);"
               " INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA,"
               " SUPERFICIE_VITATA) VALUES (:i, 100, 'X', 'AP', 1, 12, :i, 3, 1000); i = i + 1; END END");
  // A second connection sees committed data only, so it tells what was really saved, not what the
  // import's own transaction holds.
  plat::DbConnection other("app_import_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  int seen = 0, maximum = 0;
  QTimer stopper;
  // A timer at zero runs whenever the event loop gets a turn, so it reaches the bar only if the
  // import lets events through while it works. Before the bar exists, or once it is cancelled, it
  // does nothing.
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    auto* bar = win->findChild<QProgressDialog*>("StopProgress");
    if (!bar || bar->wasCanceled()) return;
    seen = bar->value();
    maximum = bar->maximum();
    // Cancels after at least 300 of 802 steps, when many rows have been written and there is
    // something to undo.
    if (seen >= 300) bar->cancel();
  });
  stopper.start(0);
  msgs.dialogAnswers = {plat::mbYes};
  child<QPushButton>(*win, "btImporta")->click();
  stopper.stop();
  EXPECT_EQ(maximum, 401 * 2);
  EXPECT_GE(seen, 300);
  EXPECT_EQ(msgs.last(), kAppImportInterrotto);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM EVENTO WHERE TP_IMPORTATO IS NOT NULL").toInt(), 0);
  EXPECT_TRUE(child<QPushButton>(*win, "btImporta")->isVisible());
  // The bar must be gone after a stop, or the search by name in the next run could find the old
  // one.
  EXPECT_EQ(win->findChild<QProgressDialog*>("StopProgress"), nullptr);

  msgs.dialogAnswers = {plat::mbYes};
  child<QPushButton>(*win, "btImporta")->click();
  EXPECT_EQ(msgs.last(), "Importazione Conclusa Correttamente.");
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100").toInt(), 401 * 2);
  other.Disconnect();
}

TEST_F(ImportWindow, OneCompanyIsNotAsked) {
  msgs.dialogAnswers = {plat::mbYes};
  win->btImportaClick();
  // The full list of messages proves that no question about the company came in between: with a
  // single one among the users it is taken directly.
  EXPECT_EQ(msgs.texts(), (QStringList{"VUOI IMPORTARE IL TRATTAMENTO ?", "Importazione Conclusa Correttamente."}));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI WHERE AZIENDA_CHE_SCARICA = 1").toInt(), 2);
}

TEST_F(ImportWindow, NoCompanyAmongTheUsersIsRefused) {
  Exec(main(), "UPDATE UTENTE SET AZIENDA = NULL");
  msgs.dialogAnswers = {plat::mbYes};
  win->btImportaClick();
  EXPECT_EQ(msgs.last(), kAppNessunaAzienda);
  // The refusal comes after the user has confirmed, and must leave no register rows and no stamps.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI").toInt(), 0);
  EXPECT_EQ(count("TP_IMPORTATO IS NOT NULL"), 0);
  EXPECT_TRUE(child<QPushButton>(*win, "btImporta")->isVisible());
}

TEST_F(TrattAppTab, HighlightKeysTellImportNumbersApart) {
  presenze();
  // A second user on the same treatment. The update then gives number 9 to this user's events
  // alone, so one treatment name covers two lines.
  presenze(502);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = '05.06.2026 10:00', NUMERO_DOC_INTERNO = '9' WHERE UTENTE = 502");
  TfrmMainQDC w;
  QdcTrattApp* t = open(w);
  // The click is made by hand as the release of the right button, sent straight to the icon.
  QMouseEvent rilascio(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                       Qt::NoModifier);
  QCoreApplication::sendEvent(child<plat::ImageBox>(w, "imgEvidenziaAPP"), &rilascio);
  QStringList chiavi = t->slEvTrattamentoAPP.keys();
  chiavi.sort();
  // The key is the treatment name and the import number, with 0 where there is none, so the two
  // lines can have different colours.
  EXPECT_EQ(chiavi, (QStringList{"BIO 4/6|0", "BIO 4/6|9"}));
  // Collecting the keys must leave the list on its first row.
  EXPECT_EQ(t->SQLEventi.RecNo(), 1);
}

}  // namespace
