// Customers and suppliers: the editor on the shared query with its checks,
// its invoice and instalment tabs, and the list that opens it.
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

#include "CliFor.h"
#include "RegistriesFixture.h"
#include "Seed.h"
#include "VCLGrid.h"

using plat::DbQuery;
using regtest::Exec;

namespace {

TEST(CliForRules, CountryNamesFitTheColumn) {
  const QStringList& n = NazioniCliFor();
  ASSERT_GT(n.size(), 190);
  EXPECT_EQ(n.first(), "Italia");
  // removeDuplicates changes the list it is called on and returns how many entries it dropped, so
  // it runs on a copy; zero means each country is listed once.
  EXPECT_EQ(QStringList(n).removeDuplicates(), 0);
  for (const QString& s : n) EXPECT_LE(s.size(), 16) << s.toStdString();
  EXPECT_TRUE(n.contains("Francia"));
}

// A credit note takes the colour opposite to its invoice: FATTURA is green and NOTA CREDITO red,
// while on the supplier side FATTURA FOR is red and NOTA CREDITO FOR green. A DDT belongs to
// neither side and stays yellow.
TEST(CliForRules, DocumentTypeColours) {
  EXPECT_EQ(DocTypeColor("FATTURA"), StringToColor("clGreen"));
  EXPECT_EQ(DocTypeColor("NOTA CREDITO FOR"), StringToColor("clGreen"));
  EXPECT_EQ(DocTypeColor("FATTURA FOR"), StringToColor("clRed"));
  EXPECT_EQ(DocTypeColor("NOTA CREDITO"), StringToColor("clRed"));
  EXPECT_EQ(DocTypeColor("DDT"), StringToColor("clYellow"));
}

TEST(CliForRules, AUsualDiscountPastAHundredPerCentIsRefusedByItsCaption) {
  // The range is closed at both ends: 0 and 100 pass, 100.0001 and -1 do not. An unset discount
  // also passes, so a blank field never blocks a save here. The caption handed in becomes the
  // start of the refused line.
  const struct {
    QVariant percent;
    QString line;
  } cases[] = {
      {QVariant(), ""},
      {0.0, ""},
      {12.5, ""},
      {100.0, ""},
      {100.0001, "- % Sconto: ammessi numeri da 0 a 100\r\n"},
      {99999999999999.9999, "- % Sconto: ammessi numeri da 0 a 100\r\n"},
      {-1.0, "- % Sconto: ammessi numeri da 0 a 100\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CliForDiscountRefusal(c.percent, "% Sconto"), c.line) << c.percent.toString().toStdString();
}

TEST(CliForRules, MissingLinesOfTheRecord) {
  CliForRecord full{"FOR0001", "ROSSI SRL", "FOR", "a@b.it", "a@pec.it", "ABC1234", "Siena", true};
  // The expected text is compared whole, so the order of the missing lines matters as much as
  // their presence. The payment term is a separate flag because the check takes it as its own
  // argument, outside the record. The last case shows that a blank type is not treated like PRI:
  // mail, PEC and SDI code are still asked for.
  const struct {
    const char* what;
    std::function<void(CliForRecord&)> change;
    bool paymentShown;
    QString lines;
  } cases[] = {
      {"complete", [](CliForRecord&) {}, true, ""},
      {"no payment term", [](CliForRecord&) {}, false, "- Tipo Pagamento\r\n"},
      {"a company needs its mail and SDI code",
       [](CliForRecord& r) { r.email.clear(), r.pec.clear(), r.codiceSDI.clear(); }, true,
       "- EMail\r\n- PEC\r\n- Codice SDI\r\n"},
      {"a private person does not",
       [](CliForRecord& r) { r.tipo = "PRI", r.email.clear(), r.pec.clear(), r.codiceSDI.clear(); }, true, ""},
      {"no account", [](CliForRecord& r) { r.hasAccount = false; }, true, "- Account\r\n"},
      {"nothing", [](CliForRecord& r) { r = CliForRecord(); }, false,
       "- Codice\r\n- Descrizione\r\n- Tipo\r\n- EMail\r\n- PEC\r\n- Codice SDI\r\n- Account\r\n- Località\r\n"
       "- Tipo Pagamento\r\n"},
  };
  for (const auto& c : cases) {
    // Each case changes a fresh copy of the complete record, so what one case clears cannot show
    // up as a missing line in the next.
    CliForRecord r = full;
    c.change(r);
    EXPECT_EQ(CliForMissing(r, c.paymentShown), c.lines) << c.what;
  }
}

// The editor works on the shared SQLCliFor query, which q points to. A test therefore seeds its
// rows, opens q and puts it on a record or into insert, and only then builds TfrmCliFor; what the
// form writes is read back through Field or straight from the table.
class CliForTest : public regtest::RegistriesTest {
 protected:
  void SetUp() override {
    RegistriesTest::SetUp();
    data->Q("SQLComuni_IT").Open();
    q = &data->Q("SQLCliFor");
    // One payment term for each account, so a list that ignored the account would offer two terms
    // instead of one.
    seed::Add(main(), seed::Payment{.id = 1, .account = 100, .name = "RIMESSA DIRETTA"});
    seed::Add(main(), seed::Payment{.id = 2, .account = 200, .name = "BONIFICO 200"});
  }

  // A complete counterparty of an account.
  void AddCliFor(int id, int account, const QString& codice, const QString& nomeBreve, const QString& tipo = "FOR",
                 const QVariant& piva = {}, const QVariant& cf = {}) {
    // The row holds all that the save asks for, so a test that confirms it is stopped only by what
    // the test itself changed. The full name is the short name plus " SRL": "ROSSI" is stored as
    // "ROSSI SRL", and the tests rely on both forms. The payment term follows the account: 1 for
    // account 100, 2 for any other.
    seed::Add(main(), seed::Party{.id = id, .account = account, .code = codice, .name = nomeBreve + " SRL",
        .kind = tipo, .shortName = nomeBreve, .more = {{"LOCALITA", "Siena"}, {"PROVINCIA", "SI"},
        {"NAZIONE", "Italia"}, {"PARTITA_IVA", piva}, {"CODICE_FISCALE", cf}, {"ATTIVO", "TRUE"}, {"EMAIL", "a@b.it"},
        {"PEC", "a@pec.it"}, {"CODICE_SDI", "ABC1234"}, {"PAGAMENTO", account == 100 ? 1 : 2}, {"PERC_SCONTO", 0}}});
  }
  // One call adds one line of a document, not a whole document. The total belongs to the document
  // and is repeated on each of its lines, while line is the amount of this row alone: an invoice
  // of 150 with lines of 100 and 50 takes two calls, both with total 150. NUMERO_DOC is 12
  // throughout, so documents differ by ndi.
  void AddDocLine(int id, int account, const QString& ndi, const QString& tipo, int cliFor, double total, double line,
                  const QDate& date = QDate::currentDate(), const QVariant& attrezzatura = {}) {
    seed::AddColumns(main(), "DOCUMENTI_GEST", id, account, {{"ANNO", date.year()}, {"TIPO_DOC", tipo}, {"NUMERO_DOC", 12},
        {"NUMERO_DOC_INTERNO", ndi}, {"DATA_DOC", date}, {"AZIENDA", 1}, {"CLI_FOR", cliFor}, {"TOTALE_DOCUMENTO", total},
        {"IMPORTO_E_IMPOSTA_ART", line}, {"ATTREZZATURA", attrezzatura}});
  }
  // A null paid date makes the instalment an open one. The row's ID doubles as the instalment
  // number.
  void AddRata(int id, int account, const QString& ndi, int cliFor, double amount, const QVariant& paid) {
    seed::AddColumns(main(), "SCADENZIARIO", id, account, {{"AZIENDA", 1}, {"TIPO_DOC", "FATTURA"}, {"NUMERO_DOC", 12},
        {"NUMERO_DOC_INTERNO", ndi}, {"CLI_FOR", cliFor}, {"DATA_SCADENZA", QDate::currentDate()},
        {"DATA_PAGAMENTO", paid}, {"IMPORTO_RATA", amount}, {"NUMERO_RATA", QString::number(id)}});
  }
  void Open(int id = -1) {
    // Closing first makes the query read rows seeded since it was last open. With a negative id
    // the cursor stays where the opening left it, which is enough for tests that insert. A failed
    // ASSERT ends only this helper, not the test that called it.
    q->Close();
    CustomOpenQuery(*q);
    if (id >= 0) { ASSERT_TRUE(q->Locate("ID", id)); }
  }
  QVariant Field(const char* f) { return q->FieldByName(f).value(); }
  static QColor FontOf(plat::DbGrid* g, int row, const char* field) {
    // The colour is read without painting: the cell is fetched by row and field, the grid's draw
    // hook is run on this local copy, and the font colour the hook left there is returned. Rows
    // count from 0.
    plat::GridCell c = g->cellAt(row, g->columnByField(field).index());
    g->runDrawHook(c);
    return c.fontColor;
  }

  DbQuery* q = nullptr;
};

TEST_F(CliForTest, NewCustomerNeedsMailPecAndSdiAPrivatePersonDoesNot) {
  Open();
  q->Insert();
  TfrmCliFor f;
  f.show();
  EXPECT_TRUE(f.pgRiepiolgo->isHidden());
  EXPECT_EQ(f.cbNazione->currentText(), "Italia");
  // The code is provisional until a type is chosen; picking CLI then turns TMP0001 into CLI0001,
  // and a later change to PRI gives PRI0001.
  EXPECT_EQ(Field("CODICE").toString(), "TMP0001");
  EXPECT_EQ(Field("CODICE_SDI").toString(), "0000000");
  EXPECT_EQ(Field("ATTIVO").toString(), "TRUE");
  EXPECT_EQ(Field("ACCOUNT").toInt(), 100);
  EXPECT_DOUBLE_EQ(Field("PERC_SCONTO").toDouble(), 0);
  EXPECT_EQ(f.cbPagamento->count(), 1);  // account 200's terms are not offered

  Choose(f.cbTipo, "CLI");
  EXPECT_EQ(Field("CODICE").toString(), "CLI0001");
  Type(f.eDenominazione, "rossi mario");
  Type(f.eNomeBreve, "rossi mario");
  Choose(f.cbComune, "Siena");
  EXPECT_EQ(Field("LOCALITA").toString(), "Siena");
  EXPECT_EQ(Field("PROVINCIA").toString(), "SI");
  Choose(f.cbPagamento, "RIMESSA DIRETTA");
  // A new record starts with the SDI code 0000000, which would count as filled in. Emptying it is
  // what makes the code appear among the missing lines below.
  f.eCodiceSDI->selectAll();
  f.eCodiceSDI->del();

  msgs.dialogAnswers = {plat::mbOK};
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Shown(), QStringList{"Attenzione, ci sono delle informazioni mancanti \r\n- EMail\r\n- PEC\r\n- Codice SDI\r\n"});

  msgs.clear();
  // Changing the type to PRI is the only correction made: mail, PEC and SDI code stay empty and
  // the same record is now accepted. The emptied SDI code is stored as NULL, and the names typed
  // in lower case are stored in capitals.
  Choose(f.cbTipo, "PRI");
  f.btConferma->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
  q->Refresh();  // as the opener does
  EXPECT_EQ(Count("ANACLIFOR",
                  "ACCOUNT = 100 AND CODICE = 'PRI0001' AND DENOMINAZIONE = 'ROSSI MARIO' AND NOME_BREVE = 'ROSSI MARIO'"
                  " AND NAZIONE = 'Italia' AND LOCALITA = 'Siena' AND PROVINCIA = 'SI' AND PAGAMENTO = 1"
                  " AND ATTIVO = 'TRUE' AND CODICE_SDI IS NULL"),
            1);
}

TEST_F(CliForTest, ContractorCodeFollowsTheAccountsLastOne) {
  // The next number is taken within the account and the type: TER0007 of account 100 leads to
  // TER0008. Had account 200's TER0020 been counted, the result would be TER0021.
  AddCliFor(2000, 100, "TER0007", "TERZISTA");
  AddCliFor(2001, 200, "TER0020", "ALTRO");
  Open();
  q->Insert();
  TfrmCliFor f;
  f.show();
  EXPECT_TRUE(Field("CODICE").toString().startsWith("TMP"));
  Choose(f.cbTipo, "TER");
  EXPECT_EQ(Field("CODICE").toString(), "TER0008");
  EXPECT_EQ(f.eCodice->text(), "TER0008");
}

TEST_F(CliForTest, DuplicateVatNumberOrTaxCodeIsEmptied) {
  AddCliFor(2000, 100, "FOR0001", "ROSSI", "FOR", "01234567897", "RSSMRA80A01H501U");
  AddCliFor(2001, 200, "FOR0001", "VERDI", "FOR", "09876543217");
  Open();
  q->Insert();
  {
    TfrmCliFor f;
    f.show();
    Type(f.eNomeBreve, "BIANCHI");
    Type(f.ePiva, "01234567897");
    // The look-up runs when the field is left, not while it is typed. On a match the message names
    // the holder by its short name, and both the edit and the record's field are emptied, so the
    // duplicate cannot be saved later.
    Leave(f.ePiva);
    EXPECT_EQ(Shown(), QStringList{"Partita Iva 01234567897 già inserita per Cli For: \r\nROSSI"});
    EXPECT_EQ(f.ePiva->text(), "");
    EXPECT_TRUE(Field("PARTITA_IVA").isNull());

    // Another account's VAT number is none of this account's business.
    msgs.clear();
    Type(f.ePiva, "09876543217");
    Leave(f.ePiva);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Field("PARTITA_IVA").toString(), "09876543217");

    Type(f.eCF, "RSSMRA80A01H501U");
    Leave(f.eCF);
    EXPECT_EQ(Shown(), QStringList{"Codice Fiscale - CUAA RSSMRA80A01H501U già inserita per Cli For: \r\nROSSI"});
    EXPECT_TRUE(Field("CODICE_FISCALE").isNull());
    // The unfinished insert is dropped while its editor still exists, so the second half starts
    // from a query that is not in the middle of an edit.
    q->Cancel();
  }
  // The record's own number says nothing.
  msgs.clear();
  Open(2000);
  TfrmCliFor f;
  f.show();
  Leave(f.ePiva);
  Leave(f.eCF);
  EXPECT_TRUE(Shown().isEmpty());
  // Leaving the two fields without typing must not put the query into edit, or merely looking at a
  // counterparty would leave a change pending.
  EXPECT_EQ(q->state(), DbQuery::dsBrowse);
}

TEST_F(CliForTest, InvoicesAndInstalmentsOfTheCounterparty) {
  seed::Add(main(), seed::Company{.id = 1, .account = 100, .code = "AZ0001", .name = "UNO", .shortName = "UNO",
      .colour = "clAqua"});
  AddCliFor(3000, 100, "CLI0001", "CLIENTE", "CLI");
  AddCliFor(3001, 100, "CLI0002", "SOLO NOTE", "CLI");
  AddDocLine(1, 100, "100", "FATTURA", 3000, 150, 100, QDate::currentDate(), 7);
  AddDocLine(2, 100, "100", "FATTURA", 3000, 150, 50);
  AddDocLine(3, 100, "101", "DDT", 3000, 30, 30);
  AddDocLine(4, 100, "102", "FATTURA", 3000, 40, 40, QDate::currentDate().addYears(-1));
  AddDocLine(5, 200, "900", "FATTURA", 3000, 999, 999);  // another account's row naming the same id
  AddDocLine(6, 100, "103", "NOTA CREDITO", 3001, 20, 20);
  AddRata(1, 100, "100", 3000, 100, QDate::currentDate());
  AddRata(2, 100, "100", 3000, 50, QVariant());
  AddRata(3, 200, "900", 3000, 999, QVariant());

  Open(3000);
  // The invoiced total is 150 + 40 = 190: adding the repeated document total for each line would
  // give 340, and the DDT's 30 is left out. The year's figure loses the 40 of last year. The
  // balance of 50 is the one instalment of this account without a payment date, not 190 less the
  // 100 paid.
  EXPECT_DOUBLE_EQ(Field("FATTURATO_TOT").toDouble(), 190);
  EXPECT_DOUBLE_EQ(Field("FATTURATO_ANNO").toDouble(), 150);
  EXPECT_DOUBLE_EQ(Field("SALDO").toDouble(), 50);
  {
    ASSERT_TRUE(q->Locate("ID", 3001));
    EXPECT_DOUBLE_EQ(Field("FATTURATO_TOT").toDouble(), 0);  // credit notes alone
    ASSERT_TRUE(q->Locate("ID", 3000));
  }

  // Each call builds a new editor, so its document and instalment queries read the tables again.
  // The invoice is 150 in both calls: first 100 paid and 50 left in red, then, once the second
  // instalment gets a date, 150 paid and 0 left in green.
  auto check = [&](double paid, double residual, const QColor& residualColour) {
    TfrmCliFor f;
    f.show();
    EXPECT_FALSE(f.pgRiepiolgo->isHidden());
    // Four document lines of this account make three documents, because the two lines of invoice
    // 100 are grouped into one row.
    ASSERT_EQ(f.SQLDoc.RecordCount(), 3);
    ASSERT_TRUE(f.SQLDoc.Locate("NUMERO_DOC_INTERNO", "100"));
    // RecNo counts from 1 and grid rows from 0, hence the minus one before asking for a cell's
    // colour.
    const int row = f.SQLDoc.RecNo() - 1;
    EXPECT_DOUBLE_EQ(f.SQLDoc.FieldByName("TOTALE_DOCUMENTO").asFloat(), 150);
    EXPECT_DOUBLE_EQ(f.SQLDoc.FieldByName("TOT_PAGATO").asFloat(), paid);
    EXPECT_DOUBLE_EQ(f.SQLDoc.FieldByName("TOT_RESIDUO").asFloat(), residual);
    // One line with equipment is enough to mark the whole document: of the two lines of invoice
    // 100 only the first has it.
    EXPECT_EQ(f.SQLDoc.FieldByName("ATR").asString(), "SI");
    EXPECT_EQ(FontOf(f.dbgDoc, row, "TOT_RESIDUO"), residualColour);
    EXPECT_EQ(FontOf(f.dbgDoc, row, "TOT_PAGATO"), StringToColor("clGreen"));
    EXPECT_EQ(FontOf(f.dbgDoc, row, "TIPO_DOC"), StringToColor("clGreen"));
    EXPECT_EQ(FontOf(f.dbgDoc, row, "NOME_AZ"), StringToColor("clAqua"));
    EXPECT_EQ(FontOf(f.dbgDoc, row, "DATA_DOC"), StringToColor("clWhite"));
    ASSERT_TRUE(f.SQLDoc.Locate("NUMERO_DOC_INTERNO", "101"));
    EXPECT_TRUE(f.SQLDoc.FieldByName("TOT_RESIDUO").isNull());  // not an invoice
    EXPECT_EQ(FontOf(f.dbgDoc, f.SQLDoc.RecNo() - 1, "TIPO_DOC"), StringToColor("clYellow"));

    ASSERT_EQ(f.SQLScadenziario.RecordCount(), 2);
    for (int r = 0; r < 2; ++r) {
      const bool isPaid = !f.SQLScadenziario.valueAt(r, f.SQLScadenziario.fieldIndex("DATA_PAGAMENTO")).isNull();
      EXPECT_EQ(FontOf(f.dbgScad, r, "IMPORTO_RATA"), StringToColor(isPaid ? "clGreen" : "clRed"));
    }
    EXPECT_EQ(f.SQLScadenziario.FieldByName("MESE").asString().size(), 3);
  };
  check(100, 50, StringToColor("clRed"));
  Exec(main(), "UPDATE SCADENZIARIO SET DATA_PAGAMENTO = CURRENT_DATE WHERE ID = 2");
  check(150, 0, StringToColor("clGreen"));

  // Each list has room for several rows, also at the window's smallest size.
  TfrmCliFor f;
  f.show();
  for (const QSize size : {f.size(), f.minimumSizeHint()}) {
    f.resize(size);
    for (int tab = 0; tab < 2; ++tab) {
      QTabBar* bar = f.pgRiepiolgo->tabBar();
      LeftClick(bar, bar->tabRect(tab).center());
      // The page shown by the click gets its size from the layout, so pending events are handled
      // before its height is measured.
      QApplication::processEvents();
      auto* grid = qobject_cast<QTableView*>(f.pgRiepiolgo->currentWidget());
      ASSERT_NE(grid, nullptr);
      EXPECT_GE(grid->viewport()->height(), 5 * grid->verticalHeader()->defaultSectionSize()) << tab;
    }
  }
}

TEST_F(CliForTest, CancelAsksYesDropsNoKeepsAndStores) {
  AddCliFor(2000, 100, "FOR0001", "ROSSI");
  Open(2000);
  q->Edit();
  {
    TfrmCliFor f;
    f.show();
    // The text is added to the end of the stored name: "ROSSI SRL" becomes "ROSSI SRL BIS". The
    // same typing is used for both answers, so the stored name tells which one kept it.
    Type(f.eDenominazione, " BIS");
    msgs.dialogAnswers = {plat::mbYes};
    f.btAnnulla->click();
    EXPECT_EQ(Shown(), QStringList{"Vuoi DAVVERO ANNULLARE le modifiche effettuate?"});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(q->state(), DbQuery::dsBrowse);
    EXPECT_EQ(Value("SELECT DENOMINAZIONE FROM ANACLIFOR WHERE ID = 2000").toString(), "ROSSI SRL");
  }
  msgs.clear();
  q->Edit();
  TfrmCliFor f;
  f.show();
  Type(f.eDenominazione, " BIS");
  msgs.dialogAnswers = {plat::mbNo};
  f.btAnnulla->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);  // kept, so the opener stores it
  q->Refresh();
  EXPECT_EQ(Value("SELECT DENOMINAZIONE FROM ANACLIFOR WHERE ID = 2000").toString(), "ROSSI SRL BIS");
}

