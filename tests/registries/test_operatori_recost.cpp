// Re-costing an operator's recorded hours when the editor changes the cost
// or pay: the month asked, cents kept, and other accounts left out.
#include "OperatoriFixture.h"
#include "WorkSeed.h"
#include "Seed.h"

using namespace operatori_test;

namespace {

// The tests reach the re-costing in two ways: through the editor's amount edits, with scripted
// answers to its questions, or by calling RicalcolaOreOperatore directly. The rows start with
// rates of 10 for cost and 8 for pay and with amounts of 1, a value that no rate times hours gives
// here, so a row that was re-costed is easy to tell from one left alone.
class RecostTest : public OperatoriTest {
 protected:
  // The first two rows are the targets, one of them on the last day of March to test the end of
  // the range. Each of the other three differs in one thing only: the month, the operator or the
  // account.
  void SetUp() override {
    OperatoriTest::SetUp();
    addHours(100, 10, QDate(2026, 3, 2), "07:30", 3);
    addHours(100, 10, QDate(2026, 3, 31), "08:00");
    addHours(100, 10, QDate(2026, 2, 27), "08:00");
    addHours(100, 11, QDate(2026, 3, 2), "08:00");
    addHours(200, 10, QDate(2026, 3, 2), "08:00");
  }
  // Changes the amount in the edit as the user does.
  static void change(TfrmOperatori* f, plat::DbEdit* e, const QString& to) {
    // The order is that of real typing: enter, new text, edited, finished. setText does not emit
    // textEdited, so the signal is sent by hand.
    f->amountEnter(e);
    e->setText(to);
    emit e->textEdited(to);
    emit e->editingFinished();
  }
};

TEST_F(RecostTest, ACostChangeRecostsTheChosenMonthOfThisOperatorOnly) {
  auto f = editor(10);
  // Answers and dates are queued first because the questions are asked inside change(), before it
  // returns.
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {"01/03/2026", "31/03/2026"};
  change(f.get(), f->eCostoOra, "12,50");
  EXPECT_EQ(msgs.last(), "Modifica eseguita correttamente");
  EXPECT_TRUE(msgs.texts().contains("Hai Modificato il campo Costo Orario dell'operarote\r\n"
                                    "Vuoi modificare anche i valori delle ore già INSERITE ?"));
  // 07:30 is 7.5 hours, and 7.5 times 12.5 is 93.75; counting the minutes as a decimal fraction,
  // 7.30, would give 91.25.
  EXPECT_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE OPERATORE = 10 AND ACCOUNT = 100 AND DATA = ?",
                  {QDate(2026, 3, 2)})
                .toDouble(),
            93.75);
  // The end day belongs to the range: 8 hours at 12.5 make 100.
  EXPECT_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE OPERATORE = 10 AND ACCOUNT = 100 AND DATA = ?",
                  {QDate(2026, 3, 31)})
                .toDouble(),
            100.0);
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100 AND OPERATORE = 10 AND COSTO_ORA = 12.5"), 2);
  // The crew of three of 2 March: 93,75 each.
  EXPECT_EQ(Count("ORE_OPERATORI", "DATA = '2026-03-02' AND OPERATORE = 10 AND ACCOUNT = 100 AND OPERATORI = 3 AND "
                                   "COSTO_GG_ALL_TOT = 281.25"),
            1);
  // Other months, operators and accounts keep their amounts; the pay keeps
  // its rate, its amounts priced on it in the rows re-costed.
  EXPECT_EQ(Count("ORE_OPERATORI", "COSTO_ORA = 10 AND COSTO_GG = 1 AND COSTO_GG_ALL_TOT = 1"), 3);
  EXPECT_EQ(Count("ORE_OPERATORI", "RETRIBUZIONE_ORA = 8 AND RETRIBUZIONE_GG = 1 AND RETRIBUZIONE_GG_ALL_TOT = 1"), 3);
  // A cost change prices the pay again too, at the unchanged rate of 8: 7.5 hours give 60, or 180
  // for the crew of three, and 8 hours give 64 for one person.
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100 AND OPERATORE = 10 AND RETRIBUZIONE_ORA = 8 AND ("
                                   "RETRIBUZIONE_GG = 60 AND RETRIBUZIONE_GG_ALL_TOT = 180 OR "
                                   "RETRIBUZIONE_GG = 64 AND RETRIBUZIONE_GG_ALL_TOT = 64)"),
            2);
}

