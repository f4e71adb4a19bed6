// Stock on hand: initial stock, documents, done treatments and the app's
// withdrawals, per company or for the whole account, never across accounts.
#include <gtest/gtest.h>

#include "Giacenza.h"
#include "TreatmentsFixture.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

const QDate k28Feb(2024, 2, 28), k1Mar(2024, 3, 1), k2Mar(2024, 3, 2), k3Mar(2024, 3, 3);

class Giacenza : public TreatmentsTest {
 protected:
  // Product 50 with 10 in stock, 5 loaded on 1 March, 3 used on 2 March by
  // company 1; users 7 (company 1) and 8 (contractor 2).
  void SetUpStock() {
    AddProduct(50, 100, 990001, "RAMEOK 20 WG EXTRA", 10);
    AddDoc(100, 1, "+ CARICO", k1Mar, 5, 50);
    AddTreatment(100, k2Mar, 3, 50, 1);
    AddUser(7, 100, 1);
    AddUser(8, 100, 2);
  }
  static double Stock(const QDate& d, int id = 50, const QString& az = {}, bool app = true,
                      const QString& kind = "FITO") {
    return getQTAProdottoDisponibile(QDateTime(d, QTime(10, 0)), kind, id, az, false, app);
  }
};

TEST_F(Giacenza, InitialLoadsAndTreatmentsByDate) {
  SetUpStock();
  EXPECT_DOUBLE_EQ(Stock(k28Feb), 10);
  EXPECT_DOUBLE_EQ(Stock(k1Mar), 15);
  EXPECT_DOUBLE_EQ(Stock(k2Mar), 12);
  AddDoc(100, 1, "- SCARICO", k3Mar, 1, 50);
  AddDoc(100, 1, "NON MOVIMENTA", k2Mar, 100, 50);
  EXPECT_DOUBLE_EQ(Stock(k2Mar), 12);
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 11);
  // Planned treatments move nothing.
  AddPlannedTreatment(100, k1Mar, 4, 50);
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 11);
  // ProdDelTerzista never changes the sum.
  EXPECT_DOUBLE_EQ(getQTAProdottoDisponibile(QDateTime(k3Mar, {}), "FITO", 50, "1", true, true),
                   getQTAProdottoDisponibile(QDateTime(k3Mar, {}), "FITO", 50, "1", false, true));
}

TEST_F(Giacenza, AppWithdrawalsCountFromTheNextDayUntilImportedOrCancelled) {
  SetUpStock();
  const int ev = AddWithdrawal(100, 7, QDateTime(k2Mar, QTime(18, 30)), 2, 50);
  EXPECT_DOUBLE_EQ(Stock(k2Mar), 12);
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 10);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 50, {}, false), 12);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = '03.03.2024 10:00' WHERE ID = ?", {ev});
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 12);
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = NULL, DATA_ELIMINAZIONE = CURRENT_TIMESTAMP WHERE ID = ?", {ev});
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 12);
  // Other event codes and withdrawals of other products do not count.
  seed::Add(main(), seed::Event{.user = 7, .type = 702, .at = QDateTime(k1Mar, {}), .quantity = 5, .product = 50});
  AddWithdrawal(100, 7, QDateTime(k1Mar, {}), 4, 51);
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 12);
}

TEST_F(Giacenza, CompanyScope) {
  SetUpStock();
  // Company 1's ground, the contractor's products.
  AddTreatment(100, k2Mar, 1.5, 50, 2);
  AddDoc(100, 2, "+ CARICO", k1Mar, 4, 50);
  AddWithdrawal(100, 8, QDateTime(k1Mar, {}), 0.5, 50);
  AddWithdrawal(100, 7, QDateTime(k1Mar, {}), 1, 50);
  // Company 1: 10 initial + 5 - 3 - 1 withdrawn by its user.
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 50, "1"), 11);
  // Contractor: 10 initial (whole, for any company) + 4 - 1.5 - 0.5.
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 50, "2"), 12);
  // A company with no movement still has the initial stock.
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 50, "9"), 10);
  // Whole account: 10 + 9 - 4.5 - 1.5.
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 13);
}

TEST_F(Giacenza, FertilisersUnknownProductsAndTheRegistrationNumber) {
  AddFertiliser(60, 100, "CONCIME 20-10-10", 7);
  AddDoc(100, 1, "+ CARICO", k1Mar, 3, 0, 60);
  AddTreatment(100, k2Mar, 1, {}, 1, 60);
  AddUser(7, 100, 1);
  AddWithdrawal(100, 7, QDateTime(k1Mar, {}), 2, {}, 60);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 60, {}, true, "FERTI"), 7);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 61, {}, true, "FERTI"), 0);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 999, {}, true, "FITO"), 0);
  // Two cards with one registration number: the first one's movements count.
  AddProduct(70, 100, 990003, "FOLPROVA 80 WG", 4);
  AddProduct(71, 100, 990003, "FOLPROVA 80 WG COPIA", 100);
  AddDoc(100, 1, "+ CARICO", k1Mar, 2, 70);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 71), 6);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 70), 6);
}

TEST_F(Giacenza, AnotherAccountNeverChangesTheStock) {
  SetUpStock();
  const double before = Stock(k3Mar);
  const double beforeCompany = Stock(k3Mar, 50, "1");
  // Account 200 writes with this product's identifier and the same company and user codes.
  AddDoc(200, 1, "+ CARICO", k1Mar, 40, 50);
  AddDoc(200, 1, "- SCARICO", k1Mar, 3, 50);
  AddTreatment(200, k2Mar, 8, 50, 1);
  AddWithdrawal(200, 7, QDateTime(k1Mar, {}), 6, 50);
  EXPECT_DOUBLE_EQ(Stock(k3Mar), before);
  EXPECT_DOUBLE_EQ(Stock(k3Mar, 50, "1"), beforeCompany);
  // Nor can account 200 read account 100's product.
  AccountUtente = 200;
  EXPECT_DOUBLE_EQ(Stock(k3Mar), 0);
}

}  // namespace
