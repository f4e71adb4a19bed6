// The planning window offscreen: days written, dates and the booked chart,
// a group changed keeping what the change does not touch, a failed change.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "GanttChart.h"
#include "LavoData.h"
#include "LavoRules.h"
#include "LavoWindowFixture.h"
#include "Messages.h"
#include "ProgrammaRisorse.h"
#include "Seed.h"
#include "SeedRows.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace lavo_window_test {

// One work is carried from an empty form to its stored rows. The seeded L000011 makes the window
// propose L000012, and it is also the single row that the later count expects while nothing has
// been saved.
TEST_F(LavoWindowTest, PlanningWindowWritesThreeDaysAndMovesOn) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000011"}, {"DATA_ESEC_PREVISTA", "2026-01-01"}});
  TfrmProgrammaRisorse frm;
  frm.Start();
  QWidget* ui = &frm;
  EXPECT_EQ(ui->findChild<QLineEdit*>("eRaggruppamento")->text(), "L000012");
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "1");
  // isVisibleTo asks whether the group would show if the window did, so the check does not depend
  // on the window being on screen.
  EXPECT_FALSE(ui->findChild<QWidget*>("gbAzCHE")->isVisibleTo(&frm));

  // Nothing chosen: every missing line, nothing written.
  msgs.dialogAnswers = {plat::mbOK};
  frm.btInserisciLavorazioneClick();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda che Esegue i Lavori"));
  EXPECT_TRUE(msgs.last().endsWith("- Operatore\r\n- Poderi dove Lavorare\r\n"));

  // The choices follow the order of the form: the type of work reveals the executing company's
  // group, and the operators are counted once that company is set.
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "POTATURA");
  EXPECT_TRUE(ui->findChild<QWidget*>("gbAzCHE")->isVisibleTo(&frm));
  Choose(ui->findChild<QComboBox*>("cbAzCHE"), "UNO");
  EXPECT_EQ(ui->findChild<QLabel*>("lbOperatori")->text(), "3 OPERATORE DISPONIBILI");
  Choose(ui->findChild<QComboBox*>("cbOperatore"), "Mario ROS");
  Choose(ui->findChild<QComboBox*>("cbAzDOVE"), "UNO");
  Choose(ui->findChild<QComboBox*>("cbColtura"), "VITE");
  ASSERT_EQ(ui->findChild<plat::CheckListBox*>("clbPoderi")->count(), 2);  // the estates with vines
  ui->findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2026, 6, 10));
  ui->findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 12));
  // datesClosed is called here after both dates are set and works out the days with both ends
  // included: 10, 11 and 12 June give 3.
  frm.datesClosed(false);
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "3");

  // No estate checked.
  msgs.clear();
  frm.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "NON hai INSERITO quali PODERI vuoi Lavorare");
  // The one row is the seeded L000011, so neither of the two refused attempts wrote anything.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100").toInt(), 1);

  // click() emits the button's clicked signal, which setChecked would not. The labels show totals
  // with a dot for thousands: 25.000 here is the 25000 stored in SUPERFICIE below.
  ui->findChild<QRadioButton*>("rbPodereT")->click();
  EXPECT_EQ(ui->findChild<QLabel*>("lbSuperficie")->text(), "25.000");
  EXPECT_EQ(ui->findChild<QLabel*>("lbmFilari")->text(), "7.675");
  msgs.clear();
  frm.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000012\r\nInserimento Concluso");
  EXPECT_EQ(ui->findChild<QLabel*>("lbInfo")->text(), "LAVORAZIONE INSERITA");
  // After a save the window is ready for the next work: a new code is proposed, the executing
  // company is cleared and the operators' list is empty.
  EXPECT_EQ(ui->findChild<QLineEdit*>("eRaggruppamento")->text(), "L000013");
  EXPECT_EQ(ui->findChild<QComboBox*>("cbAzCHE")->currentText(), "");
  EXPECT_EQ(ui->findChild<QComboBox*>("cbOperatore")->count(), 0);
  // There is one row per day, and each carries the totals of the whole work. All the conditions
  // sit in one WHERE, so a count of 3 means that no day differs in any of them.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000012' AND GG_PREV = 3"
                  " AND TUTTI_APZ = 'TUTTI-2-2' AND NOME_PODERI = 'TUTTI I PODERI' AND SUPERFICIE = 25000"
                  " AND LUNGHEZZA_FILARI = 7675").toInt(),
            3);
}

