// The work editor offscreen: opened as the camera window opens it, free
// resources over the period, the checks before an insert, the written row,
// editing a group of several operators, closing, two accounts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "CFP.h"
#include "GanttChart.h"
#include "Lavorazione.h"
#include "LavoFixture.h"
#include "Messages.h"
#include "Modules.h"
#include "Operativita.h"
#include "RegisterWork.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "Styles.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"
#include "SeedTreatments.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// The window's children by their component names.
struct View {
  explicit View(QWidget& w) {
    cbTipoLavo = w.findChild<QComboBox*>("cbTipoLavo");
    cbAzCHE = w.findChild<QComboBox*>("cbAzCHE");
    cbAzDove = w.findChild<QComboBox*>("cbAzDove");
    cbColtura = w.findChild<QComboBox*>("cbColtura");
    dtpDaData = w.findChild<QDateEdit*>("dtpDaData");
    dtpAData = w.findChild<QDateEdit*>("dtpAData");
    eGG = w.findChild<QLineEdit*>("eGG");
    eRaggruppamento = w.findChild<QLineEdit*>("eRaggruppamento");
    eNote = w.findChild<QLineEdit*>("eNote");
    lbData = w.findChild<QLabel*>("lbData");
    lbInfo = w.findChild<QLabel*>("lbInfo");
    lbSuperficie = w.findChild<QLabel*>("lbSuperficie");
    lbChartInfo = w.findChild<QLabel*>("lbChartInfo");
    gbAzCHE = w.findChild<QGroupBox*>("gbAzCHE");
    clbLuoghi = w.findChild<plat::CheckListBox*>("clbLuoghi");
    clbAppezzamenti = w.findChild<plat::CheckListBox*>("clbAppezzamenti");
    btInserisciLavorazione = w.findChild<QPushButton*>("btInserisciLavorazione");
    btRisorse7gg = w.findChild<QPushButton*>("btRisorse7gg");
    dbc = w.findChild<GanttChart*>("dbc");
    chkOperatori = w.findChild<QCheckBox*>("chkOperatori");
    chkOpConLavo = w.findChild<QCheckBox*>("chkOpConLavo");
    cbRes[0] = w.findChild<QComboBox*>("cbOperatore");
    cbRes[1] = w.findChild<QComboBox*>("cbAttrezzatura");
    cbRes[2] = w.findChild<QComboBox*>("cbTrattrice");
    clbRes[0] = w.findChild<plat::CheckListBox*>("clbOperatori");
    clbRes[1] = w.findChild<plat::CheckListBox*>("clbAttrezzature");
    clbRes[2] = w.findChild<plat::CheckListBox*>("clbTrattrici");
    swRes[0] = w.findChild<QCheckBox*>("swOperatori");
    swRes[1] = w.findChild<QCheckBox*>("swAttrezzature");
    swRes[2] = w.findChild<QCheckBox*>("swTrattrici");
    gbRes[0] = w.findChild<QGroupBox*>("gbOperatore");
    gbRes[1] = w.findChild<QGroupBox*>("gbAttrezzatura");
    gbRes[2] = w.findChild<QGroupBox*>("gbTrattrice");
  }
  QComboBox* cbTipoLavo;
  QComboBox* cbAzCHE;
  QComboBox* cbAzDove;
  QComboBox* cbColtura;
  QDateEdit* dtpDaData;
  QDateEdit* dtpAData;
  QLineEdit* eGG;
  QLineEdit* eRaggruppamento;
  QLineEdit* eNote;
  QLabel* lbData;
  QLabel* lbInfo;
  QLabel* lbSuperficie;
  QLabel* lbChartInfo;
  QGroupBox* gbAzCHE;
  plat::CheckListBox* clbLuoghi;
  plat::CheckListBox* clbAppezzamenti;
  QPushButton* btInserisciLavorazione;
  QPushButton* btRisorse7gg;
  GanttChart* dbc;
  QCheckBox* chkOperatori;
  QCheckBox* chkOpConLavo;
  QComboBox* cbRes[3];
  plat::CheckListBox* clbRes[3];
  QCheckBox* swRes[3];
  QGroupBox* gbRes[3];
};

