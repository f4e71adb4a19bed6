// Work done for another farm: the priced summary of hours, treatment products
// and app withdrawals, the invoice made from it and the marks of the rows it
// bills, over two accounts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QRadioButton>
#include <QToolButton>

#include "AccountingFixture.h"
#include "ContaData.h"
#include "ContaLavorazioni.h"
#include "ContaToday.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "Installation.h"
#include "Mail_Form.h"
#include "MainContabilita.h"
#include "Seed.h"
#include "WorkSeed.h"
#include "SmtpSink.h"
#include "Storage.h"
#include "TerRules.h"
#include "TerStampe.h"
#include "Widgets.h"
#include "SeedTreatments.h"

namespace {

// Follows work done for another farm from the priced summary to the invoice, the printed lists and
// the mail, testing the text rules as plain functions and the rest on a seeded database. The
// fixture fixes the day in February 2024 and puts the work in January, with rows that must be left
// out: an absence, an hour without operator and an hour already billed. The summary query decides
// which rows count, and the invoice writes lines from them and marks those same rows with its
// number. A marked row leaves the summary until its document is deleted. The second fixture adds
// helpers that read the print query and the PDF text.
TEST(TerRules, HoursAndMonths) {
  // Seconds left over are dropped, not rounded: 59 gives "0:00". 25500 is 7 x 3600 + 300, hence
  // "7:05", with the minutes in two digits and the hours without a leading zero.
  struct Case {
    qint64 secs;
    const char* text;
  } cases[] = {{25500, "7:05"}, {0, "0:00"}, {3600, "1:00"}, {59, "0:00"}, {36000 + 540, "10:09"}};
  for (const Case& c : cases) EXPECT_EQ(conta::OreMinuti(c.secs), c.text) << c.secs;
  EXPECT_EQ(conta::AnnoMese(2024, 1), "GEN 2024");
  EXPECT_EQ(conta::AnnoMese(2023, 12), "DIC 2023");
}

TEST(TerRules, InvoiceLineOfEachKind) {
  // Work and products become one piece at the full amount under a reserved article: 903 for
  // labour, 900 for FIT, 901 for FER. Only ART keeps its own article and quantity, with the price
  // worked out as 20 / 4 = 5, and only ART unloads the warehouse. The place appears when `det` is
  // true, and the "~ " in front of product names is dropped.
  struct Case {
    const char *manMec, *desc;
    int idArt;
    double qta, imponibile;
    bool det;
    int articolo;
    double quantita, prezzo;
    const char *testo, *azione;
  } cases[] = {
      {"MAN", "POTATURA", 0, 0, 212.5, true, 903, 1, 212.5, "VIGNA  -->  potatura    GEN 2024", ""},
      {"GEN", "LAVORAZIONI PER VS/CONTO", 0, 0, 10, false, 903, 1, 10, "lavorazioni per vs/conto    GEN 2024", ""},
      {"FIT", "~ FITOFARMACI", 0, 0, 40, true, 900, 1, 40, "VIGNA  -->  FITOFARMACI    GEN 2024", ""},
      {"FER", "~ FERTILIZZANTI", 0, 0, 8, false, 901, 1, 8, "FERTILIZZANTI   GEN 2024", ""},
      {"ART", "CONCIME", 2000, 4, 20, true, 2000, 4, 5, "VIGNA  -->   CONCIME  GEN 2024", "- SCARICO"},
  };
  for (const Case& c : cases) {
    conta::RigaConteggio r;
    r.nomeLuogo = "VIGNA";
    r.descrizione = c.desc;
    r.manMec = c.manMec;
    r.annoMese = "GEN 2024";
    r.idArticolo = c.idArt;
    r.qtaArticolo = c.qta;
    r.imponibile = c.imponibile;
    const conta::LineaFattura l = conta::LineaDaRiga(r, c.det);
    EXPECT_EQ(l.articolo, c.articolo) << c.manMec;
    EXPECT_DOUBLE_EQ(l.quantita, c.quantita) << c.manMec;
    EXPECT_DOUBLE_EQ(l.prezzo, c.prezzo) << c.manMec;
    EXPECT_EQ(l.descrizione, c.testo) << c.manMec;
    EXPECT_EQ(l.azione, c.azione) << c.manMec;
  }
  // A name of 100 letters goes in, and the finished description is cut to 64 characters.
  conta::RigaConteggio lunga;
  lunga.manMec = "ART";
  lunga.descrizione = QString(100, 'X');
  lunga.qtaArticolo = 1;
  EXPECT_EQ(conta::LineaDaRiga(lunga, true).descrizione.size(), 64);
}

TEST(TerRules, MissingItems) {
  // True means present. The arguments are payment, issuing farm, farm worked at, farm to bill and
  // selection, and the messages come in that same order.
  EXPECT_EQ(conta::FatturaTerMancante(false, false, false, false, false),
            "- Pagamento\r\n- Azienda CHE EMETTE la FATTURA\r\n- Azienda DOVE si è LAVORATO\r\n"
            "- Azienda a CUI FATTURARE\r\n- Nessuna Selezione Valida\r\n");
  EXPECT_EQ(conta::FatturaTerMancante(true, true, true, true, true), "");
  EXPECT_EQ(conta::FatturaTerMancante(true, true, false, true, true), "- Azienda DOVE si è LAVORATO\r\n");
}

// Gives each account one set of January work for farm 1 done by farm 7, in ids shifted by 1000 for
// account 200.
class LavorazioniTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    // The tab takes its first period from this day, so it opens on February, where nothing was
    // done. Tests that need the rows must pick January themselves.
    FixContaToday(QDate(2024, 2, 10));
    Exec("DELETE FROM ARTICOLI");
    for (int acc : {100, 200}) {
      const int o = off(acc);
      seed::Add(main(), seed::Company{.id = 7 + o, .account = acc, .code = "AZ7", .name = "VALLE",
          .shortName = "VALLE", .kind = "PROPRIA"});
      seed::Add(main(), seed::Place{.id = 30 + o, .account = acc, .name = "VIGNA GRANDE", .shortName = "VIGNA"});
      seed::Add(main(), seed::Estate{.id = 31 + o, .account = acc, .code = "P1", .name = "P1", .company = 1 + o,
          .place = 30 + o});
      seed::Add(main(), seed::WorkType{.id = 40 + o, .account = acc, .code = "POT", .name = "POTATURA",
          .kind = "MANUALE", .tractor = "NO", .pricePerHour = 25, .more = {{"ALIVA", 22}}});
      // The absence kinds are the reserved types 950 to 952.
      if (acc == 100)
        seed::Add(main(), seed::WorkType{.id = 950, .account = 100, .code = "FER", .name = "FERIE",
            .kind = "GENERICA", .tractor = "NO", .pricePerHour = 25, .more = {{"ALIVA", 22}}});
      // The operator costs 30 an hour and the kind of work 25, so the amount shows which of the
      // two prices the summary used.
      seed::Add(main(), seed::Operator{.id = 50 + o, .account = acc, .company = 7 + o, .surname = "BIANCHI",
          .name = "LUCA", .kind = "DIPENDENTE", .more = {{"PREZZO_ORA", 30}}});
      // Writes one row of hours. Without `op` it goes to the seeded operator, and without `ndoc`
      // it is not billed yet. The place goes in as a code padded to four digits, 30 becoming
      // "0030".
      auto ore = [&](int id, int tipo, const char* tempo, const QDate& d, QVariant op = {}, QVariant ndoc = {}) {
        workseed::Hours(acc, {{"ID", id + o}, {"OPERATORE", op.isNull() ? 50 + o : op.toInt()}, {"DATA", d},
            {"ORE_GIORNO_TOT", QTime::fromString(tempo, "hh:mm:ss")}, {"AZIENDA_CHE_ESEGUE", 7 + o},
            {"AZIENDA", 1 + o}, {"TIPOLAVO", tipo}, {"LUOGHI_IDS", QString("%1").arg(30 + o, 4, 10, QChar('0'))},
            {"NDOC_INT_TER", ndoc}});
      };
      // These two rows are the billable hours: 3:30 + 3:35 = 7:05, which at 30 an hour makes
      // 212.5.
      ore(60, 40 + o, "03:30:00", {2024, 1, 10});
      ore(61, 40 + o, "03:35:00", {2024, 1, 11});
      // Type 950 is an absence, so these two hours must never be billed or printed.
      ore(62, 950, "02:00:00", {2024, 1, 12});
      ore(63, 40 + o, "01:00:00", {2024, 1, 13}, 999);  // operator deleted
      // Already billed under document 555; it appears only when invoiced work is asked for, and
      // its mark must survive later invoices.
      ore(64, 40 + o, "01:00:00", {2024, 1, 14}, {}, 555);
      seed::AddDone(main(), acc, {{"ID", 70 + o}, {"DATA", QDate(2024, 1, 15)}, {"AZIENDA_ID", 1 + o},
          {"AZIENDA_CHE_ESEGUE", 7 + o}, {"LUOGHI_IDS", QString("%1").arg(30 + o, 4, 10, QChar('0'))},
          {"FITO_FERTI", "FITO"}, {"PREZZO_TOTALE", 40}, {"ALIVA", 22}});
      // The app user belongs to farm 7, which ties the withdrawal below to the farm that did the
      // work.
      seed::Add(main(), seed::User{.id = 80 + o, .account = acc, .company = 7 + o, .more = {{"NOME_BREVE", "APP"}}});
      seed::Add(main(), seed::Article{.id = 2000 + o, .account = acc, .code = "CONC", .name = "CONCIME", .unit = "KG",
          .more = {{"PREZZO", 5}, {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "TRUE"}}});
      // One minute before midnight on the last day: the period has to include the whole of 31
      // January, or this withdrawal of 4 x 5 = 20 would be lost.
      seed::Add(main(), seed::Event{.id = 90 + o, .account = acc, .user = 80 + o, .place = 30 + o,
          .at = "2024-01-31 23:59:00", .work = 122, .quantity = 4, .more = {{"ARTICOLO", 2000 + o}}});
    }
  }
  void TearDown() override {
    // Removes the fixed day, which would otherwise stay in force for tests run after this one.
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  // The farm ids are those of account 100. Tests for account 200 have to replace them with 1007
  // and 1001, or they find nothing.
  conta::TerFilter Gennaio() {
    conta::TerFilter f;
    f.aziendaChe = 7;
    f.aziendaDove = 1;
    f.da = {2024, 1, 1};
    f.a = {2024, 1, 31};
    return f;
  }
  // Gives the summary rows in query order, so the order is tested too. ConteggioSQL fills p while
  // it builds the text, and must therefore run before the values are bound.
  QStringList Rows(const conta::TerFilter& f, const QStringList& fields) {
    QVariantMap p;
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL(conta::ConteggioSQL(f, p));
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    for (auto it = p.begin(); it != p.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList v;
      for (const QString& fl : fields) v << q.FieldByName(fl).asString();
      out << v.join("|");
    }
    return out;
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Setting the index from code does not emit `activated`, which Qt sends only for a choice made
  // by the user, so it is emitted by hand to set off what the tab does on a choice.
  static void Pick(QComboBox* cb, const QString& text) {
    cb->setCurrentIndex(cb->findText(text));
    emit cb->activated(cb->currentIndex());
  }
};

TEST_F(LavorazioniTest, SummaryPricesHoursProductsAndWithdrawals) {
  const QStringList cols{"NOME_LUOGO", "DESCRIZIONE", "MAN_MEC", "QTA", "PREZZO", "IMPORTO", "ANNO_MESE",
                         "QTA_ARTICOLO"};
  conta::TerFilter f = Gennaio();
  // Three rows remain of all the seeded work. Labour is 7:05 at 30 = 212.5; the absence, the hour
  // without operator and the billed hour are not in it.
  EXPECT_EQ(Rows(f, cols), (QStringList{"VIGNA|CONCIME|ART|4.00|5|20|GEN 2024|4",
                                        "VIGNA|POTATURA|MAN|7:05|30|212.5|GEN 2024|0",
                                        "VIGNA|~ FITOFARMACI|FIT|||40|GEN 2024|0"}));
  // With the price of the kind of work, 7:05 at 25 gives 177.083, rounded to 177.08. Without
  // products and articles this is the only row.
  f.prezzoOperatore = false;
  f.prodotti = false;
  f.articoli = false;
  EXPECT_EQ(Rows(f, cols), QStringList{"VIGNA|POTATURA|MAN|7:05|25|177.08|GEN 2024|0"});
  // Without detail the places and kinds of work merge into one general row, marked GEN instead of
  // MAN.
  f.dettagliata = false;
  EXPECT_EQ(Rows(f, {"NOME_LUOGO", "DESCRIZIONE", "MAN_MEC"}),
            QStringList{"TUTTI I LUOGHI   |LAVORAZIONI PER VS/CONTO|GEN"});
  // Discount on the rounded amount, tax rounded to cents.
  f = Gennaio();
  f.articoli = f.prodotti = false;
  // 10% of 212.5 is 21.25, leaving 191.25. The tax at 22% is 42.075, rounded to 42.08, and the
  // total of 233.33 is built from the rounded tax.
  f.sconto = 10;
  EXPECT_EQ(Rows(f, {"IMPORTO", "SCONTO_EURO", "IMPONIBILE", "IMPOSTA", "IMP_E_IVA"}),
            QStringList{"212.5|21.25|191.25|42.08|233.33"});
  // Already invoiced: the earlier invoice's hour only.
  f = Gennaio();
  // Only hour 64 carries a document number. The treatment and the withdrawal are still open, so
  // neither shows up here.
  f.stato = conta::TerStato::Fatturati;
  EXPECT_EQ(Rows(f, {"QTA"}), QStringList{"1:00"});
  // A place with a second estate of the same farm still counts its withdrawal once.
  seed::Add(main(), seed::Estate{.id = 32, .account = 100, .code = "P2", .name = "P2", .company = 1, .place = 30});
  f = Gennaio();
  f.prodotti = false;
  EXPECT_EQ(Rows(f, {"MAN_MEC", "QTA_ARTICOLO", "IMPORTO"}), (QStringList{"ART|4|20", "MAN|0|212.5"}));
  // Account 200 sees its own rows only.
  AccountUtente = 200;
  f = Gennaio();
  f.aziendaChe = 1007;
  f.aziendaDove = 1001;
  EXPECT_EQ(Rows(f, {"QTA"}).size(), 3);
  // Farm 7 belongs to account 100, so asking for it from account 200 finds nothing.
  f.aziendaChe = 7;
  EXPECT_TRUE(Rows(f, {"QTA"}).isEmpty());
  AccountUtente = 100;
}

TEST_F(LavorazioniTest, InvoiceWritesLinesMarksCountedRowsAndInstalments) {
  TfrmMainContabilita win;
  win.show();
  // Its lists are read when the tab comes forward.
  win.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(win.findChild<QWidget*>("tsCTerzi"));
  auto* w = win.findChild<ContaLavorazioni*>();
  ASSERT_NE(w, nullptr);
  // Nothing chosen: one message, nothing written.
  msgs.clear();
  msgs.dialogAnswers = {plat::mbOK};
  C<QToolButton>(w, "imgCreFattTER")->click();
  // The count is asserted before last() is read, so a click that says nothing or asks twice stops
  // the test here.
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Pagamento\r\n"));
  Pick(C<QComboBox>(w, "cbAnnoTER"), "2024");
  Pick(C<QComboBox>(w, "cbMeseTER"), "01- GENNAIO");
  Pick(C<QComboBox>(w, "cbAziendaCHETer"), "VALLE");
  Pick(C<QComboBox>(w, "cbAziendaDOVETer"), "COLLE");
  Pick(C<QComboBox>(w, "cbFatturareATER"), "ENOTECA ROSSI");
  Pick(C<QComboBox>(w, "cbPagamento"), "BB 30 60 90 FM");
  // No: nothing written.
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  C<QToolButton>(w, "imgCreFattTER")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST").toInt(), 0);
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  C<QToolButton>(w, "imgCreFattTER")->click();
  ASSERT_EQ(msgs.texts().size(), 1) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(msgs.last().startsWith("VUOI EMETTERE LA FATTURA ?"));
  const QString ndi = Value("SELECT FIRST 1 NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST WHERE ACCOUNT = 100").toString();
  // Each of the three lines repeats the totals of the document: 20 + 212.5 + 40 = 272.5, plus 22%
  // tax of 59.95, makes 332.45. With no discount given, percentage and amount are NULL and not 0.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ? AND"
                  " TIPO_DOC = 'FATTURA' AND CAUSALE = 904 AND UM = 'QTA' AND AZIENDA = 7 AND NUMERO_DOC = 1"
                  " AND TOTALE_IMPONIBILE_DOC = 272.5 AND TOTALE_DOCUMENTO = 332.45 AND PERC_SCONTO IS NULL"
                  " AND SCONTO_EURO IS NULL",
                  {ndi})
                .toInt(),
            3);
  // Labour is billed as one piece at the whole amount, and its action is empty because it moves no
  // stock.
  EXPECT_EQ(Value("SELECT QUANTITA_ART || '|' || PREZZO_ART || '|' || DESCRIZIONE_ART || '|' || COALESCE(AZIONE, '')"
                  " FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND ARTICOLO = 903")
                .toString(),
            "1.0000|212.5000|VIGNA  -->  potatura    GEN 2024|");
  // The article keeps its real quantity and unit price, and its line unloads the warehouse. The
  // withdrawal is marked as billed below, so the same 4 pieces do not count twice.
  EXPECT_EQ(Value("SELECT QUANTITA_ART || '|' || PREZZO_ART || '|' || AZIONE FROM DOCUMENTI_GEST"
                  " WHERE ACCOUNT = 100 AND ARTICOLO = 2000")
                .toString(),
            "4.0000|5.0000|- SCARICO");
  // Marks: exactly the rows counted.
  const int r = ndi.toInt();
  // The inner query sorts by id so that the joined text has a fixed order. Hours 60 and 61 carry
  // the new number, the absence 62 and hour 63 stay unmarked, and 64 keeps its older 555.
  EXPECT_EQ(Value("SELECT LIST(ID || ':' || COALESCE(NDOC_INT_TER, 0), ',') FROM (SELECT ID, NDOC_INT_TER FROM"
                  " ORE_OPERATORI WHERE ACCOUNT = 100 ORDER BY ID)")
                .toString(),
            QString("60:%1,61:%1,62:0,63:0,64:555").arg(r));
  EXPECT_EQ(Value("SELECT NDOC_INT_TER FROM TRATTAMENTI WHERE ID = 70").toInt(), r);
  EXPECT_EQ(Value("SELECT NUMERO_DOC_INTERNO FROM EVENTO WHERE ID = 90").toString(), ndi);
  EXPECT_EQ(Value("SELECT TP_IMPORTATO FROM EVENTO WHERE ID = 90").toString().size(), 16);
  EXPECT_GT(rate(ndi), 0);
  // The list is read again after the invoice; every row it showed is now billed, so it must be
  // empty.
  EXPECT_TRUE(w->SQLConteggio.IsEmpty());
  EXPECT_TRUE(C<QLabel>(w, "lbInfoTER")->text().startsWith("ULTIMO INSERIMENTO:  Emette VALLE"));
  // Account 200 untouched.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 200 AND NDOC_INT_TER = ?", {r}).toInt(), 0);
  EXPECT_TRUE(Value("SELECT NUMERO_DOC_INTERNO FROM EVENTO WHERE ID = 1090").isNull());
  // The documents tab, never shown, reads its list when it comes forward and
  // shows the invoice; once read, its list follows the next invoice at once.
  auto* pc = win.findChild<QTabWidget*>("PageControl1");
  auto* docs = win.findChild<plat::DbGrid*>("dbgDoc");
  EXPECT_FALSE(win.SQLDoc.Active());
  pc->setCurrentWidget(win.findChild<QWidget*>("tsDocumenti"));
  ASSERT_EQ(docs->model()->rowCount(), 1);
  EXPECT_TRUE(win.SQLDoc.Locate("NUMERO_DOC_INTERNO", ndi));
  pc->setCurrentWidget(win.findChild<QWidget*>("tsCTerzi"));
  // The next invoice of the doer in the year takes the next number.
  Exec("UPDATE ORE_OPERATORI SET NDOC_INT_TER = NULL WHERE ID = 63");
  // Hour 63 was left out for its missing operator. Given operator 50 it can be billed, which
  // leaves one row for a second invoice.
  Exec("UPDATE ORE_OPERATORI SET OPERATORE = 50 WHERE ID = 63");
  msgs.dialogAnswers = {plat::mbYes};
  C<QToolButton>(w, "imgCreFattTER")->click();
  EXPECT_EQ(Value("SELECT MAX(NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100").toInt(), 2);
  EXPECT_EQ(docs->model()->rowCount(), 2);
  // Deleting the first invoice brings its rows back.
  conta::EliminaDocumento(ndi);
  w->imgRefreshTERClick();
  EXPECT_EQ(w->SQLConteggio.RecordCount(), 3);
}

