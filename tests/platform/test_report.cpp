// The report engine, checked through the text of the PDF it writes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "DbQuery.h"
#include "DbScript.h"
#include "Messages.h"
#include "Report.h"
#include "ReportDesigner.h"
#include "ReportEditor.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "PageCheck.h"
#include "ScreenCheck.h"
#include "TestSupport.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

const char* kSchema = R"(
CREATE TABLE DOCRIGHE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NUMERO_DOC_INTERNO VARCHAR(20),
  TIPO_DOC VARCHAR(30), DATA_DOC DATE, DESCRIZIONE VARCHAR(400), QUANTITA DECIMAL(18,3), IMPORTO DECIMAL(18,2),
  LOGO BLOB SUB_TYPE BINARY);
CREATE TABLE TOTQTA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NUMERO_DOC_INTERNO VARCHAR(20),
  PRODOTTO VARCHAR(60), QTA DECIMAL(18,3));
)";

const QString kSource = QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/platform/data/documenti.rtm");

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfImageCount(const QString& pdf) {
  QProcess p;
  p.start("pdfimages", {"-list", pdf});
  p.waitForFinished(60000);
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  return std::max(0, int(lines.size()) - 2);  // two heading lines
}

QByteArray PngBytes(QColor c) {
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// The first line from `from` that holds every one of the pieces; runs of
// blanks count as one, as pdftotext does not keep them.
int LineWith(const QStringList& lines, const QStringList& pieces, int from = 0) {
  if (from < 0) return -1;
  for (int i = from; i < lines.size(); ++i) {
    bool all = true;
    for (const QString& p : pieces) all = all && lines[i].simplified().contains(p.simplified());
    if (all) return i;
  }
  return -1;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    SetMessages(&msgs);
    ConnectLocal(conn, CopyTemplate(dir, "storage.fdb", "r.fdb"));
    DbScript(&conn, nullptr).ExecuteScript(kSchema);
    AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Concime azotato in sacchi", 2, 1234.5, PngBytes(Qt::red));
    AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Trasporto", 1, 250, PngBytes(Qt::red));
    AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Imballo", 1.5, 15.75, PngBytes(Qt::red));
    AddLine(100, "D2", "FATTURA FOR", QDate(2026, 4, 1), "Rame ossicloruro", 10, 99.99, {});
    AddLine(100, "D2", "FATTURA FOR", QDate(2026, 4, 1), "Trattrice usata", 1, 1000000, {});
    AddLine(200, "D9", "FATTURA", QDate(2026, 4, 1), "RIGA DI UN ALTRO ACCOUNT", 1, 777, {});
    AddQty(100, "D1", "Concime azotato", 12.5);
    AddQty(100, "D2", "Rame ossicloruro", 40);
    AddQty(100, "D2", "Trattrice", 1);
    AddQty(200, "D1", "QUANTITA DI UN ALTRO ACCOUNT", 5);

    lines.setConnection(&conn, &trans);
    lines.setSQL("SELECT * FROM DOCRIGHE WHERE ACCOUNT = :ACCOUNT ORDER BY NUMERO_DOC_INTERNO, ID");
    lines.ParamByName("ACCOUNT").setAsInteger(100);
    lines.Open();
    qty.setConnection(&conn, &trans);
    qty.setSQL("SELECT PRODOTTO, QTA FROM TOTQTA WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :nDocInterno "
               "ORDER BY ID");
    qty.ParamByName("ACCOUNT").setAsInteger(100);

    // The template works from a folder of its own, beside its picture.
    tplPath = dir.filePath("documenti.rtm");
    ASSERT_TRUE(QFile::copy(kSource, tplPath));
    QImage logo(60, 24, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(dir.filePath("logo_prova.png")));
  }
  void TearDown() override { SetMessages(nullptr); }

  void AddLine(int account, const QString& doc, const QString& tipo, QDate data, const QString& des, double qta,
               double importo, const QByteArray& logo) {
    Exec(conn,
         "INSERT INTO DOCRIGHE (ID, ACCOUNT, NUMERO_DOC_INTERNO, TIPO_DOC, DATA_DOC, DESCRIZIONE, QUANTITA, IMPORTO, LOGO) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {++nextId, account, doc, tipo, data, des, qta, importo, logo.isEmpty() ? QVariant() : QVariant(logo)});
  }
  // Document D3 of n lines, "Riga 001" to n, each worth ten times its number.
  void AddRows(int n) {
    for (int i = 1; i <= n; ++i)
      AddLine(100, "D3", "DDT", QDate(2026, 5, 2), QString("Riga %1").arg(i, 3, 10, QChar('0')), i, i * 10.0, {});
  }
  // Every page laid out over the rows held, shown at 50%, to compare pages with.
  std::unique_ptr<ReportPreview> KeptPreview() {
    report.SetPipeline("dbpDocGest", &lines);
    report.SetPipeline("dbpTotQta", &qty);
    std::unique_ptr<ReportPreview> kept(report.CreatePreview());
    if (kept) kept->findChild<QComboBox*>("cbZoom")->setCurrentText("50%");
    return kept;
  }
  void AddQty(int account, const QString& doc, const QString& prod, double q) {
    Exec(conn, "INSERT INTO TOTQTA (ID, ACCOUNT, NUMERO_DOC_INTERNO, PRODOTTO, QTA) VALUES (?, ?, ?, ?, ?)",
         {++nextId, account, doc, prod, q});
  }

  // Writes a variant of the sample template and loads it.
  bool LoadVariant(const QString& from, const QString& to) {
    QFile f(tplPath);
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(from, to);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    f.close();
    return report.LoadTemplate(tplPath);
  }

  // An editor's preview button clicked: one preview shows, and it closes
  // without a message.
  void previewOnce(QWidget& ed, QAbstractButton* button) {
    button->click();
    auto previews = ed.findChildren<ReportPreview*>();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0]->isVisible());
    previews[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }

  QString Render(const QString& name = "out.pdf") {
    report.SetPipeline("dbpDocGest", &lines);
    report.SetPipeline("dbpTotQta", &qty);
    pdf = dir.filePath(name);
    EXPECT_TRUE(report.PrintToPdf(pdf)) << msgs.last().toStdString();
    return PdfText(pdf);
  }

  QTemporaryDir dir;
  ScriptedMessages msgs;
  DbConnection conn{"report"};
  DbTransaction trans{&conn};
  DbQuery lines, qty;
  Report report;
  QString tplPath, pdf;
  int nextId = 0;
};

