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
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
#include "PianoFinanziarioRows.h"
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
  for (const auto& some : {hoursrows::Tables(), treatmentrows::Tables(), documentrows::Tables(), alertrows::Tables(),
                                  raccoltarows::Tables(), plannedworkrows::Tables(),
                                  scadenziariorows::Tables(), fitoapporows::Tables(), chartrows::Tables(),
                                  stockmoverows::Tables(), sensorrows::Tables(), eventrows::Tables(),
                                  appezzamentorows::Tables(), hardwarerows::Tables(), documentirows::Tables(),
                                  eventtyperows::Tables(), fitofarmacirows::Tables(), articolirows::Tables(),
                                  fertilizzantirows::Tables(), landregistryrows::Tables(), registryrows::Tables(),
                                  tipolavorows::Tables(),
                                  causalirows::Tables(), pagamentirows::Tables(), tipoalertrows::Tables(),
                                  maturazionerows::Tables(), disciplinarerows::Tables(), pianocolturalerows::Tables(),
                                  modellirows::Tables(), avversitarows::Tables(),
                                  benzinerows::Tables(), opzionirows::Tables(), reseapporows::Tables(),
                                  pianofinanziariorows::Tables()})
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

// The text with its comments blanked and its lines kept: a statement named
// in a comment is none, and a "//" inside a string starts no comment. With
// strings, their contents too: what is left is the code's own braces.
QString Uncommented(const QString& text, bool strings = false) {
  QString out = text;
  enum { Code, Line, Block, Text, Char, Raw } state = Code;
  QString rawEnd;
  auto ident = [&](qsizetype i) { return i >= 0 && (text[i].isLetterOrNumber() || text[i] == '_'); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i], next = i + 1 < text.size() ? text[i + 1] : QChar();
    switch (state) {
      case Code:
        if (c == '/' && next == '/') {
          state = Line;
          out[i] = ' ';
        } else if (c == '/' && next == '*') {
          state = Block;
          out[i] = out[i + 1] = ' ';
          ++i;
        } else if (c == 'R' && next == '"' && !ident(i - 1)) {
          const qsizetype open = text.indexOf('(', i + 2);
          if (open < 0) return out;
          rawEnd = ")" + text.mid(i + 2, open - i - 2) + "\"";
          state = Raw;
          i = open;
        } else if (c == '"') {
          state = Text;
        } else if (c == '\'' && !ident(i - 1)) {
          state = Char;
        }
        break;
      case Line:
        if (c == '\n') state = Code;
        else out[i] = ' ';
        break;
      case Block:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          state = Code;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case Text:
      case Char:
        if (c == '\\') {
          if (strings && i + 1 < text.size() && next != '\n') out[i] = out[i + 1] = ' ';
          ++i;
        } else if (c == (state == Text ? '"' : '\'') || c == '\n') {
          state = Code;
        } else if (strings) {
          out[i] = ' ';
        }
        break;
      case Raw:
        if (text.mid(i, rawEnd.size()) == rawEnd) {
          i += rawEnd.size() - 1;
          state = Code;
        } else if (strings && c != '\n') {
          out[i] = ' ';
        }
        break;
    }
  }
  return out;
}

// A write the scan found: where, and on which owned table ("?": a table the
// statement does not name).
struct Found {
  QString file;
  int line = 0;
  QString table, text;
  QString where() const { return QString("%1:%2 %3").arg(file).arg(line).arg(table); }
  QString said() const { return where() + ": " + text; }
};

int LineAt(const QString& text, qsizetype at) { return int(text.left(at).count('\n')) + 1; }

// The table named in a write statement (the first name after its verb: a
// column of another table's statement is not it), or handed first to a helper
// whose name writes (one of a record's alerts or documents names the record's
// table; a map's insert or remove of a key named as the table is no write; a
// data set given the table is the data sets' check).
QRegularExpression WriteOf(const QString& table) {
  const QString name = QRegularExpression::escape(table);
  return QRegularExpression(
      R"((INSERT\s+INTO|UPDATE(\s+OR\s+INSERT\s+INTO)?|DELETE\s+FROM|MERGE\s+INTO)\b[^;{}\w(]{0,60}?\b)" + name +
          R"(\b(?!_)|(?<!\w)(?!setUpdateTable\b)(?:(?<![.>])|(?!(insert|remove)\s*\())(?!\w*(alert|doc|img))\w*)"
          R"((update|insert|delete|exec|scriv|aggiorn|cancell|elimin|restor|ripristin|writ|remov|rimuov|svuot)"
          R"(|clear|replac|sostitu)\w*\s*\(\s*")" +
          name + R"(")",
      QRegularExpression::CaseInsensitiveOption);
}

