// The fuel allowances tab of the accounting window offscreen, and the rules
// of the allowances, reasons and customers tabs on plain values.
#include "AnagraficheFixture.h"

#include <QTest>

using namespace anagrafiche_test;

namespace {

// The customer editor and the shared customer list come from the registries.
class RegistriesEnvironment : public ::testing::Environment {
 public:
  // Registration runs once, before the first test of the program, because gtest calls an
  // environment's SetUp ahead of the test cases and not per test.
  void SetUp() override { RegisterRegistries(); }
};
// The pointer exists only so that its initialiser runs during static initialisation, ahead of
// RUN_ALL_TESTS. gtest takes ownership of the environment, so nothing here may delete it.
const auto* const kRegistries = ::testing::AddGlobalTestEnvironment(new RegistriesEnvironment);

// ---------------------------------------------------------------- rules

TEST(ContaAnagRules, ProductsAndArticles) {
  // Names match by exact text: the lower-case spelling, the empty string and the bare BENZINA all
  // map to article 0, which means no article.
  const struct {
    QString prodotto;
    int articolo;
  } cases[] = {{"GASOLIO AGRICOLO", 910}, {"GASOLIO AGR. SERRE", 911}, {"BENZINA AGRICOLA", 912},
               {"gasolio agricolo", 0},  {"", 0},                     {"BENZINA", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(conta::ArticoloBenzina(c.prodotto), c.articolo) << c.prodotto.toStdString();
    // The way back is tested only for real articles. Article 0 stands for several names at once,
    // so it has no single product to return to.
    if (c.articolo) { EXPECT_EQ(conta::ProdottoBenzina(c.articolo), c.prodotto); }
  }
  // 909 sits just below the first known article and must give an empty name, not the nearest
  // product.
  EXPECT_EQ(conta::ProdottoBenzina(909), "");
}

TEST(ContaAnagRules, MissingAllowanceFieldsAreListedInOrder) {
  // The inputs are farm id, product, year, unit and quantity. A farm id of 0 or -1 counts as
  // missing, and so does a quantity of blanks only. Each missing field adds one caption ending in
  // CR LF, in this fixed order, so the fourth case yields the unit and then the quantity.
  const struct {
    conta::AssegnazioneInput in;
    QString expected;
  } cases[] = {
      {{1, "BENZINA AGRICOLA", "2024", "LT", "10"}, ""},
      {{0, "", "", "", ""},
       QString::fromUtf8("- Azienda di Riferimento\r\n- Prodotto\r\n- Anno di Riferimento\r\n- Unità di Misura\r\n"
                         "- Quantità Assegnata\r\n")},
      {{-1, "BENZINA AGRICOLA", "2024", "LT", "10"}, "- Azienda di Riferimento\r\n"},
      {{1, "BENZINA AGRICOLA", "2024", "", "  "}, QString::fromUtf8("- Unità di Misura\r\n- Quantità Assegnata\r\n")},
  };
  for (const auto& c : cases) EXPECT_EQ(conta::MancantiAssegnazione(c.in), c.expected);
}

TEST(ContaAnagRules, QuantityReadsCommaOrPointAndNothingElse) {
  // Blanks around the number are dropped, and text that is not a number reads as 0, as does a
  // second comma. A result of 0 therefore cannot tell a typed zero from bad text; the form has to
  // refuse bad text by a check of its own.
  const struct {
    QString text;
    double value;
  } cases[] = {{"12,5", 12.5}, {"12.5", 12.5}, {" 300 ", 300}, {"abc", 0}, {"", 0}, {"1,2,3", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(conta::QtaAssegnata(c.text), c.value) << c.text.toStdString();
}

TEST(ContaAnagRules, ColoursOfRemainingTypeAndBalance) {
  const QColor green(0, 128, 0), red(Qt::red);
  // A null remaining quantity gives an invalid QColor, meaning no colour at all rather than a
  // default one.
  EXPECT_FALSE(conta::RimanenteColor(QVariant()).isValid());
  const struct {
    double value;
    QColor color;
  } rimanente[] = {{0.01, green}, {0, red}, {-5, red}};
  // Zero is already red: an allowance bought to the last litre is marked like an overdrawn one,
  // and 0.01 is the smallest green value tried.
  for (const auto& c : rimanente) EXPECT_EQ(conta::RimanenteColor(c.value), c.color) << c.value;
  const struct {
    QString tipo;
    QColor color;
  } tipi[] = {{"CLI", green}, {"FOR", red}, {"TER", QColor(Qt::yellow)}, {"ALTRO", QColor(Qt::cyan)}, {"", QColor(Qt::cyan)}};
  // Any type besides CLI, FOR and TER, the empty one included, falls to cyan.
  for (const auto& c : tipi) EXPECT_EQ(conta::TipoCliForColor(c.tipo), c.color) << c.tipo.toStdString();
  EXPECT_EQ(conta::SaldoColor(0.0), green);
  // The balance runs opposite to the remaining quantity: zero is green and an open cent is red. A
  // null balance is red too, where a null remaining has no colour.
  EXPECT_EQ(conta::SaldoColor(0.01), red);
  EXPECT_EQ(conta::SaldoColor(QVariant()), red);
}

TEST(ContaAnagRules, YearListsReachBackTo2020) {
  // The list starts at the year after the given one and descends to 2020, so 2026 gives 2027 down
  // to 2020, eight entries.
  const QStringList anni = conta::AnniAssegnazione(2026);
  EXPECT_EQ(anni.first(), "2027");
  EXPECT_EQ(anni.last(), "2020");
  EXPECT_EQ(anni.size(), 8);
  // For 2019 the following year is 2020 itself, so the list still holds one entry instead of being
  // empty.
  EXPECT_EQ(conta::AnniAssegnazione(2019), QStringList{"2020"});
}

TEST(ContaAnagRules, ReservedReasonsEndAt999) {
  // The boundary lies between 998, still locked, and 999, the first id that may be changed.
  for (int id : {1, 900, 901, 902, 904, 998}) EXPECT_FALSE(conta::CausaleModificabile(id)) << id;
  for (int id : {999, 1000, 5000}) EXPECT_TRUE(conta::CausaleModificabile(id)) << id;
}

// ---------------------------------------------------------------- tabs

TEST_F(AnagraficheTabsTest, TabsSitInTheirPagesAndListOnlyTheAccountsRows) {
  // The only allowance belongs to account 200, so any row in the list opened below would come from
  // a missing account filter.
  allowance(0, 200, 1001, 910, 5);
  auto w = Open({"tsBenzineAgricole", "tsCausali", "tsCliFor"});
  auto* pc = C<QTabWidget>(w.get(), "PageControl1");
  for (auto [page, child] : std::initializer_list<std::pair<const char*, const char*>>{
           {"tsBenzineAgricole", "ContaBenzine"}, {"tsCausali", "ContaCausali"}, {"tsCliFor", "ContaCliFor"}}) {
    // The child is looked up inside its page and not in the whole window, so a tab placed in the
    // wrong page fails here.
    QWidget* p = C<QWidget>(pc, page);
    ASSERT_NE(p->findChild<QWidget*>(child), nullptr) << page;
  }
  auto* ba = w->findChild<ContaBenzine*>();
  EXPECT_EQ(ba->SQLBenzine.RecordCount(), 0);
  auto* ca = w->findChild<ContaCausali*>();
  QStringList descr;
  // The dataset is walked with its own cursor, First, Eof and Next, so the loop leaves it past the
  // last row.
  for (ca->SQLCausali.First(); !ca->SQLCausali.Eof(); ca->SQLCausali.Next())
    descr << ca->SQLCausali.FieldByName("DESCRIZIONE").asString();
  EXPECT_EQ(descr.size(), 5);
  for (int r = 0; r < MDBData->Q("SQLCliFor").RecordCount(); ++r)
    EXPECT_EQ(MDBData->Q("SQLCliFor").valueAt(r, MDBData->Q("SQLCliFor").fieldIndex("ACCOUNT")).toInt(), 100);
  // The editor opens on today's year and date.
  EXPECT_EQ(C<QComboBox>(w.get(), "cbAnnoBA")->currentText(), "2024");
  EXPECT_EQ(C<plat::DatePicker>(w.get(), "dtpDataDocBA")->date(), QDate(2024, 3, 15));
  // The combo begins one year ahead: with 2024 as the current year the first entry is 2025, and
  // the current year has to be selected explicitly.
  EXPECT_EQ(C<QComboBox>(w.get(), "cbAnnoBA")->itemText(0), "2025");
}

// The form has no separate insert and update: the same button writes a new row or changes the
// existing one, depending on whether year, farm and product already have one. The steps share one
// window and one table, so each builds on what the previous step stored.
TEST_F(AnagraficheTabsTest, AllowanceOfTheSameYearFarmAndProductChangesItsRow) {
  auto w = Open({"tsBenzineAgricole"});
  auto* ba = w->findChild<ContaBenzine*>();
  auto* farm = C<QComboBox>(w.get(), "cbAziendaBA");
  auto* prod = C<QComboBox>(w.get(), "cbProdottoBA");
  auto* qta = C<QLineEdit>(w.get(), "eQtaBA");
  auto* num = C<QLineEdit>(w.get(), "eNumeroDocBA");
  auto* data = C<plat::DatePicker>(w.get(), "dtpDataDocBA");
  // The combos are set by visible text, so the test does not depend on the order of their entries.
  farm->setCurrentIndex(farm->findText("COLLE"));
  prod->setCurrentIndex(prod->findText("GASOLIO AGRICOLO"));
  qta->setText("1000,5");
  // Blanks around the number and the note must be trimmed before storing: "  77 " becomes "77" and
  // "  prima  " becomes "prima".
  num->setText("  77 ");
  data->setDate(QDate(2024, 2, 1));
  C<QLineEdit>(w.get(), "eNoteBA")->setText("  prima  ");
  ba->btInserisciBAClick();
  // The count is asserted first because the queries below have no WHERE and are only meaningful
  // while the table holds one row.
  ASSERT_EQ(benzine(), 1);
  EXPECT_EQ(Value("SELECT ARTICOLO FROM BENZINE").toInt(), 910);
  EXPECT_DOUBLE_EQ(Value("SELECT QTA_ASSEGNATA FROM BENZINE").toDouble(), 1000.5);
  EXPECT_EQ(Value("SELECT NUMERO_DOC FROM BENZINE").toString(), "77");
  EXPECT_EQ(Value("SELECT NOTE FROM BENZINE").toString(), "prima");
  EXPECT_EQ(Value("SELECT UM FROM BENZINE").toString(), "LT");

  // A quantity that is not a number is refused by its label, nothing written.
  qta->setText("abc");
  // The answer has to be queued before the click, since the message box opens inside the handler.
  msgs.dialogAnswers = {plat::mbOK};
  ba->btInserisciBAClick();
  EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Quantità "
                                                        "Assegnata: richiede un numero (è stato scritto «abc»)\r\n")});
  EXPECT_DOUBLE_EQ(Value("SELECT QTA_ASSEGNATA FROM BENZINE").toDouble(), 1000.5);
  msgs.clear();

  // Saved again without number, with no quantity at all.
  num->clear();
  // A typed 0 is a valid number and not a missing field, so it passes both checks and overwrites
  // 1000.5.
  qta->setText("0");
  data->setDate(QDate(2024, 3, 1));
  C<QLineEdit>(w.get(), "eNoteBA")->clear();
  ba->btInserisciBAClick();
  ASSERT_EQ(benzine(), 1);
  EXPECT_DOUBLE_EQ(Value("SELECT QTA_ASSEGNATA FROM BENZINE").toDouble(), 0);
  // Cleared text fields are stored as NULL, not as empty strings.
  EXPECT_TRUE(Value("SELECT NUMERO_DOC FROM BENZINE").isNull());
  EXPECT_TRUE(Value("SELECT NOTE FROM BENZINE").isNull());
  // The date typed for this save was 1 March, yet the row keeps 1 February: without a document
  // number the date in the form is not written.
  EXPECT_EQ(Value("SELECT DATA_DOC FROM BENZINE").toDate(), QDate(2024, 2, 1));

  // Another product is another row; the list stands on the saved one.
  prod->setCurrentIndex(prod->findText("BENZINA AGRICOLA"));
  qta->setText("20");
  ba->btInserisciBAClick();
  EXPECT_EQ(benzine(), 2);
  // The dataset must be on the new row after the save. The navigator deletion further down relies
  // on it, because it deletes the current record.
  EXPECT_EQ(ba->SQLBenzine.FieldByName("ARTICOLO").asInteger(), 912);
  // The date follows the same rule on insert: no document number, so the date column stays NULL
  // even though the picker holds one.
  EXPECT_TRUE(Value("SELECT DATA_DOC FROM BENZINE WHERE ARTICOLO = 912").isNull());
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();

  // The table itself refuses a second row.
  EXPECT_ANY_THROW(Exec("INSERT INTO BENZINE (ACCOUNT, AZIENDA, ARTICOLO, UM, QTA_ASSEGNATA, ANNO)"
                        " VALUES (100, 1, 910, 'LT', 1, 2024)"));
  EXPECT_EQ(benzine(), 2);

  // The navigator deletes after its own question; No keeps the row.
  auto* nav = C<DbNavigator>(w.get(), "dbNavBA");
  msgs.dialogAnswers = {plat::mbNo};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(benzine(), 2);
  msgs.dialogAnswers = {plat::mbYes};
  // The current row is the one for 912, so the row that survives must be the one for 910.
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(benzine(), 1);
  EXPECT_EQ(Value("SELECT ARTICOLO FROM BENZINE").toInt(), 910);
}

TEST_F(AnagraficheTabsTest, MissingAllowanceFieldsInOneBoxAndNothingWritten) {
  auto w = Open({"tsBenzineAgricole"});
  auto* ba = w->findChild<ContaBenzine*>();
  ba->btNuovoBAClick();
  // Entry 0 of the unit combo counts as no choice, which is why the unit appears in the message.
  // The year does not appear: a new allowance still has one filled in.
  C<QComboBox>(w.get(), "cbUMBA")->setCurrentIndex(0);
  msgs.dialogAnswers = {plat::mbOK};
  ba->btInserisciBAClick();
  // The four missing fields must share a single box; one box per field would raise this count.
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(msgs.log[0].type, plat::MsgType::Error);
  EXPECT_EQ(msgs.log[0].text,
            QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda di Riferimento\r\n"
                              "- Prodotto\r\n- Unità di Misura\r\n- Quantità Assegnata\r\n"));
  EXPECT_EQ(benzine(), 0);
}

