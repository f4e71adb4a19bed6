// New codes with two users: a code is taken in the work that stores its
// record while the account's row is held, so another user's save at the same
// moment is waited for and counted, never given the same code.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Codes.h"
#include "DBData.h"
#include "LockWait.h"
#include "OtherUser.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::OtherUser;
using testsupport::Scalar;

namespace {

const codes::Kind kPlaces{.name = "luogo", .table = "LUOGO", .column = "CODICE", .prefix = "LU", .shown = true};

class Codes : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    serve();
    if (HasFatalFailure()) return;
    for (int acc : {100, 200}) {
      seed::Add(main(), seed::Place{.account = acc, .name = "Vigna Alta", .code = "LU0007"});
      seed::Add(main(), seed::Place{.account = acc, .name = "Poggio", .code = "LU0012"});
    }
    seed::Add(main(), seed::Place{.account = 200, .name = "Altrove", .code = "LU0500"});
  }
  void TearDown() override {
    plat::SetLockWaitSeconds(10);
    CoreTest::TearDown();
  }
  // Moves the database where it is served from: embedded, it stays.
  virtual void serve() {}
  void anotherUsersSave();
  void newRowOfADataSet();
  void identifiers();

  // The account's places as "code name", joined by " | ".
  std::string stored(int account = 100) {
    QStringList out;
    QSqlQuery q(main().db());
    q.exec("SELECT CODICE || ' ' || NOME FROM LUOGO WHERE ACCOUNT = " + QString::number(account) + " ORDER BY CODICE");
    while (q.next()) out << q.value(0).toString();
    return out.join(" | ").toStdString();
  }
  // A place stored with its code as the program stores a new record.
  static QString insertPlace(plat::DbConnection& c, plat::DbTransaction& tr, const QString& code, const QString& name) {
    accsql::Exec(c, tr, 100, "INSERT INTO LUOGO (ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (:ACCOUNT, :C, :N, :N)",
                 {{"C", code}, {"N", name}});
    return code;
  }
  // Our save of a place whose editor showed `shown`; inside a caller's work
  // that already read when nested.
  QString save(const QString& shown, bool nested) {
    std::optional<AtomicWork> outer;
    if (nested) {
      outer.emplace();
      accsql::Scalar("SELECT COUNT(*) FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
    }
    AtomicWork work;
    codes::Hold(work);
    const QString code = insertPlace(main(), data->FDTransaction, codes::Keep(kPlaces, "LU", shown), "NOSTRO");
    work.commit();
    if (outer) outer->commit();
    return code;
  }
};

