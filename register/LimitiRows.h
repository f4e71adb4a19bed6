#pragma once
// The one writer of LIMITI_COMUNE_INDPER, the municipalities' limits on
// hazard statements kept in the municipalities database that every account
// reads: a row belongs to no account, it names the account that stated it
// last. The register's limits tab states and deletes them here.
#include <QVariantMap>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace limitirows {

struct LimiteRow {
  int id = 0;  // 0: not stored yet
  QString codNazionaleComune;
  int indicazioneDiPericolo = 0;
  QString siglaIp;
  QDateTime dataIns;
  std::optional<int> accountInserimento;
};

// The table as the municipalities database holds it.
std::vector<rowtable::Described> Tables();

// In a work of its own on the municipalities database: the municipality's
// limit on the hazard statement, stated now by the account (a new row, or the
// pair's row taken over). Throws plat::ValueRangeError, nothing written, for
// a value its column cannot hold.
void Save(const QString& codComune, int indPericolo, const QString& sigla, int account);

// In a work of its own: the row deleted when the account stated it; how many went.
// read: the row as the list showed it; changed or gone since, it is refused
// (plat::RowChanged) and nothing is deleted.
int Remove(int id, int account, const QVariantMap* read = nullptr);

}  // namespace limitirows
