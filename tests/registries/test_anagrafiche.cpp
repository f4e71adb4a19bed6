// The registry hub: list filters, deletion rules, prints, the operators'
// summary, pictures, the machine's documents panel and the portal tab, over
// two accounts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWebEngineView>

#include "Anagrafiche.h"
#include "AnagraficheData.h"
#include "AnagraficheRules.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "DocumentiSel.h"
#include "HttpStub.h"
#include "RowCheck.h"
#include "Installation.h"
#include "Modules.h"
#include "PaintCheck.h"
#include "RegistriesFixture.h"
#include "Seed.h"
#include "Storage.h"
#include "Styles.h"
#include "Contrast.h"
#include "Widgets.h"

using plat::DbNavigator;
using plat::DbQuery;
using regtest::Exec;

namespace {

const QString kBusy = "ID movimentato.\r\nEliminazione Impossibile.";

// ---------------------------------------------------------------- rules

TEST(AnagraficheRules, FilterTexts) {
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

TEST(AnagraficheRules, SummaryLines) {
  EXPECT_EQ(anag::SummaryLabel("DIPENDENTEXY"), "DIPENDENTE.");
  EXPECT_EQ(anag::SummaryLabel("FAM"), "FAM........");
  EXPECT_EQ(anag::SummaryCount(7), ".......007");
  EXPECT_EQ(anag::SummaryCount(1234), "......1234");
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
  EXPECT_EQ(anag::SensorPictures("TEMP;PLUVI;BATTERIA"),
            QStringList({"101.png", "102_OFF.png", "103_OFF.png", "104.png", "105_OFF.png", "106_OFF.png",
                         "107_OFF.png", "108.png"}));
  EXPECT_EQ(anag::ModelPicture("PRO 2 LORA"), QString("PRO2.png"));
  EXPECT_EQ(anag::ModelPicture("LEAF"), QString("LEAF.png"));
  EXPECT_EQ(anag::ModelPicture(""), QString(""));
  EXPECT_FALSE(anag::ModelPicture("ALTRO").has_value());
  EXPECT_EQ(anag::ConnectionPicture("LORAWAN TTN"), QString("loraTTN.png"));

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
  EXPECT_FALSE(anag::MachineDeadlineColumns(1001).has_value());
}

// ---------------------------------------------------------------- the window

class HubTest : public regtest::RegistriesTest {
 protected:
  void SetUp() override {
    RegistriesTest::SetUp();
    AccountUtente = 100;
    for (int account : {100, 200}) {
      const int b = account == 100 ? 0 : 50;
      for (int az : {1, 2})
        seed::Add(main(), seed::Company{.id = az + b, .account = account, .code = "AZ",
            .name = QString("AZIENDA%1").arg(az + b), .shortName = QString("AZ%1").arg(az + b), .kind = "PROPRIA",
            .colour = "clRed"});
      seed::Add(main(), seed::Place{.id = 7 + b, .account = account, .name = QString("VIGNA%1").arg(7 + b),
          .shortName = "V", .code = "LU"});
      seed::Add(main(), seed::Place{.id = 17 + b, .account = account, .name = QString("CANTINA%1").arg(17 + b),
          .shortName = "C", .code = "LU"});
    }
  }
  void TearDown() override {
    w.reset();
    QDir::setCurrent(workDir);
    RegistriesTest::TearDown();
  }
  // The prints read the templates of the sources' Reports folder.
  void UseSourceReports() { QDir::setCurrent(SOLVARTA_SOURCE_DIR); }
  QString workDir = QDir::currentPath();
  void AddOperatore(int id, int account, int azienda, const QString& cognome, const QString& tipo,
                    const QVariant& fine = {}, const QVariant& app = {}) {
    seed::Add(main(), seed::Operator{.id = id, .account = account, .company = azienda, .surname = cognome,
        .name = "Mario", .kind = tipo, .appUser = app, .more = {{"DATA_FINE_RAPPORTO", fine}}});
  }
  void AddMacchina(int id, int account, int azienda, const QString& tipo, const QString& possesso,
                   const QVariant& vendita = {}, const QVariant& user40 = {}, double prezzo = 100) {
    seed::Add(main(), seed::Equipment{.id = id, .account = account, .company = azienda,
        .code = QString("ATR%1").arg(id), .name = QString("MACCHINA%1").arg(id), .kind = tipo,
        .more = {{"TIPO_POSSESSO", possesso}, {"DATA_VENDITA", vendita}, {"USER_40", user40},
        {"PREZZO_ACQUISTO", prezzo}, {"MARCA", "FIAT"}}});
  }
  void AddHardware(int id, int account, int luogo, const QString& attivo, const QString& modello = "",
                   const QString& acce = "") {
    seed::Add(main(), seed::Device{.id = id, .account = account, .company = account == 100 ? 1 : 51,
        .code = QString("C%1").arg(id), .kind = "STAZIONE METEO", .name = QString("Stazione %1").arg(id),
        .place = luogo, .more = {{"ATTIVO", attivo}, {"MODELLO", modello}, {"ACCE_ONBOARD", acce}}});
  }
  void AddCliFor(int id, int account, const QString& den, const QString& tipo = "CLI") {
    seed::Add(main(), seed::Party{.id = id, .account = account, .code = "C", .name = den, .kind = tipo,
        .shortName = den.left(10)});
  }
  void Open() {
    w = std::make_unique<TfrmAnagrafiche>();
    w->show();
  }
  template <class T>
  T* child(const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void toTab(const char* name) {
    auto* tabs = child<QTabWidget>("pgArchivi");
    tabs->setCurrentWidget(w->findChild<QWidget*>(name));
  }
  DbQuery& Q(const QString& name) { return data->Q(name); }
  QStringList column(const QString& query, const QString& field) {
    QStringList out;
    DbQuery& q = Q(query);
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(field).asString();
    return out;
  }
  void del(const char* nav) { child<DbNavigator>(nav)->BtnClick(DbNavigator::nbDelete); }
  QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  std::unique_ptr<TfrmAnagrafiche> w;
};

TEST_F(HubTest, OperatorsTabPreparesOncePerShowing) {
  AddOperatore(1, 100, 1, "ROSSI", "DIPENDENTE");
  AddOperatore(2, 200, 51, "ALTRO", "ESTERNO");
  Exec(main(), "UPDATE AZIENDA SET FORMATO_FILE = 'png' WHERE ID = 1");
  const QString logo = getFileNameEPathImgDB(100, "AZIENDA", 1, 1, "png", "IMG1");
  QDir().mkpath(QFileInfo(logo).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(logo);
  Open();
  EXPECT_EQ(child<QTabWidget>("pgArchivi")->currentWidget()->objectName(), "tsAzienda");
  ASSERT_EQ(Q("SQLAzienda").FieldByName("ID").asInteger(), 1);
  EXPECT_FALSE(child<QLabel>("imgAzienda")->pixmap().isNull());
  auto* cb = child<QComboBox>("cbTipoOPE");
  EXPECT_EQ(cb->findText("DIPENDENTE"), -1);
  toTab("tsOperatori");
  EXPECT_GE(cb->findText("DIPENDENTE"), 0);
  EXPECT_EQ(cb->findText("ESTERNO"), -1);
  EXPECT_TRUE(child<QTextEdit>("reAlertOpe")->toPlainText().contains("\tN.OPERATORI\t.......001"));

  AddOperatore(3, 100, 1, "BIANCHI", "STAGIONALE");
  toTab("tsCliFor");
  toTab("tsOperatori");
  EXPECT_EQ(cb->findText("STAGIONALE"), -1);
  w->hide();
  w->show();
  toTab("tsOperatori");
  EXPECT_GE(cb->findText("STAGIONALE"), 0);
  EXPECT_TRUE(child<QTextEdit>("reAlertOpe")->toPlainText().contains("\tN.OPERATORI\t.......002"));
}

// A company's dark colour on the selected row of a dark grid: the name keeps
// a red hue and reads well on the selection, the rows around it as well.
TEST_F(HubTest, ADarkCompanyColourReadsOnTheSelectedRow) {
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  Exec(main(), "UPDATE AZIENDA SET COLORE = 'clMaroon' WHERE ACCOUNT = 100");
  AddOperatore(1, 100, 1, "ROSSI", "DIPENDENTE");
  AddOperatore(2, 100, 2, "VERDI", "DIPENDENTE");
  AddOperatore(3, 100, 1, "BIANCHI", "DIPENDENTE");
  Open();
  toTab("tsOperatori");
  auto* grid = child<plat::DbGrid>("DBGOperatori");
  const int azienda = grid->columnByField("NOME_AZ").index();
  ASSERT_GE(azienda, 0);
  grid->selectionModel()->setCurrentIndex(grid->model()->index(1, azienda),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QImage shot = testsupport::Painted(grid->viewport());
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QRect cell = grid->visualRect(grid->model()->index(row, azienda)).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(grid->selectionModel()->isRowSelected(row), row == 1);
    // The selection's colour is what the cell mostly shows behind the text.
    const QColor behind = testsupport::BackgroundOf(shot, cell);
    if (row == 1) EXPECT_EQ(behind, QApplication::palette().color(QPalette::Highlight));
    EXPECT_GE(testsupport::PaintedContrast(shot, cell), 4.5);
    // The text's own pixels stay red rather than turning to white or black.
    QColor text = behind;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (plat::ContrastRatio(shot.pixelColor(x, y), behind) > plat::ContrastRatio(text, behind))
          text = shot.pixelColor(x, y);
    EXPECT_GT(text.red(), text.blue()) << text.name().toStdString();
  }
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
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    w->grab();  // lays out and paints as on screen
    shown << edit->text();
    for (QLineEdit* e : {child<QLineEdit>("eCognome"), edit}) {
      QStyleOptionFrame opt;
      opt.initFrom(e);
      const QMargins m = e->textMargins();
      const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() -
                       m.right() - 4;  // the edit's own margin each side
      EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room) << e->text().toStdString();
    }
  }
  EXPECT_TRUE(shown.contains("COLLABORATORE FAM.")) << shown.join('|').toStdString();
}

// The summary beside the operators: each type with its dotted count on one
// line, the counts lined up one under the other, all of it inside the panel.
TEST_F(HubTest, OperatorsSummaryCountsStayOnTheirLinesAndLineUp) {
  AddOperatore(1, 100, 1, "ROSSI", "COLLABORATORE FAM.");
  AddOperatore(2, 100, 1, "VERDI", "DIP DETERMINATO");
  AddOperatore(3, 100, 1, "NERI", "DIP INDETERMINATO");
  AddOperatore(4, 100, 1, "GIALLI", "DIP INDETERMINATO");
  AddOperatore(5, 200, 51, "ALTRO", "MMMMMMMMMMMMMMMMMMMM");
  Open();
  toTab("tsOperatori");
  QApplication::processEvents();
  auto* memo = child<QTextEdit>("reAlertOpe");
  ASSERT_TRUE(memo->toPlainText().contains("\tN.OPERATORI\t.......004"));
  QSet<int> countsAt;
  int counts = 0;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    QTextLayout* layout = b.layout();
    ASSERT_EQ(layout->lineCount(), 1) << t.toStdString();
    EXPECT_LE(layout->lineAt(0).naturalTextWidth(), memo->viewport()->width()) << t.toStdString();
    if (t.count('\t') != 2) continue;
    ++counts;
    countsAt << qRound(layout->lineAt(0).cursorToX(int(t.lastIndexOf('\t')) + 1));
  }
  EXPECT_EQ(counts, 4);  // three types and the total
  EXPECT_EQ(countsAt.size(), 1);
}

// A tab first shown after the window opened, then the window widened: the
// columns grow with the grid, not with the width the grid had while hidden.
TEST_F(HubTest, ColumnsOfATabShownLaterFollowTheWindowsWidthInProportion) {
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddHardware(1, 100, 7, "TRUE");
  Open();
  QApplication::processEvents();
  const struct {
    const char* tab;
    const char* grid;
  } cases[] = {{"tsAttrezzature", "DBGAttrezzatura"}, {"tsHardware", "dbgHdw"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    toTab(c.tab);
    QApplication::processEvents();
    auto* grid = child<plat::DbGrid>(c.grid);
    const int columns = grid->horizontalHeader()->length(), wide = grid->width();
    w->resize(w->width() + 200, w->height());
    QApplication::processEvents();
    const double expected = double(columns) * grid->width() / wide;
    EXPECT_NEAR(grid->horizontalHeader()->length(), expected, expected * 0.05);
  }
}

TEST_F(HubTest, OperatorsFilterByEndOfEmploymentAndReset) {
  const QDate today = QDate::currentDate();
  AddOperatore(1, 100, 1, "FINITO", "DIP", today.addDays(-1));
  AddOperatore(2, 100, 1, "OGGI", "DIP", today);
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
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList{"SEMPRE"});
  child<QComboBox>("cbTipoOPE")->setEditText("d'a");
  EXPECT_EQ(column("SQLOperatori", "COGNOME"), QStringList{"SEMPRE"});
  child<QComboBox>("cbTipoOPE")->setEditText("X%");
  EXPECT_TRUE(column("SQLOperatori", "COGNOME").isEmpty());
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
  ASSERT_TRUE(Q("SQLCliFor").Locate("ID", 2002));
  plat::GridCell cell = grid->cellAt(0, 1);
  grid->runDrawHook(cell);
  EXPECT_EQ(cell.fontColor, QColor(Qt::green));
  QKeyEvent delKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(e, &delKey);
  EXPECT_EQ(column("SQLCliFor", "ID").size(), 3);

  toTab("tsHardware");
  auto* luoghi = child<QComboBox>("cbLuogoHdw");
  EXPECT_EQ(luoghi->findText("0057", Qt::MatchStartsWith), -1);
  EXPECT_EQ(luoghi->itemText(0), "");
  EXPECT_GE(luoghi->findText("0007-VIGNA7"), 0);
  Choose(luoghi, luoghi->itemText(luoghi->findText("0007", Qt::MatchStartsWith)));
  EXPECT_EQ(column(kSQLHardware, "ID"), QStringList{"1"});
  luoghi->setCurrentIndex(0);
  child<QRadioButton>("rbNONAttiviHDW")->click();
  EXPECT_EQ(column(kSQLHardware, "ID"), QStringList{"2"});

  toTab("tsAttrezzature");
  Choose(child<QComboBox>("cbTipoPossesso"), "COMODATO");
  EXPECT_EQ(column(kSQLAttrezzature, "ID"), QStringList{"2"});
  w->imgResetAtrClick();
  child<QRadioButton>("rbAttiveATR")->click();
  EXPECT_EQ(column(kSQLAttrezzature, "ID").size(), 2);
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

TEST_F(HubTest, CompanyAndOperatorDeletionRules) {
  Exec(main(), "UPDATE AZIENDA SET ID_UTENTE_ACC_APP = 900 WHERE ID = 2");
  seed::Add(main(), seed::Company{.id = 3, .account = 100, .code = "AZ", .name = "LIBERA", .shortName = "LIB",
      .kind = "PROPRIA"});
  AddOperatore(1, 100, 1, "CONAPP", "DIP", {}, 901);
  AddOperatore(2, 100, 1, "USATO", "DIP");
  AddOperatore(3, 100, 1, "LIBERO", "DIP");
  Exec(main(), "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, OPERATORE_IDS) VALUES (1, 100, '0005,0002')");
  Open();
  DbQuery& az = Q("SQLAzienda");
  ASSERT_TRUE(az.Locate("ID", 2));
  del("DBNavAziende");
  EXPECT_EQ(msgs.texts(), QStringList{"Record non Cancellabile xchè abilitato APP."});
  msgs.clear();
  ASSERT_TRUE(az.Locate("ID", 1));  // it has operators
  del("DBNavAziende");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(az.Locate("ID", 3));
  del("DBNavAziende");
  EXPECT_EQ(Count("AZIENDA", "ID = 3"), 0);
  EXPECT_EQ(Count("AZIENDA", "ID IN (1, 2, 51, 52)"), 4);

  toTab("tsOperatori");
  msgs.clear();
  DbQuery& ope = Q("SQLOperatori");
  ASSERT_TRUE(ope.Locate("ID", 2));
  del("DBNavOperatori");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ope.Locate("ID", 3));
  del("DBNavOperatori");
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Count("OPERATORI", "ACCOUNT = 100"), 2);
  // An operator with an app login goes; its login stays.
  seed::Add(main(), seed::User{.id = 901, .account = 100, .email = "a@b.it", .more = {{"ID_UTENTE_ACC_APP", 901}}});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(ope.Locate("ID", 1));
  del("DBNavOperatori");
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Count("OPERATORI", "ID = 1"), 0);
  EXPECT_EQ(Count("UTENTE", "ID_UTENTE_ACC_APP = 901"), 1);
  EXPECT_EQ(column("SQLOperatori", "ID"), QStringList{"2"});
}