TEST(ReportFormat, ItalianNumbersAndDates) {
  struct Case {
    double v;
    const char* fmt;
    const char* out;
  };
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
  EXPECT_EQ(FormatReportValue(QDate(2026, 3, 5), ""), "05/03/2026");
  EXPECT_EQ(FormatReportValue(QDate(2026, 3, 5), "d MMMM yyyy"), "5 marzo 2026");
  EXPECT_EQ(FormatReportValue(QDateTime(QDate(2026, 3, 5), QTime(8, 5)), ""), "05/03/2026 08:05");
  EXPECT_EQ(FormatReportValue(qlonglong(1234567), "#,0"), "1.234.567");
  EXPECT_EQ(FormatReportValue(42, ""), "42");
  EXPECT_EQ(FormatReportValue(QVariant(), "#,0.00"), "");
  EXPECT_EQ(FormatReportValue(QByteArray("nota è"), ""), "nota è");
  EXPECT_EQ(FormatReportValue(QString("D'AVOLA"), "#,0.00"), "D'AVOLA");
}

TEST_F(ReportTest, GroupsTotalsSubreportAndPageNumbers) {
  ASSERT_TRUE(report.LoadTemplate(tplPath)) << msgs.last().toStdString();
  EXPECT_EQ(report.RequiredPipelines(), QStringList({"dbpDocGest", "dbpTotQta"}));
  const QString text = Render();
  const QStringList l = text.split('\n');

  EXPECT_TRUE(text.contains("ELENCO DOCUMENTI"));
  EXPECT_TRUE(text.contains("Riepilogo documenti di prova"));
  EXPECT_TRUE(text.contains("Stampato il " + QDate::currentDate().toString("dd/MM/yyyy")));
  const int h1 = LineWith(l, {"FATTURA  nr.  D1  del  05/03/2026"});
  const int r1 = LineWith(l, {"Concime azotato in sacchi", "2,000", "1.234,50"});
  const int r3 = LineWith(l, {"Imballo", "1,500", "15,75"});
  const int t1 = LineWith(l, {"Righe", "3", "Totale documento", "1.500,25"});
  const int s1 = LineWith(l, {"Concime azotato", "12,5"}, r3);
  const int h2 = LineWith(l, {"FATTURA FOR  nr.  D2  del  01/04/2026"});
  const int r5 = LineWith(l, {"Trattrice usata", "1.000.000,00"});
  const int t2 = LineWith(l, {"Righe", "2", "Totale documento", "1.000.099,99"});
  const int s2 = LineWith(l, {"Rame ossicloruro", "40"}, t2);
  const int s3 = LineWith(l, {"Trattrice", "1"}, s2 + 1);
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
  EXPECT_EQ(text.count("Quantità per prodotto"), 2);
  EXPECT_EQ(text.count("Concime azotato"), 2);  // the line and D1's quantity; not under D2
  EXPECT_FALSE(text.contains("ALTRO ACCOUNT"));
  EXPECT_TRUE(text.contains("Pagina 1 di 1"));
  EXPECT_EQ(report.PageCount(), 1);
  const int note = LineWith(l, {"Note: importi in euro, IVA esclusa; ultimo documento D2."});
  EXPECT_GT(note, g);
  EXPECT_GT(LineWith(l, {"Pagine stampate: 1"}), note);
  // Header picture on the page, the logo of D1 from its bytes; D2 has none.
  EXPECT_EQ(PdfImageCount(pdf), 2);
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(ReportTest, PagesBreakWithHeaderAndFooterOnEachAndPageCount) {
  AddRows(150);
  lines.Refresh();
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  const QString text = Render();
  const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
  const int n = report.PageCount();
  ASSERT_GE(n, 3);
  ASSERT_EQ(pages.size(), n);
  for (int p = 0; p < n; ++p) {
    const QStringList pl = pages[p].trimmed().split('\n');
    EXPECT_TRUE(pl.first().contains("ELENCO DOCUMENTI")) << p;
    // The footer is the last thing on the page: no band ran into it.
    EXPECT_EQ(pl.last().trimmed(), QString("Pagina %1 di %2").arg(p + 1).arg(n)) << pages[p].toStdString();
  }
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(text.count(QString("Riga %1").arg(i, 3, 10, QChar('0'))), 1) << i;
  EXPECT_TRUE(text.contains("Riepilogo documenti di prova"));
  EXPECT_EQ(text.count("Riepilogo documenti di prova"), 1);  // the title once, not per page
  // 10+20+...+1500 = 113250 for D3, plus D1 and D2.
  EXPECT_TRUE(LineWith(text.split('\n'), {"Totale documento", "113.250,00"}) >= 0);
  EXPECT_TRUE(pages.last().contains("€ 1.114.850,24"));
}

TEST_F(ReportTest, GroupOnNewPageGrowingTextAndTabs) {
  AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5),
          "Trattamento fitosanitario eseguito con atomizzatore trainato su vigneto a spalliera, "
          "comprensivo di manodopera, carburante e smaltimento dei contenitori vuoti FINE",
          1, 300, PngBytes(Qt::red));
  AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Riga successiva", 1, 1, PngBytes(Qt::red));
  // Instalments as a document prints them: a tab between two, line breaks after.
  AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5),
          "05/05/2026:   € 100\t05/06/2026:   € 200\n\n\n05/07/2026:   € 300", 1, 2, PngBytes(Qt::red));
  lines.Refresh();
  ASSERT_TRUE(LoadVariant("\"field\": \"NUMERO_DOC_INTERNO\",", "\"field\": \"NUMERO_DOC_INTERNO\", \"newPage\": true,"));
  const QString text = Render();
  const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains("nr. D1") && !pages[0].contains("nr. D2"));
  EXPECT_TRUE(pages[1].contains("nr. D2"));
  EXPECT_TRUE(pages[0].contains("Pagina 1 di 2") && pages[1].contains("Pagina 2 di 2"));
  // The long description wraps and its band grows: the next row starts below its last line.
  const QStringList l = pages[0].split('\n');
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
  EXPECT_GE(rate3, rate12 + 3);
  EXPECT_LT(l[rate12].indexOf("05/05"), l[rate12].indexOf("€ 100"));
  EXPECT_GT(l[rate12].indexOf("05/06") - l[rate12].indexOf("€ 100"), 6);  // the tab's gap
}