TEST_F(AnagraficheTabsTest, BoughtCountsEveryLineOfTheYearFarmAndArticleAndRemainingTurnsRed) {
  allowance(2000, 100, 1, 910, 500);
  allowance(2001, 100, 1, 912, 100);
  allowance(2002, 200, 1001, 910, 9);
  line(100, "501", "FATTURA FOR", {2024, 1, 10}, 910, 300, 2);
  line(100, "502", "DDT", {2024, 12, 31}, 910, 200, 2);  // a sale counts too
  line(100, "503", "FATTURA FOR", {2023, 12, 31}, 910, 50, 2);
  line(100, "504", "FATTURA FOR", {2024, 5, 1}, 911, 70, 2);
  line(100, "505", "FATTURA FOR", {2024, 5, 1}, 910, 40, 2, 0, 5);
  line(200, "501", "FATTURA FOR", {2024, 1, 10}, 910, 999, 2);
  auto w = Open({"tsBenzineAgricole"});
  auto* ba = w->findChild<ContaBenzine*>();
  auto* grid = C<plat::DbGrid>(w.get(), "dbgBA");
  ASSERT_EQ(ba->SQLBenzine.RecordCount(), 2);
  ASSERT_TRUE(ba->SQLBenzine.Locate("ARTICOLO", 910));
  // RecNo counts from 1 and grid rows from 0, hence the subtraction here and in the other grid
  // lookups.
  const int row = ba->SQLBenzine.RecNo() - 1;
  EXPECT_DOUBLE_EQ(ba->SQLBenzine.FieldByName("QTA_ACQUISTATA").asFloat(), 500);
  // 500 assigned less 500 bought leaves exactly 0, the boundary value that is coloured red.
  EXPECT_DOUBLE_EQ(ba->SQLBenzine.FieldByName("QTA_RIMANENTE").asFloat(), 0);
  EXPECT_EQ(Color(grid, row, "Qta Rimanente"), QColor(Qt::red));
  EXPECT_EQ(Color(grid, row, "Qta Assegnata"), QColor(0, 128, 0));
  EXPECT_EQ(Color(grid, row, "Qta Acquistata"), QColor(Qt::red));
  EXPECT_EQ(Color(grid, row, "Azienda"), QColor(Qt::red));  // the farm's own colour
  ASSERT_TRUE(ba->SQLBenzine.Locate("ARTICOLO", 912));
  const int row2 = ba->SQLBenzine.RecNo() - 1;
  EXPECT_DOUBLE_EQ(ba->SQLBenzine.FieldByName("QTA_ACQUISTATA").asFloat(), 0);
  // Nothing was bought of 912, so 100 remain. Green also shows that the remaining quantity is a
  // real number, since a null one would carry no colour.
  EXPECT_EQ(Color(grid, row2, "Qta Rimanente"), QColor(0, 128, 0));

  // Copying the 910 row lists its two documents, oldest first.
  ASSERT_TRUE(ba->SQLBenzine.Locate("ARTICOLO", 910));
  // Besides filling the form, copying the row loads the purchase documents behind its bought
  // quantity into SQLDocBA.
  ba->copiaBA();
  EXPECT_EQ(C<QComboBox>(w.get(), "cbProdottoBA")->currentText(), "GASOLIO AGRICOLO");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbAziendaBA")->currentText(), "COLLE");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eQtaBA")->text(), "500");
  ASSERT_EQ(ba->SQLDocBA.RecordCount(), 2);
  EXPECT_EQ(ba->SQLDocBA.FieldByName("NUMERO_DOC_INTERNO").asString(), "501");
  EXPECT_EQ(ba->SQLDocBA.FieldByName("NOME_BREVE").asString(), "ROSSI");

  // A double click on a document shows its verification copy.
  int seen = 0;
  // The closer is armed before the double click so that it is ready when the preview opens; it
  // counts each preview in seen.
  closePreview(&seen);
  ba->dbgDocBADblClick();
  EXPECT_EQ(seen, 1);
  // The parameters of the report query tell which document was printed and that its title marks it
  // as a verification copy.
  EXPECT_TRUE(MDBReport->Q("SQLDocGest").ParamByName("PREFISSO_TITOLO").value.toString().contains("STAMPA DI VERIFICA"));
  EXPECT_EQ(MDBReport->Q("SQLDocGest").ParamByName("NDOC_INTERNO").value.toString(), "501");
}

