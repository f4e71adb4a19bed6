// Print of management documents, read back from the PDF: title, lines, VAT
// summary, totals, instalments, template and logo by document type, the
// verification copy, the "FILTRO" name, an empty document and a second account.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTimer>

#include "DBReport.h"
#include "ReportPreview.h"
#include "DBData.h"
#include "PrintDocGest.h"
#include "Seed.h"
#include "Storage.h"
#include "TestSupport.h"

using testsupport::Exec;

namespace {

// The -layout option keeps what stands side by side on the page on one line of text, which is what
// lets LineWith look for a description and its amounts together. The "-" sends the text to
// standard output. When the tool doesn't start or prints nothing the result is empty, and a test
// that expects text then fails.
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
  // Pictures only, not the masks of their transparency.
  int n = 0;
  // The third column of the listing is the picture's type. simplified() squeezes the padding so
  // that section 2 lands on it; the heading has "type" there and the rule of dashes has nothing,
  // so neither is counted. A transparent picture is listed twice, as "image" and as "smask", and
  // counts once.
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    if (line.simplified().section(' ', 2, 2) == "image") ++n;
  return n;
}

// A word as drawn: its page, counted from 1, and its box in points measured from that page's top
// left corner. Boxes of different pages share the same coordinates, so they can be compared only
// when the pages are equal.
struct PdfWord {
  QString text;
  int page;
  QRectF box;
};

// Every word of a PDF with its box, as pdftotext -bbox reads them.
QList<PdfWord> PdfWords(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  p.waitForFinished(60000);
  // The captures are the left, top, right and bottom edges and then the word. The tool writes
  // markup characters as entities, so a word never holds a bare "<"; the entities stay undecoded
  // in the text.
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  QList<PdfWord> words;
  int page = 0;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    // The page's own line comes before its words, so the first page's words get 1.
    if (line.contains("<page ")) ++page;
    const auto m = word.match(line);
    if (!m.hasMatch()) continue;
    const QPointF tl(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF br(m.captured(3).toDouble(), m.captured(4).toDouble());
    words.append({m.captured(5), page, QRectF(tl, br)});
  }
  return words;
}

// The first line from `from` holding every piece (runs of blanks count as one).
int LineWith(const QStringList& lines, const QStringList& pieces, int from = 0) {
  // A negative start counts as 0, so the -1 of an earlier failed search may be passed in.
  for (int i = std::max(0, from); i < lines.size(); ++i) {
    bool all = true;
    // The pieces may stand in any order, and each one matches inside a longer word too: "4" is
    // found in "04%". A precise check therefore needs pieces that are long enough to be told
    // apart.
    for (const QString& p : pieces) all = all && lines[i].simplified().contains(p.simplified());
    if (all) return i;
  }
  return -1;
}