TEST_F(LavorazioniTest, ProductsLeftOutAreNeitherInvoicedNorMarked) {
  ContaLavorazioni w;
  w.show();
  w.apertura();
  Pick(C<QComboBox>(&w, "cbAnnoTER"), "2024");
  Pick(C<QComboBox>(&w, "cbMeseTER"), "01- GENNAIO");
  Pick(C<QComboBox>(&w, "cbAziendaCHETer"), "VALLE");
  Pick(C<QComboBox>(&w, "cbAziendaDOVETer"), "COLLE");
  Pick(C<QComboBox>(&w, "cbFatturareATER"), "ENOTECA ROSSI");
  Pick(C<QComboBox>(&w, "cbPagamento"), "BB 30 60 90 FM");
  // With both switches off only labour is left to bill, so one line is expected further down.
  C<plat::ToggleSwitch>(&w, "tsProdottiTER")->setOn(false);
  C<plat::ToggleSwitch>(&w, "tsArticoliTER")->setOn(false);
  C<QLineEdit>(&w, "eScontoPercTER")->setText("10");
  msgs.dialogAnswers = {plat::mbYes};
  C<QToolButton>(&w, "imgCreFattTER")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100").toInt(), 1);
  // The line carries the same figures as the discounted summary: discount 21.25, tax 42.08 and
  // total 233.33.
  EXPECT_EQ(Value("SELECT IMPOSTA_ART || '|' || IMPORTO_E_IMPOSTA_ART || '|' || PERC_SCONTO || '|' || SCONTO_EURO"
                  " FROM DOCUMENTI_GEST WHERE ACCOUNT = 100")
                .toString(),
            "42.0800|233.3300|10.0000|21.2500");
  // Products left out keep an empty mark and can still go into a later invoice; marking them would
  // lose them without their ever being billed.
  EXPECT_TRUE(Value("SELECT NDOC_INT_TER FROM TRATTAMENTI WHERE ID = 70").isNull());
  EXPECT_TRUE(Value("SELECT NUMERO_DOC_INTERNO FROM EVENTO WHERE ID = 90").isNull());
}

