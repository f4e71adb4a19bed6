// The demonstration's app logins (the operator ROSSI and the contractor firm
// AGRISERV): their editors, opened as the program opens them and confirmed
// untouched, tell nothing and leave the operator or firm, its app user and
// its access rows in both databases as they were.
#include "TourFixture.h"

#include <QSqlRecord>

#include "Anagrafiche.h"
#include "Azienda.h"
#include "DbGrid.h"
#include "Operatori.h"
#include "RecordEditor.h"

namespace tour_test {
namespace {

class DemoAppLogins : public Tour {
 protected:
  // Every column of the rows of a statement, read from a connection of its own.
  static QStringList rows(const QString& path, const QString& sql) {
    plat::DbConnection c("demo_app_logins_reader");
    testsupport::ConnectLocal(c, path);
    QSqlQuery q(c.db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    const QSqlRecord rec = q.record();
    QStringList out;
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < rec.count(); ++i)
        v << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
      out << v.join('|');
    }
    q.finish();
    c.Disconnect();
    return out;
  }
};

TEST_F(DemoAppLogins, ConfirmedUntouchedTheyTellNothingAndChangeNothing) {
  const QString mainDb = MDBData->FDConnection.param("Database");
  const QString accountsDb = MDBData->FDConnACCOUNTDB.param("Database");
  struct Case {
    const char* who;
    QString record;  // the operator's or the firm's row
    int user;
    std::function<void()> open;
    std::function<QStringList(QDialog*)> panel;  // user name and password shown
  };
  auto hub = std::make_unique<TfrmAnagrafiche>();
  auto* operators = hub->findChild<plat::DbNavigator*>("DBNavOperatori");
  ASSERT_NE(operators, nullptr);
  const Case cases[] = {
      {"ROSSI", "SELECT * FROM OPERATORI WHERE ACCOUNT = 100 AND ID = 1", 501,
       [&] {
         plat::DbQuery& q = MDBData->Q("SQLOperatori");
         if (!q.Active()) CustomOpenQuery(q);
         ASSERT_TRUE(q.Locate("ID", 1));
         operators->BtnClick(plat::DbNavigator::nbEdit);
       },
       [](QDialog* d) {
         auto* f = qobject_cast<TfrmOperatori*>(d);
         return f ? QStringList{f->eUtenteAPP->text(), f->ePwdAPP->text()} : QStringList();
       }},
      {"AGRISERV", "SELECT * FROM AZIENDA WHERE ACCOUNT = 100 AND ID = 3", 502,
       [] {
         plat::DbQuery& q = MDBData->Q("SQLAziendeTERZISTE");
         if (!q.Active()) CustomOpenQuery(q);
         ASSERT_TRUE(q.Locate("ID", 3));
         OpenModule("TfrmAziendaTerzista", nullptr);
       },
       [](QDialog* d) {
         auto* f = qobject_cast<TfrmAzienda*>(d);
         return f ? QStringList{f->eUtenteAPP->text(), f->ePwdAPP->text()} : QStringList();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const QString user = QString::number(c.user);
    auto snapshot = [&] {
      return rows(mainDb, c.record) + rows(mainDb, "SELECT * FROM UTENTE WHERE ID = " + user) +
             rows(mainDb, "SELECT * FROM PERMESSO WHERE UTENTE = " + user) +
             rows(accountsDb, "SELECT * FROM UTENTE WHERE ID = " + user) +
             rows(accountsDb, "SELECT * FROM PERMESSO WHERE UTENTE = " + user);
    };
    const QStringList before = snapshot();
    ASSERT_EQ(before.size(), 5) << before.join('\n').toStdString();
    msgs.clear();
    QStringList shown;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      shown = c.panel(d);
      d->findChild<QPushButton*>("Button2")->click();
      if (d->isVisible()) d->reject();
    });
    c.open();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0].isEmpty());
    EXPECT_GE(shown[1].size(), 8);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(snapshot().join('\n').toStdString(), before.join('\n').toStdString());
  }
}

}  // namespace
}  // namespace tour_test
