// Invoices made in the document editor as a user makes them, then written as
// electronic invoices: each file passes the schema (xmllint) and the exchange
// system's arithmetic, and the editor, the list, the printed copy and the file
// show the same totals. Values the format refuses leave no file and no mail.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "CaricaDocumentiContabili.h"
#include "DocumentFixture.h"
#include "FatturaFixture.h"
#include "FatturaPACheck.h"
#include "FatturaPAData.h"
#include "ContaToday.h"
#include "Options.h"
#include "PrintDocGest.h"
#include "Seed.h"
#include "TotaliDocumento.h"

namespace {

// A document line as text for the editor's fields, with a decimal comma. When confDa is filled in,
// Make() types the three package fields and ignores qta and prezzo.
struct Linea {
  QString qta, prezzo, sconto = "0", iva = "22", descrizione{};
  QString confDa{}, prezzoConf{}, nConf{};  // packages instead of quantity and price
};

// One invoice to type in. The name labels failures and also names the PDF of the printed copy.
struct Variante {
  const char* nome;
  QString tipo = "FATTURA";
  // The ANACLIFOR id of the customer: 2 has a seven-character code, 8 a six-character one, 9 a
  // certified mailbox and no code.
  int party = 2;
  QList<Linea> linee;
};

// Drives the real editor form over the seeded database. Make() leaves a confirmed document and
// returns its internal number, by which the file writer, the printout and the queries then find
// it.
class FatturaEditorTest : public DocumentFixture {
 protected:
  void SetUp() override {
    // Must run first: the UPDATE statements below add no rows, so company 1 and customer 2 have to
    // exist already.
    DocumentFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    seed::Add(main(), seed::Reason{.id = 901, .account = 100, .name = "VENDITA MERCI"});
    Exec("UPDATE AZIENDA SET NOME = 'Azienda Agricola Colle', PARTITA_IVA = '01234567890',"
         " CODICE_FISCALE = '01234567890', REGIME_FISCALE = 'RF01', INDIRIZZO = 'Via delle Vigne 3', CAP = '37029',"
         " LOCALITA = 'San Pietro in Cariano', PROVINCIA = 'VR' WHERE ID = 1");
    // The province is in small letters on purpose for the data path: the schema wants two
    // capitals, so the files of this customer pass only if it is raised on the way.
    Exec("UPDATE ANACLIFOR SET PARTITA_IVA = '09876543210', INDIRIZZO = 'Piazza Grande 1', CAP = '40121',"
         " LOCALITA = 'Bologna', PROVINCIA = 'bo', CODICE_SDI = 'ABC1234', PAGAMENTO = 4 WHERE ID = 2");
    // A public office: a six-character code.
    seed::Add(main(), seed::Party{.id = 8, .account = 100, .code = "C8", .name = "Comune di Negrar", .kind = "CLI",
        .shortName = "NEGRAR", .more = {{"CODICE_FISCALE", "00267560233"},
        {"INDIRIZZO", "Piazza Vittorio Emanuele II 37"}, {"CAP", "37024"}, {"LOCALITA", "Negrar"},
        {"PROVINCIA", "VR"}, {"CODICE_SDI", "UFABCD"}, {"PAGAMENTO", 5}}});
    // Eighty characters, accented, with a typographic apostrophe; no code, a certified mailbox.
    seed::Add(main(), seed::Party{.id = 9, .account = 100, .code = "C9",
        .name = QString::fromUtf8("Società Agricola Pèra & Figli di Niccolò Dell’Acqua e Cà Bianca Sàs Vitivinicola"),
        .kind = "CLI", .shortName = "PERA", .more = {{"CODICE_FISCALE", "PRSNDR80A01L781X"},
        {"INDIRIZZO", QString::fromUtf8("Località Cà Bianca, Strada dei Castagni 12")}, {"CAP", "37100"},
        {"LOCALITA", "Verona"}, {"PROVINCIA", "VR"}, {"PEC", "pera@pec.it"}, {"PAGAMENTO", 6}}});
  }
  void TearDown() override {
    // The day is set through a free function and not held by the fixture, so it is cleared here
    // rather than left to the next test in the process.
    FixContaToday({});
    DocumentFixture::TearDown();
  }
  // Finds a widget of the form by object name and type. EXPECT is used because ASSERT can't stand
  // in a function that returns a value; a wrong name is reported before the caller uses the
  // pointer.
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the user, so
  // it is emitted by hand for handlers tied to that signal. An entry that findText() or findData()
  // can't find gives -1, which clears the selection.
  static void Pick(QComboBox* cb, int index) {
    cb->setCurrentIndex(index);
    emit cb->activated(index);
  }
  // setText() doesn't emit editingFinished(), so the signal that leaving the field would send is
  // emitted here.
  static void Type(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->editingFinished();
  }
  // The invoice typed into the editor and confirmed; its internal number.
  QString Make(const Variante& v, QStringList* screen) {
    auto w = std::make_unique<TfrmCaricaDocumentiContabili>();
    w->setProperty("frmSTATO", "INSERIMENTO");
    w->show();
    // Read while the form is open, since it is the only link to the document once the form is
    // gone.
    const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
    auto* tipo = C<QComboBox>(w.get(), "cbTipoDoc");
    Pick(tipo, tipo->findText(v.tipo));
    auto* az = C<QComboBox>(w.get(), "cbAzienda");
    Pick(az, az->findData(1));
    auto* cf = C<QComboBox>(w.get(), "cbFornitore");
    Pick(cf, cf->findData(v.party));
    C<QRadioButton>(w.get(), "rbArticoli")->click();
    bool first = true;
    for (const Linea& l : v.linee) {
      auto* art = C<QComboBox>(w.get(), "cbArticolo");
      Pick(art, art->findData(501));
      auto* iva = C<QComboBox>(w.get(), "cbIva");
      // findText() wants the exact text by default, so the rate has to be spelled as in the list:
      // "04" and not "4".
      Pick(iva, iva->findText(l.iva));
      C<QCheckBox>(w.get(), "cbMovimentaMag")->setChecked(false);
      if (!l.descrizione.isEmpty()) Type(C<QLineEdit>(w.get(), "eDescrizionePersonalizzata"), l.descrizione);
      Type(C<QLineEdit>(w.get(), "eScontoPerc"), l.sconto);
      // With packages the quantity and unit price are left to the form: 6 pieces at 10,00, taken 7
      // times, are 42 pieces for 70,00.
      if (!l.confDa.isEmpty()) {
        // The button is pressed only while the group is hidden, as the group may still be open
        // from the line before. isVisible() is true only inside a shown window, so this relies on
        // the show() above.
        if (!C<QWidget>(w.get(), "gbConfezioni")->isVisible()) C<QPushButton>(w.get(), "btVisConfezioni")->click();
        Type(C<QLineEdit>(w.get(), "eConfDa"), l.confDa);
        Type(C<QLineEdit>(w.get(), "ePrezzoConf"), l.prezzoConf);
        Type(C<QLineEdit>(w.get(), "eNConf"), l.nConf);
      } else {
        Type(C<QLineEdit>(w.get(), "ePrezzo"), l.prezzo);
        Type(C<QLineEdit>(w.get(), "eQta"), l.qta);
      }
      // The answer has to be queued before the click, because click() returns only after its
      // handlers have run. The first line raises no such question, and an answer queued for it
      // would be left for a later dialog.
      if (!first) msgs.dialogAnswers << plat::mbYes;  // the same article again
      first = false;
      C<QPushButton>(w.get(), "btINSERISCI")->click();
    }
    // The totals are taken from the screen before the document is confirmed. They are appended, so
    // a caller that compares the whole list must pass an empty one.
    for (const char* e : {"eImponibile", "eImposta", "eTotale"}) *screen << C<QLineEdit>(w.get(), e)->text();
    msgs.dialogAnswers << plat::mbYes;
    C<QPushButton>(w.get(), "btConfermaDoc")->click();
    w->close();
    return ndi;
  }
  // Text of the first element with this name, or an empty string when there is none. Entities stay
  // as written in the file, so a quotation mark reads &quot;.
  static QString Tag(const QByteArray& xml, const char* tag) {
    const auto m = QRegularExpression(QString("<%1>([^<]*)</%1>").arg(tag)).match(QString::fromUtf8(xml));
    return m.captured(1);
  }
  static QString Comma(const QString& dotted) { return QString(dotted).replace('.', ','); }
};

QList<Linea> Quaranta() {
  QList<Linea> l;
  const char* rates[] = {"22", "10", "04"};
  // Rates and decimals both turn in steps of three, so 22 % goes with ",333", 10 % with ",5" and 4
  // % with ",667". The amounts miss the whole cent and so exercise the rounding: the first line is
  // 1,333 x 3,05 = 4,06565, the second 2,5 x 4,15 = 10,375.
  for (int i = 0; i < 40; ++i)
    l.append({QString("%1,%2").arg(1 + i % 7).arg(i % 3 == 0 ? "333" : i % 3 == 1 ? "5" : "667"),
              QString("%1,%2").arg(3 + i).arg(i % 2 ? "15" : "05"), "0", rates[i % 3]});
  return l;
}

// The amounts are picked so that rounding shows. In "sconto" the lines come to 43,12, 90,59 and
// 49,81: taxed one by one at 4 % they give 1,72 + 3,62 + 1,99 = 7,33, while 4 % of their sum
// 183,52 is 7,34.
const Variante kVarianti[] = {
    {"semplice", "FATTURA", 2, {{"3", "10"}}},
    {"piu aliquote e esente", "FATTURA", 2,
     {{"3", "10"}, {"2", "7,35", "0", "10"}, {"1", "4,99", "0", "04"}, {"5", "2,5", "0", "ESENTE"}}},
    {"sconto", "FATTURA", 2,
     {{"3,33", "14,00", "7,5", "04", "OLIO"}, {"7", "13,99", "7,5", "04"}, {"3", "17,95", "7,5", "04"}}},
    {"sconto su ogni riga", "FATTURA", 2,
     {{"2", "9,99", "3", "22"}, {"4", "12,49", "12,5", "10"}, {"1", "100", "33,3", "04"}}},
    {"confezioni", "FATTURA", 2,
     {{"", "", "0", "22", "", "12", "28,00", "3"}, {"", "", "0", "10", "", "6", "10,00", "7"}}},
    {"ente pubblico", "FATTURA", 8, {{"10", "12,5"}}},
    {"nota di credito", "NOTA CREDITO", 2, {{"2", "10", "0", "10"}, {"1", "3,33", "0", "22"}}},
    {"nomi lunghi e accentati", "FATTURA", 9,
     {{"1", "25", "0", "22", QString::fromUtf8("Barbera d’Alba “Superiore” – annata 2021 (€ 25 a bottiglia)")}}},
    {"quaranta righe a tre aliquote", "FATTURA", 2, Quaranta()},
};

}  // namespace

