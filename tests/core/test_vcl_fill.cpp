// Combo and check-list fillers on a main database holding two accounts, and
// the reading, ticking and selecting of their items.
#include <gtest/gtest.h>

#include "CFP.h"
#include "DBData.h"
#include "Seed.h"
#include "TestSupport.h"
#include "VCLFill.h"

using testsupport::Exec;
using plat::CheckListBox;

namespace {

// Returns the texts in combo order, so a comparison checks sorting and the leading empty item as
// well as content.
QStringList itemsOf(const QComboBox& cb) {
  QStringList r;
  for (int i = 0; i < cb.count(); ++i) r << cb.itemText(i);
  return r;
}

// Seeds account 100 with four operators that differ in job and end date, and account 200 with one.
// The fillers under test are expected to list the current account's rows, so ZENO and ENOLOGO must
// not appear while account 100 is active.
class VclFill : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // End dates are set relative to the day of the run, so the validity checks do not expire with
    // time.
    const QDate today = QDate::currentDate();
    // A null mansione or an invalid fine is stored as a database null. PIERO has no job and ended
    // yesterday; MARIO has no end date at all.
    struct Op {
      int id, account;
      const char *nome, *cognome, *mansione;
      QVariant fine;
    };
    const Op ops[] = {
        {7, 100, "MARIO", "ROSSI", "TRATTORISTA", QVariant()},
        {12, 100, "ANNA", "BIANCHI", "POTATORE", today},
        {15, 100, "LUCA", "VERDI", "TRATTORISTA", today.addDays(1)},
        {20, 100, "PIERO", "NERI", nullptr, today.addDays(-1)},
        {30, 200, "ZENO", "ALTRI", "ENOLOGO", QVariant()},
    };
    for (const Op& o : ops)
      seed::Add(main(), seed::Operator{.id = o.id, .account = o.account, .company = 1, .surname = o.cognome,
          .name = o.nome, .kind = "DIP INDETERMINATO",
          .more = {{"MANSIONE", o.mansione ? QVariant(o.mansione) : QVariant()}, {"DATA_FINE_RAPPORTO", o.fine},
          {"STABILIMENTO", o.account == 100 ? 501 : 502}}});
    // The operators of account 100 point to place 501 through STABILIMENTO and ZENO points to 502,
    // which is what the two-table fillers join on. Both places share one code, so the code does
    // not identify a place across accounts.
    seed::Add(main(), seed::Place{.id = 501, .account = 100, .name = "VIGNA", .shortName = "V", .code = "LU0001"});
    seed::Add(main(), seed::Place{.id = 502, .account = 200, .name = "ALTROVE", .shortName = "A", .code = "LU0001"});
  }
};

TEST_F(VclFill, FillCB3FieldsListsTheAccountsRecordsAfterAnEmptyItem) {
  QComboBox cb;
  cb.addItem("VECCHIO");
  // An item is the identifier padded to four digits, a dash, then the two fields with a space
  // between them. The order follows the name, not the identifier: ANNA (12) comes before MARIO
  // (7).
  FillCB3Fields(&cb, "OPERATORI", "ID", "NOME", "COGNOME", "", "");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0012-ANNA BIANCHI", "0015-LUCA VERDI", "0007-MARIO ROSSI",
                                      "0020-PIERO NERI"}));
  // The empty item exists but is not chosen; a refill leaves the combo without a selection.
  EXPECT_EQ(cb.currentIndex(), -1);

  // A condition's values are bound, never written into the statement.
  FillCB3Fields(&cb, "OPERATORI", "ID", "NOME", "", " MANSIONE = :M", "", {{"M", "TRATTORISTA"}});
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0015-LUCA", "0007-MARIO"}));
  // Pasted into the statement, the quote would end the literal and OR 1=1 would match every
  // operator. Bound, it is just a surname that nobody has.
  FillCB3Fields(&cb, "OPERATORI", "ID", "NOME", "", " COGNOME = :C", "", {{"C", "X' OR 1=1 --"}});
  EXPECT_EQ(cb.count(), 0);  // no row: cleared
  // Table and field names cannot be bound, so a name that carries a statement or a subquery must
  // be refused with DbError.
  EXPECT_THROW(FillCB3Fields(&cb, "OPERATORI; DELETE FROM OPERATORI", "ID", "NOME", "", "", ""), plat::DbError);
  EXPECT_THROW(FillCB3Fields(&cb, "OPERATORI", "ID", "NOME || (SELECT 1 FROM RDB$DATABASE)", "", "", ""),
               plat::DbError);

  // The other account's records never show, whatever the account of the caller.
  AccountUtente = 200;
  FillCB3Fields(&cb, "OPERATORI", "ID", "NOME", "COGNOME", "", "");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0030-ZENO ALTRI"}));
}

