// The reports window over two accounts: the report types with their checks,
// follow-up days and colour, the report list with its filters, resolving and
// reopening one or all of a filter, and the counts per place and type.
#include <QPushButton>
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "DbEdits.h"
#include "DbGrid.h"
#include "Seed.h"
#include "SegnalazioniAPP.h"
#include "SegnalazioniRules.h"
#include "TestSupport.h"
#include "Widgets.h"

using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Checks the report rules as plain functions, then drives the reports window over a seeded
// database. The fixture stores two accounts' places, types and events, acts as account 100 and
// fills the window; the tests set its controls, run its handlers and compare lists, messages and
// stored rows. These three days date the events, so a range of D1 to D2 or D3 decides which
// reports take part. Answers to questions are queued in msgs before the action that asks them.
const QDate D1(2024, 5, 10), D2(2024, 5, 11), D3(2024, 5, 12);

// ---------------------------------------------------------------- rules

TEST(SegnalazioniRules, ListFilterInOrder) {
  const struct {
    // The fields are first day, last day, user, place, type and state, as the second row shows
    // with 5, 12 and 991. A value of -1 adds no condition, and neither does 0 for user and place.
    FiltroSegnalazioni f;
    const char* text;
  } cases[] = {
      {{D1, D2, -1, -1, -1, StatoSegnalazione::Tutte},
       " TRUE   AND DATA_EVENTO >= '10/05/2024'  AND DATA_EVENTO <= '11/05/2024'"},
      {{D1, D2, 5, 12, 991, StatoSegnalazione::Risolte},
       " TRUE   AND DATA_EVENTO >= '10/05/2024'  AND DATA_EVENTO <= '11/05/2024'  AND UTENTE = 5  AND LUOGO = 12"
       "  AND TIPO_EVENTO = 991  AND DATA_LAVORAZIONE IS NOT NULL "},
      {{D1, D2, 0, 0, -1, StatoSegnalazione::NonRisolte},
       " TRUE   AND DATA_EVENTO >= '10/05/2024'  AND DATA_EVENTO <= '11/05/2024'  AND DATA_LAVORAZIONE IS NULL "},
  };
  // The whole string is compared, so the doubled blanks and the blank after NULL count too.
  for (const auto& c : cases) EXPECT_EQ(SegnalazioniFilter(c.f), c.text);
}

TEST(SegnalazioniRules, TypeDescriptionChecksItemsAndQuestion) {
  const struct {
    const char* nome;
    // The names already taken. Three blanks are refused like an empty name, and "PALO " matches
    // "PALO" despite its trailing blank, while "PALO ROTTO" passes because only a whole equal name
    // is a duplicate.
    QStringList others;
    const char* msg;
  } cases[] = {{"", {}, "Descrizione Evento NON VALIDA"},
               {"   ", {"A"}, "Descrizione Evento NON VALIDA"},
               {"PALO", {"PERONOSPORA", "PALO"}, "Evento già INSERITO"},
               {"PALO ", {"PALO"}, "Evento già INSERITO"},
               {"PALO ROTTO", {"PALO"}, ""}};
  for (const auto& c : cases) EXPECT_EQ(NomeTipoEventoError(c.nome, c.others), QString::fromUtf8(c.msg)) << c.nome;
  // The id is padded to four digits before the dash, and IdOfItem reads it back as a number. Empty
  // text or a part before the dash that is no number gives -1, the value that means no condition
  // in the filter.
  EXPECT_EQ(ItemOf(991, "PERONOSPORA"), "0991-PERONOSPORA");
  EXPECT_EQ(IdOfItem("0991-PERONOSPORA"), 991);
  EXPECT_EQ(IdOfItem(""), -1);
  EXPECT_EQ(IdOfItem("x-1"), -1);
  EXPECT_EQ(FiltratiQuestion(true), "Sei SICURO di voler CHIUDERE\r\nTUTTE le lavorazioni Selezionate?");
  EXPECT_EQ(FiltratiQuestion(false), "Sei SICURO di voler APRIRE\r\nTUTTE le lavorazioni Selezionate?");
}

