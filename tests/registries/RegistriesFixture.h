#pragma once
// The registries' fixture: the data module on a copy of the upgraded main
// template, the municipalities database, the
// program's folder in the test's folder, and helpers for rows of two accounts
// and for windows shown modally.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "Anagrafiche.h"
#include "CFP.h"
#include "DbGrid.h"
#include "RegisterLand.h"
#include "RegistriesQueries.h"
#include "TreatmentQueries.h"
#include "Storage.h"
#include "TestSupport.h"
#include "Seed.h"

namespace regtest {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

// One list of the registry hub: its grid and navigator, the list read afresh.
struct HubList {
  HubList(const char* gridName, const char* navName) : hub(std::make_unique<TfrmAnagrafiche>()) {
    grid = hub->findChild<plat::DbGrid*>(gridName);
    navigator = hub->findChild<plat::DbNavigator*>(navName);
    plat::DbQuery* q = grid->dataSource();
    q->Close();
    CustomOpenQuery(*q);
  }
  std::unique_ptr<TfrmAnagrafiche> hub;
  plat::DbGrid* grid = nullptr;
  plat::DbNavigator* navigator = nullptr;
};

class RegistriesTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    RegisterRegistriesQueries();
    // The hub lists companies, places, crops and adversities too.
    RegisterLand();
    RegisterTreatments();
    CoreTest::SetUp();
    SetProgramFolder(dir.filePath("Programma"));
    ConnectLocal(data->FDConnectionCOMUNI, CopyTemplate(dir, "comuni.fdb"));
  }
  // The schema as the program has it after start-up (NAZIONE of ANACLIFOR ...).
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void TearDown() override {
    other_.reset();
    SetProgramFolder({});
    CoreTest::TearDown();
  }

  // Another user's connection to the same main database: it reads what was
  // committed.
  plat::DbConnection& other() {
    if (!other_) {
      other_ = std::make_unique<plat::DbConnection>("registries_other_user");
      ConnectLocal(*other_, main().param("Database"));
    }
    return *other_;
  }
  // Every row of a statement, one text per row, read from the other connection.
  QStringList Committed(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(other().db());
    q.prepare(sql);
    for (const QVariant& v : values) q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    const QSqlRecord rec = q.record();
    QStringList rows;
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < rec.count(); ++i)
        v << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
      rows << v.join('|');
    }
    return rows;
  }

  int Count(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
  // Two own companies of account 100 and one of account 200 with the first one's code.
  void AddCompanies(const QVariantMap& firstMore = {}) {
    seed::Add(main(), seed::Company{.id = 1, .account = 100, .code = "AZ0001", .name = "PRIMA", .shortName = "PRIMA",
        .kind = "PROPRIA", .more = firstMore});
    seed::Add(main(), seed::Company{.id = 2, .account = 100, .code = "AZ0002", .name = "SECONDA",
        .shortName = "SECONDA", .kind = "PROPRIA"});
    seed::Add(main(), seed::Company{.id = 51, .account = 200, .code = "AZ0001", .name = "ALTRA", .shortName = "ALTRA",
        .kind = "PROPRIA"});
  }

  // The database refuses every delete from table, as it does when another user
  // holds the row.
  void RefuseDeletes(const QString& table) {
    Exec(main(), "CREATE EXCEPTION E_RIFIUTO 'cancellazione rifiutata'");
    Exec(main(), "CREATE TRIGGER T_RIFIUTO FOR " + table + " BEFORE DELETE AS BEGIN EXCEPTION E_RIFIUTO; END");
  }
  // Presses the delete button of the editor's documents and answers yes.
  void DeleteDocumentRefused(QWidget* editor) {
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    QToolButton* del = editor->findChild<plat::DbNavigator*>("DBNavDoc")->button(plat::DbNavigator::nbDelete);
    ASSERT_TRUE(del->isEnabled());
    del->click();
    ASSERT_FALSE(msgs.texts().isEmpty());
    EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains("cancellazione rifiutata")) << msgs.last().toStdString();
    EXPECT_TRUE(editor->isVisible());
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
      if (d->isVisible()) d->QDialog::done(QDialog::Rejected);
    });
    open();
    EXPECT_TRUE(ran);
  }

  // As the user does it: keys typed one by one, a choice from a list, a paste.
  static void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(e, &press);
    }
  }
  static void Paste(QLineEdit* e, const QString& text) {
    QApplication::clipboard()->setText(text);
    e->selectAll();
    e->paste();
  }
  static void Leave(QLineEdit* e) { emit e->editingFinished(); }
  // A left click at a point of a control, as the mouse gives it.
  static void LeftClick(QWidget* w, const QPoint& at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  static void Choose(QComboBox* cb, const QString& item) {
    const int i = cb->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }

  QStringList Shown() const { return msgs.texts(); }

 private:
  std::unique_ptr<plat::DbConnection> other_;
};

}  // namespace regtest
