// The document editor's lines: what items, equipment and packages propose,
// the party panel, product cards, coloured lines and lines copied back.
#include <QSqlRecord>

#include "CaricaDocumentiFixture.h"

using namespace carica_documenti_test;

namespace {

// A line copied into the input and saved again as it is stays as stored:
// its stock movement, whatever its item's card or the type would propose
// for a new line, and its missing discount.
TEST_F(CaricaDocumentiTest, ALineSavedAgainUnchangedStaysAsStored) {
  // Each item string carries both the column and the ID to store: "FITO = 503" is split at its
  // spaces into FITO and 503, and the whole text labels a failure.
  const struct {
    int id;
    const char *item, *azione;
  } lines[] = {
      {7001, "FITO = 503", "+ CARICO"},            // a product, bought without a delivery note
      {7002, "ARTICOLO = 502", "+ CARICO"},        // an article outside the warehouse
      {7003, "ARTICOLO = 501", "NON MOVIMENTA"},   // a warehouse article that does not move
  };
  // The product line names operator 601, whose licence dates, 2020 to 2030, span the document's
  // 2024-03-01.
  seed::Add(main(), seed::Operator{.id = 601, .account = 100, .company = 1, .surname = "BIANCHI", .name = "LUCA",
      .kind = "DIPENDENTE", .more = {{"N_PATENTINO_FITO", "PAT-9"}, {"DATA_PATENTINO_FITO", "2020-01-01"},
      {"DATA_SCAD_PAT_FITO", "2030-01-01"}}});
  // The three rows form one document. Each has 2 x 10 = 20 net, 4.4 tax at 22 % and 24.4 gross,
  // and each repeats the document's totals of 60, 13.2 and 73.2, three times those. With figures
  // that already agree, totals worked out again on saving give the same values, and the rows can
  // be compared exactly.
  for (const auto& l : lines) {
    const QString item = QString(l.item).section(' ', 0, 0);
    Exec("INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA,"
         " CLI_FOR, CAUSALE, PAGAMENTO, " + item + ", DESCRIZIONE_ART, UM, QUANTITA_ART, PREZZO_ART, IMPORTO_ART,"
         " ALIQUOTA_IVA_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC,"
         " TOTALE_DOCUMENTO, AZIONE, OPERATORE) VALUES (?, 100, 2024, 'FATTURA FOR', 77, '7700', '2024-03-01', 1, 7,"
         " 900, 4, ?, 'RIGA', 'KG', 2, 10, 20, 22, 4.4, 24.4, 60, 13.2, 73.2, ?, ?)",
         {l.id, QString(l.item).section(' ', 2).toInt(), l.azione, item == "FITO" ? QVariant(601) : QVariant()});
  }
  // Every column is written as name=value, with NULL spelled out, so a missing discount turned
  // into 0 or an empty text shows as a difference. Each call reads in a transaction of its own, so
  // the second one starts afresh after the editor's saves.
  auto rows = [&] {
    QStringList out;
    QSqlQuery q(main().db());
    main().db().transaction();
    EXPECT_TRUE(q.exec("SELECT * FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '7700' ORDER BY ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
      out << cols.join('|');
    }
    main().db().commit();
    return out;
  };
  const QStringList before = rows();
  auto w = Open("MODIFICA", "7700");
  auto* grid = C<plat::DbGrid>(w.get(), "dbgDoc");
  // The double click copies the current line into the input and btModifica saves it, with nothing
  // typed in between. The ID is located anew for each line, whatever position the previous save
  // left.
  for (const auto& l : lines) {
    SCOPED_TRACE(l.item);
    ASSERT_TRUE(w->SQLDoc.Locate("ID", l.id));
    emit grid->doubleClicked(grid->currentIndex());
    // The tick must come from the stored movement, not from the item: 502 lies outside the
    // warehouse yet is ticked, 501 is a warehouse article yet is not.
    EXPECT_EQ(C<QCheckBox>(w.get(), "cbMovimentaMag")->isChecked(), QString(l.azione) != "NON MOVIMENTA");
    C<QPushButton>(w.get(), "btModifica")->click();
  }
  // Compared once after all three saves, so a save that altered one of the other lines of the
  // document would show too.
  EXPECT_EQ(rows().join('\n').toStdString(), before.join('\n').toStdString()) << msgs.texts().join('|').toStdString();
}

// The card keeps its last price when an older line is saved again as it is;
// a price typed on the line still becomes the card's.
TEST_F(CaricaDocumentiTest, ALineSavedAgainUnchangedLeavesItsCardAlone) {
  // The line's price is 5 while the article's card says 6, so a save that copied the line's price
  // to the card could not go unnoticed.
  Exec("INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA,"
       " CLI_FOR, CAUSALE, PAGAMENTO, ARTICOLO, DESCRIZIONE_ART, UM, QUANTITA_ART, PREZZO_ART, IMPORTO_ART,"
       " ALIQUOTA_IVA_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC,"
       " TOTALE_DOCUMENTO, AZIONE) VALUES (7101, 100, 2024, 'FATTURA FOR', 78, '7800', '2024-03-01', 1, 7,"
       " 900, 4, 501, 'RIGA', 'BT', 2, 5, 10, 22, 2.2, 12.2, 10, 2.2, 12.2, '+ CARICO')");
  // Read from the table at each call, so the checks see what the last save left there.
  auto cost = [&] { return testsupport::Scalar(main(), "SELECT COSTO FROM ARTICOLI WHERE ID = 501").toDouble(); };
  ASSERT_EQ(cost(), 6);  // a later purchase's price
  auto w = Open("MODIFICA", "7800");
  auto* grid = C<plat::DbGrid>(w.get(), "dbgDoc");
  ASSERT_TRUE(w->SQLDoc.Locate("ID", 7101));
  emit grid->doubleClicked(grid->currentIndex());
  C<QPushButton>(w.get(), "btModifica")->click();
  EXPECT_EQ(cost(), 6) << msgs.texts().join('|').toStdString();

  // The saved line is copied in again before typing, so the price of 7 is the one thing that
  // differs from what is stored.
  ASSERT_TRUE(w->SQLDoc.Locate("ID", 7101));
  emit grid->doubleClicked(grid->currentIndex());
  Type(C<QLineEdit>(w.get(), "ePrezzo"), "7");
  C<QPushButton>(w.get(), "btModifica")->click();
  EXPECT_DOUBLE_EQ(testsupport::Scalar(main(), "SELECT PREZZO_ART FROM DOCUMENTI_GEST WHERE ID = 7101").toDouble(), 7);
  // The counterpart of the unchanged save: leaving the card alone must not go so far as to ignore
  // a price that was really changed.
  EXPECT_EQ(cost(), 7);
}

// One fresh window per case: the document type is set first, then the kind of item, then the item,
// and the proposals are read from the input without saving a line.
TEST_F(CaricaDocumentiTest, ItemsProposeUnitRatePriceAndWarehouse) {
  // Without rate and cost on its card, product 503 shows what is proposed in their place: a rate
  // of 10 and a price of 0.
  Exec("UPDATE FITOFARMACI SET ALIVA = NULL, COSTO = NULL WHERE ID = 503");
  seed::Add(main(), seed::Operator{.id = 601, .account = 100, .company = 1, .surname = "BIANCHI", .name = "LUCA",
      .kind = "DIPENDENTE", .more = {{"N_PATENTINO_FITO", "PAT-9"}, {"DATA_PATENTINO_FITO", "2020-01-01"},
      {"DATA_SCAD_PAT_FITO", "2030-01-01"}}});
  // Proposals are compared as text, so their form counts as well: "10,00" has two decimals, a
  // missing price is a bare "0", and the rate "04" keeps its zero. Article 501 shows that the type
  // chooses the price: 10,00 on a sale, 6,00 on a load or unload. For products and fertilisers the
  // type also decides the warehouse tick, off on FATTURA and on with DDT.
  struct Case {
    QString tipo;
    const char* kind;
    int item;
    QString prezzo, iva, um;
    bool magazzino;
  } cases[] = {
      {"FATTURA", "rbArticoli", 501, "10,00", "22", "BT", true},
      {"FATTURA", "rbArticoli", 502, "0", "22", "ORE", false},    // outside the warehouse
      {"CARICO MAG", "rbArticoli", 501, "6,00", "22", "BT", true},
      {"SCARICO MAG", "rbArticoli", 501, "6,00", "22", "BT", true},
      {"FATTURA", "rbFito", 503, "0", "10", "KG", false},        // no rate, no cost
      {"DDT", "rbFito", 503, "0", "10", "KG", true},
      {"FATTURA", "rbFerti", 504, "20,00", "04", "QLI", false},
      {"DDT", "rbFerti", 504, "20,00", "04", "QLI", true},
  };
  for (const Case& c : cases) {
    auto w = Open("INSERIMENTO");
    head(w.get(), c.tipo);
    C<QRadioButton>(w.get(), c.kind)->click();
    // No operator is asked for before a product is chosen.
    EXPECT_FALSE(Shown(w.get(), "cbOperatore"));
    // Each kind of item has a list of its own, so the radio button's name decides which one the ID
    // is looked for in.
    const char* list = QString(c.kind) == "rbArticoli" ? "cbArticolo" : QString(c.kind) == "rbFito" ? "cbFitofarmaco"
                                                                                                  : "cbFertilizzante";
    PickData(C<QComboBox>(w.get(), list), c.item);
    const std::string at = (c.tipo + " " + QString::number(c.item)).toStdString();
    EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), c.prezzo) << at;
    EXPECT_EQ(C<QComboBox>(w.get(), "cbIva")->currentText(), c.iva) << at;
    EXPECT_EQ(C<QComboBox>(w.get(), "cbUM")->currentText(), c.um) << at;
    EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "1") << at;
    EXPECT_EQ(C<QCheckBox>(w.get(), "cbMovimentaMag")->isChecked(), c.magazzino) << at;
    // The cost of loads and unloads goes without discount; sales keep the party's.
    const bool costo = QString(c.kind) == "rbArticoli" && c.tipo.contains("CARICO MAG");
    // The test for "CARICO MAG" also matches "SCARICO MAG", which contains it, so both warehouse
    // types expect a discount of 0. DDT cases are left out of this check.
    if (costo || c.tipo == "FATTURA") {
      EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), costo ? "0" : "10,00") << at;
    }
    EXPECT_EQ(Shown(w.get(), "cbOperatore"), QString(c.kind) == "rbFito") << at;
    // Choosing the operator fills in the licence number from that person's card. The list shows
    // the ID padded to four digits before the name, 601 becoming 0601.
    if (QString(c.kind) == "rbFito") {
      PickData(C<QComboBox>(w.get(), "cbOperatore"), 601);
      EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentText(), "0601-LUCA BIANCHI");
      EXPECT_EQ(C<QLineEdit>(w.get(), "eNumPat")->text(), "PAT-9");
      EXPECT_TRUE(Shown(w.get(), "eNumPat"));
    }
    // The answer is queued before close(), because a question asked on leaving is answered while
    // that call runs.
    msgs.dialogAnswers = {plat::mbYes};
    w->close();
  }
}

