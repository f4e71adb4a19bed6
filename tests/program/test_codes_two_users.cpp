// Two people creating records at the same moment on the demonstration
// installation: every kind of code the program declares, taken by another
// user's program (its own connection, its work still open) and by this one at
// once, gives two codes, the second one right after the first. Then the new
// work type of two users of one office, through the work type editor. With
// the databases embedded and on a Firebird server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

#include "AccountSql.h"
#include "Anagrafiche.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Codes.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbGrid.h"
#include "Messages.h"
#include "OtherUser.h"
#include "RecordEditor.h"
#include "Schema.h"
#include "Storage.h"
#include "Subsystems.h"
#include "TestData.h"
#include "TipoLavo.h"
#include "Widgets.h"

namespace {

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::OtherUser;

// A column as the catalogue gives it: what a new row must fill.
struct Column {
  QString name;
  int type = 0;
  bool required = false;
};

QList<Column> ColumnsOf(plat::DbConnection& c, const QString& table) {
  QSqlQuery q(c.db());
  q.prepare(
      "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0),"
      " IIF(rf.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$DEFAULT_SOURCE IS NULL, 0, 1)"
      " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
      " WHERE rf.RDB$RELATION_NAME = ? AND f.RDB$COMPUTED_BLR IS NULL ORDER BY rf.RDB$FIELD_POSITION");
  q.addBindValue(table);
  EXPECT_TRUE(q.exec()) << table.toStdString();
  QList<Column> out;
  while (q.next()) out.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt() == 1 && q.value(3).toInt() == 0});
  return out;
}

bool IsText(int type) { return type == 14 || type == 37 || type == 261; }
bool IsNumber(int type) { return type == 7 || type == 8 || type == 16 || type == 10 || type == 27; }

// A value any column of the type holds.
QString Filler(int type) {
  if (IsNumber(type)) return "0";
  switch (type) {
    case 12: return "CURRENT_DATE";
    case 13: return "CURRENT_TIME";
    case 35: return "CURRENT_TIMESTAMP";
    case 23: return "FALSE";
    default: return "'X'";
  }
}

// The values a record of the kind is made with besides its code: the column
// its prefix comes from, and the columns its numbers are counted within.
QVariantMap SampleOf(const codes::Kind& k, const QList<Column>& columns) {
  QVariantMap v;
  for (const Column& c : columns) {
    if (c.name == k.prefixColumn.toUpper()) v.insert(c.name, "PROVA");
    if (k.scope.contains(c.name, Qt::CaseInsensitive)) v.insert(c.name, IsText(c.type) ? QVariant("PROVA") : QVariant(1));
  }
  return v;
}

// The code the program takes for a new record of the kind, in tr on conn.
QVariant Take(plat::DbConnection& conn, plat::DbTransaction& tr, const codes::Kind& k, const QVariantMap& sample) {
  if (!k.generator.isEmpty()) return codes::NextId(conn, k);
  if (!k.scope.isEmpty()) return codes::NextNumber(conn, tr, 100, k, sample);
  return codes::Next(conn, tr, 100, k, codes::PrefixOf(k, sample));
}

// A new row of account 100 with the code and the sample, every other
// required column filled.
void InsertRow(plat::DbConnection& conn, const codes::Kind& k, const QList<Column>& columns,
               const QVariantMap& sample, const QVariant& code) {
  QStringList names, values;
  QVariantList bound;
  for (const Column& c : columns) {
    if (c.name == k.column.toUpper()) {
      names << c.name, values << "?", bound << code;
    } else if (sample.contains(c.name)) {
      names << c.name, values << "?", bound << sample.value(c.name);
    } else if (c.name == "ACCOUNT") {
      names << c.name, values << "100";
    } else if (c.name == "ID") {
      names << c.name, values << "GEN_ID(GEN_" + k.table.toUpper() + "_ID, 1)";
    } else if (c.required) {
      names << c.name, values << Filler(c.type);
    }
  }
  testsupport::Exec(conn, "INSERT INTO " + k.table + " (" + names.join(", ") + ") VALUES (" + values.join(", ") + ")",
                    bound);
}

// The code right after another: the next number, or the prefix and the next one.
QVariant Following(const codes::Kind& k, const QVariantMap& sample, const QVariant& code) {
  if (!k.generator.isEmpty() || !k.scope.isEmpty()) return code.toInt() + 1;
  return codes::NextCode(codes::PrefixOf(k, sample), {code.toString()});
}