// Values typed into the allowance and customer grids are written at once;
// computed columns and another account's shared customers stay as they are.
TEST_F(AnagraficheTabsTest, GridsTakeTypedValuesOfTheirOwnColumns) {
  allowance(2000, 100, 1, 910, 500);
  seed::Add(main(), seed::Party{.id = 2500, .account = 100, .code = "C2", .name = "ENOTECA", .kind = "FOR",
      .shortName = "ENOTECA"});
  seed::Add(main(), seed::Party{.id = 500, .account = 200, .code = "S", .name = "CONDIVISO", .kind = "CLI",
      .shortName = "COND"});
  // Columns are found by field name so that the test survives a change in their order. An unknown
  // field reports a failure and returns an invalid index.
  auto cell = [](plat::DbGrid* g, int row, const char* field) {
    for (int c = 0; c < g->columnCount(); ++c)
      if (g->queryModel()->fieldOfColumn(c) == field) return g->queryModel()->index(row, c);
    ADD_FAILURE() << field;
    return QModelIndex();
  };
  auto editable = [](const QModelIndex& i) { return bool(i.model()->flags(i) & Qt::ItemIsEditable); };
  {
    // This window lives only inside the block, so the one for account 200 is opened afresh after
    // the account has changed.
    auto w = Open({"tsBenzineAgricole", "tsCliFor"});
    auto* ba = w->findChild<ContaBenzine*>();
    auto* grid = C<plat::DbGrid>(w.get(), "dbgBA");
    ASSERT_TRUE(ba->SQLBenzine.Locate("ID", 2000));
    const int row = ba->SQLBenzine.RecNo() - 1;
    const QModelIndex qta = cell(grid, row, "QTA_ASSEGNATA");
    EXPECT_TRUE(editable(qta));
    // The farm name is not a column of the allowance itself, so its cell must not offer an editor;
    // the turnover in the customer grid is locked for the same reason.
    EXPECT_FALSE(editable(cell(grid, row, "NOME_AZ")));
    // One setData must both edit and store: the next line reads the table without any explicit
    // post.
    EXPECT_TRUE(grid->model()->setData(qta, 650.5));
    EXPECT_DOUBLE_EQ(Value("SELECT QTA_ASSEGNATA FROM BENZINE WHERE ID = 2000").toDouble(), 650.5);

    auto* clifor = C<plat::DbGrid>(w.get(), "DBGCliFor");
    plat::DbQuery& q = MDBData->Q("SQLCliFor");
    ASSERT_TRUE(q.Locate("ID", 2500));
    const QModelIndex nome = cell(clifor, q.RecNo() - 1, "DENOMINAZIONE");
    EXPECT_FALSE(editable(cell(clifor, q.RecNo() - 1, "FATTURATO_TOT")));
    EXPECT_TRUE(clifor->model()->setData(nome, "ENOTECA CENTRALE"));
    EXPECT_EQ(Value("SELECT DENOMINAZIONE FROM ANACLIFOR WHERE ID = 2500").toString(), "ENOTECA CENTRALE");
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  }
  // The account is changed before Open because the list is read for the account in force at that
  // moment.
  AccountUtente = 200;
  auto w = Open({"tsCliFor"});
  auto* clifor = C<plat::DbGrid>(w.get(), "DBGCliFor");
  plat::DbQuery& q = MDBData->Q("SQLCliFor");
  ASSERT_TRUE(q.Locate("ID", 500));
  // setData has to return false as well as show the message, since the view learns from that
  // result that the value was not taken.
  EXPECT_FALSE(clifor->model()->setData(cell(clifor, q.RecNo() - 1, "DENOMINAZIONE"), "ALTRO"));
  EXPECT_EQ(msgs.texts(), QStringList{"RECORD NON MODIFICABILE"});
  EXPECT_EQ(Value("SELECT DENOMINAZIONE FROM ANACLIFOR WHERE ID = 500").toString(), "CONDIVISO");
  // AccountUtente is a global that outlives the test, so it is put back to the account the other
  // tests work with.
  AccountUtente = 100;
}

