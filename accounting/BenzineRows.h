#pragma once
// The one writer of BENZINE, the account's yearly allowances of subsidised
// fuel by farm and product. The allowances tab hands its rows over through
// its data set (the grid's typed values, the form's save) and deletes one
// here.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace benzinerows {

// A null text is stored as NULL; an invalid date as NULL.
struct BenzinaRow {
  int id = 0;  // 0: not stored yet
  int azienda = 0, articolo = 0, anno = 0;
  QString um;
  std::optional<double> qtaAssegnata;
  QString numeroDoc;
  QDate dataDoc;
  QString note;
};

std::vector<rowtable::Described> Tables();

// A data set on BENZINE (every column selected) whose posts this file
// writes: a new row takes its identifier, an edited one is rewritten when no
// other user changed it since it was read.
void Own(plat::DbQuery& q);

// The account's allowance deleted, unless another user changed or deleted it
// since it was read (plat::RowChanged).
void Remove(int id, const QVariantMap& read);

}  // namespace benzinerows