TEST_F(LavorazioniTest, AFailedMarkLeavesNoLineAndNoMark) {
  // The exception has to exist before the trigger that names it. From then on any update of EVENTO
  // fails, so the invoice breaks when it comes to mark the withdrawal.
  Exec("CREATE EXCEPTION E_I43_EVENTO 'evento bloccato'");
  Exec("CREATE TRIGGER T_I43_EVENTO FOR EVENTO BEFORE UPDATE AS BEGIN EXCEPTION E_I43_EVENTO; END");
  ContaLavorazioni w;
  w.show();
  w.apertura();
  Pick(C<QComboBox>(&w, "cbAnnoTER"), "2024");
  Pick(C<QComboBox>(&w, "cbMeseTER"), "01- GENNAIO");
  Pick(C<QComboBox>(&w, "cbAziendaCHETer"), "VALLE");
  Pick(C<QComboBox>(&w, "cbAziendaDOVETer"), "COLLE");
  Pick(C<QComboBox>(&w, "cbFatturareATER"), "ENOTECA ROSSI");
  Pick(C<QComboBox>(&w, "cbPagamento"), "BB 30 60 90 FM");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  C<QToolButton>(&w, "imgCreFattTER")->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  // Lines and marks stand or fall together: no document line remains, and the only marked hour is
  // 64 with its earlier 555.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND NDOC_INT_TER IS NOT NULL").toInt(), 1);
  EXPECT_TRUE(Value("SELECT NDOC_INT_TER FROM TRATTAMENTI WHERE ID = 70").isNull());
  // The list still offers all three rows, so the invoice can be tried again.
  EXPECT_EQ(w.SQLConteggio.RecordCount(), 3);
}

