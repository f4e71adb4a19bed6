/*
 * Keeps the rows a chart is drawn from in CHART_APPO, through one table description that ties
 * columns to the members of ChartRow. Replace runs the whole cycle in one AtomicWork: Clear takes
 * the account hold and deletes, the new rows go in, and the commit comes last. Clear and Insert
 * open no work themselves, so a caller combining them must have one open around both.
 */
#include "ChartRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"
#include "Session.h"

namespace chartrows {

namespace {

const rowtable::Table<ChartRow>& TheTable() {
  using R = ChartRow;
  // Built on the first call and shared afterwards. A new member of ChartRow needs its column
  // paired here too.
  static const rowtable::Table<R> t("CHART_APPO", {"ID", &R::id},
                                    {
                                        {"NOMECH", &R::nomech},
                                        {"DATA_INIZIO", &R::dataInizio},
                                        {"DATA_FINE", &R::dataFine},
                                        {"OPERATORI", &R::operatori},
                                        {"ATTREZZATURA", &R::attrezzatura},
                                        {"TRATTRICI", &R::trattrici},
                                        {"LEVELCH", &R::levelch},
                                        {"LEVELCH_OP", &R::levelchOp},
                                        {"LEVELCH_ATR", &R::levelchAtr},
                                        {"LEVELCH_TR", &R::levelchTr},
                                        {"TIPO_COLTURA", &R::tipoColtura},
                                        {"VALORE", &R::valore},
                                    });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

void Clear() {
  // With no rows yet nothing else would make a second computer wait, and both
  // would write theirs into the one chart.
  accsql::HoldAccountRow();
  TheTable().remove({});
}

void Insert(const ChartRow& r) {
  ChartRow w = r;
  TheTable().insert(w);
}

// An empty list still clears the account's rows and commits.
void Replace(const std::vector<ChartRow>& rows) {
  AtomicWork work;
  Clear();
  rowtable::Table<ChartRow>::Inserter in(TheTable());
  for (const ChartRow& r : rows) in.insert(r);
  work.commit();
}

}  // namespace chartrows
