/*
 * Stores documents of different types in account 100 and one in account 200, builds the
 * instalments of some and marks part of these as paid. The order in SetUp matters: documents
 * first, then their instalments, then the payment dates written onto them. Tests open the window
 * with Open, work its controls through the static helpers, and read results from the widgets, from
 * grid cells or from the database with Doc.
 */
#pragma once
// The accounting window offscreen on a copied template with two accounts:
// the fixture and helpers shared by the window's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "ContaToday.h"
#include "DocumentRows.h"
#include "ReportPreview.h"
#include "AccountingFixture.h"
#include "ContaArticoli.h"
#include "ContaMagazzino.h"
#include "ContaRules.h"
#include "DbGrid.h"
#include "Mail_Form.h"
#include "PaintCheck.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "WorkSeed.h"
#include "Styles.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "Widgets.h"
#include "SeedTreatments.h"

namespace main_contabilita_test {

using plat::DbNavigator;

class ContabilitaTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    addDoc(100, "1001", "FATTURA", 12, {2024, 3, 5}, 1000, 4, 3, true);
    addDoc(100, "1002", "FATTURA FOR", 7, {2024, 3, 10}, 200, 5);
    addDoc(100, "1003", "DDT", 3, {2024, 3, 1}, 50);
    addDoc(100, "1004", "CARICO MAG", 1, {2024, 2, 1}, 10);
    addDoc(100, "1005", "NOTA CREDITO", 2, {2024, 4, 2}, 100, 5);
    addDoc(100, "1006", "PROFORMA", 4, {2024, 5, 2}, 20);
    addDoc(100, "1007", "ORDINE A FOR", 5, {2024, 5, 3}, 30);
    addDoc(100, "1008", "NOTA CREDITO FOR", 6, {2024, 6, 3}, 60);
    addDoc(100, "1009", "SCARICO MAG", 8, {2024, 6, 4}, 5);
    // Shares its internal number with an invoice of account 100 but has another total, 777 against
    // 1000, so a query that forgets the account shows up.
    addDoc(200, "1001", "FATTURA", 12, {2024, 3, 5}, 777, 4);
    for (const char* ndi : {"1001", "1002", "1005"}) ASSERT_TRUE(CaricaScadenziario(ndi));
    // CaricaScadenziario is given only the document number, so the account is switched through the
    // global and then set back.
    AccountUtente = 200;
    ASSERT_TRUE(CaricaScadenziario("1001"));
    AccountUtente = 100;
    // Paid after the pinned today of 15 March 2024, while the next update pays 1002 before it, on
    // 10 March.
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-04-30' WHERE ACCOUNT = 200");
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-03-10' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1002'");
    // Only the first of three instalments is paid, which leaves the invoice partly open.
    Exec("UPDATE SCADENZIARIO SET DATA_PAGAMENTO = '2024-04-30' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"
         " AND NUMERO_RATA = 'Rata 1/3'");
    // What the invoice of work for other firms marked as billed.
    for (int acc : {100, 200}) {
      // 1001 is the internal number of the invoice stored above in each account.
      workseed::Hours(acc, {{"NDOC_INT_TER", 1001}});
      seed::AddDone(main(), acc, {{"NDOC_INT_TER", 1001}});
      seed::Add(main(), seed::Event{.account = acc, .more = {{"NUMERO_DOC_INTERNO", "1001"},
          {"TP_IMPORTATO", "05.03.2024 10:00"}}});
    }
  }
  void TearDown() override {
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  // tabs: the tabs the user then brings forward, in turn.
  std::unique_ptr<TfrmMainContabilita> Open(std::initializer_list<const char*> tabs = {}) {
    // The caller owns the window; as a local of the test it is destroyed before TearDown releases
    // the date.
    auto w = std::make_unique<TfrmMainContabilita>();
    w->show();
    for (const char* tab : tabs) Show(w.get(), tab);
    return w;
  }
  static void Show(QWidget* w, const char* tab) {
    // Both lookups are used unchecked, so the tab's name has to exist in the window.
    w->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w->findChild<QWidget*>(tab));
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Pick(QComboBox* cb, const QString& text) {
    // A text that is not in the list gives -1, which clears the selection and is also what
    // activated carries; no failure is recorded here.
    cb->setCurrentIndex(cb->findText(text));
    emit cb->activated(cb->currentIndex());
  }
  // A left click at a point of a control, as the mouse gives it.
  static void LeftClick(QWidget* w, const QPoint& at) {
    // The point is in the widget's own coordinates and is mapped to the screen for the global
    // position.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static QStringList Items(QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out;
  }
  static QSet<QString> Types(plat::DbQuery& q) {
    // A set tells which types occur, not how often or in what order.
    QSet<QString> out;
    for (int r = 0; r < q.RecordCount(); ++r) out << q.valueAt(r, q.fieldIndex("TIPO_DOC")).toString();
    return out;
  }
  static plat::GridCell Cell(plat::DbGrid* g, int row, const QString& title) {
    for (int i = 0; i < g->columnCount(); ++i)
      if (g->Columns(i).title() == title) {
        plat::GridCell c = g->cellAt(row, i);
        // The hook works on the copied cell, so the caller sees the colours and text as they would
        // be drawn.
        g->runDrawHook(c);
        return c;
      }
    // Reached only when no column has the title; the test fails but goes on with an empty cell.
    ADD_FAILURE() << "column " << title.toStdString();
    return {};
  }
  QVariant Doc(const QString& ndi, const QString& field, int account = 100) {
    // FIRST 1 without an order takes whichever line comes, so ask for columns that are equal on
    // all lines or for a document with one line.
    return Value("SELECT FIRST 1 " + field + " FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ?",
                 {account, ndi});
  }
};

}  // namespace main_contabilita_test