// A write statement whose table is not written in it: a variable, another
// file's constant, a parameter or arg() chooses it, so no reader of the line
// can tell which table it writes (a DELETE split from its FROM too).
const QRegularExpression& UnnamedWrite() {
  static const QRegularExpression re(
      R"((INSERT(\s+INTO)?|UPDATE(\s+OR\s+INSERT\s+INTO)?|DELETE(\s+FROM)?|MERGE\s+INTO)\s*(%\d|"\s*\)?\s*[+%]))");
  return re;
}

// The name of the function whose body holds position at of bare (code with
// its strings blanked): the innermost block opened after a parameter list
// that follows a name, not a keyword's nor a lambda's. Empty outside any.
QString FunctionAt(const QString& bare, qsizetype at) {
  static const QStringList keywords = {"if", "for", "while", "switch", "catch"};
  auto skipSpace = [&](qsizetype i) {
    while (i >= 0 && bare[i].isSpace()) --i;
    return i;
  };
  int depth = 0;
  for (qsizetype i = at; i-- > 0;) {
    if (bare[i] == '}') ++depth;
    if (bare[i] != '{') continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    qsizetype j = skipSpace(i - 1);
    // Qualifiers between the parameters and the body.
    for (bool more = true; more && j >= 0;) {
      more = false;
      for (const QString q : {"const", "override", "noexcept", "mutable", "final"})
        if (j + 1 >= q.size() && bare.mid(j + 1 - q.size(), q.size()) == q) {
          j = skipSpace(j - q.size());
          more = true;
        }
    }
    if (j < 0 || bare[j] != ')') continue;
    int parens = 0;
    for (; j >= 0; --j) {
      if (bare[j] == ')') ++parens;
      else if (bare[j] == '(' && --parens == 0) break;
    }
    j = skipSpace(j - 1);
    qsizetype start = j;
    while (start >= 0 && (bare[start].isLetterOrNumber() || bare[start] == '_')) --start;
    const QString name = bare.mid(start + 1, j - start);
    if (!name.isEmpty() && !name[0].isDigit() && !keywords.contains(name)) return name;
  }
  return {};
}

// The writes of each table outside its writers' files: in a statement, or
// handed to a helper of the sources whose body writes a table it does not
// name; and every such unnamed write outside the engines (the rows files'
// table and the data sets' posting, which the other checks hold). The start-up
// upgrade fills the columns it adds, as the schema scripts do: none of this is
// its concern.
std::vector<Found> WritesOutside(const QMap<QString, QString>& sources,
                                 const std::vector<std::pair<QString, QStringList>>& writers,
                                 const QStringList& engines) {
  std::vector<Found> found;
  QMap<QString, QString> code;
  QStringList helpers;
  for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
    if (s.key().startsWith("core/DBVersion")) continue;
    code.insert(s.key(), Uncommented(s.value()));
    if (engines.contains(s.key())) continue;
    const QString& c = code[s.key()];
    const QString bare = Uncommented(s.value(), true);
    // The account-wide statement builders kept by their names (deleteWhere,
    // updateWhere): their own lines are no finding, a call handing them an
    // owned table is.
    const bool builders = s.key() == "core/CFP.cpp";
    for (auto m = UnnamedWrite().globalMatch(c); m.hasNext();) {
      const QRegularExpressionMatch w = m.next();
      if (!builders) found.push_back({s.key(), LineAt(c, w.capturedStart()), "?", w.captured(0).simplified()});
      const QString helper = FunctionAt(bare, w.capturedStart());
      if (!helper.isEmpty() && !helpers.contains(helper)) helpers << helper;
    }
  }
  for (const auto& [table, files] : writers) {
    const QRegularExpression write = WriteOf(table);
    const QRegularExpression handed(helpers.isEmpty() ? QString("(?!)")
                                                       : R"(\b(?:)" + helpers.join('|') + R"()\s*\([^;"]{0,80}?")" +
                                                             QRegularExpression::escape(table) + "\"");
    for (auto s = code.cbegin(); s != code.cend(); ++s) {
      if (files.contains(s.key())) continue;
      for (const QRegularExpression* re : {&write, &handed})
        for (auto m = re->globalMatch(s.value()); m.hasNext();) {
          const QRegularExpressionMatch w = m.next();
          found.push_back({s.key(), LineAt(s.value(), w.capturedStart()), table, w.captured(0).simplified()});
        }
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.file, a.line, a.table) < std::tie(b.file, b.line, b.table);
  });
  return found;
}

