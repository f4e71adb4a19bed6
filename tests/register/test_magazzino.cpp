// The product warehouse on a database: the ledger of one product, the
// movement, stock, load-check and availability prints, product deletions,
// municipal limits and the realignments, always within one account.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>
#include <memory>

#include "DbConnection.h"
#include "DocumentRows.h"
#include "LockWait.h"
#include "../treatments/TreatmentsFixture.h"
#include "Magazzino.h"
#include "SeedRows.h"
#include "SeedTreatments.h"
#include "MagazzinoRules.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

// Most tests read the ledger up to 2 March: the load falls on the day before and the use on the
// day itself, so the last day has to be included.
const QDate k1Mar(2024, 3, 1), k2Mar(2024, 3, 2);

// One ledger row reduced to what the tests compare: the kind of movement, its day and the signed
// quantity, negative when stock goes out.
struct Riga {
  QString azione;
  QDate data;
  double qta;
  // Quantities are compared exactly, which holds for the whole numbers used with this type. Where
  // halves are summed, the tests use EXPECT_DOUBLE_EQ instead.
  bool operator==(const Riga& o) const { return azione == o.azione && data == o.data && qta == o.qta; }
};
// googletest finds this by the type of its argument, so it must stay in the same namespace as
// Riga; without it a failed comparison would print raw bytes.
void PrintTo(const Riga& r, std::ostream* os) {
  *os << r.azione.toStdString() << " " << r.data.toString("dd.MM.yyyy").toStdString() << " " << r.qta;
}

// Gives both accounts two companies and a supplier. Product ids are free for the tests to repeat
// across accounts, which is how they check that a query filters by account and not by the id
// alone.
class Magazzino : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    for (int acc : {100, 200}) {
      // Account 200's ids are 50 higher: companies 51 and 52, supplier 80. The tests below write
      // these numbers out.
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A" + QString::number(1 + o),
          .name = "Cantina " + QString::number(acc), .shortName = "CANT" + QString::number(acc)});
      seed::Add(main(), seed::Company{.id = 2 + o, .account = acc, .code = "B" + QString::number(2 + o),
          .name = "Terzista " + QString::number(acc), .shortName = "TERZ" + QString::number(acc)});
      seed::Add(main(), seed::Party{.id = 30 + o, .account = acc, .code = "F" + QString::number(acc),
          .name = "Fornitore " + QString::number(acc), .kind = "FOR", .shortName = "FORN" + QString::number(acc)});
    }
  }
  // The ledger fixture: 10 in stock, 5 loaded on 1 March, 3 used on 2 March,
  // 1 withdrawn by the app on 2 March.
  void Ledger() {
    // The stock on 2 March is 10 + 5 - 3 - 1 = 11, the figure that most of the tests start from.
    AddProduct(50, 100, 990001, "RAMEOK", 10);
    AddDoc(100, 1, "+ CARICO", k1Mar, 5, 50);
    AddTreatment(100, k2Mar, 3, 50, 1);
    // The withdrawal carries no company of its own in the call below; it is made by user 7, who is
    // added with company 1.
    AddUser(7, 100, 1);
    AddWithdrawal(100, 7, QDateTime(k2Mar, QTime(18, 0)), 1, 50);
  }
  // Runs the ledger and returns its rows in the order of the query, so the tests can rely on the
  // first being the current stock and the last the opening row. An empty company means all
  // warehouses.
  QList<Riga> Righe(bool fito, int id, const QString& az = {}, const QDate& fino = k2Mar, int anno = 2024) {
    plat::DbQuery q;
    // The day is passed at noon, while the withdrawal is at 18:00 on the same day and is still
    // expected in the ledger: the limit works by day, not by the hour.
    movimentiMag(q, fito, QString::number(id), az, anno, QDateTime(fino, QTime(12, 0)));
    QList<Riga> out;
    for (q.First(); !q.Eof(); q.Next())
      out << Riga{q.FieldByName("AZIONE").asString(), q.FieldByName("DATA_DOC").asDate(),
                  q.FieldByName("QTA").asFloat()};
    return out;
  }
  // Lines of document with supplier and company.
  void Doc(int account, int azienda, const QString& tipo, const QString& azione, const QDate& d, double qta,
           const QVariant& fito, const QVariant& ferti = {}, const QVariant& xml = {}, int numero = 1) {
    // The account is switched for the length of this call, so the row is written as that account
    // would write it and the test goes on as before.
    testsupport::AsAccount as(account);
    // The year is taken from the date, so a document of 2023 also carries 2023 as its year. The
    // supplier is the one seeded for the account, 30 or 80.
    documentrows::DocumentRow r{.anno = d.year(), .tipoDoc = tipo, .numeroDoc = numero,
                           .numeroDocInterno = tipo + QString::number(numero), .dataDoc = d, .azienda = azienda,
                           .cliFor = account == 100 ? 30 : 80, .azione = azione, .inviatoXml = xml.toDateTime(),
                           .quantitaArt = qta};
    // A null product or fertiliser leaves the column unset instead of writing a zero, which would
    // be a reference to a row that is not there.
    if (!fito.isNull()) r.fito = fito.toInt();
    if (!ferti.isNull()) r.ferti = ferti.toInt();
    documentrows::Write(r);
  }
};

TEST_F(Magazzino, LedgerOfTheYearUpToTheDate) {
  Ledger();
  // The rows run from the newest to the oldest, with the current stock on top and dated at the end
  // of the year. It equals the sum of the others: -1 - 3 + 5 + 10 + 0 = 11.
  EXPECT_EQ(Righe(true, 50), (QList<Riga>{{" GIACENZA ATTUALE", QDate(2024, 12, 31), 11},
                                          {"- DA APP NON IMP", k2Mar, -1},
                                          {"- SCARICO TRAT.", k2Mar, -3},
                                          {"+ CARICO DOC.", k1Mar, 5},
                                          {"+ GIACENZA INI", QDate(2024, 1, 1), 10},
                                          {"+ MAGAZZINO INI", QDate(2024, 1, 1), 0}}));
  // Last December counts only in the opening row; the current stock has it too.
  AddDoc(100, 1, "+ CARICO", QDate(2023, 12, 20), 4, 50);
  // A document that moves nothing: its quantity of 100 must appear neither as a row nor in the
  // stock, which goes from 11 to 15 through the December load alone.
  AddDoc(100, 1, "NON MOVIMENTA", k1Mar, 100, 50);
  const QList<Riga> r = Righe(true, 50);
  // Still six rows: last year's load has no row of its own in this year's ledger. The size is
  // asserted because first and last are read below.
  ASSERT_EQ(r.size(), 6);
  EXPECT_EQ(r.first(), (Riga{" GIACENZA ATTUALE", QDate(2024, 12, 31), 15}));
  EXPECT_EQ(r.last(), (Riga{"+ MAGAZZINO INI", QDate(2024, 1, 1), 4}));
  // Before the load: the day D bounds every movement.
  EXPECT_EQ(Righe(true, 50, {}, QDate(2024, 2, 29)).first().qta, 14);
}