// Three lines of article 501 go into one document, with equipment 701, with none, and with 701
// again. Only the last repeats both article and equipment, so only that one raises the question.
TEST_F(CaricaDocumentiTest, EquipmentTellsRepeatedArticlesApartAndLinesCopyBack) {
  seed::Add(main(), seed::Equipment{.id = 701, .account = 100, .company = 1, .code = "T1", .name = "FIAT 80",
      .kind = "TRATTORE", .more = {{"TARGA", "AB123"}, {"TIPO_POSSESSO", "PROPRIETA"}}});
  seed::Add(main(), seed::Equipment{.id = 702, .account = 100, .company = 1, .code = "T2", .name = "VENDUTO",
      .kind = "TRATTORE", .more = {{"TIPO_POSSESSO", "PROPRIETA"}, {"DATA_VENDITA", "2020-01-01"}}});
  seed::Add(main(), seed::Equipment{.id = 703, .account = 100, .company = 1, .code = "T3", .name = "DA VENDERE",
      .kind = "ATOMIZZATORE", .more = {{"TIPO_POSSESSO", "PROPRIETA"}, {"DATA_VENDITA", "2030-01-01"}}});
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  auto* atr = C<QComboBox>(w.get(), "cbAttrezzatura");
  // An entry is built from kind, name and plate. Equipment 702 has no plate, and its entry ends
  // after the name without a trailing dash. The empty first entry stands for no equipment.
  QStringList items;
  for (int i = 0; i < atr->count(); ++i) items << atr->itemText(i);
  EXPECT_EQ(items, QStringList({"", "TRATTORE - FIAT 80 - AB123", "TRATTORE - VENDUTO"}));
  article(w.get(), 501, "2");
  EXPECT_TRUE(Shown(w.get(), "cbAttrezzatura"));
  PickData(atr, 701);
  // 20 % off a price of 10 leaves 8,00. The line is saved with both figures in play, which the
  // copying back further down depends on.
  Type(C<QLineEdit>(w.get(), "eScontoPerc"), "20");
  Type(C<QLineEdit>(w.get(), "ePrezzo"), "10");
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzoScontato")->text(), "8,00");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  // Without equipment: no question.
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
  // With the same equipment again: asked.
  article(w.get(), 501, "1");
  PickData(atr, 701);
  // Yes accepts the repeated line, hence three rows in the count that follows.
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().startsWith("L'ARTICOLO VINO ROSSO\r\n"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 3);

  // The first line copied back: the price before its 20 % discount.
  w->SQLDoc.First();
  w->dbgDocDblClick();
  // The full price returns with four decimals and the discount with two. Had the discounted 8 come
  // back instead, saving the line again would take the 20 % off twice.
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "10,0000");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "20,00");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbArticolo")->currentData().toInt(), 501);
  EXPECT_EQ(atr->currentData().toInt(), 701);
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbArticoli")->isChecked());
  // Changed in place.
  Type(C<QLineEdit>(w.get(), "eQta"), "5");
  C<QPushButton>(w.get(), "btModifica")->click();
  // Still three rows: btModifica rewrites the line that was copied in and adds none.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 3);
  // The lowest ID belongs to the line inserted first, the one copied back, so the 5 has to be
  // found there.
  EXPECT_DOUBLE_EQ(
      Value("SELECT QUANTITA_ART FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ? ORDER BY ID ROWS 1", {ndi})
          .toDouble(),
      5);
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "Ultimo Articolo MODIFICATO VINO ROSSO");
}