// Esc on a counterparty opened and left alone closes it without the cancel
// question and leaves the row as stored; at the window's smallest size the
// addresses and the documents' columns still read whole.
TEST_F(CliForTest, UntouchedEscClosesUnaskedAndTheSmallestWindowCutsNothing) {
  seed::Add(main(), seed::Company{.id = 1, .account = 100, .code = "AZ0001", .name = "UNO", .shortName = "UNO"});
  AddCliFor(2000, 100, "CLI0001", "CANTINA SOCIALE", "CLI");
  Exec(main(), "UPDATE ANACLIFOR SET EMAIL = 'conferimenti.soci@cantinasociale.example.com' WHERE ID = 2000");
  AddDocLine(1, 100, "100", "FATTURA", 2000, 26339.5, 26339.5);
  AddRata(1, 100, "100", 2000, 13169.75, QVariant());
  Open(2000);
  // The row is already in edit when the window opens, as when a list opens it. Esc must therefore
  // end that edit too, which is why the state is checked at the end along with the closing.
  q->Edit();
  TfrmCliFor f;
  f.show();
  QApplication::processEvents();
  f.resize(f.minimumSizeHint());
  QApplication::processEvents();
  EXPECT_LE(f.eEmail->fontMetrics().horizontalAdvance(f.eEmail->text()), f.eEmail->contentsRect().width());
  for (int tab = 0; tab < 2; ++tab) {
    QTabBar* bar = f.pgRiepiolgo->tabBar();
    LeftClick(bar, bar->tabRect(tab).center());
    QApplication::processEvents();
    auto* grid = qobject_cast<QTableView*>(f.pgRiepiolgo->currentWidget());
    ASSERT_NE(grid, nullptr);
    // The columns' total length is compared with the visible width: within it, no column is cut
    // and no sideways scrolling is needed.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << tab;
  }
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&f, &esc);
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(q->state(), DbQuery::dsBrowse);
  EXPECT_EQ(Value("SELECT DENOMINAZIONE FROM ANACLIFOR WHERE ID = 2000").toString(), "CANTINA SOCIALE SRL");
}

