// Supplier orders on a database of two accounts: lines from the planned needs,
// order lines and totals, numbering, deletion and the mail mark.
#include <gtest/gtest.h>

#include "DocumentRows.h"
#include "CFP.h"
#include "OrdiniData.h"
#include "SeedTreatments.h"
#include "TestSupport.h"
#include "Seed.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// The fixture gives account 100 planned treatments, stock movements and one treatment already
// done, and gives account 200 rows with clashing values, so that a query that forgets the account
// changes a result. The helpers below add rows or read single values back, always for account 100.
class OrdiniDataTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    // ALIVA is the VAT percentage that the order lines pick up: 22 on 7.50 gives 1.65, and the
    // fertiliser's 4 on 10 gives 0.40. The initial stock of 1000 is large enough to stand out if
    // it ever entered the stock figure.
    seed::Add(main(), seed::Product{.id = 5, .code = "1", .name = "ZOLFO", .registration = 77, .unit = "KG",
        .more = {{"ALIVA", 22}, {"GIACENZA_INIZIALE", 1000}}});
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "LT", .more = {{"ALIVA", 4}}});
    //   id date fito ferti qtaTot
    tp(1, {2024, 3, 5}, 5, {}, 10);
    tp(2, {2024, 3, 20}, 5, {}, 4);
    tp(3, {2024, 3, 20}, {}, 12, 7);
    tp(4, {2024, 4, 2}, 5, {}, 100);  // outside the period
    // Stock of the product at 31.03: 30 loaded by farm 1, 5 by farm 2, 6 unloaded, 8 used; later moves do not count.
    doc(5, "+ CARICO", 30, {2024, 1, 10}, 1);
    // Farm 2's load separates the two warehouse choices: it counts when all farms are asked for
    // (21) and drops out for farm 1 alone (16).
    doc(5, "+ CARICO", 5, {2024, 1, 10}, 2);
    doc(5, "- SCARICO", 6, {2024, 2, 10}, 1);
    doc(5, "+ CARICO", 50, {2024, 4, 10}, 1);
    seed::AddDone(main(), 100, {{"ID", 1}, {"DATA", QDate(2024, 3, 1)}, {"FITOFARMACO", 5}, {"QTA_TOT", 8},
        {"AZIENDA_CHE_SCARICA", 1}});
    // Account 200: a planned row in the period and an order with the same numbers.
    seed::AddPlanned(main(), 200, {{"ID", 99}, {"DATA", QDate(2024, 3, 10)}, {"FITOFARMACO", 5}, {"QTA_TOT", 1}});
    // Number 7 in the same company and year would make account 100's first order number 8 if
    // numbering looked across accounts.
    seed::AddColumns(main(), "DOCUMENTI_GEST", 900, 200, {{"TIPO_DOC", "ORDINE A FOR"}, {"NUMERO_DOC", 7},
        {"NUMERO_DOC_INTERNO", "X1"}, {"ANNO", 2024}, {"AZIENDA", 1}, {"FITO", 5}});
    Exec(main(), "INSERT INTO MOVI_PROD_APPO (ID, ACCOUNT, NOME_AZIENDA) VALUES (900, 200, 'ALTRO')");
  }
  // Plans one treatment for account 100. An empty fito or ferti leaves that column null, so each
  // row needs one product or the other. The cost is 2 for each unit, which makes rows of 10 and 4
  // cost 20 and 8, 28 together.
  void tp(int id, const QDate& d, const QVariant& fito, const QVariant& ferti, double qtaTot) {
    seed::AddPlanned(main(), 100, {{"ID", id}, {"DATA", d}, {"FITOFARMACO", fito}, {"FERTILIZZANTE", ferti},
        {"QTA_TOT", qtaTot}, {"COSTO_FITO_UM", 2}, {"COSTO_TOTALE", qtaTot * 2}, {"SUPERFICIE", 10000}});
  }
  // The quantity is always positive; the direction of the movement is in the text of azione, "+
  // CARICO" or "- SCARICO".
  void doc(int fito, const QString& azione, double qta, const QDate& d, int az) {
    documentrows::DocumentRow r{.tipoDoc = "DDT FOR", .dataDoc = d, .azienda = az, .azione = azione, .fito = fito,
                           .quantitaArt = qta};
    documentrows::Write(r);
  }
  QVariant appo(const QString& col, const QString& where) {
    return Scalar(main(), "SELECT " + col + " FROM MOVI_PROD_APPO WHERE ACCOUNT = 100 AND " + where);
  }
  // Builds an order line with provisional number -1, which stays until NumeraOrdine replaces it.
  // Date and supplier are the same for every line, so tests differ only in what they pass.
  RigaOrdine riga(const QString& ndi, bool fito, int prodotto, double qta, double prezzo, int azienda = 1) {
    RigaOrdine r;
    r.ndi = ndi;
    r.numeroDoc = -1;
    r.data = QDate(2024, 3, 5);
    r.azienda = azienda;
    r.fornitore = 3;
    r.fito = fito;
    r.prodotto = prodotto;
    r.qta = qta;
    r.prezzo = prezzo;
    return r;
  }
  // Reads one value from the order with this internal number. When the order has several lines,
  // extra should pick one, unless the column is the same on all of them or is an aggregate.
  QVariant docCol(const QString& col, const QString& ndi, const QString& extra = "") {
    return Scalar(main(), "SELECT " + col + " FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?" + extra,
                  {ndi});
  }
};

