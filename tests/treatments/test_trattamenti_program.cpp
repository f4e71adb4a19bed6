// The treatment editor: lists, product filter, quantities, loading a stored
// row, the check report and closing.
#include "TrattamentiProgramFixture.h"

using namespace trattamenti_program_test;

namespace {

// Walks through an insert from the opening to the choice of the executing firm. Each choice feeds
// the next lists, so the order of the steps matters: the crop brings estates, plots and products,
// the executing firm brings operators, equipment and the name of the warehouse.
TEST_F(EditorTest, DoneInsertListsOnlyTheAccountsChoices) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  // A treatment not stored yet has the id "-1".
  EXPECT_EQ(w.IDTratta, "-1");
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "ULTIMO INSERIMENTO:");
  EXPECT_EQ(items(c<QComboBox>(w, "cbAzienda")), (QStringList{"0001-CANTINA", "0002-TERZI"}));
  EXPECT_EQ(items(c<QComboBox>(w, "cbColtura")), QStringList{"0003-VITE"});
  EXPECT_EQ(items(c<QComboBox>(w, "cbModello")), QStringList{"0003-MODELLO A"});
  EXPECT_EQ(c<QComboBox>(w, "cbCondizioni")->currentText(), "SOLEGGIATO");
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "10.000");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  // The stock is the contractor's, but no executing firm has been chosen, so the label stays
  // general. It takes the firm's name further down, once TERZI is chosen.
  EXPECT_EQ(c<QLabel>(w, "lbMagFito")->text(), "MAG. FITO TERZISTA");
  EXPECT_TRUE(c<QCheckBox>(w, "cbProdottiDaTerzista")->isChecked());
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbPoderi"), true), QStringList{"0012-PODERE"});
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbAppezza"), true), QStringList{"0012-APPEZZA"});
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "10.000");
  // Crop rule or crop 999; the expired one is not offered, a null disposal date is.
  EXPECT_EQ(c<QLabel>(w, "lbProdottiTrovati")->text(), "2 PRODOTTI TROVATI");
  // UNIVERSALE comes before ZOLFO DELL'ORTO although its id is higher: the list is not ordered by
  // id.
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), (QStringList{"0007-102-UNIVERSALE", "0005-100-ZOLFO DELL'ORTO"}));

  // A firm without licensed operators.
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0001-");
  EXPECT_EQ(msgs.last(), "ATTENZIONE\r\nL'Azienda CANTINA\r\nNon ha nessun Operatore \r\nCon Patentino Fitosanitario.");
  EXPECT_TRUE(c<QGroupBox>(w, "gbOperatori")->isHidden());
  // Emptied so that the next check proves the second firm, which has a licensed operator, raises
  // no message of its own.
  msgs.clear();
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbOperatori")), QStringList{"0007-MARIO ROSSI"});
  EXPECT_EQ(items(c<QComboBox>(w, "cbAttrezza")), QStringList{"0020-ATOMIZZATORE A"});
  EXPECT_EQ(c<QLabel>(w, "lbMagFito")->text(), "MAG. FITO DI TERZI");
  EXPECT_EQ(c<QLabel>(w, "lbMagFito2")->text(), "MAG. FITO DI TERZI");
  closeWithoutQuestion(w);
}

