// The field work window and the planning window offscreen: planning, work
// types, planned-work deletion, places covered, prints, two accounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "CFP.h"
#include "DBReport.h"
#include "GanttChart.h"
#include "LavoData.h"
#include "LavoFixture.h"
#include "LavoRules.h"
#include "Messages.h"
#include "Modules.h"
#include "Operativita.h"
#include "OperativitaToday.h"
#include "ProgrammaRisorse.h"
#include "RegistriesQueries.h"
#include "Seed.h"
#include "SeedRows.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

void Choose(QComboBox* cb, const QString& text) {
  const int i = cb->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class LavoWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // The shared work-type query the editor works on.
    RegisterRegistriesQueries();
    CoreTest::SetUp();
    InsertLavoFixture(main());
    FixOperativitaToday(QDate(2026, 6, 20));
    // The prints read their templates from Reports/.
    cwd_ = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  }
  void TearDown() override {
    QDir::setCurrent(cwd_);
    FixOperativitaToday(QDate());
    CoreTest::TearDown();
  }
  QVariant Value(const QString& sql) { return Scalar(main(), sql); }
  QString cwd_;
  static lavo::PlanWork Plan(const QString& code, QDate from, QDate to, int op = 3) {
    lavo::PlanWork w;
    w.code = code;
    w.aziendaChe = w.aziendaDove = 1;
    w.tipoColtura = 3;
    w.tipoLavo = 110;
    w.operatore = op;
    w.from = from;
    w.to = to;
    w.poderi = {12};
    w.tuttiApz = "PARZIALE-1-2";
    w.nomePoderi = "NORD";
    return w;
  }
};

TEST_F(LavoWindowTest, PlanningWindowWritesThreeDaysAndMovesOn) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000011"}, {"DATA_ESEC_PREVISTA", "2026-01-01"}});
  TfrmProgrammaRisorse frm;
  frm.Start();
  QWidget* ui = &frm;
  EXPECT_EQ(ui->findChild<QLineEdit*>("eRaggruppamento")->text(), "L000012");
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "1");
  EXPECT_FALSE(ui->findChild<QWidget*>("gbAzCHE")->isVisibleTo(&frm));

  // Nothing chosen: every missing line, nothing written.
  msgs.dialogAnswers = {plat::mbOK};
  frm.btInserisciLavorazioneClick();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda che Esegue i Lavori"));
  EXPECT_TRUE(msgs.last().endsWith("- Operatore\r\n- Poderi dove Lavorare\r\n"));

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
  frm.datesClosed(false);
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "3");

  // No estate checked.
  msgs.clear();
  frm.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "NON hai INSERITO quali PODERI vuoi Lavorare");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100").toInt(), 1);

  ui->findChild<QRadioButton*>("rbPodereT")->click();
  EXPECT_EQ(ui->findChild<QLabel*>("lbSuperficie")->text(), "25.000");
  EXPECT_EQ(ui->findChild<QLabel*>("lbmFilari")->text(), "7.675");
  msgs.clear();
  frm.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000012\r\nInserimento Concluso");
  EXPECT_EQ(ui->findChild<QLabel*>("lbInfo")->text(), "LAVORAZIONE INSERITA");
  EXPECT_EQ(ui->findChild<QLineEdit*>("eRaggruppamento")->text(), "L000013");
  EXPECT_EQ(ui->findChild<QComboBox*>("cbAzCHE")->currentText(), "");
  EXPECT_EQ(ui->findChild<QComboBox*>("cbOperatore")->count(), 0);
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
  frm.datesClosed(false);
  EXPECT_EQ(msgs.last(), "Data incongruente");
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpDaData")->date(), QDate(2026, 6, 20));
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpAData")->date(), QDate(2026, 6, 20));
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "1");

  frm.btVediRisorseClick();
  EXPECT_EQ(msgs.last(), "AZIENDA CHE NON SELEZIONATA");
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "POTATURA");
  Choose(ui->findChild<QComboBox*>("cbAzCHE"), "UNO");
  frm.btVediRisorseClick();
  EXPECT_EQ(ui->findChild<QLabel*>("lbdbcInfo")->text(), "OPERATORI NON IMPIEGATI");
  EXPECT_FALSE(ui->findChild<GanttChart*>("dbc")->isVisibleTo(&frm));
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000001", QDate(2026, 6, 20), QDate(2026, 6, 21))), "");
  frm.btVediRisorseClick();
  EXPECT_EQ(ui->findChild<QLabel*>("lbdbcInfo")->text(), "...");
  EXPECT_TRUE(ui->findChild<GanttChart*>("dbc")->isVisibleTo(&frm));
  EXPECT_EQ(ui->findChild<GanttChart*>("dbc")->series(gantt::kOperatori).bars.size(), 2);
  // A double click on the executing company's group clears it and hides the resources.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(ui->findChild<QWidget*>("gbAzCHE"), &dbl);
  EXPECT_EQ(ui->findChild<QComboBox*>("cbAzCHE")->currentText(), "");
  EXPECT_FALSE(ui->findChild<QWidget*>("gbOperatore")->isVisibleTo(&frm));
}

