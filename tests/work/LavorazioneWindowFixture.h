/*
 * Drives the work editor as a user would and seeds what its lists need. The fixture adds machines,
 * two work types and some rows that should be filtered out to the shared work data, then fixes
 * today's date. A test creates the window, opens it with FromCamera or by itself, and reaches the
 * widgets through View; Choose and Tick act on those widgets. SetPeriod and ChooseUpToCrop join
 * several such steps in the order the window is filled in.
 */
#pragma once
// The work editor's window offscreen: its children by name and a seeded farm
// with operators, equipment and plots in two accounts.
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
#include "OperativitaToday.h"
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

namespace lavowin {


// The window's children by their component names.
struct View {
  // findChild gives null when no child has both that name and that type, and nothing here checks
  // for it. The pointers belong to the window, so a View must not be used after its window is
  // gone.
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
    // In the four arrays index 0 stands for operators, 1 for equipment and 2 for tractors, so a
    // test can run the same steps over the three resources.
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

inline void Choose(QComboBox* cb, const QString& text) {
  // Matches the end of an entry, ignoring case, and takes the first hit: "UNO" also finds an entry
  // like "TRATTORE UNO".
  const int i = cb->findText(text, Qt::MatchEndsWith);
  // Ends only this helper; the calling test runs on with the failure recorded.
  ASSERT_GE(i, 0) << text.toStdString();
  cb->setCurrentIndex(i);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
  // for the handlers that wait for it.
  emit cb->activated(i);
}

// Ticks the first entry with exactly this text. An absent text is recorded as a failure instead of
// being passed over.
inline void Tick(plat::CheckListBox* clb, const QString& text) {
  for (int i = 0; i < clb->count(); ++i)
    if (clb->itemText(i) == text) return clb->setChecked(i, true);
  ADD_FAILURE() << text.toStdString();
}

inline QStringList Items(QComboBox* cb) {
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
    // Belongs to account 200 but points to company 1, estate 12, place 7 and crop type 3 of
    // account 100, so nothing but the account column can keep it out of a list.
    seed::Add(main(), seed::Plot{.id = 91, .account = 200, .code = "Z", .name = "Z91", .company = 1, .estate = 12,
        .place = 7, .cropType = 3, .area = 2000});
    // The employment ended on 2025-01-01, well before the fixed today of 2026-06-20.
    seed::Add(main(), seed::Operator{.id = 8, .account = 100, .company = 1, .surname = "GIALLI", .name = "Ex",
        .kind = "DIP", .more = {{"DATA_FINE_RAPPORTO", "2025-01-01"}}});
    // Needs a tractor, a sprayer and a product, whereas type 131 below needs a tractor but no
    // equipment; together they show which resource boxes a type calls for.
    seed::Add(main(), seed::WorkType{.id = 130, .account = 100, .code = "D", .name = "DISERBO", .kind = "MECCANICA",
        .tractor = "TRUE", .more = {{"RICH_ATTREZZA", "TRUE"}, {"TIPO_ATTREZZATURA", "IRRORATRICE"},
        {"RICH_PRODOTTO", "TRUE"}}});
    seed::Add(main(), seed::WorkType{.id = 131, .account = 100, .code = "E", .name = "ERPICATURA",
        .kind = "MECCANICA", .tractor = "TRUE", .more = {{"RICH_ATTREZZA", "FALSE"}}});
    // The two sprayers differ in capacity, 1000 and 1500 litres, so a result that depends on the
    // tank shows which one was used.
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
    // Dates reckoned from today stay the same whenever the tests run.
    FixOperativitaToday(QDate(2026, 6, 20));
  }
  void TearDown() override {
    // Without this the fixed day would carry over into later tests of the same process.
    FixOperativitaToday(QDate());
    CoreTest::TearDown();
  }
  QVariant Value(const QString& sql) { return Scalar(main(), sql); }

  // Opened as the camera window opens it, on farm 1 and place 7.
  static void FromCamera(TfrmLavorazione& f) {
    // The caller's fields are filled in before Start(), the order in which the opening window
    // hands them over. The two flags mark planned work, not done work.
    f.setWindowTitle("Inserimento Lavorazione PROGRAMMATA da Controllo Visivo");
    f.frmSTATO = "INSERIMENTO LAVO PROG";
    f.fgLavo = false;
    f.fgLavoPROG = true;
    f.IDAziendaDaSelezionare = "1";
    f.LuoghiDaInserire = "7";
    f.Start();
  }
  // Goes from type to companies to crop. Each choice sends its signal before the next list is
  // searched, so a list that a handler refills is already up to date.
  void ChooseUpToCrop(TfrmLavorazione& f, const QString& tipo) {
    Choose(View(f).cbTipoLavo, tipo);
    Choose(View(f).cbAzCHE, "UNO");
    Choose(View(f).cbAzDove, "UNO");
    Choose(View(f).cbColtura, "VITE");
  }
  static void SetPeriod(TfrmLavorazione& f, QDate da, QDate a) {
    View(f).dtpDaData->setDate(da);
    View(f).dtpAData->setDate(a);
    // Called after both dates are in place, so the window works on the final pair even when
    // setDate changed nothing and sent no signal.
    f.datesChanged();
  }
};

}  // namespace lavowin
