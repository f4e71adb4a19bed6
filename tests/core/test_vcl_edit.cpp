// Value copying, companion controls, spin buttons, record guards and the
// openers of record editors.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "Seed.h"
#include "Storage.h"
#include "TestSupport.h"
#include "VCLEdit.h"

using plat::DbEdit;
using plat::DbGrid;
using plat::DbQuery;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// The fixture opens onto two accounts: place 1 of account 100, with KM_DA_SEDE 3, and place 2 of
// account 200. Tests edit through q, which filters on the account, and check the table itself with
// places(), so a row leaking across accounts shows up as a wrong count.
class VclEdit : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    q.setConnection(&data->FDConnection, &data->FDTransaction);
    // The statement is prepared but not opened here. Tests that need rows call CustomOpenQuery(q),
    // and a test that changes AccountUtente must reopen q before the new account's rows are seen.
    accsql::Prepare(q, "SELECT * FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    // Table and generator let q write its own rows back. The insert test relies on both: it sets
    // no ID, yet expects one above zero after the row is stored.
    q.setUpdateTable("LUOGO");
    q.setGeneratorName("GEN_LUOGO_ID");
    seed::Add(main(), seed::Place{.id = 1, .account = 100, .name = "VIGNA", .shortName = "V",
        .more = {{"KM_DA_SEDE", 3}}});
    seed::Add(main(), seed::Place{.id = 2, .account = 200, .name = "ALTROVE", .shortName = "A"});
  }
  // Counts rows of both accounts, unlike q, so the default condition gives 2 right after SetUp.
  // The condition is pasted into the statement, so pass literal text alone.
  int places(const QString& where = "TRUE") {
    return Scalar(main(), "SELECT COUNT(*) FROM LUOGO WHERE " + where).toInt();
  }
  DbQuery q;
};

TEST_F(VclEdit, ReservedRecordsBelongToAccount100) {
  // For an account other than 100, identifiers below 1000 are reserved: 999 is refused with a
  // message and 1000 is the first one allowed.
  AccountUtente = 5;
  EXPECT_FALSE(checkModificabile(999));
  EXPECT_EQ(msgs.texts(), QStringList{"RECORD NON MODIFICABILE"});
  EXPECT_TRUE(checkModificabile(1000));
  AccountUtente = 100;
  EXPECT_TRUE(checkModificabile(1));
  // Still the single message from the refusal of 999, so the two permitted checks said nothing.
  EXPECT_EQ(msgs.log.size(), 1);
}

TEST_F(VclEdit, SpinButtonsStepTheNumber) {
  CustomOpenQuery(q);
  DbEdit km;
  km.setDataField("KM_DA_SEDE");
  km.setDataSource(&q);
  // The upper limit of 10000 looks at the value before the step: 9999,5 may still go to 10000,5,
  // while 10000 stays put and 12000 is pulled back to 10000. Going down, a result under zero
  // empties the edit (0,5 - 1 gives ""), but an empty or unreadable text becomes 0.
  struct Case {
    const char* start;
    bool up;
    double step;
    const char* result;
  } cases[] = {
      {"9999,5", true, 1, "10000,5"}, {"10000", true, 1, "10000"}, {"12000", true, 1, "10000"},
      {"2,5", true, 0.5, "3"},        {"1", false, 1, "0"},        {"0", false, 1, ""},
      {"", false, 1, "0"},            {"0,5", false, 1, ""},       {"abc", false, 1, "0"},
  };
  for (const Case& c : cases) {
    // Each step leaves q in Edit, so the previous case is cancelled first. Without this a case
    // would start on the pending record of the one before.
    q.Cancel();
    km.setText(c.start);
    if (c.up)
      SpinB_UP(&km, q, c.step);
    else
      SpinB_DOWN(&km, q, c.step);
    EXPECT_EQ(km.text(), c.result) << c.start;
  }
  q.Cancel();
  // Cancel puts the stored 3 back into the bound edit, which gives the next step a known start: 3
  // + 1 = 4.
  EXPECT_EQ(km.text(), "3");
  SpinB_UP(&km, q, 1);  // the data set goes into Edit by itself
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  EXPECT_DOUBLE_EQ(q.FieldByName("KM_DA_SEDE").asFloat(), 4);
  // Text typed into the bound edit must reach the record when q is posted, with the decimal comma
  // read correctly: 7,25 is stored as 7.25.
  km.setText("7,25");
  q.Post();
  EXPECT_DOUBLE_EQ(Scalar(main(), "SELECT KM_DA_SEDE FROM LUOGO WHERE ID = 1").toDouble(), 7.25);

  QLineEdit ed;
  // The variant without a data set has other rules near zero. Down from 0,5 gives -0,5 instead of
  // an empty text, 1 - 1 shows as empty instead of 0, and an empty or negative text ends up empty.
  // Going up, an empty text counts as zero and the limit of 10000 still holds.
  struct Plain {
    const char* start;
    bool up;
    const char* result;
  } plain[] = {{"0,5", false, "-0,5"}, {"1", false, ""}, {"", false, ""}, {"-3", false, ""},
               {"12000", true, "10000"}, {"", true, "1"}};
  for (const Plain& c : plain) {
    ed.setText(c.start);
    if (c.up)
      SpinB_UPEdit(&ed, 1);
    else
      SpinB_DOWNEdit(&ed, 1);
    EXPECT_EQ(ed.text(), c.result) << c.start;
  }
}