TEST_F(LavoWindowTest, PlanningWindowChangesAGroup) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000006", QDate(2026, 6, 7), QDate(2026, 6, 7))), "");
  TfrmProgrammaRisorse frm;
  frm.frmSTATO = "MODIFICA";
  frm.setGroupCode("L000005");
  frm.Start();
  QWidget* ui = &frm;
  EXPECT_EQ(ui->findChild<QLineEdit*>("eGG")->text(), "5");
  EXPECT_EQ(ui->findChild<QComboBox*>("cbOperatore")->currentText(), "Mario ROS");
  ASSERT_EQ(ui->findChild<plat::CheckListBox*>("clbPoderi")->count(), 2);
  EXPECT_TRUE(ui->findChild<plat::CheckListBox*>("clbPoderi")->Checked(0));
  EXPECT_FALSE(ui->findChild<plat::CheckListBox*>("clbPoderi")->Checked(1));
  ui->findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 2));
  frm.datesClosed(false);
  frm.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000005\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000005'").toInt(), 2);
  // The code after the changed work is taken: the window moves to a free one.
  EXPECT_EQ(ui->findChild<QLineEdit*>("eRaggruppamento")->text(), "L000007");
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
  seed::Add(main(), seed::Plot{.id = 24, .account = 100, .code = "D", .name = "A24", .company = 1, .estate = 12,
      .place = 7, .cropType = 3, .area = 5000});
  const QVariantMap stored{{"RAGGRUPPAMENTO", "L000004"}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"DATA_INS", "2026-06-22"}, {"DATA_FINE", "2026-06-26"}, {"GG_PREV", 3}, {"TIPO_COLTURA", 3},
      {"TIPOLAVO", 110}, {"OPERATORI", 2}, {"OPERATORE_IDS", "0003,0004"}, {"TRATTRICE", 0}, {"TRATTRICE_IDS", ""},
      {"ATTREZZATURA", 0}, {"ATTREZZATURA_IDS", ""}, {"PODERI", 1}, {"PODERI_IDS", "0012"}, {"NOME_PODERI", "NORD"},
      {"TUTTI_APZ", "PARZIALE-1-2"}, {"LUOGHI", 1}, {"LUOGHI_IDS", "0007"}, {"APPEZZAMENTI", 1},
      {"APPEZZAMENTI_IDS", "0021"}, {"PRODOTTI", 1}, {"PRODOTTI_IDS", "0005"}, {"SUPERFICIE", 15000},
      {"LUNGHEZZA_FILARI", 4600}};
  using Changes = QMap<int, QVariantMap>;  // by row ID; an empty map: the row is gone
  const QVariantMap moreLand{{"PODERI", 2}, {"PODERI_IDS", "0012,0013"}, {"NOME_PODERI", "TUTTI I PODERI"},
      {"TUTTI_APZ", "TUTTI-2-2"}, {"LUOGHI", 2}, {"LUOGHI_IDS", "0007,0007"}, {"APPEZZAMENTI", 3},
      {"APPEZZAMENTI_IDS", "0021,0022,0024"}, {"SUPERFICIE", 30000}, {"LUNGHEZZA_FILARI", 9210}};
  const QVariantMap shorter{{"DATA_INS", "2026-06-24"}, {"DATA_FINE", "2026-06-25"}, {"GG_PREV", 2}};
  struct Case {
    const char* what;
    std::function<void(TfrmProgrammaRisorse&)> change;
    Changes changes;
  };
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
    other.db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM LAVORAZIONI_PROG ORDER BY ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QVariantMap r;
      for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i).toString());
      out.insert(q.value(rec.indexOf("ID")).toInt(), r);
    }
    other.db().commit();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "DELETE FROM LAVORAZIONI_PROG");
    for (int day = 0; day < 3; ++day) {
      QVariantMap r = stored;
      r.insert("ID", 41 + day);
      r.insert("DATA_ESEC_PREVISTA", QDate(2026, 6, 24).addDays(day));
      workseed::Planned(100, r);
    }
    workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-25"},
        {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
    const QMap<int, QVariantMap> before = rows();
    TfrmProgrammaRisorse frm;
    frm.frmSTATO = "MODIFICA";
    frm.setGroupCode("L000004");
    frm.Start();
    // The work's own days, the first operator of its two, its stored area.
    EXPECT_EQ(frm.findChild<QDateEdit*>("dtpDaData")->date(), QDate(2026, 6, 24));
    EXPECT_EQ(frm.findChild<QDateEdit*>("dtpAData")->date(), QDate(2026, 6, 26));
    EXPECT_EQ(frm.findChild<QLineEdit*>("eGG")->text(), "3");
    EXPECT_EQ(frm.findChild<QComboBox*>("cbOperatore")->currentText(), "Mario ROS");
    EXPECT_EQ(frm.findChild<QLabel*>("lbSuperficie")->text(), "15.000");
    c.change(frm);
    msgs.clear();
    frm.btInserisciLavorazioneClick();
    EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000004\r\nInserimento Concluso");
    QMap<int, QVariantMap> expected = before;
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
      if (it->isEmpty()) expected.remove(it.key());
      for (auto col = it->begin(); col != it->end(); ++col) expected[it.key()][col.key()] = col->toString();
    }
    const QMap<int, QVariantMap> after = rows();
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
  Exec(main(), "CREATE TRIGGER T_LP_FAULT FOR LAVORAZIONI_PROG BEFORE INSERT AS BEGIN"
               " IF (GEN_ID(S_LP_FAULT, 1) = 2) THEN EXCEPTION E_LP_FAULT; END");
  TfrmProgrammaRisorse frm;
  frm.frmSTATO = "MODIFICA";
  frm.setGroupCode("L000005");
  frm.Start();
  QWidget* ui = &frm;
  ui->findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2026, 6, 8));
  ui->findChild<QDateEdit*>("dtpAData")->setDate(QDate(2026, 6, 10));
  frm.datesClosed(false);
  msgs.clear();
  ui->findChild<QPushButton*>("btInserisciLavorazione")->click();
  EXPECT_TRUE(msgs.last().startsWith(lavo::kInsertError)) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("guasto simulato")) << msgs.last().toStdString();
  EXPECT_NE(ui->findChild<QLabel*>("lbInfo")->text(), "LAVORAZIONE INSERITA");

  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  EXPECT_EQ(Scalar(other, "SELECT LIST(EXTRACT(DAY FROM DATA_ESEC_PREVISTA), ',') FROM (SELECT DATA_ESEC_PREVISTA"
                          " FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO = 'L000005'"
                          " ORDER BY DATA_ESEC_PREVISTA)")
                .toString(),
            "1,2,3,4,5");
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE DATA_ESEC_PREVISTA >= '2026-06-08'").toInt(), 0);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 200").toInt(), 1);
  other.Disconnect();
}

