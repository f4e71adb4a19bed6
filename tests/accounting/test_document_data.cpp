// What the document editor writes: lines with their totals on every row,
// numbering (also by two connections at once), head changes with their year,
// duplicate and delivery-note checks, card prices, over two accounts.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <atomic>
#include <thread>

#include "DocumentFixture.h"

using namespace docgest;

namespace {

// Runs the editor's calls on a real database and reads the stored columns back with plain SQL.
// ScriviRiga writes lines under a negative provisional number, NumeraDocumento turns that number
// into the final one, and AggiornaTesta rewrites the head on rows that already exist. The calls
// work for account 100; rows put in under account 200 are there to show that they are neither
// counted nor changed.
class DocumentDataTest : public DocumentFixture {};

TEST_F(DocumentDataTest, LinesCarryTheRoundedTotalsOnEveryRow) {
  const Testa t = head("9001", "FATTURA", "-9001", {2024, 3, 5});
  Riga a = line(501, "3", "9,00");
  const int id1 = ScriviRiga(t, a);
  // 3 x 9,00 is 27,00; 22 % of it is 5,94, and the two together 32,94.
  EXPECT_DOUBLE_EQ(Value("SELECT IMPOSTA_ART FROM DOCUMENTI_GEST WHERE ID = ?", {id1}).toDouble(), 5.94);
  EXPECT_DOUBLE_EQ(Value("SELECT IMPORTO_E_IMPOSTA_ART FROM DOCUMENTI_GEST WHERE ID = ?", {id1}).toDouble(), 32.94);
  EXPECT_EQ(Value("SELECT ANNO FROM DOCUMENTI_GEST WHERE ID = ?", {id1}).toInt(), 2024);
  // The number stays negative until NumeraDocumento is called for the document.
  EXPECT_EQ(Value("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ID = ?", {id1}).toInt(), -9001);
  EXPECT_EQ(Value("SELECT AZIONE FROM DOCUMENTI_GEST WHERE ID = ?", {id1}).toString(), "- SCARICO");

  Riga b = line(502, "1", "0,333");
  b.aliquota = "ESENTE";
  b.movimenta = false;
  const int id2 = ScriviRiga(t, b);
  EXPECT_EQ(Value("SELECT AZIONE FROM DOCUMENTI_GEST WHERE ID = ?", {id2}).toString(), "NON MOVIMENTA");
  EXPECT_DOUBLE_EQ(Value("SELECT ALIQUOTA_IVA_ART FROM DOCUMENTI_GEST WHERE ID = ?", {id2}).toDouble(), 0);
  // Every row, the same rounded sums.
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT TOTALE_DOCUMENTO) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '9001'")
                .toInt(),
            1);
  // 27,00 and 0,333 make 27,33 to the cent. The exempt line adds no tax, so the document comes to
  // 27,33 + 5,94 = 33,27.
  EXPECT_DOUBLE_EQ(col("TOTALE_IMPONIBILE_DOC", "9001").toDouble(), 27.33);
  EXPECT_DOUBLE_EQ(col("TOTALE_IMPOSTA_DOC", "9001").toDouble(), 5.94);
  EXPECT_DOUBLE_EQ(col("TOTALE_DOCUMENTO", "9001").toDouble(), 33.27);

  // A change and a removal set them again.
  a.qta = "1";
  a.importo = "9,00";
  // The id as third argument makes this a change of the stored row, not a new line: 9,00 + 1,98
  // VAT + the other line's 0,33 = 11,31. Once the row is removed only the 0,33 is left.
  ScriviRiga(t, a, id1);
  EXPECT_DOUBLE_EQ(col("TOTALE_DOCUMENTO", "9001").toDouble(), 11.31);
  EliminaRiga(id1, "9001");
  EXPECT_EQ(count("9001"), 1);
  EXPECT_DOUBLE_EQ(col("TOTALE_DOCUMENTO", "9001").toDouble(), 0.33);
}

