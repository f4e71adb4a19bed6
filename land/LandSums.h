#pragma once
// Surface and vine-row sums over the current account's land, for the windows
// of other subsystems (treatments, register, harvest, field work).
#include <QList>
#include <QString>
#include <optional>

// Square metres of the plots of crop type TipoColtura (empty or "0" for any)
// of the companies in Azienda (comma list, empty for all); plots limits the
// sum to those identifiers (an empty list returns the default at once).
// tipoSuperficie "BUFFER", "NO BUFFER" or anything else for the whole
// cultivated surface; a crop type measured "CATASTALE" sums the cadastral
// surface whatever is asked. ResHA_0 (read as stof does) when nothing sums.
double getArea(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0,
               const std::optional<QList<int>>& plots, const QString& tipoSuperficie);

// Metres of vine row for AreaSel square metres, at the ratio of the
// companies' sub-rows of the crop type; ResHA_0 unmultiplied when there is no
// ratio.
double getFilariLength(const QString& TipoColtura, const QString& Azienda, const QString& ResHA_0, double AreaSel);
