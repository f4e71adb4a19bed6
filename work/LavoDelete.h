#pragma once
// Deleting a done work together with what was recorded under its group code.
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// What is recorded under a work's code, as read when the person is asked: every
// column of each row, by table (LAVORAZIONI, ORE_OPERATORI, LAVO_PRODOTTI,
// MOVI_PRODOTTI).
using WorkRowsRead = QMap<QString, QList<QVariantMap>>;
WorkRowsRead ReadLavorazioneAndConnected(const QString& RaggruppaValue);

// For the current account and in one transaction: the work's LAVORAZIONI rows
// (RAGGRUPPAMENTO), its hours (ORE_OPERATORI) and products (LAVO_PRODOTTI) by
// LAVO_RAGGRUPPAMENTO and its stock movements (MOVI_PRODOTTI) by RAGGRUPPA_DOC.
// Rows another user changed, added or deleted since they were read refuse the
// whole delete, as does a work whose hours were invoiced; each is told and
// every row stays. An empty code deletes nothing. False when refused or failed.
bool deleteLavorazioneAndConnected(const QString& RaggruppaValue, const WorkRowsRead& read);
