#pragma once
// Check lists of places, estates or plots of chosen companies, and the
// buffer-area choice over a list of plots.
#include <QString>

#include "Widgets.h"

class QLabel;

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

// Ticks the plots of clb by their buffer mark: "BUFFER" only the marked ones
// (the others unticked and disabled), "NO BUFFER" only the unmarked ones,
// anything else all. The list takes TB/HB with the buffer group gbB shown
// when any item is marked, TNB/HNB with it hidden otherwise; lb shows the
// number of ticked items, which is also returned.
int setItemsAPZ(plat::CheckListBox* clb, QLabel* lb, QWidget* gbB, const QString& Buffer, int TB, int HB, int TNB,
                int HNB, bool& aziConAreaBuffer);
