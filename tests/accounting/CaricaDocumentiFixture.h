/*
 * Drives the document editor as a user would and checks what reaches the database. Open shows the
 * editor in a given state, head and article fill it through its own controls, and Doc reads a
 * stored field back. The Pick and Type helpers emit the signals that Qt keeps for user input, so
 * the editor's handlers run.
 */
#pragma once
// The document editor offscreen on the documents' fixture: a fixed day, two
// reasons, a supplier, and helpers that open the editor, fill its head and a
// line, and read a stored document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>

#include "DBReport.h"
#include "ReportPreview.h"
#include "CaricaDocumentiContabili.h"
#include "DbGrid.h"
#include "LockWait.h"
#include "DocumentFixture.h"
#include "ContaToday.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "RegisterAccounting.h"
#include "Seed.h"
#include "Widgets.h"

namespace carica_documenti_test {

class CaricaDocumentiTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    seed::Add(main(), seed::Reason{.id = 900, .account = 100, .name = "ACQUISTO"});
    seed::Add(main(), seed::Reason{.id = 901, .account = 100, .name = "VENDITA MERCI"});
    // Party 2, the default of head, carries payment terms and a 10 percent discount; party 7 below
    // is seeded with neither, so tests can compare both cases.
    Exec("UPDATE ANACLIFOR SET PAGAMENTO = 4, PERC_SCONTO = 10 WHERE ID = 2");
    seed::Add(main(), seed::Party{.id = 7, .account = 100, .code = "F1", .name = "CANTINA VERDI", .kind = "FOR"});
  }
  void TearDown() override {
    FixContaToday({});
    DocumentFixture::TearDown();
  }
  std::unique_ptr<TfrmCaricaDocumentiContabili> Open(const QString& stato, const QString& ndi = {}) {
    auto w = std::make_unique<TfrmCaricaDocumentiContabili>();
    // Properties are set before show, so code that runs on showing can already read them.
    w->setProperty("frmSTATO", stato);
    if (!ndi.isEmpty()) w->setProperty("NDocInterno", ndi);
    w->show();
    return w;
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void PickData(QComboBox* cb, int id) {
    cb->setCurrentIndex(cb->findData(id));
    ASSERT_GE(cb->currentIndex(), 0) << cb->objectName().toStdString() << " " << id;
    // setCurrentIndex does not emit activated, so it is emitted by hand. An unknown id gives index
    // -1 and stops above, though the ASSERT leaves only this helper and the calling test goes on.
    emit cb->activated(cb->currentIndex());
  }
  static void PickText(QComboBox* cb, const QString& text) {
    // findText matches the whole text and its case by default.
    cb->setCurrentIndex(cb->findText(text));
    ASSERT_GE(cb->currentIndex(), 0) << text.toStdString();
    emit cb->activated(cb->currentIndex());
  }
  static void Type(QLineEdit* e, const QString& text) {
    e->setText(text);
    // setText alone never emits editingFinished, which Qt sends on Enter or loss of focus.
    emit e->editingFinished();
  }
  // Visibility is judged relative to w, so the answer holds even if w itself is hidden.
  static bool Shown(QWidget* w, const char* name) { return C<QWidget>(w, name)->isVisibleTo(w); }
  // Type, farm, party: the head of an own invoice.
  void head(QWidget* w, const QString& tipo, int party = 2) {
    PickText(C<QComboBox>(w, "cbTipoDoc"), tipo);
    PickData(C<QComboBox>(w, "cbAzienda"), 1);
    PickData(C<QComboBox>(w, "cbFornitore"), party);
  }
  void article(QWidget* w, int id, const QString& qta) {
    // The article mode is chosen first; click also emits clicked, unlike setChecked.
    C<QRadioButton>(w, "rbArticoli")->click();
    PickData(C<QComboBox>(w, "cbArticolo"), id);
    Type(C<QLineEdit>(w, "eQta"), qta);
  }
  QVariant Doc(const QString& ndi, const QString& field) {
    // A column name cannot be bound, so field is joined into the text while ndi is a parameter. A
    // document has one row per line and no order is given, so ask for fields that are equal on all
    // its lines.
    return Value("SELECT FIRST 1 " + field + " FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?",
                 {ndi});
  }
};

}  // namespace carica_documenti_test