void Choose(QComboBox* cb, const QString& text) {
  const int i = cb->findText(text, Qt::MatchEndsWith);
  ASSERT_GE(i, 0) << text.toStdString();
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

void Tick(plat::CheckListBox* clb, const QString& text) {
  for (int i = 0; i < clb->count(); ++i)
    if (clb->itemText(i) == text) return clb->setChecked(i, true);
  ADD_FAILURE() << text.toStdString();
}

QStringList Items(QComboBox* cb) {
  QStringList out;
  for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
  return out;
}

class LavorazioneWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    InsertLavoFixture(main());
    // A third vine plot on another place, and one of account 200.
    seed::Add(main(), seed::Plot{.id = 24, .account = 100, .code = "D", .name = "A24", .company = 1, .estate = 14,
        .place = 8, .cropType = 3, .area = 2000});
    seed::Add(main(), seed::Plot{.id = 91, .account = 200, .code = "Z", .name = "Z91", .company = 1, .estate = 12,
        .place = 7, .cropType = 3, .area = 2000});
    seed::Add(main(), seed::Operator{.id = 8, .account = 100, .company = 1, .surname = "GIALLI", .name = "Ex",
        .kind = "DIP", .more = {{"DATA_FINE_RAPPORTO", "2025-01-01"}}});
    seed::Add(main(), seed::WorkType{.id = 130, .account = 100, .code = "D", .name = "DISERBO", .kind = "MECCANICA",
        .tractor = "TRUE", .more = {{"RICH_ATTREZZA", "TRUE"}, {"TIPO_ATTREZZATURA", "IRRORATRICE"},
        {"RICH_PRODOTTO", "TRUE"}}});
    seed::Add(main(), seed::WorkType{.id = 131, .account = 100, .code = "E", .name = "ERPICATURA",
        .kind = "MECCANICA", .tractor = "TRUE", .more = {{"RICH_ATTREZZA", "FALSE"}}});
    seed::Add(main(), seed::Equipment{.id = 40, .account = 100, .company = 1, .code = "I1", .name = "IRR MILLE",
        .kind = "IRRORATRICE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}, {"CAPACITA_LT", 1000}}});
    seed::Add(main(), seed::Equipment{.id = 41, .account = 100, .company = 1, .code = "I2", .name = "IRR MILLECINQUE",
        .kind = "IRRORATRICE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}, {"CAPACITA_LT", 1500}}});
    seed::Add(main(), seed::Equipment{.id = 50, .account = 100, .company = 1, .code = "T1", .name = "TRATTORE UNO",
        .kind = "TRATTORE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
    seed::Add(main(), seed::Equipment{.id = 51, .account = 100, .company = 1, .code = "T2", .name = "TRATTORE DUE",
        .kind = "TRATTORE", .more = {{"TIPO_LAVORAZIONE", "MECCANICA"}}});
    // Machines of another kind of work, or of none, are not offered for mechanical work.
    seed::Add(main(), seed::Equipment{.id = 42, .account = 100, .company = 1, .code = "I3", .name = "IRR A SPALLA",
        .kind = "IRRORATRICE", .more = {{"TIPO_LAVORAZIONE", "MANUALE"}}});
    seed::Add(main(), seed::Equipment{.id = 52, .account = 100, .company = 1, .code = "T3", .name = "TRATTORE SENZA",
        .kind = "TRATTORE"});
    FixOperativitaToday(QDate(2026, 6, 20));
  }
  void TearDown() override {
    FixOperativitaToday(QDate());
    CoreTest::TearDown();
  }
  QVariant Value(const QString& sql) { return Scalar(main(), sql); }

  // Opened as the camera window opens it, on farm 1 and place 7.
  static void FromCamera(TfrmLavorazione& f) {
    f.setWindowTitle("Inserimento Lavorazione PROGRAMMATA da Controllo Visivo");
    f.frmSTATO = "INSERIMENTO LAVO PROG";
    f.fgLavo = false;
    f.fgLavoPROG = true;
    f.IDAziendaDaSelezionare = "1";
    f.LuoghiDaInserire = "7";
    f.Start();
  }
  void ChooseUpToCrop(TfrmLavorazione& f, const QString& tipo) {
    Choose(View(f).cbTipoLavo, tipo);
    Choose(View(f).cbAzCHE, "UNO");
    Choose(View(f).cbAzDove, "UNO");
    Choose(View(f).cbColtura, "VITE");
  }
  static void SetPeriod(TfrmLavorazione& f, QDate da, QDate a) {
    View(f).dtpDaData->setDate(da);
    View(f).dtpAData->setDate(a);
    f.datesChanged();
  }
};

TEST_F(LavorazioneWindowTest, OpenedFromTheCameraOffersItsFarmAndTicksItsPlace) {
  TfrmLavorazione f;
  FromCamera(f);
  EXPECT_EQ(Items(View(f).cbAzDove), QStringList({"", "0001-UNO"}));
  EXPECT_EQ(Items(View(f).cbAzCHE), QStringList({"", "0002-DUE", "0001-UNO"}));
  EXPECT_EQ(View(f).lbData->text(), "DATA PREVISTA PER LAVORO");
  EXPECT_EQ(View(f).btInserisciLavorazione->text(), "INSERISCI LAVO PROG.");
  EXPECT_EQ(View(f).lbInfo->text(), "LAV.PROG. NON INSERITA");
  EXPECT_EQ(View(f).dtpDaData->date(), QDate(2026, 6, 21));
  EXPECT_EQ(View(f).dtpAData->date(), QDate(2026, 6, 21));
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000001");
  // Reserved work types are not offered; account 200's never.
  EXPECT_EQ(View(f).cbTipoLavo->findText("0105-RACCOLTA"), -1);
  EXPECT_EQ(View(f).cbTipoLavo->findText("0210-ALTRO"), -1);
  EXPECT_FALSE(View(f).gbAzCHE->isVisibleTo(&f));

  ChooseUpToCrop(f, "POTATURA");
  ASSERT_EQ(View(f).clbLuoghi->count(), 2);
  EXPECT_EQ(View(f).clbLuoghi->itemText(0), "0007-CASCINA");
  EXPECT_TRUE(View(f).clbLuoghi->Checked(0));
  EXPECT_FALSE(View(f).clbLuoghi->Checked(1));
  EXPECT_EQ(View(f).clbAppezzamenti->count(), 2);  // the vine plots of place 7
  EXPECT_EQ(View(f).lbSuperficie->text(), "25.000");
}

TEST_F(LavorazioneWindowTest, PeriodDays) {
  TfrmLavorazione f;
  f.Start();
  SetPeriod(f, QDate(2026, 7, 3), QDate(2026, 7, 5));
  EXPECT_EQ(View(f).eGG->text(), "3");
  EXPECT_EQ(f.ggLavo, 3);
  msgs.clear();
  SetPeriod(f, QDate(2026, 7, 5), QDate(2026, 7, 3));
  EXPECT_EQ(msgs.last(), "Data incongruente");
  EXPECT_EQ(View(f).dtpDaData->date(), QDate(2026, 6, 20));
  EXPECT_EQ(View(f).dtpAData->date(), QDate(2026, 6, 20));
  EXPECT_EQ(View(f).eGG->text(), "1");
}

TEST_F(LavorazioneWindowTest, BookedEndedAndOtherAccountOperators) {
  // Operator 4 booked over the period; account 200 books operator 3 in vain.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-20"},
      {"GG_PREV", 3}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0004"}});
  workseed::Planned(200, {{"ID", 2}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-20"},
      {"GG_PREV", 3}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003"}});
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  EXPECT_EQ(Items(View(f).cbRes[0]), QStringList({"", "0003-ROSSI", "0007-VERDI"}));
  EXPECT_EQ(View(f).clbRes[0]->count(), 2);
  // After the booking the operator is free again.
  SetPeriod(f, QDate(2026, 6, 23), QDate(2026, 6, 23));
  EXPECT_EQ(Items(View(f).cbRes[0]), QStringList({"", "0004-BIANCHI", "0003-ROSSI", "0007-VERDI"}));

  // A farm without operators is refused and reset.
  msgs.clear();
  Choose(View(f).cbAzCHE, "DUE");
  EXPECT_EQ(msgs.last(), "L'Azienda DUE\r\nNon ha NESSUN operatore ATTIVO. ");
  EXPECT_EQ(View(f).cbAzCHE->currentText(), "");
}

TEST_F(LavorazioneWindowTest, NothingFreeClearsTheFarmWhere) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-21"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003,0004,0007"}});
  TfrmLavorazione f;
  f.Start();
  Choose(View(f).cbTipoLavo, "POTATURA");
  Choose(View(f).cbAzCHE, "UNO");
  msgs.clear();
  Choose(View(f).cbAzDove, "UNO");
  ASSERT_FALSE(msgs.texts().isEmpty());
  EXPECT_TRUE(msgs.texts().first().startsWith(
      "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 21/06/2026"));
  EXPECT_EQ(View(f).cbAzDove->currentText(), "");
}

TEST_F(LavorazioneWindowTest, TractorCountsAndPickers) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "DISERBO");
  // Only machines of the type's kind of work are offered.
  EXPECT_EQ(Items(View(f).cbRes[1]), QStringList({"", "0040-IRR MILLE", "0041-IRR MILLECINQUE"}));
  EXPECT_EQ(Items(View(f).cbRes[2]), QStringList({"", "0051-TRATTORE DUE", "0050-TRATTORE UNO"}));
  EXPECT_FALSE(View(f).gbRes[1]->isVisibleTo(&f));  // no operator yet
  // Several operators and tractors, one piece of equipment.
  View(f).swRes[0]->click();
  EXPECT_TRUE(View(f).swRes[2]->isChecked());
  View(f).clbRes[0]->setChecked(0, true);
  View(f).clbRes[0]->setChecked(1, true);
  EXPECT_TRUE(View(f).gbRes[1]->isVisibleTo(&f));
  EXPECT_FALSE(View(f).gbRes[2]->isVisibleTo(&f));
  Choose(View(f).cbRes[1], "IRR MILLE");
  ASSERT_TRUE(View(f).gbRes[2]->isVisibleTo(&f));
  View(f).clbRes[2]->setChecked(0, true);
  msgs.dialogAnswers = {plat::mbOK};
  msgs.clear();
  EXPECT_FALSE(f.CheckInsertStuff(true));
  EXPECT_TRUE(msgs.last().contains("- N. Operatori <> N. Trattrici\r\n"));
  EXPECT_FALSE(msgs.last().contains("- N. Attrezzature"));
  View(f).clbRes[2]->setChecked(1, true);
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(f.CheckInsertStuff(true));
  EXPECT_TRUE(msgs.last().contains("- N. Attrezzature < N. Trattrici\r\n"));
  EXPECT_FALSE(msgs.last().contains("- N. Operatori"));
  EXPECT_FALSE(View(f).btInserisciLavorazione->isEnabled());

  // Two sprayers of different capacity: a warning only.
  View(f).swRes[1]->click();
  msgs.clear();
  View(f).clbRes[1]->setChecked(0, true);
  View(f).clbRes[1]->setChecked(1, true);
  // Leaving the single equipment picker unticked the tractors: tick them again.
  View(f).clbRes[2]->setChecked(0, true);
  View(f).clbRes[2]->setChecked(1, true);
  EXPECT_TRUE(msgs.texts().contains(
      "Le Attrezzature selezionate\r\nHanno CAPACITA' DIVERSE.\r\nSi consiglia di effettuare\r\nINSERIMENTI LAVORAZIONE DISTINTI"));
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000001\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT TRATTRICE || '|' || TRATTRICE_IDS || '|' || ATTREZZATURA || '|' || ATTREZZATURA_IDS"
                  " FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000001'").toString(),
            "2|0051,0050|2|0040,0041");
}