// An allowance typed in the grid or saved from the form lands on its row
// alone; a quantity its column cannot hold, or a row another user changed
// since the list read it, is refused with nothing written and the other
// user's values kept.
TEST_F(AnagraficheTabsTest, AnAllowanceSaveChangesItsRowOnlyAndKeepsAnotherUsersChange) {
  allowance(2000, 100, 1, 910, 500);
  allowance(2001, 100, 1, 912, 100);
  allowance(2002, 200, 1001, 910, 9);
  // A second connection to the same database plays the other user. Reading the results through it
  // also shows that the saves were committed, not just visible to the window's own connection.
  plat::DbConnection other("altro-pc-benzine");
  testsupport::ConnectLocal(other, mainPath);
  // Builds one string per account, such as "2000|650.50|-;2001|100.00|-", so a single comparison
  // covers every row. COALESCE is needed because joining a NULL note would turn the whole entry
  // NULL and drop it from the list; the inner ORDER BY keeps the entries in id order.
  auto stored = [&](const QString& where) {
    return testsupport::Scalar(other, "SELECT LIST(ID || '|' || QTA_ASSEGNATA || '|' || COALESCE(NOTE, '-'), ';') FROM"
                                      " (SELECT * FROM BENZINE WHERE " + where + " ORDER BY ID)").toString();
  };
  // Taken before any save and compared again at the end, so a write that reaches account 200 is
  // noticed whichever case caused it.
  const QString altrui = stored("ACCOUNT = 200");
  auto w = Open({"tsBenzineAgricole"});
  auto* ba = w->findChild<ContaBenzine*>();
  auto* grid = C<plat::DbGrid>(w.get(), "dbgBA");
  // Writes into the row the dataset stands on, through the grid's model, which is the path a typed
  // value takes once its editor closes.
  auto typeInGrid = [&](const QVariant& qta) {
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->queryModel()->fieldOfColumn(c) == "QTA_ASSEGNATA")
        return grid->model()->setData(grid->queryModel()->index(ba->SQLBenzine.RecNo() - 1, c), qta);
    ADD_FAILURE() << "QTA_ASSEGNATA";
    return false;
  };
  // Copying the current row first gives the form the same year, farm and product, so the save
  // changes that row instead of adding one.
  auto saveForm = [&](const QString& qta) {
    ba->copiaBA();
    C<QLineEdit>(w.get(), "eQtaBA")->setText(qta);
    ba->btInserisciBAClick();
  };
  // The cases run in order on the same rows and each expected text builds on the one before: the
  // 700 saved by the second case is still there in the third and fourth, and the note "altrui"
  // remains in the fifth.
  const struct {
    const char* name;
    std::function<void()> save;
    const char* otherUser;  // stored by another user once the list has read the row
    const char* message;    // empty: saved
    const char* after;
  } cases[] = {
      {"typed in the grid", [&] { typeInGrid(650.5); }, nullptr, "", "2000|650.50|-;2001|100.00|-"},
      {"saved from the form", [&] { saveForm("700"); }, nullptr, "", "2000|700.00|-;2001|100.00|-"},
      {"past its column in the grid", [&] { typeInGrid(12345678.0); }, nullptr, "nulla è stato salvato",
       "2000|700.00|-;2001|100.00|-"},
      {"typed in the grid, another user changed it", [&] { typeInGrid(710); },
       "UPDATE BENZINE SET NOTE = 'altrui' WHERE ID = 2000",
       "Modifica non salvata: un altro utente ha cambiato questo record", "2000|700.00|altrui;2001|100.00|-"},
      {"saved from the form, another user changed it", [&] { saveForm("720"); },
       "UPDATE BENZINE SET QTA_ASSEGNATA = 730 WHERE ID = 2000",
       "Modifica non salvata: un altro utente ha cambiato questo record", "2000|730.00|altrui;2001|100.00|-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order of steps makes the conflict. The list reads the row, the other user then changes
    // it, and only then does the window save. A refresh after the other user's change would pick
    // up the new values and leave nothing to refuse.
    ba->SQLBenzine.Refresh();
    ASSERT_TRUE(ba->SQLBenzine.Locate("ID", 2000));
    if (c.otherUser) testsupport::Exec(other, c.otherUser);
    msgs.clear();
    c.save();
    if (*c.message)
      EXPECT_TRUE(msgs.texts().join('|').contains(c.message)) << msgs.texts().join('|').toStdString();
    else
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    // A refused save can leave the dataset in edit state. It is cancelled so the next round starts
    // its refresh from browse.
    if (ba->SQLBenzine.state() != plat::DbQuery::dsBrowse) ba->SQLBenzine.Cancel();
    EXPECT_EQ(stored("ACCOUNT = 100"), c.after);
  }
  EXPECT_EQ(stored("ACCOUNT = 200"), altrui);
}