TEST(SegnalazioniRules, MarkerColourAndItsItalianName) {
  // A code after "$" is read as blue, green, red: in 008CFF blue is 0, green is 8C, which is 140,
  // and red is FF, which is 255. Text that is not recognised gives an invalid colour and is
  // returned unchanged as its own name.
  const struct {
    const char* stored;
    QColor colour;  // invalid: no colour
    const char* name;
  } cases[] = {{"yellow", QColor(255, 255, 0), "Giallo"},       // the palette's hint
               {"clFuchsia", QColor(255, 0, 255), "Fucsia"},    // a platform name
               {"brown", QColor(0x8B, 0x45, 0x13), "Marrone"},  // not a platform name
               {"orange", QColor(255, 140, 0), "Arancione"},
               {"$008CFF", QColor(255, 140, 0), "$008CFF"},     // a code has no name
               {"verdone", QColor(), "verdone"},
               {"", QColor(), ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColoreMarker(c.stored), c.colour) << c.stored;
    EXPECT_EQ(NomeColoreMarker(c.stored), c.name) << c.stored;
  }
}

// ---------------------------------------------------------------- window

class SegnalazioniTest : public testsupport::CoreTest {
 protected:
  // The account is set before the window is built, because the lists depend on it. FormShow is
  // called by hand, so most tests work on a window that is never shown.
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    // VUOTO gets no event, which shows that a place without reports stays out of the place boxes.
    // ALTRUI belongs to the other account.
    const seed::Place places[] = {{12, 100, "VIGNA"}, {13, 100, "COLLE"}, {14, 100, "VUOTO"}, {20, 200, "ALTRUI"}};
    // Taken by value, since each row receives its name as short name before it is stored.
    for (auto p : places) {
      p.shortName = p.name;
      seed::Add(main(), p);
    }
    // 900 and 901 are the app's own check-in and check-out, which must not appear as report types.
    // 995 is the highest id and belongs to account 200, which matters when a new type gets its id.
    const seed::EventType types[] = {{900, 100, "ENTRATA"},
                                     {901, 100, "USCITA"},
                                     {991, 100, "PERONOSPORA", "red"},
                                     {992, 100, "PALO ROTTO"},
                                     {995, 200, "ALTRUI"}};
    for (const auto& t : types) seed::Add(main(), t);
    seed::Add(main(), seed::User{.id = 5, .account = 100, .name = "MARIO"});
    // id, account, type, place, when, resolved, cancelled
    addEvent(1, 100, 991, 12, QDateTime(D1, QTime(9, 0)), {}, {});
    addEvent(2, 100, 991, 12, QDateTime(D1, QTime(10, 0)), {}, {});
    addEvent(3, 100, 991, 12, QDateTime(D2, QTime(18, 30)), {}, {});
    // The one report of type 992 and of place 13, so filtering on that type must leave exactly
    // this id.
    addEvent(4, 100, 992, 13, QDateTime(D2, QTime(8, 0)), {}, {});
    // Carries a resolution date from the start, so a bulk change that wrongly reached check-ins
    // would show as a changed value.
    addEvent(5, 100, 900, 12, QDateTime(D1, QTime(7, 0)), QDate(2020, 1, 1), {});
    addEvent(6, 100, 901, 12, QDateTime(D1, QTime(17, 0)), {}, {});
    // Cancelled, yet otherwise a twin of reports 1 and 2, so its cancellation date alone must keep
    // it out.
    addEvent(7, 100, 991, 12, QDateTime(D1, QTime(11, 0)), {}, QDateTime(D2, QTime(8, 0)));
    addEvent(8, 200, 995, 20, QDateTime(D1, QTime(9, 0)), {}, {});
    // The one report on D3: a range ending on D2 must leave it out.
    addEvent(9, 100, 991, 12, QDateTime(D3, QTime(9, 0)), {}, {});
    w = std::make_unique<TfrmSegnalazioniAPP>();
    w->FormShow();
  }
  // The window and the second connection are released before the base fixture, whose database they
  // use.
  void TearDown() override {
    w.reset();
    other.reset();
    CoreTest::TearDown();
  }
  // All events are stored under user 5, account 200's included, so the user cannot be what keeps
  // event 8 out of the lists.
  void addEvent(int id, int account, int tipo, int luogo, const QDateTime& when, const QVariant& resolved,
                const QVariant& cancelled) {
    seed::Add(main(), seed::Event{.id = id, .account = account, .user = 5, .type = tipo, .place = luogo, .at = when,
        .deleted = cancelled, .more = {{"DATA_LAVORAZIONE", resolved}}});
  }
  // Read from the table, not from the window's list, so a change that stayed in the form would not
  // pass.
  QVariant resolved(int id) { return Scalar(main(), "SELECT DATA_LAVORAZIONE FROM EVENTO WHERE ID = ?", {id}); }
  // Walks the window's own dataset to its end, so its current row moves: a test must call Locate
  // again before acting on one report. The ids are sorted so that the list's display order does
  // not matter.
  QList<int> listed() {
    QList<int> ids;
    DbQuery& q = w->SQLSegnalazioni;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("ID").asInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The type box and the state buttons keep their setting, so they still narrow the list that this
  // call reads again.
  void analyticDates(const QDate& da, const QDate& a) {
    w->dtpDaData->setDate(da);
    w->dtpAData->setDate(a);
    w->FiltraSegnalazioni();
  }
  // Every report type of the database as another user reads it, by id:
  // "account name colour follow-up days".
  QMap<int, QString> storedTypes() {
    // Opened at the first call and kept for the test. Being a separate connection, it does not see
    // changes that the window's connection has not committed.
    if (!other) {
      other = std::make_unique<plat::DbConnection>("altro-pc-tipi");
      testsupport::ConnectLocal(*other, mainPath);
    }
    QSqlQuery q(other->db());
    EXPECT_TRUE(q.exec("SELECT ID, ACCOUNT, NOME, COLOR, TIPO_EVENTO_SUCCESSIVO, GIORNI_RITARDO FROM TIPO_EVENTO"));
    // Ordered by id, so lastKey gives the highest id stored, which the test of a new type relies
    // on.
    QMap<int, QString> out;
    while (q.next()) {
      QStringList line;
      // Columns 1 to 5 follow the id, and a null becomes "-": type 992 as seeded reads "100 PALO
      // ROTTO - - -".
      for (int i = 1; i < 6; ++i) line << (q.value(i).isNull() ? "-" : q.value(i).toString());
      out.insert(q.value(0).toInt(), line.join(' '));
    }
    return out;
  }
  std::unique_ptr<TfrmSegnalazioniAPP> w;
  std::unique_ptr<plat::DbConnection> other;
};