// Every kind of movement before, in and after the year's window, with
// account 200 moving the same product id: each row's unit and sum, and the
// current stock up to a day before the year starts.
TEST_F(Magazzino, LedgerRowsAndTotalsOfEveryKind) {
  AddProduct(50, 100, 990001, "RAMEOK", 10);
  AddUser(7, 100, 1);
  const QDate dic20(2023, 12, 20), dic28(2023, 12, 28);
  // The figures of December are 4 loaded, 1 unloaded, 2 used and 0.5 withdrawn by the app, so that
  // one of each kind is folded into the opening row.
  AddDoc(100, 1, "+ CARICO", dic20, 4, 50);
  AddDoc(100, 1, "- SCARICO", dic20, 1, 50);
  AddTreatment(100, dic28, 2, 50, 1);
  AddWithdrawal(100, 7, QDateTime(dic20, QTime(9, 0)), 0.5, 50);
  // Two loads on one day, 5 and 2, and further down two treatments on one day, 3 and 1: the ledger
  // has one row for each kind and day, with 7 and -4.
  AddDoc(100, 1, "+ CARICO", k1Mar, 5, 50);
  AddDoc(100, 1, "+ CARICO", k1Mar, 2, 50);
  AddDoc(100, 1, "- SCARICO", k1Mar, 1, 50);
  AddDoc(100, 1, "NON MOVIMENTA", k1Mar, 100, 50);
  AddTreatment(100, k2Mar, 3, 50, 1);
  AddTreatment(100, k2Mar, 1, 50, 1);
  AddWithdrawal(100, 7, QDateTime(k2Mar, QTime(18, 0)), 1, 50);
  // A withdrawal already imported: its 8 must not count, since the treatment made from it is what
  // moves the stock.
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = 'X' WHERE ID = ?",
       {AddWithdrawal(100, 7, QDateTime(k2Mar, QTime(19, 0)), 8, 50)});
  // Three days after the ledger's last day, so it is left out although it belongs to the same
  // year.
  AddDoc(100, 1, "+ CARICO", QDate(2024, 3, 5), 50, 50);
  AddUser(8, 200, 51);
  // Account 200 moves the same product id on days inside both windows, with quantities so large
  // that a single row leaking in would be plain in any total.
  for (const QDate& d : {dic20, k1Mar}) {
    AddDoc(200, 51, "+ CARICO", d, 1000, 50);
    AddTreatment(200, d, 300, 50, 51);
    AddWithdrawal(200, 8, QDateTime(d, QTime(10, 0)), 100, 50);
  }
  // Riga with the unit added. The unit differs by row: TOT on the current stock, the product's KG
  // on the rows taken from the product, and empty on documents and treatments, whose fixture rows
  // state none.
  struct RigaUm {
    QString azione;
    QDate data;
    QString um;
    double qta;
  };
  const QDate ini(2024, 1, 1), fineAnno(2024, 12, 31);
  // The sums are left written out so that each term can be traced to a movement. For 2 March the
  // stock is 10 + 0.5 + 7 - 1 - 4 - 1 = 11.5, where 0.5 is what remains of December. For 25
  // December it is 10 + 4 - 1 - 0.5 = 12.5: the treatment of the 28th comes later and is not yet
  // taken off, though the opening row already has it.
  const struct {
    QDate fino;
    QList<RigaUm> righe;
  } casi[] = {
      {k2Mar,
       {{" GIACENZA ATTUALE", fineAnno, "TOT", 10 + 0.5 + 7 - 1 - 4 - 1},
        {"- DA APP NON IMP", k2Mar, "KG", -1},
        {"- SCARICO TRAT.", k2Mar, "", -4},
        {"+ CARICO DOC.", k1Mar, "", 7},
        {"- SCARICO", k1Mar, "", -1},
        {"+ GIACENZA INI", ini, "KG", 10},
        {"+ MAGAZZINO INI", ini, "KG", 4 - 1 - 2 - 0.5}}},
      // The day before the year: the opening row has all of last year, the
      // current stock only what came before the day.
      {QDate(2023, 12, 25),
       {{" GIACENZA ATTUALE", fineAnno, "TOT", 10 + 4 - 1 - 0.5},
        {"+ GIACENZA INI", ini, "KG", 10},
        {"+ MAGAZZINO INI", ini, "KG", 0.5}}},
  };
  for (const auto& c : casi) {
    plat::DbQuery q;
    movimentiMag(q, true, "50", {}, 2024, QDateTime(c.fino, QTime(12, 0)));
    // Asserted and not just expected, because the loop below steps through the query in parallel
    // with the expected rows and must not run past its end.
    ASSERT_EQ(q.RecordCount(), c.righe.size()) << c.fino.toString().toStdString();
    q.First();
    for (const RigaUm& r : c.righe) {
      EXPECT_EQ(q.FieldByName("AZIONE").asString(), r.azione);
      EXPECT_EQ(q.FieldByName("DATA_DOC").asDate(), r.data) << r.azione.toStdString();
      EXPECT_EQ(q.FieldByName("UM").asString(), r.um) << r.azione.toStdString();
      // The totals are sums of fractions, so they are compared with googletest's tolerance of a
      // few units in the last place.
      EXPECT_DOUBLE_EQ(q.FieldByName("QTA").asFloat(), r.qta) << r.azione.toStdString();
      q.Next();
    }
  }
}