// A planned treatment shows its area from the start: one hectare with 3,100
// metres of rows, the model's own once a crop is chosen too.
TEST_F(EditorTest, PlannedAreaShowsBeforeACropIsChosen) {
  // The model is tied to place 12 and its plot is given two hectares, so that the model's own area
  // cannot be mistaken for the default hectare.
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET LUOGHI_IDS = '0012' WHERE ID = 3");
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 20000 WHERE ID = 12");
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  // A hidden label reads as "-", so the comparisons below check that both figures are on screen as
  // well as their values.
  auto area = [&] {
    auto* mq = c<QLabel>(w, "lbSuperficieMQ");
    auto* ml = c<QLabel>(w, "lbFilariML");
    return (mq->isVisible() ? mq->text() : "-") + " " + (ml->isVisible() ? ml->text() : "-");
  };
  EXPECT_EQ(area(), "10.000 3.100");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  // The model alone does not change the area; it takes the crop as well to move from the default
  // to the model's plots.
  EXPECT_EQ(area(), "10.000 3.100");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_EQ(area(), "20.000 0");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, CompanyThatUnloadsItsOwnStock) {
  Exec(main(), "UPDATE AZIENDA SET SCARICA_FITO = 'TRUE' WHERE ID = 1");
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  // The firm doing the work is chosen after the company, and this must not bring the contractor's
  // warehouse back: the label keeps naming CANTINA.
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0002-");
  EXPECT_FALSE(c<QCheckBox>(w, "cbProdottiDaTerzista")->isChecked());
  EXPECT_EQ(c<QLabel>(w, "lbMagFito")->text(), "MAG. FITO DI CANTINA");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, ProductFilterBindsTheTypedTexts) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  // A typed "%" finds nothing because it is searched as a character, not as a wildcard that would
  // match every name. The last row empties both fields and expects the full list again, so no
  // earlier filter may linger.
  struct {
    const char* cerca;
    const char* consorzio;
    QStringList attesi;
  } casi[] = {
      {"DELL'", "", {"0005-100-ZOLFO DELL'ORTO"}},
      {"%", "", {}},
      {"", "1037-CONEGLIANO VALDOBBIADENE", {"0005-100-ZOLFO DELL'ORTO"}},
      {"", "1059-ASOLO MONTELLO", {}},
      {"", "", {"0007-102-UNIVERSALE", "0005-100-ZOLFO DELL'ORTO"}},
  };
  for (const auto& k : casi) {
    c<QLineEdit>(w, "cbCercaFito")->setText(k.cerca);
    c<QComboBox>(w, "cbConsorzio")->setCurrentText(k.consorzio);
    // The filter is run directly, so the result does not depend on which widget event would have
    // started it.
    w.filtraFito();
    EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), k.attesi) << k.cerca << k.consorzio;
    EXPECT_EQ(c<QLabel>(w, "lbProdottiTrovati")->text(), QString::number(k.attesi.size()) + " PRODOTTI TROVATI");
  }
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, PlannedQuantitiesOfOneHectare) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  EXPECT_EQ(items(c<QComboBox>(w, "cbAzienda")), QStringList{"0003-MODELLO A"});
  EXPECT_EQ(c<QGroupBox>(w, "gbAzienda")->title(), "MODELLO DI TRATTAMENTO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QRadioButton>(w, "rbVite60")->click();
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 60);
  EXPECT_EQ(c<QScrollBar>(w, "sbVelocita")->value(), 100);
  auto* tot = c<QLineEdit>(w, "eFitoQtaTOT");
  // The dose of 5 per hectare at 60 % on one hectare gives 3,00, and with a unit cost of 2 the
  // total is 6. Total and per-hectare quantity agree because the area is exactly one hectare.
  EXPECT_EQ(tot->text(), "3,00");
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaHA")->text(), "3,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 6);
  EXPECT_EQ(w.KgDisponibiliQuestoProd, 0);  // planned: no stock

  // Enter, typing and exit are run by hand in the order that the focus would give them. Six is
  // above the 5 that one hectare allows, so the exit must put 3,00 back.
  w.eFitoQtaTOTEnter();
  tot->setText("6");
  w.eFitoQtaTOTExit();
  EXPECT_EQ(msgs.last(), "Quantità Totale: La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  DISTRIBUIBILE\r\n"
                        "Modifica ANNULLATO.");
  EXPECT_EQ(tot->text(), "3,00");
  w.eFitoQtaTOTEnter();
  tot->setText("4");
  w.eFitoQtaTOTExit();
  // An accepted quantity works backwards: 4 out of a possible 5 moves the bar to 80 %, and the
  // cost follows to 4 x 2 = 8.
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 80);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaHA")->text(), "4,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 8);  // follows the typed quantity
  w.eFitoQtaTOTEnter();
  tot->setText("");
  w.eFitoQtaTOTExit();
  EXPECT_EQ(msgs.last(), "Quantità Totale: Quantità NON VALIDA \r\nModifica ANNULLATO.");
  // An empty text is refused too, and the text returns to the last accepted quantity, 4,00, not to
  // the first one of 3,00.
  EXPECT_EQ(tot->text(), "4,00");
  // Letters, or a decimal past the column's, are refused by the label, the quantity kept.
  for (const char* typed : {"3a", "2,00001"}) {
    w.eFitoQtaTOTEnter();
    tot->setText(typed);
    w.eFitoQtaTOTExit();
    EXPECT_TRUE(msgs.last().startsWith("Quantità Totale: ")) << typed << " | " << msgs.last().toStdString();
    EXPECT_EQ(tot->text(), "4,00") << typed;
    // The cost must stay with the quantity that was kept, not with the refused text.
    EXPECT_DOUBLE_EQ(w.costoTOT, 8) << typed;
  }
  closeWithoutQuestion(w);
}