TEST_F(SegnalazioniTest, PagesListsAndBoxesOfTheAccountsReportsOnly) {
  QStringList pages;
  for (int i = 0; i < w->pcSegnalazioni->count(); ++i) pages << w->pcSegnalazioni->tabText(i);
  EXPECT_EQ(pages, (QStringList{"Tipo Evento", "Localizza Segnalazioni", "Segnalazioni SINTETICO",
                                "Segnalazioni ANALITICO", "Statistiche"}));
  analyticDates(D1, D3);
  // Cancelled reports, the app's own events and account 200's reports are not listed.
  EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4, 9}));
  QStringList places;
  for (int i = 0; i < w->cbLocalita->count(); ++i) places << w->cbLocalita->itemText(i);
  // Sorted by name, not id: COLLE is 13 and VIGNA is 12.
  EXPECT_EQ(places, (QStringList{"COLLE", "VIGNA"}));
  EXPECT_EQ(w->cbLocalitaSint->count(), 2);
  QStringList types;
  for (int i = 0; i < w->cbSegnalazioneES->count(); ++i) types << w->cbSegnalazioneES->itemText(i);
  // Again by name, so 992 stands before 991 and index 0 means PALO ROTTO in the tests that choose
  // a type.
  EXPECT_EQ(types, (QStringList{"0992-PALO ROTTO", "0991-PERONOSPORA"}));
  EXPECT_EQ(w->cbSegnalazioneES->currentIndex(), -1);
  // Other tests lean on these starting states: the analytic list takes all reports, the counts
  // take unresolved ones, and the action buttons close instead of reopening.
  EXPECT_TRUE(w->rbTutte->isChecked());
  EXPECT_TRUE(w->rbNonRisolteSint->isChecked());
  EXPECT_TRUE(w->rbChiudi->isChecked());

  w->cbSegnalazioneES->setCurrentIndex(0);
  w->FiltraSegnalazioni();
  EXPECT_EQ(listed(), QList<int>{4});
  w->ResetFiltro();
  EXPECT_EQ(w->cbSegnalazioneES->currentIndex(), -1);
  EXPECT_EQ(w->dtpAData->date(), QDate::currentDate());
}

