// The hours editor offscreen on a copied template: entry, list, totals,
// in-list correction, deletion, window keys, two accounts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQuery>
#include <functional>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "CFP.h"
#include "LockWait.h"
#include "Messages.h"
#include "Modules.h"
#include "OreData.h"
#include "OreOpener.h"
#include "OreOperatore.h"
#include "OreRules.h"
#include "Options.h"
#include "PaintCheck.h"
#include "RegisterWork.h"
#include "Seed.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

class OreWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;  // ids of account 200 differ
      seed::Add(main(), seed::Company{.id = 3 + o, .account = acc, .code = "A", .name = "CASA", .shortName = "CASA",
          .kind = "PROPRIA"});
      seed::Add(main(), seed::Company{.id = 30 + o, .account = acc, .code = "T", .name = "TERZO",
          .shortName = "TERZO", .kind = "TERZISTA"});
      seed::Add(main(), seed::Operator{.id = 10 + o, .account = acc, .company = 3 + o, .surname = "ROSSI",
          .name = "MARIO", .kind = "DIPENDENTE", .costPerHour = 12.5, .payPerHour = 9});
      for (int t : {110, 120, 950, 951, 952})
        seed::Add(main(), seed::WorkType{.id = t + o, .account = acc, .code = "C", .name = QString("TIPO %1").arg(t),
            .kind = "X", .tractor = "NO", .pricePerHour = 40, .pricePerHa = 80});
      seed::Add(main(), seed::Place{.id = 7 + o, .account = acc, .name = "CASCINA", .shortName = "C"});
      seed::Add(main(), seed::Estate{.id = 12 + o, .account = acc, .code = "P", .name = "PODERE", .company = 3 + o,
          .place = 7 + o});
      seed::Add(main(), seed::Plot{.id = 21 + o, .account = acc, .code = "X", .name = "VIGNA", .company = 3 + o,
          .estate = 12 + o, .place = 7 + o, .area = 1000});
    }
    RegisterWork();
  }
  void TearDown() override {
    SetModuleFactory("TfrmOreOperatore", nullptr);
    CoreTest::TearDown();
  }
  std::unique_ptr<TfrmOreOperatore> Open(const QString& mode) {
    auto w = std::make_unique<TfrmOreOperatore>();
    w->fromFORM = mode;
    w->setRaggruppa("L000001");
    w->show();
    return w;
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Pick(QComboBox* cb, int id) {
    cb->setCurrentIndex(cb->findData(id));
    emit cb->activated(cb->currentIndex());
  }
  static void Tick(plat::CheckListBox* clb, int i) {
    clb->setChecked(i, true);
    emit clb->clickCheck(i);
  }
  // Operator (or contractor), type, farm and the only place: the whole panel.
  void Choose(TfrmOreOperatore* w, int chi, int tipo) {
    Pick(C<QComboBox>(w, "cbOperatore"), chi);
    Pick(C<QComboBox>(w, "cbTipoLavo"), tipo);
    Pick(C<QComboBox>(w, "cbAziendaDove"), 3);
    ASSERT_EQ(C<plat::CheckListBox>(w, "clbLuoghi")->count(), 1);
    Tick(C<plat::CheckListBox>(w, "clbLuoghi"), 0);
    ASSERT_EQ(C<plat::CheckListBox>(w, "clbAppezza")->checkedCount(), 1);
  }
  static void Key(QWidget* target, QChar ch) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
  }
  static void Type(QLineEdit* e, const QString& keys) {
    e->clear();
    for (QChar c : keys) Key(e, c);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(e, &out);
  }
  void Times(TfrmOreOperatore* w, const char* in, const char* out, const char* in2 = "", const char* out2 = "") {
    Type(C<QLineEdit>(w, "eIN"), in);
    Type(C<QLineEdit>(w, "eOUT"), out);
    Type(C<QLineEdit>(w, "eIN2"), in2);
    Type(C<QLineEdit>(w, "eOUT2"), out2);
  }
  QVariant Value(const QString& sql) { return Scalar(main(), sql); }
  static QString Cell(QTableView* v, int row, int col) { return v->model()->index(row, col).data().toString(); }
  // A press and release of the left button on the cell, as a user clicks.
  static void ClickCell(QTableView* v, int row, int col) {
    const QPoint at = v->visualRect(v->model()->index(row, col)).center();
    for (auto [type, held] :
         {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonRelease, Qt::NoButton}}) {
      QMouseEvent e(type, at, v->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(v->viewport(), &e);
    }
  }
};