// A stored counterparty opened from the list and confirmed untouched keeps
// every column, a NULL discount and a NULL active flag included.
TEST_F(CliForTest, AStoredRowConfirmedUntouchedStaysAsItWas) {
  AddCliFor(2000, 100, "FOR0001", "VIVAIO");
  AddCliFor(2001, 200, "FOR0001", "VIVAIO");
  // Without a WHERE clause the rows of both accounts get the NULLs. The comparison covers the
  // whole table, so a default written over a NULL shows up, and so does a write that strays into
  // account 200's row.
  Exec(main(), "UPDATE ANACLIFOR SET PERC_SCONTO = NULL, ATTIVO = NULL");
  const QStringList before = Committed("SELECT * FROM ANACLIFOR ORDER BY ID");
  std::unique_ptr<regtest::HubList> list(new regtest::HubList("DBGCliFor", "DBNavCliFor"));
  ASSERT_TRUE(q->Locate("ID", 2000));
  WithModal(
      [&](QDialog* d) {
        // The edit button opens a modal dialog and returns only when it closes, so the confirming
        // is handed over beforehand as a function to run on the open dialog.
        static_cast<RecordEditor*>(d)->Confirm();
        EXPECT_EQ(d->result(), QDialog::Accepted);
      },
      [&] { list->navigator->BtnClick(plat::DbNavigator::nbEdit); });
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
  EXPECT_EQ(Committed("SELECT * FROM ANACLIFOR ORDER BY ID").join('\n').toStdString(), before.join('\n').toStdString());
}