// A movement belongs to the warehouse it leaves, not to the land where the product is used.
// Company 2's treatment on company 1's ground must be missing from ledger 1 and present in ledger
// 2.
TEST_F(Magazzino, LedgerOfOneWarehouseAndWithdrawalsThatLeave) {
  Ledger();
  // Company 2's warehouse unloaded on company 1's ground.
  AddTreatment(100, k2Mar, 2, 50, 2, {}, 1);
  AddDoc(100, 2, "- SCARICO", k1Mar, 1, 50);
  QList<Riga> r = Righe(true, 50, "1");
  ASSERT_FALSE(r.isEmpty());
  // Unchanged at 11: neither the 2 used by company 2 on this ground nor the 1 it unloaded comes
  // off company 1's stock.
  EXPECT_EQ(r.first().qta, 11);
  for (const Riga& x : r) EXPECT_NE(x.azione, "- SCARICO") << "another warehouse's unload";
  r = Righe(true, 50, "2");
  // 10 - 2 - 1 = 7. The initial stock belongs to the product and is not divided among companies,
  // so each warehouse's ledger starts from the full 10.
  EXPECT_EQ(r.first().qta, 10 - 2 - 1);  // the initial stock whole
  // Imported or cancelled withdrawals leave the ledger.
  Exec(main(), "UPDATE EVENTO SET TP_IMPORTATO = 'X'");
  r = Righe(true, 50);
  // The app's withdrawal no longer counts. What is left for all warehouses is 10 + 5, less the
  // treatments of 3 and 2 and company 2's unload of 1, again 11 but made up differently.
  EXPECT_EQ(r.first().qta, 10 + 5 - 3 - 2 - 1);
  for (const Riga& x : r) EXPECT_NE(x.azione, "- DA APP NON IMP");
}

// Account 200 moves product 50 by hundreds of units in each of the ways the ledger reads. One join
// lacking the account would change the 11 in the ledger or in the prints.
TEST_F(Magazzino, AnotherAccountNeverEntersTheLedgerOrThePrints) {
  Ledger();
  // Account 200 names the same product id.
  AddUser(8, 200, 51);
  AddDoc(200, 51, "+ CARICO", k1Mar, 1000, 50);
  AddTreatment(200, k2Mar, 300, 50, 51);
  AddWithdrawal(200, 8, QDateTime(k1Mar, {}), 100, 50);
  EXPECT_EQ(Righe(true, 50).first().qta, 11);
  plat::DbQuery q;
  ASSERT_TRUE(apriGiacenze(q, true, {}, QDateTime(k2Mar, {})));
  // A single row also shows that the joins do not multiply the product by the other account's
  // movements.
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(q.FieldByName("GIACENZA_ATTUALE").asFloat(), 11);
  ASSERT_TRUE(apriStampaMovimenti(q, true, {}, {}, 2024, QDateTime(k2Mar, {})));
  double tot = 0;
  for (q.First(); !q.Eof(); q.Next()) tot += q.FieldByName("QTA").asFloat();
  // The rows of the movement print add up to the stock. Were the current stock among them as a
  // row, the total would be 22.
  EXPECT_DOUBLE_EQ(tot, 11);
  Doc(200, 51, "FATTURA FOR", "+ CARICO", k1Mar, 7, 50);
  Doc(100, 1, "FATTURA FOR", "+ CARICO", k1Mar, 7, 50);
  // The two -1 stand for no choice of company and of year, so the account is the one filter that
  // can keep the other invoice out.
  ASSERT_TRUE(apriVerificaCarichi(q, -1, -1, QDateTime(k2Mar, {})));
  // AddDoc writes no supplier: only lines with supplier and company are listed.
  EXPECT_EQ(q.RecordCount(), 1);
  // Both accounts have an invoice of 7 on the same day, so the supplier's name is what tells whose
  // line was listed.
  EXPECT_EQ(q.FieldByName("NOME_CLIFOR").asString(), "FORN100");
}

TEST_F(Magazzino, StockPrintOneRowPerProduct) {
  Ledger();
  // The price gives product 50 a value of 11 x 2.5 = 27.5, while product 51 is left without one
  // and must come out at 0, not null or missing.
  Exec(main(), "UPDATE FITOFARMACI SET COSTO = 2.5 WHERE ID = 50");
  // Same description and the same figures: still two rows.
  AddProduct(51, 100, 990002, "RAMEOK", 10);
  AddDoc(100, 1, "+ CARICO", k1Mar, 5, 51);
  AddTreatment(100, k2Mar, 3, 51, 1);
  AddWithdrawal(100, 7, QDateTime(k2Mar, QTime(9, 0)), 1, 51);
  // The quantity of 50 moves nothing and must stay out of the loads. The unload and load of 2 that
  // follow cancel out in the stock but not in the totals.
  AddDoc(100, 1, "NON MOVIMENTA", k1Mar, 50, 51);
  AddDoc(100, 1, "- SCARICO", k2Mar, 2, 51);
  AddDoc(100, 1, "+ CARICO", k2Mar, 2, 51);
  plat::DbQuery q;
  ASSERT_TRUE(apriGiacenze(q, true, {}, QDateTime(k2Mar, {})));
  // Two rows although description, registration aside, and stock are the same: grouping by name or
  // by equal figures would merge them into one.
  ASSERT_EQ(q.RecordCount(), 2);
  ASSERT_TRUE(q.Locate("ID", 50));
  EXPECT_DOUBLE_EQ(q.FieldByName("GIACENZA_ATTUALE").asFloat(), 11);
  EXPECT_DOUBLE_EQ(q.FieldByName("TOT_CARICO").asFloat(), 5);
  // The unloads are the treatment's 3 and the app's withdrawal of 1; the withdrawal counts even
  // though it has not been imported.
  EXPECT_DOUBLE_EQ(q.FieldByName("TOT_SCARICO").asFloat(), 4);
  EXPECT_DOUBLE_EQ(q.FieldByName("VALORE_MAGAZZINO").asFloat(), 27.5);
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA").asString(), " TUTTE LE AZIENDE");
  ASSERT_TRUE(q.Locate("ID", 51));
  EXPECT_DOUBLE_EQ(q.FieldByName("GIACENZA_ATTUALE").asFloat(), 11);
  // For product 51 the loads are 5 + 2 = 7 and the unloads 3 + 1 + 2 = 6, so the stock is 10 + 7 -
  // 6 = 11, the same as the other product's.
  EXPECT_DOUBLE_EQ(q.FieldByName("TOT_CARICO").asFloat(), 7);
  EXPECT_DOUBLE_EQ(q.FieldByName("TOT_SCARICO").asFloat(), 6);
  EXPECT_DOUBLE_EQ(q.FieldByName("VALORE_MAGAZZINO").asFloat(), 0);  // no cost
  // One company: its name in upper case.
  ASSERT_TRUE(apriGiacenze(q, true, "1", QDateTime(k2Mar, {})));
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA").asString(), "CANTINA 100");
  // The movement print keeps both products apart as well.
  ASSERT_TRUE(apriStampaMovimenti(q, true, {}, {}, 2024, QDateTime(k2Mar, {})));
  // The print holds rows of both products one after the other, so they are summed by product id,
  // the descriptions being equal.
  QHash<int, double> saldo;
  for (q.First(); !q.Eof(); q.Next()) saldo[q.FieldByName("ID_PRODOTTO").asInteger()] += q.FieldByName("QTA").asFloat();
  EXPECT_DOUBLE_EQ(saldo.value(50), 11);
  EXPECT_DOUBLE_EQ(saldo.value(51), 11);
  ASSERT_TRUE(apriStampaMovimenti(q, true, "50", "1", 2024, QDateTime(k2Mar, {})));
  ASSERT_TRUE(q.Locate("AZIONE", "- SCARICO TRAT."));
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA_CHE").asString(), "CANT100");
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA_DOVE").asString(), "CANT100");
  // The cost has the sign of the movement: 3 used at 2.5 each gives -7.5.
  EXPECT_DOUBLE_EQ(q.FieldByName("COSTO_EURO").asFloat(), -7.5);
  ASSERT_TRUE(q.Locate("AZIONE", "- DA APP NON IMP"));
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA_CHE").asString(), "CANT100");
}