// The hours editor opened from the done-work page gives no work's code to the
// hours typed there: the first done work's code is "L000001" too.
TEST_F(LavoWindowTest, HoursTypedFromTheDoneWorkPageBelongToNoWork) {
  TfrmOperativita frm;
  frm.Start();
  for (const char* icon : {"imgRisorseU", "imgTerzisti"}) {
    SCOPED_TRACE(icon);
    QString title, group = "?";
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      title = d->windowTitle();
      group = d->property("raggruppa").toString();
      d->reject();
    });
    frm.findChild<QToolButton*>(icon)->click();
    EXPECT_TRUE(title.startsWith("Inserimento Ore ")) << title.toStdString();
    EXPECT_EQ(group, "");
  }
}

TEST_F(LavoWindowTest, ResetInJanuaryStartsOnTheFirstOfDecember) {
  FixOperativitaToday(QDate(2026, 1, 10));
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  ui->findChild<QCheckBox*>("tsTuttiOReg")->setChecked(false);
  frm.ResetLavo();
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpDaDataLavo")->date(), QDate(2025, 12, 1));
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpADataLavo")->date(), QDate(2026, 1, 10));
  EXPECT_TRUE(ui->findChild<QCheckBox*>("tsTuttiOReg")->isChecked());
  EXPECT_EQ(ui->findChild<QLabel*>("lbTotLav")->text(), "....");
  frm.ResetLavoProg();
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpDaDataLavoProg")->date(), QDate(2026, 1, 1));
  EXPECT_EQ(ui->findChild<QDateEdit*>("dtpADataLavoProg")->date(), QDate(2026, 1, 25));
}

