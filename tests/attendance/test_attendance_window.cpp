// The two attendance windows offscreen on a copied template with clockings
// of both accounts: defaults, lists, deletion guard, hours editor, boards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QHash>
#include <QValueAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

#include "AttendanceData.h"
#include "AttendanceWindow.h"
#include "ClockingsList.h"
#include "DbQuery.h"
#include "Azienda.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentRows.h"
#include "LegibleItems.h"
#include "MainRisorseUmane.h"
#include "PaintCheck.h"
#include "Messages.h"
#include "Modules.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Storage.h"
#include "Terzisti.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WorkSeed.h"
#include "VCLGrid.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// The day is fixed because the windows choose their month, the active operators and the red
// deadlines from today. February 2028 also has 29 days, so month ends are put to the test.
const QDate kDay(2028, 2, 10);

// Two accounts with the same people, firms and hours, where the ids of account 200 are those of
// account 100 plus 1000. The tests work as account 100, so a list or a deletion that forgets the
// account shows up as an extra or a missing row. Rows that a test adds must be written before the
// window is opened, or the window made to read again.
class AttendanceWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    FixAttendanceToday(kDay);
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = name, .shortName = name,
            .kind = kind, .appUser = user});
      };
      auto user = [&](int id, const char* name, const char* kind) {
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = name, .kind = kind});
      };
      // The kind of the app user decides which window a clocking belongs to: OPERATORE for the
      // employees, AZIENDA for the contractors.
      user(40, acc == 100 ? "Squadra uno" : "Estraneo", "OPERATORE");
      user(41, acc == 100 ? "Terzo app" : "Terzo altrui", "AZIENDA");
      firm(3, acc == 100 ? "CASA" : "CASA200", "PROPRIA", QVariant());
      firm(30, acc == 100 ? "TERZO" : "TERZO200", "TERZISTA", QVariant());
      // The only firm with an app user, which makes it the one that can clock in and the one whose
      // deletion is refused for that reason.
      firm(31, "TERZOAPP", "TERZISTA", 41 + o);
      firm(32, "TERZOBLOCCATO", "TERZISTA", QVariant());
      auto op = [&](int id, const char* surname, const char* type, QVariant end, QVariant app, int stab) {
        // A plant of 0 is written as NULL, not as the id 0 shifted by the account's offset.
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = 3 + o, .surname = surname, .name = "N",
            .kind = type, .appUser = app,
            .more = {{"DATA_FINE_RAPPORTO", end}, {"STABILIMENTO", stab ? QVariant(stab + o) : QVariant()}}});
      };
      // The three end dates cover the edges of the active state: unset, today and yesterday. ROSSI
      // alone has an app user, so the operator clockings seeded for user 40 are his.
      op(1, "ROSSI", "DIP DETERMINATO", QVariant(), 40 + o, 7);
      op(3, "BIANCHI", "DIP INDETERMINATO", kDay, QVariant(), 0);
      op(13, "NERI", "L'ALTRO", kDay.addDays(-1), QVariant(), 0);
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO"});
      seed::Add(main(), seed::WorkType{.id = 952 + o, .account = acc, .code = "F", .name = "FERIE", .kind = "X",
          .tractor = "NO"});
      // Places and the estate are written once. Only place 7 has an estate, owned by company 3;
      // places 12 and 9 have none, which the place picker and the "Az. Dove" column depend on.
      if (acc == 100) {
        seed::Add(main(), seed::Place{.id = 7, .name = "Cascina", .shortName = "C"});
        seed::Add(main(), seed::Place{.id = 12, .name = "Vigneto della collina alta", .shortName = "V"});
        seed::Add(main(), seed::Place{.id = 9, .name = "Senza poderi", .shortName = "S"});
        seed::Add(main(), seed::Estate{.id = 12, .code = "P", .name = "P", .company = 3, .place = 7});
      }
      // The newer row is worked for firm 30 while the employer is 3, so filtering by employer and
      // by place of work gives different answers.
      workseed::Hours(acc, {{"ID", 500 + o}, {"OPERATORE", 1 + o}, {"DATA", kDay}, {"TIPOLAVO", 110 + o},
          {"ORE_GIORNO_TOT", QTime(8, 0)}, {"NOTE", "EAP|XXX"}, {"AZIENDA_CHE_ESEGUE", 3 + o}, {"AZIENDA", 30 + o}});
      // Half an hour lies under the minimum threshold the window opens with, so this row has its
      // hours painted yellow.
      workseed::Hours(acc, {{"ID", 501 + o}, {"OPERATORE", 1 + o}, {"DATA", kDay.addDays(-1)}, {"TIPOLAVO", 952 + o},
          {"ORE_GIORNO_TOT", QTime(0, 30)}, {"AZIENDA_CHE_ESEGUE", 3 + o}, {"AZIENDA", 3 + o}});
    }
    // Clockings of account 100 on the day; 200's at the same place and day.
    auto ev = [&](int id, int acc, int user, int kind, int place, QTime t, QVariant lat, QVariant cancelled,
                  QVariant work = QVariant(), QVariant done = QVariant()) {
      // A missing latitude is what makes a clocking read as entered by hand. The cancelled
      // argument is the time of cancelling, NULL for a valid row, and the work day is the stamp of
      // a clocking already imported.
      seed::Add(main(), seed::Event{.id = id, .account = acc, .user = user, .type = kind, .place = place,
                                    .at = QDateTime(kDay, t), .work = work, .multiplier = 1, .deleted = cancelled,
                                    .lat = lat, .workDay = done});
    };
    // User 40 enters at 7, leaves from 12 and has a cancelled entry at 15:00. The events of kinds
    // 701 and 991 at 18:00 come later still, so a board that let in a cancelled event or another
    // kind would show the wrong last time.
    ev(1, 100, 40, 900, 7, QTime(7, 30), 45.1, QVariant(), 952, kDay);
    ev(2, 100, 40, 901, 12, QTime(12, 10), QVariant(), QVariant());
    ev(3, 100, 40, 900, 12, QTime(15, 0), 45.1, QDateTime(kDay, QTime(16, 0)));
    ev(4, 100, 40, 701, 9, QTime(18, 0), 45.1, QVariant());
    ev(5, 100, 40, 991, 9, QTime(18, 0), 45.1, QVariant());
    ev(6, 100, 41, 900, 7, QTime(8, 0), 45.1, QVariant(), 110);
    ev(7, 100, 41, 901, 7, QTime(9, 0), 45.1, QVariant());  // no work type
    // Account 200 clocks at the same place and on the same day, later than account 100 does, so a
    // leak between accounts would change the last event on the boards.
    ev(8, 200, 1040, 900, 7, QTime(19, 0), 45.1, QVariant(), 1110);
    ev(9, 200, 1041, 901, 7, QTime(19, 0), 45.1, QVariant(), 1110);
  }
  // The fixed day, the module factory and FormSize outlive a single test, so they are put back
  // here or the next test would start from them.
  void TearDown() override {
    FixAttendanceToday(QDate());
    SetModuleFactory("TfrmOreOperatore", nullptr);
    FormSize = Qt::WindowNoState;
    CoreTest::TearDown();
  }
  // A missing widget is recorded as a failure and null is returned, so the caller goes on. Tests
  // that expect a widget to be absent call findChild directly instead.
  template <class T>
  static T* C(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  // This overload serves the lists of people and firms, which are QTableWidgets. The hours and
  // clockings lists take the QTableView overloads further down, chosen by the type of the pointer
  // passed.
  static QStringList Column(QTableWidget* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, col)->text();
    return out;
  }
  static int Col(QTableWidget* g, const QString& title) {
    for (int c = 0; c < g->columnCount(); ++c)
      if (g->horizontalHeaderItem(c)->text() == title) return c;
    return -1;
  }
  // The row is found by the text of its first column, and the first match becomes current. The
  // result is false when the name is not listed, so callers assert it before acting on the current
  // row.
  static bool SelectRow(QTableWidget* g, const QString& text) {
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 0)->text() == text) {
        g->setCurrentCell(r, 0);
        return true;
      }
    return false;
  }
  // The hours list is a view over its own model.
  static int Rows(QTableView* g) { return g->model()->rowCount(); }
  static QString Text(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
  // A cell that asks for no colour comes back as black, the colour of a default brush. To tell
  // whether a colour is set at all, the role's data must be checked for validity.
  static QColor Fg(QTableView* g, int r, int c) {
    return g->model()->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color();
  }
  // For the hours list this is the id of the row. The clockings list keeps its imported flag in
  // the same role and its id in the next one.
  static int Id(QTableView* g, int r) { return g->model()->index(r, 0).data(Qt::UserRole).toInt(); }
  static QStringList Column(QTableView* g, int col) {
    QStringList out;
    for (int r = 0; r < Rows(g); ++r) out << Text(g, r, col);
    return out;
  }
  static int Col(QTableView* g, const QString& title) {
    for (int c = 0; c < g->model()->columnCount(); ++c)
      if (g->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
  }
  // As a click on the row does.
  static void ClickRow(QTableView* g, int r) {
    // The row becomes both current and selected; setting just one of the two would leave the
    // window and the painting with different rows.
    g->selectionModel()->setCurrentIndex(g->model()->index(r, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static bool SelectRow(QTableView* g, const QString& text) {
    for (int r = 0; r < Rows(g); ++r)
      if (Text(g, r, 0) == text) {
        ClickRow(g, r);
        return true;
      }
    return false;
  }
  int Count(const QString& sql) { return Scalar(main(), sql).toInt(); }
};

// Both windows share the base class, so the common defaults are checked in one loop and only the
// differences on their own: the tab they open on, and the month names of the clockings tab, short
// for employees and full for contractors.
TEST_F(AttendanceWindowTest, OpeningDefaults) {
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  auto* pc = C<QTabWidget>(&emp, "pcRisorseUmane");
  EXPECT_EQ(pc->tabText(pc->currentIndex()), "Entrate Uscite");
  // The hours tab opens with its month shown, not only after a reset.
  EXPECT_EQ(C<QLabel>(&emp, "lbMeseAnno")->text(), "FEBBRAIO  2028");
  auto* pc2 = C<QTabWidget>(&terz, "PageControl1");
  EXPECT_EQ(pc2->tabText(pc2->currentIndex()), "Lavorazioni Parti Terze da APP");
  for (TfrmAttendance* w : {static_cast<TfrmAttendance*>(&emp), static_cast<TfrmAttendance*>(&terz)}) {
    // Three pairs of dates open on the whole current month, from the 1st to the 29th, whereas the
    // board's single date opens on today.
    for (const char* n : {"dtpDaData", "dtpDaDataDET", "dtpDaDataPR"})
      EXPECT_EQ(C<QDateEdit>(w, n)->date(), QDate(2028, 2, 1)) << n;
    for (const char* n : {"dtpAData", "dtpADataDET", "dtpADataPR"})
      EXPECT_EQ(C<QDateEdit>(w, n)->date(), QDate(2028, 2, 29)) << n;
    EXPECT_EQ(C<QDateEdit>(w, "dtpDataLOC")->date(), kDay);
    auto* mese = C<QComboBox>(w, "cbMese");
    EXPECT_EQ(mese->itemText(0), "01- GENNAIO");
    EXPECT_EQ(mese->itemText(11), "12- DICEMBRE");
    EXPECT_EQ(mese->currentText(), "02- FEBBRAIO");
    for (const char* n : {"cbAnno", "cbAnnoDET"}) {
      auto* anno = C<QComboBox>(w, n);
      EXPECT_EQ(anno->itemText(0), "2028");
      EXPECT_EQ(anno->itemText(anno->count() - 1), "2020");
      EXPECT_EQ(anno->currentText(), "2028");
    }
    EXPECT_FALSE(w->fgVisualizzaDett);
    // The clockings open on every event and on the presence chart, both shown checked.
    EXPECT_TRUE(C<QRadioButton>(w, "rbTuttiDET")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(w, "rbPresenza")->isChecked());
    // Two periods, never side by side unnamed: the list's in its filter with
    // its caption, the presence chart's in the chart's own box.
    auto* chartBox = C<QWidget>(w, "gbPresenze");
    for (const char* n : {"dtpDaDataPR", "dtpADataPR"}) EXPECT_TRUE(chartBox->isAncestorOf(C<QWidget>(w, n))) << n;
    for (const char* n : {"dtpDaDataDET", "dtpADataDET"}) EXPECT_FALSE(chartBox->isAncestorOf(C<QWidget>(w, n))) << n;
    // The captions are collected from the whole tab, so this asks that the words are there, not
    // which date they stand beside.
    QStringList captions;
    for (QLabel* l : C<QWidget>(w, "TabSheet2")->findChildren<QLabel*>()) captions << l->text();
    for (const char* c : {"Dal", "al", "Da Data", "a Data"}) EXPECT_TRUE(captions.contains(c)) << c;
  }
  EXPECT_EQ(C<QComboBox>(&emp, "cbMeseDET")->itemText(0), "01- GEN");
  EXPECT_EQ(C<QComboBox>(&emp, "cbMeseDET")->currentText(), "02- FEB");
  EXPECT_EQ(C<QComboBox>(&terz, "cbMeseDET")->itemText(11), "12- DICEMBRE");
  // A month chosen sets the pair to that month.
  auto* mese = C<QComboBox>(&emp, "cbMese");
  // Setting the index from code does not send activated, which Qt keeps for a choice made by the
  // user. The signal is therefore sent by hand, and the same pair of calls returns throughout
  // these tests.
  mese->setCurrentIndex(0);
  emit mese->activated(0);
  EXPECT_EQ(C<QDateEdit>(&emp, "dtpAData")->date(), QDate(2028, 1, 31));
}

// The filters add up and each one works as soon as it changes. The steps are chained, so every
// expectation includes what the earlier steps left set.
TEST_F(AttendanceWindowTest, OperatorFilterAndReset) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));  // active: end today or unset
  C<QRadioButton>(&w, "rbNonAttiviOPE")->setChecked(true);
  EXPECT_EQ(Column(g, 0), QStringList({"NERI"}));
  C<QRadioButton>(&w, "rbTuttiOPE")->setChecked(true);
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "NERI", "ROSSI"}));
  auto* stab = C<QComboBox>(&w, "cbStabilimento");
  stab->setCurrentIndex(stab->findData(7));
  emit stab->activated(stab->currentIndex());
  EXPECT_EQ(Column(g, 0), QStringList({"ROSSI"}));
  auto* tipo = C<QComboBox>(&w, "cbTipoOPE");
  // Typed text matches as a part, whatever the case. The plant is still 7 here, which leaves
  // ROSSI; with the plant cleared BIANCHI joins him, while NERI's type does not contain "dip".
  tipo->setEditText("dip");
  EXPECT_EQ(Column(g, 0), QStringList({"ROSSI"}));
  stab->setCurrentIndex(0);
  emit stab->activated(0);
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));
  tipo->setEditText("L'ALTRO");
  EXPECT_EQ(Column(g, 0), QStringList({"NERI"}));
  auto* az = C<QComboBox>(&w, "cbFilterByAziendaOPE");
  // No operator is employed by firm 30, so the list is empty before the reset and a reset that did
  // nothing would be noticed.
  az->setCurrentIndex(az->findData(30));
  emit az->activated(az->currentIndex());
  EXPECT_EQ(g->rowCount(), 0);
  // The state is changed before the reset to show that the reset leaves it alone: company and type
  // are emptied and NERI, the one former operator, comes back.
  C<QRadioButton>(&w, "rbNonAttiviOPE")->setChecked(true);
  C<QToolButton>(&w, "imgResetOPE")->click();
  EXPECT_EQ(az->currentIndex(), 0);
  EXPECT_TRUE(tipo->currentText().isEmpty());
  EXPECT_TRUE(C<QRadioButton>(&w, "rbNonAttiviOPE")->isChecked());
  EXPECT_EQ(Column(g, 0), QStringList({"NERI"}));
}

