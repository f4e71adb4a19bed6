// The register checks of limits and stock: recording rules, the pop-up text,
// the checks over two accounts and the window's check column and pop-up.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include "RegisterWindowQueries.h"
#include "CFP.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Info.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "QdcVerifica.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;

// Builds the limits row the rule tests start from. Only the product name varies, so the expected
// keys carry 20/05/2024 and the expected lines carry KG and 5.
QdcRigaLimiti rigaLimiti(const QString& prodotto = "POLTIGLIA BORDOLESE") {
  QdcRigaLimiti r;
  r.fitofarmaco = 5;
  r.nomeProdotto = prodotto;
  r.um = "KG";
  r.dataQdc = QDate(2024, 5, 20);
  return r;
}

// ---------------------------------------------------------------- rules

TEST(QdcVerificaRules, OnlyFailingResultsAreRecordedOnce) {
  // Either marker is enough to record an answer: "NON OK" in the text without a False, or a False
  // after the semicolon without "NON OK". An empty answer counts as nothing to report, not as a
  // failure.
  struct Case {
    const char* esito;
    bool registrato;
  };
  const Case cases[] = {{"       > BIO OK\r\n;True", false},
                        {"       > BIO NON OK\r\n;False", true},
                        {"       > NON OK\r\n         Comune", true},
                        {"qualcosa;False", true},
                        {"", false}};
  for (const Case& c : cases) {
    QStringList chiavi, info;
    QdcRegistraLimite(chiavi, info, rigaLimiti(), "101 - Prodotto BIO", c.esito);
    // The same row, check and answer go in a second time. A repeat must add neither a key nor an
    // entry, so the sizes stay at 1 instead of reaching 2.
    QdcRegistraLimite(chiavi, info, rigaLimiti(), "101 - Prodotto BIO", c.esito);
    EXPECT_EQ(chiavi.size(), c.registrato ? 1 : 0) << c.esito;
    EXPECT_EQ(info.size(), c.registrato ? 1 : 0) << c.esito;
  }
}

TEST(QdcVerificaRules, ThreeFailingChecksGiveOneKeyAndOneBlockWithThreeEntries) {
  QStringList chiavi, info;
  const QdcRigaLimiti r = rigaLimiti();
  QdcRegistraLimite(chiavi, info, r, "101 - Prodotto BIO", "       > BIO NON OK\r\n;False");
  QdcRegistraLimite(chiavi, info, r, "108 - Distanza da CORPI IDRICI", "       > NON OK\r\n        P1;False");
  QdcRegistraLimite(chiavi, info, r, "112 - SCADENZA Aut. / RITIRO Prodotto", "       > NON OK\r\n;|False");
  // The key is the register date with slashes, a bar and the first ten characters of the product
  // name. POLTIGLIA has nine letters, so the blank after it is the tenth and belongs to the key.
  // Three failures of one row on one day share this key.
  EXPECT_EQ(chiavi, QStringList{"20/05/2024|POLTIGLIA "});
  ASSERT_EQ(info.size(), 3);
  // An entry is a line of semicolon fields that opens with the date in dots and the shortened
  // name. The check's title and its raw answer follow, verdict included, so the answer's own line
  // breaks and semicolons end up inside the entry.
  EXPECT_EQ(info[0], "20.05.2024;POLTIGLIA ;KG;;;FITO;5;TUTTI;101 - Prodotto BIO\r\n       > BIO NON OK\r\n;False;\r\n");
  // The pop-up keeps each answer up to its semicolon and adds a line break and a blank line. An
  // answer that already ends with a break, like those of 101 and 112, therefore shows one more
  // empty line than 108, whose text stops at P1.
  const QdcPopup p = QdcTestoPopup(info, QDate(2024, 5, 20));
  EXPECT_FALSE(p.magazzino);
  EXPECT_EQ(p.testo,
            "Tipo     : FITO\r\nProdotto : POLTIGLIA \r\n\r\n"
            "101 - Prodotto BIO\r\n       > BIO NON OK\r\n\r\n\r\n"
            "108 - Distanza da CORPI IDRICI\r\n       > NON OK\r\n        P1\r\n\r\n"
            "112 - SCADENZA Aut. / RITIRO Prodotto\r\n       > NON OK\r\n\r\n\r\n");
  EXPECT_EQ(p.testo.count("Tipo     : "), 1);
  // Another day has nothing.
  EXPECT_TRUE(QdcTestoPopup(info, QDate(2024, 5, 21)).testo.isEmpty());
}