// Every registry whose rows other tables name refuses a named row before any
// write, through the one rule of its table; the free row goes.
TEST_F(HubTest, NamedRowsAreRefusedFromEveryTab) {
  seed::Add(main(), seed::MainAccount{.id = 100});
  AddOperatore(1, 100, 1, "ORE", "DIP");
  AddOperatore(2, 100, 1, "LIBERO", "DIP");
  Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, TIPOLAVO) VALUES (1, 100, 1, 130)");
  for (int id : {130, 131})
    seed::Add(main(), seed::WorkType{.id = id, .account = 100, .code = "T", .name = QString("LAVORO%1").arg(id),
        .kind = "MANUALE", .tractor = "NO"});
  AddMacchina(12, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(13, 100, 1, "TRATTORE", "PROPRIETA");
  Exec(main(),
       "INSERT INTO PIANO_FINANZIARIO (ID, ACCOUNT, AZIENDA, DESCRIZIONE, TIPO_SCADENZA, NUMERO_DOC_INTERNO,"
       " NUMERO_PAGAMENTI_ANNO, DATA_SCADENZA, IMPORTO_RATA, ATTREZZATURA) VALUES (1, 100, 1, 'LEASING', 'MUTUO',"
       " 'M1', 12, '2026-01-31', 100, 12)");
  AddHardware(1, 100, 7, "TRUE");
  AddHardware(2, 100, 7, "TRUE");
  AddHardware(3, 100, 7, "TRUE");
  Exec(main(), "UPDATE HARDWARE SET HDW_DI_RIF = 1 WHERE ID = 2");
  Open();
  struct Case {
    const char* tab;
    const char* query;
    const char* nav;
    const char* table;
    int used, free;
  } cases[] = {
      {"tsOperatori", "SQLOperatori", "DBNavOperatori", "OPERATORI", 1, 2},
      {"tsTipoLavo", "SQLTipoLavo", "DBNavTipoLavo", "TIPOLAVO", 130, 131},
      {"tsAttrezzature", kSQLAttrezzature, "DBNavAttrezzatura", "ATTREZZATURE", 12, 13},
      {"tsHardware", kSQLHardware, "DBNavHdw", "HARDWARE", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    toTab(c.tab);
    DbQuery& q = Q(c.query);
    q.Refresh();
    msgs.clear();
    ASSERT_TRUE(q.Locate("ID", c.used));
    del(c.nav);
    EXPECT_EQ(msgs.texts(), QStringList{kBusy});
    EXPECT_EQ(Count(c.table, "ID = ?", {c.used}), 1);
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    ASSERT_TRUE(q.Locate("ID", c.free));
    del(c.nav);
    EXPECT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(Count(c.table, "ID = ?", {c.free}), 0);
    EXPECT_FALSE(q.Locate("ID", c.free));
  }
  EXPECT_EQ(Count("ORE_OPERATORI") + Count("PIANO_FINANZIARIO") + Count("HARDWARE", "HDW_DI_RIF = 1"), 3);
}

// A double click opens the operator browsing: closing it unchanged asks nothing.
TEST_F(HubTest, DoubleClickedOperatorClosesWithoutAQuestion) {
  AddOperatore(1, 100, 1, "ROSSI", "DIP");
  Open();
  toTab("tsOperatori");
  auto* grid = child<plat::DbGrid>("DBGOperatori");
  bool browsing = false;
  regtest::RegistriesTest::WithModal(
      [&](QDialog* d) {
        browsing = Q("SQLOperatori").state() == DbQuery::dsBrowse;
        d->findChild<QPushButton*>("Button1")->click();  // "Annulla"
      },
      [&] { emit grid->doubleClicked(grid->model()->index(0, 0)); });
  EXPECT_TRUE(browsing);
  EXPECT_FALSE(msgs.texts().contains("Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?"));
  EXPECT_EQ(Count("OPERATORI", "ID = 1 AND COGNOME = 'ROSSI'"), 1);
}

TEST_F(HubTest, CustomerMachineAndDeviceDeletions) {
  AddCliFor(2001, 100, "MOVIMENTATO");
  AddCliFor(2002, 100, "LIBERO");
  Exec(main(), "INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, CLI_FOR) VALUES (1, 100, 2001)");
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID) VALUES (10, 100, 0, 'ANACLIFOR', 2002)");
  Open();
  toTab("tsCliFor");
  DbQuery& clf = Q("SQLCliFor");
  ASSERT_TRUE(clf.Locate("ID", 2001));
  del("DBNavCliFor");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  ASSERT_TRUE(clf.Locate("ID", 2002));
  del("DBNavCliFor");
  EXPECT_EQ(msgs.texts(), QStringList{"VUOI CANCELLARE \r\nIl Cliente Fornitore LIBERO?"});
  EXPECT_EQ(Count("ANACLIFOR", "ID = 2002"), 1);
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavCliFor");
  EXPECT_EQ(Count("ANACLIFOR", "ID = 2002"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 10"), 0);
  EXPECT_TRUE(msgs.dialogAnswers.isEmpty());

  // Machines: one in a planned work, one free with a cached picture and a document.
  AddMacchina(12, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(13, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(14, 200, 51, "TRATTORE", "PROPRIETA");
  Exec(main(), "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, ATTREZZATURA_IDS) VALUES (1, 100, '0003,0012')");
  Exec(main(), "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, ATTREZZATURA_IDS) VALUES (2, 200, '0013')");
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID) VALUES (11, 100, 1, 'ATTREZZATURE', 13)");
  Exec(main(), "INSERT INTO ALERT (ID, ACCOUNT, ID_DOCUMENTO) VALUES (5, 100, 11)");
  const QString pic = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 13, "png", "IMG1");
  QDir().mkpath(QFileInfo(pic).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(pic);
  DbQuery& atr = Q(kSQLAttrezzature);
  atr.Refresh();
  toTab("tsAttrezzature");
  msgs.clear();
  ASSERT_TRUE(atr.Locate("ID", 12));
  del("DBNavAttrezzatura");
  EXPECT_EQ(msgs.texts(), QStringList{kBusy});
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(atr.Locate("ID", 13));
  del("DBNavAttrezzatura");
  EXPECT_EQ(Count("ATTREZZATURE", "ID IN (12, 14)"), 2);
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 13"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 11") + Count("ALERT", "ID = 5"), 0);
  EXPECT_FALSE(QFile::exists(pic));

  AddHardware(1, 100, 7, "TRUE");
  Q(kSQLHardware).Refresh();
  toTab("tsHardware");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  del("DBNavHdw");
  EXPECT_EQ(msgs.texts(), QStringList{"Vuoi cancellare \r\nSTAZIONE 1?"});
  EXPECT_EQ(Count("HARDWARE", "ID = 1"), 1);
}

TEST_F(HubTest, PhasesBulkDeleteKeepsOtherCropsAndAccounts) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    seed::Add(main(), seed::CropType{.id = 10 + b, .account = account, .name = "VITE"});
    seed::Add(main(), seed::CropType{.id = 11 + b, .account = account, .name = "OLIVO"});
  }
  int id = 1;
  for (int tipo : {10, 10, 11, 60})
    Exec(main(), "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
                 " VALUES (?, ?, ?, 1, 'F', '01/03', '31/03')", {id++, tipo == 60 ? 200 : 100, tipo});
  // Account 200 holding phases under account 100's crop number must keep them.
  Exec(main(), "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
               " VALUES (9, 200, 11, 1, 'F', '01/03', '31/03')");
  Open();
  toTab("tsColtura");
  DbQuery& tipi = Q("SQLTipoColtura");
  ASSERT_TRUE(tipi.Locate("ID", 11));
  w->RefreshTipoColtura();
  EXPECT_EQ(Q("SQLFasiFenologiche").RecordCount(), 1);
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavFasiF");
  EXPECT_EQ(msgs.texts(), QStringList{"Sei SICURO di voler cancellare\r\nTUTTE LE FASI FENOLOGICHE \r\ndel Tipo Coltura OLIVO ?"});
  EXPECT_EQ(Q("SQLFasiFenologiche").RecordCount(), 0);
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "TIPO_COLTURA = 10"), 2);
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "ACCOUNT = 200"), 2);
}

