// The tables that one rows file owns: no other source writes them, and the
// columns each file states are the columns the database has, freshly built and
// after the start-up upgrade.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AlertRows.h"
#include "AppezzamentoRows.h"
#include "ArticoliRows.h"
#include "AvversitaRows.h"
#include "BenzineRows.h"
#include "CausaliRows.h"
#include "ChartRows.h"
#include "CoreQueries.h"
#include "DBData.h"
#include "DisciplinareRows.h"
#include "DocumentRows.h"
#include "DocumentiRows.h"
#include "EventRows.h"
#include "EventTypeRows.h"
#include "FertilizzantiRows.h"
#include "FitoAppoRows.h"
#include "FitofarmaciRows.h"
#include "HardwareRows.h"
#include "HoursRows.h"
#include "LandRegistryRows.h"
#include "LimitiRows.h"
#include "MaturazioneRows.h"
#include "ModelliRows.h"
#include "OpzioniRows.h"
#include "PagamentiRows.h"
#include "PianoColturaleRows.h"
#include "PlannedWorkRows.h"
#include "RaccoltaRows.h"
#include "RegistryRows.h"
#include "ReseAppoRows.h"
#include "RowTable.h"
#include "ScadenziarioRows.h"
#include "SensorRows.h"
#include "TipoAlertRows.h"
#include "TipoLavoRows.h"
#include "StockMoveRows.h"
#include "Subsystems.h"
#include "TestData.h"
#include "TreatmentRows.h"

namespace {

using rowtable::Described;
using rowtable::Kind;

// Every table a rows file states, with that file.
std::vector<Described> Owned() {
  std::vector<Described> all;
  for (const auto& some : {hours::Tables(), trows::Tables(), docrows::Tables(), alertrows::Tables(),
                                  raccoltarows::Tables(), planrows::Tables(),
                                  scadrows::Tables(), fitoappo::Tables(), chartrows::Tables(),
                                  stockmoves::Tables(), sensorrows::Tables(), eventrows::Tables(),
                                  plotrows::Tables(), hwrows::Tables(), documentirows::Tables(),
                                  eventtyperows::Tables(), fitorows::Tables(), artrows::Tables(),
                                  fertirows::Tables(), landrows::Tables(), regrows::Tables(),
                                  tipolavorows::Tables(),
                                  causalirows::Tables(), pagamentirows::Tables(), tipoalertrows::Tables(),
                                  maturows::Tables(), discrows::Tables(), pianorows::Tables(),
                                  modellirows::Tables(), avversitarows::Tables(),
                                  benzinerows::Tables(), opzrows::Tables(), reseappo::Tables()})
    all.insert(all.end(), some.begin(), some.end());
  return all;
}

// The same for the municipalities database, which every account reads.
std::vector<Described> ComuniOwned() { return limitirows::Tables(); }

// Both.
std::vector<Described> AllOwned() {
  std::vector<Described> all = Owned();
  for (const Described& t : ComuniOwned()) all.push_back(t);
  return all;
}

// The folder and file a path ends with: how the sources name the owner,
// whichever way the compiler was given the path.
QString OwnerFile(const QString& path) { return QDir::fromNativeSeparators(path).section('/', -2); }

// The program's sources by path from the source root: the schema, its
// demonstration data, the benchmarks and the tests build their own rows.
QMap<QString, QString> Sources() {
  const QDir root(SOLVARTA_SOURCE_DIR);
  const QStringList apart = {"build", "db", "bench", "tests", ".git"};
  QMap<QString, QString> out;
  QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = root.relativeFilePath(it.next());
    if (apart.contains(rel.section('/', 0, 0)) || rel.startsWith("build")) continue;
    QFile f(it.filePath());
    if (f.open(QIODevice::ReadOnly)) out.insert(rel, QString::fromUtf8(f.readAll()));
  }
  return out;
}