TEST_F(VclFill, DateValidityKeepsEmptyTodayAndLaterEndDates) {
  QComboBox cb;
  // An end date of today is still valid: ANNA stays along with LUCA (tomorrow) and MARIO (none),
  // and PIERO, who ended yesterday, is dropped.
  FillCB3Fields(&cb, "OPERATORI", "ID", "NOME", "", "", "DATA_FINE_RAPPORTO");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0012-ANNA", "0015-LUCA", "0007-MARIO"}));
  // "NO AUTOSELECT" asks for no validity condition.
  FillCB3Fields(&cb, "OPERATORI", "ID", "NOME", "", "", "NO AUTOSELECT");
  // Four operators and the empty item; PIERO is back because no end date is looked at.
  EXPECT_EQ(cb.count(), 5);
}

TEST_F(VclFill, FlagValidityAndEveryAccountForUsers) {
  // A flag column is judged differently from a date: no value, TRUE and 1 keep the row and FALSE
  // drops GRANO. ALTRA is flagged TRUE but belongs to account 200.
  for (const seed::CropType& r : {seed::CropType{1, 100, "VITE"}, seed::CropType{2, 100, "OLIVO", "TRUE"},
                                  seed::CropType{3, 100, "GRANO", "FALSE"}, seed::CropType{4, 100, "MELO", "1"},
                                  seed::CropType{5, 200, "ALTRA", "TRUE"}})
    seed::Add(main(), r);
  QComboBox cb;
  FillCB3Fields(&cb, "TIPO_COLTURA", "ID", "NOME", "", "", "TRATTAMENTI");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0004-MELO", "0002-OLIVO", "0001-VITE"}));

  // App users belong to no single account: "NO_ACCOUNT" lists them all and
  // shows no third column; ATTIVO is a number there.
  for (const seed::User& r : {seed::User{.id = 1, .name = "UTENTE UNO", .more = {{"ATTIVO", 1}}},
                              seed::User{.id = 2, .account = 200, .name = "UTENTE DUE"},
                              seed::User{.id = 3, .account = 100, .name = "UTENTE TRE", .more = {{"ATTIVO", 0}}}})
    seed::Add(main(), r);
  // UTENTE DUE belongs to account 200 and is still listed, and having no ATTIVO value counts as
  // active. UTENTE TRE, with 0, is left out.
  FillCB3Fields(&cb, "UTENTE", "ID", "NOME", "NO_ACCOUNT", "", "ATTIVO");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0002-UTENTE DUE", "0001-UTENTE UNO"}));

  // A combo named cbLocalita reads aliased tables.
  QComboBox loc;
  // The object name matters to the filler, so it must be set before the call; renaming such a
  // combo changes how its tables are read.
  loc.setObjectName("cbLocalita");
  FillCB3Fields(&loc, "LUOGO a", "a.ID", "a.NOME", "", "", "");
  EXPECT_EQ(itemsOf(loc), (QStringList{"", "0501-VIGNA"}));
}

