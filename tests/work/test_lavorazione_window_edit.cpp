// The work editor offscreen: editing a group of several operators, saving a
// work again, closing an unsaved or abandoned entry, a treatment's done work.
#include "LavorazioneWindowFixture.h"

namespace {

using lavowin::Choose;
using lavowin::Items;
using lavowin::LavorazioneWindowTest;
using lavowin::Tick;
using lavowin::View;

TEST_F(LavorazioneWindowTest, EditLoadsSeveralOperatorsAndUpdatesTheRow) {
  // No end date is stored, so the last day comes from the first day and the count: 1 July and 2
  // days give 2 July. The share of the plots is not stored either and is worked out on saving.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"GG_PREV", 2}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110},
      {"OPERATORI", 2}, {"OPERATORE_IDS", "0003,0007"}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}});
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA";
  f.setRaggruppamento("L000005");
  msgs.dialogAnswers = {plat::mbOK};
  f.Start();
  EXPECT_EQ(View(f).btInserisciLavorazione->text(), "APPLICA MODIFICHE");
  EXPECT_EQ(View(f).dtpAData->date(), QDate(2026, 7, 2));
  // Two stored operators make the window open with the check list instead of the single picker.
  EXPECT_TRUE(View(f).swRes[0]->isChecked());
  // All three operators are offered, including the two this work itself books, which are then
  // ticked.
  ASSERT_EQ(View(f).clbRes[0]->count(), 3);
  QStringList ticked;
  for (int i = 0; i < View(f).clbRes[0]->count(); ++i)
    if (View(f).clbRes[0]->Checked(i)) ticked << View(f).clbRes[0]->itemText(i);
  // Sorted because the list goes by name and the test is about which operators are ticked, not
  // where they stand.
  ticked.sort();
  EXPECT_EQ(ticked, QStringList({"0003-ROSSI", "0007-VERDI"}));
  EXPECT_EQ(View(f).clbAppezzamenti->checkedCount(), 1);
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
  EXPECT_EQ(View(f).lbInfo->text(), "MODIFICHE APPLICATE");
  // Saving must change the existing row: a second row under the same code would double the
  // booking.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000005'").toInt(), 1);
  // One plot is ticked of the three vine plots of the farm, hence PARZIALE-1-3. The second number
  // counts the farm and not just the place shown.
  EXPECT_EQ(Value("SELECT OPERATORE_IDS || '|' || TUTTI_APZ FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000005'")
                .toString(),
            "0003,0007|PARZIALE-1-3");

  // In edit mode without a code there is nothing to load. The window says so and disables the work
  // type, where an entry would begin.
  TfrmLavorazione empty;
  empty.frmSTATO = "MODIFICA";
  msgs.clear();
  empty.Start();
  EXPECT_EQ(msgs.last(), "Raggruppamento NULLO");
  EXPECT_FALSE(View(empty).cbTipoLavo->isEnabled());
}

