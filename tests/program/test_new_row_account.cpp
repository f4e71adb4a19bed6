// A new row gets the session's account from the data layer, not from its
// editor: on the demonstration season, with the rows of every edited table
// also held by account 200, a person presses new in a list, the editor shows a
// row that already holds the account (its check of what is missing never asks
// for it), the person fills it in and saves, and a second connection reads
// the row with account 100 and account 200's rows as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "Alert.h"
#include "Appezzamento.h"
#include "Attrezzatura.h"
#include "Avversita.h"
#include "Azienda.h"
#include "CFP.h"
#include "CliFor.h"
#include "Coltura.h"
#include "DBData.h"
#include "DBReport.h"
#include "Disciplinare.h"
#include "DisciplinareVAR.h"
#include "Fertilizzanti.h"
#include "Hardware.h"
#include "Hardware2.h"
#include "Luogo.h"
#include "Messages.h"
#include "Operatori.h"
#include "Podere.h"
#include "Schema.h"
#include "Storage.h"
#include "Subsystems.h"
#include "TestData.h"
#include "TipoColtura.h"
#include "TipoLavo.h"

namespace {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;

// Keys typed one by one over what the edit held.
void Type(QWidget* form, const char* name, const QString& text) {
  auto* e = form->findChild<QLineEdit*>(name);
  ASSERT_NE(e, nullptr) << name;
  e->setFocus();
  e->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(e, &press);
  }
  emit e->editingFinished();
}

// The first entry of a list, picked as a person picks it.
void PickFirst(QWidget* form, const char* name) {
  auto* cb = form->findChild<QComboBox*>(name);
  ASSERT_NE(cb, nullptr) << name;
  ASSERT_GT(cb->count(), 0) << name;
  const int at = cb->itemText(0).trimmed().isEmpty() && cb->count() > 1 ? 1 : 0;
  cb->setCurrentIndex(at);
  emit cb->activated(at);
}

// The rows as another connection reads them, without their long texts and pictures.
QStringList RowsOf(plat::DbConnection& c, const QString& table, const QString& where) {
  QSqlQuery cols(c.db());
  cols.prepare("SELECT TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$FIELDS x"
               " ON x.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE WHERE f.RDB$RELATION_NAME = ? AND x.RDB$FIELD_TYPE <> 261"
               " ORDER BY f.RDB$FIELD_POSITION");
  cols.addBindValue(table);
  EXPECT_TRUE(cols.exec());
  QStringList names;
  while (cols.next()) names << '"' + cols.value(0).toString() + '"';
  QSqlQuery q(c.db());
  EXPECT_TRUE(q.exec("SELECT " + names.join(", ") + " FROM " + table + " WHERE " + where + " ORDER BY ID"))
      << q.lastError().text().toStdString();
  QStringList out;
  while (q.next()) {
    QStringList v;
    for (int i = 0; i < names.size(); ++i) v << names[i] + "=" + q.value(i).toString();
    out << v.join('|');
  }
  return out;
}

int CountOf(plat::DbConnection& c, const QString& table, const QString& where) {
  QSqlQuery q(c.db());
  EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM " + table + " WHERE " + where) && q.next());
  return q.value(0).toInt();
}

// Every row of account 100 in table again as account 200, under new identifiers.
void CopyToAccount200(plat::DbConnection& c, const QString& table) {
  QSqlQuery cols(c.db());
  cols.prepare("SELECT TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$FIELDS x"
               " ON x.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE WHERE f.RDB$RELATION_NAME = ?"
               " AND x.RDB$COMPUTED_BLR IS NULL ORDER BY f.RDB$FIELD_POSITION");
  cols.addBindValue(table);
  ASSERT_TRUE(cols.exec());
  QStringList into, from;
  while (cols.next()) {
    const QString col = cols.value(0).toString();
    into << '"' + col + '"';
    from << (col == "ACCOUNT" ? "200" : col == "ID" ? "ID + 1000000" : '"' + col + '"');
  }
  QSqlQuery ins(c.db());
  ASSERT_TRUE(ins.exec("INSERT INTO " + table + " (" + into.join(", ") + ") SELECT " + from.join(", ") + " FROM " +
                       table + " WHERE ACCOUNT = 100"))
      << table.toStdString() << ": " << ins.lastError().text().toStdString();
}