TEST_F(CliForTest, ForeignCountryUsesTheFreeLocalityEdit) {
  AddCliFor(2000, 100, "FOR0001", "ROSSI");
  Open(2000);
  TfrmCliFor f;
  f.show();
  EXPECT_FALSE(f.cbComune->isHidden());
  EXPECT_TRUE(f.eComune->isHidden());
  EXPECT_EQ(f.cbComune->currentText(), "Siena");

  Choose(f.cbNazione, "Francia");
  // The query was only browsing: choosing a country starts the edit by itself. Town and province
  // are emptied because they belonged to an Italian address, and the free edit that replaces the
  // list writes to the same LOCALITA field.
  EXPECT_EQ(q->state(), DbQuery::dsEdit);
  EXPECT_EQ(Field("NAZIONE").toString(), "Francia");
  EXPECT_TRUE(Field("LOCALITA").isNull());
  EXPECT_TRUE(Field("PROVINCIA").isNull());
  EXPECT_TRUE(f.cbComune->isHidden());
  EXPECT_FALSE(f.eComune->isHidden());
  EXPECT_TRUE(f.eProvincia->isHidden());
  EXPECT_TRUE(f.eCAP->isHidden());
  Type(f.eComune, "Parigi");
  EXPECT_EQ(Field("LOCALITA").toString(), "Parigi");

  // Back in Italy the foreign town is no municipality.
  Choose(f.cbNazione, "Italia");
  EXPECT_FALSE(f.cbComune->isHidden());
  EXPECT_TRUE(f.eComune->isHidden());
  EXPECT_TRUE(Field("LOCALITA").isNull());
}

