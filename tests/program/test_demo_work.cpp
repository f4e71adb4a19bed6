// The work editor in the demonstration installation, reached as a person
// reaches it: from a demonstration station's camera window it saves a planned
// work on that farm; from the field work window a done work left unsaved takes
// what was recorded under its code with it. Hours imported from clockings
// without a work type show in the done-work list and its total. Every change
// read from a second connection: exactly the intended rows, nothing else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "CFP.h"
#include "ClockImportData.h"
#include "ControlloVisivo.h"
#include "CVisivoValutazione.h"
#include "DBData.h"
#include "DBReport.h"
#include "Messages.h"
#include "Operativita.h"
#include "Schema.h"
#include "Storage.h"
#include "Subsystems.h"
#include "TestData.h"

namespace {

// Every question is answered yes; every text is kept.
class YesMessages : public plat::ScriptedMessages {
 public:
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    log.append({"dialog", text, type, buttons});
    return buttons & plat::mbYes ? plat::mbYes : plat::mbOK;
  }
};

// Runs script on the modal dialog that open() shows.
void WithModal(const std::function<void(QDialog*)>& script, const std::function<void()>& open) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    ran = true;
    script(d);
    if (d->isVisible()) d->reject();
  });
  open();
  EXPECT_TRUE(ran);
}

template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

void Choose(QWidget* w, const char* combo, const QString& text) {
  auto* cb = Child<QComboBox>(w, combo);
  const int i = cb->findText(text, Qt::MatchEndsWith);
  ASSERT_GE(i, 0) << combo << " " << text.toStdString();
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

// A new work filled in as a person does: work type, who does it, where, the
// crop and the operator; the places come ticked.
void FillWork(QDialog* editor) {
  Choose(editor, "cbTipoLavo", "POTATURA SECCA");
  Choose(editor, "cbAzCHE", "POGGIOAL");
  Choose(editor, "cbAzDove", "POGGIOAL");
  auto* crop = Child<QComboBox>(editor, "cbColtura");
  if (crop->currentIndex() <= 0) Choose(editor, "cbColtura", crop->itemText(crop->count() - 1));
  Choose(editor, "cbOperatore", "ROSSI");
}

class DemoWork : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::SetMessages(&msgs);
    RegisterSubsystems();
    demo = new QTemporaryDir;
    const QString data = demo->filePath("data");
    QDir().mkpath(data);
    testsupport::CopyTemplate(*demo, "comuni.fdb", "data/COMUNI.FDB");
    db::MakeDemo(data, demo->filePath("config/solvarta.ini"));
  }
  static void TearDownTestSuite() {
    plat::SetMessages(nullptr);
    delete demo;
    demo = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    mainPath = dir.filePath("main.fdb");
    ASSERT_TRUE(QFile::copy(demo->filePath("data/db_clienti/100/100-main.fdb"), mainPath));
    data = std::make_unique<TMDBData>();
    MDBData = data.get();
    reports = std::make_unique<TMDBReport>(data.get());
    MDBReport = reports.get();
    testsupport::ConnectLocal(data->FDConnection, mainPath);
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, demo->filePath("data/COMUNI.FDB"));
    // The demonstration account shows the demonstration stations: its own database.
    testsupport::ConnectLocal(data->FDConnectionDEMO, mainPath);
    fgDemoStation = true;
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    AccountUtente = 100;
    SetProgramFolder(dir.filePath("Programma"));
    testsupport::ConnectLocal(other, mainPath);
    msgs.clear();
  }
  void TearDown() override {
    other.Disconnect();
    fgDemoStation = false;
    cfp.reset();
    reports.reset();
    data.reset();
    MDBData = nullptr;
    MCFP = nullptr;
    MDBReport = nullptr;
    SetProgramFolder({});
  }
  // Every row of a table as the second connection sees it, by account and ID.
  QStringList rows(const QString& table) {
    QStringList out;
    other.db().transaction();
    QSqlQuery q(other.db());
    EXPECT_TRUE(q.exec("SELECT * FROM " + table + " ORDER BY ACCOUNT, ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i) + "=" + q.value(i).toString();
      out << cols.join('|');
    }
    other.db().commit();
    return out;
  }
  QVariant value(const QString& sql) { return testsupport::Scalar(other, sql); }

  static inline QTemporaryDir* demo = nullptr;
  static inline YesMessages msgs;
  QTemporaryDir dir;
  QString mainPath;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMDBReport> reports;
  std::unique_ptr<TMCFP> cfp;
  plat::DbConnection other{"altro-pc"};
};

