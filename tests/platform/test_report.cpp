// The report engine, checked through the text of the PDF it writes.
#include "ReportFixture.h"

using namespace report_test;

namespace {

// These two formatters are called directly, with no template, database or fixture. Patterns use
// the comma for grouping and the point for decimals, and the expected text swaps them into the
// Italian form.
TEST(ReportFormat, ItalianNumbersAndDates) {
  struct Case {
    double v;
    const char* fmt;
    const char* out;
  };
  // 1.005 is stored as a double slightly below that value, so rounding its exact binary value to
  // two places would give 1,00; the row demands 1,01. Semicolons split a pattern into positive,
  // negative and zero parts: -5 with "#,0.00;(#,0.00)" takes the second part and loses its own
  // sign, giving (5,00). Quoted text is literal, so '%' does not multiply 22 by 100 and '' prints
  // nothing for zero.
  const Case cases[] = {
      {1234.5, "#,0.00", "1.234,50"},        {-1234.567, "#,0.00", "-1.234,57"},
      {1000000, "#,0.00", "1.000.000,00"},   {0.125, "#,0.00", "0,13"},  // half away from zero
      {1.005, "0.00", "1,01"},               {2.5, "0", "3"},
      {-2.5, "0", "-3"},                     {-0.001, "0.00", "0,00"},   // no "-0,00"
      {12.5, "#,0.###", "12,5"},             {40, "#,0.###", "40"},
      {0.5, "#.00", ",50"},                  {7, "000", "007"},
      {1234567, "#,##0", "1.234.567"},       {999.999, "#,0.00", "1.000,00"},
      {5, "€ #,0.00", "€ 5,00"},             {5, "#,0.00 €", "5,00 €"},
      {-5, "#,0.00;(#,0.00)", "(5,00)"},     {0, "#,0.00;-#,0.00;''", ""},
      {0, "#,0.00;-#,0.00;'zero'", "zero"},  {1.5, "", "1,5"},
      {22, "00'%'", "22%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.v, c.fmt), QString(c.out)) << c.v << " " << c.fmt;

  EXPECT_EQ(FormatReportValue(QDate(2026, 3, 5), "dd/MM/yyyy"), "05/03/2026");
  // With an empty format the value's type picks the layout: a date comes out as day/month/year, a
  // date with time also gets hours and minutes, and an integer stays ungrouped.
  EXPECT_EQ(FormatReportValue(QDate(2026, 3, 5), ""), "05/03/2026");
  EXPECT_EQ(FormatReportValue(QDate(2026, 3, 5), "d MMMM yyyy"), "5 marzo 2026");
  EXPECT_EQ(FormatReportValue(QDateTime(QDate(2026, 3, 5), QTime(8, 5)), ""), "05/03/2026 08:05");
  EXPECT_EQ(FormatReportValue(qlonglong(1234567), "#,0"), "1.234.567");
  EXPECT_EQ(FormatReportValue(42, ""), "42");
  // A null value prints as empty text and not as 0,00, so a missing amount can be told from a zero
  // one.
  EXPECT_EQ(FormatReportValue(QVariant(), "#,0.00"), "");
  // Bytes are read as UTF-8 text, which the accented letter checks.
  EXPECT_EQ(FormatReportValue(QByteArray("nota è"), ""), "nota è");
  // Text under a numeric format passes through whole; its apostrophe must not be taken for the
  // quote that opens a literal in a pattern.
  EXPECT_EQ(FormatReportValue(QString("D'AVOLA"), "#,0.00"), "D'AVOLA");
}

TEST_F(ReportTest, GroupsTotalsSubreportAndPageNumbers) {
  ASSERT_TRUE(report.LoadTemplate(tplPath)) << msgs.last().toStdString();
  // The pipeline names come from the loaded template before anything is rendered. The comparison
  // is between lists, so their order counts too.
  EXPECT_EQ(report.RequiredPipelines(), QStringList({"dbpDocGest", "dbpTotQta"}));
  const QString text = Render();
  // Splitting into lines turns position on the paper into an index, so the order of bands can be
  // checked with plain comparisons further down.
  const QStringList l = text.split('\n');

  EXPECT_TRUE(text.contains("ELENCO DOCUMENTI"));
  EXPECT_TRUE(text.contains("Riepilogo documenti di prova"));
  EXPECT_TRUE(text.contains("Stampato il " + QDate::currentDate().toString("dd/MM/yyyy")));
  const int h1 = LineWith(l, {"FATTURA  nr.  D1  del  05/03/2026"});
  const int r1 = LineWith(l, {"Concime azotato in sacchi", "2,000", "1.234,50"});
  const int r3 = LineWith(l, {"Imballo", "1,500", "15,75"});
  const int t1 = LineWith(l, {"Righe", "3", "Totale documento", "1.500,25"});
  // The search starts at r3 because the detail row r1 also begins with "Concime azotato"; what is
  // wanted is the quantity line below D1's rows.
  const int s1 = LineWith(l, {"Concime azotato", "12,5"}, r3);
  const int h2 = LineWith(l, {"FATTURA FOR  nr.  D2  del  01/04/2026"});
  const int r5 = LineWith(l, {"Trattrice usata", "1.000.000,00"});
  const int t2 = LineWith(l, {"Righe", "2", "Totale documento", "1.000.099,99"});
  const int s2 = LineWith(l, {"Rame ossicloruro", "40"}, t2);
  // Starting past s2 matters: the detail row "Trattrice usata ... 1.000.000,00" holds both
  // "Trattrice" and a "1", and a search from the top could stop there.
  const int s3 = LineWith(l, {"Trattrice", "1"}, s2 + 1);
  // The grand total adds both documents: 3 + 2 = 5 rows, and 1.500,25 + 1.000.099,99 =
  // 1.001.600,24.
  const int g = LineWith(l, {"Totale generale", "5", "€ 1.001.600,24"});
  // Each document's total and quantities come after its own lines and before the next document.
  for (int i : {h1, r1, r3, t1, s1, h2, r5, t2, s2, s3, g}) ASSERT_GE(i, 0) << text.toStdString();
  EXPECT_LT(h1, r1);
  EXPECT_LT(r1, r3);
  EXPECT_LT(r3, t1);
  EXPECT_LT(t1, s1);
  EXPECT_LT(s1, h2);
  EXPECT_LT(h2, r5);
  EXPECT_LT(r5, t2);
  EXPECT_LT(t2, s2);
  EXPECT_LT(s3, g);
  // The heading of the quantities appears twice because the sub-report runs anew for both
  // documents, D1 and D2.
  EXPECT_EQ(text.count("Quantità per prodotto"), 2);
  EXPECT_EQ(text.count("Concime azotato"), 2);  // the line and D1's quantity; not under D2
  // This text belongs to a row outside the account being printed, so finding it would mean the
  // query's filter had been lost.
  EXPECT_FALSE(text.contains("ALTRO ACCOUNT"));
  EXPECT_TRUE(text.contains("Pagina 1 di 1"));
  EXPECT_EQ(report.PageCount(), 1);
  // The note names D2 because a field used after the last row still gives that row's value.
  const int note = LineWith(l, {"Note: importi in euro, IVA esclusa; ultimo documento D2."});
  EXPECT_GT(note, g);
  EXPECT_GT(LineWith(l, {"Pagine stampate: 1"}), note);
  // Header picture on the page, the logo of D1 from its bytes; D2 has none.
  EXPECT_EQ(PdfImageCount(pdf), 2);
  // A print that succeeds has to be silent; a message in the log fails the test even when the text
  // is right.
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(ReportTest, PagesBreakWithHeaderAndFooterOnEachAndPageCount) {
  AddRows(150);
  // The new rows are in the database but not yet among those the query holds, so it has to be read
  // again before printing.
  lines.Refresh();
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  const QString text = Render();
  // The extracted text separates pages with form feeds. Dropping empty parts keeps a trailing form
  // feed from counting as one more page.
  const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
  const int n = report.PageCount();
  // Three pages give at least one that is neither first nor last, so header and footer are also
  // checked on a middle page.
  ASSERT_GE(n, 3);
  // This has to stop the test on a mismatch, because the loop below indexes the page texts by the
  // engine's own page count.
  ASSERT_EQ(pages.size(), n);
  for (int p = 0; p < n; ++p) {
    const QStringList pl = pages[p].trimmed().split('\n');
    EXPECT_TRUE(pl.first().contains("ELENCO DOCUMENTI")) << p;
    // The footer is the last thing on the page: no band ran into it.
    EXPECT_EQ(pl.last().trimmed(), QString("Pagina %1 di %2").arg(p + 1).arg(n)) << pages[p].toStdString();
  }
  // The number is padded to three digits ("Riga 001"), since a bare "Riga 1" would also be found
  // inside "Riga 10". A count of exactly one catches both a row lost at a page break and a row
  // printed on both sides of it.
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(text.count(QString("Riga %1").arg(i, 3, 10, QChar('0'))), 1) << i;
  EXPECT_TRUE(text.contains("Riepilogo documenti di prova"));
  EXPECT_EQ(text.count("Riepilogo documenti di prova"), 1);  // the title once, not per page
  // 10+20+...+1500 = 113250 for D3, plus D1 and D2.
  EXPECT_TRUE(LineWith(text.split('\n'), {"Totale documento", "113.250,00"}) >= 0);
  // 1.001.600,24 for D1 and D2 plus 113.250,00 for D3 makes 1.114.850,24, which shows that totals
  // carry on across page breaks.
  EXPECT_TRUE(pages.last().contains("€ 1.114.850,24"));
}

TEST_F(ReportTest, GroupOnNewPageGrowingTextAndTabs) {
  // The three added rows repeat D1's number, so they join its group and open no new one. FINE
  // closes the long description and serves below as the mark of its last wrapped line.
  AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5),
          "Trattamento fitosanitario eseguito con atomizzatore trainato su vigneto a spalliera, "
          "comprensivo di manodopera, carburante e smaltimento dei contenitori vuoti FINE",
          1, 300, PngBytes(Qt::red));
  AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Riga successiva", 1, 1, PngBytes(Qt::red));
  // Instalments as a document prints them: a tab between two, line breaks after.
  AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5),
          "05/05/2026:   € 100\t05/06/2026:   € 200\n\n\n05/07/2026:   € 300", 1, 2, PngBytes(Qt::red));
  lines.Refresh();
  // The variant is made by replacing text in the template before loading it, here to put newPage
  // on the document group.
  ASSERT_TRUE(LoadVariant("\"field\": \"NUMERO_DOC_INTERNO\",", "\"field\": \"NUMERO_DOC_INTERNO\", \"newPage\": true,"));
  const QString text = Render();
  const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
  // Two documents give exactly two pages: the break comes between groups, and the first group must
  // not leave an empty page ahead of it.
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains("nr. D1") && !pages[0].contains("nr. D2"));
  EXPECT_TRUE(pages[1].contains("nr. D2"));
  EXPECT_TRUE(pages[0].contains("Pagina 1 di 2") && pages[1].contains("Pagina 2 di 2"));
  // The long description wraps and its band grows: the next row starts below its last line.
  const QStringList l = pages[0].split('\n');
  // The amount stands beside the first line of the wrapped description and FINE on its last, so
  // first < last proves the wrap and last < next proves that the band grew with it.
  const int first = LineWith(l, {"Trattamento fitosanitario", "300,00"});
  const int last = LineWith(l, {"FINE"});
  const int next = LineWith(l, {"Riga successiva"});
  ASSERT_GE(first, 0) << pages[0].toStdString();
  EXPECT_GT(last, first);
  EXPECT_GT(next, last);
  EXPECT_FALSE(l[first].contains("FINE"));
  const int rate12 = LineWith(l, {"05/05/2026: € 100", "05/06/2026: € 200"});
  const int rate3 = LineWith(l, {"05/07/2026: € 300"});
  ASSERT_GT(rate12, next) << pages[0].toStdString();
  // Three line breaks stand between the two instalments, so the second one must land at least
  // three lines lower. Collapsing the blank lines would break this.
  EXPECT_GE(rate3, rate12 + 3);
  EXPECT_LT(l[rate12].indexOf("05/05"), l[rate12].indexOf("€ 100"));
  // "€ 100" is five characters long, so a distance above six means at least two columns of space
  // between the amounts; a tab turned into a single space would give exactly six.
  EXPECT_GT(l[rate12].indexOf("05/06") - l[rate12].indexOf("€ 100"), 6);  // the tab's gap
}