TEST_F(OreWindowTest, EmployeeDayIsTypedInsertedListedAndTotalled) {
  auto w = Open("RISORSE UMANE");
  Choose(w.get(), 10, 110);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "12,50");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eAzCheEsegue")->text(), "CASA");
  C<QSpinBox>(w.get(), "seNPersone")->setValue(3);
  Times(w.get(), "8", "12", "13", "17");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eIN")->text(), "08:00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreTotGG")->text(), "08:00");
  EXPECT_EQ(C<QLabel>(w.get(), "lbValori")->text(), "Costo GG 100,00  Retrib. GG 72,00");
  // "*" reaches no edit and inserts
  Key(C<QLineEdit>(w.get(), "eOUT2"), '*');
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT2")->text(), "17:00");
  ASSERT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI").toString(), "EUF|UUF");
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI").toString(), "L000001");
  EXPECT_EQ(Value("SELECT AZIENDA_CHE_ESEGUE FROM ORE_OPERATORI").toInt(), 3);
  EXPECT_DOUBLE_EQ(Value("SELECT RETRIBUZIONE_GG_ALL_TOT FROM ORE_OPERATORI").toDouble(), 216.0);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  EXPECT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eHaCostoTotMeseAll")->text(), "300,00");
  // the same entry and exit again is refused
  Key(C<QLineEdit>(w.get(), "eIN"), '*');
  EXPECT_EQ(msgs.texts().value(msgs.texts().size() - 1),
            "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1);
}

// A crew of two for a quarter hour at 8,01 and 8,05 EUR/h: each person's day
// rounded to the cent, times two (4,00 and 4,02; priced at once 4,01 and 4,03).
TEST_F(OreWindowTest, ACrewIsPricedPersonByPerson) {
  Exec(main(), "UPDATE OPERATORI SET COSTO_ORA = 8.01, RETRIBUZIONE_ORA = 8.05 WHERE ID = 10");
  auto w = Open("RISORSE UMANE");
  Choose(w.get(), 10, 110);
  C<QSpinBox>(w.get(), "seNPersone")->setValue(2);
  Times(w.get(), "8", "0815");
  EXPECT_EQ(C<QLabel>(w.get(), "lbValori")->text(), "Costo GG 2,00  Retrib. GG 2,01");
  Key(C<QLineEdit>(w.get(), "eOUT"), '*');
  plat::DbConnection other("ore_window_crew");
  testsupport::ConnectLocal(other, main().param("Database"));
  EXPECT_EQ(Scalar(other, "SELECT LIST(CAST(COSTO_GG AS VARCHAR(20)) || ' ' || CAST(COSTO_GG_ALL_TOT AS VARCHAR(20)) "
                          "|| ' ' || CAST(RETRIBUZIONE_GG AS VARCHAR(20)) || ' ' || "
                          "CAST(RETRIBUZIONE_GG_ALL_TOT AS VARCHAR(20))) FROM ORE_OPERATORI WHERE ACCOUNT = 100")
                .toString()
                .toStdString(),
            "2.0000 4.00 2.0100 4.02");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eHaCostoTotMeseAll")->text(), "4,00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOraRetriTotMeseAll")->text(), "4,02");
}

TEST_F(OreWindowTest, TimeCaptionsAndAllNoneButtonsSitOverAndUnderTheirOwnControls) {
  auto w = Open("RISORSE UMANE");
  w->resize(1600, 1000);
  QApplication::processEvents();
  auto rect = [&](const char* name) {
    QWidget* c = C<QWidget>(w.get(), name);
    return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size());
  };
  struct Case {
    const char* control;
    const char* target;
    bool above;  // the control is above the target, else below it
  };
  for (const Case& c : {Case{"lbCapIN", "eIN", true}, Case{"lbOUT", "eOUT", true}, Case{"lbOre", "eOre", true},
                        Case{"btPoderiT", "clbPoderi", false}, Case{"btPoderiN", "clbPoderi", false},
                        Case{"btAppezzaT", "clbAppezza", false}, Case{"btAppezzaN", "clbAppezza", false},
                        Case{"lbLuoghi", "clbLuoghi", true}, Case{"lbPoderi", "clbPoderi", true},
                        Case{"lbAppezza", "clbAppezza", true}}) {
    SCOPED_TRACE(c.control);
    const QRect a = rect(c.control), b = rect(c.target);
    EXPECT_GE(a.center().x(), b.left());
    EXPECT_LE(a.center().x(), b.right());
    EXPECT_TRUE(c.above ? a.bottom() <= b.top() : a.top() >= b.bottom());
  }
  EXPECT_EQ(C<QLabel>(w.get(), "lbOUT")->text(), "OUT");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOre")->text(), "Ore");
  // "N" under the estates unticks them and empties the plots; "T" ticks them again.
  Choose(w.get(), 10, 110);
  C<QPushButton>(w.get(), "btPoderiN")->click();
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbPoderi")->checkedCount(), 0);
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbAppezza")->count(), 0);
  C<QPushButton>(w.get(), "btPoderiT")->click();
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbAppezza")->checkedCount(), 1);
  if (qEnvironmentVariableIsSet("ORE_GRAB")) w->grab().save(qEnvironmentVariable("ORE_GRAB"));
}

