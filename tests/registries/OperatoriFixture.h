#pragma once
// Operators' editor on the registries' fixture with the accounts database:
// two operators of account 100, one of account 200, and helpers for their
// hours, the login tables and an editor opened on one of them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTime>

#include <memory>

#include "AppLogin.h"
#include "DBData.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "RegistriesFixture.h"
#include "Seed.h"
#include "VCLEdit.h"

using plat::DbQuery;
using regtest::ConnectLocal;
using regtest::CopyTemplate;
using regtest::Exec;
using regtest::Scalar;

namespace operatori_test {

class OperatoriTest : public regtest::RegistriesTest {
 protected:
  void SetUp() override {
    RegistriesTest::SetUp();
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
    AddCompanies();
    addOperator(10, 100, 1, "ROSSI", "MARIO");
    addOperator(11, 100, 1, "BIANCHI", "LUCA");
    addOperator(60, 200, 51, "VERDI", "ANNA");
  }
  void addOperator(int id, int account, int azienda, const char* cognome, const char* nome) {
    seed::Add(main(), seed::Operator{.id = id, .account = account, .company = azienda, .surname = cognome,
        .name = nome, .kind = "DIP INDETERMINATO", .costPerHour = 10, .payPerHour = 8, .more = {{"PREZZO_ORA", 20},
        {"EMAIL", QString(nome).toLower() + "@example.it"}}});
  }
  void addHours(int account, int operatore, const QDate& day, const char* hours, int persons = 1) {
    // Amounts apart from the rates, as the writer would never price them.
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, DATA, ORE_GIORNO_TOT, COSTO_GG, COSTO_ORA, RETRIBUZIONE_GG,"
         " RETRIBUZIONE_ORA, OPERATORI, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT) VALUES (?, ?, ?, ?, 1, 10, 1, 8, ?,"
         " 1, 1)",
         {account, operatore, day, QTime::fromString(hours, "hh:mm"), persons});
  }
  plat::DbConnection& acc() { return data->FDConnACCOUNTDB; }
  int accCount(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(acc(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }
  // Rows of the four login tables.
  QList<int> loginRows() {
    return {accCount("UTENTE"), accCount("PERMESSO"), Count("UTENTE"), Count("PERMESSO")};
  }

  DbQuery& ops() {
    DbQuery& q = data->Q("SQLOperatori");
    if (!q.Active()) CustomOpenQuery(q);
    return q;
  }
  // An editor on operator id (browse), shown.
  std::unique_ptr<TfrmOperatori> editor(int id, bool edit = false) {
    DbQuery& q = ops();
    q.Refresh();
    EXPECT_TRUE(q.Locate("ID", id));
    if (edit) q.Edit();
    auto f = std::make_unique<TfrmOperatori>();
    f->show();
    return f;
  }
  static void Click(QDialog* d, const char* name) { d->findChild<QPushButton*>(name)->click(); }
  static void LeaveHour(QLineEdit* e) { emit e->editingFinished(); }
};

}  // namespace operatori_test