// A work moved over days it already takes keeps its own operator, who books
// nothing against the work itself, and is saved on its new first day; an
// operator another work books on the new days is no longer chosen.
TEST_F(LavorazioneWindowTest, AWorkMovedKeepsItsOperatorWhileFreeAndSavesItsNewDays) {
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"DATA_FINE", "2026-07-02"}, {"GG_PREV", 2}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3},
      {"TIPOLAVO", 110}, {"OPERATORI", 1}, {"OPERATORE_IDS", "0003"}, {"LUOGHI_IDS", "0007"},
      {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}});
  // The second work holds the same operator on 10 July, far from the first one, so it matters only
  // for the last move of the test.
  workseed::Planned(100, {{"ID", 2}, {"RAGGRUPPAMENTO", "L000006"}, {"DATA_ESEC_PREVISTA", "2026-07-10"},
      {"DATA_FINE", "2026-07-10"}, {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003"}});
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA LAVO PROG";
  f.setRaggruppamento("L000005");
  f.Start();
  ASSERT_EQ(View(f).cbRes[0]->currentText(), "0003-ROSSI");
  msgs.clear();
  // The first day typed, then the last, as a person moves it.
  SetPeriod(f, QDate(2026, 7, 2), QDate(2026, 7, 2));
  SetPeriod(f, QDate(2026, 7, 2), QDate(2026, 7, 3));
  EXPECT_EQ(msgs.texts(), QStringList());
  EXPECT_EQ(View(f).cbRes[0]->currentText(), "0003-ROSSI");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
  // Read back from the table: the first day moved to 2 July, two days, same operator.
  EXPECT_EQ(Value("SELECT DATA_ESEC_PREVISTA || '|' || GG_PREV || '|' || OPERATORE_IDS FROM LAVORAZIONI_PROG"
                  " WHERE RAGGRUPPAMENTO = 'L000005'").toString(),
            "2026-07-02|2|0003");

  // The window still holds the saved work and can move it again. On 10 July the operator is taken
  // by L000006, so he leaves the list, the choice becomes empty and the work is no longer
  // complete.
  SetPeriod(f, QDate(2026, 7, 10), QDate(2026, 7, 10));
  EXPECT_EQ(View(f).cbRes[0]->findText("0003-ROSSI"), -1);
  EXPECT_EQ(View(f).cbRes[0]->currentText(), "");
  EXPECT_FALSE(View(f).btInserisciLavorazione->isEnabled());
}

// A work whose area, row length and share of the plots were stored otherwise
// than this window works them out: opened, it shows them as stored and saves
// them as they are, with the day it was entered, while its plots stay; a plot
// more is worked out again.
TEST_F(LavorazioneWindowTest, SavedAgainAWorkKeepsWhatItsPlotsDecideWhileTheyStay) {
  // The stored values are chosen to differ from what the window would work out: one plot of three
  // would be PARZIALE-1-3, not TUTTI-1-1. If saving recalculated them, the comparison below would
  // show it.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"DATA_INS", "2026-06-20"}, {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3},
      {"TIPOLAVO", 110}, {"OPERATORI", 1}, {"OPERATORE_IDS", "0003"}, {"LUOGHI_IDS", "0007"},
      {"PODERI_IDS", "0012,0013"}, {"APPEZZAMENTI_IDS", "0021"}, {"TUTTI_APZ", "TUTTI-1-1"}, {"SUPERFICIE", 12345}, {"LUNGHEZZA_FILARI", 4321}});
  // No condition on the code is needed, since this test stores a single row.
  const QString stored = "SELECT DATA_INS || '|' || TUTTI_APZ || '|' || CAST(SUPERFICIE AS INTEGER) || '|' ||"
                         " CAST(LUNGHEZZA_FILARI AS INTEGER) FROM LAVORAZIONI_PROG";
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA LAVO PROG";
  f.setRaggruppamento("L000005");
  f.Start();
  // The area on screen comes from the row and not from the plots, as long as the plots are those
  // that were opened.
  EXPECT_EQ(View(f).lbSuperficie->text(), "12.345");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled()) << msgs.texts().join("|").toStdString();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
  EXPECT_EQ(Value(stored).toString(), "2026-06-20|TUTTI-1-1|12345|4321");
  plat::CheckListBox* plots = View(f).clbAppezzamenti;
  ASSERT_EQ(plots->count(), 2);
  // Ticks just the first plot that is not ticked and stops, so that exactly one plot is added.
  for (int i = 0; i < plots->count(); ++i)
    if (!plots->Checked(i)) {
      plots->setChecked(i, true);
      break;
    }
  EXPECT_NE(View(f).lbSuperficie->text(), "12.345");
  f.btInserisciLavorazioneClick();
  // With the plots changed, share and area are worked out again: two of three plots and 25000. The
  // entry day does not depend on the plots and stays.
  EXPECT_EQ(Value("SELECT DATA_INS || '|' || TUTTI_APZ FROM LAVORAZIONI_PROG").toString(), "2026-06-20|PARZIALE-2-3");
  EXPECT_EQ(Value("SELECT SUPERFICIE FROM LAVORAZIONI_PROG").toDouble(), 25000.0);
}