// The hub's delete of a crop type goes to its owner: after another user's
// change it is refused with the owner's message and keeps that change; then
// it takes exactly its row, nothing of account 200.
TEST_F(HubTest, CropTypeDeleteTakesOnlyTheRowAsRead) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    seed::Add(main(), seed::CropType{.id = 10 + b, .account = account, .name = "VITE"});
    seed::Add(main(), seed::CropType{.id = 11 + b, .account = account, .name = "OLIVO"});
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto names = [&] {
    return testsupport::Scalar(other, "SELECT LIST(ACCOUNT || ':' || NOME, ' ') FROM"
                                      " (SELECT ACCOUNT, NOME FROM TIPO_COLTURA ORDER BY ACCOUNT, ID)")
        .toString();
  };
  Open();
  toTab("tsColtura");
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
  Exec(other, "UPDATE TIPO_COLTURA SET NOME = 'OLIVO BIO' WHERE ID = 11");
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavTipoColtura");
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting).toStdString());
  EXPECT_EQ(names(), "100:VITE 100:OLIVO BIO 200:VITE 200:OLIVO");

  Q("SQLTipoColtura").Refresh();
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavTipoColtura");
  EXPECT_EQ(msgs.texts().last(), "Eliminare il record?");
  EXPECT_EQ(names(), "100:VITE 200:VITE 200:OLIVO");
  EXPECT_FALSE(Q("SQLTipoColtura").Locate("ID", 11));
  other.Disconnect();
}

