#pragma once
// Stock on hand of a plant-protection product ("FITO") or a fertiliser
// ("FERTI") at a date, for one company's warehouse (AziendaID) or for the
// whole account (AziendaID empty).
#include <QDateTime>
#include <QString>

// Documents and treatments of the day count, the app's withdrawals of the day
// do not; ProdDelTerzista does not change the sum. An unknown product gives 0.
double getQTAProdottoDisponibile(const QDateTime& dataAzione, const QString& FitoFerti, int FitoFertID,
                                 const QString& AziendaID, bool ProdDelTerzista, bool conScaricoDaAPP);