TEST_F(CliForTest, BadInputIsRefusedWithAMessage) {
  AddCliFor(2000, 100, "FOR0001", "ROSSI");
  Open();
  q->Insert();
  TfrmCliFor f;
  f.show();
  Choose(f.cbTipo, "FOR");
  Type(f.eDenominazione, "NUOVO");
  Choose(f.cbComune, "Siena");
  Choose(f.cbPagamento, "RIMESSA DIRETTA");
  Type(f.eEmail, "Uff@Nuovo.IT");
  EXPECT_EQ(Field("EMAIL").toString(), "uff@nuovo.it");
  Type(f.ePEC, "pec@nuovo.it");

  // The discount keeps every key typed: what is not a number, or not a
  // per cent, stays as typed, the record keeps its discount and the save
  // names the field.
  f.eSconto->clear();
  Type(f.eSconto, "0,5");
  EXPECT_DOUBLE_EQ(Field("PERC_SCONTO").toDouble(), 0.5);
  const struct {
    QString typed, line;
  } refused[] = {
      {"a.5x9", QString::fromUtf8("- % Sconto: richiede un numero (è stato scritto «a.5x9»)\r\n")},
      {"150", "- % Sconto: ammessi numeri da 0 a 100\r\n"},
  };
  // Both texts stay in the edit as typed, while the last valid discount, 0.5, stays in the record.
  // The messages are cleared after the typing, so the one compared comes from the save alone.
  for (const auto& c : refused) {
    f.eSconto->clear();
    Type(f.eSconto, c.typed);
    EXPECT_EQ(f.eSconto->text(), c.typed);
    msgs.clear();
    f.btConferma->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Shown(), QStringList{"Attenzione, ci sono dei valori non validi \r\n" + c.line});
  }
  // A valid discount is put back first; otherwise the saves that follow would stop at the discount
  // line again and never show their own message.
  f.eSconto->clear();
  Type(f.eSconto, "0,5");
  EXPECT_DOUBLE_EQ(Field("PERC_SCONTO").toDouble(), 0.5);

  // A code that another counterparty has.
  msgs.clear();
  f.eCodice->selectAll();
  Type(f.eCodice, "for0001");
  EXPECT_EQ(Field("CODICE").toString(), "FOR0001");
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Shown(), QStringList{"Codice FOR0001 già inserito per Cli For: \r\nROSSI"});

  // A 300-character name is not cut: the window says how long it may be.
  msgs.clear();
  f.eCodice->selectAll();
  Type(f.eCodice, "FOR0002");
  Paste(f.eDenominazione, QString(300, 'B'));
  f.btConferma->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Shown(), QStringList{"Attenzione, ci sono dei valori non validi \r\n- Denominazione: massimo 128 caratteri\r\n"});
  // Only the seeded supplier is in the table, so none of the refused saves wrote a row.
  EXPECT_EQ(Count("ANACLIFOR"), 1);

  msgs.clear();
  Paste(f.eDenominazione, "NUOVO");
  f.btConferma->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  q->Refresh();
  EXPECT_EQ(Count("ANACLIFOR", "CODICE = 'FOR0002' AND ACCOUNT = 100 AND PERC_SCONTO = 0.5"), 1);
}