// Two products on one day have different keys, so neither is taken for a repeat of the other, and
// the heading comes again when the product changes.
TEST(QdcVerificaRules, TwoProductsOfADayEachGetTheirBlock) {
  QStringList chiavi, info;
  QdcRegistraLimite(chiavi, info, rigaLimiti("ZOLFO"), "101 - Prodotto BIO", "NON OK;False");
  QdcRegistraLimite(chiavi, info, rigaLimiti("RAME"), "101 - Prodotto BIO", "NON OK;False");
  const QString t = QdcTestoPopup(info, QDate(2024, 5, 20)).testo;
  EXPECT_EQ(t.count("Tipo     : FITO"), 2);
  EXPECT_TRUE(t.contains("Prodotto : ZOLFO\r\n"));
  EXPECT_TRUE(t.contains("Prodotto : RAME\r\n"));
}

TEST(QdcVerificaRules, FailingPartsOfAnswersWithAtSigns) {
  // The at sign separates the partial answers of one check. The part holding "NON OK" is returned
  // without the verdict after its semicolon. The word NON alone, as in "NON ha Limitazioni", does
  // not make a part fail, and with no failing part the result is empty.
  EXPECT_EQ(QdcParteNonOk("       > OK\r\n@       > NON OK\r\n  P1;False"), "       > NON OK\r\n  P1");
  EXPECT_EQ(QdcParteNonOk("       > OK\r\n         Il prodotto NON ha Limitazioni Fenologiche@;True"), "");
  struct Case {
    const char* esito;
    QStringList attesi;
  };
  // An ampersand opens the answer of each municipality. With ampersands the text is split, each
  // piece gets the "       > " lead and the tail from the semicolon on, here ";False@2", is
  // dropped. Without one the answer comes back whole, verdict included.
  const Case cases[] = {
      {"       > OK;True", {"       > OK;True"}},
      {"& SIENA (SI)       > OK& LUCCA (LU) NON OK\r\n         H400 | ;False@2",
       {"       >  SIENA (SI)       > OK", "       >  LUCCA (LU) NON OK\r\n         H400 | "}},
  };
  for (const Case& c : cases) EXPECT_EQ(QdcEsitiComune(c.esito), c.attesi) << c.esito;
}