TEST_F(ReportTest, NoRowsPrintsTitleSummaryAndZeroTotals) {
  lines.ParamByName("ACCOUNT").setAsInteger(300);
  lines.Refresh();
  ASSERT_TRUE(lines.IsEmpty());
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  const QString text = Render();
  EXPECT_TRUE(text.contains("Riepilogo documenti di prova"));
  EXPECT_TRUE(LineWith(text.split('\n'), {"Totale generale", "0", "€ 0,00"}) >= 0) << text.toStdString();
  EXPECT_FALSE(text.contains("Totale documento"));
  EXPECT_TRUE(text.contains("ultimo documento ."));
  EXPECT_TRUE(text.contains("Pagina 1 di 1"));

  // A template without any pipeline is a page of labels.
  Report labels;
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
  AddRows(150);
  QFile f(tplPath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString base = QString::fromUtf8(f.readAll());
  f.close();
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
    lines.Close();
    lines.ParamByName("ACCOUNT").setAsInteger(c.account);
    QString text[2];
    int pages[2] = {};
    for (int streamed : {0, 1}) {
      Report r;
      ASSERT_TRUE(r.LoadTemplateText(c.tpl, tplPath));
      if (streamed) {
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
    if (c.account == 100) EXPECT_GE(pages[1], 3);
  }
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
  std::unique_ptr<ReportPreview> kept = KeptPreview();
  ASSERT_TRUE(kept);
  const int n = kept->pageCount();
  ASSERT_GE(n, 3);
  lines.Close();
  report.StreamPipeline("dbpDocGest", &lines);
  DbConnection other("altro");
  ConnectLocal(other, conn.db().databaseName());
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    shown = true;
    EXPECT_EQ(d->pageCount(), n);
    d->findChild<QComboBox*>("cbZoom")->setCurrentText("50%");
    Exec(other, "DELETE FROM DOCRIGHE WHERE NUMERO_DOC_INTERNO = 'D3'");
    d->findChild<QToolButton*>("btUltimaPagina")->click();
    EXPECT_EQ(d->currentPage(), n);
    kept->showPage(n);
    EXPECT_TRUE(d->pageImage() == kept->pageImage());
    d->reject();
  });
  EXPECT_TRUE(report.Preview());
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
  const int read = Scalar(conn, "SELECT GEN_ID(G_RIGHE_VISTE, 0) FROM RDB$DATABASE").toInt();
  const int rows = Scalar(conn, "SELECT COUNT(*) FROM DOCRIGHE WHERE ACCOUNT = 100").toInt();
  ASSERT_GE(rows, 150);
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
    r.SetSkipEmpty(true);
    EXPECT_EQ(r.PrintToPdf(file), !c.empty);
    EXPECT_EQ(r.Empty(), c.empty);
    EXPECT_EQ(QFile::exists(file), !c.empty);
    // A preview of nothing is not shown.
    if (c.empty) EXPECT_FALSE(r.Preview());
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }
}

TEST_F(ReportTest, PrinterPathAndPreview) {
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  // A printer of another resolution gets the same pages, scaled.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printer.pdf"));
  ASSERT_TRUE(report.PrintTo(printer));
  const QString text = PdfText(dir.filePath("printer.pdf"));
  EXPECT_TRUE(LineWith(text.split('\n'), {"Totale documento", "1.500,25"}) >= 0) << text.toStdString();
  EXPECT_TRUE(text.contains("Pagina 1 di 1"));

  std::unique_ptr<ReportPreview> dlg(report.CreatePreview());
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->pageCount(), 1);
}