// The quantity as a person types it, in the form and in the list: stored
// exactly, or refused by the caption the person reads there with nothing
// written and the typed figure left to be put right.
TEST_F(AnagraficheTabsTest, ATypedQuantityIsStoredExactlyOrRefusedByItsCaption) {
  allowance(2000, 100, 1, 910, 500);
  plat::DbConnection other("altro-pc-quantita");
  testsupport::ConnectLocal(other, mainPath);
  // The cast to text shows the digits as the column holds them, so 0.50 and 999999.99 are compared
  // without going through a double.
  auto stored = [&] {
    return testsupport::Scalar(other, "SELECT CAST(QTA_ASSEGNATA AS VARCHAR(20)) FROM BENZINE WHERE ID = 2000").toString();
  };
  auto w = Open({"tsBenzineAgricole"});
  // Keyboard focus needs an active window; without this the focusWidget calls further down would
  // find nothing.
  QApplication::setActiveWindow(w.get());
  auto* ba = w->findChild<ContaBenzine*>();
  auto* qta = C<QLineEdit>(w.get(), "eQtaBA");
  auto* save = C<QPushButton>(w.get(), "btInserisciBA");
  const QString limit = QString::fromUtf8("accetta numeri da -999.999,99 a 999.999,99, con al massimo 2 decimali");
  // 1000000 is just past the whole-number limit and 999999,99 is the largest value accepted.
  // 123,456 has a third decimal and must be refused, not rounded. The refused cases come first, so
  // the row still holds its first 500 while they run.
  const struct {
    const char* typed;
    const char* stored;  // empty: refused
  } cases[] = {{"12345678", ""}, {"1000000", ""}, {"123,456", ""}, {"999999,99", "999999.99"}, {"0.5", "0.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(ba->SQLBenzine.Locate("ID", 2000));
    // Reloads the form from row 2000, so each case starts from the stored values and not from the
    // figure left by a refused one.
    ba->copiaBA();
    const QString before = stored();
    qta->setFocus();
    // With the whole text selected the first key replaces the old figure; otherwise the keys would
    // be added to it.
    qta->selectAll();
    QTest::keyClicks(qta, QString::fromUtf8(c.typed));
    const QString shown = QString::fromUtf8(c.typed);  // every key as typed
    // Every key must reach the edit. A validator that swallowed characters would turn a wrong
    // figure into a different one that looks valid.
    EXPECT_EQ(qta->text(), shown);
    msgs.clear();
    if (!*c.stored) msgs.dialogAnswers = {plat::mbOK};
    QTest::mouseClick(save, Qt::LeftButton);
    if (*c.stored) {
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
      EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
    } else {
      EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Quantità "
                                                            "Assegnata: ") + limit + " (è stato scritto " + shown + ")\r\n"});
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(qta->text(), shown);
    }
  }

  // Typed into the list's cell: refused by the column's title, the cell open again with the figure.
  auto* grid = C<plat::DbGrid>(w.get(), "dbgBA");
  ASSERT_TRUE(ba->SQLBenzine.Locate("ID", 2000));
  int column = 0;
  while (grid->queryModel()->fieldOfColumn(column) != "QTA_ASSEGNATA") ++column;
  // F2 opens the editor of the current cell, so the cell is made current and the grid focused
  // before the key is sent.
  grid->setCurrentIndex(grid->model()->index(ba->SQLBenzine.RecNo() - 1, column));
  grid->setFocus();
  msgs.clear();
  QTest::keyClick(grid, Qt::Key_F2);
  auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(cell, nullptr);
  cell->selectAll();
  QTest::keyClicks(cell, "12345678");
  QTest::keyClick(cell, Qt::Key_Return);
  // The message and the reopened cell are checked only after a few turns of the event loop, so
  // that work posted by the refused commit is done first.
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  EXPECT_EQ(msgs.texts(), QStringList{"Errore Il campo Qta Assegnata " + limit +
                                      " (è stato scritto 12345678): nulla è stato salvato"});
  // 0.50 is what the last case of the loop above stored, so the refused figure left no trace.
  EXPECT_EQ(stored(), "0.50");
  // The editor is looked up again because the one typed into was closed by Return and its pointer
  // must not be reused.
  cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(), "12345678");
}

}  // namespace

