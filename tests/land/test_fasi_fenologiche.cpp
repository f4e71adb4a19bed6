// Phenological phases: the calendar kept contiguous while ends change, the
// deletion of later phases, the save that replaces the stored calendar in one
// transaction, the window, two accounts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QApplication>

#include "ElidedLabel.h"
#include "RowCheck.h"

#include "FasiFenologiche.h"
#include "LandFixture.h"

using landtest::LandTest;
using testsupport::Exec;

namespace {

// What a calendar shows, panel by panel: "+" shown or "-" hidden, name, start, end.
QStringList Snapshot(const PhaseCalendar& c) {
  QStringList r;
  // Hidden panels are listed as well, so a refused change that touched one of them would show. The
  // year is not printed.
  for (const PhasePanel& p : c.panels)
    r << QString(p.shown ? "+" : "-") + p.nome + " " + p.da.toString("dd/MM") + "-" + p.a.toString("dd/MM");
  return r;
}

// ------------------------------------------------------------ rules, no database

TEST(PhaseCalendarRules, EndChangesKeepThePhasesContiguous) {
  // A new calendar gives each panel the whole year, so one shown panel already covers it.
  PhaseCalendar c(2026);
  c.panel(1).shown = true;
  c.panel(1).nome = "RIPOSO";

  // In 2026 February has 28 days, so phase 2 opens on 01/03 and takes the rest of the year up to
  // 31/12.
  EXPECT_EQ(ChangePhaseEnd(c, 1, QDate(2026, 2, 28)), EndChange::Accepted);
  EXPECT_TRUE(c.panel(2).shown);
  EXPECT_EQ(c.panel(2).da, QDate(2026, 3, 1));
  EXPECT_EQ(c.panel(2).a, QDate(2026, 12, 31));

  // Phase 2 without a name cannot move.
  QStringList before = Snapshot(c);
  // The name is checked before anything moves, so panel 3 stays hidden.
  EXPECT_EQ(ChangePhaseEnd(c, 2, QDate(2026, 4, 30)), EndChange::NoDescription);
  EXPECT_EQ(Snapshot(c), before);

  c.panel(2).nome = "GERMOGLIAMENTO";
  EXPECT_EQ(ChangePhaseEnd(c, 2, QDate(2026, 4, 30)), EndChange::Accepted);
  EXPECT_EQ(c.panel(3).da, QDate(2026, 5, 1));
  c.panel(3).nome = "FIORITURA";
  EXPECT_EQ(ChangePhaseEnd(c, 3, QDate(2026, 6, 15)), EndChange::Accepted);
  c.panel(4).nome = "MATURAZIONE";

  struct Refused {
    const char* what;
    int n;
    QDate end;
    EndChange result;
  };
  // At this point phase 2 runs from 01/03 to 30/04 and phase 3 ends on 15/06. Both limits are
  // excluded: an end on 01/03 is refused, so a phase lasts at least two days, and an end on 15/06
  // would make phase 3 start on 16/06, after its own end. An invalid date counts as outside the
  // year.
  const Refused refused[] = {
      {"before its start", 2, QDate(2026, 2, 15), EndChange::BeforeStart},
      {"on its start", 2, QDate(2026, 3, 1), EndChange::BeforeStart},
      {"on the end of the next phase", 2, QDate(2026, 6, 15), EndChange::AfterNextEnd},
      {"after the end of the next phase", 2, QDate(2026, 7, 1), EndChange::AfterNextEnd},
      {"in another year", 2, QDate(2027, 4, 10), EndChange::OutsideYear},
      {"no date", 2, QDate(), EndChange::OutsideYear},
  };
  before = Snapshot(c);
  // A refusal must be complete: the calendar stays equal to the snapshot, and each refused result
  // has a text to show.
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ChangePhaseEnd(c, r.n, r.end), r.result);
    EXPECT_EQ(Snapshot(c), before);
    EXPECT_FALSE(EndChangeMessage(r.result).isEmpty());
  }
  EXPECT_EQ(EndChangeMessage(EndChange::BeforeStart),
            "La data inserita è INFERIORE di \"DA DATA\" della Fase Corrente\r\nModifica non Possibile.");
  EXPECT_EQ(EndChangeMessage(EndChange::AfterNextEnd),
            "La data inserita è SUPERIORE di \"A DATA\" della Fase Successiva\r\nModifica non Possibile.");
  EXPECT_EQ(EndChangeMessage(EndChange::NoDescription),
            "Non è Stata inserita NESSUNA DESCRIZIONE \r\nImpossibile proseguire.");

  // Next to a phase that ends the year any earlier end is fine.
  EXPECT_EQ(ChangePhaseEnd(c, 3, QDate(2026, 9, 30)), EndChange::Accepted);
  // Phase 4 started on 16/06; its start follows the new end of phase 3, while its own end stays on
  // 31/12.
  EXPECT_EQ(c.panel(4).da, QDate(2026, 10, 1));
  // The last shown phase ending on 31/12 adds no panel.
  EXPECT_EQ(ChangePhaseEnd(c, 4, QDate(2026, 12, 31)), EndChange::Accepted);
  EXPECT_FALSE(c.panel(5).shown);
  // An earlier phase ending on 31/12 changes only its own end: the later
  // phase stays as it was until the user deletes it.
  EXPECT_EQ(ChangePhaseEnd(c, 3, QDate(2026, 12, 31)), EndChange::Accepted);
  EXPECT_TRUE(c.panel(4).shown);
  EXPECT_EQ(c.panel(4).da, QDate(2026, 10, 1));
  // Rows are made from the shown panels, so phase 4 is still saved although phase 3 now reaches
  // over it.
  EXPECT_EQ(PhaseRowsToSave(c).size(), 4);
}

