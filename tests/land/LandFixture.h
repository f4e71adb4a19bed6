#pragma once
// The land registry's fixture: the data module on a copy of the upgraded main
// template, the municipalities database, the program's folders and web host of
// the web fixture, and helpers that write rows of two accounts.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <functional>

#include "CFP.h"
#include "DBVersion.h"
#include "LandQueries.h"
#include "WebFixture.h"

namespace landtest {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

class LandTest : public testsupport::WebTest {
 protected:
  void SetUp() override {
    RegisterLandQueries();
    WebTest::SetUp();
    ConnectLocal(data->FDConnectionCOMUNI, CopyTemplate(dir, "comuni.fdb"));
    UseUpgradedMain();
  }
  void TearDown() override {
    // Every scripted answer was asked for.
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty()) << msgs.dialogAnswers.size() << " answers left";
    EXPECT_TRUE(msgs.files.isEmpty());
    WebTest::TearDown();
  }

  // The main connection on a copy of the upgraded main template.
  void UseUpgradedMain() {
    main().Disconnect();
    ConnectLocal(main(), CopyTemplate(dir, "main-upgraded.fdb", "main_land.fdb"));
    AccountUtente = 100;
  }

  plat::DbConnection& comuni() { return data->FDConnectionCOMUNI; }

  int Count(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }

  // A crop type of an account with the default layout.
  void AddCrop(int id, int account, const QString& nome, const QString& trattamenti = "TRUE",
               const QVariant& common = 1169) {
    Exec(main(),
         "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, HA_SESTO_IMP, TIPO_IMPIANTO, DISTANZA_PIANTE, DISTANZA_FILARI,"
         " N_PIANTE_HA, SUPERFICIE_CAT_VIT_NO, ID_TIPO_COLTURA_COMUNE, TRATTAMENTI)"
         " VALUES (?, ?, ?, 'TRUE', 'RETTANGOLO', 110, 290, 3135, 'COLTIVATA', ?, ?)",
         {id, account, nome, common, trattamenti});
  }
  void AddVariety(int id, int account, int crop, const QString& nome, const QVariant& clone = {},
                  const QVariant& code = {}) {
    Exec(main(),
         "INSERT INTO VARIETA_COLTURA (ID, ACCOUNT, TIPO_COLTURA, NOME_VARIETA, NOME_CLONE, CODICE_NAZIONALE)"
         " VALUES (?, ?, ?, ?, ?, ?)",
         {id, account, crop, nome, clone, code});
  }
  void AddPhase(int account, int crop, int ord, const QString& nome, const QString& da, const QString& a) {
    Exec(main(),
         "INSERT INTO FASI_FENOLOGICHE (ACCOUNT, TIPO_COLTURA, ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE)"
         " VALUES (?, ?, ?, ?, ?, ?)",
         {account, crop, ord, nome, da, a});
  }
  void AddCommonVariety(int id, int crop, const QVariant& code, const QString& nome, const QVariant& clone = {}) {
    Exec(comuni(),
         "INSERT INTO VARIETA_COLTURA (ID, TIPO_COLTURA, CODICE_VARIETA, NOME_VARIETA, NOME_CLONE)"
         " VALUES (?, ?, ?, ?, ?)",
         {id, crop, code, nome, clone});
  }

  // Runs script on the modal dialog that open() shows, once it is shown.
  static void WithModal(const std::function<void(QDialog*)>& script, const std::function<void()>& open) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      ran = true;
      script(d);
      // A script that leaves the dialog open must not hang the test.
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    open();
    EXPECT_TRUE(ran);
  }

  // Texts shown by ShowMessage or asked by MessageDlg, in order.
  QStringList Shown() const { return msgs.texts(); }
};

}  // namespace landtest
