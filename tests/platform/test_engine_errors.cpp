// The engine's errors a person can meet, told in Italian: each produced by the
// engine itself on a small database where it can be, otherwise the engine's
// own text as a full or failing disk gives it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "DbQuery.h"
#include "DbScript.h"
#include "DbConnection.h"
#include "EngineErrors.h"
#include "LockWait.h"
#include "TestData.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;

namespace {

// The cases further down lean on these names and rows: CODICE holds 8 characters, code A0001 is
// taken, and row 1 of FIGLIO refers to row 1 of PADRE. The expected sentences quote the table and
// constraint names as well, so renaming a constraint or widening a column here changes the texts
// to compare with.
const char* kSchema = R"(
CREATE TABLE PADRE (ID INTEGER NOT NULL PRIMARY KEY, CODICE VARCHAR(8),
  CONSTRAINT UNQ_PADRE_CODICE UNIQUE (CODICE));
CREATE TABLE FIGLIO (ID INTEGER NOT NULL PRIMARY KEY, PADRE INTEGER, NOTA VARCHAR(20) NOT NULL,
  CONSTRAINT FK_FIGLIO_PADRE FOREIGN KEY (PADRE) REFERENCES PADRE (ID));
INSERT INTO PADRE (ID, CODICE) VALUES (1, 'A0001');
INSERT INTO FIGLIO (ID, PADRE, NOTA) VALUES (1, 1, 'prima');
)";

// What the data layer says when the statement fails.
QString failureOf(DbConnection& c, const QString& sql, const QVariantMap& params = {}) {
  // No transaction is handed over, so the helper has none to commit or roll back, whatever the
  // statement's outcome.
  DbQuery q(&c, nullptr);
  q.setSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  try {
    // The comparison is case-sensitive and starts at the first character, so a query passed in
    // must begin with SELECT in capitals, without leading blanks, to go through Open.
    if (sql.startsWith("SELECT"))
      q.Open();
    else
      q.ExecSQL();
  } catch (const DbError& e) {
    return e.text();
  }
  // Reached when the statement succeeds. The marker equals none of the expected sentences, so a
  // statement that should have failed shows up as a mismatch.
  return "<nessun errore>";
}

