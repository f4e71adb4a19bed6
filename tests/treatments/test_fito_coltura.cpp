// The product card: copy from the common list, saving the account's product
// and rules (and the common rule when allowed), re-costing after a saved
// price change, the common list's filters, the closing question, the label.
#include <gtest/gtest.h>

#include <QPushButton>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QSqlRecord>

#include "FitoColtura.h"
#include "RowCheck.h"
#include "LandQueries.h"
#include "RegistryEdit.h"
#include "TreatmentsFixture.h"
#include "WebFixture.h"

namespace {

using namespace treattest;

// Exercises the product card from opening to closing, with the rows it leaves in two databases:
// the account's own and the common list. SeedProducts fills both; card() opens a card in
// INSERIMENTO, where a product is copied from the common list, or in MODIFICA on product 880001. A
// test fills fields, saves, then checks the messages and the stored rows; Stored and Changed
// compare two readings of a table to show that nothing else moved. FitoLabel puts the same rows
// behind a stub web service. The date is read once so that the seeded expiry dates share one
// reference day.
const QDate kToday = QDate::currentDate();

// The common list and the account's rows the cards work on.
void SeedProducts(plat::DbConnection& main, plat::DbConnection& comuni) {
  using testsupport::Exec;
  // Crop type 51 of account 200 has the same name and common id as crop type 1, so a lookup that
  // ignores the account would find both.
  for (auto [id, acc, nome, common] : {std::tuple{1, 100, "VITE", 1169}, std::tuple{2, 100, "MELO", 1170},
                                       std::tuple{51, 200, "VITE", 1169}})
    seed::Add(main, seed::CropType{.id = id, .account = acc, .name = nome, .treatments = "TRUE", .common = common});
  for (auto [tc, nome] : {std::pair{1, "PERONOSPORA"}, std::pair{2, "TICCHIOLATURA"}})
    seed::Add(main, seed::Adversity{.cropType = tc, .name = nome});
  // FIORITURA is stored first although it starts later, 01/05 against 01/03, so the order by first
  // day can be told from the order of insertion.
  for (auto [nome, da] : {std::pair{"FIORITURA", "01/05"}, std::pair{"GERMOGLIAMENTO", "01/03"}})
    seed::Add(main, seed::Phase{.cropType = 1, .name = nome, .from = da});
  // 880002 gets the past date and counts as withdrawn; the other two stay valid for a year.
  const QDate later = kToday.addYears(1), past = kToday.addMonths(-1);
  // The common products list: another database, whose rows no account owns.
  for (auto [nreg, nome, scad, etichetta] :
       {std::tuple{880001, "RAMEPLUS", later, QVariant(4321)}, std::tuple{880002, "SCADUTO", past, QVariant()},
        std::tuple{880003, "OLIO DELL'ORTO", later, QVariant()}})
    Exec(comuni,
         "INSERT INTO FITOFARMACI (NUMERO_REGISTRAZIONE, DESCRIZIONE, PRODUTTORE, PRINCIPIO_ATTIVO, ATTIVITA,"
         " SCADENZA_AUTORIZZAZIONE, BIO_CONSENTITO, SQNPI_CONSENTITO, UM_FITO, ETICHETTA, APPROVATO_DA_CONSORZIO)"
         " VALUES (?, ?, 'PRODUTTORE SPA', 'RAME', 'FUNGICIDA', ?, 'TRUE', 'FALSE', 'KG', ?, '1037')",
         {nreg, nome, scad, etichetta});
  // The common list has a rule for 880001 on both crop types, alike except for the adversity. The
  // account gets only the rule for crop type 1 below, which leaves the second one to be added by a
  // test.
  for (int common : {1169, 1170})
    Exec(comuni,
         "INSERT INTO FITO_COLTURA (FITO_NREG, TIPO_COLTURA_ID_COMUNE, INTERVALLO_SICUREZZA, TEMPO_DI_RIENTRO,"
         " TEMPO_DI_COPERTURA, DOSE_HA_MIN, DOSE_HA_MAX, AVVERSITA, UM_FITO) VALUES (880001, ?, '21', 2, 7, 1, 2.5,"
         " ?, 'KG')",
         {common, common == 1170 ? "TICCHIOLATURA" : "PERONOSPORA"});
  // Both accounts own the product under the same registration number, at costs 10 and 3, so a save
  // reaching the wrong account shows at once.
  for (auto [id, acc, costo] : {std::tuple{10, 100, 10.0}, std::tuple{20, 200, 3.0}})
    seed::Add(main, seed::Product{.id = id, .account = acc, .code = "880001", .name = "RAMEPLUS", .registration = 880001,
        .unit = "KG", .cost = costo,
        .more = {{"ALIVA", 22}, {"PERC_RICARICO", 20}, {"GIACENZA_INIZIALE", 0}, {"ETICHETTA", 4321}}});
  // The account's maximum dose is 2 where the common rule has 2.5. The difference tells which of
  // the two rules filled a card or was written.
  seed::Add(main, seed::ProductRule{.registration = 880001, .cropType = 1,
      .more = {{"TIPO_COLTURA_ID_COMUNE", 1169}, {"INTERVALLO_SICUREZZA", "21"}, {"TEMPO_DI_RIENTRO", 2},
               {"TEMPO_DI_COPERTURA", 7}, {"DOSE_HA_MAX", 2}, {"QTA_MAX_ANNO_HA", 2}, {"AVVERSITA", "PERONOSPORA"},
               {"UM_FITO", "KG"}, {"FINO_A_FASE", "FIORITURA"}, {"DOPO_FASE", "GERMOGLIAMENTO"},
               {"FASE_DIVIETO", "VENDEMMIA"}}});
}

// Every stored value of a table, by row key and column, as another
// connection reads it.
QMap<QString, QVariant> Stored(plat::DbConnection& c, const QString& table) {
  QSqlQuery q(c.db());
  EXPECT_TRUE(q.exec("SELECT * FROM " + table + " ORDER BY ID"));
  QMap<QString, QVariant> out;
  const QSqlRecord r = q.record();
  const int id = r.indexOf("ID");
  while (q.next()) {
    // A key is the row's ID, a space and the column, such as "10 COSTO"; the expected lists in the
    // tests use the same form.
    for (int i = 0; i < r.count(); ++i) out.insert(q.value(id).toString() + " " + r.fieldName(i), q.value(i));
  }
  return out;
}

// Keys typed into an edit over its whole text, then leaving it.
void Type(QLineEdit* e, const QString& text) {
  // With the whole text selected, the first key replaces it and the others append.
  e->selectAll();
  for (const QChar ch : text) {
    // Whatever is not a digit goes out as the comma key with its own text, so this helper suits
    // figures.
    QKeyEvent key(QEvent::KeyPress, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_Comma, Qt::NoModifier,
                  QString(ch));
    QApplication::sendEvent(e, &key);
  }
  emit e->editingFinished();
}

// Which values differ between two readings of a table.
QStringList Changed(const QMap<QString, QVariant>& before, const QMap<QString, QVariant>& after) {
  QStringList out;
  // The first loop finds values that are new or different, the second those that have gone, so
  // added and deleted rows show up as well as edits.
  for (auto it = after.cbegin(); it != after.cend(); ++it)
    if (!before.contains(it.key()) || before.value(it.key()) != it.value()) out << it.key();
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (!after.contains(it.key())) out << it.key();
  return out;
}

class FitoCard : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    SeedProducts(main(), comuni());
  }
  std::unique_ptr<TfrmFitoColtura> card(const QString& stato, int crop) {
    auto f = std::make_unique<TfrmFitoColtura>();
    f->frmSTATO = stato;
    // In MODIFICA the card finds its product and rule by these values, so they are set before
    // show.
    if (stato == "MODIFICA") {
      f->FitoNReg = 880001;
      f->colturaID = crop;
      // The pair must match SeedProducts: crop type 1 goes with common id 1169, the other with
      // 1170.
      f->ColturaComuneID = crop == 1 ? 1169 : 1170;
    }
    f->show();
    // In INSERIMENTO the crop is chosen once the card is up, and the handler is called directly
    // because the selection is made from code. A crop of 0 matches no item and leaves the box
    // without a choice.
    if (stato == "INSERIMENTO") {
      reg::SelectItemById(f->cbTipoColtura, crop);
      f->cbTipoColturaSelect(f->cbTipoColtura->currentIndex());
    }
    return f;
  }
  QStringList commonList(TfrmFitoColtura& f) {
    QStringList names;
    // Walks the card's own query and leaves it at the end, so a test must call Locate again before
    // it relies on the current product. The lower bound keeps to the numbers that SeedProducts
    // adds.
    for (f.SQLFitoMinistero.First(); !f.SQLFitoMinistero.Eof(); f.SQLFitoMinistero.Next())
      if (f.SQLFitoMinistero.FieldByName("NUMERO_REGISTRAZIONE").asInteger() >= 880001)
        names << f.SQLFitoMinistero.FieldByName("DESCRIZIONE").asString();
    return names;
  }
  void allowCommonRules(const QString& flag) {
    // The right to change the common list is read from the accounts database, a separate file that
    // is connected here. The tests call this before they open a card.
    testsupport::ConnectLocal(data->FDConnACCOUNTDB, testsupport::CopyTemplate(dir, "accounts.fdb"));
    Exec(data->FDConnACCOUNTDB, "INSERT INTO ACCOUNT (ID, COD_ACCOUNT, ABILITATO_MODNET) VALUES (1, 100, ?)", {flag});
  }
  void close(TfrmFitoColtura& f) {
    // A card held open by a question would fail here instead of passing unnoticed.
    f.Cancel();
    EXPECT_FALSE(f.isVisible());
  }
};