// DBNavOperatoriBeforeAction is called directly on the current row. A deletion is refused for an
// app user, planned work, hours or a document line of the operator; only when none applies is the
// user asked to confirm.
TEST_F(AttendanceWindowTest, DeletionGuard) {
  // Planned work names its operators as a list of four-digit ids. This row ties down BIANCHI, id
  // 3; the next one ties down NERI, id 13, until it is deleted near the end of the test.
  workseed::Planned(100, {{"ID", 1}, {"OPERATORE_IDS", "0003,0007"}});
  workseed::Planned(100, {{"ID", 2}, {"OPERATORE_IDS", "0013,0030"}});
  // Account 200 naming 100's free operator 13 does not block it.
  workseed::Planned(200, {{"ID", 3}, {"OPERATORE_IDS", "0013"}});
  // These hours of account 200 name operator 13 too and stay in place to the end, so NERI's
  // deletion succeeds only if the check looks at the account.
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 13}, {"DATA", kDay}});
  TfrmMainRisorseUmane w;
  C<QRadioButton>(&w, "rbTuttiOPE")->setChecked(true);
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"ROSSI", "Record non Cancellabile xchè abilitato APP."},
                        Case{"BIANCHI", "ID movimentato.\r\nEliminazione Impossibile."}}) {
    ASSERT_TRUE(SelectRow(g, c.name));
    msgs.clear();
    w.DBNavOperatoriBeforeAction();
    // The whole list of messages is compared, so a refusal must come alone, without a confirmation
    // question before it.
    EXPECT_EQ(msgs.texts(), QStringList({c.message})) << c.name;
  }
  EXPECT_EQ(g->rowCount(), 3);
  // Hours rows of the operator also refuse.
  Exec(main(), "DELETE FROM LAVORAZIONI_PROG WHERE ID = 1");
  // The planned work of BIANCHI is gone by now, so the refusal that follows can come only from the
  // hours written next.
  ASSERT_TRUE(SelectRow(g, "BIANCHI"));
  workseed::Hours(100, {{"ID", 901}, {"OPERATORE", 3}, {"DATA", kDay}});
  msgs.clear();
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  // So does a document line naming the operator: the registries' same rule.
  Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ID = 901");
  // With the hours removed again, the document line is the one link left to operator 3.
  docrows::DocumentRow line{.operatore = 3};
  docrows::Write(line);
  msgs.clear();
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OPERATORI WHERE ID = 3"), 1);
  // A free operator: No keeps it, Yes removes it.
  Exec(main(), "DELETE FROM LAVORAZIONI_PROG WHERE ID = 2");
  ASSERT_TRUE(SelectRow(g, "NERI"));
  // The answer is scripted before the call because the question is asked inside it. The same free
  // operator is tried twice: No leaves the row in the table, Yes removes it and refreshes the
  // list.
  msgs.dialogAnswers = {plat::mbNo};
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OPERATORI WHERE ID = 13"), 1);
  msgs.dialogAnswers = {plat::mbYes};
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OPERATORI WHERE ID = 13"), 0) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));
}

// Firms are refused for an app user or for work on record, as operators are. The trigger adds a
// third case, a deletion that passes the window's own checks and then fails in the database.
TEST_F(AttendanceWindowTest, ContractorDeletionGuard) {
  Exec(main(), "CREATE EXCEPTION EX_ATT32 'azienda bloccata'");
  Exec(main(), "CREATE TRIGGER TRG_ATT32 FOR AZIENDA BEFORE DELETE AS BEGIN IF (OLD.ID = 32) THEN "
               "EXCEPTION EX_ATT32; END");
  // A work day carried out by TERZO is enough to tie the firm down.
  workseed::ContractorDay(100, {{"ID", 1}, {"AZIENDA_CHE_ESEGUE", 30}, {"DATA_ESEC_PREVISTA", kDay}});
  TfrmTerzisti w;
  auto* g = C<QTableWidget>(&w, "DBGAziende");
  EXPECT_EQ(Column(g, 0), QStringList({"TERZO", "TERZOAPP", "TERZOBLOCCATO"}));
  ASSERT_TRUE(SelectRow(g, "TERZOAPP"));
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.last(), "Record non Cancellabile xchè abilitato APP.");
  ASSERT_TRUE(SelectRow(g, "TERZO"));
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  ASSERT_TRUE(SelectRow(g, "TERZOBLOCCATO"));
  msgs.dialogAnswers = {plat::mbYes};
  w.DBNavOperatoriBeforeAction();
  // The failed deletion shows the window's heading followed by the database's own text, and both
  // the row in the table and the line in the list stay.
  EXPECT_TRUE(msgs.last().startsWith("Errore Cancellazione azienda\r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("bloccata"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 32"), 1);
  EXPECT_EQ(g->rowCount(), 3);
  // Free once its work is gone.
  Exec(main(), "DELETE FROM LAVORAZIONI");
  // The seeded hours row 500 names firm 30 as the one worked for, so the hours go as well as the
  // contractor's work day before TERZO is tried again.
  Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND AZIENDA = 30");
  ASSERT_TRUE(SelectRow(g, "TERZO"));
  msgs.dialogAnswers = {plat::mbYes};
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 30"), 0);
  // The firm with the matching id in account 200 is untouched.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 1030"), 1);
}

// Takes the place of the hours editor. Its exec returns at once without opening a modal loop,
// after noting how the window set it up and writing a row as a saved edit would.
class FakeOre : public QDialog {
 public:
  using QDialog::QDialog;
  // Static, because the window creates the dialog itself and the test holds no pointer to it. The
  // list is shared by all instances, so the test clears it before use.
  static inline QStringList seen;
  int exec() override {
    // The title and the two properties must be set before exec to be seen here. A property that
    // was not set reads as an empty text, hence the trailing "|" in the expected strings.
    seen << windowTitle() + "|" + property("fromFORM").toString() + "|" + property("raggruppa").toString();
    // The new row makes the refresh visible: the hours list can grow from two to three rows only
    // if the window reads again after the editor closes.
    workseed::Hours(100, {{"ID", 777}, {"OPERATORE", 3}, {"DATA", kDay}, {"TIPOLAVO", 110},
        {"ORE_GIORNO_TOT", QTime(4, 0)}, {"AZIENDA_CHE_ESEGUE", 3}});
    return Accepted;
  }
};

TEST_F(AttendanceWindowTest, HoursEditorButtonAndHoursList) {
  // The factory is registered under the editor's name, which is how the button finds the class to
  // open. TearDown removes it again.
  SetModuleFactory("TfrmOreOperatore", [](QWidget* o) -> QDialog* { return new FakeOre(o); });
  FakeOre::seen.clear();
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  EXPECT_EQ(Rows(g), 2);
  auto* bt = C<QPushButton>(&w, "btInsOre");
  EXPECT_EQ(bt->text(), "Gestisci Ore Operatore");
  bt->click();
  EXPECT_EQ(FakeOre::seen,
            QStringList({"Inserimento Ore Operatore da ANAGRAFICHE|RISORSE UMANE|"}));
  EXPECT_EQ(Rows(g), 3);  // refreshed
  EXPECT_EQ(Column(g, 1).first(), "10/02/2028");
  TfrmTerzisti t;
  auto* bt2 = C<QPushButton>(&t, "btInsOre");
  EXPECT_EQ(bt2->text(), "Gestisci Ore TERZISTA");
  // The editor writes the same id each time it runs, so the row must go before the second button
  // is pressed.
  Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ID = 777");
  bt2->click();
  EXPECT_EQ(FakeOre::seen.last(), "Inserimento Ore Terzisti da ANAGRAFICHE|TERZISTI|");

  // Company: employer or where worked.
  w.filtraOre();
  auto* az = C<QComboBox>(&w, "cbAzienda");
  az->setCurrentIndex(az->findData(30));
  emit az->activated(az->currentIndex());
  EXPECT_EQ(Rows(g), 0);  // nobody employed by 30
  // Row 500 is the only one with firm 30 in AZIENDA; its employer is 3, which is why the employer
  // view above found nothing.
  C<QRadioButton>(&w, "rbLavorato")->click();
  EXPECT_EQ(Rows(g), 1);
  az->setCurrentIndex(0);
  emit az->activated(0);
  auto* tipo = C<QComboBox>(&w, "cbTipoOre");
  // The kind comes from the work type: FERIE gives "FER". The caption of the total changes along
  // with the filter, so that the figure is not read as the total of every kind.
  tipo->setCurrentText("FER");
  emit tipo->activated(tipo->currentIndex());
  ASSERT_EQ(Rows(g), 1);
  EXPECT_EQ(Text(g, 0, Col(g, "Tipo")), "FER");
  EXPECT_EQ(C<QLabel>(&w, "lbTotOre")->text(), "TOT ORE FER");
}

