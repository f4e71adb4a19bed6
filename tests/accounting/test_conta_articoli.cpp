// The articles tab: the stock rule over document lines and app withdrawals,
// saving, deleting and realigning articles, the filters, over two accounts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QSqlQuery>
#include <QToolButton>
#include <memory>

#include "AccountingFixture.h"
#include "ArticoliData.h"
#include "ArticoliRules.h"
#include "ContaArticoli.h"
#include "DbGrid.h"
#include "DocumentRows.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "TestData.h"

namespace {

// Checks the article rules first as plain functions, then the list query, the save and the
// realignment against a seeded database, and last the ContaArticoli tab through its own buttons
// and fields. The fixture gives accounts 100 and 200 matching articles under different ids, so a
// row leaking from one account to the other shows up in a figure or a count. Tab tests call show
// and then apertura before they touch the list, and load msgs.dialogAnswers before the click that
// asks. Saves and deletions are judged by comparing snapshots read through a second connection.
TEST(ArticoliRules, MissingItemsInOrder) {
  // The third row shows that a code made of blanks counts as missing. Each missing item is a line
  // of its own ending in \r\n, in the order of the arguments, and a complete article gives an
  // empty text.
  struct Case {
    const char *codice, *desc, *iva, *um, *expected;
  } cases[] = {
      {"A1", "ARTICOLO", "22", "KG", ""},
      {"", "", "", "", "- Codice ART Azienda\r\n- Descrizione ART Azienda\r\n- Aliquota IVA\r\n- Unità di Misura\r\n"},
      {"  ", "ARTICOLO", "22", "KG", "- Codice ART Azienda\r\n"},
      {"A1", "ARTICOLO", "", "", "- Aliquota IVA\r\n- Unità di Misura\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conta::ArticoloMancante(c.codice, c.desc, c.iva, c.um), QString(c.expected)) << c.codice << c.desc;
}

TEST(ArticoliRules, TypedNumbersFallBackToZero) {
  // A comma is the decimal sign, and a dot is one too when it stands without a comma: "3.25" is
  // 3.25, while in "1.234,5" the dot separates thousands and the result is 1234.5. Unreadable text
  // gives 0 without an error, so a caller that must refuse letters has to check them before
  // converting.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12,5", 12.5}, {"3.25", 3.25}, {"", 0}, {"abc", 0}, {"1.234,5", 1234.5}, {"-2", -2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(conta::NumeroEdit(c.text), c.value) << c.text;
}

// Off, a flag keeps the off value the row holds: an unchanged save writes nothing new.
TEST(ArticoliRules, FlagsKeepTheirStoredOffValue) {
  // Switched on, the flag is written as TRUE whatever was stored. Switched off, a stored "FALSE"
  // stays "FALSE" and an empty value stays empty, but a stored "TRUE" becomes empty and not
  // "FALSE".
  struct Case {
    bool on;
    const char* stored;
    const char* written;
  } cases[] = {{true, "", "TRUE"},       {true, "FALSE", "TRUE"}, {false, "FALSE", "FALSE"},
               {false, "", ""},          {false, "TRUE", ""},     {true, "TRUE", "TRUE"}};
  for (const Case& c : cases)
    EXPECT_EQ(conta::FlagArticolo(c.on, c.stored), QString(c.written)) << c.on << " " << c.stored;
}

TEST(ArticoliRules, RealignQuestionNamesTheEffectAndTheArticle) {
  // The full text is compared, with its double blanks, line breaks and tabs, so a change in
  // spacing alone fails here.
  EXPECT_EQ(conta::DomandaAllinea(true, "CONCIME"),
            "VUOI MODIFICARE IL MAGAZZINO ANCHE NEI\r\nDOCUMENTI GIA' REGISTRATI COME ** MOVIMENTA MAGAZZINO **?  "
            "\r\n\r\n\tPer l'Articolo    \tCONCIME");
  EXPECT_TRUE(conta::DomandaAllinea(false, "X").contains("** NON MOVIMENTA MAGAZZINO **?  "));
}

TEST(ArticoliRules, GridColours) {
  using conta::ArtTinta;
  // Stands for a stock figure that is NULL, which the rule keeps apart from zero: "Giacenza" with
  // NULL is White, with 0.0 it is Lime.
  const QVariant null;
  struct Case {
    // The column title picks the rule. Current stock turns Red only below zero, so 0.0 is Lime and
    // -0.5 is Red, while opening stock is already Red at 0.0 and Lime at 1.0. "Descrizione" stays
    // White even when the text and both figures would colour another column.
    const char *titolo, *testo;
    QVariant giac, ini;
    ArtTinta t;
  } cases[] = {
      {"Magazzino", "SI", null, null, ArtTinta::Lime}, {"ATR", "NO", null, null, ArtTinta::Red},
      {"APP", "SI", null, null, ArtTinta::Lime},       {"Giacenza", "", 0.0, null, ArtTinta::Lime},
      {"Giacenza", "", -0.5, null, ArtTinta::Red},     {"Mag. al Costo", "", 3.0, null, ArtTinta::Lime},
      {"Giacenza", "", null, null, ArtTinta::White},   {"Mag. Ini.", "", null, 0.0, ArtTinta::Red},
      {"Mag. Ini.", "", null, 1.0, ArtTinta::Lime},    {"Descrizione", "SI", -1.0, 0.0, ArtTinta::White},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conta::TintaArticolo(c.titolo, c.testo, c.giac, c.ini), c.t) << c.titolo << " " << c.testo;
}

// Seeds three articles for each account and offers helpers to write movements, read stock and take
// snapshots of the ARTICOLI table.
class ArticoliTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    // Clears the table so that the three articles added below are the only ones of their account;
    // the record counts in the tests rely on it.
    Exec("DELETE FROM ARTICOLI");
    for (int acc : {100, 200}) {
      // The offset is 1000 for account 200, so its copy of article 2000 is 3000. The reserved
      // article takes ten times the offset and becomes 10903.
      const int o = off(acc);
      // Reserved hours line, a stocked article, one without warehouse.
      seed::Add(main(), seed::Article{.id = 903 + o * 10, .account = acc, .code = "ORE", .name = "ORE", .unit = "QTA",
          .more = {{"ALIQUOTA_IVA", 22}}});
      // Opening stock 10 at cost 2.5 is the base of the stock checks: with no movements the list
      // must show 10 pieces worth 25.
      seed::Add(main(), seed::Article{.id = 2000 + o, .account = acc, .code = "CONC", .name = "CONCIME", .unit = "KG",
          .more = {{"COSTO", 2.5}, {"ALIQUOTA_IVA", 4}, {"CATEGORIA", "CONCIMI"}, {"GIACENZA_INIZIALE", 10},
          {"ABILITA_MAGAZZINO", "TRUE"}}});
      // Has an opening stock of 10 as well but no ABILITA_MAGAZZINO, so a stock other than 0 for
      // it means that the warehouse flag was ignored.
      seed::Add(main(), seed::Article{.id = 2001 + o, .account = acc, .code = "SERV", .name = "SERVIZIO",
          .unit = "ORE", .more = {{"COSTO", 9}, {"ALIQUOTA_IVA", 22}, {"CATEGORIA", "SERVIZI"},
          {"GIACENZA_INIZIALE", 10}}});
    }
  }
  // Writes one document line under the given account. The AsAccount guard has to live until Write
  // has run, since the row itself is given no account here.
  void Line(int account, int art, const QString& tipo, const QString& azione, double qta) {
    testsupport::AsAccount as(account);
    documentrows::DocumentRow r{.tipoDoc = tipo, .numeroDocInterno = "X", .azione = azione};
    r.articolo = art;
    r.quantitaArt = qta;
    documentrows::Write(r);
  }
  // Records an app withdrawal of an article. By default both the document number and the deletion
  // date are NULL, which makes it an open withdrawal that lowers the stock; passing either one
  // takes it out of the count.
  void Prelievo(int account, int art, double qta, const QVariant& ndi = {}, const QVariant& eliminato = {}) {
    seed::Add(main(), seed::Event{.account = account, .work = 122, .quantity = qta,
        .deleted = eliminato.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : eliminato,
        .more = {{"ARTICOLO", art},
        {"NUMERO_DOC_INTERNO", ndi.isNull() ? QVariant(QMetaType::fromType<QString>()) : ndi}}});
  }
  // Stock and value of one article as the list gives them.
  std::pair<double, double> Stock(int id, const conta::ArtFilter& f = {}) {
    // ArticoliSQL returns the text and fills p with the values of the filters in use, so it has to
    // run before the loop that binds them. ACCOUNT is not among those values and is bound from the
    // session account.
    QVariantMap p;
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL(conta::ArticoliSQL(f, p));
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    for (auto it = p.begin(); it != p.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    // -999 marks an article the list does not hold, because of a filter or the account. It differs
    // from the 0 of an article that is listed without warehouse.
    if (!q.Locate("ID", id)) return {-999, -999};
    return {q.FieldByName("GIACENZA_ATTUALE").asFloat(), q.FieldByName("VALORE_MAG").asFloat()};
  }
  // The second connection is open on the same database, so it is closed before the base class
  // tears its own part down.
  void TearDown() override {
    other.reset();
    AccountingFixture::TearDown();
  }
  // Every article of the database as another user reads it, by id.
  QMap<int, QString> stored() {
    // Opened at the first call and kept for the rest of the test, so a test that runs statements
    // on `other` directly must have called this function before.
    if (!other) {
      other = std::make_unique<plat::DbConnection>("altro-pc-articoli");
      testsupport::ConnectLocal(*other, mainPath);
    }
    QSqlQuery q(other->db());
    EXPECT_TRUE(q.exec("SELECT ID, ACCOUNT, CODICE, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, CATEGORIA,"
                       " GIACENZA_INIZIALE, ABILITA_MAGAZZINO, NOTE, CODICE_FOR, DESCRIZIONE_FOR, ABILITA_ATR,"
                       " VEDI_SU_APP FROM ARTICOLI"));
    QMap<int, QString> out;
    while (q.next()) {
      QStringList line;
      // Column 0 is the id and becomes the key; columns 1 to 15 form the text. NULL is written as
      // "-", so a save that turns NULL into an empty string counts as a change.
      for (int i = 1; i < 16; ++i) line << (q.value(i).isNull() ? "-" : q.value(i).toString());
      out.insert(q.value(0).toInt(), line.join('|'));
    }
    return out;
  }
  std::unique_ptr<plat::DbConnection> other;
  // Finds a child widget by object name. It uses EXPECT because the ASSERT macros cannot return
  // from a function that gives back a value; the name is printed to tell which widget was not
  // found.
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

TEST_F(ArticoliTest, StockCountsLinesAndOpenWithdrawalsOfTheAccountOnly) {
  // For account 100 the sum is 10 + 5 - 3 - 2 = 10, worth 10 x 2.5 = 25. The line marked "NON
  // MOVIMENTA" and the one with an empty action add nothing, whatever their quantity.
  Line(100, 2000, "FATTURA FOR", "+ CARICO", 5);
  Line(100, 2000, "FATTURA", "- SCARICO", 3);
  Line(100, 2000, "DDT", "NON MOVIMENTA", 7);
  Line(100, 2000, "PROFORMA", "", 4);
  Prelievo(100, 2000, 2);
  // Another account's rows never reach this one, even naming the same article.
  Line(200, 2000, "FATTURA", "- SCARICO", 50);
  Prelievo(200, 2000, 40);
  EXPECT_EQ(Stock(2000), std::make_pair(10.0, 25.0));
  // A deleted withdrawal gives its 2 pieces back: 12 pieces, worth 30.
  Exec("UPDATE EVENTO SET DATA_ELIMINAZIONE = '2024-03-01' WHERE ACCOUNT = 100");
  EXPECT_EQ(Stock(2000), std::make_pair(12.0, 30.0));
  // The deletion is undone and a document number set instead. The stock stays at 12, because a
  // withdrawal already billed no longer counts as an open one.
  Exec("UPDATE EVENTO SET DATA_ELIMINAZIONE = NULL, NUMERO_DOC_INTERNO = '77' WHERE ACCOUNT = 100");
  EXPECT_EQ(Stock(2000), std::make_pair(12.0, 30.0));
  // Without warehouse: nothing, whatever the lines hold.
  Line(100, 2001, "FATTURA FOR", "+ CARICO", 5);
  EXPECT_EQ(Stock(2001), std::make_pair(0.0, 0.0));
  AccountUtente = 200;
  // Article 2000 belongs to account 100, so account 200 does not find it. Its own 3000 still has
  // the opening 10, untouched by the lines above that name article 2000.
  EXPECT_EQ(Stock(2000), std::make_pair(-999.0, -999.0));
  EXPECT_EQ(Stock(3000), std::make_pair(10.0, 25.0));
  AccountUtente = 100;
}

TEST_F(ArticoliTest, FiltersAreBoundValues) {
  // The stored name holds a single apostrophe. The filter "dell'or" must match it in the middle
  // and in another case, and the quote would end the SQL string early if the value were pasted
  // into the text.
  Exec("UPDATE ARTICOLI SET DESCRIZIONE = 'CONCIME DELL''ORTO' WHERE ID = 2000");
  conta::ArtFilter f;
  f.descrizione = "dell'or";
  EXPECT_EQ(Stock(2000, f).first, 10.0);
  EXPECT_EQ(Stock(2001, f).first, -999.0);
  // Starts again from an empty filter, so that each condition is tested alone and not together
  // with the one before.
  f = {};
  f.categoria = "SERVIZI";
  // 0 means listed without warehouse stock, so the article passed the filter; a filtered one would
  // give -999.
  EXPECT_EQ(Stock(2001, f).first, 0.0);
  EXPECT_EQ(Stock(2000, f).first, -999.0);
  f = {};
  f.conMagazzino = true;
  EXPECT_EQ(Stock(2001, f).first, -999.0);
  EXPECT_EQ(Stock(2000, f).first, 10.0);
}

TEST_F(ArticoliTest, SavingFindsTheArticleByCodeThenDescriptionInTheWholeAccount) {
  conta::ArticoloDati a;
  a.codice = "CONC";
  a.descrizione = "CONCIME NUOVO";
  a.um = "KG";
  a.iva = "04";
  a.prezzo = 3;
  // The code "CONC" finds article 2000, so the save updates it and returns its id. The rate typed
  // as "04" is stored as the number 4, and the note and flag left empty are stored as NULL.
  EXPECT_EQ(conta::SalvaArticolo(a), 2000);
  EXPECT_EQ(Value("SELECT DESCRIZIONE FROM ARTICOLI WHERE ID = 2000").toString(), "CONCIME NUOVO");
  EXPECT_EQ(Value("SELECT ALIQUOTA_IVA FROM ARTICOLI WHERE ID = 2000").toDouble(), 4.0);
  EXPECT_TRUE(Value("SELECT NOTE FROM ARTICOLI WHERE ID = 2000").isNull());
  EXPECT_TRUE(Value("SELECT ABILITA_ATR FROM ARTICOLI WHERE ID = 2000").isNull());
  // A new code with an existing description renames that article.
  a.codice = "CONC2";
  // No article has the code "CONC2", so the search goes on to the description, which the first
  // save set to "CONCIME NUOVO", and 2000 gets the new code.
  EXPECT_EQ(conta::SalvaArticolo(a), 2000);
  EXPECT_EQ(Value("SELECT CODICE FROM ARTICOLI WHERE ID = 2000").toString(), "CONC2");
  // Account 200's article with the same code stays apart.
  EXPECT_EQ(Value("SELECT CODICE FROM ARTICOLI WHERE ID = 3000").toString(), "CONC");
  // Neither code nor description exists now, so a row is added. The blanks around code and note
  // are trimmed before storing, and the new id lies above the reserved 903.
  a.codice = " NUOVO ";
  a.descrizione = "ALTRO";
  a.categoria = "";
  a.note = " nota ";
  const int id = conta::SalvaArticolo(a);
  EXPECT_GE(id, 999);
  EXPECT_EQ(Value("SELECT CODICE || '|' || NOTE || '|' || ACCOUNT FROM ARTICOLI WHERE ID = ?", {id}).toString(),
            "NUOVO|nota|100");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTICOLI WHERE ACCOUNT = 100").toInt(), 4);
}

TEST_F(ArticoliTest, RealignSetsTheEffectByDocumentType) {
  // The order carries meaning: the first four types load the warehouse, the next four unload it
  // and the last two do neither. The loops below pick the groups by index.
  const QStringList tipi{"FATTURA FOR", "DDT FOR", "NOTA CREDITO FOR", "CARICO MAG", "FATTURA",
                         "DDT",         "NOTA CREDITO", "SCARICO MAG", "PROFORMA", "ORDINE A FOR"};
  for (const QString& t : tipi) Line(100, 2000, t, "", 1);
  Line(200, 2000, "FATTURA", "", 1);
  conta::AllineaCaricoScarico(2000, true);
  // Each type is written once per account, so the query finds a single row. A NULL action is read
  // as an empty text.
  auto azione = [&](const QString& tipo, int acc = 100) {
    return Value("SELECT COALESCE(AZIONE, '') FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND TIPO_DOC = ?", {acc, tipo})
        .toString();
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(azione(tipi[i]), "+ CARICO") << tipi[i].toStdString();
  for (int i = 4; i < 8; ++i) EXPECT_EQ(azione(tipi[i]), "- SCARICO") << tipi[i].toStdString();
  EXPECT_EQ(azione("PROFORMA"), "");
  EXPECT_EQ(azione("ORDINE A FOR"), "");
  EXPECT_EQ(azione("FATTURA", 200), "");
  // Switching the warehouse off marks every type in the list, including the two that the first
  // call left empty, and still leaves account 200 alone.
  conta::AllineaCaricoScarico(2000, false);
  for (const QString& t : tipi) EXPECT_EQ(azione(t), "NON MOVIMENTA") << t.toStdString();
  EXPECT_EQ(azione("FATTURA", 200), "");
}

TEST_F(ArticoliTest, TabSavesWithMessagesAndCopiesVatBack) {
  ContaArticoli w;
  w.show();
  w.apertura();
  EXPECT_EQ(w.SQLArticoli.RecordCount(), 3);
  // Missing everything: one message, nothing written.
  C<QPushButton>(&w, "btNuovoArt")->click();
  EXPECT_FALSE(C<QGroupBox>(&w, "gbMagazzino")->isHidden());
  msgs.clear();
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(&w, "btInserisciArticolo")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTICOLI WHERE ACCOUNT = 100").toInt(), 3);
  EXPECT_EQ(msgs.texts(), QStringList{QString(conta::kInfoMancanti) +
                                      "- Codice ART Azienda\r\n- Descrizione ART Azienda\r\n- Aliquota IVA\r\n"
                                      "- Unità di Misura\r\n"});
  // With a category filter the other category's article is still found by code.
  auto* filtro = C<QComboBox>(&w, "cbCategoriaARTFiltro");
  filtro->setCurrentIndex(filtro->findText("SERVIZI"));
  w.filtraArt();
  EXPECT_EQ(w.SQLArticoli.RecordCount(), 1);
  // The list now shows services only, so CONC is not in it. The save has to look in the whole
  // account; searching the shown rows would add a second CONC, which the count further down would
  // reveal.
  C<QLineEdit>(&w, "eCodiceArt")->setText("CONC");
  C<QLineEdit>(&w, "eDescArt")->setText("CONCIME");
  auto* iva = C<QComboBox>(&w, "cbIva");
  iva->setCurrentIndex(iva->findText("04"));
  auto* um = C<QComboBox>(&w, "cbUM");
  um->setCurrentIndex(um->findText("KG"));
  C<QLineEdit>(&w, "ePrezzoArt")->setText("abc");
  C<QLineEdit>(&w, "eGiacenzaIniziale")->setText("7,5");
  // Letters in the price are refused by its label, nothing written.
  msgs.clear();
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(&w, "btInserisciArticolo")->click();
  EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Prezzo: "
                                                        "richiede un numero (è stato scritto «abc»)\r\n")});
  // The opening stock 7,5 was valid, but one wrong field stops the whole save.
  EXPECT_NE(Value("SELECT GIACENZA_INIZIALE FROM ARTICOLI WHERE ID = 2000").toDouble(), 7.5);
  // An empty price is accepted and stored as 0, unlike letters.
  C<QLineEdit>(&w, "ePrezzoArt")->clear();
  msgs.clear();
  C<QPushButton>(&w, "btInserisciArticolo")->click();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTICOLI WHERE ACCOUNT = 100 AND CODICE = 'CONC'").toInt(), 1);
  EXPECT_EQ(Value("SELECT PREZZO FROM ARTICOLI WHERE ID = 2000").toDouble(), 0.0);
  EXPECT_EQ(Value("SELECT GIACENZA_INIZIALE FROM ARTICOLI WHERE ID = 2000").toDouble(), 7.5);
  // Reset, then the article copied back selects "04".
  C<QToolButton>(&w, "imgResetART")->click();
  // Resetting also clears the category filter, so all three articles are listed again and can be
  // located.
  EXPECT_EQ(w.SQLArticoli.RecordCount(), 3);
  ASSERT_TRUE(w.SQLArticoli.Locate("ID", 2001));
  w.copiaArticolo();
  EXPECT_EQ(iva->currentText(), "22");
  EXPECT_TRUE(C<QGroupBox>(&w, "gbMagazzino")->isHidden());
  ASSERT_TRUE(w.SQLArticoli.Locate("ID", 2000));
  w.copiaArticolo();
  EXPECT_EQ(iva->currentText(), "04");
  EXPECT_EQ(um->currentText(), "KG");
  EXPECT_FALSE(C<QLineEdit>(&w, "eCodiceArt")->isReadOnly());
  // The code of the reserved hours article is locked in the form, while the ordinary article above
  // left the field editable.
  ASSERT_TRUE(w.SQLArticoli.Locate("ID", 903));
  w.copiaArticolo();
  EXPECT_TRUE(C<QLineEdit>(&w, "eCodiceArt")->isReadOnly());
}

// The list's cells are coloured by a rule that only sets colours: each
// cell with a text still paints it.
TEST_F(ArticoliTest, TheColouredListPaintsEveryText) {
  ContaArticoli w;
  w.resize(1200, 500);
  w.show();
  w.apertura();
  auto* grid = C<plat::DbGrid>(&w, "dbgArticoli");
  // An empty grid would have no text to paint and pass without proving anything.
  ASSERT_EQ(grid->model()->rowCount(), 3);
  grid->setCurrentIndex(grid->model()->index(1, 1));
  QStringList faults;
  // The whole tab is examined, but only faults of the article grid count in this test.
  for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w))
    if (f.widget == "dbgArticoli") faults << f.line();
  EXPECT_EQ(faults.join("\n").toStdString(), "");
}