// Each test starts with two seeded accounts and adds its documents with addDoc and addRata.
// print() then runs PrintDocGest and reads the file back, and leaves its path in pdf for
// PdfImageCount and PdfWords. The documents expected in print belong to account 100; those of
// account 200 are there to show that they stay out.
class PrintDocGestTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Saved before the directory changes, since TearDown goes back to it.
    workDir = QDir::currentPath();
    // The templates of the repository, as the program finds them beside itself.
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    // Comes after the base set-up, because the folder is made inside dir.
    useProgramFolder("prog");

    for (int acc : {100, 200}) {
      // The two companies share code, tax data and address, and differ in identifier and name.
      // Account 200's name contains "ALTRO ACCOUNT", so a row that crosses over shows up in a
      // plain text search.
      seed::Add(main(), seed::Company{.id = acc == 100 ? 501 : 601, .account = acc, .code = "AZ0001",
          .name = acc == 100 ? "AGRICOLA COLLE VERDE SRL" : "AZIENDA DI UN ALTRO ACCOUNT", .shortName = "COLLE",
          .kind = "PROPRIA", .vat = "01234567897", .taxCode = "01234567897", .email = "info@colle.it",
          .more = {{"INDIRIZZO", "Via dei Filari 3"}, {"CAP", "53100"}, {"LOCALITA", "Siena"}, {"PROVINCIA", "SI"},
          {"PEC", "colle@pec.it"}, {"CODICE_SDI", "ABC1234"}, {"TELEFONO", "0577 123456"},
          {"BANCA", "Banca del Chianti"}, {"FILIALE", "Filiale di Siena"}, {"IBAN", "IT60X0542811101000000123456"}}});
      seed::Add(main(), seed::Party{.id = acc == 100 ? 501 : 601, .account = acc, .code = "CLI0001",
          .name = acc == 100 ? "ENOTECA ROSSI SNC" : "CLIENTE DI UN ALTRO ACCOUNT", .kind = "CLI",
          .shortName = "ROSSI", .more = {{"INDIRIZZO", "Piazza Grande 1"}, {"CAP", "50100"}, {"LOCALITA", "Firenze"},
          {"PROVINCIA", "FI"}, {"PARTITA_IVA", "09876543210"}, {"CODICE_FISCALE", "09876543210"},
          {"EMAIL", "ordini@rossi.it"}, {"TELEFONO", "055 987"}, {"PEC", "rossi@pec.it"}}});
    }
    // From here on the rows belong to account 100 alone. Their identifiers, 501 and 502, are the
    // ones addDoc writes into the document lines.
    seed::Add(main(), seed::Payment{.id = 501, .account = 100, .name = "BONIFICO 30/60/90 GG"});
    seed::Add(main(), seed::Reason{.id = 501, .account = 100, .name = "VENDITA"});
    seed::Add(main(), seed::Article{.id = 501, .account = 100, .code = "VINO75", .name = "VINO ROSSO 0,75"});
    seed::Add(main(), seed::Article{.id = 502, .account = 100, .code = "TRASP", .name = "TRASPORTO"});
    seed::Add(main(), seed::Fertiliser{.id = 501, .account = 100, .name = "CONCIME ORGANICO"});
    // Kind, name and plate are the three parts of "TRATTRICE - FIAT 780 - AB123CD", which the
    // invoice test looks for beside the line's description.
    seed::Add(main(), seed::Equipment{.id = 501, .account = 100, .company = 501, .code = "AT0001", .name = "FIAT 780",
        .kind = "TRATTRICE", .more = {{"TARGA", "AB123CD"}}});
  }

  // The current directory belongs to the whole process, so it has to be put back or later tests
  // would run from the repository's folder. The program folder is reset for the same reason.
  void TearDown() override {
    QDir::setCurrent(workDir);
    SetProgramFolder({});
    CoreTest::TearDown();
  }

  // The program's folder with its icons.
  void useProgramFolder(const QString& name) {
    // A test may call this again with another name: prog and the program folder then both move to
    // the new one.
    prog = dir.filePath(name);
    QDir().mkpath(prog + "/ProgramImages/IconeProgramma");
    // This icon is the logo a document gets when the company has no picture of its own.
    // QFile::copy doesn't overwrite, so a second call with the same name keeps the first copy.
    QFile::copy(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/IconeProgramma/Solvarta.png"),
                prog + "/ProgramImages/IconeProgramma/Solvarta.png");
    SetProgramFolder(prog);
  }

  // One row of a document. aliquota is a percentage, so {"FERTI", 10, 12.5, 4} gives an amount of
  // 125, a tax of 5 and a sum of 130. attrezzatura is null unless the line carries a machine's
  // cost.
  struct Line {
    QString articolo;  // "VINO75", "TRASP", "FERTI" or a free description
    double qta, prezzo, aliquota;
    QVariant attrezzatura = {};
  };
  // One document; the head is repeated on each line, the totals are the lines' sums.
  void addDoc(int account, const QString& nDoc, const QString& tipo, int numero, const QList<Line>& lines,
              bool withTerms = true) {
    double imp = 0, iva = 0;
    // The totals need a pass of their own, because the first row written already carries them. For
    // the four lines of 2026-FT-7 the amounts are 300 + 50 + 125 + 160 = 635 and the taxes 66 + 11
    // + 5 + 35.20 = 117.20, so each row holds 752.20 as the document's total.
    for (const Line& l : lines) {
      imp += l.qta * l.prezzo;
      iva += l.qta * l.prezzo * l.aliquota / 100;
    }
    for (const Line& l : lines) {
      const double importo = l.qta * l.prezzo, imposta = importo * l.aliquota / 100;
      // A row names its goods in exactly one of three ways: an article, a fertiliser or, when both
      // are null, the free description.
      const QVariant art = l.articolo == "VINO75" ? QVariant(501) : l.articolo == "TRASP" ? QVariant(502) : QVariant();
      const QVariant ferti = l.articolo == "FERTI" ? QVariant(501) : QVariant();
      const QVariant descr = art.isNull() && ferti.isNull() ? QVariant(l.articolo) : QVariant();
      // The PEC and SDI written on the document differ from the customer's, so the printed text
      // tells which of the two was used. The fixed date, 5 March 2026, is the "5.3.2026" of the
      // expected titles.
      seed::AddColumns(main(), "DOCUMENTI_GEST", ++nextId, account, {{"ANNO", 2026}, {"TIPO_DOC", tipo}, {"NUMERO_DOC", numero},
          {"NUMERO_DOC_INTERNO", nDoc}, {"DATA_DOC", QDate(2026, 3, 5)}, {"AZIENDA", account == 100 ? 501 : 601},
          {"CLI_FOR", account == 100 ? 501 : 601}, {"PEC", "documento@pec.it"}, {"CODICE_SDI", "XYZ9876"},
          {"PAGAMENTO", withTerms ? QVariant(501) : QVariant()}, {"CAUSALE", withTerms ? QVariant(501) : QVariant()},
          {"ARTICOLO", art}, {"FERTI", ferti}, {"DESCRIZIONE_ART", descr}, {"UM", "PZ"}, {"QUANTITA_ART", l.qta},
          {"PREZZO_ART", l.prezzo}, {"IMPORTO_ART", importo}, {"IMPOSTA_ART", imposta},
          {"IMPORTO_E_IMPOSTA_ART", importo + imposta}, {"ALIQUOTA_IVA_ART", l.aliquota},
          {"ATTREZZATURA", l.attrezzatura}, {"TOTALE_IMPONIBILE_DOC", imp}, {"TOTALE_IMPOSTA_DOC", iva},
          {"TOTALE_DOCUMENTO", imp + iva}, {"NOTE", "Consegna al magazzino"}});
    }
  }
  // An instalment is tied to its document by account and internal number, not by the document's
  // identifier. Two accounts may therefore hold instalments under the same number.
  void addRata(int account, const QString& nDoc, QDate data, double importo) {
    seed::AddColumns(main(), "SCADENZIARIO", ++nextId, account, {{"NUMERO_DOC_INTERNO", nDoc}, {"DATA_SCADENZA", data},
        {"IMPORTO_RATA", importo}});
  }

  // Prints a document to PDF and returns its text ("" when no file was written).
  QString print(const QString& nDoc, const QString& verifica = "FALSE", const QString& name = "doc.pdf",
                const QString& templateDoc = {}) {
    pdf = dir.filePath(name);
    // Without this, a file left by an earlier call under the same name would pass for the new
    // print.
    QFile::remove(pdf);
    // An empty templateDoc leaves the choice of template to the document's type. The fourth
    // argument turns on the preview, which would wait for a user, so it is off here.
    PrintDocGest(nDoc, templateDoc, pdf, "FALSE", verifica);
    return QFile::exists(pdf) ? PdfText(pdf) : QString();
  }
  // Reads the logo's path from the report's query, which is still open after a print. The
  // "<chiusa>" text marks a closed or empty query, so a test that expects no logo can't pass
  // merely because there was no row to read.
  QString logoColumn() {
    plat::DbQuery& q = MDBReport->Q("SQLDocGest");
    return q.Active() && !q.IsEmpty() ? q.FieldByName("AZ_NOME_IMG").asString() : QString("<chiusa>");
  }

  QString workDir, prog, pdf;
  // Raised before each use, so the first row gets 1001, well above the seeded identifiers.
  // Documents and instalments share the counter.
  int nextId = 1000;
};