TEST_F(OreWindowTest, TimeTypingAndExitBeforeEntry) {
  auto w = Open("RISORSE UMANE");
  auto* in = C<QLineEdit>(w.get(), "eIN");
  auto* out = C<QLineEdit>(w.get(), "eOUT");
  Type(in, "0830");
  EXPECT_EQ(in->text(), "08:30");
  Type(in, "830");
  EXPECT_EQ(in->text(), "");
  Type(out, "12");  // exit without entry is dropped
  EXPECT_EQ(out->text(), "");
  Type(in, "14");
  Type(out, "12");
  EXPECT_EQ(out->text(), "");
  EXPECT_TRUE(msgs.texts().contains("Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA"));
  Type(in, "1a4.");  // letters dropped, "." becomes ":"
  EXPECT_EQ(in->text(), "14:00");
}

// Tab and Enter go from time to time, past the computed hours; Escape closes.
TEST_F(OreWindowTest, KeysGoFromTimeToTimeAndEscapeCloses) {
  auto w = Open("RISORSE UMANE");
  const QStringList chain = testsupport::TabChain(w.get(), C<QLineEdit>(w.get(), "eIN"));
  ASSERT_GE(chain.size(), 4);
  EXPECT_EQ(chain.mid(0, 4), QStringList({"eIN", "eOUT", "eIN2", "eOUT2"})) << testsupport::Joined(chain);
  for (const char* computed : {"eOre", "eOre2", "eOreTotGG", "eCostoH", "eRetriH"})
    EXPECT_FALSE(chain.contains(computed)) << computed;
  auto* in = C<QLineEdit>(w.get(), "eIN");
  in->setFocus();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(in, &esc);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(OreWindowTest, FreshWindowRefusesKeysWithNothingChosen) {
  auto w = Open("RISORSE UMANE");
  Key(C<QLineEdit>(w.get(), "eIN"), '/');
  Key(C<QLineEdit>(w.get(), "eIN"), '*');
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_EQ(msgs.texts()[0], "Ci sono delle informazioni mancanti \r\n- Operatore\r\n- Tipo Lavoro\r\n- Azienda Dove "
                             "hanno Lavorato\r\n- Luogo Podere Appezzamento\r\n");
  EXPECT_EQ(msgs.texts()[1], "Manca Chi ha Lavorato o il Tipo Lavoro\n\rInserimento Impossibile.");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eIN")->text(), "");
  // "+" and "-" move the day
  const QDate d = C<QDateEdit>(w.get(), "dtpData")->date();
  Key(C<QLineEdit>(w.get(), "eIN"), '+');
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), d.addDays(1));
  // standard hours: copied once everything is chosen; a change stored for the account only
  Choose(w.get(), 10, 110);
  Key(C<QLineEdit>(w.get(), "eIN"), '/');
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT2")->text(), "17:00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreTotGG")->text(), "08:00");
  AccountUtente = 200;
  MCFP->SetOptionToDatabase("eINMattSTD", "06:00");
  AccountUtente = 100;
  emit C<QPushButton>(w.get(), "btVediStandard")->clicked();
  EXPECT_EQ(C<QPushButton>(w.get(), "btVediStandard")->text(), "Nascondi Standard");
  Type(C<QLineEdit>(w.get(), "eINMattSTD"), "7");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMatSTD")->text(), "05:00");
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eINMattSTD").toString(), "07:00");
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eOreMatSTD").toString(), "05:00");
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eOUTPomSDR").toString(), "17:00");
  AccountUtente = 200;
  EXPECT_EQ(MCFP->GetOptionFromDatabase("eINMattSTD").toString(), "06:00");
  AccountUtente = 100;
}

// The standard day shown with nothing stored, or with empty texts stored
// for the account, is the options catalogue's, in every field.
TEST_F(OreWindowTest, StandardDayNotSetIsTheCatalogues) {
  for (bool emptyStored : {false, true}) {
    SCOPED_TRACE(emptyStored ? "empty texts" : "nothing stored");
    Exec(main(), "DELETE FROM OPZIONI");
    for (const char* name : ore::kStdOptions) {
      seed::Add(main(), seed::Option{.account = 200, .name = name, .value = "11:11"});
      if (emptyStored)
        seed::Add(main(), seed::Option{.account = 100, .name = name, .value = ""});
    }
    auto w = Open("DIPENDENTI");
    emit C<QPushButton>(w.get(), "btVediStandard")->clicked();
    for (const char* name : ore::kStdOptions) {
      EXPECT_FALSE(OptionDefault(name).toString().isEmpty()) << name;
      EXPECT_EQ(C<QLineEdit>(w.get(), name)->text(), OptionDefault(name).toString()) << name;
    }
  }
}