class NewRowAccount : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSubsystems();
    demo = new QTemporaryDir;
    const QString data = demo->filePath("data");
    QDir().mkpath(data);
    CopyTemplate(*demo, "comuni.fdb", "data/COMUNI.FDB");
    db::MakeDemo(data, demo->filePath("config/solvarta.ini"));
  }
  static void TearDownTestSuite() {
    delete demo;
    demo = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    plat::SetMessages(&msgs);
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    const QString mainPath = dir.filePath("main.fdb");
    ASSERT_TRUE(QFile::copy(demo->filePath("data/db_clienti/100/100-main.fdb"), mainPath));
    QFile::setPermissions(mainPath, QFileDevice::Permissions(0x6666));
    data = std::make_unique<TMDBData>();
    MDBData = data.get();
    reports = std::make_unique<TMDBReport>(data.get());
    MDBReport = reports.get();
    ConnectLocal(data->FDConnection, mainPath);
    ConnectLocal(data->FDConnectionCOMUNI, demo->filePath("data/COMUNI.FDB"));
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    AccountUtente = 100;
    SetProgramFolder(dir.filePath("Programma"));
    ConnectLocal(other, mainPath);
    // Account 200 as a copy of the season's own account row, unless the demonstration holds it.
    QSqlQuery have(other.db());
    ASSERT_TRUE(have.exec("SELECT COUNT(*) FROM ACCOUNT WHERE ID = 200") && have.next());
    if (have.value(0).toInt() > 0) return;
    QSqlQuery acc(other.db());
    ASSERT_TRUE(acc.exec("SELECT * FROM ACCOUNT WHERE ID = 100") && acc.next());
    QStringList cols, from;
    for (int i = 0; i < acc.record().count(); ++i) {
      cols << '"' + acc.record().fieldName(i) + '"';
      from << (acc.record().fieldName(i) == "ID" ? "200" : cols.last());
    }
    QSqlQuery copy(other.db());
    ASSERT_TRUE(copy.exec("INSERT INTO ACCOUNT (" + cols.join(", ") + ") SELECT " + from.join(", ") +
                          " FROM ACCOUNT WHERE ID = 100"))
        << copy.lastError().text().toStdString();
  }
  void TearDown() override {
    other.Disconnect();
    cfp.reset();
    MCFP = nullptr;
    reports.reset();
    MDBReport = nullptr;
    data.reset();
    MDBData = nullptr;
    AccountUtente = 0;
    plat::SetMessages(nullptr);
  }

  static inline QTemporaryDir* demo = nullptr;
  QTemporaryDir dir;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMDBReport> reports;
  std::unique_ptr<TMCFP> cfp;
  plat::ScriptedMessages msgs;
  plat::DbConnection other{"new_row_account_other"};
};

struct EditorCase {
  const char* name;
  const char* dataSet;  // the list's data set, where its new button makes the row
  const char* table;
  const char* ok;       // the editor's confirm button
  std::function<QDialog*()> make;
  // What the person fills in for the row to be complete; none: the row is
  // only checked unsaved.
  std::function<void(QDialog*)> fill;
};

std::vector<EditorCase> Editors() {
  return {
      {"alert", "SQLAlert", "ALERT", "btConferma", [] { return new TfrmAlert; }, {}},
      {"yield variation", "SQLDisciplinaVAR", "DISCIPLINARE_VAR", "btConferma",
       [] { return new TfrmDisciplinareVAR; }, {}},
      {"yield rules", "SQLDisciplinare", "DISCIPLINARE", "btConferma", [] { return new TfrmDisciplinare; }, {}},
      {"equipment", "SQLAttrezzature", "ATTREZZATURE", "Button2", [] { return new TfrmAttrezzatura; }, {}},
      {"operator", "SQLOperatori", "OPERATORI", "Button2", [] { return new TfrmOperatori; }, {}},
      {"customer", "SQLCliFor", "ANACLIFOR", "btConferma", [] { return new TfrmCliFor; }, {}},
      {"device", "SQLHardware", "HARDWARE", "btConferma", [] { return new TfrmHardware; }, {}},
      {"station", "SQLHardware", "HARDWARE", "btConferma", [] { return new TfrmHardware2; }, {}},
      {"work type", "SQLTipoLavo", "TIPOLAVO", "btConferma", [] { return new TfrmTipoLavo; },
       [](QDialog* f) {
         auto* w = static_cast<TfrmTipoLavo*>(f);
         Type(f, "eDescrizione", "SFALCIO A MANO");
         w->cbTipoLavo->setCurrentIndex(w->cbTipoLavo->findText("MANUALE"));
         emit w->cbTipoLavo->activated(w->cbTipoLavo->currentIndex());
         for (int i = 0; i < 4; ++i) w->SpinVelo->clickUp();
       }},
      {"fertiliser", "SQLFertilizzanti", "FERTILIZZANTI", "btConferma", [] { return new TfrmFertilizzanti; }, {}},
      {"pest", "SQLAvversitaANA", "AVVERSITA", "btConferma", [] { return new TfrmAvversita; },
       [](QDialog* f) {
         PickFirst(f, "cbTipoColtura");
         Type(f, "eAvversita", "OIDIO TARDIVO");
       }},
      {"estate", "SQLPodere", "PODERE", "Button2", [] { return new TfrmPodere; }, {}},
      {"variety", "SQLVarietaColt", "VARIETA_COLTURA", "Button2", [] { return new TfrmColtura; }, {}},
      {"crop type", "SQLTipoColtura", "TIPO_COLTURA", "Button2", [] { return new TfrmTipoColtura; }, {}},
      {"place", "SQLLuogo", "LUOGO", "Button2", [] { return new TfrmLuogo; }, {}},
      {"company", "SQLAzienda", "AZIENDA", "Button2",
       [] { return new TfrmAzienda(nullptr, &MDBData->Q("SQLAzienda"), "PROPRIA"); }, {}},
      {"plot", "SQLAppezzamento", "APPEZZAMENTO", "Button2", [] { return new TfrmAppezzamento; }, {}},
  };
}

