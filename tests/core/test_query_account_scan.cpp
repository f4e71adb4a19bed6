// Every SQL text of the program names the account for each main-database table
// it reads, joins or writes: a join by identifier alone reads another account's
// row when two accounts share an identifier.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

using Re = QRegularExpression;

// The string literals of a C++ source, each with the code between it and the
// one before.
struct Literal {
  // The content without its quotes. Escapes stay as written in the source: a backslash and an n,
  // not a line break.
  QString text;
  // Raw source, comments included. For the first literal it starts at the beginning of the file.
  // SqlTexts reads it to decide whether two literals belong to one statement.
  QString gap;
};

// Walks the source once, from left to right. Comments and character constants are stepped over
// whole, so a quote inside them doesn't open a string. An unclosed comment ends the walk.
QList<Literal> Literals(const QString& src) {
  QList<Literal> out;
  // The end of the last literal found, where the next gap begins.
  qsizetype last = 0;
  const qsizetype n = src.size();
  // The lower bound lets callers ask about i - 1 at the start of the text.
  auto identChar = [&](qsizetype i) { return i >= 0 && (src[i].isLetterOrNumber() || src[i] == u'_'); };
  for (qsizetype i = 0; i < n;) {
    if (src.mid(i, 2) == u"//") {
      const qsizetype e = src.indexOf(u'\n', i);
      i = e < 0 ? n : e;
    } else if (src.mid(i, 2) == u"/*") {
      const qsizetype e = src.indexOf(u"*/", i + 2);
      i = e < 0 ? n : e + 2;
    } else if (src[i] == u'\'' && !identChar(i - 1)) {  // a character, not a digit separator
      // A backslash takes the next character with it, so the quote in '\'' doesn't close the
      // constant. An apostrophe after a letter or digit, as in 1'000, never gets here.
      qsizetype j = i + 1;
      while (j < n && src[j] != u'\'') j += src[j] == u'\\' ? 2 : 1;
      i = j + 1;
    } else if (src[i] == u'R' && i + 1 < n && src[i + 1] == u'"' &&
               (!identChar(i - 1) || src.mid(i - 2, 2) == u"u8" || src[i - 1] == u'u' || src[i - 1] == u'L')) {
      const qsizetype open = src.indexOf(u'(', i);
      // A raw string ends only at its own delimiter: for R"x(...)x" the text between the quote and
      // the bracket is x, and the end to look for is )x". Quotes and plain brackets inside are
      // just content.
      const QString close = ")" + src.mid(i + 2, open - i - 2) + "\"";
      const qsizetype e = src.indexOf(close, open);
      out.append({src.mid(open + 1, e - open - 1), src.mid(last, i - last)});
      i = last = e + close.size();
    } else if (src[i] == u'"') {
      QString text;
      qsizetype j = i + 1;
      for (; j < n && src[j] != u'"'; ++j) {
        // Copies the backslash here and the escaped character below, so an escaped quote doesn't
        // end the string.
        if (src[j] == u'\\') text += src[j++];
        text += src[j];
      }
      out.append({text, src.mid(last, i - last)});
      i = last = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Literals of one statement joined into one text: adjacent literals and those
// concatenated around expressions belong together; of a conditional's two
// literals ("a" : "b") the first stands for both.
QStringList SqlTexts(const QString& src) {
  // A semicolon or a brace between two literals means that they belong to different statements.
  static const Re split("[;{}]");
  // Matches a gap made of a colon alone, with at most a bracket on either side: what stands
  // between the two literals of a conditional.
  static const Re alternative(R"(^\s*\)?\s*:\s*\(?\s*$)");
  static const Re sql(R"(\b(SELECT|UPDATE|DELETE|INSERT|MERGE)\b)", Re::CaseInsensitiveOption);
  QStringList texts;
  QString cur;
  bool open = false;
  for (const Literal& l : Literals(src)) {
    // The skipped literal still moves the gap's start, so the text after the conditional is judged
    // from there and joins the same statement.
    if (open && alternative.match(l.gap).hasMatch()) continue;
    if (open && !split.match(l.gap).hasMatch()) {
      // The added blank keeps the last word of one literal from running into the first of the
      // next. Where a blank was already there the text gets two.
      cur += " " + l.text;
      continue;
    }
    if (open) texts << cur;
    cur = l.text;
    // A flag of its own, since an empty first literal leaves cur empty and yet starts a statement.
    open = true;
  }
  // The last statement has no literal after it to push it out.
  if (open) texts << cur;
  QStringList out;
  // Drops labels and messages: a text counts as SQL when one of the five verbs stands in it as a
  // whole word.
  for (const QString& t : texts)
    if (sql.match(t).hasMatch()) out << t;
  return out;
}

// The text of the query level holding position pos: the innermost brackets
// around it, without the sub-queries inside them.
QString LevelAt(const QString& sql, qsizetype pos) {
  // Stays -1 when no bracket is open at pos, so the level read below starts with the first
  // character.
  qsizetype start = -1;
  QList<qsizetype> opens;
  for (qsizetype i = 0; i < pos; ++i) {
    // Keeps the brackets still open at pos; the last of them is the innermost.
    if (sql[i] == u'(') opens << i;
    if (sql[i] == u')' && !opens.isEmpty()) opens.removeLast();
  }
  if (!opens.isEmpty()) start = opens.last();
  QString level;
  static const Re sub(R"(^\(\s*(SELECT|WITH)\b)", Re::CaseInsensitiveOption);
  int depth = 0;
  for (qsizetype i = start + 1; i < sql.size(); ++i) {
    // Only a bracket that starts a query is left out. Others, such as an INSERT's column list,
    // stay part of the level, and that is how the ACCOUNT named there is seen.
    if (sql[i] == u'(' && depth == 0 && i != pos && sub.match(sql.mid(i, 12)).hasMatch()) {
      int d = 0;  // a sub-query: skipped whole
      // Stops on the sub-query's closing bracket, and the outer loop then steps past it.
      for (; i < sql.size(); ++i) {
        if (sql[i] == u'(') ++d;
        if (sql[i] == u')' && --d == 0) break;
      }
      continue;
    }
    if (sql[i] == u'(') ++depth;
    // A closing bracket met at depth 0 is the one that ends this level. In "... PODERE WHERE LUOGO
    // IN (SELECT ID FROM LUOGO WHERE ACCOUNT = :ACCOUNT)" the level of PODERE stops short of the
    // sub-query, while that of the inner LUOGO is the sub-query itself.
    if (sql[i] == u')' && depth-- == 0) break;
    level += sql[i];
  }
  return level;
}

// Main-database tables of the text without an account condition, as
// "TABLE alias" (or "TABLE" when it has none).
QStringList WithoutAccount(const QString& sql, const QSet<QString>& tables) {
  // Words that can follow a table where an alias could stand. In "UPDATE TIPO_COLTURA SET" the
  // pattern takes SET for an alias, and this list undoes it.
  static const QSet<QString> keywords = {"WHERE",  "JOIN",  "LEFT",   "RIGHT", "INNER", "OUTER",  "FULL",
                                         "CROSS",  "ON",    "ORDER",  "GROUP", "SET",   "VALUES", "UNION",
                                         "HAVING", "ROWS",  "SELECT", "FROM",  "AND",   "OR",     "PLAN",
                                         "USING",  "WITH",  "FOR",    "MATCHING", "RETURNING", "AS"};
  // The alias is read in a lookahead and not consumed. In "FROM PODERE JOIN LUOGO" the word JOIN
  // is tried as an alias of PODERE and is still there to start the next match.
  static const Re ref(R"(\b(FROM|JOIN|UPDATE|INTO)\s+([A-Za-z_][\w$]*)(?=(?:\s+(?:AS\s+)?([A-Za-z_]\w*)(?!\s*\())?))",
                      Re::CaseInsensitiveOption);
  static const Re more(R"(^\s*,\s*([A-Za-z_][\w$]*)(?:\s+(?:AS\s+)?([A-Za-z_]\w*))?)", Re::CaseInsensitiveOption);
  // Excludes ACCOUNT after a dot, which belongs to a named table, and after a colon, which is a
  // parameter and not a column.
  static const Re bare(R"((?<![\w.:$])ACCOUNT\b)", Re::CaseInsensitiveOption);
  QStringList out;
  auto check = [&](const QString& table, QString alias, qsizetype pos) {
    // Names outside the set are passed over. This also covers EXTRACT(YEAR FROM e.DATA), where the
    // pattern reads e as a table.
    if (!tables.contains(table.toUpper())) return;
    if (keywords.contains(alias.toUpper())) alias.clear();
    // Once a table has an alias, the condition must use the alias.
    const QString named = alias.isEmpty() ? table : alias;
    // The qualified name is searched in the whole text, so the condition may stand in the ON, in
    // the WHERE or at another query level.
    bool ok = Re("\\b" + Re::escape(named) + "\\.ACCOUNT\\b", Re::CaseInsensitiveOption).match(sql).hasMatch();
    // An unqualified ACCOUNT counts only for a table without alias and only at the table's own
    // level; the one inside a sub-query says nothing about the table outside.
    if (!ok && alias.isEmpty()) ok = bare.match(LevelAt(sql, pos)).hasMatch();
    if (!ok) out << (alias.isEmpty() ? table : table + " " + alias);
  };
  for (auto it = ref.globalMatch(sql); it.hasNext();) {
    const auto m = it.next();
    check(m.captured(2), m.captured(3), m.capturedStart(2));
    if (m.captured(1).toUpper() != "FROM") continue;
    // FROM A a, B b: each table of the list.
    qsizetype end = m.capturedLength(3) ? m.capturedEnd(3) : m.capturedEnd(2);
    for (auto n = more.match(sql.mid(end)); n.hasMatch(); n = more.match(sql.mid(end))) {
      // The match is relative to the cut text, so end is added to give the position in the full
      // statement that LevelAt needs.
      check(n.captured(1), n.captured(2), end + n.capturedStart(1));
      end += n.capturedEnd(0);
    }
  }
  return out;
}

QString ReadSource(const QString& path) {
  QFile file(QString(SOLVARTA_SOURCE_DIR) + "/" + path);
  // A file that can't be opened reads as empty; the check on known table names in the scan test
  // stops a run whose schema is missing.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Tables of the main database that carry an ACCOUNT column: the schema's and
// those the upgrades add.
QSet<QString> MainTables() {
  QString schema;
  for (const QString& f : QDir(QString(SOLVARTA_SOURCE_DIR) + "/db/main").entryList({"*.sql"}, QDir::Files))
    schema += ReadSource("db/main/" + f);
  for (const QString& f : QDir(QString(SOLVARTA_SOURCE_DIR) + "/core").entryList({"DBVersion*.cpp"}, QDir::Files))
    for (const Literal& l : Literals(ReadSource("core/" + f))) schema += l.text + "\n";
  QSet<QString> out;
  // A table's text runs to the next statement.
  static const Re table(R"(CREATE\s+TABLE\s+(\w+)\s*\(((?:(?!CREATE\s).)*))",
                        Re::CaseInsensitiveOption | Re::DotMatchesEverythingOption);
  for (auto it = table.globalMatch(schema); it.hasNext();) {
    const auto m = it.next();
    // The word must stand alone: a column called ACCOUNT_X would not count. Names are stored in
    // capitals because WithoutAccount compares them that way.
    if (m.captured(2).contains(Re(R"(\bACCOUNT\b)"))) out << m.captured(1).toUpper();
  }
  return out;
}

TEST(QueryAccountScan, FindsTheTablesReadWithoutTheirAccount) {
  // A small set of its own, so the cases don't depend on the real schema.
  const QSet<QString> tables = {"EVENTO", "UTENTE", "LUOGO", "PODERE", "SUBFILARE", "TIPO_COLTURA"};
  struct Case {
    const char* name;
    QString sql;
    QStringList expected;
  };
  const Case cases[] = {
      {"join by identifier alone",
       "SELECT e.ID FROM EVENTO e LEFT JOIN UTENTE u ON u.ID = e.UTENTE WHERE e.ACCOUNT = :ACCOUNT",
       {"UTENTE u"}},
      {"join with the row's account",
       "SELECT e.ID FROM EVENTO e LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
       " WHERE e.ACCOUNT = :ACCOUNT",
       {}},
      {"no condition at all", "SELECT SUM(LUNGHEZZA) FROM SUBFILARE", {"SUBFILARE"}},
      {"only the sub-query has it",
       "SELECT * FROM PODERE WHERE LUOGO IN (SELECT ID FROM LUOGO WHERE ACCOUNT = :ACCOUNT)",
       {"PODERE"}},
      {"list of tables", "SELECT a.NOME FROM LUOGO a, PODERE b WHERE a.ID = b.LUOGO AND a.ACCOUNT = :ACCOUNT",
       {"PODERE b"}},
      {"insert names the column", "INSERT INTO LUOGO (ID, ACCOUNT, NOME) VALUES (:ID, :ACCOUNT, :NOME)", {}},
      {"update by identifier", "UPDATE TIPO_COLTURA SET NOME = :N WHERE ID = :ID", {"TIPO_COLTURA"}},
      {"table named, no alias",
       "SELECT LUOGO.NOME FROM PODERE JOIN LUOGO ON LUOGO.ID = PODERE.LUOGO WHERE PODERE.ACCOUNT = :ACCOUNT",
       {"LUOGO"}},
      {"extract is not a table", "SELECT EXTRACT(YEAR FROM e.DATA) FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithoutAccount(c.sql, tables), c.expected);
  }
}

TEST(QueryAccountScan, JoinsTheLiteralsOfOneStatement) {
  // Holds the traps in one piece: quotes in a comment, a quote as a character, a conditional, a
  // text that isn't SQL and a raw string.
  const QString src = R"cpp(
    q.setSQL("SELECT e.ID FROM EVENTO e"   // "a comment" with quotes
             " LEFT JOIN UTENTE u ON u.ID = e.UTENTE"
             " WHERE e.ACCOUNT = :ACCOUNT" + extra + " ORDER BY 1");
    const char c = '"';
    auto r = Rows(QString("SELECT * FROM ") + (fito ? "FITOFARMACI" : "FERTILIZZANTI") + " WHERE ACCOUNT = :ACCOUNT");
    Label("Nessun dato");
    auto s = R"x(SELECT 1 FROM LUOGO)x";
  )cpp";
  // The double blanks are the joining blank plus the literal's own. The variable extra leaves no
  // text, and FERTILIZZANTI is missing because the first choice stands for both.
  EXPECT_EQ(SqlTexts(src), QStringList({"SELECT e.ID FROM EVENTO e  LEFT JOIN UTENTE u ON u.ID = e.UTENTE "
                                        " WHERE e.ACCOUNT = :ACCOUNT  ORDER BY 1",
                                        "SELECT * FROM  FITOFARMACI  WHERE ACCOUNT = :ACCOUNT",
                                        "SELECT 1 FROM LUOGO"}));
}

// Statements that rightly name no account, each with its reason: a source
// file and a piece of the statement.
struct Allowed {
  // Relative to the source folder and compared whole.
  const char* file;
  // Searched with capitals respected in the statement after its blanks are squeezed, so it must be
  // written with single blanks.
  const char* piece;
  // For the reader; the test doesn't use it.
  const char* reason;
};
// An entry excuses each statement of its file that contains the piece, so a short piece such as
// "UPDATE " covers many. Keep pieces as narrow as the reason allows.
const Allowed kAllowed[] = {
    {"core/AccountsDBVersion.cpp", "FROM UTENTE", "accounts database: its users belong to no account"},
    {"core/AppLogin.cpp", "UTENTE", "accounts database: the login is shared by every account"},
    {"core/CFP.cpp", "SELECT EMAIL FROM UTENTE", "accounts database: an e-mail is unique across accounts"},
    {"core/CoreQueries.cpp", "SQLUtenteACC", "accounts database: users by their permissions on the account"},
    {"land/LandQueries.cpp", "SQLTipoColturaCOM", "municipalities database: the common crop types"},
    {"land/LandQueries.cpp", "SQLVarietaColCOM", "municipalities database: the common varieties"},
    {"land/LandWindowsData.cpp", "FROM VARIETA_COLTURA WHERE TIPO_COLTURA", "municipalities database: national codes"},
    {"land/PianoColturale.cpp", "NOME_VARIETA FROM VARIETA_COLTURA WHERE CODICE", "municipalities database: names"},
    {"core/DBVersionSteps30.cpp", "FROM VARIETA_COLTURA ORDER BY ID", "municipalities database: national codes"},
    {"treatments/TreatmentQueries.cpp", "SQLFitoMAIN", "municipalities database: the ministry's products"},
    {"treatments/TreatmentQueries.cpp", "SQLAvversitaCOM", "municipalities database: the common adversities"},
    {"treatments/TreatmentQueries.cpp", "SQLFitoTCMAIN", "municipalities database: the ministry's crop rules"},
    {"treatments/ProductCards.cpp", "SELECT * FROM FITOFARMACI", "municipalities database: the ministry's products"},
    {"treatments/ProductCards.cpp", "TIPO_COLTURA_ID_COMUNE = :COMUNE", "municipalities database: crop rules"},
    {"treatments/Prodotti.cpp", "FROM FITOFARMACI WHERE SCADENZA", "municipalities database: usable products"},
    {"treatments/Prodotti.cpp", "FROM FITOFARMACI f WHERE f.NUMERO_REG", "municipalities database: a product"},
    {"treatments/Prodotti.cpp", "TIPO_COLTURA_ID_COMUNE = :TC", "municipalities database: a crop rule"},
    {"treatments/Prodotti.cpp", "FROM FITO_COLTURA WHERE ID = :ID", "municipalities database: a crop rule"},
    {"register/Magazzino.cpp", "SELECT a.* FROM FITOFARMACI a", "municipalities database: the ministry's products"},
    {"treatments/FitofarmaciRows.cpp", "INSERT INTO FITO_COLTURA (ID,", "municipalities database: a common crop rule"},
    {"treatments/FitofarmaciRows.cpp", "UPDATE FITO_COLTURA SET", "municipalities database: a common crop rule"},
    // Identifiers are unique across the accounts of a database.
    {"monitoring/AlertData.cpp", "(SELECT MAX(ID) FROM TIPO_ALERT)", "the generator is set past every row"},
    {"monitoring/EventTypeRows.cpp", "(SELECT MAX(ID) FROM TIPO_EVENTO)", "the generator is set past every row"},
    // An upgrade changes the database once, for every account in it.
    {"core/DBVersionSteps01.cpp", "UPDATE ", "an upgrade fills a new column on every account's rows"},
    {"core/DBVersionSteps18.cpp", "UPDATE ", "an upgrade fills a new column on every account's rows"},
    {"core/DBVersionSteps30.cpp", "UPDATE ", "an upgrade fills a new column on every account's rows"},
};

TEST(QueryAccountScan, EveryMainDatabaseTableIsReadWithItsAccount) {
  const QSet<QString> tables = MainTables();
  // With an empty table set no statement could be reported. Two known names must be there, and
  // CALENDARIO must not, which shows that the filter on the ACCOUNT column works.
  ASSERT_TRUE(tables.contains("AZIENDA") && tables.contains("PIANO_FINANZIARIO") && !tables.contains("CALENDARIO"));
  const QDir root(SOLVARTA_SOURCE_DIR);
  // Schema and upgrade scripts, demonstration data, benchmarks and tests work on
  // every account at once or build their own rows.
  const QStringList apart = {"build", "db", "bench", "tests", "data", ".git"};
  QStringList found;
  int scanned = 0;
  QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = root.relativeFilePath(it.next());
    // Compares the first folder of the path, so a folder of the same name deeper down is still
    // scanned.
    if (apart.contains(path.section('/', 0, 0))) continue;
    QFile f(it.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    for (const QString& sql : SqlTexts(QString::fromUtf8(f.readAll()))) {
      // Counts each SQL text, with or without a finding, for the check at the end.
      ++scanned;
      const QStringList missing = WithoutAccount(sql, tables);
      if (missing.isEmpty()) continue;
      bool allowed = false;
      for (const Allowed& a : kAllowed) allowed = allowed || (path == a.file && sql.simplified().contains(a.piece));
      // Collected instead of failing at once, so one run lists all the statements to look at, each
      // cut to 160 characters.
      if (!allowed) found << path + ": " + missing.join(", ") + "\n    " + sql.simplified().left(160);
    }
  }
  // Guards against a scan that reads too little and so finds nothing.
  EXPECT_GT(scanned, 500);
  EXPECT_TRUE(found.isEmpty()) << found.size() << " statements\n" << found.join('\n').toStdString();
}

}  // namespace
