#pragma once
// What the article warehouse movements tab reads from the main database of
// the current account. Database errors reach the caller as plat::DbError.
#include <QDate>
#include <QVariantMap>

#include "DbQuery.h"
#include "MagArtRules.h"

namespace conta {

// Sets the statement and its values on q (the account bound) and opens it.
void ApriConParametri(plat::DbQuery& q, const QString& sql, const QVariantMap& params);

struct SaldoArt {
  double carico = 0, scarico = 0, daApp = 0;
};
// Loads and unloads of the article over every date and farm; open app
// withdrawals of the farm's users within the period.
SaldoArt SaldoArticolo(int articolo, int azienda, const QDate& da, const QDate& a);

}  // namespace conta