TEST_F(VclEdit, IdBusyMatchesWholeEntriesOfTheAccountsLists) {
  // Near misses on purpose: 0112 and 0120 contain 12, one list has a space after its comma, one
  // belongs to account 200 and one is empty. A plain text search would give wrong answers on these
  // rows.
  const struct {
    int account;
    const char* operators;
    int work;
  } rows[] = {{100, "0112,0120", 5}, {100, "0005, 0012", 7}, {200, "0077", 77}, {100, "", 112}};
  for (const auto& r : rows)
    seed::AddColumns(main(), "LAVORAZIONI_PROG", 0, r.account, {{"OPERATORE_IDS", r.operators}, {"TIPOLAVO", r.work}});
  // Table and field lists are paired by position, so the fourth table goes with the fourth field.
  // Both strings need the same number of commas, and empty positions are passed over.
  const QString tables = ",,,LAVORAZIONI_PROG", fields = ",,,OPERATORE_IDS";
  // 12 is found as the entry 0012 of "0005, 0012": neither the leading zeros nor the space after
  // the comma prevent the match.
  EXPECT_TRUE(idBusy(tables, fields, "12"));
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  EXPECT_TRUE(idBusy(tables, fields, "0120"));
  EXPECT_TRUE(idBusy(tables, fields, "5"));
  msgs.clear();
  // 1 and 20 occur inside 0112 and 0120 but are not entries of their own, so those identifiers
  // stay free to delete.
  EXPECT_FALSE(idBusy(tables, fields, "1"));
  EXPECT_FALSE(idBusy(tables, fields, "20"));
  EXPECT_FALSE(idBusy(tables, fields, "77"));  // another account's work
  // An empty identifier is never in use, even though one of the rows holds an empty list.
  EXPECT_FALSE(idBusy(tables, fields, ""));
  EXPECT_TRUE(msgs.log.isEmpty());

  // A single identifier in a number column; the empty second position
  // (planned treatments have no equipment) is never searched.
  seed::AddColumns(main(), "TRATTAMENTI", 0, 100, {{"ATTREZZATURA", 112}});
  // In a number column the comparison is on the whole value as well: 12 must not be found in 112.
  EXPECT_FALSE(idBusy("TRATTAMENTI,,LAVORAZIONI,", "ATTREZZATURA,,ATTREZZATURA_IDS,", "12"));
  EXPECT_TRUE(idBusy("TRATTAMENTI,,LAVORAZIONI,", "ATTREZZATURA,,ATTREZZATURA_IDS,", "112"));
  EXPECT_TRUE(idBusy(",,,LAVORAZIONI_PROG", ",,,TIPOLAVO", "7"));
  // Field names cannot be bound as parameters, so a name carrying SQL must raise DbError. Pasted
  // in as it stands, this one could make the condition true for rows that do not use the
  // identifier.
  EXPECT_THROW(idBusy("TRATTAMENTI", "ATTREZZATURA) OR (1=1", "12"), plat::DbError);
}