// Products that did not move up to the day keep their row with the initial
// stock; account 200's product of the same kind never shows.
TEST_F(Magazzino, StockPrintKeepsProductsThatNeverMoved) {
  // Product 52 has a load, but on 5 March, after the day of the print. It must still be listed,
  // with its initial 4 and zero totals, so its row cannot depend on a movement being found.
  AddProduct(52, 100, 990003, "ZOLFO", 4);
  AddDoc(100, 1, "+ CARICO", QDate(2024, 3, 5), 6, 52);
  AddProduct(53, 200, 990004, "ALTRO", 9);
  AddDoc(200, 51, "+ CARICO", k1Mar, 6, 53);
  plat::DbQuery q;
  ASSERT_TRUE(apriGiacenze(q, true, {}, QDateTime(k2Mar, {})));
  // One row: product 53 moved within the period but belongs to account 200.
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").asInteger(), 52);
  EXPECT_DOUBLE_EQ(q.FieldByName("GIACENZA_ATTUALE").asFloat(), 4);
  EXPECT_DOUBLE_EQ(q.FieldByName("TOT_CARICO").asFloat(), 0);
  EXPECT_DOUBLE_EQ(q.FieldByName("TOT_SCARICO").asFloat(), 0);
}

TEST_F(Magazzino, EmptyPrintsAndFertilisers) {
  plat::DbQuery q;
  // The functions that open a print return false when there is nothing to print, which lets the
  // caller do without an empty report.
  EXPECT_FALSE(apriGiacenze(q, false, {}, QDateTime(k2Mar, {})));
  EXPECT_FALSE(apriVerificaCarichi(q, -1, -1, QDateTime(k2Mar, {})));
  AddFertiliser(60, 100, "UREA", 7);
  // From here the fertiliser side is tested with the same queries: 7 + 3 - 1 = 9 in the ledger and
  // in the stock print.
  AddDoc(100, 1, "+ CARICO", k1Mar, 3, 0, 60);
  AddTreatment(100, k2Mar, 1, {}, 1, 60);
  EXPECT_EQ(Righe(false, 60).first().qta, 9);
  ASSERT_TRUE(apriGiacenze(q, false, {}, QDateTime(k2Mar, {})));
  EXPECT_DOUBLE_EQ(q.FieldByName("GIACENZA_ATTUALE").asFloat(), 9);
}

// Five documents, of which two fit company 1, the year 2024 and the day 2 March. The other three
// each miss on one point: the company, the year, or a date after the day.
TEST_F(Magazzino, LoadCheckListsOrdersOfTheCompanyAndYear) {
  AddProduct(50, 100, 990001, "RAMEOK", 10);
  AddFertiliser(60, 100, "UREA", 7);
  Doc(100, 1, "FATTURA FOR", "+ CARICO", k1Mar, 5, 50);
  // An order moves no stock but is listed all the same: the print checks what was ordered against
  // what was loaded, so it cannot filter on the kind of movement.
  Doc(100, 1, "ORDINE FOR", "NON MOVIMENTA", k1Mar, 9, {}, 60);
  Doc(100, 2, "FATTURA FOR", "+ CARICO", k1Mar, 5, 50);
  Doc(100, 1, "FATTURA FOR", "+ CARICO", QDate(2023, 5, 1), 1, 50);
  Doc(100, 1, "FATTURA FOR", "+ CARICO", QDate(2024, 6, 1), 1, 50);
  plat::DbQuery q;
  ASSERT_TRUE(apriVerificaCarichi(q, 1, 2024, QDateTime(k2Mar, {})));
  ASSERT_EQ(q.RecordCount(), 2);
  ASSERT_TRUE(q.Locate("AZIONE", "NON MOVIMENTA"));
  EXPECT_EQ(q.FieldByName("NOME_PRODOTTO").asString(), "UREA");
  EXPECT_EQ(q.FieldByName("FITO_FERTI").asString(), "FERTILIZZANTE");
  ASSERT_TRUE(q.Locate("AZIONE", "+ CARICO"));
  EXPECT_EQ(q.FieldByName("FITO_FERTI").asString(), "FITOFARMACO");
  // Without a company or a year four of the five remain. The June document is still left out, as
  // the day applies in any case.
  ASSERT_TRUE(apriVerificaCarichi(q, -1, 0, QDateTime(k2Mar, {})));
  EXPECT_EQ(q.RecordCount(), 4);
}