// A demonstration station stands for a farm: its camera window passes the
// farm's company and place to the work editor, which saves a planned work there.
TEST_F(DemoWork, TheCameraWindowOfADemonstrationStationSavesAPlannedWork) {
  const QStringList before = rows("LAVORAZIONI_PROG");
  TfrmControlloVisivo dashboard;
  dashboard.CreaComponenti("DEMO STATION");
  const int farm = value("SELECT MIN(ID) FROM PODERE WHERE ACCOUNT = 100 AND AZIENDA = 1").toInt();
  auto* tile = dashboard.findChild<QLabel*>("imgP_" + QString::number(farm));
  ASSERT_NE(tile, nullptr);
  dashboard.OpenFormValutazione(tile);
  auto* camera = dashboard.findChild<TfrmCVisivoValutazione*>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->view->lbAziD->text(), "1- DEMO");
  const int place = value(QString("SELECT LUOGO FROM PODERE WHERE ACCOUNT = 100 AND ID = %1").arg(farm)).toInt();
  EXPECT_EQ(camera->view->lbLuogoD->text(), QString::number(place) + "- DEMO");
  Child<QRadioButton>(camera, "rbProgrammate")->click();
  QString code;
  WithModal(
      [&](QDialog* editor) {
        EXPECT_EQ(editor->windowTitle(), "Inserimento Lavorazione PROGRAMMATA da Controllo Visivo");
        // The farm of the station is the only one the work can be done for.
        EXPECT_EQ(Child<QComboBox>(editor, "cbAzDove")->count(), 2);
        FillWork(editor);
        code = Child<QLineEdit>(editor, "eRaggruppamento")->text();
        auto* insert = Child<QPushButton>(editor, "btInserisciLavorazione");
        ASSERT_TRUE(insert->isEnabled()) << msgs.texts().join(" | ").toStdString();
        insert->click();
      },
      [&] { Child<QPushButton>(camera, "btInserisciNuova")->click(); });
  EXPECT_TRUE(msgs.texts().contains("INSERITA la Lavorazione  " + code + "\r\nInserimento Concluso"))
      << msgs.texts().join(" | ").toStdString();
  const QStringList after = rows("LAVORAZIONI_PROG");
  ASSERT_EQ(after.size(), before.size() + 1);
  for (const QString& r : before) EXPECT_TRUE(after.contains(r)) << r.toStdString();
  EXPECT_EQ(value("SELECT ACCOUNT || ' ' || AZIENDA || ' ' || AZIENDA_CHE_ESEGUE || ' ' || TIPOLAVO || ' ' ||"
                  " OPERATORE_IDS || ' ' || LUOGHI_IDS FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = '" + code + "'")
                .toString(),
            QString("100 1 1 1001 0001 %1").arg(place, 4, 10, QChar('0')));
  camera->close();
}

// The field work window opens the work editor on a new done work; closed
// unsaved, the hours and products recorded under its code go, and nothing else.
TEST_F(DemoWork, ADoneWorkLeftUnsavedTakesWhatWasRecordedUnderItsCode) {
  testsupport::Exec(other, "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, AZIENDA, AZIENDA_CHE_ESEGUE, DATA,"
                           " LAVO_RAGGRUPPAMENTO) VALUES (500, 100, 1, 1, 1, CURRENT_DATE, 'L000001')");
  testsupport::Exec(other, "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, LAVO_RAGGRUPPAMENTO)"
                           " VALUES (501, 200, 1, CURRENT_DATE, 'L000001')");
  testsupport::Exec(other, "INSERT INTO LAVO_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (500, 100, 'L000001')");
  QStringList hours = rows("ORE_OPERATORI");
  const QStringList works = rows("LAVORAZIONI");
  TfrmOperativita window;
  window.Start();
  WithModal(
      [&](QDialog* editor) {
        EXPECT_EQ(editor->windowTitle(), "Inserimento Lavorazione EFFETTUATA da LAVORAZIONI");
        EXPECT_EQ(Child<QLineEdit>(editor, "eRaggruppamento")->text(), "L000001");
        FillWork(editor);
        ASSERT_TRUE(Child<QPushButton>(editor, "btInserisciLavorazione")->isEnabled())
            << msgs.texts().join(" | ").toStdString();
        msgs.clear();
        editor->close();
        EXPECT_FALSE(editor->isVisible());
      },
      [&] { Child<QToolButton>(&window, "imgLavorazione")->click(); });
  EXPECT_TRUE(msgs.texts().value(0).startsWith("Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI DI QUESTA"))
      << msgs.texts().join(" | ").toStdString();
  hours.removeIf([](const QString& r) { return r.startsWith("ID=500|ACCOUNT=100|"); });
  EXPECT_EQ(rows("ORE_OPERATORI"), hours);
  EXPECT_EQ(value("SELECT COUNT(*) FROM LAVO_PRODOTTI WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(rows("LAVORAZIONI"), works);
}

// Clockings of the app without a work type become hours of the reserved type
// 100, which the done-work list shows and counts.
TEST_F(DemoWork, HoursOfClockingsWithoutAWorkTypeAreListedAndCosted) {
  const QDate today = QDate::currentDate();
  att::ImportFilter f;
  f.from = today.addDays(-7);
  f.to = today;
  const att::ImportResult r = att::RunClockImport(f, today);
  ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  const int imported = value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND TIPOLAVO = 100").toInt();
  ASSERT_GT(imported, 0);
  const double cost =
      value("SELECT SUM(COSTO_GG_ALL_TOT) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND TIPOLAVO = 100").toDouble();
  EXPECT_GT(cost, 0);
  TfrmOperativita window;
  window.Start();
  int listed = 0;
  double listedCost = 0;
  for (const lavo::DoneLine& l : window.doneLines())
    if (l.tipoLavo == 100 && l.fonte == "OPERATORI") {
      ++listed;
      listedCost += l.costo;
      EXPECT_EQ(l.nomeLavo, "LAVORAZIONE NON INDICATA");
    }
  EXPECT_EQ(listed, imported);
  EXPECT_NEAR(listedCost, cost, 0.005);
}

}  // namespace