TEST_F(ReportTest, NoRowsPrintsTitleSummaryAndZeroTotals) {
  lines.ParamByName("ACCOUNT").setAsInteger(300);
  lines.Refresh();
  // This guards the premise: if account 300 ever got rows, the checks below would be testing
  // something else.
  ASSERT_TRUE(lines.IsEmpty());
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  const QString text = Render();
  EXPECT_TRUE(text.contains("Riepilogo documenti di prova"));
  EXPECT_TRUE(LineWith(text.split('\n'), {"Totale generale", "0", "€ 0,00"}) >= 0) << text.toStdString();
  // With no rows no group is opened, so no group footer prints, while the summary still shows its
  // totals as zero.
  EXPECT_FALSE(text.contains("Totale documento"));
  // A field placed inside a text becomes empty when there is no row, and the words and the full
  // stop around it stay.
  EXPECT_TRUE(text.contains("ultimo documento ."));
  EXPECT_TRUE(text.contains("Pagina 1 di 1"));

  // A template without any pipeline is a page of labels.
  Report labels;
  // The template is given as text, with a file name alongside, and no pipeline is set on this
  // report before it prints.
  ASSERT_TRUE(labels.LoadTemplateText(
      R"({"page": {"size": "A5", "orientation": "landscape"}, "title": {"items": [{"type": "text", "text": "Solo etichette"}]},
          "pageFooter": {"items": [{"type": "text", "text": "{#page}/{#pages}", "align": "right"}]}})",
      "etichette.rtm"));
  ASSERT_TRUE(labels.PrintToPdf(dir.filePath("etichette.pdf")));
  const QString lt = PdfText(dir.filePath("etichette.pdf"));
  EXPECT_TRUE(lt.contains("Solo etichette") && lt.contains("1/1")) << lt.toStdString();
}

