#pragma once
// What the register's products and local-limits tabs read.
#include <QString>

// Whether a product of the account has a crop rule (parameter ACCOUNT bound).
bool QdcProdottiConRegole();
// The condition on TIPO_COLTURA of the crops the account's rules name
// (parameter ACC).
QString QdcColtureConRegoleWhere();
// Deletes one of the account's fertilisers.
void QdcCancellaFertilizzante(int id);
// The municipalities by name, on the municipalities database.
QString QdcComuniSQL();