TEST_F(VclEdit, IdBusyForProductsFertilisersAndArticles) {
  // One use per kind, spread over four tables. Product 6 is used by account 200 alone, so account
  // 100 must find it free.
  Exec(main(), "INSERT INTO TRATTAMENTI_PROG (ACCOUNT, FITOFARMACO) VALUES (100, 5)");
  seed::AddColumns(main(), "TRATTAMENTI", 0, 200, {{"FITOFARMACO", 6}});
  seed::Add(main(), seed::Event{.account = 100, .more = {{"ARTICOLO", 9}}});
  seed::AddColumns(main(), "DOCUMENTI_GEST", 0, 100, {{"FERTI", 3}});
  EXPECT_TRUE(idBusyFitoFertiArt("5", "FITOFARMACO", true));
  // The last argument decides whether a busy identifier is also reported. The later calls either
  // find nothing or pass false, so the count is still 1 at the end.
  EXPECT_EQ(msgs.log.size(), 1);
  EXPECT_FALSE(idBusyFitoFertiArt("6", "FITOFARMACO", true));
  EXPECT_TRUE(idBusyFitoFertiArt("9", "ARTICOLO", false));
  // The kind decides which columns are searched: the 3 stored in FERTI is found as FERTILIZZANTE
  // and not, on the next line, as FITOFARMACO.
  EXPECT_TRUE(idBusyFitoFertiArt("3", "FERTILIZZANTE", false));
  EXPECT_FALSE(idBusyFitoFertiArt("3", "FITOFARMACO", false));
  EXPECT_EQ(msgs.log.size(), 1);
}

