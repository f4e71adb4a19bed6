// The article warehouse movements tab: the list of loads, unloads and open
// app withdrawals with its filters, the balance panel and the two prints,
// over two accounts.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include "AccountingFixture.h"
#include "ContaMagazzino.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "DocumentRows.h"
#include "MagArtData.h"
#include "MagArtRules.h"
#include "ContaToday.h"
#include "Report.h"
#include "Seed.h"
#include "Widgets.h"

namespace {

// The column title decides first: the type colours only "Tipo Documento", and a quantity colours
// its own column, green for a load of 2 and nothing for 0. QColor() is invalid and equals no real
// colour, so those rows check that none is chosen.
TEST(MagArtRules, GridColours) {
  struct Case {
    const char *titolo, *tipo;
    double carico, scarico;
    const char* colore;
    QColor expected;
  } cases[] = {
      {"Tipo Documento", "FATTURA", 0, 0, "", QColor(0, 128, 0)},
      {"Tipo Documento", "NOTA CREDITO FOR", 0, 0, "", QColor(0, 128, 0)},
      {"Tipo Documento", "FATTURA FOR", 0, 0, "", QColor(255, 0, 0)},
      {"Tipo Documento", "DA APP NON IMP", 0, 0, "", QColor(0, 255, 255)},
      {"Tipo Documento", "DDT", 0, 0, "", QColor(255, 255, 0)},
      {"Tipo Documento", "", 0, 0, "", QColor()},
      {"CARICO +", "", 2, 0, "", QColor(0, 255, 0)},
      {"CARICO +", "", 0, 0, "", QColor()},
      {"SCARICO -", "", 0, 1, "", QColor(255, 0, 0)},
      {"Azienda", "", 0, 0, "clWindowText", QColor()},
      {"Azienda", "", 0, 0, "", QColor()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conta::ColoreMagArt(c.titolo, c.tipo, c.carico, c.scarico, c.colore), c.expected)
        << c.titolo << " " << c.tipo;
  // Zero already counts as red; 0.01 is enough for green.
  EXPECT_EQ(conta::ColoreGiacenzaArt(0.01), QColor(0, 255, 0));
  EXPECT_EQ(conta::ColoreGiacenzaArt(0), QColor(255, 0, 0));
}

// Holds the same farms, users and articles in accounts 100 and 200, so a query that forgets the
// account returns extra rows or larger sums.
class MagazzinoArtTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    // The fixed day keeps the default period in 2024, where the movements lie. TearDown has to
    // release it, or later tests would inherit the date.
    FixContaToday(QDate(2024, 3, 15));
    Exec("DELETE FROM ARTICOLI");
    for (int acc : {100, 200}) {
      // off(acc) shifts the ids so that both accounts fit in the same tables. This is the second
      // farm, beside farm 1, which the lists show as COLLE.
      const int o = off(acc);
      seed::Add(main(), seed::Company{.id = 7 + o, .account = acc, .code = "AZ2", .name = "VALLE",
          .shortName = "VALLE", .kind = "PROPRIA"});
      // A withdrawal names no farm, only its user: user 20 stands for farm 1 and user 21 for farm
      // 7.
      seed::Add(main(), seed::User{.id = 20 + o, .account = acc, .company = 1 + o, .more = {{"NOME_BREVE", "APP1"}}});
      seed::Add(main(), seed::User{.id = 21 + o, .account = acc, .company = 7 + o, .more = {{"NOME_BREVE", "APP2"}}});
      seed::Add(main(), seed::Article{.id = 2000 + o, .account = acc, .code = "CONC", .name = "CONCIME", .unit = "KG",
          .more = {{"COSTO", 2}, {"GIACENZA_INIZIALE", 10}, {"ABILITA_MAGAZZINO", "TRUE"}}});
      seed::Add(main(), seed::Article{.id = 2002 + o, .account = acc, .code = "GASO", .name = "GASOLIO", .unit = "LT",
          .more = {{"COSTO", 1}, {"GIACENZA_INIZIALE", 100}, {"ABILITA_MAGAZZINO", "TRUE"}}});
      // Without ABILITA_MAGAZZINO, a load on this article must appear in neither the list nor the
      // prints.
      seed::Add(main(), seed::Article{.id = 2001 + o, .account = acc, .code = "SERV", .name = "SERVIZIO",
          .unit = "ORE"});
    }
  }
  void TearDown() override {
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  // Stores one document line under the given account. Callers pass the ids of account 100 and the
  // offset is added here, for farm, customer and article alike.
  void Line(int acc, int art, const QString& tipo, const QString& azione, double qta, const QDate& d,
            int azienda = 1, int cliFor = 2, const QString& ndi = "N1") {
    const int o = off(acc);
    // The account switch lasts as long as this object, so it must still be alive when Write runs.
    testsupport::AsAccount as(acc);
    documentrows::DocumentRow r{.anno = d.year(), .tipoDoc = tipo, .numeroDoc = 1, .numeroDocInterno = ndi, .dataDoc = d,
                           .azienda = azienda + o, .cliFor = cliFor + o, .azione = azione};
    r.articolo = art + o;
    r.um = "KG";
    r.quantitaArt = qta;
    documentrows::Write(r);
  }
  // A withdrawal is an event, not a document line. Its internal document number stays unset, and
  // that is what keeps it open.
  void Prelievo(int acc, int art, double qta, const QDateTime& t, int utente = 20) {
    const int o = off(acc);
    seed::Add(main(), seed::Event{.account = acc, .user = utente + o, .at = t, .work = 122, .quantity = qta,
        .more = {{"ARTICOLO", art + o}}});
  }
  // In February the list keeps the load of 5, the unload of 3 and both withdrawals. The other
  // lines each test one reason to be left out: no stock movement, article without warehouse,
  // deleted customer, a date after or before the month.
  void Movimenti() {
    for (int acc : {100, 200}) {
      Line(acc, 2000, "FATTURA FOR", "+ CARICO", 5, {2024, 2, 10});
      Line(acc, 2000, "FATTURA", "- SCARICO", 3, {2024, 2, 15});
      Line(acc, 2000, "DDT", "NON MOVIMENTA", 7, {2024, 2, 16});
      Line(acc, 2001, "FATTURA FOR", "+ CARICO", 4, {2024, 2, 16});
      Line(acc, 2000, "DDT", "- SCARICO", 1, {2024, 2, 17}, 1, 999);  // customer deleted
      Line(acc, 2000, "FATTURA FOR", "+ CARICO", 1, {2024, 3, 1});
      Line(acc, 2000, "FATTURA FOR", "+ CARICO", 6, {2024, 1, 20}, 7);
      // One minute before midnight on the last day: a period end compared as plain midnight would
      // lose this withdrawal.
      Prelievo(acc, 2000, 2, {{2024, 2, 29}, {23, 59}});
      Prelievo(acc, 2000, 0.5, {{2024, 2, 20}, {8, 0}}, 21);
    }
  }
  // Rows keep the query's own order, so a comparison also checks the sorting unless the caller
  // sorts first.
  QStringList Rows(plat::DbQuery& q, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < q.RecordCount(); ++r) {
      QStringList v;
      for (const QString& f : fields) v << q.valueAt(r, q.fieldIndex(f)).toString();
      out << v.join("|");
    }
    return out;
  }
  // The check is EXPECT because ASSERT returns without a value and does not compile in a function
  // that returns a pointer.
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // setCurrentIndex does not emit activated, which Qt keeps for user choices, so it is emitted by
  // hand to run the connected slots.
  static void Pick(QComboBox* cb, const QString& text) {
    cb->setCurrentIndex(cb->findText(text));
    emit cb->activated(cb->currentIndex());
  }
};

