// Instalments written for a document: amounts to four decimals, due dates,
// labels and sides, types without instalments, reruns, a failing insert and
// a second account with the same internal number.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "AccountingFixture.h"

namespace {

// Adds to the accounting fixture a way to read a document's instalments back as plain values, to
// be compared one by one with the expected ones.
class CaricaScadenziarioTest : public AccountingFixture {
 protected:
  // side holds TIPO_SCADENZA, CREDITO or DEBITO; paid is true as soon as a payment date is
  // present.
  struct Row {
    QString des, numero, side;
    double importo;
    QDate due;
    bool paid;
  };
  // The account is a parameter because two accounts may use the same internal number. Ordering by
  // ID returns the instalments in the order they were written.
  QList<Row> rows(const QString& ndi, int account = 100) {
    QList<Row> out;
    QSqlQuery q(main().db());
    q.prepare("SELECT DES_RATA, NUMERO_RATA, TIPO_SCADENZA, IMPORTO_RATA, DATA_SCADENZA, DATA_PAGAMENTO, ANNO,"
              " AZIENDA, CLI_FOR, PAGAMENTO FROM SCADENZIARIO WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ? ORDER BY ID");
    q.addBindValue(account);
    q.addBindValue(ndi);
    EXPECT_TRUE(q.exec());
    while (q.next())
      out << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                 q.value(4).toDate(), !q.value(5).isNull()};
    return out;
  }
};

TEST_F(CaricaScadenziarioTest, DocumentsGiveTheirInstalments) {
  // The last instalment takes what rounding leaves: 1000 - 2 x 333.30 = 333.40, and 100.01 - 2 x
  // 33.33 = 33.35. Payment 4 falls due at month ends, 31 January giving 29 February; payment 6
  // counts days, 31 January 2023 plus 30 giving 2 March. A credit note takes the side opposite to
  // its invoice.
  struct Case {
    const char* name;
    QString tipo;
    double total;
    QDate data;
    int pagamento;
    QList<double> amounts;
    QList<QDate> due;
    QStringList labels;
    QString side;
  } cases[] = {
      {"fine mese", "FATTURA", 1000.00, {2024, 1, 31}, 4, {333.30, 333.30, 333.40},
       {{2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}}, {"a 30 giorni", "a 60 giorni", "a 90 giorni"}, "CREDITO"},
      {"giorni", "FATTURA FOR", 1000.00, {2023, 1, 31}, 6, {333.30, 333.30, 333.40},
       {{2023, 3, 2}, {2023, 4, 1}, {2023, 5, 1}}, {"a 30 giorni", "a 60 giorni", "a 90 giorni"}, "DEBITO"},
      {"al centesimo", "NOTA CREDITO", 100.01, {2024, 1, 31}, 4, {33.33, 33.33, 33.35},
       {{2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}}, {"a 30 giorni", "a 60 giorni", "a 90 giorni"}, "DEBITO"},
      {"acconto e consegna", "NOTA CREDITO FOR", 500, {2024, 3, 5}, 5, {150, 350}, {{2024, 3, 5}, {2024, 3, 5}},
       {"Acconto", "Consegna"}, "CREDITO"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString ndi = QString("90%1").arg(++n);
    addDoc(100, ndi, c.tipo, n, c.data, c.total, c.pagamento, 2);
    ASSERT_TRUE(CaricaScadenziario(ndi)) << c.name;
    const QList<Row> r = rows(ndi);
    // Stops here when the number differs, since the loop below indexes the expected lists by the
    // rows found.
    ASSERT_EQ(r.size(), c.amounts.size()) << c.name;
    for (int i = 0; i < r.size(); ++i) {
      EXPECT_NEAR(r[i].importo, c.amounts[i], 1e-9) << c.name << i;
      EXPECT_EQ(r[i].due, c.due[i]) << c.name << i;
      EXPECT_EQ(r[i].des, c.labels[i]) << c.name << i;
      EXPECT_EQ(r[i].numero, QString("Rata %1/%2").arg(i + 1).arg(r.size())) << c.name;
      EXPECT_EQ(r[i].side, c.side) << c.name;
    }
  }
  // The four cases write 3 + 3 + 3 + 2 = 11 rows, each with the document's year, company and
  // party.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SCADENZIARIO WHERE ANNO = EXTRACT(YEAR FROM DATA_DOC)"
                  " AND AZIENDA = 1 AND CLI_FOR = 2").toInt(),
            11);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(CaricaScadenziarioTest, TypesWithoutInstalmentsLoseTheOldOnes) {
  for (const char* tipo : {"DDT", "PROFORMA", "CARICO MAG"}) {
    const QString ndi = QString("77") + tipo;
    addDoc(100, ndi, tipo, 1, {2024, 2, 1}, 300, 4);
    // An instalment is planted first, so the zero count shows a deletion and not merely that none
    // was written.
    rates(100, ndi, {{.importoRata = 5}});
    EXPECT_TRUE(CaricaScadenziario(ndi));
    EXPECT_EQ(rate(ndi), 0) << tipo;
  }
  // No document at all: only the deletion.
  rates(100, "ORFANO", {{.importoRata = 5}});
  EXPECT_TRUE(CaricaScadenziario("ORFANO"));
  EXPECT_EQ(rate("ORFANO"), 0);
}