TEST(QdcVerificaRules, StockIsTruncatedToOneDecimal) {
  struct Case {
    double v, atteso;
  };
  const Case cases[] = {{-0.05, 0.0}, {-0.15, -0.1}, {2.99, 2.9}, {0.3, 0.3}, {-1.0, -1.0}, {3.0, 3.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(QdcTronca1(c.v), c.atteso) << c.v;
  // The floating point comparison above treats -0.0 and 0.0 as equal, so the sign is checked on
  // the text: the result must print as "0,00", without a minus.
  EXPECT_EQ(ftos(QdcTronca1(-0.05)), "0,00");
}

TEST(QdcVerificaRules, StockLinesAndTheirPopUp) {
  QStringList chiavi, info;
  // A stock line keeps the whole product name, while its key is cut to ten characters like a
  // limits key, so both kinds of result can be matched to rows in the same way. The available
  // quantity is truncated before it is written: -0.15 becomes -0,10.
  QdcRegistraMagazzino(chiavi, info, QDate(2024, 5, 20), "POLTIGLIA BORDOLESE", "KG", 3, -0.15, "FITO", 5);
  EXPECT_EQ(chiavi, QStringList{"20/05/2024|POLTIGLIA "});
  EXPECT_EQ(info, QStringList{"20.05.2024;POLTIGLIA BORDOLESE;KG;3,00;-0,10;FITO;5;QTA;"});
  // Stock lines carry QTA in the eighth field where limits entries carry TUTTI. The result lists
  // of both checks have the same type, so the content has to tell which check filled them.
  EXPECT_TRUE(QdcRisultatiMagazzino(info));
  const QdcPopup p = QdcTestoPopup(info, QDate(2024, 5, 20));
  EXPECT_TRUE(p.magazzino);
  // The line holds POLTIGLIA BORDOLESE in full, so the cut to ten characters in this heading is
  // made while the pop-up text is built.
  EXPECT_EQ(p.testo, "Tipo     : FITO\r\nProdotto : POLTIGLIA \r\n\r\nQta Usata: KG 3,00\r\nQta Disp.: KG -0,10\r\n\r\n");
}

TEST(QdcVerificaRules, RowAnomalyByDayAndProductPart) {
  // A row is anomalous when a key has its day and the product part of that key is found among the
  // row's names. ZOLFO VENTILATO matches the shorter ZOLFO, and POLTIGLIA matches although the key
  // ends with a blank. The right product on another day does not match.
  const QStringList chiavi = {"20/05/2024|POLTIGLIA ", "21/05/2024|ZOLFO"};
  struct Case {
    QDate giorno;
    QString prodotti;
    bool anomala;
  };
  const Case cases[] = {{QDate(2024, 5, 20), "POLTIGLIA BORDOLESE", true},
                        {QDate(2024, 5, 20), "UREA,POLTIGLIA", true},  // grouped view: names cut and trimmed
                        {QDate(2024, 5, 20), "ZOLFO", false},
                        {QDate(2024, 5, 21), "ZOLFO VENTILATO", true},
                        {QDate(2024, 5, 22), "ZOLFO", false}};
  for (const Case& c : cases)
    EXPECT_EQ(QdcRigaAnomala(chiavi, c.giorno, c.prodotti), c.anomala) << c.prodotti.toStdString();
}

TEST(QdcVerificaRules, LimitsNeedCropAndCompany) {
  struct Case {
    QVariant azienda;
    QString coltura;
    QString atteso;
  };
  // An empty result means the check may run. Otherwise the missing items stand between these two
  // texts, crop before company. The period is left unset in these cases and the message does not
  // ask for it.
  const QString testa = "Ci sono alcune informazioni mancanti\r\n";
  const QString coda = "\r\nVerifica NON Possibile";
  const Case cases[] = {
      {1, "0003-VITE", ""},
      {1, "", testa + " - Coltura da Trattare" + coda},
      {QVariant(), "0003-VITE", testa + " - Azienda Dove è stato Fatto il Trattamento" + coda},
      {QVariant(), "", testa + " - Coltura da Trattare - Azienda Dove è stato Fatto il Trattamento" + coda},
  };
  for (const Case& c : cases) {
    QdcSelection s;
    s.azienda = c.azienda;
    s.coltura = c.coltura;
    EXPECT_EQ(QdcMancantiLimiti(s), c.atteso);
  }
}

// ---------------------------------------------------------------- database and window

class QdcVerificaTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    // The checks take no account as an argument, so the tests rely on this global to select
    // account 100.
    AccountUtente = 100;
    // A few days back, but inside the window's period (this year up to tomorrow) with the day before it.
    const QDate d = std::max(QDate::currentDate().addDays(-3), QDate(QDate::currentDate().year(), 1, 2));
    // In the first days of January the second date wins: on 1 January it gives 2 January, which is
    // still no later than tomorrow, and the day before it still lies in the same year.
    giorno = d;
    for (int acc : {100, 200}) {
      // Account 200 gets the same names under ids shifted by 50: company 51, crop 53, products 55
      // and 56, fertiliser 62. A query that forgets the account would pick up its rows.
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A" + QString::number(acc),
          .name = "AZIENDA " + QString::number(acc), .shortName = "AZ" + QString::number(acc),
          .more = {{"BIO", "TRUE"}}});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE"});
      // Not allowed in organic farming, authorisation expired: checks 101 and 112 fail.
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "POLTIGLIA BORDOLESE",
          .registration = 8123, .unit = "KG",
          .more = {{"GIACENZA_INIZIALE", 2.85}, {"SCADENZA_AUTORIZZAZIONE", QDate(2001, 1, 1)}}});
      seed::Add(main(), seed::Product{.id = 6 + o, .account = acc, .code = "2", .name = "ZOLFO VENTILATO",
          .registration = 9001, .unit = "KG", .more = {{"GIACENZA_INIZIALE", 2.95}, {"BIO_CONSENTITO", "TRUE"}}});
      // The opening stock is zero, so any use of the fertiliser gives a negative balance.
      seed::Add(main(), seed::Fertiliser{.id = 12 + o, .account = acc, .name = "CONCIME LIQUIDO", .unit = "LT",
          .more = {{"GIACENZA_INIZIALE", 0}}});
    }
    // One day gets three rows, each with its own product. Using 3 KG of each product against
    // opening stocks of 2.85 and 2.95 puts one shortfall above a tenth and the other below it.
    tratta(100, d, d, 5, {}, 3);
    tratta(100, d, d, 6, {}, 3);
    tratta(100, d, d, {}, 12, 1);
    // Account 200: same day, far more product used; never read by account 100's checks.
    tratta(200, d, d, 5, {}, 50);
  }
  // Adds one done treatment. Ids are given as account 100 knows them and shifted for account 200.
  // One of fito and ferti is left null, and the product name follows from that: null fito means
  // the fertiliser, 5 means POLTIGLIA, another id means ZOLFO. data is the real date, qdc the
  // register date.
  void tratta(int acc, const QDate& data, const QDate& qdc, const QVariant& fito, const QVariant& ferti, double qta) {
    const int o = acc == 100 ? 0 : 50;
    seed::AddDone(main(), acc, {{"DATA", data}, {"DATA_QDC", qdc}, {"AZIENDA_ID", 1 + o}, {"AZIENDA", "AZ"},
        {"AZIENDA_CHE_SCARICA", 1 + o}, {"TIPO_COLTURA", 3 + o},
        {"FITOFARMACO", fito.isNull() ? fito : QVariant(fito.toInt() + o)},
        {"FERTILIZZANTE", ferti.isNull() ? ferti : QVariant(ferti.toInt() + o)},
        {"NOME_PRODOTTO",
         fito.isNull() ? "CONCIME LIQUIDO" : (fito.toInt() == 5 ? "POLTIGLIA BORDOLESE" : "ZOLFO VENTILATO")},
        {"UM", "KG"}, {"QTA_TOT", qta}, {"SUPERFICIE", 1000}, {"LUOGHI_IDS", ""}, {"OPERATORI_IDS", ""},
        {"TP_T_RAGGRUPPAMENTO", "TR;1"}});
  }
  // The period reaches ten days either side of giorno, so a test can move a date by one day and
  // stay inside, or by twenty and fall outside. Without conAzienda the company stays a null
  // variant.
  QdcSelection selezione(bool conAzienda = true) {
    QdcSelection s;
    if (conAzienda) s.azienda = 1;
    // The crop is passed as the window's combo shows it, a four-digit id, a dash and the name. It
    // has to agree with the seeded crop 3.
    s.coltura = "0003-VITE";
    s.da = giorno.addDays(-10);
    s.a = giorno.addDays(10);
    return s;
  }
  // Widgets are looked up by object name, so renaming one in the window fails here with the old
  // name printed.
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void openRegister(TfrmMainQDC& w) {
    w.show();
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsTrattamenti"));
  }
  void choose(QComboBox* cb, const QString& start) {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(start)) {
        cb->setCurrentIndex(i);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so it is sent by
        // hand. It also goes out when the item was already current, which lets a test repeat a
        // choice as a new filter event.
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << start.toStdString();
  }
  QDate giorno;
};