TEST_F(LavorazioneWindowTest, TractorWithoutEquipmentCanBeEntered) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "ERPICATURA");
  EXPECT_FALSE(View(f).gbRes[1]->isVisibleTo(&f));
  EXPECT_FALSE(View(f).gbRes[2]->isVisibleTo(&f));
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_TRUE(View(f).gbRes[2]->isVisibleTo(&f));
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(f.CheckInsertStuff(true));
  EXPECT_TRUE(msgs.last().contains("- Trattore\r\n"));
  Choose(View(f).cbRes[2], "TRATTORE UNO");
  // One tractor, no equipment needed: complete.
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
}

// The window as a person sees it on the screen of the run (a suite named "...Screen").
class LavorazioneScreen : public LavorazioneWindowTest {};

// A new work filled in as a person does: each choice shows the next section
// in a place kept for it, so the window keeps its size and nothing in sight
// moves; filled in, it passes the screen check.
TEST_F(LavorazioneScreen, FillingInANewWorkKeepsTheWindowAndWhatIsInSight) {
  // In the style the program opens with.
  const QString style = QApplication::style()->name();
  const QPalette palette = QApplication::palette();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  TfrmLavorazione f;
  f.Start();
  f.show();
  QCoreApplication::processEvents();
  const QSize size = f.size();
  const QList<testsupport::Step> steps = {
      {"tipo", [&] { Choose(View(f).cbTipoLavo, "DISERBO"); }},
      {"azienda che", [&] { Choose(View(f).cbAzCHE, "UNO"); }},
      {"azienda dove", [&] { Choose(View(f).cbAzDove, "UNO"); }},
      {"coltura", [&] { Choose(View(f).cbColtura, "VITE"); }},
      {"operatore", [&] { Choose(View(f).cbRes[0], "ROSSI"); }},
      {"attrezzatura", [&] { Choose(View(f).cbRes[1], "IRR MILLE"); }},
      {"trattrice", [&] { Choose(View(f).cbRes[2], "TRATTORE UNO"); }},
  };
  testsupport::ExpectStepsMoveNothing(&f, size, steps);
  QStringList faults;
  for (const testsupport::ScreenFault& fault : testsupport::ScreenFaults(&f)) faults << fault.line();
  EXPECT_EQ(faults.join("\n").toStdString(), "");
  QApplication::setStyle(style);
  QApplication::setPalette(palette);
}