TEST_F(ArticoliTest, DeletionAsksAndIsRefusedForUsedReservedAndChangedArticles) {
  ContaArticoli w;
  w.show();
  w.apertura();
  auto* nav = C<plat::DbNavigator>(&w, "dbNavArticoli");
  Prelievo(100, 2000, 1);
  // The cases below run statements on `other` before their own call to stored(), so the connection
  // has to exist already.
  stored();  // the other user's connection
  // The order matters: 2001 is refused twice before the last case removes it, and 2000 counts as
  // used because of the withdrawal above.
  const struct {
    const char* name;
    int id;
    plat::MsgButton answer;
    const char* otherUser;  // what another user stores once the list has read the article
    const char* message;
    bool deleted;
  } cases[] = {
      {"used", 2000, plat::mbYes, nullptr, "ID movimentato.\r\nEliminazione Impossibile.", false},
      {"reserved", 903, plat::mbYes, nullptr, "Record non Modificabile", false},
      {"answered no", 2001, plat::mbNo, nullptr, "Eliminare il record?", false},
      {"changed by another user", 2001, plat::mbYes, "UPDATE ARTICOLI SET NOTE = 'di altri' WHERE ID = 2001",
       "Cancellazione non eseguita: un altro utente ha cambiato questo record", false},
      {"deleted", 2001, plat::mbYes, nullptr, "Eliminare il record?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reads the list again, so the last case starts from the note stored by the case before it;
    // with the older copy its deletion would be refused as well.
    w.SQLArticoli.Refresh();
    ASSERT_TRUE(w.SQLArticoli.Locate("ID", c.id));
    if (c.otherUser) testsupport::Exec(*other, c.otherUser);
    // Taken after the other user's write, so the expected content includes that change and only
    // the deleted article is taken out.
    QMap<int, QString> want = stored();
    if (c.deleted) want.remove(c.id);
    msgs.clear();
    msgs.dialogAnswers = {c.answer};
    nav->BtnClick(plat::DbNavigator::nbDelete);
    EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(c.message))) << msgs.last().toStdString();
    EXPECT_EQ(stored(), want);
  }
  EXPECT_FALSE(w.SQLArticoli.Locate("ID", 2001));
  EXPECT_EQ(w.SQLArticoli.RecordCount(), 2);
}