TEST_F(VclEdit, CopyingValuesBetweenFieldsAndEdits) {
  QLineEdit e;
  // A date and time shown as DATA loses its time, numbers use a decimal comma without grouping,
  // and text is trimmed. 12345678901 does not fit in 32 bits, so it catches a narrowing of INTEGER
  // values.
  struct Case {
    QVariant value;
    const char* tipo;
    const char* shown;
  } cases[] = {
      {QDate(2026, 3, 5), "DATA", "05/03/2026"}, {QDateTime(QDate(2026, 3, 5), QTime(10, 0)), "DATA", "05/03/2026"},
      {1234.5, "FLOAT", "1234,5"},               {qlonglong(12345678901), "INTEGER", "12345678901"},
      {"  testo  ", "TESTO", "testo"},           {QVariant(), "DATA", ""},
  };
  for (const Case& c : cases) {
    // The old text makes the null case meaningful: the edit has to be emptied, not left alone.
    e.setText("vecchio");
    copiaValueSQL_ToEdit(&e, c.value, c.tipo);
    EXPECT_EQ(e.text(), c.shown) << c.shown;
  }

  CustomOpenQuery(q);
  // The values are written into the pending record, so q must be in Edit before the first copy.
  // The Cancel further down drops them all.
  q.Edit();
  // An empty text is stored as null, while a text that is no number is stored as 0: "" and "abc"
  // in the same FLOAT field give different results.
  struct Back {
    const char* text;
    const char* field;
    const char* tipo;
    QVariant stored;
  } back[] = {
      {"abc", "KM_DA_SEDE", "FLOAT", 0.0},     {"12,5", "KM_DA_SEDE", "FLOAT", 12.5},
      {"", "KM_DA_SEDE", "FLOAT", QVariant()}, {"7", "ZOOM", "INTEGER", 7},
      {"x", "ZOOM", "INTEGER", 0},             {"  Poggio ", "NOME", "TESTO", "Poggio"},
  };
  for (const Back& b : back) {
    e.setText(b.text);
    copiaValueEdit_ToSQL(&e, b.field, q, b.tipo);
    const QVariant v = q.FieldByName(b.field).value();
    // Null is compared separately, because a null turned into text could not be told from an empty
    // string.
    EXPECT_EQ(v.isNull(), b.stored.isNull()) << b.text;
    if (!b.stored.isNull()) {
      EXPECT_EQ(v.toString(), b.stored.toString()) << b.text;
    }
  }
  // February has no 31st. A bad date raises DbError, unlike a bad number, which silently becomes
  // 0.
  e.setText("31/02/2026");
  EXPECT_THROW(copiaValueEdit_ToSQL(&e, "NOME", q, "DATA"), plat::DbError);
  q.Cancel();

  DbQuery tipi(&data->FDConnection, nullptr);
  // RDB$DATABASE holds exactly one row in Firebird, so this gives a one-row lookup list without
  // seeding a table.
  tipi.setSQL("SELECT 1 AS ID, CAST('UNO' AS VARCHAR(10)) AS NOME FROM RDB$DATABASE");
  tipi.Open();
  plat::DbLookupCombo lcb;
  lcb.setListSource(&tipi);
  lcb.setListField("NOME");
  copiaValueSQL_ToLCBEdit(&lcb, 1);
  EXPECT_EQ(lcb.currentText(), "UNO");
  // A null value must undo the choice made just above, leaving no row selected.
  copiaValueSQL_ToLCBEdit(&lcb, QVariant());
  EXPECT_EQ(lcb.currentIndex(), -1);

  EXPECT_TRUE(IsNumeric("12,5", "no"));
  EXPECT_TRUE(IsNumeric("-3", ""));
  EXPECT_FALSE(IsNumeric("", ""));
  // The message is shown on failure alone: the "no" passed with the valid 12,5 never appears, and
  // a failure with an empty message stays silent. A thousands dot makes 1.234,5 invalid.
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_FALSE(IsNumeric("1.234,5", "Valore non numerico"));
  EXPECT_FALSE(IsNumeric("abc", ""));
  EXPECT_EQ(msgs.texts(), QStringList{"Valore non numerico"});
}

TEST_F(VclEdit, CompanionsShowTheHiddenValues) {
  // Edits and companions are paired by object name within the form: eTipo drives cbTipo, eAttivo
  // drives tsAttivo and eDataFine drives dtpDataFine. Renaming one side breaks the link without a
  // compile error.
  QWidget form;
  auto* eTipo = new DbEdit(&form);
  eTipo->setObjectName("eTipo");
  auto* cbTipo = new QComboBox(&form);
  cbTipo->setObjectName("cbTipo");
  cbTipo->addItems({"ALFA", "BETA", "GAMMA"});
  cbTipo->setCurrentIndex(0);
  auto* eAltro = new DbEdit(&form);
  eAltro->setObjectName("eAltro");
  eAltro->setText("ZETA");
  auto* cbAltro = new QComboBox(&form);
  cbAltro->setObjectName("cbAltro");
  cbAltro->addItems({"UNO", "DUE"});
  cbAltro->setCurrentIndex(1);
  auto* eAttivo = new DbEdit(&form);
  eAttivo->setObjectName("eAttivo");
  auto* tsAttivo = new plat::ToggleSwitch(&form);
  tsAttivo->setObjectName("tsAttivo");
  auto* eSospeso = new DbEdit(&form);
  eSospeso->setObjectName("eSospeso");
  eSospeso->setText("0");
  auto* tsSospeso = new plat::ToggleSwitch(&form);
  tsSospeso->setObjectName("tsSospeso");
  // Starts on, the opposite of what the hidden "0" asks for, so the check below proves that the
  // switch was really turned off.
  tsSospeso->setOn(true);
  auto* eDataFine = new DbEdit(&form);
  eDataFine->setObjectName("eDataFine");
  auto* dtpDataFine = new plat::DatePicker(&form);
  dtpDataFine->setObjectName("dtpDataFine");
  auto* eDataInizio = new DbEdit(&form);
  eDataInizio->setObjectName("eDataInizio");
  eDataInizio->setText("05/03/2026");
  auto* dtpDataInizio = new plat::DatePicker(&form);
  dtpDataInizio->setObjectName("dtpDataInizio");
  dtpDataInizio->setFormat("");

  eTipo->setText("A");
  eAttivo->setText("true");
  DBEdit_TO_ALL(&form);
  EXPECT_EQ(cbTipo->currentText(), "GAMMA");  // the last item containing A
  EXPECT_EQ(cbAltro->currentText(), "DUE");   // no match: as it was
  EXPECT_TRUE(tsAttivo->isOn());
  EXPECT_FALSE(tsSospeso->isOn());
  EXPECT_TRUE(dtpDataFine->isBlank());
  EXPECT_EQ(dtpDataInizio->date(), QDate(2026, 3, 5));

  eTipo->clear();
  cbTipo->setCurrentIndex(1);
  // An empty hidden edit leaves the combo on its present item instead of clearing it.
  DBEdit_TO_ComboBox(&form);
  EXPECT_EQ(cbTipo->currentText(), "BETA");

  // A blank picker receives today's date together with the display format, while a picker that
  // already has a date keeps it.
  DTPFormatData(dtpDataFine);
  EXPECT_EQ(dtpDataFine->format(), "dd/MM/yyyy");
  EXPECT_EQ(dtpDataFine->date(), QDate::currentDate());
  DTPFormatData(dtpDataInizio);
  EXPECT_EQ(dtpDataInizio->date(), QDate(2026, 3, 5));
}