TEST_F(SegnalazioniTest, ShownWindowAndTheColoursOfTheList) {
  // Gives report 4 a linked work before the window reads its list.
  Exec(main(), "UPDATE EVENTO SET LAVORAZIONE = 77 WHERE ID = 4");
  TfrmSegnalazioniAPP shown;
  // Here show itself must open the list, as FormShow is not called by hand.
  shown.show();
  EXPECT_EQ(shown.findChild<QLabel*>("pnlTitolo")->text(), "SEGNALAZIONI DA APP");
  EXPECT_EQ(shown.pcSegnalazioni->currentWidget()->objectName(), "tsLocalizzaSA");
  ASSERT_TRUE(shown.SQLSegnalazioni.Active());
  shown.dtpDaData->setDate(D1);
  shown.dtpAData->setDate(D3);
  shown.FiltraSegnalazioni();
  plat::DbGrid* g = shown.dbgSegnalazioni;
  // Moves the dataset to the report, finds the column by its title and runs the grid's draw hook
  // on that cell. The result is the font colour after the hook; an invalid one means that the hook
  // set none.
  auto colourOf = [&](int id, const QString& title) {
    EXPECT_TRUE(shown.SQLSegnalazioni.Locate("ID", id));
    const int col = [&] {
      for (int c = 0; c < g->columnCount(); ++c)
        if (g->Columns(c).title() == title) return c;
      return -1;
    }();
    // RecNo counts from 1 and grid rows from 0.
    plat::GridCell cell = g->cellAt(shown.SQLSegnalazioni.RecNo() - 1, col);
    g->runDrawHook(cell);
    return cell.fontColor;
  };
  EXPECT_EQ(colourOf(1, "Segnalazione"), QColor(Qt::red));       // the type's colour
  EXPECT_EQ(colourOf(4, "Località"), QColor(0, 128, 0));          // led to a work
  EXPECT_FALSE(colourOf(1, "Località").isValid());
  shown.close();
}