TEST_F(VclFill, PlainValueFillersKeepTheOldItemsOnAnEmptyResult) {
  QComboBox cb;
  cb.addItems({"A", "B"});
  // With nothing to offer, these fillers return without touching the list, whereas FillCB3Fields
  // clears the combo when it finds no row.
  FillCBTipo(&cb, "OPERATORI", "PATENTI");  // every value null
  EXPECT_EQ(itemsOf(cb), (QStringList{"A", "B"}));
  FillCBTipoExpresion(&cb, "OPERATORI", "MANSIONE", " MANSIONE = :M", true, {{"M", "NESSUNO"}});
  EXPECT_EQ(itemsOf(cb), (QStringList{"A", "B"}));

  // Each job appears once although two operators are TRATTORISTA, and PIERO's null job adds no
  // item.
  FillCBTipo(&cb, "OPERATORI", "MANSIONE");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "POTATORE", "TRATTORISTA"}));  // not account 200's ENOLOGO

  int fired = 0;
  // Adds up the index instead of counting calls, so a total of 1 shows both that the signal came
  // once and that it carried index 1.
  QObject::connect(&cb, &QComboBox::activated, [&](int i) { fired += i; });
  // A single value is chosen at once and announced through activated, as if the user had picked
  // it.
  FillCBTipoExpresion(&cb, "OPERATORI", "MANSIONE", " MANSIONE = :M", true, {{"M", "POTATORE"}});
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "POTATORE"}));
  EXPECT_EQ(cb.currentIndex(), 1);
  EXPECT_EQ(fired, 1);
  // Two values leave the choice to the user: nothing is selected and no further signal is sent.
  FillCBTipoExpresion(&cb, "OPERATORI", "MANSIONE", " MANSIONE IS NOT NULL", true);
  EXPECT_EQ(cb.currentIndex(), -1);
  EXPECT_EQ(fired, 1);

  // LUOGO.ID is matched with OPERATORI.STABILIMENTO. Account 200's operator also has a matching
  // place, yet his job must stay out.
  FillCB2Table(&cb, "LUOGO", "OPERATORI", "MANSIONE", "ID", "STABILIMENTO");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "POTATORE", "TRATTORISTA"}));
}

TEST_F(VclFill, TwoTableFillerAppendsAndSelectsTheOnlyRecord) {
  QComboBox cb;
  int fired = 0;
  QObject::connect(&cb, &QComboBox::activated, [&] { ++fired; });
  // Four operators of the account join to the same place, but it is listed once. As the only
  // record it is selected and activated fires.
  FillCB2TableRes2Field(&cb, "a.ID", "a.NOME", "LUOGO a", "OPERATORI b", " AND   a.ID = b.STABILIMENTO  ", "", "");
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0501-VIGNA"}));
  EXPECT_EQ(cb.currentIndex(), 1);
  EXPECT_EQ(fired, 1);

  // "NO CLEAR" appends to the list without a second empty item and leaves the earlier choice at
  // index 1. Two fields given in one argument are joined with a dash: 0012-ANNA-BIANCHI.
  FillCB2TableRes2Field(&cb, "b.ID", "b.NOME, b.COGNOME", "LUOGO a", "OPERATORI b",
                        " AND   a.ID = b.STABILIMENTO  ", " AND b.MANSIONE = :M", "NO CLEAR", {{"M", "POTATORE"}});
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "0501-VIGNA", "0012-ANNA-BIANCHI"}));
  EXPECT_EQ(cb.currentIndex(), 1);

  QComboBox none;
  // The same single record as in the first call, but "NO AUTOSELECT" leaves it unselected.
  FillCB2TableRes2Field(&none, "a.ID", "a.NOME", "LUOGO a", "OPERATORI b", " AND   a.ID = b.STABILIMENTO  ", "",
                        "NO AUTOSELECT");
  EXPECT_EQ(none.currentIndex(), -1);
}