TEST_F(DocumentDataTest, AFailureWhileWritingLeavesNoHalfLine) {
  const Testa t = head("9002", "FATTURA", "-9002", {2024, 3, 5});
  ScriviRiga(t, line(501, "1", "100"));
  Exec("CREATE EXCEPTION E_I36_TOTALE 'totale bloccato'");
  // The trigger fires on UPDATE alone, so it is the setting of the totals that fails, not the
  // INSERT of the line. The second line brings the document to 122 + 1220 = 1342, over the limit
  // of 1000; the first, at 122, had passed. The exception has to exist before the trigger that
  // names it.
  Exec("CREATE TRIGGER T_I36_TOTALE FOR DOCUMENTI_GEST BEFORE UPDATE AS BEGIN"
       " IF (NEW.TOTALE_DOCUMENTO > 1000) THEN EXCEPTION E_I36_TOTALE; END");
  EXPECT_THROW(ScriviRiga(t, line(501, "10", "100")), plat::DbError);
  // Still one row and the old total: the failed call took its new line back along with the totals.
  EXPECT_EQ(count("9002"), 1);
  EXPECT_DOUBLE_EQ(col("TOTALE_DOCUMENTO", "9002").toDouble(), 122);
  // A change of a line that is not this document's writes nothing.
  EXPECT_THROW(ScriviRiga(head("9003", "FATTURA", "-9003", {2024, 3, 5}), line(501, "1", "1"),
                          Value("SELECT MIN(ID) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '9002'").toInt()),
               plat::DbError);
  EXPECT_EQ(count("9003"), 0);
}

TEST_F(DocumentDataTest, OwnDocumentsAreNumberedByTypeFarmAndYear) {
  // Account 200's invoices never feed account 100's numbers.
  addDoc(200, "2001", "FATTURA", 40, {2024, 1, 10}, 10);
  // Numbers already in use that must not be continued: going on from 40, 7 or 9 would give
  // something other than 1 for the first invoice of 2024.
  addDoc(100, "2002", "FATTURA", 7, {2023, 5, 10}, 10);   // another year
  addDoc(100, "2003", "DDT", 9, {2024, 5, 10}, 10);       // another type
  ScriviRiga(head("9101", "FATTURA", "-9101", {2024, 3, 5}), line(501, "1", "10"));
  ScriviRiga(head("9102", "FATTURA", "-9102", {2024, 3, 6}), line(501, "1", "10"));
  ScriviRiga(head("9102", "FATTURA", "-9102", {2024, 3, 6}), line(502, "1", "10"));
  // 9101 is numbered while 9102 still holds -9102, and 9102 then goes on from the 1 just given.
  // Both rows of 9102 take the 2, since the number belongs to the document and not to the line.
  EXPECT_EQ(NumeraDocumento("9101"), 1);
  // A provisional (negative) document of the same kind does not count.
  EXPECT_EQ(NumeraDocumento("9102"), 2);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '9102' AND NUMERO_DOC = 2").toInt(),
            2);
  EXPECT_EQ(NumeraDocumento("9999"), 0);  // no rows: nothing
  EXPECT_EQ(Value("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = 200").toInt(), 40);
}

