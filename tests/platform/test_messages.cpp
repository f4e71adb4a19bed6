// The message layer's parts that need no widgets.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "DbConnection.h"
#include "Messages.h"

using namespace plat;

TEST(FileFilter, WindowsFormBecomesQtForm) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Immagini|*.jpg; *.jpeg; *.bmp;*.png", "Immagini (*.jpg *.jpeg *.bmp *.png)"},
      {"PDF|*.pdf|Tutti i file|*.*", "PDF (*.pdf);;Tutti i file (*.*)"},
      {"Immagini (*.jpg;*.png)|*.jpg;*.png", "Immagini (*.jpg *.png)"},
      {"Documenti|", "Documenti (*)"},
      {"|*.txt", "*.txt (*.txt)"},
      {"Report (*.rtm)", "Report (*.rtm)"},
      {"Report (*.rtm);;Tutti (*)", "Report (*.rtm);;Tutti (*)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileFilter(c.in), c.out) << c.in;
}

// A program without widgets has no one to ask: every question gets the answer
// that changes nothing, never "Yes".
TEST(DefaultMessages, WithoutDialogsQuestionsAnswerTheSafeWay) {
  SetMessages(nullptr);
  EXPECT_EQ(MessageDlg("Cancellare?", MsgType::Confirmation, mbYesNo), mbNo);
  EXPECT_EQ(MessageDlg("Continuare?", MsgType::Confirmation, mbOKCancel), mbCancel);
  EXPECT_EQ(MessageDlg("Fatto", MsgType::Information, mbOK), mbOK);
  QString value = "prima";
  EXPECT_FALSE(InputQuery("Nome", "Nome:", value));
  EXPECT_EQ(value, "prima");
  EXPECT_TRUE(Msg().OpenFileDialog("Apri", "PDF|*.pdf", "").isEmpty());
}

// Every error a guarded handler meets reads "Errore " + text, or the handler's
// own prefix; its undo runs before the message, and an undo that fails too
// does not hide the first error.
TEST(GuardTest, ShowsThePrefixAndTheTextAfterTheUndo) {
  ScriptedMessages msgs;
  SetMessages(&msgs);
  QStringList order;
  auto undo = [&] { order << "undo:" + QString::number(msgs.log.size()); };
  const struct {
    const char* what;
    std::function<void()> fn;
    QString prefix, shown;
  } cases[] = {
      {"database", [] { throw DbError("lock conflict"); }, "Errore ", "Errore lock conflict"},
      {"other", [] { throw std::runtime_error("disco pieno"); }, "Errore ", "Errore disco pieno"},
      {"named", [] { throw DbError("violazione"); }, "Errore inserimento Coltura \r\n",
       "Errore inserimento Coltura \r\nviolazione"},
  };
  for (const auto& c : cases) {
    msgs.clear();
    order.clear();
    EXPECT_FALSE(Guard(c.fn, c.prefix, undo)) << c.what;
    EXPECT_EQ(msgs.texts(), QStringList{c.shown}) << c.what;
    EXPECT_EQ(order, QStringList{"undo:0"}) << c.what;
  }

  msgs.clear();
  EXPECT_FALSE(Guard([] { throw DbError("primo"); }, "Errore ", [] { throw DbError("rollback fallito"); }));
  EXPECT_EQ(msgs.texts(), QStringList{"Errore primo"});

  msgs.clear();
  order.clear();
  EXPECT_TRUE(Guard([] {}, "Errore ", undo));
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_TRUE(order.isEmpty());
  SetMessages(nullptr);
}
