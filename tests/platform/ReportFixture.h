/*
 * Each test gets its own database copy, filled with rows of two accounts, and two data sets
 * narrowed to account 100. A test loads the template copied into its temporary folder, as it is or
 * through LoadVariant, then calls Render, which hands the data sets to the report, prints a PDF
 * and returns its text. Neither Render nor KeptPreview loads a template, so that step has to come
 * first.
 */
#pragma once
// The report engine on a copied storage database with documents' rows: the
// fixture, and the readers of the PDF it writes, shared by the report tests.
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

namespace report_test {

inline const char* kSchema = R"(
CREATE TABLE DOCRIGHE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NUMERO_DOC_INTERNO VARCHAR(20),
  TIPO_DOC VARCHAR(30), DATA_DOC DATE, DESCRIZIONE VARCHAR(400), QUANTITA DECIMAL(18,3), IMPORTO DECIMAL(18,2),
  LOGO BLOB SUB_TYPE BINARY);
CREATE TABLE TOTQTA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NUMERO_DOC_INTERNO VARCHAR(20),
  PRODOTTO VARCHAR(60), QTA DECIMAL(18,3));
)";

inline const QString kSource = QStringLiteral(SOLVARTA_SOURCE_DIR "/tests/platform/data/documenti.rtm");

// The dash sends the text to standard output, and -layout keeps columns side by side, so a printed
// row stays one line. If the tool cannot start, the result is an empty string.
inline QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfImageCount(const QString& pdf) {
  QProcess p;
  p.start("pdfimages", {"-list", pdf});
  p.waitForFinished(60000);
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Five lines of output mean three images; no output would give -2, which max turns into 0.
  return std::max(0, int(lines.size()) - 2);  // two heading lines
}

inline QByteArray PngBytes(QColor c) {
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
inline int LineWith(const QStringList& lines, const QStringList& pieces, int from = 0) {
  // A failed search returns -1, so its result can be passed on as the next start and the failure
  // carries through.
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
    // D1 amounts come to 1500.25 and its quantities to 4.5; D2 amounts come to 1000099.99, and its
    // rows have no logo.
    AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Concime azotato in sacchi", 2, 1234.5, PngBytes(Qt::red));
    AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Trasporto", 1, 250, PngBytes(Qt::red));
    AddLine(100, "D1", "FATTURA", QDate(2026, 3, 5), "Imballo", 1.5, 15.75, PngBytes(Qt::red));
    AddLine(100, "D2", "FATTURA FOR", QDate(2026, 4, 1), "Rame ossicloruro", 10, 99.99, {});
    AddLine(100, "D2", "FATTURA FOR", QDate(2026, 4, 1), "Trattrice usata", 1, 1000000, {});
    AddLine(200, "D9", "FATTURA", QDate(2026, 4, 1), "RIGA DI UN ALTRO ACCOUNT", 1, 777, {});
    AddQty(100, "D1", "Concime azotato", 12.5);
    AddQty(100, "D2", "Rame ossicloruro", 40);
    AddQty(100, "D2", "Trattrice", 1);
    // Same document number as account 100's D1: without the ACCOUNT condition this row would join
    // that document's quantities.
    AddQty(200, "D1", "QUANTITA DI UN ALTRO ACCOUNT", 5);

    lines.setConnection(&conn, &trans);
    // Ordering by document number keeps each document's rows together; ID then keeps them as
    // inserted.
    lines.setSQL("SELECT * FROM DOCRIGHE WHERE ACCOUNT = :ACCOUNT ORDER BY NUMERO_DOC_INTERNO, ID");
    lines.ParamByName("ACCOUNT").setAsInteger(100);
    lines.Open();
    qty.setConnection(&conn, &trans);
    // Not opened here, as nDocInterno has no value yet.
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
  // msgs dies with the fixture, so it is unregistered first.
  void TearDown() override { SetMessages(nullptr); }

  void AddLine(int account, const QString& doc, const QString& tipo, QDate data, const QString& des, double qta,
               double importo, const QByteArray& logo) {
    // Both tables draw on one ID counter: SetUp uses 1 to 10, so the first row a test adds gets
    // 11. An empty logo is stored as NULL.
    Exec(conn,
         "INSERT INTO DOCRIGHE (ID, ACCOUNT, NUMERO_DOC_INTERNO, TIPO_DOC, DATA_DOC, DESCRIZIONE, QUANTITA, IMPORTO, LOGO) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {++nextId, account, doc, tipo, data, des, qta, importo, logo.isEmpty() ? QVariant() : QVariant(logo)});
  }
  // Document D3 of n lines, "Riga 001" to n, each worth ten times its number.
  void AddRows(int n) {
    // Row 7 reads "Riga 007", quantity 7, amount 70. The amounts of n rows sum to 5·n·(n+1), so
    // 100 rows make 50500.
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
    // The copy itself is rewritten, so a second call starts from the text the first one left.
    // Every occurrence of `from` is replaced; if there is none, the test is marked failed but the
    // unchanged text is still loaded.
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
    // Carries out pending deleteLater calls now, without waiting for an event loop; a closed
    // preview still waiting for deletion would be counted by the next call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join(" | ").toStdString();
  }

  QString Render(const QString& name = "out.pdf") {
    report.SetPipeline("dbpDocGest", &lines);
    report.SetPipeline("dbpTotQta", &qty);
    pdf = dir.filePath(name);
    // A failed print does not stop the test here; the path stays in pdf, so a test can also count
    // the images of the same file.
    EXPECT_TRUE(report.PrintToPdf(pdf)) << msgs.last().toStdString();
    return PdfText(pdf);
  }

  // Members are destroyed in reverse order: report and queries go before the transaction and
  // connection they use, and the folder holding the database file goes last.
  QTemporaryDir dir;
  ScriptedMessages msgs;
  DbConnection conn{"report"};
  DbTransaction trans{&conn};
  DbQuery lines, qty;
  Report report;
  QString tplPath, pdf;
  int nextId = 0;
};

}  // namespace report_test
