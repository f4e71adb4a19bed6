// The land registry's shared queries: each opens, lists the current
// account's rows only, and in the order its users rely on.
#include <gtest/gtest.h>

#include <QStringList>

#include "LandFixture.h"

using landtest::LandTest;
using plat::DbQuery;

namespace {

// Seeds crops, varieties and phases for accounts 100 and 200, opens six shared queries with crop 3
// bound where they take one, then checks their rows and order. The later checks read the queries
// the loop left open, and the insert comes last because it adds a crop to a list already compared.
class LandQueriesTest : public LandTest {};

// Starts from the first row wherever the cursor stood and leaves it past the last, so a caller
// must move it before using a current row.
QStringList Column(DbQuery& q, const QString& field) {
  QStringList r;
  for (q.First(); !q.Eof(); q.Next()) r << q.FieldByName(field).asString();
  return r;
}

TEST_F(LandQueriesTest, EveryQueryOpensOnTheCurrentAccountOnly) {
  AddCrop(3, 100, "VITE");
  AddCrop(13, 100, "ALBICOCCO");
  AddCrop(5, 200, "PESCO");
  AddVariety(20, 100, 3, "SANGIOVESE N.");
  AddVariety(21, 100, 3, "MERLOT N.");
  // Hangs on crop 3 like account 100's varieties, so a filter by crop alone would let it in.
  AddVariety(22, 200, 3, "BARBERA N.");
  AddVariety(23, 100, 13, "PELLECCHIELLA");
  AddPhase(100, 3, 2, "FIORITURA", "01/05", "31/12");
  AddPhase(100, 3, 1, "RIPOSO", "29/02", "30/04");  // a leap day sorts as a day
  AddPhase(100, 3, 3, "GERMOGLIAMENTO", "01/03", "30/04");
  AddPhase(200, 3, 1, "ALTRO", "01/01", "31/12");

  for (const QString& name :
       QStringList{"SQLTipoColtura", "SQLTipoColturaCOM", "SQLVarietaColt", "SQLVarietaColtura", "SQLVarietaColCOM",
                   "SQLFasiFenologiche"}) {
    SCOPED_TRACE(name.toStdString());
    DbQuery& q = data->Q(name);
    if (plat::DbParam* p = q.FindParam("tipocolturaID")) p->setAsInteger(3);
    ASSERT_NO_THROW(CustomOpenQuery(q));
    if (q.fieldIndex("ACCOUNT") >= 0) {
      for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
    }
  }
  EXPECT_EQ(Column(data->Q("SQLTipoColtura"), "NOME"), (QStringList{"ALBICOCCO", "VITE"}));
  EXPECT_EQ(Column(data->Q("SQLVarietaColt"), "NOME_VARIETA"), (QStringList{"MERLOT N.", "SANGIOVESE N."}));
  EXPECT_EQ(Column(data->Q("SQLVarietaColt"), "NOME_TIPO_COLTURA"), (QStringList{"VITE", "VITE"}));
  // Not narrowed to crop 3: varieties 20, 21 and 23 count, while 22 is account 200's.
  EXPECT_EQ(data->Q("SQLVarietaColtura").RecordCount(), 3);
  // The order follows the starting days 29/02, 01/03, 01/05. Sorted as text, 29/02 would come
  // last.
  EXPECT_EQ(Column(data->Q("SQLFasiFenologiche"), "NOME"),
            (QStringList{"RIPOSO", "GERMOGLIAMENTO", "FIORITURA"}));
  EXPECT_EQ(Column(data->Q("SQLFasiFenologiche"), "NOME_TCOLTURA").first(), "VITE");
  EXPECT_TRUE(Column(data->Q("SQLTipoColturaCOM"), "DESCRIZIONE").contains("VITE"));
  EXPECT_GE(data->Q("SQLVarietaColCOM").RecordCount(), 9);

  // Crop types written through the shared query carry the account.
  DbQuery& tipi = data->Q("SQLTipoColtura");
  tipi.Insert();
  tipi.FieldByName("NOME").setValue("NOCE");
  tipi.Post();
  EXPECT_EQ(Count("TIPO_COLTURA", "NOME = 'NOCE' AND ACCOUNT = 100"), 1);
}

}  // namespace