TEST_F(OreWindowTest, ContractorPricesAndTypes) {
  auto w = Open("TERZISTI");
  auto* tipi = C<QComboBox>(w.get(), "cbTipoLavo");
  for (int excluded : {120, 950, 951, 952}) EXPECT_EQ(tipi->findData(excluded), -1) << excluded;
  EXPECT_NE(tipi->findData(110), -1);
  Choose(w.get(), 30, 110);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "80");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eRetriH")->text(), "40");
  Times(w.get(), "8", "14");
  EXPECT_EQ(C<QLabel>(w.get(), "lbValori")->text(), "a HA 480,00  a ORA 240,00");
  w->InsMod("Inserisci");
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO_HA_GG FROM LAVORAZIONI").toDouble(), 480.0);
  EXPECT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
  EXPECT_EQ(C<QTableView>(w.get(), "dbg")->model()->headerData(0, Qt::Horizontal).toString(), "Terzista");
}

TEST_F(OreWindowTest, ListCorrectionDeleteAndTwoAccounts) {
  const QDate today = QDate::currentDate();
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", today},
      {"ORA_IN", "08:00"}, {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1}, {"TIPOLAVO", 952},
      {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5},
      {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "00:00:00"}});
  workseed::Hours(200, {{"ID", 2}, {"OPERATORE", 1010}, {"AZIENDA_CHE_ESEGUE", 1003}, {"AZIENDA", 1003},
      {"DATA", today}, {"ORA_IN", "08:00"}, {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1},
      {"TIPOLAVO", 1110}, {"LUOGHI_IDS", "1007"}, {"PODERI_IDS", "1012"}, {"APPEZZAMENTI_IDS", "1021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "00:00:00"}});
  auto w = Open("RISORSE UMANE");
  emit C<QPushButton>(w.get(), "btDettagli")->clicked();
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 1);  // account 200's row never listed
  EXPECT_EQ(Cell(dbg, 0, 2), "FER");
  EXPECT_EQ(dbg->model()->index(0, 2).data(Qt::UserRole).toString(), "yellow");
  EXPECT_EQ(dbg->model()->index(0, 3).data(Qt::UserRole).toString(), "red");
  EXPECT_EQ(dbg->model()->index(0, 4).data(Qt::UserRole).toString(), "red");
  // "ab" is refused, "17.30" corrects OUT
  msgs.inputs = {"ab", "17.30"};
  w->CorreggiOra(0, 6);
  EXPECT_TRUE(msgs.texts().contains("Valore non Valido ab"));
  w->CorreggiOra(0, 6);
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI WHERE ID = 1").toString(), "EAP|UUX");
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(17, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE ID = 1").toDouble(), 118.75);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "09:30");
  // an exit before the entry leaves the cell as it was
  msgs.inputs = {"07:00"};
  w->CorreggiOra(0, 6);
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(17, 30));
  // hidden details: white text
  emit C<QPushButton>(w.get(), "btDettagli")->clicked();
  EXPECT_EQ(dbg->model()->index(0, 2).data(Qt::UserRole).toString(), "white");
  // deletion: No keeps, Yes deletes; account 200 untouched
  ClickCell(dbg, 0, 0);
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  emit C<QPushButton>(w.get(), "btCancella")->clicked();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 2);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(dbg, &del);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200").toInt(), 1);
  EXPECT_EQ(dbg->model()->rowCount(), 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "00:00");
  // empty month: panel reset, operator included
  EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentIndex(), 0);
}

