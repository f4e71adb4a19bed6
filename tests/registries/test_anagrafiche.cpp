// The registry hub: its rules, the list filters and columns, the operators'
// summary, the editors it opens, and only the current account's rows.
#include "AnagraficheFixture.h"
#include "Seed.h"

using namespace anagrafiche_test;

namespace {

// The rules are plain functions, checked here without a window or a database. The texts are
// compared character by character, doubled spaces included. Typed text is upper-cased and escaped:
// 50%_x becomes 50\%\_X between the two wildcards, and the quote in d'angelo is doubled. A place
// such as "0007-VIGNA ALTA" counts by its leading number, 7. Company 0 adds no condition, just as
// no company does.
TEST(AnagraficheRules, FilterTexts) {
  // A fixed day keeps the expected dates constant.
  const QDate today(2026, 12, 12);
  using anag::Stato;
  struct Case {
    QString got, want;
  } cases[] = {
      {anag::OperatoriFilterText(Stato::Tutti, {}, {}, "", today), "TRUE "},
      {anag::OperatoriFilterText(Stato::Attivi, 3, {}, "", today),
       "TRUE  AND (DATA_FINE_RAPPORTO >= '12/12/2026' OR  DATA_FINE_RAPPORTO IS NULL) AND AZIENDA = 3"},
      {anag::OperatoriFilterText(Stato::NonAttivi, {}, 7, "dip", today),
       "TRUE  AND DATA_FINE_RAPPORTO < '12/12/2026' AND STABILIMENTO = 7 AND TIPO_OPERATORE LIKE '%DIP%' ESCAPE '\\'"},
      {anag::CliForFilterText("  "), ""},
      {anag::CliForFilterText("d'angelo"), " TRUE AND upper(DENOMINAZIONE) LIKE '%D''ANGELO%' ESCAPE '\\'"},
      {anag::CliForFilterText("50%_x"), " TRUE AND upper(DENOMINAZIONE) LIKE '%50\\%\\_X%' ESCAPE '\\'"},
      {anag::TipoLavoFilterText(""), ""},
      {anag::TipoLavoFilterText("MECCANICA"), "TRUE  AND TIPO_LAVORAZIONE = 'MECCANICA'"},
      {anag::HardwareFilterText({}, "0007-VIGNA ALTA", Stato::Tutti),
       "TRUE  AND LUOGO = 7 AND (ATTIVO = 'TRUE' OR ATTIVO = 'FALSE') "},
      {anag::HardwareFilterText(0, "", Stato::Attivi), "TRUE  AND ATTIVO = 'TRUE'"},
      {anag::HardwareFilterText(2, "", Stato::NonAttivi), "TRUE  AND AZIENDA = 2 AND ATTIVO = 'FALSE'"},
      {anag::AttrezzatureFilterText({}, "", "", Stato::Tutti), " TRUE "},
      {anag::AttrezzatureFilterText(1, "TRATTORE", "COMODATO", Stato::Attivi),
       " TRUE  and AZIENDA = 1 and TIPO_ATTREZZATURA = 'TRATTORE' and TIPO_POSSESSO = 'COMODATO' and DATA_VENDITA IS "
       "NULL"},
      {anag::AttrezzatureFilterText({}, "", "", Stato::NonAttivi), " TRUE  and DATA_VENDITA IS NOT NULL"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Labels take eleven characters and counts ten, with dots as filling, so that the columns line up.
TEST(AnagraficheRules, SummaryLines) {
  // Twelve letters are cut to ten and a dot follows, while FAM gets eight dots to reach the same
  // length.
  EXPECT_EQ(anag::SummaryLabel("DIPENDENTEXY"), "DIPENDENTE.");
  EXPECT_EQ(anag::SummaryLabel("FAM"), "FAM........");
  // Counts have at least three digits: 7 becomes 007 after seven dots, and 1234 keeps its four
  // digits after six.
  EXPECT_EQ(anag::SummaryCount(7), ".......007");
  EXPECT_EQ(anag::SummaryCount(1234), "......1234");
  // The total is the sum of the types, 7 + 1 = 8. Mario Rossi's two documents share one heading,
  // and a new heading starts where the person changes.
  const QStringList lines = anag::OperatorSummaryLines(
      {{"DIPENDENTEXY", 7}, {"FAM", 1}},
      {{"Mario", "Rossi", "PATENTE", QDate(2027, 1, 2)}, {"Mario", "Rossi", "VISITA MEDICA", QDate(2027, 3, 4)},
       {"Anna", "Verdi", "PATENTINO", QDate(2028, 5, 6)}});
  const QStringList want = {"TIPO OPERATORE", "____________________________", "\tDIPENDENTE.\t.......007",
                            "\tFAM........\t.......001", "____________________________", "\tN.OPERATORI\t.......008",
                            " ", " ", "DOCUMENTI OPERATORE", "____________________________", "", "MARIO ROSSI",
                            "\tPATENTE....\t02/01/2027", "\tVISITA MED.\t04/03/2027", "", "ANNA VERDI",
                            "\tPATENTINO..\t06/05/2028"};
  EXPECT_EQ(lines, want);
}

TEST(AnagraficheRules, DevicePicturesAndColours) {
  // The eight pictures keep their places; a sensor the device lacks gets the _OFF picture. Three
  // sensors are named here, so three pictures are without it.
  EXPECT_EQ(anag::SensorPictures("TEMP;PLUVI;BATTERIA"),
            QStringList({"101.png", "102_OFF.png", "103_OFF.png", "104.png", "105_OFF.png", "106_OFF.png",
                         "107_OFF.png", "108.png"}));
  EXPECT_EQ(anag::ModelPicture("PRO 2 LORA"), QString("PRO2.png"));
  EXPECT_EQ(anag::ModelPicture("LEAF"), QString("LEAF.png"));
  // An empty model is known and has an empty picture name, whereas an unknown model gives no value
  // at all.
  EXPECT_EQ(anag::ModelPicture(""), QString(""));
  EXPECT_FALSE(anag::ModelPicture("ALTRO").has_value());
  EXPECT_EQ(anag::ConnectionPicture("LORAWAN TTN"), QString("loraTTN.png"));

  // The type column ignores the balance, while SALDO turns red below zero and is green at zero.
  // For equipment, clWindowText gives white, and the last flag, a sold machine, wins over the
  // company's colour: clBlue still comes out red.
  struct Colour {
    QColor got, want;
  } colours[] = {
      {anag::CliForCellColor("Tipo", "CLI", 5), Qt::green},  {anag::CliForCellColor("Tipo", "FOR", 0), Qt::red},
      {anag::CliForCellColor("Tipo", "TER", 0), Qt::yellow}, {anag::CliForCellColor("Tipo", "DIV", 0), Qt::cyan},
      {anag::CliForCellColor("SALDO", "CLI", 0), Qt::green}, {anag::CliForCellColor("SALDO", "CLI", -3), Qt::red},
      {anag::CliForCellColor("Prov", "CLI", 3), Qt::white},
      {anag::AttrezzaturaCellColor("Azienda", "clRed", "", false), Qt::red},
      {anag::AttrezzaturaCellColor("Azienda", "clWindowText", "", false), Qt::white},
      {anag::AttrezzaturaCellColor("Conc. A", "", "#00ff00", false), QColor("#00ff00")},
      {anag::AttrezzaturaCellColor("Marca", "clBlue", "", true), Qt::red},
  };
  for (const Colour& c : colours) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(anag::MachineDeadlineColumns(1058)->amountField, "IMPORTO_ASS");
  // A number without columns of its own gives no value rather than a default.
  EXPECT_FALSE(anag::MachineDeadlineColumns(1001).has_value());
}

// The operators' tab fills its type list and summary on the first visit after the window is shown,
// and keeps them until the window is hidden and shown again.
TEST_F(HubTest, OperatorsTabPreparesOncePerShowing) {
  AddOperatore(1, 100, 1, "ROSSI", "DIPENDENTE");
  AddOperatore(2, 200, 51, "ALTRO", "ESTERNO");
  // The format stored with the company has to match the extension of the logo saved below.
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = 'png' WHERE ID = 1");
  const QString logo = getFileNameEPathImgDB(100, "AZIENDA", 1, 1, "png", "IMG1");
  // QImage does not create missing folders when it saves. The file must be there before Open, as
  // the companies' tab is the first one shown.
  QDir().mkpath(QFileInfo(logo).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(logo);
  Open();
  EXPECT_EQ(child<QTabWidget>("pgArchivi")->currentWidget()->objectName(), "tsAzienda");
  ASSERT_EQ(Q("SQLAzienda").FieldByName("ID").asInteger(), 1);
  EXPECT_FALSE(child<QLabel>("imgAzienda")->pixmap().isNull());
  auto* cb = child<QComboBox>("cbTipoOPE");
  // The tab has not been visited yet, so its list is still without the type.
  EXPECT_EQ(cb->findText("DIPENDENTE"), -1);
  toTab("tsOperatori");
  EXPECT_GE(cb->findText("DIPENDENTE"), 0);
  // ESTERNO belongs to account 200's operator alone.
  EXPECT_EQ(cb->findText("ESTERNO"), -1);
  EXPECT_TRUE(child<QTextEdit>("reAlertOpe")->toPlainText().contains("\tN.OPERATORI\t.......001"));

  // Added while the window is open: going to another tab and back must not read the types again.
  AddOperatore(3, 100, 1, "BIANCHI", "STAGIONALE");
  toTab("tsCliFor");
  toTab("tsOperatori");
  EXPECT_EQ(cb->findText("STAGIONALE"), -1);
  // Hiding and showing starts a new showing, so the next visit finds the second operator too.
  w->hide();
  w->show();
  toTab("tsOperatori");
  EXPECT_GE(cb->findText("STAGIONALE"), 0);
  EXPECT_TRUE(child<QTextEdit>("reAlertOpe")->toPlainText().contains("\tN.OPERATORI\t.......002"));
}

// A company's dark colour on the selected row of a dark grid: the name keeps
// a red hue and reads well on the selection, the rows around it as well.
TEST_F(HubTest, ADarkCompanyColourReadsOnTheSelectedRow) {
  // Palette and style belong to the application, so they are kept here and put back at the end for
  // the tests that follow.
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  // Both companies of account 100 get the colour, so the three rows are alike except for the
  // selection.
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clMaroon' WHERE ACCOUNT = 100");
  AddOperatore(1, 100, 1, "ROSSI", "DIPENDENTE");
  AddOperatore(2, 100, 2, "VERDI", "DIPENDENTE");
  AddOperatore(3, 100, 1, "BIANCHI", "DIPENDENTE");
  Open();
  toTab("tsOperatori");
  auto* grid = child<plat::DbGrid>("DBGOperatori");
  const int azienda = grid->columnByField("NOME_AZ").index();
  ASSERT_GE(azienda, 0);
  // The middle row is selected, which leaves an unselected one above and below it for comparison.
  grid->selectionModel()->setCurrentIndex(grid->model()->index(1, azienda),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QImage shot = testsupport::Painted(grid->viewport());
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // Two pixels less on each side keep grid lines and neighbouring cells out of the measurement.
    const QRect cell = grid->visualRect(grid->model()->index(row, azienda)).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(grid->selectionModel()->isRowSelected(row), row == 1);
    // The selection's colour is what the cell mostly shows behind the text.
    const QColor behind = testsupport::BackgroundOf(shot, cell);
    if (row == 1) { EXPECT_EQ(behind, QApplication::palette().color(QPalette::Highlight)); }
    EXPECT_GE(testsupport::PaintedContrast(shot, cell), 4.5);
    // The text's own pixels stay red rather than turning to white or black.
    QColor text = behind;
    // Smoothed edges blend the text with its background, so the pixel that contrasts most with the
    // background stands for the text's true colour. The search starts from the background itself,
    // which has the lowest contrast possible.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (plat::ContrastRatio(shot.pixelColor(x, y), behind) > plat::ContrastRatio(text, behind))
          text = shot.pixelColor(x, y);
    // Where the selection is too dark for any red to read (the text then turns
    // white), legibility comes first; elsewhere the red hue stays.
    const bool redCanRead = plat::LegibleOn(QColor(0x80, 0, 0), behind, 5.2) != QColor(Qt::white);
    if (row != 1 || redCanRead) { EXPECT_GT(text.red(), text.blue()) << text.name().toStdString(); }
  }
  // The window is closed before the application's look changes back.
  w.reset();
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

// The read-only edits under the operators show the current row's values
// whole, the longest operator type too, not scrolled to their end.
TEST_F(HubTest, OperatorEditsShowTheWholeValues) {
  AddOperatore(1, 100, 1, "ROSSI", "COLLABORATORE FAM.");
  AddOperatore(2, 100, 1, "VERDI", "DIP A CHIAMATA");
  Open();
  toTab("tsOperatori");
  auto* grid = child<plat::DbGrid>("DBGOperatori");
  auto* edit = child<QLineEdit>("eTipoOperatore");
  QStringList shown;
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    // Moving the grid's current row moves the query, and the edits below follow it.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    w->grab();  // lays out and paints as on screen
    shown << edit->text();
    for (QLineEdit* e : {child<QLineEdit>("eCognome"), edit}) {
      QStyleOptionFrame opt;
      opt.initFrom(e);
      const QMargins m = e->textMargins();
      // The room for text is the style's contents area less the text margins. A value wider than
      // this would be scrolled and lose its beginning.
      const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() -
                       m.right() - 4;  // the edit's own margin each side
      EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room) << e->text().toStdString();
    }
  }
  // Proves that the longest type was among the values measured.
  EXPECT_TRUE(shown.contains("COLLABORATORE FAM.")) << shown.join('|').toStdString();
}

// The summary beside the operators: each type with its dotted count on one
// line, the counts lined up one under the other, all of it inside the panel.
TEST_F(HubTest, OperatorsSummaryCountsStayOnTheirLinesAndLineUp) {
  AddOperatore(1, 100, 1, "ROSSI", "COLLABORATORE FAM.");
  AddOperatore(2, 100, 1, "VERDI", "DIP DETERMINATO");
  AddOperatore(3, 100, 1, "NERI", "DIP INDETERMINATO");
  AddOperatore(4, 100, 1, "GIALLI", "DIP INDETERMINATO");
  // A very wide type of the other account: if it leaked in, it would change the total of 4 and add
  // a count line.
  AddOperatore(5, 200, 51, "ALTRO", "MMMMMMMMMMMMMMMMMMMM");
  Open();
  toTab("tsOperatori");
  QApplication::processEvents();
  auto* memo = child<QTextEdit>("reAlertOpe");
  ASSERT_TRUE(memo->toPlainText().contains("\tN.OPERATORI\t.......004"));
  // Holds the distinct positions where counts begin, rounded to whole pixels; one entry means they
  // line up.
  QSet<int> countsAt;
  int counts = 0;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    QTextLayout* layout = b.layout();
    // A block is one paragraph of the memo; more than one line in it means the text has wrapped.
    ASSERT_EQ(layout->lineCount(), 1) << t.toStdString();
    EXPECT_LE(layout->lineAt(0).naturalTextWidth(), memo->viewport()->width()) << t.toStdString();
    // Count lines have a tab before the label and one before the number. Document lines have two
    // tabs as well, but no documents are seeded here.
    if (t.count('\t') != 2) continue;
    ++counts;
    // The position just after the last tab, where the dots of the count start.
    countsAt << qRound(layout->lineAt(0).cursorToX(int(t.lastIndexOf('\t')) + 1));
  }
  // The two DIP INDETERMINATO operators share a line.
  EXPECT_EQ(counts, 4);  // three types and the total
  EXPECT_EQ(countsAt.size(), 1);
}

// A tab first shown after the window opened, then the window widened: the
// columns grow with the grid, not with the width the grid had while hidden.
TEST_F(HubTest, ColumnsOfATabShownLaterFollowTheWindowsWidthInProportion) {
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddHardware(1, 100, 7, "TRUE");
  Open();
  // The window gets its opening layout while both tabs are still hidden.
  QApplication::processEvents();
  const struct {
    const char* tab;
    const char* grid;
  } cases[] = {{"tsAttrezzature", "DBGAttrezzatura"}, {"tsHardware", "dbgHdw"}};
  // The second tab is first shown when the window has already been widened for the first, then it
  // is widened once more.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    toTab(c.tab);
    QApplication::processEvents();
    auto* grid = child<plat::DbGrid>(c.grid);
    // Both widths are taken before the resize, as the starting proportion.
    const int columns = grid->horizontalHeader()->length(), wide = grid->width();
    w->resize(w->width() + 200, w->height());
    QApplication::processEvents();
    // Columns of 900 in a grid of 1000 should measure 1080 when the grid grows to 1200; five per
    // cent, here 54, is allowed for rounding and the like.
    const double expected = double(columns) * grid->width() / wide;
    EXPECT_NEAR(grid->horizontalHeader()->length(), expected, expected * 0.05);
  }
}

TEST_F(HubTest, OperatorsFilterByEndOfEmploymentAndReset) {
  // The hub filters by the real date, so the rows are placed around it.
  const QDate today = QDate::currentDate();
  AddOperatore(1, 100, 1, "FINITO", "DIP", today.addDays(-1));
  // The last day of employment still counts as active.
  AddOperatore(2, 100, 1, "OGGI", "DIP", today);
  // No end date, and a type with a quote and a percent sign for the searches below.
  AddOperatore(3, 100, 2, "SEMPRE", "D'ANGELO 50%");
  AddOperatore(4, 200, 51, "ALTRO", "DIP");
  Open();
  toTab("tsOperatori");
  child<QRadioButton>("rbNONAttiveOPE")->click();
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList{"FINITO"});
  child<QRadioButton>("rbAttiveOPE")->click();
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList({"OGGI", "SEMPRE"}));
  // Quotes and percent signs are plain text.
  child<QComboBox>("cbTipoOPE")->setEditText("o 50%");
  // Lower case finds D'ANGELO 50%, since the typed text is upper-cased first. The choice of active
  // operators stays in force meanwhile.
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList{"SEMPRE"});
  child<QComboBox>("cbTipoOPE")->setEditText("d'a");
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList{"SEMPRE"});
  child<QComboBox>("cbTipoOPE")->setEditText("X%");
  EXPECT_TRUE(column("SQLOperatori", "COGNOME").isEmpty());
  // The reset must lift both the typed type and the choice of active operators, or FINITO would
  // stay out.
  w->imgResetOPEClick();
  EXPECT_TRUE(child<QRadioButton>("rbTutteOPE")->isChecked());
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList({"FINITO", "OGGI", "SEMPRE"}));
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(HubTest, CustomersDevicesAndEquipmentFilters) {
  AddCliFor(2001, 100, "ROSSI SRL");
  AddCliFor(2002, 100, "D'ANGELO SPA");
  AddCliFor(2003, 100, "BIANCHI");
  AddCliFor(2004, 200, "ROSSI ALTRO");
  AddHardware(1, 100, 7, "TRUE");
  AddHardware(2, 100, 17, "FALSE");
  AddHardware(3, 200, 57, "TRUE");
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(2, 100, 2, "TRATTORE", "COMODATO");
  AddMacchina(3, 100, 1, "ATOMIZZATORE", "PROPRIETA", QDate(2025, 1, 1));
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA");
  Open();
  // The app's device list is ready once the hub shows, with this account's devices only.
  EXPECT_EQ(column("SQLHardwareApp", "ID"), (QStringList{"1", "2"}));
  toTab("tsCliFor");
  auto* e = child<QLineEdit>("eDescCliFor");
  // Typing alone is not enough here: the search is started by the Return key, sent as an event.
  auto search = [&](const QString& text) {
    e->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(e, &enter);
    return column("SQLCliFor", "ID");
  };
  EXPECT_EQ(search("ROSSI"), QStringList{"2001"});
  EXPECT_EQ(search("D'ANGELO"), QStringList{"2002"});
  // Customers green, suppliers red in the type column.
  auto* grid = child<plat::DbGrid>("DBGCliFor");
  // Reading the column left the query past its end. The last search left one row, so the customer
  // found here is row 0 of the grid.
  ASSERT_TRUE(Q("SQLCliFor").Locate("ID", 2002));
  plat::GridCell cell = grid->cellAt(0, 1);
  // Runs the grid's colouring on this one cell, without painting.
  grid->runDrawHook(cell);
  EXPECT_EQ(cell.fontColor, QColor(Qt::green));
  // The Delete key in the search field lifts the filter, and the account's three customers are
  // back.
  QKeyEvent delKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(e, &delKey);
  EXPECT_EQ(column("SQLCliFor", "ID").size(), 3);

  toTab("tsHardware");
  auto* luoghi = child<QComboBox>("cbLuogoHdw");
  // Place 57 is account 200's and must not be offered.
  EXPECT_EQ(luoghi->findText("0057", Qt::MatchStartsWith), -1);
  // The first entry is blank and stands for no choice of place.
  EXPECT_EQ(luoghi->itemText(0), "");
  EXPECT_GE(luoghi->findText("0007-VIGNA7"), 0);
  Choose(luoghi, luoghi->itemText(luoghi->findText("0007", Qt::MatchStartsWith)));
  EXPECT_EQ(column(kSQLHardware, "ID"), QStringList{"1"});
  // Going back to the blank entry matters: device 2 is at place 17, so with place 7 still chosen
  // the next list would be empty.
  luoghi->setCurrentIndex(0);
  child<QRadioButton>("rbNONAttiviHDW")->click();
  EXPECT_EQ(column(kSQLHardware, "ID"), QStringList{"2"});

  toTab("tsAttrezzature");
  Choose(child<QComboBox>("cbTipoPossesso"), "COMODATO");
  EXPECT_EQ(column(kSQLAttrezzature, "ID"), QStringList{"2"});
  // Without the reset, COMODATO would still hide machine 1 and the count would be 1.
  w->imgResetAtrClick();
  child<QRadioButton>("rbAttiveATR")->click();
  EXPECT_EQ(column(kSQLAttrezzature, "ID").size(), 2);
  // The one ATOMIZZATORE is sold, so it appears under the inactive machines and not under the
  // active ones. The type chosen here holds when the state changes below.
  Choose(child<QComboBox>("cbTipoATR"), "ATOMIZZATORE");
  EXPECT_TRUE(column(kSQLAttrezzature, "ID").isEmpty());
  child<QRadioButton>("rbNonAttiveATR")->click();
  EXPECT_EQ(column(kSQLAttrezzature, "ID"), QStringList{"3"});
  // A sold machine is red in every column.
  auto* atrGrid = child<plat::DbGrid>("DBGAttrezzatura");
  for (int col : {0, 2, 3}) {
    plat::GridCell sold = atrGrid->cellAt(0, col);
    atrGrid->runDrawHook(sold);
    EXPECT_EQ(sold.fontColor, QColor(Qt::red)) << col;
  }
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

// A double click opens the operator browsing: closing it unchanged asks nothing.
TEST_F(HubTest, DoubleClickedOperatorClosesWithoutAQuestion) {
  AddOperatore(1, 100, 1, "ROSSI", "DIP");
  Open();
  toTab("tsOperatori");
  auto* grid = child<plat::DbGrid>("DBGOperatori");
  // Set inside the dialog's script, since the query's state has to be read while the editor is
  // open.
  bool browsing = false;
  // The script is queued before the double click, because the click does not return until the
  // modal editor is closed.
  regtest::RegistriesTest::WithModal(
      [&](QDialog* d) {
        browsing = Q("SQLOperatori").state() == DbQuery::dsBrowse;
        d->findChild<QPushButton*>("Button1")->click();  // "Annulla"
      },
      [&] { emit grid->doubleClicked(grid->model()->index(0, 0)); });
  EXPECT_TRUE(browsing);
  // The editor asks this when changes would be lost; merely opening it must not count as a change.
  EXPECT_FALSE(msgs.texts().contains("Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?"));
  EXPECT_EQ(Count("OPERATORI", "ID = 1 AND COGNOME = 'ROSSI'"), 1);
}

// At the window's opening width the companies list shows every column and
// the whole of each name, without scrolling sideways.
TEST_F(HubTest, TheCompaniesListFitsItsTab) {
  Exec(main(), "UPDATE AZIENDA SET NOME = 'AZIENDA AGRICOLA POGGIO ALTO DI MONTALCINO' WHERE ID = 1");
  Open();
  w->resize(1200, 700);
  QApplication::processEvents();
  // The second round handles work that the first one may have queued, such as fitting the columns
  // after the resize.
  QApplication::processEvents();
  auto* grid = child<plat::DbGrid>("DBGAziende");
  // Columns no wider than the viewport leave nothing to scroll to.
  EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
  const int name = grid->columnByField("NOME").index();
  // QTableView makes this function protected, so it is called through the base class, where it is
  // public; being virtual, it still measures as the table does.
  EXPECT_GE(grid->columnWidth(name), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(name));
}

// Both accounts get rows of the same kinds, so a query that forgets its account condition shows at
// least one foreign row.
TEST_F(HubTest, AnotherAccountsRowsNeverShow) {
  AddOperatore(1, 100, 1, "MIO", "DIP");
  AddOperatore(2, 200, 51, "SUO", "DIP");
  AddCliFor(2001, 100, "MIO");
  AddCliFor(2002, 200, "SUO");
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(2, 200, 51, "TRATTORE", "PROPRIETA");
  AddHardware(1, 100, 7, "TRUE");
  AddHardware(2, 200, 57, "TRUE");
  Open();
  for (const char* q : {"SQLAzienda", "SQLOperatori", "SQLCliFor", kSQLAttrezzature, kSQLHardware})
    for (Q(q).First(); !Q(q).Eof(); Q(q).Next()) EXPECT_EQ(Q(q).FieldByName("ACCOUNT").asInteger(), 100) << q;
  // The counts also prove that the loop above had rows to look at.
  EXPECT_EQ(Q("SQLOperatori").RecordCount(), 1);
  EXPECT_EQ(Q(kSQLHardware).RecordCount(), 1);
  // The hub's own queries: account 200's machine, lent to one of its companies and
  // with a login and an invoice, shows nowhere.
  Exec(main(), "UPDATE ATTREZZATURE SET USER_40 = 'u', CONCESSO_IN_USO_A = 52 WHERE ID = 2");
  // An invoice of account 200 for machine 2, so that the queries over documents have a foreign row
  // to leave out.
  seed::AddColumns(main(), "DOCUMENTI_GEST", 1, 200, {{"CLI_FOR", 2002}, {"ATTREZZATURA", 2}, {"IMPORTO_E_IMPOSTA_ART", 5}});
  for (const char* name : {kSQLAtr40, kSQLATR, kSQLAnaOpe, kSQLCliForStampa, kSQLManu}) {
    SCOPED_TRACE(name);
    DbQuery& q = Q(name);
    q.Close();
    // Asks for the other account's machine by its id: the account condition alone has to keep it
    // out.
    if (q.hasParam("idAtr")) q.ParamByName("idAtr").setAsInteger(2);
    ASSERT_NO_THROW(CustomOpenQuery(q));
    // Not every query has both fields, so a missing one is skipped. The second letter tells them
    // apart: ACCOUNT must stay below 200, AZIENDA below 50, as account 200's companies are 51 and
    // 52.
    for (q.First(); !q.Eof(); q.Next())
      for (const char* f : {"ACCOUNT", "AZIENDA"})
        if (q.fieldIndex(f) >= 0) { EXPECT_LT(q.FieldByName(f).asInteger(), f[1] == 'C' ? 200 : 50); }
  }
  // The only machine with a login is account 200's, so nothing may remain.
  EXPECT_TRUE(Q(kSQLAtr40).IsEmpty());
  EXPECT_TRUE(Q(kSQLManu).IsEmpty());
  // Machine 1 is still there, so the query is not merely empty.
  EXPECT_EQ(Q(kSQLATR).RecordCount(), 1);
}

}  // namespace