TEST_F(RecostTest, ADayAmountKeepsItsCentsAndPayHasItsOwnColumns) {
  // With a single row left, the queries below need no condition.
  Exec(main(), "DELETE FROM ORE_OPERATORI");
  workseed::Hours(100, {{"OPERATORE", 10}, {"DATA", QDate(2026, 3, 5)}, {"ORE_GIORNO_TOT", QTime(10, 0)}});
  // The flag chooses the columns, false for pay and true for cost, and the result is the number of
  // rows re-costed.
  EXPECT_EQ(RicalcolaOreOperatore(10, false, 125.0, QDate(2026, 3, 1), QDate(2026, 3, 31)), 1);
  // Read as text to see the stored decimals: 10 hours at 125 are 1250.0000, which a double would
  // show without its scale.
  EXPECT_EQ(Value("SELECT CAST(RETRIBUZIONE_GG AS VARCHAR(20)) FROM ORE_OPERATORI").toString(), "1250.0000");
  EXPECT_EQ(Value("SELECT RETRIBUZIONE_ORA FROM ORE_OPERATORI").toDouble(), 125.0);
  // The row was seeded with no cost, and re-costing the pay does not fill one in.
  EXPECT_TRUE(Value("SELECT COSTO_GG FROM ORE_OPERATORI").isNull());
}

// Each case stops one step later than the one before: at the question, at the start day, at the
// end day, and at a valid range that holds no hours. None may change a row.
TEST_F(RecostTest, TheQuestionsStopOnWhatCannotBeRecosted) {
  struct Case {
    const char* what;
    QList<int> answers;
    QStringList inputs;
    const char* last;
  };
  const Case cases[] = {
      {"no", {plat::mbNo}, {}, "Hai Modificato il campo Costo Orario dell'operarote\r\n"
                               "Vuoi modificare anche i valori delle ore già INSERITE ?"},
      {"invalid start", {plat::mbYes}, {"31/02/2026"}, "Data NON VALIDA 31/02/2026"},
      {"invalid end", {plat::mbYes}, {"01/03/2026", "domani"}, "Data NON VALIDA domani"},
      {"no rows", {plat::mbYes}, {"01/01/2020", "31/01/2020"}, "Nessun record Trovato"},
  };
  auto f = editor(10);
  // The amount grows by one in each case, from 11,00 to 14,00, because an amount equal to the one
  // already in the edit asks nothing.
  int amount = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs.clear();
    msgs.dialogAnswers = c.answers;
    msgs.inputs = c.inputs;
    change(f.get(), f->eCostoOra, QString::number(amount++) + ",00");
    EXPECT_EQ(msgs.last(), c.last);
    EXPECT_EQ(Count("ORE_OPERATORI", "COSTO_ORA <> 10"), 0);
  }
  // The price, an unchanged cost, a cost the save will refuse and an
  // operator being inserted ask nothing.
  msgs.clear();
  change(f.get(), f->ePrezzoOra, "99,00");
  change(f.get(), f->eCostoOra, f->eCostoOra->text());
  // One is not a number and the other has sixteen digits. The edit marks both as refused, and no
  // hours are priced on an amount that cannot be saved.
  for (const char* refused : {"12a", "1000000000000000"}) {
    change(f.get(), f->eCostoOra, refused);
    EXPECT_FALSE(f->eCostoOra->refusal().isEmpty()) << refused;
  }
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(Count("ORE_OPERATORI", "COSTO_ORA <> 10"), 0);
  // An answer for the question about the changes still open in the editor.
  msgs.dialogAnswers = {plat::mbYes};
  f->Cancel();
  msgs.clear();
  // The query is put into insert state before the second editor is created, so that editor works
  // on an operator who has no hours yet.
  ops().Insert();
  TfrmOperatori g;
  g.show();
  change(&g, g.eCostoOra, "15,00");
  EXPECT_TRUE(msgs.texts().isEmpty());
}

// Each question is a window of its own, as on screen: it takes the focus from
// the edit the person has just tabbed into.
class ModalMessages : public plat::ScriptedMessages {
 public:
  // Showing and activating the box makes the edit lose the focus for real, and the events are
  // processed before the scripted answer is taken, so handlers tied to losing focus run while the
  // question is open. Without this, a question asked twice because of the focus change would go
  // unseen.
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    QDialog box;
    box.show();
    QApplication::setActiveWindow(&box);
    QApplication::processEvents();
    const int answer = ScriptedMessages::MessageDlg(text, type, buttons);
    box.hide();
    // The focus goes back to an open modal window if there is one, otherwise to the owner; with
    // neither, nothing is activated.
    if (QWidget* back = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner)
      QApplication::setActiveWindow(back);
    QApplication::processEvents();
    return answer;
  }
  // Not owned. The test sets it once the editor exists, and the editor must outlive the questions
  // asked over it.
  QWidget* owner = nullptr;
};

