/*
 * Seeds the same land, companies, app users and operators under accounts 100 and 200, then drives
 * an attendance window's import and reads the outcome back from the database. A test adds
 * clockings with ev, calls Import on a window, and checks the tables through Hours, Stamped or
 * Row. What these helpers share is the database behind main(), so clockings have to be in place
 * before Import clicks the button. The day taken as today is fixed in SetUp and released in
 * TearDown, which keeps results independent of the real calendar.
 */
#pragma once
// "Importa Ore da APP" of both attendance windows on a copied template with
// clockings of two accounts: the fixture shared by the import tests.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "AttendanceToday.h"
#include "AttendanceWindow.h"
#include "CFP.h"
#include "ClockImport.h"
#include "ClockImportData.h"
#include "DBData.h"
#include "DbQuery.h"
#include "MainRisorseUmane.h"
#include "Messages.h"
#include "RegisterLand.h"
#include "RegisterRegistries.h"
#include "Terzisti.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace clock_import_test {

inline const QDate kToday(2024, 6, 10);
inline const QDate kMon(2024, 5, 6);

class ClockImportTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLand();
    RegisterRegistries();
    CoreTest::SetUp();
    FixAttendanceToday(kToday);
    // Account 200 repeats account 100 with ids raised by 1000: company 7 has its twin in 1007,
    // user 40 in 1040. Rows that cross from one account to the other therefore show up by their
    // ids.
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;
      // A null app user stays null; a given one is shifted with the account, so 41 becomes 1041 in
      // account 200.
      auto firm = [&](int id, const char* name, const char* kind, QVariant user) {
        seed::Add(main(), seed::Company{.id = id + o, .account = acc, .code = "A", .name = name, .shortName = name,
            .kind = kind, .appUser = user.isNull() ? user : QVariant(user.toInt() + o)});
      };
      firm(7, "CASA", "PROPRIA", QVariant());
      firm(5, "VIGNA", "PROPRIA", QVariant());
      firm(31, "TERZOAPP", "TERZISTA", 41);
      firm(32, "TERZODUE", "TERZISTA", 42);
      auto user = [&](int id, const char* kind, int company) {
        seed::Add(main(), seed::User{.id = id + o, .account = acc, .name = "U", .kind = kind, .company = company + o});
      };
      user(40, "OPERATORE", 7);
      user(43, "OPERATORE", 7);
      user(41, "AZIENDA", 31);
      user(42, "AZIENDA", 32);
      auto op = [&](int id, const char* surname, int company, int app, double cost, double pay, QVariant lun) {
        seed::Add(main(), seed::Operator{.id = id + o, .account = acc, .company = company + o, .surname = surname,
            .name = "N", .kind = "DIP", .appUser = app + o, .costPerHour = cost, .payPerHour = pay,
            .more = {{"LUN", lun}}});
      };
      op(1, "ROSSI", 7, 40, 12.5, 9, QTime(6, 0));
      op(2, "BIANCHI", 5, 43, 10, 8, QVariant());
      seed::Add(main(), seed::Place{.id = 12 + o, .account = acc, .name = "CASCINA", .shortName = "C",
          .more = {{"SEDE", "FALSE"}}});
      seed::Add(main(), seed::Place{.id = 13 + o, .account = acc, .name = "UFFICIO", .shortName = "U",
          .more = {{"SEDE", "TRUE"}}});
      seed::Add(main(), seed::Place{.id = 14 + o, .account = acc, .name = "PRATO", .shortName = "P"});
      // Estates of place 12: the lowest belongs to company 5.
      for (auto [id, company] : {std::pair{8, 7}, {3, 5}})
        seed::Add(main(), seed::Estate{.id = id + o, .account = acc, .code = "P", .name = "P", .company = company + o,
            .place = 12 + o});
      // Both plots lie on estate 3, and the one with the higher id goes in first, so insertion
      // order and id order differ.
      for (auto [id, area, crop] : QList<std::tuple<int, int, int>>{{21, 15000, 2}, {4, 10000, 1}})
        seed::Add(main(), seed::Plot{.id = id + o, .account = acc, .code = "A", .name = "A", .company = 5 + o,
            .estate = 3 + o, .place = 12 + o, .cropType = crop, .area = area});
      seed::Add(main(), seed::WorkType{.id = 110 + o, .account = acc, .code = "C", .name = "POTATURA", .kind = "X",
          .tractor = "NO", .pricePerHour = 40, .pricePerHa = 200});
    }
  }
  // The null date undoes the fixed day, which would otherwise outlast this fixture.
  void TearDown() override {
    FixAttendanceToday(QDate());
    CoreTest::TearDown();
  }
  int nextEvent_ = 0;
  // User and place are stored as passed, without the account shift: for account 200 pass 1040 and
  // 1012. Ids run from 1 across both accounts in call order, and the id is returned.
  int ev(int acc, int user, int kind, int place, const QDateTime& when, int persons = 1, QVariant work = QVariant(),
         QVariant cancelled = QVariant()) {
    const int id = ++nextEvent_;
    seed::Add(main(), seed::Event{.id = id, .account = acc, .user = user, .type = kind, .place = place, .at = when,
                                  .work = work, .multiplier = persons, .deleted = cancelled, .lat = 45.1});
    return id;
  }
  static QDateTime At(const QDate& d, int h, int m = 0, int s = 0) { return QDateTime(d, QTime(h, m, s)); }
  // One entry per clocking in id order, "+" when DATA_LAVORAZIONE is filled and "-" when it is
  // null: "1+", "2-".
  QStringList Stamped() {
    QSqlQuery q(main().db());
    q.exec("SELECT ID, DATA_LAVORAZIONE FROM EVENTO ORDER BY ID");
    QStringList out;
    while (q.next()) out << QString::number(q.value(0).toInt()) + (q.value(1).isNull() ? "-" : "+");
    return out;
  }
  // Any table name other than ORE_OPERATORI reads LAVORAZIONI. A line looks like "100 1 06.05
  // 08:00:00-12:00:00 note @5", ending with AZIENDA; a null time leaves its side of the dash
  // empty.
  QStringList Hours(const QString& table = "ORE_OPERATORI") {
    const bool emp = table == "ORE_OPERATORI";
    QSqlQuery q(main().db());
    q.exec(emp ? "SELECT ACCOUNT, OPERATORE, DATA, ORA_IN, ORA_OUT, NOTE, AZIENDA FROM ORE_OPERATORI ORDER BY ID"
               : "SELECT ACCOUNT, AZIENDA_CHE_ESEGUE, DATA_ESEC_PREVISTA, ORA_IN, ORA_OUT, NOTE, AZIENDA "
                 "FROM LAVORAZIONI ORDER BY ID");
    QStringList out;
    while (q.next())
      out << QStringLiteral("%1 %2 %3 %4-%5 %6 @%7")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().toString("dd.MM"), q.value(3).toTime().toString("HH:mm:ss"),
                      q.value(4).toTime().toString("HH:mm:ss"), q.value(5).toString())
                 .arg(q.value(6).toInt());
    return out;
  }
  QStringList sortedHours() {
    QStringList l = Hours();
    l.sort();
    return l;
  }
  // Holds the first row alone, keyed by field name. With no row the map is empty, and looking up a
  // field then gives an invalid QVariant, much like a null column.
  QVariantMap Row(const QString& sql) {
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec(sql));
    QVariantMap m;
    const QSqlRecord rec = q.record();
    if (q.next())
      for (int i = 0; i < rec.count(); ++i) m.insert(rec.fieldName(i), q.value(i));
    return m;
  }
  // Runs the window's import on May with the answer given.
  void Import(TfrmAttendance& w, int answer = plat::mbYes, const QDate& to = QDate(2024, 5, 31)) {
    w.findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2024, 5, 1));
    w.findChild<QDateEdit*>("dtpAData")->setDate(to);
    msgs.clear();
    msgs.dialogAnswers = {answer};
    w.Button1Click();
  }
  // An id missing from the combo gives index -1 and fails the last check, as does index 0. A
  // failed ASSERT leaves this helper but not the calling test.
  static void Choose(TfrmAttendance& w, const char* combo, int id) {
    auto* cb = w.findChild<QComboBox*>(combo);
    ASSERT_NE(cb, nullptr) << combo;
    cb->setCurrentIndex(cb->findData(id));
    ASSERT_GT(cb->currentIndex(), 0) << combo << " " << id;
  }
};

}  // namespace clock_import_test
