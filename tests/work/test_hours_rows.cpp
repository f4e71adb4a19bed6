// The hours rows on a copy of the upgraded main template, accounts 100 and
// 200: what is written reads back the same, stays in its account, and a text
// too long for its column is refused before anything is written.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include "HoursRows.h"
#include "TestSupport.h"

using testsupport::Exec;

namespace {

// A value for every column but ID, of the column's kind.
QVariantMap FullRow(bool employees, int seed) {
  // The values follow from a column's position and the seed, so two rows built with different
  // seeds differ in each column, and a test can tell an update from the row it replaced.
  QVariantMap m;
  // The text columns come from the rows code itself because a name doesn't give them away:
  // TUTTI_APZ or ORE_GIORNO_ALL_TOT_S would match none of the patterns below and end up with a
  // number.
  const QStringList texts = [&] {
    QStringList t;
    for (const hoursrows::TextColumn& c : hoursrows::TextColumns(employees)) t << c.name;
    return t;
  }();
  int i = 0;
  for (const QString& c : hoursrows::ColumnNames(employees)) {
    // Counting before ID is skipped ties the value to the column's place in the list. Dates,
    // times, decimals and whole numbers thus differ from column to column within one row, and two
    // swapped columns of the same kind would show.
    ++i;
    // The caller decides on the ID: a test adds one to address the row later, or leaves it out to
    // have the next one given.
    if (c == "ID") continue;
    // Text is tested first, ahead of the name patterns. Eight characters of the name and the seed,
    // as in "NOTE-1", keep the value at ten characters for a one-digit seed.
    if (texts.contains(c))
      m.insert(c, QStringLiteral("%1-%2").arg(c.left(8)).arg(seed));
    else if (c == "DATA" || c.startsWith("DATA_"))
      m.insert(c, QDate(2026, 3, 1).addDays(i + seed));
    else if (c.startsWith("ORA_") || c == "ORE_GIORNO_TOT")
      m.insert(c, QTime(6, 0).addSecs(60 * (i + seed)));
    else if (c.contains("COSTO") || c.contains("PREZZO") || c.contains("RETRIBUZIONE") || c == "SUPERFICIE" ||
             c == "LUNGHEZZA_FILARI")
      m.insert(c, 8.03 * i + seed);  // two decimals: every decimal column keeps them
    else
      m.insert(c, i * 10 + seed);
  }
  return m;
}

// The rows functions write and the second connection looks at the result. Being a separate
// connection to the same database, it sees only what was committed, so a write left pending would
// fail the checks.
class HoursRowsTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    // The base set-up has to come first: the second connection takes its database path from
    // main().
    other.reset(new plat::DbConnection("hours_rows_other"));
    testsupport::ConnectLocal(*other, main().param("Database"));
  }
  void TearDown() override {
    // Taken down in the reverse order of the set-up, so the second connection is gone before the
    // base class ends its own.
    other.reset();
    CoreTest::TearDown();
  }
  // A table's rows as the second connection sees them, every column as text.
  QStringList Seen(bool employees, const QString& where = "TRUE") {
    QStringList out;
    QSqlQuery q(other->db());
    // Each call has its own transaction, closed below, so a later call doesn't look at the data
    // through an earlier call's view.
    other->db().transaction();
    EXPECT_TRUE(q.exec(QString("SELECT * FROM ") + (employees ? "ORE_OPERATORI" : "LAVORAZIONI") + " WHERE " +
                       where + " ORDER BY ID"));
    const QSqlRecord rec = q.record();
    while (q.next()) {
      QStringList cols;
      // A NULL and an empty text both come out as "NAME=", so a test that must tell them apart
      // puts IS NULL in the condition. The '|' after each value lets a search for "ID=1|" pass
      // over ID=10.
      for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i) + "=" + q.value(i).toString();
      out << cols.join('|');
    }
    other->db().commit();
    return out;
  }
  // Reads through the rows code's own readers, not through the second connection. An empty map
  // means that no row was found, which is how the tests see that another account's row is out of
  // reach.
  static QVariantMap Read(bool employees, int id) {
    const QVariantMap p{{"ID", id}};
    if (employees) {
      const auto rows = hoursrows::ReadEmployees(" AND ID = :ID", p);
      return rows.empty() ? QVariantMap() : hoursrows::Columns(rows.front());
    }
    const auto rows = hoursrows::ReadContractors(" AND ID = :ID", p);
    return rows.empty() ? QVariantMap() : hoursrows::Columns(rows.front());
  }
  static void Insert(bool employees, const QVariantMap& m) {
    if (employees)
      hoursrows::Insert(hoursrows::EmployeeFromColumns(m));
    else
      hoursrows::Insert(hoursrows::ContractorFromColumns(m));
  }
  // Returns the number of rows changed: 1 for a row of the account, 0 when the ID belongs to
  // another account.
  static int Update(bool employees, const QVariantMap& m) {
    return employees ? hoursrows::Update(hoursrows::EmployeeFromColumns(m)) : hoursrows::Update(hoursrows::ContractorFromColumns(m));
  }
  // The other account's row, written behind the session's back.
  void OtherAccountRow(bool employees, int id) {
    // Plain SQL, because the account has to be 200 here while the rows functions write for account
    // 100.
    Exec(main(), QString("INSERT INTO ") + (employees ? "ORE_OPERATORI" : "LAVORAZIONI") +
                     " (ID, ACCOUNT, NOTE) VALUES (?, 200, 'ALTRO')",
         {id});
  }
  std::unique_ptr<plat::DbConnection> other;
};