// Another user stores a place at the moment ours is saved, both editors
// having shown LU0013: ours waits for the other's work and then takes the
// next code; given up, the other's code is ours. Where ours cannot start its
// work again (past the lock wait, or inside a caller's work), it is told and
// stores nothing, and a save tried again takes the next code.
void Codes::anotherUsersSave() {
  const struct Case {
    const char* name;
    OtherUser::End end;
    bool nested;
    const char* ours;  // the code ours takes; empty: told, nothing stored
    const char* after;
  } cases[] = {
      {"the other stores", OtherUser::End::Commit, false, "LU0014",
       "LU0007 Vigna Alta | LU0012 Poggio | LU0013 ALTRO | LU0014 NOSTRO"},
      {"the other gives up", OtherUser::End::Rollback, false, "LU0013",
       "LU0007 Vigna Alta | LU0012 Poggio | LU0013 NOSTRO"},
      {"the other holds past the wait", OtherUser::End::CommitAfterUs, false, "",
       "LU0007 Vigna Alta | LU0012 Poggio | LU0013 ALTRO | LU0014 NOSTRO"},
      {"ours inside a caller's work", OtherUser::End::Commit, true, "",
       "LU0007 Vigna Alta | LU0012 Poggio | LU0013 ALTRO | LU0014 NOSTRO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(main(), "DELETE FROM LUOGO WHERE ACCOUNT = 100 AND CODICE > 'LU0012'");
    plat::SetLockWaitSeconds(c.end == OtherUser::End::CommitAfterUs ? 1 : 10);
    const QString shown = GetCodice("LUOGO", "LU", "CODICE");
    ASSERT_EQ(shown.toStdString(), "LU0013");
    OtherUser other(
        main(),
        [](plat::DbConnection& conn, plat::DbTransaction& tr) {
          codes::Hold(conn, tr, 100);
          return QVariant(insertPlace(conn, tr, codes::Next(conn, tr, 100, kPlaces, "LU"), "ALTRO"));
        },
        c.end);
    ASSERT_EQ(other.took().toString().toStdString(), "LU0013");
    QString ours, told;
    try {
      ours = save(shown, c.nested);
    } catch (const plat::DbError& e) {
      told = e.text();
    }
    other.oursDone();
    const bool waited = other.finish();
    if (c.end != OtherUser::End::CommitAfterUs) { EXPECT_TRUE(waited) << "ours never waited for the other"; }
    EXPECT_FALSE(data->FDTransaction.Active());
    EXPECT_EQ(ours.toStdString(), c.ours) << told.toStdString();
    if (ours.isEmpty()) {
      EXPECT_TRUE(told.startsWith("Dati in uso da un altro utente: nulla è stato salvato")) << told.toStdString();
      EXPECT_EQ(stored(), "LU0007 Vigna Alta | LU0012 Poggio | LU0013 ALTRO");
      plat::SetLockWaitSeconds(10);
      EXPECT_EQ(save(shown, c.nested).toStdString(), "LU0014");
    }
    EXPECT_EQ(stored(), c.after);
  }
  EXPECT_EQ(stored(200), "LU0007 Vigna Alta | LU0012 Poggio | LU0500 Altrove");
}

// An editor's data set that posts a new place: its code is taken at the
// post. Shown by the editor, a code another user took meanwhile is told.
void Codes::newRowOfADataSet() {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "not shown");
    Exec(main(), "DELETE FROM LUOGO WHERE ACCOUNT = 100 AND CODICE > 'LU0012'");
    msgs.clear();
    codes::Kind kind = kPlaces;
    kind.shown = shown;
    plat::DbQuery q(&main(), &data->FDTransaction);
    accsql::Prepare(q, "SELECT ID, ACCOUNT, CODICE, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY CODICE");
    q.setUpdateTable("LUOGO");
    q.setOwnerWrites(true);
    q.setOwnerWriter([this, &q] {
      AtomicWork work;
      insertPlace(main(), data->FDTransaction, q.FieldByName("CODICE").asString(), q.FieldByName("NOME").asString());
      work.commit();
    });
    codes::TakeOnPost(q, kind);
    q.Open();
    q.Insert();
    q.FieldByName("NOME").setValue("NOSTRO");
    q.FieldByName("CODICE").setValue(GetCodice("LUOGO", "LU", "CODICE"));
    OtherUser other(
        main(),
        [](plat::DbConnection& conn, plat::DbTransaction& tr) {
          codes::Hold(conn, tr, 100);
          return QVariant(insertPlace(conn, tr, codes::Next(conn, tr, 100, kPlaces, "LU"), "ALTRO"));
        },
        OtherUser::End::Commit);
    ASSERT_EQ(other.took().toString().toStdString(), "LU0013");
    q.Post();
    EXPECT_TRUE(other.finish());
    EXPECT_EQ(q.FieldByName("CODICE").asString().toStdString(), "LU0014");
    EXPECT_EQ(stored(), "LU0007 Vigna Alta | LU0012 Poggio | LU0013 ALTRO | LU0014 NOSTRO");
    const QString told = QString::fromUtf8("Il codice LU0013 è stato preso nel frattempo da un altro utente:\r\n"
                                           "il record è stato salvato con il codice LU0014.");
    EXPECT_EQ(msgs.texts().join(" | ").toStdString(), shown ? told.toStdString() : "");
  }
}

// The code an editor showed is the record's while no record of the account
// has it; an empty one takes the next code when the kind gives a prefix.
TEST_F(Codes, AShownCodeIsKeptWhileNoRecordOfTheAccountHasIt) {
  const struct {
    const char* shown;
    const char* prefix;
    const char* kept;
  } cases[] = {
      {"LU0013", "LU", "LU0013"}, {"LU0009", "LU", "LU0009"}, {"LU0012", "LU", "LU0013"},
      {"LU0500", "LU", "LU0500"},  // another account's
      {"", "LU", "LU0013"},       {"", "", ""},
      {"CODICE TROPPO LUNGO PER LA COLONNA", "LU", "CODICE TROPPO LUNGO PER LA COLONNA"},
  };
  for (const auto& c : cases) {
    AtomicWork work;
    EXPECT_EQ(codes::Keep(kPlaces, c.prefix, c.shown).toStdString(), c.kept) << c.shown;
  }
  EXPECT_THROW(codes::Keep(kPlaces, "LU", "LU0013"), plat::DbError) << "outside a work nothing is held";
}

