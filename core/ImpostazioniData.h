#pragma once
// What the settings window reads and stores: its lists of places, companies
// and crops, the account's password and the pictures to fetch of a register.
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "AccountSql.h"

namespace impdata {

struct Luogo {
  int id = 0;
  QString nome;
  QString lat, lng;  // empty when not set
};
// The account's places by name.
QList<Luogo> Luoghi();
// The account's own companies by name: id and short name.
QList<std::pair<int, QString>> AziendeProprie();
// The account's crop types by name: id and name.
QList<std::pair<int, QString>> TipiColtura();

// The account's password on the accounts database.
void SetPassword(const QString& password);

// A register's rows by ID with the columns its pictures are named by (ID,
// AZIENDA when withCompany, FORMATO_FILE when withFormat, FORMATO_FILE2 for
// the machines).
std::vector<accsql::Row> PictureRows(const QString& table, bool withCompany, bool withFormat);

}  // namespace impdata
