// The treatments subsystem's shared queries: computed columns, order, and the
// current account's rows only.
#include <gtest/gtest.h>

#include "TreatmentsFixture.h"

namespace {

using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

// Seeds two accounts whose data overlap on purpose, so that a join which forgets the account shows
// up as a wrong value or an extra row.
class TreatmentQueries : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AddCrop(3, 100, "VITE");
    AddCrop(3000, 200, "VITE 200");
    AddProduct(50, 100, 990001, "RAMEOK 20 WG EXTRA");
    // Shares registration 990001 with product 50 of account 100; only the account and the id tell
    // the two apart.
    AddProduct(52, 200, 990001, "RAMEOK ACCOUNT 200");
    AddFertiliser(60, 100, "CONCIME");
    seed::Add(main(), seed::Company{.id = 1, .code = "A1", .name = "AZ UNO", .shortName = "AZ1", .colour = "clRed"});
    // The type is blue and the company red, which shows where each list takes COLORE from: done
    // treatments use the company, planned ones the type.
    seed::Add(main(), seed::TreatmentType{.id = 901, .name = "VIGNETO NORD", .more = {{"COLORE", "clBlue"}}});
    // Same registration and crop with different cover days: the planned list must show 7, and 99
    // would mean the other account's rule was joined.
    for (auto [acc, days] : {std::pair{100, 7}, {200, 99}})
      seed::Add(main(), seed::ProductRule{.account = acc, .registration = 990001, .cropType = 3,
          .more = {{"TEMPO_DI_COPERTURA", days}}});
  }
  void AddRow(const QString& table, int account, const QDate& d, const QVariant& fito, const QVariant& ferti,
              const QVariant& qtaHa, const QVariant& perc) {
    // Fills the part common to both row types, so the done and planned tables get the same values
    // from one call.
    auto fill = [&](treatmentrows::TreatmentBase& t) {
      t.data = d;
      t.tipoColtura = 3;
      t.tipoTrattamento = 901;
      t.azienda = "VIGNETO NORD";
      // A null argument leaves the column unset, which is not the same as 0. The tests need both,
      // since the dose is worked out from them.
      if (!fito.isNull()) t.fitofarmaco = fito.toInt();
      if (!ferti.isNull()) t.fertilizzante = ferti.toInt();
      if (!qtaHa.isNull()) t.qtaHa = qtaHa.toDouble();
      if (!perc.isNull()) t.percFitoErogata = perc.toDouble();
    };
    // Any other table name ends up as a planned row. Only done rows get a company id, the link to
    // the company's colour.
    if (table == "TRATTAMENTI") {
      treatmentrows::DoneTreatment t;
      fill(t);
      t.aziendaId = 1;
      seed::Add(main(), seed::Treatment{.account = account, .row = t});
    } else {
      treatmentrows::PlannedTreatment t;
      fill(t);
      seed::Add(main(), seed::PlannedTreatment{.account = account, .row = t});
    }
  }
};

TEST_F(TreatmentQueries, DoneTreatmentsWithComputedColumnsNewestFirst) {
  // The dose divides the quantity by the share given: 2 at 50% is 4 per hectare. The next two rows
  // have a share of 0 and none at all, and both must give a null dose. They are also added out of
  // date order, so the sorting is really tested.
  AddRow("TRATTAMENTI", 100, QDate(2024, 1, 10), 50, {}, 2.0, 50.0);
  AddRow("TRATTAMENTI", 100, QDate(2024, 12, 5), {}, 60, 3.0, 0.0);
  AddRow("TRATTAMENTI", 100, QDate(2024, 6, 1), 50, {}, 3.0, QVariant());
  // The newest date of all, so it would come first if the other account's rows got in.
  AddRow("TRATTAMENTI", 200, QDate(2025, 1, 1), 52, {}, 1.0, 100.0);
  DbQuery& q = data->Q("SQLTrattamenti");
  CustomOpenQuery(q);
  // Must stop the test on a wrong count, because the loop below indexes the three expected rows by
  // position.
  ASSERT_EQ(q.RecordCount(), 3);
  struct Row {
    QString mese, tipo, desc, coltura;
    QVariant dose;
  };
  const Row expected[] = {{"DIC", "FERTI", "CONCIME", "VITE", QVariant()},
                          {"GIU", "FITO", "RAMEOK 20 WG EXTRA", "VITE", QVariant()},
                          {"GEN", "FITO", "RAMEOK 20 WG EXTRA", "VITE", 4.0}};
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
    EXPECT_EQ(q.FieldByName("NOME_MESE").asString(), expected[i].mese);
    EXPECT_EQ(q.FieldByName("TIPO").asString(), expected[i].tipo);
    EXPECT_EQ(q.FieldByName("DESCRIZIONE_FITO").asString(), expected[i].desc);
    EXPECT_EQ(q.FieldByName("NOME_COLTURA").asString(), expected[i].coltura);
    EXPECT_EQ(q.FieldByName("UM_FITO").asString(), "KG");
    EXPECT_EQ(q.FieldByName("COLORE").asString(), "clRed");
    // Null is compared first, so a missing dose can't pass as 0.
    EXPECT_EQ(q.FieldByName("DOSE_HA_MX").isNull(), expected[i].dose.isNull());
    if (!expected[i].dose.isNull()) { EXPECT_DOUBLE_EQ(q.FieldByName("DOSE_HA_MX").asFloat(), 4.0); }
  }
  // Editors hold their values in it, but the rows go to the treatments' writer:
  // the list itself never stores one.
  q.Insert();
  q.FieldByName("DATA").setValue(QDate(2024, 2, 2));
  q.FieldByName("FITOFARMACO").setValue(50);
  EXPECT_THROW(q.Post(), plat::DbError);
  // Drops the row still pending after the failed Post; the count then looks at the table itself,
  // not at the list.
  q.Cancel();
  EXPECT_EQ(Count("TRATTAMENTI", "ACCOUNT = 100 AND DATA = '2024-02-02'"), 0);
}

