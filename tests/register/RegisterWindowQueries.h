#pragma once
// The lists the register's windows open, as the program declares them:
// registered before the data module is made.
#include "LandQueries.h"
#include "RegisterRegister.h"
#include "TreatmentQueries.h"

inline void RegisterWindowQueries() {
  RegisterLandQueries();
  RegisterTreatments();
  RegisterRegister();
}