TEST_F(CaricaScadenziarioTest, RerunAfterPaymentsLeavesAllUnpaidAndOtherAccountAlone) {
  addDoc(100, "500", "FATTURA", 1, {2024, 1, 31}, 1000, 4);
  addDoc(200, "500", "FATTURA", 1, {2024, 1, 31}, 900, 4);
  ASSERT_TRUE(CaricaScadenziario("500"));
  // The account in use decides whose document is read, so each account builds its own instalments
  // for number 500.
  AccountUtente = 200;
  ASSERT_TRUE(CaricaScadenziario("500"));
  AccountUtente = 100;
  // No account in the condition: the rows of both are marked as paid, and only those of account
  // 100 are rebuilt afterwards.
  Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-02-29' WHERE NUMERO_DOC_INTERNO = '500'");
  ASSERT_TRUE(CaricaScadenziario("500"));
  const QList<Row> r = rows("500");
  ASSERT_EQ(r.size(), 3);
  for (const Row& x : r) EXPECT_FALSE(x.paid);
  // Account 200's rows are neither rebuilt nor unpaid.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = 200 AND DATA_PAGAMENTO IS NOT NULL").toInt(), 3);
  EXPECT_NEAR(Value("SELECT SUM(IMPORTO_RATA) FROM SCADENZIARIO WHERE ACCOUNT = 200").toDouble(), 900, 1e-9);
}

TEST_F(CaricaScadenziarioTest, AFailingInsertKeepsTheOldInstalments) {
  addDoc(100, "600", "FATTURA", 1, {2024, 1, 31}, 1000, 4);
  ASSERT_TRUE(CaricaScadenziario("600"));
  // The IDs are compared, not just the count: equal IDs mean the old rows were kept, not replaced
  // by similar ones.
  const QVariant before = Value("SELECT LIST(ID) FROM SCADENZIARIO WHERE NUMERO_DOC_INTERNO = '600'");
  Exec("CREATE EXCEPTION E_I35_RATA 'rata rifiutata'");
  // Only the second instalment is refused, so the failure comes after the first has been accepted,
  // and that one must be undone as well.
  Exec("CREATE TRIGGER T_I35_RATA FOR SCADENZIARIO BEFORE INSERT AS BEGIN"
       " IF (NEW.DES_RATA = 'a 60 giorni') THEN EXCEPTION E_I35_RATA; END");
  EXPECT_FALSE(CaricaScadenziario("600"));
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Anomalia insert in SQLScadenze:\r\n")) << msgs.last().toStdString();
  EXPECT_EQ(Value("SELECT LIST(ID) FROM SCADENZIARIO WHERE NUMERO_DOC_INTERNO = '600'"), before);
  EXPECT_EQ(rate("600"), 3);
}

}  // namespace