// The availability print sets planned treatments against the old movements table, which is
// separate from the documents and treatments that the ledger reads.
TEST_F(Magazzino, AvailabilityAgainstOldMovements) {
  EXPECT_EQ(DisponibilitaMancanti("MAG AZI", 0),
            "Per procedere sono devi completare con\r\n- Magazzino di quale Azienda \r\n");
  // The company is asked for only when one company's warehouse is chosen; for all warehouses a
  // missing company is no obstacle.
  EXPECT_EQ(DisponibilitaMancanti("TUTTI MAG", 0), "");
  EXPECT_EQ(DisponibilitaMancanti("MAG AZI", 2), "");
  AddProduct(50, 100, 990001, "RAMEOK", 10);
  seed::AddPlanned(main(), 100, {{"DATA", k1Mar}, {"QTA_TOT", 4}, {"FITOFARMACO", 50}});
  // Account 100 has 6 - 1 = 5 in company 1 and 2.5 in company 2, 7.5 in all. The 100 of account
  // 200 must not be added.
  for (const auto& [acc, az, qta] : {std::tuple{100, 1, 6.0}, {100, 2, 2.5}, {100, 1, -1.0}, {200, 51, 100.0}})
    seed::AddMove(acc, {.azienda = az, .prodotto = 50, .qtaProdotto = qta});
  plat::DbQuery q;
  ASSERT_TRUE(apriDisponibilita(q, true, 0, {}, k1Mar, k2Mar));
  EXPECT_DOUBLE_EQ(q.FieldByName("QTA_A_MAGAZZINO").asFloat(), 7.5);
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA").asString(), " TUTTE LE AZIENDE");
  EXPECT_EQ(q.FieldByName("TITOLO").asString(), "Da Data 01.03.2024  a Data 02.03.2024");
  ASSERT_TRUE(apriDisponibilita(q, false, 1, "Cantina", k1Mar, k2Mar));
  // Limited to company 1, the quantity is 5, with the negative movement taken off.
  EXPECT_DOUBLE_EQ(q.FieldByName("QTA_A_MAGAZZINO").asFloat(), 5);
  EXPECT_EQ(q.FieldByName("NOME_AZIENDA").asString(), "CANTINA");
  // The one planned treatment is on 1 March. A period starting on the 2nd has nothing planned, and
  // the stock alone does not make a print.
  EXPECT_FALSE(apriDisponibilita(q, true, 0, {}, k2Mar, k2Mar));
}

TEST_F(Magazzino, ProductDeletionOneCropOrAll) {
  for (int acc : {100, 200}) {
    const int o = acc == 100 ? 0 : 50;
    AddCrop(3 + o, acc, "VITE");
    AddCrop(4 + o, acc, "OLIVO");
    // Both accounts use registration 4321, which is also what links the rules to the product. A
    // delete by registration without the account would empty account 200 as well.
    AddProduct(5 + o, acc, 4321, "ZOLFO");
    for (int tc : {3 + o, 4 + o})
      seed::Add(main(), seed::ProductRule{.account = acc, .registration = 4321, .cropType = tc});
  }
  // With false as the last argument just the rule for crop 3 goes; the product and its rule for
  // crop 4 stay.
  EXPECT_TRUE(cancellaFito(5, 4321, 3, false));
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100"), 1);
  // With true the product goes with the rules it has left, whichever crop was passed.
  EXPECT_TRUE(cancellaFito(5, 4321, 4, true));
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 200"), 2);
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 200"), 1);
  // A used product stays, even for one crop.
  AddProduct(6, 100, 999, "RAME");
  seed::Add(main(), seed::ProductRule{.registration = 999, .cropType = 3});
  AddTreatment(100, k2Mar, 1, 6, 1);
  // Refused although a single rule was asked for: one treatment with the product is enough to
  // block both forms of the delete.
  EXPECT_FALSE(cancellaFito(6, 999, 3, false));
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100"), 1);
}

// A product's alerts go with the whole product; its rule for one crop, a
// refused delete, another product's alerts and account 200's alerts stay.
TEST_F(Magazzino, DeletingAProductTakesItsAlerts) {
  AddCrop(3, 100, "VITE");
  AddProduct(5, 100, 4321, "ZOLFO");
  // The delete of product 5 with all its rules also takes this one, because it goes by
  // registration; its alerts are therefore expected to go too.
  AddProduct(7, 100, 4321, "ZOLFO VENTILATO");  // the same registration number
  AddProduct(6, 100, 999, "RAME");
  seed::Add(main(), seed::ProductRule{.account = 100, .registration = 4321, .cropType = 3});
  seed::Add(main(), seed::ProductRule{.account = 100, .registration = 999, .cropType = 3});
  // One use of product 6, which makes its delete the refused one below.
  AddTreatment(100, k2Mar, 1, 6, 1);
  // The rows that stay each differ from a deleted one in a single respect: another product,
  // another table with the same record id 5, or another account with the same table and record.
  const struct {
    int account;
    const char* table;
    int record;
    bool goes;
  } alerts[] = {{100, "FITOFARMACI", 5, true},  {100, "FITOFARMACI", 7, true},  {100, "FITOFARMACI", 6, false},
                {100, "OPERATORI", 5, false},   {200, "FITOFARMACI", 5, false}, {200, "FITOFARMACI", 7, false}};
  int id = 0;
  for (const auto& a : alerts)
    seed::AddAlert(main(), a.account, {{"ID", ++id}, {"AZIENDA", 1}, {"ID_TIPO_ALERT", 1200},
                                       {"FROM_TABLE", a.table}, {"FROM_ID", a.record}, {"ATTIVO", "TRUE"}});
  // Reads through the data module's connection and returns the ids in order, so lists from before
  // and after can be compared directly.
  const auto left = [&] {
    QList<int> ids;
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec("SELECT ID FROM ALERT ORDER BY ID"));
    while (q.next()) ids << q.value(0).toInt();
    return ids;
  };
  // The list is taken and its size checked before any delete: if the alerts had not been written,
  // the comparisons below would pass on empty lists.
  const QList<int> all = left();
  ASSERT_EQ(all.size(), 6);

  // Neither of these calls may touch an alert: the first removes just a rule, the second is
  // refused because product 6 was used.
  EXPECT_TRUE(cancellaFito(5, 4321, 3, false));
  EXPECT_FALSE(cancellaFito(6, 999, 3, true));
  EXPECT_EQ(left(), all);

  EXPECT_TRUE(cancellaFito(5, 4321, 3, true));
  QList<int> kept;
  // The alerts got their ids by counting from 1 in the order of the table, so counting again gives
  // back the id of each row that stays.
  id = 0;
  for (const auto& a : alerts)
    if (++id; !a.goes) kept << id;
  EXPECT_EQ(left(), kept);
  // A transaction left open would keep the deleted rows locked and make the next write part of
  // this one.
  EXPECT_FALSE(data->FDTransaction.Active());
}

// Adds the second database, shared by all accounts, with one municipality, one hazard code and the
// list of limits open on it, as the window that edits them would have it.
class MagazzinoComuni : public Magazzino {
 protected:
  void SetUp() override {
    Magazzino::SetUp();
    Exec(comuni(), "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, REGIONE) VALUES (990001, 'ROMAX', 'RM', 'Z901', 'LAZIO')");
    Exec(comuni(), "INSERT INTO INDICAZIONI_PERICOLO (ID, CODICE, DESCRIZIONE) VALUES (9901, 'H410X', 'Tossico')");
    // The list is tied to the municipal database's own connection and transaction, not to the main
    // ones that a query in these tests otherwise uses.
    limiti.setConnection(&data->FDConnectionCOMUNI, &data->FDTransactionCOMUNI);
    limiti.setSQL(LimitiSQL());
    limiti.Open();
  }
  void TearDown() override {
    // The list is closed before the base fixture takes down the connections it reads from.
    limiti.Close();
    Magazzino::TearDown();
  }
  plat::DbQuery limiti;
};

