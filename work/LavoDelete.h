#pragma once
// Deleting a done work together with what was recorded under its group code.
#include <QString>

// For the current account and in one transaction: the work's LAVORAZIONI rows
// (RAGGRUPPAMENTO), its hours (ORE_OPERATORI) and products (LAVO_PRODOTTI) by
// LAVO_RAGGRUPPAMENTO and its stock movements (MOVI_PRODOTTI) by RAGGRUPPA_DOC.
// A work whose hours were invoiced is refused with a message and keeps every
// row; an empty code deletes nothing. False when refused or failed.
bool deleteLavorazioneAndConnected(const QString& RaggruppaValue);