TEST_F(LavorazioneWindowTest, InsertWritesOneRowAndMovesOn) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000011"}, {"DATA_ESEC_PREVISTA", "2026-01-01"}});
  TfrmLavorazione f;
  f.Start();
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000012");
  ChooseUpToCrop(f, "POTATURA");
  SetPeriod(f, QDate(2026, 7, 3), QDate(2026, 7, 5));
  View(f).swRes[0]->click();
  Tick(View(f).clbRes[0], "0003-ROSSI");
  Tick(View(f).clbRes[0], "0007-VERDI");
  // Tick place 8 too: all three vine plots of the farm.
  View(f).clbLuoghi->setChecked(1, true);
  ASSERT_EQ(View(f).clbAppezzamenti->count(), 3);
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000012\r\nInserimento Concluso");
  EXPECT_EQ(View(f).lbInfo->text(), "LAVORAZIONE INSERITA");
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000013");
  EXPECT_EQ(View(f).cbAzCHE->currentText(), "");
  EXPECT_FALSE(View(f).btInserisciLavorazione->isEnabled());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000012'").toInt(), 1);
  EXPECT_EQ(Value("SELECT OPERATORI || '|' || OPERATORE_IDS || '|' || PRODOTTI || '|' || PRODOTTI_IDS || '|' ||"
                  " TRATTRICE || '|' || COALESCE(TRATTRICE_IDS, 'null') || '|' || TUTTI_APZ || '|' || GG_PREV || '|' ||"
                  " DATA_ESEC_PREVISTA || '|' || APPEZZAMENTI_IDS || '|' || LUOGHI_IDS || '|' || CAST(SUPERFICIE AS INTEGER)"
                  " FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000012'").toString(),
            "2|0003,0007|0|0|0|null|TUTTI-3-3|3|2026-07-03|0021,0022,0024|0007,0008|27000");

  // The same farm again, part of the plots: a second group.
  Choose(View(f).cbAzCHE, "UNO");
  EXPECT_EQ(View(f).lbInfo->text(), "LAV.PROG. NON INSERITA");
  Choose(View(f).cbAzDove, "UNO");
  Choose(View(f).cbColtura, "VITE");
  View(f).swRes[0]->click();
  // Operators 3 and 7 are now booked on these days.
  EXPECT_EQ(Items(View(f).cbRes[0]), QStringList({"", "0004-BIANCHI"}));
  Choose(View(f).cbRes[0], "BIANCHI");
  View(f).clbAppezzamenti->setChecked(1, false);
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000013\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT TUTTI_APZ FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000013'").toString(),
            "PARZIALE-2-3");
  // Account 200 is untouched.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 200").toInt(), 0);
}

