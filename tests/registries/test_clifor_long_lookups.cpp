// A VAT number or tax code longer than its column, typed into the customer
// editor: the look-up for another counterparty with it says in Italian what
// happened, and nothing is written.
#include "CliFor.h"
#include "RegistriesFixture.h"

using plat::DbQuery;

namespace {

class CliForLongLookups : public regtest::RegistriesTest {};

TEST_F(CliForLongLookups, ATextPastItsColumnIsToldInItalian) {
  seed::Add(main(), seed::Payment{.id = 1, .account = 100, .name = "RIMESSA DIRETTA"});
  seed::Add(main(), seed::Party{.id = 2000, .account = 100, .code = "FOR0001", .name = "ROSSI SRL", .kind = "FOR",
      .shortName = "ROSSI", .more = {{"PARTITA_IVA", "01234567897"}}});
  DbQuery& q = data->Q("SQLCliFor");
  CustomOpenQuery(q);
  q.Insert();
  TfrmCliFor f;
  f.show();
  Type(f.eNomeBreve, "BIANCHI");
  const struct {
    plat::DbEdit* edit;
    int chars;
  } cases[] = {{f.ePiva, 13}, {f.eCF, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString());
    msgs.clear();
    Type(c.edit, QString(40, '1'));
    Leave(c.edit);
    ASSERT_FALSE(Shown().isEmpty());
    const QString last = Shown().last();
    EXPECT_TRUE(last.contains(QString("Testo troppo lungo: il campo contiene al massimo %1 caratteri").arg(c.chars)))
        << last.toStdString();
    EXPECT_FALSE(last.contains("truncation")) << last.toStdString();
  }
  q.Cancel();
  EXPECT_EQ(Count("ANACLIFOR", "NOME_BREVE = 'BIANCHI'"), 0);
}

}  // namespace