// The row as the writer stores it: its amounts priced from its rates, hours and persons.
QVariantMap Priced(bool employees, QVariantMap m) {
  QVariantMap all;
  if (employees) {
    // FullRow fills the amounts with numbers unrelated to the rates, and the writer replaces them.
    // The expected row goes through the same Price, so the tests using it check that amounts are
    // stored and read back, not the arithmetic.
    hoursrows::EmployeeRow r = hoursrows::EmployeeFromColumns(m);
    hoursrows::Price(r);
    all = hoursrows::Columns(r);
  } else {
    hoursrows::ContractorRow r = hoursrows::ContractorFromColumns(m);
    hoursrows::Price(r);
    all = hoursrows::Columns(r);
  }
  // Only the columns already in the map take their priced value; an amount that Price fills but
  // the map lacks is not added, and so not compared.
  for (auto it = m.begin(); it != m.end(); ++it) it.value() = all.value(it.key());
  return m;
}

void ExpectSame(const QVariantMap& written, const QVariantMap& read) {
  // Goes by the written columns alone: a column that appears only in the row read is not checked.
  // Non-decimal values are compared as text, so an integer read back with another width still
  // counts as equal.
  for (auto it = written.begin(); it != written.end(); ++it) {
    const QVariant& r = read.value(it.key());
    if (it.value().typeId() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(r.toDouble(), it.value().toDouble()) << it.key().toStdString();
    else
      EXPECT_EQ(r.toString().toStdString(), it.value().toString().toStdString()) << it.key().toStdString();
  }
}

// The row types hold every column of the tables once, with the tables' lengths.
TEST_F(HoursRowsTest, RowsHoldEveryColumnOfTheirTable) {
  for (bool employees : {true, false}) {
    SCOPED_TRACE(employees ? "ORE_OPERATORI" : "LAVORAZIONI");
    QSqlQuery q(other->db());
    // The list comes from the database's own catalogue, where names are padded with blanks, hence
    // the TRIM. A column added to a table but not to its row type makes this test fail.
    ASSERT_TRUE(q.exec(QString("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH"
                               " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                               " WHERE rf.RDB$RELATION_NAME = '") +
                       (employees ? "ORE_OPERATORI" : "LAVORAZIONI") + "' ORDER BY 1"));
    QStringList columns, texts;
    while (q.next()) {
      // The row types leave ACCOUNT out of their column list, so it is dropped here too.
      if (q.value(0).toString() == "ACCOUNT") continue;
      columns << q.value(0).toString();
      if (q.value(1).toInt() == 37) texts << q.value(0).toString() + " " + q.value(2).toString();
    }
    // The row type keeps its own column order while the query sorts by name; both sides must be
    // sorted before they are joined. A missing or doubled column then changes the joined text.
    QStringList mine = hoursrows::ColumnNames(employees), myTexts;
    mine.sort();
    for (const hoursrows::TextColumn& c : hoursrows::TextColumns(employees)) myTexts << c.name + " " + QString::number(c.length);
    myTexts.sort();
    EXPECT_EQ(mine.join(' ').toStdString(), columns.join(' ').toStdString());
    EXPECT_EQ(myTexts.join(", ").toStdString(), texts.join(", ").toStdString());
  }
}

TEST_F(HoursRowsTest, WrittenRowReadsBackEqualAndTheOtherAccountStays) {
  for (bool employees : {true, false}) {
    SCOPED_TRACE(employees ? "ORE_OPERATORI" : "LAVORAZIONI");
    OtherAccountRow(employees, 50);
    // Taken before the first write and compared whole at the end, so a change to any column of
    // account 200's row would show.
    const QStringList theirs = Seen(employees, "ACCOUNT = 200");
    QVariantMap row = FullRow(employees, 1);
    row.insert("ID", 7);
    Insert(employees, row);
    ExpectSame(Priced(employees, row), Read(employees, 7));
    ASSERT_EQ(Seen(employees, "ACCOUNT = 100 AND ID = 7").size(), 1);

    // A new row without ID takes the next one.
    Insert(employees, FullRow(employees, 2));
    EXPECT_EQ(Seen(employees, "ACCOUNT = 100").size(), 2);

    // Seed 3 gives each column a value other than seed 1 did, so a column forgotten by the update
    // would keep its old value and fail the comparison.
    QVariantMap changed = FullRow(employees, 3);
    changed.insert("ID", 7);
    EXPECT_EQ(Update(employees, changed), 1);
    ExpectSame(Priced(employees, changed), Read(employees, 7));
    // The other account's row is neither read, changed nor deleted by its ID.
    EXPECT_TRUE(Read(employees, 50).isEmpty());
    changed.insert("ID", 50);
    EXPECT_EQ(Update(employees, changed), 0);
    EXPECT_EQ(hoursrows::Delete(employees, 50), 0);
    EXPECT_EQ(hoursrows::Delete(employees, 7), 1);
    EXPECT_EQ(Seen(employees, "ACCOUNT = 200"), theirs);
    // What is left is the row inserted without an ID, so deleting row 7 took that row alone.
    EXPECT_EQ(Seen(employees, "ACCOUNT = 100").size(), 1);
  }
}

TEST_F(HoursRowsTest, TooLongTextRefusedWithItsFieldAndNothingWritten) {
  struct Case {
    bool employees;
    const char* column;
    int length;
    const char* field;
  } cases[] = {
      {true, "NOTE", 640, "Note"},
      {true, "LAVO_RAGGRUPPAMENTO", 24, "Raggruppamento"},
      {true, "NOME_LUOGHI", 240, "Nome dei luoghi"},
      {false, "APPEZZAMENTI_IDS", 4000, "Appezzamenti"},
      {false, "TUTTI_APZ", 64, "Tutti gli appezzamenti"},
      {false, "ORE_GIORNO_ALL_TOT_S", 16, "Ore di tutti gli operatori"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    QVariantMap row = FullRow(c.employees, 1);
    row.insert("ID", 9);
    Insert(c.employees, row);
    const QStringList before = Seen(c.employees);
    // One character more than the column holds; exactly as many is accepted.
    QVariantMap bad = row;
    // The letter takes two bytes in UTF-8, so the limit is shown to count characters, not bytes:
    // for NOTE, 641 letters are refused and 640 accepted below.
    bad.insert(c.column, QString(c.length + 1, QChar(u'è')));
    // The three ways to write are tried in turn: a single insert, an update of row 9 and the
    // Inserter. Each must throw before it writes; reaching the line after them is the failure.
    for (int attempt = 0; attempt < 3; ++attempt) {
      try {
        if (attempt == 0) {
          bad.remove("ID");
          Insert(c.employees, bad);
        } else if (attempt == 1) {
          bad.insert("ID", 9);
          Update(c.employees, bad);
        } else {
          hoursrows::Inserter ins(c.employees);
          if (c.employees)
            ins.insert(hoursrows::EmployeeFromColumns(bad));
          else
            ins.insert(hoursrows::ContractorFromColumns(bad));
        }
        ADD_FAILURE() << "accepted, attempt " << attempt;
      } catch (const plat::DbError& e) {
        // The message names the field by its label and gives both lengths, so for NOTE it reads
        // "Note", 640 and 641.
        EXPECT_EQ(e.text().toStdString(), QString("Il campo %1 accetta al massimo %2 caratteri (ne sono stati "
                                                  "scritti %3): nulla è stato salvato")
                                              .arg(c.field)
                                              .arg(c.length)
                                              .arg(c.length + 1)
                                              .toStdString());
      }
    }
    // Compared after all three attempts: no new row was added and row 9 still has its old values.
    EXPECT_EQ(Seen(c.employees), before);
    QVariantMap full = row;
    full.insert(c.column, QString(c.length, QChar(u'è')));
    EXPECT_EQ(Update(c.employees, full), 1);
    EXPECT_EQ(Read(c.employees, 9).value(c.column).toString().size(), c.length);
    // Two cases can use the same table, and each inserts its row as ID 9, so the row must go
    // before the next case.
    hoursrows::Delete(c.employees, 9);
  }
}

// A column the row leaves empty is stored NULL, whatever its kind: never a 0,
// an empty text, a midnight or a day of its own; the same row rewritten stays so.
TEST_F(HoursRowsTest, ColumnsLeftEmptyAreStoredNull) {
  for (bool employees : {true, false}) {
    SCOPED_TRACE(employees ? "ORE_OPERATORI" : "LAVORAZIONI");
    // Built from the full column list, so a column added later is covered without touching this
    // test.
    QStringList empty;
    for (const QString& c : hoursrows::ColumnNames(employees))
      if (c != "ID" && c != "NOTE") empty << c + " IS NULL";
    const QString where = "ACCOUNT = 100 AND ID = 12 AND NOTE = 'SOLO' AND " + empty.join(" AND ");
    Insert(employees, {{"ID", 12}, {"NOTE", "SOLO"}});
    EXPECT_EQ(Seen(employees, where).size(), 1);
    // The row goes out to a column map and back into a row type, and an empty column has to stay
    // empty both ways to be stored NULL again.
    const QVariantMap read = Read(employees, 12);
    ASSERT_FALSE(read.isEmpty());
    EXPECT_EQ(Update(employees, read), 1);
    EXPECT_EQ(Seen(employees, where).size(), 1);
  }
}

TEST_F(HoursRowsTest, BillingMarksOnlyTheAccountsUnbilledRows) {
  for (int id : {1, 2, 3}) Insert(true, QVariantMap{{"ID", id}, {"NOTE", "R"}});
  Exec(main(), "UPDATE ORE_OPERATORI SET NDOC_INT_TER = 500 WHERE ID = 3");
  OtherAccountRow(true, 4);
  // Of the three IDs, row 3 already carries document 500 and row 4 is account 200's, so only row 1
  // is marked. Row 2 is unbilled but not listed, and stays so.
  EXPECT_EQ(hoursrows::MarkBilled({1, 3, 4}, 700), 1);
  auto billed = [&] { return Seen(true, "NDOC_INT_TER IS NOT NULL").join('\n'); };
  EXPECT_TRUE(billed().contains("ID=1|") && billed().contains("NDOC_INT_TER=700"));
  EXPECT_EQ(Seen(true, "NDOC_INT_TER = 700").size(), 1);
  EXPECT_EQ(Seen(true, "NDOC_INT_TER = 500").size(), 1);
  // Both accounts now hold a row with document 700, so clearing that number must touch one row,
  // not two.
  Exec(main(), "UPDATE ORE_OPERATORI SET NDOC_INT_TER = 700 WHERE ID = 4");
  EXPECT_EQ(hoursrows::ClearBilled(700), 1);
  EXPECT_EQ(Seen(true, "NDOC_INT_TER = 700").size(), 1);  // account 200's
  EXPECT_EQ(Seen(true, "ACCOUNT = 100 AND NDOC_INT_TER IS NULL").size(), 2);
}

// No statement outside the rows file writes the hours tables (schema, upgrades,
// benchmarks and tests aside): neither one that names them nor one whose
// table is a variable in a file that names them.
TEST(HoursRowsSource, NoOtherWriterOfTheHoursTables) {
  // At most 60 characters may lie between the verb and the table, with no semicolon or brace among
  // them, so a verb isn't paired with a table of a later statement. The word boundaries keep
  // LAVORAZIONI_PROG, another table, from matching.
  static const QRegularExpression write(
      R"((INSERT\s+INTO|UPDATE|DELETE\s+FROM|MERGE\s+INTO)\b[^;{}]{0,60}?\b(ORE_OPERATORI|LAVORAZIONI)\b(?!_))",
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression named(R"re("(ORE_OPERATORI|LAVORAZIONI)")re");
  // Catches a verb followed by a %1 placeholder, or by a closing quote and a plus, as in "UPDATE "
  // + table.
  static const QRegularExpression anyTable(R"re((INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s*(%1|"\s*\)?\s*\+))re",
                                           QRegularExpression::CaseInsensitiveOption);
  // Names the tables to find where a registry row is in use; deletes only that row.
  const QStringList usageOnly = {"core/InUse.cpp"};
  const QDir root(SOLVARTA_SOURCE_DIR);
  QStringList found;
  QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = root.relativeFilePath(it.next());
    if (rel.startsWith("build") || rel.startsWith("tests/") || rel.startsWith("bench/") || rel.startsWith("db/") ||
        rel.startsWith("core/DBVersion") || rel == "work/HoursRows.cpp")
      continue;
    QFile f(it.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = write.globalMatch(text); m.hasNext();) found << rel + ": " + m.next().captured(0).simplified();
    // The exemption covers only this second check; a statement that names an hours table outright
    // is reported for that file as well.
    if (!usageOnly.contains(rel) && text.contains(named))
      for (auto m = anyTable.globalMatch(text); m.hasNext();) found << rel + ": " + m.next().captured(0).simplified();
  }
  EXPECT_EQ(found.join('\n').toStdString(), "");
}

}  // namespace