// The table named in a write statement (the first name after its verb: a
// column of another table's statement is not it), or handed to a helper that
// writes (a data set given the table is another test's; one of a record's
// alerts or documents names the record's table; a map's insert of a parameter
// named as the table is no write).
QRegularExpression WriteOf(const QString& table) {
  const QString name = QRegularExpression::escape(table);
  return QRegularExpression(
      R"((INSERT\s+INTO|UPDATE(\s+OR\s+INSERT\s+INTO)?|DELETE\s+FROM|MERGE\s+INTO)\b[^;{}\w(]{0,60}?\b)" + name +
          R"(\b(?!_)|(?<!\w)(?!setUpdateTable\b)(?:(?<![.>])|(?!insert\s*\())(?!\w*(alert|doc|img))\w*(update|insert|delete|exec|scriv|aggiorn|cancell|elimin)\w*\s*\(\s*")" +
          name + R"(")",
      QRegularExpression::CaseInsensitiveOption);
}

TEST(OwnedTables, EachIsWrittenByItsOwnRowsFileAlone) {
  const std::vector<Described> owned = AllOwned();
  const QMap<QString, QString> sources = Sources();
  ASSERT_GT(sources.size(), 100);
  // The start-up upgrade fills the columns it adds, as the schema scripts do.
  const QString upgrade = "core/DBVersion";  // the driver and its steps' files
  // A statement on a table whose name is a variable.
  static const QRegularExpression anyTable(R"re((INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s*(%1|"\s*\)?\s*\+))re",
                                           QRegularExpression::CaseInsensitiveOption);
  QStringList found;
  for (const Described& t : owned) {
    const QString owner = OwnerFile(t.ownerFile);
    ASSERT_TRUE(sources.contains(owner)) << owner.toStdString();
    const QString name = QRegularExpression::escape(t.table);
    const QRegularExpression write = WriteOf(t.table);
    // The table's name chosen into a variable (not compared with one).
    const QRegularExpression chosen(R"((?:(?<![=!<>])=|[?:])\s*")" + name + "\"");
    for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
      if (s.key() == owner || s.key().startsWith(upgrade)) continue;
      for (auto m = write.globalMatch(s.value()); m.hasNext();)
        found << t.table + " in " + s.key() + ": " + m.next().captured(0).simplified();
      if (s.value().contains(chosen))
        for (auto m = anyTable.globalMatch(s.value()); m.hasNext();)
          found << t.table + " (named) in " + s.key() + ": " + m.next().captured(0).simplified();
    }
  }
  EXPECT_EQ(found.join('\n').toStdString(), "");

  // Every file that states a table is one of the files above: a rows file
  // left out of this list would escape the check.
  QStringList owners;
  for (const Described& t : owned) owners << OwnerFile(t.ownerFile);
  QStringList unlisted;
  for (auto s = sources.cbegin(); s != sources.cend(); ++s)
    if (s.key().endsWith(".cpp") && !s.key().startsWith("core/RowTable") &&
        s.value().contains(QRegularExpression(R"(\browtable::Table\b)")) && !owners.contains(s.key()))
      unlisted << s.key();
  EXPECT_EQ(unlisted.join(' ').toStdString(), "");
}

// A column's kind as the catalogue declares it.
QString KindName(Kind k) {
  switch (k) {
    case Kind::Integer: return "intero";
    case Kind::Number: return "numero";
    case Kind::Text: return "testo";
    case Kind::Date: return "data";
    case Kind::Time: return "ora";
    case Kind::Timestamp: return "data e ora";
  }
  return "?";
}

QString CatalogueKind(int type, int subType, int scale) {
  switch (type) {
    case 7: case 8: case 16: return scale < 0 || subType == 1 || subType == 2 ? "numero" : "intero";
    case 10: case 27: return "numero";
    case 14: case 37: return "testo";
    case 12: return "data";
    case 13: return "ora";
    case 35: return "data e ora";
    default: return "tipo " + QString::number(type);
  }
}