class CodesTwoUsers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::SetMessages(&msgs);
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    RegisterSubsystems();
    demo = new QTemporaryDir;
    const QString data = demo->filePath("data");
    QDir().mkpath(data);
    CopyTemplate(*demo, "comuni.fdb", "data/COMUNI.FDB");
    db::MakeDemo(data, demo->filePath("config/solvarta.ini"));
  }
  static void TearDownTestSuite() {
    plat::SetMessages(nullptr);
    delete demo;
    demo = nullptr;
  }

  // The server's address and where its files go; empty for embedded files.
  virtual QString serverHost() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString source = demo->filePath("data/db_clienti/100/100-main.fdb");
    if (serverHost().isEmpty()) {
      mainPath = dir.filePath("main.fdb");
      ASSERT_TRUE(QFile::copy(source, mainPath));
    } else {
      // A copy the server's own user can open.
      mainPath = testsupport::CopyForServer(dir, source, "codes-two-users");
      ASSERT_FALSE(mainPath.isEmpty());
      serverFile = mainPath;
    }
    data = std::make_unique<TMDBData>();
    MDBData = data.get();
    reports = std::make_unique<TMDBReport>(data.get());
    MDBReport = reports.get();
    connect(data->FDConnection);
    ConnectLocal(data->FDConnectionCOMUNI, demo->filePath("data/COMUNI.FDB"));
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    AccountUtente = 100;
    SetProgramFolder(dir.filePath("Programma"));
    connect(third);
    msgs.clear();
  }
  void TearDown() override {
    third.Disconnect();
    cfp.reset();
    reports.reset();
    data.reset();
    MDBData = nullptr;
    MCFP = nullptr;
    MDBReport = nullptr;
    SetProgramFolder({});
    if (!serverFile.isEmpty()) QFile::remove(serverFile);
  }

  void connect(plat::DbConnection& c) {
    if (serverHost().isEmpty()) return ConnectLocal(c, mainPath);
    c.setParam("Server", serverHost());
    c.setParam("Protocol", "TCPIP");
    c.setParam("Port", "3050");
    c.setParam("Database", mainPath);
    c.setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    c.Connect();
  }
  // Rows of account 100 of the kind holding the code, read by the third user.
  int holders(const codes::Kind& k, const QVariantMap& sample, const QVariant& code) {
    QString where = k.column + " = ?";
    QVariantList values{code};
    for (auto it = sample.cbegin(); it != sample.cend(); ++it)
      if (k.scope.contains(it.key(), Qt::CaseInsensitive)) where += " AND " + it.key() + " = ?", values << it.value();
    return testsupport::Scalar(third, "SELECT COUNT(*) FROM " + k.table + " WHERE ACCOUNT = 100 AND " + where, values)
        .toInt();
  }

  void everyKind();
  void workTypeOfTwoUsers();

  static inline QTemporaryDir* demo = nullptr;
  static inline plat::ScriptedMessages msgs;
  QTemporaryDir dir;
  QString mainPath, serverFile;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMDBReport> reports;
  std::unique_ptr<TMCFP> cfp;
  plat::DbConnection third{"terzo"};
};

void CodesTwoUsers::everyKind() {
  QStringList tables;
  for (const codes::Kind& k : codes::Kinds()) tables << k.table;
  for (const char* t : {"TIPOLAVO", "ATTREZZATURE", "ANACLIFOR", "HARDWARE", "AZIENDA", "LUOGO", "PODERE",
                        "APPEZZAMENTO", "LAVORAZIONI", "LAVORAZIONI_PROG", "RACCOLTA", "DOCUMENTI_GEST", "TIPO_ALERT",
                        "TIPO_EVENTO"})
    EXPECT_TRUE(tables.contains(t)) << t << " is not declared";
  for (const codes::Kind& k : codes::Kinds()) {
    SCOPED_TRACE((k.table + "." + k.column).toStdString());
    const QList<Column> columns = ColumnsOf(data->FDConnection, k.table.toUpper());
    const QVariantMap sample = SampleOf(k, columns);
    OtherUser other(
        data->FDConnection,
        [&](plat::DbConnection& conn, plat::DbTransaction& tr) {
          const QVariant code = Take(conn, tr, k, sample);
          InsertRow(conn, k, columns, sample, code);
          return code;
        },
        OtherUser::End::Commit);
    QVariant theirs, ours;
    try {
      theirs = other.took();
      AtomicWork work;
      if (k.generator.isEmpty()) codes::Hold(work);
      ours = Take(data->FDConnection, data->FDTransaction, k, sample);
      InsertRow(data->FDConnection, k, columns, sample, ours);
      work.commit();
    } catch (const plat::DbError& e) {
      ADD_FAILURE() << e.text().toStdString();
    }
    other.oursDone();
    const bool waited = other.finish();
    // A generator's values never wait: two takers get two at once.
    EXPECT_EQ(waited, k.generator.isEmpty());
    EXPECT_EQ(ours.toString().toStdString(), Following(k, sample, theirs).toString().toStdString())
        << "the other took " << theirs.toString().toStdString();
    EXPECT_EQ(holders(k, sample, theirs), 1) << theirs.toString().toStdString();
    EXPECT_EQ(holders(k, sample, ours), 1) << ours.toString().toStdString();
  }
}