// Identifiers from a generator: past the generator, every stored row of any
// account and the kind's first; two users taking one at once, while the
// generator is behind the stored rows, get two.
void Codes::identifiers() {
  const codes::Kind kind{.name = "tipo di avviso", .table = "TIPO_ALERT", .column = "ID",
                         .generator = "GEN_TIPO_ALERT_ID", .first = 1071};
  const struct {
    int generator;
    int stored;  // highest stored id, of account 200 (0: none)
    int id;
  } cases[] = {{5, 0, 1071}, {1200, 1100, 1201}, {1080, 1300, 1301}};
  for (const auto& c : cases) {
    Exec(main(), "DELETE FROM TIPO_ALERT");
    if (c.stored) Exec(main(), "INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME) VALUES (?, 200, 'ALTRO')", {c.stored});
    Exec(main(), "SET GENERATOR GEN_TIPO_ALERT_ID TO " + QString::number(c.generator));
    EXPECT_EQ(codes::NextId(kind), c.id) << c.generator << " " << c.stored;
  }
  Exec(main(), "SET GENERATOR GEN_TIPO_ALERT_ID TO 5");
  OtherUser other(
      main(),
      [&kind](plat::DbConnection& conn, plat::DbTransaction&) {
        const int id = codes::NextId(conn, kind);
        QSqlQuery q(conn.db());
        q.exec("INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME) VALUES (" + QString::number(id) + ", 100, 'ALTRO')");
        return QVariant(id);
      },
      OtherUser::End::Commit);
  const int theirs = other.took().toInt();
  AtomicWork work;
  const int ours = codes::NextId(kind);
  Exec(main(), "INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME) VALUES (?, 100, 'NOSTRO')", {ours});
  work.commit();
  other.finish();
  EXPECT_EQ(theirs, 1301);
  EXPECT_EQ(ours, 1302);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_ALERT WHERE ID IN (1301, 1302)").toInt(), 2);
}

TEST_F(Codes, AnotherUsersSaveAtTheSameMomentIsWaitedForAndCounted) { anotherUsersSave(); }
TEST_F(Codes, ANewRowOfADataSetTakesItsCodeAtThePost) { newRowOfADataSet(); }
TEST_F(Codes, IdentifiersPassTheGeneratorAndEveryStoredRow) { identifiers(); }

// The same with the database on the Firebird server, where the other user's
// program is another attachment of the server's.
class CodesServer : public Codes {
 protected:
  void SetUp() override {
    if (qEnvironmentVariable("SOLVARTA_TEST_FB_HOST").isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    Codes::SetUp();
  }
  void TearDown() override {
    Codes::TearDown();
    if (!served.isEmpty()) QFile::remove(served);
  }
  void serve() override {
    // A folder the server's own user can enter, the file it can write.
    QString folder = qEnvironmentVariable("SOLVARTA_TEST_FB_DIR");
    if (!QFileInfo(folder).isWritable()) {
      folder = dir.filePath("server");
      QDir().mkpath(folder);
      QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
      QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    }
    main().Disconnect();
    served = folder + "/codes-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
    QFile::remove(served);
    ASSERT_TRUE(QFile::copy(mainPath, served)) << served.toStdString();
    QFile::setPermissions(served, QFileDevice::Permissions(0x6666));
    main().setParam("Server", qEnvironmentVariable("SOLVARTA_TEST_FB_HOST"));
    main().setParam("Protocol", "TCPIP");
    main().setParam("Port", "3050");
    main().setParam("Database", served);
    main().setParam("Password", qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD"));
    main().Connect();
  }
  QString served;
};

TEST_F(CodesServer, AnotherUsersSaveAtTheSameMomentIsWaitedForAndCounted) { anotherUsersSave(); }
TEST_F(CodesServer, ANewRowOfADataSetTakesItsCodeAtThePost) { newRowOfADataSet(); }
TEST_F(CodesServer, IdentifiersPassTheGeneratorAndEveryStoredRow) { identifiers(); }

}  // namespace