// The quantities were a column of bare numbers: each value needs the caption
// on its left that says what it is.
TEST_F(EditorTest, EveryQuantityShowsItsCaption) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  c<QRadioButton>(w, "rbVite60")->click();
  // The layout has to run before positions are compared; until then the widgets do not have their
  // final places.
  QApplication::processEvents();
  auto* box = c<QGroupBox>(w, "gbQuantita");
  ASSERT_TRUE(box->isVisible());
  struct Row {
    const char* widget;
    const char* caption;
  };
  // A bar and the box with its percentage share one caption, so both are looked up and must lead
  // to the same label.
  const Row rows[] = {{"sbFitoQta", "% Prodotto"},   {"ePercFito", "% Prodotto"},    {"sbLtAcquaHA", "% Acqua"},
                      {"ePercAcqua", "% Acqua"},     {"sbVelocita", "% Velocità"},   {"ePercVelo", "% Velocità"},
                      {"eMaxQtaFito", "Dose Max Ha"}, {"eFitoQtaTOT", "Quantità Totale"}, {"eFitoQtaHA", "Quantità Ha"},
                      {"eUM", "Unità di M."},        {"lbCostoTOT", "Costo Totale €"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.widget);
    QWidget* v = c<QWidget>(w, r.widget);
    ASSERT_TRUE(v->isVisible());
    // Value and labels may have different parents, so both rectangles are brought into the
    // coordinates of the group box before they are compared.
    const QRect g(v->mapTo(box, QPoint(0, 0)), v->size());
    QString caption;
    for (QLabel* l : box->findChildren<QLabel*>()) {
      const QRect lg(l->mapTo(box, QPoint(0, 0)), l->size());
      // A caption is a visible label that ends left of the value and whose middle height falls
      // within the value's own. The value is left out because lbCostoTOT is itself a label. If
      // several labels qualify, the last one found is kept, so a stray label on the same row can
      // make the comparison fail.
      if (l != v && l->isVisible() && lg.right() < g.left() && lg.center().y() >= g.top() &&
          lg.center().y() <= g.bottom())
        caption = l->text();
    }
    EXPECT_EQ(caption, r.caption);
  }
  // The box shows the bar's figure: the growth stage set 60 on both.
  EXPECT_EQ(c<QLineEdit>(w, "ePercFito")->text(), "60");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, PlannedCheckReport) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  // Without a model the check stops at the list of what is missing, and gives no verdict yet.
  c<QPushButton>(w, "btControlla")->click();
  EXPECT_EQ(msgs.last(),
            "Ci sono alcune informazioni mancanti\r\n - Azienda Dove Fare il Trattamento\r\nVerifica NON Possibile");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  c<QPushButton>(w, "btControlla")->click();
  EXPECT_TRUE(c<QLabel>(w, "lbOK")->text().endsWith("QTA NV")) << c<QLabel>(w, "lbOK")->text().toStdString();
  // The crop has no stored phases either: 106 too.
  EXPECT_EQ(w.ctrNONValutabili.toStdString(), "100,106,107,108,109,");
  // The codes that could not be evaluated are compared exactly, comma at the end included. Of the
  // requested ones it is enough that these four appear one after the other, so further codes may
  // stand around them.
  EXPECT_TRUE(w.ctrRichiesti.contains("106,107,108,109,"));
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, EditRestoresTheDoneRow) {
  // The row has to be stored before the editor opens, because opening it for a change is what
  // loads it.
  AddDone(Done90());
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO", "MODIFICA", "90");
  EXPECT_EQ(c<QLabel>(w, "lbUltimaAzione")->text(), "MODIFICA TRATTAMENTO NON EFFETTUATA");
  EXPECT_EQ(c<QComboBox>(w, "cbAzienda")->currentText(), "0001-CANTINA");
  EXPECT_EQ(c<QComboBox>(w, "cbColtura")->currentText(), "0003-VITE");
  EXPECT_EQ(c<QComboBox>(w, "cbAzCheEsegueTratt")->currentText(), "0002-TERZI");
  EXPECT_EQ(c<QComboBox>(w, "cbAttrezza")->currentText(), "0020-ATOMIZZATORE A");
  EXPECT_EQ(c<QComboBox>(w, "cbModello")->currentText(), "0003-MODELLO A");
  EXPECT_EQ(c<QComboBox>(w, "cbCondizioni")->currentText(), "COPERTO");
  EXPECT_EQ(c<QComboBox>(w, "cbProdotto")->currentText(), "0005-100-ZOLFO DELL'ORTO");
  EXPECT_TRUE(c<QCheckBox>(w, "cbProdottiDaTerzista")->isChecked());
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbPoderi"), true), QStringList{"0012-PODERE"});
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbAppezza"), true), QStringList{"0012-APPEZZA"});
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbOperatori"), true), QStringList{"0007-MARIO ROSSI"});
  // The quantity the row holds, not one worked out again from today's dose
  // and area: that comes with the first change it follows from.
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 80);
  // The stored row says 1,00 although 80 % of today's dose would give 4,00; recalculating while
  // loading would change a treatment that the user only opened to look at.
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "1,00");
  EXPECT_TRUE(c<QRadioButton>(w, "rbVite60")->isChecked());
  // The quantity held at loading is kept apart, so it is still known after the field has been
  // changed.
  EXPECT_DOUBLE_EQ(w.qtaFitoInizialeModifica, 1);
  EXPECT_EQ(w.fitoFerti, "FITO");
  // Everything is there: the save is offered.
  EXPECT_TRUE(w.VerificaInfo(false));
  EXPECT_TRUE(c<QPushButton>(w, "btInserisciModifica")->isVisibleTo(&w));
  // The bar moved and back: 80 % of today's 5 per hectare on one hectare.
  auto* barra = c<QScrollBar>(w, "sbFitoQta");
  // One step down and one up leave the bar at 80, but they act as a user's move and start the
  // calculation. Setting the value it already has would change nothing and so would not trigger
  // it.
  barra->triggerAction(QAbstractSlider::SliderSingleStepSub);
  barra->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "4,00");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, GreatestLoadableQuantityFromTheWarehouse) {
  const QDate ieri = QDate::currentDate().addDays(-1);
  // Three units of the account's own product 5 arrived yesterday. The 50 of account 200's product
  // 55 must not appear in what is available.
  AddDoc(100, 1, "+ CARICO", ieri, 3, 5);
  AddDoc(200, 51, "+ CARICO", ieri, 50, 55);
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  EXPECT_DOUBLE_EQ(w.KgDisponibiliQuestoProd, 3);
  // The stock of 3 is below the 5 that one hectare may receive, so all of it is loaded: 3 / 5
  // moves the bar to 60 %, nothing is left over and the cost is 3 x 2 = 6.
  w.btMaxCaricabileClick();
  EXPECT_EQ(c<QLineEdit>(w, "eDelta")->text(), "0");
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 60);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "3,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 6);
  AddDoc(100, 1, "+ CARICO", ieri, 5, 5);
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");  // stock read again
  EXPECT_DOUBLE_EQ(w.KgDisponibiliQuestoProd, 8);
  // Now there are 3 + 5 = 8 and the dose is the limit: 5 are loaded at 100 %, 3,00 remain and the
  // cost is 10.
  w.btMaxCaricabileClick();
  EXPECT_EQ(c<QLineEdit>(w, "eDelta")->text(), "3,00");
  EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), 100);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "5,00");
  EXPECT_DOUBLE_EQ(w.costoTOT, 10);
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, DateSetsTheGrowthStageAndTheBars) {
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  // The 14th and 15th of May sit on the two sides of a limit between stages: the first still gives
  // 60, the second already gives 80.
  struct {
    QDate d;
    const char* rb;
    int bar;
  } casi[] = {{{2025, 3, 10}, "rbVite20", 20}, {{2025, 5, 14}, "rbVite60", 60}, {{2025, 5, 15}, "rbVite80", 80},
              {{2025, 7, 1}, "rbVite100", 100}};
  for (const auto& k : casi) {
    // Moved away from 100 first, so that finding 100 afterwards proves that the date change reset
    // the speed bar too.
    c<QScrollBar>(w, "sbVelocita")->setValue(50);
    c<plat::DatePicker>(w, "dtpData")->setDate(k.d);
    EXPECT_TRUE(c<QRadioButton>(w, k.rb)->isChecked()) << k.rb;
    EXPECT_EQ(c<QScrollBar>(w, "sbFitoQta")->value(), k.bar) << k.rb;
    EXPECT_EQ(c<QScrollBar>(w, "sbLtAcquaHA")->value(), k.bar) << k.rb;
    EXPECT_EQ(c<QScrollBar>(w, "sbVelocita")->value(), 100) << k.rb;
  }
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, ModelAreaFromItsPlaces) {
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 25000, SUPERFICIE_BUFFER = 1200 WHERE ID = 12");
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 99000, SUPERFICIE_BUFFER = 9900 WHERE ID = 62");
  // This model is tied to the same place, with its id written in quotes, the other stored form of
  // the list. It is expected to show the plot's buffer area, 1.200, and not its 25.000 of vines.
  seed::Add(main(), seed::TreatmentType{.id = 4, .name = "ZONA BUFFER", .more = {{"LUOGHI_IDS", "\"0012\""}}});
  // Place 62 belongs to the other account. If it were counted, the first area would be 25.000 +
  // 99.000.
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET LUOGHI_IDS = '0012,0062' WHERE ID = 3");
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbAzienda"), "0003-");
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "25.000");  // place 62 is account 200's
  choose(c<QComboBox>(w, "cbAzienda"), "0004-");
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "1.200");
  // The group key ends with the number of the chosen model, so it changes together with the model.
  EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), "TP;" + QDate::currentDate().toString("yyyy-MM-dd") + ";0004");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, SwitchingToFertilisersResetsTheVerdict) {
  seed::Add(main(), seed::Fertiliser{.id = 30, .name = "UREA", .unit = "KG", .cost = 1, .more = {{"DOSE_HA_MAX", 10}}});
  // A second fertiliser, of account 200, which must not reach the list or the count of products
  // found.
  seed::Add(main(), seed::Fertiliser{.id = 80, .account = 200, .name = "UREA 200", .unit = "KG", .cost = 1,
      .more = {{"DOSE_HA_MAX", 10}}});
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  // The verdict is written by hand so that there is something to reset; a result left over from
  // the previous product would otherwise pass for the fertiliser's.
  c<QLabel>(w, "lbOK")->setText("CTR KO - QTA NV");
  c<QRadioButton>(w, "rbFerti")->click();
  EXPECT_EQ(c<QLabel>(w, "lbOK")->text(), "CTR OK - QTA OK");
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), QStringList{"0030-UREA"});
  EXPECT_EQ(c<QLabel>(w, "lbProdottiTrovati")->text(), "1 PRODOTTI TROVATI");
  // The check button goes away with the fertilisers, so the reset verdict is the one that stays.
  EXPECT_FALSE(c<QPushButton>(w, "btControlla")->isVisibleTo(&w));
  choose(c<QComboBox>(w, "cbProdotto"), "0030-");
  EXPECT_EQ(c<QLabel>(w, "lbProdotto")->text(), "UREA");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, InfoShowsTheChosenProductsFieldsOfItsKind) {
  Exec(main(), "UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = 'ZOLFO', GRAMMI_RAME_PER_100G_PRODOTTO = 12.5 WHERE ID = 5");
  // The other account's product gets a different ingredient: reading the wrong row would show
  // ALTRO instead of ZOLFO.
  Exec(main(), "UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = 'ALTRO' WHERE ID = 55");
  Exec(main(), "UPDATE FITO_COLTURA SET TEMPO_DI_RIENTRO = 2, AVVERSITA = 'OIDIO' WHERE ACCOUNT = 100 AND FITO_NREG = 100");
  seed::Add(main(), seed::Fertiliser{.id = 30, .name = "UREA", .unit = "KG", .cost = 1.5,
      .more = {{"DOSE_HA_MAX", 10}, {"AZOTO_PERC", 46}, {"PRODUTTORE", "CONCIMI SPA"}}});
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  choose(c<QComboBox>(w, "cbProdotto"), "0005-");
  auto* info = c<QGroupBox>(w, "gbInfoFito");
  struct Campo {
    const char* nome;
    QString atteso;
  };
  // "+ INFO FITO" opens the box on the product's own fields, the other kind's hidden.
  const auto mostra = [&](const QString& titolo, const char* nascosto, std::initializer_list<Campo> campi) {
    // The box must be closed on entry, because the button is pressed once to open it. The second
    // use therefore relies on the change of kind having closed it.
    EXPECT_FALSE(info->isVisible());
    c<QPushButton>(w, "btInfoFito")->click();
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(info->title(), titolo);
    EXPECT_FALSE(c<QWidget>(w, nascosto)->isVisible());
    for (const auto& f : campi) EXPECT_EQ(c<QLineEdit>(w, f.nome)->text(), f.atteso) << f.nome;
  };
  // Copper is shown with two decimals and the dose with four, with a decimal comma. A field
  // without a value stays empty instead of showing 0, as eMinQtaHa does here.
  mostra("SPECIFICHE FITOFARMACO", "wInfoFerti",
         {{"ePrincipioAttivo", "ZOLFO"}, {"eCu100gr", "12,50"}, {"eRientro", "2"}, {"eMaxQtaHa", "5,0000"},
          {"eUMFito", "KG"}, {"eAvversitaInfo", "OIDIO"}, {"eMinQtaHa", ""}});
  EXPECT_TRUE(c<QLineEdit>(w, "eCosto")->isReadOnly());

  c<QRadioButton>(w, "rbFerti")->click();
  EXPECT_FALSE(info->isVisible());
  choose(c<QComboBox>(w, "cbProdotto"), "0030-");
  mostra("SPECIFICHE FERTILIZZANTE", "wInfoFito",
         {{"eAzotoPerc", "46,0000"}, {"eMaxQtaHaFerti", "10,0000"}, {"eProduttoreFerti", "CONCIMI SPA"},
          {"eUMFerti", "KG"}, {"eFosforoPerc", ""}});
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, BufferChoiceOfTheDoneArea) {
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 20000, SUPERFICIE_BUFFER = 5000 WHERE ID = 12");
  // A second plot on the same estate, without a buffer, gives each of the three choices a
  // different total.
  seed::Add(main(), seed::Plot{.id = 13, .code = "Y", .name = "SENZA", .company = 1, .estate = 12, .place = 12,
      .cropType = 3, .area = 8000});
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  // One plot with a buffer area is enough for the company to count as having one.
  EXPECT_TRUE(w.picker_->aziConAreaBuffer());
  EXPECT_EQ(items(c<plat::CheckListBox>(w, "clbAppezza")).size(), 2);
  struct {
    const char* rb;
    const char* area;
  } casi[] = {{"rbBuffer", "5.000"}, {"rbNoBuffer", "8.000"}, {"rbTuttiBuffer", "28.000"}};
  // "rbBuffer" counts the 5.000 of buffer of plot 12, "rbNoBuffer" the 8.000 of the plot that has
  // none. "rbTuttiBuffer" adds the planted areas, 20.000 + 8.000, without adding the buffer on
  // top.
  for (const auto& k : casi) {
    c<QRadioButton>(w, k.rb)->click();
    EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), k.area) << k.rb;
  }
  closeWithoutQuestion(w);
}

