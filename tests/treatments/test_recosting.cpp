// Re-costing the treatments of a product after its price changed: questions,
// dates, formulas, the account's rows only, and a failing table left whole.
#include <gtest/gtest.h>

#include "ProductCards.h"
#include "TreatmentsFixture.h"

namespace {

using namespace treattest;

// Every test starts from rows without costs: for each kind of account 100 one done treatment in
// the current year and one planned, plus two that must stay untouched, one dated the day before
// the period and one of account 200. Quantities are 5, so a unit cost of 12 gives 60 throughout.
class Recosting : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    year = QDate::currentDate().year();
    AddProduct(10, 100, 1234, "RAMEPLUS");
    // The other account's product has the same registration number and name but its own id, so a
    // match made on anything but the id would touch account 200.
    AddProduct(20, 200, 1234, "RAMEPLUS");
    AddFertiliser(30, 100, "CONCIME");
    AddTreatment(100, QDate(year, 5, 1), 5, 10, 1);
    AddTreatment(100, QDate(year - 1, 12, 31), 5, 10, 1);  // out of the period
    AddTreatment(200, QDate(year, 5, 1), 5, 20, 1);        // another account's
    AddTreatment(100, QDate(year, 6, 1), 5, {}, 1, 30);
    AddPlannedTreatment(100, QDate(year, 7, 1), 5, 10);
    AddPlannedTreatment(100, QDate(year, 7, 1), 5, std::nullopt, 30);
  }
  QString first() const { return QDate(year, 1, 1).toString("dd/MM/yyyy"); }
  QString last() const { return QDate(year, 12, 31).toString("dd/MM/yyyy"); }
  // Column names cannot be bound as parameters, so they are joined into the text; account and date
  // are bound. The product column being filled is what tells a product row from a fertiliser row.
  QVariant done(const char* col, int account, const QString& product, const QDate& d) {
    return Value(QString("SELECT ") + col + " FROM TRATTAMENTI WHERE ACCOUNT = ? AND " + product + " IS NOT NULL"
                 " AND DATA = ?", {account, d});
  }
  int year = 0;
};

TEST_F(Recosting, YesWithTheDefaultDatesRepricesTheYearOfTheAccount) {
  for (ProductKind kind : {ProductKind::Fito, ProductKind::Ferti}) {
    const bool fito = kind == ProductKind::Fito;
    const QString col = fito ? "FITOFARMACO" : "FERTILIZZANTE";
    // The whole list of messages is compared below, so those of the previous kind have to go
    // first.
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    // The answers are used in the order of the questions: start date, then end date.
    msgs.inputs = {first(), last()};
    EXPECT_TRUE(OffriRicosto(kind, fito ? 10 : 30, 12, "20"));
    EXPECT_EQ(msgs.texts(),
              (QStringList{"Hai Modificato il Prezzo del " + QString(fito ? "FITOFARMACO" : "FERTILIZZANTE") +
                               "\r\nVuoi modificare i valori dei TRATTAMENTI INSERITI ?",
                           "Modifica TRATTAMENTI|Da che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?",
                           "Modifica TRATTAMENTI|Fino a che Data Vuoi Aggiornare i TRATTAMENTI INSERITI ?",
                           "Modifica eseguita correttamente"}));
    const QDate d = fito ? QDate(year, 5, 1) : QDate(year, 6, 1);
    // With a unit cost of 12 on a quantity of 5 the total cost is 60, and the 20 % markup makes
    // the price 72.
    EXPECT_DOUBLE_EQ(done("COSTO_FITO_UM", 100, col, d).toDouble(), 12);
    EXPECT_DOUBLE_EQ(done("COSTO_TOTALE", 100, col, d).toDouble(), 60);
    EXPECT_DOUBLE_EQ(done("PREZZO_TOTALE", 100, col, d).toDouble(), 72);
    EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100 AND " + col + " IS NOT NULL")
                         .toDouble(),
                     60);
  }
  // After both kinds have been repriced, the day before the period and the other account's row
  // still have no cost.
  EXPECT_TRUE(done("COSTO_TOTALE", 100, "FITOFARMACO", QDate(year - 1, 12, 31)).isNull());
  EXPECT_TRUE(done("COSTO_TOTALE", 200, "FITOFARMACO", QDate(year, 5, 1)).isNull());
}