TEST_F(FitoCard, AProductOfAnotherCropAsksThenAddsOnlyASecondRule) {
  auto f = card("INSERIMENTO", 2);
  EXPECT_TRUE(f->gbFitoMinistero->isVisible());
  ASSERT_TRUE(f->SQLFitoMinistero.Locate("NUMERO_REGISTRAZIONE", 880001));
  const QString start = QString::fromUtf8("Il Prodotto RAMEPLUS\r\nè già stato inserito per le seguenti COLTURE");
  // "No" to the question must leave the fields empty; "Yes" further down copies the product.
  msgs.dialogAnswers = {plat::mbNo};
  f->btCopiaClick();
  ASSERT_TRUE(msgs.last().startsWith(start)) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("\r\nVITE\r\n"));
  EXPECT_TRUE(f->eNReg->text().isEmpty());
  msgs.dialogAnswers = {plat::mbYes};
  f->btCopiaClick();
  EXPECT_EQ(f->eNReg->text(), "880001");
  // 2.5 comes from the common rule of crop type 2, not from the account's rule for VITE, which
  // says 2.
  EXPECT_EQ(f->eDoseMax->text(), "2,5");
  EXPECT_EQ(f->cbAvversita->currentText(), "TICCHIOLATURA");
  EXPECT_EQ(f->lbInsMod->text(), "Modificato Fito");
  f->eCosto->setText("11");
  EXPECT_TRUE(f->btInsModClick());
  EXPECT_EQ(msgs.last(), "INSERITO FITO.");
  // The product stays a single row and is updated; only the rule for the second crop type is
  // added.
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 880001"), 1);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND FITO_NREG = 880001"), 2);
  // The yearly maximum was not typed: it takes the value of the maximum dose.
  EXPECT_DOUBLE_EQ(Value("SELECT QTA_MAX_ANNO_HA FROM FITO_COLTURA WHERE ACCOUNT = 100 AND TIPO_COLTURA = 2").toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(Value("SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE ACCOUNT = 100 AND TIPO_COLTURA = 2").toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FITOFARMACI WHERE ID = 10").toDouble(), 11);
  // Account 200's product with the same number is not touched.
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FITOFARMACI WHERE ID = 20").toDouble(), 3);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 200"), 0);
  close(*f);
}