// A planned work the planning window wrote, a row a day with no machine, opened
// in the work editor: a note changes the note; moving the work a day moves
// each day a day; the lists of no machine and no tractor stay as stored.
TEST_F(LavorazioneWindowTest, EditKeepsEachDayOfAWorkAndItsEmptyLists) {
  struct Case {
    const char* what;
    QDate from, to;  // the period set, null: left as loaded
    const char* days;
  } cases[] = {{"a note", {}, {}, "2026-07-01,2026-07-02,2026-07-03"},
               {"a day later", QDate(2026, 7, 2), QDate(2026, 7, 4), "2026-07-02,2026-07-03,2026-07-04"}};
  // A second connection to the same database sees only what was committed, so the checks below
  // also prove that the window finished its transaction.
  plat::DbConnection other("lavorazione_window_other");
  testsupport::ConnectLocal(other, mainPath);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(main(), "DELETE FROM LAVORAZIONI_PROG");
    // Three rows under one code, for 1, 2 and 3 July. Each carries the whole length of the work,
    // GG_PREV 3, and the same last day.
    for (int day = 0; day < 3; ++day)
      workseed::Planned(100, {{"ID", 1 + day}, {"RAGGRUPPAMENTO", "L000005"},
          {"DATA_ESEC_PREVISTA", QDate(2026, 7, 1).addDays(day)}, {"DATA_FINE", "2026-07-03"}, {"GG_PREV", 3},
          {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110}, {"OPERATORI", 1},
          {"OPERATORE_IDS", "0003"}, {"TRATTRICE", 0}, {"TRATTRICE_IDS", ""}, {"ATTREZZATURA", 0},
          {"ATTREZZATURA_IDS", ""}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"}, {"APPEZZAMENTI_IDS", "0021"}});
    TfrmLavorazione f;
    f.frmSTATO = "MODIFICA LAVO PROG";
    f.setRaggruppamento("L000005");
    f.Start();
    // A null date leaves the period as it was loaded, so the first case changes nothing but the
    // note.
    if (c.from.isValid()) {
      SetPeriod(f, c.from, c.to);
      // The work's own operator looks booked on its days: another one takes it.
      Choose(View(f).cbRes[0], "BIANCHI");
    }
    View(f).eNote->setText("DA RIVEDERE");
    ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
    msgs.clear();
    f.btInserisciLavorazioneClick();
    EXPECT_EQ(msgs.last(), "MODIFICATA la Lavorazione  L000005\r\nInserimento Concluso");
    // The inner query sorts by id so that LIST receives the rows in that order. The text then
    // shows where each single row went: 1, 2, 3 July become 2, 3, 4. Writing one date to all the
    // rows would give the same day three times.
    EXPECT_EQ(Scalar(other, "SELECT LIST(DATA_ESEC_PREVISTA, ',') FROM (SELECT DATA_ESEC_PREVISTA FROM"
                            " LAVORAZIONI_PROG WHERE ACCOUNT = 100 ORDER BY ID)").toString(),
              c.days);
    // All three rows must carry the note and still have empty lists. A list turned into NULL would
    // not equal '' and would lower the count.
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 100 AND NOTE = 'DA RIVEDERE'"
                            " AND TRATTRICE_IDS = '' AND ATTREZZATURA_IDS = ''").toInt(),
              3);
  }
  other.Disconnect();
}

TEST_F(LavorazioneWindowTest, EditingAGroupThatBooksEveryOperator) {
  // The work takes all three operators of its farm. Counted as busy against itself, it would leave
  // nobody free, and the window would clear the farm it is just loading.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000005"}, {"DATA_ESEC_PREVISTA", "2026-07-01"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"AZIENDA", 1}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110},
      {"OPERATORI", 3}, {"OPERATORE_IDS", "0003,0004,0007"}, {"LUOGHI_IDS", "0007"}, {"PODERI_IDS", "0012"},
      {"APPEZZAMENTI_IDS", "0021"}});
  TfrmLavorazione f;
  f.frmSTATO = "MODIFICA LAVO PROG";  // busy resources searched in the planned work
  f.setRaggruppamento("L000005");
  f.Start();
  // Its own operators are not "busy": no summary, the farm where stays.
  for (const QString& m : msgs.texts()) EXPECT_FALSE(m.startsWith("Alcune RISORSE")) << m.toStdString();
  EXPECT_EQ(View(f).cbAzDove->currentText(), "0001-UNO");
  EXPECT_EQ(View(f).clbRes[0]->checkedCount(), 3);
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
}

TEST_F(LavorazioneWindowTest, ClosingAnUnsavedCompleteInsertion) {
  // Two product rows under L000001, the code a new entry gets while no work is stored, one for
  // each account. They stand for what was recorded before the work itself was saved.
  Exec(main(), "INSERT INTO LAVO_PROG_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (1, 100, 'L000001')");
  Exec(main(), "INSERT INTO LAVO_PROG_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (2, 200, 'L000001')");
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  // The question comes because the entry is complete but unsaved. With No, the window must stay
  // open and every row must remain.
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(f.CanClose());
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI DI QUESTA LAVORAZIONE?"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVO_PROG_PRODOTTI").toInt(), 2);
  // With Yes, the rows under the code go, but only for the account in use: account 200 has the
  // same code and keeps its row.
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(f.CanClose());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVO_PROG_PRODOTTI WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVO_PROG_PRODOTTI WHERE ACCOUNT = 200").toInt(), 1);
}

