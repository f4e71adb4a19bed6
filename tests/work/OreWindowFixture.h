/*
 * Lets tests work the hours editor through its widgets, with real key, focus and mouse events, and
 * then read the database. SetUp seeds the same small farm for both accounts; Open shows an editor,
 * Choose fills the panel and Times types the hours. These helpers rest on C, which finds a child
 * by name, and on Pick and Tick, which change a widget and then send the signal a user's action
 * would send.
 */
#pragma once
// The hours editor offscreen on a copied template with companies, work types,
// places and operators of two accounts, and helpers that open the editor,
// fill its panel, type times and click a cell as a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQuery>
#include <functional>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "CFP.h"
#include "LockWait.h"
#include "Messages.h"
#include "Modules.h"
#include "OreData.h"
#include "OreOpener.h"
#include "OreOperatore.h"
#include "OreRules.h"
#include "Options.h"
#include "PaintCheck.h"
#include "RegisterWork.h"
#include "Seed.h"
#include "TestSupport.h"
#include "Widgets.h"
#include "WorkSeed.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace ore_window_test {

class OreWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 1000;  // ids of account 200 differ
      // Company 3 is the account's own and 30 is a contractor; account 200 has the same pair as
      // 1003 and 1030.
      seed::Add(main(), seed::Company{.id = 3 + o, .account = acc, .code = "A", .name = "CASA", .shortName = "CASA",
          .kind = "PROPRIA"});
      seed::Add(main(), seed::Company{.id = 30 + o, .account = acc, .code = "T", .name = "TERZO",
          .shortName = "TERZO", .kind = "TERZISTA"});
      // Cost and pay per hour differ, 12.5 against 9, so a calculation that takes the wrong one
      // gives another result.
      seed::Add(main(), seed::Operator{.id = 10 + o, .account = acc, .company = 3 + o, .surname = "ROSSI",
          .name = "MARIO", .kind = "DIPENDENTE", .costPerHour = 12.5, .payPerHour = 9});
      for (int t : {110, 120, 950, 951, 952})
        seed::Add(main(), seed::WorkType{.id = t + o, .account = acc, .code = "C", .name = QString("TIPO %1").arg(t),
            .kind = "X", .tractor = "NO", .pricePerHour = 40, .pricePerHa = 80});
      seed::Add(main(), seed::Place{.id = 7 + o, .account = acc, .name = "CASCINA", .shortName = "C"});
      seed::Add(main(), seed::Estate{.id = 12 + o, .account = acc, .code = "P", .name = "PODERE", .company = 3 + o,
          .place = 7 + o});
      seed::Add(main(), seed::Plot{.id = 21 + o, .account = acc, .code = "X", .name = "VIGNA", .company = 3 + o,
          .estate = 12 + o, .place = 7 + o, .area = 1000});
    }
    RegisterWork();
  }
  void TearDown() override {
    // Clears the factory under this name, so that a later test does not find one left over.
    SetModuleFactory("TfrmOreOperatore", nullptr);
    CoreTest::TearDown();
  }
  // The caller owns the window. Mode and group are set before show(), so they are in place when
  // the window first appears.
  std::unique_ptr<TfrmOreOperatore> Open(const QString& mode) {
    auto w = std::make_unique<TfrmOreOperatore>();
    w->fromFORM = mode;
    w->setRaggruppa("L000001");
    w->show();
    return w;
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    // ASSERT_ cannot be used in a function that returns a value, so a missing child is only
    // recorded and null is handed back to the caller.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Pick(QComboBox* cb, int id) {
    // Looks up the id stored with the entry, not its text. An id that is not listed gives -1,
    // which leaves the box with no choice.
    cb->setCurrentIndex(cb->findData(id));
    emit cb->activated(cb->currentIndex());
  }
  static void Tick(plat::CheckListBox* clb, int i) {
    clb->setChecked(i, true);
    emit clb->clickCheck(i);
  }
  // Operator (or contractor), type, farm and the only place: the whole panel.
  void Choose(TfrmOreOperatore* w, int chi, int tipo) {
    Pick(C<QComboBox>(w, "cbOperatore"), chi);
    Pick(C<QComboBox>(w, "cbTipoLavo"), tipo);
    Pick(C<QComboBox>(w, "cbAziendaDove"), 3);
    // The checks stop the helper if the farm does not bring exactly one place, or if ticking that
    // place does not leave exactly one plot checked.
    ASSERT_EQ(C<plat::CheckListBox>(w, "clbLuoghi")->count(), 1);
    Tick(C<plat::CheckListBox>(w, "clbLuoghi"), 0);
    ASSERT_EQ(C<plat::CheckListBox>(w, "clbAppezza")->checkedCount(), 1);
  }
  static void Key(QWidget* target, QChar ch) {
    // The key code is 0 and only the text is filled in, which is what a line edit inserts.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
  }
  static void Type(QLineEdit* e, const QString& keys) {
    // Keys are sent one by one so the field's own handling sees each of them; losing the focus
    // then ends the entry as when a user moves on.
    e->clear();
    for (QChar c : keys) Key(e, c);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(e, &out);
  }
  // The second pair is empty unless given, and those fields are still cleared and left, so old
  // times do not remain.
  void Times(TfrmOreOperatore* w, const char* in, const char* out, const char* in2 = "", const char* out2 = "") {
    Type(C<QLineEdit>(w, "eIN"), in);
    Type(C<QLineEdit>(w, "eOUT"), out);
    Type(C<QLineEdit>(w, "eIN2"), in2);
    Type(C<QLineEdit>(w, "eOUT2"), out2);
  }
  QVariant Value(const QString& sql) { return Scalar(main(), sql); }
  static QString Cell(QTableView* v, int row, int col) { return v->model()->index(row, col).data().toString(); }
  // A press and release of the left button on the cell, as a user clicks.
  static void ClickCell(QTableView* v, int row, int col) {
    // visualRect is in the viewport's coordinates, which is why the events go to the viewport and
    // not to the table.
    const QPoint at = v->visualRect(v->model()->index(row, col)).center();
    // Beside each event type stands the set of buttons still down: the left one during the press,
    // none at the release.
    for (auto [type, held] :
         {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonRelease, Qt::NoButton}}) {
      QMouseEvent e(type, at, v->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(v->viewport(), &e);
    }
  }
};

}  // namespace ore_window_test