TEST_F(FitoCard, ANewProductIsInsertedWithTheCommonData) {
  auto f = card("INSERIMENTO", 1);
  ASSERT_TRUE(f->SQLFitoMinistero.Locate("NUMERO_REGISTRAZIONE", 880003));
  f->btCopiaClick();
  // The common list has no rule for 880003, so copying brings the product's data but no doses or
  // times. The fields the save insists on are filled by hand from here on.
  f->eDoseMax->setText("3");
  for (QLineEdit* e : {f->eRientro, f->eCopertura, f->eCarenza}) e->setText("1");
  f->cbUM->setCurrentIndex(f->cbUM->findText("LT"));
  f->cbAvversita->setCurrentIndex(0);
  EXPECT_TRUE(f->btInsModClick());
  // The bio flag and the consortium come from the common list without being typed, while the unit
  // is the LT chosen on the card and not the common KG.
  EXPECT_EQ(Count("FITOFARMACI", "ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 880003 AND BIO_CONSENTITO = 'TRUE'"
                                 " AND APPROVATO_DA_CONSORZIO = '1037' AND UM_FITO = 'LT'"),
            1);
  EXPECT_EQ(Count("FITOFARMACI", "NUMERO_REGISTRAZIONE = 880003"), 1);
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND FITO_NREG = 880003 AND TIPO_COLTURA = 1"), 1);
  close(*f);
}

TEST_F(FitoCard, MissingFieldsStopTheSave) {
  auto f = card("INSERIMENTO", 2);
  msgs.dialogAnswers = {plat::mbOK};
  // No product was copied, so all the required fields are empty and the message names them in a
  // fixed order.
  EXPECT_FALSE(f->btInsModClick());
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n"
                                           "- Numero registrazione\r\n- Descrizione\r\n- Avversità\r\n"
                                           "- Tempo di Rientro\r\n- Tempo di Copertura\r\n- Tempo di Sicurezza\r\n"
                                           "- Dose Massima HA\r\n- Unità di misura"));
  // Just the seeded rows: products 10 and 20 and the one rule.
  EXPECT_EQ(Count("FITOFARMACI"), 2);
  EXPECT_EQ(Count("FITO_COLTURA"), 1);
  close(*f);
}

TEST_F(FitoCard, TheCommonRuleIsWrittenOnlyWhenAllowedAndItsTrailGrowsOnce) {
  allowCommonRules("FALSE");
  // FALSE has to run first, because it expects the common rule still at 2.5 with no trail, which
  // no longer holds after the pass with TRUE.
  for (const QString flag : {"FALSE", "TRUE"}) {
    Exec(data->FDConnACCOUNTDB, "UPDATE ACCOUNT SET ABILITATO_MODNET = ? WHERE COD_ACCOUNT = 100", {flag});
    auto f = card("MODIFICA", 1);
    f->eDoseMax->setText("4");
    // The trail carries the day of the save, which may be past midnight by now.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(f->btInsModClick());
    EXPECT_EQ(msgs.last(), "MODIFICATO FITO.");
    // The second save comes right after the first to show that the trail does not get a second
    // entry; the comparison below is with the whole text, not its start.
    EXPECT_TRUE(f->btInsModClick());
    const QDate after = QDate::currentDate();
    const QVariant trail = Scalar(comuni(), "SELECT CHI_AGGIORNA FROM FITO_COLTURA WHERE FITO_NREG = 880001"
                                            " AND TIPO_COLTURA_ID_COMUNE = 1169");
    const double dose = Scalar(comuni(), "SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE FITO_NREG = 880001"
                                         " AND TIPO_COLTURA_ID_COMUNE = 1169").toDouble();
    if (flag == "FALSE") {
      EXPECT_TRUE(trail.isNull());
      EXPECT_DOUBLE_EQ(dose, 2.5);
    } else {
      EXPECT_TRUE(trail.toString() == "|100;" + before.toString("dd/MM/yyyy") ||
                  trail.toString() == "|100;" + after.toString("dd/MM/yyyy"))
          << trail.toString().toStdString();
      EXPECT_DOUBLE_EQ(dose, 4);
    }
    // The account's own rule takes the new dose in both passes, whatever the flag says.
    EXPECT_DOUBLE_EQ(Value("SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE ACCOUNT = 100 AND TIPO_COLTURA = 1").toDouble(), 4);
    close(*f);
  }
}