// The identifier-and-text filler the windows share: what its items say, what
// data they carry and which one is chosen after a refill.
TEST_F(VclFill, IdComboListsTheAccountsRowsWithTheirIdentifiers) {
  // The cases never supply a value for :ACCOUNT. The filler binds the current account itself, and
  // the statement has to name the parameter.
  const QString ops = "SELECT ID, NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY NOME";
  // Each variant changes a few settings from the defaults. By default there is an empty first item
  // carrying 0, no code in front of the name, and no attempt to keep the earlier choice.
  IdComboItems code, none, keep, keepCode, nullBlank, trimmedCode;
  code.code = true;
  trimmedCode.code = trimmedCode.trimmed = true;
  trimmedCode.separator = "- ";
  none.blank = false;
  keep.keepChoice = true;
  keepCode.code = keepCode.keepChoice = true;
  // A null here lets the empty item be told from a real identifier 0.
  nullBlank.blankData = QVariant();
  // After a refill the first item is current when there is an empty one; without it the index is
  // -1. A kept choice is found again by its full text, code included, so 0015-LUCA ends at index
  // 2. If that text is gone, the combo falls back to the empty item.
  const struct {
    const char* what;
    QString sql;
    QVariantMap params;
    IdComboItems items;
    QString chosenBefore;  // "" leaves the combo as it comes
    QStringList texts;
    QVariantList data;
    int current;
  } cases[] = {
      {"names", ops, {}, {}, "", {"", "ANNA", "LUCA", "MARIO", "PIERO"}, {0, 12, 15, 7, 20}, 0},
      {"codes", ops, {}, code, "", {"", "0012-ANNA", "0015-LUCA", "0007-MARIO", "0020-PIERO"}, {0, 12, 15, 7, 20}, 0},
      {"trimmed names after their own separator",
       "SELECT ID, '  ' || NOME || ' ' FROM OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY NOME", {}, trimmedCode, "",
       {"", "0012- ANNA", "0015- LUCA", "0007- MARIO", "0020- PIERO"}, {0, 12, 15, 7, 20}, 0},
      {"no empty item, no choice", ops, {}, none, "", {"ANNA", "LUCA", "MARIO", "PIERO"}, {12, 15, 7, 20}, -1},
      {"empty item without data", ops, {}, nullBlank, "", {"", "ANNA", "LUCA", "MARIO", "PIERO"},
       {QVariant(), 12, 15, 7, 20}, 0},
      {"bound condition", "SELECT ID, NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND MANSIONE = :M ORDER BY NOME",
       {{"M", "TRATTORISTA"}}, {}, "", {"", "LUCA", "MARIO"}, {0, 15, 7}, 0},
      {"hostile value matches nothing", "SELECT ID, NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND NOME = :N",
       {{"N", "X' OR 1=1 --"}}, {}, "", {""}, {0}, 0},
      {"choice kept", ops, {}, keep, "MARIO", {"", "ANNA", "LUCA", "MARIO", "PIERO"}, {0, 12, 15, 7, 20}, 3},
      {"code choice kept", ops, {}, keepCode, "0015-LUCA", {"", "0012-ANNA", "0015-LUCA", "0007-MARIO", "0020-PIERO"},
       {0, 12, 15, 7, 20}, 2},
      // Account 200's ZENO was chosen in an old list: it is not offered again.
      {"choice gone", ops, {}, keep, "ZENO", {"", "ANNA", "LUCA", "MARIO", "PIERO"}, {0, 12, 15, 7, 20}, 0},
      {"choice not asked to stay", ops, {}, {}, "MARIO", {"", "ANNA", "LUCA", "MARIO", "PIERO"}, {0, 12, 15, 7, 20},
       0},
  };
  for (const auto& c : cases) {
    QComboBox cb;
    if (!c.chosenBefore.isEmpty()) {
      // The earlier choice sits at index 1 of the old list, whereas MARIO is at index 3 of the new
      // one. A filler that restored the index instead of the text would fail.
      cb.addItems({"OLD", c.chosenBefore});
      cb.setCurrentIndex(1);
    }
    FillIdCombo(&cb, c.sql, c.params, c.items);
    QVariantList data;
    for (int i = 0; i < cb.count(); ++i) data << cb.itemData(i);
    EXPECT_EQ(itemsOf(cb), c.texts) << c.what;
    EXPECT_EQ(data, c.data) << c.what;
    EXPECT_EQ(cb.currentIndex(), c.current) << c.what;
  }

  // Without the account a statement would list every account's rows: it never
  // runs, and the list stays as it was.
  QComboBox cb;
  // These items must survive the refused statement, which shows that the account check comes
  // before the list is cleared.
  cb.addItems({"A", "B"});
  EXPECT_THROW(FillIdCombo(&cb, "SELECT ID, NOME FROM OPERATORI ORDER BY NOME"), plat::DbError);
  EXPECT_EQ(itemsOf(cb), (QStringList{"A", "B"}));

  // The same statement now gives account 200's single operator, so the account is read at each
  // call.
  AccountUtente = 200;
  FillIdCombo(&cb, ops);
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "ZENO"}));
  EXPECT_EQ(cb.itemData(1), QVariant(30));
}