TEST_F(MagazzinoComuni, LimitsOneRowPerPairDeletedOnlyByTheirAccount) {
  // Either half of the pair missing is enough to refuse: first no municipality, then no hazard
  // code.
  EXPECT_FALSE(inserisciLimite(limiti, "", 9901, "H410X"));
  EXPECT_EQ(msgs.last(), "Devi selezionare un Comune \r\ne un Indicatore di Pericolo\r\nPer Effettuare un Inserimento");
  EXPECT_FALSE(inserisciLimite(limiti, "Z901", 0, ""));
  EXPECT_TRUE(inserisciLimite(limiti, "Z901", 9901, "H410X"));
  // Entering the pair again succeeds without adding a row, which the count of 1 below confirms.
  EXPECT_TRUE(inserisciLimite(limiti, "Z901", 9901, "H410X"));
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE IN ('Z901', 'Z999')").toInt(), 1);
  ASSERT_TRUE(limiti.Locate("COD_NAZIONALE_COMUNE", "Z901"));
  EXPECT_EQ(limiti.FieldByName("NOME_COMUNE").asString(), "ROMAX");
  EXPECT_EQ(limiti.FieldByName("DESCRIZIONE_IP").asString(), "Tossico");
  // Another account's row.
  Exec(comuni(), "UPDATE LIMITI_COMUNE_INDPER SET ACCOUNT_INSERIMENTO = 200 WHERE COD_NAZIONALE_COMUNE = 'Z901'");
  // The account was changed by a statement outside the list, so the list must be read again or the
  // check would still see the old owner.
  limiti.Refresh();
  ASSERT_TRUE(limiti.Locate("COD_NAZIONALE_COMUNE", "Z901"));
  EXPECT_FALSE(cancellaLimite(limiti));
  EXPECT_EQ(msgs.last(), "Non è possibile cancellare un informazione inserita da altri utenti");
  // Confirming the pair makes it ours; then it can go.
  EXPECT_TRUE(inserisciLimite(limiti, "Z901", 9901, "H410X"));
  // Used in order: the first delete is answered No and leaves the row, the second is answered Yes
  // and removes it.
  msgs.dialogAnswers << plat::mbNo << plat::mbYes;
  ASSERT_TRUE(limiti.Locate("COD_NAZIONALE_COMUNE", "Z901"));
  EXPECT_FALSE(cancellaLimite(limiti));
  EXPECT_TRUE(cancellaLimite(limiti));
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE IN ('Z901', 'Z999')").toInt(), 0);
  // A municipality missing from the list still has its row, not shown.
  EXPECT_TRUE(inserisciLimite(limiti, "Z999", 9901, "H410X"));
  // The list takes the name from COMUNI_IT, where Z999 does not exist, so the stored limit cannot
  // be found in it even though the insert returned true.
  EXPECT_FALSE(limiti.Locate("COD_NAZIONALE_COMUNE", "Z999"));
}

// A row that cannot be saved leaves nothing behind in the table every account reads.
TEST_F(MagazzinoComuni, ALimitThatCannotBeSavedLeavesNoRow) {
  // Forty characters are more than the short code's column accepts, so the save fails in the
  // database and not in a check made beforehand.
  EXPECT_FALSE(inserisciLimite(limiti, "Z901", 9901, QString(40, 'H')));
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE = 'Z901'").toInt(), 0);
  // The same list must still be usable after the failure, with no open edit or transaction left in
  // the way.
  EXPECT_TRUE(inserisciLimite(limiti, "Z901", 9901, "H410X"));
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE = 'Z901'").toInt(), 1);
}

TEST_F(MagazzinoComuni, DailyRealignmentWithTheCommonList) {
  // Forty products against 37 in the common list: the last three find no match and must be counted
  // as read but not as updated.
  for (int i = 1; i <= 40; ++i) AddProduct(100 + i, 100, 97000000 + i, "VECCHIO " + QString::number(i));
  // The same registration as product 101. It shows that the match by number stays within the
  // account that runs the realignment.
  AddProduct(300, 200, 97000001, "ALTRO ACCOUNT");
  // The common products list: another database, whose rows no account owns.
  for (int i = 1; i <= 37; ++i)
    Exec(comuni(), "INSERT INTO FITOFARMACI (ID, NUMERO_REGISTRAZIONE, DESCRIZIONE, BIO_CONSENTITO, DATA_DECORRENZA_REVOCA)"
                   " VALUES (?, ?, ?, 'TRUE', ?)", {970000 + i, 97000000 + i, "NUOVO " + QString::number(i), QDate(2030, 1, i % 28 + 1)});
  QStringList shown;
  // Progress is reported through a callback, so the test can collect the texts in place of a
  // window.
  auto mostra = [&shown](const QString& t) { shown << t; };
  ASSERT_TRUE(RiallineaFITOdaMAIN(mostra));
  const QString stored = cfp->GetOptionFromDatabase("UltimoAggFito").toString();
  EXPECT_FALSE(stored.isEmpty());
  // The closing text gives 37 updated out of 40 and the time just stored, so the screen and the
  // option cannot differ.
  EXPECT_EQ(shown.last(), AggFitoFatto(37, 40, stored));
  EXPECT_EQ(shown.first(), "1 di 40");
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100 AND DESCRIZIONE LIKE 'NUOVO %'"), 37);
  // Product 101 is i = 1 in the loop above, whose revocation date is day 1 % 28 + 1 = 2 of January
  // 2030.
  EXPECT_EQ(Value("SELECT DATA_REVOCA FROM FITOFARMACI WHERE ID = 101").toDate(), QDate(2030, 1, 2));
  EXPECT_EQ(Value("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = 300").toString(), "ALTRO ACCOUNT");
  // The second opening of the day only tells when it ran.
  shown.clear();
  EXPECT_FALSE(RiallineaFITOdaMAIN(mostra));
  EXPECT_EQ(shown, QStringList{"Ultimo Aggiornamento  " + stored});
}