TEST_F(CliForTest, ListKeepsToTheAccountAndItsDeletionRules) {
  AddCliFor(500, 100, "FOR0500", "SISTEMA");
  AddCliFor(2000, 100, "FOR0001", "ROSSI");
  AddCliFor(2001, 100, "FOR0002", "CON DOC");
  AddCliFor(2002, 200, "FOR0001", "ALTRO");
  AddDocLine(1, 100, "100", "FATTURA FOR", 2001, 10, 10);
  seed::Add(main(), seed::Attachment{.id = 77, .account = 100, .company = 0, .table = "ANACLIFOR", .record = 2000,
      .format = ".pdf"});

  std::unique_ptr<regtest::HubList> list(new regtest::HubList("DBGCliFor", "DBNavCliFor"));
  EXPECT_EQ(list->grid->model()->rowCount(), 3);
  EXPECT_FALSE(q->Locate("ID", 2002));
  auto del = [&](int id) {
    // The row of the deletion is found through the shared query, which the list's navigator works
    // on. Counterparty 2001 is refused at once because a document names it; 2000 has only an
    // attachment, so the question is asked, and the attachment goes with the row.
    ASSERT_TRUE(q->Locate("ID", id));
    list->navigator->BtnClick(plat::DbNavigator::nbDelete);
  };
  del(2001);
  EXPECT_EQ(Shown(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  del(2000);
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_EQ(Shown()[0], "VUOI CANCELLARE \r\nIl Cliente Fornitore ROSSI SRL?");
  EXPECT_EQ(Count("ANACLIFOR", "ID = 2000"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 77"), 0);
  EXPECT_EQ(Count("ANACLIFOR", "ID = 2002"), 1);

  // A new counterparty from the list carries the current account.
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmCliFor*>(d);
        ASSERT_NE(f, nullptr);
        Choose(f->cbTipo, "DIV");
        Type(f->eDenominazione, "VARIE");
        Choose(f->cbComune, "Siena");
        Choose(f->cbPagamento, "RIMESSA DIRETTA");
        // No SDI code is typed here: the new record starts with 0000000 and the save goes through
        // with it. The code DIV0001 likewise comes from the chosen type.
        Type(f->eEmail, "v@v.it");
        Type(f->ePEC, "v@pec.it");
        f->btConferma->click();
      },
      [&] { list->navigator->BtnClick(plat::DbNavigator::nbInsert); });
  EXPECT_EQ(Count("ANACLIFOR", "CODICE = 'DIV0001' AND ACCOUNT = 100 AND DENOMINAZIONE = 'VARIE'"), 1);

  // The system's own counterparties belong to account 100 only.
  list.reset();
  // The old list is gone before the account changes, and a new one is built afterwards so that its
  // rows are read for account 200: the moved row 500 and 2002, two in all.
  AccountUtente = 200;
  Exec(main(), "UPDATE ANACLIFOR SET ACCOUNT = 200 WHERE ID = 500");
  list.reset(new regtest::HubList("DBGCliFor", "DBNavCliFor"));
  EXPECT_EQ(list->grid->model()->rowCount(), 2);
  msgs.clear();
  del(500);
  EXPECT_EQ(Shown(), QStringList{"RECORD NON MODIFICABILE"});
  msgs.clear();
  list->navigator->BtnClick(plat::DbNavigator::nbEdit);
  EXPECT_EQ(Shown(), QStringList{"RECORD NON MODIFICABILE"});
  EXPECT_EQ(q->state(), DbQuery::dsBrowse);
  EXPECT_EQ(Count("ANACLIFOR", "ID = 500"), 1);
}

}  // namespace

namespace {

TEST_F(CliForTest, TabReachesEveryFieldAndNoEditIsSquashed) {
  Open();
  q->Insert();
  TfrmCliFor f;
  f.show();
  // Tab from the first field walks every visible edit once, in layout order,
  // and leaves the notes instead of typing a tab into them.
  QStringList seen;
  QWidget* w = f.eCodice;
  // The walk ends at the first edit met twice, which means the focus chain has come round. The
  // limit of 60 steps keeps a broken chain from looping for ever.
  for (int i = 0; i < 60 && !seen.contains(w->objectName()); ++i) {
    if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)))
      seen << w->objectName();
    // Qt's focus chain also holds hidden widgets and ones that Tab skips; the inner loop passes
    // over them as the Tab key would. Combos and buttons are walked through but not recorded.
    w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&f)) w = w->nextInFocusChain();
  }
  for (const char* name : {"eCAP", "eSconto", "eBanca", "eFiliale", "eIBAN", "mNote"})
    EXPECT_TRUE(seen.contains(name)) << name;
  EXPECT_LT(seen.indexOf("eCodiceSDI"), seen.indexOf("eBanca"));
  EXPECT_LT(seen.indexOf("eIBAN"), seen.indexOf("eDenominazioneDD"));
  EXPECT_LT(seen.indexOf("eSconto"), seen.indexOf("mNote"));
  EXPECT_TRUE(f.mNote->tabChangesFocus());

  // At the smallest size the window allows, every edit keeps room for its text.
  f.resize(1, 1);
  QApplication::processEvents();
  for (QLineEdit* e : f.findChildren<QLineEdit*>()) {
    if (!e->isVisible()) continue;
    EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance("0000")) << e->objectName().toStdString();
  }
  q->Cancel();
}

