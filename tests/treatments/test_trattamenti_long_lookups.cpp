// A product search longer than the product names it is compared with, typed
// into the treatment editor: the search says in Italian what happened.
#include <QCoreApplication>
#include <QKeyEvent>

#include "TrattamentiProgramFixture.h"

using namespace trattamenti_program_test;

namespace {

TEST_F(EditorTest, AProductSearchPastTheNamesColumnIsToldInItalian) {
  TfrmTrattamentiProgram w;
  open(w, "EFFETTUATO");
  choose(c<QComboBox>(w, "cbColtura"), "0003-");
  auto* search = c<QLineEdit>(w, "cbCercaFito");
  search->setFocus();
  search->setText(QString(200, 'Z'));
  msgs.clear();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(search, &enter);
  EXPECT_EQ(msgs.texts(), QStringList{"Errore Testo troppo lungo: il campo contiene al massimo 128 caratteri. Nulla "
                                      "è stato cercato né salvato: accorciare il testo e riprovare."});
  closeWithoutQuestion(w);
}

}  // namespace