TEST_F(OrdiniDataTest, NeedsOfThePeriodAgainstTheStock) {
  ASSERT_TRUE(CreaOrdini(QDate(2024, 3, 1), QDate(2024, 3, 31), 0, " TUTTE LE AZIENDE"));
  // Two rows for three planned treatments: the 10 and the 4 of product 5 are added into one row,
  // and the fertiliser has its own.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM MOVI_PROD_APPO WHERE ACCOUNT = 100").toInt(), 2);
  EXPECT_DOUBLE_EQ(appo("QTA_PRODOTTO", "PRODOTTO = 5").toDouble(), 14);
  // 30 + 5 − 6 − 8, without the card's initial stock.
  EXPECT_DOUBLE_EQ(appo("COSTO_CONFEZIONE", "PRODOTTO = 5").toDouble(), 21);
  // Stock less need: 21 - 14 leaves 7. A negative result is a shortage, as for the fertiliser
  // below, with no stock and a need of 7.
  EXPECT_DOUBLE_EQ(appo("CONFEZIONE_DA", "PRODOTTO = 5").toDouble(), 7);
  EXPECT_DOUBLE_EQ(appo("IMPORTO_PRODOTTO", "PRODOTTO = 5").toDouble(), 28);
  EXPECT_EQ(appo("NOME_AZIENDA", "PRODOTTO = 5").toString(), "ZOLFO");
  EXPECT_EQ(appo("NOTE", "PRODOTTO = 5").toString(),
            "Magazzino di  TUTTE LE AZIENDE  -  Trattamenti  Dal 01.03.2024  al 31.03.2024");
  EXPECT_DOUBLE_EQ(appo("CONFEZIONE_DA", "FERTILIZZANTE = 12").toDouble(), -7);
  EXPECT_EQ(appo("UM", "FERTILIZZANTE = 12").toString(), "LT");
  // Warehouse of farm 1 only: 30 − 6 − 8.
  ASSERT_TRUE(CreaOrdini(QDate(2024, 3, 1), QDate(2024, 3, 31), 1, "UNO"));
  EXPECT_DOUBLE_EQ(appo("COSTO_CONFEZIONE", "PRODOTTO = 5").toDouble(), 16);
  // The scratch table is shared by the accounts. Two runs have rebuilt account 100's rows by now,
  // and account 200's must still be there.
  EXPECT_EQ(Scalar(main(), "SELECT NOME_AZIENDA FROM MOVI_PROD_APPO WHERE ID = 900").toString(), "ALTRO");
  // Nothing planned: the message, the scratch as it was.
  EXPECT_FALSE(CreaOrdini(QDate(2025, 1, 1), QDate(2025, 1, 31), 0, " TUTTE LE AZIENDE"));
  EXPECT_EQ(msgs.last(), "Nessun record Trovato\r\nDa Data 01.01.2025\r\nA  Data 31.01.2025");
  // The two rows of the previous run are still there, so the check for planned treatments comes
  // before the old rows are lost.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM MOVI_PROD_APPO WHERE ACCOUNT = 100").toInt(), 2);
}