TEST_F(CaricaDocumentiTest, ProductCardsOpenByNameAndRefreshTheList) {
  // The culture row is tied to product 503 by registration number 12345, not by the product's ID.
  // Its 7 and 70 are the values the card is expected to receive as colturaID and ColturaComuneID.
  Exec("UPDATE FITOFARMACI SET NUMERO_REGISTRAZIONE = 12345 WHERE ID = 503");
  Exec("INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TIPO_COLTURA, TIPO_COLTURA_ID_COMUNE) VALUES"
       " (801, 100, 12345, 7, 70)");
  // The factory table outlives the test, so the entry is kept and put back once both cards have
  // been opened.
  const ModuleFactory saved = GetModuleFactory("TfrmFitoColtura");
  QStringList opened;
  SetModuleFactory("TfrmFitoColtura", [&](QWidget* owner) -> QDialog* {
    auto* d = new QDialog(owner);
    QTimer::singleShot(0, d, [&opened, d, this] {
      opened << QString("%1 %2 %3 %4 %5")
                    .arg(d->property("frmSTATO").toString(), d->windowTitle())
                    .arg(d->property("FitoNReg").toInt())
                    .arg(d->property("ColturaComuneID").toInt())
                    .arg(d->property("colturaID").toInt());
      // The entry is appended to the list before the ID is worked out, so the first card adds
      // product 511 and the second 512.
      seed::Add(main(), seed::Product{.id = 510 + int(opened.size()), .account = 100, .name = "NUOVO FITO"});
      d->reject();
    });
    return d;
  });
  auto w = Open("INSERIMENTO");
  head(w.get(), "FATTURA");
  EXPECT_FALSE(Shown(w.get(), "btModificaFito"));
  PickData(C<QComboBox>(w.get(), "cbFitofarmaco"), 503);
  EXPECT_TRUE(Shown(w.get(), "btModificaFito"));
  C<QPushButton>(w.get(), "btModificaFito")->click();
  C<QPushButton>(w.get(), "btNuovoFito")->click();
  SetModuleFactory("TfrmFitoColtura", saved);
  // A new card starts with no registration number and no culture, so its three numbers read 0
  // although product 503 is still selected in the editor.
  EXPECT_EQ(opened, QStringList({"MODIFICA **MODIFICA** FITOFARMACO 12345 70 7",
                                 "INSERIMENTO **INSERIMENTO** FITOFARMACO 0 0 0"}));
  // Product 512 was added while the second card was open, so finding it proves the list was read
  // again afterwards. The selection of 503 must survive that reload.
  EXPECT_GE(C<QComboBox>(w.get(), "cbFitofarmaco")->findData(512), 0);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFitofarmaco")->currentData().toInt(), 503);
}

