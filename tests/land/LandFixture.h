#pragma once
// The land registry's fixture: the data module on a copy of the upgraded main
// template, the municipalities database, the program's folders and web host of
// the web fixture, and helpers that write rows of two accounts.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <memory>

#include "CFP.h"
#include "DBVersion.h"
#include "LandQueries.h"
#include "Seed.h"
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
    other_.reset();
    WebTest::TearDown();
  }

  // The main connection on a copy of the upgraded main template.
  void UseUpgradedMain() {
    main().Disconnect();
    ConnectLocal(main(), CopyTemplate(dir, "main-upgraded.fdb", "main_land.fdb"));
    AccountUtente = 100;
  }

  plat::DbConnection& comuni() { return data->FDConnectionCOMUNI; }

  // Another user's connection to the same main database: what it reads is
  // what was committed, what it writes is committed at once.
  plat::DbConnection& other() {
    if (!other_) {
      other_ = std::make_unique<plat::DbConnection>("land_other_user");
      ConnectLocal(*other_, main().param("Database"));
    }
    return *other_;
  }
  // Every committed row of a table, one text per row, by account and ID.
  QStringList Committed(const QString& table) {
    QSqlQuery q(other().db());
    EXPECT_TRUE(q.exec("SELECT * FROM " + table + " ORDER BY ACCOUNT, ID"));
    QStringList rows;
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < rec.count(); ++i) v << rec.fieldName(i) + "=" + q.value(i).toString();
      rows << v.join('|');
    }
    return rows;
  }
  // The rows of after that are not in before.
  static QStringList Changed(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (const QString& r : after)
      if (!before.contains(r)) out << r;
    return out;
  }

  int Count(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }

  // A crop type of an account with the default layout.
  void AddCrop(int id, int account, const QString& nome, const QString& trattamenti = "TRUE",
               const QVariant& common = 1169) {
    seed::Add(main(), seed::CropType{.id = id, .account = account, .name = nome, .treatments = trattamenti,
                                     .common = common,
                                     .more = {{"HA_SESTO_IMP", "TRUE"}, {"TIPO_IMPIANTO", "RETTANGOLO"},
                                              {"DISTANZA_PIANTE", 110}, {"DISTANZA_FILARI", 290},
                                              {"N_PIANTE_HA", 3135}, {"SUPERFICIE_CAT_VIT_NO", "COLTIVATA"}}});
  }
  void AddVariety(int id, int account, int crop, const QString& nome, const QVariant& clone = {},
                  const QVariant& code = {}) {
    seed::Add(main(), seed::Variety{.id = id, .account = account, .name = nome, .cropType = crop,
                                    .more = {{"NOME_CLONE", clone}, {"CODICE_NAZIONALE", code}}});
  }
  void AddPhase(int account, int crop, int ord, const QString& nome, const QString& da, const QString& a) {
    seed::Add(main(), seed::Phase{.account = account, .cropType = crop, .order = ord, .name = nome, .from = da, .to = a});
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

 private:
  std::unique_ptr<plat::DbConnection> other_;
};

}  // namespace landtest