TEST_F(LavoWindowTest, PlanningWindowDatesAndBookedChart) {
  TfrmProgrammaRisorse frm;
  frm.Start();
  QWidget* ui = &frm;
  ui->findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2026, 6, 15));
  ui->findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 12));
  // The first day, 15 June, is after the last, 12 June. Neither typed date is kept: both become 20
  // June and the count goes back to one day.
  frm.datesClosed(false);
  EXPECT_EQ(msgs.last(), "Data incongruente");
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpDaData")->date(), QDate(2026, 6, 20));
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpAData")->date(), QDate(2026, 6, 20));
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "1");

  frm.btVediRisorseClick();
  EXPECT_EQ(msgs.last(), "AZIENDA CHE NON SELEZIONATA");
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "POTATURA");
  Choose(ui->findChild<QComboBox*>("cbAzCHE"), "UNO");
  // The company now passes the check that stopped the first click, but no work is planned yet, so
  // a label takes the place of the chart.
  frm.btVediRisorseClick();
  EXPECT_EQ(ui->findChild<QLabel*>("lbdbcInfo")->text(), "OPERATORI NON IMPIEGATI");
  EXPECT_FALSE(ui->findChild<GanttChart*>("dbc")->isVisibleTo(&frm));
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000001", QDate(2026, 6, 20), QDate(2026, 6, 21))), "");
  // The chart is asked for again after the save so that it takes in the new work, whose two days,
  // 20 and 21 June, show as two bars.
  frm.btVediRisorseClick();
  EXPECT_EQ(ui->findChild<QLabel*>("lbdbcInfo")->text(), "...");
  EXPECT_TRUE(ui->findChild<GanttChart*>("dbc")->isVisibleTo(&frm));
  EXPECT_EQ(ui->findChild<GanttChart*>("dbc")->series(gantt::kOperatori).bars.size(), 2);
  // A double click on the executing company's group clears it and hides the resources.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  // sendEvent delivers the double click before it returns, so its effects can be checked on the
  // next lines without running an event loop.
  QApplication::sendEvent(ui->findChild<QWidget*>("gbAzCHE"), &dbl);
  EXPECT_EQ(ui->findChild<QComboBox*>("cbAzCHE")->currentText(), "");
  EXPECT_FALSE(ui->findChild<QWidget*>("gbOperatore")->isVisibleTo(&frm));
}

TEST_F(LavoWindowTest, PlanningWindowChangesAGroup) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000006", QDate(2026, 6, 7), QDate(2026, 6, 7))), "");
  TfrmProgrammaRisorse frm;
  // The state and the group code are set before Start, which loads the stored work into the form.
  frm.frmSTATO = "MODIFICA";
  frm.setGroupCode("L000005");
  frm.Start();
  QWidget* ui = &frm;
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "5");
  EXPECT_EQ(ui->findChild<QComboBox*>("cbOperatore")->currentText(), "Mario ROS");
  ASSERT_EQ(ui->findChild<plat::CheckListBox*>("clbPoderi")->count(), 2);
  EXPECT_TRUE(ui->findChild<plat::CheckListBox*>("clbPoderi")->Checked(0));
  EXPECT_FALSE(ui->findChild<plat::CheckListBox*>("clbPoderi")->Checked(1));
  // Bringing the last day from 5 to 2 June leaves days 1 and 2, so three of the five stored rows
  // must go.
  ui->findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 2));
  frm.datesClosed(false);
  frm.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000005\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000005'").toInt(), 2);
  // The code after the changed work is taken: the window moves to a free one.
  EXPECT_EQ(ui->findChild<QLineEdit*>("eRaggruppamento")->text(), "L000007");
  // L000006 still has its single row: moving on from L000005 must not take over a code already in
  // use.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000006'").toInt(), 1);

  TfrmProgrammaRisorse missing;
  missing.frmSTATO = "MODIFICA";
  missing.setGroupCode("L000099");
  missing.Start();
  EXPECT_EQ(msgs.last(), "Lavorazione NON Trovata");
}