TEST_F(MagazzinoArtTest, ListsMovingLinesAndOpenWithdrawalsOfTheMonth) {
  Movimenti();
  ContaMagazzino w(nullptr);
  w.show();
  w.apertura("03- MARZO", "2024");
  Pick(C<QComboBox>(&w, "cbAnnoMag"), "2024");
  Pick(C<QComboBox>(&w, "cbMeseMag"), "02- FEBBRAIO");
  EXPECT_EQ(C<plat::DatePicker>(&w, "dtpDaDataMag")->date(), QDate(2024, 2, 1));
  EXPECT_EQ(C<plat::DatePicker>(&w, "dtpADataMag")->date(), QDate(2024, 2, 29));
  const QStringList cols{"TIPO_DOC", "DATA_DOC", "CARICO", "SCARICO", "NOME_AZ"};
  // The unload of 17 February is absent because its customer 999 does not exist; the balance panel
  // and the prints do count it.
  const QStringList all{"DA APP NON IMP|2024-02-20|0|0.5|VALLE", "DA APP NON IMP|2024-02-29|0|2|COLLE",
                        "FATTURA|2024-02-15|0|3|COLLE", "FATTURA FOR|2024-02-10|5|0|COLLE"};
  EXPECT_EQ(Rows(w.SQLMagazzino, cols), all);
  // Type and customer filters leave the withdrawals in.
  Pick(C<QComboBox>(&w, "cbTipoDocMag"), "FATTURA");
  EXPECT_EQ(Rows(w.SQLMagazzino, cols), (QStringList{all[0], all[1], all[2]}));
  Pick(C<QComboBox>(&w, "cbTipoDocMag"), "");
  Pick(C<QComboBox>(&w, "cbCliForMag"), "ENOTECA ROSSI");
  // Both document lines of the month have customer 2, so this choice removes nothing, and the
  // withdrawals, which have no customer, must survive it.
  EXPECT_EQ(Rows(w.SQLMagazzino, cols), all);
  // The farm filter takes the withdrawals of its users.
  Pick(C<QComboBox>(&w, "cbAziendaMag"), "VALLE");
  EXPECT_EQ(Rows(w.SQLMagazzino, cols), QStringList{all[0]});
  // A withdrawal taken over by an invoice leaves the list.
  C<QToolButton>(&w, "imgResetMag")->click();
  EXPECT_EQ(C<plat::DatePicker>(&w, "dtpDaDataMag")->date(), QDate(2024, 1, 1));
  // The four February rows plus the loads of 6 in January and 1 in March.
  EXPECT_EQ(w.SQLMagazzino.RecordCount(), 6);
  Exec("UPDATE EVENTO SET NUMERO_DOC_INTERNO = 'N9' WHERE ACCOUNT = 100 AND QUANTITA = 2");
  w.filtraMagazzino();
  EXPECT_EQ(w.SQLMagazzino.RecordCount(), 5);
  EXPECT_FALSE(C<QGroupBox>(&w, "gbRiepilogoArtMag")->isVisible());
}