TEST(OwnedTables, ColumnsAreTheCataloguesFreshAndUpgraded) {
  const struct {
    const char* file;
    bool whole;  // false: the start-up upgrade adds columns, or tables, the rows already state
    std::vector<Described> tables;
  } databases[] = {{"main.fdb", false, Owned()}, {"main-upgraded.fdb", true, Owned()},
                   {"comuni.fdb", true, ComuniOwned()}};
  QTemporaryDir dir;
  for (const auto& d : databases) {
    SCOPED_TRACE(d.file);
    plat::DbConnection conn(QString("owned_tables_") + d.file);
    testsupport::ConnectLocal(conn, testsupport::CopyTemplate(dir, d.file));
    for (const Described& t : d.tables) {
      SCOPED_TRACE(t.table.toStdString());
      QMap<QString, QString> stated, catalogue;
      for (const auto& [name, kind] : t.columns) {
        EXPECT_FALSE(stated.contains(name)) << "stated twice: " << name.toStdString();
        stated.insert(name, KindName(kind));
      }
      QSqlQuery q(conn.db());
      ASSERT_TRUE(q.prepare("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0),"
                            " COALESCE(f.RDB$FIELD_SCALE, 0)"
                            " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                            " WHERE rf.RDB$RELATION_NAME = ?"));
      q.addBindValue(t.table);
      ASSERT_TRUE(q.exec());
      while (q.next())
        if (q.value(0).toString() != "ACCOUNT")
          catalogue.insert(q.value(0).toString(),
                           CatalogueKind(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()));
      // The fresh schema lacks the tables the start-up upgrade creates.
      if (catalogue.isEmpty() && !d.whole) continue;
      ASSERT_FALSE(catalogue.isEmpty());
      QStringList differ;
      for (auto c = catalogue.cbegin(); c != catalogue.cend(); ++c)
        if (stated.value(c.key()) != c.value())
          differ << c.key() + ": " + (stated.contains(c.key()) ? stated.value(c.key()) : "non indicata") + " <> " +
                        c.value();
      if (d.whole)
        for (auto s = stated.cbegin(); s != stated.cend(); ++s)
          if (!catalogue.contains(s.key())) differ << s.key() + ": non nel database";
      EXPECT_EQ(differ.join('\n').toStdString(), "");
    }
  }
}

// A window's data set may hold an owned table's row while it is edited, for
// the limits of its edits, but the row goes to the table's owner: posting or
// deleting it from the data set is refused, and no data set declared or made
// in a window posts to an owned table.
TEST(OwnedTables, NoDataSetPostsThem) {
  QStringList owned, comuni;
  for (const Described& t : Owned()) owned << t.table;
  for (const Described& t : ComuniOwned()) comuni << t.table;
  RegisterCoreQueries();
  RegisterSubsystems();
  QStringList found;
  // Each database's owned tables: the accounts database's table of the same
  // name as one of the main database's is another table.
  for (const QueryDecl& d : RegisteredQueryDecls())
    if (((d.conn == DbConn::Main && owned.contains(d.updateTable.toUpper())) ||
         (d.conn == DbConn::Comuni && comuni.contains(d.updateTable.toUpper()))) &&
        !d.ownerWrites)
      found << d.name + " posts " + d.updateTable;
  const QMap<QString, QString> sources = Sources();
  for (const QString& table : owned + comuni) {
    // Unless the next statement hands its writes to the owner.
    const QRegularExpression made(R"((?<![\w.>])((?:\w+\s*(?:\.|->)\s*)?)setUpdateTable\s*\(\s*")" +
                                  QRegularExpression::escape(table) +
                                  R"re("\s*\)\s*;(?!\s*\1setOwnerWrites\s*\(\s*true\s*\)))re");
    for (auto s = sources.cbegin(); s != sources.cend(); ++s)
      if (s.value().contains(made)) found << "a data set in " + s.key() + " posts " + table;
  }
  EXPECT_EQ(found.join('\n').toStdString(), "");

  QTemporaryDir dir;
  plat::DbConnection conn("owned_tables_post");
  testsupport::ConnectLocal(conn, testsupport::CopyTemplate(dir, "main.fdb"));
  plat::DbTransaction tr(&conn);
  plat::DbQuery q(&conn, &tr);
  q.setSQL("SELECT * FROM ALERT WHERE ACCOUNT = 100");
  q.setUpdateTable("ALERT");
  q.setOwnerWrites(true);
  q.Open();
  const int before = q.RecordCount();
  q.Insert();
  q.FieldByName("ACCOUNT").setValue(100);
  q.FieldByName("DESCRIZIONE").setValue("scritto dalla finestra");
  EXPECT_THROW(q.Post(), plat::DbError);
  q.Cancel();
  q.Refresh();
  EXPECT_EQ(q.RecordCount(), before);
}

