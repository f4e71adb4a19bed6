// The registry window: one button per registry, each opening its list.
#include <QPushButton>

#include "Anagrafiche.h"
#include "RegistriesFixture.h"
#include "RegistryList.h"

namespace {

class AnagraficheTest : public regtest::RegistriesTest {};

TEST_F(AnagraficheTest, ButtonsOpenTheLists) {
  TfrmAnagrafiche w;
  EXPECT_EQ(w.btTipoLavo->text(), "Tipi di lavorazione");
  EXPECT_EQ(w.btCliFor->text(), "Clienti e fornitori");
  EXPECT_EQ(w.btTipoColtura->text(), "Tipi di coltura");
  EXPECT_EQ(w.btFasiFenologiche->text(), "Fasi fenologiche");

  struct Case {
    QPushButton* button;
    const char* grid;
  } cases[] = {{w.btTipoLavo, "dbgTipoLavo"}, {w.btCliFor, "DBGCliFor"}};
  for (const Case& c : cases) {
    QString seen;
    WithModal(
        [&](QDialog* d) {
          auto* list = qobject_cast<TfrmElencoAnagrafica*>(d);
          ASSERT_NE(list, nullptr);
          seen = list->grid->objectName();
          d->reject();
        },
        [&] { c.button->click(); });
    EXPECT_EQ(seen, c.grid);
  }
}

}  // namespace