TEST_F(FatturaEditorTest, EveryInvoiceOfTheEditorGivesAFileTheExchangeSystemAccepts) {
  for (const Variante& v : kVarianti) {
    SCOPED_TRACE(v.nome);
    // Keeps the messages printed on a failure to those of the current variant.
    msgs.clear();
    QStringList screen;
    const QString ndi = Make(v, &screen);
    const QString nf = fe::creaFE(ndi);
    // An empty name means that no file was written; the messages shown to the user then tell why.
    ASSERT_FALSE(nf.isEmpty()) << msgs.texts().join("\n").toStdString();
    QFile f(fe::CartellaFatture() + nf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_EQ(fetest::SchemaErrors(f.fileName()), "");
    EXPECT_EQ(fe::ErroriCalcoli(xml), QStringList());
    // Screen, list (the stored totals, from a second connection) and file agree, and add up.
    const double imp = Value("SELECT MIN(TOTALE_IMPONIBILE_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                             " AND NUMERO_DOC_INTERNO = ?", {ndi}).toDouble();
    const double iva = Value("SELECT MIN(TOTALE_IMPOSTA_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                             " AND NUMERO_DOC_INTERNO = ?", {ndi}).toDouble();
    const double tot = Value("SELECT MAX(TOTALE_DOCUMENTO) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                             " AND NUMERO_DOC_INTERNO = ?", {ndi}).toDouble();
    // Compared in whole cents, because a sum of doubles can miss the stored total in its last
    // digits.
    EXPECT_EQ(totdoc::Centesimi(imp) + totdoc::Centesimi(iva), totdoc::Centesimi(tot));
    EXPECT_EQ(screen, QStringList({ftos(imp), ftos(iva), ftos(tot)}));
    // The file has a decimal point and two places, unlike the comma on the screen, so the stored
    // number is formatted anew.
    EXPECT_EQ(Tag(xml, "ImportoTotaleDocumento"), QString::number(tot, 'f', 2));
    // The instalments to the cent, in the schedule as in the file.
    const double rate = Value("SELECT SUM(IMPORTO_RATA) FROM SCADENZIARIO WHERE ACCOUNT = 100"
                              " AND NUMERO_DOC_INTERNO = ?", {ndi}).toDouble();
    EXPECT_EQ(totdoc::Centesimi(rate), totdoc::Centesimi(tot));
    // The printed copy shows the same total and the same tax per rate.
    const QString pdf = dir.filePath(QString(v.nome) + ".pdf");
    PrintDocGest(ndi, {}, pdf, "FALSE", "FALSE");
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps what is printed side by
    // side on one line.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also false when pdftotext can't be started, so the tool must be installed for this test.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAll());
    // The Italian locale adds the thousands separator to the comma: 12345.6 reads 12.345,60.
    EXPECT_TRUE(text.contains(QLocale(QLocale::Italian).toString(tot, 'f', 2))) << text.toStdString();
    for (const auto& m : QRegularExpression("<Imposta>([^<]*)</Imposta>").globalMatch(QString::fromUtf8(xml)))
      EXPECT_TRUE(text.contains(ftos(m.captured(1).toDouble()))) << m.captured(1).toStdString();
    // A six-character code belongs to a public office and calls for format FPA12 instead of the
    // FPR12 used for private customers.
    if (v.party == 8) {
      EXPECT_EQ(Tag(xml, "FormatoTrasmissione"), "FPA12");
      EXPECT_EQ(Tag(xml, "CodiceDestinatario"), "UFABCD");
    }
    if (v.tipo == "NOTA CREDITO") { EXPECT_EQ(Tag(xml, "TipoDocumento"), "TD04"); }
    if (v.party == 9) {
      EXPECT_EQ(Tag(xml, "PECDestinatario"), "pera@pec.it");
      EXPECT_TRUE(QString::fromUtf8(xml).contains(QString::fromUtf8("Dell'Acqua e Cà Bianca")));
      // The typographic apostrophe takes two steps in a description, first to a plain one and then
      // to a space, hence "d Alba"; the customer's name stops at the first and keeps "Dell'Acqua".
      // The quotes become plain and are then escaped.
      EXPECT_EQ(Tag(xml, "Descrizione"), "Barbera d Alba &quot;Superiore&quot; - annata 2021 (EUR 25 a bottiglia)");
    }
  }
}

// The printed copy names the recipient the electronic invoice is sent to: the
// party's code (0000000 without one) and, then only, its certified mailbox.
TEST_F(FatturaEditorTest, ThePrintedCopyNamesTheRecipientOfTheElectronicInvoice) {
  // Customer 2 now has both a code and a mailbox, so its case shows that the mailbox is left out
  // when there is a code.
  Exec("UPDATE ANACLIFOR SET PEC = 'enoteca@pec.it' WHERE ID = 2");
  const struct {
    int party;
    const char* pec;
    const char* code;
  } cases[] = {{2, "", "ABC1234"}, {8, "", "UFABCD"}, {9, "pera@pec.it", "0000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.party);
    QStringList screen;
    const QString ndi = Make({"destinatario", "FATTURA", c.party, {{"1", "10"}}}, &screen);
    const QString nf = fe::creaFE(ndi);
    ASSERT_FALSE(nf.isEmpty()) << msgs.texts().join("\n").toStdString();
    QFile f(fe::CartellaFatture() + nf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_EQ(Tag(xml, "CodiceDestinatario"), c.code);
    // For an empty expected value this also holds when the element is absent, since Tag() then
    // returns an empty string.
    EXPECT_EQ(Tag(xml, "PECDestinatario"), c.pec);
    const QString pdf = dir.filePath(QString("destinatario-%1.pdf").arg(c.party));
    PrintDocGest(ndi, {}, pdf, "FALSE", "FALSE");
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAll());
    // The address is escaped because its dots would match any character. Without a mailbox the
    // pattern wants the dash right after PEC, so an address printed there fails, and the closing
    // \b refuses a longer code.
    const QString line = QString("PEC\\s+%1-\\s+SDI\\s+%2\\b")
                             .arg(*c.pec ? QRegularExpression::escape(c.pec) + "\\s+" : QString(), c.code);
    EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString() << "\n" << text.toStdString();
  }
}

TEST_F(FatturaEditorTest, TheFaultsOfTheIssueAreMended) {
  QStringList screen;
  // 3,33 x 14,00 less 7,5 % at 4 %: the line is 43,12, its tax 1,72, the total 44,84.
  const QString olio = Make({"olio", "FATTURA", 2, {{"3,33", "14,00", "7,5", "04", "OLIO"}}}, &screen);
  // Compared before the next Make(), which adds three more amounts to the same list.
  EXPECT_EQ(screen, QStringList({"43,12", "1,72", "44,84"}));
  // 3 packages of 12 at 28,00: 36 at 2,3333 make 84,00.
  const QString conf = Make({"confezioni", "FATTURA", 2, {{"", "", "0", "22", "", "12", "28,00", "3"}}}, &screen);
  const QString nf = fe::creaFE(conf);
  ASSERT_FALSE(nf.isEmpty());
  QFile f(fe::CartellaFatture() + nf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray xml = f.readAll();
  EXPECT_EQ(Tag(xml, "Quantita"), "36.00");
  // The price of one piece, 28,00 / 12, needs the four decimals: at 2,33 the 36 pieces would make
  // 83,88.
  EXPECT_EQ(Tag(xml, "PrezzoUnitario"), "2.3333");
  EXPECT_EQ(Tag(xml, "PrezzoTotale"), "84.00");
  (void)olio;
}

namespace {
// A value the format refuses, put either in the customer's record through sql or, when sql is
// null, in the line's description.
struct Rifiuto {
  const char* sql;
  QString descrizione;
  QString messaggio;
};
}  // namespace

TEST_F(FatturaEditorTest, AValueTheFormatRefusesLeavesNoFileAndNoMailAndTheDocumentEditable) {
  const Rifiuto casi[] = {
      {"UPDATE ANACLIFOR SET DENOMINAZIONE = 'Cantina Sociale Cooperativa dei Colli Euganei e della Valle del"
       " Brenta Societa Agricola' WHERE ID = 2",
       "", "Denominazione del cliente: al massimo 80 caratteri"},
      {"UPDATE ANACLIFOR SET INDIRIZZO = 'Strada Provinciale della Valpolicella e della Valpantena numero"
       " civico 12' WHERE ID = 2",
       "", "Indirizzo del cliente: al massimo 60 caratteri"},
      {"UPDATE ANACLIFOR SET CAP = '4012' WHERE ID = 2", "", "CAP del cliente: servono 5 cifre («4012»)"},
      {"UPDATE ANACLIFOR SET CODICE_SDI = 'abc12' WHERE ID = 2", "",
       "Codice destinatario SDI del cliente: servono 6 o 7 lettere maiuscole o cifre («abc12»)"},
      {nullptr, QString::fromUtf8("Vino → consegna"), QString::fromUtf8("Descrizione della riga 1: il carattere «→» non è ammesso")},
      {nullptr, QString::fromUtf8("葡萄酒"), QString::fromUtf8("Descrizione della riga 1: il carattere «葡» non è ammesso")},
  };
  for (const Rifiuto& c : casi) {
    SCOPED_TRACE(c.messaggio.toStdString());
    msgs.clear();
    QStringList screen;
    const QString ndi =
        Make({"rifiuto", "FATTURA", 2, {{"3", "10", "0", "22", c.descrizione}}}, &screen);
    // Runs after Make(), so the document is entered with a valid customer and the bad value is met
    // only when the file is to be written.
    if (c.sql) Exec(c.sql);
    msgs.dialogAnswers << plat::mbYes;  // "VUOI INVIARE LA FATTURA ..."
    EXPECT_FALSE(fe::InviaASDI(ndi));
    const QString shown = msgs.texts().join("\n");
    EXPECT_TRUE(shown.contains(c.messaggio)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("NON è stato scritto")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("informazioni mancanti")) << "the PEC settings were never reached";
    // Holds for the whole loop, since no case may write a file: one left by an earlier case would
    // fail here too.
    EXPECT_TRUE(QDir(fe::CartellaFatture()).entryList({"*.xml"}).isEmpty());
    // INVIATO_XML has to stay NULL, so a refused document isn't marked as sent.
    EXPECT_TRUE(Value("SELECT MAX(INVIATO_XML) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                      " AND NUMERO_DOC_INTERNO = ?", {ndi}).isNull());
    // The cases share customer 2 and SetUp() doesn't run between them, so each column changed by a
    // case is put back here. A new case that changes another column has to be added to this
    // statement, or its bad value stays for the cases after it.
    Exec("UPDATE ANACLIFOR SET DENOMINAZIONE = 'ENOTECA ROSSI', INDIRIZZO = 'Piazza Grande 1', CAP = '40121',"
         " CODICE_SDI = 'ABC1234' WHERE ID = 2");
  }
}
