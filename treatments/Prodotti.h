#pragma once
// Plant-protection products of the account and of the common list, matched by
// registration number; per-crop rules matched by crop type.
#include <QDate>
#include <QList>
#include <QVariant>

// A common product is usable on a day while its authorisation runs and it is
// not revoked, or revoked with its stock-disposal period still running.
bool FitoComuneUtilizzabile(const QDate& scadenza, const QDate& revoca, const QDate& smaltimento, const QDate& oggi);
// Registration numbers of the common products usable on that day.
QList<int> FitoComuniUtilizzabili(const QDate& oggi);

// IDs of the common rules of a product for the account's crop type: none when
// the crop type has no common crop type.
QList<int> RegoleComuniFito(int nreg, int tipoColtura);

// Copies a common product and its common rule for the crop type into the
// account: one FITOFARMACI row per registration number, one FITO_COLTURA row
// per registration number and crop type. Returns the product's ID, 0 when the
// common list does not hold the number.
int CopiaFitoDaComune(int nreg, int tipoColtura);
