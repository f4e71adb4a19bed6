#pragma once
// The main database's upgrade steps as data: each step a version, the text its
// log row carries and the statements it runs, in order. The driver
// (DBVersion.cpp) reads the version reached and runs what is left.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace schemaup {

enum class Kind { Plain, Script, Code };

struct Statement {
  Kind kind = Kind::Plain;
  QString sql;
  QVariantMap params;          // :ACCOUNT is always the current account
  std::function<void()> code;  // Kind::Code
};

struct Step {
  int version;
  QString description;
  std::vector<Statement> statements;
};

Statement Sql(const QString& sql, const QVariantMap& params = {});
// Trigger bodies carry their own terminators and variables: they go through
// the script runner, untouched by parameter parsing.
Statement Script(const QString& sql);
Statement Code(std::function<void()> fn);
Statement ForeignKey(const QString& table, const QString& name, const QString& cols, const QString& refTable,
                     const QString& refCols = "ID");
Statement CreateGenerator(const QString& gen);
// Starts a generator at a value, but never moves it back: rerunning the steps
// on a database with rows must not hand out identifiers already in use.
Statement StartGeneratorAt(const QString& gen, int value);
// A missing ID takes the generator's next value; an explicit one above the
// generator moves the generator up to it. The client library sends a null
// bound to a NOT NULL column as 0, so 0 (and a provisional negative ID)
// counts as missing too.
Statement IdentifierTrigger(const QString& name, const QString& table, const QString& gen);

// The steps by range of versions, each range in its own file.
std::vector<Step> StepsFrom1();   // articles, loans plan, fuels, hardware
std::vector<Step> StepsFrom18();  // weather data series, sensors, hours fields
std::vector<Step> StepsFrom30();  // crop plan, varieties, widened codes, indexes

// Every step in version order.
const std::vector<Step>& Steps();

}  // namespace schemaup