TEST(PhaseCalendarRules, EliminaOnPhase3OfFiveLeavesThreeRowsNumbered1To3) {
  // Each row holds order, name, start and end. The days carry no year, which is why
  // CalendarFromRows is given one.
  const QList<PhaseRow> stored = {{1, "RIPOSO", "01/01", "28/02"},
                                  {2, "GERMOGLIAMENTO", "01/03", "30/04"},
                                  {3, "FIORITURA", "01/05", "15/06"},
                                  {4, "INVAIATURA", "16/06", "31/08"},
                                  {5, "MATURAZIONE", "01/09", "31/12"}};
  PhaseCalendar c = CalendarFromRows(2026, stored);
  DeletePhasesAfter(c, 3);
  const QList<PhaseRow> rows = PhaseRowsToSave(c);
  ASSERT_EQ(rows.size(), 3);
  // The order numbers have to run from 1 without gaps after the deletion.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].ordinamento, i + 1);
  EXPECT_EQ(rows[2].nome, "FIORITURA");
  EXPECT_EQ(rows[2].da, "01/05");
  // Phase 3 ended on 15/06. With the later phases gone it is stretched to 31/12, so the calendar
  // still covers the whole year.
  EXPECT_EQ(rows[2].a, "31/12");
  // A removed panel goes back to the full-year dates of an unused one, so nothing old appears if
  // it is opened again.
  EXPECT_EQ(c.panel(4).da, QDate(2026, 1, 1));
  EXPECT_EQ(c.panel(4).a, QDate(2026, 12, 31));

  // Panel 10 changes nothing.
  const QStringList before = Snapshot(c);
  // The tenth panel is the last, so no later phase exists to delete.
  DeletePhasesAfter(c, 10);
  EXPECT_EQ(Snapshot(c), before);

  // Phases beyond the tenth have no panel.
  QList<PhaseRow> many;
  // Twelve rows are read and ten come back to be saved; the last two are dropped.
  for (int i = 1; i <= 12; ++i) many.append({i, "F" + QString::number(i), "01/01", "31/12"});
  EXPECT_EQ(PhaseRowsToSave(CalendarFromRows(2026, many)).size(), 10);
}

TEST(PhaseCalendarRules, DaysOfTheYearAndTheLeapDay) {
  struct Case {
    int year;
    const char* text;
    bool isEnd;
    QDate expected;
  };
  // A 29/02 in a common year moves to the near side of the boundary: an end becomes 28/02 and a
  // start 01/03. So 29/02 followed by 01/03, or 28/02 followed by 29/02, stays contiguous either
  // way. Text must be two digits, slash, two digits and a real day; "5/3" and "31/04" give an
  // invalid date.
  const Case cases[] = {
      {2026, "05/03", false, QDate(2026, 3, 5)},
      {2026, "29/02", true, QDate(2026, 2, 28)},  // a leap-year boundary in a common year
      {2026, "29/02", false, QDate(2026, 3, 1)},
      {2028, "29/02", true, QDate(2028, 2, 29)},
      {2026, "31/04", true, QDate()},
      {2026, "5/3", false, QDate()},
      {2026, "aa/bb", false, QDate()},
      {2026, "", false, QDate()},
  };
  for (const Case& c : cases) EXPECT_EQ(PhaseDay(c.year, c.text, c.isEnd), c.expected) << c.text;

  // An identifier of 0 means that no crop type is chosen. The empty list of rows is not reported.
  EXPECT_EQ(InvalidPhaseRows(0, {}), "- Tipo Coltura\r\n");
  // Each faulty row gets its own line with its phase number. Both rows start on 01/01, and that
  // overlap is not reported here.
  EXPECT_EQ(InvalidPhaseRows(3, {{1, QString(300, 'X'), "01/01", "31/12"}, {2, "B", "01/01", "32/12"}}),
            "- Fase 1: massimo 128 caratteri\r\n- Fase 2: date non valide\r\n");
}

// ------------------------------------------------------------ with the database

