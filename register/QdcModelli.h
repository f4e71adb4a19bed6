#pragma once
// What the treatment models read from the land registry.
#include <QString>
#include <QVariant>

// The cultivated surface (sum of SUPERFICIE_VITATA) of the account's plots
// lying in the places of the list, of the crop type when one is given; 0 for
// an empty list.
double ModelloSuperficie(const QString& luoghiIds, const QVariant& tipoColtura);
