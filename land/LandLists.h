#pragma once
// Check lists of places, estates or plots of chosen companies.
#include <QString>

#include "Widgets.h"

// Fills clb with the places ("LUOGO"), estates ("PODERE") or plots
// ("APPEZZAMENTO") of the account that hold at least one plot passing the
// filters; any other LuPoAp leaves the list untouched. idAzienda and InValue
// are comma lists of identifiers (places for estates, estates for plots, the
// places themselves for places); AnnoImp a planting year, empty, or
// "NO CHECK" (no year condition, nothing ticked); TipoColtura a crop type or
// "crop|variety". Items read "0012-NAME", plots with a buffer area get " *B* ".
// Entries that are not whole numbers are dropped: values are bound, never
// written into the statement.
void FillListBoxItems(plat::CheckListBox* clb, const QString& LuPoAp, const QString& idAzienda,
                      const QString& InValue, const QString& AnnoImp, const QString& TipoColtura);