std::string Said(const std::vector<Found>& found) {
  QStringList out;
  for (const Found& f : found) out << f.said();
  return out.join('\n').toStdString();
}

const QStringList kEngines = {"core/RowTable.h", "platform/DbQueryEdit.cpp"};

TEST(OwnedTables, TheScanFindsEveryWayOfWritingATableOutsideItsOwner) {
  const std::vector<std::pair<QString, QStringList>> writers = {{"ALERT", {"core/AlertRows.cpp"}},
                                                                {"OPERATORI", {"registries/RegistryRows.cpp"}}};
  struct Case {
    const char* what;
    QMap<QString, QString> files;
    QStringList found;
  };
  const Case cases[] = {
      {"the account-wide builder kept by name, handed an owned table",
       {{"core/CFP.cpp", "void deleteWhere(const QString& t, const QString& w) {\n  run(\"DELETE FROM \" + t + w);\n}"},
        {"work/A.cpp", "deleteWhere(\"ALERT\", \" AND ID = 1\");"}},
       {"work/A.cpp:1 ALERT"}},
      {"a literal delete",
       {{"work/A.cpp", "accsql::Exec(\"DELETE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ID = :ID\", {{\"ID\", id}});"}},
       {"work/A.cpp:1 ALERT"}},
      {"a literal insert",
       {{"work/A.cpp", "const QString sql =\n    \"INSERT INTO ALERT (ACCOUNT, DESCRIZIONE) VALUES (:ACCOUNT, :D)\";"}},
       {"work/A.cpp:2 ALERT"}},
      {"an update over two literals", {{"work/A.cpp", "run(c, \"UPDATE \"\n  \"ALERT a SET a.LETTO = 1\");"}},
       {"work/A.cpp:1 ALERT"}},
      {"a table handed to a helper that writes the table it is given, here and in another file",
       {{"core/AppLogin.cpp",
         "void restoreRow(DbConnection& c, const QString& table, const std::optional<QVariantMap>& old,\n"
         "                const QString& where) {\n"
         "  if (!old) {\n"
         "    run(c, \"DELETE FROM \" + table + \" WHERE \" + where, {});\n"
         "    return;\n"
         "  }\n"
         "}\n"
         "void undo() { restoreRow(mainDb, \"ALERT\", oldAlert, \"ID = :ID\"); }\n"},
        {"work/B.cpp", "restoreRow(MDBData->FDConnection, \"ALERT\", {}, w);"}},
       {"core/AppLogin.cpp:4 ?", "core/AppLogin.cpp:8 ALERT", "work/B.cpp:1 ALERT"}},
      {"a table handed first to a helper named for writing",
       {{"work/A.cpp", "cancellaRighe(\"OPERATORI\", \" AND ID = 1\");"}}, {"work/A.cpp:1 OPERATORI"}},
      {"a name from another file's constant",
       {{"core/Tables.h", "inline const QString kAlert = \"ALERT\";"},
        {"work/A.cpp", "accsql::Exec(\"DELETE FROM \" + tabelle::kAlert + \" WHERE ACCOUNT = :ACCOUNT\");"}},
       {"work/A.cpp:1 ?"}},
      {"a statement built by arg",
       {{"work/A.cpp", "accsql::Exec(QString(\"UPDATE %1 SET LETTO = 1 WHERE ACCOUNT = :ACCOUNT\").arg(table));"}},
       {"work/A.cpp:1 ?"}},
      {"a statement built by concatenation",
       {{"core/InUse.cpp",
         "if (!d.remove)\n  accsql::Exec(QStringLiteral(\"DELETE FROM \") + table + \" WHERE ID = :ID\", p);"}},
       {"core/InUse.cpp:2 ?"}},
      {"a delete split from its FROM", {{"work/A.cpp", "accsql::Exec(\"DELETE \" + affitti + \" AND ID = :ID\", p);"}},
       {"work/A.cpp:1 ?"}},
      {"a write after a string holding //",
       {{"work/A.cpp", "const char* u = \"http://x\"; accsql::Exec(\"DELETE FROM ALERT\");"}}, {"work/A.cpp:1 ALERT"}},
      {"a select",
       {{"work/A.cpp",
         "accsql::Rows(\"SELECT * FROM ALERT WHERE ACCOUNT = :ACCOUNT\");\n"
         "accsql::Rows(\"SELECT COUNT(*) FROM \" + table + \" WHERE ACCOUNT = :ACCOUNT\");"}},
       {}},
      {"comments",
       {{"work/A.cpp",
         "// DELETE FROM ALERT when the record goes\n/* UPDATE ALERT SET LETTO = 1,\n   \"DELETE FROM \" + t */"}},
       {}},
      {"a column of another table's statement", {{"work/A.cpp", "accsql::Exec(\"UPDATE DOCUMENTI SET ALERT = 1\");"}},
       {}},
      {"a record's alert naming its table",
       {{"work/A.cpp", "InserisciAggiornaAlert(testo, \"OPERATORI\", \"\", data, 7, 0, id, 5, 0, \"\", \"\");"}}, {}},
      {"a map's key named as the table", {{"work/A.cpp", "params.insert(\"ALERT\", id);\nrow.remove(\"ALERT\");"}},
       {}},
      {"a deletion handed to the owner",
       {{"registries/A.cpp",
         "bool deleteCurrent(DbQuery& q, const QString& table, std::function<void()> remove) {\n"
         "  return inuse::DeleteRecord({table, q.FieldByName(\"ID\").asInteger(), {}, {}, {}, remove});\n"
         "}\n"
         "bool DeleteOperatore(DbQuery& q, int id) {\n"
         "  return deleteCurrent(q, \"OPERATORI\", [id] { registryrows::RemoveOperatore(id); });\n"
         "}\n"}},
       {}},
      {"the owner's own file",
       {{"core/AlertRows.cpp", "rowtable::Exec({}, \"DELETE FROM ALERT WHERE ID = :ID\", p);"}}, {}},
      {"the rows files' engine",
       {{"core/RowTable.h", "return Exec(on, \"DELETE FROM \" + name_ + andWhere, params);"}}, {}},
  };
  for (const Case& c : cases) {
    QStringList found;
    // A line found by two of the checks is one finding.
    for (const Found& f : WritesOutside(c.files, writers, kEngines))
      if (!found.contains(f.where())) found << f.where();
    EXPECT_EQ(found, c.found) << c.what;
  }
}

