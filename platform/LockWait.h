#pragma once
// Rows another user holds: how long a statement waits for them. The sentence
// the user reads when the wait runs out is EngineErrors.h's.
#include <QString>

#include "EngineErrors.h"

namespace plat {

// Every transaction the driver starts waits this long for a held row before
// the statement fails; 10 seconds unless set.
void SetLockWaitSeconds(int seconds);
int LockWaitSeconds();

}  // namespace plat
