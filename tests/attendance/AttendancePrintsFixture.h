/*
 * Seeds the same small set of firms, app users, operators, land and work types in accounts 100 and
 * 200, then lets a test add hours and works and print them. SetUp fixes today's date, moves to the
 * source folder and sends the prints to a PDF in the test's directory; TearDown puts these
 * process-wide settings back. A test adds rows with Row and Work, then either reads a print
 * statement's rows through Open or drives the window and reads the PDF with PdfText. Ids in
 * account 200 are those of account 100 plus 1000, which makes a row from the wrong account easy to
 * recognise.
 */
#pragma once
// The attendance prints' tests: a copied template with two accounts, the
// prints read back from their PDF text.
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "AnagraficheData.h"
#include "AttendanceData.h"
#include "AttendancePrintBox.h"
#include "AttendancePrints.h"
#include "AttendanceToday.h"
#include "AttendanceWindow.h"
#include "ContaLavorazioni.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbQuery.h"
#include "MainContabilita.h"
#include "MainRisorseUmane.h"
#include "RegisterAccounting.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Storage.h"
#include "Terzisti.h"
#include "Seed.h"
#include "TestSupport.h"
#include "TimesheetExport.h"

using testsupport::Exec;

namespace attprints {


// First day of the period used by the helpers. The fixed today, 10 June 2024, lies after the end
// of May, so the month is complete.
const QDate kMay(2024, 5, 1);

// Runs the external pdftotext tool, with -layout to keep the columns side by side. If the tool is
// missing the result is empty, and past 30 seconds it may be partial, so a test should look for
// text it expects and not only for text that must be absent.
inline QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class AttendancePrintsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    // The templates of the source tree.
    workDir = QDir::currentPath();
    // The current folder belongs to the whole process, so the old one is saved above and restored
    // in TearDown.
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    FixAttendanceToday(QDate(2024, 6, 10));
    pdf = dir.filePath("out.pdf");
    SetAttendancePrintTarget(pdf);
    for (int acc : {100, 200}) {
      // Shift between the accounts: operator 1 of account 100 is 1001 in account 200.
      const int o = acc == 100 ? 0 : 1000;
      // In account 200 the names also get an X, so a foreign row is visible in the printed text as
      // well. The app user is passed unshifted.
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = QString(name) + (o ? "X" : ""),
            .shortName = QString(name) + (o ? "X" : ""), .kind = kind, .appUser = user, .more = {{"LOCALITA", "ALBA"}}});
      };
      firm(7, "CASA", "PROPRIA", QVariant());
      firm(5, "VIGNA", "PROPRIA", QVariant());
      firm(31, "TERZO", "TERZISTA", 41);
      // The app users' own keys are the same on both accounts.
      auto user = [&](int id, const char* kind, const char* login, QVariant suspended) {
        // The row's own key is shifted, while ID_UTENTE_ACC_APP is not. A join on that key without
        // the account would therefore find two users.
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = "U", .kind = kind, .password = "pw",
            .more = {{"ID_UTENTE_ACC_APP", id}, {"UTENTE_APP", QString(login) + (o ? "200" : "")},
                     {"DATA_ATTIVAZIONE_APP", QDate(2024, 1, 2)}, {"DATA_SOSPENSIONE_APP", suspended}}});
      };
      // The two suspension dates differ, so a print that took the user of the wrong account would
      // show 30 June 2025 instead of 31 December 2024.
      user(40, "OPERATORE", "rossi.app", o ? QDate(2025, 6, 30) : QDate(2024, 12, 31));
      user(43, "OPERATORE", "bianchi.app", QVariant());
      user(41, "AZIENDA", "terzo.app", QVariant());
      // The week has 8 hours from Monday to Friday and 2 on Sunday; Saturday is left unset.
      auto op = [&](int id, const char* surname, int company, QVariant app, const char* type) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = company + o,
            .surname = QString(surname) + (o ? "X" : ""), .name = "N", .kind = type, .appUser = app, .costPerHour = 12.5,
            .payPerHour = 9,
            .more = {{"LUN", "08:00"}, {"MAR", "08:00"}, {"MER", "08:00"}, {"GIO", "08:00"}, {"VEN", "08:00"},
                     {"DOM", "02:00"}}});
      };
      op(1, "ROSSI", 7, 40, "DIP");
      op(2, "BIANCHI", 5, 43, "TRATTORISTA");
      // An operator without an app user, for the rows that have no login to show.
      op(3, "NERI", 7, QVariant(), "DIP");
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "CASCINA", .shortName = "C",
          .more = {{"SEDE", "FALSE"}}});
      auto estate = [&](int id, const char* name) {
        seed::Add(main(), seed::Estate{.id = id + o, .account = acc, .code = "P", .name = name, .company = 5 + o,
            .place = 12 + o});
      };
      estate(3, "PODERE ALTO");
      // This estate gets no plot, so its area has nothing to be summed from.
      estate(8, "PODERE SENZA VIGNA");
      auto plot = [&](int id, QVariant estate, double area) {
        seed::Add(main(), seed::Plot{.id = id + o, .account = acc, .code = "A", .name = "A", .company = 5 + o,
            .estate = estate.isNull() ? 0 : estate.toInt() + o, .place = 12 + o, .area = area});  // 0: no estate
      };
      // The place has 5000 + 15000 = 20000 of area, of which 5000 belongs to an estate. A sum by
      // estate and a sum by place must differ.
      plot(4, 3, 5000);
      plot(6, QVariant(), 15000);  // the rest of the place's vines
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO", .pricePerHour = 40, .pricePerHa = 200});
    }
  }
  // Undoes the settings that outlive the fixture object, since the next test in the same process
  // would inherit them. The program folder is cleared too, although SetUp does not set it, so a
  // test may change it.
  void TearDown() override {
    SetAttendancePrintTarget({});
    FixAttendanceToday(QDate());
    SetProgramFolder({});
    QDir::setCurrent(workDir);
    CoreTest::TearDown();
  }
  // Shared by Row and Work and increased before use, so the first row is 5001. It restarts with
  // each test, because the framework builds a new fixture object.
  int nextRow_ = 5000;
  // Adds one day of one operator. Pass ids as in account 100: for account 200, operator 1 becomes
  // 1001 and firm 7 becomes 1007. Work types from 950 up keep their number in both accounts. The
  // pay is half the cost, so 100 gives 50, and the hours are stored as given, whatever the fixed
  // 08:00 to 16:00 says.
  void Row(int acc, int op, const QDate& d, const QTime& hours, int tipo = 110, double cost = 100, int az = 7,
           int azDove = 5) {
    const int o = acc == 100 ? 0 : 1000;
    // Day amounts without rates, which the hours' writer would price to null.
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, ORA_IN, ORA_OUT, AZIENDA_CHE_ESEGUE, AZIENDA, "
         "TIPOLAVO, ORE_GIORNO_TOT, COSTO_GG, RETRIBUZIONE_GG, LUOGHI_IDS, NOME_LUOGHI, PODERI_IDS) "
         "VALUES (?, ?, ?, ?, '08:00', '16:00', ?, ?, ?, ?, ?, ?, ?, 'CASCINA', ?)",
         {++nextRow_, acc, op + o, d, az + o, azDove + o, tipo + (tipo >= 950 ? 0 : o), hours, cost, cost / 2,
          QString::number(12 + o), QString::number(3 + o)});
  }
  // Adds one day of work by the contractor, firm 31, for a crew of two. The crew's total hours are
  // text and can go past 24, which a QTime cannot hold. The price per hectare goes into both the
  // crew's and the single column, while the hourly prices are fixed at 20 and 10.
  void Work(int acc, const QDate& d, const QString& allHours, const QTime& hours, double priceHa = 50) {
    const int o = acc == 100 ? 0 : 1000;
    // Day prices without rates, which the writer would price to null.
    Exec(main(),
         "INSERT INTO LAVORAZIONI (ID, ACCOUNT, DATA_ESEC_PREVISTA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO, "
         "ORE_GIORNO_TOT, OPERATORI, ORE_GIORNO_ALL_TOT_S, PREZZO_HA_GG_ALL_TOT, PREZZO_ORA_GG_ALL_TOT, "
         "PREZZO_HA_GG, PREZZO_ORA_GG, LUOGHI_IDS, NOME_LUOGHI, ORA_IN) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, 2, ?, ?, 20, ?, 10, ?, 'CASCINA', '08:00')",
         {++nextRow_, acc, d, 5 + o, 31 + o, 110 + o, hours, allHours, priceHa, priceHa, QString::number(12 + o)});
  }
  QList<QVariantMap> Open(const att::PrintStatement& st) {
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    att::OpenPrintQuery(q, st);
    // The rows are copied out as maps by field name, so they stay usable after the query is gone.
    // If two columns had the same name, the later one would replace the earlier.
    QList<QVariantMap> out;
    for (q.First(); !q.Eof(); q.Next()) {
      QVariantMap r;
      for (int i = 0; i < q.FieldCount(); ++i) r.insert(q.fieldNames().at(i), q.Fields(i).value());
      out << r;
    }
    return out;
  }
  // Both ends are days of the period, 1 and 31 May.
  att::PrintSelection May() const {
    att::PrintSelection s;
    s.from = kMay;
    s.to = QDate(2024, 5, 31);
    return s;
  }
  // The first tab of the employees' window on an operator, with the print box on May.
  static void OnOperator(TfrmAttendance& w, int id) {
    w.findChild<QTabWidget*>("pcRisorseUmane")->setCurrentIndex(0);
    // Shows all operators first, so that the one asked for is not hidden by the window's filter.
    w.findChild<QRadioButton*>("rbTuttiOPE")->setChecked(true);
    auto* g = w.findChild<QTableWidget*>("DBGOperatori");
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 0)->data(Qt::UserRole).toInt() == id) g->setCurrentCell(r, 0);
    // Stops this helper if the row was not found. A fatal assertion leaves only the function it is
    // in, so the calling test goes on.
    ASSERT_EQ(w.currentId(), id);
    w.findChild<QDateEdit*>("dtpDaDataOre")->setDate(kMay);
    w.findChild<QDateEdit*>("dtpADataOre")->setDate(QDate(2024, 5, 31));
  }
  static AttendancePrintBox* Box(TfrmAttendance& w) { return w.findChild<AttendancePrintBox*>(); }
  QString pdf, workDir;
};

}  // namespace attprints