// A planned work another writer left (entered two days before its first day,
// on one of its estate's two plots, for two operators, with a product) opened
// in the planning window: a change writes what it changes and every other
// column of every day stays as stored, each day in its own row; read from a
// second connection, account 200's row under the same code untouched.
TEST_F(LavoWindowTest, APlannedWorkKeepsWhatItsChangeDoesNotTouch) {
  // This plot lies in estate 12 but not in the stored work, which lists plot 21 alone. It tells a
  // work that keeps its own plots from one refilled with all those of its estate.
  seed::Add(main(), seed::Plot{.id = 24, .account = 100, .code = "D", .name = "A24", .company = 1, .estate = 12,
      .place = 7, .cropType = 3, .area = 5000});
  // The stored row length is deliberately telling: 4600 is not what the ratio in moreLand gives
  // (9210 / 30000 = 0.307, so 15000 would give 4605). A save that recalculated it for a mere note
  // would show up as a difference.
  const QVariantMap stored{{"RAGGRUPPAMENTO", "L000004"}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"DATA_INS", "2026-06-22"}, {"DATA_FINE", "2026-06-26"}, {"GG_PREV", 3}, {"TIPO_COLTURA", 3},
      {"TIPOLAVO", 110}, {"OPERATORI", 2}, {"OPERATORE_IDS", "0003,0004"}, {"TRATTRICE", 0}, {"TRATTRICE_IDS", ""},
      {"ATTREZZATURA", 0}, {"ATTREZZATURA_IDS", ""}, {"PODERI", 1}, {"PODERI_IDS", "0012"}, {"NOME_PODERI", "NORD"},
      {"TUTTI_APZ", "PARZIALE-1-2"}, {"LUOGHI", 1}, {"LUOGHI_IDS", "0007"}, {"APPEZZAMENTI", 1},
      {"APPEZZAMENTI_IDS", "0021"}, {"PRODOTTI", 1}, {"PRODOTTI_IDS", "0005"}, {"SUPERFICIE", 15000},
      {"LUNGHEZZA_FILARI", 4600}};
  using Changes = QMap<int, QVariantMap>;  // by row ID; an empty map: the row is gone
  // TUTTI-2-2 agrees with the two estates, not with the three plots. The place list keeps its
  // duplicate, 0007 twice for a count of 2. Operators and products are absent here, so they must
  // stay as stored.
  const QVariantMap moreLand{{"PODERI", 2}, {"PODERI_IDS", "0012,0013"}, {"NOME_PODERI", "TUTTI I PODERI"},
      {"TUTTI_APZ", "TUTTI-2-2"}, {"LUOGHI", 2}, {"LUOGHI_IDS", "0007,0007"}, {"APPEZZAMENTI", 3},
      {"APPEZZAMENTI_IDS", "0021,0022,0024"}, {"SUPERFICIE", 30000}, {"LUNGHEZZA_FILARI", 9210}};
  // Changing the dates also moves DATA_INS from 22 June to the work's first day, 24 June; the
  // cases that leave the dates alone must keep the 22nd.
  const QVariantMap shorter{{"DATA_INS", "2026-06-24"}, {"DATA_FINE", "2026-06-25"}, {"GG_PREV", 2}};
  struct Case {
    const char* what;
    std::function<void(TfrmProgrammaRisorse&)> change;
    Changes changes;
  };
  // The case that changes nothing still presses the save button: it must report success and leave
  // all the rows equal.
  const Case cases[] = {
      {"only the note",
       [](TfrmProgrammaRisorse& f) { f.findChild<QLineEdit*>("eNote")->setText("DA RIVEDERE"); },
       {{41, {{"NOTE", "DA RIVEDERE"}}}, {42, {{"NOTE", "DA RIVEDERE"}}}, {43, {{"NOTE", "DA RIVEDERE"}}}}},
      {"nothing", [](TfrmProgrammaRisorse&) {}, {}},
      {"the other estate checked too",
       [](TfrmProgrammaRisorse& f) { f.findChild<plat::CheckListBox*>("clbPoderi")->setChecked(1, true); },
       {{41, moreLand}, {42, moreLand}, {43, moreLand}}},
      {"one day less",
       [](TfrmProgrammaRisorse& f) {
         f.findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 25));
         f.datesClosed(false);
       },
       {{41, shorter}, {42, shorter}, {43, {}}}},
  };
  plat::DbConnection other("lavo_window_other");
  testsupport::ConnectLocal(other, mainPath);
  auto rows = [&] {
    QMap<int, QVariantMap> out;
    QSqlQuery q(other.db());
    // Each read has its own transaction, closed by the commit below, so a later call does not go
    // on reading within an earlier one.
    other.db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM LAVORAZIONI_PROG ORDER BY ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QVariantMap r;
      // Values are compared as text, and a NULL becomes an empty string, so this comparison does
      // not tell NULL from empty text.
      for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i).toString());
      out.insert(q.value(rec.indexOf("ID")).toInt(), r);
    }
    other.db().commit();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both accounts' rows are cleared and seeded again, so no case starts from what the previous
    // one saved.
    Exec(main(), "DELETE FROM LAVORAZIONI_PROG");
    for (int day = 0; day < 3; ++day) {
      QVariantMap r = stored;
      // Row 41 is 24 June, 42 is the 25th and 43 the 26th, which is why the case with one day less
      // loses row 43.
      r.insert("ID", 41 + day);
      r.insert("DATA_ESEC_PREVISTA", QDate(2026, 6, 24).addDays(day));
      workseed::Planned(100, r);
    }
    workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-25"},
        {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
    // Taken before the window opens, so a write made by merely loading the work would be noticed
    // too. It includes account 200's row, which no case changes.
    const QMap<int, QVariantMap> before = rows();
    TfrmProgrammaRisorse frm;
    frm.frmSTATO = "MODIFICA";
    frm.setGroupCode("L000004");
    frm.Start();
    // The work's own days, the first operator of its two, its stored area.
    EXPECT_EQ(frm.findChild<QDateEdit*>("dtpDaData")->date(), QDate(2026, 6, 24));
    EXPECT_EQ(frm.findChild<QDateEdit*>("dtpAData")->date(), QDate(2026, 6, 26));
    EXPECT_EQ(frm.findChild<QLineEdit*>("eGG")->text(), "3");
    // The box shows one operator while the row holds 0003,0004; saving must not cut the stored
    // list down to the one shown.
    EXPECT_EQ(frm.findChild<QComboBox*>("cbOperatore")->currentText(), "Mario ROS");
    EXPECT_EQ(frm.findChild<QLabel*>("lbSuperficie")->text(), "15.000");
    c.change(frm);
    msgs.clear();
    frm.btInserisciLavorazioneClick();
    EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000004\r\nInserimento Concluso");
    QMap<int, QVariantMap> expected = before;
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
      // An empty map drops the row from the expected ones, and the column loop below then has
      // nothing to walk through.
      if (it->isEmpty()) expected.remove(it.key());
      for (auto col = it->begin(); col != it->end(); ++col) expected[it.key()][col.key()] = col->toString();
    }
    const QMap<int, QVariantMap> after = rows();
    // The keys are compared first because the loops below walk the expected rows only and would
    // miss an extra one.
    EXPECT_EQ(after.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
      for (auto col = it->begin(); col != it->end(); ++col)
        EXPECT_EQ(after.value(it.key()).value(col.key()).toString(), col->toString()) << it.key() << " " << col.key().toStdString();
  }
  other.Disconnect();
}