// A record editor driven by the test: it runs the script once shown.
std::function<void(QDialog*)> editorScript;
// Counted in the constructor, so a test can tell that no editor was even created, not just that
// none was shown.
int editorsMade = 0;

// Lets a test act as the user of a modal editor. The test sets editorScript before calling an
// opener, and each script must end in accept() or reject(), because the opener's work after
// closing is what the tests check.
class TestEditor : public QDialog {
 public:
  explicit TestEditor(QWidget* owner) : QDialog(owner) {
    ++editorsMade;
    setObjectName("TestEditor");
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    // The zero timer runs the script from the event loop once showEvent has returned, so the
    // dialog is not closed in the middle of being shown. With the dialog as context, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { editorScript(this); });
  }
};

// Throws while being constructed, so the opener has to cope with a failure before it has any
// dialog to run or close.
class FailingEditor : public QDialog {
 public:
  explicit FailingEditor(QWidget* owner) : QDialog(owner) { throw plat::DbError("tabella mancante"); }
};

TEST_F(VclEdit, OpenFormStoresAnAcceptedEditAndDropsACancelledOne) {
  CustomOpenQuery(q);
  QWidget owner;
  DbGrid grid(&owner);
  grid.setDataSource(&q);

  // Insert, accepted: the refresh afterwards stores the row.
  q.Insert();
  // The script fills the pending record and accepts but never posts. The stored row found below is
  // therefore the opener's doing.
  editorScript = [&](QDialog* d) {
    q.FieldByName("NOME").setValue("NUOVO");
    q.FieldByName("NOME_BREVE").setValue("N");
    d->accept();
  };
  OpenForm<TestEditor>(&grid, &owner);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(places("ACCOUNT = 100 AND NOME = 'NUOVO'"), 1);
  // VIGNA and NUOVO; the place of account 200 stays out of the grid.
  EXPECT_EQ(grid.model()->rowCount(), 2);
  EXPECT_GT(q.FieldByName("ID").asInteger(), 0);

  // Edit, cancelled: nothing reaches the database.
  q.First();
  q.Edit();
  editorScript = [&](QDialog* d) {
    q.FieldByName("NOME").setValue("CAMBIATO");
    d->reject();
  };
  OpenForm<TestEditor>(&grid, &owner);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(places("NOME = 'CAMBIATO'"), 0);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "VIGNA");

  // An editor that cannot be made is swallowed.
  EXPECT_NO_THROW(OpenForm<FailingEditor>(&grid, &owner));
  // The two seeded places plus NUOVO: neither the cancelled edit nor the failed editor changed the
  // count.
  EXPECT_EQ(places(), 3);

  // An empty grid that is not inserting opens nothing.
  editorsMade = 0;
  // Account 300 has no places, so after the reopen the grid is empty and q is browsing, which is
  // the case where no editor may be made.
  AccountUtente = 300;
  accsql::Reopen(q);
  OpenForm<TestEditor>(&grid, &owner);
  EXPECT_EQ(editorsMade, 0);
}