// Keys typed one by one over what the edit held.
void Type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(e, &press);
  }
  emit e->editingFinished();
}

void Choose(QComboBox* cb, const QString& text) {
  const int i = cb->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  cb->setCurrentIndex(i);
  emit cb->activated(i);
}

// Two users of one office each add a mechanical work type; the editor of
// both proposed MEC0004. The other user's save is still in progress when
// this one confirms, or ended just before: this one's work type is stored as
// MEC0005 (its code is not shown, so nothing is told), the other's keeps MEC0004.
void CodesTwoUsers::workTypeOfTwoUsers() {
  const codes::Kind& kind = *codes::Find("TIPOLAVO");
  const struct {
    const char* name;
    OtherUser::End end;
    bool waits;
  } cases[] = {{"the other's save in progress", OtherUser::End::Commit, true},
               {"the other's save just before", OtherUser::End::CommitAtOnce, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::Exec(third, "DELETE FROM TIPOLAVO WHERE ACCOUNT = 100 AND NOME LIKE 'POTATURA VERDE%'");
    msgs.clear();
    auto hub = std::make_unique<TfrmAnagrafiche>();
    auto* nav = hub->findChild<plat::DbNavigator*>("DBNavTipoLavo");
    ASSERT_NE(nav, nullptr);
    plat::DbQuery& q = data->Q("SQLTipoLavo");
    q.Close();
    CustomOpenQuery(q);
    std::optional<OtherUser> other;
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<TfrmTipoLavo*>(QApplication::activeModalWidget());
      ASSERT_NE(e, nullptr);
      ran = true;
      Type(e->eDescrizione, "POTATURA VERDE B");
      Choose(e->cbTipoLavo, "MECCANICA");
      Choose(e->cbTipoAttrezza, "TRINCIASARMENTI");
      for (int i = 0; i < 4; ++i) emit e->SpinVelo->upClick();
      EXPECT_EQ(q.FieldByName("CODICE").asString().toStdString(), "MEC0004");
      other.emplace(
          data->FDConnection,
          [&kind](plat::DbConnection& conn, plat::DbTransaction& tr) {
            const QString code = codes::Next(conn, tr, 100, kind, "MEC");
            testsupport::Exec(conn,
                              "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE)"
                              " VALUES (GEN_ID(GEN_TIPOLAVO_ID, 1), 100, ?, 'POTATURA VERDE A', 'MECCANICA', 'TRUE')",
                              {code});
            return QVariant(code);
          },
          c.end);
      EXPECT_EQ(other->took().toString().toStdString(), "MEC0004");
      e->Confirm();
    });
    nav->button(plat::DbNavigator::nbInsert)->click();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->finish(), c.waits);
    const auto code = [&](const char* name) {
      return testsupport::Scalar(third, "SELECT LIST(CODICE) FROM TIPOLAVO WHERE ACCOUNT = 100 AND NOME = ?", {name})
          .toString()
          .toStdString();
    };
    EXPECT_EQ(code("POTATURA VERDE A"), "MEC0004");
    EXPECT_EQ(code("POTATURA VERDE B"), "MEC0005") << msgs.texts().join(" | ").toStdString();
    // The list shows the code stored.
    ASSERT_TRUE(q.Locate("NOME", "POTATURA VERDE B"));
    EXPECT_EQ(q.FieldByName("CODICE").asString().toStdString(), "MEC0005");
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
  }
}

TEST_F(CodesTwoUsers, EveryKindOfCodeTakenAtOnceByTwoUsersGivesTwoCodes) { everyKind(); }
TEST_F(CodesTwoUsers, TwoUsersAddingAWorkTypeAtOnceGetTwoCodes) { workTypeOfTwoUsers(); }

// The same installation with the main database on the Firebird server.
class CodesTwoUsersServer : public CodesTwoUsers {
 protected:
  QString serverHost() const override { return qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"); }
  void SetUp() override {
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    CodesTwoUsers::SetUp();
  }
};

TEST_F(CodesTwoUsersServer, EveryKindOfCodeTakenAtOnceByTwoUsersGivesTwoCodes) { everyKind(); }
TEST_F(CodesTwoUsersServer, TwoUsersAddingAWorkTypeAtOnceGetTwoCodes) { workTypeOfTwoUsers(); }

}  // namespace