TEST_F(VclFill, CheckListFillerTicksWhenAskedAndListsOnlyNullValidity) {
  CheckListBox clb;
  // "SPUNTALL" ticks what it lists and applies no validity condition, so PIERO NERI, who ended
  // yesterday, is among the four. A check list gets no empty first item.
  Fill_CB_CLB_3Fields(&clb, nullptr, "OPERATORI", "ID", "COGNOME", "", "", "SPUNTALL", "");
  EXPECT_EQ(clb.Items(), (QStringList{"0012-BIANCHI", "0020-NERI", "0007-ROSSI", "0015-VERDI"}));
  EXPECT_EQ(clb.checkedCount(), 4);
  // Here the end date must be null. BIANCHI (today) and VERDI (tomorrow) are dropped, though
  // FillCB3Fields would keep them. The refill also starts without the ticks set above.
  Fill_CB_CLB_3Fields(&clb, nullptr, "OPERATORI", "ID", "COGNOME", "NOME", "", "DATA_FINE_RAPPORTO", "");
  EXPECT_EQ(clb.Items(), (QStringList{"0007-ROSSI MARIO"}));
  EXPECT_EQ(clb.checkedCount(), 0);

  QComboBox cb;
  cb.addItem("VECCHIO");
  // The first field is a text, so it is shown as it is, without padding to four digits. In this
  // filler the combo gets no empty item either.
  Fill_CB_CLB_3Fields(nullptr, &cb, "OPERATORI", "MANSIONE", "NOME", "", " MANSIONE IS NOT NULL", "", "");
  EXPECT_EQ(itemsOf(cb), (QStringList{"POTATORE-ANNA", "TRATTORISTA-LUCA", "TRATTORISTA-MARIO"}));
  // No match empties the combo here, as in FillCB3Fields and unlike the plain value fillers.
  Fill_CB_CLB_3Fields(nullptr, &cb, "OPERATORI", "ID", "NOME", "", " ID = :ID", "", "", {{"ID", 999}});
  EXPECT_EQ(cb.count(), 0);
}

TEST_F(VclFill, ReferenceProductsSelectTheOnlyOneAndSwallowTheHandlersError) {
  // The products live in a second database, so the test makes its own copy and connects it before
  // a filler reads from it.
  const QString comuni = testsupport::CopyTemplate(dir, "comuni.fdb");
  testsupport::ConnectLocal(data->FDConnectionCOMUNI, comuni);
  const QDate today = QDate::currentDate();
  // The common products list: another database, whose rows no account owns.
  for (const QVariantList& r : {QVariantList{1, "FUNGICIDA", today.addYears(1), QVariant()},
                                QVariantList{2, "INSETTICIDA", today.addDays(-1), QVariant()},
                                QVariantList{3, "ERBICIDA", today.addYears(1), today.addDays(-10)}})
    Exec(data->FDConnectionCOMUNI,
         "INSERT INTO FITOFARMACI (ID, ATTIVITA, SCADENZA_AUTORIZZAZIONE, DATA_DECORRENZA_REVOCA) VALUES (?, ?, ?, ?)", r);
  QComboBox cb;
  // Selecting the only record runs the window's handler. Its error must not come out of the
  // filler, and the list and selection must stand afterwards.
  QObject::connect(&cb, &QComboBox::activated, [](int) { throw plat::DbError("errore del gestore"); });
  EXPECT_NO_THROW(FillCBTipoFitoMAIN(&cb, "FITOFARMACI", "ATTIVITA"));
  EXPECT_EQ(itemsOf(cb), (QStringList{"", "FUNGICIDA"}));
  EXPECT_EQ(cb.currentIndex(), 1);

  CheckListBox clb;
  // "COMUNE" reads the common products. The validity column is now the revocation date alone, so
  // the expired INSETTICIDA is listed and the revoked ERBICIDA is not.
  Fill_CB_CLB_3Fields(&clb, nullptr, "FITOFARMACI", "ID", "ATTIVITA", "", "", "DATA_DECORRENZA_REVOCA", "COMUNE");
  EXPECT_EQ(clb.Items(), (QStringList{"0001-FUNGICIDA", "0002-INSETTICIDA"}));
}

// ---------------------------------------------------------------- items

