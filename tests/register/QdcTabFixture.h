/*
 * Seeds two accounts with parallel data and a few treatment rows dated around today, then helps
 * tests drive the register window. SetUp makes account 100 current and writes its companies,
 * crops, land and goods beside those of account 200, then adds the treatments through addRow.
 * Tests open the tab with openRegister, pick filters with choose and read the outcome from the
 * query that det returns. Rows of account 200 must stay out of what account 100 sees.
 */
#pragma once
// The register tab and the models tab on a database of two accounts: the
// fixture shared by their tests.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QMenu>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "RegisterWindowQueries.h"
#include "ChartLook.h"
#include "CFP.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Report.h"
#include "RegisterRegister.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace qdc_tab_test {

using testsupport::Exec;
using testsupport::Scalar;

class QdcTabTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    CoreTest::SetUp();
    AccountUtente = 100;
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A" + QString::number(acc),
          .name = "AZ " + QString::number(acc), .shortName = "AZ" + QString::number(acc), .colour = "clRed"});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE " + QString::number(acc),
          .treatments = "TRUE"});
      // One number serves as place, estate and plot id: 12 and 112 for account 100, 62 and 162 for
      // account 200. Both 12 and 112 contain "12", so a match on bare digits would confuse them,
      // while "0012" and "0112" stay distinct.
      for (int l : {12, 112}) {
        seed::Add(main(), seed::Place{.id = l + o, .account = acc, .name = "LUOGO " + QString::number(l + o),
            .shortName = "L" + QString::number(l + o)});
        seed::Add(main(), seed::Estate{.id = l + o, .account = acc, .code = "P", .name = "P", .company = 1 + o,
            .place = l + o});
        // The area uses l without the shift, so both accounts have plots of 1200 and 11200.
        seed::Add(main(), seed::Plot{.id = l + o, .account = acc, .code = "X", .name = "AP", .company = 1 + o,
            .estate = l + o, .place = l + o, .cropType = 3 + o, .area = l * 100.0});
      }
      seed::Add(main(), seed::Product{.id = 5 + o, .account = acc, .code = "1", .name = "ZOLFO " + QString::number(acc),
          .registration = 1});
      seed::Add(main(), seed::Fertiliser{.id = 12 + o, .account = acc, .name = "UREA " + QString::number(acc)});
    }
    // Runs across both loops, giving ids 1 to 4: the first adversity for accounts 100 and 200,
    // then the second for each.
    int fc = 1;
    for (const char* avv : {"PERONOSPORA", "MAL DELL'ESCA"})
      for (int acc : {100, 200})
        seed::Add(main(), seed::ProductRule{.id = fc++, .account = acc, .more = {{"AVVERSITA", avv}}});
    // Read once, so that the rows and altro agree even if midnight passes during the set-up.
    const QDate d = QDate::currentDate();
    // The window opens on this year up to tomorrow: on 1 January the other day is tomorrow.
    altro = d.dayOfYear() > 1 ? d.addDays(-1) : d.addDays(1);
    // account 100: three rows in two groups; account 200: one row.
    addRow(100, d, 5, {}, "0012", "TR;A;0001", "PERONOSPORA");
    // Same day and group as the row before, with a fertiliser in place of a product; at a cost of
    // 10 a row, group A totals 20 and group B 10.
    addRow(100, d, {}, 12, "0112", "TR;A;0001", "FERTILIZZANTE");
    addRow(100, altro, 5, {}, "0012,0112", "TR;B;0001", "MAL DELL'ESCA");
    addRow(200, d, 55, {}, "0012", "TR;C;0001", "PERONOSPORA");
  }
  // Shifts only the company and crop by account; the caller passes goods ids already shifted, such
  // as 55 for account 200.
  void addRow(int acc, const QDate& d, const QVariant& fito, const QVariant& ferti, const QString& luoghi,
              const QString& gruppo, const QString& avv) {
    const int o = acc == 100 ? 0 : 50;
    // The product name is the row's own text, "ZOLFO LIQUIDO EXTRA", unlike the catalogue's "ZOLFO
    // 100", so a test can tell which of the two is shown. A null fito gives "UREA".
    seed::AddDone(main(), acc, {{"DATA", d}, {"DATA_QDC", d}, {"AZIENDA_ID", 1 + o}, {"TIPO_COLTURA", 3 + o},
        {"FITOFARMACO", fito}, {"FERTILIZZANTE", ferti}, {"LUOGHI_IDS", luoghi}, {"TP_T_RAGGRUPPAMENTO", gruppo},
        {"AVVERSITA", avv}, {"NOME_PRODOTTO", fito.isNull() ? "UREA" : "ZOLFO LIQUIDO EXTRA"}, {"SUPERFICIE", 100},
        {"COSTO_TOTALE", 10}, {"QTA_HA", 2}, {"PERC_FITO_EROGATA", 0}, {"NOME_OPERATORE", "MARIO"},
        {"OPERATORI_IDS", "0007"}});
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Opens the window on the register tab.
  void openRegister(TfrmMainQDC& w) {
    w.show();
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsTrattamenti"));
  }
  // Returned by reference, so moving its cursor in a test moves it for other users of the same
  // query.
  plat::DbQuery& det() { return data->Q("SQLTrattamenti"); }
  QDate altro;  // the day of group B
  void choose(QComboBox* cb, const QString& start) {
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).startsWith(start)) {
        cb->setCurrentIndex(i);
        // Qt sends activated only for a person's choice, not for setCurrentIndex, so it is emitted
        // here for slots that listen to it. The first item with the given start wins.
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << start.toStdString();
  }
};

}  // namespace qdc_tab_test
