// The adversity card on the list of one crop type's adversities.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>
#include <functional>

#include "Avversita.h"
#include "RegistryEdit.h"
#include "TestData.h"
#include "TreatmentsFixture.h"
#include "VCLEdit.h"

namespace {

using namespace treattest;

// Keeps the list of crop 1 open on four stored adversities: two for crop 1, one for crop 2, and
// one of account 200. Each test moves or edits that shared dataset, as the card works on its
// current row.
class AvversitaCard : public TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AddCrop(1, 100, "VITE");
    AddCrop(2, 100, "MELO");
    AddCrop(51, 200, "VITE ALTRUI");
    // The row of account 200 is filed under crop id 1 on purpose: a list filtered by crop but not
    // by account would show ALTRUI.
    for (auto [acc, tc, nome] : {std::tuple{100, 1, "PERONOSPORA"}, std::tuple{100, 1, "OIDIO"},
                                 std::tuple{100, 2, "TICCHIOLATURA"}, std::tuple{200, 1, "ALTRUI"}})
      seed::Add(main(), seed::Adversity{.account = acc, .cropType = tc, .name = nome});
    plat::DbQuery& q = ana();
    // The crop must be set before the query is opened, as it decides which rows are read.
    q.ParamByName("TIPOCOLTURAID").setAsInteger(1);
    CustomOpenQuery(q);
  }
  plat::DbQuery& ana() { return data->Q("SQLAvversitaANA"); }
  // Walks the dataset to its end and leaves it there, so a test has to move to a row again before
  // editing.
  QStringList listed(plat::DbQuery& q) {
    QStringList names;
    for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName("NOME").asString();
    return names;
  }
};

// The names were inserted with PERONOSPORA before OIDIO, so the expected lists also prove the
// alphabetical order. The first list is bound to crop 1, the second takes in every crop of the
// account.
TEST_F(AvversitaCard, TheListsHoldOnlyTheAccountsAdversities) {
  EXPECT_EQ(listed(ana()), (QStringList{"OIDIO", "PERONOSPORA"}));
  plat::DbQuery& all = data->Q("SQLAvversita");
  CustomOpenQuery(all);
  EXPECT_EQ(listed(all), (QStringList{"OIDIO", "PERONOSPORA", "TICCHIOLATURA"}));
}

TEST_F(AvversitaCard, AlreadyInsertedFollowsTheChosenCrop) {
  ana().First();
  ana().Edit();
  TfrmAvversita f;
  f.show();
  EXPECT_EQ(f.cbTipoColtura->currentText(), "0001-VITE");
  EXPECT_EQ(listed(f.SQLGiaInserite), (QStringList{"OIDIO", "PERONOSPORA"}));
  // The entry is selected in code and the handler is then called directly with the new index,
  // standing in for a user's choice.
  reg::SelectItemById(f.cbTipoColtura, 2);
  f.cbTipoColturaSelect(f.cbTipoColtura->currentIndex());
  EXPECT_EQ(listed(f.SQLGiaInserite), QStringList{"TICCHIOLATURA"});
  EXPECT_EQ(ana().FieldByName("TIPO_COLTURA").asInteger(), 2);
  // Index -1 means no crop is chosen: the list of names already inserted is closed, not left
  // showing the previous crop.
  f.cbTipoColturaSelect(-1);
  EXPECT_FALSE(f.SQLGiaInserite.Active());
  // The crop of the edited row was changed above, so leaving the card asks for confirmation.
  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
}

// Goes through a refused confirmation, a cancellation answered no, and one answered yes, on a
// single new row that must never reach the table.
TEST_F(AvversitaCard, ConfirmWithoutANameListsItAndCancelLeavesTheListAsItWas) {
  ana().Append();
  TfrmAvversita f;
  f.show();
  EXPECT_EQ(ana().FieldByName("ACCOUNT").asInteger(), 100);
  reg::SelectItemById(f.cbTipoColtura, 1);
  f.cbTipoColturaSelect(f.cbTipoColtura->currentIndex());
  // The crop is chosen but the name is still empty, so the whole message compared below holds a
  // single missing item. OK only dismisses it and the card stays open.
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Avversità Coltura\r\n"));
  f.eAvversita->setText("BOTRITE");
  // Answering no returns to the card with the typed name; only the yes that follows closes it.
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE  le modifiche?");
  EXPECT_FALSE(f.isVisible());
  ana().Refresh();
  EXPECT_EQ(listed(ana()), (QStringList{"OIDIO", "PERONOSPORA"}));
  // The count spans both accounts: three rows of account 100 and one of account 200.
  EXPECT_EQ(Count("AVVERSITA"), 4);
}