// The preview lays out only the pages near the one in view, whichever way the
// user moves, and each page it shows is the page of the whole document.
TEST_F(ReportTest, PreviewHoldsOnlyThePagesNearTheOneInView) {
  AddRows(1000);
  lines.Refresh();
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  std::unique_ptr<ReportPreview> kept = KeptPreview();
  ASSERT_TRUE(kept);
  const int n = kept->pageCount();
  ASSERT_GE(n, 15);
  auto key = [](QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text), release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  };
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    shown = true;
    d->findChild<QComboBox*>("cbZoom")->setCurrentText("50%");
    auto click = [d](const char* name) { return [d, name] { d->findChild<QToolButton*>(name)->click(); }; };
    auto* number = d->findChild<QSpinBox*>("sePagina");
    const struct {
      const char* what;
      std::function<void()> act;
      int page;
    } steps[] = {
        {"opens on the first page", [] {}, 1},
        {"next", click("btPaginaSuccessiva"), 2},
        {"page down", [&key, d] { key(d, Qt::Key_PageDown); }, 3},
        {"last", click("btUltimaPagina"), n},
        {"previous from the last", click("btPaginaPrecedente"), n - 1},
        {"a number typed", [&key, number] {
           number->selectAll();
           key(number, Qt::Key_9, "9");
           key(number, Qt::Key_Return);
         }, 9},
        {"first", click("btPrimaPagina"), 1},
        {"previous on the first stays", click("btPaginaPrecedente"), 1},
    };
    for (const auto& s : steps) {
      s.act();
      EXPECT_EQ(d->currentPage(), s.page) << s.what;
      EXPECT_LE(d->heldPages(), 8) << s.what;
      kept->showPage(s.page);
      EXPECT_TRUE(d->pageImage() == kept->pageImage()) << s.what;
    }
    d->reject();
  });
  EXPECT_TRUE(report.Preview());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST_F(ReportTest, FaultsNameTheFileAndReturnFalse) {
  struct Case {
    const char* name;
    QString text;         // empty: no file at all
    bool loads;           // the template itself is sound; the fault shows when printing
    QStringList message;  // pieces the message must hold
  };
  const QString sub = R"({"pipeline": "dbpDocGest", "detail": {"items": [{"type": "field", "field": "IMPORTO"}],
      "subreports": [{"pipeline": "%1", "params": {"%2": "NUMERO_DOC_INTERNO"},
      "detail": {"items": [{"type": "field", "field": "PRODOTTO"}]}}]}})";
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
    if (c.loads) EXPECT_FALSE(r.PrintToPdf(out));
    EXPECT_FALSE(QFile::exists(out));
    ASSERT_EQ(msgs.log.size(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().contains(path)) << msgs.last().toStdString();
    for (const QString& piece : c.message) EXPECT_TRUE(msgs.last().contains(piece)) << msgs.last().toStdString();
    EXPECT_EQ(r.LastError(), msgs.last());
  }

  msgs.clear();
  Report none;
  EXPECT_FALSE(none.PrintToPdf(dir.filePath("x.pdf")));
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun modello di stampa caricato"});

  // A query not opened by the caller, and a PDF that cannot be written.
  msgs.clear();
  DbQuery closed(&conn, &trans);
  closed.setSQL("SELECT * FROM DOCRIGHE WHERE ACCOUNT = :ACCOUNT");
  ASSERT_TRUE(report.LoadTemplate(tplPath));
  report.SetPipeline("dbpDocGest", &closed);
  report.SetPipeline("dbpTotQta", &qty);
  EXPECT_FALSE(report.PrintToPdf(dir.filePath("y.pdf")));
  EXPECT_TRUE(msgs.last().contains("non è aperta") && msgs.last().contains(tplPath)) << msgs.last().toStdString();
  report.SetPipeline("dbpDocGest", &lines);
  const QString bad = dir.filePath("cartella/che/non/esiste/z.pdf");
  EXPECT_FALSE(report.PrintToPdf(bad));
  EXPECT_TRUE(msgs.last().contains(bad)) << msgs.last().toStdString();
}

// Where the paper shows in what the preview's scroll area paints: the
// bounding box of its white pixels, in the viewport's coordinates.
QRect PaperShown(const ReportPreview* d) {
  QWidget* view = d->findChild<QScrollArea*>("saPagina")->viewport();
  const QImage img = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qRed(row[x]) == 255 && qGreen(row[x]) == 255 && qBlue(row[x]) == 255) box |= QRect(x, y, 1, 1);
  }
  return box;
}

