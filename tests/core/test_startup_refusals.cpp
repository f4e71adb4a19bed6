// The real program refusing at start a database it cannot trust or use: one
// message that says what to do, the program ends, the file is left as it was.
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <functional>

#include "DBVersion.h"
#include "StartupFixture.h"

using namespace startup_test;

namespace {

constexpr qint64 kPageSize = 8192;  // the page size of every database the program makes

QByteArray bytesOf(const QString& file, qint64 from = 0) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  f.seek(from);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What a database holds as its users know it: the names of its tables,
// indices, generators and triggers, and every row of its own tables.
QStringList contentsOf(const QString& file) {
  plat::DbConnection c("refusal-contents");
  ConnectLocal(c, file);
  QStringList out;
  const char* names[] = {
      "SELECT 'TABELLA ' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS",
      "SELECT 'INDICE ' || TRIM(RDB$INDEX_NAME) FROM RDB$INDICES",
      "SELECT 'GENERATORE ' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS",
      "SELECT 'TRIGGER ' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS",
  };
  QStringList tables;
  for (const char* sql : names) {
    QSqlQuery q(c.db());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().databaseText().toStdString();
    while (q.next()) out << q.value(0).toString();
  }
  QSqlQuery t(c.db());
  EXPECT_TRUE(t.exec("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
                     " AND RDB$VIEW_BLR IS NULL"));
  while (t.next()) tables << t.value(0).toString();
  for (const QString& table : tables) {
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    EXPECT_TRUE(q.exec("SELECT * FROM \"" + table + "\"")) << table.toStdString();
    const int columns = q.record().count();
    QStringList rows;
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < columns; ++i) {
        const QVariant v = q.value(i);
        values << (v.isNull() ? QString("<null>")
                              : v.typeId() == QMetaType::QByteArray ? QString(v.toByteArray().toHex()) : v.toString());
      }
      rows << values.join('|');
    }
    rows.sort();
    out << table + ": " + rows.join('\n');
  }
  out.sort();
  return out;
}

// A copy of a database whose unused pages take no room on the disk (they are
// all zeros): a page the engine needs anew must find room on the disk.
bool copySparse(const QString& from, const QString& to) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
  const QByteArray unused(kPageSize, '\0');
  for (qint64 at = 0; !in.atEnd(); at += kPageSize) {
    const QByteArray page = in.read(kPageSize);
    if (page == unused) continue;
    if (!out.seek(at) || out.write(page) != page.size()) return false;
  }
  return out.resize(in.size());
}

class StartupRefusals : public StartupProgram {
 protected:
  void SetUp() override {
    StartupProgram::SetUp();
    if (HasFatalFailure()) return;
    env.insert("SOLVARTA_MESSAGES", "log");
    ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath("data"), dir.filePath("pristine")}), 0);
  }
  // The installation as it was made, before each case.
  void restore() {
    ASSERT_EQ(QProcess::execute("rm", {"-rf", dir.filePath("data")}), 0);
    ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath("pristine"), dir.filePath("data")}), 0);
  }
  void mainDatabaseAt(const QString& file) {
    plat::DbConnection c("refusal-accounts");
    ConnectLocal(c, dir.filePath("data/ACCOUNT_DB.FDB"));
    Exec(c, "UPDATE ACCOUNT SET DB_MAIN_PATH = ? WHERE COD_ACCOUNT = 100", {file});
  }
  QString data(const QString& rel) const { return dir.filePath("data/" + rel); }
  // The start ended with one message, holding says, that never blamed the disk.
  static void expectOneRefusal(const RunResult& r, const QString& says) {
    ASSERT_TRUE(r.finished) << "killed after the timeout\n" << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("STARTED")) << r.out.toStdString();
    const QStringList messages = r.err.split('\n').filter(QRegularExpression("^Messaggio: "));
    ASSERT_EQ(messages.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(says)) << r.err.toStdString();
    EXPECT_FALSE(messages[0].contains("Controllare il disco")) << r.err.toStdString();
  }
};