TEST_F(SegnalazioniTest, TypesShowTheirColourAndDaysSpinKeepsItsHeight) {
  Exec(main(), "UPDATE TIPO_EVENTO SET COLOR = 'clFuchsia' WHERE ID = 992");
  TfrmSegnalazioniAPP shown;
  // A tall form gives the layout spare height, without which the spin check at the end would prove
  // little.
  shown.resize(1600, 1000);
  shown.show();
  shown.pcSegnalazioni->setCurrentWidget(shown.findChild<QWidget*>("tsTipoEvento"));
  // Lets the page change and its layout take effect before the grid is grabbed.
  QCoreApplication::processEvents();
  plat::DbGrid* g = shown.dbgTipoEvento;
  const int col = g->columnByField("COLOR").index();
  const QImage shot = g->viewport()->grab().toImage();
  const struct {
    int id;
    const char* name;
    QColor colour;
  } cases[] = {{991, "Rosso", QColor(Qt::red)}, {992, "Fucsia", QColor(255, 0, 255)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(shown.SQLTipoEvento.Locate("ID", c.id));
    plat::GridCell cell = g->cellAt(shown.SQLTipoEvento.RecNo() - 1, col);
    // The hook fills in the text and both rectangles, so it must run before they are read.
    g->runDrawHook(cell);
    EXPECT_EQ(cell.text(), c.name);
    ASSERT_TRUE(cell.iconRect.isValid()) << c.name;
    // The swatch is painted in the type's colour, the name beside it.
    const qreal dpr = shot.devicePixelRatio();
    // The rectangle is in logical units and the image in device pixels: at a ratio of 2, a centre
    // of (10, 8) is read at (20, 16).
    EXPECT_EQ(QColor(shot.pixel((QPointF(cell.iconRect.center()) * dpr).toPoint())), c.colour) << c.name;
    EXPECT_GT(cell.textRect.left(), cell.iconRect.right());
  }
  // The spin's arrows stay as tall as the days' edit, whatever room the form has.
  EXPECT_LE(shown.sbGiorniRitardo->height(), shown.eGiorniRitardo->height() + 2);
  EXPECT_GT(shown.sbGiorniRitardo->height(), 10);
  shown.close();
}

TEST_F(SegnalazioniTest, FiltratiClosesTheReportsOfTheDaysOnly) {
  analyticDates(D1, D2);
  w->dtpData->setDate(QDate(2024, 6, 1));
  // Refusing the question must leave the reports as they were.
  msgs.dialogAnswers << plat::mbNo;
  w->btFiltratiClick();
  EXPECT_TRUE(resolved(1).isNull());

  msgs.dialogAnswers << plat::mbYes;
  w->btFiltratiClick();
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler CHIUDERE\r\nTUTTE le lavorazioni Selezionate?");
  for (int id : {1, 2, 3, 4}) EXPECT_EQ(resolved(id).toDate(), QDate(2024, 6, 1)) << id;  // 3: 18:30 of the last day
  EXPECT_EQ(resolved(5).toDate(), QDate(2020, 1, 1));  // check-in keeps its value
  // Each is left out for its own reason: 6 is a check-out, 7 is cancelled, 8 is of the other
  // account and 9 lies after D2.
  for (int id : {6, 7, 8, 9}) EXPECT_TRUE(resolved(id).isNull()) << id;
  // The list shows the new state.
  w->rbNonRisolte->setChecked(true);
  w->FiltraSegnalazioni();
  EXPECT_TRUE(listed().isEmpty());

  // "Apri" on the filtered type opens only that type's reports.
  w->rbApri->setChecked(true);
  // The reports to reopen are resolved ones, which the unresolved state set above would filter
  // out.
  w->rbTutte->setChecked(true);
  w->cbSegnalazioneES->setCurrentIndex(0);  // PALO ROTTO
  msgs.dialogAnswers << plat::mbYes;
  w->btFiltratiClick();
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler APRIRE\r\nTUTTE le lavorazioni Selezionate?");
  EXPECT_TRUE(resolved(4).isNull());
  // Report 1 is in the same days but of the other type, so it stays closed.
  EXPECT_FALSE(resolved(1).isNull());
}

TEST_F(SegnalazioniTest, SelezionatoActsOnTheCurrentReportOnly) {
  analyticDates(D1, D3);
  w->dtpData->setDate(QDate(2024, 6, 2));
  ASSERT_TRUE(w->SQLSegnalazioni.Locate("ID", 2));
  // Acts on the dataset's current row, hence the Locate before it. No answer is queued, as this
  // button handles one report without the question of the bulk one.
  w->btSelezionatoClick();
  EXPECT_EQ(resolved(2).toDate(), QDate(2024, 6, 2));
  EXPECT_TRUE(resolved(1).isNull());
  // Resolving writes its own date and must not touch when the event happened.
  EXPECT_EQ(Scalar(main(), "SELECT DATA_EVENTO FROM EVENTO WHERE ID = 2").toDateTime(), QDateTime(D1, QTime(10, 0)));

  w->rbApri->setChecked(true);
  // Located again, so the test does not depend on where the first click left the list.
  ASSERT_TRUE(w->SQLSegnalazioni.Locate("ID", 2));
  w->btSelezionatoClick();
  EXPECT_TRUE(resolved(2).isNull());
  w->rbNonRisolte->setChecked(true);
  w->FiltraSegnalazioni();
  EXPECT_TRUE(listed().contains(2));
}

TEST_F(SegnalazioniTest, DeletingAReportRemovesThatEventOnly) {
  analyticDates(D1, D3);
  const int before = Scalar(main(), "SELECT COUNT(*) FROM EVENTO").toInt();
  ASSERT_TRUE(w->SQLSegnalazioni.Locate("ID", 2));
  msgs.dialogAnswers << plat::mbNo;
  w->navSegnalazioni->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "Eliminare il record?");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO").toInt(), before);

  // The row is chosen again because the refused attempt is not relied on to keep it current.
  ASSERT_TRUE(w->SQLSegnalazioni.Locate("ID", 2));
  msgs.dialogAnswers << plat::mbYes;
  w->navSegnalazioni->BtnClick(plat::DbNavigator::nbDelete);
  // The row leaves the table altogether, unlike event 7, which stays stored with a cancellation
  // date.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ID = 2").toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO").toInt(), before - 1);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 200").toInt(), 1);
  EXPECT_FALSE(listed().contains(2));
  EXPECT_TRUE(listed().contains(1));
}