// Twelve one-line documents, 9200 to 9211, are shared out between two threads that begin numbering
// together once both are connected. If reading the last number and storing the next were not one
// protected step, both could take the same one.
TEST_F(DocumentDataTest, TwoConnectionsNumberingAtOnceNeverShareANumber) {
  constexpr int perThread = 6;
  for (int i = 0; i < 2 * perThread; ++i)
    ScriviRiga(head(QString::number(9200 + i), "FATTURA", QString::number(-9200 - i), {2024, 3, 5}),
               line(501, "1", "10"));
  QStringList keys{"Server", "Port", "Database", "User_Name", "Password", "Protocol", "CharacterSet"};
  std::atomic<int> ready{0};
  std::atomic<int> failures{0};
  auto worker = [&](int which) {
    // Built inside the thread because a Qt database connection may be used only by the thread that
    // created it; the name carries the thread's index, as Qt tells connections apart by name.
    plat::DbConnection conn(QString("i36_numera_%1").arg(which));
    for (const QString& k : keys) conn.setParam(k, main().param(k));
    plat::DbTransaction tr(&conn);
    try {
      conn.Connect();
      ++ready;
      while (ready < 2) std::this_thread::yield();
      // Thread 0 takes the even documents and thread 1 the odd ones, so they compete for numbers
      // but never for the same document.
      for (int i = 0; i < perThread; ++i) NumeraDocumento(conn, tr, QString::number(9200 + 2 * i + which));
    } catch (...) {
      // An exception that leaves a thread function ends the whole program, so it is counted here
      // and checked after the joins.
      ++failures;
    }
    conn.Disconnect();
  };
  std::thread a(worker, 0), b(worker, 1);
  // Both joins come before the checks: the threads use this function's locals by reference, and
  // the table is complete only when they are done.
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND TIPO_DOC = 'FATTURA'"
                     " AND NUMERO_DOC_INTERNO STARTING WITH '92' ORDER BY NUMERO_DOC"));
  QList<int> numbers;
  while (q.next()) numbers << q.value(0).toInt();
  // Comparing with exactly 1 to 12 catches a number given twice as well as a gap.
  QList<int> expected;
  for (int i = 1; i <= 2 * perThread; ++i) expected << i;
  EXPECT_EQ(numbers, expected);
}

TEST_F(DocumentDataTest, HeadChangesReachEveryRowInstalmentAndTheYear) {
  Testa t = head("9301", "FATTURA FOR", "45", {2024, 12, 20});
  t.ddtRif = "12";
  t.dataDdtRif = {2024, 12, 18};
  ScriviRiga(t, line(501, "1", "100"));
  ScriviRiga(t, line(502, "2", "100"));
  ASSERT_TRUE(CaricaScadenziario("9301"));
  // Without instalments the count of 0 wrong rows further down would pass with nothing checked.
  ASSERT_GT(rate("9301"), 0);

  // Moving the date from December to January makes the year change too, so ANNO has to follow
  // DATA_DOC on the lines and on the instalments.
  t.data = {2025, 1, 3};
  t.pagamento = 5;
  t.note = "consegna in cantina";
  t.ddtRif.clear();  // emptied after each line: the lines keep their reference
  ASSERT_TRUE(AggiornaTesta(t));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '9301' AND ANNO = 2025"
                  " AND DATA_DOC = '2025-01-03' AND PAGAMENTO = 5 AND NOTE = 'consegna in cantina' AND DDT_RIF = '12'")
                .toInt(),
            2);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SCADENZIARIO WHERE NUMERO_DOC_INTERNO = '9301' AND (ANNO <> 2025"
                  " OR DATA_DOC <> '2025-01-03')")
                .toInt(),
            0);
  // Unlike the emptied reference above, one with a text does replace what the lines hold.
  t.ddtRif = "13";
  ASSERT_TRUE(AggiornaTesta(t));
  EXPECT_EQ(col("DDT_RIF", "9301").toString(), "13");

  // Without lines nothing is written.
  addDoc(200, "9302", "FATTURA", 1, {2024, 1, 1}, 10);
  // The document exists, but under account 200 only, so for this account it has no lines: the call
  // returns false and the stored number stays 1, not 5.
  EXPECT_FALSE(AggiornaTesta(head("9302", "FATTURA", "5", {2025, 1, 1})));
  EXPECT_EQ(Value("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = 200 AND NUMERO_DOC_INTERNO = '9302'").toInt(),
            1);
}

