#pragma once
// The embedded database engine takes a machine-wide lock while it sets up its
// shared files. A process of ours stuck inside the engine keeps it, and every
// later process that opens a database, ours or the engine's own tools, waits
// on it without a word: the start-up asks first.
#include <QString>

namespace plat {

struct EngineLockHolder {
  qint64 pid = 0;   // 0: nobody kept the lock
  QString name;     // the holder's program name, when it can be read
};

// Who kept the engine's start-up lock for the whole of `patienceMs` (a healthy
// process holds it a few milliseconds at a time). The lock's folder is the
// engine's: FIREBIRD_LOCK, otherwise /tmp/firebird.
EngineLockHolder StuckEngineLockHolder(int patienceMs);

// The Italian message for a holder found.
QString StuckEngineMessage(const EngineLockHolder& holder);

}  // namespace plat