// Another user of the account realigning at the same time, on another
// computer, holds the account until its run is stored: ours is refused
// meanwhile and writes nothing, and once that run is stored ours only tells
// when it ran. One run, one stored day, nothing of account 200 touched.
TEST_F(MagazzinoComuni, ASecondUserNeverRealignsTheSameDayTwice) {
  for (int i = 1; i <= 3; ++i) {
    AddProduct(100 + i, 100, 97000000 + i, "VECCHIO " + QString::number(i));
    Exec(comuni(), "INSERT INTO FITOFARMACI (ID, NUMERO_REGISTRAZIONE, DESCRIZIONE) VALUES (?, ?, ?)",
         {970000 + i, 97000000 + i, "NUOVO " + QString::number(i)});
  }
  AddProduct(300, 200, 97000001, "ALTRO ACCOUNT");
  // Account 200 has an older run of its own stored, which neither run of account 100 may
  // overwrite.
  Exec(main(), "INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE) VALUES (200, 'UltimoAggFito', '01/01/2000 10:00')");
  plat::DbConnection other("magazzino-altro-pc");
  // A separate connection to the same file stands for the other computer; its locks hold against
  // the application's transactions just as another user's would.
  testsupport::ConnectLocal(other, mainPath);
  // The other computer, as the account's realignment does it: yesterday's run is
  // the last stored, the account is held, its own run not yet stored.
  const QString formatoData = QLocale().dateFormat(QLocale::ShortFormat);
  // Written in the locale's short format, the form in which the option keeps the day. Yesterday's
  // date makes a run due, so the refusal below can only come from the lock.
  const QString ieri = QDate::currentDate().addDays(-1).toString(formatoData) + " 10:00";
  const QString suo = QDateTime::currentDateTime().toString(QLocale().dateTimeFormat(QLocale::ShortFormat));
  // Reads what is committed, in a transaction of its own for each call. A transaction left open
  // from before could go on showing the rows as they were when it started.
  const auto stored = [&](const QString& sql) {
    QSqlQuery q(other.db());
    other.db().transaction();
    QStringList out;
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) out << q.value(0).toString().trimmed();
    other.db().commit();
    return out.join(", ").toStdString();
  };
  const char* const kProdotti = "SELECT ACCOUNT || ' ' || DESCRIZIONE FROM FITOFARMACI ORDER BY ID";
  const char* const kGiorni = "SELECT ACCOUNT || ' ' || PARAM_VALUE FROM OPZIONI WHERE PARAM_NAME = 'UltimoAggFito' ORDER BY ACCOUNT, ID";
  cfp->SetOptionToDatabase("UltimoAggFito", ieri);
  // Shortened to one second so the refusal does not hold up the test, and set back to 10 as soon
  // as the attempt is over.
  plat::SetLockWaitSeconds(1);
  {
    plat::DbTransaction held(&other);
    held.StartTransaction();
    QSqlQuery q(other.db());
    // Writing the account's row is enough to lock it until the transaction ends. The values do not
    // change: it serves as the one lock that all realignments of the account must take.
    ASSERT_TRUE(q.exec("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (100) MATCHING (ID)"));
    QStringList shown;
    EXPECT_FALSE(RiallineaFITOdaMAIN([&shown](const QString& t) { shown << t; }));
    plat::SetLockWaitSeconds(10);
    EXPECT_TRUE(msgs.last().startsWith("Errore Dati in uso da un altro utente: nulla è stato salvato"))
        << msgs.last().toStdString();
    // No progress was shown, so the lock is asked for before the first product and not at the
    // first write.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" / ").toStdString();
    EXPECT_FALSE(data->FDTransaction.Active());
    msgs.clear();
    // The other computer stores its run while it still holds the account, then commits both at
    // once: whoever gets the lock next finds the day already done.
    q.prepare("UPDATE OPZIONI SET PARAM_VALUE = ? WHERE ACCOUNT = 100 AND PARAM_NAME = 'UltimoAggFito'");
    q.addBindValue(suo);
    ASSERT_TRUE(q.exec());
    held.Commit();
  }
  // The products keep their old names because the other computer's part is played by the option
  // alone. Any NUOVO here would have been written by the refused run.
  EXPECT_EQ(stored(kProdotti), "100 VECCHIO 1, 100 VECCHIO 2, 100 VECCHIO 3, 200 ALTRO ACCOUNT");
  EXPECT_EQ(stored(kGiorni), "100 " + suo.toStdString() + ", 200 01/01/2000 10:00");
  // The next opening finds the day's run stored.
  QStringList shown;
  EXPECT_FALSE(RiallineaFITOdaMAIN([&shown](const QString& t) { shown << t; }));
  // Refused in a different way this time: no error, just the time of the other user's run.
  EXPECT_EQ(shown, QStringList{AggFitoUltimo(suo)});
  EXPECT_EQ(stored(kProdotti), "100 VECCHIO 1, 100 VECCHIO 2, 100 VECCHIO 3, 200 ALTRO ACCOUNT");
  EXPECT_EQ(stored(kGiorni), "100 " + suo.toStdString() + ", 200 01/01/2000 10:00");
}

TEST_F(MagazzinoComuni, ARealignmentFailingHalfWayStoresNothingAndRetriesNextOpening) {
  // The three products would all be updated if nothing went wrong, so a partial result would be
  // visible as one or two new names.
  for (int i = 1; i <= 3; ++i) {
    AddProduct(100 + i, 100, 97000000 + i, "VECCHIO " + QString::number(i));
    Exec(comuni(), "INSERT INTO FITOFARMACI (ID, NUMERO_REGISTRAZIONE, DESCRIZIONE) VALUES (?, ?, ?)",
         {970000 + i, 97000000 + i, "NUOVO " + QString::number(i)});
  }
  cfp->SetOptionToDatabase("UltimoAggFito", "01/01/2000 10:00");
  // The last product of the run cannot be changed.
  Exec(main(), "CREATE EXCEPTION E_I27_FITO 'aggiornamento rifiutato'");
  // The trigger makes the database refuse product 103, so the failure comes in the middle of the
  // writes and not before they start.
  Exec(main(), "CREATE TRIGGER T_I27_FITO FOR FITOFARMACI BEFORE UPDATE AS BEGIN"
               " IF (NEW.ID = 103) THEN EXCEPTION E_I27_FITO; END");
  EXPECT_FALSE(RiallineaFITOdaMAIN([](const QString&) {}));
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  // None of the three has its new name: the updates made before the failure were undone with it.
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100 AND DESCRIZIONE LIKE 'NUOVO %'"), 0);
  // The old date stands, so the run is still due at the next opening. Stored before the products,
  // it would have hidden the failure for a day.
  EXPECT_EQ(cfp->GetOptionFromDatabase("UltimoAggFito").toString(), "01/01/2000 10:00");
  msgs.clear();
}