// The button acts on the current row and removes one record by its id. In the employees' window
// that is a row of ORE_OPERATORI, in the contractors' a row of LAVORAZIONI.
TEST_F(AttendanceWindowTest, DeleteButtonRemovesOnlyTheCurrentHoursRow) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  auto* bt = C<QPushButton>(&w, "Button11");
  EXPECT_EQ(bt->text(), "ELIMINA");
  EXPECT_EQ(C<QGroupBox>(&w, "gbGestione")->title(), "GESTIONE");
  // No current row: nothing is asked.
  g->setCurrentIndex(QModelIndex());
  bt->click();
  EXPECT_TRUE(msgs.texts().isEmpty());
  ASSERT_EQ(Rows(g), 2);
  ClickRow(g, 1);
  // The id is kept before the deletion, since the row number points to something else once the
  // list is filled again.
  const int id = Id(g, 1);
  msgs.dialogAnswers = {plat::mbNo};
  bt->click();
  EXPECT_EQ(msgs.texts(), QStringList({"Vuoi ELIMINARE il record selezionato"}));
  EXPECT_EQ(Rows(g), 2);
  msgs.dialogAnswers = {plat::mbYes};
  bt->click();
  EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ID = %1").arg(id)), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 1);
  // Account 200 still has both of its seeded rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200"), 2);
  // The clockings keep their stamp: they are not imported again.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EVENTO WHERE ID = 1 AND DATA_LAVORAZIONE IS NOT NULL"), 1);
  ASSERT_EQ(Rows(g), 1);
  EXPECT_NE(Id(g, 0), id);
  EXPECT_FALSE(C<QLineEdit>(&w, "eOreMese")->text().isEmpty());

  // Contractors: the work day of LAVORAZIONI.
  workseed::ContractorDay(100, {{"ID", 60}, {"AZIENDA_CHE_ESEGUE", 31}, {"DATA_ESEC_PREVISTA", kDay}});
  // A second work day of another firm shows that the deletion stops at the selected one.
  workseed::ContractorDay(100, {{"ID", 61}, {"AZIENDA_CHE_ESEGUE", 30}, {"DATA_ESEC_PREVISTA", kDay.addDays(-1)}});
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbg1");
  ASSERT_TRUE(SelectRow(g2, "TERZOAPP"));
  // The answer Yes is scripted again for the question of this window, which shares the button's
  // behaviour.
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(&t, "Button11")->click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = 60"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = 61"), 1);
  EXPECT_EQ(Column(g2, 0), QStringList({"TERZO"}));
}

// Squeezed to its minimum, the window's grids keep every column title whole.
TEST_F(AttendanceWindowTest, AtMinimumSizeTheGridsKeepTheirColumnTitlesWhole) {
  // A window that opened maximized would not follow the resize calls below.
  FormSize = Qt::WindowNoState;
  TfrmMainRisorseUmane w;
  w.show();
  QApplication::processEvents();
  struct Case {
    const char* tab;
    const char* grid;
  };
  for (const Case& c : {Case{"tsOperatori", "DBGOperatori"}, Case{"TabSheet2", "dbgEventi"}}) {
    SCOPED_TRACE(c.grid);
    // Starting wide and then shrinking sends the columns through the narrowing rule, where the
    // title's width is the limit. Opening at the minimum size would not exercise it.
    w.resize(1500, 800);
    C<QTabWidget>(&w, "pcRisorseUmane")->setCurrentWidget(C<QWidget>(&w, c.tab));
    QApplication::processEvents();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    auto* g = C<QTableView>(&w, c.grid);
    ASSERT_TRUE(g->isVisible());
    const QHeaderView* h = g->horizontalHeader();
    // The header draws its text with a margin on either side, so a title needs its text width plus
    // twice that margin.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int col = 0; col < g->model()->columnCount(); ++col) {
      const QString title = g->model()->headerData(col, Qt::Horizontal).toString();
      // Hidden columns and columns without a title, such as one that holds an icon, have no title
      // to cut.
      if (g->isColumnHidden(col) || title.isEmpty()) continue;
      EXPECT_GE(h->sectionSize(col), h->fontMetrics().horizontalAdvance(title) + margin) << title.toStdString();
    }
  }
}

TEST_F(AttendanceWindowTest, GridColumnsFollowTheWindowWidthAndTheStateIsShared) {
  FormSize = Qt::WindowNoState;
  TfrmMainRisorseUmane w;
  // The filters continue on a further line on a narrow window: from a width
  // where the events grid's columns are wider than their titles.
  const int base = std::max(w.minimumSizeHint().width(), 1250);
  // Shown first: a window opens as wide as its rows ask where the screen has room.
  w.show();
  w.resize(base, 700);
  QApplication::processEvents();
  auto* g = C<QTableView>(&w, "dbg1");
  // The grid's width and its column widths are taken after the first layout, because the later
  // expectations are ratios against them.
  const int before = g->width();
  QList<int> widths;
  for (int c = 0; c < g->model()->columnCount(); ++c) widths << g->columnWidth(c);
  // A change of a few pixels leaves the columns as they are.
  w.resize(base + 3, 700);
  QApplication::processEvents();
  EXPECT_EQ(g->columnWidth(0), widths[0]);
  w.resize(base + 600, 700);
  QApplication::processEvents();
  const int after = g->width();
  // The growth must pass a few pixels, below which the columns are left alone; otherwise the loop
  // would compare unchanged widths.
  ASSERT_GT(after - before, 5);
  // The ratio still runs from the width before the 3-pixel change, so an ignored resize must not
  // become the new reference. Hidden columns keep their width. A column of 100 in a grid that
  // grows from 1000 to 1500 becomes 150.
  for (int c = 0; c < g->model()->columnCount(); ++c)
    EXPECT_EQ(g->columnWidth(c), g->isColumnHidden(c) ? widths[c] : int(std::nearbyint(double(widths[c]) * after / before)))
        << c;
  // The events grid, first shown after the window, follows the later resizes too.
  auto* ev = C<QTableView>(&w, "dbgEventi");
  // Read before the tab is first shown. The expectation below uses it as the starting width, so
  // showing the tab must not scale the columns.
  const int evCol = ev->columnWidth(1);
  C<QTabWidget>(&w, "pcRisorseUmane")->setCurrentWidget(C<QWidget>(&w, "TabSheet2"));
  QApplication::processEvents();
  const int evBefore = ev->width();
  w.resize(base + 200, 700);
  QApplication::processEvents();
  // Here the window gets narrower, from base + 600 to base + 200. The plain ratio holds as long as
  // the columns stay above the width of their titles, which is what the choice of base provides
  // for.
  EXPECT_EQ(ev->columnWidth(1), int(std::nearbyint(double(evCol) * ev->width() / evBefore)));
  // The window state is shared with the next window.
  w.showMaximized();
  // The change of state reaches the window as an event, so FormSize is current only after the
  // events have run.
  QApplication::processEvents();
  ASSERT_TRUE(w.isMaximized());
  EXPECT_EQ(FormSize, Qt::WindowMaximized);
  {
    // The second window is built while FormSize says maximized and takes the state from there. The
    // inner scope closes it before the first one goes back to normal.
    TfrmTerzisti t;
    EXPECT_TRUE(t.windowState() & Qt::WindowMaximized);
  }
  w.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(FormSize, Qt::WindowNoState);
}

// The icon is checked by its file name, made of a number or word, the style in use and ".png". The
// style changes to the selected one while the mouse is over the button and back when it leaves.
TEST_F(AttendanceWindowTest, IconsChangePictureUnderTheMouse) {
  TfrmMainRisorseUmane w;
  TfrmTerzisti t;
  struct Icon {
    QWidget* window;
    const char* name;
    const char* prefix;
  };
  for (const Icon& i : {Icon{&w, "imgResetOPE", "116_"}, Icon{&w, "imgResetInOut", "116_"},
                        Icon{&w, "imgResetTIM", "116_"}, Icon{&w, "imgRefreshTRAPP", "118_"},
                        Icon{&w, "imgStampa", "Stampa_"}, Icon{&w, "imgStampaInOut", "Stampa_"},
                        Icon{&w, "imgEXC", "EXC_"}, Icon{&w, "imgEXCInOut", "EXC_"}, Icon{&t, "imgResetTA", "116_"},
                        Icon{&t, "imgRefreshTRAPP", "118_"}, Icon{&t, "imgStampa", "Stampa_"}}) {
    auto* b = C<QToolButton>(i.window, i.name);
    ASSERT_NE(b, nullptr);
    // Only the file name is compared, so the folder the pictures are loaded from does not matter.
    auto picture = [b] { return QFileInfo(b->property("pictureFile").toString()).fileName(); };
    EXPECT_EQ(picture(), i.prefix + StileIcone + ".png") << i.name;
    // The events are sent straight to the button, as no real pointer moves offscreen.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(picture(), i.prefix + StileIconeSEL + ".png") << i.name;
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(picture(), i.prefix + StileIcone + ".png") << i.name;
  }
  // The contractors' window has no export icon, and findChild is used because its absence is the
  // expected result.
  EXPECT_EQ(t.findChild<QToolButton*>("imgEXC"), nullptr);
}

// The two seeded rows show each rule once: the notes colour the first, the half hour of holiday
// the second.
TEST_F(AttendanceWindowTest, HoursGridPainting) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbg1");
  ASSERT_EQ(Rows(g), 2);  // 10/02 08:00 LAV EAP|XXX, 09/02 00:30 FER
  const int check = Col(g, "Check"), oreGG = Col(g, "ORE GG"), tipo = Col(g, "Tipo"), dove = Col(g, "Dove");
  EXPECT_EQ(check, 6);
  EXPECT_EQ(dove, 11);
  EXPECT_TRUE(g->isColumnHidden(check));
  EXPECT_TRUE(g->isColumnHidden(dove));
  auto fg = [&](int r, int c) { return Fg(g, r, c); };
  // The row carries the codes "EAP|XXX", but with the details hidden the notes do not colour it.
  EXPECT_EQ(fg(0, 0), att::kWhite);
  // The threshold and the kind colour their own cells even while the details are hidden.
  EXPECT_EQ(fg(1, oreGG), att::kYellow);
  EXPECT_EQ(fg(0, tipo), att::kGreen);
  EXPECT_EQ(fg(1, tipo), att::kYellow);
  auto* bt = C<QPushButton>(&w, "btDettagli");
  bt->click();
  EXPECT_EQ(bt->text(), "-  DETTAGLI");
  EXPECT_FALSE(g->isColumnHidden(check));
  EXPECT_FALSE(g->isColumnHidden(dove));
  // With the details shown the notes take effect and the later code, XXX, gives red.
  EXPECT_EQ(fg(0, check), att::kRed);
  // Eight hours lie within the thresholds, so the hours cell has no colour of its own and takes
  // that of the notes.
  EXPECT_EQ(fg(0, oreGG), att::kRed);
  bt->click();
  EXPECT_TRUE(g->isColumnHidden(check));
  EXPECT_TRUE(g->isColumnHidden(dove));
  EXPECT_EQ(fg(0, check), att::kWhite);
  // The thresholds repaint.
  C<QSpinBox>(&w, "seOreMin")->setValue(0);
  // With a minimum of 0 half an hour is no longer too little, so the yellow must go without the
  // list being filled again.
  EXPECT_NE(fg(1, oreGG), att::kYellow);
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbg1");
  // One column fewer stands before these two in the contractors' grid, which is why their indexes
  // are 5 and 10 here and 6 and 11 for employees.
  EXPECT_EQ(Col(g2, "Check"), 5);
  EXPECT_EQ(Col(g2, "Dove"), 10);
}