// A done-work entry closed unsaved takes what was recorded under its code:
// hours, products and stock movements; another work of the same day and
// company, the hours typed in the office and account 200 keep theirs. With an
// invoiced hour under the code nothing goes.
TEST_F(LavorazioneWindowTest, ClosingAnAbandonedDoneEntryDeletesOnlyItsOwnRows) {
  // A finished work stored as L000004 makes the new entry take L000005. It shares day and company
  // with that entry, so a deletion by day and company instead of by code would be noticed.
  workseed::ContractorDay(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"DATA_INS", "2026-06-21"}, {"DATA_ESEC_PREVISTA", "2026-06-21"}, {"TIPO_COLTURA", 3}, {"TIPOLAVO", 110}});
  // An hour with an empty code belongs to no work. A deletion that matched loosely could take it
  // along.
  workseed::Hours(100, {{"ID", 1}, {"OPERATORE", 4}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
      {"DATA", QDate(2026, 6, 21)}, {"LAVO_RAGGRUPPAMENTO", ""}});  // typed in the office
  // Writes two rows in each of the three tables under the code, with the ids first and first + 1.
  // Callers must keep these ranges apart: 10, 20 and 30 are used below.
  auto recorded = [&](const QString& code, int account, int first) {
    for (int i = 0; i < 2; ++i) {
      const int id = first + i;
      workseed::Hours(account, {{"ID", id}, {"OPERATORE", 3}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1},
          {"DATA", "2026-06-21"}, {"LAVO_RAGGRUPPAMENTO", code}});
      Exec(main(), "INSERT INTO LAVO_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (?, ?, ?)", {id, account, code});
      seed::AddMove(account, {.id = id, .azienda = 1, .raggruppaDoc = code, .azione = "- SCARICO", .qtaProdotto = -3});
    }
  };
  recorded("L000004", 100, 10);
  recorded("L000005", 200, 20);
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  // Gives four counts in a fixed order: hours, products, stock movements, works. "2 2 2 0" means
  // everything recorded but no work saved.
  auto seen = [&](const QString& code, int account) {
    QStringList n;
    for (auto [table, col] : {std::pair{"ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO"}, {"LAVO_PRODOTTI", "LAVO_RAGGRUPPAMENTO"},
                              {"MOVI_PRODOTTI", "RAGGRUPPA_DOC"}, {"LAVORAZIONI", "RAGGRUPPAMENTO"}})
      n << Scalar(other, QString("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND ACCOUNT = ?").arg(table, col),
                  {code, account}).toString();
    return n.join(' ');
  };

  // The refused case runs first and the deletion second. Each pass records the rows 30 and 31
  // anew, so the pass before must have left none of them.
  for (const int invoice : {12, 0}) {
    SCOPED_TRACE(invoice);
    recorded("L000005", 100, 30);
    // Only one of the two hours is invoiced, which is enough to keep all six rows under the code.
    if (invoice) Exec(main(), "UPDATE ORE_OPERATORI SET NDOC_INT_TER = ? WHERE ID = 31", {invoice});
    TfrmLavorazione f;
    f.frmSTATO = "INSERIMENTO LAVO";
    f.fgLavo = true;
    f.fgLavoPROG = false;
    f.Start();
    f.show();
    // The next code looks at stored works only: hours, products and movements already under
    // L000005 do not push it to L000006.
    ASSERT_EQ(View(f).eRaggruppamento->text(), "L000005");
    ChooseUpToCrop(f, "POTATURA");
    Choose(View(f).cbRes[0], "ROSSI");
    ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    // Goes through the close event of the window, unlike a direct call of CanClose. The window
    // closes in both passes, even when the deletion is refused.
    f.close();  // the window's close box
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(msgs.texts().first().startsWith("Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI"));
    if (invoice) {
      EXPECT_EQ(msgs.last(), "La Lavorazione L000005 NON può essere cancellata:\r\nle sue ore sono già state "
                             "fatturate (documento interno 12).\r\nNessun dato è stato cancellato.");
      // Nothing was removed, not even the hour without an invoice, the products or the movements:
      // the deletion is all or nothing.
      EXPECT_EQ(seen("L000005", 100), "2 2 2 0");
      // Cleared by hand, since the window refused to do it and the second pass inserts the same
      // ids again.
      Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID IN (30, 31)");
      Exec(main(), "DELETE FROM LAVO_PRODOTTI WHERE ACCOUNT = 100 AND ID IN (30, 31)");
      Exec(main(), "DELETE FROM MOVI_PRODOTTI WHERE ACCOUNT = 100 AND ID IN (30, 31)");
    } else {
      // A successful deletion adds no message: the question is the only one.
      EXPECT_EQ(msgs.texts().size(), 1);
      EXPECT_EQ(seen("L000005", 100), "0 0 0 0");
    }
    // Checked in both passes: the other work, the office hour and the rows of account 200 under
    // the same code stay complete.
    EXPECT_EQ(seen("L000004", 100), "2 2 2 1");
    EXPECT_EQ(seen("", 100), "1 0 0 0");
    EXPECT_EQ(seen("L000005", 200), "2 2 2 0");
  }
  other.Disconnect();
}