TEST_F(MagazzinoComuni, RealignmentWithoutTheMunicipalitiesDatabase) {
  cfp->SetOptionToDatabase("UltimoAggFito", "01/01/2000 10:00");
  // The connection is closed and pointed at a file that does not exist, so the realignment has to
  // reopen it and fails there.
  data->FDConnectionCOMUNI.Disconnect();
  data->FDConnectionCOMUNI.setParam("Database", dir.filePath("nessuno.fdb"));
  QStringList shown;
  EXPECT_FALSE(RiallineaFITOdaMAIN([&shown](const QString& t) { shown << t; }));
  // The failure is told through the callback and as its one text, so no progress came before it.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().startsWith("Fallita connessione al DB COMUNE: ")) << shown.first().toStdString();
  EXPECT_EQ(cfp->GetOptionFromDatabase("UltimoAggFito").toString(), "01/01/2000 10:00");
  msgs.clear();
}

TEST_F(Magazzino, OldMovementsCounterRowsOnce) {
  // The last day that counts as old, 31 December 2020. The movement of 1 January 2021 further down
  // is the first that must be left alone.
  seed::AddMove(100, {.azienda = 1, .azione = "+ CARICO", .dataAzione = QDate(2020, 12, 31), .prodotto = 50,
                      .um = "KG", .qtaProdotto = 10});
  seed::AddMove(100, {.azienda = 1, .azione = "- SCARICO", .dataAzione = QDate(2020, 6, 1), .prodotto = 50,
                      .qtaProdotto = -4});
  seed::AddMove(100, {.azienda = 1, .azione = "+ CARICO", .dataAzione = QDate(2021, 1, 1), .prodotto = 50,
                      .qtaProdotto = 3});
  seed::AddMove(200, {.azienda = 51, .azione = "+ CARICO", .dataAzione = QDate(2020, 6, 1), .prodotto = 50,
                      .qtaProdotto = 8});
  EXPECT_TRUE(riallineaMoviProdotti());
  EXPECT_EQ(msgs.last(), "Fatto");
  // The old movements net 10 - 4 = 6. The counter-rows bring them to zero, and the 3 of 2021 is
  // all that remains.
  EXPECT_EQ(Value("SELECT SUM(QTA_PRODOTTO) FROM MOVI_PRODOTTI WHERE ACCOUNT = 100").toDouble(), 3);
  // The counter-rows carry the last day of 2020, so they fall in the period they cancel and do not
  // disturb the sums of 2021.
  EXPECT_EQ(Count("MOVI_PRODOTTI", "ACCOUNT = 100 AND AZIONE = '- Riallineamento MAG' AND DATA_AZIONE = '2020-12-31'"), 2);
  EXPECT_EQ(Count("MOVI_PRODOTTI", "ACCOUNT = 200"), 1);
  // A second run would count the counter-rows again.
  EXPECT_FALSE(riallineaMoviProdotti());
  // Three movements and two counter-rows; a repeated run would have added more.
  EXPECT_EQ(Count("MOVI_PRODOTTI", "ACCOUNT = 100"), 5);
}

// A second user counter-booking the old movements while another computer of
// the account does it is refused and writes nothing; afterwards it is told the
// counter-rows are there, and they stand once.
TEST_F(Magazzino, OldMovementsCounterRowsOnceWithTwoUsers) {
  seed::AddMove(100, {.azienda = 1, .azione = "+ CARICO", .dataAzione = QDate(2020, 6, 1), .prodotto = 50,
                      .um = "KG", .qtaProdotto = 10});
  seed::AddMove(200, {.azienda = 51, .azione = "+ CARICO", .dataAzione = QDate(2020, 6, 1), .prodotto = 50,
                      .qtaProdotto = 8});
  plat::DbConnection other("movimenti-altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // Gives all the rows of both accounts as one text in order of ID, so an extra row or one of the
  // wrong account shows in the comparison.
  const auto stored = [&] {
    QSqlQuery q(other.db());
    other.db().transaction();
    QStringList out;
    EXPECT_TRUE(q.exec("SELECT ACCOUNT || ' ' || TRIM(COALESCE(AZIONE, '')) || ' ' || CAST(QTA_PRODOTTO AS VARCHAR(24))"
                       " FROM MOVI_PRODOTTI ORDER BY ID"));
    while (q.next()) out << q.value(0).toString();
    other.db().commit();
    return out.join(", ").toStdString();
  };
  plat::SetLockWaitSeconds(1);
  {
    // The other computer holds the account, its counter-row not yet stored.
    plat::DbTransaction held(&other);
    held.StartTransaction();
    QSqlQuery q(other.db());
    // The same lock on the account's row that the products' realignment uses, so the two
    // operations also exclude each other.
    ASSERT_TRUE(q.exec("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (100) MATCHING (ID)"));
    EXPECT_FALSE(riallineaMoviProdotti());
    plat::SetLockWaitSeconds(10);
    EXPECT_TRUE(msgs.last().startsWith("Errore Dati in uso da un altro utente: nulla è stato salvato"))
        << msgs.last().toStdString();
    EXPECT_FALSE(data->FDTransaction.Active());
    // The counter-row is written by hand as the realignment would write it: the same action text,
    // the last day of 2020 and the opposite quantity, -10. The second attempt recognises it by
    // these marks.
    ASSERT_TRUE(q.exec("INSERT INTO MOVI_PRODOTTI (ACCOUNT, AZIENDA, PRODOTTO, UM, AZIONE, DATA_AZIONE, QTA_PRODOTTO)"
                       " VALUES (100, 1, 50, 'KG', '- Riallineamento MAG', '2020-12-31', -10)"));
    held.Commit();
  }
  // The quantities have four decimals because the column is cast to text with its scale. The
  // counter-row comes last, having been inserted after the two seeded movements.
  const std::string once = "100 + CARICO 10.0000, 200 + CARICO 8.0000, 100 - Riallineamento MAG -10.0000";
  EXPECT_EQ(stored(), once);
  msgs.clear();
  EXPECT_FALSE(riallineaMoviProdotti());
  // Nothing but this text: once the lock is free, the check for existing counter-rows stops the
  // run without an error.
  EXPECT_EQ(msgs.texts(), QStringList{"Riallineamento già eseguito"});
  EXPECT_EQ(stored(), once);
}

}  // namespace