TEST_F(NewRowAccount, AnEditorsNewRowHoldsTheSessionsAccountAndIsSavedWithIt) {
  for (const EditorCase& e : Editors()) {
    SCOPED_TRACE(e.name);
    if (CountOf(other, e.table, "ACCOUNT = 200") == 0) CopyToAccount200(other, e.table);
    const QStringList theirs = RowsOf(other, e.table, "ACCOUNT <> 100");
    const int ours = CountOf(other, e.table, "ACCOUNT = 100");
    plat::DbQuery& q = data->Q(e.dataSet);
    q.Close();
    CustomOpenQuery(q);
    q.Insert();
    std::unique_ptr<QDialog> f(e.make());
    f->show();
    EXPECT_EQ(q.FieldByName("ACCOUNT").asString().toStdString(), "100");

    // OK on the row as it came: whatever is missing, the account is not.
    auto* ok = f->findChild<QPushButton*>(e.ok);
    ASSERT_NE(ok, nullptr);
    msgs.clear();
    msgs.dialogAnswers = {plat::mbOK};
    ok->click();
    const QString shown = msgs.texts().join('\n');
    EXPECT_TRUE(f->isVisible()) << shown.toStdString();
    EXPECT_TRUE(shown.contains("mancanti")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("- Account")) << shown.toStdString();

    if (e.fill) {
      e.fill(f.get());
      msgs.clear();
      ok->click();
      EXPECT_FALSE(f->isVisible()) << msgs.texts().join('\n').toStdString();
      q.Refresh();  // as the opener does
      EXPECT_EQ(CountOf(other, e.table, "ACCOUNT = 100"), ours + 1);
    } else {
      f->reject();
      if (q.modified()) q.Cancel();
      EXPECT_EQ(CountOf(other, e.table, "ACCOUNT = 100"), ours);
    }
    EXPECT_EQ(RowsOf(other, e.table, "ACCOUNT <> 100"), theirs);
    f.reset();
    q.Close();
  }
}

// Every shared data set that can post, on a table of the main database with
// the account: its new row starts with the session's; elsewhere nothing is
// filled in.
TEST_F(NewRowAccount, EveryDeclaredDataSetStartsItsNewRowsWithTheSessionsAccount) {
  QStringList wrong;
  int checked = 0;
  for (const QString& name : data->queryNames()) {
    const QueryDecl* d = data->declOf(name);
    if (d->updateTable.isEmpty() || d->conn != DbConn::Main) continue;
    plat::DbQuery& q = data->Q(name);
    q.Close();
    CustomOpenQuery(q);
    if (q.fieldIndex("ACCOUNT") < 0) continue;
    const bool holds = data->FDConnection.tableColumns(d->updateTable.toUpper()).contains("ACCOUNT");
    q.Insert();
    const QVariant got = q.FieldByName("ACCOUNT").value();
    q.Cancel();
    q.Close();
    ++checked;
    if (got != (holds ? QVariant(100) : QVariant())) wrong << name + ": " + got.toString();
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(wrong.join(", ").toStdString(), "");
}

}  // namespace