TEST_F(LavoWindowTest, ReservedWorkTypesAndColours) {
  seed::Add(main(), seed::WorkType{.id = 123, .account = 100, .code = "Z", .name = "AAA RISERVATO", .kind = "MANUALE",
      .tractor = "NO"});
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  EXPECT_EQ(ui->findChild<QTabWidget*>("pcLavorazioni")->currentWidget(), ui->findChild<QWidget*>("tsLavorazioni"));
  ui->findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(ui->findChild<QWidget*>("tsLavoProg"));
  EXPECT_EQ(ui->findChild<QLabel*>("pnl")->text(), "LAVORAZIONI PROGRAMMATE");
  ui->findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(ui->findChild<QWidget*>("tsLavorazioni"));
  EXPECT_EQ(ui->findChild<QLabel*>("pnl")->text(), "LAVORAZIONI");

  auto rowOf = [&](const QString& name) {
    for (int r = 0; r < ui->findChild<QTableWidget*>("dbgTipoLavo")->rowCount(); ++r)
      if (ui->findChild<QTableWidget*>("dbgTipoLavo")->item(r, 0)->text() == name) return r;
    return -1;
  };
  bool opened = false;
  SetModuleFactory("TfrmTipoLavo", [&](QWidget*) -> QDialog* {
    opened = true;
    return nullptr;
  });
  for (const QString& name : QStringList{"AAA RISERVATO", "CASSA"}) {
    ui->findChild<QTableWidget*>("dbgTipoLavo")->setCurrentCell(rowOf(name), 0);
    msgs.clear();
    emit ui->findChild<QTableWidget*>("dbgTipoLavo")->cellDoubleClicked(rowOf(name), 0);
    EXPECT_EQ(msgs.last(), "Tipo di Lavoro NON MODIFICABILE");
    ui->findChild<QToolButton*>("btTipoEdit")->click();
    ui->findChild<QToolButton*>("btTipoDelete")->click();
    EXPECT_EQ(msgs.texts().size(), 3) << name.toStdString();
  }
  EXPECT_FALSE(opened);
  SetModuleFactory("TfrmTipoLavo", nullptr);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TIPOLAVO WHERE ID IN (123, 950)").toInt(), 2);

  ui->findChild<QTableWidget*>("dbgTipoLavo")->setCurrentCell(rowOf("POTATURA"), 0);
  ui->findChild<QWidget*>("tsTipoLavo")->findChild<QToolButton*>("imgColore1")->click();  // brown
  EXPECT_EQ(Value("SELECT COLORE FROM TIPOLAVO WHERE ID = 110").toString(), "brown");
  EXPECT_EQ(ui->findChild<QTableWidget*>("dbgTipoLavo")->item(rowOf("POTATURA"), 10)->foreground().color(), QColor(139, 69, 19));
  ui->findChild<QWidget*>("tsTipoLavo")->findChild<QToolButton*>("imgColore10")->click();  // Null
  EXPECT_TRUE(Value("SELECT COLORE FROM TIPOLAVO WHERE ID = 110").isNull());

  // The kind filter keeps the types of that kind only, until it is changed again.
  auto* grid = ui->findChild<QTableWidget*>("dbgTipoLavo");
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "MECCANICA");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "TRATT");
  EXPECT_EQ(grid->item(0, 1)->foreground().color(), QColor(255, 255, 0));
  Choose(ui->findChild<QComboBox*>("cbTipoLavo"), "");
  EXPECT_EQ(grid->rowCount(), 6);  // account 200's type is not listed
}

