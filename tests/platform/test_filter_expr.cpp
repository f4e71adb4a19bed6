/*
 * Checks that a filter text picks the right rows, by taking it through the three steps of
 * FilterExpression: parse reads the text, bind ties its column names to positions in a row, and
 * matches answers for one row of values. Most tests are tables of filters run over four sample
 * rows, with the indexes of the rows kept as the expected result. The others call the steps
 * directly to check error texts, name binding, a failed parse, deep nesting and speed. A filter
 * that names columns needs bind after parse and before matches, while one without names can be
 * matched straight away.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <QVariant>

#include "FilterExpr.h"

using plat::FilterExpression;

namespace {

// Columns as the data sets deliver them from the server.
const QStringList kFields = {"ID",        "AZIENDA", "NOME",  "ATTIVO",       "FLAG",
                             "DATA_FINE_RAPPORTO",   "DATA_SCADENZA", "IMPORTO", "NOTE",
                             "ORA",       "CODICE"};

// The values are positional and must follow the order of kFields, since bind finds a column by its
// place in that list. A new column has to be added there, here and in each sample row.
QVariantList makeRow(QVariant id, QVariant azienda, QVariant nome, QVariant attivo, QVariant flag,
                     QVariant fine, QVariant scadenza, QVariant importo, QVariant note,
                     QVariant ora, QVariant codice) {
  return {id, azienda, nome, attivo, flag, fine, scadenza, importo, note, ora, codice};
}

// An invalid QVariant, standing for SQL NULL in the rows.
const QVariant kNull;

// The expected lists hold row indexes, not IDs: the index is one less than the ID, so "ID = 4"
// selects {3}. The dates lie around 12/12/2026, the day most date filters compare with. The empty
// QByteArray in row 3 is not NULL: "NOTE IS NULL" selects row 1 alone.
QList<QVariantList> sampleRows() {
  return {
      // 0: company 3, still employed (end of contract after today), active
      makeRow(qlonglong(1), 3, QString("ROSSI"), QString("TRUE"), true, QDate(2027, 1, 31),
              QDateTime(QDate(2026, 12, 11), QTime(23, 59)), 12.5, QByteArray("nota più lunga"),
              QTime(8, 30), QString("0012")),
      // 1: company 3, no end of contract, inactive (lower-case, padded flag text)
      makeRow(qlonglong(2), 3, QString("BIANCHI"), QString("false "), false, kNull,
              QDateTime(QDate(2026, 12, 12), QTime(10, 0)), 0.1, kNull, QTime(17, 0),
              QString("0112")),
      // 2: company 4, contract ended, flags null
      makeRow(qlonglong(3), 4, QString("D'ANGELO"), kNull, kNull, QDate(2026, 12, 11), kNull, -3.0,
              QByteArray("altro"), kNull, QString("12")),
      // 3: company null, ends exactly on the day
      makeRow(qlonglong(4), kNull, QString("rossi"), QString("TRUE"), true, QDate(2026, 12, 12),
              QDateTime(QDate(2026, 12, 12), QTime(0, 0)), 100.0, QByteArray(), QTime(0, 0),
              kNull),
  };
}

// Indexes of the sample rows the filter keeps; a parse or bind failure fails the test.
QList<int> selected(const QString& text) {
  // A new expression for each filter, so nothing left from an earlier text can affect the result.
  FilterExpression f;
  QString error;
  if (!f.parse(text, &error)) {
    ADD_FAILURE() << "parse failed for \"" << text.toStdString() << "\": " << error.toStdString();
    // No row has index -1, so a filter that failed to parse cannot pass for one that rightly
    // selects nothing.
    return {-1};
  }
  if (!f.bind(kFields, &error)) {
    ADD_FAILURE() << "bind failed for \"" << text.toStdString() << "\": " << error.toStdString();
    return {-1};
  }
  QList<int> out;
  const auto rows = sampleRows();
  for (int i = 0; i < rows.size(); ++i)
    if (f.matches(rows[i])) out << i;
  return out;
}

// The row indexes must be listed in ascending order, because selected() collects them that way and
// the lists are compared as a whole.
struct Case {
  const char* text;
  QList<int> rows;
};

// The texts are decoded as UTF-8 because some filters hold accented letters, such as 'più'.
void checkCases(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(selected(QString::fromUtf8(c.text)), c.rows) << "filter: " << c.text;
}

}  // namespace

// In the first filter, row 0 passes because its contract ends on 31/01/2027 and row 1 because it
// has no end date; row 2 belongs to company 4 and row 3 has no company. Ordinary text keeps its
// case, so NOME = 'ROSSI' leaves out the "rossi" of row 3, but the "false " of row 1 equals
// 'FALSE' despite its case and trailing blank.
TEST(FilterExpr, TextsBuiltByTheWindows) {
  checkCases({
      {"TRUE  AND AZIENDA = 3 AND (DATA_FINE_RAPPORTO >= '12/12/2026' OR  DATA_FINE_RAPPORTO IS NULL)",
       {0, 1}},
      {"TRUE  AND NOME = 'ROSSI'", {0}},
      {"TRUE AND ATTIVO = TRUE ", {0, 3}},
      {"TRUE  AND ATTIVO  = 'TRUE'", {0, 3}},
      {"TRUE  AND ATTIVO  = 'FALSE'", {1}},
      {"TRUE AND FLAG = TRUE ", {0, 3}},
      {"TRUE AND FLAG = 'FALSE'", {1}},
      {"TRUE  AND (DATA_FINE_RAPPORTO < '12/12/2026'  AND DATA_FINE_RAPPORTO IS NOT NULL)", {2}},
      {"TRUE  AND DATA_FINE_RAPPORTO < '12.12.2026'", {2}},
      {"TRUE", {0, 1, 2, 3}},
      {"TRUE ", {0, 1, 2, 3}},
      {" TRUE", {0, 1, 2, 3}},
      {"TRUE  and AZIENDA=3 and ID=2", {1}},
      {"FALSE", {}},
      {" TRUE AND upper(NOME) LIKE '%ROSSI%'", {0, 3}},
      {"TRUE AND NOME = 'D''ANGELO'", {2}},
      {"TRUE AND CODICE LIKE '%12%'", {0, 1, 2}},
      {"TRUE AND DATA_FINE_RAPPORTO  LIKE '%2027%'", {0}},
  });
}

// Against the number 12, CODICE is compared as a number, so "0012" and "12" match and "0112" does
// not. Against '011' it is compared as text, so "0112" and "12" come after it and "0012" before.
// NOT takes in just the next comparison: "not AZIENDA = 3 or nome = 'rossi'" keeps row 2 through
// the first half and row 3 through the second, whereas NOT over the whole condition would leave
// row 2 alone.
TEST(FilterExpr, OperatorsAndLiterals) {
  checkCases({
      {"AZIENDA <> 3", {2}},
      {"AZIENDA != 3", {2}},
      {"AZIENDA > 3", {2}},
      {"AZIENDA >= 3", {0, 1, 2}},
      {"AZIENDA < 4", {0, 1}},
      {"AZIENDA <= 4", {0, 1, 2}},
      {"3 < AZIENDA", {2}},  // constant on the left
      {"AZIENDA = '3'", {0, 1}},
      {"AZIENDA IN (1, 4, 7)", {2}},
      {"AZIENDA NOT IN (4)", {0, 1}},
      {"NOME IN ('ROSSI', 'BIANCHI')", {0, 1}},
      {"NOME NOT IN ('ROSSI', 'BIANCHI')", {2, 3}},
      {"IMPORTO = 12.5", {0}},
      {"IMPORTO = 0.1", {1}},
      {"IMPORTO < -2.5", {2}},
      {"IMPORTO = -3", {2}},
      {"IMPORTO > '50'", {3}},
      {"ID = 4", {3}},
      {"ID IN (1, 3)", {0, 2}},
      {"CODICE = 12", {0, 2}},  // text column against a number compares numbers
      {"CODICE = '12'", {2}},
      {"CODICE > '011'", {1, 2}},
      {"NOME LIKE 'R_SSI'", {0}},
      {"NOME LIKE 'r%'", {3}},  // LIKE is case-sensitive
      {"NOME LIKE '%I'", {0, 1}},
      {"NOME LIKE 'B%CH_'", {1}},
      {"NOME NOT LIKE '%SS%'", {1, 2, 3}},
      {"lower(NOME) = 'rossi'", {0, 3}},
      {"NOTE LIKE '%più%'", {0}},
      // An escaped wildcard is plain text: "%" and "_" typed by a user.
      {"NOME LIKE '%\\%%' ESCAPE '\\'", {}},
      {"NOTE LIKE '%\\_%' ESCAPE '\\'", {}},
      {"CODICE LIKE '0\\_12' ESCAPE '\\'", {}},
      {"CODICE LIKE '0_12'", {0, 1}},
      {"NOME LIKE '%''%' ESCAPE '\\'", {2}},
      {"NOME LIKE 'R\\OSSI' ESCAPE '\\'", {0}},
      {"NOTE LIKE '%p\\iù l_nga' ESCAPE '\\'", {0}},
      {"CODICE NOT LIKE '%\\%' ESCAPE '\\'", {0, 1, 2}},
      {"NOTE = 'altro'", {2}},
      {"NOTE IS NULL", {1}},
      {"ORA >= '08:30' AND ORA < '17:00:00'", {0}},
      {"not AZIENDA = 3 or nome = 'rossi'", {2, 3}},
      {"(AZIENDA) = 4", {2}},
      {"((AZIENDA = 3) AND (NOT (ID = 1)))", {1}},
      {"\"Nome\" = 'BIANCHI'", {1}},
      {"FLAG", {0, 3}},
      {"NOT FLAG", {1}},
      {"ATTIVO", {0, 3}},
  });
}

// A QDateTime value against a date literal compares with midnight of that day,
// as the server does when it casts the literal to a timestamp.
TEST(FilterExpr, DatesAndTimestamps) {
  // DATA_SCADENZA is 11/12 at 23:59 in row 0, 12/12 at 10:00 in row 1 and 12/12 at midnight in row
  // 3. Equality with '12/12/2026' therefore selects row 3 alone, while >= adds row 1. The rule
  // works the other way too: the plain date of row 3 counts as midnight, one second before
  // '12/12/2026 00:00:01', so it passes the < test.
  checkCases({
      {"DATA_FINE_RAPPORTO = '12/12/2026'", {3}},
      {"DATA_FINE_RAPPORTO = '2026-12-12'", {3}},
      {"DATA_FINE_RAPPORTO = '1.2.2027' OR DATA_FINE_RAPPORTO = '31.01.2027'", {0}},
      {"DATA_SCADENZA >= '12/12/2026'", {1, 3}},
      {"DATA_SCADENZA = '12/12/2026'", {3}},
      {"DATA_SCADENZA < '12/12/2026'", {0}},
      {"DATA_SCADENZA > '12/12/2026 09:59'", {1}},
      {"DATA_SCADENZA = '12.12.2026 10:00:00'", {1}},
      {"DATA_FINE_RAPPORTO < '12/12/2026 00:00:01'", {2, 3}},
      // not a date: unknown, so neither the condition nor its negation holds
      {"DATA_FINE_RAPPORTO = 'ABC' OR NOT DATA_FINE_RAPPORTO = 'ABC'", {}},
      {"DATA_FINE_RAPPORTO = '31/02/2026'", {}},
  });
}

// A row is kept when the condition is true; unknown and false both drop it. Row 3, with no
// company, is the usual probe. AZIENDA NOT IN (3, NULL) drops even row 2: 4 differs from 3, but
// its comparison with NULL is unknown. NOTE NOT LIKE '%' is unknown for row 1 and false for the
// others, since '%' also matches the empty note of row 3.
TEST(FilterExpr, NullFollowsThreeValuedLogic) {
  checkCases({
      {"NOT (AZIENDA = 3)", {2}},  // row 3 has no company: unknown, not true
      {"AZIENDA <> 3", {2}},
      {"NOT (NOT (AZIENDA = 3))", {0, 1}},
      {"AZIENDA = 3 OR AZIENDA IS NULL", {0, 1, 3}},
      {"AZIENDA = NULL", {}},
      {"NOT (AZIENDA = NULL)", {}},
      {"NULL IS NULL", {0, 1, 2, 3}},
      {"NOT (AZIENDA = 3 AND FALSE)", {0, 1, 2, 3}},  // unknown AND false is false
      {"NOT (AZIENDA = 3 OR TRUE)", {}},              // unknown OR true is true
      {"NOT (ATTIVO = TRUE)", {1}},
      {"ATTIVO <> 'TRUE'", {1}},
      {"FLAG = FALSE", {1}},
      {"AZIENDA NOT IN (3, NULL)", {}},  // never true when the list holds NULL
      {"AZIENDA IN (4, NULL)", {2}},
      {"NOT (AZIENDA IN (3))", {2}},
      {"NOTE NOT LIKE '%'", {}},
      {"NOT FLAG OR FLAG", {0, 1, 3}},
      {"NOME LIKE NULL", {}},
  });
}

TEST(FilterExpr, ComparesColumnWithColumn) {
  // Uses its own columns, because the aim is to compare values of different types held in the same
  // row.
  const QStringList fields = {"A", "B", "D1", "D2"};
  FilterExpression f;
  QString error;
  ASSERT_TRUE(f.parse("A < B AND D1 <= D2", &error)) << error.toStdString();
  ASSERT_TRUE(f.bind(fields, &error)) << error.toStdString();
  // The integer 1 is below the decimal 2.5, and the plain date counts as midnight, before 9:00 on
  // the same day. The next two rows break one half of the condition each, and the last has no B,
  // which makes the result unknown.
  EXPECT_TRUE(f.matches({1, 2.5, QDate(2026, 1, 1), QDateTime(QDate(2026, 1, 1), QTime(9, 0))}));
  EXPECT_FALSE(f.matches({3, 2.5, QDate(2026, 1, 1), QDate(2026, 1, 2)}));
  EXPECT_FALSE(f.matches({1, 2, QDate(2026, 1, 3), QDate(2026, 1, 2)}));
  EXPECT_FALSE(f.matches({1, kNull, QDate(2026, 1, 1), QDate(2026, 1, 2)}));
}

// Without a condition there are no names to resolve, so bind accepts an empty column list and
// matches an empty row.
TEST(FilterExpr, EmptyTextMatchesEverything) {
  for (const QString& text : {QString(), QString(""), QString("   \t ")}) {
    FilterExpression f;
    QString error;
    EXPECT_TRUE(f.parse(text, &error));
    EXPECT_TRUE(f.isEmpty());
    EXPECT_TRUE(f.bind({}, &error));
    EXPECT_TRUE(f.matches({}));
  }
  FilterExpression f;
  QString error;
  ASSERT_TRUE(f.parse("TRUE", &error));
  // TRUE keeps the same rows as an empty text but is still a condition, so isEmpty tells the two
  // apart. It names no column and needs no bind.
  EXPECT_FALSE(f.isEmpty());
  EXPECT_TRUE(f.matches({}));
}

// Positions count from 1 and point at the start of the word refused. A text that ends too soon is
// reported one past its last character: "AZIENDA = " has 10 characters, blank included, so the
// position is 11. An unclosed quote is reported where it opens, at 8 in the third case.
TEST(FilterExpr, TextsThatDoNotParseAreReported) {
  struct Bad {
    const char* text;
    const char* message;
  };
  const Bad cases[] = {
      {"TRUE AND AZIENDA = 3 XYZ", "Filtro non valido vicino a 'XYZ' (posizione 22)"},
      {" AND NOME = 'ROSSI'", "Filtro non valido vicino a 'AND' (posizione 2)"},
      {"NOME = 'ROSSI", "Filtro non valido: apice non chiuso (posizione 8)"},
      {"AZIENDA = ", "Filtro non valido: il testo finisce in modo inatteso (posizione 11)"},
      {"(AZIENDA = 3", "Filtro non valido: il testo finisce in modo inatteso (posizione 13)"},
      {"AZIENDA = 3)", "Filtro non valido vicino a ')' (posizione 12)"},
      {"AZIENDA == 3", "Filtro non valido vicino a '=' (posizione 10)"},
      {"AZIENDA # 3", "Filtro non valido vicino a '#' (posizione 9)"},
      {"AZIENDA IS 3", "Filtro non valido vicino a '3' (posizione 12)"},
      {"NOME LIKE CODICE", "Filtro non valido vicino a 'CODICE' (posizione 11)"},
      {"AZIENDA IN (3, CODICE)", "Filtro non valido vicino a 'CODICE' (posizione 16)"},
      {"AZIENDA IN 3", "Filtro non valido vicino a '3' (posizione 12)"},
      {"TRUE AND 3", "Filtro non valido vicino a '3' (posizione 10)"},
      {"TRUE AND AND", "Filtro non valido vicino a 'AND' (posizione 10)"},
      {"AZIENDA = 3 AND", "Filtro non valido: il testo finisce in modo inatteso (posizione 16)"},
      {"NOT", "Filtro non valido: il testo finisce in modo inatteso (posizione 4)"},
      {"\"\" = 3", "Filtro non valido vicino a '\"\"' (posizione 1)"},
  };
  for (const Bad& c : cases) {
    FilterExpression f;
    QString error;
    EXPECT_FALSE(f.parse(QString::fromUtf8(c.text), &error)) << c.text;
    EXPECT_EQ(error.toStdString(), c.message) << c.text;
  }
}

TEST(FilterExpr, FailedParseKeepsThePreviousFilter) {
  FilterExpression f;
  QString error;
  ASSERT_TRUE(f.parse("AZIENDA = 4", &error));
  EXPECT_FALSE(f.parse("AZIENDA = (", &error));
  // Binds the filter parsed first, since the failed text must not have replaced it. Row 0 has
  // company 3 and row 2 has company 4, so the two checks below also rule out an emptied filter,
  // which would match both.
  ASSERT_TRUE(f.bind(kFields, &error));
  const auto rows = sampleRows();
  EXPECT_FALSE(f.matches(rows[0]));
  EXPECT_TRUE(f.matches(rows[2]));
}

TEST(FilterExpr, DeepNestingIsAnErrorNotACrash) {
  FilterExpression f;
  QString error;
  // The parentheses are balanced, so depth is the sole reason to refuse this text.
  const QString deep = QString(100000, '(') + "TRUE" + QString(100000, ')');
  EXPECT_FALSE(f.parse(deep, &error));
  EXPECT_TRUE(error.startsWith("Filtro non valido")) << error.toStdString();
  // A chain of NOT nests without a single parenthesis, so a limit that counted just parentheses
  // would miss it.
  const QString nots = QString("NOT ").repeated(100000) + "TRUE";
  EXPECT_FALSE(f.parse(nots, &error));
  // moderate nesting is fine
  ASSERT_TRUE(f.parse(QString(30, '(') + "NOT NOT TRUE" + QString(30, ')'), &error))
      << error.toStdString();
  EXPECT_TRUE(f.matches({}));
}

TEST(FilterExpr, BindResolvesNamesCaseInsensitively) {
  FilterExpression f;
  QString error;
  ASSERT_TRUE(f.parse("azienda = 3 AND \"nome\" = 'X'", &error));
  // The columns come in another order than in the filter, with an unused one between them. The
  // checks below hold only if values are read from the positions found by bind.
  ASSERT_TRUE(f.bind({"NOME", "ALTRO", "AZIENDA"}, &error)) << error.toStdString();
  EXPECT_TRUE(f.matches({QString("X"), kNull, 3}));
  EXPECT_FALSE(f.matches({QString("X"), kNull, 4}));

  // The same object is parsed again, so the names of the new text need a bind of their own. NOME
  // is found and XYZ is not, and one unknown name is enough for bind to fail.
  ASSERT_TRUE(f.parse("TRUE AND NOME = 'X' AND XYZ = 1", &error));
  EXPECT_FALSE(f.bind({"NOME", "AZIENDA"}, &error));
  EXPECT_EQ(error, "Campo sconosciuto nel filtro: XYZ");
  // a row shorter than the bound fields reads the missing ones as NULL
  ASSERT_TRUE(f.parse("AZIENDA IS NULL", &error));
  ASSERT_TRUE(f.bind({"NOME", "AZIENDA"}, &error));
  EXPECT_TRUE(f.matches({QString("X")}));
}

TEST(FilterExpr, HundredThousandRowsInAFewMilliseconds) {
  QList<QVariantList> rows;
  rows.reserve(100000);
  // The remainders give 7 companies and 100 names, and leave the date NULL in one row out of
  // three, so the filter below meets values that pass and fail in each of its parts.
  for (int i = 0; i < 100000; ++i)
    rows.append({i, i % 7, QStringLiteral("NOME%1").arg(i % 100),
                 i % 3 ? QVariant(QDate(2026, 1, 1).addDays(i % 700)) : QVariant(),
                 QString(i % 2 ? "TRUE" : "FALSE")});
  FilterExpression f;
  QString error;
  ASSERT_TRUE(f.parse("TRUE  AND AZIENDA = 3 AND (DATA_FINE >= '12/12/2026' OR  DATA_FINE IS NULL)"
                      " AND NOME LIKE 'NOME1%' AND ATTIVO = TRUE",
                      &error))
      << error.toStdString();
  ASSERT_TRUE(f.bind({"ID", "AZIENDA", "NOME", "DATA_FINE", "ATTIVO"}, &error));
  // Started after the rows are built and the filter is parsed and bound, so the time covers
  // matches and the loop around it.
  QElapsedTimer timer;
  timer.start();
  int count = 0;
  for (const QVariantList& r : rows)
    if (f.matches(r)) ++count;
  const qint64 ms = timer.elapsed();
  // Counts the same condition in plain C++ as a check on the filter's answer. Row 213 counts: 213
  // % 7 is 3, it has no date, its name is NOME13 and it is odd. Row 17 does not: company, name and
  // flag fit, but its date is 18/01/2026.
  int expected = 0;
  for (int i = 0; i < 100000; ++i)
    if (i % 7 == 3 && (i % 3 == 0 || QDate(2026, 1, 1).addDays(i % 700) >= QDate(2026, 12, 12)) &&
        QStringLiteral("NOME%1").arg(i % 100).startsWith("NOME1") && i % 2)
      ++expected;
  EXPECT_EQ(count, expected);
  EXPECT_LT(ms, 200) << "a per-row cost this high means work that belongs in parse()";
}
