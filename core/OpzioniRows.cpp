/*
 * Describes the OPZIONI table to rowtable and stores an option by updating its rows first,
 * inserting one only when the update matches none.
 */
#include "OpzioniRows.h"

namespace opzionirows {

namespace {

const rowtable::Table<OpzioneRow>& Table() {
  using O = OpzioneRow;
  static const rowtable::Table<O> t("OPZIONI", {"ID", &O::id},
                                    {
                                        {"PARAM_NAME", &O::paramName},
                                        {"PARAM_VALUE", &O::paramValue},
                                        {"PC_NAME", &O::pcName},
                                    },
                                    "GEN_OPZIONI_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Set(const QString& name, const QString& value, const QString& pcName) {
  const auto& t = Table();
  OpzioneRow r{0, name, value, pcName};
  // Checked before either statement, since the update binds the raw value and does not go through
  // the row.
  t.check(r);
  QString where = " AND PARAM_NAME = :PARAM_NAME";
  QVariantMap p{{"PARAM_NAME", name}, {"PARAM_VALUE", value}};
  if (!pcName.isEmpty()) {
    where += " AND PC_NAME = :PC_NAME";
    p.insert("PC_NAME", pcName);
  }
  // Zero rows updated means the option is not there yet; id 0 marks the row as new.
  if (rowtable::Exec({}, t.setSql({"PARAM_VALUE"}, where), p) == 0) t.insert(r);
}

}  // namespace opzionirows