// A person changes some of the three amounts of an operator opened from the
// list, tabbing from one to the next, and answers yes to every question: one
// question per amount changed, and only its own hours re-costed.
TEST_F(RecostTest, EachAmountChangedAsksOnceForItselfAndRecostsOnlyItsOwnColumns) {
  const QString costo = "Hai Modificato il campo Costo Orario dell'operarote\r\n"
                        "Vuoi modificare anche i valori delle ore già INSERITE ?";
  const QString paga = "Hai Modificato il campo Retribuzione Orario dell'operarote\r\n"
                       "Vuoi modificare anche i valori delle ore già INSERITE ?";
  struct Case {
    const char* what;
    QString costoOra, retriOra, prezzoOra;  // typed; empty: the edit is only passed through
    QStringList questions;
    double newCost, newPay;  // the rates of operator 10's March rows afterwards
  };
  // When both are changed the cost question comes first, because its edit comes first in the tab
  // order.
  const Case cases[] = {
      {"cost only", "12,5", "", "", {costo}, 12.5, 8},
      {"pay only", "", "9", "", {paga}, 10, 9},
      {"both", "12,5", "9", "", {costo, paga}, 12.5, 9},
      {"price only", "", "", "30", {}, 10, 8},
      {"nothing", "", "", "", {}, 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the same rows, so the rates of hours and operator are put back before each
    // one.
    Exec(main(), "UPDATE ORE_OPERATORI SET COSTO_ORA = 10, RETRIBUZIONE_ORA = 8");
    Exec(main(), "UPDATE OPERATORI SET COSTO_ORA = 10, RETRIBUZIONE_ORA = 8, PREZZO_ORA = 20");
    const QStringList before = Committed("SELECT * FROM ORE_OPERATORI ORDER BY ID");
    ModalMessages modal;
    // A question with no queued answer fails the test, which catches an amount that asks twice.
    modal.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    plat::SetMessages(&modal);
    {
      auto f = editor(10, true);
      modal.owner = f.get();
      QApplication::setActiveWindow(f.get());
      // Each expected question takes one yes and two dates, the first and last day of March.
      for (int i = 0; i < c.questions.size(); ++i) {
        modal.dialogAnswers << plat::mbYes;
        modal.inputs << "01/03/2026" << "31/03/2026";
      }
      f->eCostoOra->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      for (const QString& typed : {c.costoOra, c.retriOra, c.prezzoOra}) {
        // The edit is taken from the focus and not by name, so a question that sends the focus
        // elsewhere makes the next amount land in the wrong place and fail the case.
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        if (!typed.isEmpty()) {
          // Selecting everything lets the first key replace the old amount instead of adding to
          // it.
          e->selectAll();
          for (const QChar ch : typed) {
            // The key code is 0 because the line edit inserts the event's text; typing this way
            // emits textEdited as a person's typing does.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &key);
          }
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(e, &tab);
        QApplication::processEvents();
      }
      QStringList asked;
      // The texts are filtered so that only the re-costing questions are counted and compared, in
      // the order asked.
      for (const QString& t : modal.texts())
        if (t.startsWith("Hai Modificato")) asked << t;
      EXPECT_EQ(asked.join(" | ").toStdString(), c.questions.join(" | ").toStdString());
      // An answer left over means that an expected question never came.
      EXPECT_TRUE(modal.dialogAnswers.isEmpty());
      modal.dialogAnswers = {plat::mbYes};
      // Cancelling drops the operator's new rates but not the re-costed hours, which the checks
      // below still expect.
      f->Cancel();
    }
    // The fixture's messages are put back before modal goes out of scope, and after the editor
    // that used it is gone.
    plat::SetMessages(&msgs);
    // March of operator 10 at the new rates; everything else as it was.
    EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100 AND OPERATORE = 10 AND DATA >= '2026-03-01' AND COSTO_ORA = ?"
                                     " AND RETRIBUZIONE_ORA = ?", {c.newCost, c.newPay}), 2);
    QStringList others = Committed("SELECT * FROM ORE_OPERATORI WHERE NOT (ACCOUNT = 100 AND"
                                                       " OPERATORE = 10 AND DATA >= '2026-03-01') ORDER BY ID");
    // The earlier list also holds the March rows, so each remaining row is looked up in it by
    // content and not by position.
    for (const QString& row : others) EXPECT_TRUE(before.contains(row)) << row.toStdString();
  }
}

// ---------------------------------------------------------------- two accounts

TEST_F(RecostTest, AnotherAccountsOperatorsDocumentsAndHoursStayOut) {
  // Both documents carry record number 10, so only the account tells them apart.
  for (int account : {100, 200})
    seed::Add(main(), seed::Attachment{.account = account, .table = "OPERATORI", .record = 10, .kind = "CONTRATTO"});
  DbQuery& q = ops();
  EXPECT_EQ(q.RecordCount(), 2);
  // Operator 60 belongs to account 200, and the list does not find it even by its number.
  EXPECT_FALSE(q.Locate("ID", 60));
  // In surname order.
  q.First();
  EXPECT_EQ(q.FieldByName("NOME_COGNOME").asString(), "BIANCHI LUCA");
  EXPECT_EQ(q.FieldByName("NOME_AZ").asString(), "PRIMA");
  auto f = editor(10);
  EXPECT_EQ(data->Q("SQLSelDoc").RecordCount(), 1);
  // The range is the whole year, so nothing but the account can leave a row out: 27 February, 2
  // March and 31 March make three, and the row of account 200 keeps its rate of 10.
  EXPECT_EQ(RicalcolaOreOperatore(10, true, 20.0, QDate(2026, 1, 1), QDate(2026, 12, 31)), 3);
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 200 AND COSTO_ORA = 10"), 1);
}

}  // namespace
