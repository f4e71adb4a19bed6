// The accounting window's payment-term editor over two accounts.
#include "MainContabilitaFixture.h"

#include <QSqlQuery>

using namespace main_contabilita_test;

namespace {

// The helpers tie a slot number to its widgets: 0 is the down payment, 1 the delivery, and 2 to 5
// are 30, 60, 90 and 120 days. The tests depend on a box and an edit with the same index belonging
// together.
class PagamentiTest : public ContabilitaTest {
 protected:
  QCheckBox* box(QWidget* w, int i) {
    const char* n[6] = {"cbAcconto", "cbConsegna", "cb30", "cb60", "cb90", "cb120"};
    return C<QCheckBox>(w, n[i]);
  }
  QLineEdit* edit(QWidget* w, int i) {
    // The names run one behind the index: ePRata1 is slot 1, the delivery, and ePRata2 is the
    // 30-day share.
    const char* n[6] = {"ePRAcconto", "ePRata1", "ePRata2", "ePRata3", "ePRata4", "ePRata5"};
    return C<QLineEdit>(w, n[i]);
  }
  QString des(QWidget* w) { return C<QLabel>(w, "lbDescrizione")->text(); }
  void insert(QWidget* w) { C<QPushButton>(w, "btInserisciPagamento")->click(); }
};

// Ticked boxes share 100 equally, rounded to two decimals, so the sum can miss 100. Three shares
// of 33,33 give 99,99 and pass; six of 16,67 give 100,02 and are refused. The check therefore
// allows a gap of 0.01 but not 0.02.
TEST_F(PagamentiTest, BoxesSpreadEqualSharesAndTheCheckJudgesThem) {
  auto w = Open();
  struct Case {
    int n;
    const char* share;
    bool accepted;
  } cases[] = {{1, "100", true}, {2, "50", true}, {4, "25", true}, {5, "20", true}, {3, "33,33", true},
               {6, "16,67", false}};
  for (const Case& c : cases) {
    C<QPushButton>(w.get(), "Button2")->click();
    // Cleared after the reset, so that only messages from ticking and checking are counted.
    msgs.clear();
    for (int i = 0; i < c.n; ++i) box(w.get(), i)->click();
    // An unticked slot must be empty, not zero.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(edit(w.get(), i)->text(), i < c.n ? c.share : "") << c.n;
    EXPECT_EQ(C<QLabel>(w.get(), "lbNRate")->text(), QString("%1 RATE").arg(c.n));
    EXPECT_EQ(w->VerificaPercentuale(), c.accepted) << c.n;
    EXPECT_EQ(msgs.texts(), c.accepted ? QStringList{}
                                       : QStringList{"La somma della % Rate ( 100,02 ) Non e 100.\r\nVERIFICA"});
  }
  // Unchecking spreads again over the others.
  C<QPushButton>(w.get(), "Button2")->click();
  // Three ticks give 33,33 each; taking slot 2 away again must raise the other two to 50, not
  // leave their old shares.
  for (int i : {0, 2, 3}) box(w.get(), i)->click();
  box(w.get(), 2)->click();
  C<QRadioButton>(w.get(), "rbFineMese")->click();
  EXPECT_EQ(edit(w.get(), 0)->text(), "50");
  EXPECT_EQ(edit(w.get(), 2)->text(), "");
  EXPECT_EQ(edit(w.get(), 3)->text(), "50");
  EXPECT_EQ(des(w.get()), "BB 50% Acconto  - Rimanente :  60 FM");
  // No share at all.
  C<QPushButton>(w.get(), "Button2")->click();
  msgs.clear();
  // The sum is checked before anything else is reported: the missing description and instalments
  // bring no message of their own here.
  insert(w.get());
  EXPECT_EQ(msgs.texts(), QStringList{"La somma della % Rate ( 0 ) Non e 100.\r\nVERIFICA"});
}

// Each share edit is captioned by its slot, right above it, so that a
// person setting shares by hand knows which one is which.
TEST_F(PagamentiTest, EachShareEditShowsItsSlotAboveIt) {
  auto w = Open();
  auto* tabs = C<QTabWidget>(w.get(), "PageControl1");
  // The tab must be the current one, or isVisible would be false for each caption on it.
  tabs->setCurrentWidget(C<QWidget>(w.get(), "TabSheet1"));
  C<QCheckBox>(w.get(), "cbImpostaPercManualmente")->click();
  // Pending layout events are run first, so the positions read below are the final ones.
  QCoreApplication::processEvents();
  const char* captions[6] = {"Acconto", "Consegna", "30 gg", "60 gg", "90 gg", "120 gg"};
  for (int i = 0; i < 6; ++i) {
    QLineEdit* e = edit(w.get(), i);
    EXPECT_TRUE(e->isEnabled()) << i;
    QLabel* caption = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() == e) caption = l;
    ASSERT_NE(caption, nullptr) << captions[i];
    EXPECT_EQ(caption->text(), captions[i]);
    EXPECT_TRUE(caption->isVisible()) << captions[i];
    // Both rectangles are mapped to window coordinates, since label and edit may have different
    // parents.
    const QRect l(caption->mapTo(w.get(), QPoint(0, 0)), caption->size());
    const QRect r(e->mapTo(w.get(), QPoint(0, 0)), e->size());
    EXPECT_LE(l.bottom(), r.top()) << captions[i];
    EXPECT_TRUE(l.left() >= r.left() && l.left() < r.right()) << captions[i];
  }
  const auto faults = testsupport::ScreenFaults(w.get());
  // The whole window is examined, but only faults of the share captions count in this test.
  for (const auto& f : faults) EXPECT_FALSE(f.widget.startsWith("lbPR")) << f.line().toStdString();
}