TEST_F(DocumentDataTest, SupplierDuplicatesAndDeliveryNotes) {
  addDoc(100, "9401", "FATTURA FOR", 45, {2024, 3, 5}, 10);
  addDoc(100, "9402", "DDT FOR", 45, {2024, 2, 5}, 10);
  addDoc(200, "9403", "FATTURA FOR", 77, {2024, 3, 5}, 10);
  addDoc(200, "9404", "DDT FOR", 78, {2024, 3, 5}, 10);
  struct Case {
    const char* name;
    QString tipo;
    int cliFor, anno;
    // ndi is the internal number of the document being edited, which the search leaves out;
    // otherwise saving 9401 again would report it as its own duplicate. No document here is called
    // 9999, so that value leaves nothing out.
    QString numero, ndi;
    bool dup;
  } cases[] = {
      {"same supplier, type, year and number", "FATTURA FOR", 2, 2024, "45", "9999", true},
      {"another supplier", "FATTURA FOR", 7, 2024, "45", "9999", false},
      {"another year", "FATTURA FOR", 2, 2023, "45", "9999", false},
      {"another type", "NOTA CREDITO FOR", 2, 2024, "45", "9999", false},
      {"the document itself", "FATTURA FOR", 2, 2024, "45", "9401", false},
      {"another account's number", "FATTURA FOR", 1002, 2024, "77", "9999", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DocGiaInserito(c.tipo, c.cliFor, c.anno, c.numero, c.ndi), c.dup) << c.name;
  EXPECT_TRUE(DdtGiaInserito(2, 2024, "45"));
  EXPECT_FALSE(DdtGiaInserito(2, 2023, "45"));
  EXPECT_FALSE(DdtGiaInserito(2, 2024, "46"));
  EXPECT_FALSE(DdtGiaInserito(1002, 2024, "78"));
  // A text that is no number gives a plain "not found" and no database error.
  EXPECT_FALSE(DdtGiaInserito(2, 2024, "4x"));
}

TEST_F(DocumentDataTest, CardsTakeTheNewPrice) {
  // Table and field are joined into the SQL text because names cannot be bound as parameters; the
  // id is bound.
  auto card = [&](const QString& table, const QString& field, int id) {
    return Value("SELECT " + field + " FROM " + table + " WHERE ID = ?", {id});
  };
  // Returns true only when the card was changed. 9.256 is stored as 9.26, which is why offering
  // 9.26 again below changes nothing.
  EXPECT_TRUE(AggiornaPrezzoScheda(Tipo::Articolo, 501, "FATTURA", 9.256, 27));
  EXPECT_DOUBLE_EQ(card("ARTICOLI", "PREZZO", 501).toDouble(), 9.26);
  EXPECT_FALSE(AggiornaPrezzoScheda(Tipo::Articolo, 501, "FATTURA", 9.26, 27));   // same price
  EXPECT_TRUE(AggiornaPrezzoScheda(Tipo::Articolo, 501, "FATTURA FOR", 5.5, 11));  // purchases: the cost
  EXPECT_DOUBLE_EQ(card("ARTICOLI", "COSTO", 501).toDouble(), 5.5);
  EXPECT_DOUBLE_EQ(card("ARTICOLI", "PREZZO", 501).toDouble(), 9.26);
  EXPECT_FALSE(AggiornaPrezzoScheda(Tipo::Articolo, 502, "FATTURA", 99, 99));     // outside the warehouse
  EXPECT_DOUBLE_EQ(card("ARTICOLI", "PREZZO", 502).toDouble(), 50);
  // Plant products and fertilisers have their COSTO updated even by a sale, where an article would
  // have its PREZZO changed.
  EXPECT_TRUE(AggiornaPrezzoScheda(Tipo::Fito, 503, "FATTURA", 12, 12));
  EXPECT_DOUBLE_EQ(card("FITOFARMACI", "COSTO", 503).toDouble(), 12);
  EXPECT_TRUE(AggiornaPrezzoScheda(Tipo::Ferti, 504, "DDT", 21, 21));
  EXPECT_DOUBLE_EQ(card("FERTILIZZANTI", "COSTO", 504).toDouble(), 21);
  // Account 200's card is never repriced from account 100.
  EXPECT_FALSE(AggiornaPrezzoScheda(Tipo::Articolo, 1501, "FATTURA", 1, 1));
  EXPECT_DOUBLE_EQ(card("ARTICOLI", "PREZZO", 1501).toDouble(), 10);
}

}  // namespace