// Shown with the details, the notes and places columns read whole on one
// line, title and cells, in both windows, also once the list is filled again.
TEST_F(AttendanceWindowTest, DetailColumnsReadWholeOnOneLine) {
  // The longest notes and place names a row may carry.
  Exec(main(), "UPDATE ORE_OPERATORI SET NOTE = 'EAP|UUF|XXX', NOME_LUOGHI = 'Vigneto della collina alta' "
               "WHERE ID = 501 AND ACCOUNT = 100");
  // The contractors' window reads its rows from LAVORAZIONI, so the same long texts are written
  // there as well.
  workseed::ContractorDay(100, {{"ID", 60}, {"AZIENDA_CHE_ESEGUE", 30}, {"DATA_ESEC_PREVISTA", kDay},
      {"NOTE", "EAP|UUF|XXX"}, {"NOME_LUOGHI", "Vigneto della collina alta"}});
  for (bool employees : {true, false}) {
    SCOPED_TRACE(employees ? "dipendenti" : "terzisti");
    std::unique_ptr<TfrmAttendance> w;
    if (employees)
      w = std::make_unique<TfrmMainRisorseUmane>();
    else
      w = std::make_unique<TfrmTerzisti>();
    w->resize(1500, 900);
    w->show();
    auto* g = C<QTableView>(w.get(), "dbg1");
    testsupport::ShowTabOf(g);
    C<QPushButton>(w.get(), "btDettagli")->click();
    QApplication::processEvents();
    // The check is a lambda because it runs twice, before and after the list is filled again. An
    // ASSERT inside it ends only the lambda, not the test.
    auto readWhole = [&] {
      ASSERT_GT(Rows(g), 0);
      const QHeaderView* h = g->horizontalHeader();
      const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      // An item's text is drawn with the focus frame's margin plus one pixel on each side, so the
      // column must hold the text and both margins.
      const int cellMargin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
      for (const char* title : {"Check", "Dove"}) {
        const int c = Col(g, title);
        ASSERT_FALSE(g->isColumnHidden(c)) << title;
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(title) + margin) << title;
        for (int r = 0; r < Rows(g); ++r) {
          const QString t = Text(g, r, c);
          EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(t) + cellMargin) << t.toStdString();
          // A wrapped text asks for a taller row.
          EXPECT_LE(static_cast<QAbstractItemView*>(g)->sizeHintForRow(r), g->rowHeight(r)) << t.toStdString();
        }
      }
    };
    readWhole();
    // A longer note is written behind the window's back, to both tables, since each of the two
    // windows reads only one of them.
    Exec(main(), "UPDATE ORE_OPERATORI SET NOTE = 'EAP|UUF|XXX|EUF' WHERE ID = 501 AND ACCOUNT = 100");
    Exec(main(), "UPDATE LAVORAZIONI SET NOTE = 'EAP|UUF|XXX|EUF' WHERE ID = 60 AND ACCOUNT = 100");
    // The reset fills the list again, which is the moment the columns must be measured afresh; the
    // widths found for the shorter note would cut this one.
    C<QToolButton>(w.get(), "imgResetInOut")->click();
    QApplication::processEvents();
    // Makes sure that the longer note has arrived, or the second check would only repeat the first
    // on the old text.
    ASSERT_TRUE(Column(g, Col(g, "Check")).contains("EAP|UUF|XXX|EUF"));
    readWhole();
  }
}

// With the details hidden every hours row asks for white text; on a light
// grid it must still read.
TEST_F(AttendanceWindowTest, HoursRowsReadWithTheDetailsHidden) {
  TfrmMainRisorseUmane w;
  w.resize(1400, 900);
  w.show();
  auto* g = C<QTableView>(&w, "dbg1");
  testsupport::ShowTabOf(g);
  ASSERT_EQ(Rows(g), 2);
  // The model still asks for white. What makes the text readable happens when the cell is painted,
  // so the test goes on to look at pixels rather than at the model's colour.
  ASSERT_EQ(Fg(g, 0, 0), att::kWhite);
  for (int r = 0; r < Rows(g); ++r)
    for (int c : {0, Col(g, "ORE GG"), Col(g, "Tipo")}) {
      ASSERT_FALSE(Text(g, r, c).isEmpty());
      // The grid is painted into an image and cut down to the one cell, so neighbouring colours
      // cannot add to the contrast.
      const QImage img = testsupport::Painted(g->viewport()).copy(g->visualRect(g->model()->index(r, c)));
      // A ratio of 1 would mean text that cannot be told from its background; 3 is the least
      // accepted here.
      EXPECT_GE(testsupport::PaintedContrast(img), 3.0) << r << "," << c << " " << Text(g, r, c).toStdString();
    }
}

TEST_F(AttendanceWindowTest, EventsListsAndPainting) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  // Account 100's operator clockings of kinds 900/901 only, cancelled ones too.
  EXPECT_EQ(Rows(g), 3);
  C<QRadioButton>(&w, "rbValidiDET")->setChecked(true);
  // The list is read again explicitly, so the expectations hold whether or not the radio button
  // refreshes it by itself.
  w.filtraEventi();
  ASSERT_EQ(Rows(g), 2);
  const int kind = Col(g, "Entrata - Uscita"), fonte = Col(g, "Fonte"), lav = Col(g, "Lavorazione");
  // Newest first: 12:10 exit (no position), then 07:30 entry.
  EXPECT_EQ(Fg(g, 0, kind), att::kRed);
  EXPECT_EQ(Fg(g, 1, kind), att::kLime);
  // The 12:10 exit was seeded without a latitude and the 07:30 entry with one, which gives "MAN"
  // and "AUT".
  EXPECT_EQ(Text(g, 0, fonte), "MAN");
  EXPECT_EQ(Fg(g, 0, fonte), att::kRed);
  EXPECT_EQ(Text(g, 1, fonte), "AUT");
  EXPECT_EQ(Fg(g, 1, fonte), att::kGreen);
  EXPECT_EQ(Text(g, 1, lav), "FERIE");
  EXPECT_EQ(Fg(g, 1, lav), att::kYellow);
  EXPECT_EQ(Fg(g, 1, Col(g, "N.Persone")), att::kGreen);
  // This role holds 1 for a clocking already imported and 0 otherwise. Event 1 is the only one
  // seeded with a work day, so row 1 has the flag and row 0 does not.
  EXPECT_EQ(g->model()->index(1, 0).data(Qt::UserRole).toInt(), 1);
  EXPECT_EQ(g->model()->index(0, 0).data(Qt::UserRole).toInt(), 0);
  C<QRadioButton>(&w, "rbAnnullatiDET")->setChecked(true);
  w.filtraEventi();
  EXPECT_EQ(Rows(g), 1);
  // Place filter: only places with an estate of the company.
  auto* az = C<QComboBox>(&w, "cbAziendaDET");
  az->setCurrentIndex(az->findData(3));
  // Choosing the company fills the place picker again with the places where that company owns an
  // estate. Company 3 has one, at place 7; firm 30 has none, which leaves the blank item alone.
  emit az->activated(az->currentIndex());
  auto* lu = C<QComboBox>(&w, "cbLuogoDET");
  QStringList places;
  for (int i = 0; i < lu->count(); ++i) places << lu->itemText(i);
  EXPECT_EQ(places, QStringList({"", "0007-Cascina"}));
  az->setCurrentIndex(az->findData(30));
  emit az->activated(az->currentIndex());
  EXPECT_EQ(lu->count(), 1);

  // Contractors: the firm's clockings with a work type only.
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbgTerzi");
  // The contractor's user has two valid clockings, and the 09:00 exit is left out because it names
  // no work type.
  ASSERT_EQ(Rows(g2), 1);
  EXPECT_EQ(Text(g2, 0, Col(g2, "Lavorazione")), "POTATURA");
  EXPECT_EQ(Text(g2, 0, Col(g2, "Az. Che")), "TERZOAPP");
  // The firm owning an estate of the place, never account 200's.
  EXPECT_EQ(Text(g2, 0, Col(g2, "Az. Dove")), "CASA");
}

// Both notations of a firm's colour are used: a name for company 3 and a hexadecimal value for
// firm 31, where the two low bytes, green and red, are full and give yellow.
TEST_F(AttendanceWindowTest, EventsGridsPaintTheCompanyColumnWithItsColour) {
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clFuchsia' WHERE ID = 3");
  Exec(main(), "UPDATE AZIENDA SET COLORE = '$0000FFFF' WHERE ID = 31");
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  ASSERT_GT(Rows(g), 0);
  // The operators seen here are all employed by company 3, so each row carries the same colour.
  for (int r = 0; r < Rows(g); ++r)
    EXPECT_EQ(Fg(g, r, Col(g, "Azienda")), att::kFuchsia);
  TfrmTerzisti t;
  auto* g2 = C<QTableView>(&t, "dbgTerzi");
  ASSERT_EQ(Rows(g2), 1);
  EXPECT_EQ(Fg(g2, 0, Col(g2, "Az. Che")), att::kYellow);
  EXPECT_FALSE(g2->model()->index(0, Col(g2, "Az. Dove")).data(Qt::ForegroundRole).isValid());  // only the firm that clocked
  // The text colour of forms is no company colour.
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clWindowText' WHERE ID = 31");
  // The colour was changed in the database after the window had read it, so the list is filled
  // again before looking.
  t.filtraEventi();
  EXPECT_EQ(Fg(g2, 0, Col(g2, "Az. Che")), att::kWhite);
}

// The first column shows a picture and keeps the flag it was chosen by in the user role. Comparing
// the two catches an icon that does not match its row.
TEST_F(AttendanceWindowTest, ImportedIconAndPlacesWorked) {
  Exec(main(), "UPDATE ORE_OPERATORI SET NOME_LUOGHI = 'CASCINA' WHERE ID = 500");
  TfrmMainRisorseUmane w;
  auto* ev = C<QTableView>(&w, "dbgEventi");
  ASSERT_GT(Rows(ev), 0);
  for (int r = 0; r < Rows(ev); ++r) {
    const QPixmap icon = ev->model()->index(r, 0).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(icon.isNull()) << r;
    // The comparison is made on images, since QPixmap has no equality operator that looks at the
    // pixels.
    EXPECT_EQ(icon.toImage(), GridIcon(ev->model()->index(r, 0).data(Qt::UserRole).toInt()).toImage()) << r;
  }
  auto* g = C<QTableView>(&w, "dbg1");
  const int dove = Col(g, "Dove");
  ASSERT_GE(dove, 0);
  QStringList places = Column(g, dove);
  // Sorted, so that the test depends on which places are shown and not on the order of the hours
  // rows.
  places.sort();
  EXPECT_EQ(places, QStringList({"", "CASCINA"}));
}

// A picture written to the local cache for a test, removed however the test ends.
struct CachedPicture {
  CachedPicture(const QString& table, int azienda, int id, const QColor& colour)
      : path(getFileNameEPathImgDB(100, table, azienda, id, "png", "IMG1")) {
    // The folders of the cache may not exist yet, and saving an image does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    // The result is kept rather than checked here, because a fatal assertion cannot be used in a
    // constructor; the test asserts it instead.
    ok = img.save(path, "PNG");
  }
  ~CachedPicture() { QFile::remove(path); }
  QString path;
  bool ok = false;
};