// A note longer than the editor takes is kept whole, for the save to refuse
// it by its label, never cut as it is typed.
TEST_F(EditorTest, NoteTakesUpperCaseAndALongOneIsKeptWhole) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  auto* note = c<QLineEdit>(w, "eNote2");
  note->setText("nota breve");
  // Setting the text from code does not send textEdited, the signal of a user's typing, so the
  // test sends it itself.
  emit note->textEdited(note->text());
  EXPECT_EQ(note->text(), "NOTA BREVE");
  const QString lunga = "una nota lunga di trentaquattro lettere";
  note->setText(lunga);
  emit note->textEdited(note->text());
  EXPECT_EQ(note->text(), lunga.toUpper());
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, TwoCropsOfOneCommonCropListEachProductOnce) {
  // Both crops lead to the same common crop type, so a product joined through it could come out
  // twice.
  AddCrop(9, 100, "VITE BIS");
  TfrmTrattamentiProgram w;
  open(w, "PROGRAMMATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), (QStringList{"0007-102-UNIVERSALE", "0005-100-ZOLFO DELL'ORTO"}));
  choose(c<QComboBox>(w, "cbColtura"), "0009-");
  // The account's rule for product 5 belongs to crop 3, so crop 9 does not get that product
  // through the shared common type; the one valid for all crops remains.
  EXPECT_EQ(items(c<QComboBox>(w, "cbProdotto")), QStringList{"0007-102-UNIVERSALE"});
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, EditRestoresAPlannedRowWithItsModel) {
  // As in the test of the planned area, the model gets a plot of two hectares, so the area shown
  // must come from the model and not from the default of one.
  Exec(main(), "UPDATE TIPO_TRATTAMENTO SET LUOGHI_IDS = '0012' WHERE ID = 3");
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 20000 WHERE ID = 12");
  treatmentrows::PlannedTreatment planned;
  planned.data = QDate(2025, 7, 1);
  planned.tipoTrattamento = 3;
  planned.tipoColtura = 3;
  planned.fertilizzante = 30;
  planned.percFitoErogata = 50;
  planned.qtaTot = 1;
  planned.qtaHa = 1;
  planned.nome = "APP";
  // The verdict is stored in the note of the row, and the editor must show it again in lbOK.
  planned.note = "CTR KO - QTA NV";
  AddPlanned(planned);
  seed::Add(main(), seed::Fertiliser{.id = 30, .name = "UREA", .unit = "KG", .cost = 1, .more = {{"DOSE_HA_MAX", 10}}});
  TfrmTrattamentiProgram w;
  // The kind has to be set before the editor opens, since that is when the row and the product
  // list are loaded.
  w.setProperty("fitoFerti", "FERTI");
  open(w, "PROGRAMMATO", "MODIFICA", "70");
  EXPECT_EQ(c<QComboBox>(w, "cbAzienda")->currentText(), "0003-MODELLO A");
  EXPECT_EQ(c<QComboBox>(w, "cbProdotto")->currentText(), "0030-UREA");
  EXPECT_TRUE(c<QRadioButton>(w, "rbFerti")->isChecked());
  EXPECT_EQ(c<QLabel>(w, "lbSuperficieMQ")->text(), "20.000");
  // As stored; 50 % of 10 per hectare on two hectares once a bar moves.
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "1,00");
  // It is the water bar that moves, not the product's: any of these changes makes the quantity be
  // worked out again, here 10 x 50 % x 2 hectares = 10,00.
  c<QScrollBar>(w, "sbLtAcquaHA")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(c<QLineEdit>(w, "eFitoQtaTOT")->text(), "10,00");
  EXPECT_EQ(c<QLabel>(w, "lbOK")->text(), "CTR KO - QTA NV");
  // The key carries the date of the stored row, not today's, so the row stays in its own group.
  EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), "TP;2025-07-01;0003");
  closeWithoutQuestion(w);
}