// The database refuses the bulk delete: its error is shown, the crop keeps its
// phases in the list and for every other user, and the hub goes on working.
TEST_F(HubTest, ARefusedPhasesDeleteIsToldAndKeepsThem) {
  seed::Add(main(), seed::CropType{.id = 11, .account = 100, .name = "OLIVO"});
  for (int id : {1, 2})
    Exec(main(), "INSERT INTO FASI_FENOLOGICHE (ID, ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
                 " VALUES (?, 100, 11, ?, 'F', '01/03', '31/03')", {id, id});
  RefuseDeletes("FASI_FENOLOGICHE");
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  Open();
  toTab("tsColtura");
  ASSERT_TRUE(Q("SQLTipoColtura").Locate("ID", 11));
  w->RefreshTipoColtura();
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavFasiF");
  EXPECT_TRUE(msgs.last().startsWith("Errore ") && msgs.last().contains("cancellazione rifiutata"))
      << msgs.last().toStdString();
  EXPECT_EQ(Q("SQLFasiFenologiche").RecordCount(), 2);
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE ACCOUNT = 100").toInt(), 2);
  EXPECT_FALSE(data->FDTransaction.Active());

  Exec(main(), "DROP TRIGGER T_RIFIUTO");
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavFasiF");
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM FASI_FENOLOGICHE WHERE ACCOUNT = 100").toInt(), 0);
  other.Disconnect();
}