TEST_F(StartupRefusals, ADatabaseThatCannotBeTrustedOrUsedEndsTheStartWithOneMessage) {
  if (::geteuid() != 0) GTEST_SKIP() << "a read-only or full disk needs root to mount";
  const QString main = data("db_clienti/100/100-main.fdb");
  enum class Unchanged { Bytes, AfterHeader, Contents };
  struct Case {
    const char* what;
    std::function<QString()> prepare;  // the file that must stay as it is
    std::function<QString(const QString& file)> says;
    Unchanged unchanged;
  };
  std::unique_ptr<RamDisk> disk;
  const Case cases[] = {
      {"schema of a newer program",
       [&] {
         plat::DbConnection c("refusal-newer");
         ConnectLocal(c, main);
         Exec(c, "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (?, '01.01.2030 08:00', 'Futura')",
              {kCurrentSchemaVersion + 1});
         return main;
       },
       [](const QString&) {
         return QString("Il database è stato aggiornato da una versione più recente del programma (versione del "
                        "database %1, versione del programma %2): aggiornare il programma")
             .arg(kCurrentSchemaVersion + 1)
             .arg(kCurrentSchemaVersion);
       },
       Unchanged::Contents},
      {"main database cut to half its size",
       [&] {
         QFile f(main);
         EXPECT_TRUE(f.resize(f.size() / 2 / kPageSize * kPageSize));
         return main;
       },
       [](const QString& file) {
         return "Il database «" + file + "» è danneggiato e il programma non lo può usare: nulla è stato letto né "
                "salvato. Ripristinare il file da una copia di sicurezza, poi avviare di nuovo il programma.";
       },
       Unchanged::AfterHeader},
      {"main database with a damaged header page",
       [&] {
         QFile f(main);
         EXPECT_TRUE(f.open(QIODevice::ReadWrite));
         f.write(QByteArray(kPageSize, '\0'));
         return main;
       },
       [](const QString& file) { return "Il database «" + file + "» è danneggiato"; }, Unchanged::Bytes},
      {"main database on a read-only disk",
       [&] {
         disk = std::make_unique<RamDisk>(dir.filePath("ro"), 64 << 20);
         const QString file = dir.filePath("ro/main.fdb");
         EXPECT_TRUE(QFile::copy(main, file));
         EXPECT_TRUE(disk->remount("ro"));
         mainDatabaseAt(file);
         return file;
       },
       [](const QString& file) { return "Il database «" + file + "» è in sola lettura"; }, Unchanged::Bytes},
      // A database the start must upgrade, on a disk with no room left for the
      // pages it needs.
      {"main database to upgrade on a full disk",
       [&] {
         const QString roomy = CopyTemplate(dir, "main.fdb", "main-da-aggiornare.fdb");
         disk = std::make_unique<RamDisk>(dir.filePath("full"), QFileInfo(roomy).size() + (1 << 20));
         const QString file = dir.filePath("full/main.fdb");
         EXPECT_TRUE(copySparse(roomy, file));
         QFile fill(dir.filePath("full/riempitivo"));
         EXPECT_TRUE(fill.open(QIODevice::WriteOnly));
         while (fill.write(QByteArray(4096, 'x')) == 4096 && fill.flush()) {
         }
         mainDatabaseAt(file);
         return file;
       },
       [](const QString& file) {
         return "Il disco che contiene il database «" + file + "» è pieno: l'operazione è stata annullata e nulla è "
                "stato salvato.";
       },
       Unchanged::Contents},
      {"storage database with a damaged header page",
       [&] {
         const QString file = data("db_clienti/100/100-storage.fdb");
         QFile f(file);
         EXPECT_TRUE(f.open(QIODevice::ReadWrite));
         f.write(QByteArray(kPageSize, '\0'));
         return file;
       },
       [](const QString& file) { return "Il database «" + file + "» è danneggiato"; }, Unchanged::Bytes},
      {"municipalities database cut short",
       [&] {
         const QString file = data("COMUNI.FDB");
         QFile f(file);
         EXPECT_TRUE(f.resize(f.size() / 2 / kPageSize * kPageSize));
         return file;
       },
       [](const QString& file) { return "Il database «" + file + "» è danneggiato"; }, Unchanged::AfterHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    disk.reset();
    const QString file = c.prepare();
    ASSERT_FALSE(HasFailure());
    const QByteArray bytes = bytesOf(file), afterHeader = bytesOf(file, kPageSize);
    const QStringList contents = c.unchanged == Unchanged::Contents ? contentsOf(file) : QStringList();

    ASSERT_NO_FATAL_FAILURE(expectOneRefusal(start(), "Messaggio: " + c.says(file)));

    switch (c.unchanged) {
      case Unchanged::Bytes:
        EXPECT_EQ(bytesOf(file), bytes);
        break;
      // The engine counts every attachment in the header page, a refused one too.
      case Unchanged::AfterHeader:
        EXPECT_EQ(bytesOf(file, kPageSize), afterHeader);
        break;
      case Unchanged::Contents:
        if (disk) { ASSERT_TRUE(disk->remount("size=256m")); }
        EXPECT_EQ(contentsOf(file), contents);
        break;
    }
  }
}

}  // namespace

// A second start while the first still runs meets a file another engine
// holds: the message says so and not that the disk failed.
TEST_F(StartupRefusals, ADatabaseAnotherProgramHoldsOpenIsNamedAsInUse) {
  const QString main = data("db_clienti/100/100-main.fdb");
  plat::DbConnection holder("refusal-holder");
  ConnectLocal(holder, main);
  expectOneRefusal(start(), "Il database «" + main + "» è già aperto da un altro programma su questo computer");
}