TEST_F(EditorTest, RowsAlreadyInTheGroupOfTheAccount) {
  // The editor opens on today's date, so the key is built from today and model 3, exactly as the
  // editor will build it.
  const QString key = "TR;" + QDate::currentDate().toString("yyyy-MM-dd") + ";0003";
  // Both accounts have a row under the same key, which makes the key alone insufficient: the
  // account has to take part in the search.
  for (auto [acc, model, product] : {std::tuple{100, 3, 5}, {200, 53, 55}}) {
    treatmentrows::DoneTreatment t;
    t.data = QDate::currentDate();
    t.raggruppamento = key;
    t.tipoTrattamento = model;
    t.fitofarmaco = product;
    t.qtaHa = 2;
    seed::Add(main(), seed::Treatment{.account = acc, .row = t});
  }
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbModello"), "0003-");
  EXPECT_EQ(c<QLabel>(w, "lbCodRaggruppamento")->text(), key);
  c<QPushButton>(w, "btGiaInseriti")->click();
  EXPECT_EQ(c<QPushButton>(w, "btGiaInseriti")->text(), "-  GIA INSERITI");
  // The fields below are read from the current record, so the test stops here if there is none.
  ASSERT_EQ(w.SQLVisualizzaGiaInseriti.RecordCount(), 1);
  EXPECT_EQ(w.SQLVisualizzaGiaInseriti.FieldByName("PRODOTTO").asString(), "ZOLFO DELL'ORTO");
  EXPECT_EQ(w.SQLVisualizzaGiaInseriti.FieldByName("TIPO").asString(), "FITO");
  closeWithoutQuestion(w);
}

