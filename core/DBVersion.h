#pragma once
// Schema upgrade of the main database, run at every start.
#include <QString>

// Brings the main database of MDBData->FDConnection to the current schema
// version; statements that fail are logged and the upgrade goes on.
void UpdateDatabaseSchema();