TEST_F(QdcVerificaTest, LimitsRecordTheFailingChecksOfProductRowsOnly) {
  // The lists start with leftovers to show that a run which finds rows replaces the earlier
  // results instead of adding to them.
  QStringList chiavi{"vecchia"}, info{"vecchia"};
  EXPECT_EQ(QdcVerificaLimiti(selezione(), chiavi, info), 3);
  const QString key = giorno.toString("dd/MM/yyyy") + "|POLTIGLIA ";
  EXPECT_TRUE(chiavi.contains(key)) << chiavi.join(" ").toStdString();
  EXPECT_FALSE(chiavi.contains("vecchia"));
  // The fertiliser row is not checked.
  for (const QString& k : chiavi) EXPECT_FALSE(k.contains("CONCIME")) << k.toStdString();
  const QString testo = QdcTestoPopup(info, giorno).testo;
  EXPECT_TRUE(testo.contains("101 - Prodotto BIO\r\n       > BIO NON OK")) << testo.toStdString();
  EXPECT_TRUE(testo.contains("112 - SCADENZA Aut. / RITIRO Prodotto")) << testo.toStdString();
  EXPECT_EQ(testo.count("Prodotto : POLTIGLIA \r\n"), 1);
}

TEST_F(QdcVerificaTest, PhaseLimitsOnlyForACropWithStoredPhases) {
  // Usable until flowering: without stored phases the rule could not be judged.
  seed::Add(main(), seed::ProductRule{.id = 1, .registration = 8123, .cropType = 3, .more = {{"FINO_A_FASE", "FIORITURA"}}});
  // A fixed date is used because the phase has fixed days: 20 May lies between 15/05 and 15/06,
  // while giorno moves with the calendar. The period below is narrowed to May 2024 to select this
  // row.
  tratta(100, QDate(2024, 5, 20), QDate(2024, 5, 20), 5, {}, 1);
  QdcSelection s = selezione();
  s.da = QDate(2024, 5, 1);
  s.a = QDate(2024, 5, 31);
  QStringList chiavi, info;
  QdcVerificaLimiti(s, chiavi, info);
  EXPECT_FALSE(info.join("").contains("106 - ")) << info.join("").toStdString();
  seed::Add(main(), seed::Phase{.id = 1, .cropType = 3, .order = 1, .name = "FIORITURA", .from = "15/05", .to = "15/06"});
  // Only the stored phase is new since the first run, so the appearance of check 106 is due to it.
  // On 20 May flowering has begun, which already breaks a limit of use until FIORITURA.
  QdcVerificaLimiti(s, chiavi, info);
  const QString testo = QdcTestoPopup(info, QDate(2024, 5, 20)).testo;
  EXPECT_TRUE(testo.contains("106 - Limiti Fase FENOLOGICA\r\n       > NON OK")) << testo.toStdString();
}

