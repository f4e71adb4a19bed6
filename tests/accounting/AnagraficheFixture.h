/*
 * Gives tests of the accounting window two accounts whose records overlap in kind but not in id,
 * so a tab that reads the wrong account shows up. SetUp adds to the base data, then tests write
 * allowances and document lines, open the window on the tabs they need and read grid cells as
 * drawn. The current day is fixed for the test and released in TearDown, so year-dependent results
 * stay the same.
 */
#pragma once
// The fuel allowances, reasons and customers tabs of the accounting window
// offscreen on a copied template with two accounts: the fixture shared by
// their tests.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include "ContaToday.h"
#include "DBReport.h"
#include "DocumentRows.h"
#include "ReportPreview.h"
#include "AccountingFixture.h"
#include "BenzineRows.h"
#include "ContaAnagRules.h"
#include "ContaBenzine.h"
#include "TestData.h"
#include "ContaCausali.h"
#include "ContaCliFor.h"
#include "DbGrid.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "RegisterRegistries.h"
#include "Seed.h"
#include "SeedRows.h"
#include "Widgets.h"

namespace anagrafiche_test {

using plat::DbNavigator;

class AnagraficheTabsTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    for (int acc : {100, 200})
      seed::Add(main(), seed::MainAccount{.id = acc, .code = QString::number(acc), .name = QString::number(acc)});
    // These reasons exist in account 100 only; account 200 keeps just the base reason, 1003.
    for (auto [id, des] : std::initializer_list<std::pair<int, const char*>>{
             {900, "ACQUISTO DA FORNITORE"}, {901, "VENDITA A CLIENTE"}, {902, "ORDINE PRODOTTI"},
             {904, "LAVORAZIONI CONTO TERZI"}})
      seed::Add(main(), seed::Reason{.id = id, .account = 100, .name = des});
    // A second farm for account 100, which now has farms 1 and 5 while account 200 has 1001.
    seed::Add(main(), seed::Company{.id = 5, .account = 100, .code = "AZ5", .name = "PODERE BASSO",
        .shortName = "BASSO", .kind = "PROPRIA", .colour = "clWindowText"});
  }
  void TearDown() override {
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  // A fuel allowance in litres of 2024 (id 0: the database draws it).
  void allowance(int id, int account, int farm, int article, double litres, const QVariant& note = {}) {
    // Farm and article are stored as given, with no account offset: an allowance of account 200
    // needs farm 1001, not 1.
    seed::AddOwned(main(), benzinerows::Tables(), "BENZINE", account, {{"ID", id}, {"AZIENDA", farm},
        {"ARTICOLO", article}, {"UM", "LT"}, {"QTA_ASSEGNATA", litres}, {"ANNO", 2024}, {"NOTE", note}});
  }
  // One document line of an article, a party and an amount with VAT.
  void line(int account, const QString& ndi, const QString& tipo, const QDate& data, QVariant articolo, double qta,
            int cliFor, double importo = 0, int azienda = 1) {
    // Farm and party are given as ids of account 100 and shifted here, so party 2 becomes 1002 for
    // account 200. The article is not shifted.
    const int o = off(account);
    testsupport::AsAccount as(account);
    documentrows::DocumentRow r{.anno = data.year(), .tipoDoc = tipo, .numeroDoc = 1, .numeroDocInterno = ndi,
                           .dataDoc = data, .azienda = azienda + o, .cliFor = cliFor + o, .causale = 3 + o};
    if (!articolo.isNull()) r.articolo = articolo.toInt();
    r.quantitaArt = qta;
    r.importoEImpostaArt = importo;
    r.descrizioneArt = "riga";
    documentrows::Write(r);
  }
  // tabs: the tabs the user then brings forward, in turn.
  std::unique_ptr<TfrmMainContabilita> Open(std::initializer_list<const char*> tabs) {
    auto w = std::make_unique<TfrmMainContabilita>();
    w->show();
    auto* pc = w->findChild<QTabWidget*>("PageControl1");
    // The window is already shown, so each switch runs the page-change handlers in the listed
    // order. Qt signals no change for a tab already in front.
    for (const char* tab : tabs) pc->setCurrentWidget(pc->findChild<QWidget*>(tab));
    return w;
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a missing name
    // fails the test and yields null.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static QString Text(plat::DbGrid* g, int row, const QString& title) { return cell(g, row, title).text(); }
  static QColor Color(plat::DbGrid* g, int row, const QString& title) { return cell(g, row, title).fontColor; }
  static plat::GridCell cell(plat::DbGrid* g, int row, const QString& title) {
    for (int i = 0; i < g->columnCount(); ++i)
      if (g->Columns(i).title() == title) {
        plat::GridCell c = g->cellAt(row, i);
        // The hook runs before the cell is returned, so Text and Color read what it leaves there.
        g->runDrawHook(c);
        return c;
      }
    ADD_FAILURE() << "column " << title.toStdString();
    return {};
  }
  // Rejects the preview the next call opens; counts it.
  void closePreview(int* seen) {
    // Call this before the action that opens the preview: the timer fires once the dialog's own
    // event loop runs, and one call covers one preview. The counter must outlive the timer.
    QTimer::singleShot(0, [seen] {
      auto* d = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget());
      if (!d) return;
      ++*seen;
      d->reject();
    });
  }
  int benzine(int account = 100) {
    return Value("SELECT COUNT(*) FROM BENZINE WHERE ACCOUNT = ?", {account}).toInt();
  }
};

}  // namespace anagrafiche_test