// Every value of a row reaches its cell as text, an empty value as an empty
// cell and an empty panel field; deleting the current row loads the one left.
TEST_F(OreWindowTest, ListCellsShowTheRowsValuesAndEmptyOnes) {
  const QDate day(QDate::currentDate().year(), 3, 10);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", day},
      {"ORA_IN", "07:30"}, {"ORA_OUT", "12:00"}, {"ORA_IN2", "13:00"}, {"ORA_OUT2", "16:15"},
      {"ORE_GIORNO_TOT", "07:45"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 2}, {"TIPOLAVO", 951}, {"COSTO_ORA", 12.5},
      {"RETRIBUZIONE_ORA", 9}, {"COSTO_GG", 96.88}, {"RETRIBUZIONE_GG", 69.75}, {"ORE_GIORNO_ALL_TOT_S", "15:30"},
      {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", day.addDays(1)},
      {"ORA_IN", "08:00"}, {"TIPOLAVO", 110}});
  auto w = Open("RISORSE UMANE");
  w->resize(1400, 900);
  C<QDateEdit>(w.get(), "dtpDa")->setDate(day.addDays(-9));
  C<QDateEdit>(w.get(), "dtpA")->setDate(day.addDays(20));
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 2);
  // The later day first; the date cell is checked apart for its day name.
  const QStringList full = {"MARIO ROS", "", "MAL", "07:45", "EUF|UUF", "07:30", "12:00", "13:00",
                            "16:15", "", "", "96,88", "69,75", "2", "15:30"};
  const QStringList empty = {"MARIO ROS", "", "LAV", "", "", "08:00", "", "", "", "", "", "", "", "", ""};
  for (int c = 0; c < dbg->model()->columnCount(); ++c) {
    SCOPED_TRACE(dbg->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    if (c == 1) continue;
    EXPECT_EQ(Cell(dbg, 0, c), empty[c]);
    EXPECT_EQ(Cell(dbg, 1, c), full[c]);
  }
  EXPECT_TRUE(Cell(dbg, 0, 1).endsWith(" 11 marzo")) << Cell(dbg, 0, 1).toStdString();
  EXPECT_TRUE(Cell(dbg, 1, 1).endsWith(" 10 marzo")) << Cell(dbg, 1, 1).toStdString();
  ClickCell(dbg, 1, 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "12,5");
  EXPECT_EQ(C<QSpinBox>(w.get(), "seNPersone")->value(), 2);
  ClickCell(dbg, 0, 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eCostoH")->text(), "");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT")->text(), "");
  EXPECT_EQ(C<QSpinBox>(w.get(), "seNPersone")->value(), 1);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbAziendaDove")->currentIndex(), -1);
  msgs.dialogAnswers = {plat::mbYes};
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(dbg, &del);
  EXPECT_EQ(Value("SELECT LIST(ID) FROM ORE_OPERATORI").toString(), "1");
  ASSERT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(dbg->currentIndex().row(), 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT")->text(), "12:00");
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), day);
}

// The list with its details hidden paints its rows white: they must read on
// the grid whatever its base.
TEST_F(OreWindowTest, RowsReadWithTheDetailsHidden) {
  // Two days of one month: the row not selected is the one painted white.
  const QDate day(QDate::currentDate().year(), 3, 10);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", day},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"}, {"NOTE", "EAP|XXX"}, {"OPERATORI", 1},
      {"TIPOLAVO", 952}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "04:00:00"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3},
      {"DATA", day.addDays(1)}, {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"},
      {"NOTE", "EAP|XXX"}, {"OPERATORI", 1}, {"TIPOLAVO", 952}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9},
      {"ORE_GIORNO_ALL_TOT_DT", "04:00:00"}});
  auto w = Open("RISORSE UMANE");
  w->resize(1400, 900);
  C<QDateEdit>(w.get(), "dtpDa")->setDate(day.addDays(-9));
  C<QDateEdit>(w.get(), "dtpA")->setDate(day.addDays(20));
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 2);
  for (int r = 0; r < dbg->model()->rowCount(); ++r) {
    ASSERT_EQ(dbg->model()->index(r, 0).data(Qt::UserRole).toString(), "white");
    for (int c = 0; c < dbg->model()->columnCount(); ++c) {
      const QRect cell = dbg->visualRect(dbg->model()->index(r, c));
      if (dbg->isColumnHidden(c) || Cell(dbg, r, c).isEmpty() || !dbg->viewport()->rect().contains(cell))
        continue;
      const QImage img = testsupport::Painted(dbg->viewport()).copy(cell);
      EXPECT_GE(testsupport::PaintedContrast(img), 3.0) << r << "," << c << " " << Cell(dbg, r, c).toStdString();
    }
  }
}

