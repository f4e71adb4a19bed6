#pragma once
// The field work window's and the planning window's tests: the work fixture
// of accounts 100 and 200, a fixed today, the prints' templates at hand.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QString>
#include <QVariant>

#include "LavoData.h"
#include "LavoFixture.h"
#include "OperativitaToday.h"
#include "RegistriesQueries.h"
#include "TestSupport.h"

namespace lavo_window_test {

using testsupport::Scalar;

inline void Choose(QComboBox* cb, const QString& text) {
  const int i = cb->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

class LavoWindowTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // The shared work-type query the editor works on.
    RegisterRegistriesQueries();
    CoreTest::SetUp();
    InsertLavoFixture(main());
    FixOperativitaToday(QDate(2026, 6, 20));
    // The prints read their templates from Reports/.
    cwd_ = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  }
  void TearDown() override {
    QDir::setCurrent(cwd_);
    FixOperativitaToday(QDate());
    CoreTest::TearDown();
  }
  QVariant Value(const QString& sql) { return Scalar(main(), sql); }
  QString cwd_;
  static lavo::PlanWork Plan(const QString& code, QDate from, QDate to, int op = 3) {
    lavo::PlanWork w;
    w.code = code;
    w.aziendaChe = w.aziendaDove = 1;
    w.tipoColtura = 3;
    w.tipoLavo = 110;
    w.operatore = op;
    w.from = from;
    w.to = to;
    w.poderi = {12};
    w.tuttiApz = "PARZIALE-1-2";
    w.nomePoderi = "NORD";
    return w;
  }
};

}  // namespace lavo_window_test
