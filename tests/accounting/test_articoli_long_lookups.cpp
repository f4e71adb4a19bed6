// A search text longer than the column it is compared with, typed into the
// articles tab: the search says in Italian what happened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "AccountingFixture.h"
#include "ContaArticoli.h"
#include "Seed.h"

namespace {

class ArticoliLongLookups : public AccountingFixture {
 protected:
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Enter(QWidget* w) {
    // Only the press is sent, and sendEvent delivers it before returning, so the search has run
    // when Enter comes back.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
  }
};

TEST_F(ArticoliLongLookups, ASearchPastTheDescriptionsColumnIsToldInItalian) {
  seed::Add(main(), seed::Article{.id = 2000, .account = 100, .code = "CONC", .name = "CONCIME", .unit = "KG",
      .more = {{"ALIQUOTA_IVA", 4}}});
  ContaArticoli w;
  w.show();
  w.apertura();
  auto* search = C<QLineEdit>(&w, "eDescARTF");
  search->setFocus();
  // 250 characters, 50 more than the 200 the message names as the limit.
  search->setText(QString(250, 'A'));
  // Drops whatever opening the tab may have logged, so the comparison below sees the search alone.
  msgs.clear();
  Enter(search);
  // Comparing the whole list also proves that one message appears and no second one follows.
  EXPECT_EQ(msgs.texts(), QStringList{"Errore Testo troppo lungo: il campo contiene al massimo 200 caratteri. Nulla "
                                      "è stato cercato né salvato: accorciare il testo e riprovare."});
}

}  // namespace