TEST_F(VclEdit, OpenFormInPositionPlacesTheEditorAndStoresOnOK) {
  CustomOpenQuery(q);
  QWidget owner;
  q.Edit();
  QPoint placed;
  editorScript = [&](QDialog* d) {
    // The position is read while the dialog is open, as it may no longer exist once the opener
    // returns.
    placed = d->pos();
    q.FieldByName("NOME").setValue("VIGNA ALTA");
    d->accept();
  };
  OpenFormInPOSITION<TestEditor>(&owner, 40, 50, &q);
  EXPECT_EQ(placed, QPoint(40, 50));
  EXPECT_EQ(places("NOME = 'VIGNA ALTA'"), 1);
  EXPECT_EQ(places("ACCOUNT = 200 AND NOME = 'ALTROVE'"), 1);

  // The opener must also undo an insert begun before it was called, not just an edit of an
  // existing row.
  q.Insert();
  editorScript = [&](QDialog* d) {
    q.FieldByName("NOME").setValue("MAI");
    q.FieldByName("NOME_BREVE").setValue("M");
    d->reject();
  };
  OpenFormInPOSITION<TestEditor>(&owner, 0, 0, &q);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(places("NOME = 'MAI'"), 0);
}

// Without a grid or a data set the opener does not know the editor's query:
// a rejected editor still leaves nothing pending in the shared queries, while
// an outer editor's pending record stays and an accepted change is the caller's.
TEST_F(VclEdit, OpenersWithoutADataSetDropWhatARejectedEditorStarted) {
  QWidget owner;
  DbQuery& opz = data->Q("SQLOpzioni");
  DbQuery& outer = data->Q("SQLDOC");
  CustomOpenQuery(opz);
  CustomOpenQuery(outer);
  // This insert stays open through the whole loop. Cancelling every shared query after a rejected
  // editor would lose it, which the state check in the loop would catch.
  outer.Insert();  // the record of the editor that opens this one
  // The insert starts inside the editor, so the opener, which is given neither grid nor query, has
  // to discover by itself what to drop.
  const auto insertOption = [&](QDialog* d, bool ok) {
    opz.Insert();
    opz.FieldByName("PARAM_NAME").setValue("DaEditor");
    ok ? d->accept() : d->reject();
  };
  // The accepted case comes last because it leaves opz with a pending insert, which would spoil a
  // case run after it.
  struct Case {
    const char* what;
    bool inPosition, accepted;
  };
  for (const Case& c : {Case{"OpenForm, annullato", false, false}, Case{"OpenFormInPOSITION, annullato", true, false},
                        Case{"OpenForm, OK", false, true}}) {
    SCOPED_TRACE(c.what);
    editorScript = [&](QDialog* d) { insertOption(d, c.accepted); };
    if (c.inPosition)
      OpenFormInPOSITION<TestEditor>(&owner, 0, 0, nullptr);
    else
      OpenForm<TestEditor>(nullptr, &owner);
    EXPECT_EQ(opz.modified(), c.accepted);
    EXPECT_EQ(outer.state(), DbQuery::dsInsert);
    // Nothing is stored even after OK: here the opener leaves the posting to its caller.
    EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM OPZIONI").toInt(), 0);
  }
  opz.Cancel();
  outer.Cancel();
}