// What a person types for the article the tab shows changes that article
// alone; once another user has stored a change to it, the save is refused.
TEST_F(ArticoliTest, SavingChangesTheArticleShownOnlyAndKeepsAnotherUsersChange) {
  ContaArticoli w;
  w.show();
  w.apertura();
  auto* prezzo = C<QLineEdit>(&w, "ePrezzoArt");
  auto* salva = C<QPushButton>(&w, "btInserisciArticolo");
  ASSERT_TRUE(w.SQLArticoli.Locate("ID", 2001));
  // The article is copied into the form only once. The second case therefore also proves that the
  // tab, after its own save, does not mistake that save for another user's change.
  w.copiaArticolo();
  const struct {
    const char* name;
    const char* prezzo;
    const char* otherUser;
    const char* message;  // empty: saved
  } cases[] = {
      {"typed", "12,5", nullptr, ""},
      {"typed again after its own save", "13", nullptr, ""},
      {"changed by another user", "14", "UPDATE ARTICOLI SET NOTE = 'di altri', PREZZO = 20 WHERE ID = 2001",
       "Modifica non salvata: un altro utente ha cambiato questo record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two snapshots are needed: `before` shows which articles a successful save changed, and
    // `after`, taken once the other user has written, is what a refused save must leave.
    const QMap<int, QString> before = stored();
    if (c.otherUser) testsupport::Exec(*other, c.otherUser);
    const QMap<int, QString> after = stored();
    msgs.clear();
    prezzo->setText(c.prezzo);
    salva->click();
    const QMap<int, QString> now = stored();
    if (c.message[0]) {
      EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(c.message))) << msgs.last().toStdString();
      EXPECT_EQ(now, after);
      continue;
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
    QStringList changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (before.value(it.key()) != it.value()) changed << QString::number(it.key());
    EXPECT_EQ(changed, QStringList{"2001"});
    EXPECT_EQ(now.size(), before.size());
    // The typed text is read with the Italian locale, so "12,5" is expected in the table as 12.5.
    EXPECT_DOUBLE_EQ(Value("SELECT PREZZO FROM ARTICOLI WHERE ID = 2001").toDouble(), QLocale(QLocale::Italian).toDouble(c.prezzo));
  }
  // The other user's note and price 20 survive; the 14 typed in the form never reached the table.
  EXPECT_EQ(Value("SELECT NOTE FROM ARTICOLI WHERE ID = 2001").toString(), "di altri");
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO FROM ARTICOLI WHERE ID = 2001").toDouble(), 20);
}

TEST_F(ArticoliTest, RealignAnsweredNoChangesNothing) {
  Line(100, 2000, "FATTURA", "", 1);
  ContaArticoli w;
  w.show();
  w.apertura();
  ASSERT_TRUE(w.SQLArticoli.Locate("ID", 2000));
  w.copiaArticolo();
  // The same button is pressed twice, first answered No and then Yes, so the empty action after
  // the first press is due to the answer. Article 2000 has a warehouse, so Yes turns the invoice
  // line into "- SCARICO".
  msgs.dialogAnswers = {plat::mbNo};
  C<QPushButton>(&w, "Button3")->click();
  EXPECT_EQ(Value("SELECT AZIONE FROM DOCUMENTI_GEST WHERE ACCOUNT = 100").toString(), "");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(&w, "Button3")->click();
  EXPECT_EQ(Value("SELECT AZIONE FROM DOCUMENTI_GEST WHERE ACCOUNT = 100").toString(), "- SCARICO");
  EXPECT_EQ(msgs.last(), "Modifica effettuata.");
}

}  // namespace