TEST_F(LavorazioneWindowTest, AWriteErrorIsReportedAlone) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  View(f).eNote->setText(QString(700, QChar('x')));  // longer than the column
  msgs.clear();
  f.btInserisciLavorazioneClick();
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Lavorazioni:\r\n"));
  EXPECT_TRUE(msgs.last().endsWith("\r\nAppezzamento: " + View(f).clbAppezzamenti->itemText(0).section('-', 1)));
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000001");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG").toInt(), 0);
  EXPECT_EQ(View(f).lbInfo->text(), "LAV.PROG. NON INSERITA");
}

TEST_F(LavorazioneWindowTest, SevenDaysOfFreeResources) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-22"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0004"}});
  TfrmLavorazione f;
  f.Start();
  Choose(View(f).cbTipoLavo, "POTATURA");
  Choose(View(f).cbAzCHE, "UNO");
  ASSERT_TRUE(View(f).btRisorse7gg->isVisibleTo(&f));
  msgs.clear();
  f.btRisorse7ggClick();
  const QString t = msgs.last();
  EXPECT_TRUE(t.startsWith("RISORSE DISPONIBILI DA DATA 21.06.2026 A DATA 27.06.2026\r\nPER POTATURA - AZIENDA  UNO\r\n"));
  EXPECT_EQ(t.count(" Operatori   : "), 7);
  EXPECT_EQ(t.count("Attrezzature: NON RICHIESTA"), 7);
  EXPECT_EQ(t.count("Trattrici   : NON RICHIESTA"), 7);
  EXPECT_TRUE(t.contains("LUNEDÌ 22 GIUGNO 2026\r\n  - 2 Operatori   : ROSSI,VERDI\r\n"));
  EXPECT_TRUE(t.contains("DOMENICA 21 GIUGNO 2026\r\n  - 3 Operatori   : BIANCHI,ROSSI,VERDI\r\n"));
}

TEST_F(LavorazioneWindowTest, ChartWithoutWorkSaysSo) {
  TfrmLavorazione f;
  f.Start();
  Choose(View(f).cbTipoLavo, "POTATURA");
  Choose(View(f).cbAzCHE, "UNO");
  EXPECT_EQ(View(f).lbChartInfo->text(), "NESSUNA LAVORAZIONE PROGRAMMATA  da Data 19/06/2026 a Data 01/07/2026");
  EXPECT_FALSE(View(f).dbc->isVisibleTo(&f));
  // A planned work of the farm around the dates draws the chart.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-22"},
      {"GG_PREV", 2}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"TIPOLAVO", 110}, {"TIPO_COLTURA", 3},
      {"OPERATORI", 1}, {"OPERATORE_IDS", "0003"}});
  f.findChild<QPushButton*>("btImpegnate")->click();
  EXPECT_TRUE(View(f).dbc->isVisibleTo(&f));
  EXPECT_EQ(View(f).lbChartInfo->text(), "");
  View(f).chkOperatori->click();
  EXPECT_FALSE(View(f).chkOpConLavo->isEnabled());
  // No series ticked: no chart.
  EXPECT_FALSE(View(f).dbc->isVisibleTo(&f));
}