TEST_F(MagazzinoArtTest, AWithdrawalOnAPlaceOfTwoEstatesIsListedOnceAndNotPrinted) {
  seed::Add(main(), seed::Place{.id = 30, .account = 100, .name = "VIGNA GRANDE", .shortName = "VIGNA"});
  // Two estates share the place, one for farm 1 and one for farm 7, so a plain join from event to
  // estates would list the withdrawal twice. The single row carries COLLE, the farm of user 20.
  for (int id : {31, 32})
    seed::Add(main(), seed::Estate{.id = id, .account = 100, .code = "P", .name = "P", .company = id == 31 ? 1 : 7,
        .place = 30});
  seed::Add(main(), seed::Event{.account = 100, .user = 20, .place = 30, .at = "2024-02-20 10:00:00", .work = 122,
      .quantity = 2, .more = {{"ARTICOLO", 2000}}});
  ContaMagazzino w(nullptr);
  w.show();
  w.apertura("", "");
  EXPECT_EQ(Rows(w.SQLMagazzino, {"TIPO_DOC", "SCARICO", "NOME_CLIFOR"}), QStringList{"DA APP NON IMP|2|COLLE"});
  // No document behind a withdrawal: the double click does nothing.
  ASSERT_TRUE(w.SQLMagazzino.Locate("TIPO_DOC", "DA APP NON IMP"));
  msgs.clear();
  w.dbgMagDblClick();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(MagazzinoArtTest, BalancePanelCountsEveryFarmsLinesAndThisFarmsWithdrawals) {
  Movimenti();
  AccountUtente = 100;
  // Farm 1 (COLLE): lines of every farm 5 + 1 + 6 loaded, 3 + 1 unloaded; its own user's 2 in February.
  const conta::SaldoArt s = conta::SaldoArticolo(2000, 1, {2024, 2, 1}, {2024, 2, 29});
  EXPECT_DOUBLE_EQ(s.carico, 12);
  EXPECT_DOUBLE_EQ(s.scarico, 4);
  EXPECT_DOUBLE_EQ(s.daApp, 2);
  ContaMagazzino w(nullptr);
  w.show();
  w.apertura("", "");
  // The panel follows the current row, so the cursor first goes to a CONCIME row of farm COLLE.
  ASSERT_TRUE(w.SQLMagazzino.Locate("TIPO_DOC", "FATTURA"));
  C<plat::ToggleSwitch>(&w, "tsVediDettaglioMag")->click();
  EXPECT_TRUE(C<QGroupBox>(&w, "gbRiepilogoArtMag")->isVisible());
  // The whole year: 10 + 12 - 4 - 2 = 16.
  EXPECT_EQ(C<QLineEdit>(&w, "eGiacenzaAttualeArtMag")->text(), "16,00");
  EXPECT_EQ(C<QLineEdit>(&w, "eDaAppNonImportati")->text(), "-2,00");
  EXPECT_EQ(C<QLineEdit>(&w, "eScaricoArtMag")->text(), "-4,00");
}

TEST_F(MagazzinoArtTest, PrintsGiveOpeningBalancesAndStock) {
  Movimenti();
  ContaMagazzino w(nullptr);
  QStringList printed;
  QTemporaryDir tmp;
  QString pdfText;
  // Replaces real printing: the report becomes a numbered PDF and pdftotext sends its text to
  // standard output. Without that program pdfText stays empty and the text checks fail.
  w.stampa = [&](plat::Report& r, const QString& name) {
    printed << name;
    const QString pdf = tmp.filePath(QString::number(printed.size()) + ".pdf");
    ASSERT_TRUE(r.PrintToPdf(pdf)) << r.LastError().toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished();
    pdfText = QString::fromUtf8(p.readAllStandardOutput());
  };
  w.show();
  w.apertura("", "");
  C<plat::DatePicker>(&w, "dtpDaDataMag")->setDate({2024, 2, 1});
  C<plat::DatePicker>(&w, "dtpADataMag")->setDate({2024, 2, 29});
  w.stampaMag(0);
  EXPECT_EQ(printed, QStringList{"MovimentazioneProdotti.rtm"});
  const QStringList cols{"PRODOTTO", "AZIONE", "QTA", "NOME_AZIENDA_CHE"};
  // Opening balance of CONCIME before February: the other farm's load of 6 in January.
  QStringList rows = Rows(w.SQLStampaProd, cols);
  rows.sort();
  // Unloads are negative here. Balance rows have no farm, and GASOLIO, with no movements at all,
  // still gets its opening stock of 100 and an earlier balance of 0.
  EXPECT_EQ(rows, (QStringList{"CONCIME|+ CARICO DOC.|5|COLLE", "CONCIME|+ GIACENZA INI|10|",
                               "CONCIME|+ MAGAZZINO INI|6|", "CONCIME|- DA APP NON IMP|-0.5|VALLE",
                               "CONCIME|- DA APP NON IMP|-2|COLLE", "CONCIME|- SCARICO|-1|COLLE",
                               "CONCIME|- SCARICO|-3|COLLE", "GASOLIO|+ GIACENZA INI|100|",
                               "GASOLIO|+ MAGAZZINO INI|0|"}));
  EXPECT_TRUE(pdfText.contains("CONCIME")) << pdfText.toStdString();
  EXPECT_TRUE(pdfText.contains("GASOLIO")) << pdfText.toStdString();
  // Stock at the last day: 10 + (6 + 5) - (3 + 1 + 2 + 0.5); the print does not join the customer.
  w.miStampaGiacenzeFitoClick();
  EXPECT_EQ(printed.last(), "GiacenzaProdotti.rtm");
  EXPECT_TRUE(pdfText.contains("TUTTE LE AZIENDE")) << pdfText.toStdString();
  EXPECT_TRUE(pdfText.contains("14,5")) << pdfText.toStdString();
  // Value is stock times cost: 14.5 x 2 = 29 and 100 x 1 = 100. March's load falls after the last
  // day and stays out of the 11.
  EXPECT_EQ(Rows(w.SQLGiacProd, {"DESCRIZIONE", "TOT_CARICO", "TOT_SCARICO", "GIACENZA_ATTUALE", "VALORE_MAGAZZINO"}),
            (QStringList{"CONCIME|11|6.5|14.5|29", "GASOLIO|0|0|100|100"}));
  // No article with warehouse: nothing to print.
  Exec("UPDATE ARTICOLI SET ABILITA_MAGAZZINO = NULL WHERE ACCOUNT = 100");
  msgs.clear();
  w.stampaMag(0);
  w.miStampaGiacenzeFitoClick();
  EXPECT_EQ(msgs.texts(), (QStringList{"Nessun Record Trovato.", "Nessun Record Trovato."}));
  // Still the two from before: with no rows, the message takes the place of the call to stampa.
  EXPECT_EQ(printed.size(), 2);
}

// The rows of both prints are checked above: the other account's lines would change every sum.
TEST_F(MagazzinoArtTest, BothPrintsAreTheReportModulesOverItsQueries) {
  Movimenti();
  ContaMagazzino w(nullptr);
  QList<plat::Report*> reports;
  w.stampa = [&](plat::Report& r, const QString&) { reports << &r; };
  w.show();
  w.apertura("", "");
  C<plat::DatePicker>(&w, "dtpDaDataMag")->setDate({2024, 1, 1});
  C<plat::DatePicker>(&w, "dtpADataMag")->setDate({2024, 12, 31});
  w.stampaMag(0);
  w.miStampaGiacenzeFitoClick();
  ASSERT_EQ(reports.size(), 2);
  const char* const cases[][3] = {{"ppStampaProd", "dbpStampaProd", "SQLStampaProd"},
                                  {"ppGiacProd", "dbpGiacProd", "SQLGiacProd"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i][0]);
    EXPECT_EQ(reports[i], &MDBReport->report(cases[i][0]));
    // Comparing addresses proves that the pipeline reads this very query object, not another one
    // with equal rows.
    EXPECT_EQ(reports[i]->Pipelines().value(cases[i][1]), &MDBReport->Q(cases[i][2]));
    EXPECT_GT(MDBReport->Q(cases[i][2]).RecordCount(), 0);
  }
  // The window must fill the module's own queries; with separate objects the report would not see
  // its rows.
  EXPECT_EQ(&w.SQLStampaProd, &MDBReport->Q("SQLStampaProd"));
  EXPECT_EQ(&w.SQLGiacProd, &MDBReport->Q("SQLGiacProd"));
}

}  // namespace
