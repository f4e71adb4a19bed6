#pragma once
// The reads of the reports window: its lists to choose from, the
// descriptions a type's new one must not repeat and the planted area of its
// chart's title. Every one reads the current account only, with bound values.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "SegnalazioniRules.h"

// The account's report types, each a follow-up to choose: ID and NOME by name.
QString TipiSuccessiviSQL();
// The account's places that have events: ID and NOME by name.
QString LuoghiSegnalatiSQL();
// The users of the account and those with a permission on it: ID and NOME by name.
QString UtentiAPPSQL();
// The report types that have reports (of the place, when above 0): ID and NOME by name.
SqlWithParams TipiSegnalatiSQL(int luogo = -1);

// The descriptions equal to nome of the account's types but the one of id
// (null: a type not stored yet).
QStringList AltriTipiConNome(const QVariant& id, const QString& nome);
// The planted area of the account's plots, of the place's estates when luogo
// is above 0; 0 without plots. Throws plat::DbError.
double SuperficieVitata(int luogo);