TEST_F(OrdiniDataTest, LinesTotalsAndTheSameProductAgain) {
  // 3 x 2.50 is 7.50 plus 1.65 VAT, and 1 x 10 is 10 plus 0.40, so the order comes to 17.50, 2.05
  // and 19.55.
  SalvaRigaOrdine(riga("N1", true, 5, 3, 2.5));
  SalvaRigaOrdine(riga("N1", false, 12, 1, 10));
  EXPECT_EQ(docCol("COUNT(*)", "N1").toInt(), 2);
  EXPECT_DOUBLE_EQ(docCol("IMPOSTA_ART", "N1", " AND FITO = 5").toDouble(), 1.65);
  EXPECT_DOUBLE_EQ(docCol("IMPORTO_E_IMPOSTA_ART", "N1", " AND FITO = 5").toDouble(), 9.15);
  // The document's totals are repeated on each line, so saving one line has to bring the others up
  // to date. Both are read to prove it.
  for (const char* where : {" AND FITO = 5", " AND FERTI = 12"}) {
    EXPECT_DOUBLE_EQ(docCol("TOTALE_IMPONIBILE_DOC", "N1", where).toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(docCol("TOTALE_IMPOSTA_DOC", "N1", where).toDouble(), 2.05);
    EXPECT_DOUBLE_EQ(docCol("TOTALE_DOCUMENTO", "N1", where).toDouble(), 19.55);
  }
  EXPECT_EQ(docCol("AZIONE", "N1", " AND FITO = 5").toString(), "NON MOVIMENTA");
  EXPECT_EQ(docCol("CAUSALE", "N1", " AND FITO = 5").toInt(), 902);
  // The same product again changes its line.
  SalvaRigaOrdine(riga("N1", true, 5, 4, 2.5));
  EXPECT_EQ(docCol("COUNT(*)", "N1").toInt(), 2);
  EXPECT_DOUBLE_EQ(docCol("QUANTITA_ART", "N1", " AND FITO = 5").toDouble(), 4);
  // Read from the line that was not touched: 4 x 2.50 plus 10 gives 20.
  EXPECT_DOUBLE_EQ(docCol("TOTALE_IMPONIBILE_DOC", "N1", " AND FERTI = 12").toDouble(), 20);
  // Starts as the opposite of the expected answer, and so does the second call, which finds true
  // left by the first. A call that did not write the flag would be noticed.
  bool fito = false;
  EXPECT_EQ(RigheOrdine("N1", &fito), 2);
  EXPECT_TRUE(fito);
  // A line removed: the totals of the other.
  CancellaRigaOrdine("N1", true, 5);
  EXPECT_EQ(RigheOrdine("N1", &fito), 1);
  EXPECT_FALSE(fito);
  // What remains is the fertiliser, 10 plus 0.40. With one line left, no condition on the product
  // is needed.
  EXPECT_DOUBLE_EQ(docCol("TOTALE_DOCUMENTO", "N1").toDouble(), 10.4);
}

TEST_F(OrdiniDataTest, NumberingByTypeCompanyAndYear) {
  SalvaRigaOrdine(riga("N1", true, 5, 1, 1));
  EXPECT_EQ(docCol("NUMERO_DOC", "N1").toInt(), -1);
  // Account 200's order 7 is not counted.
  EXPECT_EQ(NumeraOrdine("N1", 1, QDate(2024, 3, 5)), 1);
  SalvaRigaOrdine(riga("N2", true, 5, 1, 1));
  EXPECT_EQ(NumeraOrdine("N2", 1, QDate(2024, 3, 5)), 2);
  SalvaRigaOrdine(riga("N3", true, 5, 1, 1, 2));
  // Numbers run separately for each company, so company 2 starts at 1 although company 1 has
  // reached 2.
  EXPECT_EQ(NumeraOrdine("N3", 2, QDate(2024, 3, 5)), 1);
  EXPECT_EQ(docCol("NUMERO_DOC", "N2").toInt(), 2);
  EXPECT_EQ(Scalar(main(), "SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ID = 900").toInt(), 7);
  // A header change moves the year on every line.
  SalvaRigaOrdine(riga("N2", false, 12, 1, 1));
  // Quantity and price are 0 because this object only carries the header. The date moves to 2025
  // and ANNO is not given, so the year found below must have been worked out from the date.
  RigaOrdine h = riga("N2", true, 5, 0, 0);
  h.data = QDate(2025, 1, 3);
  h.note = "URGENTE";
  AggiornaTestataOrdine(h);
  EXPECT_EQ(docCol("COUNT(*)", "N2", " AND ANNO = 2025 AND NOTE = 'URGENTE'").toInt(), 2);
}

TEST_F(OrdiniDataTest, DeleteAndMailMarkStayInTheOrderAndTheAccount) {
  SalvaRigaOrdine(riga("N1", true, 5, 1, 1));
  SalvaRigaOrdine(riga("N1", false, 12, 1, 1));
  NumeraOrdine("N1", 1, QDate(2024, 3, 5));
  // Another company's order with the same number.
  SalvaRigaOrdine(riga("N2", true, 5, 1, 1, 2));
  // N1 and N2 now both have number 1, one for each company, and both contain product 5. Only the
  // internal number keeps them apart in the mark and the deletions that follow.
  NumeraOrdine("N2", 2, QDate(2024, 3, 5));
  SegnaOrdineInviato("N1", QDate(2024, 3, 6));
  EXPECT_EQ(docCol("COUNT(*)", "N1", " AND INVIATO_PDF IS NOT NULL").toInt(), 2);
  EXPECT_TRUE(docCol("INVIATO_PDF", "N2").isNull());
  CancellaRigaOrdine("N1", true, 5);
  EXPECT_EQ(docCol("COUNT(*)", "N2").toInt(), 1);
  CancellaOrdine("N1");
  EXPECT_EQ(docCol("COUNT(*)", "N1").toInt(), 0);
  EXPECT_EQ(docCol("COUNT(*)", "N2").toInt(), 1);
  // Account 200 holds an order under the same internal number.
  Exec(main(), "UPDATE DOCUMENTI_GEST SET NUMERO_DOC_INTERNO = 'N2' WHERE ID = 900");
  CancellaOrdine("N2");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ID = 900").toInt(), 1);
}

}  // namespace