TEST_F(QdcVerificaTest, StockPerDayAndProductTruncatedForTheCompany) {
  QStringList chiavi, info;
  // The result counts the day and product groups examined, not the anomalies: three are read and
  // two are recorded.
  EXPECT_EQ(QdcVerificaMagazzino(selezione(), true, chiavi, info), 3);
  // 2.85 - 3 = -0.15 -> -0.1: anomaly; 2.95 - 3 = -0.05 -> 0.0: none; the fertiliser is checked too.
  const QString d = dtos(giorno);
  // The fertiliser's line says LT although its treatment row was stored with KG, so the unit is
  // taken from the fertiliser's own record.
  EXPECT_EQ(info, (QStringList{d + ";POLTIGLIA BORDOLESE;KG;3,00;-0,10;FITO;5;QTA;",
                               d + ";CONCIME LIQUIDO;LT;1,00;-1,00;FERTI;12;QTA;"}));
  EXPECT_EQ(chiavi.size(), 2);
  // Without a company the whole account's stock: the same, account 200 never counted.
  EXPECT_EQ(QdcVerificaMagazzino(selezione(false), true, chiavi, info), 3);
  EXPECT_EQ(info.size(), 2);
}

TEST_F(QdcVerificaTest, StockPeriodOnTheRealDateInTheGroupedView) {
  // Register date outside the period, real date inside.
  Exec(main(), "UPDATE TRATTAMENTI SET DATA_QDC = ? WHERE ACCOUNT = 100", {giorno.addDays(20)});
  QStringList chiavi, info;
  QdcSelection s = selezione();
  s.dettaglio = true;
  // The detail view filters on the register date, now twenty days after giorno and so past the end
  // of the period, which stops at ten.
  EXPECT_EQ(QdcVerificaMagazzino(s, true, chiavi, info), 0);
  // The grouped view filters on the real date, the days stay the register's.
  s.dettaglio = false;
  EXPECT_EQ(QdcVerificaMagazzino(s, true, chiavi, info), 3);
  ASSERT_FALSE(info.isEmpty());
  EXPECT_TRUE(info[0].startsWith(dtos(giorno.addDays(20)))) << info[0].toStdString();
  // The flag chooses the date the results are filed under: true takes the register date, false the
  // real one. The rows selected are the same three.
  EXPECT_EQ(QdcVerificaMagazzino(s, false, chiavi, info), 3);
  EXPECT_TRUE(info[0].startsWith(dtos(giorno))) << info[0].toStdString();
}

