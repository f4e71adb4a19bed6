#include "LandQueries.h"

#include "DBData.h"

void RegisterLandQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterQueryDecls({});
}