TEST_F(CliForTest, TabFollowsTheLayoutForAnItalianAndAForeignAddress) {
  const QStringList head = {"eCodice", "cbTipo", "eDenominazione", "eNomeBreve", "eIndirizzo", "cbNazione"};
  const QStringList tail = {"ePiva",        "eCF",          "eReferente",       "eTelefono",    "eCell",
                            "eEmail",       "ePEC",         "eCodiceSDI",       "cbPagamento",  "eSconto",
                            "eBanca",       "eFiliale",     "eIBAN",            "eDenominazioneDD",
                            "eIndirizzoDD", "eLocalitaDD",  "eProvinciaDD",     "eCAPDD",       "mNote",
                            "btConferma",   "btAnnulla"};
  const struct {
    const char* nazione;
    QStringList place;
  } cases[] = {
      {"Italia", {"cbComune", "eProvincia"}},  // the CAP is filled from the municipality
      {"Francia", {"eComune"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nazione);
    Open();
    q->Insert();
    TfrmCliFor f;
    f.show();
    const int i = f.cbNazione->findText(c.nazione);
    ASSERT_GE(i, 0);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice. It is emitted by hand so that the form reacts to the country and swaps the locality
    // fields before the chain is read.
    f.cbNazione->setCurrentIndex(i);
    emit f.cbNazione->activated(i);
    EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&f, f.eCodice)),
              testsupport::Joined(head + c.place + tail));
    // The insert is cancelled in each pass, so the next country starts from a new record.
    q->Cancel();
  }

  // A stored counterparty shows its invoices: Tab passes through them before the buttons.
  AddCliFor(500, 100, "FOR0001", "ROSSI");
  Open(500);
  TfrmCliFor f;
  f.show();
  QStringList stored = head + QStringList{"cbComune", "eProvincia"} + tail;
  // Both names go in just before btConferma, whose position is looked up again each time, so the
  // result reads pgRiepiolgo, dbgDoc, btConferma: first the tabs, then the grid of the page shown.
  stored.insert(stored.indexOf("btConferma"), "pgRiepiolgo");
  stored.insert(stored.indexOf("btConferma"), "dbgDoc");
  EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&f, f.eCodice)), testsupport::Joined(stored));
}

}  // namespace