// A card opened from the list and left alone, new or existing, closes on
// Annulla without the question and leaves the list as it was.
TEST_F(AvversitaCard, AnUntouchedCardClosesUnasked) {
  // The existing row is tried first, then a new one. No answer is scripted, so a question in
  // either case would fail the test.
  for (const bool nuovo : {false, true}) {
    SCOPED_TRACE(nuovo ? "new" : "existing");
    msgs.clear();
    ana().First();
    if (nuovo)
      ana().Append();
    else
      ana().Edit();
    TfrmAvversita f;
    f.show();
    f.btAnnulla->click();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(ana().modified());
    ana().Refresh();
    EXPECT_EQ(listed(ana()), (QStringList{"OIDIO", "PERONOSPORA"}));
    EXPECT_EQ(Count("AVVERSITA"), 4);
  }
}

// The card run by its opener, as a person fills it: a new adversity and a
// renamed one land on their row alone; a name its column cannot hold, or a
// row another user changed since the list read it, is refused with nothing
// written and the other user's values kept.
TEST_F(AvversitaCard, ASaveChangesTheAdversityShownOnlyAndKeepsAnotherUsersChange) {
  // Reading through a second connection shows only what the save has committed, not what is
  // pending on the program's own connection.
  plat::DbConnection other("altro-pc-avversita");
  testsupport::ConnectLocal(other, mainPath);
  // Gives the account's rows as one text ordered by name, with crop and name joined by a bar, such
  // as "1|OIDIO;1|PERONOSPORA;2|TICCHIOLATURA" before the first case.
  auto stored = [&](int account) {
    return testsupport::Scalar(other, "SELECT LIST(TIPO_COLTURA || '|' || NOME, ';') FROM (SELECT * FROM AVVERSITA"
                                      " WHERE ACCOUNT = ? ORDER BY NOME)", {account}).toString();
  };
  const QString altrui = stored(200);
  // The cases run in order on the same table, and each expected text includes the effect of those
  // before it: BOTRITE, added by the first, is the row the third tries to rename. Moving a case
  // means rewriting the texts after it.
  const struct {
    const char* name;
    const char* row;        // the list's row edited; none: a new one
    QString typed;
    const char* otherUser;  // stored by another user once the list has read the row
    const char* message;    // empty: saved
    const char* after;
  } cases[] = {
      {"new", nullptr, "BOTRITE", nullptr, "", "1|BOTRITE;1|OIDIO;1|PERONOSPORA;2|TICCHIOLATURA"},
      {"renamed", "OIDIO", "OIDIO DELLA VITE", nullptr, "",
       "1|BOTRITE;1|OIDIO DELLA VITE;1|PERONOSPORA;2|TICCHIOLATURA"},
      {"renamed past its column", "BOTRITE", QString(129, 'B'), nullptr, "valori non validi",
       "1|BOTRITE;1|OIDIO DELLA VITE;1|PERONOSPORA;2|TICCHIOLATURA"},
      {"renamed, another user renamed it", "PERONOSPORA", "PERONOSPORA TARDIVA",
       "UPDATE AVVERSITA SET NOME = 'PERONOSPORA ALTRUI' WHERE ACCOUNT = 100 AND NOME = 'PERONOSPORA'",
       "Modifica non salvata: un altro utente ha cambiato questo record",
       "1|BOTRITE;1|OIDIO DELLA VITE;1|PERONOSPORA ALTRUI;2|TICCHIOLATURA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is read again before the other user's update runs, so for that case it still holds
    // the old name when the edit starts.
    ana().Refresh();
    msgs.clear();
    if (c.row) {
      ASSERT_TRUE(ana().Locate("NOME", c.row));
      if (c.otherUser) testsupport::Exec(other, c.otherUser);
      ana().Edit();
    } else {
      ana().Append();
    }
    OpenFormInPOSITION(
        [&](QWidget* owner) -> QDialog* {
          auto* f = new TfrmAvversita(owner);
          // The zero timer fires once the event loop runs, when the card is already up, and f as
          // its context drops the call if the card is gone. Closing after a refusal calls
          // QDialog's own done, which bypasses any override in the card.
          QTimer::singleShot(0, f, [this, f, &c] {
            if (!c.row) {
              reg::SelectItemById(f->cbTipoColtura, 1);
              f->cbTipoColturaSelect(f->cbTipoColtura->currentIndex());
            }
            f->eAvversita->setText(c.typed);
            f->Confirm();
            // Kept open by a refusal: closed without saving.
            if (f->isVisible()) f->QDialog::done(QDialog::Rejected);
          });
          return f;
        },
        nullptr, 0, 0, &ana());
    if (*c.message)
      EXPECT_TRUE(msgs.texts().join('|').contains(c.message)) << msgs.texts().join('|').toStdString();
    else
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(stored(100), c.after);
    // After a refused save the row can still be in edit; it is cancelled so that the next case
    // starts from a browsing list.
    if (ana().state() != plat::DbQuery::dsBrowse) ana().Cancel();
  }
  EXPECT_EQ(stored(200), altrui);
}

}  // namespace
