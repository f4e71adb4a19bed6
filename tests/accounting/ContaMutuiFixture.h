/*
 * Drives the accounting window through its widgets, found by object name, on data seeded for
 * accounts 100 and 200 with today's date pinned. Open must run before the helpers that look up
 * controls, because they all search below w. Mutuo builds on Head, which builds on Pick and Type;
 * Inserisci then queues the dialog answers and presses the insert button. Store skips the panel
 * and writes a schedule through the conta functions, and Rows counts what either way has stored.
 */
#pragma once
// The loans tab and the financial plan offscreen on a copied template with
// two accounts: the fixture and helpers shared by their tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QChartView>

#include "AccountingFixture.h"
#include "ChartLook.h"
#include "ContaMutui.h"
#include "ContaPianoFinanziario.h"
#include "ContaToday.h"
#include "Seed.h"
#include "StatsPageCheck.h"
#include "DbGrid.h"
#include "MainContabilita.h"
#include "MutuiData.h"
#include "Report.h"
#include "Widgets.h"

namespace conta_mutui_test {

class MutuiTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    for (int acc : {100, 200}) {
      // The same base number plus the account's offset names the matching row in either account,
      // so both get a bank (7) and a second farm (8).
      const int o = off(acc);
      seed::Add(main(), seed::MainAccount{.id = acc});
      seed::Add(main(), seed::Party{.id = 7 + o, .account = acc, .code = "B1",
          .name = acc == 100 ? "BANCA DEL COLLE" : "BANCA 200", .kind = "FOR",
          .shortName = acc == 100 ? "BANCA" : "BANCA2"});
      seed::Add(main(), seed::Company{.id = 8 + o, .account = acc, .code = "AZ2",
          .name = acc == 100 ? "TENUTA PIANO" : "PIANO 200", .shortName = acc == 100 ? "PIANO" : "PIANO2",
          .kind = "PROPRIA"});
    }
  }
  void TearDown() override {
    // The window goes first, while the pinned date and what the base fixture set up are still in
    // place.
    w.reset();
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  void Open() {
    // On a second call the new window is built before the old one is destroyed, and m then points
    // into the new one.
    w = std::make_unique<TfrmMainContabilita>();
    w->show();
    m = w->findChild<TContaMutui*>();
    ASSERT_NE(m, nullptr);
  }
  // Brings the plan's tab forward before looking it up; a plan that is not found comes back as
  // null without a failure recorded here.
  TContaPianoFinanziario* Plan() {
    C<QTabWidget>("PageControl1")->setCurrentWidget(C<QWidget>("TabSheet2"));
    return w->findChild<TContaPianoFinanziario*>();
  }
  // The refresh as a person finds it: the one button captioned "AGGIORNA" on its page.
  static QToolButton* Aggiorna(QWidget* page) {
    QList<QToolButton*> found;
    for (QToolButton* b : page->findChildren<QToolButton*>())
      if (b->text() == "AGGIORNA") found << b;
    EXPECT_EQ(found.size(), 1);
    // value(0) yields null on an empty list, so a missing button fails the count above without an
    // out-of-range access.
    return found.value(0);
  }
  template <class T>
  T* C(const char* name) {
    T* c = w->findChild<T*>(name);
    // The failure is not fatal: the caller goes on with a null pointer.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Pick(const char* name, const QString& text) {
    auto* cb = C<QComboBox>(name);
    const int i = cb->findText(text);
    // findText gives -1 for an absent text. The fatal assertion leaves only this helper, not the
    // test that called it.
    ASSERT_GE(i, 0) << name << " " << text.toStdString();
    cb->setCurrentIndex(i);
    // Qt emits activated only for a user's choice, so setting the index in code needs the signal
    // sent by hand.
    emit cb->activated(i);
  }
  void Type(const char* name, const QString& text) {
    auto* e = C<QLineEdit>(name);
    e->setText(text);
    // setText does not emit editingFinished, so handlers tied to leaving the field would not run
    // without this.
    emit e->editingFinished();
  }
  // The head of a schedule: farm, description, kind, counterparty.
  void Head(const QString& tipo, const QString& descr, const QString& azienda = "COLLE") {
    C<QPushButton>("btNuovoML")->click();
    Pick("cbAziendaML", azienda);
    Type("eDescML", descr);
    Pick("cbTipoML", tipo);
    Pick("cbCliForML", "BANCA DEL COLLE");
  }
  void Mutuo(const QString& descr = "Mutuo trattore", const QString& tasso = "6") {
    Head("MUTUO", descr);
    Type("eImportoTotML", "10000");
    Type("ePercIntML", tasso);
    // 31 January is a day the next month lacks: February 2024 ends on the 29th.
    C<plat::DatePicker>("dtpDataInizioML")->setDate(QDate(2024, 1, 31));
    Type("eDurataAnniML", "1");
    Pick("cbPeriodicitaML", "Mensile");
  }
  void Inserisci(QList<int> answers = {plat::mbYes}) {
    // Set before the click, because click() runs the button's handler before it returns.
    msgs.dialogAnswers = answers;
    C<QPushButton>("btInserisciML")->click();
  }
  int Rows(const QString& where = "1 = 1", int account = 100) {
    // The condition is pasted after AND, so one containing OR needs its own brackets, or it would
    // count rows of other accounts.
    return Value("SELECT COUNT(*) FROM PIANO_FINANZIARIO WHERE ACCOUNT = ? AND " + where, {account}).toInt();
  }
  QString LastMessage() {
    // Walks back from the newest entry and skips other kinds, so a dialog logged later does not
    // hide the message; with none logged the result is empty.
    for (int i = int(msgs.log.size()) - 1; i >= 0; --i)
      if (msgs.log[i].kind == "message") return msgs.log[i].text;
    return {};
  }
  QString LastDialog() {
    for (int i = int(msgs.log.size()) - 1; i >= 0; --i)
      if (msgs.log[i].kind == "dialog") return msgs.log[i].text;
    return {};
  }
  // A stored schedule of the account, written as the panel writes it.
  QString Store(int account, const QString& tipo, const QString& descr, int n, const QDate& start, double rata,
                int azienda = 1, const QString& cd = "DEBITO") {
    const int acc = AccountUtente;
    // The conta calls below take no account argument, so the global is switched for their duration
    // and put back before returning.
    AccountUtente = account;
    conta::InputML in;
    in.tipo = tipo;
    in.creditoDebito = cd;
    in.rata = QString::number(rata);
    // An instalment of 250 with n = 4 gives a total of 1000. QString::number keeps six significant
    // digits here, so 12345.67 would be passed on as 12345.7.
    in.totale = QString::number(rata * n);
    in.nRate = QString::number(n);
    in.anni = "1";
    in.rateAnno = "12";
    in.inizio = start;
    // The single-amount fields are filled next to the instalment fields, so one helper serves
    // different values of tipo.
    in.importoUnico = QString::number(rata);
    in.dataUnica = start;
    conta::TestaML t;
    // With the default 1 this is the base farm; 8 names the second farm seeded in SetUp.
    t.azienda = azienda + off(account);
    t.cliFor = 7 + off(account);
    t.descrizione = descr;
    t.tipoInserimento = tipo;
    const QString ndi = QString::number(getUniqueID());
    conta::ScriviPianoML(ndi, t, conta::CalcolaPianoML(in));
    AccountUtente = acc;
    return ndi;
  }
  QString Print(const QString& tpl, const QString& pipeline, plat::DbQuery& q) {
    plat::Report rep;
    EXPECT_TRUE(rep.LoadTemplate("Reports\\" + tpl)) << rep.LastError().toStdString();
    // The report gets the address of the caller's query, which has to stay alive until the PDF is
    // written.
    rep.SetPipeline(pipeline, &q);
    const QString pdf = dir.filePath(tpl + ".pdf");
    EXPECT_TRUE(rep.PrintToPdf(pdf)) << rep.LastError().toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    // simplified() folds runs of blanks and line breaks into one space, so expected texts do not
    // depend on the column spacing of -layout.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
  }
  // A left click on a row of a grid, as the mouse gives it.
  static void ClickRow(QAbstractItemView* v, int row) {
    int col = 0;
    auto* t = qobject_cast<QTableView*>(v);
    while (t && t->isColumnHidden(col)) ++col;
    // A hidden column has no area to click, hence the first visible one; a view that is not a
    // table uses column 0. The rectangle is in viewport coordinates, which is why the events go to
    // the viewport.
    const QPoint at = v->visualRect(v->model()->index(row, col)).center();
    const QPoint global = v->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &release);
  }
  std::unique_ptr<TfrmMainContabilita> w;
  // Belongs to the window's widget tree and dies with w.
  TContaMutui* m = nullptr;
};

}  // namespace conta_mutui_test