TEST_F(CaricaDocumentiTest, PackagesAndThePartyPanel) {
  auto w = Open("INSERIMENTO");
  head(w.get(), "FATTURA FOR", 2);
  Type(C<QLineEdit>(w.get(), "eNDoc"), "3");
  article(w.get(), 501, "1");
  auto* bt = C<QPushButton>(w.get(), "btVisConfezioni");
  EXPECT_FALSE(Shown(w.get(), "gbConfezioni"));
  bt->click();
  EXPECT_TRUE(Shown(w.get(), "gbConfezioni"));
  EXPECT_EQ(bt->text(), "NASCONDI CONFEZIONI");
  // The package fields drive the line: 12,50 for a package of 5 gives a unit price of 2,5000, 4
  // packages of 5 give a quantity of 20,00, and together they make an amount of 50,0000.
  Type(C<QLineEdit>(w.get(), "eConfDa"), "5");
  Type(C<QLineEdit>(w.get(), "ePrezzoConf"), "12,50");
  Type(C<QLineEdit>(w.get(), "eNConf"), "4");
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "2,5000");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "20,00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eImporto")->text(), "50,0000");
  // A package of no units: nothing to write, nothing breaks.
  Type(C<QLineEdit>(w.get(), "eConfDa"), "0");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "");
  // With the quantity left empty the insertion is refused, and the message names the missing
  // field.
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().contains(QString::fromUtf8("- Quantità")));
  // Hiding the panel also empties its fields, so no package figures stay behind out of sight.
  bt->click();
  EXPECT_FALSE(Shown(w.get(), "gbConfezioni"));
  EXPECT_EQ(bt->text(), "VISUALIZZA CONFEZIONI");
  EXPECT_TRUE(C<QLineEdit>(w.get(), "eConfDa")->text().isEmpty());

  // The address is written while the editor is already open, and the party is picked again before
  // the panel is read.
  Exec("UPDATE ANACLIFOR SET INDIRIZZO = 'VIA ROMA 1', PARTITA_IVA = '01234567890' WHERE ID = 2");
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  auto* info = C<QPushButton>(w.get(), "btInfoCliFor");
  info->click();
  EXPECT_TRUE(Shown(w.get(), "gbInfoCliFor"));
  EXPECT_EQ(info->text(), "-  INFORMAZIONI  CLI FOR");
  EXPECT_TRUE(C<QPlainTextEdit>(w.get(), "mmInfoCliFor")->toPlainText().contains("VIA ROMA 1"));
  info->click();
  EXPECT_FALSE(Shown(w.get(), "gbInfoCliFor"));
  EXPECT_EQ(info->text(), "+  INFORMAZIONI  CLI FOR");
}