// On the dark style the description keeps its yellow and reads on it; with
// no description there is no yellow at all.
TEST_F(PagamentiTest, TheDescriptionReadsOnItsYellowOnTheDarkStyle) {
  // Palette and style belong to the application, not to the window, so they are kept here and put
  // back at the end; otherwise the dark style would leak into later tests.
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  {
    auto w = Open();
    auto* tabs = C<QTabWidget>(w.get(), "PageControl1");
    tabs->setCurrentWidget(C<QWidget>(w.get(), "TabSheet1"));
    QLabel* label = C<QLabel>(w.get(), "lbDescrizione");
    // Pure yellow is counted over the whole painted window, so a leftover patch outside the label
    // would also be found.
    auto yellowPixels = [&] {
      const QImage shot = testsupport::Painted(w.get());
      int n = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == QColor(255, 255, 0);
      return n;
    };
    // Both passes run the same checks. The reset at the end of the first one creates the state
    // that the second one examines.
    for (const char* when : {"at opening", "after AZZERA CAMPI"}) {
      ASSERT_TRUE(des(w.get()).isEmpty()) << when;
      EXPECT_FALSE(label->isVisible()) << when;
      EXPECT_EQ(yellowPixels(), 0) << when;
      for (int i : {0, 2}) box(w.get(), i)->click();
      EXPECT_TRUE(label->isVisible()) << when;
      EXPECT_GT(yellowPixels(), 0) << when;
      C<QPushButton>(w.get(), "Button2")->click();
    }
    // The loop ends with cleared fields, so a description is built again before its background and
    // contrast are measured.
    for (int i : {0, 2}) box(w.get(), i)->click();
    ASSERT_FALSE(des(w.get()).isEmpty());
    const QImage shot = testsupport::Painted(w.get());
    const QRect area(label->mapTo(w.get(), QPoint(0, 0)), label->size());
    EXPECT_EQ(testsupport::BackgroundOf(shot, area), QColor(255, 255, 0));
    EXPECT_GE(testsupport::PaintedContrast(shot, area), 3.0);
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

// The description is built from the payment kind, the shares and the basis, and an inserted term
// stores the same parts in separate columns. Of the cases below, only the first two are stored.
TEST_F(PagamentiTest, DescriptionsAreBuiltAndStored) {
  auto w = Open();
  const int before = Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100").toInt();
  for (int i : {0, 1, 2}) box(w.get(), i)->click();
  // The first boxes, without a day share, moved the basis to the invoice date.
  EXPECT_EQ(des(w.get()), "BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 DF");
  C<QRadioButton>(w.get(), "rbFineMese")->click();
  EXPECT_EQ(des(w.get()), "BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 FM");
  insert(w.get());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT NRATE, FINE_MESE, PERC_ACCONTO, PERC_CONSEGNA, PERC_30GG, PERC_60GG FROM PAGAMENTI"
                     " WHERE ACCOUNT = 100 AND DESCRIZIONE = 'BB 33,33% Acconto  33,33% alla Consegna  - Rimanente :  30 FM'") &&
              q.next());
  // Slots 0 to 2 were ticked, so three instalments are stored and the 60-day share is null, not
  // zero.
  EXPECT_EQ(q.value(0).toInt(), 3);
  EXPECT_EQ(q.value(1).toString(), "S");
  EXPECT_NEAR(q.value(2).toDouble(), 33.33, 1e-4);
  EXPECT_NEAR(q.value(4).toDouble(), 33.33, 1e-4);
  EXPECT_TRUE(q.value(5).isNull());
  // Nothing has changed since the first insert, so the same description is met again and refused.
  insert(w.get());
  EXPECT_EQ(msgs.last(), "Tipo di pagamento già Esistente.");

  // Cash, all as a down payment: no day share, so no basis and "N".
  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbContanti")->click();
  box(w.get(), 0)->click();
  EXPECT_EQ(des(w.get()), "Contanti 100% Acconto ");
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbDataFattura")->isChecked());
  insert(w.get());
  // The label ends with a blank that this literal lacks. Firebird's equality ignores trailing
  // blanks, so the row is found whether or not the blank was stored.
  EXPECT_EQ(Value("SELECT FINE_MESE FROM PAGAMENTI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'Contanti 100% Acconto'"),
            QVariant("N"));

  // "Alla Consegna" with a 30-day share.
  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbRicevuta")->click();
  box(w.get(), 2)->click();
  // Choosing delivery as the basis after the 30-day box drops the DF or FM ending and sets the
  // end-of-month field to N.
  C<QRadioButton>(w.get(), "rbConsegna")->click();
  EXPECT_EQ(des(w.get()), "RB 30");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eFineMese")->text(), "N");

  // Manual shares 50 + 49,5: no remainder token.
  C<QPushButton>(w.get(), "Button2")->click();
  C<QCheckBox>(w.get(), "cbImpostaPercManualmente")->click();
  // In manual mode the boxes are locked and the edits opened, so ticking cannot overwrite shares
  // typed by hand.
  EXPECT_FALSE(box(w.get(), 0)->isEnabled());
  EXPECT_TRUE(edit(w.get(), 0)->isEnabled());
  edit(w.get(), 0)->setText("50");
  // setText does not raise editingFinished, so it is emitted by hand to have the description and
  // the instalment count worked out again.
  emit edit(w.get(), 0)->editingFinished();
  edit(w.get(), 1)->setText("49,5");
  emit edit(w.get(), 1)->editingFinished();
  EXPECT_EQ(des(w.get()), "BB 50% Acconto  49,5% alla Consegna ");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNRate")->text(), "2 RATE");
  // Leaving the group of the shares checks their sum.
  msgs.clear();
  // The focus change is emitted directly, with the old widget inside the group and the new one
  // outside it, which is when the sum is checked.
  emit qApp->focusChanged(edit(w.get(), 1), C<QPushButton>(w.get(), "Button2"));
  EXPECT_EQ(msgs.texts(), QStringList{"La somma della % Rate ( 99,5 ) Non e 100.\r\nVERIFICA"});
  // Moving between two edits of the group must not check the sum, or a user would be stopped
  // halfway through typing. The message count stays at one.
  emit qApp->focusChanged(edit(w.get(), 1), edit(w.get(), 2));
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100").toInt(), before + 2);
}