TEST_F(OreWindowTest, OriginNarrowsTheListOnlyAndHourKindBoth) {
  const QDate d = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d}, {"ORA_IN", "08:00"},
      {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EAP|UAP"}, {"OPERATORI", 1}, {"TIPOLAVO", 110},
      {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d.addDays(1)},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:30"}, {"ORE_GIORNO_TOT", "08:30"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"ORE_GIORNO_ALL_TOT_DT", "08:30:00"}});
  workseed::Hours(100, {{"ID", 3}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d.addDays(2)},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "15:45"}, {"ORE_GIORNO_TOT", "07:45"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 952}, {"ORE_GIORNO_ALL_TOT_DT", "07:45:00"}});
  workseed::Hours(100, {{"ID", 4}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"DATA", d.addMonths(-1)},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"}});
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  EXPECT_EQ(dbg->model()->rowCount(), 3);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:15");
  auto* origin = C<QComboBox>(w.get(), "cbOrigine");
  origin->setCurrentIndex(origin->findText(" AP  Da APP"));
  emit origin->activated(origin->currentIndex());
  EXPECT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "24:15");
  origin->setCurrentIndex(0);
  auto* kind = C<QComboBox>(w.get(), "cbTipoOre");
  kind->setCurrentIndex(kind->findText("FER"));
  emit kind->activated(kind->currentIndex());
  EXPECT_EQ(dbg->model()->rowCount(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "07:45");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOreMeseAll")->text(), "TOT ORE FER");
  // the listed row loads into the panel
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOUT")->text(), "15:45");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentData().toInt(), 10);
  // a duplicate outside the listed month is still refused
  Exec(main(), "UPDATE ORE_OPERATORI SET LUOGHI_IDS = '0007', AZIENDA = 3 WHERE ID = 4");
  Choose(w.get(), 10, 110);
  C<QDateEdit>(w.get(), "dtpData")->setDate(d.addMonths(-1));
  Times(w.get(), "8", "16");
  w->InsMod("Inserisci");
  EXPECT_EQ(msgs.texts().value(msgs.texts().size() - 1),
            "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 4);
}

TEST_F(OreWindowTest, ModifyAsksFirstAndFollowsTheNoteRule) {
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3},
      {"DATA", QDate::currentDate()}, {"ORA_IN", "08:00"}, {"ORE_GIORNO_TOT", "00:00"}, {"NOTE", "XXX|UAP"},
      {"OPERATORI", 1}, {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}});
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  ASSERT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
  EXPECT_EQ(C<plat::CheckListBox>(w.get(), "clbAppezza")->checkedCount(), 1);
  Type(C<QLineEdit>(w.get(), "eOUT"), "12");
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  emit C<QPushButton>(w.get(), "btModifica")->clicked();
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI").toString(), "XXX|UAP");
  emit C<QPushButton>(w.get(), "btModifica")->clicked();
  EXPECT_TRUE(msgs.texts().contains("Vuoi MODIFICARE il record selezionato"));
  EXPECT_EQ(Value("SELECT NOTE FROM ORE_OPERATORI").toString(), "EUX|UAP");
  EXPECT_EQ(Value("SELECT ORA_OUT FROM ORE_OPERATORI").toTime(), QTime(12, 0));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1);
}

// Two days of one operator; the list shows the later day first.
TEST_F(OreWindowTest, ModifyActsOnTheRowReachedByKeysOrMouse) {
  const QDate d1(QDate::currentDate().year(), QDate::currentDate().month(), 1), d2 = d1.addDays(1);
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", d1},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"},
      {"LAVO_RAGGRUPPAMENTO", "L000001"}});
  workseed::Hours(100, {{"ID", 2}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}, {"DATA", d2},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "04:00:00"},
      {"LAVO_RAGGRUPPAMENTO", "L000001"}});
  workseed::Hours(200, {{"ID", 3}, {"OPERATORE", 1010}, {"AZIENDA_CHE_ESEGUE", 1003}, {"AZIENDA", 1003}, {"DATA", d1},
      {"ORA_IN", "08:00"}, {"ORA_OUT", "16:00"}, {"ORE_GIORNO_TOT", "08:00"}, {"NOTE", "EUF|UUF"}, {"OPERATORI", 1},
      {"TIPOLAVO", 1110}, {"LUOGHI_IDS", "1007"}, {"PODERI_IDS", "1012"}, {"APPEZZAMENTI_IDS", "1021"},
      {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}, {"ORE_GIORNO_ALL_TOT_DT", "08:00:00"},
      {"LAVO_RAGGRUPPAMENTO", "L000001"}});
  plat::DbConnection other("ore_window_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto rows = [&] {
    QStringList out;
    QSqlQuery q(other.db());
    q.exec("SELECT ID, ACCOUNT, DATA, ORA_IN, ORA_OUT, NOTE FROM ORE_OPERATORI ORDER BY ID");
    while (q.next())
      out << QStringLiteral("%1 %2 %3 %4-%5 %6")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().day())
                 .arg(q.value(3).toTime().toString("hh:mm"), q.value(4).toTime().toString("hh:mm"),
                      q.value(5).toString());
    return out;
  };
  const QStringList before = rows();
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 2);
  auto* out = C<QLineEdit>(w.get(), "eOUT");
  auto* day = C<QDateEdit>(w.get(), "dtpData");
  auto click = [&](int row) {
    const QPoint at = dbg->visualRect(dbg->model()->index(row, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, dbg->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, dbg->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dbg->viewport(), &press);
    QApplication::sendEvent(dbg->viewport(), &release);
  };
  auto arrow = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(dbg, &press);
  };
  auto modify = [&] {
    msgs.dialogAnswers = {plat::mbYes};
    emit C<QPushButton>(w.get(), "btModifica")->clicked();
  };
  struct Step {
    const char* how;
    std::function<void()> move;
    int row;
    QDate day;
    const char* shown;
  } steps[] = {
      {"click on the first row", [&] { click(0); }, 0, d2, "12:00"},
      {"arrow down", [&] { arrow(Qt::Key_Down); }, 1, d1, "16:00"},
      {"arrow up", [&] { arrow(Qt::Key_Up); }, 0, d2, "12:00"},
      {"click on the second row", [&] { click(1); }, 1, d1, "16:00"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    s.move();
    ASSERT_EQ(dbg->currentIndex().row(), s.row);
    EXPECT_EQ(day->date(), s.day);
    EXPECT_EQ(out->text(), s.shown);
  }
  // The first day, reached by keys, gets 17:00; the second keeps its 4 hours.
  click(0);
  arrow(Qt::Key_Down);
  Type(out, "17");
  modify();
  QStringList after = before;
  after[0] = QStringLiteral("1 100 %1 08:00-17:00 EUF|UUF").arg(d1.day());
  EXPECT_EQ(rows(), after) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(dbg->currentIndex().row(), 1);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eOreMeseAll")->text(), "13:00");
  // Moving it onto the other day's times would list that day twice: refused, nothing written.
  day->setDate(d2);
  Type(out, "12");
  modify();
  EXPECT_EQ(msgs.last(), ore::kDuplicateModify);
  EXPECT_EQ(rows(), after);
}