TEST_F(LavorazioniTest, CustomerFillsPaymentAndDiscount) {
  // Gives the customer a payment and a discount of its own; choosing it in the box must copy both
  // into the form.
  Exec("UPDATE ANACLIFOR SET PAGAMENTO = 5, PERC_SCONTO = 10 WHERE ID = 2");
  ContaLavorazioni w;
  w.show();
  w.apertura();
  Pick(C<QComboBox>(&w, "cbFatturareATER"), "ENOTECA ROSSI");
  EXPECT_EQ(C<QComboBox>(&w, "cbPagamento")->currentText(), "BB 30% Acconto  70% alla Consegna");
  EXPECT_EQ(C<QLineEdit>(&w, "eScontoPercTER")->text(), "10,00");
  EXPECT_FALSE(C<QWidget>(&w, "pnCreaFattura")->isHidden());
  // The field shows "10,00" in Italian notation, and the filter has to read it back as the number
  // 10.
  EXPECT_DOUBLE_EQ(w.filtro().sconto, 10);
  // Work already invoiced can be looked at but not billed a second time, so the button that
  // creates the invoice disappears.
  C<QRadioButton>(&w, "rbFatturatiTER")->click();
  EXPECT_TRUE(C<QToolButton>(&w, "imgCreFattTER")->isHidden());
}