TEST_F(CaricaDocumentiTest, ProductAndFertiliserLinesAreColouredAndCopiedBack) {
  seed::Add(main(), seed::Operator{.id = 601, .account = 100, .company = 1, .surname = "BIANCHI", .name = "LUCA",
      .kind = "DIPENDENTE", .more = {{"N_PATENTINO_FITO", "PAT-9"}, {"DATA_SCAD_PAT_FITO", "2030-01-01"}}});
  // With a cost on its card the product has a price to propose; without one the proposal would be
  // 0.
  Exec("UPDATE FITOFARMACI SET COSTO = 15 WHERE ID = 503");
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "DDT");
  // On a DDT the warehouse tick is proposed for products, and the copied line is expected to bring
  // it back.
  C<QRadioButton>(w.get(), "rbFito")->click();
  PickData(C<QComboBox>(w.get(), "cbFitofarmaco"), 503);
  PickData(C<QComboBox>(w.get(), "cbOperatore"), 601);
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  C<QRadioButton>(w.get(), "rbFerti")->click();
  PickData(C<QComboBox>(w.get(), "cbFertilizzante"), 504);
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(Value("SELECT OPERATORE FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ? AND FITO = 503", {ndi}).toInt(),
            601);
  // The column is found by its title, so the check does not depend on column order. The draw hook
  // changes the cell passed to it, and the font colour is read from there: red for the product in
  // row 0, green for the fertiliser in row 1.
  auto* grid = C<plat::DbGrid>(w.get(), "dbgDoc");
  QList<QColor> colours;
  for (int i = 0; i < grid->columnCount(); ++i)
    if (grid->Columns(i).title() == "Tipo")
      for (int row : {0, 1}) {
        plat::GridCell cell = grid->cellAt(row, i);
        grid->runDrawHook(cell);
        colours << cell.fontColor;
      }
  EXPECT_EQ(colours, QList<QColor>({conta::ColoreTinta(conta::Tinta::Red), conta::ColoreTinta(conta::Tinta::Green)}));

  // The kind is set to articles first, so the copied line has to switch the radio button itself.
  C<QRadioButton>(w.get(), "rbArticoli")->click();
  w->SQLDoc.First();
  w->dbgDocDblClick();
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbFito")->isChecked());
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFitofarmaco")->currentData().toInt(), 503);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentData().toInt(), 601);
  EXPECT_TRUE(C<QCheckBox>(w.get(), "cbMovimentaMag")->isChecked());
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNumPat")->text(), "PAT-9");
  w->SQLDoc.Next();
  w->dbgDocDblClick();
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbFerti")->isChecked());
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFertilizzante")->currentData().toInt(), 504);
  // Index 0 is the empty entry: copying the fertiliser line must clear the product left by the
  // previous copy.
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFitofarmaco")->currentIndex(), 0);
}

}  // namespace
