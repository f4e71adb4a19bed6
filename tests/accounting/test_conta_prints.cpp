// The summary of the documents list and the printed instalments, read back
// from the PDF: the rows as filtered, the group and grand totals, and nothing
// of the other account.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTabWidget>

#include "AccountingFixture.h"
#include "ContaToday.h"
#include "MainContabilita.h"
#include "Report.h"

namespace {

// Runs the external pdftotext with "-" as output, so the text arrives on standard output.
// simplified() turns each run of blanks and line breaks into one space, which is why the expected
// rows below are written with single spaces whatever the column widths.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class ContaPrintsTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    // A fixed current date keeps the window's default periods around the March 2024 documents,
    // whatever day the test runs.
    FixContaToday(QDate(2024, 3, 15));
    addDoc(100, "1001", "FATTURA", 12, {2024, 3, 5}, 1000, 4, 2);
    addDoc(100, "1003", "DDT", 3, {2024, 3, 1}, 50);
    addDoc(200, "2001", "FATTURA", 99, {2024, 3, 5}, 777, 4);
    ASSERT_TRUE(CaricaScadenziario("1001"));
    // The instalments are built for the account in AccountUtente, so it moves to 200 for that
    // account's document and back to 100 before the window opens.
    AccountUtente = 200;
    ASSERT_TRUE(CaricaScadenziario("2001"));
    AccountUtente = 100;
    // The condition names no account, so the first instalment is paid in both. Document 1001 is
    // left with 1000 - 333,30 = 666,70.
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-04-30' WHERE NUMERO_RATA = 'Rata 1/3'");
  }
  void TearDown() override {
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  // Prints the window's own query, so the report gets the rows the window has filtered. The checks
  // are EXPECT because ASSERT cannot be used in a function that returns a value.
  QString print(const QString& tpl, const QString& pipeline, plat::DbQuery& q) {
    plat::Report rep;
    EXPECT_TRUE(rep.LoadTemplate("Reports\\" + tpl)) << rep.LastError().toStdString();
    rep.SetPipeline(pipeline, &q);
    const QString pdf = dir.filePath(tpl + ".pdf");
    EXPECT_TRUE(rep.PrintToPdf(pdf)) << rep.LastError().toStdString();
    return PdfText(pdf);
  }
};

TEST_F(ContaPrintsTest, SummaryAndInstalmentsPrintTheListedRows) {
  TfrmMainContabilita w;
  w.show();
  w.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w.findChild<QWidget*>("tsDocumenti"));
  const QString doc = print("RiepilogoDocumenti.rtm", "dbpDocGest", w.SQLDoc);
  EXPECT_TRUE(doc.contains("Riepilogo Documenti"));
  EXPECT_TRUE(doc.contains("FATTURA 05/03/2024 12 ROSSI")) << doc.toStdString();
  EXPECT_TRUE(doc.contains("DDT 01/03/2024 3 ROSSI")) << doc.toStdString();
  EXPECT_TRUE(doc.contains("TOTALE GENERALE")) << doc.toStdString();
  // 1000 of the invoice plus 50 of the DDT.
  EXPECT_TRUE(doc.contains("1.050,00")) << doc.toStdString();
  EXPECT_TRUE(doc.contains("333,30")) << doc.toStdString();
  EXPECT_FALSE(doc.contains("777")) << doc.toStdString();

  w.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w.findChild<QWidget*>("tsScadenziario"));
  const QString sc = print("Scadenziario.rtm", "dbpScadenze", w.SQLScadenziario);
  EXPECT_TRUE(sc.contains("Scadenziario"));
  for (const char* row : {"Rata 1/3 30/04/2024 30/04/2024 333,30 333,30 0,00", "Rata 2/3 31/05/2024 333,30 0,00 333,30",
                          "Rata 3/3 30/06/2024 333,40 0,00 333,40"})
    EXPECT_TRUE(sc.contains(row)) << row << "\n" << sc.toStdString();
  EXPECT_TRUE(sc.contains("TOTALE GENERALE 1.000,00 333,30 666,70")) << sc.toStdString();
  EXPECT_FALSE(sc.contains("259")) << sc.toStdString();  // account 200's shares
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

}  // namespace
