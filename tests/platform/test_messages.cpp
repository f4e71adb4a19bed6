// The message layer's parts that need no widgets.
#include <gtest/gtest.h>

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
