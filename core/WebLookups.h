#pragma once
// Small look-ups of outside services: product labels, map pictures of the
// land records, a municipality's web site, the public IP address, and one
// value of a JSON answer.
#include <QString>

// Opens the label PDF of a plant-protection product, fetching it when it is not cached.
void openEtichettaMinisteriale(const QString& etichettaID);
// Fetches the map picture of a place, estate or plot, caches it as the record's
// first picture and uploads it; true when both went through.
bool loadImgDaMaps(const QString& Table, const QString& IDAzienda, const QString& IDTerreno, bool ShowMsg);
void openComuneSite(const QString& CodiNazionaleComune);
// This computer's public address; empty when the service does not answer.
QString GetIP();
// The text under fieldtoGet of a JSON answer that reports "OK"; empty otherwise.
QString ParseJSonValue(const QString& strToParse, const QString& fieldtoGet);

// The cached label of a product.
QString EtichettaPath(const QString& etichettaID);