TEST_F(TreatmentQueries, PlannedTreatmentsWithCoverageAndModel) {
  AddRow("TRATTAMENTI_PROG", 100, QDate(2024, 5, 2), 50, {}, 2.0, 80.0);
  AddRow("TRATTAMENTI_PROG", 100, QDate(2024, 5, 3), {}, 60, 1.0, 100.0);
  AddRow("TRATTAMENTI_PROG", 200, QDate(2024, 5, 4), 52, {}, 1.0, 100.0);
  DbQuery& q = data->Q("SQLTrattamenti_Program");
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 2);
  q.First();
  // Newest first, so the fertiliser of 3 May comes before the product of 2 May.
  EXPECT_EQ(q.FieldByName("DATA").asDate(), QDate(2024, 5, 3));
  EXPECT_TRUE(q.FieldByName("TEMPO_DI_COPERTURA").isNull());  // fertiliser
  EXPECT_EQ(q.FieldByName("TIPO").asString(), "FERTI");
  q.Next();
  EXPECT_EQ(q.FieldByName("TEMPO_DI_COPERTURA").asInteger(), 7);
  EXPECT_EQ(q.FieldByName("MODELLO_TP").asString(), "VIGNETO NORD");
  EXPECT_EQ(q.FieldByName("MESE_NOME").asString(), "MAG");
  EXPECT_EQ(q.FieldByName("COLORE").asString(), "clBlue");
  // 2 at 80% is 2.5 per hectare.
  EXPECT_DOUBLE_EQ(q.FieldByName("DOSE_HA_MX").asFloat(), 2.5);
}

// The product list carries each product's stock on every crop row; a product
// that never moved keeps its initial stock; order lines and other accounts'
// rows never count.
TEST_F(TreatmentQueries, ProductListStockOnEveryCropRow) {
  AddCrop(4, 100, "OLIVO");
  // A second crop rule for the same registration gives product 50 two rows, and both must show the
  // full stock instead of a share of it.
  seed::Add(main(), seed::ProductRule{.registration = 990001, .cropType = 4});
  AddProduct(51, 100, 990002, "ZOLFO FERMO", 7);
  seed::Add(main(), seed::ProductRule{.registration = 990002, .cropType = 3});
  // The expected 41 is 20 initial + 50 loaded - 10 unloaded - 15 used in the treatment - 4
  // withdrawn. The 500, 999 and 888 below are large so that counting one by mistake is obvious.
  Exec(main(), "UPDATE FITOFARMACI SET GIACENZA_INIZIALE = 20 WHERE ID = 50");
  const QDate d(2025, 3, 1);
  AddDoc(100, 1, "+ CARICO", d, 50, 50);
  AddDoc(100, 1, "- SCARICO", d, 10, 50);
  AddDoc(100, 1, "NON MOVIMENTA", d, 500, 50);
  AddDoc(200, 1, "+ CARICO", d, 999, 50);
  AddTreatment(100, d, 15, 50, 1);
  AddTreatment(200, d, 888, 50, 1);
  AddUser(1, 100, 1);
  AddWithdrawal(100, 1, QDateTime(d, QTime(8, 0)), 4, 50);
  DbQuery& q = data->Q("SQLFitoCON_TC");
  CustomOpenQuery(q);
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << q.FieldByName("DESCRIZIONE").asString() + "/" + q.FieldByName("NOME_COLTURA").asString() + " " +
                q.FieldByName("GIACENZA").asString();
  // Rows are sorted by product and then by crop, so OLIVO comes before VITE although it was added
  // later.
  EXPECT_EQ(rows, (QStringList{"RAMEOK 20 WG EXTRA/OLIVO 41", "RAMEOK 20 WG EXTRA/VITE 41", "ZOLFO FERMO/VITE 7"}));
}

TEST_F(TreatmentQueries, EveryQueryOpensAndListsTheCurrentAccountOnly) {
  // Only account 200 has treatments here, so both treatment lists must come out empty.
  AddRow("TRATTAMENTI", 200, QDate(2025, 1, 1), 52, {}, 1.0, 100.0);
  AddRow("TRATTAMENTI_PROG", 200, QDate(2025, 1, 1), 52, {}, 1.0, 100.0);
  for (const char* name : {"SQLTrattamenti", "SQLTrattamenti_Program", "SQLFItofarmaci", "SQLFitoTC", "SQLFitoMAIN",
                           "SQLFitoTCMAIN"}) {
    SCOPED_TRACE(name);
    DbQuery& q = data->Q(name);
    ASSERT_NO_THROW(CustomOpenQuery(q));
    // A query without an ACCOUNT column has nothing to compare and is only checked for opening.
    if (q.fieldIndex("ACCOUNT") >= 0) {
      for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
    }
  }
  // The loop above also passes on an empty list, so these counts prove that account 100's single
  // product is really listed.
  EXPECT_EQ(data->Q("SQLFItofarmaci").RecordCount(), 1);
  EXPECT_EQ(data->Q("SQLFitoTC").RecordCount(), 1);
  EXPECT_TRUE(data->Q("SQLTrattamenti").IsEmpty());
  EXPECT_TRUE(data->Q("SQLTrattamenti_Program").IsEmpty());
}

}  // namespace