// The database refuses the change: its error is shown, the report stays as it
// was for every other user, and the window goes on working once it accepts.
TEST_F(SegnalazioniTest, ARefusedResolutionIsToldAndTheWindowGoesOn) {
  Exec(main(), "CREATE EXCEPTION E_GUASTO 'evento bloccato'");
  // Fails any update of EVENTO, while reading still works, so the window can fill its list before
  // the refusal.
  Exec(main(), "CREATE TRIGGER T_GUASTO FOR EVENTO BEFORE UPDATE AS BEGIN EXCEPTION E_GUASTO; END");
  // A local connection that hides the fixture's member of the same name and closes at the end of
  // the test.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  analyticDates(D1, D3);
  w->dtpData->setDate(QDate(2024, 6, 2));
  ASSERT_TRUE(w->SQLSegnalazioni.Locate("ID", 2));
  // Clicked as a person would, so the database error must come back as a message and not escape
  // into the test.
  w->btSelezionato->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("evento bloccato")) << msgs.last().toStdString();
  EXPECT_TRUE(Scalar(other, "SELECT DATA_LAVORAZIONE FROM EVENTO WHERE ID = 2").isNull());
  // The refused edit is dropped, not left pending to be written later with another change.
  EXPECT_FALSE(w->SQLSegnalazioni.modified());

  Exec(main(), "DROP TRIGGER T_GUASTO");
  ASSERT_TRUE(w->SQLSegnalazioni.Locate("ID", 2));
  // The same window and the same report again: once the trigger is gone, the earlier failure must
  // not block the write.
  w->btSelezionato->click();
  EXPECT_EQ(Scalar(other, "SELECT DATA_LAVORAZIONE FROM EVENTO WHERE ID = 2").toDate(), QDate(2024, 6, 2));
  EXPECT_TRUE(Scalar(other, "SELECT DATA_LAVORAZIONE FROM EVENTO WHERE ID = 1").isNull());
}

TEST_F(SegnalazioniTest, SyntheticCountsFollowTheirOwnDates) {
  w->dtpDaDataSint->setDate(D1);
  w->dtpADataSint->setDate(D2);
  w->FiltraSegnalazioniSINT("GRANDE");
  // Turns each count into "place type number", in the order the query gives.
  auto lines = [this] {
    QStringList l;
    DbQuery& q = w->SQLSintetico;
    for (q.First(); !q.Eof(); q.Next())
      l << q.FieldByName("LUOGO").asString() + " " + q.FieldByName("EVENTO_DESC").asString() + " " +
               q.FieldByName("N_EVENTI").asString();
    return l;
  };
  // Reports 1, 2 and 3 make the 3 at place 12 and report 4 the 1 at place 13. Event 7 is
  // cancelled, 9 is on D3, and 5 and 6 are the app's own.
  EXPECT_EQ(lines(), (QStringList{"12 PERONOSPORA 3", "13 PALO ROTTO 1"}));
  analyticDates(D1, D1);  // the analytic dates do not count here
  w->FiltraSegnalazioniSINT("GRANDE");
  EXPECT_EQ(lines(), (QStringList{"12 PERONOSPORA 3", "13 PALO ROTTO 1"}));
  w->dtpADataSint->setDate(D1);
  w->FiltraSegnalazioniSINT("GRANDE");
  // With D1 as the last day, reports 3 and 4 drop out, which leaves 1 and 2, and place 13 loses
  // its line.
  EXPECT_EQ(lines(), QStringList{"12 PERONOSPORA 2"});
  // Resolved reports leave the default "NON Risolte" counts.
  Exec(main(), "UPDATE EVENTO SET DATA_LAVORAZIONE = '2024-06-01' WHERE ID = 1");
  w->FiltraSegnalazioniSINT("GRANDE");
  EXPECT_EQ(lines(), QStringList{"12 PERONOSPORA 1"});
  w->ResetFiltroSint();
  // The reset selects all states, not the unresolved ones the window opens with.
  EXPECT_TRUE(w->rbTutteSint->isChecked());
  EXPECT_EQ(w->dtpADataSint->date(), QDate::currentDate());
}