TEST_F(LavorazioneWindowTest, MoreTickedPlotsThanTheFarmHoldsWriteNothing) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_EQ(View(f).clbAppezzamenti->checkedCount(), 3);
  // A plot gone meanwhile: three ticked, two left.
  Exec(main(), "DELETE FROM APPEZZAMENTO WHERE ID = 24");
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.texts(), QStringList({"TUTTI o PARZIALE non CORRETTO "}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG").toInt(), 0);
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000001");
}

TEST_F(LavorazioneWindowTest, EditLoadsSeveralOperatorsAndUpdatesTheRow) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"GG_PREV", 2}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110},
      {"OPERATORI", 2}, {"OPERATORE_IDS", "0003,0007"}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}});
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA";
  f.setRaggruppamento("L000005");
  msgs.dialogAnswers = {plat::mbOK};
  f.Start();
  EXPECT_EQ(View(f).btInserisciLavorazione->text(), "APPLICA MODIFICHE");
  EXPECT_EQ(View(f).dtpAData->date(), QDate(2026, 7, 2));
  EXPECT_TRUE(View(f).swRes[0]->isChecked());
  ASSERT_EQ(View(f).clbRes[0]->count(), 3);
  QStringList ticked;
  for (int i = 0; i < View(f).clbRes[0]->count(); ++i)
    if (View(f).clbRes[0]->Checked(i)) ticked << View(f).clbRes[0]->itemText(i);
  ticked.sort();
  EXPECT_EQ(ticked, QStringList({"0003-ROSSI", "0007-VERDI"}));
  EXPECT_EQ(View(f).clbAppezzamenti->checkedCount(), 1);
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
  EXPECT_EQ(View(f).lbInfo->text(), "MODIFICHE APPLICATE");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000005'").toInt(), 1);
  EXPECT_EQ(Value("SELECT OPERATORE_IDS || '|' || TUTTI_APZ FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000005'")
                .toString(),
            "0003,0007|PARZIALE-1-3");

  TfrmLavorazione empty;
  empty.frmSTATO = "MODIFICA";
  msgs.clear();
  empty.Start();
  EXPECT_EQ(msgs.last(), "Raggruppamento NULLO");
  EXPECT_FALSE(View(empty).cbTipoLavo->isEnabled());
}

// A work whose area, row length and share of the plots were stored otherwise
// than this window works them out: opened, it shows them as stored and saves
// them as they are, with the day it was entered, while its plots stay; a plot
// more is worked out again.
TEST_F(LavorazioneWindowTest, SavedAgainAWorkKeepsWhatItsPlotsDecideWhileTheyStay) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"DATA_INS", "2026-06-20"}, {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3},
      {"TIPOLAVO", 110}, {"OPERATORI", 1}, {"OPERATORE_IDS", "0003"}, {"LUOGHI_IDS", "0007"},
      {"PODERI_IDS", "0012,0013"}, {"APPEZZAMENTI_IDS", "0021"}, {"TUTTI_APZ", "TUTTI-1-1"}, {"SUPERFICIE", 12345}, {"LUNGHEZZA_FILARI", 4321}});
  const QString stored = "SELECT DATA_INS || '|' || TUTTI_APZ || '|' || CAST(SUPERFICIE AS INTEGER) || '|' ||"
                         " CAST(LUNGHEZZA_FILARI AS INTEGER) FROM LAVORAZIONI_PROG";
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA LAVO PROG";
  f.setRaggruppamento("L000005");
  f.Start();
  EXPECT_EQ(View(f).lbSuperficie->text(), "12.345");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled()) << msgs.texts().join("|").toStdString();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
  EXPECT_EQ(Value(stored).toString(), "2026-06-20|TUTTI-1-1|12345|4321");
  plat::CheckListBox* plots = View(f).clbAppezzamenti;
  ASSERT_EQ(plots->count(), 2);
  for (int i = 0; i < plots->count(); ++i)
    if (!plots->Checked(i)) {
      plots->setChecked(i, true);
      break;
    }
  EXPECT_NE(View(f).lbSuperficie->text(), "12.345");
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(Value("SELECT DATA_INS || '|' || TUTTI_APZ FROM LAVORAZIONI_PROG").toString(), "2026-06-20|PARZIALE-2-3");
  EXPECT_EQ(Value("SELECT SUPERFICIE FROM LAVORAZIONI_PROG").toDouble(), 25000.0);
}