// An account allowed to maintain the common list adds the rule it lacks for
// the common crop type, numbered by the common list, with its trail.
TEST_F(FitoCard, AnAllowedAccountAddsTheCommonRuleTheListLacks) {
  allowCommonRules("TRUE");
  // Without this row the save has no common rule to update for crop type 2 and must insert one,
  // with an ID in that database.
  Exec(comuni(), "DELETE FROM FITO_COLTURA WHERE TIPO_COLTURA_ID_COMUNE = 1170");
  auto f = card("INSERIMENTO", 2);
  ASSERT_TRUE(f->SQLFitoMinistero.Locate("NUMERO_REGISTRAZIONE", 880001));
  // The product already has a rule for VITE, so copying it for another crop type asks first.
  msgs.dialogAnswers = {plat::mbYes};
  f->btCopia->click();
  Type(f->eDoseMax, "3");
  for (QLineEdit* e : {f->eRientro, f->eCopertura, f->eCarenza}) Type(e, "1");
  f->cbUM->setCurrentIndex(f->cbUM->findText("LT"));
  f->cbAvversita->setCurrentIndex(0);
  f->btInsMod->click();
  EXPECT_EQ(msgs.last(), "INSERITO FITO.");
  const QString added = " FROM FITO_COLTURA WHERE FITO_NREG = 880001 AND TIPO_COLTURA_ID_COMUNE = 1170";
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*)" + added).toInt(), 1);
  EXPECT_GT(Scalar(comuni(), "SELECT ID" + added).toInt(), 0);
  EXPECT_DOUBLE_EQ(Scalar(comuni(), "SELECT DOSE_HA_MAX" + added).toDouble(), 3);
  EXPECT_EQ(Scalar(comuni(), "SELECT UM_FITO" + added).toString(), "LT");
  EXPECT_TRUE(Scalar(comuni(), "SELECT CHI_AGGIORNA" + added).toString().startsWith("|100;"));
  // The other crop type's common rule stays as it was.
  EXPECT_DOUBLE_EQ(Scalar(comuni(), "SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE TIPO_COLTURA_ID_COMUNE = 1169")
                       .toDouble(), 2.5);
  close(*f);
}

TEST_F(FitoCard, PhasesLeftUnchosenKeepTheStoredLimits) {
  auto f = card("MODIFICA", 1);
  // The items put a prefix and a dash before the phase's name, so only the ending is compared.
  EXPECT_TRUE(f->cbFinoAFase->currentText().endsWith("-FIORITURA"));
  EXPECT_TRUE(f->cbDopoFase->currentText().endsWith("-GERMOGLIAMENTO"));
  // Items in the order of their first day.
  EXPECT_TRUE(f->cbFinoAFase->itemText(0).endsWith("-GERMOGLIAMENTO"));
  // An index of -1 means nothing chosen, which must not blank the stored limits. VENDEMMIA is not
  // among the crop's seeded phases, so a save that trusted the box alone would lose it.
  for (QComboBox* cb : {f->cbFinoAFase, f->cbDopoFase, f->cbFaseDivieto}) cb->setCurrentIndex(-1);
  EXPECT_TRUE(f->btInsModClick());
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND FINO_A_FASE = 'FIORITURA' AND DOPO_FASE = 'GERMOGLIAMENTO'"
                                  " AND FASE_DIVIETO = 'VENDEMMIA'"),
            1);
  f->cbDopoFase->setCurrentIndex(f->cbDopoFase->findText("FIORITURA", Qt::MatchContains));
  EXPECT_TRUE(f->btInsModClick());
  EXPECT_EQ(Count("FITO_COLTURA", "ACCOUNT = 100 AND DOPO_FASE = 'FIORITURA'"), 1);
  close(*f);
}