// Another user holds the day being corrected: the window says so within the
// lock wait and writes nothing.
TEST_F(OreWindowTest, ModifyOfADayAnotherUserHoldsWritesNothing) {
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 10}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3},
      {"DATA", QDate::currentDate()}, {"ORA_IN", "08:00"}, {"ORA_OUT", "12:00"}, {"ORE_GIORNO_TOT", "04:00"},
      {"NOTE", "EUF|UUF"}, {"OPERATORI", 1}, {"TIPOLAVO", 110}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}, {"COSTO_ORA", 12.5}, {"RETRIBUZIONE_ORA", 9}});
  plat::SetLockWaitSeconds(1);
  plat::DbConnection other("ore_window_holder");
  testsupport::ConnectLocal(other, main().param("Database"));
  plat::DbTransaction held(&other);
  held.StartTransaction();
  QSqlQuery(other.db()).exec("UPDATE ORE_OPERATORI SET NOTE = NOTE WHERE ID = 1");
  auto w = Open("RISORSE UMANE");
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  ASSERT_EQ(C<QTableView>(w.get(), "dbg")->model()->rowCount(), 1);
  Type(C<QLineEdit>(w.get(), "eOUT"), "17");
  msgs.dialogAnswers = {plat::mbYes};
  QElapsedTimer t;
  t.start();
  emit C<QPushButton>(w.get(), "btModifica")->clicked();
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(msgs.last().startsWith(
      "MODIFICA: Errore  inserimento ORE \r\nDati in uso da un altro utente: nulla è stato salvato"))
      << msgs.last().toStdString();
  held.Rollback();
  EXPECT_EQ(Scalar(other, "SELECT ORA_OUT FROM ORE_OPERATORI WHERE ID = 1").toTime(), QTime(12, 0));
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM ORE_OPERATORI").toInt(), 1);
  plat::SetLockWaitSeconds(10);
}

TEST_F(OreWindowTest, AttendanceButtonOpensTheEditorThroughTheFactory) {
  QDialog owner;
  QString title, mode, group;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    mode = d->property("fromFORM").toString();
    group = d->property("raggruppa").toString();
    d->reject();
  });
  EXPECT_TRUE(OpenOreEditor(&owner, false));
  EXPECT_EQ(title, "Inserimento Ore Terzisti da ANAGRAFICHE");
  EXPECT_EQ(mode, "TERZISTI");
  EXPECT_EQ(group, "");  // hours typed in the office belong to no work
}

}  // namespace