TEST(OwnedTables, EachIsWrittenByItsOwnRowsFileAlone) {
  const std::vector<Described> owned = AllOwned();
  const QMap<QString, QString> sources = Sources();
  ASSERT_GT(sources.size(), 100);
  std::vector<std::pair<QString, QStringList>> writers;
  for (const Described& t : owned) {
    const QString owner = OwnerFile(t.ownerFile);
    ASSERT_TRUE(sources.contains(owner)) << owner.toStdString();
    writers.push_back({t.table, {owner}});
  }
  // The scan sees the sources as they are: the engines it leaves alone hold
  // unnamed writes, which a blind scan would not find either.
  for (const QString& engine : kEngines) {
    ASSERT_TRUE(sources.contains(engine)) << engine.toStdString();
    EXPECT_FALSE(WritesOutside({{engine, sources.value(engine)}}, {}, {}).empty()) << engine.toStdString();
  }
  EXPECT_EQ(Said(WritesOutside(sources, writers, kEngines)), "");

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
  std::vector<std::pair<QString, QStringList>> writers;
  for (const auto& t : tables) {
    for (const QueryDecl& d : RegisteredQueryDecls())
      if (d.conn == t.conn && d.updateTable.toUpper() == t.table && !d.ownerWrites)
        found << d.name + " posts " + t.table;
    if (std::none_of(writers.begin(), writers.end(), [&](const auto& w) { return w.first == t.table; }))
      writers.push_back({t.table, t.writers});
    const QRegularExpression made(R"(setUpdateTable\s*\(\s*")" + QString(t.table) + R"("\s*\))");
    for (auto s = sources.cbegin(); s != sources.cend(); ++s)
      if (!t.writers.contains(s.key()) && !s.key().startsWith("core/DBVersion") && s.value().contains(made))
        found << "a data set in " + s.key() + " posts " + t.table;
  }
  // Unnamed writes are the owned tables' scan's.
  for (const Found& f : WritesOutside(sources, writers, kEngines))
    if (f.table != "?") found << f.said();
  EXPECT_EQ(found.join('\n').toStdString(), "");
}

}  // namespace

// A rows file's namespace is its file's name in lower case (AlertRows.h:
// alertrows), so a reader finds the owner of any call by its prefix.
TEST(OwnedTables, EachRowsFileNamesItsNamespaceAfterItself) {
  QStringList wrong;
  const QMap<QString, QString> sources = Sources();
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    const QString file = it.key().section('/', -1);
    if (!file.endsWith("Rows.h")) continue;
    const QString expected = file.chopped(2).toLower();
    if (!Uncommented(it.value()).contains(QRegularExpression("\\bnamespace " + expected + " \\{")))
      wrong << it.key() + " (namespace " + expected + ")";
  }
  EXPECT_EQ(wrong.join("\n").toStdString(), "");
}