class FasiTest : public LandTest {
 protected:
  // Four crop types for two filters: 3 and 13 can be chosen, 4 is not treated and 5 belongs to
  // account 200. The year is the current one, because the window builds its dates on it.
  void SetUp() override {
    LandTest::SetUp();
    year = QDate::currentDate().year();
    AddCrop(3, 100, "VITE");
    AddCrop(13, 100, "ALBICOCCO");
    AddCrop(4, 100, "MELO", "FALSE");
    AddCrop(5, 200, "PESCO");
  }

  void AddFive(int account = 100) {
    // Stored out of order: they are read by their start.
    AddPhase(account, 3, 5, "MATURAZIONE", "01/09", "31/12");
    AddPhase(account, 3, 1, "RIPOSO", "01/01", "28/02");
    AddPhase(account, 3, 3, "FIORITURA", "01/05", "15/06");
    AddPhase(account, 3, 2, "GERMOGLIAMENTO", "01/03", "30/04");
    AddPhase(account, 3, 4, "INVAIATURA", "16/06", "31/08");
  }
  // One line per stored phase, in order of number. COALESCE prints a missing name as empty text.
  // Account and crop type are both bound, since the tests keep two accounts' calendars under crop
  // type 3.
  QStringList Stored(int account = 100, int crop = 3) {
    QStringList r;
    QSqlQuery q(main().db());
    q.prepare(
        "SELECT ORDINAMENTO, COALESCE(NOME, ''), DA_GG_MESE, A_GG_MESE FROM FASI_FENOLOGICHE"
        " WHERE ACCOUNT = ? AND TIPO_COLTURA = ? ORDER BY ORDINAMENTO");
    q.addBindValue(account);
    q.addBindValue(crop);
    // EXPECT because the function returns a value; a failing query is recorded and gives an empty
    // list.
    EXPECT_TRUE(q.exec());
    while (q.next())
      r << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString() + "-" +
               q.value(3).toString();
    return r;
  }
  template <class W>
  static W* child(QWidget* f, const QString& name) {
    W* w = f->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Sets the date and then emits closeUp, the signal the window acts on when the calendar popup
  // closes. The date has to be set first, so that the handler finds the new one.
  static void setEnd(QWidget* w, int n, const QDate& d) {
    auto* p = child<plat::DatePicker>(w, "dtpADataF" + QString::number(n));
    p->setDate(d);
    emit p->closeUp();
  }
  // Emits activated even if the entry is already current, which lets a test choose the same crop
  // type again to reload it.
  static void choose(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  // Makes the database itself refuse one phase name, on insert and on update, so that a save can
  // fail after some of its rows have been written. The name is pasted into the trigger's text, so
  // it must contain no apostrophe. Call it once per database, as the exception and the trigger can
  // be created only once.
  void BreakWritesNamed(const QString& nome) {
    Exec(main(), "CREATE EXCEPTION E_LAND_TEST 'inserimento rifiutato'");
    Exec(main(),
         "CREATE TRIGGER FASI_TEST_BI FOR FASI_FENOLOGICHE ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS BEGIN"
         " IF (NEW.NOME = '" + nome + "') THEN EXCEPTION E_LAND_TEST; END");
  }
  int year = 0;
};

TEST_F(FasiTest, SaveReplacesTheCalendarInOneTransaction) {
  AddFive();
  AddPhase(200, 3, 1, "ALTRO ACCOUNT", "01/01", "31/12");
  // Receives the rows as they were read. SavePhaseRows needs them to tell whether the stored
  // calendar is still the one the caller saw.
  QList<QVariantMap> read;
  const QList<PhaseRow> rows = LoadPhaseRows(3, &read);
  ASSERT_EQ(rows.size(), 5);
  ASSERT_EQ(read.size(), 5);
  EXPECT_EQ(rows[0].nome, "RIPOSO");
  EXPECT_EQ(rows[4].nome, "MATURAZIONE");

  // Two rows take the place of five, so the save must also remove phases 3 to 5. An empty text
  // means success.
  EXPECT_EQ(SavePhaseRows(3, read, {{1, "RIPOSO", "01/01", "31/03"}, {2, "VEGETAZIONE", "01/04", "31/12"}}), "");
  EXPECT_EQ(Stored(), (QStringList{"1 RIPOSO 01/01-31/03", "2 VEGETAZIONE 01/04-31/12"}));
  EXPECT_EQ(Stored(200), QStringList{"1 ALTRO ACCOUNT 01/01-31/12"});

  // Failing on the second insert: the previous calendar stays whole.
  BreakWritesNamed("BOOM");
  // Read again because the save above changed the rows; the earlier copy still describes five
  // phases and would be refused as outdated.
  LoadPhaseRows(3, &read);
  // UNO alone would be accepted. It is not stored because the failure of BOOM undoes the whole
  // save.
  const QString error = SavePhaseRows(3, read, {{1, "UNO", "01/01", "30/06"}, {2, "BOOM", "01/07", "31/12"}});
  EXPECT_TRUE(error.contains("inserimento rifiutato")) << error.toStdString();
  EXPECT_EQ(Stored(), (QStringList{"1 RIPOSO 01/01-31/03", "2 VEGETAZIONE 01/04-31/12"}));
  EXPECT_FALSE(data->FDTransaction.Active());
}

// The phases save inside a caller's transaction: it never commits or ends
// it; the caller's rollback takes the phases too. Seen from a second connection.
TEST_F(FasiTest, SaveInsideTheCallersTransactionLeavesItToTheCaller) {
  plat::DbConnection other("fasi_nested_other");
  testsupport::ConnectLocal(other, main().param("Database"));
  // Counts through the second connection, which sees only what has been committed.
  auto seen = [&](const char* table, const char* where) {
    return testsupport::Scalar(other, QString("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
  };
  // The rollback comes first because it leaves the tables as they were; after a commit, the rows
  // would already be there for the next round.
  for (bool callerCommits : {false, true}) {
    SCOPED_TRACE(callerCommits);
    data->FDTransaction.StartTransaction();
    // A row of the caller's own in the same transaction. It shows that the save neither commits
    // nor undoes the work done before it.
    seed::Add(main(), seed::Variety{.name = "DEL CHIAMANTE", .cropType = 3});
    QList<QVariantMap> read;
    LoadPhaseRows(3, &read);
    EXPECT_EQ(SavePhaseRows(3, read, {{1, "ANNIDATA", "01/01", "31/12"}}), "");
    EXPECT_TRUE(data->FDTransaction.Active());
    // The save reported success, yet nothing is visible outside until the caller commits.
    EXPECT_EQ(seen("FASI_FENOLOGICHE", "NOME = 'ANNIDATA'"), 0);
    if (callerCommits)
      data->FDTransaction.Commit();
    else
      data->FDTransaction.Rollback();
    // The variety and the phase must share one fate, both stored or both gone.
    EXPECT_EQ(seen("VARIETA_COLTURA", "NOME_VARIETA = 'DEL CHIAMANTE'"), callerCommits ? 1 : 0);
    EXPECT_EQ(seen("FASI_FENOLOGICHE", "NOME = 'ANNIDATA'"), callerCommits ? 1 : 0);
  }
  other.Disconnect();
}

TEST_F(FasiTest, NewCalendarFromTheFirstPhaseOn) {
  TfrmFasiFenologiche w;
  // Set before show, because the window prepares itself for a new or an existing calendar when it
  // appears.
  w.frmSTATO = "INSERIMENTO";
  w.show();
  auto* cb = child<QComboBox>(&w, "cbTipoColtura");
  QStringList items;
  for (int i = 0; i < cb->count(); ++i) items << cb->itemText(i);
  EXPECT_EQ(items, (QStringList{"", "0013-ALBICOCCO", "0003-VITE"}));  // treated crops of the account
  // Either no entry or the blank one: no crop type may be chosen in advance.
  EXPECT_LE(cb->currentIndex(), 0);
  for (int k = 1; k <= kPhasePanels; ++k) {
    EXPECT_FALSE(child<QFrame>(&w, "pnlF" + QString::number(k))->isVisible());
    EXPECT_EQ(child<plat::DatePicker>(&w, "dtpDaDataF" + QString::number(k))->date(), QDate(year, 1, 1));
    EXPECT_EQ(child<plat::DatePicker>(&w, "dtpADataF" + QString::number(k))->date(), QDate(year, 12, 31));
  }
  // The first start and the tenth end cannot be edited; they are the two ends of the year.
  EXPECT_FALSE(child<plat::DatePicker>(&w, "dtpDaDataF1")->isEnabled());
  EXPECT_FALSE(child<plat::DatePicker>(&w, "dtpADataF10")->isEnabled());
  auto* salva = child<QPushButton>(&w, "btInsMod");
  EXPECT_FALSE(salva->isVisible());

  // Nothing on screen yet: nothing to save, nothing asked.
  choose(cb, "0003-VITE");
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_TRUE(child<QFrame>(&w, "pnlF1")->isVisible());
  EXPECT_FALSE(salva->isVisible());
  // Typing a name is what brings up the save button; the crop type alone was not enough.
  child<QLineEdit>(&w, "eF1")->setText("RIPOSO");
  EXPECT_TRUE(salva->isVisible());

  // Away from 29 February, which only a leap year has.
  setEnd(&w, 1, QDate(year, 3, 31));
  EXPECT_TRUE(child<QFrame>(&w, "pnlF2")->isVisible());
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpDaDataF2")->date(), QDate(year, 4, 1));
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpADataF2")->date(), QDate(year, 12, 31));

  // An end before the start: the message and the old date back.
  child<QLineEdit>(&w, "eF2")->setText("GERMOGLIAMENTO");
  // Phase 2 starts on 01/04, so 15/03 lies before its start.
  setEnd(&w, 2, QDate(year, 3, 15));
  EXPECT_EQ(msgs.last(), "La data inserita è INFERIORE di \"DA DATA\" della Fase Corrente\r\nModifica non Possibile.");
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpADataF2")->date(), QDate(year, 12, 31));
  EXPECT_FALSE(child<QFrame>(&w, "pnlF3")->isVisible());

  setEnd(&w, 2, QDate(year, 4, 30));
  EXPECT_TRUE(child<QFrame>(&w, "pnlF3")->isVisible());
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpDaDataF3")->date(), QDate(year, 5, 1));
  child<QLineEdit>(&w, "eF3")->setText("VEGETAZIONE");

  // A date of another year is refused the same way.
  setEnd(&w, 3, QDate(year + 1, 6, 1));
  EXPECT_EQ(msgs.last(), "La data inserita non è dell'anno " + QString::number(year) + "\r\nModifica non Possibile.");
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpADataF3")->date(), QDate(year, 12, 31));

  salva->click();
  EXPECT_EQ(msgs.last(), "INSERITA FF 0003-VITE\r\nInserimento Concluso");
  EXPECT_EQ(child<QLabel>(&w, "lbUltimoInsMod")->text(), "Ultimo INS: 0003-VITE");
  // The days are stored without the year, so the same calendar serves every year.
  EXPECT_EQ(Stored(), (QStringList{"1 RIPOSO 01/01-31/03", "2 GERMOGLIAMENTO 01/04-30/04", "3 VEGETAZIONE 01/05-31/12"}));

  // Choosing another crop type offers to save the one on screen first.
  child<QLineEdit>(&w, "eF3")->setText("ESTATE");
  msgs.dialogAnswers << plat::mbYes;
  choose(cb, "0013-ALBICOCCO");
  EXPECT_TRUE(msgs.texts().contains("INSERITA FF 0003-VITE\r\nInserimento Concluso"));
  // ESTATE is in the table under crop type 3, so the save ran before the window turned to crop
  // type 13.
  EXPECT_EQ(Stored().last(), "3 ESTATE 01/05-31/12");
  // Holds the bare identifier, not the padded "0013" of the list.
  EXPECT_EQ(w.idColturaSTR, "13");
  EXPECT_TRUE(child<QFrame>(&w, "pnlF1")->isVisible());
  // The new crop type has no phases stored, so the window falls back to one empty first panel.
  EXPECT_FALSE(child<QFrame>(&w, "pnlF2")->isVisible());
  EXPECT_EQ(child<QLineEdit>(&w, "eF1")->text(), "");

  // Closing asks; "no" writes nothing.
  child<QLineEdit>(&w, "eF1")->setText("MAI SALVATA");
  msgs.dialogAnswers << plat::mbNo;
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "TIPO_COLTURA = 13"), 0);
  EXPECT_EQ(Count("FASI_FENOLOGICHE", "ACCOUNT <> 100"), 0);
}

TEST_F(FasiTest, ModificaShowsItsOwnCropTypeAndEliminaLeavesThreePhases) {
  AddFive();
  AddFive(200);  // another account's calendar under the same identifier
  TfrmFasiFenologiche w;
  w.frmSTATO = "MODIFICA";
  // Given as text before show; the window selects the matching entry and loads its phases by
  // itself.
  w.idColturaSTR = "3";
  w.show();
  EXPECT_EQ(child<QComboBox>(&w, "cbTipoColtura")->currentText(), "0003-VITE");
  const QStringList names = {"RIPOSO", "GERMOGLIAMENTO", "FIORITURA", "INVAIATURA", "MATURAZIONE"};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_TRUE(child<QFrame>(&w, "pnlF" + QString::number(k))->isVisible());
    EXPECT_EQ(child<QLineEdit>(&w, "eF" + QString::number(k))->text(), names[k - 1]);
  }
  EXPECT_FALSE(child<QFrame>(&w, "pnlF6")->isVisible());
  // AddFive stores "16/06"; the window adds the current year to it.
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpDaDataF4")->date(), QDate(year, 6, 16));
  EXPECT_TRUE(child<QPushButton>(&w, "btInsMod")->isVisible());

  // The button keeps its own phase and removes those after it. Only the window changes; the table
  // does so at the save below.
  child<QPushButton>(&w, "btEliminaF3")->click();
  EXPECT_FALSE(child<QFrame>(&w, "pnlF4")->isVisible());
  EXPECT_FALSE(child<QFrame>(&w, "pnlF5")->isVisible());
  EXPECT_EQ(child<plat::DatePicker>(&w, "dtpADataF3")->date(), QDate(year, 12, 31));

  // Answering yes on closing saves first, and the new end of 31/12 is stored with it.
  msgs.dialogAnswers << plat::mbYes;
  w.close();
  EXPECT_EQ(msgs.last(), "MODIFICATO FF 0003-VITE\r\nModifica Concluso");
  EXPECT_EQ(Stored(), (QStringList{"1 RIPOSO 01/01-28/02", "2 GERMOGLIAMENTO 01/03-30/04", "3 FIORITURA 01/05-31/12"}));
  EXPECT_EQ(Stored(200).size(), 5);
}

// A save writes the phases in place: saved untouched nothing changes, not
// even an identifier; a moved end changes the two phases it joins and no
// other. The window keeps its size, and closing after a save asks nothing.
TEST_F(FasiTest, ASaveWritesInPlaceAndTheWindowNeitherGrowsNorAsksAgain) {
  AddFive();
  AddFive(200);
  const QString longName = QString(120, 'V');
  AddCrop(14, 100, longName);
  // Every row of both accounts, identifiers included, so deleting and inserting equal rows again
  // would show as a change.
  const QStringList before = Committed("FASI_FENOLOGICHE");
  TfrmFasiFenologiche w;
  w.frmSTATO = "MODIFICA";
  w.idColturaSTR = "3";
  w.show();
  // Pending layout work has to finish before the size is measured, or a later growth could not be
  // told from it.
  QApplication::processEvents();
  const QSize size = w.size();
  auto* salva = child<QPushButton>(&w, "btInsMod");
  // Saving without a change still reports success, but must write nothing new.
  salva->click();
  QApplication::processEvents();
  EXPECT_EQ(msgs.texts(), QStringList{"MODIFICATO FF 0003-VITE\r\nModifica Concluso"});
  EXPECT_EQ(Committed("FASI_FENOLOGICHE"), before);
  EXPECT_EQ(w.size(), size);

  // GERMOGLIAMENTO ends on 15/04: FIORITURA starts the day after.
  setEnd(&w, 2, QDate(year, 4, 15));
  salva->click();
  const QStringList after = Committed("FASI_FENOLOGICHE");
  const QStringList changed = Changed(before, after);
  // Only the two phases at the moved boundary: GERMOGLIAMENTO has a new end and FIORITURA a new
  // start, 16/04 instead of 01/05, with its end of 15/06 kept. The other phases and account 200
  // stay out.
  ASSERT_EQ(changed.size(), 2) << changed.join('\n').toStdString();
  EXPECT_EQ(changed.filter("NOME=GERMOGLIAMENTO|DA_GG_MESE=01/03|A_GG_MESE=15/04").size(), 1);
  EXPECT_EQ(changed.filter("NOME=FIORITURA|DA_GG_MESE=16/04|A_GG_MESE=15/06").size(), 1);
  EXPECT_EQ(Changed(after, before).size(), 2);  // the same two identifiers, as they were

  // A crop type whose name is longer than the window has room for: the
  // label ends it in "…" and the window keeps its size all the same.
  choose(child<QComboBox>(&w, "cbTipoColtura"), "0014-" + longName);
  child<QLineEdit>(&w, "eF1")->setText("TUTTO L'ANNO");
  salva->click();
  QApplication::processEvents();
  EXPECT_EQ(Stored(100, 14), QStringList{"1 TUTTO L'ANNO 01/01-31/12"});
  EXPECT_EQ(w.size(), size);
  auto* label = child<plat::ElidedLabel>(&w, "lbUltimoInsMod");
  EXPECT_TRUE(label->isElided());
  // The tooltip keeps the full text that the shortened label cannot show.
  EXPECT_EQ(label->toolTip(), "Ultima MOD: 0014-" + longName);
  // Emptied after the last save, so the check below counts only what closing the window says.
  msgs.clear();
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// Another user's calendar saved, emptied or grown since this window read it
// is not overwritten: the save is refused and says why; read again, it goes.
TEST_F(FasiTest, ACalendarAnotherUserChangedIsNotOverwritten) {
  // One phase renamed, one fewer and one more. All three are told as Changed, the deletion too,
  // because the calendar is compared as a whole and not row by row.
  const struct {
    const char* what;
    QString sql;
    plat::RowChanged::Kind told;
  } cases[] = {
      {"changed", "UPDATE FASI_FENOLOGICHE SET NOME = 'DI A' WHERE ACCOUNT = 100 AND ORDINAMENTO = 2",
       plat::RowChanged::Changed},
      {"deleted", "DELETE FROM FASI_FENOLOGICHE WHERE ACCOUNT = 100 AND ORDINAMENTO = 5", plat::RowChanged::Changed},
      {"added", "INSERT INTO FASI_FENOLOGICHE (ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
                " VALUES (100, 3, 6, 'DI A', '01/12', '31/12')",
       plat::RowChanged::Changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case leaves the other user's change and INVERNO behind, so the calendar is
    // built anew each time.
    Exec(main(), "DELETE FROM FASI_FENOLOGICHE");
    AddFive();
    msgs.clear();
    TfrmFasiFenologiche w;
    w.frmSTATO = "MODIFICA";
    w.idColturaSTR = "3";
    w.show();
    // Typed before the other user writes, so the window's copy of the rows is older than the table
    // when it saves.
    child<QLineEdit>(&w, "eF1")->setText("INVERNO");
    testsupport::Exec(other(), c.sql);
    // Taken after the other user's write: this is the state the refused save must leave exactly as
    // it is.
    const QStringList byA = Committed("FASI_FENOLOGICHE");
    child<QPushButton>(&w, "btInsMod")->click();
    EXPECT_EQ(msgs.texts(), QStringList{plat::RowChanged::Text(c.told, plat::RowChanged::Saving)});
    EXPECT_EQ(Committed("FASI_FENOLOGICHE"), byA);
    // The crop type chosen again reads A's calendar; the change then goes in.
    msgs.dialogAnswers << plat::mbNo;
    // The unsaved INVERNO makes the window ask. Answering no discards it and reads the current
    // rows, which the next save then matches.
    choose(child<QComboBox>(&w, "cbTipoColtura"), "0003-VITE");
    child<QLineEdit>(&w, "eF1")->setText("INVERNO");
    child<QPushButton>(&w, "btInsMod")->click();
    EXPECT_EQ(msgs.last(), "MODIFICATO FF 0003-VITE\r\nModifica Concluso");
    // The other user's changes touch phases 2, 5 and 6, so phase 1 ends the same in all three
    // cases.
    EXPECT_EQ(Stored().first(), "1 INVERNO 01/01-28/02");
    w.close();
  }
}

TEST_F(FasiTest, AFailedOrRefusedSaveKeepsThePreviousCalendar) {
  AddPhase(100, 3, 1, "RIPOSO", "01/01", "28/02");
  AddPhase(100, 3, 2, "VEGETAZIONE", "01/03", "31/12");
  BreakWritesNamed("BOOM");
  TfrmFasiFenologiche w;
  w.frmSTATO = "MODIFICA";
  w.idColturaSTR = "3";
  w.show();
  // Only phase 2 gets the refused name, so the failure comes from the database in the middle of
  // the save.
  child<QLineEdit>(&w, "eF2")->setText("BOOM");
  child<QPushButton>(&w, "btInsMod")->click();
  // Only the start is compared, because the database's own error text follows it.
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Fasi Fenologiche:\r\n")) << msgs.last().toStdString();
  EXPECT_EQ(Stored(), (QStringList{"1 RIPOSO 01/01-28/02", "2 VEGETAZIONE 01/03-31/12"}));

  // A name longer than the column: refused before anything is written.
  child<QLineEdit>(&w, "eF2")->setText(QString(300, 'V'));
  child<QPushButton>(&w, "btInsMod")->click();
  EXPECT_EQ(msgs.last(),
            "Attenzione, ci sono dei valori non validi \r\n- Fase 2: massimo 128 caratteri\r\n");
  EXPECT_EQ(Stored(), (QStringList{"1 RIPOSO 01/01-28/02", "2 VEGETAZIONE 01/03-31/12"}));

  // A choice refused by a failed save keeps the calendar on screen.
  child<QLineEdit>(&w, "eF2")->setText("BOOM");
  // Yes asks to save before switching. The trigger refuses BOOM again, so the switch has to be
  // taken back: identifier, list and typed text all stay with crop type 3.
  msgs.dialogAnswers << plat::mbYes;
  choose(child<QComboBox>(&w, "cbTipoColtura"), "0013-ALBICOCCO");
  EXPECT_EQ(w.idColturaSTR, "3");
  EXPECT_EQ(child<QComboBox>(&w, "cbTipoColtura")->currentText(), "0003-VITE");
  EXPECT_EQ(child<QLineEdit>(&w, "eF2")->text(), "BOOM");
  // The calendar is still unsaved, so closing asks again; no lets the window go without another
  // failing save.
  msgs.dialogAnswers << plat::mbNo;
  w.close();
}

TEST_F(FasiTest, WithoutACropTypeThereIsNothingToSave) {
  TfrmFasiFenologiche w;
  w.frmSTATO = "INSERIMENTO";
  w.show();
  EXPECT_FALSE(child<QPushButton>(&w, "btInsMod")->isVisible());
  w.close();
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Count("FASI_FENOLOGICHE"), 0);

  // An identifier of another account or of a crop type without treatments opens nothing.
  for (const char* id : {"5", "4"}) {
    TfrmFasiFenologiche m;
    m.frmSTATO = "MODIFICA";
    m.idColturaSTR = id;
    m.show();
    // The identifier is cleared, so the window is left without a crop type, as in the new calendar
    // above.
    EXPECT_TRUE(m.idColturaSTR.isEmpty()) << id;
    EXPECT_FALSE(m.findChild<QFrame*>("pnlF1")->isVisible());
    m.close();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  }
}

TEST_F(FasiTest, APhasePictureGoesToTheGalleryAlsoForTheCommonCropWhenAsked) {
  AddPhase(100, 3, 1, "RIPOSO", "01/01", "28/02");
  AddPhase(100, 3, 2, "VEGETAZIONE", "01/03", "31/12");
  const QString bmp = dir.filePath("germoglio.bmp");
  QImage img(12, 12, QImage::Format_RGB32);
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(bmp, "BMP"));

  TfrmFasiFenologiche w;
  w.frmSTATO = "MODIFICA";
  w.idColturaSTR = "3";
  w.show();
  auto* common = child<QCheckBox>(&w, "cbCaricaImgComune");
  EXPECT_FALSE(common->isVisible());
  // Shown only by a right click on the title with Shift, Alt, Ctrl and the left button held.
  auto* title = child<QLabel>(&w, "lbTitolo");
  // Alt is missing here. In a Qt release event the right button is the one let go, and the left
  // button is listed as still held.
  QMouseEvent plain(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::LeftButton,
                    Qt::ShiftModifier | Qt::ControlModifier);
  // sendEvent delivers at once, so the box can be checked on the next line without running the
  // event loop.
  QCoreApplication::sendEvent(title, &plain);
  EXPECT_FALSE(common->isVisible());
  QMouseEvent all(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::LeftButton,
                  Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  QCoreApplication::sendEvent(title, &all);
  EXPECT_TRUE(common->isVisible());
  common->setChecked(true);

  // Queued as the answer to the file dialog that the load button opens.
  msgs.files << bmp;
  child<QPushButton>(&w, "btLoadImgF2")->click();
  // One message for the crop type's own picture and one for the common crop's.
  EXPECT_EQ(msgs.texts().count("Immagine Caricata"), 2);
  // The name is made of the phase number and the crop identifier: ff2_3 for phase 2 of crop type
  // 3, ff2_1169 for phase 2 of its reference crop. The bitmap is stored as PNG.
  EXPECT_TRUE(QFile::exists(programFolder + "/Images_DB/FASI_FENOLOGICHE/ff2_3.png"));
  EXPECT_TRUE(QFile::exists(programFolder + "/Images_DB/FASI_FENOLOGICHE/ff2_1169.png"));
  EXPECT_TRUE(stub.hasFile(storageTarget("ff2_3.png")));
  EXPECT_FALSE(child<QLabel>(&w, "imgF2")->pixmap().isNull());
  // The picture belongs to phase 2 alone.
  EXPECT_TRUE(child<QLabel>(&w, "imgF1")->pixmap().isNull());

  // Another crop type deriving from the same common crop shows the common picture.
  Exec(main(), "DELETE FROM FASI_FENOLOGICHE");
  choose(child<QComboBox>(&w, "cbTipoColtura"), "0013-ALBICOCCO");
  // The name is required before the end of phase 1 may move, and moving it is what brings up panel
  // 2.
  child<QLineEdit>(&w, "eF1")->setText("RIPOSO");
  setEnd(&w, 1, QDate(year, 3, 31));
  // No picture was loaded for crop type 13, so the one shown can come only from reference crop
  // 1169.
  EXPECT_FALSE(child<QLabel>(&w, "imgF2")->pixmap().isNull());
  msgs.dialogAnswers << plat::mbNo;
  w.close();
}

TEST_F(FasiTest, TabFollowsThePhasesOnScreen) {
  TfrmFasiFenologiche w;
  w.frmSTATO = "INSERIMENTO";
  w.show();
  // The start date is left out because it is disabled on the first phase, and the first phase has
  // no delete button in the chain.
  const QStringList first = {"eF1", "dtpADataF1", "btLoadImgF1"};
  // The steps build on each other in one window, so their order matters: crop type, name, then end
  // date.
  const struct {
    std::function<void()> step;
    QStringList chain;
  } steps[] = {
      {[] {}, {"cbTipoColtura"}},
      {[&] { choose(child<QComboBox>(&w, "cbTipoColtura"), "0003-VITE"); },
       QStringList{"cbTipoColtura"} + first},
      {[&] { child<QLineEdit>(&w, "eF1")->setText("RIPOSO"); }, QStringList{"cbTipoColtura", "btInsMod"} + first},
      {[&] { setEnd(&w, 1, QDate(year, 2, 28)); },
       QStringList{"cbTipoColtura", "btInsMod"} + first +
           QStringList{"eF2", "dtpADataF2", "btLoadImgF2", "btEliminaF2"}},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(n++);
    s.step();
    // Only control names are compared, so in a leap year it does not matter that phase 2 would
    // start on 29/02.
    EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&w, child<QWidget>(&w, "cbTipoColtura"))),
              testsupport::Joined(s.chain));
  }
  // The named phases were never saved, so closing asks; no leaves the table empty.
  msgs.dialogAnswers << plat::mbNo;
  w.close();
}

}  // namespace