// A change of a planned work that fails on one of its days: the window says
// so, and every user still sees the group's old days and nothing new.
TEST_F(LavoWindowTest, AChangeFailingOnADayKeepsTheOldDays) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-06-02"}});
  Exec(main(), "CREATE EXCEPTION E_LP_FAULT 'guasto simulato'");
  Exec(main(), "CREATE SEQUENCE S_LP_FAULT");
  // The trigger lets the first insert through and fails the second, when the sequence reaches 2.
  // It is created after the seeding, whose inserts would otherwise be counted. Firebird sequences
  // are not rolled back, so the count does not start again after the failure.
  Exec(main(), "CREATE TRIGGER T_LP_FAULT FOR LAVORAZIONI_PROG BEFORE INSERT AS BEGIN"
               " IF (GEN_ID(S_LP_FAULT, 1) = 2) THEN EXCEPTION E_LP_FAULT; END");
  TfrmProgrammaRisorse frm;
  frm.frmSTATO = "MODIFICA";
  frm.setGroupCode("L000005");
  frm.Start();
  QWidget* ui = &frm;
  // The new days, 8 to 10 June, do not overlap the old 1 to 5, so any row from the 8th onwards can
  // only come from the failed change.
  ui->findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2026, 6, 8));
  ui->findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 10));
  frm.datesClosed(false);
  msgs.clear();
  // The real button is clicked here, so its connection to the save is tested as well.
  ui->findChild<QPushButton*>("btInserisciLavorazione")->click();
  EXPECT_TRUE(msgs.last().startsWith(lavo::kInsertError)) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("guasto simulato")) << msgs.last().toStdString();
  EXPECT_NE(ui->findChild<QLabel*>("lbInfo")->text(), "LAVORAZIONE INSERITA");

  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // One text shows both missing and extra days. Without the account filter, account 200's row of 2
  // June under the same code would make it 1,2,2,3,4,5.
  EXPECT_EQ(Scalar(other, "SELECT LIST(EXTRACT(DAY FROM DATA_ESEC_PREVISTA), ',') FROM (SELECT DATA_ESEC_PREVISTA"
                          " FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO = 'L000005'"
                          " ORDER BY DATA_ESEC_PREVISTA)")
                .toString(),
            "1,2,3,4,5");
  // Neither account nor code is filtered, so a new day left under any of them would be counted.
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE DATA_ESEC_PREVISTA >= '2026-06-08'").toInt(), 0);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 200").toInt(), 1);
  other.Disconnect();
}

}  // namespace lavo_window_test