// A planned work the planning window wrote, a row a day with no machine, opened
// in the work editor: a note changes the note; moving the work a day moves
// each day a day; the lists of no machine and no tractor stay as stored.
TEST_F(LavorazioneWindowTest, EditKeepsEachDayOfAWorkAndItsEmptyLists) {
  struct Case {
    const char* what;
    QDate from, to;  // the period set, null: left as loaded
    const char* days;
  } cases[] = {{"a note", {}, {}, "2026-07-01,2026-07-02,2026-07-03"},
               {"a day later", QDate(2026, 7, 2), QDate(2026, 7, 4), "2026-07-02,2026-07-03,2026-07-04"}};
  plat::DbConnection other("lavorazione_window_other");
  testsupport::ConnectLocal(other, mainPath);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "DELETE FROM LAVORAZIONI_PROG");
    for (int day = 0; day < 3; ++day)
      workseed::Planned(100, {{"ID", 1 + day}, {"RAGGRUPPAMENTO", "L000005"},
          {"DATA_ESEC_PREVISTA", QDate(2026, 7, 1).addDays(day)}, {"DATA_FINE", "2026-07-03"}, {"GG_PREV", 3},
          {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110}, {"OPERATORI", 1},
          {"OPERATORE_IDS", "0003"}, {"TRATTRICE", 0}, {"TRATTRICE_IDS", ""}, {"ATTREZZATURA", 0},
          {"ATTREZZATURA_IDS", ""}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}});
    TfrmLavorazione f;
    f.frmSTATO = "MODIFICA LAVO PROG";
    f.setRaggruppamento("L000005");
    f.Start();
    if (c.from.isValid()) {
      SetPeriod(f, c.from, c.to);
      // The work's own operator looks booked on its days: another one takes it.
      Choose(View(f).cbRes[0], "BIANCHI");
    }
    View(f).eNote->setText("DA RIVEDERE");
    ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
    msgs.clear();
    f.btInserisciLavorazioneClick();
    EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
    EXPECT_EQ(Scalar(other, "SELECT LIST(DATA_ESEC_PREVISTA, ',') FROM (SELECT DATA_ESEC_PREVISTA FROM"
                            " LAVORAZIONI_PROG WHERE ACCOUNT = 100 ORDER BY ID)").toString(),
              c.days);
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100 AND NOTE = 'DA RIVEDERE'"
                            " AND TRATTRICE_IDS = '' AND ATTREZZATURA_IDS = ''").toInt(),
              3);
  }
  other.Disconnect();
}

TEST_F(LavorazioneWindowTest, EditingAGroupThatBooksEveryOperator) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110},
      {"OPERATORI", 3}, {"OPERATORE_IDS", "0003,0004,0007"}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}});
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA LAVO PROG";  // busy resources searched in the planned work
  f.setRaggruppamento("L000005");
  f.Start();
  // Its own operators are not "busy": no summary, the farm where stays.
  for (const QString& m : msgs.texts()) EXPECT_FALSE(m.startsWith("Alcune RISORSE")) << m.toStdString();
  EXPECT_EQ(View(f).cbAzDove->currentText(), "0001-UNO");
  EXPECT_EQ(View(f).clbRes[0]->checkedCount(), 3);
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
}

TEST_F(LavorazioneWindowTest, ClosingAnUnsavedCompleteInsertion) {
  Exec(main(), "INSERT INTO LAVO_PROG_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (1, 100, 'L000001')");
  Exec(main(), "INSERT INTO LAVO_PROG_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (2, 200, 'L000001')");
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(f.CanClose());
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI DI QUESTA LAVORAZIONE?"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVO_PROG_PRODOTTI").toInt(), 2);
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(f.CanClose());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVO_PROG_PRODOTTI WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVO_PROG_PRODOTTI WHERE ACCOUNT = 200").toInt(), 1);
}