TEST_F(VclEdit, MunicipalityInfoFillsTheEditsOfTheRecord) {
  CustomOpenQuery(q);
  DbQuery comuni(&data->FDConnection, nullptr);
  // The casts in the first SELECT fix names and widths for both rows. ROMA has an incomplete
  // postcode, 001xx, and SIENA a full one, which is the difference the enabled state of eCAP
  // depends on.
  comuni.setSQL(
      "SELECT 1 AS ID, CAST('ROMA' AS VARCHAR(60)) AS DENOMINAZIONE, CAST('001xx' AS VARCHAR(5)) AS CAP, "
      "CAST('RM' AS VARCHAR(4)) AS SIGLA_PROV, CAST('H501' AS VARCHAR(8)) AS COD_NAZIONALE, "
      "CAST('06' AS VARCHAR(8)) AS PREFISSO_TEL FROM RDB$DATABASE UNION ALL "
      "SELECT 2, 'SIENA', '53100', 'SI', 'I726', '0577' FROM RDB$DATABASE");
  comuni.Open();
  QWidget form;
  auto* cb = new plat::DbLookupCombo(&form);
  cb->setObjectName("cbComune");
  cb->setListSource(&comuni);
  cb->setListField("DENOMINAZIONE");
  auto* link = new QPushButton(&form);
  link->setObjectName("btLinkSitoComune");
  auto* cap = new DbEdit(&form);
  cap->setObjectName("eCAP");
  cap->setDataField("CAP");
  cap->setDataSource(&q);
  auto* prov = new DbEdit(&form);
  prov->setObjectName("eProvincia");
  prov->setDataField("PROVINCIA");
  prov->setDataSource(&q);
  // eCodNazComune and ePrefTel are missing: skipped.
  form.show();

  cb->setKeyValue(2);
  aggiornaInfoComune(&form, q);
  // The call puts q into Edit by itself; the test never does.
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  EXPECT_EQ(cap->text(), "53100");
  EXPECT_FALSE(cap->isEnabled());
  // A child widget counts as visible only while its form is shown, hence the form.show() above.
  EXPECT_TRUE(link->isVisible());
  EXPECT_EQ(q.FieldByName("PROVINCIA").asString(), "SI");

  cb->setKeyValue(1);
  aggiornaInfoComune(&form, q);
  EXPECT_TRUE(cap->isEnabled());  // the user types the exact postcode
  EXPECT_EQ(q.FieldByName("CAP").asString(), "001xx");

  // With no municipality chosen, the link is hidden and the fields become null, not empty strings,
  // as the count after Post confirms in the table.
  cb->setKeyValue(QVariant());
  aggiornaInfoComune(&form, q);
  EXPECT_FALSE(link->isVisible());
  EXPECT_EQ(cap->text(), "");
  EXPECT_TRUE(q.FieldByName("PROVINCIA").isNull());
  q.Post();
  EXPECT_EQ(places("ID = 1 AND PROVINCIA IS NULL"), 1);
}

}  // namespace

TEST(OpenPdf, AnExistingFileGoesToTheDesktopViewerAndAMissingOneNowhere) {
  if (!QStandardPaths::findExecutable("chrome").isEmpty()) GTEST_SKIP() << "a chrome on the path would open it";
  QList<QUrl> opened;
  // Records the addresses instead of starting a viewer, and returns true to report success.
  SetShellOpener([&](const QUrl& u) {
    opened << u;
    return true;
  });
  QTemporaryDir dir;
  const QString pdf = dir.filePath("Cartello.pdf");
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF-1.4\n");
  f.close();
  // The missing file goes first, so a single recorded address that matches the existing file
  // proves that nothing was opened for this one.
  OpenPDFFile(dir.filePath("manca.pdf"));
  OpenPDFFile(pdf);
  // The opener captures a local list by reference, so it must be removed before the test ends. It
  // stands ahead of the ASSERT because a failing ASSERT leaves the function at once.
  SetShellOpener(nullptr);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().toLocalFile(), QFileInfo(pdf).absoluteFilePath());
}