TEST_F(FitoCard, ASavedNewPriceRecostsTheTreatmentsOnlyAfterTheSave) {
  const int year = kToday.year();
  // The same treatment for account 200, on its own product 20, serves as the control that must
  // stay without a cost.
  AddTreatment(100, QDate(year, 5, 1), 5, 10, 1);
  AddTreatment(200, QDate(year, 5, 1), 5, 20, 1);
  AddPlannedTreatment(100, QDate(year, 6, 1), 5, 10);
  auto f = card("MODIFICA", 1);
  EXPECT_EQ(f->eCosto->text(), "10");
  EXPECT_EQ(f->eRicarico->text(), "20");
  f->eCosto->setText("12");
  // Leaving the field with a new price must not yet ask to re-cost, since the card may still be
  // closed without saving.
  emit f->eCosto->editingFinished();
  EXPECT_TRUE(msgs.log.isEmpty());  // nothing before the card is saved
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {QDate(year, 1, 1).toString("dd/MM/yyyy"), QDate(year, 12, 31).toString("dd/MM/yyyy")};
  EXPECT_TRUE(f->btInsModClick());
  // The order of the messages shows the order of the work: first the save is reported, then the
  // re-costing.
  EXPECT_EQ(msgs.texts().first(), "MODIFICATO FITO.");
  EXPECT_EQ(msgs.last(), "Modifica eseguita correttamente");
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_FITO_UM FROM TRATTAMENTI WHERE FITOFARMACO = 10").toDouble(), 12);
  // 5 at the new cost of 12 is 60; the price below adds the 20 percent mark-up and gives 72.
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI WHERE FITOFARMACO = 10").toDouble(), 60);
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO_TOTALE FROM TRATTAMENTI WHERE FITOFARMACO = 10").toDouble(), 72);
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE FITOFARMACO = 10").toDouble(), 60);
  EXPECT_TRUE(Value("SELECT COSTO_TOTALE FROM TRATTAMENTI WHERE FITOFARMACO = 20").isNull());
  // A second save with only the mark-up changed offers nothing.
  msgs.clear();
  // The cost is still 12, as saved a moment ago, so there is nothing to re-cost.
  f->eRicarico->setText("30");
  EXPECT_TRUE(f->btInsModClick());
  EXPECT_EQ(msgs.texts(), QStringList{"MODIFICATO FITO."});
  close(*f);
}

TEST_F(FitoCard, TheCommonListHidesWithdrawnProductsAndFiltersByQuotedText) {
  auto f = card("INSERIMENTO", 1);
  // SCADUTO is hidden because its authorisation ended a month ago; the others come in order of
  // name.
  EXPECT_EQ(commonList(*f), (QStringList{"OLIO DELL'ORTO", "RAMEPLUS"}));
  f->chkRitirati->setChecked(true);
  f->chkRitiratiClick();
  EXPECT_EQ(commonList(*f), (QStringList{"OLIO DELL'ORTO", "RAMEPLUS", "SCADUTO"}));
  // Products no longer usable are painted red.
  for (const char* nome : {"RAMEPLUS", "SCADUTO"}) {
    ASSERT_TRUE(f->SQLFitoMinistero.Locate("DESCRIZIONE", nome));
    // RecNo counts from 1 and the grid's rows from 0, hence the minus 1.
    plat::GridCell cell = f->dbgMinistero->cellAt(f->SQLFitoMinistero.RecNo() - 1, 1);
    f->dbgMinistero->runDrawHook(cell);
    // Comparing two truth values checks both sides: SCADUTO must be red and RAMEPLUS must not be.
    EXPECT_EQ(cell.fontColor == QColor(Qt::red), QString(nome) == "SCADUTO") << nome;
  }
  // The apostrophe would end a quoted text in the filter if it were not escaped.
  f->eCerca->setText("DELL'");
  f->applicaFiltro();
  EXPECT_EQ(commonList(*f), QStringList{"OLIO DELL'ORTO"});
  // The Delete key empties the whole search text and filters again by itself; applicaFiltro is not
  // called before the next check.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(f->eCerca, &del);
  EXPECT_TRUE(f->eCerca->text().isEmpty());
  // Three, because the withdrawn products are still switched on.
  EXPECT_EQ(commonList(*f).size(), 3);
  f->eCerca->setText("RAME");
  f->applicaFiltro();
  EXPECT_EQ(commonList(*f), QStringList{"RAMEPLUS"});
  f->btResetFiltroClick();
  EXPECT_TRUE(f->eCerca->text().isEmpty());
  EXPECT_TRUE(f->rbTutti->isChecked());
  EXPECT_EQ(commonList(*f).size(), 3);
  // All three seeded products have BIO_CONSENTITO set to TRUE, so none of them passes this choice.
  f->rbConv->setChecked(true);
  f->applicaFiltro();
  EXPECT_TRUE(commonList(*f).isEmpty());
  f->rbTutti->setChecked(true);
  // The seeded products carry consortium 1037, so choosing 1059 leaves the list empty.
  f->cbConsorzio->setCurrentIndex(f->cbConsorzio->findText("1059-ASOLO MONTELLO"));
  f->applicaFiltro();
  EXPECT_TRUE(commonList(*f).isEmpty());
  close(*f);
}