TEST_F(AttendanceWindowTest, FirstTabShowsThePhotoOrTheLogoOfTheCurrentRow) {
  // ROSSI and BIANCHI have a picture format, only ROSSI's file exists; the
  // firm TERZO has its logo, TERZOAPP none.
  Exec(main(), "UPDATE OPERATORI SET FORMATO_FILE = 'png' WHERE ID IN (1, 3) AND ACCOUNT = 100");
  // A cache of this test's own: other tests delete firms with their pictures.
  SetProgramFolder(dir.filePath("Programma"));
  // Declared before the two pictures, so it is destroyed after them: the files are removed while
  // the program folder is still the test's own. Being an object it also runs when an ASSERT leaves
  // the test early.
  struct Restore {
    ~Restore() { SetProgramFolder({}); }
  } restore;
  // The path depends on the table, the company and the row's id: ROSSI is operator 1 of company 3,
  // while a firm's logo is filed under its own id twice.
  const CachedPicture photo("OPERATORI", 3, 1, Qt::blue);
  const CachedPicture logo("AZIENDA", 30, 30, Qt::red);
  ASSERT_TRUE(photo.ok && logo.ok);

  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  // NERI's employment ended yesterday: the default "Attivi" would hide it.
  C<QRadioButton>(&emp, "rbTuttiOPE")->setChecked(true);
  struct Case {
    TfrmAttendance* w;
    const char *grid, *img, *row;
    QColor colour;  // invalid: no picture
  };
  // ROSSI and TERZO come back after a row without a picture. The order shows both that an old
  // picture is cleared and that it is loaded again.
  const Case cases[] = {
      {&emp, "DBGOperatori", "imgOperatore", "ROSSI", Qt::blue},
      {&emp, "DBGOperatori", "imgOperatore", "BIANCHI", QColor()},  // format without a file
      {&emp, "DBGOperatori", "imgOperatore", "ROSSI", Qt::blue},
      {&emp, "DBGOperatori", "imgOperatore", "NERI", QColor()},  // no format
      {&terz, "DBGAziende", "imgAzienda", "TERZO", Qt::red},
      {&terz, "DBGAziende", "imgAzienda", "TERZOAPP", QColor()},
      {&terz, "DBGAziende", "imgAzienda", "TERZO", Qt::red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto* g = C<QTableWidget>(c.w, c.grid);
    auto* img = C<QLabel>(c.w, c.img);
    ASSERT_TRUE(SelectRow(g, c.row));
    // An invalid colour in the table stands for no picture; the label must then be empty, not keep
    // the previous row's image.
    if (!c.colour.isValid()) {
      EXPECT_TRUE(img->pixmap().isNull());
      continue;
    }
    ASSERT_FALSE(img->pixmap().isNull());
    // The pictures are of one plain colour, so a single pixel identifies them even after scaling.
    EXPECT_EQ(img->pixmap().toImage().pixelColor(0, 0), c.colour);
  }
  // Ended yesterday: the whole row red; ending today: not.
  auto* g = C<QTableWidget>(&emp, "DBGOperatori");
  ASSERT_TRUE(SelectRow(g, "NERI"));
  // The red applies to each cell of the row, not only to the date.
  for (int c = 0; c < g->columnCount(); ++c)
    EXPECT_EQ(g->item(g->currentRow(), c)->foreground().color(), att::kRed) << c;
  ASSERT_TRUE(SelectRow(g, "BIANCHI"));
  EXPECT_NE(g->item(g->currentRow(), 0)->foreground().color(), att::kRed);
  // A format without a file is an ordinary case and must not bring up a message.
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

// The click that opens the editor does not return until the editor closes, so what happens inside
// is queued beforehand and runs in the editor's own event loop.
TEST_F(AttendanceWindowTest, NewContractorOpensTheCompanyEditorAsTerzista) {
  TfrmTerzisti w;
  auto* g = C<QTableWidget>(&w, "DBGAziende");
  // Whatever goes wrong inside, no editor is left open to hang the test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "editor still open";
      // The base class's done is called by name to go round any override, so the dialog closes
      // even if its own checks would keep it open.
      d->QDialog::done(QDialog::Rejected);
    }
  });
  guard.start(15000);
  bool ran = false;
  QString kind, editorKind;
  // A timer of 0 fires once the event loop runs again, which here is the loop of the modal editor,
  // so the active modal widget should be the editor itself.
  QTimer::singleShot(0, [&] {
    auto* f = dynamic_cast<TfrmAzienda*>(QApplication::activeModalWidget());
    if (!f) {
      ADD_FAILURE() << "no company editor";
      return;
    }
    ran = true;
    // The editor and the test share this query: the values are written to its current row, the new
    // firm, instead of being typed into the widgets.
    plat::DbQuery& q = MDBData->Q("SQLAziendeTERZISTE");
    // The kind is read before anything is filled in, so it can only have been set by the window
    // that opened the editor.
    kind = q.FieldByName("TIPO_AZIENDA").asString();
    editorKind = f->daCHI;
    q.FieldByName("NOME").setValue("NUOVO TERZISTA SRL");
    q.FieldByName("NOME_BREVE").setValue("NUOVOTERZ");
    q.FieldByName("COD_NAZIONALE_COMUNE").setValue("Z999");
    q.FieldByName("EMAIL").setValue("nuovo@example.it");
    q.FieldByName("PEC").setValue("nuovo@pec.it");
    q.FieldByName("PARTITA_IVA").setValue("00743110157");
    q.FieldByName("CODICE_FISCALE").setValue("00743110157");
    q.FieldByName("CODICE_SDI").setValue("ABCDEFG");
    // No question is scripted: a check that fails shows its box and keeps
    // the editor open, which the test reports and closes.
    C<QPushButton>(f, "Button2")->click();
    // A successful save closes the editor. If it is still visible, a check refused the data; the
    // messages are reported and the editor is closed, so that the click below can return.
    if (f->isVisible()) {
      ADD_FAILURE() << "editor kept open: " << msgs.texts().join("|").toStdString();
      f->QDialog::done(QDialog::Rejected);
    }
  });
  C<QPushButton>(&w, "btNuovo")->click();
  // The guard is stopped as soon as the editor is closed, so it cannot close another dialog later.
  guard.stop();
  // Without this the expectations below would compare empty texts if the queued step had found no
  // editor.
  ASSERT_TRUE(ran);
  EXPECT_EQ(kind, "TERZISTA");
  EXPECT_EQ(editorKind, "TERZISTA");
  EXPECT_EQ(Scalar(main(), "SELECT TIPO_AZIENDA FROM AZIENDA WHERE ACCOUNT = 100 AND NOME_BREVE = 'NUOVOTERZ'")
                .toString(),
            "TERZISTA")
      << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(Column(g, 0).contains("NUOVOTERZ"));
  // One row only: the list's refresh and the editor's save must not both insert the firm.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE NOME_BREVE = 'NUOVOTERZ'"), 1);
}