TEST_F(HubTest, OperatorSummaryKeepsValidDocumentsOfOperators) {
  AddOperatore(1, 100, 1, "ROSSI", "COLLABORATORE");
  for (int i = 2; i <= 8; ++i) AddOperatore(i, 100, 2, QString("OP%1").arg(i), "DIP");
  AddOperatore(20, 200, 51, "ALTRO", "DIP");
  const QDate today = QDate::currentDate();
  const QVariantList docs[] = {
      {1, "OPERATORI", 1, "PATENTE", today.addDays(30)},
      {2, "OPERATORI", 1, "IMMAGINE", today.addDays(30)},
      {3, "OPERATORI", 1, "VISITA", today.addDays(-1)},
      {4, "ATTREZZATURE", 2, "ASSICURAZIONE", today.addDays(30)},
      {5, "OPERATORI", 20, "ALTRO ACCOUNT", today.addDays(30)},
  };
  for (const QVariantList& d : docs)
    Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO, DATA_SCADENZA)"
                 " VALUES (?, 100, ?, ?, ?, ?)", d);
  const QStringList lines = anag::BuildOperatorSummary({}, anag::Stato::Tutti, today);
  EXPECT_TRUE(lines.contains("\tCOLLABORAT.\t.......001"));
  EXPECT_TRUE(lines.contains("\tDIP........\t.......007"));
  EXPECT_TRUE(lines.contains("\tN.OPERATORI\t.......008"));
  const int at = int(lines.indexOf("DOCUMENTI OPERATORE"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines.mid(at + 3), QStringList({"MARIO ROSSI", "\tPATENTE....\t" + today.addDays(30).toString("dd/MM/yyyy")}));
  // The company choice narrows both parts.
  EXPECT_FALSE(anag::BuildOperatorSummary(2, anag::Stato::Tutti, today).contains("DOCUMENTI OPERATORE"));
  // Active means employed, whatever the contract's own expiry says.
  Exec(main(), "UPDATE OPERATORI SET DATA_FINE_RAPPORTO = ?, DATA_SCAD_ASS_CONTRATTO = ? WHERE ID = 1",
       {today.addDays(-1), today.addDays(100)});
  Exec(main(), "UPDATE OPERATORI SET DATA_SCAD_ASS_CONTRATTO = ? WHERE ID = 2", {today.addDays(-100)});
  const QStringList active = anag::BuildOperatorSummary({}, anag::Stato::Attivi, today);
  EXPECT_TRUE(active.contains("\tN.OPERATORI\t.......007"));
  EXPECT_FALSE(active.contains("DOCUMENTI OPERATORE"));
  EXPECT_TRUE(anag::BuildOperatorSummary({}, anag::Stato::NonAttivi, today).contains("\tN.OPERATORI\t.......001"));
}

TEST_F(HubTest, AFailedMachineDeletionKeepsItsDocumentsAndPictures) {
  AddMacchina(13, 100, 1, "TRATTORE", "PROPRIETA");
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID) VALUES (11, 100, 1, 'ATTREZZATURE', 13)");
  Exec(main(), "INSERT INTO ALERT (ID, ACCOUNT, ID_DOCUMENTO) VALUES (5, 100, 11)");
  const QString pic = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 13, "png", "IMG1");
  QDir().mkpath(QFileInfo(pic).absolutePath());
  QImage(4, 4, QImage::Format_RGB32).save(pic);
  Exec(main(), "CREATE EXCEPTION E_HUB_NO_DEL 'macchina bloccata'");
  Exec(main(), "CREATE TRIGGER HUB_ATR_NO_DEL FOR ATTREZZATURE BEFORE DELETE AS BEGIN EXCEPTION E_HUB_NO_DEL; END");
  Open();
  toTab("tsAttrezzature");
  ASSERT_TRUE(Q(kSQLAttrezzature).Locate("ID", 13));
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavAttrezzatura");
  ASSERT_EQ(msgs.texts().size(), 2);
  EXPECT_TRUE(msgs.texts()[1].contains("macchina bloccata"));
  EXPECT_EQ(Count("ATTREZZATURE", "ID = 13") + Count("DOCUMENTI", "ID = 11") + Count("ALERT", "ID = 5"), 3);
  EXPECT_TRUE(QFile::exists(pic));
  EXPECT_TRUE(Q(kSQLAttrezzature).Locate("ID", 13));
}

TEST_F(HubTest, OperatorPrintsAndCredentials) {
  UseSourceReports();
  AddOperatore(1, 100, 1, "ROSSI", "DIP");
  AddOperatore(2, 100, 1, "BIANCHI", "DIP", QDate::currentDate().addDays(-5));
  AddOperatore(3, 100, 2, "VERDI", "DIP");
  AddOperatore(4, 200, 51, "NEROALTRO", "DIP");
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 700 WHERE ID = 1");
  seed::Add(main(), seed::User{.id = 700, .email = "rossi@example.it", .password = "segreta1",
      .more = {{"UTENTE_APP", "rossi@example.it"}, {"ID_UTENTE_ACC_APP", 700},
      {"DATA_SOSPENSIONE_APP", "2027-03-31"}}});
  Open();
  toTab("tsOperatori");
  DbQuery& ope = Q("SQLOperatori");
  ASSERT_TRUE(ope.Locate("ID", 3));
  const QString pdf = dir.filePath("operatori.pdf");
  w->StampaAnagraficaOperatori(pdf);
  QString text = pdfText(pdf);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(text.contains("VERDI"));
  EXPECT_FALSE(text.contains("ROSSI"));
  child<QCheckBox>("cbtuttiOp")->setChecked(true);
  child<QRadioButton>("rbAttiveOPE")->click();
  w->StampaAnagraficaOperatori(pdf);
  text = pdfText(pdf);
  EXPECT_TRUE(text.contains("VERDI") && text.contains("ROSSI"));
  EXPECT_FALSE(text.contains("BIANCHI") || text.contains("NEROALTRO"));

  DbQuery cred(&data->FDConnection, &data->FDTransaction);
  ASSERT_TRUE(anag::OpenCredenziali(cred, 1));
  EXPECT_EQ(cred.FieldByName("DATA_SOSPENSIONE_APP").asString(), "VALIDA FINO A DATA 31/03/2027");
  EXPECT_TRUE(cred.FieldByName("IMG_AZIENDA").asString().endsWith("ProgramImages/IconeProgramma/Solvarta.png"));
  ASSERT_TRUE(ope.Locate("ID", 1));
  const QString sheet = dir.filePath("credenziali.pdf");
  w->StampaCredenziali(sheet);
  text = pdfText(sheet);
  EXPECT_TRUE(text.contains("VALIDA FINO A DATA 31/03/2027"));
  EXPECT_TRUE(text.contains("segreta1"));
  msgs.clear();
  ASSERT_TRUE(ope.Locate("ID", 3));
  QFile::remove(sheet);
  w->StampaCredenziali(sheet);
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun record Rilevato"});
  EXPECT_FALSE(QFile::exists(sheet));
}