TEST_F(FitoCard, TheMarksShowWhatTheProductAllowsAndAreSavedAsShown) {
  struct Case {
    const char *bio, *sqnpi;
  };
  for (const Case c : {Case{"TRUE", "FALSE"}, Case{"FALSE", "TRUE"}, Case{"FALSE", "FALSE"}}) {
    SCOPED_TRACE(std::string(c.bio) + "/" + c.sqnpi);
    Exec(comuni(), "UPDATE FITOFARMACI SET BIO_CONSENTITO = ?, SQNPI_CONSENTITO = ? WHERE NUMERO_REGISTRAZIONE = 880003",
         {c.bio, c.sqnpi});
    // Removes what the previous pass saved, so that each pass inserts the product anew and takes
    // its flags from the common list just updated.
    Exec(main(), "DELETE FROM FITO_COLTURA WHERE FITO_NREG = 880003");
    Exec(main(), "DELETE FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = 880003");
    auto f = card("INSERIMENTO", 1);
    // Nothing is marked before a product is copied.
    EXPECT_FALSE(f->imgBio->isVisible());
    EXPECT_FALSE(f->imgSQNPI->isVisible());
    ASSERT_TRUE(f->SQLFitoMinistero.Locate("NUMERO_REGISTRAZIONE", 880003));
    f->btCopia->click();
    EXPECT_EQ(f->imgBio->isVisible(), QString(c.bio) == "TRUE");
    EXPECT_EQ(f->imgSQNPI->isVisible(), QString(c.sqnpi) == "TRUE");
    // A picture must be loaded in both marks, including one that is hidden, or a visible mark
    // could be blank.
    EXPECT_FALSE(f->imgBio->isEmpty());
    EXPECT_FALSE(f->imgSQNPI->isEmpty());
    f->eDoseMax->setText("3");
    for (QLineEdit* e : {f->eRientro, f->eCopertura, f->eCarenza}) e->setText("1");
    f->cbUM->setCurrentIndex(f->cbUM->findText("LT"));
    f->cbAvversita->setCurrentIndex(0);
    EXPECT_TRUE(f->btInsModClick());
    EXPECT_EQ(Count("FITOFARMACI", QString("ACCOUNT = 100 AND NUMERO_REGISTRAZIONE = 880003 AND BIO_CONSENTITO = '%1'"
                                           " AND SQNPI_CONSENTITO = '%2'")
                                       .arg(c.bio, c.sqnpi)),
              1);
    close(*f);
  }
  // The account's own row decides in MODIFICA.
  Exec(main(), "UPDATE FITOFARMACI SET BIO_CONSENTITO = 'FALSE', SQNPI_CONSENTITO = 'TRUE' WHERE ID = 10");
  auto f = card("MODIFICA", 1);
  // The common list says the opposite for 880001, bio TRUE and SQNPI FALSE, so these two checks
  // can only pass on the account's row.
  EXPECT_FALSE(f->imgBio->isVisible());
  EXPECT_TRUE(f->imgSQNPI->isVisible());
  close(*f);
}

TEST_F(FitoCard, ClosingAfterAClickAsksUnlessJustSaved) {
  auto f = card("MODIFICA", 1);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // A mouse press in a field already counts as a change, even with nothing typed: the label
  // switches and closing asks.
  QApplication::sendEvent(f->eDoseMax, &press);
  EXPECT_EQ(f->lbInsMod->text(), "Modificato Fito");
  msgs.dialogAnswers = {plat::mbNo};
  f->close();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(msgs.last(), "Le modifiche al Fitofarmaco\r\nNON SONO STATE SALVATE\r\nVuoi uscire comunque?");
  // The save clears the pending change, so the next close goes through without a question.
  EXPECT_TRUE(f->btInsModClick());
  msgs.clear();
  f->close();
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(msgs.log.isEmpty());
}

// The card's own "Chiudi" closes it as the close box does: untouched at once,
// after a change with the question first.
TEST_F(FitoCard, ChiudiClosesAsTheCloseBoxDoes) {
  auto f = card("MODIFICA", 1);
  auto* chiudi = f->findChild<QPushButton*>("btChiudi");
  ASSERT_NE(chiudi, nullptr);
  EXPECT_TRUE(chiudi->isVisible());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(f->eDoseMax, &press);
  msgs.dialogAnswers = {plat::mbNo};
  chiudi->click();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(msgs.last(), "Le modifiche al Fitofarmaco\r\nNON SONO STATE SALVATE\r\nVuoi uscire comunque?");
  msgs.dialogAnswers = {plat::mbYes};
  chiudi->click();
  EXPECT_FALSE(f->isVisible());
  // A second card without any click covers the untouched case, where the button must close at once
  // and in silence.
  auto g = card("MODIFICA", 1);
  msgs.clear();
  g->findChild<QPushButton*>("btChiudi")->click();
  EXPECT_FALSE(g->isVisible());
  EXPECT_TRUE(msgs.log.isEmpty());
}

TEST_F(FitoCard, AFailedRuleKeepsTheSavedProductAndSaysSo) {
  // The trigger makes every update of the account's rules fail while products can still be saved,
  // so the save breaks off between its two steps.
  Exec(main(), "CREATE EXCEPTION E_TEST_REGOLA 'regola bloccata'");
  Exec(main(), "CREATE TRIGGER FITO_COLTURA_TEST_REGOLA FOR FITO_COLTURA BEFORE UPDATE AS BEGIN"
               " EXCEPTION E_TEST_REGOLA; END");
  auto f = card("MODIFICA", 1);
  f->eCosto->setText("11");
  f->eDoseMax->setText("9");
  EXPECT_FALSE(f->btInsModClick());
  EXPECT_EQ(msgs.last(), "Operazione NON Completata.");
  // The product is stored in a step of its own before the rule, so the new cost of 11 remains
  // while the dose keeps its old 2.
  EXPECT_DOUBLE_EQ(Value("SELECT COSTO FROM FITOFARMACI WHERE ID = 10").toDouble(), 11);
  EXPECT_DOUBLE_EQ(Value("SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE ACCOUNT = 100").toDouble(), 2);
  EXPECT_NE(f->lbInsMod->text(), "MODIFICATO FITO");
  close(*f);
}