// A colour the database refuses: its error is shown, the type keeps its colour
// for every other user, and the next colour is stored.
TEST_F(LavoWindowTest, ARefusedColourIsToldAndTheNextOneIsStored) {
  Exec(main(), "UPDATE TIPOLAVO SET COLORE = 'red' WHERE ID = 110");
  Exec(main(), "CREATE EXCEPTION E_GUASTO 'tipo bloccato'");
  Exec(main(), "CREATE TRIGGER T_GUASTO FOR TIPOLAVO BEFORE UPDATE AS BEGIN"
               " IF (NEW.COLORE = 'brown') THEN EXCEPTION E_GUASTO; END");
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto colour = [&] { return Scalar(other, "SELECT COLORE FROM TIPOLAVO WHERE ID = 110"); };
  TfrmOperativita frm;
  frm.Start();
  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") grid->setCurrentCell(r, 0);
  auto* colours = frm.findChild<QWidget*>("tsTipoLavo");
  colours->findChild<QToolButton*>("imgColore1")->click();  // brown
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("tipo bloccato")) << msgs.last().toStdString();
  EXPECT_EQ(colour().toString(), "red");

  msgs.clear();
  colours->findChild<QToolButton*>("imgColore10")->click();  // none
  EXPECT_TRUE(msgs.log.isEmpty()) << testsupport::Joined(msgs.texts());
  EXPECT_TRUE(colour().isNull());
  other.Disconnect();
}

// The palette is pictures of the marker colours, the caption kept as hint;
// a click on a picture still stores its colour on the chosen type only.
TEST_F(LavoWindowTest, ThePaletteShowsEachMarkerColourAndAClickStoresIt) {
  plat::DbConnection other{"lavo_palette"};
  testsupport::ConnectLocal(other, mainPath);
  TfrmOperativita frm;
  frm.show();
  auto* tabs = frm.findChild<QTabWidget*>("pcLavorazioni");
  tabs->setCurrentWidget(frm.findChild<QWidget*>("tsTipoLavo"));
  QApplication::processEvents();
  const struct {
    const char* hint;
    QColor centre;
  } palette[] = {{"black", QColor(0, 0, 0)},          {"brown", QColor(139, 69, 19)},
                 {"green", QColor(0, 128, 0)},        {"blue", QColor(0, 0, 255)},
                 {"purple", QColor(128, 0, 128)},     {"red", QColor(255, 0, 0)},
                 {"orange", QColor(255, 140, 0)},     {"yellow", QColor(255, 255, 0)},
                 {"white", QColor(255, 255, 255)},    {"gray", QColor(128, 128, 128)},
                 {"Null", QColor(200, 0, 0)}};  // the crossed-out swatch
  auto* page = frm.findChild<QWidget*>("tsTipoLavo");
  QToolButton* orange = nullptr;
  int seen = 0;
  for (QToolButton* b : page->findChildren<QToolButton*>()) {
    if (!b->objectName().startsWith("imgColore")) continue;
    ++seen;
    const auto* p = std::find_if(std::begin(palette), std::end(palette),
                                 [&](const auto& e) { return b->toolTip() == e.hint; });
    ASSERT_NE(p, std::end(palette)) << b->toolTip().toStdString();
    EXPECT_FALSE(b->icon().isNull()) << p->hint;
    EXPECT_EQ(b->accessibleName(), p->hint);
    const QImage shot = b->grab().toImage();
    const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_LE(qAbs(c.red() - p->centre.red()) + qAbs(c.green() - p->centre.green()) + qAbs(c.blue() - p->centre.blue()), 30)
        << p->hint << " shows " << c.name().toStdString();
    if (b->toolTip() == "orange") orange = b;
  }
  EXPECT_EQ(seen, 11);
  ASSERT_NE(orange, nullptr);

  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") grid->selectionModel()->setCurrentIndex(
        grid->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QPoint at = orange->rect().center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, orange->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(orange, &e);
  }
  EXPECT_EQ(Scalar(other, "SELECT COLORE FROM TIPOLAVO WHERE ID = 110").toString(), "orange");
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM TIPOLAVO WHERE COLORE IS NOT NULL").toInt(), 1);
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") {
      EXPECT_EQ(grid->item(r, 10)->foreground().color(), QColor(255, 140, 0));
    }
  EXPECT_TRUE(msgs.texts().isEmpty()) << testsupport::Joined(msgs.texts());
  other.Disconnect();
}

