#pragma once
#include <QString>

// A person of OPERATORI as every list and print writes one: surname, one
// blank, name, the blanks the columns carry dropped. alias: the table's, or empty.
inline QString PersonNameSql(const QString& alias = {}) {
  const QString a = alias.isEmpty() ? QString() : alias + ".";
  return "TRIM(TRIM(COALESCE(" + a + "COGNOME, '')) || ' ' || TRIM(COALESCE(" + a + "NOME, '')))";
}