// A done-work entry closed unsaved takes what was recorded under its code:
// hours, products and stock movements; another work of the same day and
// company, the hours typed in the office and account 200 keep theirs. With an
// invoiced hour under the code nothing goes.
TEST_F(LavorazioneWindowTest, ClosingAnAbandonedDoneEntryDeletesOnlyItsOwnRows) {
  workseed::ContractorDay(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"DATA_INS", "2026-06-21"}, {"DATA_ESEC_PREVISTA", "2026-06-21"}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110}});
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 4}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"DATA", QDate(2026, 6, 21)}, {"LAVO_RAGGRUPPAMENTO", ""}});  // typed in the office
  auto recorded = [&](const QString& code, int account, int first) {
    for (int i = 0; i < 2; ++i) {
      const int id = first + i;
      workseed::Hours(account, {{"ID", id}, {"OPERATORE", 3}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
          {"DATA", "2026-06-21"}, {"LAVO_RAGGRUPPAMENTO", code}});
      Exec(main(), "INSERT INTO LAVO_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (?, ?, ?)", {id, account, code});
      seed::AddMove(account, {.id = id, .azienda = 1, .raggruppaDoc = code, .azione = "- SCARICO", .qtaProdotto = -3});
    }
  };
  recorded("L000004", 100, 10);
  recorded("L000005", 200, 20);
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto seen = [&](const QString& code, int account) {
    QStringList n;
    for (auto [table, col] : {std::pair{"ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO"}, {"LAVO_PRODOTTI", "LAVO_RAGGRUPPAMENTO"},
                              {"MOVI_PRODOTTI", "RAGGRUPPA_DOC"}, {"LAVORAZIONI", "RAGGRUPPAMENTO"}})
      n << Scalar(other, QString("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND ACCOUNT = ?").arg(table, col),
                  {code, account}).toString();
    return n.join(' ');
  };

  for (const int invoice : {12, 0}) {
    SCOPED_TRACE(invoice);
    recorded("L000005", 100, 30);
    if (invoice) Exec(main(), "UPDATE ORE_OPERATORI SET NDOC_INT_TER = ? WHERE ID = 31", {invoice});
    TfrmLavorazione f;
    f.frmSTATO = "INSERIMENTO LAVO";
    f.fgLavo = true;
    f.fgLavoPROG = false;
    f.Start();
    f.show();
    ASSERT_EQ(View(f).eRaggruppamento->text(), "L000005");
    ChooseUpToCrop(f, "POTATURA");
    Choose(View(f).cbRes[0], "ROSSI");
    ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    f.close();  // the window's close box
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(msgs.texts().first().startsWith("Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI"));
    if (invoice) {
      EXPECT_EQ(msgs.last(), "La Lavorazione L000005 NON può essere cancellata:\r\nle sue ore sono già state "
                             "fatturate (documento interno 12).\r\nNessun dato è stato cancellato.");
      EXPECT_EQ(seen("L000005", 100), "2 2 2 0");
      Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID IN (30, 31)");
      Exec(main(), "DELETE FROM LAVO_PRODOTTI WHERE ACCOUNT = 100 AND ID IN (30, 31)");
      Exec(main(), "DELETE FROM MOVI_PRODOTTI WHERE ACCOUNT = 100 AND ID IN (30, 31)");
    } else {
      EXPECT_EQ(msgs.texts().size(), 1);
      EXPECT_EQ(seen("L000005", 100), "0 0 0 0");
    }
    EXPECT_EQ(seen("L000004", 100), "2 2 2 1");
    EXPECT_EQ(seen("", 100), "1 0 0 0");
    EXPECT_EQ(seen("L000005", 200), "2 2 2 0");
  }
  other.Disconnect();
}

TEST_F(LavorazioneWindowTest, DoneWorkOfATreatmentGoesToItsOwnTable) {
  seed::Add(main(), seed::WorkType{.id = 140, .account = 100, .code = "TR", .name = "TRATTAMENTO", .kind = "MANUALE",
      .tractor = "FALSE"});
  // A planned booking does not make an operator busy for done work.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-21"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003"}});
  TfrmLavorazione f;
  f.frmSTATO = "INSERIMENTO FITO";
  f.fgLavo = true;
  f.fgLavoPROG = false;
  f.Start();
  EXPECT_EQ(View(f).lbData->text(), "DATA LAVORO");
  EXPECT_EQ(View(f).btInserisciLavorazione->text(), "INSERISCI LAVORAZIONE");
  EXPECT_EQ(View(f).lbInfo->text(), "LAV. NON INSERITA");
  EXPECT_EQ(View(f).cbTipoLavo->currentText(), "0140-TRATTAMENTO");
  EXPECT_TRUE(View(f).gbAzCHE->isVisibleTo(&f));
  Choose(View(f).cbAzCHE, "UNO");
  Choose(View(f).cbAzDove, "UNO");
  Choose(View(f).cbColtura, "VITE");
  Choose(View(f).cbRes[0], "ROSSI");
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000001\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT OPERATORE_IDS || '|' || TIPOLAVO FROM LAVORAZIONI WHERE RAGGRUPPAMENTO = 'L000001'")
                .toString(),
            "0003|140");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG").toInt(), 1);
}

TEST_F(LavorazioneWindowTest, OpenedByNameWithTheCameraSettings) {
  RegisterWork();
  const ModuleFactory make = GetModuleFactory("TfrmLavorazione");
  ASSERT_TRUE(make);
  std::unique_ptr<QDialog> d(make(nullptr));
  d->setWindowTitle("Inserimento Lavorazione PROGRAMMATA da Controllo Visivo");
  d->setProperty("frmSTATO", "INSERIMENTO LAVO PROG");
  d->setProperty("fgLavo", false);
  d->setProperty("fgLavoPROG", true);
  d->setProperty("IDAziendaDaSelezionare", "1");
  d->setProperty("LuoghiDaInserire", "7");
  auto* f = qobject_cast<TfrmLavorazione*>(d.get());
  ASSERT_NE(f, nullptr);
  f->Start();
  EXPECT_EQ(View(*f).cbAzDove->count(), 2);
  EXPECT_EQ(View(*f).btInserisciLavorazione->text(), "INSERISCI LAVO PROG.");
}

}  // namespace