TEST_F(HubTest, EquipmentAndCustomerPrints) {
  UseSourceReports();
  const QString pdf = dir.filePath("stampa.pdf");
  Open();
  w->StampaCliFor(pdf);
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun Record Trovato"});
  EXPECT_FALSE(QFile::exists(pdf));
  AddCliFor(2001, 100, "CLIENTE UNO");
  AddCliFor(2002, 200, "CLIENTE ALTRO");
  w->StampaCliFor(pdf);
  QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("CLIENTE UNO"));
  EXPECT_FALSE(text.contains("CLIENTE ALTRO"));

  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA", {}, {}, 1000);
  AddMacchina(2, 100, 1, "ATOMIZZATORE", "PROPRIETA", {}, {}, 500);
  AddMacchina(3, 100, 2, "TRATTORE", "PROPRIETA", QDate(2025, 1, 1), {}, 200);
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA", {}, {}, 999);
  Exec(main(), "UPDATE ATTREZZATURE SET CONCESSO_IN_USO_A = 2 WHERE ID = 2");
  toTab("tsAttrezzature");
  w->StampaRiepilogoATR(pdf);
  text = pdfText(pdf);
  EXPECT_TRUE(text.contains("RIEPILOGO ATTREZZATURE"));
  EXPECT_TRUE(text.contains("CONCESSO IN USO DA AZ1"));
  EXPECT_TRUE(text.contains("N. Totale ATR"));
  EXPECT_TRUE(text.contains("1.700,00"));  // owned machines of account 100, the lent one at 0
  EXPECT_FALSE(text.contains("999"));
  child<QRadioButton>("rbAttiveATR")->click();
  w->StampaRiepilogoATR(pdf);
  text = pdfText(pdf);
  EXPECT_TRUE(text.contains("1.500,00"));
  EXPECT_FALSE(text.contains("MACCHINA3"));
}

TEST_F(HubTest, DevicePicturesFollowTheCurrentDevice) {
  AddHardware(1, 100, 7, "TRUE", "PRO 2 LORA", "TEMP;PLUVI;BATTERIA");
  AddHardware(2, 100, 7, "TRUE", "", "");
  Exec(main(), "UPDATE HARDWARE SET RIAVVIO_REMOTO = 'TRUE' WHERE ID = 1");
  Open();
  DbQuery& q = Q(kSQLHardware);
  ASSERT_TRUE(q.Locate("ID", 1));
  toTab("tsHardware");
  auto file = [&](const char* name) { return child<QLabel>(name)->property("imageFile").toString(); };
  EXPECT_EQ(file("imgRiavvio"), "riavvio.png");
  EXPECT_TRUE(QFile::exists(SOLVARTA_SOURCE_DIR "/ProgramImages/Hardware/riavvio.png"));  // shipped
  EXPECT_EQ(file("imgModello"), "PRO2.png");
  EXPECT_EQ(file("imgTemp"), "101.png");
  EXPECT_EQ(file("imgPluv"), "104.png");
  EXPECT_EQ(file("imgBatteria"), "108.png");
  EXPECT_EQ(file("imgVento"), "102_OFF.png");
  // The on-board pictures keep their square shape however tall the box is.
  w->resize(1600, 1000);
  QApplication::processEvents();
  for (QLabel* picture : child<QGroupBox>("gbPnlOnBoard")->findChildren<QLabel*>()) {
    if (picture->objectName().isEmpty() || !picture->isVisible()) continue;
    EXPECT_NEAR(picture->height(), picture->width(), 2) << picture->objectName().toStdString();
  }
  ASSERT_TRUE(q.Locate("ID", 2));
  w->UpdateImgHardware();
  EXPECT_EQ(file("imgModello"), "");
  EXPECT_EQ(file("imgTemp"), "101_OFF.png");
  EXPECT_EQ(file("imgRiavvio"), "");
}

TEST_F(HubTest, MachineDocumentsPanel) {
  Open();
  toTab("tsAttrezzature");
  w->btVediDocManuClick();
  EXPECT_EQ(msgs.texts(), QStringList{"nessun record trovato."});
  msgs.clear();
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddCliFor(2001, 100, "OFFICINA");
  for (int i = 1; i <= 3; ++i)
    Exec(main(), "INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, CLI_FOR, ATTREZZATURA, NUMERO_DOC_INTERNO, NUMERO_DOC,"
                 " IMPORTO_E_IMPOSTA_ART) VALUES (?, ?, 2001, 1, ?, 1, 100)",
         {i, i == 3 ? 200 : 100, i == 1 ? "A" : "B"});
  DbQuery& atr = Q(kSQLAttrezzature);
  atr.Refresh();
  ASSERT_TRUE(atr.Locate("ID", 1));
  w->btVediDocManuClick();
  EXPECT_EQ(Q(kSQLManu).RecordCount(), 2);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(200.0));
  // With "VEDI LIVE" the panel follows the machine chosen in the grid.
  AddMacchina(2, 100, 1, "TRATTORE", "PROPRIETA");
  atr.Refresh();
  child<QCheckBox>("cbLiveATR")->setChecked(true);
  ASSERT_TRUE(atr.Locate("ID", 2));
  w->UpdateImgATR();
  EXPECT_TRUE(Q(kSQLManu).IsEmpty());
  ASSERT_TRUE(atr.Locate("ID", 1));
  w->UpdateImgATR();
  EXPECT_EQ(Q(kSQLManu).RecordCount(), 2);

  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID, ID_TIPO_ALERT, DATA_SCADENZA, IMPORTO)"
               " VALUES (30, 100, 1, 'ATTREZZATURE', 1, 1058, '2027-06-30', 350)");
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID, ID_TIPO_ALERT, DATA_SCADENZA, IMPORTO)"
               " VALUES (31, 100, 1, 'ATTREZZATURE', 1, 1001, '2027-07-30', 20)");
  Exec(main(), "INSERT INTO ALERT (ID, ACCOUNT, ID_DOCUMENTO) VALUES (40, 100, 30)");
  child<plat::ToggleSwitch>("tsDocMan")->click();
  EXPECT_FALSE(child<plat::ToggleSwitch>("tsDocMan")->isOn());
  EXPECT_EQ(child<QLabel>("lbCaricaConsulta")->text(), "CARICA - CONSULTA DOCUMENTI");
  DbQuery& docs = Q("SQLSelDoc");
  EXPECT_EQ(docs.RecordCount(), 2);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(370.0));
  ASSERT_TRUE(docs.Locate("ID", 31));
  EXPECT_FALSE(anag::TransferMachineDeadline(docs, atr));
  ASSERT_TRUE(docs.Locate("ID", 30));
  w->TrasferisciScadenza();
  EXPECT_EQ(atr.state(), DbQuery::dsBrowse);
  EXPECT_EQ(Value("SELECT DATA_SCAD_ASS FROM ATTREZZATURE WHERE ID = 1").toDate(), QDate(2027, 6, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT IMPORTO_ASS FROM ATTREZZATURE WHERE ID = 1").toDouble(), 350);

  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(docs.Locate("ID", 30));
  child<DbNavigator>("DBNavDoc")->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 30") + Count("ALERT", "ID = 40"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 31"), 1);
}