TEST_F(SegnalazioniTest, TypeDescriptionChecks) {
  DbQuery& t = w->SQLTipoEvento;
  EXPECT_EQ(t.RecordCount(), 2);  // the account's report types only
  const QMap<int, QString> before = storedTypes();
  ASSERT_TRUE(t.Locate("ID", 992));
  const struct {
    const char* text;
    const char* msg;
  } cases[] = {{"", "Descrizione Evento NON VALIDA"}, {"PERONOSPORA", "Evento già INSERITO"}};
  for (const auto& c : cases) {
    msgs.clear();
    // The dataset is put in edit mode first, then the text is typed and the exit handler is called
    // directly, which stands for leaving the field.
    t.Edit();
    w->eNomeEvento->setText(c.text);
    w->eNomeEventoExit();
    EXPECT_EQ(msgs.last(), QString::fromUtf8(c.msg)) << c.text;
    // A refused name must leave nothing pending in the dataset, and the comparison with the stored
    // types shows that nothing was written.
    EXPECT_FALSE(t.modified());
    EXPECT_EQ(storedTypes(), before) << c.text;
  }
  msgs.clear();
  w->eNomeEventoExit();  // unchanged
  EXPECT_TRUE(msgs.log.isEmpty());
  t.Edit();
  w->eNomeEvento->setText("PALO SPEZZATO");
  // Leaving the field with a valid name saves it at once; no separate save follows.
  w->eNomeEventoExit();
  EXPECT_TRUE(msgs.log.isEmpty());
  QMap<int, QString> want = before;
  want[992] = "100 PALO SPEZZATO - - -";
  EXPECT_EQ(storedTypes(), want);
  // The name of account 200's type is free for account 100.
  ASSERT_TRUE(t.Locate("ID", 992));
  t.Edit();
  w->eNomeEvento->setText("ALTRUI");
  w->eNomeEventoExit();
  EXPECT_TRUE(msgs.log.isEmpty());
  want[992] = "100 ALTRUI - - -";
  EXPECT_EQ(storedTypes(), want);
}

TEST_F(SegnalazioniTest, DaysColourFollowUpAndNewType) {
  DbQuery& t = w->SQLTipoEvento;
  QMap<int, QString> want = storedTypes();
  ASSERT_TRUE(t.Locate("ID", 992));
  // A step is 5 days and an empty value counts as 0: two steps up give 5 and then 10, and one step
  // down gives 5 again. Every step is stored at once.
  w->GiorniRitardo(true);
  w->GiorniRitardo(true);
  want[992] = "100 PALO ROTTO - - 10";
  EXPECT_EQ(storedTypes(), want);
  w->GiorniRitardo(false);
  want[992] = "100 PALO ROTTO - - 5";
  EXPECT_EQ(storedTypes(), want);
  // The name arrives capitalised and is stored in lower case.
  w->ColoreClick("Red");
  want[992] = "100 PALO ROTTO red - 5";
  EXPECT_EQ(storedTypes(), want);
  // Written behind the window's back, so the dataset must be refreshed before it can show the
  // follow-up's name.
  Exec(main(), "UPDATE TIPO_EVENTO SET TIPO_EVENTO_SUCCESSIVO = 991 WHERE ID = 992");
  t.Refresh();
  ASSERT_TRUE(t.Locate("ID", 992));
  EXPECT_EQ(t.FieldByName("NOME_SUCC").asString(), "PERONOSPORA");
  // Clears the delay with the follow-up: the 5 days of before become null too, while the colour
  // stays.
  w->btCancellaSuccClick();
  want[992] = "100 PALO ROTTO red - -";
  EXPECT_EQ(storedTypes(), want);

  w->navTipoEvento->BtnClick(plat::DbNavigator::nbInsert);
  // The apostrophe must reach the database intact, without ending a quoted text early.
  w->eNomeEvento->setText("MAL DELL'ESCA");
  w->eNomeEventoExit();
  const QMap<int, QString> stored = storedTypes();
  const int id = stored.lastKey();
  EXPECT_GT(id, 995);  // above every type of the database
  // The new row belongs to the current account, and the colour, follow-up and days start as null.
  want[id] = "100 MAL DELL'ESCA - - -";
  EXPECT_EQ(stored, want);
  EXPECT_EQ(t.RecordCount(), 3);
  ASSERT_TRUE(t.Locate("ID", id));
  EXPECT_EQ(t.FieldByName("NOME").asString(), "MAL DELL'ESCA");
}