// Prepares three database files, then runs a table of cases against them in order. The cases using
// conn share its rows, which works because their statements are refused: code A0001 on row 1 of
// PADRE is still there for the next one. A new case that manages to write would change what later
// cases meet.
TEST(EngineErrors, EveryErrorAPersonMeetsIsToldInItalian) {
  // Declared before conn and therefore destroyed after it, so the folder is removed once the
  // connection object is gone.
  QTemporaryDir dir;
  const QString path = CopyTemplate(dir, "storage.fdb", "errori.fdb");
  DbConnection conn("errori");
  ConnectLocal(conn, path);
  DbScript(&conn, nullptr).ExecuteScript(kSchema);

  // Cut by a quarter: the catalogue the engine reads as it attaches is in the rest.
  const QString cutShort = CopyTemplate(dir, "main.fdb", "corta.fdb");
  {
    QFile f(cutShort);
    // The integer division rounds three quarters of the size down to a whole multiple of 8192: a
    // file of 1,000,000 bytes would give 750,000, then 91 blocks, that is 745,472 bytes. QFile can
    // resize by name, so the file needs no open call.
    ASSERT_TRUE(f.resize(f.size() * 3 / 4 / 8192 * 8192));
  }
  const QString noHeader = CopyTemplate(dir, "storage.fdb", "senza-intestazione.fdb");
  {
    QFile f(noHeader);
    // ReadWrite keeps the existing content, so the write below blanks the first 8192 bytes and
    // leaves the rest in place. WriteOnly alone would truncate the file first. The enclosing block
    // closes the file, and so flushes it, before a connection uses it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(8192, '\0'));
  }

  // The text is held as a function, not a string, so the error is produced when the loop reaches
  // the case, under its trace, and not while the table is being built.
  struct Case {
    const char* what;
    std::function<QString()> shown;
    QString says;
  };
  const Case cases[] = {
      {"a look-up by a text longer than its column",
       [&] { return failureOf(conn, "SELECT ID FROM PADRE WHERE CODICE = :C", {{"C", QString(40, 'A')}}); },
       "Testo troppo lungo: il campo contiene al massimo 8 caratteri. Nulla è stato cercato né salvato: accorciare "
       "il testo e riprovare."},
      {"a row another user holds",
       [&] {
         // Shortens the wait so that the refused update gives up quickly. The setting names no
         // connection, so it has to be put back before the case ends or later statements would run
         // with it.
         SetLockWaitSeconds(1);
         DbConnection holder("errori-altro-utente");
         ConnectLocal(holder, path);
         DbTransaction held(&holder);
         held.StartTransaction();
         DbQuery hold(&holder, &held);
         hold.setSQL("UPDATE PADRE SET CODICE = 'B0001' WHERE ID = 1");
         hold.ExecSQL();
         // Must run while held is still open: the uncommitted update above is what makes this one
         // fail. The text is kept in a variable because the rollback and the reset have to follow
         // before returning.
         const QString shown = failureOf(conn, "UPDATE PADRE SET CODICE = 'C0001' WHERE ID = 1");
         // Undoes B0001, so the unique key case that follows still finds A0001 taken.
         held.Rollback();
         SetLockWaitSeconds(10);
         return shown;
       },
       "Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi."},
      {"a value its unique key already holds",
       [&] { return failureOf(conn, "INSERT INTO PADRE (ID, CODICE) VALUES (2, 'A0001')"); },
       "Valore già presente in un altro dato (tabella PADRE, vincolo UNQ_PADRE_CODICE: CODICE = 'A0001'): nulla è "
       "stato salvato."},
      {"a record other records refer to",
       [&] { return failureOf(conn, "DELETE FROM PADRE WHERE ID = 1"); },
       "Il dato è usato da altri dati e non può essere cancellato né cambiato (tabella FIGLIO, vincolo "
       "FK_FIGLIO_PADRE: ID = 1): nulla è stato salvato."},
      {"a reference to a record that is not there",
       [&] { return failureOf(conn, "INSERT INTO FIGLIO (ID, PADRE, NOTA) VALUES (2, 99, 'orfano')"); },
       "Il dato collegato non esiste più, forse cancellato da un altro utente (tabella FIGLIO, vincolo "
       "FK_FIGLIO_PADRE: PADRE = 99): nulla è stato salvato."},
      {"a required value left empty",
       [&] { return failureOf(conn, "INSERT INTO FIGLIO (ID, PADRE) VALUES (3, 1)"); },
       "Manca un valore obbligatorio o non ammesso: NOTA (tabella FIGLIO). Nulla è stato salvato."},
      {"a figure computed past its type",
       [&] { return failureOf(conn, "SELECT CAST(123456 AS NUMERIC(4,2)) FROM RDB$DATABASE"); },
       "Numero troppo grande per il campo: nulla è stato cercato né salvato. Scrivere un numero più piccolo."},
      {"a file whose header page is damaged",
       [&] {
         // The blanked header makes the connection attempt itself fail, so the sentence comes from
         // TryConnect. The file cut short is different: it still connects, and its damage is asked
         // for afterwards.
         DbConnection c("errori-intestazione");
         c.setParam("Database", noHeader);
         c.setParam("Protocol", "Local");
         QString error;
         EXPECT_FALSE(c.TryConnect(&error));
         return error;
       },
       "Il database «" + noHeader +
           "» è danneggiato e il programma non lo può usare: nulla è stato letto né salvato. Ripristinare il file da "
           "una copia di sicurezza, poi avviare di nuovo il programma."},
      {"a file cut short",
       [&] {
         // Connecting has to succeed here, since DamagedDatabaseText works on the open connection.
         DbConnection c("errori-corta");
         ConnectLocal(c, cutShort);
         return DamagedDatabaseText(c);
       },
       "Il database «" + cutShort +
           "» è danneggiato e il programma non lo può usare: nulla è stato letto né salvato. Ripristinare il file da "
           "una copia di sicurezza, poi avviare di nuovo il programma."},
      {"a server that does not answer",
       [&] {
         // Port 1 of the local machine is expected to have no listener, so the attempt fails
         // without a network. The expected sentence names the server and not the database path.
         DbConnection c("errori-server");
         c.setParam("Server", "127.0.0.1");
         c.setParam("Port", "1");
         c.setParam("Database", "/dati/main.fdb");
         QString error;
         EXPECT_FALSE(c.TryConnect(&error));
         return error;
       },
       "Il server del database «127.0.0.1» non risponde: controllare la rete e che il server sia acceso, poi "
       "riprovare."},
      {"a full disk",
       [] {
         // Nothing is captured: the engine's words are passed in directly, and the path in the
         // expected sentence can come from nowhere but this text.
         return EngineErrorText("I/O error during \"write\" operation for file \"/dati/main.fdb\"\n"
                                "-Error while trying to write to file\n-No space left on device");
       },
       "Il disco che contiene il database «/dati/main.fdb» è pieno: l'operazione è stata annullata e nulla è stato "
       "salvato. Liberare spazio sul disco, poi ripeterla."},
      {"a read-only disk",
       [] { return EngineErrorText("no permission for read-write access to database /dati/main.fdb"); },
       "Il database «/dati/main.fdb» è in sola lettura: il programma non può scriverci e nulla è stato salvato. "
       "Controllare che il file e la sua cartella siano scrivibili da questo utente (e che il disco non sia protetto "
       "dalla scrittura), poi avviare di nuovo il programma."},
      {"a file another program's engine holds open",
       [] {
         // The first line has the same form as in the full disk and failed read cases, apart from
         // the operation's name, yet the three expected sentences differ. The lines after it carry
         // the actual reason and must not be dropped.
         return EngineErrorText("I/O error during \"lock\" operation for file \"/dati/main.fdb\"\n"
                                "-Database already opened with engine instance, incompatible with current");
       },
       "Il database «/dati/main.fdb» è già aperto da un altro programma su questo computer (per esempio questo "
       "stesso programma, avviato un'altra volta): nulla è stato letto né salvato. Chiudere l'altro programma, poi "
       "avviare di nuovo questo."},
      {"a disk that fails to read",
       [] {
         return EngineErrorText("I/O error during \"read\" operation for file \"/dati/main.fdb\"\n"
                                "-Error while trying to read from file\n-Input/output error");
       },
       "Errore di lettura o scrittura sul database «/dati/main.fdb»: nulla è stato salvato. Controllare il disco, "
       "poi ripetere l'operazione."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the whole sentence, so a change of wording or punctuation in the told text fails
    // here. EXPECT lets the remaining cases run after a mismatch.
    EXPECT_EQ(c.shown(), c.says);
  }
}

}  // namespace

// Work that meets another user's row may be tried again, whether the error
// still has the engine's words or was already told in Italian.
TEST(EngineErrors, ARowInUseIsKnownInEitherLanguage) {
  // The two refused cases are key violations, one in each language: they too end with nothing
  // saved, so that phrase alone must not count as a row in use.
  const struct {
    const char* text;
    bool inUse;
  } cases[] = {
      {"deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 42", true},
      {"lock time-out on wait transaction", true},
      {"Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi.", true},
      {"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"", false},
      {"Valore già presente in un altro dato (tabella X, vincolo PK_X): nulla è stato salvato.", false},
  };
  for (const auto& c : cases) {
    // Tests the text as given, then again after EngineErrorText. For the Italian entries the
    // second check means that telling an already told sentence once more must not change the
    // answer.
    EXPECT_EQ(IsRowInUse(c.text), c.inUse) << c.text;
    // What the person is told of it says the same.
    EXPECT_EQ(IsRowInUse(EngineErrorText(c.text)), c.inUse) << c.text;
  }
}