// The maintenance total belongs to the machine shown in the grid, however the
// user moves there.
TEST_F(HubTest, TheMaintenanceTotalFollowsEveryMoveInTheEquipmentGrid) {
  for (int id : {1, 2, 3}) AddMacchina(id, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA");
  AddCliFor(2001, 100, "OFFICINA");
  // id, account, machine, amount
  const int costs[][4] = {{1, 100, 1, 120}, {2, 100, 1, 80}, {3, 100, 2, 50}, {4, 200, 4, 999}};
  for (const auto& c : costs)
    Exec(main(), "INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, CLI_FOR, ATTREZZATURA, NUMERO_DOC_INTERNO, NUMERO_DOC,"
                 " IMPORTO_E_IMPOSTA_ART) VALUES (?, ?, 2001, ?, ?, 1, ?)",
         {c[0], c[1], c[2], QString("N%1").arg(c[0]), c[3]});
  const QHash<int, double> total = {{1, 200}, {2, 50}, {3, 0}};
  Open();
  toTab("tsAttrezzature");
  DbQuery& atr = Q(kSQLAttrezzature);
  atr.Refresh();
  ASSERT_EQ(atr.RecordCount(), 3);
  auto* grid = child<plat::DbGrid>("DBGAttrezzatura");
  auto rowOf = [&](int id) {
    for (int r = 0; r < atr.RecordCount(); ++r)
      if (atr.valueAt(r, atr.fieldIndex("ID")).toInt() == id) return r;
    return -1;
  };
  auto click = [&](int id) {
    const QPoint at = grid->visualRect(grid->model()->index(rowOf(id), 1)).center();
    const QPoint global = grid->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
  };
  auto key = [&](int k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mod);
    QApplication::sendEvent(grid, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mod);
    QApplication::sendEvent(grid, &release);
  };
  const int first = atr.valueAt(0, atr.fieldIndex("ID")).toInt();
  const int last = atr.valueAt(2, atr.fieldIndex("ID")).toInt();
  click(first);
  child<QPushButton>("btVediDocManu")->click();
  const struct {
    const char* move;
    std::function<void()> act;
    int row;  // where the grid's cursor ends
  } moves[] = {
      {"Down", [&] { key(Qt::Key_Down); }, 1},
      {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }, 2},
      {"Up", [&] { key(Qt::Key_Up); }, 1},
      {"Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, 0},
      {"PageDown", [&] { key(Qt::Key_PageDown); }, 2},
      {"click", [&] { click(first); }, 0},
      {"click", [&] { click(last); }, 2},
  };
  for (const auto& m : moves) {
    m.act();
    ASSERT_EQ(grid->currentIndex().row(), m.row) << m.move;
    const int id = atr.FieldByName("ID").asInteger();
    ASSERT_EQ(atr.RecNo() - 1, m.row) << m.move;
    const double t = total.value(id);
    EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(t == 0 ? QVariant() : QVariant(t)))
        << m.move << " machine " << id;
    EXPECT_EQ(Q(kSQLManu).RecordCount(), id == 1 ? 2 : id == 2 ? 1 : 0) << m.move;
  }
  // The documents view follows the same way.
  child<plat::ToggleSwitch>("tsDocMan")->click();
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID, IMPORTO) VALUES"
               " (30, 100, 1, 'ATTREZZATURE', ?, 70)",
       {first});
  click(first);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(70.0));
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Q("SQLSelDoc").RecordCount(), 0);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(QVariant()));
}

TEST_F(HubTest, ADocumentAddedOnTheEquipmentTabGivesTheMachineItsDeadline) {
  seed::Add(main(), seed::AlertType{.id = 1058, .account = 100, .name = "ASSICURAZIONE", .table = "ATTREZZATURE"});
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(2, 100, 1, "TRATTORE", "PROPRIETA");
  Open();
  toTab("tsAttrezzature");
  ASSERT_TRUE(Q(kSQLAttrezzature).Locate("ID", 2));
  child<plat::ToggleSwitch>("tsDocMan")->click();  // the documents view
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmDocumentiSel*>(d);
        ASSERT_NE(f, nullptr);
        Choose(f->cbTipoDoc, "1058-ASSICURAZIONE");
        emit f->dtpDataScadDocumento->clicked();
        f->dtpDataScadDocumento->setDate(QDate(2027, 6, 30));
        emit f->dtpDataScadDocumento->closeUp();
        f->eImporto->setText("350");
        f->Button2->click();
      },
      [&] { child<DbNavigator>("DBNavDoc")->BtnClick(DbNavigator::nbInsert); });
  EXPECT_EQ(Count("DOCUMENTI", "FROM_TABLE = 'ATTREZZATURE' AND FROM_ID = 2 AND ID_TIPO_ALERT = 1058"), 1);
  EXPECT_EQ(Value("SELECT DATA_SCAD_ASS FROM ATTREZZATURE WHERE ID = 2").toDate(), QDate(2027, 6, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT IMPORTO_ASS FROM ATTREZZATURE WHERE ID = 2").toDouble(), 350);
  EXPECT_TRUE(Value("SELECT DATA_SCAD_ASS FROM ATTREZZATURE WHERE ID = 1").isNull());
  EXPECT_EQ(Q(kSQLAttrezzature).state(), DbQuery::dsBrowse);
}

TEST_F(HubTest, PortalListsMachinesWithALoginAndOpensTheRoot) {
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA", {}, "utente40");
  AddMacchina(2, 100, 1, "TRATTORE", "PROPRIETA", {}, "");
  AddMacchina(3, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA", {}, "altro40");
  testsupport::HttpStub stub;
  const QString saved = Installation().machineryPortalUrl;
  Installation().machineryPortalUrl = "http://" + stub.host() + "/portale";
  Open();
  toTab("tsAtr40");
  QApplication::processEvents();
  EXPECT_EQ(column(kSQLAtr40, "ID"), QStringList{"1"});
  {
    // Before the portal shows, the machine choice sits captioned at the top of the page.
    auto* cb = child<plat::DbLookupCombo>("cbAtr40");
    auto* caption = child<QLabel>("lbAtr40");
    EXPECT_FALSE(w->portalBrowser()->isVisible());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), "Attrezzatura");
    EXPECT_LT(caption->geometry().right(), cb->geometry().left());
    EXPECT_LT(cb->mapTo(child<QWidget>("tsAtr40"), QPoint(0, 0)).y(), 140);
  }
  for (const char* slot : {"IMG1", "IMG2"}) {
    const QString pic = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 1, "png", slot);
    QDir().mkpath(QFileInfo(pic).absolutePath());
    QImage(4, 4, QImage::Format_RGB32).save(pic);
  }
  auto* cb = child<plat::DbLookupCombo>("cbAtr40");
  cb->setKeyValue(1);
  EXPECT_EQ(w->portalBrowser()->url().toString(), "http://" + stub.host() + "/portale?solvarta");
  // Asked twice, then shown.
  QElapsedTimer waited;
  waited.start();
  while (!w->portalBrowser()->isVisible() && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(w->portalBrowser()->isVisible());
  EXPECT_EQ(stub.log().filter("/portale?solvarta").size(), 2) << stub.log().join("; ").toStdString();
  for (const char* img : {"imgAtr40_1", "imgAtr40_2"}) EXPECT_FALSE(child<QLabel>(img)->pixmap().isNull()) << img;
  Installation().machineryPortalUrl.clear();
  cb->setKeyValue(QVariant());
  w->portalBrowser()->setUrl(QUrl());
  cb->setKeyValue(1);
  EXPECT_TRUE(w->portalBrowser()->url().isEmpty());
  Installation().machineryPortalUrl = saved;
}

