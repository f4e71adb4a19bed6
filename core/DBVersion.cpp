#include "DBVersion.h"

void UpdateDatabaseSchema() {}