TEST(TerStampe, TitleAndMailTexts) {
  const QDate da(2024, 5, 1), a(2024, 5, 31);
  // An empty farm name is written as "Tutte", separately for the farm that works and the one
  // worked at.
  struct Case {
    const char *che, *dove, *titolo;
  } cases[] = {
      {"", "", "Azienda CHE: Tutte    Azienda DOVE: Tutte    da Data 01/05/2024    a Data 31/05/2024"},
      {"VALLE", "", "Azienda CHE: VALLE    Azienda DOVE: Tutte    da Data 01/05/2024    a Data 31/05/2024"},
      {"", "COLLE", "Azienda CHE: Tutte    Azienda DOVE: COLLE    da Data 01/05/2024    a Data 31/05/2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(conta::TitoloOreTer(c.che, c.dove, da, a), c.titolo);
  // The first argument says whether a customer is chosen, the second whether there is any work.
  // True means present, as in the check for the invoice.
  EXPECT_EQ(conta::MailTerMancante(false, true), "- Devi scegliere a chi inviare la mail in FATTURARE A\r\n");
  EXPECT_EQ(conta::MailTerMancante(true, false), "- Nessun Lavoro Effettuato nel Periodo\r\n");
  EXPECT_EQ(conta::MailTerMancante(false, false),
            "- Devi scegliere a chi inviare la mail in FATTURARE A\r\n- Nessun Lavoro Effettuato nel Periodo\r\n");
  EXPECT_EQ(conta::MailTerMancante(true, true), "");
  // The account number is part of the file name, so two accounts do not write over each other's
  // PDF.
  EXPECT_EQ(conta::PdfRiepilogoLavori(100), "Tmp/(100) - Riepilogo Lavori.pdf");
  // The subject writes its dates with dots, whereas the title above uses slashes.
  EXPECT_EQ(conta::OggettoMailTer(da, a, "VALLE"),
            "Lavorazioni per Vs Conto  da Data 01.05.2024  a Data  31.05.2024  Fornitore VALLE");
}

class TerStampeTest : public LavorazioniTest {
 protected:
  // Reads a PDF with the external program pdftotext, which writes to standard output because of
  // the "-". Runs of blanks and line breaks shrink to one blank, so expected texts need single
  // blanks even where the title has four.
  static QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
  }
  // Runs the query behind the detailed print without printing, and gives each row as id and kind
  // of hours.
  QStringList OreIds(const conta::TerFilter& f) {
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    att::OpenPrintQuery(q, conta::OreTer(f, "x"));
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("ID").asString() + ":" + q.FieldByName("TIPO_ORE").asString();
    return out;
  }
  static QAction* Voce(QWidget* w, const char* name) {
    QAction* a = w->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  void ScegliGennaio(ContaLavorazioni& w) {
    Pick(C<QComboBox>(&w, "cbAnnoTER"), "2024");
    Pick(C<QComboBox>(&w, "cbMeseTER"), "01- GENNAIO");
  }
};

TEST_F(TerStampeTest, DetailedHoursListInvoicedAndNotNeverAbsences) {
  conta::TerFilter f = Gennaio();
  // 64 is already invoiced, 62 an absence, 63 has no operator any more.
  EXPECT_EQ(OreIds(f), (QStringList{"60:LAVORO", "61:LAVORO", "64:LAVORO"}));
  // Farm 0 means no restriction. The same three rows come back, since farm 7 did all the work;
  // farm 1, tried next, did none.
  f.aziendaChe = f.aziendaDove = 0;
  EXPECT_EQ(OreIds(f).size(), 3);
  f.aziendaChe = 1;
  EXPECT_TRUE(OreIds(f).isEmpty());
  f.aziendaChe = 0;
  // The first day moves to 11 January, so hour 60 of the 10th falls out.
  f.da = {2024, 1, 11};
  EXPECT_EQ(OreIds(f), (QStringList{"61:LAVORO", "64:LAVORO"}));
  AccountUtente = 200;
  // The filter still names the farms of account 100, which account 200 does not have. With its own
  // farms the same three hours appear, shifted by 1000.
  EXPECT_EQ(OreIds(Gennaio()), QStringList{});
  f = Gennaio();
  f.aziendaChe = 1007;
  f.aziendaDove = 1001;
  EXPECT_EQ(OreIds(f), (QStringList{"1060:LAVORO", "1061:LAVORO", "1064:LAVORO"}));
  AccountUtente = 100;

  const QString pdf = dir.filePath("ore_ter.pdf");
  f = Gennaio();
  f.aziendaChe = f.aziendaDove = 0;
  ASSERT_EQ(conta::StampaOreTer(f, conta::TitoloOreTer("", "", f.da, f.a), pdf), conta::EsitoStampa::Stampata);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("Azienda CHE: Tutte Azienda DOVE: Tutte da Data 01/01/2024 a Data 31/01/2024"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("BIANCHI")) << text.toStdString();
  EXPECT_TRUE(text.contains("14/01/2024")) << text.toStdString();
  // The 12th is the day of the absence, so its date must not be found anywhere in the print.
  EXPECT_FALSE(text.contains("12/01/2024")) << text.toStdString();
  EXPECT_FALSE(text.contains("CASSA INT")) << text.toStdString();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  // Printed by the report module's hours report, whose query holds the session account's rows only.
  for (int account : {100, 200}) {
    SCOPED_TRACE(account);
    AccountUtente = account;
    ASSERT_EQ(conta::StampaOreTer(f, conta::TitoloOreTer("", "", f.da, f.a), pdf), conta::EsitoStampa::Stampata);
    plat::DbQuery& q = MDBReport->Q("SQLOre");
    // The print read its rows forward; the query, opened now, shows which.
    EXPECT_EQ(MDBReport->report("ppOre").StreamedPipelines().value("dbpOre"), &q);
    EXPECT_FALSE(q.Active());
    // The query is still closed after the print, so it is opened here to read the rows it selects
    // with the values the print left in it.
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) rows << q.FieldByName("ACCOUNT").asString() + ":" + q.FieldByName("ID").asString();
    const int o = account == 100 ? 0 : 1000;
    EXPECT_EQ(rows, (QStringList{QString("%1:%2").arg(account).arg(60 + o), QString("%1:%2").arg(account).arg(61 + o),
                                 QString("%1:%2").arg(account).arg(64 + o)}));
    // Shows which layout the last print loaded.
    EXPECT_EQ(TemplateFilename, "OreEsteso.rtm");
  }
  AccountUtente = 100;
}

TEST_F(TerStampeTest, EmptyPeriodPrintsNothing) {
  ContaLavorazioni w;
  w.show();
  w.apertura();  // February: nothing done
  // Both menu entries are tried on the empty February, and each one has its own wording for
  // finding nothing.
  msgs.clear();
  Voce(&w, "miRiepilogoLavorazioni")->trigger();
  Voce(&w, "RiepilogoLavorazioniconDettaglioLavori1")->trigger();
  EXPECT_EQ(msgs.texts(), (QStringList{"Nessun Record Trovato", "Nessun record Rilevato"}));
}

TEST_F(TerStampeTest, SummaryPrintsTheCountedRows) {
  ContaLavorazioni w;
  w.show();
  w.apertura();
  ScegliGennaio(w);
  Pick(C<QComboBox>(&w, "cbAziendaCHETer"), "VALLE");
  Pick(C<QComboBox>(&w, "cbAziendaDOVETer"), "COLLE");
  // Pressed as a person finds it: by its Italian caption.
  QList<QToolButton*> aggiorna;
  for (QToolButton* b : w.findChildren<QToolButton*>())
    if (b->text() == "AGGIORNA") aggiorna << b;
  // Two buttons with the same caption would make the press below ambiguous.
  ASSERT_EQ(aggiorna.size(), 1);
  aggiorna.first()->click();
  const QString pdf = dir.filePath("riepilogo_ter.pdf");
  w.stampaRiepilogoLavoTER(pdf, "FALSE");
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("POTATURA")) << text.toStdString();
  EXPECT_TRUE(text.contains("CONCIME")) << text.toStdString();
  // The printed summary keeps the "~ " in front of the product name, which the invoice line drops.
  EXPECT_TRUE(text.contains("~ FITOFARMACI")) << text.toStdString();
  EXPECT_TRUE(text.contains("272,50")) << text.toStdString();  // 212.50 + 20 + 40
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(TerStampeTest, MailNeedsCustomerThenSendsThePdf) {
  // A local mail server that keeps what it receives, so the test can look at the message really
  // sent.
  testsupport::SmtpSink sink;
  // Puts the mail settings back when the test ends, also when a failed ASSERT leaves it early.
  // Without it later tests would go on using the address and port of this sink.
  struct Restore {
    InstallConfig saved = Installation();
    ~Restore() { Installation() = saved; }
  } restore;
  Installation().smtpHost = "127.0.0.1";
  Installation().smtpPort = sink.port();
  Installation().smtpSecurity = "NONE";
  Installation().mailFromAddress = "noreply@solvarta.example";
  Installation().smtpTimeout = 3;
  // The sender shown in the mail window must come from the farm that did the work, so farm 7 needs
  // an address.
  Exec("UPDATE AZIENDA SET EMAIL = 'ufficio@valle.it' WHERE ID = 7");
  ContaLavorazioni w;
  w.show();
  w.apertura();
  ScegliGennaio(w);
  Pick(C<QComboBox>(&w, "cbAziendaCHETer"), "VALLE");
  const QString pdf = QDir(prog).filePath("Tmp/(100) - Riepilogo Lavori.pdf");
  // Holds copies of the window's texts, because the checks run after the click has returned and
  // the window has been closed.
  struct Seen {
    bool opened = false;
    QString from, to, subject, body, attachment;
  } seen;
  // No customer: refused, no window, no file.
  msgs.clear();
  // No customer is chosen yet. The refusal has to come before the PDF is written, so the file must
  // not exist.
  C<QToolButton>(&w, "imgMailRO")->click();
  EXPECT_EQ(msgs.texts(),
            QStringList{"Invio Impossibile :\r\n\r\n- Devi scegliere a chi inviare la mail in FATTURARE A\r\n"});
  EXPECT_FALSE(QFile::exists(pdf));

  Pick(C<QComboBox>(&w, "cbFatturareATER"), "ENOTECA ROSSI");
  msgs.clear();
  // The click below does not return while the mail window is open. The timer is set first and
  // fires inside the window's own event loop, where it reads the fields, sends and closes.
  QTimer::singleShot(0, [&] {
    auto* m = qobject_cast<TfrmMAIL*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda and not the test; that is why `opened` is checked
    // again after the click.
    ASSERT_NE(m, nullptr);
    seen = {true, m->eMittente->text(), m->eDestinatario->text(), m->eOggetto->text(), m->reCorpo->toPlainText(),
            m->eAllegato->text()};
    // The PDF has to be on disk by the time the window opens, since the window names it as the
    // attachment.
    EXPECT_TRUE(QFile::exists(pdf));
    m->Button2->click();
    m->accept();
  });
  C<QToolButton>(&w, "imgMailRO")->click();
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.from, "ufficio@valle.it");
  EXPECT_EQ(seen.to, "ordini@rossi.it");
  EXPECT_EQ(seen.subject, "Lavorazioni per Vs Conto  da Data 01.01.2024  a Data  31.01.2024  Fornitore VALLE");
  EXPECT_TRUE(seen.body.startsWith("In allegato troverete il Riepilogo delle")) << seen.body.toStdString();
  EXPECT_TRUE(seen.body.endsWith("Cordiali Saluti")) << seen.body.toStdString();
  EXPECT_EQ(seen.attachment, pdf);
  EXPECT_TRUE(PdfText(pdf).contains("POTATURA"));
  EXPECT_EQ(msgs.texts(), QStringList{"Mail  Inviata con successo "});
  // One message arrived, so the window sent once; its recipient and attachment name are then read
  // from what the server received.
  ASSERT_EQ(sink.messages().size(), 1);
  EXPECT_TRUE(sink.messages()[0].rcpt.contains("ordini@rossi.it"));
  EXPECT_TRUE(sink.messages()[0].data.contains("Riepilogo Lavori.pdf"));
}

TEST_F(TerStampeTest, UnwritablePdfIsSaidAndNoMailOpens) {
  // A file where the folder should be: the PDF cannot be written.
  QFile blocco(QDir(prog).filePath("Tmp"));
  // Opening for writing creates the empty file, and closing it leaves a plain file under the name
  // of the folder.
  ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
  blocco.close();
  ContaLavorazioni w;
  w.show();
  w.apertura();
  ScegliGennaio(w);
  Pick(C<QComboBox>(&w, "cbFatturareATER"), "ENOTECA ROSSI");
  bool opened = false;
  // Fires again and again while events are processed. Should the mail window open after all, it is
  // noted and closed, so the test fails instead of waiting for a person.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* m = qobject_cast<TfrmMAIL*>(QApplication::activeModalWidget())) {
      opened = true;
      m->reject();
    }
  });
  guard.start(0);
  msgs.clear();
  C<QToolButton>(&w, "imgMailRO")->click();
  guard.stop();
  EXPECT_FALSE(opened);
  // The failure is told once, by the message about the PDF, with no second message about the mail.
  ASSERT_EQ(msgs.texts().size(), 1) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(msgs.last().startsWith("Impossibile scrivere il file PDF")) << msgs.last().toStdString();
}

}  // namespace
