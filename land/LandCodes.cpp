/*
 * Ties four land tables to the column and prefix of their codes, each in a function-local static
 * built on first use, so that codes::Register receives references to objects that last until the
 * program ends.
 */
#include "LandCodes.h"

namespace landcodes {

const codes::Kind& Company() {
  static const codes::Kind k{.name = "azienda", .table = "AZIENDA", .column = "CODICE", .prefix = "AZ", .shown = true};
  return k;
}

const codes::Kind& Place() {
  static const codes::Kind k{.name = "luogo", .table = "LUOGO", .column = "CODICE", .prefix = "LU", .shown = true};
  return k;
}

const codes::Kind& Estate() {
  static const codes::Kind k{.name = "podere", .table = "PODERE", .column = "CODICE", .prefix = "PO", .shown = true};
  return k;
}

const codes::Kind& Plot() {
  static const codes::Kind k{
      .name = "appezzamento", .table = "APPEZZAMENTO", .column = "CODICE", .prefix = "AP", .shown = true};
  return k;
}

void Register() {
  for (const codes::Kind* k : {&Company(), &Place(), &Estate(), &Plot()}) codes::Register(*k);
}

}  // namespace landcodes