// What the card saves, as another user's connection finds it: the card's
// product and rule change where a person typed and nowhere else; a change
// another user stored after the card was opened is kept and the save refused
// with the owner's message.
TEST_F(FitoCard, ASaveChangesOnlyWhatWasTypedAndNeverAnotherUsersChange) {
  // A connection of its own on the same file plays the other user: it makes the competing changes
  // and also reads the results.
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  const int rule = Value("SELECT ID FROM FITO_COLTURA WHERE ACCOUNT = 100 AND TIPO_COLTURA = 1").toInt();
  const QString r = QString::number(rule);
  // A typed cost also sets COSTO_CON_IVA, and a typed maximum dose carries over to
  // QTA_MAX_ANNO_HA, so the plain save changes two values in each table. A refused product stops
  // the save before the rule. In the two refused cases the lists include the other user's own
  // change.
  const struct {
    const char* name;
    const char* otherUser;  // stored by another user once the card is open
    const char* told;  // empty: the owner's refusal
    double cost, dose;  // as stored afterwards
    QStringList products, rules;  // the values changed, as found afterwards
  } cases[] = {
      {"typed and saved", nullptr, "MODIFICATO FITO.", 11, 9, {"10 COSTO", "10 COSTO_CON_IVA"},
       {r + " DOSE_HA_MAX", r + " QTA_MAX_ANNO_HA"}},
      {"the product changed meanwhile", "UPDATE FITOFARMACI SET COSTO = 15 WHERE ID = 10", "", 15, 2, {"10 COSTO"}, {}},
      // The product, saved first, stands.
      {"the rule changed meanwhile", "UPDATE FITO_COLTURA SET DOSE_HA_MAX = 5 WHERE ACCOUNT = 100", "", 11, 5,
       {"10 COSTO", "10 COSTO_CON_IVA"}, {r + " DOSE_HA_MAX"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = card("MODIFICA", 1);
    // Read after the card is open and before the other user writes, so the lists of changes cover
    // both writers.
    const auto products = Stored(other, "FITOFARMACI"), rules = Stored(other, "FITO_COLTURA");
    if (c.otherUser) Exec(other, c.otherUser);
    Type(f->eCosto, "11");
    Type(f->eDoseMax, "9");
    msgs.clear();
    f->btInsMod->click();
    const QString told = *c.told ? QString(c.told)
                                 : plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving);
    EXPECT_EQ(msgs.texts(), QStringList{told});
    EXPECT_DOUBLE_EQ(Scalar(other, "SELECT COSTO FROM FITOFARMACI WHERE ID = 10").toDouble(), c.cost);
    EXPECT_DOUBLE_EQ(Scalar(other, "SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE ID = ?", {rule}).toDouble(), c.dose);
    EXPECT_EQ(Changed(products, Stored(other, "FITOFARMACI")), c.products);
    EXPECT_EQ(Changed(rules, Stored(other, "FITO_COLTURA")), c.rules);
    close(*f);
    // Puts back the four columns the cases touch, so that the next one starts again from cost 10
    // and dose 2.
    Exec(other, "UPDATE FITOFARMACI SET COSTO = 10, COSTO_CON_IVA = NULL WHERE ID = 10");
    Exec(other, "UPDATE FITO_COLTURA SET DOSE_HA_MAX = 2, QTA_MAX_ANNO_HA = 2 WHERE ID = ?", {rule});
  }
}

// The crop list offers the account's crop types that are treated, by name,
// with nothing chosen yet.
TEST_F(FitoCard, TheCropListOffersTheAccountsTreatedCropTypesOnly) {
  // GRANO belongs to the account but is not treated, so it must be missing from the list, and so
  // must crop type 51 of account 200.
  seed::Add(main(), seed::CropType{.id = 3, .account = 100, .name = "GRANO", .treatments = "FALSE", .common = 1171});
  auto f = card("INSERIMENTO", 0);
  QStringList items;
  for (int i = 0; i < f->cbTipoColtura->count(); ++i) items << f->cbTipoColtura->itemText(i);
  // MELO comes before VITE although its ID is higher: the order is by name, not by the number
  // shown in front.
  EXPECT_EQ(items, (QStringList{"0002-MELO", "0001-VITE"}));
  EXPECT_EQ(f->cbTipoColtura->currentIndex(), -1);
}

// What a column cannot take as typed stays in its field and is refused at
// the save by the label the person reads, with nothing written.
TEST_F(FitoCard, AFigureItsColumnCannotTakeStaysAsTypedAndTheSaveRefusesItByItsLabel) {
  // 2147483648 is one more than the largest 32-bit signed number, 2147483647. "1,12345" has five
  // decimals where the column keeps four.
  const struct {
    const char* edit;
    QString typed, label;
  } cases[] = {
      {"eDoseMin", "1a5", "HA Min"},              // letters in a number
      {"eDoseMax", "1,12345", "HA Max"},          // a decimal past the column's
      {"eNMax", "2147483648", "N. Max"},          // past a whole number's range
      {"eMetri", "12a", "Metri da Corpi Idrici"},  // letters in a whole number
      {"eCarenza", "12345678901234567", "Carenza"},  // longer than its text column
      {"eCarenza", "2x", "Carenza"},              // days only, in figures
  };
  for (const auto& c : cases) {
    // Each case gets a fresh card, so an earlier wrong figure cannot be the cause of a later
    // refusal.
    auto f = card("MODIFICA", 1);
    const auto fito = Stored(main(), "FITOFARMACI"), regole = Stored(main(), "FITO_COLTURA");
    auto* e = f->findChild<QLineEdit*>(c.edit);
    e->setText(c.typed);
    msgs.clear();
    EXPECT_FALSE(f->btInsModClick()) << c.edit;
    // The text must stay exactly as typed, neither cut nor reformatted, so that the person can
    // correct it.
    EXPECT_EQ(e->text(), c.typed) << c.edit;
    EXPECT_TRUE(!msgs.texts().isEmpty() && msgs.last().contains("- " + c.label + ": ")) << c.edit << " | " << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(Changed(fito, Stored(main(), "FITOFARMACI")), QStringList()) << c.edit;
    EXPECT_EQ(Changed(regole, Stored(main(), "FITO_COLTURA")), QStringList()) << c.edit;
    close(*f);
  }
}

// The largest figure each column holds is stored as typed, past the digits a
// double keeps: never rounded into a figure the column refuses.
TEST_F(FitoCard, TheLargestFigureOfEachColumnIsStoredAsTyped) {
  const struct {
    const char* edit;
    const char* table;
    const char* column;
  } cases[] = {
      {"eDoseMin", "FITO_COLTURA", "DOSE_HA_MIN"},      {"eDoseMax", "FITO_COLTURA", "DOSE_HA_MAX"},
      {"eDoseHL", "FITO_COLTURA", "DOSE_HL_MAX"},       {"eRicarico", "FITOFARMACI", "PERC_RICARICO"},
      {"eGiacenza", "FITOFARMACI", "GIACENZA_INIZIALE"},
  };
  auto f = card("MODIFICA", 1);
  // Fourteen digits before the comma and four after make 18, more than a double holds exactly. One
  // rounded up to 100000000000000 would have a digit too many for the column.
  for (const auto& c : cases) Type(f->findChild<QLineEdit*>(c.edit), "99999999999999,9999");
  msgs.clear();
  EXPECT_TRUE(f->btInsModClick()) << msgs.texts().join(" | ").toStdString();
  // The registration number is called NUMERO_REGISTRAZIONE in the product table and FITO_NREG in
  // the rule table, so the key column follows the table. The cast has the database write the
  // digits, which avoids a double on the way back.
  for (const auto& c : cases)
    EXPECT_EQ(Value(QString("SELECT CAST(%1 AS VARCHAR(40)) FROM %2 WHERE ACCOUNT = 100 AND %3 = 880001")
                        .arg(c.column, c.table, QString(c.table) == "FITOFARMACI" ? "NUMERO_REGISTRAZIONE" : "FITO_NREG"))
                  .toString(),
              "99999999999999.9999")
        << c.edit;
  close(*f);
}

// The label of the product, from the label service.
class FitoLabel : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLandQueries();
    RegisterTreatments();
    WebTest::SetUp();
    // The common database has to be connected before SeedProducts, which writes the common list
    // into it.
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, testsupport::CopyTemplate(dir, "comuni.fdb"));
    SeedProducts(main(), data->FDConnectionCOMUNI);
  }
};