// "Elimina" of the work types: the registries' rule and deletion, so a type
// that hours or planned work name stays, and a free one goes with its files.
TEST_F(LavoWindowTest, AWorkTypeInUseIsNotDeleted) {
  plat::DbConnection other{"lavo_other"};
  testsupport::ConnectLocal(other, mainPath);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 3}, {"TIPOLAVO", 110}});
  workseed::Planned(200, {{"ID", 2}, {"TIPOLAVO", 111}});
  seed::Add(main(), seed::Attachment{.id = 5, .account = 100, .company = 0, .table = "TIPOLAVO", .record = 111});
  seed::AddAlert(main(), 100, {{"ID", 6}, {"ID_DOCUMENTO", 5}});
  TfrmOperativita frm;
  frm.Start();
  frm.findChild<QTabWidget*>("pcLavorazioni")->setCurrentWidget(frm.findChild<QWidget*>("tsTipoLavo"));
  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &press);
  };
  // With the arrow keys, as a user moves in the list.
  auto select = [&](const QString& name) {
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    for (int i = 0; i < grid->rowCount() && grid->item(grid->currentRow(), 0)->text() != name; ++i) key(Qt::Key_Down);
    ASSERT_EQ(grid->item(grid->currentRow(), 0)->text(), name);
  };
  auto seen = [&](const QString& sql) { return Scalar(other, sql).toInt(); };
  select("POTATURA");
  msgs.clear();
  frm.findChild<QToolButton*>("btTipoDelete")->click();
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  EXPECT_EQ(seen("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 110"), 1);

  // Planned work of account 200 does not hold a type of account 100.
  select("FUORI REG");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  frm.findChild<QToolButton*>("btTipoDelete")->click();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.texts()[0].startsWith("Cancellando \r\nIL TIPO LAVORAZIONE FUORI REG"));
  EXPECT_EQ(seen("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 111"), 0);
  EXPECT_EQ(seen("SELECT COUNT(*) FROM DOCUMENTI WHERE ID = 5") + seen("SELECT COUNT(*) FROM ALERT WHERE ID = 6"), 0);
  EXPECT_EQ(seen("SELECT COUNT(*) FROM TIPOLAVO"), 5);
  for (int r = 0; r < grid->rowCount(); ++r) EXPECT_NE(grid->item(r, 0)->text(), "FUORI REG");
  other.Disconnect();
}

TEST_F(LavoWindowTest, WorkTypeEditorOpensOnTheChosenType) {
  int seenId = -1;
  bool inserting = false;
  // The editor as the registries register it, stood in for: it edits the shared query's row.
  SetModuleFactory("TfrmTipoLavo", [&](QWidget* owner) -> QDialog* {
    plat::DbQuery& q = MDBData->Q("SQLTipoLavo");
    inserting = q.state() == plat::DbQuery::dsInsert;
    seenId = inserting ? 0 : q.FieldByName("ID").asInteger();
    if (!inserting) q.FieldByName("COLORE").setValue("red");
    auto* d = new QDialog(owner);
    QTimer::singleShot(0, d, &QDialog::accept);
    return d;
  });
  TfrmOperativita frm;
  frm.Start();
  auto* grid = frm.findChild<QTableWidget*>("dbgTipoLavo");
  int row = -1;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "POTATURA") row = r;
  ASSERT_GE(row, 0);
  grid->setCurrentCell(row, 0);
  emit grid->cellDoubleClicked(row, 0);
  EXPECT_EQ(seenId, 110);
  EXPECT_EQ(Value("SELECT COLORE FROM TIPOLAVO WHERE ID = 110").toString(), "red");
  frm.findChild<QToolButton*>("btTipoInsert")->click();
  EXPECT_TRUE(inserting);
  SetModuleFactory("TfrmTipoLavo", nullptr);
}

