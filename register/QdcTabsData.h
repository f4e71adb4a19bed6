#pragma once
// What the register's products and local-limits tabs read.
#include <QString>
#include <QVariantMap>

// Whether a product of the account has a crop rule (parameter ACCOUNT bound).
bool QdcProdottiConRegole();
// The condition on TIPO_COLTURA of the crops the account's rules name
// (parameter ACC).
QString QdcColtureConRegoleWhere();
// Deletes one of the account's fertilisers; read: the row as the list
// showed it (another user's change since refuses the delete).
void QdcCancellaFertilizzante(int id, const QVariantMap* read = nullptr);
// The municipalities by name, on the municipalities database.
QString QdcComuniSQL();