TEST_F(FitoLabel, ADoubleClickOpensTheLabelOrSaysItIsMissing) {
  // A small body with a PDF header, padding and end mark, served by the stub at the address that
  // carries the product's label number 4321.
  const QByteArray pdf = "%PDF-1.4\n" + QByteArray(600, ' ') + "\n%%EOF\n";
  stub.setFile("/fitosanitariwsWeb_new/EtichettaServlet?id=4321", pdf);
  {
    TfrmFitoColtura f;
    f.frmSTATO = "MODIFICA";
    f.FitoNReg = 880001;
    f.colturaID = 1;
    f.ColturaComuneID = 1169;
    f.show();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    // A real double click on the picture checks that the event is wired to the handler; further
    // down the handler is called directly.
    QApplication::sendEvent(f.imgPDF, &dbl);
    ASSERT_EQ(opened.size(), 1);
    // The downloaded file takes its name from the label number.
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("EM_4321.pdf"));
    // The log must hold this one request and no other.
    EXPECT_EQ(stub.log(), QStringList{"GET /fitosanitariwsWeb_new/EtichettaServlet?id=4321"});
  }
  testsupport::Exec(main(), "UPDATE FITOFARMACI SET ETICHETTA = NULL");
  TfrmFitoColtura f;
  f.frmSTATO = "MODIFICA";
  f.FitoNReg = 880001;
  f.colturaID = 1;
  f.ColturaComuneID = 1169;
  f.show();
  f.imgPDFDblClick();
  EXPECT_EQ(msgs.last(), "Etichetta NON DISPONIBILE.");
  // Still the one file from the first card: without a label number nothing more is opened.
  EXPECT_EQ(opened.size(), 1);
}

}  // namespace