TEST_F(LavoWindowTest, PlannedDeleteAndPlacesCovered) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000005", QDate(2026, 6, 1), QDate(2026, 6, 5))), "");
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-06-02"},
      {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  ASSERT_EQ(frm.planLines().size(), 1);
  ASSERT_EQ(ui->findChild<QTableWidget*>("dbgLavoProg")->item(0, 0)->data(Qt::UserRole).toInt(), 6);
  ui->findChild<QTableWidget*>("dbgLavoProg")->setCurrentCell(0, 1);

  frm.visualizzaInclusiEsclusi("ESCLUSI");
  EXPECT_EQ(ui->findChild<QTextEdit*>("reLavoProg")->toPlainText(), "PODERI  ESCLUSI\n\n  - SUD\n  - EST");
  ui->findChild<QRadioButton*>("rbLuoghi")->setChecked(true);
  frm.visualizzaInclusiEsclusi("INCLUSI");
  EXPECT_EQ(ui->findChild<QTextEdit*>("reLavoProg")->toPlainText(), "LUOGHI  INCLUSI\n\n  - CASCINA");

  msgs.dialogAnswers = {plat::mbNo};
  ui->findChild<QToolButton*>("btProgDelete")->click();
  EXPECT_TRUE(msgs.last().startsWith("SEI SICURO DI VOLER CANCELLARE\r\nLE LAVORAZIONI PROGRAMMATE"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100").toInt(), 5);
  msgs.dialogAnswers = {plat::mbYes};
  ui->findChild<QToolButton*>("btProgDelete")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 200").toInt(), 1);
  EXPECT_TRUE(frm.planLines().isEmpty());
}

// Dates across months and amounts of different lengths: a title click orders them by value, either way.
TEST_F(LavoWindowTest, DoneWorkSortsByDateAndAmountOnATitleClick) {
  const struct {
    int id;
    const char* day;
    double cost;
  } hours[] = {{1, "2026-06-02", 300}, {2, "2026-05-11", 34}, {3, "2026-06-01", 1250}, {4, "2026-05-30", 9.5}};
  // Day amounts with no rate, which the hours' writer would price to null.
  for (const auto& h : hours)
    Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO,"
                 " LUOGHI_IDS, COSTO_GG_ALL_TOT) VALUES (?, 100, 3, ?, 1, 1, 110, '0007', ?)",
         {h.id, QDate::fromString(h.day, Qt::ISODate), h.cost});
  TfrmOperativita frm;
  frm.resize(1400, 900);
  frm.show();
  frm.Start();
  auto* g = frm.findChild<QTableWidget*>("dbgLavo");
  ASSERT_EQ(g->rowCount(), 4);
  QHeaderView* h = g->horizontalHeader();
  auto click = [&](int col) {
    const QPoint at(h->sectionViewportPosition(col) + 5, h->height() / 2);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, h->viewport()->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(h->viewport(), &e);
    }
  };
  const QLocale it(QLocale::Italian, QLocale::Italy);
  const struct {
    int col;
    std::function<double(const QString&)> value;
  } columns[] = {{0, [](const QString& t) { return double(QDate::fromString(t, "dd/MM/yyyy").toJulianDay()); }},
                 {6, [&](const QString& t) { return it.toDouble(t); }}};
  for (const auto& c : columns) {
    for (int twice = 0; twice < 2; ++twice) {
      click(c.col);
      ASSERT_EQ(h->sortIndicatorSection(), c.col);
      const bool up = h->sortIndicatorOrder() == Qt::AscendingOrder;
      QStringList shown;
      for (int r = 0; r < g->rowCount(); ++r) shown << g->item(r, c.col)->text();
      for (int r = 1; r < shown.size(); ++r)
        EXPECT_TRUE(up ? c.value(shown[r - 1]) < c.value(shown[r]) : c.value(shown[r - 1]) > c.value(shown[r]))
            << c.col << ": " << shown.join(" | ").toStdString();
    }
  }
}