// Titles and cells are compared as whole lists in column order, so a column added, moved or
// renamed has to be changed here too.
TEST_F(AttendanceWindowTest, FirstTabListsEveryColumnOfPeopleAndFirms) {
  // The app name and password shown beside a person or a firm come from the linked user: 40 for
  // ROSSI and 41 for TERZOAPP.
  Exec(main(), "UPDATE UTENTE SET UTENTE_APP = 'rossi.app', PASSWD = 'pw-rossi' WHERE ID = 40 AND ACCOUNT = 100");
  Exec(main(), "UPDATE UTENTE SET UTENTE_APP = 'terzo.app', PASSWD = 'pw-terzo' WHERE ID = 41 AND ACCOUNT = 100");
  Exec(main(), "UPDATE OPERATORI SET TELEFONO = '0123', DATA_NASCITA = '1980-05-04', DATA_SCAD_PAT_FITO = '2029-01-31',"
               " PATENTI = 'B' WHERE ID = 1 AND ACCOUNT = 100");
  Exec(main(), "UPDATE AZIENDA SET TELEFONO = '0456', LEGALE_RAPPRESENTANTE = 'Mario Terzi', LOCALITA = 'ALBA',"
               " PROVINCIA = 'CN' WHERE ID = 31 AND ACCOUNT = 100");
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  struct Case {
    TfrmAttendance* w;
    const char *grid, *row;
    QStringList titles, values;
  };
  const Case cases[] = {
      {&emp,
       "DBGOperatori",
       "ROSSI",
       {"Cognome", "Nome", "Azienda", "Stabilimento", "Tipo Operatore", "Telefono", "UserName APP", "Pwd APP",
        "Data Nascita", "Scad.Pat.Fito", "Patenti"},
       {"ROSSI", "N", "CASA", "Cascina", "DIP DETERMINATO", "0123", "rossi.app", "pw-rossi", "04/05/1980",
        "31/01/2029", "B"}},
      {&terz,
       "DBGAziende",
       "TERZOAPP",
       {"Azienda", "Paese", "Prov.", "Telefono", "Titolare", "UserName APP", "Pwd APP"},
       {"TERZOAPP", "ALBA", "CN", "0456", "Mario Terzi", "terzo.app", "pw-terzo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto* g = C<QTableWidget>(c.w, c.grid);
    QStringList titles, values;
    for (int col = 0; col < g->columnCount(); ++col) titles << g->horizontalHeaderItem(col)->text();
    EXPECT_EQ(titles, c.titles);
    ASSERT_TRUE(SelectRow(g, c.row));
    // The current row is read across after selecting it by name, so the test does not depend on
    // where sorting puts it. Dates appear as day/month/year.
    for (int col = 0; col < g->columnCount(); ++col) values << g->item(g->currentRow(), col)->text();
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(AttendanceWindowTest, OperatorBoxFollowsTheCurrentOperator) {
  Exec(main(), "UPDATE OPERATORI SET RETRIBUZIONE_ORA = 12.5, COSTO_ORA = 18.25, PREZZO_ORA = 25,"
               " DATA_SCAD_ASS_CONTRATTO = '2028-12-31' WHERE ID = 1 AND ACCOUNT = 100");
  TfrmMainRisorseUmane w;
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  // The order of the names is the order of the values expected below; a box added to one list
  // needs its value in the others.
  const QStringList boxes = {"eCognome", "eNome",      "eQualifica", "eRetribuzione",
                             "eCosto",   "eAziendaOPE", "ePrezzo",    "eScadContratto"};
  auto shown = [&] {
    QStringList out;
    for (const QString& b : boxes) {
      auto* e = C<QLineEdit>(&w, b);
      EXPECT_TRUE(e->isReadOnly()) << b.toStdString();
      out << e->text();
    }
    return out;
  };
  // The amounts are formatted with the default locale, as the expected texts must match whatever
  // decimal sign the machine uses.
  const QLocale l;
  ASSERT_TRUE(SelectRow(g, "ROSSI"));
  EXPECT_EQ(shown(), QStringList({"ROSSI", "N", "DIP DETERMINATO", l.toString(12.5, 'f', 2), l.toString(18.25, 'f', 2),
                                  "CASA", l.toString(25.0, 'f', 2), "31/12/2028"}));
  // A row without the figures leaves no trace of the previous one.
  ASSERT_TRUE(SelectRow(g, "BIANCHI"));
  // BIANCHI has no rates and no contract expiry, so the boxes that held ROSSI's figures must be
  // empty and not show 0,00.
  EXPECT_EQ(shown(), QStringList({"BIANCHI", "N", "DIP INDETERMINATO", "", "", "CASA", "", ""}));
  // An empty list empties the box.
  auto* az = C<QComboBox>(&w, "cbFilterByAziendaOPE");
  az->setCurrentIndex(az->findData(30));
  emit az->activated(az->currentIndex());
  ASSERT_EQ(g->rowCount(), 0);
  // Eight empty texts, one for each box.
  EXPECT_EQ(shown(), QStringList(8, QString()));
  TfrmTerzisti t;
  // isHidden is asked because the window itself was never shown: isVisible would be false for
  // every widget in it.
  EXPECT_TRUE(C<QGroupBox>(&t, "gbOperatore")->isHidden());
}

// A click on a column title, as the mouse gives it.
void ClickTitle(QTableView* g, int column) {
  QHeaderView* h = g->horizontalHeader();
  // The middle of the title is used, since a press near its edge would start resizing the column
  // instead of sorting. The position is relative to the scrolled header.
  const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // A click needs the press and the release. On the release the button that changed is still the
    // left one, but no button is held any more.
    QMouseEvent e(t, p, h->viewport()->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // The events go to the header's viewport, the widget that receives the mouse in a scroll area.
    QApplication::sendEvent(h->viewport(), &e);
  }
}

TEST_F(AttendanceWindowTest, TitleClicksSortTheListsByValue) {
  // Birth dates whose text order is not their order in time; NERI has none.
  Exec(main(), "UPDATE OPERATORI SET DATA_NASCITA = '1990-01-15' WHERE ID = 1 AND ACCOUNT = 100");
  // As text "15/01/1990" comes before "20/06/1985", in time it comes after, so sorting on the
  // displayed text would put ROSSI before BIANCHI.
  Exec(main(), "UPDATE OPERATORI SET DATA_NASCITA = '1985-06-20' WHERE ID = 3 AND ACCOUNT = 100");
  // A third hours row earlier in the month.
  workseed::Hours(100, {{"ID", 502}, {"OPERATORE", 3}, {"DATA", QDate(2028, 2, 3)}, {"TIPOLAVO", 110},
      {"ORE_GIORNO_TOT", QTime(9, 0)}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}});
  // The notes are given to the rows so that their order in Italian, alba, àrea, Zeta, matches the
  // rows of 3, 9 and 10 February. The same dates can then be expected for both titles.
  for (auto [id, note] : {std::pair{500, "Zeta"}, {501, "àrea"}, {502, "alba"}})
    Exec(main(), "UPDATE ORE_OPERATORI SET NOTE = ? WHERE ID = ? AND ACCOUNT = 100", {QString::fromUtf8(note), id});
  // The program's locale, whatever the system's.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  // The default locale belongs to the whole process, so it is restored by a destructor, which also
  // runs if an ASSERT ends the test early.
  struct Restore {
    QLocale l;
    ~Restore() { QLocale::setDefault(l); }
  } restore{saved};
  TfrmMainRisorseUmane w;
  w.resize(1500, 900);
  w.show();
  C<QRadioButton>(&w, "rbTuttiOPE")->setChecked(true);
  auto* ops = C<QTableWidget>(&w, "DBGOperatori");
  EXPECT_EQ(Column(ops, 0), QStringList({"BIANCHI", "NERI", "ROSSI"}));
  // NERI has no birth date and comes first, then 1985, then 1990.
  ClickTitle(ops, Col(ops, "Data Nascita"));
  EXPECT_EQ(Column(ops, 0), QStringList({"NERI", "BIANCHI", "ROSSI"}));
  // The first click on a new title sorts upwards and the second turns it round, hence the names
  // from R to B.
  ClickTitle(ops, 0);
  ClickTitle(ops, 0);
  EXPECT_EQ(Column(ops, 0), QStringList({"ROSSI", "NERI", "BIANCHI"}));
  // The row chosen after sorting is the one acted on, and its colour went with it.
  ASSERT_TRUE(SelectRow(ops, "NERI"));
  // The id must come from the row as it now stands. An id kept by the old row number would make a
  // deletion hit somebody else.
  EXPECT_EQ(w.currentId(), 13);
  EXPECT_EQ(ops->item(ops->currentRow(), 1)->foreground().color(), att::kRed);
  // Filled again, the list keeps the order chosen.
  C<QRadioButton>(&w, "rbAttiviOPE")->setChecked(true);
  // NERI drops out of the active operators and the other two stay in descending order of name.
  EXPECT_EQ(Column(ops, 0), QStringList({"ROSSI", "BIANCHI"}));

  auto* hours = C<QTableView>(&w, "dbg1");
  const int data = Col(hours, "Data"), tipo = Col(hours, "Tipo");
  // Before a title is clicked the list is in its own order, newest day first.
  EXPECT_EQ(Column(hours, data), QStringList({"10/02/2028", "09/02/2028", "03/02/2028"}));
  C<QPushButton>(&w, "btDettagli")->click();  // shows "Check"
  struct Case {
    const char* title;
    QStringList ascending;  // of the dates
  } cases[] = {
      {"Data", {"03/02/2028", "09/02/2028", "10/02/2028"}},
      // The notes in the language's order, where plain character order reads "Zeta", "alba", "àrea".
      {"Check", {"03/02/2028", "09/02/2028", "10/02/2028"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ClickTitle(hours, Col(hours, c.title));
    // Each pass clicks the title twice: the ascending order, then its reverse.
    EXPECT_EQ(Column(hours, data), c.ascending);
    // The hour kind's colour stays on its row.
    ASSERT_EQ(Text(hours, 1, tipo), "FER");
    EXPECT_EQ(Fg(hours, 1, tipo), att::kYellow);
    ClickTitle(hours, Col(hours, c.title));
    EXPECT_EQ(Column(hours, data), QStringList(c.ascending.rbegin(), c.ascending.rend()));
  }

  auto* ev = C<QTableView>(&w, "dbgEventi");
  const int ora = Col(ev, "Ora");
  ClickTitle(ev, ora);
  EXPECT_EQ(Column(ev, ora), QStringList({"07:30", "12:10", "15:00"}));
  // The 07:30 clocking now comes first and is an entry, so lime must have moved with it.
  EXPECT_EQ(Fg(ev, 0, Col(ev, "Entrata - Uscita")), att::kLime);
}

TEST_F(AttendanceWindowTest, EventsOfADayAreGroupedByPerson) {
  // A second operator with an app user is needed, as the seeded data has clockings of one employee
  // only.
  seed::Add(main(), seed::User{.id = 42, .account = 100, .name = "Bianchi app", .kind = "OPERATORE"});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 42 WHERE ID = 3 AND ACCOUNT = 100");
  for (const auto& [id, t] : {std::pair{10, QTime(13, 0)}, std::pair{11, QTime(6, 0)}})
    seed::Add(main(), seed::Event{.id = id, .user = 42, .type = 900, .place = 7, .at = QDateTime(kDay, t),
                                  .multiplier = 1});
  // An event of the same person on the day before: it must not join that person's group on the
  // 10th, because the day comes before the person in the order.
  seed::Add(main(), seed::Event{.id = 12, .user = 40, .type = 900, .place = 7,
                                .at = QDateTime(kDay.addDays(-1), QTime(23, 0)), .multiplier = 1});
  TfrmMainRisorseUmane w;
  auto* ev = C<QTableView>(&w, "dbgEventi");
  // Newest day first; within it one person's clockings together, newest first.
  EXPECT_EQ(Column(ev, Col(ev, "Ora")), QStringList({"15:00", "12:10", "07:30", "13:00", "06:00", "23:00"}));
}

// The list looks its names up once in memory instead of joining them on the
// server: whatever the filter, it lists what the print's joined statement
// reads, in its order: an app user shared by two operators, an operator of a
// company that is gone, a clocking without a place, another account's rows.
TEST_F(AttendanceWindowTest, ClockingsListHoldsTheRowsOfTheJoinedStatement) {
  // ROSSI and BIANCHI now share user 40, so each of that user's clockings is listed once for
  // either operator.
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 40 WHERE ID = 3 AND ACCOUNT = 100");
  seed::Add(main(), seed::User{.id = 44, .account = 100, .name = "Neri app", .kind = "OPERATORE"});
  // Company 99 does not exist. The clocking must behave in the list as in the statement, whether
  // that keeps it without a name or drops it.
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 44, AZIENDA = 99 WHERE ID = 13 AND ACCOUNT = 100");
  // A clocking with no place and three persons, so an empty name and a number other than 1 are
  // compared too.
  seed::Add(main(), seed::Event{.id = 20, .user = 44, .type = 900, .at = QDateTime(kDay, QTime(9, 15)),
                                .multiplier = 3, .note = "nota"});
  // Three days earlier and at place 12, which has no estate: no owning firm can be found for it.
  seed::Add(main(), seed::Event{.id = 21, .user = 41, .type = 901, .place = 12,
                                .at = QDateTime(kDay.addDays(-3), QTime(17, 0)), .work = 952, .multiplier = 2});
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  struct Case {
    const char* what;
    bool employees;
    att::Validity validity;
    int azienda, operatore, luogo;
  };
  const Case cases[] = {
      {"employees, all", true, att::Validity::Tutti, 0, 0, 0},
      {"employees, valid", true, att::Validity::SoloValidi, 0, 0, 0},
      {"employees, cancelled", true, att::Validity::SoloAnnullati, 0, 0, 0},
      {"employees, company", true, att::Validity::Tutti, 3, 0, 0},
      {"employees, operator", true, att::Validity::Tutti, 0, 1, 0},
      {"employees, place", true, att::Validity::Tutti, 0, 0, 7},
      {"contractors, all", false, att::Validity::Tutti, 0, 0, 0},
      {"contractors, firm", false, att::Validity::Tutti, 31, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    att::EventsFilter f;
    f.employees = c.employees;
    f.validity = c.validity;
    f.azienda = c.azienda;
    f.operatore = c.operatore;
    f.luogo = c.luogo;
    // Ten days back takes in both the clocking of three days before and those of the day itself.
    f.from = kDay.addDays(-10);
    f.to = kDay;
    plat::DbQuery q(&main(), &data->FDTransaction);
    att::OpenEventsList(q, f, false);
    // The fields follow the columns of the list from the second one on; the first is the icon and
    // has no text. Both sides must name them in the same order, as whole lines are compared.
    const QStringList fields =
        c.employees ? QStringList{"NOME_AZ", "NOME_UTENTE", "DATA", "ORA", "NOME_EVENTO", "NOME_LUOGO", "NOME_LAVORO",
                                  "FONTE", "MOLTIPLICATORE", "NOTE"}
                    : QStringList{"NOME_AZ", "NOME_AZ_DOVE", "NOME_LUOGO", "NOME_LAVORO", "DATA", "ORA", "NOME_EVENTO",
                                  "FONTE", "MOLTIPLICATORE", "DATA_LAVORAZIONE", "NOTE"};
    QStringList ids, rows;
    for (q.First(); !q.Eof(); q.Next()) {
      ids << q.FieldByName("ID").asString();
      QStringList cells;
      // The day and the time columns are both cut from DATA_EVENTO, so they are formatted here as
      // the list shows them and not read as fields.
      const QDateTime when = q.FieldByName("DATA_EVENTO").asDateTime();
      for (const QString& n : fields) {
        if (n == "DATA") cells << when.toString("dd/MM/yyyy");
        else if (n == "ORA") cells << when.toString("hh:mm");
        else if (n == "DATA_LAVORAZIONE") cells << q.FieldByName(n).asDateTime().toString("dd/MM/yyyy hh:mm");
        else cells << q.FieldByName(n).asString();
      }
      rows << cells.join('|');
    }
    // The model is filled directly from the loading function, without the window's filters in
    // between. The kind of window is set first, since it decides the columns.
    att::ClockingsModel m;
    m.setEmployees(c.employees);
    m.setRows(att::LoadClockings(f));
    QStringList listedIds, listed;
    for (int r = 0; r < m.rowCount(); ++r) {
      // In the clockings list the id stands in the role after the user role, which holds the
      // imported flag.
      listedIds << m.index(r, 0).data(Qt::UserRole + 1).toString();
      QStringList cells;
      for (int col = 1; col < m.columnCount(); ++col) cells << m.index(r, col).data().toString();
      listed << cells.join('|');
    }
    // Two empty lists would be equal and prove nothing, so each filter must find something.
    ASSERT_FALSE(ids.isEmpty());
    // The ids are compared in order. The two copies of a shared clocking have the same id, so
    // which of them comes first does not matter here; the full lines are sorted below for the same
    // reason.
    EXPECT_EQ(listedIds, ids);
    // Two operators of one app user list the same clocking twice, in either order.
    rows.sort();
    listed.sort();
    EXPECT_EQ(listed, rows);
  }
}

// Whether the cell's text is painted in the colour asked, as the grid makes it
// read on the cell's background.
bool PaintedIn(QTableView* g, int row, int col, const QColor& wanted) {
  const QImage img = testsupport::Painted(g->viewport());
  // Cut to the painted image, because a cell partly or wholly out of view would ask for pixels
  // outside it. A cell out of view has no pixels to search and gives false.
  const QRect cell = g->visualRect(g->model()->index(row, col)) & img.rect();
  // The grid does not paint the colour as given but adjusts it to the background, so the search is
  // for the adjusted one, worked out with the same function.
  const QColor pen = plat::LegibleText(wanted, testsupport::BackgroundOf(img, cell));
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // Smoothed letters blend with the background. A total difference under 30 over the three
      // channels accepts the core of a stroke and leaves out the blended edges.
      if (std::abs(c.red() - pen.red()) + std::abs(c.green() - pen.green()) + std::abs(c.blue() - pen.blue()) < 30)
        return true;
    }
  return false;
}

TEST_F(AttendanceWindowTest, ClockingsListSortsOnATitleClickAndThePickedRowKeepsItsColours) {
  TfrmMainRisorseUmane w;
  w.resize(1500, 900);
  w.show();
  C<QTabWidget>(&w, "pcRisorseUmane")->setCurrentWidget(C<QWidget>(&w, "TabSheet2"));
  QApplication::processEvents();
  auto* ev = C<QTableView>(&w, "dbgEventi");
  // Two colours can appear in the source column, green for "AUT" and red for "MAN", which lets the
  // test see whether the colours moved with the rows.
  const int ora = Col(ev, "Ora"), fonte = Col(ev, "Fonte"), persons = Col(ev, "N.Persone");
  ASSERT_EQ(Column(ev, ora), QStringList({"15:00", "12:10", "07:30"}));
  ClickRow(ev, 1);  // the 12:10 exit, clocked by hand
  struct Click {
    QStringList times;
    int picked;  // where the exit stands then
  };
  // By the source: "AUT" before "MAN", the order before kept among equals; then the other way.
  for (const Click& c : {Click{{"15:00", "07:30", "12:10"}, 2}, Click{{"12:10", "15:00", "07:30"}, 0}}) {
    ClickTitle(ev, fonte);
    QApplication::processEvents();
    EXPECT_EQ(Column(ev, ora), c.times);
    // The row picked before sorting must follow its record: the 12:10 exit goes from row 1 to row
    // 2, and to row 0 when the order is turned.
    EXPECT_EQ(ev->currentIndex().row(), c.picked);
    const QModelIndexList selected = ev->selectionModel()->selectedRows();
    // One selected row, the same as the current one. A selection left behind at the old position
    // would mark a different clocking.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data(Qt::UserRole + 1).toInt(), 2);
    // The picked row keeps its own colour and is not repainted in the highlight's text colour.
    // Checking that the other colour is absent rules out a match by chance.
    EXPECT_TRUE(PaintedIn(ev, c.picked, fonte, att::kRed));
    EXPECT_FALSE(PaintedIn(ev, c.picked, fonte, att::kGreen));
    // With the exit on top the 15:00 entry is row 1, otherwise it is row 0. It is not selected and
    // shows the same rule on an ordinary row.
    const int entry = c.picked == 0 ? 1 : 0;  // the 15:00 entry, with a position
    EXPECT_TRUE(PaintedIn(ev, entry, fonte, att::kGreen));
    EXPECT_FALSE(PaintedIn(ev, entry, fonte, att::kRed));
    EXPECT_TRUE(PaintedIn(ev, entry, persons, att::kGreen));
  }
  // Read again, the list keeps the order chosen.
  C<QPushButton>(&w, "btFiltraDET")->click();
  // The exit still comes first, as after the second click, and the two "AUT" rows behind it are
  // newest first.
  EXPECT_EQ(Column(ev, ora), QStringList({"12:10", "15:00", "07:30"}));
}

TEST_F(AttendanceWindowTest, EventsOperatorPickerResetAndRefresh) {
  // BIANCHI clocks in too, with an app user of its own.
  seed::Add(main(), seed::User{.id = 42, .account = 100, .name = "Bianchi app", .kind = "OPERATORE"});
  // Without this link the new user's clocking would belong to no operator and could not be picked.
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 42 WHERE ID = 3 AND ACCOUNT = 100");
  auto clock = [&](int id, int user, int kind, QTime t) {
    seed::Add(main(), seed::Event{.id = id, .user = user, .type = kind, .place = 7, .at = QDateTime(kDay, t),
                                  .multiplier = 1});
  };
  clock(10, 42, 900, QTime(6, 0));
  TfrmMainRisorseUmane w;
  auto* g = C<QTableView>(&w, "dbgEventi");
  auto* op = C<QComboBox>(&w, "cbOperatoreDET");
  auto* az = C<QComboBox>(&w, "cbAziendaDET");
  auto* mese = C<QComboBox>(&w, "cbMeseDET");
  auto* lu = C<QComboBox>(&w, "cbLuogoDET");
  auto choose = [](QComboBox* cb, int index) {
    cb->setCurrentIndex(index);
    emit cb->activated(index);
  };
  // The three clockings of ROSSI's user and the new one of BIANCHI.
  EXPECT_EQ(Rows(g), 4);
  struct Pick {
    int operatore, rows;
  };
  for (const Pick& p : {Pick{1, 3}, Pick{3, 1}, Pick{13, 0}, Pick{0, 4}}) {
    SCOPED_TRACE(p.operatore);
    // findData gives -1 for an id that is not in the picker, and the max turns that into the blank
    // item, which means every operator. NERI has no app user and so no clockings.
    choose(op, std::max(0, op->findData(p.operatore)));
    EXPECT_EQ(Rows(g), p.rows);
  }
  // A company chosen drops the operator.
  choose(op, op->findData(1));
  // Both operators work for company 3, so four rows come back. Had the operator stayed chosen
  // there would be three.
  choose(az, az->findData(3));
  EXPECT_EQ(op->currentIndex(), 0);
  EXPECT_EQ(Rows(g), 4);

  // January, a place and an operator, then the reset: this month, everything.
  choose(mese, 0);
  // Item 1 is the first real place, after the blank one.
  choose(lu, 1);
  choose(op, op->findData(3));
  // The clockings are of February, so January is enough to empty the list and the reset has
  // something to undo.
  EXPECT_EQ(Rows(g), 0);
  // The reset puts back both periods, the list's and the presence chart's, together with the
  // month, company, operator and place, and then reads the list again.
  C<QToolButton>(&w, "imgResetTIM")->click();
  EXPECT_EQ(C<QDateEdit>(&w, "dtpDaDataDET")->date(), QDate(2028, 2, 1));
  EXPECT_EQ(C<QDateEdit>(&w, "dtpADataDET")->date(), QDate(2028, 2, 29));
  EXPECT_EQ(C<QDateEdit>(&w, "dtpDaDataPR")->date(), QDate(2028, 2, 1));
  EXPECT_EQ(C<QDateEdit>(&w, "dtpADataPR")->date(), QDate(2028, 2, 29));
  EXPECT_EQ(mese->currentText(), "02- FEB");
  EXPECT_EQ(az->currentIndex(), 0);
  EXPECT_EQ(op->currentIndex(), 0);
  EXPECT_EQ(lu->currentIndex(), 0);
  // The blank item and the one place that has an estate.
  EXPECT_EQ(lu->count(), 2);
  EXPECT_EQ(Rows(g), 4);

  // New clockings appear on the refresh.
  clock(11, 40, 901, QTime(13, 0));
  // The list does not follow the database by itself: the clocking just written appears only after
  // the refresh.
  EXPECT_EQ(Rows(g), 4);
  // Pressed as a person finds it: by its Italian caption on the tab.
  QList<QToolButton*> aggiorna;
  for (QToolButton* b : C<QWidget>(&w, "TabSheet2")->findChildren<QToolButton*>())
    if (b->text() == "Aggiorna") aggiorna << b;
  // Exactly one button with this caption, so the click below cannot land on another.
  ASSERT_EQ(aggiorna.size(), 1);
  aggiorna.first()->click();
  EXPECT_EQ(Rows(g), 5);

  // Contractors: no operator picker; their reset icon brings the month back.
  TfrmTerzisti t;
  EXPECT_TRUE(C<QComboBox>(&t, "cbOperatoreDET")->isHidden());
  auto* g2 = C<QTableView>(&t, "dbgTerzi");
  ASSERT_EQ(Rows(g2), 1);
  // January has no clockings of the firm, so the single row must disappear before the reset can
  // bring it back.
  choose(C<QComboBox>(&t, "cbMeseDET"), 0);
  EXPECT_EQ(Rows(g2), 0);
  C<QToolButton>(&t, "imgResetTA")->click();
  EXPECT_EQ(Rows(g2), 1);
}

TEST_F(AttendanceWindowTest, PrintBoxPickersNarrowTheOperatorsByContractExpiryAndType) {
  // Contract expiry differs from the end of employment on purpose: the pickers read the former.
  Exec(main(), "UPDATE OPERATORI SET DATA_SCAD_ASS_CONTRATTO = ?, NOME = 'Mario' WHERE ID = 1", {kDay.addDays(-1)});
  // By contract expiry ROSSI ended yesterday, BIANCHI ends today and NERI has no date. By end of
  // employment it is NERI who has ended, so the two dates give different lists.
  Exec(main(), "UPDATE OPERATORI SET DATA_SCAD_ASS_CONTRATTO = ? WHERE ID = 3", {kDay});
  TfrmMainRisorseUmane w;
  w.findChild<QTabWidget*>("pcRisorseUmane")->setCurrentIndex(0);
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  auto* dove = C<QComboBox>(&w, "cbAziendaDoveOP");
  auto* lavo = C<QComboBox>(&w, "cbTipoLavoOP");
  auto pick = [](QComboBox* cb, int id) {
    cb->setCurrentIndex(std::max(0, cb->findData(id)));
    emit cb->activated(cb->currentIndex());
  };
  struct Case {
    const char* state;
    int company;      // upper filter
    const char* type; // upper filter
    QComboBox* picker;
    QStringList operators;
  };
  // The state, the company and the type set above still apply when a picker is used, but the state
  // is read against the contract's expiry and the type must match in full: "DIP" finds nobody.
  const Case cases[] = {
      {"rbAttiviOPE", 0, "", dove, {"BIANCHI", "NERI"}},  // expiry today or unset; NERI's ended job does not count
      {"rbNonAttiviOPE", 0, "", lavo, {"ROSSI"}},
      {"rbTuttiOPE", 0, "", dove, {"BIANCHI", "NERI", "ROSSI"}},
      {"rbTuttiOPE", 0, "DIP", dove, {}},  // exactly the type, not a part of it
      {"rbTuttiOPE", 0, "DIP DETERMINATO", lavo, {"ROSSI"}},
      {"rbTuttiOPE", 30, "", dove, {}},
      {"rbTuttiOPE", 3, "", lavo, {"BIANCHI", "NERI", "ROSSI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.type + " " + std::to_string(c.company));
    C<QRadioButton>(&w, c.state)->setChecked(true);
    pick(C<QComboBox>(&w, "cbFilterByAziendaOPE"), c.company);
    C<QComboBox>(&w, "cbTipoOPE")->setEditText(c.type);
    // The picker is used last, after the filters above it, because each change up there lists the
    // operators by its own rules again. Company 3 and work type 110 are seeded ids that exist in
    // the two pickers.
    pick(c.picker, c.picker == dove ? 3 : 110);
    EXPECT_EQ(Column(g, 0), c.operators);
  }
  // The upper filters take over again at their next change.
  C<QComboBox>(&w, "cbTipoOPE")->setEditText("");
  C<QRadioButton>(&w, "rbAttiviOPE")->setChecked(true);
  // By end of employment ROSSI is active again and NERI is not, the opposite of what the pickers
  // gave for the same state.
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));

  // lbOP and lbAZ: the current operator, or everyone when ticked.
  auto* lbOP = C<QLabel>(&w, "lbOP");
  auto* lbAZ = C<QLabel>(&w, "lbAZ");
  ASSERT_TRUE(SelectRow(g, "ROSSI"));
  EXPECT_EQ(lbOP->text(), "MARIO");
  EXPECT_EQ(lbAZ->text(), "CASA");
  auto* tutti = C<QCheckBox>(&w, "cbTuttiOperatori");
  auto* tutte = C<QCheckBox>(&w, "cbTutteAziende");
  // Ticking replaces the name with the word for everyone, and unticking must bring back the
  // current operator without a new selection.
  tutti->click();
  tutte->click();
  EXPECT_EQ(lbOP->text(), "TUTTI");
  EXPECT_EQ(lbAZ->text(), "TUTTE");
  tutti->click();
  tutte->click();
  EXPECT_EQ(lbOP->text(), "MARIO");
  EXPECT_EQ(lbAZ->text(), "CASA");
  // No operators left: the labels keep their last text.
  pick(C<QComboBox>(&w, "cbFilterByAziendaOPE"), 30);
  // The list is empty, so there is no current operator to take a name from.
  EXPECT_EQ(g->rowCount(), 0);
  EXPECT_EQ(lbOP->text(), "MARIO");
  // The list's buttons are its navigator.
  EXPECT_NE(C<QWidget>(&w, "DBNavOperatori")->findChild<QPushButton*>("btElimina"), nullptr);

  TfrmTerzisti t;
  t.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
  // The contractors' window has no separate label for the company: there the firm is the item
  // listed, and its name goes to lbOP.
  EXPECT_EQ(t.findChild<QLabel*>("lbAZ"), nullptr);
  ASSERT_TRUE(SelectRow(C<QTableWidget>(&t, "DBGAziende"), "TERZOAPP"));
  EXPECT_EQ(C<QLabel>(&t, "lbOP")->text(), "TERZOAPP");
  auto* tutteTerzi = C<QCheckBox>(&t, "cbTuttiOperatori");
  tutteTerzi->click();
  EXPECT_EQ(C<QLabel>(&t, "lbOP")->text(), "TUTTI");
  tutteTerzi->click();
  EXPECT_EQ(C<QLabel>(&t, "lbOP")->text(), "TERZOAPP");
}

TEST_F(AttendanceWindowTest, HoursResetWritesTheMonthCaption) {
  TfrmMainRisorseUmane w;
  auto* mese = C<QComboBox>(&w, "cbMese");
  // May is chosen first, so the caption and the picker have to change back for the test to pass.
  mese->setCurrentIndex(4);
  emit mese->activated(4);
  C<QToolButton>(&w, "imgResetInOut")->click();
  EXPECT_EQ(C<QLabel>(&w, "lbMeseAnno")->text(), "FEBBRAIO  2028");
  EXPECT_EQ(mese->currentIndex(), 1);
}

TEST_F(AttendanceWindowTest, HoursEmployerNarrowsTheOperatorPicker) {
  // Firm 30 has no seeded operator, so one is added to give the second employer somebody to offer.
  seed::Add(main(), seed::Operator{.id = 20, .company = 30, .surname = "VERDI", .name = "N", .kind = "ALTRO"});
  TfrmMainRisorseUmane w;
  auto* az = C<QComboBox>(&w, "cbAzienda");
  auto* op = C<QComboBox>(&w, "cbOperatore");
  auto items = [&] {
    QStringList out;
    for (int i = 0; i < op->count(); ++i) out << op->itemText(i);
    return out;
  };
  // NERI is offered although his employment has ended, as hours of past months may still be looked
  // up.
  const QStringList all = {"", "BIANCHI N", "NERI N", "ROSSI N", "VERDI N"};
  EXPECT_EQ(items(), all);
  struct Case {
    int azienda;
    bool employer;
    QStringList operators;
  };
  const Case cases[] = {{3, true, {"", "BIANCHI N", "NERI N", "ROSSI N"}},
                        {30, true, {"", "VERDI N"}},
                        {30, false, all},  // "where worked" leaves the picker whole
                        {0, true, all}};
  // The cases run on the same window, so each also shows that the narrowing of the one before is
  // undone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.azienda);
    C<QRadioButton>(&w, c.employer ? "rbDipendente" : "rbLavorato")->setChecked(true);
    az->setCurrentIndex(std::max(0, az->findData(c.azienda)));
    emit az->activated(az->currentIndex());
    EXPECT_EQ(items(), c.operators);
  }
  // The chosen operator stays while still offered; the reset offers everyone.
  C<QRadioButton>(&w, "rbDipendente")->setChecked(true);
  // ROSSI is chosen while he can be offered. Filling the picker again for company 3 keeps him by
  // id; for firm 30 he is missing and the choice falls back to the blank item.
  op->setCurrentIndex(op->findData(1));
  az->setCurrentIndex(az->findData(3));
  emit az->activated(az->currentIndex());
  EXPECT_EQ(op->currentData().toInt(), 1);
  az->setCurrentIndex(az->findData(30));
  emit az->activated(az->currentIndex());
  EXPECT_EQ(op->currentIndex(), 0);
  C<QToolButton>(&w, "imgResetInOut")->click();
  // Company and operator are both cleared, so the picker must offer everyone again, including
  // those the last company left out.
  EXPECT_EQ(items(), all);
}

// Gives each line of a card with a letter for its colour: G for an entry, R for an exit and "?"
// for a colour that is neither, so text and colour are compared in one go.
QStringList Lines(QTextEdit* mm) {
  QStringList out;
  for (QTextBlock b = mm->document()->begin(); b.isValid(); b = b.next()) {
    // A text edit keeps at least one block even when empty, and such a block has no fragment to
    // take a colour from.
    if (b.text().isEmpty()) continue;
    const QColor c = b.begin().fragment().charFormat().foreground().color();
    out << b.text() + (c == att::kEntryColour ? " G" : c == att::kExitColour ? " R" : " ?");
  }
  return out;
}

TEST_F(AttendanceWindowTest, Boards) {
  TfrmMainRisorseUmane w;
  QWidget* b = w.board();
  // The cards are placed by the width of the board, so it gets its size before they are built. At
  // 1500 there is room for both cards side by side.
  b->resize(1500, 600);
  w.Presenze();
  // The user's last event is the exit at 12 (12:10): one card only.
  EXPECT_EQ(b->findChild<QLabel*>("lbP_7"), nullptr);
  // Asserted rather than expected, since the next line reads the card's text.
  ASSERT_NE(b->findChild<QTextEdit*>("mmP_12"), nullptr);
  EXPECT_EQ(Lines(b->findChild<QTextEdit*>("mmP_12")), QStringList({"- SQUADRA UNO  (12:10) R"}));
  EXPECT_EQ(C<QLabel>(b, "lbP_12")->text(), "VIGNETO DELLA COLLIN");
  EXPECT_EQ(C<QLabel>(b, "lbP_12_PR")->text(), "PRESENZE");
  auto* img = C<QLabel>(b, "imgP_12");
  // The card begins at (5, 15): the title takes the first 18 pixels, the picture stands below it,
  // and the names stand to the right of the picture with the same top and height.
  EXPECT_EQ(img->geometry(), QRect(5, 33, 210, 180));
  EXPECT_EQ(C<QTextEdit>(b, "mmP_12")->geometry(), QRect(220, 33, 130, 180));

  // Changing the kind of board builds it at once. The user's entry at 7 now has a card of its own
  // beside the exit at 12.
  C<QRadioButton>(&w, "rbPassaggiLOC")->click();
  EXPECT_EQ(Lines(C<QTextEdit>(b, "mmP_7")), QStringList({"- SQUADRA UNO  (07:30) G"}));
  EXPECT_EQ(Lines(C<QTextEdit>(b, "mmP_12")), QStringList({"- SQUADRA UNO  (12:10) R"}));
  // The cards follow the board's order, so place 7 takes the first position and place 12 the next,
  // 350 pixels further on.
  EXPECT_EQ(C<QLabel>(b, "lbP_7")->pos(), QPoint(5, 15));
  EXPECT_EQ(C<QLabel>(b, "lbP_12")->pos(), QPoint(355, 15));
  EXPECT_EQ(C<QLabel>(b, "lbP_12_PR")->text(), "PASSAGGI");
  // Building again leaves one set of cards.
  w.Passaggi();
  EXPECT_EQ(b->findChildren<QTextEdit*>().size(), 2);
  // Each card has three labels: the title, the kind of board and the picture. Two cards make six;
  // more would mean that the earlier cards were not removed.
  EXPECT_EQ(b->findChildren<QLabel*>().size(), 6);

  // Contractors: users of kind 'AZIENDA' only.
  TfrmTerzisti t;
  t.board()->resize(1500, 600);
  t.Presenze();
  // The last clocking is the 09:00 exit. It has no work type, which keeps it out of the
  // contractors' list but not off the board.
  EXPECT_EQ(Lines(C<QTextEdit>(t.board(), "mmP_7")), QStringList({"- TERZO APP  (09:00) R"}));
  EXPECT_EQ(t.board()->findChildren<QTextEdit*>().size(), 1);

  // A day without clockings: the message and an empty board.
  C<QDateEdit>(&w, "dtpDataLOC")->setDate(kDay.addDays(1));
  msgs.clear();
  // The earlier cards must go even though there is nothing to replace them, or yesterday's people
  // would be read as present.
  w.Presenze();
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun Operatore Presente."}));
  EXPECT_TRUE(b->findChildren<QTextEdit*>().isEmpty());
}

}  // namespace
namespace {

// The screen is 1600 x 1000: the windows open within it and fit it, with every
// button and chart of every tab in view.
TEST_F(AttendanceWindowTest, WindowsFitA1600PixelScreenWithEveryControlInView) {
  // Both windows go through the same checks. The pointer is owned, so each is destroyed before the
  // next is built.
  for (bool employees : {true, false}) {
    std::unique_ptr<TfrmAttendance> w(employees ? static_cast<TfrmAttendance*>(new TfrmMainRisorseUmane)
                                                : static_cast<TfrmAttendance*>(new TfrmTerzisti));
    // A minimum size larger than the screen could not be reduced by the user, so it is checked
    // before the size the window opens with.
    EXPECT_LE(w->minimumSizeHint().width(), 1600) << employees;
    EXPECT_LE(w->minimumSizeHint().height(), 1000) << employees;
    // As it opens, before anyone resizes it.
    w->show();
    QApplication::processEvents();
    EXPECT_LE(w->width(), 1600) << employees;
    EXPECT_LE(w->height(), 1000) << employees;
    w->resize(1600, 1000);
    auto* tabs = w->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      // A page is laid out when it becomes current, so the positions are read only after switching
      // to it and letting the events run.
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      // A page with a larger minimum could push the window wider than the 1600 just given to it.
      EXPECT_LE(w->width(), 1600) << employees << " " << tabs->tabText(i).toStdString();
      QList<QWidget*> controls;
      for (QAbstractButton* b : tabs->widget(i)->findChildren<QAbstractButton*>()) controls << b;
      for (QChartView* c : tabs->widget(i)->findChildren<QChartView*>()) controls << c;
      for (QWidget* c : controls) {
        // Controls hidden on purpose, such as those of the other kind of window, have no place to
        // check.
        if (!c->isVisible()) continue;
        // The position is carried over to the window's own coordinates, because the controls sit
        // in nested containers and theirs are relative to the parent.
        const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << employees << " " << tabs->tabText(i).toStdString() << " "
                                           << c->objectName().toStdString();
      }
    }
  }
}

// 1304 € and a few hours on one euro axis: the hours' bar would not show.
TEST_F(AttendanceWindowTest, HoursTotalHasItsOwnAxisBesideTheEuroAmounts) {
  Exec(main(), "UPDATE ORE_OPERATORI SET COSTO_GG_ALL_TOT = 1304, RETRIBUZIONE_GG_ALL_TOT = 848,"
               " ORE_GIORNO_ALL_TOT_DT = '08:00' WHERE ID = 500");
  TfrmMainRisorseUmane w;
  // The totals are worked out again explicitly, so the chart read below is the one for the amounts
  // just written.
  w.calcolaTotMese();
  auto* view = C<QChartView>(&w, "dbcTotali");
  // Both maps are keyed by the label of the bar set. An axis that shows categories is passed over
  // by the cast, leaving the value axis each set is measured on, and a set's bars are added up
  // into one figure.
  QHash<QString, QValueAxis*> axisOf;
  QHash<QString, double> valueOf;
  for (QAbstractSeries* s : view->chart()->series())
    for (QBarSet* set : static_cast<QAbstractBarSeries*>(s)->barSets())
      for (QAbstractAxis* a : s->attachedAxes())
        if (auto* v = qobject_cast<QValueAxis*>(a)) {
          axisOf.insert(set->label(), v);
          for (int i = 0; i < set->count(); ++i) valueOf[set->label()] += set->at(i);
        }
  // Three labels: COSTO, RETRIBUZIONE and ORE. Fewer would mean that a set has no value axis.
  ASSERT_EQ(axisOf.keys().size(), 3);
  EXPECT_DOUBLE_EQ(valueOf["COSTO"], 1304);
  // The two amounts share one axis object, which keeps their bars comparable with each other; the
  // hours must be on a different one.
  EXPECT_EQ(axisOf["COSTO"], axisOf["RETRIBUZIONE"]);
  EXPECT_NE(axisOf["ORE"], axisOf["COSTO"]);
  // A bar that leaves the range of its axis would be cut, so each total must lie between the two
  // ends.
  for (const QString& name : axisOf.keys()) {
    EXPECT_LE(valueOf[name], axisOf[name]->max()) << name.toStdString();
    EXPECT_GE(valueOf[name], axisOf[name]->min()) << name.toStdString();
  }
  // Being on its own axis is not enough: the range has to suit the figure. More than a tenth of
  // the height is asked, whereas a few hours on an axis reaching 1304 would stay below a
  // hundredth.
  EXPECT_GT(valueOf["ORE"], (axisOf["ORE"]->max() - axisOf["ORE"]->min()) / 10) << "a bar that shows";
}

}  // namespace
