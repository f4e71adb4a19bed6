#include "RegistriesQueries.h"

#include "DBData.h"

void RegisterRegistriesQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterQueryDecls({});
}