// The portal tab says what it lacks under the choice: no machine with a
// portal login (then there is nothing to choose), or no portal address.
TEST_F(HubTest, ThePortalTabSaysWhyItShowsNothing) {
  const QString saved = Installation().machineryPortalUrl;
  struct Case {
    const char* name;
    QVariant user40;
    QString portal;
    bool choice;
    QString hint;  // the start of it; empty: no hint
  } cases[] = {
      {"no login", QVariant(), "https://portale.example", false, "Nessuna attrezzatura è collegata al portale."},
      {"no portal", "utente40", "", true, "Il portale delle attrezzature connesse non è configurato"},
      {"both", "utente40", "https://portale.example", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(main(), "DELETE FROM ATTREZZATURE");
    Q(kSQLAtr40).Close();
    AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA", {}, c.user40);
    AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA", {}, "altro40");
    Installation().machineryPortalUrl = c.portal;
    Open();
    toTab("tsAtr40");
    QApplication::processEvents();
    auto* hint = child<QLabel>("lbAtr40Hint");
    EXPECT_EQ(child<QComboBox>("cbAtr40")->isEnabled(), c.choice);
    EXPECT_EQ(hint->isVisible(), !c.hint.isEmpty());
    if (!c.hint.isEmpty()) {
      EXPECT_TRUE(hint->text().startsWith(c.hint)) << hint->text().toStdString();
      // Right under the choice, not in the middle of the page.
      EXPECT_LT(hint->mapTo(child<QWidget>("tsAtr40"), QPoint(0, 0)).y(), 200);
    }
    w.reset();
  }
  Installation().machineryPortalUrl = saved;
}

// At the window's opening width the companies list shows every column and
// the whole of each name, without scrolling sideways.
TEST_F(HubTest, TheCompaniesListFitsItsTab) {
  Exec(main(), "UPDATE AZIENDA SET NOME = 'AZIENDA AGRICOLA POGGIO ALTO DI MONTALCINO' WHERE ID = 1");
  Open();
  w->resize(1200, 700);
  QApplication::processEvents();
  QApplication::processEvents();
  auto* grid = child<plat::DbGrid>("DBGAziende");
  EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
  const int name = grid->columnByField("NOME").index();
  EXPECT_GE(grid->columnWidth(name), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(name));
}

TEST_F(HubTest, TabsOpenTheirEditorsAndAskBeforeDeletingCropLists) {
  seed::Add(main(), seed::CropType{.id = 10, .account = 100, .name = "VITE"});
  seed::Add(main(), seed::Variety{.id = 5, .account = 100, .name = "SANGIOVESE", .cropType = 10});
  Exec(main(), "INSERT INTO AVVERSITA (ID, ACCOUNT, TIPO_COLTURA, NOME) VALUES (6, 100, 10, 'OIDIO')");
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  Open();
  auto opened = [&](const std::function<void()>& open) {
    QString cls, title;
    WithModal(
        [&](QDialog* d) {
          cls = d->metaObject()->className();
          title = d->windowTitle();
          d->reject();
        },
        open);
    return cls == "QDialog" ? title : cls;
  };
  msgs.dialogAnswers = {plat::mbYes};  // the editor's cancel question
  EXPECT_EQ(opened([&] { child<DbNavigator>("DBNavAziende")->BtnClick(DbNavigator::nbEdit); }), "TfrmAzienda");
  EXPECT_EQ(Q("SQLAzienda").state(), DbQuery::dsBrowse);
  toTab("tsColtura");
  msgs.dialogAnswers = {plat::mbYes};  // the editor's cancel question
  EXPECT_EQ(opened([&] { child<DbNavigator>("DBNavAvversita")->BtnClick(DbNavigator::nbInsert); }), "TfrmAvversita");
  EXPECT_EQ(Q("SQLAvversitaANA").state(), DbQuery::dsBrowse);
  EXPECT_EQ(Count("AVVERSITA"), 1);
  // Equipment editors come from their own module; until then its placeholder.
  toTab("tsAttrezzature");
  if (!HasModuleOpener("Attrezzatura"))
    EXPECT_EQ(opened([&] { child<DbNavigator>("DBNavAttrezzatura")->BtnClick(DbNavigator::nbEdit); }), "Attrezzatura");
  EXPECT_EQ(Q(kSQLAttrezzature).state(), DbQuery::dsBrowse);

  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  del("DBNavVarieta");
  EXPECT_EQ(Count("VARIETA_COLTURA"), 1);
  del("DBNavVarieta");
  EXPECT_EQ(Count("VARIETA_COLTURA"), 0);
  msgs.dialogAnswers = {plat::mbYes};
  del("DBNavAvversita");
  EXPECT_EQ(Count("AVVERSITA"), 0);
  EXPECT_EQ(msgs.texts(), QStringList({"Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\nSANGIOVESE ?",
                                       "Sei SICURO di voler cancellare\r\nVARIETA' COLTURA \r\nSANGIOVESE ?",
                                       "Sei SICURO di voler cancellare\r\nL'AVVERSITA' \r\nOIDIO ?"}));
}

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
  EXPECT_EQ(Q("SQLOperatori").RecordCount(), 1);
  EXPECT_EQ(Q(kSQLHardware).RecordCount(), 1);
  // The hub's own queries: account 200's machine, lent to one of its companies and
  // with a login and an invoice, shows nowhere.
  Exec(main(), "UPDATE ATTREZZATURE SET USER_40 = 'u', CONCESSO_IN_USO_A = 52 WHERE ID = 2");
  Exec(main(), "INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, CLI_FOR, ATTREZZATURA, IMPORTO_E_IMPOSTA_ART) VALUES (1, 200, 2002, 2, 5)");
  for (const char* name : {kSQLAtr40, kSQLATR, kSQLAnaOpe, kSQLCliForStampa, kSQLManu}) {
    SCOPED_TRACE(name);
    DbQuery& q = Q(name);
    q.Close();
    if (q.hasParam("idAtr")) q.ParamByName("idAtr").setAsInteger(2);
    ASSERT_NO_THROW(CustomOpenQuery(q));
    for (q.First(); !q.Eof(); q.Next())
      for (const char* f : {"ACCOUNT", "AZIENDA"})
        if (q.fieldIndex(f) >= 0) EXPECT_LT(q.FieldByName(f).asInteger(), f[1] == 'C' ? 200 : 50);
  }
  EXPECT_TRUE(Q(kSQLAtr40).IsEmpty());
  EXPECT_TRUE(Q(kSQLManu).IsEmpty());
  EXPECT_EQ(Q(kSQLATR).RecordCount(), 1);
}

}  // namespace