TEST_F(PrintDocGestTest, InvoiceWithTitleLinesVatSummaryTotalsAndInstalments) {
  addDoc(100, "2026-FT-7", "FATTURA", 7,
         {{"VINO75", 100, 3, 22}, {"TRASP", 1, 50, 22}, {"FERTI", 10, 12.5, 4},
          {"Noleggio", 2, 80, 22, 501}});
  // The three instalments add up to 790.50 and not to the document's 752.20, so the amounts
  // expected below come from these rows and not from a division of the total.
  addRata(100, "2026-FT-7", QDate(2026, 4, 30), 200);
  addRata(100, "2026-FT-7", QDate(2026, 5, 31), 200);
  addRata(100, "2026-FT-7", QDate(2026, 6, 30), 390.50);
  // Another account's document with the same internal number and instalment.
  addDoc(200, "2026-FT-7", "FATTURA", 7, {{"RIGA DI UN ALTRO ACCOUNT", 1, 999, 22}});
  // Dated before the others, it would head the list if it were read. Its amount, like the foreign
  // line's price, is the 999 that must not appear.
  addRata(200, "2026-FT-7", QDate(2026, 4, 1), 999);

  const QString text = print("2026-FT-7");
  ASSERT_FALSE(text.isEmpty()) << msgs.texts().join('|').toStdString();
  const QStringList l = text.split('\n');
  EXPECT_GE(LineWith(l, {"FATTURA nr. 7 del 5.3.2026"}), 0) << text.toStdString();
  EXPECT_GE(LineWith(l, {"AGRICOLA COLLE VERDE SRL"}), 0);
  EXPECT_GE(LineWith(l, {"Via dei Filari 3 - 53100 - Siena - (SI)"}), 0);
  EXPECT_GE(LineWith(l, {"P.IVA 01234567897 - C.F. 01234567897"}), 0);
  EXPECT_GE(LineWith(l, {"ENOTECA ROSSI SNC"}), 0);
  // The party's, as the electronic invoice sends them, never the document's own columns.
  EXPECT_GE(LineWith(l, {"PEC rossi@pec.it - SDI 0000000"}), 0) << text.toStdString();
  EXPECT_GE(LineWith(l, {"Causale: VENDITA"}), 0);
  EXPECT_GE(LineWith(l, {"VINO75", "VINO ROSSO 0,75", "100,00", "3,00", "300,00", "22", "366,00"}), 0);
  EXPECT_GE(LineWith(l, {"CONCIME ORGANICO", "125,00", "4", "130,00"}), 0);
  // The machine whose cost the line carries, beside the line's description.
  EXPECT_GE(LineWith(l, {"Noleggio TRATTRICE - FIAT 780 - AB123CD", "160,00", "195,20"}), 0) << text.toStdString();

  // VAT summary: one line per rate, amounts padded with points to 10 characters.
  EXPECT_GE(LineWith(l, {"04% IMPONIBILE", "....125,00", "IVA", "......5,00", "TOT", "....130,00"}), 0);
  // Three lines share this rate: 300 + 50 + 160 = 510, with a tax of 66 + 11 + 35.20 = 112.20.
  EXPECT_GE(LineWith(l, {"22% IMPONIBILE", "....510,00", "IVA", "....112,20", "TOT", "....622,20"}), 0);
  EXPECT_GE(LineWith(l, {"Totale imponibile", "635,00"}), 0);
  EXPECT_GE(LineWith(l, {"Totale IVA", "117,20"}), 0);
  EXPECT_GE(LineWith(l, {"TOTALE DOCUMENTO", "€ 752,20"}), 0);

  // Two instalments on the first line, the third after three line breaks.
  EXPECT_GE(LineWith(l, {"Pagamento: BONIFICO 30/60/90 GG"}), 0);
  const int rate12 = LineWith(l, {"30/04/2026: € 200,00", "31/05/2026: € 200,00"});
  ASSERT_GE(rate12, 0) << text.toStdString();
  EXPECT_EQ(LineWith(l, {"30/06/2026: € 390,50"}), rate12 + 3);

  EXPECT_GE(LineWith(l, {"Pagina 1 di 1"}), 0);
  EXPECT_FALSE(text.contains("ALTRO ACCOUNT"));
  EXPECT_FALSE(text.contains("999"));
  // Issued by the company: the program's icon stands in for its missing picture.
  EXPECT_EQ(logoColumn(), QDir(prog).filePath("ProgramImages/IconeProgramma/Solvarta.png"));
  EXPECT_EQ(PdfImageCount(pdf), 1);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(PrintDocGestTest, ExemptDocumentWithoutTermsAndEqualLines) {
  // No payment term and no reason: the document still prints. Two equal lines stay two.
  addDoc(100, "ES-1", "FATTURA", 8, {{"Analisi del terreno", 1, 50, 0}, {"Analisi del terreno", 1, 50, 0}}, false);
  const QString text = print("ES-1");
  ASSERT_FALSE(text.isEmpty()) << msgs.texts().join('|').toStdString();
  const QStringList l = text.split('\n');
  // The two lines have the same rate, so they make one summary row of 50 + 50 = 100, although each
  // is still printed on its own.
  EXPECT_EQ(text.count("ESENTE IVA"), 1) << text.toStdString();
  EXPECT_GE(LineWith(l, {"ESENTE IVA", "....100,00", "IVA", "......0,00", "TOT", "....100,00"}), 0);
  EXPECT_FALSE(text.contains("IMPONIBILE"));
  EXPECT_EQ(text.count("Analisi del terreno"), 2);
  const int pag = LineWith(l, {"Pagamento:"});
  ASSERT_GE(pag, 0);
  // Equality, not a search: nothing may follow the label when the document has neither a payment
  // term nor instalments.
  EXPECT_EQ(l[pag].simplified(), "Pagamento:");
}

TEST_F(PrintDocGestTest, TemplateAndLogoFollowTheDocumentType) {
  struct Case {
    QString tipo;
    bool supplierTemplate;
    bool logo;
  };
  // "DDT FOR" is the case that separates the two choices: it uses the general template like a
  // customer's document, yet has no logo like a supplier's.
  const QList<Case> cases = {{"FATTURA", false, true},
                             {"FATTURA FOR", true, false},
                             {"NOTA CREDITO FOR", true, false},
                             {"DDT FOR", false, false},
                             {"NOTA CREDITO", false, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo.toStdString());
    // Each case has its own number and file, so no print can pick up the rows or the PDF of the
    // case before.
    const QString nDoc = QString("T-%1").arg(++n);
    addDoc(100, nDoc, c.tipo, n, {{"VINO75", 1, 10, 22}});
    const QString text = print(nDoc, "FALSE", nDoc + ".pdf");
    ASSERT_FALSE(text.isEmpty());
    // Each word stands in just one of the two templates, so the pair shows which was used and that
    // the other was not.
    EXPECT_EQ(text.contains("Destinatario"), c.supplierTemplate);
    EXPECT_EQ(text.contains("Spett.le"), !c.supplierTemplate);
    EXPECT_EQ(PdfImageCount(pdf), c.logo ? 1 : 0);
    EXPECT_EQ(logoColumn().isEmpty(), !c.logo);
  }
}

// An apostrophe ends a string in SQL, and the logo's path reaches the report as a query column.
// The folder's name puts one into that path, which has to come through unchanged.
TEST_F(PrintDocGestTest, CompanyPictureWithAnApostropheInItsPathIsTheLogo) {
  useProgramFolder("prog dell'azienda");
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = '.png' WHERE ID = 501");
  // The extension passed here matches the FORMATO_FILE set just above, so the program looks for
  // the picture where the test saves it.
  const QString picture = getFileNameEPathImgDB(100, "AZIENDA", 501, 501, ".png", "IMG1");
  // Makes sure the path really runs through the folder with the apostrophe; otherwise the test
  // would prove nothing.
  ASSERT_TRUE(picture.contains("'"));
  QImage img(80, 40, QImage::Format_RGB32);
  img.fill(Qt::darkRed);
  ASSERT_TRUE(img.save(picture));
  addDoc(100, "L-1", "FATTURA", 1, {{"VINO75", 1, 10, 22}});

  const QString text = print("L-1");
  ASSERT_FALSE(text.isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(logoColumn(), picture);
  EXPECT_EQ(PdfImageCount(pdf), 1);
}

TEST_F(PrintDocGestTest, VerificationCopyFiltroNameAndNothingToPrint) {
  addDoc(100, "V-1", "FATTURA", 3, {{"VINO75", 1, 10, 22}});
  const QString text = print("V-1", "TRUE");
  EXPECT_GE(LineWith(text.split('\n'), {"*** STAMPA DI VERIFICA *** FATTURA nr. 3 del 5.3.2026"}), 0)
      << text.toStdString();
  // LineWith squeezes blanks, so the exact spacing of the title is checked on the query's column.
  EXPECT_EQ(MDBReport->Q("SQLDocGest").FieldByName("AZ_NR_DATA_DOC").asString(),
            "*** STAMPA DI VERIFICA ***   FATTURA  nr.  3  del  5.3.2026");

  // A name with "FILTRO" writes nothing.
  const QString filtro = dir.filePath("FILTRO_doc.pdf");
  // Called directly because print() would read a PDF, and here there must be none. The refusal is
  // silent too: no message is expected.
  PrintDocGest("V-1", {}, filtro, "FALSE", "FALSE");
  EXPECT_FALSE(QFile::exists(filtro));
  EXPECT_TRUE(msgs.texts().isEmpty());

  // A document without lines, or one of another account.
  addDoc(200, "V-200", "FATTURA", 4, {{"VINO75", 1, 10, 22}});
  // The second number exists, but in account 200. It must give the same answer as a number that
  // doesn't exist.
  for (const QString& nDoc : {QString("NON-ESISTE"), QString("V-200")}) {
    // The list is compared whole, so the message of the first round has to go before the second.
    msgs.clear();
    EXPECT_TRUE(print(nDoc).isEmpty());
    EXPECT_EQ(msgs.texts(), QStringList{"Nessun Record Trovato"});
  }
}

TEST_F(PrintDocGestTest, EveryDocumentOfTheAccountWithTheGivenTemplate) {
  addDoc(100, "A-1", "FATTURA", 1, {{"VINO75", 1, 10, 22}});
  addDoc(100, "A-2", "FATTURA", 2, {{"TRASP", 1, 20, 22}});
  addDoc(200, "A-9", "FATTURA", 9, {{"RIGA DI UN ALTRO ACCOUNT", 1, 30, 22}});
  // An empty number prints all the account's documents, each on its own page. With account 200's
  // document the count would be 3 pages instead of 2.
  const QString text = print({}, "FALSE", "tutti.pdf", "DocumentoContabile.rtm");
  const QStringList l = text.split('\n');
  EXPECT_GE(LineWith(l, {"FATTURA nr. 1 del 5.3.2026"}), 0) << text.toStdString();
  EXPECT_GE(LineWith(l, {"FATTURA nr. 2 del 5.3.2026"}), 0);
  EXPECT_GE(LineWith(l, {"Pagina 2 di 2"}), 0);
  EXPECT_FALSE(text.contains("ALTRO ACCOUNT"));
}

TEST_F(PrintDocGestTest, PreviewShowsTheDocumentOnScreen) {
  addDoc(100, "P-1", "FATTURA", 1, {{"VINO75", 1, 10, 22}});
  bool shown = false;
  // The preview is modal, so PrintDocGest doesn't return until it is closed. The timer is set
  // before the call and fires once the dialog's event loop runs; rejecting the dialog there lets
  // the call go on. If no preview is active at that moment, shown stays false.
  QTimer::singleShot(0, [&shown] {
    if (auto* dlg = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget())) {
      shown = true;
      dlg->reject();
    }
  });
  PrintDocGest("P-1", {}, {}, "TRUE", "FALSE");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// No text of the printed document is drawn over another, with a total in the
// millions and every other amount as wide as its column holds.
TEST_F(PrintDocGestTest, NoWordIsDrawnOverAnother) {
  // A customer whose mail and phones fill more than the box's width.
  Exec(main(), "UPDATE ANACLIFOR SET EMAIL = 'conferimenti.uve@cantinasociale.example.com',"
               " TELEFONO = '055 8123456 / 335 7654321' WHERE ID = 501");
  // The amounts are 700,000 + 950 + 375,000 + 16,000 = 1,091,950. The tax is 157,729 at 22% and
  // 15,000 at 4%, so the total is 1,264,679, which is also the sum of the two instalments.
  addDoc(100, "2026-FT-9", "FATTURA", 9,
         {{"VINO75", 20000, 35, 22}, {"TRASP", 1, 950, 22}, {"FERTI", 300, 1250, 4}, {"Noleggio", 20, 800, 22, 501}});
  addRata(100, "2026-FT-9", QDate(2026, 4, 30), 200000);
  addRata(100, "2026-FT-9", QDate(2026, 5, 31), 1064679);
  for (const QString templ : {"DocumentoContabile.rtm", "DocumentoContabileFor.rtm"}) {
    const QString text = print("2026-FT-9", "FALSE", "ft9.pdf", templ);
    ASSERT_TRUE(text.contains("1.264.679,00")) << text.toStdString();

    const QList<PdfWord> words = PdfWords(pdf);
    // An empty list would pass the overlap loop without comparing anything.
    ASSERT_GT(words.size(), 50);
    // Words drawn into each other read as one.
    QStringList texts;
    for (const PdfWord& w : words) texts << w.text;
    EXPECT_TRUE(texts.contains("DOCUMENTO")) << templ.toStdString();
    EXPECT_TRUE(texts.contains("1.264.679,00")) << templ.toStdString();
    // The customer's line wraps: every number of it is printed, none cut short.
    EXPECT_TRUE(texts.contains("7654321")) << templ.toStdString() << ": " << texts.join(' ').toStdString();
    // U+2026 is the ellipsis, the sign of a text cut to fit its box.
    EXPECT_FALSE(texts.join(' ').contains(QChar(0x2026))) << templ.toStdString();
    // Boxes of words on adjacent lines may touch: a shared strip under a point is no overlap.
    for (int i = 0; i < words.size(); ++i)
      for (int j = i + 1; j < words.size(); ++j) {
        if (words[i].page != words[j].page) continue;
        const QRectF both = words[i].box.intersected(words[j].box);
        // Both sides must exceed one point. A strip 40 points wide and 0.8 high passes; a shared
        // area of 5 by 3 fails. Boxes that don't meet give an empty rectangle, which passes too.
        EXPECT_FALSE(both.width() > 1.0 && both.height() > 1.0)
            << templ.toStdString() << ": \"" << words[i].text.toStdString() << "\" and \""
            << words[j].text.toStdString() << "\" overlap";
      }
  }
}

TEST(PrintDocGestPieces, InstalmentsAndVatTexts) {
  EXPECT_EQ(DescrizioneScadenze({}), "");
  // A tab follows each instalment, and the line breaks come after the second one, so the dates are
  // set out in pairs.
  EXPECT_EQ(DescrizioneScadenze({{QDate(2026, 4, 30), 200}, {QDate(2026, 5, 31), 1234.5}, {QDate(2026, 6, 30), 0.5}}),
            "30/04/2026:   € 200,00\t31/05/2026:   € 1.234,50\n\n\n30/06/2026:   € 0,50\t");
  // "125,00" has 6 characters and gets 4 points in front to make 10. "12.345.678,90" already has
  // 13 and is left whole: the padding never shortens an amount.
  EXPECT_EQ(RiepilogoIva({{4, 125, 5, 130}, {22, 12345678.9, 2716049.36, 15061728.26}}),
            "04%   IMPONIBILE\t....125,00    IVA\t......5,00  TOT\t....130,00\n\n"
            "22%   IMPONIBILE\t12.345.678,90    IVA\t2.716.049,36  TOT\t15.061.728,26\n\n");
  // At rate 0 the exemption text replaces both the rate and the word IMPONIBILE.
  EXPECT_EQ(RiepilogoIva({{0, 100, 0, 100}}), "ESENTE IVA \t....100,00    IVA\t......0,00  TOT\t....100,00\n\n");
  EXPECT_EQ(TemplateDocGest("FATTURA FOR"), "DocumentoContabileFor.rtm");
  EXPECT_EQ(TemplateDocGest("NOTA CREDITO FOR"), "DocumentoContabileFor.rtm");
  // The ending "FOR" alone doesn't select the supplier's template.
  EXPECT_EQ(TemplateDocGest("DDT FOR"), "DocumentoContabile.rtm");
  EXPECT_EQ(TemplateDocGest("FATTURA"), "DocumentoContabile.rtm");
}

}  // namespace
