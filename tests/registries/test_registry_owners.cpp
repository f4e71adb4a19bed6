// The registries' rows go to their owners whichever window edits them: a
// value typed in the hub or in an editor changes that row's column and
// nothing else of either account, and a row another user changed since it
// was read is refused with the owner's message, that user's change kept.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTime>

#include "Anagrafiche.h"
#include "Attrezzatura.h"
#include "Modules.h"
#include "DbGrid.h"
#include "RegistriesFixture.h"
#include "RowCheck.h"
#include "Seed.h"

using plat::DbQuery;
using plat::RowChanged;
using regtest::Exec;

namespace {

// One registry as a person edits it: the hub's tab and list, the editor's
// edit typed in and its column, its confirm button; two rows of account 100
// and one of account 200.
struct Registry {
  const char* tab;
  const char* grid;
  const char* query;
  const char* edit;
  const char* confirm;
  const char* table;
  const char* column;
  int first, other;
};

const Registry kRegistries[] = {
    {"tsOperatori", "DBGOperatori", "SQLOperatori", "eDescrizione", "Button2", "OPERATORI", "COGNOME", 1, 3},
    {"tsCliFor", "DBGCliFor", "SQLCliFor", "eDenominazione", "btConferma", "ANACLIFOR", "DENOMINAZIONE", 2001, 2003},
    {"tsAttrezzature", "DBGAttrezzatura", "SQLAttrezzature", "eDescrizione", "Button2", "ATTREZZATURE", "DESCRIZIONE",
     1, 3},
    {"tsTipoLavo", "dbgTipoLavo", "SQLTipoLavo", "eDescrizione", "btConferma", "TIPOLAVO", "NOME", 2001, 2003},
};

class RegistryOwnersTest : public regtest::RegistriesTest {
 protected:
  void SetUp() override {
    RegistriesTest::SetUp();
    AccountUtente = 100;
    // The hub opens the machines' editor by name, as the program registers it.
    SetModuleOpener("Attrezzatura", [](QWidget* owner) { OpenAttrezzatura(owner, nullptr); });
    AddCompanies();
    seed::Add(main(), seed::Payment{.id = 1, .account = 100});
    seed::Add(main(), seed::Payment{.id = 2, .account = 200});
    const struct {
      int id, account, company;
      const char* name;
    } rows[] = {{1, 100, 1, "PRIMO"}, {2, 100, 1, "SECONDO"}, {3, 200, 51, "ALTRO"}};
    for (const auto& r : rows) {
      seed::Add(main(), seed::Operator{.id = r.id, .account = r.account, .company = r.company, .surname = r.name,
          .kind = "DIPENDENTE", .costPerHour = 10, .payPerHour = 8, .more = {{"PREZZO_ORA", 12}}});
      seed::Add(main(), seed::Party{.id = 2000 + r.id, .account = r.account, .code = QString("C%1").arg(r.id),
          .name = r.name, .kind = "FOR", .shortName = r.name, .more = {{"LOCALITA", "Siena"}, {"PROVINCIA", "SI"},
          {"NAZIONE", "Italia"}, {"ATTIVO", "TRUE"}, {"EMAIL", "a@b.it"}, {"PEC", "a@pec.it"},
          {"CODICE_SDI", "ABC1234"}, {"PAGAMENTO", r.account == 100 ? 1 : 2}, {"PERC_SCONTO", 0}}});
      seed::Add(main(), seed::Equipment{.id = r.id, .account = r.account, .company = r.company,
          .code = QString("A%1").arg(r.id), .name = r.name});
      seed::Add(main(), seed::WorkType{.id = 2000 + r.id, .account = r.account, .code = QString("L%1").arg(r.id),
          .name = r.name, .kind = "MANUALE", .pricePerHour = 10, .pricePerHa = 10,
          .more = {{"ALIVA", 10}, {"COSTO_HA_STIMATO", 10}, {"VELO_HA_STIMATA", 1}, {"ORE_HA", QTime(1, 0)},
          {"RICH_ATTREZZA", "FALSE"}, {"RICH_PRODOTTO", "FALSE"}, {"RICH_INS_QTA", "FALSE"}}});
    }
  }
  void TearDown() override {
    hub.reset();
    SetModuleOpener("Attrezzatura", nullptr);
    RegistriesTest::TearDown();
  }

  // Every row of the table, both accounts, one line each, as a second connection reads it.
  QStringList Stored(const QString& table) {
    QStringList out;
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec("SELECT * FROM " + table + " ORDER BY ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < rec.count(); ++i)
        row << rec.fieldName(i) + "=" + (q.value(i).isNull() ? "NULL" : q.value(i).toString());
      out << row.join(" ");
    }
    return out;
  }

  // The registry's editor opened from the hub's list on its first row, the
  // value typed and, when another user stores one meanwhile, theirs; then "Conferma".
  void TypeAndConfirm(const Registry& r, const QString& typed, const char* otherUser) {
    hub = std::make_unique<TfrmAnagrafiche>();
    hub->show();
    hub->findChild<QTabWidget*>("pgArchivi")->setCurrentWidget(hub->findChild<QWidget*>(r.tab));
    DbQuery& q = data->Q(r.query);
    ASSERT_TRUE(q.Locate("ID", r.first));
    auto* list = hub->findChild<plat::DbGrid*>(r.grid);
    WithModal(
        [&](QDialog* d) {
          auto* e = d->findChild<QLineEdit*>(r.edit);
          ASSERT_NE(e, nullptr);
          e->selectAll();
          Type(e, typed);
          if (otherUser)
            Exec(main(), QString("UPDATE %1 SET %2 = ? WHERE ACCOUNT = 100 AND ID = ?").arg(r.table, r.column),
                 {otherUser, r.first});
          d->findChild<QPushButton*>(r.confirm)->click();
        },
        [&] { emit list->doubleClicked(list->model()->index(q.RecNo() - 1, 0)); });
    hub.reset();
  }

  std::unique_ptr<TfrmAnagrafiche> hub;
};

TEST_F(RegistryOwnersTest, AnEditorSavesItsRowAloneUnlessAnotherUserChangedIt) {
  const struct {
    const char* name;
    const char* otherUser;  // what another connection stores meanwhile, if any
    const char* stored;
    bool refused;
  } cases[] = {
      {"saved", nullptr, "NUOVO NOME", false},
      {"another user's change is kept", "SUO NOME", "SUO NOME", true},
  };
  for (const Registry& r : kRegistries)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(r.table) + ": " + c.name);
      Exec(main(), QString("UPDATE %1 SET %2 = 'PRIMO' WHERE ID = ?").arg(r.table, r.column), {r.first});
      QStringList want = Stored(r.table);
      ASSERT_EQ(want.size(), 3);
      const QString before = r.column + QString("=PRIMO");
      want[0].replace(before, r.column + QString("=") + c.stored);
      TypeAndConfirm(r, "NUOVO NOME", c.otherUser);
      EXPECT_EQ(Stored(r.table).join("\n").toStdString(), want.join("\n").toStdString());
      EXPECT_EQ(Shown().join("|").toStdString(),
                c.refused ? RowChanged::Text(RowChanged::Changed, RowChanged::Saving).toStdString() : "");
      EXPECT_TRUE(Stored(r.table).at(2).contains(r.column + QString("=ALTRO")));
      msgs.clear();
    }
}

}  // namespace
