#pragma once
// Rows another user holds: how long a statement waits for them, and the
// sentence the user reads when the wait runs out.
#include <QString>

namespace plat {

// Every transaction the driver starts waits this long for a held row before
// the statement fails; 10 seconds unless set.
void SetLockWaitSeconds(int seconds);
int LockWaitSeconds();

// The engine's text of a lock conflict behind a sentence the user can act on,
// a failure of a database file (disk full, read-only, missing, no permission)
// as FileFailureText says it; any other text as it is.
QString LockedRowText(const QString& engineText);

// The engine's English text of a failing database file as an Italian sentence
// naming the file and what the user can do; empty for any other text.
QString FileFailureText(const QString& engineText);

}  // namespace plat