TEST_F(QdcVerificaTest, StockWithoutRowsKeepsTheOldResults) {
  QStringList chiavi{"k"}, info{"i"};
  QdcSelection s = selezione();
  // The period now begins the day after the treatments. An empty selection returns 0 before the
  // lists are touched, unlike a run with rows, which clears them.
  s.da = giorno.addDays(1);
  EXPECT_EQ(QdcVerificaMagazzino(s, true, chiavi, info), 0);
  EXPECT_EQ(chiavi, QStringList{"k"});
  EXPECT_EQ(info, QStringList{"i"});
}

TEST_F(QdcVerificaTest, StockSelectionTakesTheExactPlace) {
  // Place 12 only: a row of place 112 is not taken for it.
  Exec(main(), "UPDATE TRATTAMENTI SET LUOGHI_IDS = '0112' WHERE ACCOUNT = 100");
  seed::Add(main(), seed::Place{.id = 12, .name = "L", .shortName = "L12"});
  QdcSelection s = selezione();
  s.luogo = "0012-L12";
  QStringList chiavi, info;
  EXPECT_EQ(QdcVerificaMagazzino(s, true, chiavi, info), 0);
  // The id before the dash decides: 0112 matches although no place 112 is seeded and the name is
  // made up. A plain search for 12 would also have found it inside 0112, which the first half
  // rules out.
  s.luogo = "0112-X";
  EXPECT_EQ(QdcVerificaMagazzino(s, true, chiavi, info), 3);
}

TEST_F(QdcVerificaTest, WindowLimitsMarkTheColumnAndThePopUpShowsTheDay) {
  TfrmMainQDC w;
  openRegister(w);
  QString caption;
  int width = 0;
  QString text;
  // The window hands its pop-up to this hook, so the test can read title, width and text without a
  // dialog waiting for input. The cast relies on the pop-up being a TfrmInfo.
  w.showInfo = [&](QDialog* d) {
    caption = d->windowTitle();
    width = d->width();
    text = static_cast<TfrmInfo*>(d)->reInfo->toPlainText();
  };
  // Without company and crop the check refuses.
  child<QPushButton>(w, "Button1")->click();
  EXPECT_EQ(msgs.texts(), QStringList{"Ci sono alcune informazioni mancanti\r\n - Coltura da Trattare - Azienda Dove è "
                                      "stato Fatto il Trattamento\r\nVerifica NON Possibile"});
  msgs.clear();
  child<plat::DbLookupCombo>(w, "cbFilterByAziendaTratt")->setKeyValue(1);
  choose(child<QComboBox>(w, "cbColturaTrat"), "0003");
  child<QPushButton>(w, "btFitoDETT")->click();  // detail view
  auto* det = child<plat::DbGrid>(w, "dbgTrattamenti");
  // The refused attempt above must not have switched the check column on.
  EXPECT_FALSE(w.fgVerificaQDCAttiva);
  child<QPushButton>(w, "Button1")->click();
  ASSERT_EQ(msgs.log.size(), 1);
  // The number is left open here, and the test compares only the words on either side of it.
  EXPECT_TRUE(msgs.last().startsWith("Riscontrate n. ")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().endsWith(" ANOMALIE nel controllo delle Limitazioni"));
  EXPECT_TRUE(w.fgVerificaQDCAttiva);
  EXPECT_FALSE(det->isColumnHidden(0));
  EXPECT_EQ(det->columnWidthOf(0), 30);
  // The column's icons: 0 on the failing product's row, 1 on the others.
  plat::DbQuery* q = det->dataSource();
  // Grid rows count from 0 and records from 1, hence r + 1. The record is moved so that the
  // product name can be read for the same row whose icon was just drawn.
  for (int r = 0; r < q->RecordCount(); ++r) {
    plat::GridCell cell = det->cellAt(r, 0);
    det->runDrawHook(cell);
    q->setRecNo(r + 1);
    const bool poltiglia = q->FieldByName("NOME_PRODOTTO").asString().startsWith("POLTIGLIA");
    EXPECT_EQ(cell.iconIndex, poltiglia ? 0 : 1) << q->FieldByName("NOME_PRODOTTO").asString().toStdString();
  }
  msgs.clear();
  // The loop leaves the last record current. All rows share giorno, so the pop-up of that day is
  // expected whichever product the record holds.
  w.QDCCellClick(0, det);
  EXPECT_EQ(caption, "LIMITAZIONI " + dtos(giorno));
  EXPECT_EQ(width, 640);
  // The text was built with carriage returns, but QTextEdit gives its plain text back with bare
  // line feeds, so the expected strings differ from those of the rule tests.
  EXPECT_TRUE(text.startsWith("Tipo     : FITO\nProdotto : POLTIGLIA \n")) << text.toStdString();
  EXPECT_TRUE(msgs.log.isEmpty());
  // A filter change hides the column; the pop-up still reads the results.
  choose(child<QComboBox>(w, "cbColturaTrat"), "0003");
  // The same crop was chosen again, so the event alone is enough to switch the column off, even
  // with an unchanged filter value.
  EXPECT_FALSE(w.fgVerificaQDCAttiva);
  EXPECT_TRUE(det->isColumnHidden(0));
  // "DATA REALE": a row whose real date differs finds nothing of its day.
  Exec(main(), "UPDATE TRATTAMENTI SET DATA = ? WHERE ACCOUNT = 100", {giorno.addDays(-1)});
  // The dates were changed by SQL behind the window's back, so the open query has to be read again
  // before the click can see them.
  q->Refresh();
  child<plat::ToggleSwitch>(w, "tsVerificaMag")->click();
  EXPECT_EQ(child<plat::ToggleSwitch>(w, "tsVerificaMag")->text(), "DATA REALE");
  // Emptied so that the title left by the earlier pop-up cannot be mistaken for a new one.
  caption.clear();
  w.QDCCellClick(1, det);
  EXPECT_TRUE(caption.isEmpty());
  EXPECT_EQ(msgs.texts(), QStringList{"Controlli TOTALI OK."});
}