// Lets the window system's geometry and resize events reach the window.
void Settle() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// A real template previewed the way the program does it, in a window of a
// laptop's and of a desktop's size: the zoom named in the combo is the zoom
// drawn at opening, after a resize and once maximised.
TEST_F(ReportTest, PreviewDrawsThePageAtTheZoomItNamesAtOpeningAndAfterAResize) {
  Exec(conn, "CREATE TABLE CLIFOR (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, TIPO VARCHAR(20), "
             "DENOMINAZIONE VARCHAR(100), LOCALITA VARCHAR(60), PROVINCIA VARCHAR(2), PARTITA_IVA VARCHAR(16), "
             "TELEFONO VARCHAR(20), EMAIL VARCHAR(80))");
  for (int i = 1; i <= 90; ++i)
    Exec(conn, "INSERT INTO CLIFOR VALUES (?, 100, ?, ?, 'MONTALCINO', 'SI', '01234567890', '0577 123456', ?)",
         {i, i % 3 ? "CLIENTE" : "FORNITORE", QString("AZIENDA AGRICOLA %1").arg(i, 2, 10, QChar('0')),
          QString("posta%1@esempio.it").arg(i)});
  DbQuery clifor(&conn, &trans);
  clifor.setSQL("SELECT TIPO, DENOMINAZIONE, LOCALITA, PROVINCIA, PARTITA_IVA, TELEFONO, EMAIL FROM CLIFOR "
                "WHERE ACCOUNT = :ACCOUNT ORDER BY TIPO, DENOMINAZIONE");
  clifor.ParamByName("ACCOUNT").setAsInteger(100);
  clifor.Open();
  Report r;
  ASSERT_TRUE(r.LoadTemplate(ResolveReportPath(SOLVARTA_SOURCE_DIR "/Reports/ClientiFornitori.rtm")));
  r.SetPipeline("dbpCliFor", &clifor);

  QWidget owner;
  owner.show();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    shown = true;
    Settle();
    auto* zoom = d->findChild<QComboBox*>("cbZoom");
    auto* scroll = d->findChild<QScrollArea*>("saPagina");
    const double a4 = 210 / 25.4;  // inches
    const double dpi = d->logicalDpiX();

    // Opens maximised, on the page width, over the whole screen's room.
    EXPECT_TRUE(d->isMaximized());
    EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry())) << d->frameGeometry().width();
    EXPECT_EQ(zoom->currentText(), "Larghezza pagina");
    const QRect opened = PaperShown(d);
    EXPECT_NEAR(opened.width(), scroll->viewport()->width(), 8) << "viewport " << scroll->viewport()->width();
    EXPECT_GT(opened.width(), d->width() - 60);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

    const struct {
      const char* zoom;
      double width;  // of the paper at that percentage; 0: fitted
    } zooms[] = {{"Larghezza pagina", 0}, {"Pagina intera", 0}, {"50%", a4 * dpi / 2}, {"100%", a4 * dpi},
                 {"150%", a4 * dpi * 1.5}};
    // A window of a laptop's size, one of a desktop's, then maximised.
    const QSize sizes[] = {{1366, 768}, {1600, 1000}, {}};
    for (const auto& z : zooms) {
      zoom->setCurrentText(z.zoom);
      for (const QSize& size : sizes) {
        if (size.isEmpty()) {
          d->showMaximized();
        } else {
          d->showNormal();
          d->resize(size);
        }
        Settle();
        const QRect paper = PaperShown(d);
        const QSize view = scroll->viewport()->size();
        const std::string where = std::string(z.zoom) + (size.isEmpty() ? " maximised " : " window ") +
                                  std::to_string(d->width()) + "x" + std::to_string(d->height()) + ": paper " +
                                  std::to_string(paper.width()) + "x" + std::to_string(paper.height()) + " in " +
                                  std::to_string(view.width()) + "x" + std::to_string(view.height());
        if (z.width > 0) {
          // Wider than the room, it is cut at the viewport's edge and scrolls sideways.
          const bool cut = z.width > view.width();
          EXPECT_NEAR(paper.width(), cut ? view.width() : z.width, cut ? 8 : 2) << where;
          EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), cut) << where;
          continue;
        }
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << where;
        if (std::string(z.zoom) == "Larghezza pagina") {
          EXPECT_NEAR(paper.width(), view.width(), 8) << where;
          EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << where;  // the page goes on below
        } else {
          // The whole page in view, as large as the room lets it be.
          EXPECT_TRUE(QRect(QPoint(0, 0), view).contains(paper)) << where;
          EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << where;
          EXPECT_NEAR(double(paper.height()) / paper.width(), 297.0 / 210, 0.02) << where;
          EXPECT_TRUE(std::abs(paper.height() - view.height()) <= 8 || std::abs(paper.width() - view.width()) <= 8)
              << where;
        }
      }
    }
    d->reject();
  });
  EXPECT_TRUE(r.Preview(&owner));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST_F(ReportTest, RelativeReportsPathFromBackslashes) {
  const QString cwd = QDir::currentPath();
  QDir(dir.path()).mkdir("Reports");
  ASSERT_TRUE(QFile::copy(tplPath, dir.filePath("Reports/DocumentoContabile.rtm")));
  QDir::setCurrent(dir.path());
  const bool ok = report.LoadTemplate("Reports\\DocumentoContabile.rtm");
  QDir::setCurrent(cwd);
  EXPECT_TRUE(ok) << msgs.last().toStdString();
}

TEST_F(ReportTest, EditorSavesPreviewsAndAsksBeforeLosingChanges) {
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  TfrmReportEditor ed(tplPath, &report);
  auto* mem = ed.findChild<QPlainTextEdit*>("memTemplate");
  auto* anteprima = ed.findChild<QPushButton*>("btAnteprima");
  auto* salva = ed.findChild<QPushButton*>("btSalva");
  ASSERT_TRUE(mem && anteprima && salva);
  QFile f(tplPath);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(mem->toPlainText(), QString::fromUtf8(f.readAll()));
  f.close();

  // The preview renders the text being edited, not the file.
  mem->setPlainText(mem->toPlainText().replace("ELENCO DOCUMENTI", "ELENCO MODIFICATO"));
  ASSERT_NO_FATAL_FAILURE(previewOnce(ed, anteprima));

  salva->click();
  Report saved;
  ASSERT_TRUE(saved.LoadTemplate(tplPath));
  saved.SetPipeline("dbpDocGest", &lines);
  saved.SetPipeline("dbpTotQta", &qty);
  ASSERT_TRUE(saved.PrintToPdf(dir.filePath("saved.pdf")));
  EXPECT_TRUE(PdfText(dir.filePath("saved.pdf")).contains("ELENCO MODIFICATO"));

  // A broken text: the preview says why and opens nothing; Save keeps the text and warns.
  mem->setPlainText("{ \"detail\": ");
  anteprima->click();
  EXPECT_EQ(ed.findChildren<ReportPreview*>().size(), 0);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Modello di stampa non valido: " + tplPath));
  salva->click();
  EXPECT_TRUE(msgs.last().contains("Modello salvato, ma non valido"));

  // Closing with unsaved changes asks; "No" closes without writing.
  mem->selectAll();
  mem->insertPlainText("{}");
  msgs.dialogAnswers = {mbNo};
  ed.findChild<QPushButton*>("btChiudi")->click();
  EXPECT_TRUE(msgs.last().contains("Salvare le modifiche?"));
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(QString::fromUtf8(f.readAll()), "{ \"detail\": ");
}