// A main pipeline read forward from its statement prints the same pages as
// its rows held: totals ahead in a group header, a header repeated on every
// page of a long group, the page footer's last row, the page count.
TEST_F(ReportTest, AStreamedMainPipelinePrintsTheSamePagesAsItsRowsHeld) {
  // The 150 rows make document D3 span several pages, which the repeated group header needs in
  // order to show.
  AddRows(150);
  QFile f(tplPath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString base = QString::fromUtf8(f.readAll());
  f.close();
  // The edits are plain text replacements and depend on the template's exact spacing; one that
  // finds nothing changes nothing and reports nothing. The inequality below proves only that some
  // edit took hold, and the later checks for "anticipo" and "ultima" cover the sum and the footer.
  QString ahead = base;
  ahead.replace("\"field\": \"NUMERO_DOC_INTERNO\",", "\"field\": \"NUMERO_DOC_INTERNO\", \"repeat\": true,");
  ahead.replace("\"font\": { \"bold\": true } },\n      { \"type\": \"image\", \"field\": \"LOGO\"",
                "\"font\": { \"bold\": true } },\n      { \"type\": \"calc\", \"function\": \"sum\", \"field\": \"IMPORTO\","
                " \"format\": \"'anticipo' #,0.00\", \"x\": 110, \"y\": 3, \"w\": 45 },\n"
                "      { \"type\": \"image\", \"field\": \"LOGO\"");
  ahead.replace("\"text\": \"Pagina {#page} di {#pages}\"", "\"text\": \"Pagina {#page} di {#pages} ultima {DESCRIZIONE}\"");
  ASSERT_NE(ahead, base);
  struct Case {
    const char* what;
    QString tpl;
    int account;
  };
  const Case cases[] = {
      {"groups, sub-report, totals", base, 100},
      {"header ahead and repeated", ahead, 100},
      {"no rows", base, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The query is closed before its parameter changes, so that both runs of the case start from a
    // closed query.
    lines.Close();
    lines.ParamByName("ACCOUNT").setAsInteger(c.account);
    QString text[2];
    int pages[2] = {};
    // Run 0 prints from rows already held and run 1 from the stream, each with a new Report, so
    // nothing prepared by the first can help the second. The results sit at index 0 and 1 for the
    // comparison after the loop.
    for (int streamed : {0, 1}) {
      Report r;
      ASSERT_TRUE(r.LoadTemplateText(c.tpl, tplPath));
      if (streamed) {
        // A streamed pipeline is handed over closed and the engine runs it while printing; a held
        // one must be opened by the caller first, as in the other branch.
        r.StreamPipeline("dbpDocGest", &lines);
      } else {
        lines.Open();
        r.SetPipeline("dbpDocGest", &lines);
      }
      r.SetPipeline("dbpTotQta", &qty);
      const QString out = dir.filePath(QString("flusso%1.pdf").arg(streamed));
      ASSERT_TRUE(r.PrintToPdf(out)) << msgs.last().toStdString();
      text[streamed] = PdfText(out);
      pages[streamed] = r.PageCount();
      lines.Close();
    }
    EXPECT_EQ(text[1], text[0]);
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_FALSE(text[1].contains("ALTRO ACCOUNT"));
    // Agreement between the two runs would say little about page breaks if everything fitted on
    // one page.
    if (c.account == 100) { EXPECT_GE(pages[1], 3); }
  }
  // The lambda returns a value, so the ASSERT macros cannot be used in it; a failed load or print
  // shows up below as missing pages. The last case left ACCOUNT at 300, hence the reset to 100
  // before printing.
  const QString ahead1 = [&] {
    Report r;
    r.LoadTemplateText(ahead, tplPath);
    r.StreamPipeline("dbpDocGest", &lines);
    r.SetPipeline("dbpTotQta", &qty);
    lines.ParamByName("ACCOUNT").setAsInteger(100);
    r.PrintToPdf(dir.filePath("ahead.pdf"));
    return PdfText(dir.filePath("ahead.pdf"));
  }();
  const QStringList pages = ahead1.split('\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3);
  // D3's total (113 250) in its header on each of its pages; the last row in each footer.
  for (int p = 1; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains("anticipo 113.250,00")) << p;
    EXPECT_TRUE(pages[p].contains("DDT nr. D3")) << p;
  }
  EXPECT_TRUE(pages.last().contains("ultima Riga 150"));
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

// A preview over a streamed pipeline lays pages out again as the user moves,
// from the rows as they were when it opened, whatever another user changes.
TEST_F(ReportTest, AStreamedPreviewKeepsTheRowsItOpenedWith) {
  AddRows(150);
  lines.Refresh();
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  // This reference preview is made from the held rows before anything is deleted, and the streamed
  // preview is later compared with it.
  std::unique_ptr<ReportPreview> kept = KeptPreview();
  ASSERT_TRUE(kept);
  const int n = kept->pageCount();
  ASSERT_GE(n, 3);
  lines.Close();
  report.StreamPipeline("dbpDocGest", &lines);
  // A second connection to the same database plays the other user, deleting rows while the preview
  // is open.
  DbConnection other("altro");
  ConnectLocal(other, conn.db().databaseName());
  bool shown = false;
  // Preview() blocks in its own modal event loop, so the checks are queued first and run inside
  // it.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    shown = true;
    EXPECT_EQ(d->pageCount(), n);
    d->findChild<QComboBox*>("cbZoom")->setCurrentText("50%");
    Exec(other, "DELETE FROM DOCRIGHE WHERE NUMERO_DOC_INTERNO = 'D3'");
    // The jump to the last page comes after the delete and lands among D3's rows, which the
    // database no longer has. Matching the reference picture shows that the page was built from
    // the rows kept at opening.
    d->findChild<QToolButton*>("btUltimaPagina")->click();
    EXPECT_EQ(d->currentPage(), n);
    kept->showPage(n);
    EXPECT_TRUE(d->pageImage() == kept->pageImage());
    // Closing the dialog lets Preview() return; without it the test would hang here. Preview() is
    // still expected to return true after this.
    d->reject();
  });
  EXPECT_TRUE(report.Preview());
  // Set from inside the dialog, this flag proves that the queued checks really ran.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  // Closed, the preview's snapshot is gone: the next print reads the rows as they are.
  ASSERT_TRUE(report.PrintToPdf(dir.filePath("dopo.pdf")));
  EXPECT_FALSE(PdfText(dir.filePath("dopo.pdf")).contains("Riga 001"));
}

// A streamed main pipeline's statement runs once for a print, its groups,
// totals and page count included. Asked to, a print whose reading finds no
// rows makes nothing and says nothing.
TEST_F(ReportTest, AStreamedPipelineRunsItsStatementOnce) {
  AddRows(150);
  // The sequence works as a counter: GEN_ID with step 1 advances it for each row the query
  // produces.
  Exec(conn, "CREATE SEQUENCE G_RIGHE_VISTE");
  DbQuery counted(&conn, &trans);
  // Every row the server reads for it counts.
  counted.setSQL("SELECT d.*, GEN_ID(G_RIGHE_VISTE, 1) AS LETTA FROM DOCRIGHE d WHERE d.ACCOUNT = :ACCOUNT"
                 " ORDER BY d.NUMERO_DOC_INTERNO, d.ID");
  counted.ParamByName("ACCOUNT").setAsInteger(100);
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  report.StreamPipeline("dbpDocGest", &counted);
  report.SetPipeline("dbpTotQta", &qty);
  const QString out = dir.filePath("una-lettura.pdf");
  ASSERT_TRUE(report.PrintToPdf(out)) << msgs.last().toStdString();
  // A step of 0 reads the counter without moving it.
  const int read = Scalar(conn, "SELECT GEN_ID(G_RIGHE_VISTE, 0) FROM RDB$DATABASE").toInt();
  const int rows = Scalar(conn, "SELECT COUNT(*) FROM DOCRIGHE WHERE ACCOUNT = 100").toInt();
  ASSERT_GE(rows, 150);
  // A second pass over the statement, say to find the page count, would double the counter: 310
  // instead of 155 for the 5 original rows and the 150 added.
  EXPECT_EQ(read, rows);
  const QString text = PdfText(out);
  EXPECT_TRUE(text.contains(QString("di %1").arg(report.PageCount()))) << text.toStdString();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();

  struct Case {
    const char* what;
    int account;
    bool empty;
  };
  for (const Case& c : {Case{"rows", 100, false}, Case{"no rows", 300, true}}) {
    SCOPED_TRACE(c.what);
    const QString file = dir.filePath(QString("vuota%1.pdf").arg(c.account));
    lines.Close();
    lines.ParamByName("ACCOUNT").setAsInteger(c.account);
    Report r;
    ASSERT_TRUE(r.LoadTemplate(tplPath));
    r.StreamPipeline("dbpDocGest", &lines);
    r.SetPipeline("dbpTotQta", &qty);
    // With this option a print without rows returns false and writes no file. Empty() is what
    // tells that outcome from a fault, since no message is raised either.
    r.SetSkipEmpty(true);
    EXPECT_EQ(r.PrintToPdf(file), !c.empty);
    EXPECT_EQ(r.Empty(), c.empty);
    EXPECT_EQ(QFile::exists(file), !c.empty);
    // A preview of nothing is not shown.
    if (c.empty) { EXPECT_FALSE(r.Preview()); }
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }
}

TEST_F(ReportTest, FaultsNameTheFileAndReturnFalse) {
  struct Case {
    const char* name;
    QString text;         // empty: no file at all
    bool loads;           // the template itself is sound; the fault shows when printing
    QStringList message;  // pieces the message must hold
  };
  // %1 is the sub-report's pipeline and %2 the parameter that receives the current document
  // number. The last two cases fill them with a parameter the query lacks and with the pipeline
  // already in use by the enclosing report.
  const QString sub = R"({"pipeline": "dbpDocGest", "detail": {"items": [{"type": "field", "field": "IMPORTO"}],
      "subreports": [{"pipeline": "%1", "params": {"%2": "NUMERO_DOC_INTERNO"},
      "detail": {"items": [{"type": "field", "field": "PRODOTTO"}]}}]}})";
  // In rotto.rtm the single brace on the third line closes "detail" and leaves the outer object
  // open, hence "riga 3". Misspelt types and keys are refused at loading, not ignored. A wrong
  // field name such as IMPORTONE can load, because it is checked against the query when printing.
  const Case cases[] = {
      {"manca.rtm", "", false, {"Modello di stampa non trovato"}},
      {"rotto.rtm", "{ \"pipeline\": \"dbpDocGest\",\n  \"detail\": { \"height\": 5 \n}", false,
       {"Modello di stampa non valido", "riga 3"}},
      {"tipo.rtm", R"({"detail": {"items": [{"type": "labell", "text": "x"}]}})", false, {"detail.items[0]", "labell"}},
      {"chiave.rtm", R"({"detail": {"heigth": 5}})", false, {"detail", "heigth"}},
      {"graffa.rtm", R"({"title": {"items": [{"type": "text", "text": "Totale {IMPORTO"}]}})", false, {"title.items[0]"}},
      {"senzapipe.rtm", R"({"detail": {"items": [{"type": "field", "field": "IMPORTO"}]}})", false, {"IMPORTO", "pipeline"}},
      {"gruppo.rtm", R"({"pipeline": "dbpDocGest", "summary": {"items": [{"type": "calc", "field": "IMPORTO", "scope": "group"}]}})",
       false, {"summary.items[0]", "gruppo"}},
      {"pipe.rtm", R"({"pipeline": "dbpNonCe", "detail": {"items": [{"type": "field", "field": "IMPORTO"}]}})", true,
       {"dbpNonCe", "non è stata impostata"}},
      {"campo.rtm", R"({"pipeline": "dbpDocGest", "detail": {"items": [{"type": "field", "field": "IMPORTONE"}]}})", true,
       {"IMPORTONE", "dbpDocGest"}},
      {"param.rtm", sub.arg("dbpTotQta", "nonCe"), true, {"nonCe", "dbpTotQta"}},
      {"stessa.rtm", sub.arg("dbpDocGest", "ACCOUNT"), true, {"dbpDocGest", "la contiene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case, so that the count of exactly one message below concerns
    // this fault alone.
    msgs.clear();
    const QString path = dir.filePath(c.name);
    if (!c.text.isEmpty()) {
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(c.text.toUtf8());
    }
    Report r;
    r.SetPipeline("dbpDocGest", &lines);
    r.SetPipeline("dbpTotQta", &qty);
    const QString out = dir.filePath(QString(c.name) + ".pdf");
    EXPECT_EQ(r.LoadTemplate(path), c.loads);
    if (c.loads) { EXPECT_FALSE(r.PrintToPdf(out)); }
    // Neither a refused template nor a failed print may leave a PDF behind.
    EXPECT_FALSE(QFile::exists(out));
    ASSERT_EQ(msgs.log.size(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().contains(path)) << msgs.last().toStdString();
    for (const QString& piece : c.message) EXPECT_TRUE(msgs.last().contains(piece)) << msgs.last().toStdString();
    // The caller can read back the same text that was shown to the user.
    EXPECT_EQ(r.LastError(), msgs.last());
  }

  msgs.clear();
  Report none;
  EXPECT_FALSE(none.PrintToPdf(dir.filePath("x.pdf")));
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun modello di stampa caricato"});

  // A query not opened by the caller, and a PDF that cannot be written.
  msgs.clear();
  // This query has its statement but is not opened, which SetPipeline does not make up for: the
  // fault appears at printing.
  DbQuery closed(&conn, &trans);
  closed.setSQL("SELECT * FROM DOCRIGHE WHERE ACCOUNT = :ACCOUNT");
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  report.SetPipeline("dbpDocGest", &closed);
  report.SetPipeline("dbpTotQta", &qty);
  EXPECT_FALSE(report.PrintToPdf(dir.filePath("y.pdf")));
  EXPECT_TRUE(msgs.last().contains("non è aperta") && msgs.last().contains(tplPath)) << msgs.last().toStdString();
  // The open query goes back in place so that the output path is the one thing left that can fail.
  report.SetPipeline("dbpDocGest", &lines);
  const QString bad = dir.filePath("cartella/che/non/esiste/z.pdf");
  EXPECT_FALSE(report.PrintToPdf(bad));
  EXPECT_TRUE(msgs.last().contains(bad)) << msgs.last().toStdString();
}

TEST_F(ReportTest, RelativeReportsPathFromBackslashes) {
  const QString cwd = QDir::currentPath();
  QDir(dir.path()).mkdir("Reports");
  ASSERT_TRUE(QFile::copy(tplPath, dir.filePath("Reports/DocumentoContabile.rtm")));
  QDir::setCurrent(dir.path());
  const bool ok = report.LoadTemplate("Reports\\DocumentoContabile.rtm");
  // The current directory belongs to the whole process, so it is put back before the result is
  // checked and later tests do not inherit it.
  QDir::setCurrent(cwd);
  EXPECT_TRUE(ok) << msgs.last().toStdString();
}

}  // namespace