// Duplicates are judged within one account and without regard to trailing blanks. The two seeded
// terms test one rule each.
TEST_F(PagamentiTest, MissingItemsDuplicatesAndTheOtherAccount) {
  seed::Add(main(), seed::Payment{.account = 100, .name = "AB 60 FM  ", .instalments = 1});
  seed::Add(main(), seed::Payment{.account = 200, .name = "RB 30 DF", .instalments = 1});
  auto w = Open();
  C<QPushButton>(w.get(), "Button2")->click();
  // The text is set without editingFinished, so the sum of 100 passes while description and
  // instalments stay empty. That reaches the missing-items message, which comes after the sum
  // check.
  edit(w.get(), 0)->setText("100");
  msgs.dialogAnswers = {plat::mbOK};
  insert(w.get());
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Rate\r\n");

  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbAssegno")->click();
  box(w.get(), 3)->click();
  C<QRadioButton>(w.get(), "rbFineMese")->click();
  EXPECT_EQ(des(w.get()), "AB 60 FM");
  msgs.clear();
  insert(w.get());
  // The seeded name has two trailing blanks and still counts as the same term.
  EXPECT_EQ(msgs.texts(), QStringList{"Tipo di pagamento già Esistente."});

  C<QPushButton>(w.get(), "Button2")->click();
  C<QRadioButton>(w.get(), "rbRicevuta")->click();
  C<QRadioButton>(w.get(), "rbDataFattura")->click();
  box(w.get(), 2)->click();
  msgs.clear();
  insert(w.get());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  // The count spans both accounts: the seeded row of account 200 and the one just inserted for
  // account 100.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE DESCRIZIONE = 'RB 30 DF'").toInt(), 2);
}