TEST_F(LavoWindowTest, RegisterPrint) {
  // Place 7 has 25 000 m² of vines; place 8 only 80 m².
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 80 WHERE ID = 23");
  auto hours = [&](int id, int tipo, const QString& day, const QString& place) {
    workseed::Hours(100, {{"ID", id}, {"OPERATORE", 3}, {"DATA", day}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
        {"TIPOLAVO", tipo}, {"LUOGHI_IDS", place}, {"COSTO_GG_ALL_TOT", 10}});
  };
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  msgs.dialogAnswers = {plat::mbOK};
  frm.RegistroLavorazioni1Click(dir.filePath("none.pdf"));
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, per Stampare \r\nil REGISTRO LAVORAZIONI è necessario: "));
  EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
  EXPECT_TRUE(ui->findChild<QCheckBox*>("tsTuttiOReg")->isChecked());

  Choose(ui->findChild<QComboBox*>("cbAziendaDOVELav"), "UNO");
  frm.RegistroLavorazioni1Click(dir.filePath("empty.pdf"));
  EXPECT_EQ(msgs.last(), "Nessun Record Rilevato");
  EXPECT_FALSE(ui->findChild<QCheckBox*>("tsTuttiOReg")->isChecked());
  EXPECT_EQ(ui->findChild<QCheckBox*>("tsTuttiOReg")->text(), "Registo");

  hours(1, 110, "2026-06-18", "0007");
  hours(2, 111, "2026-06-17", "0007");  // not in the register
  hours(3, 110, "2026-06-16", "0008");  // place with too few vines
  workseed::Hours(200, {{"ID", 99}, {"OPERATORE", 93}, {"DATA", "2026-06-15"}, {"AZIENDA", 1},
      {"AZIENDA_CHE_ESEGUE", 1}, {"TIPOLAVO", 210}, {"LUOGHI_IDS", "0007"}});
  ui->findChild<QCheckBox*>("tsTuttiOReg")->setChecked(true);
  ui->findChild<QCheckBox*>("tsTuttiOReg")->setChecked(false);
  ASSERT_EQ(frm.doneLines().size(), 2);
  const QString pdf = dir.filePath("registro.pdf");
  msgs.clear();
  frm.RegistroLavorazioni1Click(pdf);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("POTATURA")) << text.toStdString();
  EXPECT_TRUE(text.contains("18/06/2026"));
  EXPECT_FALSE(text.contains("FUORI REG"));
  EXPECT_FALSE(text.contains("16/06/2026"));
  EXPECT_FALSE(text.contains("15/06/2026"));
  EXPECT_FALSE(text.contains("COL\n"));
}

TEST_F(LavoWindowTest, PlannedPrintsPerCompanyAndPerEmployee) {
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000001", QDate(2026, 6, 1), QDate(2026, 6, 4), 4)), "");
  ASSERT_EQ(lavo::SavePlannedWork(Plan("L000002", QDate(2026, 6, 2), QDate(2026, 6, 2), 7)), "");
  workseed::Planned(200, {{"ID", 900}, {"RAGGRUPPAMENTO", "L000001"}, {"DATA_ESEC_PREVISTA", "2026-06-02"},
      {"AZIENDA", 9}, {"AZIENDA_CHE_ESEGUE", 9}, {"TIPOLAVO", 210}, {"OPERATORE_IDS", "0093"}});
  TfrmOperativita frm;
  frm.Start();
  QWidget* ui = &frm;
  ui->findChild<QDateEdit*>("dtpDaDataLavoProg")->setDate(QDate(2026, 6, 1));
  ui->findChild<QDateEdit*>("dtpADataLavoProg")->setDate(QDate(2026, 6, 30));
  const QString az = dir.filePath("az.pdf"), dip = dir.filePath("dip.pdf");
  frm.StampaLavorazione("PER AZIENDA", az);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  const QString t = PdfText(az);
  EXPECT_EQ(t.count("LUCA BIANCHI"), 4) << t.toStdString();
  EXPECT_EQ(t.count("ANNA VERDI"), 1);
  EXPECT_FALSE(t.contains("UGO"));
  frm.StampaLavorazione("PER DIPENDENTE", dip);
  const QString d = PdfText(dip);
  // The lines are the report module's, one per day, of this account only.
  plat::DbQuery& lines = MDBReport->Q("SQLLavorazioni");
  QStringList names;
  for (lines.First(); !lines.Eof(); lines.Next()) names << lines.FieldByName("NOME_OPERATORE").asString();
  EXPECT_EQ(names, QStringList({"ANNA VERDI", "LUCA BIANCHI", "LUCA BIANCHI", "LUCA BIANCHI", "LUCA BIANCHI"}));
  EXPECT_EQ(MDBReport->report("ppLavorazioni").Pipelines().value("dbpLavorazioni"), &lines);
  EXPECT_EQ(TemplateFilename, "LavorazioniProgDIP.rtm");
  // The planned page's company boxes restrict the prints.
  Choose(ui->findChild<QComboBox*>("cbAziendaCHE_PR"), "0002-DUE");
  const QString none = dir.filePath("none.pdf");
  frm.StampaLavorazione("PER AZIENDA", none);
  EXPECT_FALSE(PdfText(none).contains("BIANCHI"));
  // Anna before Luca: by operator name.
  EXPECT_LT(d.indexOf("ANNA VERDI"), d.indexOf("LUCA BIANCHI")) << d.toStdString();
  EXPECT_LT(d.lastIndexOf("ANNA VERDI"), d.indexOf("LUCA BIANCHI"));
}

}  // namespace