TEST_F(QdcVerificaTest, WindowStockPopUp) {
  TfrmMainQDC w;
  openRegister(w);
  QString caption;
  int width = 0;
  QString text;
  w.showInfo = [&](QDialog* d) {
    caption = d->windowTitle();
    width = d->width();
    text = static_cast<TfrmInfo*>(d)->reInfo->toPlainText();
  };
  child<plat::DbLookupCombo>(w, "cbFilterByAziendaTratt")->setKeyValue(1);
  // No crop is chosen in this test: the stock check runs with the company alone, unlike the limits
  // check.
  child<QPushButton>(w, "btVerifica")->click();
  // The message counts recorded anomalies, 2, and not the three groups examined.
  EXPECT_EQ(msgs.texts(), QStringList{"Riscontrate n. 2 ANOMALIE nel controllo del Magazzino"});
  auto* sint = child<plat::DbGrid>(w, "dbgTrattaSINT");
  EXPECT_FALSE(sint->isColumnHidden(0));
  w.QDCCellClick(0, sint);
  EXPECT_EQ(caption, "MAGAZZINO " + dtos(giorno));
  // The stock pop-up is narrower than the 640 of the limits one, so the width also shows which
  // kind of result was recognised.
  EXPECT_EQ(width, 232);
  EXPECT_TRUE(text.contains("Qta Usata: KG 3,00\nQta Disp.: KG -0,10\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Tipo     : FERTI\nProdotto : CONCIME LI\n")) << text.toStdString();
  // A day without anomalies.
  msgs.clear();
  Exec(main(), "UPDATE TRATTAMENTI SET DATA_QDC = ? WHERE ACCOUNT = 100", {giorno.addDays(-1)});
  // The rows now lie a day earlier while the recorded results still belong to giorno. The check is
  // not run again, so the click finds nothing for the new day and shows the stock message instead
  // of a pop-up.
  w.SQLTrattaSINT.Refresh();
  caption.clear();
  w.QDCCellClick(0, sint);
  EXPECT_TRUE(caption.isEmpty());
  EXPECT_EQ(msgs.texts(), QStringList{"Controllo MAGAZZINO OK."});
}

