// Building the statements of the upgrade steps, and the steps in one table.
#include "DBVersionSteps.h"

namespace schemaup {

Statement Sql(const QString& sql, const QVariantMap& params) { return {Kind::Plain, sql, params, {}}; }

Statement Script(const QString& sql) { return {Kind::Script, sql, {}, {}}; }

Statement Code(std::function<void()> fn) { return {Kind::Code, {}, {}, std::move(fn)}; }

Statement ForeignKey(const QString& table, const QString& name, const QString& cols, const QString& refTable,
                     const QString& refCols) {
  return Sql(QString("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) ON UPDATE CASCADE")
                 .arg(table, name, cols, refTable, refCols));
}

Statement CreateGenerator(const QString& gen) { return Sql("CREATE GENERATOR " + gen); }

Statement StartGeneratorAt(const QString& gen, int value) {
  return Script(QString("EXECUTE BLOCK AS\n"
                        "DECLARE VARIABLE CUR BIGINT;\n"
                        "BEGIN\n"
                        "  CUR = GEN_ID(%1, 0);\n"
                        "  IF (CUR < %2) THEN\n"
                        "    CUR = GEN_ID(%1, %2 - CUR);\n"
                        "END")
                    .arg(gen)
                    .arg(value));
}

Statement IdentifierTrigger(const QString& name, const QString& table, const QString& gen) {
  return Script(QString("CREATE TRIGGER %1 FOR %2\n"
                        "ACTIVE BEFORE INSERT POSITION 0\n"
                        "AS\n"
                        "DECLARE VARIABLE CUR BIGINT;\n"
                        "BEGIN\n"
                        "  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN\n"
                        "    NEW.ID = GEN_ID(%3, 1);\n"
                        "  ELSE\n"
                        "  BEGIN\n"
                        "    CUR = GEN_ID(%3, 0);\n"
                        "    IF (CUR < NEW.ID) THEN\n"
                        "      CUR = GEN_ID(%3, NEW.ID - CUR);\n"
                        "  END\n"
                        "END")
                    .arg(name, table, gen));
}

// Data fills that accompany a new column cover every account's rows (the
// column is new for all of them) and touch only rows still empty, so that
// running the steps again keeps what users have entered since.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = [] {
    std::vector<Step> all;
    for (auto range : {StepsFrom1, StepsFrom18, StepsFrom30})
      for (Step& s : range()) all.push_back(std::move(s));
    return all;
  }();
  return steps;
}

}  // namespace schemaup