// A note longer than its edit reads from its start once its row is clicked.
TEST_F(AnagraficheTabsTest, ALongAllowanceNoteShowsItsStart) {
  allowance(2000, 100, 1, 910, 500, "ASSEGNAZIONE ANNUALE UMA PER IL GASOLIO DEI TRATTORI DEL PODERE");
  allowance(2001, 100, 1, 912, 50, "BREVE");
  auto w = Open({"tsBenzineAgricole"});
  auto* pc = C<QTabWidget>(w.get(), "PageControl1");
  pc->setCurrentWidget(C<QWidget>(pc, "tsBenzineAgricole"));
  // The smallest window makes the note edit narrow enough to cut the text. The page is made
  // current first so that it takes part in the layout, and processEvents lets the new sizes take
  // effect.
  w->resize(w->minimumSizeHint());
  QCoreApplication::processEvents();
  auto* ba = w->findChild<ContaBenzine*>();
  auto* grid = C<plat::DbGrid>(w.get(), "dbgBA");
  auto* note = C<QLineEdit>(w.get(), "eNoteBA");
  // The short note is clicked first, so the click on 2000 is a real change of row that puts the
  // long note into the edit.
  for (int id : {2001, 2000}) {
    ASSERT_TRUE(ba->SQLBenzine.Locate("ID", id));
    const QModelIndex i = grid->model()->index(ba->SQLBenzine.RecNo() - 1, 1);
    const QPoint at = grid->visualRect(i).center(), global = grid->viewport()->mapToGlobal(at);
    // Press and release go to the viewport, which is the widget that receives mouse events in a Qt
    // item view; its coordinates are also those of visualRect.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
  }
  ASSERT_TRUE(note->text().startsWith("ASSEGNAZIONE ANNUALE"));
  // Guards the check below: if the text fitted the edit, its start would be visible wherever the
  // cursor stood.
  ASSERT_GT(note->fontMetrics().horizontalAdvance(note->text()), note->width());
  // QLineEdit's setText leaves the cursor at the end and scrolls there, so the code that fills the
  // edit has to move it back to 0.
  EXPECT_EQ(note->cursorPosition(), 0);
}
