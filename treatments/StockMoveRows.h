#pragma once
// The one writer of MOVI_PRODOTTI, the stock movements of plant protection
// products and fertilisers. The warehouse's realignment adds counter-rows and
// a field work takes its movements with it when it goes, so the movements
// live with the products, below both.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace stockmoverows {

using Int = std::optional<int>;
using Num = std::optional<double>;

// A null text is stored as NULL; an invalid date as NULL.
struct MoveRow {
  int id = 0;  // 0: the database numbers it
  Int azienda{}, aziendaDove{};
  QString tipoDoc{}, nDoc{}, raggruppaDoc{}, azione{};
  QDate dataAzione{}, dataDoc{};
  Int prodotto{}, fertilizzante{};
  QString um{};
  Num qtaProdotto{}, costoUm{}, costoUmConIva{}, confezioneDa{}, costoConfezione{}, numConfezioni{},
      importoProdotto{}, importoProdConIva{}, ecotassa{}, aliquotaIva{};
  Int operatore{};
  QString nPatentinoFito{};
  QDate dataPatentinoFito{};
  Int fornitore{}, attrezzatura{};
  QString note{};
};

std::vector<rowtable::Described> Tables();

// New rows, all or none, in the caller's work when one is open; each is
// checked before it is written.
void Insert(const std::vector<MoveRow>& rows);
// In the caller's work: a field work's movements (its group key) deleted; how many.
int RemoveOfWork(const QString& raggruppaDoc);

}  // namespace stockmoverows
