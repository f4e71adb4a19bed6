/*
 * Seeds two accounts with mirrored companies and places, lets a test add operators, equipment,
 * devices and parties, then opens the hub window on account 100. Ids of account 200 are those of
 * account 100 plus 50, so a row that leaks between accounts shows by its number. The Add helpers
 * write to the main database behind the window's back, so a test seeds first and calls Open
 * afterwards, unless it checks when the window reads again. From then on the tests reach controls
 * by object name and read results from the data module's queries, whose cursors they share with
 * the window.
 */
#pragma once
// The registry hub open on a copied database with two accounts: the fixture
// and helpers shared by the hub's tests.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWebEngineView>

#include "Anagrafiche.h"
#include "AnagraficheData.h"
#include "AnagraficheRules.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DocumentiSel.h"
#include "HttpStub.h"
#include "Installation.h"
#include "Modules.h"
#include "PaintCheck.h"
#include "RegistriesFixture.h"
#include "Seed.h"
#include "Storage.h"
#include "Styles.h"
#include "Contrast.h"
#include "Widgets.h"

namespace anagrafiche_test {

using plat::DbNavigator;
using plat::DbQuery;
using regtest::Exec;

class HubTest : public regtest::RegistriesTest {
 protected:
  void SetUp() override {
    RegistriesTest::SetUp();
    // Set before Open builds the window, so its first queries already run for account 100.
    AccountUtente = 100;
    for (int account : {100, 200}) {
      // Account 200 gets companies 51 and 52 and places 57 and 67, against 1, 2, 7 and 17.
      const int b = account == 100 ? 0 : 50;
      for (int az : {1, 2})
        seed::Add(main(), seed::Company{.id = az + b, .account = account, .code = "AZ",
            .name = QString("AZIENDA%1").arg(az + b), .shortName = QString("AZ%1").arg(az + b), .kind = "PROPRIA",
            .colour = "clRed"});
      seed::Add(main(), seed::Place{.id = 7 + b, .account = account, .name = QString("VIGNA%1").arg(7 + b),
          .shortName = "V", .code = "LU"});
      seed::Add(main(), seed::Place{.id = 17 + b, .account = account, .name = QString("CANTINA%1").arg(17 + b),
          .shortName = "C", .code = "LU"});
    }
  }
  void TearDown() override {
    // The window goes before the base class takes down what its controls work on.
    w.reset();
    // The current folder belongs to the whole process, so a change by UseSourceReports would
    // otherwise reach the next test.
    QDir::setCurrent(workDir);
    RegistriesTest::TearDown();
  }
  // The prints read the templates of the sources' Reports folder.
  void UseSourceReports() { QDir::setCurrent(SOLVARTA_SOURCE_DIR); }
  QString workDir = QDir::currentPath();
  // Without fine the end of employment stays empty, which the filters count as still employed.
  void AddOperatore(int id, int account, int azienda, const QString& cognome, const QString& tipo,
                    const QVariant& fine = {}, const QVariant& app = {}) {
    seed::Add(main(), seed::Operator{.id = id, .account = account, .company = azienda, .surname = cognome,
        .name = "Mario", .kind = tipo, .appUser = app, .more = {{"DATA_FINE_RAPPORTO", fine}}});
  }
  // Without vendita the machine counts as unsold, hence active.
  void AddMacchina(int id, int account, int azienda, const QString& tipo, const QString& possesso,
                   const QVariant& vendita = {}, const QVariant& user40 = {}, double prezzo = 100) {
    seed::Add(main(), seed::Equipment{.id = id, .account = account, .company = azienda,
        .code = QString("ATR%1").arg(id), .name = QString("MACCHINA%1").arg(id), .kind = tipo,
        .more = {{"TIPO_POSSESSO", possesso}, {"DATA_VENDITA", vendita}, {"USER_40", user40},
        {"PREZZO_ACQUISTO", prezzo}, {"MARCA", "FIAT"}}});
  }
  // The company follows from the account, 1 or 51, so luogo must be a place of that same account.
  void AddHardware(int id, int account, int luogo, const QString& attivo, const QString& modello = "",
                   const QString& acce = "") {
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = account == 100 ? 1 : 51,
        .code = QString("C%1").arg(id), .kind = "STAZIONE METEO", .name = QString("Stazione %1").arg(id),
        .place = luogo, .more = {{"ATTIVO", attivo}, {"MODELLO", modello}, {"ACCE_ONBOARD", acce}}});
  }
  void AddCliFor(int id, int account, const QString& den, const QString& tipo = "CLI") {
    seed::Add(main(), seed::Party{.id = id, .account = account, .code = "C", .name = den, .kind = tipo,
        .shortName = den.left(10)});
  }
  // Tests may change w again only after this call; until then it is null.
  void Open() {
    w = std::make_unique<TfrmAnagrafiche>();
    w->show();
  }
  template <class T>
  T* child(const char* name) {
    // A missing control is recorded as a failure, but the test goes on with the null pointer.
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void toTab(const char* name) {
    auto* tabs = child<QTabWidget>("pgArchivi");
    tabs->setCurrentWidget(w->findChild<QWidget*>(name));
  }
  DbQuery& Q(const QString& name) { return data->Q(name); }
  // Walks the query itself, so its current row is past the last one afterwards; a test that needs
  // a row must Locate it again.
  QStringList column(const QString& query, const QString& field) {
    QStringList out;
    DbQuery& q = Q(query);
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(field).asString();
    return out;
  }
  void del(const char* nav) { child<DbNavigator>(nav)->BtnClick(DbNavigator::nbDelete); }
  QString pdfText(const QString& pdf) {
    QProcess p;
    // Needs pdftotext on the path; "-" sends the text to standard output. If it can't start, the
    // result is an empty string.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  std::unique_ptr<TfrmAnagrafiche> w;
};

}  // namespace anagrafiche_test
