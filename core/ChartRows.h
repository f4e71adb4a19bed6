#pragma once
// The one writer of CHART_APPO, the account's scratch rows a chart is drawn
// from (bars of the planner, totals of hours, row series of a place, product
// stocks). Every chart empties the account's rows and writes its own, so the
// rows live below every subsystem that draws one.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace chartrows {

using Int = std::optional<int>;

// A null text is stored as NULL; an invalid date as NULL.
struct ChartRow {
  int id = 0;  // 0: the database numbers it
  QString nomech;
  QDate dataInizio, dataFine;
  QString operatori, attrezzatura, trattrici;
  Int levelch, levelchOp, levelchAtr, levelchTr, tipoColtura;
  std::optional<double> valore;
};

std::vector<rowtable::Described> Tables();

// In the caller's work: the account's rows deleted, and the account held until
// that work ends, so another computer's chart waits or is refused meanwhile.
void Clear();
// In the caller's work: one row more.
void Insert(const ChartRow& r);
// The account's rows replaced by these, in one work.
void Replace(const std::vector<ChartRow>& rows);

}  // namespace chartrows