// The save button is there from the start; what it still needs is written beside it.
TEST_F(EditorTest, TheSaveButtonSaysWhatIsMissing) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  auto* salva = c<QPushButton>(w, "btInserisciModifica");
  auto* mancano = c<QLabel>(w, "lbMancanti");
  // With false the check reports through its return value and the label; the message box appears
  // further down, when the save is pressed.
  EXPECT_FALSE(w.VerificaInfo(false));
  // The button stays enabled with fields missing, because pressing it is one of the ways to learn
  // what they are.
  EXPECT_TRUE(salva->isVisible() && salva->isEnabled());
  EXPECT_TRUE(c<QLabel>(w, "imgAlert")->isVisibleTo(&w));
  EXPECT_TRUE(mancano->text().startsWith("Per salvare mancano:\n- Coltura da Trattare\n- Quale Fitofarmaco\n"))
      << mancano->text().toStdString();
  // The answer has to be ready before the click, since the warning is shown during it.
  msgs.dialogAnswers << plat::mbOK;
  salva->click();
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Coltura da Trattare\r\n"));
  EXPECT_EQ(Count("TRATTAMENTI"), 0);
  choose(c<QComboBox>(w, "cbAzienda"), "0001-");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  // The list beside the button is refreshed by the choices themselves, without another call of
  // VerificaInfo.
  EXPECT_FALSE(mancano->text().contains("Coltura")) << mancano->text().toStdString();
  closeWithoutQuestion(w);
}