TEST_F(Recosting, NothingIsAskedForAProductNeverUsedAndNoStopsAtTheQuestion) {
  AddProduct(11, 100, 999, "MAI USATO");
  // A product without treatments ends with false before the first question, which the empty log
  // confirms.
  EXPECT_FALSE(OffriRicosto(ProductKind::Fito, 11, 12, "20"));
  EXPECT_TRUE(msgs.log.isEmpty());
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(OffriRicosto(ProductKind::Fito, 10, 12, "20"));
  // One entry means that the question was put and neither date was asked for.
  EXPECT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(Count("TRATTAMENTI", "COSTO_TOTALE IS NOT NULL"), 0);
}

TEST_F(Recosting, AnInvalidOrCancelledDateUpdatesNothing) {
  struct Case {
    // "\x1b" stands for a date prompt that was cancelled, which ends the job without a message to
    // compare. A first date that is valid does not help if the second one is refused or cancelled.
    QStringList inputs;
    QString message;
  } cases[] = {{{"31/02/2024"}, "Data NON VALIDA 31/02/2024"},
               {{"01/01/2020", "32/12/2020"}, "Data NON VALIDA 32/12/2020"},
               {{"\x1b"}, ""},
               {{"01/01/2020", "\x1b"}, ""}};
  for (const Case& c : cases) {
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    msgs.inputs = c.inputs;
    EXPECT_FALSE(OffriRicosto(ProductKind::Fito, 10, 12, "20"));
    if (!c.message.isEmpty()) { EXPECT_EQ(msgs.last(), c.message); }
    // Both tables are counted over all accounts, which works because the seeded rows have no cost
    // at the start.
    EXPECT_EQ(Count("TRATTAMENTI", "COSTO_TOTALE IS NOT NULL"), 0);
    EXPECT_EQ(Count("TRATTAMENTI_PROG", "COSTO_TOTALE IS NOT NULL"), 0);
  }
}

TEST_F(Recosting, AFailingTableKeepsAllItsRowsAndTheOtherIsStillUpdated) {
  // This second row of the year gives the table one row that fails and one that would succeed. The
  // success of the latter has to be undone as well.
  AddTreatment(100, QDate(year, 8, 1), 7, 10, 1);
  // The exception must exist before the trigger that names it can be created.
  Exec(main(), "CREATE EXCEPTION E_TEST_RICOSTO 'riga bloccata'");
  Exec(main(),
       "CREATE TRIGGER TRATTAMENTI_TEST_RICOSTO FOR TRATTAMENTI BEFORE UPDATE AS BEGIN"
       " IF (NEW.QTA_TOT = 7) THEN EXCEPTION E_TEST_RICOSTO; END");
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {first(), last()};
  EXPECT_FALSE(OffriRicosto(ProductKind::Fito, 10, 12, "20"));
  ASSERT_FALSE(msgs.texts().isEmpty());
  EXPECT_TRUE(msgs.last().startsWith("Errore modifica TRATTAMENTI\r\n")) << msgs.last().toStdString();
  EXPECT_FALSE(msgs.texts().contains("Modifica eseguita correttamente"));
  EXPECT_EQ(Count("TRATTAMENTI", "COSTO_TOTALE IS NOT NULL"), 0);
  // The planned table is handled apart from the failed one: its row gets 5 x 12 = 60 although the
  // call as a whole returns false.
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE FITOFARMACO = 10").toDouble(), 60);
}

TEST_F(Recosting, TotalsAreRoundedToTheCent) {
  Exec(main(), "UPDATE TRATTAMENTI SET QTA_TOT = 1.333 WHERE ACCOUNT = 100 AND FITOFARMACO = 10");
  // Called directly, the update asks no questions. 1.333 x 10 = 13.33, and with 15 % added
  // 15.3295, which becomes 15.33.
  EXPECT_TRUE(RicostaTrattamenti(ProductKind::Fito, 10, 10, "15", QDate(year, 1, 1), QDate(year, 12, 31)));
  EXPECT_DOUBLE_EQ(done("COSTO_TOTALE", 100, "FITOFARMACO", QDate(year, 5, 1)).toDouble(), 13.33);
  EXPECT_DOUBLE_EQ(done("PREZZO_TOTALE", 100, "FITOFARMACO", QDate(year, 5, 1)).toDouble(), 15.33);
}

}  // namespace