TEST_F(ReportTest, EditorPreviewWithoutDataShowsFieldNames) {
  TfrmReportEditor ed(tplPath);
  Report r;
  r.SetSampleMissingPipelines(true);
  ASSERT_TRUE(r.LoadTemplate(tplPath));
  ASSERT_TRUE(r.PrintToPdf(dir.filePath("sample.pdf")));
  const QString text = PdfText(dir.filePath("sample.pdf"));
  EXPECT_TRUE(text.contains("[DESCRIZIONE]")) << text.toStdString();
  EXPECT_TRUE(text.contains("[PRODOTTO]"));
  ed.findChild<QPushButton*>("btAnteprima")->click();
  EXPECT_EQ(ed.findChildren<ReportPreview*>().size(), 1);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
}

// Types into a number box as a person does: the old value selected, the new
// one typed, Enter.
void TypeNumber(QDoubleSpinBox* box, const QString& value) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, value);
  QTest::keyClick(box, Qt::Key_Enter);
}

void TypeText(QLineEdit* edit, const QString& value) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, value);
  QTest::keyClick(edit, Qt::Key_Enter);
}

void PickField(QListWidget* list, const QString& name) {
  const auto found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->scrollToItem(found[0]);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  ASSERT_EQ(list->currentItem(), found[0]);
}

int BandOf(const TfrmReportDesigner& ed, const rpt::JsonPath& path) {
  for (int i = 0; i < ed.bands().size(); ++i)
    if (ed.bands()[i].path == path) return i;
  return -1;
}