// A double click loads a stored term into the editor, where it can be saved as a new one only once
// its description differs. Deletion is refused while an invoice or a customer refers to the term.
TEST_F(PagamentiTest, ATermIsLoadedRefusedUntilChangedAndDeletedOnlyWhenUnused) {
  auto w = Open({"TabSheet1"});
  plat::DbQuery& q = data->Q("SQLPagamenti");
  EXPECT_EQ(q.RecordCount(), 3);  // account 200's terms are not listed
  ASSERT_TRUE(q.Locate("ID", 5));
  auto* grid = C<plat::DbGrid>(w.get(), "dbgPagamenti");
  // The signal is emitted with the index of the located row, zero-based, in place of a real double
  // click.
  emit grid->doubleClicked(grid->model()->index(q.RecNo() - 1, 0));
  EXPECT_EQ(edit(w.get(), 0)->text(), "30,00");
  EXPECT_EQ(edit(w.get(), 1)->text(), "70,00");
  EXPECT_TRUE(box(w.get(), 0)->isChecked());
  EXPECT_FALSE(box(w.get(), 2)->isChecked());
  EXPECT_EQ(C<QLabel>(w.get(), "lbNRate")->text(), "2 RATE");
  EXPECT_EQ(des(w.get()), "BB 30% Acconto  70% alla Consegna");
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbConsegna")->isChecked());
  insert(w.get());
  EXPECT_EQ(msgs.last(), "Tipo di pagamento già Esistente.");
  // Another payment kind changes the start of the description, which is enough to make it a new
  // term.
  C<QRadioButton>(w.get(), "rbAssegno")->click();
  msgs.clear();
  insert(w.get());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  // The rebuilt description takes its shares from the loaded edits, so it reads 30,00% where the
  // stored one had 30%.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 100 AND DESCRIZIONE STARTING WITH 'AB 30,00%'")
                .toInt(),
            1);

  auto* nav = C<DbNavigator>(w.get(), "dbNavPagamenti");
  ASSERT_TRUE(q.Locate("ID", 4));  // chosen by an invoice
  msgs.clear();
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  // Term 6 is tied to a customer for one attempt and released afterwards, so the refusal and the
  // later deletion differ only by that reference.
  Exec("UPDATE ANACLIFOR SET PAGAMENTO = 6 WHERE ID = 2");
  ASSERT_TRUE(q.Locate("ID", 6));  // chosen by a customer
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  Exec("UPDATE ANACLIFOR SET PAGAMENTO = NULL WHERE ID = 2");
  msgs.dialogAnswers = {plat::mbYes};
  nav->BtnClick(DbNavigator::nbDelete);
  // Only term 6 is gone. Term 4 survived its refusal, and 1004 and 1006 were never the target.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ID IN (4, 6, 1004, 1006)").toInt(), 3);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PAGAMENTI WHERE ACCOUNT = 200").toInt(), 3);
}

}  // namespace
