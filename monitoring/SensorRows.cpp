/*
 * Ties the SENSORI columns to the fields of SensorRow and saves one alert rule, guarding against
 * changes made since it was read. Assign fills a row by column name; WriteRule checks it, compares
 * the stored rule with what the editor read, and updates it. RuleColumns decides what an update
 * touches, so a column added to the table here is not saved until it is named there too.
 */
#include "SensorRows.h"

#include <QStringList>

#include "AtomicWork.h"
#include "EditedRows.h"

namespace sensorrows {

namespace {

const rowtable::Table<SensorRow>& TheTable() {
  using R = SensorRow;
  // Built on the first call and reused after it.
  static const rowtable::Table<R> t("SENSORI", {"ID", &R::id},
                                    {
                                        {"NOME", &R::nome, "Sensore"},
                                        {"UM", &R::um, "UM"},
                                        {"MIN_VALUE_ALERT", &R::minValueAlert, "Minore di"},
                                        {"MAX_VALUE_ALERT", &R::maxValueAlert, "Maggiore di"},
                                        {"DURATA_ORE_ALERT", &R::durataOreAlert},
                                        {"TIPO_COLTURA", &R::tipoColtura},
                                        {"ATTUALE_O_AVG", &R::attualeOAvg, "Valore di Rif."},
                                        {"N_AVVISI_GG_ALERT", &R::nAvvisiGgAlert, "N. Max Avvisi al GG"},
                                        {"DA_GG_MESE", &R::daGgMese, "Da Data"},
                                        {"A_GG_MESE", &R::aGgMese, "A Data"},
                                        {"SEND_CALL", &R::sendCall, "Chiamata Tel."},
                                        {"ATTIVO", &R::attivo, "Attivo"},
                                        {"NOME_IN_DATA_SERIES", &R::nomeInDataSeries},
                                    });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

QString RulesSQL() { return "SELECT * FROM SENSORI WHERE ACCOUNT = :ACCOUNT AND ID BETWEEN 900 AND 907 ORDER BY ID"; }

const QStringList& RuleColumns() {
  static const QStringList c = {"NOME",      "UM",         "MIN_VALUE_ALERT", "MAX_VALUE_ALERT", "ATTUALE_O_AVG",
                                "N_AVVISI_GG_ALERT", "DA_GG_MESE", "A_GG_MESE", "SEND_CALL", "ATTIVO"};
  return c;
}

void Assign(SensorRow& row, const QVariantMap& byColumn) { TheTable().assign(row, byColumn); }

int WriteRule(const SensorRow& r, const QVariantMap* read) {
  const auto& t = TheTable();
  // The check comes before any database work, so a refused row never opens the AtomicWork.
  t.check(r);
  const QVariantMap all = t.values(r);
  QVariantMap params{{"ID", r.id}};
  QStringList sets;
  for (const QString& c : RuleColumns()) {
    // Text and value come from the same loop, which gives "NOME = :NOME, UM = :UM, ...".
    // DURATA_ORE_ALERT, TIPO_COLTURA and NOME_IN_DATA_SERIES are not in the list and stay as
    // stored.
    params.insert(c, all.value(c));
    sets << c + " = :" + c;
  }
  AtomicWork work;
  // Comparison and update share one AtomicWork, and an exception from either leaves before
  // commit(). With read null nothing is compared and the row overwrites what is stored.
  if (read) editedrows::Unchanged(t.name(), r.id, *read);
  const int n =
      rowtable::Exec({}, "UPDATE SENSORI SET " + sets.join(", ") + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", params);
  work.commit();
  return n;
}

}  // namespace sensorrows