// Another user changes the type between the window's reading it and the
// person's edit: the edit is refused with the owner's message and the other
// user's values stay.
TEST_F(SegnalazioniTest, AnotherUsersChangeToATypeIsNeverOverwritten) {
  DbQuery& t = w->SQLTipoEvento;
  const struct {
    const char* name;
    // Kept as a function so that the loop can first make the window's copy of the row stale and
    // then run the edit.
    std::function<void()> edit;
    const char* message;
  } cases[] = {
      {"description typed",
       [&] {
         t.Edit();
         w->eNomeEvento->setText("PALO NUOVO");
         w->eNomeEventoExit();
       },
       "Modifica non salvata: un altro utente ha cambiato questo record"},
      {"colour chosen", [&] { w->ColoreClick("Green"); },
       "Modifica non salvata: un altro utente ha cambiato questo record"},
      {"days spun", [&] { w->GiorniRitardo(true); }, "Modifica non salvata: un altro utente ha cambiato questo record"},
      {"follow-up cleared", [&] { w->btCancellaSuccClick(); },
       "Modifica non salvata: un altro utente ha cambiato questo record"},
      {"type deleted",
       [&] {
         msgs.dialogAnswers << plat::mbYes;
         w->navTipoEvento->BtnClick(plat::DbNavigator::nbDelete);
       },
       "Cancellazione non eseguita: un altro utente ha cambiato questo record"},
  };
  // Called for its side effect: it opens the connection that the loop uses through other.
  storedTypes();  // the other user's connection
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the row back to a known state, because the previous case left the other user's values
    // in it. The refresh after it gives the window this state to start from.
    Exec(*other, "UPDATE TIPO_EVENTO SET NOME = 'PALO ROTTO', COLOR = NULL, GIORNI_RITARDO = 15 WHERE ID = 992");
    t.Refresh();
    ASSERT_TRUE(t.Locate("ID", 992));
    // Changes name, colour and days after the window has read them, so its copy is out of date
    // when the edit comes.
    Exec(*other, "UPDATE TIPO_EVENTO SET NOME = 'PALO DI ALTRI', COLOR = 'blue', GIORNI_RITARDO = 20 WHERE ID = 992");
    // Taken after the other user's write, so equality later means that his values survived, not
    // the window's old ones.
    const QMap<int, QString> before = storedTypes();
    msgs.clear();
    c.edit();
    EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(c.message))) << msgs.last().toStdString();
    EXPECT_EQ(storedTypes(), before);
    // Guards the comparison itself: the snapshot really holds the other user's values.
    EXPECT_EQ(before.value(992), "100 PALO DI ALTRI blue - 20");
    EXPECT_EQ(before.value(995), "200 ALTRUI - - -");
    EXPECT_FALSE(t.modified());
  }
}

TEST_F(SegnalazioniTest, DeletingATypeAsksAndRemovesThatTypeOnly) {
  DbQuery& t = w->SQLTipoEvento;
  QMap<int, QString> want = storedTypes();
  ASSERT_TRUE(t.Locate("ID", 992));
  msgs.dialogAnswers << plat::mbNo;
  w->navTipoEvento->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "Eliminare il record?");
  // After the refusal all types are compared, not just 992, so a wrong row deleted would show as
  // well.
  EXPECT_EQ(storedTypes(), want);

  msgs.dialogAnswers << plat::mbYes;
  w->navTipoEvento->BtnClick(plat::DbNavigator::nbDelete);
  want.remove(992);
  EXPECT_EQ(storedTypes(), want);
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_FALSE(t.Locate("ID", 992));

  // A new type not saved yet is only dropped.
  w->navTipoEvento->BtnClick(plat::DbNavigator::nbInsert);
  // The exit handler is not called, so this name has not reached the database when the delete
  // comes.
  w->eNomeEvento->setText("NUOVO");
  msgs.dialogAnswers << plat::mbYes;
  w->navTipoEvento->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_FALSE(t.modified());
  // The list is back to PERONOSPORA alone, and the stored types are the same as before the insert.
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(storedTypes(), want);
}

}  // namespace