// A window closed as it opened asks nothing; once something was chosen by
// hand, leaving without saving asks first.
TEST_F(EditorTest, ClosingAsksOnlyAfterAChoice) {
  // A stored row is needed for the second case, which opens it for a change. Loading it fills many
  // fields, and this must not count as a choice by the user.
  treatmentrows::DoneTreatment done;
  done.data = QDate::currentDate();
  done.aziendaId = 1;
  done.tipoColtura = 3;
  done.fitofarmaco = 5;
  done.poderiIds = "0012";
  done.appezzamentiIds = "12";
  done.percFitoErogata = 80;
  done.qtaTot = 1;
  done.qtaHa = 1;
  AddDone(done);
  const struct {
    const char* stato;
    const char* id;
  } casi[] = {{"INSERIMENTO", "-1"}, {"MODIFICA", "90"}};
  for (const auto& k : casi) {
    SCOPED_TRACE(k.stato);
    {
      TfrmTrattamentiProgram w;
      open(w, "EFFETTUATO", k.stato, k.id);
      // Messages shown while opening are dropped, so the empty log below speaks for the closing
      // alone.
      msgs.clear();
      w.reject();
      EXPECT_FALSE(w.isVisible());
      EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
    }
    TfrmTrattamentiProgram w;
    open(w, "EFFETTUATO", k.stato, k.id);
    // One field chosen by hand is enough to make the closing ask.
    choose(c<QComboBox>(w, "cbCondizioni"), "COPERTO");
    msgs.dialogAnswers << plat::mbNo;
    // Answering no must leave the window open, so that the same window can then be closed with
    // yes.
    w.reject();
    EXPECT_EQ(msgs.last(), "NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
    EXPECT_TRUE(w.isVisible());
    msgs.dialogAnswers << plat::mbYes;
    w.reject();
    EXPECT_FALSE(w.isVisible());
  }
  // The row stored at the start is still the only one: neither way of leaving saved anything.
  EXPECT_EQ(Count("TRATTAMENTI"), 1);
}

// An executing firm whose operators' licences ran out is told so, with their
// names and dates, not that it has no licensed operator at all.
TEST_F(EditorTest, AFirmWhoseLicencesRanOutNamesThem) {
  const QDate scaduto(2026, 5, 31);
  // The licence ended yesterday, counted from the day of the run, so it has expired whenever the
  // test is run.
  seed::Add(main(), seed::Operator{.id = 30, .company = 1, .surname = "ROSSI", .name = "MARIO", .kind = "DIP",
      .more = {{"DATA_SCAD_PAT_FITO", QDate::currentDate().addDays(-1)}}});
  // Account 200's operator of a company with the same number is not ours.
  seed::Add(main(), seed::Operator{.id = 31, .account = 200, .company = 1, .surname = "NERI", .name = "ALTRO",
      .kind = "DIP", .more = {{"DATA_SCAD_PAT_FITO", scaduto}}});
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbAzCheEsegueTratt"), "0001-");
  // The whole message is compared, so an operator of the other account listed after MARIO ROSSI
  // would make it fail.
  EXPECT_EQ(msgs.last(), "ATTENZIONE\r\nL'Azienda CANTINA\r\nnon ha nessun Operatore con Patentino Fitosanitario valido:\r\n"
                         "MARIO ROSSI: patentino scaduto il " + QDate::currentDate().addDays(-1).toString("dd/MM/yyyy"));
  // An expired licence hides the operators just as having no licensed operator does; the
  // difference is in the message.
  EXPECT_TRUE(c<QGroupBox>(w, "gbOperatori")->isHidden());
  closeWithoutQuestion(w);
}

}  // namespace