TEST(VclItems, SelectItemsFromCB) {
  QComboBox cb;
  cb.addItems({"0012-A", "0120-B"});
  int fired = 0;
  QObject::connect(&cb, &QComboBox::activated, [&] { ++fired; });
  // The value is searched inside the item text and the first hit wins: 012 occurs in both 0012-A
  // and 0120-B and gives index 0. A text found nowhere leaves the present choice, while a null
  // clears it.
  struct Case {
    QVariant value;
    int start, expected;
  } cases[] = {
      {"012", 1, 0}, {"0012", 1, 0}, {"0120", 0, 1}, {"B", 0, 1}, {"zzz", 1, 1}, {"", 0, 0}, {QVariant(), 1, -1},
  };
  for (const Case& c : cases) {
    cb.setCurrentIndex(c.start);
    SelectItemsFromCB(&cb, c.value);
    EXPECT_EQ(cb.currentIndex(), c.expected) << c.value.toString().toStdString();
  }
  // Selecting from code must not look like a user's choice, so activated never fires.
  EXPECT_EQ(fired, 0);
}

TEST(VclItems, CheckByIdentifierList) {
  CheckListBox clb;
  // 0312, 0120 and 10012 contain 3 or 12 without being those identifiers, and TUTTI has no
  // identifier at all.
  for (const char* s : {"0003-A", "0012-B", "0312-C", "0120-D", "10012-E", "0030-F", "TUTTI"}) clb.Add(s);
  // A tick that the next list does not mention, to prove that the call replaces the old ticks
  // instead of adding to them.
  clb.setChecked(4, true);
  // Short identifiers match padded ones: 3 and 12 tick 0003 and 0012.
  Check_CLB_fromSTR(&clb, "3,12");
  EXPECT_EQ(clb.checkedCount(), 2);
  EXPECT_TRUE(clb.Checked(0));
  EXPECT_TRUE(clb.Checked(1));
  Check_CLB_fromSTR(&clb, "0030,10012");
  EXPECT_EQ(clb.checkedCount(), 2);
  EXPECT_TRUE(clb.Checked(4));
  EXPECT_TRUE(clb.Checked(5));
  Check_CLB_fromSTR(&clb, "");
  EXPECT_EQ(clb.checkedCount(), 0);
  // An entry that is not a number raises DbError instead of being skipped.
  EXPECT_THROW(Check_CLB_fromSTR(&clb, "3,x"), plat::DbError);

  clb.setChecked(0, true);
  checkItemCLB(&clb, "0012,0030", true);  // the others keep their tick
  // The earlier tick on 0003 plus 0012 and 0030. Unlike Check_CLB_fromSTR, this call changes the
  // named items and no others.
  EXPECT_EQ(clb.checkedCount(), 3);
  EXPECT_FALSE(clb.Checked(4));  // 10012 is not 0012
  checkItemCLB(&clb, "0003", false);
  EXPECT_FALSE(clb.Checked(0));
  // The lookup takes a part of the text: -B finds the ticked 0012-B. An item that exists but is
  // not ticked, such as 0003, gives false.
  EXPECT_TRUE(isItemCheckedCLB(&clb, "-B"));
  EXPECT_FALSE(isItemCheckedCLB(&clb, "0003"));
}