TEST_F(LavorazioneWindowTest, DoneWorkOfATreatmentGoesToItsOwnTable) {
  // The FITO mode looks for a type named TRATTAMENTO to select by itself, so one must exist. It
  // needs no tractor, which keeps the entry down to an operator.
  seed::Add(main(), seed::WorkType{.id = 140, .account = 100, .code = "TR", .name = "TRATTAMENTO", .kind = "MANUALE",
      .tractor = "FALSE"});
  // A planned booking does not make an operator busy for done work.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-21"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003"}});
  TfrmLavorazione f;
  // Three settings go together for done work and must be set before Start: the state text and the
  // two flags.
  f.frmSTATO = "INSERIMENTO FITO";
  f.fgLavo = true;
  f.fgLavoPROG = false;
  f.Start();
  EXPECT_EQ(View(f).lbData->text(), "DATA LAVORO");
  EXPECT_EQ(View(f).btInserisciLavorazione->text(), "INSERISCI LAVORAZIONE");
  EXPECT_EQ(View(f).lbInfo->text(), "LAV. NON INSERITA");
  EXPECT_EQ(View(f).cbTipoLavo->currentText(), "0140-TRATTAMENTO");
  // The work type is already chosen by the preset, so the company section is visible at once,
  // without a first choice by the user.
  EXPECT_TRUE(View(f).gbAzCHE->isVisibleTo(&f));
  Choose(View(f).cbAzCHE, "UNO");
  Choose(View(f).cbAzDove, "UNO");
  Choose(View(f).cbColtura, "VITE");
  // ROSSI is operator 3, the one booked in the planned work of the same day. He can still be
  // chosen, because done work looks for busy operators among done work.
  Choose(View(f).cbRes[0], "ROSSI");
  msgs.clear();
  f.btInserisciLavorazioneClick();
  // The code is L000001 although the planned table already holds L000004: each table has its own
  // series.
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000001\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT OPERATORE_IDS || '|' || TIPOLAVO FROM LAVORAZIONI WHERE RAGGRUPPAMENTO = 'L000001'")
                .toString(),
            "0003|140");
  // The one planned row is the one stored at the start, so the insert went to LAVORAZIONI alone.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG").toInt(), 1);
}

TEST_F(LavorazioneWindowTest, OpenedByNameWithTheCameraSettings) {
  // Registration makes the window known by its name. The lookup below depends on it, as the caller
  // does not use the class itself.
  RegisterWork();
  const ModuleFactory make = GetModuleFactory("TfrmLavorazione");
  ASSERT_TRUE(make);
  // Created without a parent, so the test owns the window and must release it.
  std::unique_ptr<QDialog> d(make(nullptr));
  d->setWindowTitle("Inserimento Lavorazione PROGRAMMATA da Controllo Visivo");
  // The caller knows only a QDialog and passes its settings by property name. Qt accepts an
  // undeclared name without an error that would stop the caller, so a misspelt or renamed property
  // would show only in the checks at the end.
  d->setProperty("frmSTATO", "INSERIMENTO LAVO PROG");
  d->setProperty("fgLavo", false);
  d->setProperty("fgLavoPROG", true);
  // Farm and place are passed as plain numbers in text form, without the zeros used in the lists.
  d->setProperty("IDAziendaDaSelezionare", "1");
  d->setProperty("LuoghiDaInserire", "7");
  auto* f = qobject_cast<TfrmLavorazione*>(d.get());
  ASSERT_NE(f, nullptr);
  // The settings are read at Start, so all of them must be in place before it.
  f->Start();
  // The empty entry and the one farm passed in: proof that the property reached the window.
  EXPECT_EQ(View(*f).cbAzDove->count(), 2);
  EXPECT_EQ(View(*f).btInserisciLavorazione->text(), "INSERISCI LAVO PROG.");
}

}  // namespace