// Tables no rows file states, that one file writes by its own statements (or
// none: the program only reads them), on the database named: no other file
// writes them, and the data sets listing them are read only.
TEST(OwnedTables, TablesOfOneWriterHaveNoOther) {
  const struct {
    const char* table;
    DbConn conn;
    QStringList writers;  // a table of the same name in another database has its own
  } tables[] = {
      {"LAVO_PRODOTTI", DbConn::Main, {"work/LavoDelete.cpp"}},
      {"LAVO_PROG_PRODOTTI", DbConn::Main, {"work/LavoData.cpp"}},
      {"CHART_APPO_PROD", DbConn::Main, {}},
      {"CHART_APPO_COP", DbConn::Main, {}},
      {"CONSORZI_VITE", DbConn::Comuni, {}},
      // Scratch tables a print or chart empties and fills for the account.
      {"CHART_METEO", DbConn::Main, {"monitoring/ChartMeteo.cpp"}},
      {"MOVI_PROD_APPO", DbConn::Main, {"register/OrdiniData.cpp"}},
      {"QDC", DbConn::Main, {"register/QdcStampa.cpp"}},
      {"RESE", DbConn::Main, {"harvest/YieldData.cpp"}},
      {"UTENTE", DbConn::Main, {"core/AppLogin.cpp"}},
      {"UTENTE", DbConn::AccountDB, {"core/AppLogin.cpp"}},
      {"PERMESSO", DbConn::Main, {"core/AppLogin.cpp"}},
      {"PERMESSO", DbConn::AccountDB, {"core/AppLogin.cpp"}},
      // The main database's row of the account (the helper's, and the new codes'
      // hold, which writes it when missing) and the accounts database's
      // password (the settings'): one writer each, under one name.
      {"ACCOUNT", DbConn::Main, {"core/AccountSql.cpp", "core/ImpostazioniData.cpp", "core/Codes.cpp"}},
      {"ACCOUNT", DbConn::AccountDB, {"core/AccountSql.cpp", "core/ImpostazioniData.cpp", "core/Codes.cpp"}},
  };
  RegisterCoreQueries();
  RegisterSubsystems();
  const QMap<QString, QString> sources = Sources();
  QStringList found;
  for (const auto& t : tables) {
    for (const QueryDecl& d : RegisteredQueryDecls())
      if (d.conn == t.conn && d.updateTable.toUpper() == t.table && !d.ownerWrites)
        found << d.name + " posts " + t.table;
    const QRegularExpression write = WriteOf(t.table);
    const QRegularExpression made(R"(setUpdateTable\s*\(\s*")" + QString(t.table) + R"("\s*\))");
    for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
      if (t.writers.contains(s.key()) || s.key().startsWith("core/DBVersion")) continue;
      for (auto m = write.globalMatch(s.value()); m.hasNext();)
        found << QString(t.table) + " in " + s.key() + ": " + m.next().captured(0).simplified();
      if (s.value().contains(made)) found << "a data set in " + s.key() + " posts " + t.table;
    }
  }
  EXPECT_EQ(found.join('\n').toStdString(), "");
}

}  // namespace