TEST_F(QdcVerificaTest, WindowChecksWithoutRows) {
  TfrmMainQDC w;
  openRegister(w);
  child<plat::DbLookupCombo>(w, "cbFilterByAziendaTratt")->setKeyValue(1);
  choose(child<QComboBox>(w, "cbColturaTrat"), "0003");
  // The rows are removed after the filters are set, so company and crop are present and the limits
  // check gets past its refusal to the empty selection.
  Exec(main(), "DELETE FROM TRATTAMENTI WHERE ACCOUNT = 100");
  child<QPushButton>(w, "Button1")->click();
  child<QPushButton>(w, "btVerifica")->click();
  // The order follows the clicks, limits first and stock second, and each check has its own
  // wording for an empty selection.
  EXPECT_EQ(msgs.texts(), (QStringList{"Nessun Trattamento Selezionato", "Nessun record Trovato."}));
  EXPECT_FALSE(w.fgVerificaQDCAttiva);
}

TEST_F(QdcVerificaTest, WindowChecksThatFindNothingSaySo) {
  // Only the product allowed in organic farming, with stock left: both checks pass.
  Exec(main(), "DELETE FROM TRATTAMENTI WHERE ACCOUNT = 100 AND (FITOFARMACO = 5 OR FERTILIZZANTE IS NOT NULL)");
  // ZOLFO passes the stock check through truncation: 2.95 - 3 = -0.05, which counts as 0.0.
  TfrmMainQDC w;
  openRegister(w);
  child<plat::DbLookupCombo>(w, "cbFilterByAziendaTratt")->setKeyValue(1);
  choose(child<QComboBox>(w, "cbColturaTrat"), "0003");
  child<QPushButton>(w, "Button1")->click();
  EXPECT_FALSE(w.fgVerificaQDCAttiva);
  child<QPushButton>(w, "btVerifica")->click();
  EXPECT_EQ(msgs.texts(), (QStringList{"Tutti i controlli sono andati a buon Fine",
                                       "Nessuna anomalia riscontrata nel controllo del Magazzino"}));
}

TEST_F(QdcVerificaTest, PrintMenuPrintsTheFilterCompanysRegister) {
  const QString cwd = QDir::currentPath();
  // The current directory belongs to the whole process, so it is put back at the end or later
  // tests would inherit it. The expectations used here do not stop the test, so a failed one still
  // reaches that step.
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  TfrmMainQDC w;
  openRegister(w);
  w.pdfQDC = dir.filePath("qdc.pdf");
  QStringList voci;
  for (QAction* a : w.pmStampaTratta->actions()) voci << a->text();
  EXPECT_EQ(voci, (QStringList{"QUADERNO DI CAMPAGNA", "- Fitofarmaci", "- Fertilizzanti", "- Accumulo RAME",
                               "COSTO TRATTAMENTI", "- Dettaglio", "- Sintetico", "- Totali",
                               "- REALE (Scarichi Magazzino)"}));
  // No company: the box, no file.
  msgs.dialogAnswers << plat::mbOK;
  // The answer for the box is queued before this trigger. Without a company the print ends there,
  // and the missing file proves it.
  w.pmStampaTratta->findChild<QAction*>("miQDCFito")->trigger();
  EXPECT_FALSE(QFile::exists(w.pdfQDC));
  EXPECT_EQ(msgs.log.size(), 1);
  child<plat::DbLookupCombo>(w, "cbFilterByAziendaTratt")->setKeyValue(1);
  w.pmStampaTratta->findChild<QAction*>("miQDCFerti")->trigger();
  EXPECT_TRUE(QFile::exists(w.pdfQDC));
  // The count is still 1, so the second print raised no box of its own.
  EXPECT_EQ(msgs.log.size(), 1);
  // After one refused and one completed print, the register table holds a single row for the
  // account: the refused one left no trace.
  EXPECT_EQ(testsupport::Scalar(main(), "SELECT COUNT(*) FROM QDC WHERE ACCOUNT = 100").toInt(), 1);
  QDir::setCurrent(cwd);
}

}  // namespace