QJsonObject FileJson(const QString& file) {
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The op of page that shows text, from the detail band or not.
const rpt::Op* OpWith(const std::vector<rpt::Op>& page, const QString& text, bool detail) {
  for (const rpt::Op& op : page)
    if (op.kind == rpt::Op::Text && op.layout && op.layout->text() == text && op.detail == detail) return &op;
  return nullptr;
}

TEST_F(ReportTest, DesignerPlacesEditsAddsUndoesAndSavesWhatThenPrints) {
  report.SetPipeline("dbpDocGest", &lines);
  report.SetPipeline("dbpTotQta", &qty);
  const QJsonObject first = FileJson(tplPath);
  TfrmReportDesigner ed(tplPath, &report);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  DesignCanvas* canvas = ed.canvas;
  const int detail = BandOf(ed, {"detail"}), title = BandOf(ed, {"title"});
  ASSERT_GE(detail, 0);
  const double s = canvas->pxPerMm();
  auto centre = [&](int band, int item) { return canvas->itemRect(band, item).center().toPoint(); };
  auto item = [&](int band, int index) { return ed.itemJson(band, index); };

  // QUANTITA, the second field of the detail: clicked, dragged 4 mm right, one
  // step more with the arrow key, one step narrower with Shift.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(detail, 1));
  ASSERT_EQ(ed.selectedBand(), detail);
  ASSERT_EQ(ed.selectedItem(), 1);
  EXPECT_TRUE(ed.lbElemento->text().startsWith("Campo")) << ed.lbElemento->text().toStdString();
  const QPoint from = centre(detail, 1), to = from + QPoint(qRound(4 * s), 0);
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas, to);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  EXPECT_EQ(item(detail, 1)["x"].toDouble(), 104);
  QTest::keyClick(canvas, Qt::Key_Right);
  QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(item(detail, 1)["x"].toDouble(), 104.5);
  EXPECT_EQ(item(detail, 1)["w"].toDouble(), 29.5);
  EXPECT_EQ(ed.spX->value(), 104.5);

  // DESCRIZIONE made narrower in the panel, to make room.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->itemRect(detail, 0).topLeft().toPoint() + QPoint(5, 3));
  ASSERT_EQ(ed.selectedItem(), 0);
  TypeNumber(ed.spW, "60");
  EXPECT_EQ(item(detail, 0)["w"].toDouble(), 60);

  // A field of the pipeline added to the detail and placed in the room made.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->captionRect(detail).center().toPoint());
  ASSERT_EQ(ed.selectedItem(), -1);
  PickField(ed.lstCampi, "TIPO_DOC");
  ed.btAggiungiCampo->click();
  ASSERT_EQ(ed.selectedItem(), 3);
  EXPECT_EQ(item(detail, 3)["field"].toString(), "TIPO_DOC");
  TypeNumber(ed.spX, "65");
  EXPECT_EQ(item(detail, 3)["x"].toDouble(), 65);

  // The group footer made taller by its strip, dragged down 3 mm.
  const int footer = BandOf(ed, {"groups", 0, "footer"});
  const QPoint strip = canvas->captionRect(footer).center().toPoint();
  QTest::mousePress(canvas, Qt::LeftButton, {}, strip);
  QTest::mouseMove(canvas, strip + QPoint(0, qRound(3 * s)));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, strip + QPoint(0, qRound(3 * s)));
  EXPECT_EQ(ed.root()["groups"][0]["footer"]["height"].toDouble(), 10);
  EXPECT_EQ(ed.spAltezza->value(), 10);
  // Each document on a page of its own.
  ASSERT_TRUE(ed.chNuovaPagina->isEnabled());
  QTest::mouseClick(ed.chNuovaPagina, Qt::LeftButton);
  EXPECT_EQ(ed.root()["groups"][0]["newPage"], true);

  // The document's count of rows, taken from its footer to its header in the panel's list.
  const int header = BandOf(ed, {"groups", 0, "header"});
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(footer, 1));
  ASSERT_EQ(ed.selectedBand(), footer);
  ASSERT_EQ(item(footer, 1)["function"].toString(), "count");
  ed.cbFasciaElemento->showPopup();
  QAbstractItemView* bandList = ed.cbFasciaElemento->view();
  QTest::mouseClick(bandList->viewport(), Qt::LeftButton, {},
                    bandList->visualRect(bandList->model()->index(header, 0)).center());
  ASSERT_EQ(ed.selectedBand(), header);
  EXPECT_EQ(item(header, 3)["function"].toString(), "count");
  EXPECT_EQ(ed.root()["groups"][0]["footer"]["items"].toArray().size(), 3);
  TypeNumber(ed.spY, "8");  // below the heading's line
  EXPECT_EQ(item(header, 3)["y"].toDouble(), 8);

  // The title's text and font, in the panel.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(title, 0));
  ASSERT_EQ(ed.selectedBand(), title);
  TypeText(ed.edTesto, "Riepilogo modificato");
  TypeNumber(ed.spDimensione, "16");
  QTest::mouseClick(ed.chCorsivo, Qt::LeftButton);
  EXPECT_EQ(item(title, 0)["text"].toString(), "Riepilogo modificato");
  EXPECT_EQ(item(title, 0)["font"].toObject(), QJsonObject({{"size", 16}, {"bold", true}, {"italic", true}}));

  // A group on DATA_DOC comes inside the document's group, undone, done again and removed.
  PickField(ed.lstCampi, "DATA_DOC");
  ed.btAggiungiGruppo->click();
  ASSERT_EQ(ed.root()["groups"].toArray().size(), 2);
  EXPECT_EQ(ed.bands()[ed.selectedBand()].caption, "Intestazione gruppo: DATA_DOC");
  ed.btAnnulla->click();
  EXPECT_EQ(ed.root()["groups"].toArray().size(), 1);
  ed.btRipeti->click();
  EXPECT_EQ(ed.root()["groups"].toArray().size(), 2);
  ASSERT_EQ(ed.bands()[ed.selectedBand()].caption, "Intestazione gruppo: DATA_DOC");
  ed.btRimuoviGruppo->click();
  ASSERT_EQ(ed.root()["groups"].toArray().size(), 1);
  EXPECT_EQ(ed.root()["groups"][0]["field"], "NUMERO_DOC_INTERNO");

  EXPECT_TRUE(ed.isModified());
  ed.btSalva->click();
  EXPECT_FALSE(ed.isModified());
  EXPECT_EQ(FileJson(tplPath), ed.root());

  // The engine prints the saved template as it was shown.
  Report saved;
  ASSERT_TRUE(saved.LoadTemplate(tplPath));
  saved.SetPipeline("dbpDocGest", &lines);
  saved.SetPipeline("dbpTotQta", &qty);
  ASSERT_TRUE(saved.Prepare());
  ASSERT_EQ(saved.LaidOut()->pages.size(), 2u);
  const std::vector<rpt::Op>& page = saved.LaidOut()->pages.at(0);
  EXPECT_FALSE(OpWith(page, "Rame ossicloruro", true));
  EXPECT_TRUE(OpWith(saved.LaidOut()->pages.at(1), "Rame ossicloruro", true));
  const rpt::Op* qta = OpWith(page, "2,000", true);
  ASSERT_TRUE(qta);
  EXPECT_NEAR(qta->rect.left(), rpt::Mm(15 + 104.5), 0.5);
  EXPECT_NEAR(qta->rect.width(), rpt::Mm(29.5), 0.5);
  const rpt::Op* tipo = OpWith(page, "FATTURA", true);
  ASSERT_TRUE(tipo);
  EXPECT_NEAR(tipo->rect.left(), rpt::Mm(15 + 65), 0.5);
  const rpt::Op* rows = OpWith(page, "3", false);  // the first document's rows, counted in its header
  ASSERT_TRUE(rows);
  EXPECT_NEAR(rows->rect.left(), rpt::Mm(15 + 60), 0.5);
  const rpt::Op* heading = OpWith(page, "Riepilogo modificato", false);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->font.pixelSize(), qRound(rpt::Pt(16)));
  EXPECT_TRUE(heading->font.italic());
  EXPECT_TRUE(testsupport::LayoutFaults(*saved.LaidOut()).isEmpty())
      << testsupport::LayoutFaults(*saved.LaidOut()).join("\n").toStdString();
  ASSERT_TRUE(saved.PrintToPdf(dir.filePath("designed.pdf")));
  const QStringList pdf = PdfText(dir.filePath("designed.pdf")).split('\n');
  EXPECT_GE(LineWith(pdf, {"Trasporto", "FATTURA", "1,000", "250,00"}), 0) << pdf.join('\n').toStdString();
  EXPECT_GE(LineWith(pdf, {"Riepilogo modificato"}), 0);
  // In the PDF: the moved quantity ends at its box's new right edge, the new
  // field starts where it was placed, on the row of its line.
  QString error;
  const auto words = testsupport::PdfWords(dir.filePath("designed.pdf"), &error);
  ASSERT_FALSE(words.empty()) << error.toStdString();
  const double ptPerMm = 72 / 25.4;
  auto word = [&](const QString& text, double left, double right) -> const testsupport::PdfWord* {
    for (const auto& w : words[0])
      if (w.text == text && w.box.left() >= (left - 0.5) * ptPerMm && w.box.right() <= (right + 0.5) * ptPerMm)
        return &w;
    return nullptr;
  };
  const auto* quantity = word("2,000", 15 + 104.5, 15 + 134);
  ASSERT_TRUE(quantity);
  EXPECT_NEAR(quantity->box.right(), (15 + 134) * ptPerMm, 1.5);
  const auto* kind = word("FATTURA", 15 + 65, 15 + 95);
  const auto* line = word("Concime", 15, 15 + 60);
  ASSERT_TRUE(kind && line);
  EXPECT_NEAR(kind->box.left(), (15 + 65) * ptPerMm, 1.5);
  EXPECT_NEAR(kind->box.top(), line->box.top(), 1);

  // Undone to the end, the first layout is back; done again, the saved one.
  while (ed.btAnnulla->isEnabled()) ed.btAnnulla->click();
  EXPECT_EQ(ed.root(), first);
  while (ed.btRipeti->isEnabled()) ed.btRipeti->click();
  EXPECT_EQ(ed.root(), FileJson(tplPath));
  EXPECT_FALSE(ed.isModified());

  // The preview shows the template over the lent rows.
  ASSERT_NO_FATAL_FAILURE(previewOnce(ed, ed.btAnteprima));

  // Closing with a change not saved asks; "No" leaves the file as saved.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, centre(detail, 2));
  QTest::keyClick(canvas, Qt::Key_Delete);
  EXPECT_EQ(ed.root()["detail"].toObject()["items"].toArray().size(), 3);
  msgs.dialogAnswers = {mbNo};
  ed.btChiudi->click();
  EXPECT_TRUE(msgs.last().contains("Salvare le modifiche?"));
  EXPECT_FALSE(ed.isVisible());
  EXPECT_EQ(FileJson(tplPath)["detail"].toObject()["items"].toArray().size(), 4);
}