TEST(VclItems, ReadingBackTheChoice) {
  CheckListBox clb;
  // The quotes around NINA test the reading of names, which returns them without quotes.
  for (const char* s : {"0007-MARIO ROSSI", "0012-ANNA \"NINA\" BIANCHI", "0015-LUCA VERDI"}) clb.Add(s);
  clb.setChecked(0, true);
  clb.setChecked(1, true);
  QComboBox cb;
  cb.addItems({"", "0020-PIERO NERI", "0030-ZENO ALTRI"});
  cb.setCurrentIndex(1);

  // Starts at a value no count can have, so a call that failed to write n would be noticed.
  int n = -1;
  QString ids;
  // True reads the ticked items of the list and false the chosen item of the combo. Identifiers
  // come back with their leading zeros, joined by commas.
  get_N_IDS(true, &clb, &cb, n, ids);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ids, "0007,0012");
  get_N_IDS(false, &clb, &cb, n, ids);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ids, "0020");

  // This function takes the combo's whole list, not just the chosen item as get_N_IDS does, and
  // passes over the empty entry: 2 items out of 3.
  get_ItemsName_From_CB_CLB(nullptr, &cb, n, ids, true, true);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ids, "0020-PIERO NERI,0030-ZENO ALTRI");
  // The combo's items come before the ticked ones, so 2 + 2 = 4 with 0020 and 0030 in front. The
  // last two arguments ask for the identifier and the name; with both false the items are still
  // counted but the text is empty.
  get_ItemsName_From_CB_CLB(&clb, &cb, n, ids, true, false);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(ids, "0020,0030,0007,0012");
  get_ItemsName_From_CB_CLB(&clb, nullptr, n, ids, false, true);
  EXPECT_EQ(ids, "MARIO ROSSI,ANNA NINA BIANCHI");
  get_ItemsName_From_CB_CLB(&clb, nullptr, n, ids, false, false);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ids, "");

  plat::ToggleSwitch ts;
  // Without a switch, or with it on, the ticks are counted (2). With it off the combo decides: 1
  // for a real choice and 0 for the empty item.
  EXPECT_EQ(isPopulatedClClb(&cb, &clb, nullptr), 2);
  ts.setOn(true);
  EXPECT_EQ(isPopulatedClClb(&cb, &clb, &ts), 2);
  ts.setOn(false);
  EXPECT_EQ(isPopulatedClClb(&cb, &clb, &ts), 1);
  cb.setCurrentIndex(0);
  EXPECT_EQ(isPopulatedClClb(&cb, &clb, &ts), 0);
}

TEST(VclItems, CheckAllNoneRespectsGreyedAndDisabledItems) {
  CheckListBox clb;
  // One item for each situation: plain, greyed, disabled and disabled with a tick.
  clb.Add("0001-NORMALE");
  clb.Add("0002-GRIGIO", Qt::PartiallyChecked);
  clb.Add("0003-DISATTIVO");
  clb.Add("0004-DISATTIVO SPUNTATO", Qt::Checked);
  clb.setItemEnabled(2, false);
  clb.setItemEnabled(3, false);
  int events = 0;
  QObject::connect(&clb, &CheckListBox::clickCheck, [&](int i) {
    // -1 says that the change concerns the list as a whole, so a handler must not use the index to
    // reach an item.
    EXPECT_EQ(i, -1);
    ++events;
  });
  // With these arguments the greyed item keeps its state, the disabled one is ticked too, and no
  // event is sent.
  clbCheckAllNone(&clb, true, false);
  EXPECT_EQ(clb.State(0), Qt::Checked);
  EXPECT_EQ(clb.State(1), Qt::PartiallyChecked);
  EXPECT_EQ(clb.State(2), Qt::Checked);
  EXPECT_EQ(events, 0);
  // Now the greyed item is cleared, both disabled ones keep their ticks, and a single event is
  // sent for the whole list. Both arguments differ from the first call, so the results belong to
  // the pair.
  clbCheckAllNone(&clb, false, true);
  EXPECT_EQ(clb.State(0), Qt::Unchecked);
  EXPECT_EQ(clb.State(1), Qt::Unchecked);
  EXPECT_EQ(clb.State(2), Qt::Checked);
  EXPECT_EQ(clb.State(3), Qt::Checked);
  EXPECT_EQ(events, 1);

  CheckListBox mono;
  for (const char* s : {"A", "B", "C"}) mono.Add(s, Qt::Checked);
  // Connected as a window would do it: the handler receives the index of the clicked item and
  // reduces the list to at most one tick.
  QObject::connect(&mono, &CheckListBox::clickCheck, [&](int i) { clbMonoCheckItemClick(&mono, i); });
  // A click that unticks B still clears A and C, so the list ends with no tick at all.
  mono.setChecked(1, false);
  emit mono.clickCheck(1);  // as the user's click on B would
  EXPECT_EQ(mono.checkedCount(), 0);
  mono.setChecked(2, true);
  mono.setChecked(0, true);
  // A and C are both ticked at this point. Calling the handler for A must leave A ticked and clear
  // C.
  clbMonoCheckItemClick(&mono, 0);
  EXPECT_TRUE(mono.Checked(0));
  EXPECT_EQ(mono.checkedCount(), 1);
  QObject notAList;
  clbMonoCheckItemClick(&notAList, 1);  // any other sender is left alone
  EXPECT_TRUE(mono.Checked(0));
}

}  // namespace