TEST_F(OreWindowTest, TitleClickSortsByValueAndTheClickedRowLoads) {
  const char* ins = "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, ORA_IN, "
                    "ORA_OUT, ORE_GIORNO_TOT, NOTE, OPERATORI, TIPOLAVO, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS, "
                    "COSTO_ORA, RETRIBUZIONE_ORA, COSTO_GG, ORE_GIORNO_ALL_TOT_S) VALUES (?, ?, ?, ?, ?, ?, ?, '12:00', "
                    "'02:00', 'EUF|UUF', ?, ?, ?, ?, ?, 12.5, 9, ?, ?)";
  // Text order and value order differ in every sorted column: "10 nov" before "3 nov",
  // "300,00" before "34,00", "12" before "3", "10:00" before "9:30".
  const int y = QDate::currentDate().year();
  const QDate d1(y, 11, 3), d2(y, 11, 10), d3(y, 12, 1);
  Exec(main(), ins, {1, 100, 10, 3, 3, d1, "10:00", 12, 110, "0007", "0012", "0021", 34, "10:00"});
  Exec(main(), ins, {2, 100, 10, 3, 3, d2, "09:30", 3, 110, "0007", "0012", "0021", 300, "9:30"});
  Exec(main(), ins, {3, 100, 10, 3, 3, d3, "07:00", 20, 110, "0007", "0012", "0021", 5, "120:00"});
  Exec(main(), ins, {4, 200, 1010, 1003, 1003, d3, "07:00", 20, 1110, "1007", "1012", "1021", 5, "120:00"});
  plat::DbConnection other("ore_window_sort");
  testsupport::ConnectLocal(other, main().param("Database"));
  auto rows = [&] {
    QStringList out;
    QSqlQuery q(other.db());
    q.exec("SELECT ID, ACCOUNT, ORA_IN, ORA_OUT FROM ORE_OPERATORI ORDER BY ID");
    while (q.next())
      out << QStringLiteral("%1 %2 %3-%4")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toTime().toString("hh:mm"), q.value(3).toTime().toString("hh:mm"));
    return out;
  };
  const QStringList before = rows();
  auto w = Open("RISORSE UMANE");
  w->resize(1400, 700);
  C<QCheckBox>(w.get(), "cbTutti")->setChecked(true);
  C<QDateEdit>(w.get(), "dtpDa")->setDate(QDate(y, 1, 1));
  C<QDateEdit>(w.get(), "dtpA")->setDate(QDate(y, 12, 31));
  auto* dbg = C<QTableView>(w.get(), "dbg");
  ASSERT_EQ(dbg->model()->rowCount(), 3);
  // Each row's entry time names its record.
  const QMap<QString, int> idOfIn = {{"10:00", 1}, {"09:30", 2}, {"07:00", 3}};
  auto order = [&] {
    QList<int> ids;
    for (int r = 0; r < dbg->model()->rowCount(); ++r) ids << idOfIn.value(Cell(dbg, r, 5));
    return ids;
  };
  auto send = [](QWidget* to, QEvent::Type t, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(t, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
  };
  QHeaderView* head = dbg->horizontalHeader();
  auto clickTitle = [&](int col) {
    dbg->scrollTo(dbg->model()->index(0, col));
    const QPoint at(head->sectionViewportPosition(col) + head->sectionSize(col) / 2, head->height() / 2);
    send(head->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(head->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  struct Case {
    int col;
    const char* title;
    QList<int> ascending;
  } cases[] = {
      {1, "Data", {1, 2, 3}},      {11, "Costo gg", {3, 1, 2}}, {13, "N.Persone", {2, 1, 3}},
      {5, "IN", {3, 2, 1}},        {14, "Ore Tot", {2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(dbg->model()->headerData(c.col, Qt::Horizontal).toString(), c.title);
    clickTitle(c.col);
    EXPECT_EQ(order(), c.ascending);
    clickTitle(c.col);
    QList<int> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(order(), descending);
  }
  // Sorted by "Ore Tot" descending: 3, 1, 2. A click on the last row loads record 2.
  auto clickCell = [&](int row, int col, bool twice) {
    const QPoint at = dbg->visualRect(dbg->model()->index(row, col)).center();
    send(dbg->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(dbg->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (!twice) return;
    send(dbg->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(dbg->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  clickCell(2, 1, false);
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), d2);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eIN")->text(), "09:30");
  // A double click on the first row's "OUT" corrects record 3 and nothing else.
  msgs.inputs = {"13:00"};
  clickCell(0, 6, true);
  QStringList after = before;
  after[2] = "3 100 07:00-13:00";
  EXPECT_EQ(rows(), after) << msgs.texts().join("|").toStdString();
  // The list keeps its order after the correction and record 3 stays current.
  EXPECT_EQ(order(), (QList<int>{3, 1, 2}));
  EXPECT_EQ(dbg->currentIndex().row(), 0);
  EXPECT_EQ(C<QDateEdit>(w.get(), "dtpData")->date(), d3);
}