TEST_F(ReportTest, DesignerRefusesAnEditThatWouldNotPrintAndTakesAFieldByName) {
  TfrmReportDesigner ed(tplPath);
  ed.show();
  // A brace left open is no text the engine prints.
  QTest::mouseClick(ed.canvas, Qt::LeftButton, {}, ed.canvas->itemRect(BandOf(ed, {"title"}), 0).center().toPoint());
  const QJsonObject before = ed.root();
  TypeText(ed.edTesto, "Totale {IMPORTO");
  EXPECT_TRUE(msgs.last().startsWith("Modifica non possibile: ")) << msgs.last().toStdString();
  EXPECT_EQ(ed.root(), before);
  EXPECT_EQ(ed.edTesto->text(), "Riepilogo documenti di prova");
  EXPECT_FALSE(ed.isModified());
  msgs.clear();

  // No query lent: a field not in the list is named by hand, into the chosen band.
  ed.lstCampi->setCurrentItem(nullptr);
  msgs.inputs = {"NOTE"};
  ed.btAggiungiCampo->click();
  EXPECT_EQ(msgs.last(), "Aggiungi campo|Nome del campo:");
  const int title = BandOf(ed, {"title"});
  ASSERT_EQ(ed.selectedBand(), title);
  EXPECT_EQ(ed.itemJson(title, ed.selectedItem())["field"].toString(), "NOTE");
  EXPECT_TRUE(ed.isModified());
}

TEST_F(ReportTest, TheDesignerOpensATemplateThatDoesNotParseAsTextToBeMended) {
  const QString broken = dir.filePath("rotto.rtm");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{ \"detail\": ");
  f.close();
  struct Case {
    QString file;
    const char* window;
  } cases[] = {{tplPath, "plat::TfrmReportDesigner"}, {broken, "plat::TfrmReportEditor"}};
  for (const Case& c : cases) {
    Report r;
    r.LoadTemplate(c.file);
    msgs.clear();
    ReportDesigner designer;
    designer.report = &r;
    designer.iniFile = dir.filePath("designer.ini");
    QString shown, title;
    QTimer::singleShot(0, [&] {
      if (QDialog* w = designer.form()) {
        shown = w->metaObject()->className();
        title = w->windowTitle();
        w->done(QDialog::Rejected);
      }
    });
    designer.ShowModal();
    EXPECT_EQ(shown, c.window) << c.file.toStdString();
    EXPECT_EQ(title, "ReportBuilder - " + QFileInfo(c.file).fileName());
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }
}

TEST(ReportDesignerScreen, TheDesignerFitsTheScreenWithItsPanel) {
  ScriptedMessages msgs;
  SetMessages(&msgs);
  TfrmReportDesigner ed(kSource);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  QCoreApplication::processEvents();
  const auto faults = testsupport::ScreenFaults(&ed);
  QStringList lines;
  for (const auto& f : faults) lines << f.line();
  EXPECT_TRUE(faults.isEmpty()) << lines.join("\n").toStdString();
  lines.clear();
  for (const auto& f : testsupport::ScreenFaultsAtMinimumSize(&ed)) lines << f.line();
  EXPECT_TRUE(lines.isEmpty()) << lines.join("\n").toStdString();
  // The page keeps most of the width; the panel all of its controls, scrolling.
  EXPECT_GT(ed.scrollPage->width(), ed.width() / 2);
  EXPECT_TRUE(ed.lstCampi->isVisibleTo(&ed));
  SetMessages(nullptr);
}

}  // namespace
